#pragma once

#include <cstdint>

#include <QTimer>

#include "Agent/Widgets/uPopUpBase.h"

// The notice before a direct delivery by the shop: it cannot be answered
// and confirms itself after its countdown of three seconds.
class TfrmDeliveryDirectPopup : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmDeliveryDirectPopup(QWidget* AOwner);

    QLabel* Lb_header;
    QLabel* Img_Line;
    QLabel* Lb_Boss;
    QLabel* Lb_Msg;
    QLabel* Lb_TimeMsg;
    QTimer tmAutoClose;
    int32_t FAutoConfirm = 3;  // seconds left

    // The pause between two steps of the countdown (1000 ms).
    void SetStepInterval(int32_t AMs) { FStepMs = AMs; }
    // One step: shows the seconds left, then counts down or, at 0, confirms.
    void tmAutoCloseTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int32_t FStepMs = 1000;
};
