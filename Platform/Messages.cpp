#include "Messages.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

namespace {

// Registration and posting share one lock: a receiver cannot unregister (and
// go on to die) between the lookup and the post.
struct TReceiverRegistry
{
    std::mutex FMutex;
    std::unordered_map<THandle, QObject*> FReceivers;
    THandle FNextHandle = 1;
};

TReceiverRegistry& fnRegistry()
{
    static TReceiverRegistry registry;
    return registry;
}

// What a copy taken out of the queue carries, to be posted again.
struct TRemovedCopy
{
    qintptr FWParam;
    qintptr FLParam;
    std::unique_ptr<TMessagePayload> FPayload;
    std::shared_ptr<TSendReply> FReply;
};

// While fnRemoveOnePostedMessage empties the queue of one message, the
// events Qt frees there hand their contents over here instead of freeing
// them. Qt frees removed events on the calling thread, inside the call.
thread_local std::vector<TRemovedCopy>* tRemovedCopies = nullptr;
thread_local int tRemovedMsg = 0;

// How often a sender waiting for its answer looks at its abort flag.
constexpr std::chrono::milliseconds cSendAbortCheck(50);

} // namespace

struct TMessageEventAccess
{
    static void prSetReply(TMessageEvent& event, std::shared_ptr<TSendReply> reply)
    {
        event.FReply = std::move(reply);
    }
};

// The answer slot of a sent message, shared by the waiting sender and the
// event; the event's end (handled or dropped) finishes it.
struct TSendReply
{
    std::mutex FMutex;
    std::condition_variable FCondition;
    bool FDone = false;
    bool FHandled = false;
    qintptr FResult = 0;

    void prSetResult(qintptr result)
    {
        std::lock_guard lock(FMutex);
        FHandled = true;
        FResult = result;
    }

    void prFinish()
    {
        {
            std::lock_guard lock(FMutex);
            FDone = true;
        }
        FCondition.notify_all();
    }

    // True when the handler answered before the event ended.
    bool fnWait(const std::atomic<bool>* abort, qintptr* result)
    {
        std::unique_lock lock(FMutex);
        while (!FDone) {
            if (abort && abort->load())
                return false;
            FCondition.wait_for(lock, cSendAbortCheck);
        }
        if (FHandled && result)
            *result = FResult;
        return FHandled;
    }
};

TMessageEvent::TMessageEvent(int msg, qintptr wParam, qintptr lParam,
                             std::unique_ptr<TMessagePayload> payload)
    : QEvent(static_cast<QEvent::Type>(msg))
    , FWParam(wParam)
    , FLParam(lParam)
    , FPayload(std::move(payload))
{
}

TMessageEvent::~TMessageEvent()
{
    if (tRemovedCopies && tRemovedMsg == fnMsg()) {
        tRemovedCopies->push_back({FWParam, FLParam, std::move(FPayload), std::move(FReply)});
        return;
    }
    if (FReply)
        FReply->prFinish();
}

void TMessageEvent::prSetResult(qintptr result)
{
    if (FReply)
        FReply->prSetResult(result);
}

TMessageReceiver::TMessageReceiver(QObject* receiver)
{
    auto& registry = fnRegistry();
    std::lock_guard lock(registry.FMutex);
    FHandle = registry.FNextHandle++;
    registry.FReceivers.emplace(FHandle, receiver);
}

TMessageReceiver::~TMessageReceiver()
{
    auto& registry = fnRegistry();
    std::lock_guard lock(registry.FMutex);
    registry.FReceivers.erase(FHandle);
}

bool fnPostMessage(THandle target, int msg, qintptr wParam, qintptr lParam,
                   std::unique_ptr<TMessagePayload> payload)
{
    auto& registry = fnRegistry();
    std::lock_guard lock(registry.FMutex);
    const auto found = registry.FReceivers.find(target);
    if (found == registry.FReceivers.end())
        return false;
    QCoreApplication::postEvent(found->second,
                                new TMessageEvent(msg, wParam, lParam, std::move(payload)));
    return true;
}

bool fnPostMessage(QObject* target, int msg, qintptr wParam, qintptr lParam,
                   std::unique_ptr<TMessagePayload> payload)
{
    if (!target)
        return false;
    QCoreApplication::postEvent(target, new TMessageEvent(msg, wParam, lParam, std::move(payload)));
    return true;
}

bool fnIsReceiverAlive(THandle target)
{
    auto& registry = fnRegistry();
    std::lock_guard lock(registry.FMutex);
    return registry.FReceivers.count(target) != 0;
}

void prRemovePostedMessages(QObject* receiver, int msg)
{
    QCoreApplication::removePostedEvents(receiver, msg);
}

bool fnRemoveOnePostedMessage(QObject* receiver, int msg)
{
    std::vector<TRemovedCopy> copies;
    tRemovedCopies = &copies;
    tRemovedMsg = msg;
    QCoreApplication::removePostedEvents(receiver, msg);
    tRemovedCopies = nullptr;
    tRemovedMsg = 0;
    if (copies.empty())
        return false;
    // Qt removes by type only: all copies come out, the first is dropped and
    // the others go back in their order, behind what was posted meanwhile.
    if (copies.front().FReply)
        copies.front().FReply->prFinish();
    for (size_t i = 1; i < copies.size(); ++i) {
        auto* event = new TMessageEvent(msg, copies[i].FWParam, copies[i].FLParam, std::move(copies[i].FPayload));
        TMessageEventAccess::prSetReply(*event, std::move(copies[i].FReply));
        QCoreApplication::postEvent(receiver, event);
    }
    return true;
}

namespace {

// Delivers at once on the receiver's own thread (waiting there could never
// end); else posts and waits for the event to be handled or dropped.
// Called with the receiver known alive.
bool fnDeliverSent(QObject* target, TMessageEvent* event, const std::shared_ptr<TSendReply>& reply,
                   std::unique_lock<std::mutex>& registryLock, const std::atomic<bool>* abort, qintptr* result)
{
    if (target->thread() == QThread::currentThread()) {
        if (registryLock.owns_lock())
            registryLock.unlock();
        QCoreApplication::sendEvent(target, event);
        delete event;
    } else {
        QCoreApplication::postEvent(target, event);
        if (registryLock.owns_lock())
            registryLock.unlock();
    }
    return reply->fnWait(abort, result);
}

} // namespace

bool fnSendMessage(QObject* target, int msg, qintptr wParam, qintptr lParam,
                   std::unique_ptr<TMessagePayload> payload, const std::atomic<bool>* abort, qintptr* result)
{
    if (!target)
        return false;
    auto reply = std::make_shared<TSendReply>();
    auto* event = new TMessageEvent(msg, wParam, lParam, std::move(payload));
    TMessageEventAccess::prSetReply(*event, reply);
    std::unique_lock<std::mutex> noLock;
    return fnDeliverSent(target, event, reply, noLock, abort, result);
}

bool fnSendMessage(THandle target, int msg, qintptr wParam, qintptr lParam,
                   std::unique_ptr<TMessagePayload> payload, const std::atomic<bool>* abort, qintptr* result)
{
    auto& registry = fnRegistry();
    std::unique_lock lock(registry.FMutex);
    const auto found = registry.FReceivers.find(target);
    if (found == registry.FReceivers.end())
        return false;
    auto reply = std::make_shared<TSendReply>();
    auto* event = new TMessageEvent(msg, wParam, lParam, std::move(payload));
    TMessageEventAccess::prSetReply(*event, reply);
    return fnDeliverSent(found->second, event, reply, lock, abort, result);
}
