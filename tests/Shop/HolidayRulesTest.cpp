#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Shop/uHolidayRules.h"

namespace {

const QString cShop = QStringLiteral("P0001");
const QString cBizRegNo = QStringLiteral("12345678900000");

// A saved rule as the service lists it: serial number, application, week,
// weekday.
struct TSavedRule
{
    const char* FSerNo;
    const char* FAppl;
    const char* FWeek;
    const char* FDay;
};

QString fnText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject fnHead(const char* code = "000")
{
    return QJsonObject{{QStringLiteral("result"), QLatin1String(code) == QLatin1String("000") ? QStringLiteral("SUCCESS") : QStringLiteral("FAIL")},
        {QStringLiteral("resultCode"), QLatin1String(code)}, {QStringLiteral("resultMsg"), QString()}};
}

QString fnRulesReply(const std::vector<TSavedRule>& rules)
{
    QJsonArray list;
    for (const TSavedRule& rule : rules)
        list.append(QJsonObject{{QStringLiteral("clsd_day_div_cd"), QStringLiteral("01")}, {QStringLiteral("ser_no"), QLatin1String(rule.FSerNo)},
            {QStringLiteral("clsd_appl_div_cd"), QLatin1String(rule.FAppl)}, {QStringLiteral("clsd_wkno_div_cd"), QLatin1String(rule.FWeek)},
            {QStringLiteral("clsd_dow_div_cd"), QLatin1String(rule.FDay)}, {QStringLiteral("del_yn"), QStringLiteral("0")}});
    return fnText(QJsonObject{{QStringLiteral("dma_error"), fnHead()}, {QStringLiteral("dlt_fxtmHolidayInfo"), list}});
}

QString fnFlagReply(const QString& publicHoliday)
{
    return fnText(QJsonObject{{QStringLiteral("dma_error"), fnHead()},
        {QStringLiteral("dlt_shopHoliday"), QJsonArray{QJsonObject{{QStringLiteral("public_holiday"), publicHoliday}}}}});
}

// Period rows: 0 "매주", 1-5 "매월 첫째".."다섯째", 6 "매월 마지막";
// weekday rows: 0 Monday … 6 Sunday.
THolidayRules::TAddOutcome fnAdd(THolidayRules& rules, int32_t weekRow, int32_t dayRow)
{
    rules.prChooseWeek(weekRow);
    rules.prChooseDay(dayRow);
    return rules.fnAdd();
}

// Every exchange of a save, answered in turn.
struct TRecordingSender
{
    struct TExchange
    {
        QString FUrl;
        QJsonArray FRows;
    };
    std::vector<TExchange> FExchanges;
    std::vector<std::pair<bool, QString>> FAnswers;  // sent, reply

    THolidayRules::TSendRequest fnSender()
    {
        return [this](const QString& url, const QString& request, QString& reply) {
            FExchanges.push_back({url, QJsonDocument::fromJson(request.toUtf8()).object().value(QStringLiteral("dlt_input")).toArray()});
            const std::pair<bool, QString> answer =
                FAnswers.size() >= FExchanges.size() ? FAnswers.at(FExchanges.size() - 1) : std::pair<bool, QString>{true, fnText({{QStringLiteral("dma_error"), fnHead()}})};
            reply = answer.second;
            return answer.first;
        };
    }
};

class HolidayRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gDomainUrl.prSet(QStringLiteral("https://localhost"));
        gDomainPort.prSet(QStringLiteral("1"));
        prBuildServicePaths();
    }

    THolidayRules FRules;
    TRecordingSender FSender;
};

struct TOverlapCase
{
    const char* FName;
    std::vector<TSavedRule> FSaved;
    int32_t FWeekRow;
    int32_t FDayRow;
    THolidayRules::TAddOutcome FOutcome;
};

void PrintTo(const TOverlapCase& row, std::ostream* out)
{
    *out << row.FName;
}

class HolidayOverlap : public ::testing::TestWithParam<TOverlapCase>
{
};

TEST_P(HolidayOverlap, ARuleOfTheSameWeekdayMayNotOverlap)
{
    const TOverlapCase& row = GetParam();
    THolidayRules rules;
    ASSERT_TRUE(rules.fnReadRules(fnRulesReply(row.FSaved)));
    EXPECT_EQ(fnAdd(rules, row.FWeekRow, row.FDayRow), row.FOutcome);
    const size_t live = row.FSaved.size() + (row.FOutcome == THolidayRules::aoAdded ? 1 : 0);
    EXPECT_EQ(rules.fnRows().size(), live);
}

