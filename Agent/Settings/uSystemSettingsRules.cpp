/*
 * Binds each system-settings switch and number to its setting key, its member in
 * TSystemSettingValues and its global, through two tables indexed by enum value.
 * TSystemSettingsRules keeps the edited copy in FValues: LoadSystemSettings seeds it from the
 * globals, and the show, box, step and reset calls change only FValues. fnChanged and
 * fnRestartNeeded compare FValues for one tab with a fresh snapshot of the globals.
 * SaveChangedSystemSettings writes each changed row into its global and the settings file, runs
 * the auto-run and auto-order hooks, and reports whether a restart is needed. LoadSystemSettings
 * must run before edits, because the switch-governed numbers are only filled when their switch is
 * shown.
 */
#include "uSystemSettingsRules.h"

#include <algorithm>

#include "Agent/Common/uAutoRun.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Server/uDMCommon.h"

using V = TSystemSettingValues;

// fnRow indexes this table by TSystemSwitch, and prReset and fnSaveNetwork cast indices back to
// the enum, so row i must be the switch whose value is i. The auto-order row has no setting key:
// prReset skips it, and prSaveGeneral saves it under its own node.
const std::array<TSystemSwitchRow, cSystemSwitchCount> cSystemSwitches { {
    { "Img_AutoStart", stGeneral, &V::FAutoRun, &cAutoRun, &gAutoRun, true, false },
    { "Img_TaskScheduler", stGeneral, &V::FUseTaskScheuler, &cUseTaskScheduler, &gUseTaskScheduler, true, false },
    { "Img_BuiltInFont", stGeneral, &V::FUseBuiltInFont, &cUseBuiltInFont, &gUseBuiltInFont, true, true },
    { "Img_GDIScaling", stGeneral, &V::FGDIScaling, &cGdiScaling, &gGdiScaling, true, true },
    { "Img_AutoOrder", stGeneral, &V::FAutoOrder, nullptr, &gAutoOrderAccept, false, false },
    { "Img_KeepAlive", stNetwork, &V::FTCPKeepAliveEnable, &cTcpKeepAliveEnable, &gTcpKeepAliveEnable, false, true },
    { "Img_WatchDog", stNetwork, &V::FTCPWatchDogEnable, &cTcpWatchDogEnable, &gTcpWatchDogEnable, true, true },
    { "Img_Heartbeat", stNetwork, &V::FSTOMPHeatbeatEnable, &cStompHeartBeatEnable, &gStompHeartBeatEnable, true,
        true },
} };

// This table is indexed by TSystemNumber in the same way. A row whose third field names a switch
// is editable only while that switch is on, and its value is filled by ShowSystemSetting; rows
// without a switch are copied from the globals in LoadSystemSettings.
const std::array<TSystemNumberRow, cSystemNumberCount> cSystemNumbers { {
    { "KMRobotTray_Count", stGeneral, {}, &V::FKMRobotTrayCount, &cRobotTrayCount, &gRobotTrayCount, 1, 6, 1, 6, 3,
        false },
    { "PrintWaitingTime", stGeneral, {}, &V::FPrintWaitingTime, &cPrintWaitingTime, &gPrintWaitingTime, 0, 10, 0, 10,
        1, false },
    { "SocketTestTimeout", stNetwork, {}, &V::FSocketTestTimeout, &cSocketTestTimeOut, &gSocketTestTimeout, 4, 20, 4,
        20, 10, false },
    { "HttpReadTimeout", stNetwork, {}, &V::FHttpReaTimeout, &cHttpReadTimeOut, &gHttpReadTimeout, 0, 60, 0, 60, 30,
        false },
    { "TCPConnectionTimeout", stNetwork, {}, &V::FTCPConnectionTimeout, &cTcpConnectionTimeOut, &gTcpConnectTimeout, 0,
        60, 0, 60, 0, false },
    { "TCPKeepAliveTime", stNetwork, swKeepAlive, &V::FTCPKeepAliveTime, &cTcpKeepAliveTime, &gTcpKeepAliveTime, 3,
        350, 3, 350, 0, true },
    { "TCPKeepAliveInterval", stNetwork, swKeepAlive, &V::FTCPKeepAliveInterval, &cTcpKeepAliveInterval,
        &gTcpKeepAliveInterval, 1, 60, 1, 60, 0, true },
    { "TCPWatchDogInterval", stNetwork, swWatchDog, &V::FTCPWatchDogInterval, &cTcpWatchDogInterval,
        &gTcpWatchDogInterval, 3, 60, 3, 60, 10, true },
    // 0 is unlimited: the box takes it, the buttons stop at 1.
    { "TCPWatchDogAttempts", stNetwork, swWatchDog, &V::FTCPWatchDogAttempts, &cTcpWatchDogAttempts,
        &gTcpWatchDogAttempts, 0, 720, 1, 720, 100, true },
    { "STOMPHeartbeatIncoming", stNetwork, swHeartbeat, &V::FSTOMPHeatbeatIncoming, &cStompHeartBeatIncoming,
        &gStompHeartBeatIncoming, 0, 350, 0, 350, 350, true },
    { "STOMPHeartbeatOutgoing", stNetwork, swHeartbeat, &V::FSTOMPHeatbeatOutgoing, &cStompHeartBeatOutgoing,
        &gStompHeartBeatOutgoing, 0, 350, 0, 350, 0, true },
} };

