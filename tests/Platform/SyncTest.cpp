#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Platform/Clock.h"
#include "tests/support/ClockFake.h"
#include "Platform/Sync.h"
#include "tests/support/TestSupport.h"

TEST(TEvent, AutoResetWakesOnceThenClears)
{
    TEvent event(TEvent::rmAuto);
    event.prSet();
    EXPECT_EQ(event.fnWaitFor(0), wrSignaled);
    EXPECT_EQ(event.fnWaitFor(0), wrTimeout);
}

TEST(TEvent, ManualResetStaysSetUntilReset)
{
    TEvent event(TEvent::rmManual);
    event.prSet();
    EXPECT_EQ(event.fnWaitFor(0), wrSignaled);
    EXPECT_EQ(event.fnWaitFor(0), wrSignaled);
    event.prReset();
    EXPECT_EQ(event.fnWaitFor(0), wrTimeout);
}

TEST(TEvent, InterruptsASleepingThread)
{
    TEvent terminate(TEvent::rmAuto);
    TWaitResult result = wrTimeout;
    std::thread sleeper([&] { result = terminate.fnWaitFor(60'000); });
    terminate.prSet();
    sleeper.join();
    EXPECT_EQ(result, wrSignaled);
}

TEST(TickCount, ElapsedTimeSurvivesTheWrap)
{
    struct TCase { uint32_t start; uint32_t now; uint32_t elapsed; };
    const TCase cases[] = {
        {100, 1100, 1000},
        {0xFFFFFF00u, 0x00000064u, 0x164},  // 256 before the wrap, 100 after
        {0xFFFFFFFFu, 0, 1},
        {5, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnTicksBetween(c.start, c.now), c.elapsed) << c.start << " -> " << c.now;
}

TEST(TickCount, FakeClockDrivesTicksAndWallClockAcrossTheWrap)
{
    const QDateTime start(QDate(2026, 12, 13), QTime(23, 59, 59));
    TFakeClock clock(start, 0xFFFFFFF0u);
    const uint32_t before = fnGetTickCount();
    clock.prAdvance(1000);
    EXPECT_LT(fnGetTickCount(), before);  // the counter wrapped
    EXPECT_EQ(fnTicksSince(before), 1000u);
    EXPECT_EQ(fnLocalDateTime(), start.addSecs(1));
}

// Tests free their clock right after it restores the system clock, while
// the program's threads go on reading the time: a read in flight must not
// reach the freed source (ASan reports it when it does).
TEST(TickCount, ASourceIsNoLongerReadOnceItsReplacementReturns)
{
    std::atomic<bool> stop = false;
    std::thread reader([&stop] {
        while (!stop) {
            (void)fnGetTickCount();
            (void)fnLocalDateTime();
        }
    });
    for (uint32_t round = 0; round < 5000; ++round)
        std::make_unique<TFakeClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 0)), round).reset();
    stop = true;
    reader.join();
}

TEST(TEvent, AWaitOnTheTickCounterEndsWhenTheClockHasMovedOrTheEventIsSet)
{
    TFakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0)), 0xFFFFFFC0u);
    TEvent event(TEvent::rmAuto);
    std::atomic<bool> done = false;
    TWaitResult result = wrSignaled;
    std::thread waiter([&] {
        result = event.fnWaitForTicks(100);
        done = true;
    });
    ASSERT_TRUE(fnWaitUntil([&] { return clock.fnTickReads() > 0; }));
    // Just short of the time, across the wrap: still waiting once the
    // waiter has seen it.
    clock.prAdvance(99);
    uint64_t reads = clock.fnTickReads();
    ASSERT_TRUE(fnWaitUntil([&] { return clock.fnTickReads() > reads; }));
    EXPECT_FALSE(done);
    clock.prAdvance(1);
    ASSERT_TRUE(fnWaitUntil([&] { return done.load(); }));
    waiter.join();
    EXPECT_EQ(result, wrTimeout);

    // Set while the clock stands: the wait ends at once.
    std::thread signalled([&] { result = event.fnWaitForTicks(100); });
    reads = clock.fnTickReads();
    ASSERT_TRUE(fnWaitUntil([&] { return clock.fnTickReads() > reads; }));
    event.prSet();
    signalled.join();
    EXPECT_EQ(result, wrSignaled);
}
