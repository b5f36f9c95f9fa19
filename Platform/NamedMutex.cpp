#include "NamedMutex.h"

#include <cerrno>
#include <utility>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include "Platform/RuntimeFolder.h"

TNamedMutex::TNamedMutex(QString name)
    : FName(std::move(name))
    , FFileName(FName + QStringLiteral(".lock"))
{
}

TNamedMutex::~TNamedMutex()
{
    prRelease();
}

QString TNamedMutex::fnLockPath() const
{
    return fnRuntimeFolderFile(FFileName);
}

TNamedMutex::TCreateResult TNamedMutex::fnCreate(QString* error)
{
    if (fnHeld())
        return nmCreated;
    // Opened through the folder's descriptor: no link in its path is followed.
    QString openError;
    const int handle = fnOpenRuntimeFolderFile(FFileName, true, openError);
    if (handle < 0) {
        if (error)
            *error = QStringLiteral("the lock of %1: %2").arg(FName, openError);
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
    // Others see who holds the name without taking it (a restart waits so
    // for its new instance). Only the holder writes, so no reader sees a
    // record of a former holder longer than until its release.
    // A record that cannot be written only leaves the name's holder unseen.
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    if (::ftruncate(handle, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(handle, pid.constData(), size_t(pid.size()), 0);
    }
    return nmCreated;
}

bool TNamedMutex::fnWaitFor(int timeoutMs, QString* error)
{
    constexpr int cRetryMs = 10;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const TCreateResult result = fnCreate(error);
        if (result != nmAlreadyExists)
            return result == nmCreated;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(cRetryMs);
    }
}

bool TNamedMutex::fnReadHolder(qint64& pid) const
{
    pid = 0;
    QString openError;
    const int handle = fnOpenRuntimeFolderFile(FFileName, false, openError);
    if (handle < 0)
        return errno == ENOENT;
    // A pid has at most a few digits; anything longer is not a record.
    char record[32];
    ssize_t size;
    do {
        size = ::pread(handle, record, sizeof record, 0);
    } while (size < 0 && errno == EINTR);
    ::close(handle);
    if (size < 0)
        return false;
    const QByteArray text = QByteArray(record, qsizetype(size)).trimmed();
    if (text.isEmpty())
        return true;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value <= 0)
        return false;
    pid = value;
    return true;
}

void TNamedMutex::prRelease()
{
    if (FHandle < 0)
        return;
    // A record left behind names a process that no longer holds the name;
    // readers check that process.
    [[maybe_unused]] const int cleared = ::ftruncate(FHandle, 0);
    // Closing the only descriptor of the open file ends its lock.
    ::close(FHandle);
    FHandle = -1;
}
