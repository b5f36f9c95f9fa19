#include "Platform/Process.h"

#include <array>
#include <climits>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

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
    // The kernel's link text is already the absolute path.
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = ::readlink((procPath + QByteArrayLiteral("/exe")).constData(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    QString target = QFile::decodeName(QByteArray(buffer.data(), length));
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

// How a command line names a handed-over descriptor.
const QLatin1String cDescriptorPrefix("fd:");

// Owns one descriptor and closes it.
class TFd
{
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { prClose(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;

    int fnGet() const { return FFd; }
    void prReset(int fd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }
    void prClose() { prReset(); }

private:
    int FFd;
};

// A pipe whose ends close on exec, so no program started later holds them
// unless it is given one on purpose.
bool fnOpenPipe(TFd& readEnd, TFd& writeEnd)
{
    std::array<int, 2> fds{-1, -1};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0)
        return false;
    readEnd.prReset(fds[0]);
    writeEnd.prReset(fds[1]);
    return true;
}

bool fnWriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// What the helper processes of a start report through the status pipe: the
// started program's id, or the step that failed with its errno.
enum TStartReport : int32_t { srPid, srForkFailed, srExecFailed };

struct TStartRecord
{
    int32_t FKind;
    int32_t FValue;
};

// Runs in the forked processes, where only async-signal-safe calls are allowed.
void prReport(int fd, TStartReport kind, int32_t value)
{
    const TStartRecord record{kind, value};
    fnWriteAll(fd, reinterpret_cast<const char*>(&record), sizeof record);
}

// How far a child walks the descriptor numbers where the kernel cannot mark
// them all at once; read before the fork, since the child may not ask.
int fnDescriptorLimit()
{
    constexpr int cUnknownLimit = 65536;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > INT_MAX)
        return cUnknownLimit;
    return static_cast<int>(limit.rlim_cur);
}

// Runs in a forked child just before its exec, so async-signal-safe calls
// only: every descriptor above the standard streams closes at the exec, but
// the one handed on purpose (-1: none). Marked rather than closed, so that a
// pipe reporting a failed exec (ours, or QProcess's own) works until then.
void prCloseOnExecAllBut(int keptFd, int descriptorLimit)
{
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = STDERR_FILENO + 1; fd < descriptorLimit; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    if (keptFd > STDERR_FILENO)
        ::fcntl(keptFd, F_SETFD, 0);
}

[[noreturn]] void prRunGrandchild(char* const* argv, int secretFd, int statusFd, int descriptorLimit)
{
    prCloseOnExecAllBut(secretFd, descriptorLimit);
    // The new program starts with no blocked signals and the default
    // reaction to a broken pipe, whatever this process had set.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &standard, nullptr);
    ::execv(argv[0], argv);
    prReport(statusFd, srExecFailed, errno);
    ::_exit(127);
}

// The first child: a session of its own, then the program in a grandchild,
// so that the program is never this process's child.
[[noreturn]] void prRunChild(char* const* argv, int secretFd, int statusFd, int descriptorLimit)
{
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0)
        prRunGrandchild(argv, secretFd, statusFd, descriptorLimit);
    if (grandchild < 0)
        prReport(statusFd, srForkFailed, errno);
    else
        prReport(statusFd, srPid, static_cast<int32_t>(grandchild));
    ::_exit(0);
}

// Reads the helpers' reports until the last one has closed the pipe: the
// program's exec closes it, so a start is known to have run or failed.
TStartResult fnReadStartReports(int statusFd)
{
    TStartResult result;
    TStartRecord record{};
    for (;;) {
        const ssize_t got = ::read(statusFd, &record, sizeof record);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != static_cast<ssize_t>(sizeof record))
            break;
        // The program's failed exec may be told before its id.
        if (record.FKind == srPid)
            result.FPid = record.FValue;
        else
            result.FError = QStringLiteral("%1: %2")
                                .arg(record.FKind == srForkFailed ? QStringLiteral("fork") : QStringLiteral("exec"),
                                     QString::fromLocal8Bit(std::strerror(record.FValue)));
    }
    if (!result.FError.isEmpty())
        result.FPid = 0;
    else if (!result.fnStarted())
        result.FError = QStringLiteral("the start was not confirmed");
    return result;
}