namespace {

// Keep-alive time and interval, watchdog interval and attempts when the
// settings hold 0 for a switch turned on.
constexpr int32_t cKeepAliveTimeMs = 120000;
constexpr int32_t cKeepAliveIntervalMs = 10000;
constexpr int32_t cWatchDogInterval = 10;
constexpr int32_t cWatchDogAttempts = 100;
// When the saved auto-order agency is checked, an agent whose delvChanDivCd equals this code does
// not count as a match.
const char* const cNotCallableChannel = "02";

// Builds the routine prefix for log lines, for example
// "uSystemSettings.SaveChangedSystemSettings".
QString fnUnitTag(const char* ARoutine)
{
    return QStringLiteral("uSystemSettings.") + QLatin1String(ARoutine);
}

const TSystemNumberRow& fnRow(TSystemNumber ANumber)
{
    // There is no range check, so the argument must be a real enumerator.
    return cSystemNumbers[size_t(ANumber)];
}

const TSystemSwitchRow& fnRow(TSystemSwitch ASwitch)
{
    return cSystemSwitches[size_t(ASwitch)];
}

int32_t fnScale(const TSystemNumberRow& ARow)
{
    // Values with a seconds unit are stored ×1000 and shown divided by it. For example, a stored
    // 30000 shows as 30 in the box.
    return ARow.FSetting->FUnit == suSeconds ? 1000 : 1;
}

int32_t fnOrDefault(int32_t AValue, int32_t ADefault)
{
    // Turning a switch on never leaves its numbers at 0. For example, a saved keep-alive time of 0
    // becomes 120000.
    return AValue != 0 ? AValue : ADefault;
}

} // namespace

// Takes a snapshot of every bound global, plus the auto-order agency code, in the same layout as
// FValues.
TSystemSettingValues TSystemSettingValues::fnFromGlobals()
{
    TSystemSettingValues values;
    for (const TSystemSwitchRow& row : cSystemSwitches)
        values.*row.FValue = *row.FGlobal;
    for (const TSystemNumberRow& row : cSystemNumbers)
        values.*row.FValue = *row.FGlobal;
    values.FAutoOrderDelvAgentCd = gAutoOrderDelvAgentCd.fnGet();
    return values;
}

// The default hooks post to the main window, start or stop the auto-accept thread only when
// dmCommon exists, and apply auto-run. Each hook is checked for emptiness before it is called.
TSystemSettingsRules::TSystemSettingsRules()
    : FShowAcceptingOrder([](bool visible) { fnPostToMainWindow(WM_SHOWACCEPTINGORDER, visible ? 1 : 0); })
    , FStartAutoOrderAccept([](bool start) {
        if (dmCommon)
            dmCommon->StartAutoOrderAcceptThread(start);
    })
    , FSetAutoRun(&prSetAutoRun)
{
}

