/*
 * Checks TCheckAllOrderThread::fnCheckAllOrder as a step function. It takes the current moment,
 * the last check moment, the configured minute of the hour, a query whether polling runs and a
 * window handle. It returns the next check moment and may post WM_FORCERECONNECTWEBSOCKET to that
 * window. The parameterized scenarios feed each step's result into the next call, a log test
 * checks the reason lines, and a run test drives the thread itself on the test clock.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Agent/Common/uMessages.h"
#include "Agent/Order/uCheckAllOrderThread.h"
#include "OrderTestSupport.h"

namespace {

// All moments fall in January 2024; days 5 and 6 let a scenario cross midnight.
QDateTime fnAt(int ADay, int AHour, int AMinute)
{
    return QDateTime(QDate(2024, 1, ADay), QTime(AHour, AMinute));
}

// wAlive is the environment's window, wGone the handle of a window already destroyed, and wNone is
// cNoHandle.
enum TWindow { wAlive, wGone, wNone };

// One pass: its moment, whether polling runs, the main window's state; the
// reconnect requests posted so far and the check moment after it.
struct TStep
{
    QDateTime Now;
    bool Polling;
    TWindow Window;
    int Posts;
    QDateTime CheckAfter;
};

struct TScenario
{
    const char* Name;
    // The minute of the hour that triggers a post; -1 turns posting off.
    int32_t Minute;
    QDateTime Check;
    std::vector<TStep> Steps;
};

// Lets gtest print a scenario by its name in failure messages.
void PrintTo(const TScenario& AScenario, std::ostream* AOut)
{
    *AOut << AScenario.Name;
}

class CheckAllOrderTest : public ::testing::TestWithParam<TScenario>
{
};

TEST_P(CheckAllOrderTest, ReconnectRequests)
{
    const TScenario& scenario = GetParam();
    TOrderEnvironment env;
    // Creates a window only to keep its handle after destroying it, so wGone hands over a handle
    // with no window behind it.
    auto gone = std::make_unique<TRecordingWindow>();
    const THandle goneHandle = gone->fnHandle();
    gone.reset();
    QDateTime check = scenario.Check;
    int step = 0;
    for (const TStep& s : scenario.Steps) {
        SCOPED_TRACE(++step);
        const THandle window = s.Window == wAlive ? env.FWindow.fnHandle() : s.Window == wGone ? goneHandle : cNoHandle;
        // Each returned check moment becomes the next step's input, as the thread would carry it.
        check = TCheckAllOrderThread::fnCheckAllOrder(s.Now, check, scenario.Minute, [&s] { return s.Polling; }, window);
        // Posts are counted on the live window only, so the figure is cumulative over the steps.
        EXPECT_EQ(env.FWindow.fnCount(WM_FORCERECONNECTWEBSOCKET), s.Posts);
        EXPECT_EQ(check, s.CheckAfter);
    }
}

// Worked case: the check is at 10:05 and the minute is 30. At 11:29 nothing is due. At 11:30 one
// post is made and the check moves to 11:30. At 12:29 nothing happens, since 11:30 was already
// handled, and at 12:30 a second post follows. Without polling the check moves without a post. A
// failed post to a gone window keeps the old check, so the next minute retries. Without a main
// window the moment is given up. A clock set back leaves the check unchanged.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, CheckAllOrderTest,
    ::testing::Values(
        TScenario{"minute 30: 11:29 nothing, 11:30 posts, 11:31 nothing", 30, fnAt(5, 10, 5),
                  {{fnAt(5, 11, 29), true, wAlive, 0, fnAt(5, 10, 5)},
                   {fnAt(5, 11, 30), true, wAlive, 1, fnAt(5, 11, 30)},
                   {fnAt(5, 11, 31), true, wAlive, 1, fnAt(5, 11, 30)},
                   {fnAt(5, 12, 29), true, wAlive, 1, fnAt(5, 11, 30)},
                   {fnAt(5, 12, 30), true, wAlive, 2, fnAt(5, 12, 30)}}},
        TScenario{"the minute coming within the same hour", 30, fnAt(5, 11, 10),
                  {{fnAt(5, 11, 29), true, wAlive, 0, fnAt(5, 11, 10)},
                   {fnAt(5, 11, 30), true, wAlive, 1, fnAt(5, 11, 30)}}},
        TScenario{"10:05 to 13:02 posts at once", 30, fnAt(5, 10, 5),
                  {{fnAt(5, 13, 2), true, wAlive, 1, fnAt(5, 13, 2)},
                   {fnAt(5, 13, 3), true, wAlive, 1, fnAt(5, 13, 2)}}},
        TScenario{"after midnight 00:10 waits for 00:30", 30, fnAt(5, 23, 40),
                  {{fnAt(6, 0, 10), true, wAlive, 0, fnAt(5, 23, 40)},
                   {fnAt(6, 0, 29), true, wAlive, 0, fnAt(5, 23, 40)},
                   {fnAt(6, 0, 30), true, wAlive, 1, fnAt(6, 0, 30)}}},
        TScenario{"-1 never posts", -1, fnAt(5, 10, 5),
                  {{fnAt(5, 13, 2), true, wAlive, 0, fnAt(5, 10, 5)},
                   {fnAt(6, 0, 30), true, wAlive, 0, fnAt(5, 10, 5)}}},
        TScenario{"without polling only the check time moves", 30, fnAt(5, 10, 5),
                  {{fnAt(5, 11, 30), false, wAlive, 0, fnAt(5, 11, 30)},
                   {fnAt(5, 13, 40), false, wAlive, 0, fnAt(5, 13, 40)},
                   {fnAt(5, 14, 30), true, wAlive, 1, fnAt(5, 14, 30)}}},
        TScenario{"a failed post is retried the next minute", 30, fnAt(5, 10, 5),
                  {{fnAt(5, 11, 30), true, wGone, 0, fnAt(5, 10, 5)},
                   {fnAt(5, 11, 31), true, wAlive, 1, fnAt(5, 11, 31)}}},
        TScenario{"without a main window the moment passes", 30, fnAt(5, 10, 5),
                  {{fnAt(5, 11, 30), true, wNone, 0, fnAt(5, 11, 30)},
                   {fnAt(5, 11, 31), true, wAlive, 0, fnAt(5, 11, 30)}}},
        TScenario{"a clock set back checks nothing", 30, fnAt(6, 0, 40),
                  {{fnAt(5, 23, 59), true, wAlive, 0, fnAt(6, 0, 40)}}}),
    fnRowName<TScenario>);

// Three calls hit three reasons: a new day (23:00 to 00:05), a new hour (00:05 to 03:01) and the
// set minute 5 at 04:05, the last without a window.
TEST(CheckAllOrderLog, EachReasonHasItsLine)
{
    TOrderEnvironment env;
    const auto running = [] { return true; };
    const THandle window = env.FWindow.fnHandle();
    TCheckAllOrderThread::fnCheckAllOrder(fnAt(6, 0, 5), fnAt(5, 23, 0), 5, running, window);
    TCheckAllOrderThread::fnCheckAllOrder(fnAt(6, 3, 1), fnAt(6, 0, 5), 5, running, window);
    TCheckAllOrderThread::fnCheckAllOrder(fnAt(6, 4, 5), fnAt(6, 3, 1), 5, running, cNoHandle);
    const QString log = env.fnLog();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "\"uCheckAllOrderThread.Execute | 날짜가 변경되어 OTS 폴링 쓰레드 실행 유효성 여부를 확인합니다. (20240106 > 20240105)\"")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "\"uCheckAllOrderThread.Execute | 시간이 변경되어 OTS 폴링 쓰레드 실행 유효성 여부를 확인합니다. (2024-01-06 03:01:00)\"")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "\"uCheckAllOrderThread.Execute | 설정된 시간이 되어 OTS 폴링 쓰레드 실행 유효성 여부를 확인합니다. (2024-01-06 04:05:00 = 05)\"")));
    // The first two posts succeed and the third fails for lack of a window.
    EXPECT_EQ(env.fnLogCount(QStringLiteral("메인창에 강제 재접속 처리 메시지를 정상적으로 보냈습니다.")), 2);
    EXPECT_EQ(env.fnLogCount(QStringLiteral("메인창이 생성되지 않아 강제 재접속 처리 메시지를 보내지 못했습니다.")), 1);
}

TEST(CheckAllOrderThreadRun, PostsWhenTheMinuteComesOnTheServerClockWhilePollingRuns)
{
    TOrderEnvironment env;
    env.FClock.prSetNow(fnAt(5, 10, 5));
    TCheckAllOrderThread thread(5);
    // The check moment starts at the clock's current time.
    EXPECT_EQ(thread.CheckDateTime(), fnAt(5, 10, 5));
    thread.SetBizStatusTime(30);
    std::atomic<bool> polling = true;
    thread.SetIsRunningRequestAllOrderThread([&polling] { return polling.load(); });
    thread.prResume();
    // Moving the test clock to the set minute while polling runs must bring one post and move the
    // check moment to that minute.
    env.FClock.prSetNow(fnAt(5, 11, 30));
    ASSERT_TRUE(fnWaitUntil([&] { return env.FWindow.fnCount(WM_FORCERECONNECTWEBSOCKET) == 1; }));
    ASSERT_TRUE(fnWaitUntil([&] { return thread.CheckDateTime() == fnAt(5, 11, 30); }));
    thread.prStop();
}

} // namespace
