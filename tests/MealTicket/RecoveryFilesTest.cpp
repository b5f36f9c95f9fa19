/*
 * Tests the durable file steps of recovery: WriteTextAtomic, MoveFileDurable, the database lock
 * taken by TSQLiteRecovery::Create, and the naming and pruning of quarantine folders. TFaultTrace
 * records each file-system step inside a folder as a string such as "rename pending.json" and can
 * make one chosen step fail. This lets the tests compare the exact step sequence and the files
 * left after each failure. The lock tests use fork, pipes, posix_spawn and flock to check the lock
 * across processes, after a holder is killed, and across a started program.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "Agent/MealTicket/uRecoveryJson.h"
#include "RecoveryTestSupport.h"
#include "tests/support/TestSupport.h"

// Process environment, handed to posix_spawn so the started program gets the same variables.
extern char** environ;

namespace {

// Replaces any earlier content; an ASSERT failure returns only from this helper.
void prWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Leftover temporaries are the plain files directly in the folder whose names end in .tmp.
QStringList fnTemporaries(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files);
}

// One row of the fault table: a test name, the traced step made to fail, and whether the target
// already holds the new text afterwards.
struct TAtomicFaultCase
{
    const char* FName;
    const char* FStep;
    bool FTargetReplaced;
};

// Lets gtest print a row by its name rather than its bytes.
void PrintTo(const TAtomicFaultCase& row, std::ostream* out)
{
    *out << row.FName;
}

// Each parameter case gets its own folder through FDir.
class AtomicWriteFaultTest : public ::testing::TestWithParam<TAtomicFaultCase>
{
protected:
    TTestDir FDir;
};

}  // namespace

TEST(RecoveryFilesTest, AnAtomicWriteIsWriteFlushRenameFolderFlush)
{
    TTestDir dir;
    const QString target = dir.fnFile(QStringLiteral("pending.json"));
    TFaultTrace trace(dir.fnPath());
    // Two writes in a row, so the trace must hold the five steps twice; a step taken only on the
    // first write would break the comparison.
    ASSERT_TRUE(WriteTextAtomic(target, QStringLiteral("first")));
    ASSERT_TRUE(WriteTextAtomic(target, QStringLiteral("second")));
    // Write the temporary, fsync it, mark the phase, rename over the target, then fsync the folder
    // so the rename itself reaches the disk.
    const QStringList once = {QStringLiteral("write pending.json.tmp"), QStringLiteral("fsync pending.json.tmp"),
                              QStringLiteral("phase file-flushed"), QStringLiteral("rename pending.json"),
                              QStringLiteral("folder-fsync .")};
    EXPECT_EQ(trace.fnSteps(), once + once);
    EXPECT_EQ(fnReadFile(target), QByteArray("second"));
    EXPECT_TRUE(fnTemporaries(dir.fnPath()).isEmpty());
}

TEST_P(AtomicWriteFaultTest, AFailedStepLeavesTheOldTargetAndNoTemporary)
{
    const QString target = FDir.fnFile(QStringLiteral("pending.json"));
    // The old content lets each case tell whether the rename happened.
    prWriteFile(target, "old");
    TFaultTrace trace(FDir.fnPath());
    // Only the named step fails; the steps before it run normally.
    trace.prFailAt(QString::fromLatin1(GetParam().FStep));
    const TRecoveryResult result = WriteTextAtomic(target, QStringLiteral("new"));
    EXPECT_FALSE(result);
    // Every failing step must report the same code, 5.
    EXPECT_EQ(result.fnCode(), 5);
    EXPECT_EQ(fnReadFile(target), GetParam().FTargetReplaced ? QByteArray("new") : QByteArray("old"));
    // On a full disk a temporary would hold what was written until it filled.
    EXPECT_EQ(fnTemporaries(FDir.fnPath()), QStringList());
}

// FolderFlush is the only row where the new text is in place, because its failure comes after the
// rename.
INSTANTIATE_TEST_SUITE_P(
    EachStep, AtomicWriteFaultTest,
    ::testing::Values(TAtomicFaultCase{"Write", "write pending.json.tmp", false},
                      TAtomicFaultCase{"Flush", "fsync pending.json.tmp", false},
                      TAtomicFaultCase{"AfterFlush", "phase file-flushed", false},
                      TAtomicFaultCase{"Rename", "rename pending.json", false},
                      // The rename happened; only its flush to disk is in doubt.
                      TAtomicFaultCase{"FolderFlush", "folder-fsync .", true}),
    [](const ::testing::TestParamInfo<TAtomicFaultCase>& info) { return std::string(info.param.FName); });

TEST(RecoveryFilesDeathTest, AnEndAfterTheFlushLeavesTheTemporaryAndTheOldTarget)
{
    TTestDir dir;
    const QString target = dir.fnFile(QStringLiteral("pending.json"));
    prWriteFile(target, "old");
    // The block runs in a child process. The hook answers faExit at the file-flushed phase, and
    // the child is expected to die by SIGKILL there, so the _Exit(0) is reached only if the write
    // is not stopped.
    EXPECT_EXIT(
        {
            prInstallFaultHook([](TFaultStep step, const QString& detail) {
                return step == fsPhase && detail == QLatin1String("file-flushed") ? TFaultDecision{faExit, 0}
                                                                                   : TFaultDecision{};
            });
            WriteTextAtomic(target, QStringLiteral("new"));
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // The temporary was flushed but never renamed, so the target keeps its old text and exactly
    // one temporary holds the complete new text.
    EXPECT_EQ(fnReadFile(target), QByteArray("old"));
    const QStringList temporaries = fnTemporaries(dir.fnPath());
    ASSERT_EQ(temporaries.size(), 1);
    EXPECT_EQ(fnReadFile(dir.fnFile(temporaries.first())), QByteArray("new"));
}

TEST(RecoveryFilesTest, AMoveNeverReplacesAndFlushesBothFolders)
{
    TTestDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.fnFile(QStringLiteral("q"))));
    const QString from = dir.fnFile(QStringLiteral("a.db"));
    const QString to = dir.fnFile(QStringLiteral("q/a.db"));
    prWriteFile(from, "moving");
    prWriteFile(to, "kept");
    // A move onto an existing file is refused with EEXIST, and neither file changes.
    const TRecoveryResult refused = MoveFileDurable(from, to);
    EXPECT_EQ(refused.fnCode(), EEXIST);
    EXPECT_EQ(fnReadFile(to), QByteArray("kept"));
    EXPECT_EQ(fnReadFile(from), QByteArray("moving"));

    ASSERT_TRUE(QFile::remove(to));
    // The trace starts after the refused attempt, so it shows only the successful move: the
    // rename, an fsync of destination folder q, then one of the source folder.
    TFaultTrace trace(dir.fnPath());
    ASSERT_TRUE(MoveFileDurable(from, to));
    EXPECT_EQ(trace.fnSteps(),
              QStringList({QStringLiteral("rename q/a.db"), QStringLiteral("folder-fsync q"),
                           QStringLiteral("folder-fsync .")}));
    EXPECT_EQ(fnReadFile(to), QByteArray("moving"));
    EXPECT_FALSE(QFileInfo::exists(from));
}

TEST(RecoveryLockTest, ASecondOwnerIsRefusedInThisProcessAndInAChild)
{
    TTestDir dir;
    const QString database = dir.fnFile(QStringLiteral("QXMTChecker.db3_1"));
    TRecoveryResult result;
    // The first Create takes the lock; a second Create in the same process must fail while the
    // first object lives.
    std::unique_ptr<TSQLiteRecovery> first = TSQLiteRecovery::Create(database, {}, result);
    ASSERT_TRUE(first) << result.fnMessage().toStdString();
    std::unique_ptr<TSQLiteRecovery> second = TSQLiteRecovery::Create(database, {}, result);
    EXPECT_FALSE(second);
    EXPECT_EQ(result.fnMessage(), QStringLiteral("Local database is already owned or its directory is unavailable"));

    // The lock file is the database path plus .recovery.lock.
    const QByteArray lockPath = (database + QStringLiteral(".recovery.lock")).toUtf8();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens the existing lock file and tries a non-blocking exclusive flock; exit 0
    // means it was refused with EWOULDBLOCK.
    if (child == 0) {
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child got the lock";

    // Destroying the owner releases the lock, so a new Create succeeds.
    first.reset();
    EXPECT_TRUE(TSQLiteRecovery::Create(database, {}, result)) << "freed with its owner";
}

TEST(RecoveryLockTest, TheLockIsFreeAfterTheHolderIsKilled)
{
    TTestDir dir;
    const QString database = dir.fnFile(QStringLiteral("QXMTChecker.db3_1"));
    const QByteArray lockPath = (database + QStringLiteral(".recovery.lock")).toUtf8();
    // The pipe makes the parent wait until the child reports whether it took the lock, so the
    // Create below cannot race it.
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The child creates and locks the file itself, then blocks in pause until killed.
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const char taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        if (::write(ready[1], &taken, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(taken, 'y');

    TRecoveryResult result;
    // While the child holds the lock, Create is refused.
    EXPECT_FALSE(TSQLiteRecovery::Create(database, {}, result));
    ::kill(holder, SIGKILL);
    int status = 0;
    // Reaping the killed child means its descriptors are closed before Create is tried again.
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(TSQLiteRecovery::Create(database, {}, result)) << result.fnMessage().toStdString();
}

TEST(RecoveryLockTest, AStartedProgramDoesNotInheritTheLock)
{
    TTestDir dir;
    const QString database = dir.fnFile(QStringLiteral("QXMTChecker.db3_1"));
    TRecoveryResult result;
    std::unique_ptr<TSQLiteRecovery> owner = TSQLiteRecovery::Create(database, {}, result);
    ASSERT_TRUE(owner);
    pid_t child = 0;
    char program[] = "/bin/sleep";
    char seconds[] = "60";
    char* arguments[] = {program, seconds, nullptr};
    // Starts /bin/sleep 60 with the same environment while the lock is held.
    ASSERT_EQ(::posix_spawn(&child, program, nullptr, nullptr, arguments, environ), 0);
    // Between its start and its exec the child still holds copies of every
    // descriptor; only the exec closes them.
    const QString childProgram = QStringLiteral("/proc/%1/exe").arg(child);
    // Waits until /proc shows the child's executable as sleep, meaning the exec has happened and
    // close-on-exec descriptors are gone.
    EXPECT_TRUE(fnWaitUntil([&] { return QFileInfo(childProgram).canonicalFilePath().endsWith(QStringLiteral("sleep")); }));
    // Create can succeed only if the spawned program kept no copy of the lock descriptor.
    owner.reset();
    EXPECT_TRUE(TSQLiteRecovery::Create(database, {}, result)) << "the started program kept the lock";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(RecoveryQuarantineTest, NamesAreAcceptedOnlyInsideTheDatabaseFolder)
{
    TTestDir dir;
    TRecoveryUnderTest recovery(dir.fnFile(QStringLiteral("db3")));
    // A fresh name is db3.quarantine/ followed by eight digits, a dash, six digits, a dash and
    // eight upper-case hex digits.
    const QString fresh = recovery.NewQuarantineName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^db3\\.quarantine/\\d{8}-\\d{6}-[0-9A-F]{8}$")).match(fresh).hasMatch())
        << fresh.toStdString();
    EXPECT_TRUE(recovery.IsQuarantineName(fresh));
    // The dashed sibling form is accepted as well as the folder form.
    EXPECT_TRUE(recovery.IsQuarantineName(QStringLiteral("db3.quarantine-old")));
    // Refused: an empty, dot or dot-dot entry, nested or backslash paths, an empty or dot-dot dash
    // suffix, a slash in the dash form, another database's prefix, a missing separator and the
    // bare prefix.
    for (const char* refused : {"db3.quarantine/", "db3.quarantine/.", "db3.quarantine/..", "db3.quarantine/a/b",
                                "db3.quarantine/a\\..\\..", "db3.quarantine-", "db3.quarantine-..",
                                "db3.quarantine-a/../../x", "other.quarantine/x", "db3.quarantinex", "db3.quarantine"})
        EXPECT_FALSE(recovery.IsQuarantineName(QString::fromLatin1(refused))) << refused;
}

TEST(RecoveryQuarantineTest, PruningSparesKeptFoldersAndNeverFollowsALink)
{
    TTestDir dir;
    TRecoveryUnderTest recovery(dir.fnFile(QStringLiteral("db3")));
    const QString outside = dir.fnFile(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    prWriteFile(outside + QStringLiteral("/precious"), "keep");
    const QString old = dir.fnFile(QStringLiteral("db3.quarantine/20240101-000000-AAAAAAAA"));
    ASSERT_TRUE(QDir().mkpath(old));
    // The old quarantine holds a link to a folder outside, and pruning must remove the link
    // without deleting through it.
    ASSERT_TRUE(QFile::link(outside, old + QStringLiteral("/link")));
    const QString dashed = dir.fnFile(QStringLiteral("db3.quarantine-x"));
    ASSERT_TRUE(QDir().mkpath(dashed));
    const QString kept = dir.fnFile(recovery.NewQuarantineName());
    ASSERT_TRUE(recovery.CreateQuarantine(kept));
    // Three are listed: the dated one, the dashed one and the newly created one.
    EXPECT_EQ(recovery.ListQuarantines().size(), 3);

    // An install marker next to the database blocks all pruning.
    prWriteFile(dir.fnFile(QStringLiteral("db3.recovery-install.json")), "{}");
    recovery.PruneQuarantines();
    EXPECT_EQ(recovery.ListQuarantines().size(), 3) << "nothing is pruned while an installation is unfinished";

    ASSERT_TRUE(QFile::remove(dir.fnFile(QStringLiteral("db3.recovery-install.json"))));
    recovery.PruneQuarantines();
    // Without the marker, only kept remains, and the file behind the link is untouched.
    EXPECT_EQ(recovery.ListQuarantines(), QStringList{kept});
    EXPECT_EQ(fnReadFile(outside + QStringLiteral("/precious")), QByteArray("keep"));
}
