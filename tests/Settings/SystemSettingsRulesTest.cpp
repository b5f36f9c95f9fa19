/*
 * Checks TSystemSettingsRules, the logic behind the system settings dialog, against the settings
 * TSettingsScreenEnv loads, with a business signed in. Each test sets globals first and then calls
 * fnRules, which hooks the indicator and auto-accept callbacks into lists and loads the globals
 * into the rules. That order matters because loading reads the globals as they stand.
 * Parameterised tables cover switch values and bounds, stepper limits, agency choice on opening
 * and on switching on, and how the tab shown at save decides what counts as changed and whether a
 * restart is asked for. Saved results are checked both in the globals, in milliseconds, and in the
 * written JSON, in seconds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Settings/uSystemSettingsRules.h"
#include "SettingsTestSupport.h"

namespace {

// Builds a delivery agent from code, brand name and channel. The channel defaults to "01". The
// agency cases expect agents on channel "02" to be passed over as not callable.
TDeliveryAgent fnAgent(const char* ACode, const char* AName, const char* AChannel = "01")
{
    TDeliveryAgent agent;
    agent.delvAgntCd = QLatin1String(ACode);
    agent.delvBrndNm = QString::fromUtf8(AName);
    agent.delvChanDivCd = QLatin1String(AChannel);
    return agent;
}

class SystemSettingsRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Signs in the business whose node the settings file is checked under. Points the rules'
        // agent source at the global list, so each test's SetDeliveryAgentList is what the rules
        // see. Every test starts with acceptance off and no agency.
        FScreen.prSignIn(QStringLiteral("1234567890-001"));
        prSetDeliveryAgentSource([] { return gGlobalList->DeliveryAgentList(); });
        gAutoOrderAccept = false;
        gAutoOrderDelvAgentCd.prSet(QString());
    }
    // Resets the agent source so later tests do not inherit the one SetUp installed.
    void TearDown() override { prSetDeliveryAgentSource({}); }

    // The hooks are set before LoadSystemSettings, and loading reads the globals as they are now,
    // so a test must change globals before calling this.
    std::unique_ptr<TSystemSettingsRules> fnRules()
    {
        auto rules = std::make_unique<TSystemSettingsRules>();
        rules->FShowAcceptingOrder = [this](bool visible) { FIndicator.append(visible); };
        rules->FStartAutoOrderAccept = [this](bool start) { FAcceptStarts.append(start); };
        rules->LoadSystemSettings();
        return rules;
    }
    TJson fnSettings() const { return FScreen.fnFile("settings.json"); }

    TSettingsScreenEnv FScreen;
    // Every call of the indicator hook, in order. Tests compare the whole list to check both order
    // and count.
    QList<bool> FIndicator;
    QList<bool> FAcceptStarts;
};

// Switches --------------------------------------------------------------------------------

TEST_F(SystemSettingsRulesTest, AutostartOffLocksTheSchedulerAndOnSwitchesItOn)
{
    // Autostart on with the scheduler off: the scheduler starts off and unlocked. Turning
    // autostart off locks the scheduler, and a press on the locked switch leaves it off. Turning
    // autostart back on then switches the scheduler on and unlocks it.
    gAutoRun = true;
    gUseTaskScheduler = false;
    auto rules = fnRules();
    EXPECT_FALSE(rules->fnSwitchOn(swTaskScheduler));
    EXPECT_FALSE(rules->fnSwitchLocked(swTaskScheduler));
    rules->ShowSystemSetting(swAutoStart, false);
    EXPECT_FALSE(rules->fnSwitchOn(swTaskScheduler));
    EXPECT_TRUE(rules->fnSwitchLocked(swTaskScheduler));
    rules->ShowSystemSetting(swTaskScheduler, true);
    EXPECT_FALSE(rules->fnSwitchOn(swTaskScheduler));
    rules->ShowSystemSetting(swAutoStart, true);
    EXPECT_TRUE(rules->fnSwitchOn(swTaskScheduler));
    EXPECT_FALSE(rules->fnSwitchLocked(swTaskScheduler));
}

// One row: the two stored globals, the switch and its new state, and what the two boxes and the
// first box's lower bound must show afterwards.
struct TSwitchCase
{
    const char* FName;
    TSystemSwitch FSwitch;
    int32_t FStoredFirst;  // the globals, as kept
    int32_t FStoredSecond;
    bool FOn;
    // The pair of numbers the switch governs; FFirst is the one whose bound and enabled state are
    // checked.
    TSystemNumber FFirst;
    TSystemNumber FSecond;
    int32_t FBoxFirst;  // as the boxes show them
    int32_t FBoxSecond;
    int32_t FLowestFirst;
};

void PrintTo(const TSwitchCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class SystemSwitchCases : public SystemSettingsRulesTest, public ::testing::WithParamInterface<TSwitchCase>
{
};

TEST_P(SystemSwitchCases, ASwitchBringsItsValuesAndBounds)
{
    // Writes the stored values straight through each number's global pointer, before the rules
    // load them.
    const TSwitchCase& row = GetParam();
    *cSystemNumbers[row.FFirst].FGlobal = row.FStoredFirst;
    *cSystemNumbers[row.FSecond].FGlobal = row.FStoredSecond;
    auto rules = fnRules();
    rules->ShowSystemSetting(row.FSwitch, row.FOn);
    EXPECT_EQ(rules->fnBoxValue(row.FFirst), row.FBoxFirst);
    EXPECT_EQ(rules->fnBoxValue(row.FSecond), row.FBoxSecond);
    EXPECT_EQ(rules->fnBoxLowest(row.FFirst), row.FLowestFirst);
    // A switched-on pair is enabled and a switched-off pair is disabled, so FOn doubles as the
    // expected enabled state.
    EXPECT_EQ(rules->fnNumberEnabled(row.FFirst), row.FOn);
}

// Keep-alive stored as 60000 and 5000 ms shows 60 and 5. Stored zeros show 120 and 10 for
// keep-alive and 10 and 100 for the watchdog, while heartbeat keeps its zeros with lower bound 0.
// Keep-alive and watchdog first boxes have lower bound 3. Switching off shows 0, 0 and bound 0.
// Heartbeat 300000 and 20000 ms show 300 and 20.
INSTANTIATE_TEST_SUITE_P(System, SystemSwitchCases,
    ::testing::Values(
        TSwitchCase { "KeepAliveOnStored0", swKeepAlive, 0, 0, true, snKeepAliveTime, snKeepAliveInterval, 120, 10, 3 },
        TSwitchCase { "KeepAliveOnStored", swKeepAlive, 60000, 5000, true, snKeepAliveTime, snKeepAliveInterval, 60, 5, 3 },
        TSwitchCase { "KeepAliveOff", swKeepAlive, 60000, 5000, false, snKeepAliveTime, snKeepAliveInterval, 0, 0, 0 },
        TSwitchCase {
            "WatchDogOnStored0", swWatchDog, 0, 0, true, snWatchDogInterval, snWatchDogAttempts, 10, 100, 3 },
        TSwitchCase { "WatchDogOff", swWatchDog, 20, 7, false, snWatchDogInterval, snWatchDogAttempts, 0, 0, 0 },
        TSwitchCase {
            "HeartbeatOnKeeps0", swHeartbeat, 0, 0, true, snHeartbeatIncoming, snHeartbeatOutgoing, 0, 0, 0 },
        TSwitchCase { "HeartbeatOnStored", swHeartbeat, 300000, 20000, true, snHeartbeatIncoming, snHeartbeatOutgoing,
            300, 20, 0 }),
    [](const ::testing::TestParamInfo<TSwitchCase>& AInfo) { return std::string(AInfo.param.FName); });

// A box set to FStart, then stepped by FDelta, and the value it must end on.
struct TStepCase
{
    const char* FName;
    TSystemNumber FNumber;
    int32_t FStart;
    int32_t FDelta;
    int32_t FExpected;
};

void PrintTo(const TStepCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class SystemStepCases : public SystemSettingsRulesTest, public ::testing::WithParamInterface<TStepCase>
{
};

TEST_P(SystemStepCases, ButtonsStopAtTheirBounds)
{
    const TStepCase& row = GetParam();
    // Both switches are on so the keep-alive and watchdog boxes are enabled for stepping.
    gTcpKeepAliveEnable = true;
    gTcpWatchDogEnable = true;
    auto rules = fnRules();
    rules->SetBoxValue(row.FNumber, row.FStart);
    // SetBoxValue must keep FStart as given, so every start lies inside its box's bounds.
    ASSERT_EQ(rules->fnBoxValue(row.FNumber), row.FStart);
    rules->prStep(row.FNumber, row.FDelta);
    EXPECT_EQ(rules->fnBoxValue(row.FNumber), row.FExpected);
}

// Bounds seen here: tray count 1 to 6, print wait not below 0, socket test not below 4, keep-alive
// interval 1 to 60, watchdog attempts up to 720. The attempts box takes 0 when set directly, yet
// plus from 0 gives 1 and minus from 1 stays at 1.
INSTANTIATE_TEST_SUITE_P(System, SystemStepCases,
    ::testing::Values(TStepCase { "TrayCountAt1", snRobotTrayCount, 1, -1, 1 },
        TStepCase { "TrayCountAt6", snRobotTrayCount, 6, 1, 6 },
        TStepCase { "TrayCountUp", snRobotTrayCount, 5, 1, 6 },
        TStepCase { "PrintWaitAt0", snPrintWait, 0, -1, 0 },
        TStepCase { "SocketTestAt4", snSocketTest, 4, -1, 4 },
        TStepCase { "KeepAliveIntervalAt1", snKeepAliveInterval, 1, -1, 1 },
        TStepCase { "KeepAliveIntervalAt60", snKeepAliveInterval, 60, 1, 60 },
        TStepCase { "WatchDogAttemptsBoxTakes0", snWatchDogAttempts, 0, 1, 1 },
        TStepCase { "WatchDogAttemptsMinusStopsAt1", snWatchDogAttempts, 1, -1, 1 },
        TStepCase { "WatchDogAttemptsAt720", snWatchDogAttempts, 720, 1, 720 }),
    [](const ::testing::TestParamInfo<TStepCase>& AInfo) { return std::string(AInfo.param.FName); });

// Automatic acceptance ------------------------------------------------------------------------

struct TAgencyOpenCase
{
    // The code stored before opening. FCode and FLabel are what loading must leave behind.
    const char* FName;
    QList<TDeliveryAgent> FAgents;
    const char* FStoredCode;
    const char* FCode;
    const char* FLabel;
};

void PrintTo(const TAgencyOpenCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class AgencyOpenCases : public SystemSettingsRulesTest, public ::testing::WithParamInterface<TAgencyOpenCase>
{
};

TEST_P(AgencyOpenCases, AnAgencyThatCannotBeCalledIsClearedOnOpening)
{
    const TAgencyOpenCase& row = GetParam();
    // Acceptance is stored on with an agency before loading. A code missing from the list, one on
    // channel "02", or an empty code is cleared and shows the own-delivery label.
    gGlobalList->SetDeliveryAgentList(row.FAgents);
    gAutoOrderAccept = true;
    gAutoOrderDelvAgentCd.prSet(QLatin1String(row.FStoredCode));
    auto rules = fnRules();
    EXPECT_EQ(rules->Values().FAutoOrderDelvAgentCd, QLatin1String(row.FCode));
    EXPECT_EQ(rules->AgencyLabel(), QString::fromUtf8(row.FLabel));
    // A cleared code must also reach the global, not only the rules' own values.
    EXPECT_EQ(gAutoOrderDelvAgentCd.fnGet(), QLatin1String(row.FCode));
    // The file is checked only when the code ends up empty, since that clearing is what loading
    // writes under the signed-in business's node.
    if (!*row.FCode) {
        EXPECT_EQ(fnSettings()["Auto"]["AutomaticOrderReception"]["1234567890-001"]["DeliveryAgencyCode"], "");
    }
}

INSTANTIATE_TEST_SUITE_P(System, AgencyOpenCases,
    ::testing::Values(TAgencyOpenCase { "Registered", { fnAgent("20001", "바로고") }, "20001", "20001", "(바로고)" },
        TAgencyOpenCase { "Unknown", { fnAgent("20001", "바로고") }, "30001", "", "(직접배달)" },
        TAgencyOpenCase { "Channel02", { fnAgent("10001", "로봇", "02") }, "10001", "", "(직접배달)" },
        TAgencyOpenCase { "Empty", { fnAgent("20001", "바로고") }, "", "", "(직접배달)" }),
    [](const ::testing::TestParamInfo<TAgencyOpenCase>& AInfo) { return std::string(AInfo.param.FName); });

// FAnswer is what the agency chooser returns: 0 for own delivery, a 1-based index into the
// callable agents, or nullopt for cancel. FAsked says whether the chooser should run at all.
struct TSwitchOnCase
{
    const char* FName;
    QList<TDeliveryAgent> FAgents;
    bool FAsked;
    std::optional<int32_t> FAnswer;
    bool FOn;
    const char* FCode;
    const char* FLabel;
};

void PrintTo(const TSwitchOnCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class AutoOrderOnCases : public SystemSettingsRulesTest, public ::testing::WithParamInterface<TSwitchOnCase>
{
};

TEST_P(AutoOrderOnCases, TheAgencyComesFromTheChoice)
{
    const TSwitchOnCase& row = GetParam();
    gGlobalList->SetDeliveryAgentList(row.FAgents);
    auto rules = fnRules();
    bool asked = false;
    // The chooser records that it ran, so the test can tell a skipped choice from a shown one.
    EXPECT_EQ(rules->fnAutoOrderOn([&] {
        asked = true;
        return row.FAnswer;
    }),
        row.FOn);
    EXPECT_EQ(asked, row.FAsked);
    EXPECT_EQ(rules->Values().FAutoOrder, row.FOn);
    EXPECT_EQ(rules->Values().FAutoOrderDelvAgentCd, QLatin1String(row.FCode));
    EXPECT_EQ(rules->AgencyLabel(), QString::fromUtf8(row.FLabel));
}

const QList<TDeliveryAgent> cTwoAgents { fnAgent("20001", "바로고"), fnAgent("20002", "생각대로") };

// Answers 1 and 2 pick the first and second agents' codes. Cancelling leaves acceptance off with
// no label. With no callable agent, or none at all, the chooser is skipped and own delivery is
// taken, even though the answer given is 1.
INSTANTIATE_TEST_SUITE_P(System, AutoOrderOnCases,
    ::testing::Values(TSwitchOnCase { "OwnDelivery", cTwoAgents, true, 0, true, "", "(직접배달)" },
        TSwitchOnCase { "Slot1", cTwoAgents, true, 1, true, "20001", "(바로고)" },
        TSwitchOnCase { "Slot2", cTwoAgents, true, 2, true, "20002", "(생각대로)" },
        TSwitchOnCase { "Cancelled", cTwoAgents, true, std::nullopt, false, "", "" },
        TSwitchOnCase { "NoCallableAgency", { fnAgent("30001", "외부", "02") }, false, 1, true, "", "(직접배달)" },
        TSwitchOnCase { "NoAgencyAtAll", {}, false, 1, true, "", "(직접배달)" }),
    [](const ::testing::TestParamInfo<TSwitchOnCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST_F(SystemSettingsRulesTest, WithoutTheAgencyDialogASwitchOnChangesNothing)
{
    gGlobalList->SetDeliveryAgentList(cTwoAgents);
    auto rules = fnRules();
    // An empty chooser is treated like a cancel, so acceptance stays off.
    EXPECT_FALSE(rules->fnAutoOrderOn({}));
    EXPECT_FALSE(rules->Values().FAutoOrder);
}

TEST_F(SystemSettingsRulesTest, SwitchingOffHidesTheIndicatorBeforeAnySave)
{
    gAutoOrderAccept = true;
    auto rules = fnRules();
    // Switching off hides the indicator at once and empties the label, yet the global stays on
    // until a save.
    rules->prAutoOrderOff();
    EXPECT_EQ(FIndicator, QList<bool> { false });
    EXPECT_TRUE(gAutoOrderAccept);
    EXPECT_TRUE(rules->AgencyLabel().isEmpty());
}

TEST_F(SystemSettingsRulesTest, SavingAcceptanceWithAnAgencyRestartsItAndWritesTheLoginNode)
{
    gGlobalList->SetDeliveryAgentList(cTwoAgents);
    auto rules = fnRules();
    ASSERT_TRUE(rules->fnAutoOrderOn([] { return std::optional<int32_t>(2); }));
    ASSERT_TRUE(rules->fnChanged(stGeneral));
    // The save returns whether a restart is needed. Acceptance is applied live, so the result is
    // false, yet the global, the start hook, the indicator and the login node all change.
    EXPECT_FALSE(rules->SaveChangedSystemSettings(stGeneral));
    EXPECT_TRUE(gAutoOrderAccept);
    EXPECT_EQ(gAutoOrderDelvAgentCd.fnGet(), QStringLiteral("20002"));
    EXPECT_EQ(FAcceptStarts, QList<bool> { true });
    EXPECT_EQ(FIndicator, QList<bool> { true });
    const TJson node = fnSettings()["Auto"]["AutomaticOrderReception"]["1234567890-001"];
    EXPECT_EQ(node["IsUse"], true);
    EXPECT_EQ(node["DeliveryAgencyCode"], "20002");

    // A fresh rules object loads the now-on globals. Both objects feed the same FAcceptStarts, so
    // after switching off and saving the list shows the start and then the stop.
    auto again = fnRules();
    again->prAutoOrderOff();
    again->SaveChangedSystemSettings(stGeneral);
    EXPECT_EQ(FAcceptStarts, (QList<bool> { true, false }));
    EXPECT_FALSE(gAutoOrderAccept);
}

// Reset and save --------------------------------------------------------------------------

TEST_F(SystemSettingsRulesTest, ResetTouchesTheActiveTabOnly)
{
    gRobotTrayCount = 5;
    gHttpReadTimeout = 45000;
    gTcpKeepAliveEnable = true;
    gTcpKeepAliveTime = 60000;
    gAutoOrderAccept = true;
    auto rules = fnRules();
    // Resetting the general tab restores tray count 3 and print wait 1, but leaves acceptance on
    // and the network read timeout at 45. Resetting network then gives read timeout 30, keep-alive
    // off with time 0, watchdog 10 and 100, and heartbeat incoming 350.
    rules->prReset(stGeneral);
    EXPECT_EQ(rules->fnBoxValue(snRobotTrayCount), 3);
    EXPECT_EQ(rules->fnBoxValue(snPrintWait), 1);
    EXPECT_TRUE(rules->Values().FAutoOrder);
    EXPECT_EQ(rules->fnBoxValue(snHttpRead), 45);
    rules->prReset(stNetwork);
    EXPECT_EQ(rules->fnBoxValue(snHttpRead), 30);
    EXPECT_FALSE(rules->fnSwitchOn(swKeepAlive));
    EXPECT_EQ(rules->fnBoxValue(snKeepAliveTime), 0);
    EXPECT_EQ(rules->fnBoxValue(snWatchDogInterval), 10);
    EXPECT_EQ(rules->fnBoxValue(snWatchDogAttempts), 100);
    EXPECT_EQ(rules->fnBoxValue(snHeartbeatIncoming), 350);
}

// FEdit changes the rules. FSaved is the tab shown at save, and only that tab's values count as
// changed or need a restart.
struct TSaveCase
{
    const char* FName;
    TSystemTab FSaved;
    std::function<void(TSystemSettingsRules&)> FEdit;
    bool FChanged;
    bool FRestart;
};

void PrintTo(const TSaveCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class SystemSaveCases : public SystemSettingsRulesTest, public ::testing::WithParamInterface<TSaveCase>
{
};

TEST_P(SystemSaveCases, TheActiveTabDecidesWhatIsChangedAndWhetherToRestart)
{
    const TSaveCase& row = GetParam();
    // Heartbeat is on so its boxes take the edit in the Heartbeat row.
    gStompHeartBeatEnable = true;
    auto rules = fnRules();
    row.FEdit(*rules);
    EXPECT_EQ(rules->fnChanged(row.FSaved), row.FChanged);
    EXPECT_EQ(rules->fnRestartNeeded(row.FSaved), row.FRestart);
    const QString question = QStringLiteral("변경된 내용을 저장하시겠습니까?");
    // The question gets the restart sentence in front only when a restart is needed.
    EXPECT_EQ(rules->fnSaveQuestion(row.FSaved),
        row.FRestart ? QStringLiteral("변경된 내용을 반영하려면 프로그램을 다시 시작해야 합니다. ") + question : question);
    EXPECT_EQ(rules->SaveChangedSystemSettings(row.FSaved), row.FRestart);
    // After the save nothing on that tab counts as changed, so a second save would find no change.
    EXPECT_FALSE(rules->fnChanged(row.FSaved));
}

// A read timeout change alone needs no restart. The same change saved from the general tab counts
// as none. Tray count needs no restart, while the built-in font, a heartbeat change and switching
// keep-alive on each need one.
INSTANTIATE_TEST_SUITE_P(System, SystemSaveCases,
    ::testing::Values(TSaveCase { "Unchanged", stGeneral, [](TSystemSettingsRules&) {}, false, false },
        TSaveCase { "ReadTimeOutOnly", stNetwork,
            [](TSystemSettingsRules& r) { r.SetBoxValue(snHttpRead, 20); }, true, false },
        TSaveCase { "NetworkChangeSavedOnTheFirstTab", stGeneral,
            [](TSystemSettingsRules& r) { r.SetBoxValue(snHttpRead, 20); }, false, false },
        TSaveCase { "TrayCount", stGeneral,
            [](TSystemSettingsRules& r) { r.SetBoxValue(snRobotTrayCount, 4); }, true, false },
        TSaveCase { "BuiltInFont", stGeneral,
            [](TSystemSettingsRules& r) { r.ShowSystemSetting(swBuiltInFont, !r.Values().FUseBuiltInFont); }, true,
            true },
        TSaveCase { "Heartbeat", stNetwork,
            [](TSystemSettingsRules& r) { r.SetBoxValue(snHeartbeatOutgoing, 20); }, true, true },
        TSaveCase { "KeepAliveOn", stNetwork,
            [](TSystemSettingsRules& r) { r.ShowSystemSetting(swKeepAlive, true); }, true, true }),
    [](const ::testing::TestParamInfo<TSaveCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST_F(SystemSettingsRulesTest, KeysAreWrittenInSecondsAndTheGlobalsInMilliseconds)
{
    gTcpKeepAliveEnable = false;
    gTcpKeepAliveTime = 0;
    gTcpKeepAliveInterval = 0;
    auto rules = fnRules();
    rules->ShowSystemSetting(swKeepAlive, true);
    rules->SetBoxValue(snHttpRead, 20);
    // Switching keep-alive on over stored zeros fills 120 and 10. The file gets seconds and the
    // globals milliseconds: 120 becomes 120000 and a read timeout of 20 becomes 20000.
    ASSERT_TRUE(rules->SaveChangedSystemSettings(stNetwork));
    const TJson network = fnSettings()["Network"];
    EXPECT_EQ(network["TCPKeepAliveEnable"], true);
    EXPECT_EQ(network["TCPKeepAliveTime"], 120);
    EXPECT_EQ(network["TCPKeepAliveInterval"], 10);
    EXPECT_EQ(network["HttpReadTimeOut"], 20);
    EXPECT_EQ(gTcpKeepAliveTime, 120000);
    EXPECT_EQ(gHttpReadTimeout, 20000);
}

TEST_F(SystemSettingsRulesTest, AutostartIsAppliedAsAnEntryOfTheUsersAutostartFolder)
{
    gAutoRun = false;
    gUseTaskScheduler = false;
    auto rules = fnRules();
    rules->ShowSystemSetting(swAutoStart, true);
    rules->ShowSystemSetting(swTaskScheduler, false);
    rules->SetBoxValue(snPrintWait, 3);
    EXPECT_FALSE(rules->SaveChangedSystemSettings(stGeneral));
    // Autostart is applied as a desktop entry in the autostart folder under the test's config
    // folder. A print wait of 3 is written as 3 to the file and as 3000 to the global.
    EXPECT_TRUE(QFile::exists(FScreen.FEnv.fnConfig() + QStringLiteral("/autostart/QXAgent.desktop")));
    EXPECT_EQ(fnSettings()["Auto"]["Auto-Run"], true);
    EXPECT_EQ(fnSettings()["Print"]["PrintWaitngTime"], 3);
    EXPECT_EQ(gPrintWaitingTime, 3000);
}

TEST_F(SystemSettingsRulesTest, WithoutSettingsFileNothingChanges)
{
    auto rules = fnRules();
    rules->SetBoxValue(snRobotTrayCount, 5);
    const int32_t before = gRobotTrayCount;
    // With the settings store gone, the save reports no restart and the global tray count keeps
    // its value from before.
    gSettings.reset();
    EXPECT_FALSE(rules->SaveChangedSystemSettings(stGeneral));
    EXPECT_EQ(gRobotTrayCount, before);
}

} // namespace
