#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QDialog>

#include "Agent/Settings/uSystemSettingsRules.h"

class QLabel;
class QSpinBox;
class TImage;
class TOnOffSwitch;

// The delivery-agency choice in screen type 0 with its message over the
// owner: the delivery method (0 own delivery, 1 or 2 the slot), nothing
// unless confirmed. Installed by the program where the choice dialog lives.
using TSelectDeliveryMulti = std::function<std::optional<int32_t>(QWidget* AOwner, const QString& AMessage)>;
void prSetSelectDeliveryMulti(TSelectDeliveryMulti AProc);

// The administrator dialog: start-up, screen, automatic acceptance and
// print options on the first tab, the service link's time-outs and
// keep-alive on the second. A save that needs a restart closes it with mrOk.
class TfrmSystemSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSystemSettings(QWidget* AOwner);

    TSystemSettingsRules& Rules() { return FRules; }
    TSystemTab ActiveTab() const { return FActiveTab; }
    void prShowTab(TSystemTab ATab);
    void prPressSwitch(TSystemSwitch ASwitch, bool AOn);
    void Img_InitClick();
    void Img_SaveClick();

    TImage* Img_Settings1;
    TImage* Img_Settings2;
    QWidget* Pan_SystemSettings1;
    QWidget* Pan_SystemSettings2;
    std::array<TOnOffSwitch*, cSystemSwitchCount> FSwitches {};
    std::array<QSpinBox*, cSystemNumberCount> FBoxes {};
    std::array<TImage*, cSystemNumberCount> FMinus {};
    std::array<TImage*, cSystemNumberCount> FPlus {};
    QLabel* Lb_AutoOrder_Agent;
    QLabel* Lb_DeviceUUID;
    TImage* Img_Init;
    TImage* Img_Save;
    TImage* Img_Close;

    void done(int AResult) override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void prBuildRows();
    void prShowValues();

    TSystemSettingsRules FRules;
    TSystemTab FActiveTab = stGeneral;
};
