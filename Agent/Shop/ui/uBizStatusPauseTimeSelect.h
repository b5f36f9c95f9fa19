#pragma once

#include <array>

#include <QDateTime>
#include <QList>
#include <QString>

#include "Agent/Screens/uModalBase.h"

class QLabel;
class TImage;

// The pause-until dialog of the status screen: ten times in 30-minute
// steps from the next half or full hour, or "계속 중지" (stopped until
// reopened by hand). A time that has passed meanwhile is refused and the
// times are offered afresh.
class TfrmBizStatusPauseTimeSelect : public TfrmModalBase
{
    Q_OBJECT

public:
    static constexpr int32_t cTimeCount = 10;

    explicit TfrmBizStatusPauseTimeSelect(QWidget* owner);

    // "YYYYMMDDHHNNSS", empty for "계속 중지".
    QString SelectTime() const { return FSelectTime; }

    std::array<QLabel*, cTimeCount> LB_Time{};
    std::array<TImage*, cTimeCount> Img_Time{};
    QLabel* LB_TimeAll = nullptr;
    TImage* Img_TimeAll = nullptr;
    QLabel* lblInfo = nullptr;
    TImage* Img_Close = nullptr;

    // The choice of the entry: index 0 to 9, or -1 for "계속 중지".
    void Img_Time01Click(int32_t entry);

protected:
    void InitControls() override;
    void DoRefresh() override;

private:
    void BuildTimeList();
    QLabel* fnEntryLabel(int32_t entry) const;

    QList<QDateTime> FTimeList;
    QString FSelectTime;
};
