#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "Platform/Sync.h"

// A worker that runs one pass, then sleeps on its own auto-reset terminate
// event for the interval; setting the event (prStop) ends the sleep and the
// loop. The pass runs on the worker; whatever it uses must outlive the
// thread, so owners call prStop before freeing it.
class TPeriodicThread
{
public:
    using TPass = std::function<void()>;

    TPeriodicThread(uint32_t intervalMs, TPass pass);
    ~TPeriodicThread();
    TPeriodicThread(const TPeriodicThread&) = delete;
    TPeriodicThread& operator=(const TPeriodicThread&) = delete;

    void prStart();
    // Wakes and joins the worker; safe to call more than once.
    void prStop();
    bool fnIsRunning() const { return FThread.joinable(); }

private:
    void prExecute();

    const uint32_t FIntervalMs;
    TPass FPass;
    TEvent FWaitForTerminateEvent;
    std::atomic<bool> FTerminated = false;
    std::thread FThread;
};
