#include "Clock.h"

#include <atomic>
#include <chrono>

namespace {

class TSystemClock final : public TClockSource
{
public:
    QDateTime fnNow() const override { return QDateTime::currentDateTime(); }

    uint32_t fnTicks() const override
    {
        const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
};

const TSystemClock cSystemClock;
std::atomic<const TClockSource*> gClockSource{&cSystemClock};

} // namespace

QDateTime fnLocalDateTime()
{
    return gClockSource.load()->fnNow();
}

uint32_t fnGetTickCount()
{
    return gClockSource.load()->fnTicks();
}

void prSetClockSource(const TClockSource* source)
{
    gClockSource.store(source ? source : &cSystemClock);
}
