#include "Messages.h"

#include <mutex>
#include <unordered_map>

#include <QCoreApplication>
#include <QObject>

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

} // namespace

TMessageEvent::TMessageEvent(int msg, qintptr wParam, qintptr lParam,
                             std::unique_ptr<TMessagePayload> payload)
    : QEvent(static_cast<QEvent::Type>(msg))
    , FWParam(wParam)
    , FLParam(lParam)
    , FPayload(std::move(payload))
{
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
