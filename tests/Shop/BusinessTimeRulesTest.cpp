/*
 * Tests the business-hours rules (TBusinessTimeRules) against a simulated shop-schedule service
 * reached through TShopScheduleLink. Each road case loads a shop's week and applies one edit. It
 * then checks the save verdict, sends the save request when one is due, compares the seven saved
 * day lines, and reloads to compare every row with what was saved. Fixed tests cover a shop
 * without hours, next-day ends, whole-day toggles and mode switches, failed loads, and a save
 * request the service refuses. A last table checks how a save reply is judged from its result and
 * result code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "Agent/Shop/uShopSettingsReply.h"
#include "ShopTestSupport.h"

namespace {

// Path under which the simulator records a saved body; fnLastSaved reads it back to compare the
// day lines.
const QString cSavePath = QStringLiteral("/o2o/shop/sh/ChgOperationTime");
// The simulator's demo shop: per weekday, Sunday all day, Monday to Thursday
// 09:30 to 22:00, Friday and Saturday 09:30 to 02:00 of the next day.
const QString cPerWeekdayShop = QStringLiteral("P0001");
// Only BusinessHoursRoad::SetUp gives this shop the every-day schedule, so only the road cases
// load it that way.
const QString cEveryDayShop = QStringLiteral("P0003");
// Shop with no hours stored: it loads as a first setting and, if saved unchanged, sends seven
// default days.
const QString cNewShop = QStringLiteral("P0009");

// Builds the every-day schedule installed for cEveryDayShop: day codes 0 to 6, each 09:00 to 18:00
// the same day, none open all day.
QJsonObject fnEveryDaySchedule()
{
    QJsonObject hours;
    for (const char* code : {"0", "1", "2", "3", "4", "5", "6"})
        hours.insert(QLatin1String(code), QJsonObject{{QStringLiteral("sta_tm"), QStringLiteral("090000")},
                                                      {QStringLiteral("end_tm"), QStringLiteral("180000")},
                                                      {QStringLiteral("end_tm_nxday_yn"), QStringLiteral("0")},
                                                      {QStringLiteral("aldy_biz_yn"), QStringLiteral("0")}});
    return QJsonObject{{QStringLiteral("mode"), QStringLiteral("매일")}, {QStringLiteral("hours"), hours}};
}

// Expands one "start end nextday wholeday" line into the seven saved lines, Sunday (code 0) first;
// fnWeek("200000 210000 0 0") gives "0 200000 210000 0 0" through "6 200000 210000 0 0".
QStringList fnWeek(const char* line)
{
    QStringList lines;
    for (const char* code : {"0", "1", "2", "3", "4", "5", "6"})
        lines.append(QLatin1String(code) + QLatin1Char(' ') + QLatin1String(line));
    return lines;
}

struct TRoadCase
{
    const char* FName;
    QString FShop;
    std::function<void(TBusinessTimeRules&)> FEdit;
    TBusinessTimeRules::TSaveCheck FCheck;
    QStringList FSaved;  // Sunday first; empty when nothing is sent
};

// Gives gtest the case name to print, so a failing row is reported by name and not as raw bytes.
void PrintTo(const TRoadCase& row, std::ostream* out)
{
    *out << row.FName;
}

std::vector<TRoadCase> fnRoadCases()
{
    // Edit that leaves the loaded week untouched.
    const auto none = [](TBusinessTimeRules&) {};
    return {
        {"NoHoursYetSendsSevenDefaultDays", cNewShop, none, TBusinessTimeRules::scSave, fnWeek("000000 010000 0 0")},
        {"PerWeekdayToEveryDayAndBackIsNoChange", cPerWeekdayShop,
            [](TBusinessTimeRules& rules) {
                // Every day and back to per weekday restores the loaded rows, so the save check
                // finds nothing to send.
                rules.prSwitchMode(false);
                rules.prSwitchMode(true);
            },
            TBusinessTimeRules::scNoChange, {}},
        {"EveryDayToPerWeekdayIsNoChange", cEveryDayShop, [](TBusinessTimeRules& rules) { rules.prSwitchMode(true); },
            TBusinessTimeRules::scNoChange, {}},
        {"NextDayEndSentWithItsClockHour", cPerWeekdayShop,
            [](TBusinessTimeRules& rules) { rules.prChooseEndMinute(5, 30); }, TBusinessTimeRules::scSave,
            {QStringLiteral("0 000000 000000 0 1"), QStringLiteral("1 093000 220000 0 0"), QStringLiteral("2 093000 220000 0 0"),
                QStringLiteral("3 093000 220000 0 0"), QStringLiteral("4 093000 220000 0 0"), QStringLiteral("5 093000 023000 1 0"),
                QStringLiteral("6 093000 020000 1 0")}},
        {"WholeDayOnAndOffAgainIsNoChange", cPerWeekdayShop,
            [](TBusinessTimeRules& rules) {
                // Whole day on and off again on row 1 returns the row to its loaded hours.
                rules.prToggleWholeDay(1);
                rules.prToggleWholeDay(1);
            },
            TBusinessTimeRules::scNoChange, {}},
        {"WholeDayOffOnALoadedWholeDayGivesDefaults", cPerWeekdayShop,
            [](TBusinessTimeRules& rules) { rules.prToggleWholeDay(7); }, TBusinessTimeRules::scSave,
            {QStringLiteral("0 000000 010000 0 0"), QStringLiteral("1 093000 220000 0 0"), QStringLiteral("2 093000 220000 0 0"),
                QStringLiteral("3 093000 220000 0 0"), QStringLiteral("4 093000 220000 0 0"), QStringLiteral("5 093000 020000 1 0"),
                QStringLiteral("6 093000 020000 1 0")}},
        {"StartTwentyEveryDayMovesEveryEnd", cEveryDayShop, [](TBusinessTimeRules& rules) { rules.prChooseStartHour(1, 20); },
            TBusinessTimeRules::scSave, fnWeek("200000 210000 0 0")},
        {"EveryDayOnAPerWeekdayShopStartsFromDefaults", cPerWeekdayShop,
            [](TBusinessTimeRules& rules) {
                // Every-day mode on a per-weekday shop starts from the 00:00 to 01:00 defaults; a
                // start hour of 9 moves the end to 10, as 20 moves it to 21 in the case above.
                rules.prSwitchMode(false);
                rules.prChooseStartHour(1, 9);
            },
            TBusinessTimeRules::scSave, fnWeek("090000 100000 0 0")},
        {"WholeDayEveryDay", cEveryDayShop, [](TBusinessTimeRules& rules) { rules.prToggleWholeDay(1); },
            TBusinessTimeRules::scSave, fnWeek("000000 000000 0 1")},
    };
}

class BusinessHoursRoad : public ::testing::TestWithParam<TRoadCase>
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(error)) << error.toStdString();
        // Runs only once fnStart has succeeded; the road cases on cEveryDayShop depend on this
        // schedule.
        FLink.FLink.FSimulator.fnShopSchedule().prSetSchedule(cEveryDayShop, fnEveryDaySchedule());
    }

    TShopScheduleLink FLink;
};

TEST_P(BusinessHoursRoad, LoadEditSaveAndReopen)
{
    const TRoadCase& row = GetParam();
    TBusinessTimeRules rules;
    ASSERT_TRUE(FLink.fnLoad(rules, row.FShop));
    row.FEdit(rules);
    // The verdict must match before anything is sent; scNoChange rows send nothing and expect an
    // empty saved list.
    ASSERT_EQ(rules.fnSaveCheck(), row.FCheck);
    if (row.FCheck == TBusinessTimeRules::scSave) {
        // The request is built for the row's shop and the link's business number, then exchanged
        // with the simulator.
        const QString reply = FLink.fnExchange(gUrlChgOperationTime, rules.fnSaveRequest(row.FShop, TShopScheduleLink::cBizRegNo));
        // FSent shows the exchange reached the simulator, so the reply judged next came from the
        // save.
        ASSERT_TRUE(FLink.FSent);
        EXPECT_EQ(fnReadSaveReply(cBusinessSaveTag, reply), soSaved);
    }
    // The saved body is turned into day lines and compared with the expected week; it is empty
    // when nothing was saved.
    EXPECT_EQ(fnElementLines(FLink.fnLastSaved(cSavePath), "aldy_biz_yn"), row.FSaved);
    if (row.FSaved.isEmpty())
        return;
    // Opened again, the screen finds the week as it was saved.
    TBusinessTimeRules reopened;
    // Reloading a saved shop must no longer count as a first setting and must show the same boxes
    // and whole-day flag on every row.
    ASSERT_TRUE(FLink.fnLoad(reopened, row.FShop));
    EXPECT_FALSE(reopened.FirstSetting());
    for (int32_t day = 1; day <= cWeekdayCount; ++day) {
        EXPECT_EQ(reopened.fnBoxTexts(day), rules.fnBoxTexts(day)) << day;
        EXPECT_EQ(reopened.Row(day).AldyBizYn, rules.Row(day).AldyBizYn) << day;
    }
}

INSTANTIATE_TEST_SUITE_P(BusinessHours, BusinessHoursRoad, ::testing::ValuesIn(fnRoadCases()),
    [](const auto& info) { return std::string(info.param.FName); });

class BusinessHoursTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(error)) << error.toStdString();
    }

    TShopScheduleLink FLink;
};

// A shop without hours opens in every-day mode: a single Monday-to-Sunday row is visible, row 2 is
// hidden, and the default is midnight to 1 AM.
TEST_F(BusinessHoursTest, ShopWithoutHoursShowsOneEveryDayRow)
{
    TBusinessTimeRules rules;
    ASSERT_TRUE(FLink.fnLoad(rules, cNewShop));
    EXPECT_TRUE(rules.FirstSetting());
    EXPECT_FALSE(rules.WeekendYN());
    EXPECT_EQ(rules.Weekdayend(), QStringLiteral("1"));
    EXPECT_EQ(rules.fnDayLabel(1), QStringLiteral("월~일"));
    EXPECT_TRUE(rules.fnRowVisible(1));
    EXPECT_FALSE(rules.fnRowVisible(2));
    EXPECT_EQ(rules.fnBoxTexts(1), (TTimeBoxTexts{QStringLiteral("밤 12 시"), QStringLiteral("0 분"), QStringLiteral("오전 1 시"),
                                       QStringLiteral("0 분")}));
}

// Rows are Monday (1) to Sunday (7); the loaded Sunday is whole day, Friday ends at 02:00 the next
// day.
TEST_F(BusinessHoursTest, PerWeekdayLoadReadsNextDayEndsAndWholeDays)
{
    TBusinessTimeRules rules;
    ASSERT_TRUE(FLink.fnLoad(rules, cPerWeekdayShop));
    EXPECT_TRUE(rules.WeekendYN());
    // A next-day end is held as 24 plus the clock hour, so 02:00 next day is 26; the save sends it
    // back as "020000" with the next-day flag 1.
    EXPECT_EQ(rules.Row(5).EndHour, 26);
    EXPECT_EQ(rules.fnBoxTexts(5).FEndHour, QStringLiteral("오전 2 시 (익일)"));
    EXPECT_EQ(rules.fnWholeDayTag(7), 1);
    EXPECT_EQ(rules.fnWholeDayTag(1), 0);
    EXPECT_EQ(rules.fnDayLabel(1), QStringLiteral("월"));

    // 24 hours on a day that was not: 0:00 to 0:00; off again: as loaded.
    rules.prToggleWholeDay(2);
    EXPECT_EQ(rules.fnWholeDayTag(2), 1);
    // A sum of zero means all four fields are zero, that is 0:00 to 0:00.
    EXPECT_EQ(rules.Row(2).StartHour + rules.Row(2).StartMinute + rules.Row(2).EndHour + rules.Row(2).EndMinute, 0);
    rules.prToggleWholeDay(2);
    EXPECT_EQ(rules.Row(2).StartHour, 9);
    EXPECT_EQ(rules.Row(2).StartMinute, 30);
    EXPECT_EQ(rules.Row(2).EndHour, 22);

    // Every day shows the defaults on a shop loaded per weekday; back per
    // weekday, every row is as loaded.
    rules.prSwitchMode(false);
    // In every-day mode row 5 shows the default end hour 1 and is hidden; switching back restores
    // 26 and Sunday's whole-day flag.
    EXPECT_EQ(rules.Row(5).EndHour, 1);
    EXPECT_FALSE(rules.fnRowVisible(5));
    rules.prSwitchMode(true);
    EXPECT_EQ(rules.Row(5).EndHour, 26);
    EXPECT_EQ(rules.Row(7).AldyBizYn, QStringLiteral("1"));
}

// An HTTP error on the hours query fails the load and leaves nothing to save.
TEST_F(BusinessHoursTest, SaveAfterAFailedLoadSendsNothing)
{
    FLink.FLink.FSimulator.prScript(QStringLiteral("/o2o/shop/sh/requestQryShopOperTime"), TSimReply::fnHttpError());
    TBusinessTimeRules rules;
    EXPECT_FALSE(FLink.fnLoad(rules, cPerWeekdayShop));
    EXPECT_EQ(rules.fnSaveCheck(), TBusinessTimeRules::scNoChange);
}

// A reply whose result code is not the expected one fails the load; row 5 keeps the default end
// hour 1 instead of the loaded 26.
TEST_F(BusinessHoursTest, HoursWithAnotherResultCodeShowNothing)
{
    FLink.FLink.FSimulator.prScript(QStringLiteral("/o2o/shop/sh/requestOperationTimeInfo"),
        TSimReply::fnRaw(R"({"dma_error":{"result":"FAIL","resultCode":"900","resultMsg":"x"}})"));
    TBusinessTimeRules rules;
    EXPECT_FALSE(FLink.fnLoad(rules, cPerWeekdayShop));
    EXPECT_EQ(rules.Row(5).EndHour, 1);
}

TEST_F(BusinessHoursTest, MalformedSaveIsRefusedByTheService)
{
    TBusinessTimeRules rules;
    ASSERT_TRUE(FLink.fnLoad(rules, cPerWeekdayShop));
    QString request = rules.fnSaveRequest(cPerWeekdayShop, TShopScheduleLink::cBizRegNo);
    // Relabelling Saturday as day 1 yields a week with Monday twice and no Saturday, which the
    // simulator refuses.
    request.replace(QStringLiteral("\"dow_div_cd\":\"6\""), QStringLiteral("\"dow_div_cd\":\"1\""));
    EXPECT_EQ(fnReadSaveReply(cBusinessSaveTag, FLink.fnExchange(gUrlChgOperationTime, request)), soRefused);
}

struct TSaveReplyCase
{
    const char* FName;
    const char* FReply;
    TShopSaveOutcome FOutcome;
};

void PrintTo(const TSaveReplyCase& row, std::ostream* out)
{
    *out << row.FName;
}

class SaveReply : public ::testing::TestWithParam<TSaveReplyCase>
{
};

TEST_P(SaveReply, JudgedByResultAndCode)
{
    // Only result SUCCESS together with code 000 counts as saved; either one alone is refused, and
    // a reply without dma_error or not JSON is unreadable.
    EXPECT_EQ(fnReadSaveReply(cBusinessSaveTag, QString::fromUtf8(GetParam().FReply)), GetParam().FOutcome);
}

INSTANTIATE_TEST_SUITE_P(ShopSettings, SaveReply,
    ::testing::Values(TSaveReplyCase{"Saved", R"({"dma_error":{"result":"SUCCESS","resultCode":"000"}})", soSaved},
        TSaveReplyCase{"SuccessWithAnotherCode", R"({"dma_error":{"result":"SUCCESS","resultCode":"001"}})", soRefused},
        TSaveReplyCase{"FailWithTheGoodCode", R"({"dma_error":{"result":"FAIL","resultCode":"000"}})", soRefused},
        TSaveReplyCase{"NoDmaError", R"({"head":{"resultCode":"000"}})", soUnreadable},
        TSaveReplyCase{"NotJson", "<html>", soUnreadable}),
    [](const auto& info) { return std::string(info.param.FName); });

} // namespace
