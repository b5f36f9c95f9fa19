#include <gtest/gtest.h>

#include <thread>

#include "Platform/Clock.h"
#include "tests/support/ClockFake.h"
#include "Platform/Sync.h"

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