void TSystemSettingsRules::LoadSystemSettings()
{
    const TSystemSettingValues globals = TSystemSettingValues::fnFromGlobals();
    // swAutoOrder is included but has no effect in ShowSystemSetting; its state is copied just
    // below.
    for (const TSystemSwitch item : { swAutoStart, swTaskScheduler, swBuiltInFont, swGdiScaling, swAutoOrder })
        ShowSystemSetting(item, globals.*fnRow(item).FValue);
    FValues.FAutoOrder = globals.FAutoOrder;
    FValues.FAutoOrderDelvAgentCd = globals.FAutoOrderDelvAgentCd;
    FAgencyLabel.clear();
    // The saved agency is checked only when auto order is on. An empty code, a missing list, or a
    // code found only on an agent of the excluded channel falls back to own delivery. In that case
    // the code is also cleared in the global and in the file.
    if (FValues.FAutoOrder) {
        const QString code = FValues.FAutoOrderDelvAgentCd;
        const QList<TDeliveryAgent> agents = gGlobalList ? gGlobalList->DeliveryAgentList() : QList<TDeliveryAgent>();
        const auto found = std::find_if(agents.cbegin(), agents.cend(), [&code](const TDeliveryAgent& agent) {
            return agent.delvAgntCd == code && agent.delvChanDivCd != QLatin1String(cNotCallableChannel);
        });
        if (!code.isEmpty() && gGlobalList && found != agents.cend()) {
            FAgencyLabel = QStringLiteral("(%1)").arg(found->delvBrndNm);
        } else {
            prSetAgency(QString(), QString::fromUtf8(cOwnDeliveryLabel));
            gAutoOrderDelvAgentCd.prSet(QString());
            prSaveSettingStr(fnSettingValue(cAutoNode.FLv1), QString::fromUtf8(cAutoOrderReceptionNode),
                gBizRegNo.fnGet(), cAutoOrderDeliveryAgency.fnKey(), QString());
        }
    }
    // The network switches are shown after the general ones, and ShowSystemSetting fills in their
    // dependent numbers from the globals.
    for (const TSystemSwitch item : { swKeepAlive, swWatchDog, swHeartbeat })
        ShowSystemSetting(item, globals.*fnRow(item).FValue);
    for (const TSystemNumberRow& row : cSystemNumbers)
        if (!row.FSwitch)
            FValues.*row.FValue = globals.*row.FValue;
}

bool TSystemSettingsRules::fnSwitchOn(TSystemSwitch ASwitch) const
{
    return FValues.*fnRow(ASwitch).FValue;
}

bool TSystemSettingsRules::fnSwitchLocked(TSystemSwitch ASwitch) const
{
    // Display scaling is Qt's own on every system here: never locked.
    return ASwitch == swTaskScheduler && !FValues.FAutoRun;
}

void TSystemSettingsRules::ShowSystemSetting(TSystemSwitch ASwitch, bool AValue)
{
    // Turning a network switch on restores the saved global numbers rather than earlier edits, and
    // turning it off zeroes them.
    const TSystemSettingValues globals = TSystemSettingValues::fnFromGlobals();
    switch (ASwitch) {
    case swAutoStart:
        // When auto-run actually changes, the task scheduler follows it. For example, turning
        // auto-run from off to on also sets the scheduler on, while repeating the same value
        // leaves the scheduler alone.
        if (AValue != FValues.FAutoRun)
            FValues.FUseTaskScheuler = AValue;
        FValues.FAutoRun = AValue;
        break;
    case swTaskScheduler:
        if (FValues.FAutoRun)
            FValues.FUseTaskScheuler = AValue;
        break;
    case swBuiltInFont:
        FValues.FUseBuiltInFont = AValue;
        break;
    case swGdiScaling:
        FValues.FGDIScaling = AValue;
        break;
    case swAutoOrder:
        // Set by the press handlers, which may ask for an agency first.
        break;
    case swKeepAlive:
        FValues.FTCPKeepAliveEnable = AValue;
        FValues.FTCPKeepAliveTime = AValue ? fnOrDefault(globals.FTCPKeepAliveTime, cKeepAliveTimeMs) : 0;
        FValues.FTCPKeepAliveInterval = AValue ? fnOrDefault(globals.FTCPKeepAliveInterval, cKeepAliveIntervalMs) : 0;
        break;
    case swWatchDog:
        FValues.FTCPWatchDogEnable = AValue;
        FValues.FTCPWatchDogInterval = AValue ? fnOrDefault(globals.FTCPWatchDogInterval, cWatchDogInterval) : 0;
        FValues.FTCPWatchDogAttempts = AValue ? fnOrDefault(globals.FTCPWatchDogAttempts, cWatchDogAttempts) : 0;
        break;
    case swHeartbeat:
        FValues.FSTOMPHeatbeatEnable = AValue;
        // Heartbeat values of 0 are kept when turned on, since no default is applied here.
        FValues.FSTOMPHeatbeatIncoming = AValue ? globals.FSTOMPHeatbeatIncoming : 0;
        FValues.FSTOMPHeatbeatOutgoing = AValue ? globals.FSTOMPHeatbeatOutgoing : 0;
        break;
    }
}

