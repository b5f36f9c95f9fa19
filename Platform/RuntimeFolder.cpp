#include "Platform/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// Below the home; shared by every program of the user (the agent and its
// patcher meet at the same lock files).
const QStringList cFolderParts = {QStringLiteral(".local"), QStringLiteral("share"), QStringLiteral("QXAgent"),
                                  QStringLiteral("runtime")};
// Hexadecimal digits of the program folder's digest in a name: enough to
// tell installations apart, short enough for a link's path.
constexpr qsizetype cInstallationDigits = 16;

struct TSettledFolder
{
    QString FPath;     // empty when none can be used
    int FHandle = -1;  // the folder itself, kept open for the process's life
    QString FError;
};

std::mutex gSettleMutex;
// By home; a program has only one. Descriptors stay open: a lock being taken
// on one must never see it closed.
std::map<QString, TSettledFolder> gSettled;
QString gHome;          // named by tests; empty: the account's own
QString gInstallation;  // named by the patcher; empty: the running program's folder
// What fnInstallationName adds for that folder, taken at its first use:
// every lock and link names it, and the folder's real path and digest are
// the same each time.
QString gInstallationPart;

std::mutex gNoteMutex;
TRuntimeFolderLog gNoteLog;
QStringList gNotedErrors;  // said already, once each
QString gPendingNote;      // made while nobody listened

QString fnErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The account's home in the user database; empty when it has none.
QString fnAccountHome()
{
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &user, buffer.data(), buffer.size(), &found) != 0 || !found || !user.pw_dir)
        return {};
    return QFile::decodeName(user.pw_dir);
}

// The group is the user's private one (named as the user, the user's primary
// group, no other member): its write right is the user's own.
bool fnIsPrivateGroup(gid_t group)
{
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* userFound = nullptr;
    if (::getpwuid_r(::geteuid(), &user, buffer.data(), buffer.size(), &userFound) != 0 || !userFound ||
        user.pw_gid != group)
        return false;
    const QByteArray userName(user.pw_name);
    std::vector<char> groupBuffer(16384);
    struct group entry {};
    struct group* groupFound = nullptr;
    if (::getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &groupFound) != 0 || !groupFound ||
        userName != entry.gr_name)
        return false;
    for (char** member = entry.gr_mem; member && *member; ++member)
        if (userName != *member)
            return false;
    return true;
}

