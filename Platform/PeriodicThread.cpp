/*
 * Runs FPass on its own std::thread, sleeping on FWaitForTerminateEvent between passes; prStop
 * sets FTerminated and the event, then joins.
 */
#include "PeriodicThread.h"

TPeriodicThread::TPeriodicThread(uint32_t intervalMs, TPass pass)
    : FIntervalMs(intervalMs)
    , FPass(std::move(pass))
{
}

TPeriodicThread::~TPeriodicThread()
{
    prStop();
}

void TPeriodicThread::prStart()
{
    if (FThread.joinable())
        return;
    FTerminated = false;
    FThread = std::thread([this] { prExecute(); });
}

void TPeriodicThread::prStop()
{
    FTerminated = true;
    FWaitForTerminateEvent.prSet();
    // A pass that calls prStop runs on the worker itself, which cannot join itself.
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
    // An event left set by a stop before the start would end the next run.
    FWaitForTerminateEvent.prReset();
}

void TPeriodicThread::prExecute()
{
    while (!FTerminated) {
        FPass();
        if (FWaitForTerminateEvent.fnWaitFor(FIntervalMs) == wrSignaled)
            break;
    }
}
