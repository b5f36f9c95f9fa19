/*
 * Checks the meal-ticket sound rules against a settings file and a global store that both hold the
 * same two stored menus, one for shop P2 and one for shop P1. Each test loads rules for one shop,
 * changes switches, voices or the volume on the rows, and reads IsChanged, the saved file, the
 * store and gSoundOption back. The file and the store must agree at load and keep the same order,
 * because the save test compares the written list position by position.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <nlohmann/json.hpp>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/MealTicket/uMealTicketSoundRules.h"
#include "tests/support/TestSupport.h"

namespace {

// A menu row with only its shop, id and name set; every other member keeps TMealTicketMenu's
// defaults.
TMealTicketMenu fnMenu(const char* AShop, const char* AMenuId, const char* AName)
{
    TMealTicketMenu menu;
    menu.PatstoNo = QString::fromUtf8(AShop);
    menu.MenuId = QString::fromUtf8(AMenuId);
    menu.MenuNm = QString::fromUtf8(AName);
    return menu;
}

// One switch value sets both the success and the failure flag, so a stored option is either fully
// on or fully off.
TMealTicketSoundOption fnStored(const char* AShop, const char* AMenuId, bool AOn, int32_t ASuccess, int32_t AFailure)
{
    TMealTicketSoundOption option;
    option.PatStoNo = QString::fromUtf8(AShop);
    option.MenuID = QString::fromUtf8(AMenuId);
    option.ScanSuccessYN = AOn;
    option.ScanFailureYN = AOn;
    option.ScanSuccessSoundType = ASuccess;
    option.ScanFailureSoundType = AFailure;
    return option;
}

// A settings.json of the test's own that already holds another shop's
// sounds, and a store with the same list.
class MealTicketSoundRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(FDir.fnFile(QStringLiteral("settings.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // P2 stays first because the save test expects it still at index 0 with P1's entries after
        // it. P1/M1's types 2 and 1 load as the female and male voices, as RowsOfTheChosenShop
        // checks.
        file.write(R"({"pokaniPCA":{"Sound":{"MealTicket":{"Volume":7,"Menus":[
            {"PatStoNo":"P2","MenuID":"X","ScanSuccess":false,"ScanSuccessType":0,"ScanFailure":false,"ScanFailureType":0},
            {"PatStoNo":"P1","MenuID":"M1","ScanSuccess":true,"ScanSuccessType":2,"ScanFailure":true,"ScanFailureType":1}]}}}})");
        file.close();
        gSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("settings.json")));
        gGlobalList = std::make_unique<TGlobalList>();
        // The store mirrors the file's two options in the same order, and prLoad is given this
        // list rather than the file.
        gGlobalList->SetMealTicketSoundOptionList({ fnStored("P2", "X", false, 0, 0), fnStored("P1", "M1", true, 2, 1) });
        // Loads P1 with volume 7, the file's Volume. Of the four menus, X belongs to P2 and the
        // second M1 repeats an id, so two rows remain: M1, named from its first element, and M2.
        FRules.prLoad(QStringLiteral("P1"),
            { fnMenu("P1", "M1", "정식"), fnMenu("P2", "X", "다른 가게"), fnMenu("P1", "M2", "특식"), fnMenu("P1", "M1", "중복") },
            gGlobalList->MealTicketSoundOptionList(), 7);
    }
    void TearDown() override
    {
        gSettings.reset();
        gGlobalList.reset();
        // Saving writes the meal-ticket volume into gSoundOption, so it is reset along with the
        // other globals to keep one test's values out of the next.
        gSoundOption.prSet(TSoundOption());
    }

    // The id must belong to a loaded row, because the returned pointer is dereferenced without a
    // check.
    TMealTicketSoundOption& fnOption(const char* AMenuId) { return *FRules.fnOption(QString::fromLatin1(AMenuId)); }

    TTestDir FDir;
    TMealTicketSoundRules FRules;
};

// Only the chosen shop's menus, one row per menu id built from the first
// element, with the stored values as both current and loaded values.
TEST_F(MealTicketSoundRulesTest, RowsOfTheChosenShop)
{
    ASSERT_EQ(FRules.Options().size(), 2);
    EXPECT_EQ(FRules.Options().at(0).MenuNm, QStringLiteral("정식"));
    EXPECT_EQ(FRules.Options().at(1).MenuID, QStringLiteral("M2"));
    EXPECT_EQ(fnOption("M1").ScanSuccessSoundType, mstFemaleAnnouncer);
    EXPECT_EQ(fnOption("M1").OldScanSuccessSoundType, mstFemaleAnnouncer);
    // A menu without stored values starts with both voices male and on.
    EXPECT_TRUE(fnSoundOn(fnOption("M2")));
    EXPECT_EQ(fnOption("M2").ScanFailureSoundType, mstMaleAnnouncer);
    EXPECT_FALSE(FRules.IsChanged());
}

TEST_F(MealTicketSoundRulesTest, SwitchOffAndOnRestoresTheLoadedVoices)
{
    TMealTicketSoundOption& option = fnOption("M1");
    // Switching off sets the voices to silent, which differs from the loaded voices and marks the
    // rules changed.
    prSwitchSound(option, false);
    EXPECT_EQ(option.ScanSuccessSoundType, mstSilent);
    EXPECT_TRUE(FRules.IsChanged());
    // Switching back on restores the loaded types (female success, male failure), so the row again
    // equals its loaded state.
    prSwitchSound(option, true);
    EXPECT_EQ(option.ScanSuccessSoundType, mstFemaleAnnouncer);
    EXPECT_EQ(option.ScanFailureSoundType, mstMaleAnnouncer);
    EXPECT_FALSE(option.IsChanged);
    EXPECT_FALSE(FRules.IsChanged());
}

TEST_F(MealTicketSoundRulesTest, LoadedSilentBecomesMaleWhenSwitchedOn)
{
    TMealTicketSoundRules rules;
    // P2's stored option is off with both types 0, which is silent, and this load is given volume
    // 10.
    rules.prLoad(QStringLiteral("P2"), { fnMenu("P2", "X", "다른 가게") }, gGlobalList->MealTicketSoundOptionList(), 10);
    TMealTicketSoundOption& option = *rules.fnOption(QStringLiteral("X"));
    EXPECT_FALSE(fnSoundOn(option));
    // The loaded silent type still reports the male voice's name, which is the voice the switch
    // turns on below.
    EXPECT_EQ(fnLoadedTypeName(option.OldScanSuccessSoundType), QStringLiteral("남자 아나운서"));
    prSwitchSound(option, true);
    EXPECT_EQ(option.ScanSuccessSoundType, mstMaleAnnouncer);
    EXPECT_EQ(option.ScanFailureSoundType, mstMaleAnnouncer);
    // Male differs from the loaded silent type, so the row counts as changed.
    EXPECT_TRUE(option.IsChanged);
}

TEST_F(MealTicketSoundRulesTest, VoiceRowGivesTheNextType)
{
    EXPECT_EQ(fnVoiceOfRow(0), mstMaleAnnouncer);
    EXPECT_EQ(fnVoiceOfRow(1), mstFemaleAnnouncer);
    TMealTicketSoundOption& option = fnOption("M2");
    // Row 1 gives female for the failure voice. M2 was loaded with male, so the row changes, and
    // row 0 brings it back to male and unchanged.
    prSetSoundType(option, false, fnVoiceOfRow(1));
    EXPECT_EQ(option.ScanFailureSoundType, mstFemaleAnnouncer);
    EXPECT_TRUE(option.IsChanged);
    prSetSoundType(option, false, fnVoiceOfRow(0));
    EXPECT_FALSE(option.IsChanged);
}

TEST_F(MealTicketSoundRulesTest, VolumeAloneIsAChangeWithinItsLimits)
{
    // Volume starts at 7. One step up to 8 is a change, and one step back to 7 is none.
    FRules.prStepVolume(1);
    EXPECT_TRUE(FRules.IsChanged());
    FRules.prStepVolume(-1);
    EXPECT_FALSE(FRules.IsChanged());
    // Twelve steps up from 7 stop at the upper limit of 10, and twelve steps down stop at 1.
    for (int step = 0; step < 12; ++step)
        FRules.prStepVolume(1);
    EXPECT_EQ(FRules.Volume(), 10);
    for (int step = 0; step < 12; ++step)
        FRules.prStepVolume(-1);
    EXPECT_EQ(FRules.Volume(), 1);
}

// The other shop's entry stays as it was and in its place; the chosen
// shop's entries are replaced or appended; the volume, the store and
// gSoundOption follow.
TEST_F(MealTicketSoundRulesTest, SaveKeepsOtherShopsAndReplacesTheStoresList)
{
    // M1 switched off is saved with both flags false and types 0. M2 gets a female success voice
    // and keeps its male failure voice, saved as 2 and 1, and the volume becomes 7 + 2 = 9.
    prSwitchSound(fnOption("M1"), false);
    prSetSoundType(fnOption("M2"), true, mstFemaleAnnouncer);
    FRules.prStepVolume(2);
    ASSERT_TRUE(FRules.SaveMealTicketAlarmList());

    QFile file(FDir.fnFile(QStringLiteral("settings.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TJson saved = TJson::parse(file.readAll().toStdString());
    const TJson golden = TJson::parse(R"({"Volume":9,"Menus":[
        {"PatStoNo":"P2","MenuID":"X","ScanSuccess":false,"ScanSuccessType":0,"ScanFailure":false,"ScanFailureType":0},
        {"PatStoNo":"P1","MenuID":"M1","ScanSuccess":false,"ScanSuccessType":0,"ScanFailure":false,"ScanFailureType":0},
        {"PatStoNo":"P1","MenuID":"M2","ScanSuccess":true,"ScanSuccessType":2,"ScanFailure":true,"ScanFailureType":1}]})");
    // On failure the whole written file is streamed, so it can be compared with the golden list by
    // eye.
    EXPECT_EQ(saved["pokaniPCA"]["Sound"]["MealTicket"], golden) << saved.dump(1);

    const TMealTicketSoundOptionList stored = gGlobalList->MealTicketSoundOptionList();
    // P1/M2 had no stored option, so the store grows from two entries to three and the new one is
    // appended last.
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(2).MenuID, QStringLiteral("M2"));
    EXPECT_EQ(stored.at(2).ScanSuccessSoundType, mstFemaleAnnouncer);
    EXPECT_EQ(gSoundOption.fnGet().MealTicketVolume, 9);
}

// A file that cannot be written leaves the new values in effect for this run.
TEST_F(MealTicketSoundRulesTest, FailedWriteKeepsTheValuesInEffect)
{
    // The settings now point into a folder that does not exist, so the write fails.
    gSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("missing/settings.json")));
    prSwitchSound(fnOption("M1"), false);
    FRules.prStepVolume(-3);
    EXPECT_FALSE(FRules.SaveMealTicketAlarmList());
    // The volume 7 − 3 = 4 reaches gSoundOption even though the save returned false.
    EXPECT_EQ(gSoundOption.fnGet().MealTicketVolume, 4);
    // Index 1 is P1/M1 in the store, and its switched-off state is kept despite the failed write.
    EXPECT_FALSE(gGlobalList->MealTicketSoundOptionList().at(1).ScanSuccessYN);
}

} // namespace