INSTANTIATE_TEST_SUITE_P(ClosingDays, HolidayOverlap,
    ::testing::Values(TOverlapCase{"WeeklyMondayRefusesThirdMonday", {{"11", "01", "", "1"}}, 3, 0, THolidayRules::aoOverlap},
        TOverlapCase{"WeeklyMondayRefusesWeeklyMonday", {{"11", "01", "", "1"}}, 0, 0, THolidayRules::aoOverlap},
        TOverlapCase{"WeeklyMondayAllowsWeeklyTuesday", {{"11", "01", "", "1"}}, 0, 1, THolidayRules::aoAdded},
        TOverlapCase{"FirstTuesdayAllowsThirdTuesday", {{"11", "03", "1", "2"}}, 3, 1, THolidayRules::aoAdded},
        TOverlapCase{"FirstTuesdayRefusesFirstTuesday", {{"11", "03", "1", "2"}}, 1, 1, THolidayRules::aoOverlap},
        TOverlapCase{"FirstTuesdayRefusesWeeklyTuesday", {{"11", "03", "1", "2"}}, 0, 1, THolidayRules::aoOverlap},
        TOverlapCase{"LastSundayAllowsFifthSunday", {{"11", "03", "9", "0"}}, 5, 6, THolidayRules::aoAdded},
        TOverlapCase{"LastSundayRefusesLastSunday", {{"11", "03", "9", "0"}}, 6, 6, THolidayRules::aoOverlap}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST_F(HolidayRules, PeriodAndWeekdayMustBeChosenFirst)
{
    EXPECT_EQ(FRules.fnAdd(), THolidayRules::aoNoWeek);
    FRules.prChooseDay(0);
    EXPECT_EQ(FRules.fnAdd(), THolidayRules::aoNoWeek);
    FRules.prReset();
    FRules.prChooseWeek(0);
    EXPECT_EQ(FRules.fnAdd(), THolidayRules::aoNoDay);
    EXPECT_TRUE(FRules.fnRows().empty());
}

TEST_F(HolidayRules, SavedRuleRemovedAndAddedAgainLeavesNothingToSave)
{
    ASSERT_TRUE(FRules.fnReadRules(fnRulesReply({{"21", "01", "", "5"}})));
    FRules.prRemove(0);
    EXPECT_TRUE(FRules.fnRows().empty());
    EXPECT_TRUE(FRules.fnRulesChanged());
    EXPECT_EQ(fnAdd(FRules, 0, 4), THolidayRules::aoRestored);
    ASSERT_EQ(FRules.HoliDaySettingList().size(), 1U);
    EXPECT_EQ(FRules.HoliDaySettingList().front().SerNo, QStringLiteral("21"));
    EXPECT_FALSE(FRules.fnRulesChanged());

    const THolidaySaveResult result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_EQ(result.FMessage, QStringLiteral("변경된 내용이 없습니다."));
    EXPECT_FALSE(result.FClose);
    EXPECT_TRUE(FSender.FExchanges.empty());
}

TEST_F(HolidayRules, NewRuleAddedAndRemovedIsNeverSent)
{
    ASSERT_TRUE(FRules.fnReadRules(fnRulesReply({{"21", "01", "", "5"}})));
    ASSERT_EQ(fnAdd(FRules, 2, 0), THolidayRules::aoAdded);
    ASSERT_EQ(FRules.fnRows().size(), 2U);
    FRules.prRemove(1);
    EXPECT_EQ(FRules.HoliDaySettingList().size(), 1U);
    EXPECT_FALSE(FRules.fnRulesChanged());
    EXPECT_TRUE(FRules.fnRulesSaveRequest(cShop, cBizRegNo).contains(QStringLiteral("\"ser_no\":\"21\"")));
    EXPECT_FALSE(FRules.fnRulesSaveRequest(cShop, cBizRegNo).contains(QStringLiteral("\"clsd_wkno_div_cd\":\"2\"")));
}

TEST_F(HolidayRules, OnlyTheFlagChangedSendsOneRequestAndCloses)
{
    ASSERT_TRUE(FRules.fnReadPublicHoliday(fnFlagReply(QString())));
    FRules.prSetHoliDayYN(true);
    const THolidaySaveResult result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_EQ(result.FMessage, QStringLiteral("휴무일 설정이 저장되었습니다."));
    EXPECT_TRUE(result.FClose);
    ASSERT_EQ(FSender.FExchanges.size(), 1U);
    EXPECT_TRUE(FSender.FExchanges.front().FUrl.endsWith(QLatin1String("o2o/shop/sh/requestChangeHoliday")));
    const QJsonObject flag = FSender.FExchanges.front().FRows.at(0).toObject();
    EXPECT_EQ(flag.value(QStringLiteral("del_yn")).toString(), QStringLiteral("0"));
    EXPECT_EQ(flag.value(QStringLiteral("tran_gb")).toString(), QStringLiteral("2"));
    EXPECT_EQ(flag.value(QStringLiteral("biz_reg_no")).toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(flag.value(QStringLiteral("fin_chg_id")).toString(), QStringLiteral("1234567890"));
    EXPECT_TRUE(FRules.OldHoliDayYN());
}

TEST_F(HolidayRules, FailedFlagSaveStopsBeforeTheRulesAndKeepsTheEdits)
{
    ASSERT_TRUE(FRules.fnReadPublicHoliday(fnFlagReply(QStringLiteral("Y"))));
    EXPECT_TRUE(FRules.HoliDayYN());
    FRules.prSetHoliDayYN(false);
    ASSERT_EQ(fnAdd(FRules, 1, 2), THolidayRules::aoAdded);
    FSender.FAnswers = {{false, QString()}};
    THolidaySaveResult result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_EQ(result.FMessage, QStringLiteral("공휴일 휴무 설정이 저장되지 않았습니다."));
    EXPECT_FALSE(result.FClose);
    EXPECT_EQ(FSender.FExchanges.size(), 1U);
    EXPECT_TRUE(FRules.fnRulesChanged());
    EXPECT_TRUE(FRules.OldHoliDayYN());

    // A refused flag tells the same; a reply that cannot be read tells nothing.
    FSender.FExchanges.clear();
    FSender.FAnswers = {{true, fnText({{QStringLiteral("dma_error"), fnHead("900")}})}};
    result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_EQ(result.FMessage, QStringLiteral("공휴일 휴무 설정이 저장되지 않았습니다."));
    FSender.FExchanges.clear();
    FSender.FAnswers = {{true, QStringLiteral("not json")}};
    result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_TRUE(result.FMessage.isEmpty());
    EXPECT_FALSE(result.FClose);
    EXPECT_EQ(FSender.FExchanges.size(), 1U);
}

TEST_F(HolidayRules, OneNewRuleBesideTwoSavedSendsAllThree)
{
    ASSERT_TRUE(FRules.fnReadRules(fnRulesReply({{"31", "01", "", "1"}, {"32", "03", "9", "0"}})));
    ASSERT_EQ(fnAdd(FRules, 2, 2), THolidayRules::aoAdded);
    const THolidaySaveResult result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_EQ(result.FMessage, QStringLiteral("휴무일 설정이 저장되었습니다."));
    EXPECT_TRUE(result.FClose);
    ASSERT_EQ(FSender.FExchanges.size(), 1U);
    EXPECT_TRUE(FSender.FExchanges.front().FUrl.endsWith(QLatin1String("o2o/shop/sh/ChgRHoliday")));
    QStringList sent;
    for (const QJsonValue& value : FSender.FExchanges.front().FRows) {
        const QJsonObject row = value.toObject();
        EXPECT_EQ(row.value(QStringLiteral("patsto_no")).toString(), cShop);
        EXPECT_EQ(row.value(QStringLiteral("clsd_day_div_cd")).toString(), QStringLiteral("01"));
        sent.append(QStringList{row.value(QStringLiteral("ser_no")).toString(), row.value(QStringLiteral("clsd_appl_div_cd")).toString(),
            row.value(QStringLiteral("clsd_wkno_div_cd")).toString(), row.value(QStringLiteral("clsd_dow_div_cd")).toString(),
            row.value(QStringLiteral("del_yn")).toString()}
                        .join(QLatin1Char('|')));
    }
    EXPECT_EQ(sent, (QStringList{QStringLiteral("31|01||1|0"), QStringLiteral("32|03|9|0|0"), QStringLiteral("|03|2|3|0")}));
}

TEST_F(HolidayRules, RemovedSavedRuleGoesMarkedBesideTheLiveOnes)
{
    ASSERT_TRUE(FRules.fnReadRules(fnRulesReply({{"31", "01", "", "1"}, {"32", "03", "9", "0"}})));
    FRules.prRemove(0);
    ASSERT_TRUE(FRules.fnSave(cShop, cBizRegNo, FSender.fnSender()).FClose);
    const QJsonArray rows = FSender.FExchanges.front().FRows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toObject().value(QStringLiteral("del_yn")).toString(), QStringLiteral("1"));
    EXPECT_EQ(rows.at(1).toObject().value(QStringLiteral("del_yn")).toString(), QStringLiteral("0"));
}

TEST_F(HolidayRules, NothingToSaveAndRefusedSaves)
{
    THolidaySaveResult result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_EQ(result.FMessage, QStringLiteral("휴무일을 설정해 주세요."));
    EXPECT_FALSE(result.FClose);
    EXPECT_TRUE(FSender.FExchanges.empty());

    // A refused or failed rule save closes the screen; an unreadable reply
    // keeps it open without a word.
    ASSERT_EQ(fnAdd(FRules, 0, 0), THolidayRules::aoAdded);
    FSender.FAnswers = {{true, fnText({{QStringLiteral("dma_error"), fnHead("900")}})}};
    result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_EQ(result.FMessage, QStringLiteral("휴무일 설정이 저장되지 않았습니다."));
    EXPECT_TRUE(result.FClose);
    FSender.FExchanges.clear();
    FSender.FAnswers = {{false, QString()}};
    result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_EQ(result.FMessage, QStringLiteral("휴무일 설정이 저장되지 않았습니다."));
    EXPECT_TRUE(result.FClose);
    FSender.FExchanges.clear();
    FSender.FAnswers = {{true, QStringLiteral("{}")}};
    result = FRules.fnSave(cShop, cBizRegNo, FSender.fnSender());
    EXPECT_TRUE(result.FMessage.isEmpty());
    EXPECT_FALSE(result.FClose);
}

struct TMessageCase
{
    const char* FName;
    int32_t FWeekRow;  // -1: none chosen
    int32_t FDayRow;
    const char* FMessage;
};

void PrintTo(const TMessageCase& row, std::ostream* out)
{
    *out << row.FName;
}

class HolidayExplanation : public ::testing::TestWithParam<TMessageCase>
{
};

TEST_P(HolidayExplanation, TellsWhichDaysTheRuleCloses)
{
    const TMessageCase& row = GetParam();
    THolidayRules rules;
    if (row.FWeekRow >= 0)
        rules.prChooseWeek(row.FWeekRow);
    if (row.FDayRow >= 0)
        rules.prChooseDay(row.FDayRow);
    EXPECT_EQ(rules.fnDayMessage(), QString::fromUtf8(row.FMessage));
}

INSTANTIATE_TEST_SUITE_P(ClosingDays, HolidayExplanation,
    ::testing::Values(TMessageCase{"LastSunday", 6, 6, "매월 마지막 날의 6일 전부터 말일까지 위치한 일요일이 휴무일로 설정됩니다."},
        TMessageCase{"FirstMonday", 1, 0, "매월 1일부터 7일 사이에 위치한 월요일이 휴무일로 설정됩니다."},
        TMessageCase{"FifthFriday", 5, 4, "매월 28일 이후 위치한 금요일이 휴무일로 설정됩니다."},
        TMessageCase{"EveryWeekHasNone", 0, 2, ""}, TMessageCase{"NoWeekdayYet", 3, -1, ""}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST_F(HolidayRules, ListRowsAndBoxTexts)
{
    EXPECT_EQ(FRules.fnWeekText(), QStringLiteral("주기"));
    EXPECT_EQ(FRules.fnDayText(), QStringLiteral("요일"));
    ASSERT_TRUE(FRules.fnReadRules(fnRulesReply({{"1", "01", "", "0"}, {"2", "03", "9", "6"}, {"3", "03", "2", "3"}})));
    const std::vector<THolidayRow> rows = FRules.fnRows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows.at(0).FPeriod + rows.at(0).FDay, QStringLiteral("매주일요일"));
    EXPECT_EQ(rows.at(1).FPeriod + rows.at(1).FDay, QStringLiteral("매월 마지막토요일"));
    EXPECT_EQ(rows.at(2).FWeekWord, QStringLiteral("둘째"));
    FRules.prChooseWeek(6);
    FRules.prChooseDay(6);
    EXPECT_EQ(FRules.fnWeekText(), QStringLiteral("매월 마지막"));
    EXPECT_EQ(FRules.fnDayText(), QStringLiteral("일요일"));
}

TEST_F(HolidayRules, RowWithAWeekdayThatIsNoNumberEndsTheList)
{
    ASSERT_TRUE(FRules.fnReadRules(fnRulesReply({{"1", "01", "", "1"}, {"2", "01", "", "x"}, {"3", "01", "", "3"}})));
    EXPECT_EQ(FRules.fnRows().size(), 1U);
}

TEST_F(HolidayRules, UnreadableAndRefusedLoads)
{
    EXPECT_FALSE(FRules.fnReadRules(QStringLiteral("<html>")));
    EXPECT_FALSE(FRules.fnReadRules(fnText({{QStringLiteral("dlt_fxtmHolidayInfo"), QJsonArray()}})));
    EXPECT_TRUE(FRules.fnReadRules(fnText({{QStringLiteral("dma_error"), fnHead("900")}})));
    EXPECT_TRUE(FRules.fnRows().empty());
    // The last element of the flag list decides.
    EXPECT_TRUE(FRules.fnReadPublicHoliday(fnText({{QStringLiteral("dma_error"), fnHead()},
        {QStringLiteral("dlt_shopHoliday"), QJsonArray{QJsonObject{{QStringLiteral("public_holiday"), QStringLiteral("Y")}},
                                                 QJsonObject{{QStringLiteral("public_holiday"), QStringLiteral("null")}}}}})));
    EXPECT_FALSE(FRules.HoliDayYN());
}

} // namespace
