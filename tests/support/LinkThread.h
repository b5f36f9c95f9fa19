#pragma once

#include <atomic>
#include <mutex>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QThread>

#include "Platform/CopyData.h"

// A copy-data receiver on a thread of its own, as another program's window
// would be: a sender blocks while it waits for the answer. Records what came.
class TLinkThread
{
public:
    TLinkThread(const QString& linkName, qint64 answer)
    {
        FServer = new TCopyDataServer([this, answer](quint32 code, const QByteArray& data) {
            std::lock_guard lock(FMutex);
            FReceived.append({code, data});
            return answer;
        });
        FServer->moveToThread(&FThread);
        FThread.start();
        QMetaObject::invokeMethod(
            FServer, [this, linkName] { FListening = FServer->fnListen(linkName); }, Qt::BlockingQueuedConnection);
    }
    ~TLinkThread()
    {
        QMetaObject::invokeMethod(FServer, [this] { delete FServer; }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }
    TLinkThread(const TLinkThread&) = delete;
    TLinkThread& operator=(const TLinkThread&) = delete;

    bool fnListening() const { return FListening; }
    QList<QPair<quint32, QByteArray>> fnReceived() const
    {
        std::lock_guard lock(FMutex);
        return FReceived;
    }

private:
    QThread FThread;
    TCopyDataServer* FServer = nullptr;
    std::atomic<bool> FListening{false};
    mutable std::mutex FMutex;
    QList<QPair<quint32, QByteArray>> FReceived;
};
