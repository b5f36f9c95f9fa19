/*
 * Drives the outgoing heartbeat from a TPeriodicThread that calls prStep on each pass.
 * prSetHeartBeat stops the worker before replacing the interval, sender, tick and first flag, and
 * prStartHeartBeat then starts it again.
 */
#include "uHeartBeatOutgoingThread.h"

#include "Platform/Clock.h"

THeartBeatOutgoingThread::THeartBeatOutgoingThread(uint32_t stepIntervalMs)
    : FThread(stepIntervalMs, [this] { prStep(); })
{
}

THeartBeatOutgoingThread::~THeartBeatOutgoingThread()
{
    FThread.prStop();
}

void THeartBeatOutgoingThread::prSetHeartBeat(int32_t outgoingMs, TNoParameterProc sendHeartBeat)
{
    FThread.prStop();
    // Halved: an outgoingMs of 60000 sends every 30000 ms, noticed on the first 5 s pass after
    // that.
    FOutgoing = outgoingMs / 2;
    FSendHeartBeat = std::move(sendHeartBeat);
    FSetTick = fnGetTickCount();
    FFirst = true;
}

void THeartBeatOutgoingThread::prStartHeartBeat(int32_t outgoingMs, TNoParameterProc sendHeartBeat)
{
    prSetHeartBeat(outgoingMs, std::move(sendHeartBeat));
    FThread.prStart();
}

void THeartBeatOutgoingThread::prStopHeartBeat()
{
    FThread.prStop();
}

void THeartBeatOutgoingThread::prStep()
{
    const int32_t outgoing = FOutgoing;
    // A non-positive half (for example 1 ms halves to 0) or a missing sender sends nothing.
    if (outgoing <= 0 || !FSendHeartBeat)
        return;
    // The first pass after setting sends at once; later ones wait for the half interval since the
    // last send.
    if (FFirst || fnTicksSince(FSetTick) >= static_cast<uint32_t>(outgoing)) {
        FSendHeartBeat();
        FSetTick = fnGetTickCount();
        FFirst = false;
    }
}
