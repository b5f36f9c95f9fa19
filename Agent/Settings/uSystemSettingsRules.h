#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "Agent/Common/uSettingKeys.h"

// The administrator options as one set of values: the dialog's working
// copies and, read from the process-wide settings, what they are compared
// with. Milliseconds where the settings keep milliseconds.
struct TSystemSettingValues
{
    bool FAutoRun = false;
    bool FUseTaskScheuler = false;
    bool FUseBuiltInFont = false;
    bool FGDIScaling = false;
    int32_t FKMRobotTrayCount = 0;
    bool FAutoOrder = false;
    QString FAutoOrderDelvAgentCd;
    int32_t FPrintWaitingTime = 0;
    int32_t FSocketTestTimeout = 0;
    int32_t FHttpReaTimeout = 0;
    int32_t FTCPConnectionTimeout = 0;
    bool FTCPKeepAliveEnable = false;
    int32_t FTCPKeepAliveTime = 0;
    int32_t FTCPKeepAliveInterval = 0;
    bool FTCPWatchDogEnable = false;
    int32_t FTCPWatchDogInterval = 0;
    int32_t FTCPWatchDogAttempts = 0;
    bool FSTOMPHeatbeatEnable = false;
    int32_t FSTOMPHeatbeatIncoming = 0;
    int32_t FSTOMPHeatbeatOutgoing = 0;

    // The process-wide settings now.
    static TSystemSettingValues fnFromGlobals();
};

enum TSystemTab : uint8_t { stGeneral, stNetwork };

enum TSystemSwitch : uint8_t {
    swAutoStart,
    swTaskScheduler,
    swBuiltInFont,
    swGdiScaling,
    swAutoOrder,
    swKeepAlive,
    swWatchDog,
    swHeartbeat
};
inline constexpr int32_t cSystemSwitchCount = 8;

// A switch: its images' stem ("Img_AutoStart" + "_On" / "_Off"), its tab, its
// value, its key and whether a change needs a restart.
struct TSystemSwitchRow
{
    const char* FName;
    TSystemTab FTab;
    bool TSystemSettingValues::*FValue;
    // None for automatic acceptance, which has its own node and agency.
    const TBoolSetting* FSetting;
    std::atomic<bool>* FGlobal;
    bool FReset;
    bool FRestart;
};
extern const std::array<TSystemSwitchRow, cSystemSwitchCount> cSystemSwitches;

enum TSystemNumber : uint8_t {
    snRobotTrayCount,
    snPrintWait,
    snSocketTest,
    snHttpRead,
    snTcpConnect,
    snKeepAliveTime,
    snKeepAliveInterval,
    snWatchDogInterval,
    snWatchDogAttempts,
    snHeartbeatIncoming,
    snHeartbeatOutgoing
};
inline constexpr int32_t cSystemNumberCount = 11;

// A number: its controls' stem ("Nb_" / "Img_" + stem + "_Minus" / "_Plus"),
// its tab and switch, its value, key and global, the box's range while its
// switch is on, the buttons' bounds and the reset value, all in the box's
// unit (seconds for a key kept in seconds and used in milliseconds).
struct TSystemNumberRow
{
    const char* FName;
    TSystemTab FTab;
    std::optional<TSystemSwitch> FSwitch;
    int32_t TSystemSettingValues::*FValue;
    const TIntSetting* FSetting;
    std::atomic<int32_t>* FGlobal;
    int32_t FBoxLowest;
    int32_t FBoxHighest;
    int32_t FButtonLowest;
    int32_t FButtonHighest;
    int32_t FReset;
    bool FRestart;
};
extern const std::array<TSystemNumberRow, cSystemNumberCount> cSystemNumbers;

inline constexpr const char* cOwnDeliveryLabel = "(직접배달)";

// The rules of the administrator dialog on its working copies: the switches
// and numbers, automatic acceptance with its agency, reset, the comparison
// with the process-wide settings and the save of the active tab. Main
// thread only.
class TSystemSettingsRules
{
public:
    // The agency dialog's answer: the delivery method (0 own delivery, 1 or
    // 2 the slot), nothing when it was not confirmed.
    using TSelectDelivery = std::function<std::optional<int32_t>()>;

    TSystemSettingsRules();

    // Fills the copies from the process-wide settings; a stored agency that
    // is no longer callable is cleared in memory and in the file.
    void LoadSystemSettings();
    const TSystemSettingValues& Values() const { return FValues; }
    // The switch's value as its images show it.
    bool fnSwitchOn(TSystemSwitch ASwitch) const;
    bool fnSwitchLocked(TSystemSwitch ASwitch) const;
    // The agency label's text ("(name)", "(직접배달)" or empty).
    const QString& AgencyLabel() const { return FAgencyLabel; }

    void ShowSystemSetting(TSystemSwitch ASwitch, bool AValue);
    // Automatic acceptance on, with the agency chosen when a callable one is
    // registered; false when it stayed as it was.
    bool fnAutoOrderOn(const TSelectDelivery& ASelectDelivery);
    void prAutoOrderOff();

    // The box's value (seconds for milliseconds) and its range now.
    int32_t fnBoxValue(TSystemNumber ANumber) const;
    int32_t fnBoxLowest(TSystemNumber ANumber) const;
    int32_t fnBoxHighest(TSystemNumber ANumber) const;
    bool fnNumberEnabled(TSystemNumber ANumber) const;
    // A change of the box, kept within its range.
    void SetBoxValue(TSystemNumber ANumber, int32_t AValue);
    // A minus or plus button: one step within the buttons' bounds.
    void prStep(TSystemNumber ANumber, int32_t ADelta);

    void prReset(TSystemTab ATab);
    bool fnChanged(TSystemTab ATab) const;
    bool fnRestartNeeded(TSystemTab ATab) const;
    // The question before a save.
    QString fnSaveQuestion(TSystemTab ATab) const;
    // Writes the tab's changed values; true when a restart is needed.
    bool SaveChangedSystemSettings(TSystemTab ATab);

    // Seams of the outside world, set to the real routines.
    std::function<void(bool AVisible)> FShowAcceptingOrder;
    std::function<void(bool AStart)> FStartAutoOrderAccept;
    std::function<void(bool AAutoRun, bool AUseTaskScheduler)> FSetAutoRun;

private:
    void prSetAgency(const QString& ACode, const QString& ALabel);
    void prSaveGeneral(const TSystemSettingValues& AOld);
    bool fnSaveNetwork(const TSystemSettingValues& AOld);

    TSystemSettingValues FValues;
    QString FAgencyLabel;
};
