#include "Platform/NamedMutex.h"

#include <cerrno>

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int cRetryMs = 10;

}  // namespace

QString fnNamedMutexPath(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + name +
           QStringLiteral(".lock");
}

bool TNamedMutex::fnAcquire(const QString& name, int timeoutMs)
{
    const QString path = fnNamedMutexPath(name);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const TFileResult result = FLock.fnAcquire(path);
        if (result)
            return true;
        if (result.FErrno != EWOULDBLOCK || deadline.hasExpired())
            return false;
        QThread::msleep(cRetryMs);
    }
}
