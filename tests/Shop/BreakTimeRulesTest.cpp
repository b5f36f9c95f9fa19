#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Agent/Shop/uShopSettingsReply.h"
#include "ShopTestSupport.h"

namespace {

const QString cSavePath = QStringLiteral("/o2o/shop/sh/ChgBreakeTm");
const QString cShop = QStringLiteral("P0001");

// A load reply with one day's hours (Monday unless told) and, when given,
// that day's break; the other days have neither.
struct TDay
{
    const char* FStart;  // "HHMM" of the hours
    const char* FEnd;
    const char* FNextDay;
    const char* FWholeDay;
};

QString fnLoadReply(const TDay& day, const char* breakStart = nullptr, const char* breakEnd = nullptr,
    const char* breakNextDay = "0", const char* code = "1")
{
    const auto part = [](const char* time, int from) { return QString::fromLatin1(time).mid(from, 2); };
    QJsonArray breaks;
    if (breakStart)
        breaks.append(QJsonObject{{QStringLiteral("dow_div_cd"), QLatin1String(code)}, {QStringLiteral("del_yn"), QStringLiteral("0")},
            {QStringLiteral("end_tm_nxday_yn"), QLatin1String(breakNextDay)}, {QStringLiteral("sta_tm01"), part(breakStart, 0)},
            {QStringLiteral("sta_tm02"), part(breakStart, 2)}, {QStringLiteral("end_tm01"), part(breakEnd, 0)},
            {QStringLiteral("end_tm02"), part(breakEnd, 2)}});
    const QJsonArray hours{QJsonObject{{QStringLiteral("dow_div_cd"), QLatin1String(code)}, {QStringLiteral("dow_div_nm"), QStringLiteral("월")},
        {QStringLiteral("aldy_biz_yn"), QLatin1String(day.FWholeDay)}, {QStringLiteral("end_tm_nxday_yn"), QLatin1String(day.FNextDay)},
        {QStringLiteral("sta_tm01"), part(day.FStart, 0)}, {QStringLiteral("sta_tm02"), part(day.FStart, 2)},
        {QStringLiteral("end_tm01"), part(day.FEnd, 0)}, {QStringLiteral("end_tm02"), part(day.FEnd, 2)}}};
    const QJsonObject reply{{QStringLiteral("dma_error"), QJsonObject{{QStringLiteral("result"), QStringLiteral("SUCCESS")},
                                                              {QStringLiteral("resultCode"), QStringLiteral("000")}}},
        {QStringLiteral("dlt_breakeTmInfo"), breaks}, {QStringLiteral("dlt_operationTimeInfo"), hours}};
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

void prSetBreak(TBreakTimeRules& rules, int32_t row, int32_t startHour, int32_t startMinute, int32_t endHour, int32_t endMinute)
{
    rules.prChooseStartHour(row, startHour);
    rules.prChooseStartMinute(row, startMinute);
    rules.prChooseEndHour(row, endHour);
    rules.prChooseEndMinute(row, endMinute);
}

QStringList fnBody(const TBreakTimeRules& rules)
{
    const QJsonObject request = QJsonDocument::fromJson(rules.fnSaveRequest(cShop, TShopScheduleLink::cBizRegNo).toUtf8()).object();
    return fnElementLines(request.value(QStringLiteral("dlt_input")).toArray(), "del_yn");
}

struct TCheckCase
{
    const char* FName;
    TDay FDay;
    int32_t FStartHour;
    int32_t FStartMinute;
    int32_t FEndHour;
    int32_t FEndMinute;
    TBreakTimeRules::TSaveCheck FCheck;
    const char* FMessage;  // with a refusal
};

void PrintTo(const TCheckCase& row, std::ostream* out)
{
    *out << row.FName;
}

class BreakCheck : public ::testing::TestWithParam<TCheckCase>
{
};

TEST_P(BreakCheck, BreakMustLieWithinTheDaysHours)
{
    const TCheckCase& row = GetParam();
    TBreakTimeRules rules;
    ASSERT_TRUE(rules.fnReadLoad(fnLoadReply(row.FDay)));
    rules.prTickDay(1);
    rules.prAdd();
    prSetBreak(rules, 1, row.FStartHour, row.FStartMinute, row.FEndHour, row.FEndMinute);
    QString message;
    EXPECT_EQ(rules.fnSaveCheck(message), row.FCheck);
    EXPECT_EQ(message, QString::fromUtf8(row.FMessage));
}

const char* cDayMessage = "월요일 브레이크 타임을 영업시간 내로 설정해 주세요.\r\n(영업시간 : 오전 09:30 ~ 오후 06:00)";
const TDay cDay{"0930", "1800", "0", "0"};
const TDay cLateDay{"0930", "0200", "1", "0"};

INSTANTIATE_TEST_SUITE_P(BreakTimes, BreakCheck,
    ::testing::Values(TCheckCase{"StartsBeforeOpening", cDay, 8, 0, 10, 0, TBreakTimeRules::scOutsideHours, cDayMessage},
        TCheckCase{"Midday", cDay, 12, 0, 13, 0, TBreakTimeRules::scSave, ""},
        TCheckCase{"StartsInTheOpeningHourBeforeItsMinute", cDay, 9, 0, 10, 0, TBreakTimeRules::scOutsideHours, cDayMessage},
        TCheckCase{"StartsAtOpening", cDay, 9, 30, 10, 0, TBreakTimeRules::scSave, ""},
        TCheckCase{"EndsAtClosing", cDay, 17, 0, 18, 0, TBreakTimeRules::scSave, ""},
        TCheckCase{"EndsAfterClosing", cDay, 17, 0, 18, 5, TBreakTimeRules::scOutsideHours, cDayMessage},
        TCheckCase{"NextDayEndAcceptsABreakToOne", cLateDay, 23, 0, 25, 0, TBreakTimeRules::scSave, ""},
        TCheckCase{"NextDayEndRefusesABreakToThree", cLateDay, 23, 0, 27, 0, TBreakTimeRules::scOutsideHours,
            "월요일 브레이크 타임을 영업시간 내로 설정해 주세요.\r\n(영업시간 : 오전 09:30 ~  익일오전 02:00)"},
        TCheckCase{"WholeDayAcceptsAnyBreak", TDay{"0000", "0000", "0", "1"}, 3, 0, 5, 0, TBreakTimeRules::scSave, ""}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(BreakTimes, DayTextsOfTheMessage)
{
    TOperationTimeInfo hours;
    hours.StartHour = 12;
    hours.EndHour = 24;
    EXPECT_EQ(TBreakTimeRules::fnDayStartText(hours), QStringLiteral("낮 12 :00"));
    EXPECT_EQ(TBreakTimeRules::fnDayEndText(hours), QStringLiteral("밤 12:00"));
    hours.StartHour = 13;
    hours.StartMinute = 5;
    hours.EndHour = 38;
    hours.EndTmNxdayYn = QStringLiteral("1");
    EXPECT_EQ(TBreakTimeRules::fnDayStartText(hours), QStringLiteral("오후 01:05"));
    EXPECT_EQ(TBreakTimeRules::fnDayEndText(hours), QStringLiteral(" 익일오후 02:00"));
}

TEST(BreakTimes, NothingToSaveTexts)
{
    TBreakTimeRules rules;
    QString message;
    EXPECT_EQ(rules.fnSaveCheck(message), TBreakTimeRules::scNothingSet);
    EXPECT_EQ(message, QStringLiteral("브레이크 타임을 설정해 주세요."));

    ASSERT_TRUE(rules.fnReadLoad(fnLoadReply(cDay, "1200", "1300")));
    EXPECT_TRUE(rules.DayTicked(1));
    EXPECT_FALSE(rules.AllTicked());
    EXPECT_EQ(rules.fnSaveCheck(message), TBreakTimeRules::scNoChange);
    EXPECT_EQ(message, QStringLiteral("변경된 내용이 없습니다."));
}

TEST(BreakTimes, AddUntickAndDelete)
{
    TBreakTimeRules rules;
    ASSERT_TRUE(rules.fnReadLoad(fnLoadReply(cDay, "1200", "1300", "0", "5")));
    // Monday and Wednesday ticked and added: both at 15:00 to 17:00, Monday
    // the first row.
    rules.prTickDay(1);
    rules.prTickDay(3);
    rules.prAdd();
    EXPECT_TRUE(rules.fnRowShown(1));
    EXPECT_TRUE(rules.fnRowShown(3));
    EXPECT_TRUE(rules.fnRowShown(5));
    EXPECT_EQ(rules.fnFirstShownRow(), 1);
    EXPECT_EQ(rules.fnBoxTexts(3), (TTimeBoxTexts{QStringLiteral("오후 3 시"), QStringLiteral("0 분"), QStringLiteral("오후 5 시"),
                                       QStringLiteral("0 분")}));
    EXPECT_FALSE(rules.SameTicked(3));

    // Wednesday unticked and added again: hidden and sent without a break.
    prSetBreak(rules, 3, 16, 0, 16, 30);
    rules.prTickDay(3);
    rules.prAdd();
    EXPECT_FALSE(rules.fnRowShown(3));
    // Friday's loaded break deleted: sent with the placeholders.
    rules.prDelete(5);
    EXPECT_FALSE(rules.DayTicked(5));
    prSetBreak(rules, 1, 12, 0, 13, 0);
    EXPECT_EQ(fnBody(rules), QStringList({QStringLiteral("1 120000 130000 0 0"), QStringLiteral("2 150000 170000 - 1"),
                                 QStringLiteral("3 150000 170000 - 1"), QStringLiteral("4 150000 170000 - 1"),
                                 QStringLiteral("5 150000 170000 - 1"), QStringLiteral("6 150000 170000 - 1"),
                                 QStringLiteral("0 150000 170000 - 1")}));
}

TEST(BreakTimes, SameAsTheFirstRowAndItsClearing)
{
    TBreakTimeRules rules;
    ASSERT_TRUE(rules.fnReadLoad(fnLoadReply(cDay)));
    rules.prTickAll();
    EXPECT_TRUE(rules.DayTicked(7));
    rules.prAdd();
    prSetBreak(rules, 1, 12, 0, 13, 30);
    prSetBreak(rules, 5, 14, 0, 14, 30);

    rules.prToggleSame(5);
    EXPECT_TRUE(rules.SameTicked(5));
    EXPECT_EQ(rules.fnBoxTexts(5), rules.fnBoxTexts(1));
    rules.prToggleSame(5);
    EXPECT_FALSE(rules.SameTicked(5));
    EXPECT_EQ(rules.Row(5).StartHour, 14);
    EXPECT_EQ(rules.Row(5).EndMinute, 30);

    // A later change of the first row keeps the copies' ticks; a change that
    // makes a copy differ clears its tick.
    rules.prToggleSame(2);
    rules.prToggleSame(3);
    rules.prChooseEndMinute(1, 45);
    EXPECT_TRUE(rules.SameTicked(2));
    rules.prChooseStartMinute(2, 5);
    EXPECT_FALSE(rules.SameTicked(2));
    rules.prChooseEndMinute(3, 45);
    EXPECT_TRUE(rules.SameTicked(3));

    // The first row's tick does nothing.
    rules.prToggleSame(1);
    EXPECT_FALSE(rules.SameTicked(1));

    // With the rows above it deleted, a row that copied the first one is
    // the first itself and copies nothing.
    rules.prDelete(1);
    rules.prDelete(2);
    EXPECT_EQ(rules.fnFirstShownRow(), 3);
    EXPECT_FALSE(rules.SameTicked(3));
}

struct TFirstRowCase
{
    const char* FName;
    std::vector<int32_t> FDays;  // the days ticked and added
    int32_t FFirst;
};

void PrintTo(const TFirstRowCase& row, std::ostream* out)
{
    *out << row.FName;
}

class BreakFirstRow : public ::testing::TestWithParam<TFirstRowCase>
{
};

TEST_P(BreakFirstRow, IsTheFirstOfAllShownRowsAndCopiesNothing)
{
    const TFirstRowCase& row = GetParam();
    TBreakTimeRules rules;
    ASSERT_TRUE(rules.fnReadLoad(fnLoadReply(cDay)));
    for (int32_t day : row.FDays)
        rules.prTickDay(day);
    rules.prAdd();
    EXPECT_EQ(rules.fnFirstShownRow(), row.FFirst);
    rules.prToggleSame(row.FFirst);
    EXPECT_FALSE(rules.SameTicked(row.FFirst)) << "the first shown row has nothing to copy";
}

INSTANTIATE_TEST_SUITE_P(Rows, BreakFirstRow,
                         ::testing::Values(TFirstRowCase{"SundayAlone", {7}, 7}, TFirstRowCase{"SaturdayAndSunday", {6, 7}, 6},
                                           TFirstRowCase{"WednesdayAndSunday", {7, 3}, 3},
                                           TFirstRowCase{"MondayAlone", {1}, 1}),
                         [](const ::testing::TestParamInfo<TFirstRowCase>& info) { return std::string(info.param.FName); });

TEST(BreakTimes, SundayIsSentLastWithCodeZero)
{
    TBreakTimeRules rules;
    ASSERT_TRUE(rules.fnReadLoad(fnLoadReply(cDay, "2330", "0100", "1", "0")));
    EXPECT_TRUE(rules.fnRowShown(7));
    EXPECT_EQ(rules.Row(7).EndHour, 25);
    const QStringList body = fnBody(rules);
    EXPECT_EQ(body.last(), QStringLiteral("0 233000 010000 1 0"));
}

class BreakTimesRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(error)) << error.toStdString();
    }

    TShopScheduleLink FLink;
};

TEST_F(BreakTimesRoad, LoadEditSaveAndReopen)
{
    TBreakTimeRules rules;
    ASSERT_TRUE(FLink.fnLoad(rules, cShop));
    // The demo shop has breaks from Monday to Friday, 15:00 to 16:30.
    EXPECT_TRUE(rules.fnRowShown(1));
    EXPECT_FALSE(rules.fnRowShown(6));
    EXPECT_EQ(rules.Hours(5).EndHour, 26);
    rules.prTickDay(6);
    rules.prAdd();
    prSetBreak(rules, 6, 23, 0, 25, 0);
    rules.prDelete(2);
    QString message;
    ASSERT_EQ(rules.fnSaveCheck(message), TBreakTimeRules::scSave) << message.toStdString();
    const QString reply = FLink.fnExchange(gUrlChgBreakeTm, rules.fnSaveRequest(cShop, TShopScheduleLink::cBizRegNo));
    EXPECT_EQ(fnReadSaveReply(cBreakSaveTag, reply), soSaved);
    EXPECT_EQ(fnElementLines(FLink.fnLastSaved(cSavePath), "del_yn"),
        QStringList({QStringLiteral("1 150000 163000 0 0"), QStringLiteral("2 150000 170000 - 1"), QStringLiteral("3 150000 163000 0 0"),
            QStringLiteral("4 150000 163000 0 0"), QStringLiteral("5 150000 163000 0 0"), QStringLiteral("6 230000 010000 1 0"),
            QStringLiteral("0 150000 170000 - 1")}));

    TBreakTimeRules reopened;
    ASSERT_TRUE(FLink.fnLoad(reopened, cShop));
    for (int32_t day = 1; day <= cWeekdayCount; ++day) {
        EXPECT_EQ(reopened.fnRowShown(day), rules.fnRowShown(day)) << day;
        if (rules.fnRowShown(day)) {
            EXPECT_EQ(reopened.fnBoxTexts(day), rules.fnBoxTexts(day)) << day;
        }
    }
}

TEST_F(BreakTimesRoad, SaveAfterAFailedLoadAsksForABreak)
{
    FLink.FLink.FSimulator.prScript(QStringLiteral("/o2o/shop/sh/requestQryBreakTimeInfo"), TSimReply::fnHttpError());
    TBreakTimeRules rules;
    FLink.fnLoad(rules, cShop);
    QString message;
    EXPECT_EQ(rules.fnSaveCheck(message), TBreakTimeRules::scNothingSet);
}

} // namespace
