#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the event loop until the condition holds or the deadline passes;
// true when it held.
bool fnWaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Sets (or unsets) an environment variable while it lives; restores the old
// state after.
enum TEnvUnset { euUnset };
class TScopedEnv
{
public:
    TScopedEnv(const char* name, const QByteArray& value);
    TScopedEnv(const char* name, TEnvUnset);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    const bool FWasSet;
    const QByteArray FOldValue;
};

// The rights of a file or folder as "chmod" writes them (0600, 0755, ...).
int fnFileMode(const QString& path);
// The file's inode number, 0 when it does not exist: a file replaced by a
// rename (every save) gets a new one.
uint64_t fnFileInode(const QString& path);

// Makes the folder with its parents when missing and gives it the owner and
// mode; true when done (another owner only as root).
bool fnMakeFolderOf(const QString& folder, unsigned owner, unsigned mode);

// Whether both existing paths lie on one file system.
bool fnOnOneFileSystem(const QString& first, const QString& second);

// The whole file; empty when it cannot be read.
QByteArray fnReadFile(const QString& path);

// The files of a folder (only those matching the filters, when given) joined
// in name order, as UTF-8: the log lines a test wrote.
QString fnReadFolderText(const QString& folder, const QStringList& nameFilters = {});

// Writes a file that its owner may run (a script standing in for a program);
// true when written.
bool fnWriteExecutable(const QString& path, const QByteArray& text);

// The descriptors a process holds open now, as /proc lists them.
QSet<int> fnOpenDescriptors(qint64 pid);

// The desktop's opener of web addresses, stood in for while the object
// lives (QX_URL_OPENER names it): each start records its process id and the
// address, and then, while the stand-in is held, waits to be looked at from
// outside until it is let go (or a minute has passed).
class TUrlOpenerStandIn
{
public:
    explicit TUrlOpenerStandIn(bool held = false);
    ~TUrlOpenerStandIn();
    TUrlOpenerStandIn(const TUrlOpenerStandIn&) = delete;
    TUrlOpenerStandIn& operator=(const TUrlOpenerStandIn&) = delete;

    // The addresses handed to the starts so far, in order.
    QStringList fnOpened() const;
    // The process ids of the starts so far, in order.
    QList<qint64> fnPids() const;
    // Waits until the starts so far handed exactly these addresses.
    bool fnWaitOpened(const QStringList& addresses) const;
    void prClear();
    // Lets every held start end, and waits for them.
    void prLetGo();

private:
    QStringList fnRecords() const;

    QTemporaryDir FDir;
    const QString FProgram;
    std::unique_ptr<TScopedEnv> FVariable;
};

// A disk that is full for this process while the object lives: no file may
// grow past the given size (writes past it fail with EFBIG, a write across
// it is short), as the file-size limit of the process sets it.
class TFullDisk
{
public:
    explicit TFullDisk(uint64_t maxFileBytes = 0);
    ~TFullDisk();
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

private:
    uint64_t FOldSoftLimit = 0;
    void (*FOldHandler)(int) = nullptr;
};

// Starts a helper program and waits for its first line, "ready": it has set
// up what it needs and waits for the test's word on its input. Null when it
// ends or says anything else first. Its error output goes to the test's.
std::unique_ptr<QProcess> fnStartReadyProcess(const QString& program, const QStringList& arguments);

// The names in a folder, in name order: what a failed write may have left.
QStringList fnFolderEntries(const QString& folder);

// A temporary folder of the test's own, removed afterwards.
class TTestDir
{
public:
    TTestDir();
    QString fnPath() const;  // with a trailing "/"
    QString fnFile(const QString& name) const;

private:
    QTemporaryDir FDir;
};
