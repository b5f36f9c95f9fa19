#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Agent/Common/uTypeDef.h"
#include "Platform/MessageThread.h"
#include "Platform/Sync.h"

// The one thread that sends the screens' requests, one after another, so
// that no screen blocks its message loop while a request travels. Each
// reply goes back to the asking window as the record's message with the
// reply text as TPayload<QString>; a failure comes back as WM_RESPONSEERROR
// with the record's message number in lParam. A window that has closed
// meanwhile simply does not get it. Every message the thread handles, a
// request or another of its range, is followed by a pause measured on the
// process's tick counter.
class TRequestHttpThread
{
public:
    static constexpr uint32_t cPauseBetweenRequestsMs = 100;

    explicit TRequestHttpThread(uint32_t pauseMs = cPauseBetweenRequestsMs);
    // Stops the thread; requests still queued are freed unsent.
    ~TRequestHttpThread();
    TRequestHttpThread(const TRequestHttpThread&) = delete;
    TRequestHttpThread& operator=(const TRequestHttpThread&) = delete;

    // Starts the thread and makes it the one prPostRequestHttp feeds.
    void prStart();
    // Stops feeding it, gives up the request in flight, wakes it from its
    // pause and joins it.
    void prStop();
    // The handle to which other threads post this thread's messages.
    THandle fnHandle() const { return FThread.fnHandle(); }

private:
    void prHandle(TMessageEvent& message);
    void prSendRequest(const TRequestHttp& record);

    const uint32_t FPauseMs;
    // Set by the stop: the request in flight is given up and requests still
    // queued are dropped unsent.
    std::atomic<bool> FTerminated = false;
    TEvent FWaitForTerminateEvent;
    TMessageThread FThread;
};

// Hands the record to the running request thread, which then owns it (the
// pointer is cleared); without a running thread the record stays with the
// caller.
void prPostRequestHttp(std::unique_ptr<TRequestHttp>& record);
