#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include <QEvent>
#include <QtGlobal>

class QObject;

// Custom messages are QEvent types numbered from WM_USER, so that a message
// keeps the number it has in the protocol tables (WM_USER + n).
constexpr int WM_USER = QEvent::User;

// Thread messages of every message-loop thread.
constexpr int WM_THREADREQUEST = WM_USER + 287;
constexpr int WM_THREADQUIT = WM_USER + 302;

// The owned payload of a message: freed with the event, so a message that is
// dropped (receiver gone, queued copies removed) frees what it carries.
class TMessagePayload
{
public:
    virtual ~TMessagePayload() = default;
};

template <class T>
class TPayload final : public TMessagePayload
{
public:
    explicit TPayload(T value)
        : FValue(std::move(value))
    {
    }
    T FValue;
};

template <class T>
std::unique_ptr<TMessagePayload> fnMakePayload(T value)
{
    return std::make_unique<TPayload<T>>(std::move(value));
}

struct TSendReply;
struct TMessageEventAccess;

class TMessageEvent final : public QEvent
{
public:
    TMessageEvent(int msg, qintptr wParam, qintptr lParam, std::unique_ptr<TMessagePayload> payload);
    ~TMessageEvent() override;
    TMessageEvent(const TMessageEvent&) = delete;
    TMessageEvent& operator=(const TMessageEvent&) = delete;

    int fnMsg() const { return static_cast<int>(type()); }
    qintptr fnWParam() const { return FWParam; }
    qintptr fnLParam() const { return FLParam; }

    // The payload when it holds a T, else nullptr.
    template <class T>
    T* fnPayload() const
    {
        auto* payload = dynamic_cast<TPayload<T>*>(FPayload.get());
        return payload ? &payload->FValue : nullptr;
    }

    // The handler's answer to a sent message (fnSendMessage); ignored for a
    // posted one.
    void prSetResult(qintptr result);

private:
    friend struct TMessageEventAccess;

    qintptr FWParam;
    qintptr FLParam;
    std::unique_ptr<TMessagePayload> FPayload;
    std::shared_ptr<TSendReply> FReply;
};

// A receiver's handle: a number that names a living QObject while it is
// registered. Threads keep handles, never pointers, so a message to a
// receiver that has gone is dropped instead of reaching freed memory.
using THandle = quint64;
constexpr THandle cNoHandle = 0;

// Registers the receiver for as long as this object lives. Declare it as a
// member of the receiving object so it unregisters before the QObject dies.
class TMessageReceiver
{
public:
    explicit TMessageReceiver(QObject* receiver);
    ~TMessageReceiver();
    TMessageReceiver(const TMessageReceiver&) = delete;
    TMessageReceiver& operator=(const TMessageReceiver&) = delete;

    THandle fnHandle() const { return FHandle; }

private:
    THandle FHandle;
};

// Posts a message to the receiver named by the handle, from any thread.
// False (and the payload freed) when no such receiver lives.
bool fnPostMessage(THandle target, int msg, qintptr wParam = 0, qintptr lParam = 0,
                   std::unique_ptr<TMessagePayload> payload = nullptr);

// Posts to a receiver the caller knows to be alive, e.g. its own child.
bool fnPostMessage(QObject* target, int msg, qintptr wParam = 0, qintptr lParam = 0,
                   std::unique_ptr<TMessagePayload> payload = nullptr);

// True when the handle names a living receiver.
bool fnIsReceiverAlive(THandle target);

// Coalescing: drops queued copies of a message before its handler runs.
void prRemovePostedMessages(QObject* receiver, int msg);
// Drops only the next queued copy of the message, when there is one; later
// copies stay queued and are handled again. True when a copy was dropped.
// On the receiver's thread.
bool fnRemoveOnePostedMessage(QObject* receiver, int msg);

// Sends a message from a worker and waits until the receiver's handler has
// run; the handler's answer (prSetResult) lands in result. Returns at once,
// false, when the receiver is gone or goes before handling it (its queued
// messages are freed then), and when abort is set meanwhile, so that an
// owner stopping the worker while the receiver shuts down never waits on
// itself. On the receiver's own thread the handler runs at once.
bool fnSendMessage(THandle target, int msg, qintptr wParam = 0, qintptr lParam = 0,
                   std::unique_ptr<TMessagePayload> payload = nullptr, const std::atomic<bool>* abort = nullptr,
                   qintptr* result = nullptr);
bool fnSendMessage(QObject* target, int msg, qintptr wParam, qintptr lParam,
                   std::unique_ptr<TMessagePayload> payload, const std::atomic<bool>* abort, qintptr* result);
