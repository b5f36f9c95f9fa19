#pragma once

#include <cstdint>

#include <QDateTime>
#include <QTimeZone>

// The wall clock and the millisecond tick counter of the process. Both come
// from one replaceable source so that tests can move time by hand.
class TClockSource
{
public:
    virtual ~TClockSource() = default;
    virtual QDateTime fnNow() const = 0;
    virtual uint32_t fnTicks() const = 0;
};

// Local wall-clock time of the active source.
QDateTime fnLocalDateTime();

// The system's time zone, read once per process. Moments built in it convert
// to and from UTC from the rules held in memory, whereas Qt's local time asks
// the C library, which reads the zone file again on every conversion while
// TZ is unset.
const QTimeZone& fnLocalZone();
// The moment in the local zone above; an invalid one stays invalid.
QDateTime fnInLocalZone(const QDateTime& AMoment);

// A 32-bit millisecond counter that wraps after about 49.7 days.
uint32_t fnGetTickCount();

// Milliseconds from `start` to `now`, correct across one wrap of the counter.
inline uint32_t fnTicksBetween(uint32_t start, uint32_t now)
{
    return now - start;
}

// Milliseconds since `start` on the active source.
inline uint32_t fnTicksSince(uint32_t start)
{
    return fnTicksBetween(start, fnGetTickCount());
}

// Replaces the process's clock source; nullptr restores the system clock.
// Returns once no thread is still reading the old source. The caller keeps
// ownership and must restore the clock before the source dies.
void prSetClockSource(const TClockSource* source);
