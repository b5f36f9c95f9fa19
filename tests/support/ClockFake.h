#pragma once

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

private:
    mutable std::mutex FMutex;
    QDateTime FNow;
    uint32_t FTicks;
};
