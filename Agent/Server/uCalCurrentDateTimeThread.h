#pragma once

#include <cstdint>
#include <mutex>

#include <QDateTime>

#include "Agent/Common/uCurrentDateTime.h"
#include "Platform/PeriodicThread.h"

// The running server clock: it starts from a given time (the SNTP time at
// start-up), advances by the tick counter once a second and is set to the
// server's time at login. While it lives it is the clock behind
// fnGetCurrentDateTime and prSetCurrentDateTime.
class TCalCurrentDateTimeThread final : public TRunningClock
{
public:
    static constexpr uint32_t cStepIntervalMs = 1000;

    explicit TCalCurrentDateTimeThread(const QDateTime& start, uint32_t intervalMs = cStepIntervalMs);
    ~TCalCurrentDateTimeThread() override;
    TCalCurrentDateTimeThread(const TCalCurrentDateTimeThread&) = delete;
    TCalCurrentDateTimeThread& operator=(const TCalCurrentDateTimeThread&) = delete;

    void prStart();
    void prStop();

    QDateTime fnCurrent() const override;
    void prSetCurrent(const QDateTime& serverTime) override;
    // Moves the clock on by the ticks passed since the last step.
    void prAdvance();

private:
    mutable std::mutex FSection;
    QDateTime FCurrent;
    uint32_t FSetTick;
    TPeriodicThread FThread;
};

// The clock's starting time: the time server's answer (gSntpServer,
// gSntpPort, 3 s), or the local time for a restart (RELOGIN, RERUN,
// AUTOLOGOUT) and when the server does not answer. The computer's own clock
// is never set.
QDateTime fnGetUTCDateTime();