void TSystemSettingsRules::prSetAgency(const QString& ACode, const QString& ALabel)
{
    FValues.FAutoOrderDelvAgentCd = ACode;
    FAgencyLabel = ALabel;
}

// Returns false and leaves auto order off when no dialog is installed, the dialog is cancelled, or
// it returns a method outside 0..agent count. The agent count compared includes the non-callable
// agents.
bool TSystemSettingsRules::fnAutoOrderOn(const TSelectDelivery& ASelectDelivery)
{
    const int32_t nonCallable = fnGetNonCallableAgentCount();
    const QList<TDeliveryAgent> agents = gGlobalList ? gGlobalList->DeliveryAgentList() : QList<TDeliveryAgent>();
    // The dialog is shown only when at least one agent is callable; otherwise own delivery is
    // chosen directly.
    if (agents.size() > nonCallable) {
        if (!ASelectDelivery) {
            prWriteLog(llWarning, fnLogText(fnUnitTag("Img_AutoOrder_OnClick"), QStringLiteral("no agency dialog installed")));
            return false;
        }
        const std::optional<int32_t> method = ASelectDelivery();
        if (!method)
            return false;
        if (*method == 0) {
            prSetAgency(QString(), QString::fromUtf8(cOwnDeliveryLabel));
        } else if (*method >= 1 && *method <= agents.size()) {
            const TDeliveryAgent& agent = agents.at(*method - 1);
            prSetAgency(agent.delvAgntCd, QStringLiteral("(%1)").arg(agent.delvBrndNm));
        } else {
            prWriteLog(llWarning, fnLogText(fnUnitTag("Img_AutoOrder_OnClick"),
                QStringLiteral("delivery method %1 without an agency").arg(*method)));
            return false;
        }
    } else {
        prSetAgency(QString(), QString::fromUtf8(cOwnDeliveryLabel));
    }
    FValues.FAutoOrder = true;
    return true;
}

// Clears both the code and the label, then hides the accepting-order display at once, before any
// save.
void TSystemSettingsRules::prAutoOrderOff()
{
    FValues.FAutoOrder = false;
    prSetAgency(QString(), QString());
    if (FShowAcceptingOrder)
        FShowAcceptingOrder(false);
}

int32_t TSystemSettingsRules::fnBoxValue(TSystemNumber ANumber) const
{
    const TSystemNumberRow& row = fnRow(ANumber);
    // Integer division: a stored 1500 in a seconds row shows as 1.
    return FValues.*row.FValue / fnScale(row);
}

bool TSystemSettingsRules::fnNumberEnabled(TSystemNumber ANumber) const
{
    const TSystemNumberRow& row = fnRow(ANumber);
    return !row.FSwitch || fnSwitchOn(*row.FSwitch);
}

int32_t TSystemSettingsRules::fnBoxLowest(TSystemNumber ANumber) const
{
    // While the governing switch is off, the lowest value becomes 0, so SetBoxValue can store 0
    // there.
    return fnNumberEnabled(ANumber) ? fnRow(ANumber).FBoxLowest : 0;
}

int32_t TSystemSettingsRules::fnBoxHighest(TSystemNumber ANumber) const
{
    return fnRow(ANumber).FBoxHighest;
}

