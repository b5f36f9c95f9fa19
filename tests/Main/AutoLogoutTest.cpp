/*
 * Tests the auto-logout thread by running it on a clock the test sets and counting the posts it
 * makes. fnAutoLogOutMinute turns a check minute into the logout minute half an hour later. The
 * fixture builds a thread whose context reads FNow and answers each post from FAnswers. Each pass
 * sets FNow and then calls Execute directly, so most tests never start the worker. Only the last
 * test resumes the real loop and then stops it.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <deque>

#include "Agent/Main/uAutoLogoutThread.h"
#include "tests/support/TestSupport.h"

namespace {

// Parses text to the minute; text not in exactly this form gives an invalid QDateTime.
QDateTime fnAt(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm"));
}

// A table row prints as its name, so a failing row says which it is.
template <class TRow>
    requires requires(const TRow& row) { row.FName; }
void PrintTo(const TRow& row, std::ostream* out)
{
    *out << row.FName;
}

struct TMinuteCase
{
    const char* FName;
    int32_t FCheckMinute;
    int32_t FLogOutMinute;
};

class AutoLogOutMinute : public ::testing::TestWithParam<TMinuteCase>
{
};

// The thread on a clock the test sets, counting its notices; the post
// answers what the test queues (posted by default).
class AutoLogOut : public ::testing::Test
{
protected:
    // The thread takes its start time from FNow when fnThread builds it, so fnCheckDateTime reads
    // 01:00 before any successful post; 01:00 lies before hour five.
    QDateTime FNow = fnAt("2026-03-02 01:00");
    // Answers for the next posts, oldest first; once the queue is empty, every post counts as
    // posted.
    std::deque<TAutoLogOutPost> FAnswers;
    int FPosts = 0;

    std::unique_ptr<TAutoLogOutThread> fnThread(int32_t checkMinute)
    {
        TAutoLogOutContext context;
        context.FNow = [this] { return FNow; };
        // Every try is counted, failed ones included, so FPosts counts attempts rather than
        // logouts.
        context.FPost = [this] {
            ++FPosts;
            if (FAnswers.empty())
                return apPosted;
            const TAutoLogOutPost answer = FAnswers.front();
            FAnswers.pop_front();
            return answer;
        };
        auto thread = std::make_unique<TAutoLogOutThread>(context);
        thread->SetBizStatusTime(checkMinute);
        return thread;
    }

    // Runs one pass at the time given.
    void prPassAt(TAutoLogOutThread& thread, const char* time)
    {
        FNow = fnAt(time);
        thread.Execute();
    }
};

} // namespace

TEST_P(AutoLogOutMinute, LiesHalfAnHourFromTheCheckMinute)
{
    EXPECT_EQ(fnAutoLogOutMinute(GetParam().FCheckMinute), GetParam().FLogOutMinute);
}

// Every row is (m + 30) mod 60: 45 gives 15, 10 gives 40, 30 gives 0 and 59 gives 29; -1 stays -1
// for off.
INSTANTIATE_TEST_SUITE_P(Minutes, AutoLogOutMinute,
                         ::testing::Values(TMinuteCase{"m45", 45, 15}, TMinuteCase{"m10", 10, 40},
                                           TMinuteCase{"m29", 29, 59}, TMinuteCase{"m30", 30, 0},
                                           TMinuteCase{"m0", 0, 30}, TMinuteCase{"m59", 59, 29},
                                           TMinuteCase{"off", -1, -1}),
                         [](const auto& info) { return std::string(info.param.FName); });

TEST_F(AutoLogOut, OnceADayInHourFiveAtOrAfterTheMinuteAlsoAfterAStartBeforeFive)
{
    // Started at 01:00; check minute 45 gives logout minute 15.
    auto thread = fnThread(45);
    // At 04:59 it is not yet hour five, and 05:14 is before minute 15, so neither pass posts.
    prPassAt(*thread, "2026-03-02 04:59");
    prPassAt(*thread, "2026-03-02 05:14");
    EXPECT_EQ(FPosts, 0);
    prPassAt(*thread, "2026-03-02 05:15");
    EXPECT_EQ(FPosts, 1);
    // Once the day has posted, later passes that day post nothing, whether inside hour five or
    // after it.
    prPassAt(*thread, "2026-03-02 05:45");
    prPassAt(*thread, "2026-03-02 06:15");
    prPassAt(*thread, "2026-03-02 23:59");
    EXPECT_EQ(FPosts, 1);
    // The next day, again in hour 05 only.
    prPassAt(*thread, "2026-03-03 04:30");
    EXPECT_EQ(FPosts, 1);
    prPassAt(*thread, "2026-03-03 05:20");
    EXPECT_EQ(FPosts, 2);
}

TEST_F(AutoLogOut, AStartInHourFiveAfterTheMinuteWaitsForTheNextDay)
{
    // Setting FNow before fnThread makes 05:20 the start time. That is already past minute 15 of
    // hour five, so the day counts as done and the first post comes the next day at 05:15.
    FNow = fnAt("2026-03-02 05:20");
    auto thread = fnThread(45);
    prPassAt(*thread, "2026-03-02 05:30");
    EXPECT_EQ(FPosts, 0);
    prPassAt(*thread, "2026-03-03 05:15");
    EXPECT_EQ(FPosts, 1);
}

TEST_F(AutoLogOut, AFailedPostIsTriedAgainOnTheNextPass)
{
    auto thread = fnThread(45);
    // The first post fails, and the check time stays at the 01:00 start. The pass a minute later
    // posts again and moves the check time to 05:16, after which the 05:17 pass posts nothing.
    FAnswers = {apPostFailed};
    prPassAt(*thread, "2026-03-02 05:15");
    EXPECT_EQ(FPosts, 1);
    EXPECT_EQ(thread->fnCheckDateTime(), fnAt("2026-03-02 01:00"));
    prPassAt(*thread, "2026-03-02 05:16");
    EXPECT_EQ(FPosts, 2);
    EXPECT_EQ(thread->fnCheckDateTime(), fnAt("2026-03-02 05:16"));
    prPassAt(*thread, "2026-03-02 05:17");
    EXPECT_EQ(FPosts, 2);
}

TEST_F(AutoLogOut, WithoutAMainFormTheDayIsGivenUp)
{
    auto thread = fnThread(10);
    // A missing main form ends the day after one try: 05:41 posts nothing, and the next day posts
    // again at 05:40.
    FAnswers = {apNoMainForm};
    prPassAt(*thread, "2026-03-02 05:40");
    prPassAt(*thread, "2026-03-02 05:41");
    EXPECT_EQ(FPosts, 1);
    prPassAt(*thread, "2026-03-03 05:40");
    EXPECT_EQ(FPosts, 2);
}

TEST_F(AutoLogOut, OffNeverLogsOut)
{
    auto thread = fnThread(-1);
    prPassAt(*thread, "2026-03-03 05:40");
    EXPECT_EQ(FPosts, 0);
}

TEST_F(AutoLogOut, TheWorkerRunsItsPassesAndStops)
{
    // The worker thread calls FNow once per pass, so the count is atomic. With a 5 ms interval,
    // three passes arrive quickly, and prStop ends the loop while the captured counter still
    // exists.
    std::atomic<int> passes = 0;
    TAutoLogOutContext context;
    context.FNow = [&passes] {
        ++passes;
        return fnAt("2026-03-02 04:00");
    };
    context.FIntervalMs = 5;
    TAutoLogOutThread thread(context);
    thread.SetBizStatusTime(45);
    thread.prResume();
    EXPECT_TRUE(fnWaitUntil([&] { return passes >= 3; }));
    thread.prStop();
}
