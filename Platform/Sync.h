#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

enum TWaitResult { wrSignaled, wrTimeout };

// An event that threads wait on, in the two reset modes periodic workers
// need: an auto-reset event serves as an interruptible sleep (one waiter wakes
// and the event clears), a manual-reset event stays set until reset.
class TEvent
{
public:
    enum TResetMode { rmAuto, rmManual };
    static constexpr uint32_t cInfinite = 0xFFFFFFFFu;

    explicit TEvent(TResetMode mode = rmAuto, bool initialState = false);
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    void prSet();
    void prReset();
    TWaitResult fnWaitFor(uint32_t timeoutMs = cInfinite);
    // The same, the time measured on the process's tick counter
    // (fnGetTickCount), the clock that tests move by hand.
    TWaitResult fnWaitForTicks(uint32_t timeoutMs);

private:
    const TResetMode FMode;
    std::mutex FMutex;
    std::condition_variable FCondition;
    bool FSignaled;
};
