#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "Platform/Messages.h"
#include "Platform/Sync.h"

class QThread;

// A thread with its own message loop. It reads the message numbers from
// WM_THREADREQUEST to WM_THREADQUIT: every one of them but the quit goes to
// the handler, which tells work (WM_THREADREQUEST) from the others by its
// number; WM_THREADQUIT leaves the loop. Numbers outside the range are
// dropped. The handler runs on the thread; whatever it uses must outlive
// this object, whose destructor quits and joins the thread.
class TMessageThread
{
public:
    using TMessageHandler = std::function<void(TMessageEvent& message)>;

    TMessageThread(const QString& name, TMessageHandler handler);
    ~TMessageThread();
    TMessageThread(const TMessageThread&) = delete;
    TMessageThread& operator=(const TMessageThread&) = delete;

    void prStart();
    bool fnPostRequest(qintptr wParam = 0, std::unique_ptr<TMessagePayload> payload = nullptr,
                       qintptr lParam = 0);
    void prQuit();
    // True when the thread has ended (or never started) within the time.
    bool fnWait(uint32_t timeoutMs = TEvent::cInfinite);
    bool fnIsRunning() const;

    // The handle to which other threads post this thread's messages.
    THandle fnHandle() const;

private:
    class TWorker;
    class TLoop;
    std::unique_ptr<TWorker> FWorker;
    std::unique_ptr<TLoop> FLoop;
};
