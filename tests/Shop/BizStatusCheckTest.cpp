#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include <QStringList>

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Shop/uBizStatusCheck.h"
#include "Agent/Shop/uCheckBizStatusThread.h"
#include "Platform/Sync.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"

namespace {

// One shop of a status-list reply; "-" leaves the key out.
QString fnShop(const QString& no, const QString& stat, const QString& reason, const QString& stopTime,
               const QString& disable = QStringLiteral("0"), const QString& exps = QStringLiteral("0"))
{
    QStringList keys;
    const auto add = [&keys](const char* key, const QString& value) {
        if (value != QLatin1String("-"))
            keys << QStringLiteral("\"%1\":\"%2\"").arg(QLatin1String(key), value);
    };
    add("patsto_no", no);
    add("patsto_nm", QStringLiteral("가게 ") + no);
    add("patsto_exps_stop_yn", exps);
    add("patsto_exps_stop_rsn_nm", QString());
    add("disable_yn", disable);
    add("patsto_biz_stat_cd", stat);
    add("patsto_biz_stop_rsn_cd", reason);
    add("delv_svc_yn", QStringLiteral("1"));
    add("delv_ord_posb_yn", stat == QLatin1String("01") ? QStringLiteral("1") : QStringLiteral("0"));
    add("pckg_svc_yn", QStringLiteral("1"));
    add("pckg_ord_posb_yn", QStringLiteral("9"));
    add("sto_svc_yn", QStringLiteral("0"));
    add("sto_ord_posb_yn", QStringLiteral("0"));
    add("patsto_biz_stop_time", stopTime);
    return QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString fnListReply(const QStringList& shops, const QString& code = QStringLiteral("000"),
                    const QString& message = QStringLiteral("OK"))
{
    return QStringLiteral(R"({"head":{"result":"","resultCode":"%1","resultMsg":"%2"},"body":{"bizStat_list":[%3]}})")
        .arg(code, message, shops.join(QLatin1Char(',')));
}

struct TEvaluationCase
{
    const char* FName;
    QString FReply;
    int32_t FCode;
    int FMsg;  // 0: nothing posted
    qintptr FWParam;
    bool FNoticeText;
    int32_t FNoAccept;
};

void PrintTo(const TEvaluationCase& row, std::ostream* out)
{
    *out << row.FName;
}

const QString cEnd = QStringLiteral("20261214113000");

std::vector<TEvaluationCase> fnEvaluationCases()
{
    const QString p1 = QStringLiteral("P0001");
    const QString p2 = QStringLiteral("P0002");
    const QString p3 = QStringLiteral("P0003");
    const QString stopped = QStringLiteral("03");
    const QString open = QStringLiteral("01");
    return {
        {"EmptyListIsOpen", fnListReply({}), 0, WM_BIZSTATUS, 0, false, 0},
        {"SingleOtherShopIsOpen", fnListReply({fnShop(p2, stopped, QStringLiteral("01"), QString())}), 0, WM_BIZSTATUS, 0,
         false, 0},
        {"OpenWithAReasonIsZero", fnListReply({fnShop(p1, open, QStringLiteral("01"), QString())}), 0, WM_BIZSTATUS, 0, false,
         0},
        {"StoppedUntilATime", fnListReply({fnShop(p1, stopped, QStringLiteral("01"), cEnd)}), 1, WM_BIZSTATUS, 1, false, 0},
        {"StoppedWithoutATime", fnListReply({fnShop(p1, stopped, QStringLiteral("01"), QString())}), 1, WM_BIZSTATUS, 0,
         false, 0},
        {"RepresentativeMatchesInAnyCase", fnListReply({fnShop(QStringLiteral("p0001"), stopped, QStringLiteral("08"), QString())}),
         8, WM_BIZSTATUS, 0, false, 0},
        {"DisabledRepresentativeFlags", fnListReply({fnShop(p1, open, QStringLiteral("00"), QString(), QStringLiteral("1"))}), 0,
         WM_BIZSTATUS, 1, false, 0},
        {"HiddenRepresentativeFlags",
         fnListReply({fnShop(p1, open, QStringLiteral("00"), QString(), QStringLiteral("0"), QStringLiteral("1"))}), 0,
         WM_BIZSTATUS, 1, false, 0},
        {"TwoStoppedOneNotAccepting",
         fnListReply({fnShop(p1, stopped, QStringLiteral("01"), QString()), fnShop(p2, stopped, QStringLiteral("11"), QString())}),
         1, WM_BIZSTATUSLIST, 0, true, 1},
        {"DisabledHiddenAndTimedAreNotCounted",
         fnListReply({fnShop(p1, open, QStringLiteral("00"), QString()),
                      fnShop(p2, stopped, QStringLiteral("11"), QString(), QStringLiteral("1")),
                      fnShop(p3, stopped, QStringLiteral("11"), QString(), QStringLiteral("0"), QStringLiteral("1")),
                      fnShop(QStringLiteral("P0004"), stopped, QStringLiteral("11"), cEnd)}),
         0, WM_BIZSTATUSLIST, 0, false, 0},
        {"NonNumericReasonFails", fnListReply({fnShop(p1, stopped, QStringLiteral("AB"), QString())}), -1, 0, 0, false, 0},
        {"EmptyReasonFails", fnListReply({fnShop(p1, stopped, QString(), QString())}), -1, 0, 0, false, 0},
        {"BodyErrorAfterTheCodeKeepsIt",
         fnListReply({fnShop(p1, stopped, QStringLiteral("01"), QString()),
                      fnShop(p2, stopped, QStringLiteral("01"), QString(), QStringLiteral("-"))}),
         1, 0, 0, false, 0},
        {"BodyErrorBeforeTheCodeFails",
         fnListReply({fnShop(QStringLiteral("-"), open, QStringLiteral("01"), QString()),
                      fnShop(p1, stopped, QStringLiteral("01"), QString())}),
         -1, 0, 0, false, 0},
        {"RefusedListFails", fnListReply({fnShop(p1, open, QStringLiteral("00"), QString())}, QStringLiteral("999")), -1, 0,
         0, false, 0},
        {"OkNeedsTheMessage", fnListReply({}, QStringLiteral("000"), QStringLiteral("FAIL")), -1, 0, 0, false, 0},
        {"NotJsonFails", QStringLiteral("<html>"), -1, 0, 0, false, 0},
        {"NoHeadFails", QStringLiteral(R"({"body":{"bizStat_list":[]}})"), -1, 0, 0, false, 0},
        {"NoListFails", QStringLiteral(R"({"head":{"resultCode":"000","resultMsg":"OK"},"body":{}})"), -1, 0, 0, false, 0},
    };
}

class BizStatusEvaluation : public ::testing::TestWithParam<TEvaluationCase>
{
protected:
    void SetUp() override { prFreeLog(); }
    void TearDown() override { prFreeLog(); }
};

TEST_P(BizStatusEvaluation, ReplyGivesCodeAndMessage)
{
    const TEvaluationCase& row = GetParam();
    const TBizStatusCheckResult result =
        fnEvaluateBizStatList(QStringLiteral("uCheckBizStatusThread.SelectOpeningBizList"), row.FReply, QStringLiteral("P0001"));
    EXPECT_EQ(result.FCode, row.FCode);
    EXPECT_EQ(result.FMsg, row.FMsg);
    if (row.FMsg == WM_BIZSTATUS) {
        EXPECT_EQ(result.FWParam, row.FWParam);
    }
    if (row.FMsg == WM_BIZSTATUSLIST) {
        ASSERT_TRUE(result.FNotice.Result.has_value());
        EXPECT_EQ(result.FNotice.Result->StatusCode, row.FCode);
        EXPECT_EQ(result.FNotice.Result->NoAcptTmpStopCnt, row.FNoAccept);
        EXPECT_EQ(result.FNotice.Text.isEmpty(), !row.FNoticeText);
        if (row.FNoticeText) {
            EXPECT_EQ(result.FNotice.Text, QStringLiteral("영업이 중지된 가게 중에\r\n시간 설정이 안된 가게가 있습니다."));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, BizStatusEvaluation, ::testing::ValuesIn(fnEvaluationCases()),
                         [](const ::testing::TestParamInfo<TEvaluationCase>& info) { return std::string(info.param.FName); });

// The schedule, one pass a minute on the fake clock.
struct TScheduleCase
{
    const char* FName;
    QDateTime FStart;
    QDateTime FEnd;
    int32_t FMinute;
    bool FFailing;
    QStringList FChecks;  // "MMdd HH:mm" of every check
    // A jump of the clock before the walk goes on: at, to.
    QDateTime FJumpAt;
    QDateTime FJumpTo;
};

void PrintTo(const TScheduleCase& row, std::ostream* out)
{
    *out << row.FName;
}

QDateTime fnAt(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

std::vector<TScheduleCase> fnScheduleCases()
{
    return {
        {"StartAt1005", fnAt(14, 10, 5), fnAt(14, 12, 45), 30, false,
         {QStringLiteral("1214 10:05"), QStringLiteral("1214 10:30"), QStringLiteral("1214 11:30"), QStringLiteral("1214 12:30")},
         {}, {}},
        {"StartAt1045", fnAt(14, 10, 45), fnAt(14, 11, 45), 30, false,
         {QStringLiteral("1214 10:45"), QStringLiteral("1214 11:30")}, {}, {}},
        {"DateChangeWaitsForTheMinute", fnAt(14, 23, 40), fnAt(15, 0, 45), 30, false,
         {QStringLiteral("1214 23:40"), QStringLiteral("1215 00:30")}, {}, {}},
        {"TwoHourJumpChecksAtOnce", fnAt(14, 10, 31), fnAt(14, 12, 20), 30, false,
         {QStringLiteral("1214 10:31"), QStringLiteral("1214 12:10")}, fnAt(14, 10, 40), fnAt(14, 12, 10)},
        {"ClockSetBackChecksNothing", fnAt(15, 10, 40), fnAt(14, 11, 50), 30, false, {QStringLiteral("1215 10:40")},
         fnAt(15, 10, 41), fnAt(14, 10, 0)},
        {"MinuteOffNeverChecks", fnAt(14, 10, 5), fnAt(14, 12, 0), -1, false, {}, {}, {}},
        {"TenFailuresGiveUpUntilTheNextHour", fnAt(14, 10, 5), fnAt(14, 11, 31), 30, true,
         {QStringLiteral("1214 10:05"), QStringLiteral("1214 10:06"), QStringLiteral("1214 10:07"), QStringLiteral("1214 10:08"),
          QStringLiteral("1214 10:09"), QStringLiteral("1214 10:10"), QStringLiteral("1214 10:11"), QStringLiteral("1214 10:12"),
          QStringLiteral("1214 10:13"), QStringLiteral("1214 10:14"), QStringLiteral("1214 10:30"), QStringLiteral("1214 10:31"),
          QStringLiteral("1214 10:32"), QStringLiteral("1214 10:33"), QStringLiteral("1214 10:34"), QStringLiteral("1214 10:35"),
          QStringLiteral("1214 10:36"), QStringLiteral("1214 10:37"), QStringLiteral("1214 10:38"), QStringLiteral("1214 10:39"),
          QStringLiteral("1214 11:30"), QStringLiteral("1214 11:31")},
         {}, {}},
    };
}

class BizStatusSchedule : public ::testing::TestWithParam<TScheduleCase>
{
protected:
    void SetUp() override { prFreeLog(); }
    void TearDown() override { prFreeLog(); }
};

TEST_P(BizStatusSchedule, ChecksAtTheDueMinutes)
{
    const TScheduleCase& row = GetParam();
    TFakeClock clock(row.FStart);
    QStringList checks;
    TCheckBizStatusThread thread(TCheckBizStatusThread::cWaitMs, [&] {
        checks << clock.fnNow().toString(QStringLiteral("MMdd HH:mm"));
        return row.FFailing ? -1 : 0;
    });
    thread.SetBizStatusTime(row.FMinute);
    bool jumped = !row.FJumpAt.isValid();
    // Bounded: never more passes than minutes in two days.
    for (int pass = 0; pass < 2 * 24 * 60; ++pass) {
        thread.Execute();
        if (!jumped && clock.fnNow() >= row.FJumpAt) {
            clock.prSetNow(row.FJumpTo);
            jumped = true;
            continue;
        }
        if (clock.fnNow() >= row.FEnd && jumped)
            break;
        clock.prAdvance(60 * 1000);
    }
    EXPECT_EQ(checks, row.FChecks);
}

INSTANTIATE_TEST_SUITE_P(Passes, BizStatusSchedule, ::testing::ValuesIn(fnScheduleCases()),
                         [](const ::testing::TestParamInfo<TScheduleCase>& info) { return std::string(info.param.FName); });

TEST(BizStatusThreads, ScheduledThreadChecksAtStartAndStopsAtOnce)
{
    prFreeLog();
    TFakeClock clock(fnAt(14, 10, 5));
    std::atomic<int> checks = 0;
    auto thread = std::make_unique<TCheckBizStatusThread>(TCheckBizStatusThread::cWaitMs, [&] {
        ++checks;
        return 0;
    });
    thread->SetBizStatusTime(30);
    thread->prResume();
    ASSERT_TRUE(fnWaitUntil([&] { return checks.load() == 1; }));
    // The minute's wait is interrupted, not sat out.
    thread->prStop();
    EXPECT_EQ(checks.load(), 1);
    EXPECT_FALSE(thread->First());
}

TEST(BizStatusThreads, RequestThreadDropsAWakeWhileBusy)
{
    prFreeLog();
    TEvent release;
    std::atomic<int> started = 0;
    TCheckBizStatusByRequestThread thread([&] {
        ++started;
        release.fnWaitFor(30000);
        return 0;
    });
    thread.prStart();
    ASSERT_TRUE(thread.fnWakeWhenIdle());
    ASSERT_TRUE(fnWaitUntil([&] { return started.load() == 1; }));
    EXPECT_TRUE(thread.Busy());
    EXPECT_FALSE(thread.fnWakeWhenIdle()) << "a wake during a check is dropped";
    release.prSet();
    ASSERT_TRUE(fnWaitUntil([&] { return !thread.Busy(); }));
    ASSERT_TRUE(thread.fnWakeWhenIdle());
    ASSERT_TRUE(fnWaitUntil([&] { return started.load() == 2; }));
    release.prSet();
    thread.prStop();
    EXPECT_EQ(started.load(), 2);
}

} // namespace
