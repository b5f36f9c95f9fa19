/*
 * Wraps POSIX file calls so that written bytes and changed names reach the disk. Every step
 * retries on EINTR and reports failure as a TFileResult carrying errno and a readable message;
 * before writes, syncs, truncations and renames it asks fnFaultPoint, whose nonzero answer fails
 * the step. fnWriteWholeFile ties the pieces together: it follows links to the final path, removes
 * left new files whose writers are gone, creates a locked random sibling, sets its mode, writes
 * and syncs it, then renames it over the target and syncs the folder. Writers and clean-up agree
 * through flock, since a writer holds its sibling locked until the rename. TFileLock uses flock on
 * an owner-only lock file.
 */
#include "Platform/DurableFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "Platform/FaultPoint.h"

namespace {

// Paths reach the system as UTF-8 bytes, whatever the locale.
QByteArray fnNative(const QString& path)
{
    return path.toUtf8();
}

// For example "a.txt" gives ".", "/a.txt" gives "/", and "/x/a.txt" gives "/x".
QString fnFolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Interrupted system calls start again; every other result stands.
template <typename TCall>
auto fnRetry(TCall call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// The process's umask, read without changing it (umask() would, for every
// thread, for a moment).
mode_t fnUmask()
{
    // Looks for the octal "Umask:" line of the kernel's status file; when the file or the line is
    // missing, 022 is assumed.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
        }
    }
    return 022;
}

// A nonzero answer for this step becomes a failure carrying that errno, just as if the system call
// had failed with it.
TFileResult fnAsk(TFaultStep step, const char* name, const QString& path)
{
    const int error = fnFaultPoint(step, path);
    return error == 0 ? TFileResult{} : TFileResult::fnError(name, path, error);
}

}  // namespace

// The message reads "step path: strerror text", for example "rename /x/a: No such file or
// directory".
TFileResult TFileResult::fnError(const char* step, const QString& path, int error)
{
    TFileResult result;
    result.FErrno = error;
    result.FMessage = QString::fromLatin1(step) + QStringLiteral(" ") + path + QStringLiteral(": ") +
                      QString::fromLocal8Bit(std::strerror(error));
    return result;
}

TDurableFile::~TDurableFile()
{
    prClose();
}

// The moved-from object is left holding -1, so its destructor closes nothing.
TDurableFile::TDurableFile(TDurableFile&& other) noexcept
    : FFd(std::exchange(other.FFd, -1)), FPath(std::move(other.FPath))
{
}

TDurableFile& TDurableFile::operator=(TDurableFile&& other) noexcept
{
    // Without this guard a self-move would close the descriptor it keeps.
    if (this != &other) {
        prClose();
        FFd = std::exchange(other.FFd, -1);
        FPath = std::move(other.FPath);
    }
    return *this;
}

void TDurableFile::prClose()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

TFileResult TDurableFile::fnOpen(const QString& path, int flags)
{
    prClose();
    FPath = path;
    const QByteArray native = fnNative(path);
    // The 0600 mode matters only when the flags create the file; O_CLOEXEC keeps the descriptor
    // out of child processes.
    FFd = fnRetry([&] { return ::open(native.constData(), flags | O_CLOEXEC, 0600); });
    return FFd >= 0 ? TFileResult{} : TFileResult::fnError("open", path, errno);
}

TFileResult TDurableFile::fnCreateExclusive(const QString& path)
{
    return fnOpen(path, O_WRONLY | O_CREAT | O_EXCL);
}

TFileResult TDurableFile::fnOpenReadWrite(const QString& path, bool create)
{
    return fnOpen(path, O_RDWR | (create ? O_CREAT : 0));
}

TFileResult TDurableFile::fnOpenWrite(const QString& path)
{
    return fnOpen(path, O_WRONLY);
}

TFileResult TDurableFile::fnWriteFully(const QByteArray& bytes, int64_t offset)
{
    qsizetype done = 0;
    // pwrite may write less than asked, so each pass continues from the first unwritten byte at
    // offset + done.
    while (done < bytes.size()) {
        if (TFileResult asked = fnAsk(fsWrite, "write", FPath); !asked)
            return asked;
        const ssize_t written = fnRetry([&] {
            return ::pwrite(FFd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                            static_cast<off_t>(offset + done));
        });
        if (written < 0)
            return TFileResult::fnError("write", FPath, errno);
        // If nothing is written while bytes remain, the loop would never end; this is reported
        // with FShortWrite set and no errno.
        if (written == 0) {
            TFileResult result;
            result.FShortWrite = true;
            result.FMessage = QStringLiteral("write ") + FPath + QStringLiteral(": nothing written");
            return result;
        }
        done += written;
    }
    return {};
}

