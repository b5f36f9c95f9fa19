#pragma once

#include <QDateTime>

// The running server clock as the rest of the program sees it. The clock
// object itself (started with the process-wide objects) installs itself
// here; before it runs, and after it stops, the local clock answers.
class TRunningClock
{
public:
    virtual ~TRunningClock() = default;
    virtual QDateTime fnCurrent() const = 0;
    virtual void prSetCurrent(const QDateTime& serverTime) = 0;
};

// Installs the running clock; nullptr removes it. Removal waits for readers
// that are inside the clock, so the clock may be freed right after.
void prInstallRunningClock(TRunningClock* clock);

// Server-adjusted time when the running clock exists, else the local time.
QDateTime fnGetCurrentDateTime();

// Sets the running clock to the server's time; does nothing without a clock.
void prSetCurrentDateTime(const QDateTime& serverTime);
