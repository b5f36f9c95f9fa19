#pragma once

#include <cstdint>

#include <QPointer>
#include <QTimer>

#include "Agent/Shop/ui/uOrderPopupBase.h"

class QLabel;
class TImage;

// The reservation auto-switch minutes: how long before its time a
// packaging or shop-meal reservation turns to cooking. The dialog only
// edits the number; its caller checks and saves it.
class TfrmAutoSwitchTimeVer2 final : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmAutoSwitchTimeVer2(QWidget* AOwner);

    int8_t AutSwithcTime() const { return FAutoSwitchTime; }

    TImage* Img_AutoSwitchTime = nullptr;
    TImage* Img_AutoSwitchTime_Minus = nullptr;
    TImage* Img_AutoSwitchTime_Plus = nullptr;
    QLabel* Lb_AutoSwitchTime = nullptr;
    TImage* Img_Change = nullptr;
    TImage* Img_Cancel = nullptr;
    QTimer tmRefreshAutoSwitchTime;

private:
    void Img_AutoSwitchTime_MinusMouseDown(bool APlus);
    void tmRefreshAutoSwitchTimeTimer();

    int8_t FAutoSwitchTime = 30;
};

// The dialog while it is open: the in-progress tab reaches it here.
extern QPointer<TfrmAutoSwitchTimeVer2> frmAutoSwitchTimeVer2;