TFileResult TDurableFile::fnReadAt(int64_t offset, int64_t count, QByteArray& bytes)
{
    // The buffer is sized for count and then shrunk to what was read, so reading past the end
    // still succeeds: count 100 at offset 950 of a 1000-byte file gives 50 bytes.
    bytes.resize(static_cast<qsizetype>(count));
    int64_t done = 0;
    while (done < count) {
        const ssize_t read = fnRetry([&] {
            return ::pread(FFd, bytes.data() + done, static_cast<size_t>(count - done),
                           static_cast<off_t>(offset + done));
        });
        if (read < 0)
            return TFileResult::fnError("read", FPath, errno);
        if (read == 0)
            break;
        done += read;
    }
    bytes.resize(static_cast<qsizetype>(done));
    return {};
}

TFileResult TDurableFile::fnSync()
{
    if (TFileResult asked = fnAsk(fsSync, "fsync", FPath); !asked)
        return asked;
    return fnRetry([&] { return ::fsync(FFd); }) == 0 ? TFileResult{} : TFileResult::fnError("fsync", FPath, errno);
}

TFileResult TDurableFile::fnTruncate(int64_t size)
{
    if (TFileResult asked = fnAsk(fsTruncate, "truncate", FPath); !asked)
        return asked;
    return fnRetry([&] { return ::ftruncate(FFd, static_cast<off_t>(size)); }) == 0
               ? TFileResult{}
               : TFileResult::fnError("truncate", FPath, errno);
}

TFileResult TDurableFile::fnSetMode(int mode)
{
    return ::fchmod(FFd, static_cast<mode_t>(mode)) == 0 ? TFileResult{} : TFileResult::fnError("chmod", FPath, errno);
}

TFileResult TDurableFile::fnLockNamed()
{
    // A file system that keeps no locks lets nobody lock the file: no
    // clean-up can take it for left there either.
    if (fnRetry([&] { return ::flock(FFd, LOCK_EX | LOCK_NB); }) != 0 && errno != ENOLCK && errno != EOPNOTSUPP)
        return TFileResult::fnError("lock", FPath, errno);
    // A zero link count means the name was unlinked between open and lock, for instance by
    // prRemoveLeftNewFiles. A lock on a nameless file guards nothing, so ENOENT tells the caller
    // to choose another name.
    struct stat status {};
    if (::fstat(FFd, &status) != 0)
        return TFileResult::fnError("stat", FPath, errno);
    return status.st_nlink > 0 ? TFileResult{} : TFileResult::fnError("lock", FPath, ENOENT);
}

