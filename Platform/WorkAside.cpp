#include "Platform/WorkAside.h"

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>

void prRunAside(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    // Wakes the waiting thread; outlives the worker, which is joined first,
    // and a wake still queued then is dropped with it.
    QObject waker;
    std::thread thread([&work, &done, &waker] {
        work();
        done = true;
        QMetaObject::invokeMethod(&waker, [] {}, Qt::QueuedConnection);
    });
    // Not a nested loop of its own: one would return at once while the
    // application is being asked to quit, and the window would freeze.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    thread.join();
}
