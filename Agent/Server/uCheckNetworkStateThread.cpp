/*
 * Runs the network watch. A periodic worker calls prCheck, which asks the probe, keeps the outage
 * timing on the worker thread only, and flips the shared alive flag under FSection. It posts to
 * the main window on a loss, on each new outage minute and on recovery. The constructor registers
 * the object as the process-wide watch under gWatchMutex. The destructor unregisters it before
 * stopping the worker, so the free functions only reach a live watch.
 */
#include "uCheckNetworkStateThread.h"

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Platform/Clock.h"
#include "Platform/Network.h"

namespace {

std::mutex gWatchMutex;
TCheckNetworkStateThread* gCheckNetworkStateThread = nullptr;

const QString cTag = QStringLiteral("uCheckNetworkStateThread.Execute");

} // namespace

TCheckNetworkStateThread::TCheckNetworkStateThread(TNetworkProbe& probe, uint32_t intervalMs)
    : FProbe(probe)
    , FThread(intervalMs, [this] { prCheck(); })
{
    std::lock_guard lock(gWatchMutex);
    gCheckNetworkStateThread = this;
}

TCheckNetworkStateThread::~TCheckNetworkStateThread()
{
    {
        std::lock_guard lock(gWatchMutex);
        // Only clears the slot if a newer watch has not replaced this one.
        if (gCheckNetworkStateThread == this)
            gCheckNetworkStateThread = nullptr;
    }
    FThread.prStop();
}

void TCheckNetworkStateThread::prStart()
{
    FThread.prStart();
}

void TCheckNetworkStateThread::prStop()
{
    FThread.prStop();
}

bool TCheckNetworkStateThread::fnNetworkAlive() const
{
    std::lock_guard lock(FSection);
    return FNetworkAlive;
}

void TCheckNetworkStateThread::prSetNetworkAlive(bool alive)
{
    std::lock_guard lock(FSection);
    FNetworkAlive = alive;
}

void TCheckNetworkStateThread::prCheck()
{
    if (FProbe.fnIsOnline()) {
        // The length is the one measured at the last offline check, so it can trail the real
        // outage by up to one interval. For example, 400000 ms exceeds 330000, so the recovery
        // also asks for a new push connection.
        if (FOutageLength > cReconnectAfterMs)
            fnPostToMainWindow(WM_CONNECTWEBSOCKET);
        FInOutage = false;
        FOutageStart = 0;
        FOutageLength = 0;
        FOutageMinutes = 0;
        if (!fnNetworkAlive()) {
            prSetNetworkAlive(true);
            prWriteLog(llNotice, fnLogText(cTag, QStringLiteral("로컬시스템이 네트워크에 연결되었습니다.")));
            fnPostToMainWindow(WM_NETWORKCONNECTED);
        }
        return;
    }

    // The first offline check leaves the minute count at 0, so it posts no popup. A popup is
    // posted only when the count changes, for example when it becomes 1 at 60000 ms.
    const uint32_t previousMinutes = FOutageMinutes;
    if (!FInOutage) {
        // A flag, not a start tick of 0, marks the outage: 0 is a valid tick.
        FInOutage = true;
        FOutageStart = fnGetTickCount();
        FOutageLength = 0;
        FOutageMinutes = 0;
    } else {
        FOutageLength = fnTicksSince(FOutageStart);
        FOutageMinutes = FOutageLength / 60000;
    }
    if (FOutageMinutes != previousMinutes)
        fnPostToMainWindow(WM_NETWORKERRORPOPUP);
    // Because the flag flips here, the loss is logged and posted once per outage, not on every
    // offline check.
    if (fnNetworkAlive()) {
        prSetNetworkAlive(false);
        prWriteLog(llError, fnLogText(cTag, QStringLiteral("로컬시스템의 네트워크가 단절되었습니다.")));
        fnPostToMainWindow(WM_NETWORKDISCONNECTED);
    }
}

bool fnIsNetworkAlive()
{
    std::lock_guard lock(gWatchMutex);
    return gCheckNetworkStateThread && gCheckNetworkStateThread->fnNetworkAlive();
}

bool TCheckNetworkStateThread::fnProbeOnline() const
{
    return FProbe.fnIsOnline();
}

// The probe is asked while gWatchMutex is held, so the destructor's unregistering waits for a call
// in progress.
bool fnCheckNetworkAlive()
{
    {
        std::lock_guard lock(gWatchMutex);
        if (gCheckNetworkStateThread)
            return gCheckNetworkStateThread->fnProbeOnline();
    }
    return fnHasLocalNetwork();
}
