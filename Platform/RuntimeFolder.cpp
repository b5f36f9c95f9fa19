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

// The account's data folder below its home: links the account made on the
// way to it are its own and followed once.
const QString cDataFolder = QStringLiteral(".local/share");
// The program's own parts, below the home's data folder or the session
// folder; never links.
const QStringList cOwnParts = {QStringLiteral("QXAgent"), QStringLiteral("runtime")};
// Where the account's session folders lie, one per user id.
const QString cSessionFolders = QStringLiteral("/run/user/");
// Hexadecimal digits of the program folder's digest in a name: enough to
// tell installations apart, short enough for a lock's name.
constexpr qsizetype cInstallationDigits = 16;

struct TSettledFolder
{
    QString FPath;     // empty when none can be used
    int FHandle = -1;  // the folder itself, kept open for the process's life
    QString FError;
    // The place could not hold the folder only because a folder could not
    // be made or written there (the errno); anything else (a link, a part
    // others may change) is a refusal no other place may stand in for.
    int FUnwritable = 0;
    QString FNote;  // said once when the folder was found
};

// Where the folder may lie: the home, and the session folder that stands in
// for it.
struct TAccountFolders
{
    QString FHome;
    QString FSession;
};

// The places of the account that can hold the folder now, in the order its
// locks are taken (the home's first); none with the reason, and what is to
// be said once.
struct TSettledPlaces
{
    std::vector<TSettledFolder> FUsable;
    QString FError;
    QString FNote;
};

std::mutex gSettleMutex;
// By home and session folder; a program has only one. Descriptors stay
// open: a lock being taken on one must never see it closed.
std::map<QString, TSettledPlaces> gSettled;
TAccountFolders gNamed;  // named by tests; an empty home: the account's own
QString gInstallation;   // named by the patcher; empty: the running program's folder
// What fnInstallationName adds for that folder, taken at its first use:
// every lock named by it names it, and the folder's real path and digest
// are the same each time.
QString gInstallationPart;

std::mutex gNoteMutex;
TRuntimeFolderLog gNoteLog;
QStringList gNotedTexts;  // said already, once each
QString gPendingNote;     // made while nobody listened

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

