/*
 * Builds a waitable event from a mutex, a condition variable and a flag. prSet raises the flag
 * under the lock, then wakes one waiter in auto mode or all waiters in manual mode. fnWaitFor
 * sleeps until the flag is up, and in auto mode it lowers the flag again, so one prSet releases
 * one wait.
 */
#include "Sync.h"

#include <algorithm>
#include <chrono>

#include "Platform/Clock.h"

namespace {

// How soon a wait on the tick counter notices that the counter has moved.
constexpr uint32_t cTickWaitStepMs = 10;

} // namespace

TEvent::TEvent(TResetMode mode, bool initialState)
    : FMode(mode)
    , FSignaled(initialState)
{
}

void TEvent::prSet()
{
    {
        std::lock_guard lock(FMutex);
        FSignaled = true;
    }
    if (FMode == rmAuto)
        FCondition.notify_one();
    else
        FCondition.notify_all();
}

void TEvent::prReset()
{
    std::lock_guard lock(FMutex);
    FSignaled = false;
}

TWaitResult TEvent::fnWaitFor(uint32_t timeoutMs)
{
    std::unique_lock lock(FMutex);
    const auto signaled = [this] { return FSignaled; };
    if (timeoutMs == cInfinite)
        FCondition.wait(lock, signaled);
    else if (!FCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), signaled))
        return wrTimeout;
    if (FMode == rmAuto)
        FSignaled = false;
    return wrSignaled;
}

TWaitResult TEvent::fnWaitForTicks(uint32_t timeoutMs)
{
    const uint32_t start = fnGetTickCount();
    for (;;) {
        const uint32_t elapsed = fnTicksSince(start);
        if (elapsed >= timeoutMs)
            return wrTimeout;
        // Waits at most 10 ms at a time, so a tick counter moved by hand is noticed soon. Example:
        // a timeout of 25 waits 10, 10, then 5.
        if (fnWaitFor(std::min(timeoutMs - elapsed, cTickWaitStepMs)) == wrSignaled)
            return wrSignaled;
    }
}
