#include "Platform/WorkAside.h"

#include <thread>

#include <QEventLoop>

void prRunAside(const std::function<void()>& work)
{
    QEventLoop loop;
    // The loop outlives the thread: it is joined before the loop goes, and a
    // quit still queued then is dropped with the loop.
    std::thread thread([&work, &loop] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
}
