#include "NamedMutex.h"

#include <cerrno>
#include <utility>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

TNamedMutex::TNamedMutex(QString name)
    : FName(std::move(name))
{
}

TNamedMutex::~TNamedMutex()
{
    prRelease();
}

QString TNamedMutex::fnLockPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + FName +
           QStringLiteral(".lock");
}

TNamedMutex::TCreateResult TNamedMutex::fnCreate(QString* error)
{
    if (fnHeld())
        return nmCreated;
    const QByteArray path = QFile::encodeName(fnLockPath());
    const int handle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return nmFailed;
    }
    int locked;
    do {
        locked = ::flock(handle, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int reason = errno;
        ::close(handle);
        if (reason == EWOULDBLOCK)
            return nmAlreadyExists;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(reason));
        return nmFailed;
    }
    FHandle = handle;
    return nmCreated;
}

bool TNamedMutex::fnWaitFor(int timeoutMs)
{
    constexpr int cRetryMs = 10;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const TCreateResult result = fnCreate();
        if (result != nmAlreadyExists)
            return result == nmCreated;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(cRetryMs);
    }
}

void TNamedMutex::prRelease()
{
    if (FHandle < 0)
        return;
    // Closing the only descriptor of the open file ends its lock.
    ::close(FHandle);
    FHandle = -1;
}
