#pragma once

#include <cstdint>

#include "Agent/Shop/ui/uOrderPopupBase.h"

// The alert that the reservation auto-switch time is longer than the time
// left until a reservation, with the minutes staff should stay under.
class TfrmAlertAutoSwitchTime : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmAlertAutoSwitchTime(QWidget* AOwner);

    // Shows the minutes in the sentence and centres it on its line.
    void SetAutoSwitchTime(int32_t AMinutes);
    int32_t AutoSwitchTime() const { return FAutoSwitchTime; }

    QWidget* pnlClient;
    QLabel* Lb_Commet1;
    QLabel* Lb_AutoSwitchTime;
    QLabel* Lb_AutoSwitchTime_Min;
    QLabel* Lb_Commet2;
    TImage* btnOK;

private:
    int32_t FAutoSwitchTime = 0;
};
