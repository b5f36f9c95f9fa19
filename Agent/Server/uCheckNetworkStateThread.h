#pragma once

#include <cstdint>
#include <mutex>

#include "Platform/PeriodicThread.h"

class TNetworkProbe;

// The network watch: once a second it asks the probe whether the computer
// is online, tells the main window about a loss, each full minute of an
// outage and the recovery, and asks for a new push connection after an
// outage of more than 330 s. Its flag gates every service request. While it
// lives it is the process-wide watch that fnIsNetworkAlive reads.
class TCheckNetworkStateThread
{
public:
    static constexpr uint32_t cCheckIntervalMs = 1000;
    static constexpr uint32_t cReconnectAfterMs = 330000;

    explicit TCheckNetworkStateThread(TNetworkProbe& probe, uint32_t intervalMs = cCheckIntervalMs);
    ~TCheckNetworkStateThread();
    TCheckNetworkStateThread(const TCheckNetworkStateThread&) = delete;
    TCheckNetworkStateThread& operator=(const TCheckNetworkStateThread&) = delete;

    void prStart();
    void prStop();

    bool fnNetworkAlive() const;
    // The probe's answer now, without waiting for the next check.
    bool fnProbeOnline() const;
    // One check; the worker runs it once per interval.
    void prCheck();

private:
    void prSetNetworkAlive(bool alive);

    TNetworkProbe& FProbe;
    mutable std::mutex FSection;
    bool FNetworkAlive = true;
    // Outage state, touched by the checking thread only.
    bool FInOutage = false;
    uint32_t FOutageStart = 0;
    uint32_t FOutageLength = 0;
    uint32_t FOutageMinutes = 0;
    TPeriodicThread FThread;
};

// The watch's flag; false while no watch exists.
bool fnIsNetworkAlive();

// Whether the computer is online right now: the live watch's probe, or the
// system's local-network test while no watch exists. Never throws.
bool fnCheckNetworkAlive();