// Empty when nobody but this user (and root) can change what the folder
// holds; else why not.
QString fnOthersCanChange(const struct stat& info)
{
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("not a folder");
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return QStringLiteral("owned by user %1").arg(info.st_uid);
    const bool sticky = (info.st_mode & S_ISVTX) != 0;
    if ((info.st_mode & S_IWOTH) && !sticky)
        return QStringLiteral("writable by others (mode %1)").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if ((info.st_mode & S_IWGRP) && !sticky && !fnIsPrivateGroup(info.st_gid))
        return QStringLiteral("writable by group %1 (mode %2)")
            .arg(info.st_gid)
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

// The parts from "/" to the folder: the home's existing part with its
// links resolved, then what is still missing, then our own parts.
QStringList fnFolderParts(const QString& home)
{
    QString existing = QDir::cleanPath(home);
    QStringList missing;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    return real.split(QLatin1Char('/'), Qt::SkipEmptyParts) + missing + cFolderParts;
}

TSettledFolder fnFailed(const QString& path, const QString& reason)
{
    return {QString(), -1, path + QStringLiteral(": ") + reason};
}

// Walks from "/" one folder at a time by descriptor, never through a link,
// creating what is missing (0700), and checks each part as it is held: what
// was checked is what is used, whatever is renamed meanwhile.
TSettledFolder fnSettle(const QString& home)
{
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return fnFailed(home, QStringLiteral("no home folder in the user database"));
    const QStringList parts = fnFolderParts(home);
    QString path = QStringLiteral("/");
    int handle = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return fnFailed(path, fnErrnoText(errno));
    for (qsizetype index = 0; index < parts.size(); ++index) {
        struct stat info {};
        if (::fstat(handle, &info) != 0) {
            const int error = errno;
            ::close(handle);
            return fnFailed(path, fnErrnoText(error));
        }
        if (const QString reason = fnOthersCanChange(info); !reason.isEmpty()) {
            ::close(handle);
            return fnFailed(path, reason);
        }
        const QByteArray name = QFile::encodeName(parts[index]);
        const QString next = QDir::cleanPath(path + QLatin1Char('/') + parts[index]);
        int child = ::openat(handle, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0 && errno == ENOENT) {
            if (::mkdirat(handle, name.constData(), 0700) != 0 && errno != EEXIST) {
                const int error = errno;
                ::close(handle);
                return fnFailed(next, fnErrnoText(error));
            }
            child = ::openat(handle, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        const int error = errno;
        ::close(handle);
        if (child < 0)
            return fnFailed(next, error == ELOOP || error == ENOTDIR ? QStringLiteral("a link or not a folder")
                                                                     : fnErrnoText(error));
        handle = child;
        path = next;
    }
    // The folder itself is ours alone; one of ours found open to others is
    // closed through its descriptor, so a link never lends it another's rights.
    struct stat info {};
    if (::fstat(handle, &info) != 0 || info.st_uid != ::geteuid()) {
        const uid_t owner = info.st_uid;
        ::close(handle);
        return fnFailed(path, QStringLiteral("owned by user %1").arg(owner));
    }
    if ((info.st_mode & 077) != 0 && ::fchmod(handle, info.st_mode & 0700) != 0) {
        const int error = errno;
        ::close(handle);
        return fnFailed(path, fnErrnoText(error));
    }
    return {path, handle, QString()};
}

void prNote(const QString& error)
{
    TRuntimeFolderLog log;
    QString text;
    {
        const std::lock_guard lock(gNoteMutex);
        if (gNotedErrors.contains(error))
            return;
        gNotedErrors.append(error);
        text = QStringLiteral("잠금 파일을 둘 폴더를 쓸 수 없습니다: %1").arg(error);
        if (!gNoteLog) {
            gPendingNote = text;
            return;
        }
        log = gNoteLog;
    }
    log(text);
}

const TSettledFolder& fnSettled()
{
    const TSettledFolder* settled = nullptr;
    {
        const std::lock_guard lock(gSettleMutex);
        // The user database is asked once: a lock or link is made often.
        static const QString accountHome = fnAccountHome();
        const QString home = gHome.isEmpty() ? accountHome : gHome;
        auto found = gSettled.find(home);
        if (found == gSettled.end())
            found = gSettled.emplace(home, fnSettle(home)).first;
        settled = &found->second;
    }
    if (!settled->FError.isEmpty())
        prNote(settled->FError);
    return *settled;
}

} // namespace

QString fnRuntimeFolder()
{
    return fnSettled().FPath;
}

QString fnRuntimeFolderFile(const QString& name)
{
    const QString folder = fnRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

int fnOpenRuntimeFolderFile(const QString& name, bool create, QString& error)
{
    const TSettledFolder& folder = fnSettled();
    if (folder.FHandle < 0) {
        error = folder.FError;
        errno = ENOTDIR;
        return -1;
    }
    const QByteArray native = QFile::encodeName(name);
    const int flags = (create ? O_RDWR | O_CREAT : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC;
    int handle;
    do {
        handle = ::openat(folder.FHandle, native.constData(), flags, 0600);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        const int reason = errno;
        error = folder.FPath + QLatin1Char('/') + name + QStringLiteral(": ") + fnErrnoText(reason);
        errno = reason;
    }
    return handle;
}

void prSetRuntimeFolderLog(TRuntimeFolderLog log)
{
    QString pending;
    {
        const std::lock_guard lock(gNoteMutex);
        gNoteLog = log;
        if (log)
            pending = std::exchange(gPendingNote, QString());
    }
    if (!pending.isEmpty())
        log(pending);
}

QString fnInstallationName(const QString& name)
{
    const std::lock_guard lock(gSettleMutex);
    if (gInstallationPart.isEmpty()) {
        QString folder = gInstallation;
        if (folder.isEmpty())
            folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
        // One installation reached through a link or written with a trailing
        // "/" is still one.
        const QString real = QFileInfo(folder).canonicalFilePath();
        const QString path = real.isEmpty() ? QDir::cleanPath(folder) : real;
        const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex();
        gInstallationPart = QLatin1Char('.') + QString::fromLatin1(digest.left(cInstallationDigits));
    }
    return name + gInstallationPart;
}

void prSetRuntimeInstallation(const QString& programFolder)
{
    const std::lock_guard lock(gSettleMutex);
    gInstallation = programFolder;
    gInstallationPart.clear();
}

void prSetRuntimeHome(const QString& home)
{
    const std::lock_guard lock(gSettleMutex);
    gHome = home;
}