void TSystemSettingsRules::SetBoxValue(TSystemNumber ANumber, int32_t AValue)
{
    const TSystemNumberRow& row = fnRow(ANumber);
    // For example, entering 75 for HttpReadTimeout is clamped to 60 and then stored times its
    // scale.
    FValues.*row.FValue = std::clamp(AValue, fnBoxLowest(ANumber), fnBoxHighest(ANumber)) * fnScale(row);
}

void TSystemSettingsRules::prStep(TSystemNumber ANumber, int32_t ADelta)
{
    const TSystemNumberRow& row = fnRow(ANumber);
    const int32_t value = fnBoxValue(ANumber) + ADelta;
    // The step is dropped rather than clamped. For example, watchdog attempts at 1 stepped by -1
    // gives 0, which is below the button lowest of 1, so the value stays 1 even though the box
    // allows 0.
    if (fnNumberEnabled(ANumber) && value >= row.FButtonLowest && value <= row.FButtonHighest)
        FValues.*row.FValue = value * fnScale(row);
}

// Switches are reset first through ShowSystemSetting, which fills their numbers from the globals.
// The number loop then overwrites those numbers with the row resets, so the reset values win.
void TSystemSettingsRules::prReset(TSystemTab ATab)
{
    for (size_t index = 0; index < cSystemSwitches.size(); ++index) {
        const TSystemSwitchRow& row = cSystemSwitches[index];
        if (row.FTab == ATab && row.FSetting)
            ShowSystemSetting(TSystemSwitch(index), row.FReset);
    }
    for (const TSystemNumberRow& row : cSystemNumbers)
        if (row.FTab == ATab)
            FValues.*row.FValue = row.FReset * fnScale(row);
}

bool TSystemSettingsRules::fnChanged(TSystemTab ATab) const
{
    const TSystemSettingValues globals = TSystemSettingValues::fnFromGlobals();
    for (const TSystemSwitchRow& row : cSystemSwitches)
        if (row.FTab == ATab && FValues.*row.FValue != globals.*row.FValue)
            return true;
    for (const TSystemNumberRow& row : cSystemNumbers)
        if (row.FTab == ATab && FValues.*row.FValue != globals.*row.FValue)
            return true;
    // On the general tab, a changed agency code alone also counts as a change.
    return ATab == stGeneral && FValues.FAutoOrderDelvAgentCd != globals.FAutoOrderDelvAgentCd;
}

// Only rows marked for restart count, so a changed print wait time alone gives false.
bool TSystemSettingsRules::fnRestartNeeded(TSystemTab ATab) const
{
    const TSystemSettingValues globals = TSystemSettingValues::fnFromGlobals();
    for (const TSystemSwitchRow& row : cSystemSwitches)
        if (row.FTab == ATab && row.FRestart && FValues.*row.FValue != globals.*row.FValue)
            return true;
    for (const TSystemNumberRow& row : cSystemNumbers)
        if (row.FTab == ATab && row.FRestart && FValues.*row.FValue != globals.*row.FValue)
            return true;
    return false;
}

QString TSystemSettingsRules::fnSaveQuestion(TSystemTab ATab) const
{
    const QString question = QStringLiteral("변경된 내용을 저장하시겠습니까?");
    // The restart notice is put before the question only when fnRestartNeeded finds such a change
    // on this tab.
    if (!fnRestartNeeded(ATab))
        return question;
    return QStringLiteral("변경된 내용을 반영하려면 프로그램을 다시 시작해야 합니다.") + QLatin1Char(' ') + question;
}

// Returns false without saving anything when there is no settings object. A failed file write is
// only logged, and the return value still reports whether a restart is needed.
bool TSystemSettingsRules::SaveChangedSystemSettings(TSystemTab ATab)
{
    if (!gSettings)
        return false;
    const TSystemSettingValues old = TSystemSettingValues::fnFromGlobals();
    bool redo = false;
    if (ATab == stGeneral) {
        // On the general tab, a restart is needed only for a font or GDI-scaling change, not for
        // the rows' restart flags.
        redo = old.FUseBuiltInFont != FValues.FUseBuiltInFont || old.FGDIScaling != FValues.FGDIScaling;
        prSaveGeneral(old);
    } else {
        redo = fnSaveNetwork(old);
    }
    if (!gSettings->SaveToFile())
        prWriteLog(llError, fnLogText(fnUnitTag("SaveChangedSystemSettings"), QStringLiteral("settings.json not written")));
    return redo;
}

