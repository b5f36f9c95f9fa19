#pragma once

#include <cstdint>

#include <QDateTime>

#include "Agent/Widgets/uPopUpBase.h"

class QLabel;

// Confirms the pause that staff set from an order's preparation-time
// dialog: for how many minutes, and until when.
class TfrmCheckTempStop : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmCheckTempStop(QWidget* owner);

    QLabel* Lb_Msg;
    QLabel* Lb_BizStopTime;

    int8_t PauseTime() const { return FPauseTime; }
    void SetPauseTime(int8_t value);
    QDateTime BizStopTime() const { return FBizStopTime; }
    void SetBizStopTime(const QDateTime& value);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int8_t FPauseTime = 0;
    QDateTime FBizStopTime;
};
