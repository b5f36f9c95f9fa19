/*
 * Tests for three local-option rule objects (application mode, scanner beep level and alarm
 * sounds), each run against a signed-in settings screen environment whose settings.json is read
 * back as JSON to check what a save wrote. The base fixture signs one login in before any rule
 * object is built. The scanner fixture replaces the beep and apply hooks with recorders. The alarm
 * fixture puts a sound manager behind the global pointer for the length of each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Common/uSoundManager.h"
#include "Agent/Settings/uAlarmSettingRules.h"
#include "Agent/Settings/uModeScannerRules.h"
#include "SettingsTestSupport.h"
#include "tests/support/SoundFake.h"

namespace {

class LocalOptionRulesTest : public ::testing::Test
{
protected:
    // Runs before every test. The mode test reads values back from under this login key, so the
    // login must exist before any rule saves.
    void SetUp() override { FScreen.prSignIn(QStringLiteral("1234567890-001")); }
    // Returns settings.json from the screen environment as JSON. Each check calls it after the
    // save it verifies.
    TJson fnSettings() const { return FScreen.fnFile("settings.json"); }

    TSettingsScreenEnv FScreen;
};

// Application mode ---------------------------------------------------------------------------

TEST_F(LocalOptionRulesTest, AnUnchangedModeIsNotStored)
{
    // The global mode is the baseline the rules compare against. Switching to amMTC and back to
    // amPCA ends where it started, so nothing counts as changed, the save returns false and System
    // gets no PRD entry.
    gApplicationMode = amPCA;
    TPOSModeRules rules;
    rules.SetApplicationMode(amMTC);
    rules.SetApplicationMode(amPCA);
    EXPECT_FALSE(rules.fnChanged());
    EXPECT_FALSE(rules.SaveApplicationMode());
    EXPECT_FALSE(fnSettings()["System"].contains("PRD"));
}

TEST_F(LocalOptionRulesTest, TheModeIsKeptPerChannelAndLogin)
{
    gApplicationMode = amPCA;
    TPOSModeRules rules;
    rules.SetApplicationMode(amPCAPlusMTC);
    // A successful save also updates the global mode, as the next check shows.
    ASSERT_TRUE(rules.SaveApplicationMode());
    EXPECT_EQ(gApplicationMode, amPCAPlusMTC);

    // Switching the channel before the second save puts its value under a DEV key, while the PRD
    // value for the same login stays. The checks show amPCAPlusMTC stored as 2 and amMTC as 1.
    gChannel.prSet(QStringLiteral("DEV"));
    TPOSModeRules other;
    other.SetApplicationMode(amMTC);
    ASSERT_TRUE(other.SaveApplicationMode());
    const TJson system = fnSettings()["System"];
    EXPECT_EQ(system["PRD"]["1234567890-001"]["Application-Mode"], 2);
    EXPECT_EQ(system["DEV"]["1234567890-001"]["Application-Mode"], 1);
}

// Scanner beep -------------------------------------------------------------------------------

class ScannerBeepRulesTest : public LocalOptionRulesTest
{
protected:
    // Builds rules whose test-beep and apply hooks append the level to lists instead of reaching a
    // device, so tests can check which calls happened.
    std::unique_ptr<TScannerBeepRules> fnRules()
    {
        auto rules = std::make_unique<TScannerBeepRules>();
        rules->FTestBeep = [this](int32_t level) { FBeeps.append(level); };
        rules->FApplyBeep = [this](int32_t level) { FApplied.append(level); };
        return rules;
    }

    // One entry per test beep, holding the level it played.
    QList<int32_t> FBeeps;
    // One entry per apply. In these tests only the save calls it.
    QList<int32_t> FApplied;
};

TEST_F(ScannerBeepRulesTest, LevelZeroNeverBeepsAndIsStoredAndApplied)
{
    // Starting from level 2: choosing 2 reports no change and 3 does, and the test beep plays 3.
    // After choosing 0 the beep hook is not called, so FBeeps holds only 3. Nothing is applied
    // until the save, which applies 0, sets the global and writes 0.
    gScannerBeepVolume = 2;
    auto rules = fnRules();
    EXPECT_FALSE(rules->fnChoose(2));
    EXPECT_TRUE(rules->fnChoose(3));
    rules->prTestBeep();
    EXPECT_TRUE(rules->fnChoose(0));
    rules->prTestBeep();
    EXPECT_EQ(FBeeps, QList<int32_t> { 3 });
    EXPECT_TRUE(FApplied.isEmpty());
    rules->SaveScannerSetting();
    EXPECT_EQ(FApplied, QList<int32_t> { 0 });
    EXPECT_EQ(gScannerBeepVolume, 0);
    EXPECT_EQ(fnSettings()["Scanner"]["BeepVolume"], 0);
}

TEST_F(ScannerBeepRulesTest, AnUnchangedLevelIsStoredAgain)
{
    // The file holds 3 while the global level is 1. A save with no choice made still applies the
    // global 1 and writes it over the file's 3.
    gScannerBeepVolume = 1;
    gSettings->AddKeyValue(fnSettingNode(*gSettings, cScannerNode), QStringLiteral("BeepVolume"), 3);
    fnRules()->SaveScannerSetting();
    EXPECT_EQ(FApplied, QList<int32_t> { 1 });
    EXPECT_EQ(fnSettings()["Scanner"]["BeepVolume"], 1);
}

// Alarm sounds ---------------------------------------------------------------------------------

class AlarmSettingRulesTest : public LocalOptionRulesTest
{
protected:
    // Installs a sound manager with a fake player, and a callback returning 0.0 for any name,
    // behind the global pointer that the alarm rules reach.
    void SetUp() override
    {
        LocalOptionRulesTest::SetUp();
        FManager = std::make_unique<TSoundManager>(FPlayer, [](const QString&) { return 0.0; }, 1);
        gSoundManager = FManager.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the manager is destroyed, so it never points at a
        // freed manager.
        gSoundManager = nullptr;
        FManager.reset();
    }

    std::shared_ptr<TFakeSoundPlayer> FPlayer = std::make_shared<TFakeSoundPlayer>();
    std::unique_ptr<TSoundManager> FManager;
};

TEST_F(AlarmSettingRulesTest, ARepeatPeriodOfNoButtonIsWrittenBackUnchanged)
{
    // 4 stands for a repeat period with no button of its own (per the test name). Refreshing, then
    // saving with only the volume edited, must write 4 back unchanged.
    TSoundOption stored = gSoundOption.fnGet();
    stored.CycleTime = 4;
    gSoundOption.prSet(stored);
    TAlarmSettingRules rules;
    rules.DoRefresh();
    rules.SetVolume(7);
    rules.prSave();
    EXPECT_EQ(fnSettings()["Sound"]["General"]["CycleTime"], 4);
    EXPECT_EQ(fnSettings()["Sound"]["General"]["Volume"], 7);
}

TEST_F(AlarmSettingRulesTest, TheVolumeStaysWithin1And10)
{
    TAlarmSettingRules rules;
    rules.DoRefresh();
    // 0 and -3 clamp up to 1, 11 clamps down to 10, and the bounds 10 and 1 pass unchanged.
    for (const auto& [value, expected] : { std::pair { 0, 1 }, { -3, 1 }, { 11, 10 }, { 10, 10 }, { 1, 1 } }) {
        rules.SetVolume(value);
        EXPECT_EQ(rules.SoundOption().Volume, expected) << value;
    }
}

TEST_F(AlarmSettingRulesTest, ASaveDropsQueuedSoundsOfASwitchedOffKindAndLeavesTheRiderSettings)
{
    TSoundOption stored = gSoundOption.fnGet();
    stored.RiderNotCallYN = false;
    stored.RiderNotCallPlayback2 = 7;
    gSoundOption.prSet(stored);
    // Suspending the play thread keeps the three queued jobs from being played, so the count can
    // be compared before and after the save.
    ASSERT_TRUE(FManager->SuspendPlaySoundThread());
    FManager->PlaySound(QStringLiteral("A"), stDelivery, false);
    FManager->PlaySound(QStringLiteral("B"), stPackaging, false);
    FManager->PlaySound(QStringLiteral("C"), stDelivery, false);
    ASSERT_EQ(FManager->fnGetSoundJobCount(), 3);

    TAlarmSettingRules rules;
    rules.DoRefresh();
    // Turning switch 1 off shows up after the save as DeliveryYN false. The two delivery jobs are
    // dropped, leaving the one packaging job.
    rules.ShowSoundSwitch(1, false);
    rules.prSave();
    EXPECT_EQ(FManager->fnGetSoundJobCount(), 1);
    FManager->ResumePlaySoundThread();
    const TSoundOption saved = gSoundOption.fnGet();
    EXPECT_FALSE(saved.DeliveryYN);
    // The rider values seeded above must come back as they were, so the save leaves them alone.
    EXPECT_FALSE(saved.RiderNotCallYN);
    EXPECT_EQ(saved.RiderNotCallPlayback2, 7);
    EXPECT_EQ(fnSettings()["Sound"]["General"]["Delivery"], false);
}

TEST_F(AlarmSettingRulesTest, ResetThenSaveWritesTheDefaults)
{
    TSoundOption stored = gSoundOption.fnGet();
    // Every value seeded here differs from its default, so the checks below show that prReset
    // restored each one before the save.
    stored.CycleCnt = 5;
    stored.CycleTime = 1;
    stored.Volume = 2;
    stored.GreetingYN = false;
    stored.OwnerDeliveryYN = false;
    gSoundOption.prSet(stored);
    TAlarmSettingRules rules;
    rules.DoRefresh();
    rules.prReset();
    rules.prSave();
    const TJson general = fnSettings()["Sound"]["General"];
    EXPECT_EQ(general["CycleCount"], 0);
    EXPECT_EQ(general["CycleTime"], 3);
    EXPECT_EQ(general["Volume"], 10);
    // Each alarm sound row's setting key must be written as true after a reset.
    for (const TAlarmSoundRow& row : cAlarmSoundRows)
        EXPECT_EQ(general[row.FSetting->FKey], true) << row.FSetting->FKey;
}

} // namespace
