#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

// Files that must survive a crash: exclusive creation, complete writes,
// flushes to disk, renames followed by a flush of the folder. Every
// descriptor is close-on-exec, so started programs inherit none of them.
// Each step asks the fault hook first (Platform/FaultPoint). Files created
// here are their owner's only (0600): they hold meal tickets, which are
// vouchers, and journals of what the programs change.

// The outcome of a file step: errno 0 on success, else the errno and a log
// text naming the step and the path.
struct TFileResult
{
    int FErrno = 0;
    bool FShortWrite = false;  // a write wrote nothing and gave no error
    QString FMessage;

    explicit operator bool() const { return FErrno == 0 && !FShortWrite; }
    static TFileResult fnError(const char* step, const QString& path, int error);
};

// One open descriptor, closed when the object ends.
class TDurableFile
{
public:
    TDurableFile() = default;
    ~TDurableFile();
    TDurableFile(TDurableFile&& other) noexcept;
    TDurableFile& operator=(TDurableFile&& other) noexcept;
    TDurableFile(const TDurableFile&) = delete;
    TDurableFile& operator=(const TDurableFile&) = delete;

    // A new file for writing only; fails when the path exists.
    TFileResult fnCreateExclusive(const QString& path);
    // An existing file (or a new one with create) for reading and writing.
    TFileResult fnOpenReadWrite(const QString& path, bool create);
    // An existing file for writing, so that it can be flushed.
    TFileResult fnOpenWrite(const QString& path);

    // Writes all bytes at the offset; a write that writes nothing is a short write.
    TFileResult fnWriteFully(const QByteArray& bytes, int64_t offset);
    // Reads up to count bytes at the offset; fewer only at the end of the file.
    TFileResult fnReadAt(int64_t offset, int64_t count, QByteArray& bytes);
    TFileResult fnSync();
    TFileResult fnTruncate(int64_t size);
    TFileResult fnSetMode(int mode);
    // Locks the file exclusively without waiting; ENOENT when it has lost
    // its name meanwhile (a clean-up removed it before the lock was taken).
    TFileResult fnLockNamed();
    void prClose();
    bool fnIsOpen() const { return FFd >= 0; }

private:
    TFileResult fnOpen(const QString& path, int flags);

    int FFd = -1;
    QString FPath;
};

// Replaces the file whole with the bytes, so that a full disk or a crash
// leaves the old file or the new one, never a part of either: the bytes go to
// a new file beside the target ("<name>.<8 hex digits>.new"), which is
// written completely and flushed to disk; only when every step held is it
// renamed over the target and the folder flushed. On a failure the target
// stays as it was and the new file is removed; one that a crash left is
// removed by the next write of the file. A symbolic link stays: the file it
// leads to is replaced. The file gets the mode given; a negative mode keeps
// the target's (a new target gets 0666 less the umask).
TFileResult fnWriteWholeFile(const QString& path, const QByteArray& bytes, int mode = -1);

// The file a write of the path replaces: the path, or where its symbolic
// links lead (a link that leads nowhere yet names the file to create).
QString fnFinalPath(const QString& path);
// Removes the new files that writes of the file cut short left beside it
// (see fnWriteWholeFile); a new file that its writer still holds stays.
void prRemoveLeftNewFiles(const QString& path);

// Flushes the folder itself, so that a rename or a new name in it is on disk.
TFileResult fnSyncFolder(const QString& folder);
// Renames over the target (replacing it), then flushes the folder.
TFileResult fnReplaceFile(const QString& from, const QString& to);
// Moves without ever replacing an existing target (EEXIST then), then flushes
// both folders. Where the file system cannot rename without replacing, a hard
// link and an unlink of the old name do the same.
TFileResult fnMoveFileNoReplace(const QString& from, const QString& to);
// Gives the bytes of an existing file a second name in place of the target
// (replacing it), without copying them, then flushes the target's folder. The
// file must never be written in place afterwards: both names share the bytes.
// Fails (the target untouched) where the file system has no such names. The
// second name is made beside the target ("<name>.<8 hex digits>.link") and
// renamed over it.
TFileResult fnLinkFileReplace(const QString& from, const QString& to);
// Removes the second names that linked replacements of the file cut short
// left beside it (see fnLinkFileReplace). Nothing tells a name still in use
// from a left one: only for a caller that knows no replacement of the file
// runs meanwhile, as the holder of the lock of the file's owner.
void prRemoveLeftLinkNames(const QString& path);
// Opens an existing file for writing, flushes it and closes it.
TFileResult fnFlushFile(const QString& path);
// Reads a whole file; a missing file is ENOENT.
TFileResult fnReadWholeFile(const QString& path, QByteArray& bytes);
// Copies a file to a new name; fails with EEXIST when the target exists.
TFileResult fnCopyFileExclusive(const QString& from, const QString& to);
// What tells one state of a file from another without reading it: its
// identity on disk, size and last change (nanoseconds). A missing file has
// FExists false and nothing else set.
struct TFileStamp
{
    bool FExists = false;
    uint64_t FDevice = 0;
    uint64_t FInode = 0;
    int64_t FSize = 0;
    int64_t FChangedNs = 0;

    bool operator==(const TFileStamp&) const = default;
};
// The stamp of the path; a failure other than a missing file is an error.
TFileResult fnFileStamp(const QString& path, TFileStamp& stamp);
// Removes the file, when it exists, and flushes its folder so the removal is on disk.
TFileResult fnRemoveFileDurable(const QString& path);

// No open refuses the others here, so the holders are looked up: EBUSY,
// naming the process, when any process of this user, this one included,
// has the file open (same device and inode).
TFileResult fnCheckNotOpen(const QString& path);

// An exclusive advisory lock on a lock file, held while the object lives. It
// binds the open file description: a second lock on the same file fails, in
// this process or in another, and the kernel frees it when the holder ends.
// The lock file is its owner's only (0600, tightened when found looser) and
// never a symbolic link, and one that another user owns is refused: a lock
// that any other user could open, they could take and keep.
class TFileLock
{
public:
    TFileLock() = default;
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Opens (creating when missing) and locks without waiting: EWOULDBLOCK
    // while another holder has it. A lock held before is let go only when
    // the new one is taken.
    TFileResult fnAcquire(const QString& path);
    // The same, trying again while another holder has it until the wait has
    // passed, then EWOULDBLOCK: a holder that never lets go costs the caller
    // that wait and no more.
    TFileResult fnAcquire(const QString& path, int waitMs);
    // The same on a lock file the caller opened (read and write, never
    // through a link); the lock owns the descriptor from here on, and closes
    // it when it fails. The path only names it in a failure.
    TFileResult fnAcquireOpened(int fd, const QString& path, int waitMs);
    // Lets go; nothing when not held.
    void prRelease();
    bool fnIsHeld() const { return FFd >= 0; }

private:
    int FFd = -1;
};
