/*
 * Routes the program's time reads and server-time updates through one installed clock, with a
 * single mutex guarding the pointer.
 */
#include "uCurrentDateTime.h"

#include <mutex>

#include "Platform/Clock.h"

namespace {

std::mutex gRunningClockMutex;
TRunningClock* gRunningClock = nullptr;

} // namespace

void prInstallRunningClock(TRunningClock* clock)
{
    std::lock_guard lock(gRunningClockMutex);
    gRunningClock = clock;
}

QDateTime fnGetCurrentDateTime()
{
    std::lock_guard lock(gRunningClockMutex);
    // The clock is called while the lock is held, so it cannot be uninstalled during a read.
    return gRunningClock ? gRunningClock->fnCurrent() : fnLocalDateTime();
}

void prSetCurrentDateTime(const QDateTime& serverTime)
{
    std::lock_guard lock(gRunningClockMutex);
    if (gRunningClock)
        gRunningClock->prSetCurrent(serverTime);
}
