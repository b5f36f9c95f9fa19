#include <gtest/gtest.h>

#include <ostream>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/MealTicket/uMealTicketTabRules.h"
#include "tests/support/TestSupport.h"

namespace {

struct TTabWidthCase
{
    const char* FName;
    int32_t FBar;
    int32_t FWidth;
    int32_t FLast;
    const char* FFirstPicture;
};

void PrintTo(const TTabWidthCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class SettingTabWidths : public ::testing::TestWithParam<TTabWidthCase>
{
};

// The three tabs share the bar less 50 px, halves to the even number; the
// fourth takes what is left, so the row always spans the bar less 50 px.
TEST_P(SettingTabWidths, WidthsAndPictures)
{
    const TTabWidthCase& row = GetParam();
    const TSettingTabLayout layout = fnSettingTabLayout(row.FBar);
    EXPECT_EQ(layout.FWidth, row.FWidth);
    EXPECT_EQ(layout.FLastWidth, row.FLast);
    EXPECT_EQ(3 * layout.FWidth + layout.FLastWidth, row.FBar - 2 * cSettingTabMargin);
    EXPECT_EQ(fnSettingTabPicture(1, true, layout.FWidth), QString::fromLatin1(row.FFirstPicture));
}

INSTANTIATE_TEST_SUITE_P(MealTicketTab, SettingTabWidths,
    ::testing::Values(TTabWidthCase { "Bar1020HalfRoundsDownToEven", 1020, 242, 244, "IMG_TAB_MEAL_TICKET_SETTING1_ON" },
        TTabWidthCase { "Bar1021", 1021, 243, 242, "IMG_TAB_MEAL_TICKET_SETTING1_243_ON" },
        TTabWidthCase { "Bar1022", 1022, 243, 243, "IMG_TAB_MEAL_TICKET_SETTING1_243_ON" },
        TTabWidthCase { "Bar1024HalfRoundsUpToEven", 1024, 244, 242, "IMG_TAB_MEAL_TICKET_SETTING1_243_ON" },
        TTabWidthCase { "Bar974", 974, 231, 231, "IMG_TAB_MEAL_TICKET_SETTING1_ON" }),
    [](const ::testing::TestParamInfo<TTabWidthCase>& AInfo) { return std::string(AInfo.param.FName); });

TEST(MealTicketTabRules, PicturesOfEveryTab)
{
    EXPECT_EQ(fnSettingTabPicture(4, false, 242), QStringLiteral("IMG_TAB_MEAL_TICKET_SETTING4_OFF"));
    EXPECT_EQ(fnSettingTabPicture(3, false, 243), QStringLiteral("IMG_TAB_MEAL_TICKET_SETTING3_243_OFF"));
    EXPECT_EQ(fnSettingTabPicture(2, true, 300), QStringLiteral("IMG_TAB_MEAL_TICKET_SETTING2_243_ON"));
}

// trunc((bar − 3) / 4) + 1 for the status, cancel and sales buttons.
TEST(MealTicketTabRules, TopButtonWidth)
{
    EXPECT_EQ(fnTopButtonWidth(1024), 256);
    EXPECT_EQ(fnTopButtonWidth(1023), 256);
    EXPECT_EQ(fnTopButtonWidth(1022), 255);
    EXPECT_EQ(fnTopButtonWidth(914), 228);
    EXPECT_EQ(fnTopButtonWidth(3), 1);
}

// Whole 94 px panels, never more than seven.
TEST(MealTicketTabRules, PanelsPerPage)
{
    EXPECT_EQ(fnPanelsPerPage(660), 7);
    EXPECT_EQ(fnPanelsPerPage(658), 7);
    EXPECT_EQ(fnPanelsPerPage(657), 6);
    EXPECT_EQ(fnPanelsPerPage(400), 4);
    EXPECT_EQ(fnPanelsPerPage(93), 0);
    EXPECT_EQ(fnPanelsPerPage(2000), 7);
}

// The sound page's row: full sides in a wide row, the sides narrowed when
// the tab stands alone (938 px) and beside the order tabs (818 px) so that
// the name keeps 120 px, and never narrower than 120 px.
TEST(MealTicketTabRules, AlarmColumns)
{
    struct TCase
    {
        int32_t FRow, FName, FSide, FSuccess, FFailure, FSwitch;
    };
    for (const TCase& row : { TCase { 1100, 270, 220, 290, 640, 990 }, TCase { 940, 120, 215, 140, 485, 830 },
             TCase { 938, 120, 214, 140, 484, 828 }, TCase { 818, 120, 154, 140, 424, 708 },
             TCase { 700, 70, 120, 90, 340, 590 } }) {
        const TAlarmColumns columns = fnAlarmColumns(row.FRow);
        EXPECT_EQ(columns.FNameLeft, 10) << row.FRow;
        EXPECT_EQ(columns.FNameWidth, row.FName) << row.FRow;
        EXPECT_EQ(columns.FSideWidth, row.FSide) << row.FRow;
        EXPECT_EQ(columns.FSuccessLeft, row.FSuccess) << row.FRow;
        EXPECT_EQ(columns.FFailureLeft, row.FFailure) << row.FRow;
        EXPECT_EQ(columns.FSwitchLeft, row.FSwitch) << row.FRow;
    }
}

// The mode goes to the store and under System / channel / login id, so
// another business or channel on the same computer keeps its own.
TEST(MealTicketTabRules, ScanModeSavedPerChannelAndLogin)
{
    TTestDir dir;
    gSettings = std::make_unique<TJSONSetting>(dir.fnFile(QStringLiteral("settings.json")));
    gGlobalList = std::make_unique<TGlobalList>();
    gChannel.prSet(QStringLiteral("DEV"));
    gBizRegNo.prSet(QStringLiteral("1234567890"));
    prSaveMealTicketScanMode(mtsESG);
    EXPECT_EQ(gGlobalList->MealTicketScanMode(), mtsESG);
    gBizRegNo.prSet(QStringLiteral("9876543210"));
    prSaveMealTicketScanMode(mtsUSE);

    TJSONSetting file(dir.fnFile(QStringLiteral("settings.json")));
    const TJSONNode first = file.AddChildNode(file.rootJSON(), QStringLiteral("System"), QStringLiteral("DEV"),
        QStringLiteral("1234567890"));
    const TJSONNode second = file.AddChildNode(file.rootJSON(), QStringLiteral("System"), QStringLiteral("DEV"),
        QStringLiteral("9876543210"));
    EXPECT_EQ(file.ReadInteger(first, QStringLiteral("MealTicketScan-Mode"), -1), 1);
    EXPECT_EQ(file.ReadInteger(second, QStringLiteral("MealTicketScan-Mode"), -1), 0);
    EXPECT_EQ(fnCountCaption(mtsESG), QStringLiteral("오늘의 제로 잔반 건수"));
    EXPECT_EQ(fnCountCaption(mtsUSE), QStringLiteral("오늘의 사용 건수"));
    gSettings.reset();
    gGlobalList.reset();
    gChannel.prSet(QString());
    gBizRegNo.prSet(QString());
}

} // namespace
