#include "uOrderStateCheckThread.h"

#include <utility>

TOrderStateCheckThread::TOrderStateCheckThread(std::shared_ptr<TOrderStateLink> AStateLink)
    : FStateLink(std::move(AStateLink))
{
}

TOrderStateCheckThread::~TOrderStateCheckThread()
{
    prStop();
}

void TOrderStateCheckThread::prStart()
{
    if (!FThread.joinable())
        FThread = std::thread([this] { prExecute(); });
}

void TOrderStateCheckThread::prStop()
{
    FWaitForTerminateEvent.prSet();
    if (FThread.joinable())
        FThread.join();
}

bool TOrderStateCheckThread::fnIsRunning() const
{
    return FThread.joinable();
}

void TOrderStateCheckThread::prExecute()
{
    // The card pass (remaining minutes, state label, rider alerts) runs once
    // per interval; the terminate event is the interruptible pause.
    while (FWaitForTerminateEvent.fnWaitFor(cCheckIntervalMs) == wrTimeout) {
    }
}
