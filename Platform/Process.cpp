#include "Platform/Process.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace {

// A pid file descriptor names one process for good, so a signal through it
// can never reach a later process that reuses the number.
class TPidFd
{
public:
    explicit TPidFd(qint64 pid)
        : FFd(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)))
    {
    }
    ~TPidFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TPidFd(const TPidFd&) = delete;
    TPidFd& operator=(const TPidFd&) = delete;

    bool fnIsOpen() const { return FFd >= 0; }
    bool fnSignal(int signal) const { return ::syscall(SYS_pidfd_send_signal, FFd, signal, nullptr, 0) == 0; }

    // True when the process has ended within the time (a zombie has ended).
    bool fnWaitEnded(int timeoutMs) const
    {
        pollfd entry{FFd, POLLIN, 0};
        int result = 0;
        do
            result = ::poll(&entry, 1, timeoutMs);
        while (result < 0 && errno == EINTR);
        return result > 0;
    }

private:
    int FFd;
};

QString fnBaseName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString fnWithoutExe(const QString& name)
{
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

// The running image of a process, or empty when it is not ours to see. A
// replaced executable reads "path (deleted)"; it still names the program.
QString fnExecutableOf(const QString& pidText)
{
    struct stat info {};
    const QByteArray procPath = QByteArrayLiteral("/proc/") + pidText.toLatin1();
    if (::stat(procPath.constData(), &info) != 0 || info.st_uid != ::geteuid())
        return {};
    QString target = QFile::symLinkTarget(QString::fromLatin1(procPath) + QStringLiteral("/exe"));
    const QLatin1String deleted(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

bool fnIsInside(const QString& executable, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return false;
    const QString prefix = canonicalFolder.endsWith(QLatin1Char('/')) ? canonicalFolder
                                                                       : canonicalFolder + QLatin1Char('/');
    const QString canonicalExecutable = QFileInfo(executable).canonicalFilePath();
    return (canonicalExecutable.isEmpty() ? executable : canonicalExecutable).startsWith(prefix);
}

}  // namespace

bool fnProgramNameMatches(const QString& executable, const QString& name)
{
    if (name.isEmpty())
        return false;
    const QString wanted = fnWithoutExe(name);
    const QString candidate = fnWithoutExe(name.contains(QLatin1Char('/')) ? executable : fnBaseName(executable));
    return candidate.compare(wanted, Qt::CaseInsensitive) == 0;
}

QList<TProcessEntry> fnFindProcesses(const QString& name, const QString& programFolder)
{
    QList<TProcessEntry> found;
    const qint64 ownPid = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || pid == ownPid)
            continue;
        const QString executable = fnExecutableOf(entry);
        if (executable.isEmpty() || !fnProgramNameMatches(executable, name) || !fnIsInside(executable, programFolder))
            continue;
        found.append(TProcessEntry{pid, executable});
    }
    return found;
}

bool fnEndProcess(const TProcessEntry& entry, int graceMs)
{
    if (entry.FPid <= 0 || entry.FPid == ::getpid())
        return false;
    const TPidFd process(entry.FPid);
    if (!process.fnIsOpen() || fnExecutableOf(QString::number(entry.FPid)) != entry.FExecutable ||
        !process.fnSignal(SIGTERM))
        return false;
    if (process.fnWaitEnded(graceMs))
        return true;
    if (!process.fnSignal(SIGKILL))
        return process.fnWaitEnded(0);
    return process.fnWaitEnded(graceMs);
}