namespace {

// Writes the switch's key and takes the new value into its global.
void prSaveSwitch(TSystemSwitch ASwitch, const TSystemSettingValues& AValues)
{
    const TSystemSwitchRow& row = fnRow(ASwitch);
    *row.FGlobal = AValues.*row.FValue;
    prWriteSetting(*gSettings, *row.FSetting, bool(AValues.*row.FValue));
}

void prSaveNumber(const TSystemNumberRow& ARow, const TSystemSettingValues& AValues)
{
    *ARow.FGlobal = AValues.*ARow.FValue;
    prWriteSetting(*gSettings, *ARow.FSetting, fnSettingToStore(*ARow.FSetting, AValues.*ARow.FValue));
}

} // namespace

void TSystemSettingsRules::prSaveGeneral(const TSystemSettingValues& AOld)
{
    // The two switches are saved together. The hook runs after prSaveSwitch has updated gAutoRun
    // and gUseTaskScheduler, so it receives the new values.
    if (AOld.FAutoRun != FValues.FAutoRun || AOld.FUseTaskScheuler != FValues.FUseTaskScheuler) {
        prSaveSwitch(swAutoStart, FValues);
        prSaveSwitch(swTaskScheduler, FValues);
        if (FSetAutoRun)
            FSetAutoRun(gAutoRun, gUseTaskScheduler);
    }
    for (const TSystemSwitch item : { swBuiltInFont, swGdiScaling })
        if (AOld.*fnRow(item).FValue != FValues.*fnRow(item).FValue)
            prSaveSwitch(item, FValues);
    if (AOld.FKMRobotTrayCount != FValues.FKMRobotTrayCount)
        prSaveNumber(fnRow(snRobotTrayCount), FValues);
    // The auto-order flag and agency are written under the acceptance node for this business
    // number. The accept thread is started or stopped only after the file entries are set.
    if (AOld.FAutoOrder != FValues.FAutoOrder || AOld.FAutoOrderDelvAgentCd != FValues.FAutoOrderDelvAgentCd) {
        gAutoOrderAccept = FValues.FAutoOrder;
        gAutoOrderDelvAgentCd.prSet(FValues.FAutoOrderDelvAgentCd);
        if (FShowAcceptingOrder)
            FShowAcceptingOrder(FValues.FAutoOrder);
        TJSONSetting& file = *gSettings;
        const TJSONNode acceptance = file.AddChildNode(file.rootJSON(), fnSettingValue(cAutoNode.FLv1),
            QString::fromUtf8(cAutoOrderReceptionNode), gBizRegNo.fnGet());
        prWriteSetting(file, cAutoOrderUse, acceptance, FValues.FAutoOrder);
        prWriteSetting(file, cAutoOrderDeliveryAgency, acceptance, FValues.FAutoOrderDelvAgentCd);
        if (FStartAutoOrderAccept)
            FStartAutoOrderAccept(FValues.FAutoOrder);
    }
    if (AOld.FPrintWaitingTime != FValues.FPrintWaitingTime)
        prSaveNumber(fnRow(snPrintWait), FValues);
}

bool TSystemSettingsRules::fnSaveNetwork(const TSystemSettingValues& AOld)
{
    bool redo = false;
    // Only network-tab rows whose value differs from the snapshot are written. redo becomes true
    // if any written row is marked for restart.
    for (size_t index = 0; index < cSystemSwitches.size(); ++index) {
        const TSystemSwitchRow& row = cSystemSwitches[index];
        if (row.FTab != stNetwork || AOld.*row.FValue == FValues.*row.FValue)
            continue;
        prSaveSwitch(TSystemSwitch(index), FValues);
        redo = redo || row.FRestart;
    }
    for (const TSystemNumberRow& row : cSystemNumbers) {
        if (row.FTab != stNetwork || AOld.*row.FValue == FValues.*row.FValue)
            continue;
        prSaveNumber(row, FValues);
        redo = redo || row.FRestart;
    }
    return redo;
}
