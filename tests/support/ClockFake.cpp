/*
 * Installs itself as the clock source when constructed and sets the source back to null when
 * destroyed, even if another clock was installed after it. Every read and write takes the mutex,
 * and each tick read is counted.
 */
#include "ClockFake.h"

TFakeClock::TFakeClock(const QDateTime& start, uint32_t startTicks)
    : FNow(start)
    , FTicks(startTicks)
{
    prSetClockSource(this);
}

TFakeClock::~TFakeClock()
{
    prSetClockSource(nullptr);
}

QDateTime TFakeClock::fnNow() const
{
    std::lock_guard lock(FMutex);
    return FNow;
}

uint32_t TFakeClock::fnTicks() const
{
    std::lock_guard lock(FMutex);
    ++FTickReads;
    return FTicks;
}

void TFakeClock::prAdvance(int64_t ms)
{
    std::lock_guard lock(FMutex);
    FNow = FNow.addMSecs(ms);
    // The tick counter wraps modulo 2^32, so advancing 0x200 ms from 0xFFFFFF00 leaves 0x100.
    FTicks += static_cast<uint32_t>(ms);
}

void TFakeClock::prSetNow(const QDateTime& now)
{
    std::lock_guard lock(FMutex);
    FNow = now;
}

void TFakeClock::prSetTicks(uint32_t ticks)
{
    std::lock_guard lock(FMutex);
    FTicks = ticks;
}
