#pragma once

#include <array>
#include <cstdint>

#include "Agent/Shop/ui/uOrderPopupBase.h"

// The choice of extra cooking time for an own-fleet order: six options of
// 5 to 30 minutes, 5 chosen at first.
class TfrmSelectAddCookTime : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmSelectAddCookTime(QWidget* AOwner);

    int32_t AddCookTime() const { return FAddCookTime; }
    // Chooses the option of the minutes, as a press on its picture or label.
    void prSelect(int32_t AMinutes);

    std::array<TImage*, 6> FOptions{};
    std::array<QLabel*, 6> FOptionLabels{};
    TImage* btnOK;
    TImage* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int32_t FAddCookTime = 5;
};
