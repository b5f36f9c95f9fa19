#pragma once

#include <cstdint>

#include <QTimer>

#include "Agent/Widgets/uPopUpBase.h"

// The notice the main window shows just before the program ends for an
// update: it counts five seconds down and closes itself, or at once on the
// confirm button.
class TfrmUpdateMainPopup : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmUpdateMainPopup(QWidget* owner);

    QLabel* imgLogoPKD;
    QLabel* lblTitle;
    QLabel* lblMessage;
    QLabel* lb_AutoConfirm;
    TImage* Img_Confirm;
    QTimer tmAutoClose;

    int32_t fnAutoConfirm() const { return FAutoConfirm; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prAutoCloseTimer();

    int32_t FAutoConfirm = 5;
};
