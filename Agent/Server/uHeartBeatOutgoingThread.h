#pragma once

#include <atomic>
#include <cstdint>

#include "Agent/Common/uTypeDef.h"
#include "Platform/PeriodicThread.h"

// Sends the push channel's outgoing heartbeat at half the negotiated
// interval, so that one is always on its way before the broker gives up:
// at the start and then whenever that half has passed, tested every 5 s.
class THeartBeatOutgoingThread
{
public:
    static constexpr uint32_t cStepIntervalMs = 5000;

    explicit THeartBeatOutgoingThread(uint32_t stepIntervalMs = cStepIntervalMs);
    ~THeartBeatOutgoingThread();
    THeartBeatOutgoingThread(const THeartBeatOutgoingThread&) = delete;
    THeartBeatOutgoingThread& operator=(const THeartBeatOutgoingThread&) = delete;

    // Keeps half of the given interval (ms) and the sender; the first pass
    // after this sends at once.
    void prSetHeartBeat(int32_t outgoingMs, TNoParameterProc sendHeartBeat);
    // prSetHeartBeat, then starts the worker.
    void prStartHeartBeat(int32_t outgoingMs, TNoParameterProc sendHeartBeat);
    void prStopHeartBeat();

    int32_t fnOutgoing() const { return FOutgoing; }
    // One pass: a heartbeat when one is due.
    void prStep();

private:
    std::atomic<int32_t> FOutgoing = 0;
    TNoParameterProc FSendHeartBeat;
    uint32_t FSetTick = 0;
    bool FFirst = true;
    TPeriodicThread FThread;
};