QString fnErrnoText(const char* step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

// The descriptor a command-line argument names, or -1.
int fnNamedDescriptor(const QString& argument)
{
    if (!argument.startsWith(cDescriptorPrefix))
        return -1;
    bool isNumber = false;
    const int fd = argument.mid(cDescriptorPrefix.size()).toInt(&isNumber);
    // The standard streams are never a hand-over.
    return isNumber && fd > STDERR_FILENO ? fd : -1;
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

namespace {

std::atomic<uint64_t> gProcessListReads = 0;

}  // namespace

bool fnProcessMatches(qint64 pid, const QString& name, const QString& programFolder)
{
    if (pid <= 0 || pid == ::getpid())
        return false;
    const QString executable = fnExecutableOf(QString::number(pid));
    return !executable.isEmpty() && fnProgramNameMatches(executable, name) && fnIsInside(executable, programFolder);
}

uint64_t fnProcessListReadCount()
{
    return gProcessListReads;
}

QList<TProcessEntry> fnFindProcesses(const QString& name, const QString& programFolder)
{
    ++gProcessListReads;
    QList<TProcessEntry> found;
    const qint64 ownPid = ::getpid();
    // Read straight from the directory: a sorted listing would stat every
    // entry, and the list is read at each start.
    DIR* folder = ::opendir("/proc");
    if (!folder)
        return found;
    while (const dirent* item = ::readdir(folder)) {
        const QString entry = QString::fromLatin1(item->d_name);
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || pid == ownPid)
            continue;
        const QString executable = fnExecutableOf(entry);
        if (executable.isEmpty() || !fnProgramNameMatches(executable, name) || !fnIsInside(executable, programFolder))
            continue;
        found.append(TProcessEntry{pid, executable});
    }
    ::closedir(folder);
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

QString fnProcessExecutable(qint64 pid)
{
    return pid > 0 ? fnExecutableOf(QString::number(pid)) : QString();
}

bool fnWaitProcessEnd(qint64 pid, int timeoutMs)
{
    const TPidFd process(pid);
    return !process.fnIsOpen() || process.fnWaitEnded(timeoutMs);
}

TStartResult fnStartDetached(const QString& program, QStringList arguments, const QByteArray& secret,
                             qsizetype secretIndex)
{
    TStartResult result;
    if (!program.startsWith(QLatin1Char('/'))) {
        result.FError = QStringLiteral("not an absolute program path: %1").arg(program);
        return result;
    }
    if (secret.size() > cMaxHandedSecretSize) {
        result.FError = QStringLiteral("secret too long");
        return result;
    }
    TFd secretRead;
    TFd secretWrite;
    if (!secret.isEmpty()) {
        // Filled and closed before the start: the program reads to the end
        // and never waits for this process.
        if (!fnOpenPipe(secretRead, secretWrite)) {
            result.FError = fnErrnoText("pipe");
            return result;
        }
        if (!fnWriteAll(secretWrite.fnGet(), secret.constData(), static_cast<size_t>(secret.size()))) {
            result.FError = fnErrnoText("write");
            return result;
        }
        secretWrite.prClose();
        const QString name = cDescriptorPrefix + QString::number(secretRead.fnGet());
        arguments.insert(secretIndex >= 0 && secretIndex <= arguments.size() ? secretIndex : arguments.size(), name);
    }
    TFd statusRead;
    TFd statusWrite;
    if (!fnOpenPipe(statusRead, statusWrite)) {
        result.FError = fnErrnoText("pipe");
        return result;
    }
    // Everything the forked processes need is built before the fork.
    std::vector<QByteArray> encoded;
    encoded.push_back(program.toLocal8Bit());
    for (const QString& argument : std::as_const(arguments))
        encoded.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& item : encoded)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    const int descriptorLimit = fnDescriptorLimit();

    const pid_t child = ::fork();
    if (child < 0) {
        result.FError = fnErrnoText("fork");
        return result;
    }
    if (child == 0)
        prRunChild(argv.data(), secretRead.fnGet(), statusWrite.fnGet(), descriptorLimit);
    statusWrite.prClose();
    secretRead.prClose();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return fnReadStartReports(statusRead.fnGet());
}

bool fnReadHandedSecret(const QString& argument, QByteArray& secret, QString& error, int timeoutMs)
{
    secret.clear();
    const int fd = fnNamedDescriptor(argument);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        error = QStringLiteral("no handed-over pipe: %1").arg(argument);
        return false;
    }
    const TFd pipe(fd);
    QDeadlineTimer deadline(timeoutMs);
    char buffer[512];
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            error = ready == 0 ? QStringLiteral("the hand-over did not finish in time") : fnErrnoText("poll");
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = fnErrnoText("read");
            return false;
        }
        if (got == 0)
            return true;
        secret.append(buffer, got);
        if (secret.size() > cMaxHandedSecretSize) {
            secret.clear();
            error = QStringLiteral("secret too long");
            return false;
        }
    }
}

void prStartWithOwnStreamsOnly(QProcess& process)
{
    const int descriptorLimit = fnDescriptorLimit();
    process.setChildProcessModifier([descriptorLimit] { prCloseOnExecAllBut(-1, descriptorLimit); });
}
