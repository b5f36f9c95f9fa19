/*
 * Exercises TMessageThread, which runs a handler on a thread of its own for the messages posted to
 * it. A test builds the thread with a handler, calls prStart, posts requests with fnPostRequest or
 * raw messages with fnPostMessage on fnHandle, then calls prQuit and joins with fnWait. TWork
 * counts its live copies, so each test can check that every payload is freed whether it was
 * handled, queued behind the quit, posted after the end or never delivered. A separate probe
 * process checks that a joined thread leaves no TLS state behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <QProcess>
#include <QThread>

#include "Platform/MessageThread.h"
#include "Platform/Sync.h"

namespace {

struct TWork
{
    // Shared by every test in the file, so each test must end with the count back at zero.
    static inline std::atomic<int> FAlive = 0;
    int FId;
    explicit TWork(int id) : FId(id) { ++FAlive; }
    // Counted too, because fnMakePayload takes the work by moving it, so both the temporary and
    // the stored copy are live for a moment.
    TWork(TWork&& other) noexcept : FId(other.FId) { ++FAlive; }
    ~TWork() { --FAlive; }
};

} // namespace

TEST(TMessageThread, RunsRequestsInOrderOnItsOwnThread)
{
    std::mutex mutex;
    QList<int> handled;
    QThread* handlerThread = nullptr;
    // A manual-reset event stays signaled once set, so the wait below cannot miss it.
    TEvent done(TEvent::rmManual);
    TMessageThread thread(QStringLiteral("test"), [&](TMessageEvent& request) {
        std::lock_guard lock(mutex);
        handlerThread = QThread::currentThread();
        handled.append(request.fnPayload<TWork>()->FId);
        // Only the third request sets the event, so the wait ends once all three have run.
        if (handled.size() == 3)
            done.prSet();
    });
    thread.prStart();
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(thread.fnPostRequest(0, fnMakePayload(TWork(id))));
    ASSERT_EQ(done.fnWaitFor(10'000), wrSignaled);

    thread.prQuit();
    EXPECT_TRUE(thread.fnWait(10'000));
    std::lock_guard lock(mutex);
    EXPECT_EQ(handled, (QList<int>{1, 2, 3}));
    // The handler ran on the message thread, not on the test's.
    EXPECT_NE(handlerThread, QThread::currentThread());
    EXPECT_EQ(TWork::FAlive, 0);
}

// The first request holds the handler, so the quit and a second request queue behind it; only the
// first one runs, and both the queued and the late work are freed.
TEST(TMessageThread, WorkQueuedBehindQuitIsFreedNotRun)
{
    TEvent release(TEvent::rmManual);
    std::atomic<int> runs = 0;
    {
        TMessageThread thread(QStringLiteral("test"), [&](TMessageEvent&) {
            ++runs;
            // Keeps the loop busy until the quit and the second request are both queued.
            release.fnWaitFor(10'000);
        });
        thread.prStart();
        thread.fnPostRequest(0, fnMakePayload(TWork(1)));
        thread.prQuit();
        thread.fnPostRequest(0, fnMakePayload(TWork(2)));
        release.prSet();
        EXPECT_TRUE(thread.fnWait(10'000));
        // Posting to an ended thread fails quietly and frees the work.
        thread.fnPostRequest(0, fnMakePayload(TWork(3)));
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(TWork::FAlive, 0);
}

TEST(TMessageThread, NeverStartedThreadFreesItsQueue)
{
    {
        // The handler fails the test if it is ever called, since the thread is never started.
        TMessageThread thread(QStringLiteral("test"), [](TMessageEvent&) { FAIL(); });
        thread.fnPostRequest(0, fnMakePayload(TWork(1)));
        EXPECT_FALSE(thread.fnIsRunning());
    }
    EXPECT_EQ(TWork::FAlive, 0);
}

TEST(TMessageThread, OtherMessageNumbersAreIgnored)
{
    std::atomic<int> runs = 0;
    TMessageThread thread(QStringLiteral("test"), [&](TMessageEvent&) { ++runs; });
    thread.prStart();
    fnPostMessage(thread.fnHandle(), WM_THREADQUIT + 1, 0, 0, fnMakePayload(TWork(9)));
    fnPostMessage(thread.fnHandle(), WM_THREADREQUEST - 1);
    thread.fnPostRequest();
    thread.prQuit();
    EXPECT_TRUE(thread.fnWait(10'000));
    // Only the request counts; the messages numbered just above the quit and just below the
    // request never reach the handler.
    EXPECT_EQ(runs, 1);
}

TEST(TMessageThread, MessagesBetweenRequestAndQuitReachTheHandlerAndKeepTheLoop)
{
    std::mutex mutex;
    QList<int> handled;
    TMessageThread thread(QStringLiteral("test"), [&](TMessageEvent& message) {
        std::lock_guard lock(mutex);
        handled.append(message.fnMsg());
    });
    thread.prStart();
    fnPostMessage(thread.fnHandle(), WM_THREADREQUEST + 1);
    fnPostMessage(thread.fnHandle(), WM_THREADQUIT - 1, 0, 0, fnMakePayload(TWork(7)));
    thread.fnPostRequest();
    thread.prQuit();
    EXPECT_TRUE(thread.fnWait(10'000));
    std::lock_guard lock(mutex);
    // Numbers between the request and the quit reach the handler in the order they were posted and
    // do not end the loop; only the quit does.
    EXPECT_EQ(handled, (QList<int>{WM_THREADREQUEST + 1, WM_THREADQUIT - 1, WM_THREADREQUEST}));
    EXPECT_EQ(TWork::FAlive, 0);
}

// Requests speak TLS. A program that ends right after joining the thread
// may clean the TLS library up before the thread's exit hooks run, so the
// thread must have freed its share of the library by the time it is joined.
TEST(TMessageThread, LeavesNoTlsStateBehindOnceJoined)
{
    QProcess probe;
    // Runs the probe as its own process, so its exit, and whatever TLS cleanup that exit triggers,
    // happens apart from this test.
    probe.start(QStringLiteral(QX_THREAD_CRYPTO_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForFinished(60'000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    // On failure the probe's output and error text are shown.
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString()
                                   << probe.readAllStandardError().toStdString();
}