QString fnFinalPath(const QString& path)
{
    // As many links as the system itself follows in one path.
    constexpr int cMaxLinks = 40;
    QString final = path;
    // Follows symbolic links by hand, resolving relative targets against the link's own folder. It
    // stops at a path that is not a link or whose target cannot be read, or after 40 steps.
    for (int link = 0; link < cMaxLinks; ++link) {
        const QByteArray native = fnNative(final);
        struct stat status {};
        if (::lstat(native.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return final;
        char buffer[4096];
        const ssize_t length = ::readlink(native.constData(), buffer, sizeof buffer - 1);
        if (length <= 0)
            return final;
        const QString target = QString::fromUtf8(buffer, static_cast<qsizetype>(length));
        final = target.startsWith(QLatin1Char('/')) ? target : fnFolderOf(final) + QLatin1Char('/') + target;
    }
    return final;
}

namespace {

constexpr int cNewFileDigits = 8;
const QString cNewFileEnding = QStringLiteral(".new");
const QString cLinkEnding = QStringLiteral(".link");

// "<name>.<8 hex digits><ending>", a sibling of the name made by fnRandomSibling.
bool fnIsSiblingOf(QStringView entry, QStringView name, const QString& ending)
{
    // The exact length is checked first. For name "a.ini" and ending ".new", only entries of 5 + 1
    // + 8 + 4 = 18 characters, such as "a.ini.01a2b3c4.new", can match, and only lower-case hex
    // digits are accepted.
    if (entry.size() != name.size() + 1 + cNewFileDigits + ending.size() || !entry.startsWith(name) ||
        entry[name.size()] != QLatin1Char('.') || !entry.endsWith(ending))
        return false;
    for (const QChar digit : entry.mid(name.size() + 1, cNewFileDigits)) {
        const bool decimal = digit >= QLatin1Char('0') && digit <= QLatin1Char('9');
        if (!decimal && !(digit >= QLatin1Char('a') && digit <= QLatin1Char('f')))
            return false;
    }
    return true;
}

// "<path>.<8 random hex digits><ending>": a name beside the path for a file
// that is renamed over it once complete.
QString fnRandomSibling(const QString& path, const QString& ending)
{
    // The 32-bit random number is padded to 8 lower-case hex digits, which is exactly the form
    // fnIsSiblingOf accepts.
    return path + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), cNewFileDigits, 16,
                                            QLatin1Char('0')) +
           ending;
}

// The siblings of the path with the ending that are in its folder, as native paths.
QList<QByteArray> fnSiblingsOf(const QString& path, const QString& ending)
{
    const QString folder = fnFolderOf(path);
    const QStringView name = QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QList<QByteArray> siblings;
    // Hidden and system entries are listed too, so siblings of dot-named files are found.
    for (const QString& entry :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (fnIsSiblingOf(entry, name, ending))
            siblings.append(fnNative(folder + QLatin1Char('/') + entry));
    }
    return siblings;
}

}  // namespace

