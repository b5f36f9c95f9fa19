#include "Clock.h"

#include <chrono>
#include <limits>
#include <mutex>
#include <shared_mutex>

namespace {

class TSystemClock final : public TClockSource
{
public:
    QDateTime fnNow() const override
    {
        // Building a moment looks the zone's rules up again, and readers
        // such as the log writer ask many times a millisecond: each thread
        // hands out its last moment again while the millisecond lasts.
        thread_local qint64 lastMSecs = std::numeric_limits<qint64>::min();
        thread_local QDateTime last;
        const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
        if (msecs != lastMSecs) {
            last = QDateTime::fromMSecsSinceEpoch(msecs, fnLocalZone());
            lastMSecs = msecs;
        }
        return last;
    }

    uint32_t fnTicks() const override
    {
        const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
};

const TSystemClock cSystemClock;
// Readers hold the lock while they ask the source, so that replacing a
// source waits for the reads in flight: its owner may free it right after.
std::shared_mutex gClockMutex;
const TClockSource* gClockSource = &cSystemClock;

} // namespace

const QTimeZone& fnLocalZone()
{
    // Without zone data the offset of the moment stands in for the zone.
    static const QTimeZone cZone = [] {
        const QTimeZone system = QTimeZone::systemTimeZone();
        return system.isValid() ? system : QTimeZone(QDateTime::currentDateTime().offsetFromUtc());
    }();
    return cZone;
}

QDateTime fnInLocalZone(const QDateTime& AMoment)
{
    return AMoment.isValid() ? AMoment.toTimeZone(fnLocalZone()) : AMoment;
}

QDateTime fnLocalDateTime()
{
    std::shared_lock lock(gClockMutex);
    return gClockSource->fnNow();
}

uint32_t fnGetTickCount()
{
    std::shared_lock lock(gClockMutex);
    return gClockSource->fnTicks();
}

void prSetClockSource(const TClockSource* source)
{
    std::unique_lock lock(gClockMutex);
    gClockSource = source ? source : &cSystemClock;
}