// The folders the user database and the session manager give the account,
// or, in a build for the tests, those a test named for the programs it
// starts.
TAccountFolders fnAccountFolders()
{
#ifdef QX_TEST_HOOKS
    if (const QString home = qEnvironmentVariable(cTestRuntimeHomeVariable); !home.isEmpty())
        return {home, qEnvironmentVariable(cTestSessionFolderVariable)};
#endif
    return {fnAccountHome(), cSessionFolders + QString::number(::geteuid())};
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

QString fnModeText(mode_t mode)
{
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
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
        return QStringLiteral("writable by others (mode %1)").arg(fnModeText(info.st_mode));
    if ((info.st_mode & S_IWGRP) && !sticky && !fnIsPrivateGroup(info.st_gid))
        return QStringLiteral("writable by group %1 (mode %2)").arg(info.st_gid).arg(fnModeText(info.st_mode));
    return {};
}

// Empty when the folder is the account's own and open to nobody else, as a
// session folder must be; else why not.
QString fnNotOwnerOnly(const struct stat& info)
{
    if (info.st_uid != ::geteuid())
        return QStringLiteral("owned by user %1").arg(info.st_uid);
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("open to others (mode %1)").arg(fnModeText(info.st_mode));
    return {};
}

// The way from "/" to the folder: the place's existing folders with their
// links resolved, then the folders still to be made, then the program's own
// parts. The part at FOwnerOnly, when there is one, must be the account's
// own and open to nobody else.
struct TFolderWay
{
    QStringList FParts;
    qsizetype FOwnerOnly = -1;
};

TFolderWay fnWayThrough(const QString& resolvedFolder, const QStringList& below)
{
    QString existing = QDir::cleanPath(resolvedFolder);
    QStringList missing;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    return {real.split(QLatin1Char('/'), Qt::SkipEmptyParts) + missing + below, -1};
}

TSettledFolder fnFailed(const QString& path, const QString& reason)
{
    return {QString(), -1, path + QStringLiteral(": ") + reason, 0, QString()};
}

TSettledFolder fnUnwritable(const QString& path, int error)
{
    return {QString(), -1, path + QStringLiteral(": ") + fnErrnoText(error), error, QString()};
}

// Walks from "/" one folder at a time by descriptor, never through a link,
// creating what is missing (0700), and checks each part as it is held: what
// was checked is what is used, whatever is renamed meanwhile.
TSettledFolder fnWalk(const TFolderWay& way)
{
    QString path = QStringLiteral("/");
    int handle = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return fnFailed(path, fnErrnoText(errno));
    for (qsizetype index = 0; index < way.FParts.size(); ++index) {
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
        const QByteArray name = QFile::encodeName(way.FParts[index]);
        const QString next = QDir::cleanPath(path + QLatin1Char('/') + way.FParts[index]);
        int child = ::openat(handle, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0 && errno == ENOENT) {
            if (::mkdirat(handle, name.constData(), 0700) != 0 && errno != EEXIST) {
                const int error = errno;
                ::close(handle);
                return fnUnwritable(next, error);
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
        if (index == way.FOwnerOnly) {
            const QString reason = ::fstat(handle, &info) == 0 ? fnNotOwnerOnly(info) : fnErrnoText(errno);
            if (!reason.isEmpty()) {
                ::close(handle);
                return fnFailed(path, reason);
            }
        }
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
        return error == EROFS ? fnUnwritable(path, error) : fnFailed(path, fnErrnoText(error));
    }
    // A folder made while its file system was writable cannot take a lock
    // file once it is mounted read-only.
    if (::faccessat(handle, ".", W_OK, AT_EACCESS) != 0) {
        const int error = errno;
        ::close(handle);
        return fnUnwritable(path, error);
    }
    return {path, handle, QString(), 0, QString()};
}

// In the home's data folder.
TSettledFolder fnSettleInHome(const QString& home)
{
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return {QString(), -1, QStringLiteral("the account has no home in the user database"), ENOENT, QString()};
    if (!QFileInfo(home).isDir())
        return {QString(), -1, QStringLiteral("the account's home %1 in the user database does not exist").arg(home),
                ENOENT, QString()};
    TSettledFolder settled = fnWalk(fnWayThrough(home + QLatin1Char('/') + cDataFolder, cOwnParts));
    if (settled.FUnwritable != 0)
        settled.FError = QStringLiteral("the account's home %1 in the user database is %2 (%3)")
                             .arg(home,
                                  settled.FUnwritable == EROFS ? QStringLiteral("read-only")
                                                               : QStringLiteral("not writable"),
                                  settled.FError);
    return settled;
}

// In the account's session folder, which must be its own and closed.
TSettledFolder fnSettleInSession(const QString& session)
{
    if (session.isEmpty())
        return fnFailed(QStringLiteral("the session folder"), QStringLiteral("none"));
    if (!QFileInfo(session).isDir())
        return fnFailed(session, QStringLiteral("does not exist"));
    TFolderWay way = fnWayThrough(session, cOwnParts);
    way.FOwnerOnly = way.FParts.size() - cOwnParts.size() - 1;
    return fnWalk(way);
}

// Both settled places are one folder (a home in the session folder).
bool fnSameFolder(const TSettledFolder& first, const TSettledFolder& second)
{
    struct stat firstInfo {};
    struct stat secondInfo {};
    return ::fstat(first.FHandle, &firstInfo) == 0 && ::fstat(second.FHandle, &secondInfo) == 0 &&
           firstInfo.st_dev == secondInfo.st_dev && firstInfo.st_ino == secondInfo.st_ino;
}

// The home's folder and the session folder's, each where it can be used
// now. The home's state may change between two starts (remounted, created,
// space freed), so a lock of the account is held in both: a start that can
// use only one of them still meets a start that used the other.
TSettledPlaces fnSettle(const TAccountFolders& account)
{
    TSettledFolder inHome = fnSettleInHome(account.FHome);
    // A home that others could change is refused; nothing stands in for it.
    if (inHome.FHandle < 0 && inHome.FUnwritable == 0)
        return {{}, inHome.FError, QString()};
    TSettledFolder inSession = fnSettleInSession(account.FSession);
    TSettledPlaces places;
    if (inHome.FHandle >= 0) {
        places.FUsable.push_back(inHome);
        // One folder is locked once: a second lock of one process on it
        // would meet its own first.
        if (inSession.FHandle >= 0 && fnSameFolder(inHome, inSession))
            ::close(inSession.FHandle);
        else if (inSession.FHandle >= 0)
            places.FUsable.push_back(inSession);
        return places;
    }
    if (inSession.FHandle < 0) {
        places.FError = inHome.FError + QStringLiteral("; no session folder stands in: ") + inSession.FError +
                        QStringLiteral(" (the account needs a writable home or a session folder of its own)");
        return places;
    }
    places.FNote = QStringLiteral("잠금 파일을 홈 폴더에 둘 수 없어 세션 폴더 %1에 둡니다: %2")
                       .arg(inSession.FPath, inHome.FError);
    places.FUsable.push_back(inSession);
    return places;
}

void prNote(const QString& text)
{
    TRuntimeFolderLog log;
    {
        const std::lock_guard lock(gNoteMutex);
        if (gNotedTexts.contains(text))
            return;
        gNotedTexts.append(text);
        if (!gNoteLog) {
            gPendingNote = text;
            return;
        }
        log = gNoteLog;
    }
    log(text);
}

const TSettledPlaces& fnSettled()
{
    const TSettledPlaces* settled = nullptr;
    {
        const std::lock_guard lock(gSettleMutex);
        // The user database is asked once: a lock or link is made often.
        static const TAccountFolders account = fnAccountFolders();
        const TAccountFolders& folders = gNamed.FHome.isEmpty() ? account : gNamed;
        const QString key = folders.FHome + QLatin1Char('\n') + folders.FSession;
        auto found = gSettled.find(key);
        if (found == gSettled.end())
            found = gSettled.emplace(key, fnSettle(folders)).first;
        settled = &found->second;
    }
    if (!settled->FError.isEmpty())
        prNote(QStringLiteral("잠금 파일을 둘 폴더를 쓸 수 없습니다: %1").arg(settled->FError));
    else if (!settled->FNote.isEmpty())
        prNote(settled->FNote);
    return *settled;
}

} // namespace

QString fnRuntimeFolder()
{
    const TSettledPlaces& places = fnSettled();
    return places.FUsable.empty() ? QString() : places.FUsable.front().FPath;
}

QStringList fnRuntimeFolders()
{
    QStringList folders;
    for (const TSettledFolder& place : fnSettled().FUsable)
        folders.append(place.FPath);
    return folders;
}

QString fnRuntimeFolderFile(const QString& name)
{
    const QString folder = fnRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

int fnOpenRuntimeFolderFile(const QString& name, bool create, QString& error, qsizetype place)
{
    const TSettledPlaces& places = fnSettled();
    if (place < 0 || place >= qsizetype(places.FUsable.size())) {
        error = places.FUsable.empty() ? places.FError : QStringLiteral("no lock folder %1").arg(place);
        errno = ENOTDIR;
        return -1;
    }
    const TSettledFolder& folder = places.FUsable[size_t(place)];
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

void prSetRuntimeHome(const QString& home, const QString& sessionFolder)
{
    const std::lock_guard lock(gSettleMutex);
    gNamed = {home, sessionFolder};
}
