#include "NamedMutex.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include "Platform/RuntimeFolder.h"

namespace {

// The process recorded in the lock file of one place; 0 when there is none
// (no file, an empty record). False when the record cannot be read.
bool fnReadRecord(const QString& fileName, qsizetype place, qint64& pid)
{
    pid = 0;
    QString openError;
    const int handle = fnOpenRuntimeFolderFile(fileName, false, openError, place);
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

} // namespace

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
    // At least the first place: without any, its opening says why.
    const qsizetype places = std::max<qsizetype>(fnRuntimeFolders().size(), 1);
    std::vector<int> taken;
    const auto giveBack = [&taken] {
        for (const int handle : taken)
            ::close(handle);
    };
    for (qsizetype place = 0; place < places; ++place) {
        // Opened through the folder's descriptor: no link in its path is followed.
        QString openError;
        const int handle = fnOpenRuntimeFolderFile(FFileName, true, openError, place);
        if (handle < 0) {
            giveBack();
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
            giveBack();
            if (reason == EWOULDBLOCK)
                return nmAlreadyExists;
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(reason));
            return nmFailed;
        }
        taken.push_back(handle);
    }
    FHandles = std::move(taken);
    // Others see who holds the name without taking it (a restart waits so
    // for its new instance). Only the holder writes, so no reader sees a
    // record of a former holder longer than until its release.
    // A record that cannot be written only leaves the name's holder unseen.
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    for (const int handle : FHandles)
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
    // The holder records itself in every place; a place it could not use
    // has no record, or a former holder's.
    const qsizetype places = std::max<qsizetype>(fnRuntimeFolders().size(), 1);
    for (qsizetype place = 0; place < places; ++place) {
        qint64 recorded = 0;
        if (!fnReadRecord(FFileName, place, recorded))
            return false;
        if (recorded > 0) {
            pid = recorded;
            return true;
        }
    }
    return true;
}

void TNamedMutex::prRelease()
{
    // A record left behind names a process that no longer holds the name;
    // readers check that process.
    for (const int handle : FHandles) {
        [[maybe_unused]] const int cleared = ::ftruncate(handle, 0);
        // Closing the only descriptor of the open file ends its lock.
        ::close(handle);
    }
    FHandles.clear();
}
