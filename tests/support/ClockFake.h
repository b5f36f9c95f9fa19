#pragma once

#include <atomic>
#include <mutex>

#include "Platform/Clock.h"

// A clock that moves only when told to; installs itself while it lives.
class TFakeClock final : public TClockSource
{
public:
    explicit TFakeClock(const QDateTime& start, uint32_t startTicks = 0);
    ~TFakeClock() override;

    QDateTime fnNow() const override;
    uint32_t fnTicks() const override;

    // Moves wall clock and tick counter forward together.
    void prAdvance(int64_t ms);
    void prSetNow(const QDateTime& now);
    void prSetTicks(uint32_t ticks);
    // How often the tick counter was read: a test that waits for the next
    // read after a move knows the new time has been seen.
    uint64_t fnTickReads() const { return FTickReads; }

private:
    mutable std::mutex FMutex;
    mutable std::atomic<uint64_t> FTickReads = 0;
    QDateTime FNow;
    uint32_t FTicks;
};