void prRemoveLeftNewFiles(const QString& path)
{
    for (const QByteArray& native : fnSiblingsOf(path, cNewFileEnding)) {
        // Every writer holds its new file locked until the rename: one that
        // can be locked is one whose writer has gone.
        const int fd =
            fnRetry([&] { return ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        // The name is removed only when it is a regular file, its lock is free, and the name still
        // leads to the locked inode. A file that a writer renamed or replaced in the meantime is
        // kept.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            fnRetry([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0 && ::lstat(native.constData(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(native.constData());
        ::close(fd);
    }
}

void prRemoveLeftLinkNames(const QString& path)
{
    // Unlike new files, link siblings are removed without any lock check.
    for (const QByteArray& native : fnSiblingsOf(path, cLinkEnding))
        ::unlink(native.constData());
}

TFileResult fnWriteWholeFile(const QString& requested, const QByteArray& bytes, int mode)
{
    // The rename targets the end of the link chain, so the file a link leads to is replaced and
    // the link itself stays.
    const QString path = fnFinalPath(requested);
    prRemoveLeftNewFiles(path);
    // A negative mode keeps the existing file's permission bits; for a new file it takes 0666 less
    // the umask, as open would, so umask 022 gives 0644.
    if (mode < 0) {
        struct stat target {};
        mode = ::stat(fnNative(path).constData(), &target) == 0 ? static_cast<int>(target.st_mode & 07777)
                                                                 : 0666 & ~static_cast<int>(fnUmask());
    }
    // A name is taken by another writer (EEXIST) or by a clean-up that got
    // to the new file before its lock (ENOENT, EWOULDBLOCK): another name.
    constexpr int cMaxNames = 100;
    TDurableFile file;
    QString temporary;
    TFileResult result;
    // At most 100 random names are tried. When every attempt fails, result still holds the last
    // error and is returned below.
    for (int attempt = 0; attempt < cMaxNames; ++attempt) {
        temporary = fnRandomSibling(path, cNewFileEnding);
        result = file.fnCreateExclusive(temporary);
        if (result.FErrno == EEXIST)
            continue;
        if (!result)
            return result;
        result = file.fnLockNamed();
        if (result)
            break;
        file.prClose();
        if (result.FErrno != ENOENT && result.FErrno != EWOULDBLOCK)
            return result;
    }
    if (!result)
        return result;
    // fchmod sets the mode exactly, undoing the 0600 that the create applied.
    result = file.fnSetMode(mode);
    if (result)
        result = file.fnWriteFully(bytes, 0);
    if (result)
        result = file.fnSync();
    // Still held through the rename, so that no clean-up takes it for left.
    if (result)
        result = fnReplaceFile(temporary, path);
    // On any failure the new file's name is unlinked. If the rename went through and only the
    // folder sync failed, that name no longer exists and the unlink does nothing.
    if (!result)
        ::unlink(fnNative(temporary).constData());
    // The lock lasts until this close, which comes after the rename or unlink.
    file.prClose();
    return result;
}

// Syncing the folder makes a created, renamed or removed name durable, not only the file's bytes.
TFileResult fnSyncFolder(const QString& folder)
{
    if (TFileResult asked = fnAsk(fsFolderSync, "fsync", folder); !asked)
        return asked;
    const QByteArray native = fnNative(folder);
    const int fd = fnRetry([&] { return ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return TFileResult::fnError("open", folder, errno);
    const int synced = fnRetry([&] { return ::fsync(fd); });
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    return synced == 0 ? TFileResult{} : TFileResult::fnError("fsync", folder, error);
}

TFileResult fnReplaceFile(const QString& from, const QString& to)
{
    if (TFileResult asked = fnAsk(fsRename, "rename", to); !asked)
        return asked;
    // Within one file system, rename swaps the target for the source in one step; the error
    // message names the source.
    if (::rename(fnNative(from).constData(), fnNative(to).constData()) != 0)
        return TFileResult::fnError("rename", from, errno);
    return fnSyncFolder(fnFolderOf(to));
}

TFileResult fnMoveFileNoReplace(const QString& from, const QString& to)
{
    if (TFileResult asked = fnAsk(fsRename, "rename", to); !asked)
        return asked;
    const QByteArray nativeFrom = fnNative(from);
    const QByteArray nativeTo = fnNative(to);
    // RENAME_NOREPLACE fails with EEXIST rather than overwrite. Where the kernel or file system
    // lacks it, link followed by unlink keeps the same rule, because link also refuses an existing
    // target; between those two steps the file has both names.
    if (::renameat2(AT_FDCWD, nativeFrom.constData(), AT_FDCWD, nativeTo.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return TFileResult::fnError("rename", from, errno);
        if (::link(nativeFrom.constData(), nativeTo.constData()) != 0)
            return TFileResult::fnError("link", from, errno);
        if (::unlink(nativeFrom.constData()) != 0)
            return TFileResult::fnError("unlink", from, errno);
    }
    if (TFileResult synced = fnSyncFolder(fnFolderOf(to)); !synced)
        return synced;
    // A move across folders changes entries in both, so the source folder is synced as well.
    if (fnFolderOf(from) == fnFolderOf(to))
        return {};
    return fnSyncFolder(fnFolderOf(from));
}

TFileResult fnLinkFileReplace(const QString& from, const QString& to)
{
    // A fresh hard link beside the target is renamed over it, so the target switches to the
    // source's file in one step and is never missing.
    const QString temporary = fnRandomSibling(to, cLinkEnding);
    if (::link(fnNative(from).constData(), fnNative(temporary).constData()) != 0)
        return TFileResult::fnError("link", from, errno);
    const TFileResult replaced = fnReplaceFile(temporary, to);
    // Where the target already names the same file the rename does nothing
    // and succeeds: the second name would stay, and once the target is
    // replaced it would be the last name of the old bytes. After a rename
    // that moved it the name is gone already.
    ::unlink(fnNative(temporary).constData());
    return replaced;
}

TFileResult fnFlushFile(const QString& path)
{
    TDurableFile file;
    // Opens write-only without truncating; fsync then flushes every dirty byte of the file,
    // including those written through other descriptors.
    if (TFileResult opened = file.fnOpenWrite(path); !opened)
        return opened;
    return file.fnSync();
}

TFileResult fnReadWholeFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    const QByteArray native = fnNative(path);
    const int fd = fnRetry([&] { return ::open(native.constData(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0)
        return TFileResult::fnError("open", path, errno);
    // Reads in 64 KiB pieces until read returns 0, never relying on a size from stat.
    char buffer[65536];
    for (;;) {
        const ssize_t read = fnRetry([&] { return ::read(fd, buffer, sizeof buffer); });
        if (read < 0) {
            const int error = errno;
            ::close(fd);
            return TFileResult::fnError("read", path, error);
        }
        if (read == 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(read));
    }
    ::close(fd);
    return {};
}

TFileResult fnCopyFileExclusive(const QString& from, const QString& to)
{
    QByteArray bytes;
    if (TFileResult read = fnReadWholeFile(from, bytes); !read)
        return read;
    TDurableFile target;
    // O_EXCL makes the copy fail with EEXIST when the target exists, leaving that file untouched.
    if (TFileResult created = target.fnCreateExclusive(to); !created)
        return created;
    return target.fnWriteFully(bytes, 0);
}

TFileResult fnFileStamp(const QString& path, TFileStamp& stamp)
{
    stamp = TFileStamp();
    struct stat status {};
    if (::stat(fnNative(path).constData(), &status) != 0)
        return errno == ENOENT ? TFileResult() : TFileResult::fnError("stat", path, errno);
    stamp.FExists = true;
    stamp.FDevice = static_cast<uint64_t>(status.st_dev);
    stamp.FInode = static_cast<uint64_t>(status.st_ino);
    stamp.FSize = static_cast<int64_t>(status.st_size);
    // The change time moves on every write and rename and cannot be set back.
    stamp.FChangedNs = static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return {};
}

TFileResult fnRemoveFileDurable(const QString& path)
{
    if (::unlink(fnNative(path).constData()) != 0)
        return errno == ENOENT ? TFileResult() : TFileResult::fnError("unlink", path, errno);
    return fnSyncFolder(fnFolderOf(path));
}

TFileResult fnCheckNotOpen(const QString& path)
{
    struct stat wanted {};
    if (::stat(fnNative(path).constData(), &wanted) != 0)
        return TFileResult::fnError("stat", path, errno);
    const uid_t user = ::getuid();
    const QDir processes(QStringLiteral("/proc"));
    // Scans the numeric /proc entries owned by the caller's real user id. Stat on each fd entry
    // follows it to the open file, whose device and inode are compared with those of the path.
    for (const QString& pid : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toInt(&numeric);
        struct stat owner {};
        const QString process = QStringLiteral("/proc/") + pid;
        if (!numeric || ::stat(fnNative(process).constData(), &owner) != 0 || owner.st_uid != user)
            continue;
        const QDir descriptors(process + QStringLiteral("/fd"));
        for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat held {};
            if (::stat(fnNative(descriptors.absoluteFilePath(fd)).constData(), &held) == 0 &&
                held.st_dev == wanted.st_dev && held.st_ino == wanted.st_ino) {
                TFileResult result = TFileResult::fnError("open", path, EBUSY);
                // For example, the message becomes "open /x/a: Device or resource busy (held by
                // process 1234)".
                result.FMessage += QStringLiteral(" (held by process ") + pid + QLatin1Char(')');
                return result;
            }
        }
    }
    return {};
}

TFileLock::~TFileLock()
{
    prRelease();
}

void TFileLock::prRelease()
{
    // Closing the descriptor also drops its flock.
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

TFileResult TFileLock::fnAcquire(const QString& path)
{
    return fnAcquire(path, 0);
}

TFileResult TFileLock::fnAcquire(const QString& path, int waitMs)
{
    const QByteArray native = fnNative(path);
    // O_NOFOLLOW refuses a link at the lock's path, and a newly created lock file is owner-only.
    const int fd = fnRetry([&] { return ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600); });
    if (fd < 0)
        return TFileResult::fnError("open", path, errno);
    return fnAcquireOpened(fd, path, waitMs);
}

TFileResult TFileLock::fnAcquireOpened(int fd, const QString& path, int waitMs)
{
    struct stat status {};
    // Only a regular file owned by the effective user is accepted; any group or other permission
    // bits are then cut back to 0600.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        return TFileResult::fnError("lock", path, EPERM);
    }
    if ((status.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        return TFileResult::fnError("chmod", path, error);
    }
    // flock has no time limit of its own: the wait tries again in short steps.
    constexpr auto cStep = std::chrono::milliseconds(2);
    // A waitMs of 0 or below gives a single try, while 100 ms gives about 50 tries 2 ms apart; the
    // timed-out message reports the waitMs as asked.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    while (fnRetry([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            TFileResult result = TFileResult::fnError("lock", path, error);
            if (error == EWOULDBLOCK)
                result.FMessage += QStringLiteral(" (held by another process or thread after %1 ms)").arg(waitMs);
            return result;
        }
        std::this_thread::sleep_for(cStep);
    }
    // The previous lock is released only once the new one is held, so a failed acquire keeps the
    // old lock.
    prRelease();
    FFd = fd;
    return {};
}
