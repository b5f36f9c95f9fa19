/*
 * Keeps one process-wide fault hook behind a mutex, with an atomic flag so that steps run without
 * taking the lock when no hook is installed. fnFaultPoint copies the shared pointer under the lock
 * and calls the hook outside it.
 */
#include "Platform/FaultPoint.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <mutex>

#include <unistd.h>

namespace {

std::atomic<bool> gFaultHookInstalled{false};
std::mutex gFaultHookLock;
std::shared_ptr<const TFaultHook> gFaultHook;

}  // namespace

void prInstallFaultHook(TFaultHook hook)
{
    std::lock_guard<std::mutex> guard(gFaultHookLock);
    gFaultHook = hook ? std::make_shared<const TFaultHook>(std::move(hook)) : nullptr;
    gFaultHookInstalled.store(gFaultHook != nullptr, std::memory_order_release);
}

int fnFaultPoint(TFaultStep step, const QString& detail)
{
    if (!gFaultHookInstalled.load(std::memory_order_acquire))
        return 0;
    std::shared_ptr<const TFaultHook> hook;
    {
        std::lock_guard<std::mutex> guard(gFaultHookLock);
        // The copy keeps the hook alive while it runs, even if another thread replaces or removes
        // it meanwhile.
        hook = gFaultHook;
    }
    if (!hook)
        return 0;
    const TFaultDecision decision = (*hook)(step, detail);
    switch (decision.FAction) {
    case faRun:
        return 0;
    case faFail:
        // A failure with errno 0 becomes EIO, so faFail always fails the step.
        return decision.FErrno != 0 ? decision.FErrno : EIO;
    case faExit:
        // No handlers, no flushing of buffers: what is not on disk is lost.
        ::kill(::getpid(), SIGKILL);
        ::_exit(137);
    }
    // Reached only for an action value outside the three cases.
    return 0;
}
