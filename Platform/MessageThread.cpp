#include "MessageThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include "Platform/ThreadCrypto.h"

class TMessageThread::TWorker final : public QObject
{
public:
    explicit TWorker(TMessageHandler handler)
        : FHandler(std::move(handler))
        , FReceiver(this)
    {
    }

    THandle fnHandle() const { return FReceiver.fnHandle(); }

    bool event(QEvent* event) override
    {
        const int msg = static_cast<int>(event->type());
        if (msg < WM_THREADREQUEST || msg > WM_THREADQUIT)
            return QObject::event(event);
        // Messages already queued behind the quit are dropped, not handled.
        if (msg == WM_THREADQUIT) {
            FQuitting = true;
            QThread::currentThread()->quit();
        } else if (!FQuitting) {
            FHandler(*static_cast<TMessageEvent*>(event));
        }
        return true;
    }

private:
    TMessageHandler FHandler;
    bool FQuitting = false;
    TMessageReceiver FReceiver;
};

class TMessageThread::TLoop final : public QThread
{
public:
    explicit TLoop(TWorker* worker)
        : FWorker(worker)
    {
    }

protected:
    void run() override
    {
        exec();
        // Work left in the queue is dropped (its payloads freed), and the
        // worker leaves the thread so its owner may delete it.
        QCoreApplication::removePostedEvents(FWorker);
        FWorker->moveToThread(nullptr);
        // Requests may have spoken TLS.
        prReleaseThreadCryptoState();
    }

private:
    TWorker* FWorker;
};

TMessageThread::TMessageThread(const QString& name, TMessageHandler handler)
    : FWorker(std::make_unique<TWorker>(std::move(handler)))
    , FLoop(std::make_unique<TLoop>(FWorker.get()))
{
    FLoop->setObjectName(name);
    FWorker->moveToThread(FLoop.get());
}

TMessageThread::~TMessageThread()
{
    prQuit();
    fnWait();
    // The worker may still belong to a thread that never ran; detach it
    // before deleting it from this thread.
    if (FWorker->thread() == FLoop.get())
        QCoreApplication::removePostedEvents(FWorker.get());
}

void TMessageThread::prStart()
{
    FLoop->start();
}

bool TMessageThread::fnPostRequest(qintptr wParam, std::unique_ptr<TMessagePayload> payload,
                                   qintptr lParam)
{
    return fnPostMessage(FWorker->fnHandle(), WM_THREADREQUEST, wParam, lParam, std::move(payload));
}

void TMessageThread::prQuit()
{
    fnPostMessage(FWorker->fnHandle(), WM_THREADQUIT);
}

bool TMessageThread::fnWait(uint32_t timeoutMs)
{
    if (!FLoop->isRunning())
        return true;
    return timeoutMs == TEvent::cInfinite ? FLoop->wait()
                                          : FLoop->wait(QDeadlineTimer(timeoutMs));
}

bool TMessageThread::fnIsRunning() const
{
    return FLoop->isRunning();
}

THandle TMessageThread::fnHandle() const
{
    return FWorker->fnHandle();
}
