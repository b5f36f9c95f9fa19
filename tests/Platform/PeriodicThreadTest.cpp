/*
 * Checks that a periodic thread runs its work at once on start, repeats it each interval, ends its
 * sleep on a stop, and can start again after stopping.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/PeriodicThread.h"
#include "tests/support/TestSupport.h"

TEST(TPeriodicThread, RunsAtOnceAndStopEndsTheSleep)
{
    std::atomic<int> passes = 0;
    // An interval no test would wait out: only the stop's wake ends the sleep.
    TPeriodicThread thread(TEvent::cInfinite - 1, [&] { ++passes; });
    thread.prStart();
    EXPECT_TRUE(fnWaitUntil([&] { return passes == 1; }));
    thread.prStop();
    EXPECT_FALSE(thread.fnIsRunning());
    EXPECT_EQ(passes, 1);
}

TEST(TPeriodicThread, RepeatsEveryIntervalAndCanStartAgain)
{
    std::atomic<int> passes = 0;
    TPeriodicThread thread(1, [&] { ++passes; });
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const int before = passes;
        thread.prStart();
        // Counted from this run's starting total, so the second run needs three fresh passes of
        // its own.
        EXPECT_TRUE(fnWaitUntil([&] { return passes >= before + 3; }));
        thread.prStop();
    }
}
