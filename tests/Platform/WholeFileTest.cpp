#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/Autostart.h"
#include "Platform/DurableFile.h"
#include "Platform/FaultPoint.h"
#include "Platform/IniFile.h"
#include "tests/support/TestSupport.h"

namespace {

const QByteArray cOld = QByteArray("old contents, still whole\n");

QByteArray fnRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool fnWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One way of failing a whole-file write part-way.
struct TFaultCase
{
    const char* FName;
    int FFullAfterBytes;  // the disk is full after this many bytes of a file; -1: not full
    TFaultStep FFailedStep;  // with fsPhase: no injected fault
};

void PrintTo(const TFaultCase& row, std::ostream* os)
{
    *os << row.FName;
}

class WholeFileFaults : public ::testing::TestWithParam<TFaultCase>
{
};

}  // namespace

TEST_P(WholeFileFaults, LeaveTheOldFileWholeAndNothingBeside)
{
    const TFaultCase& row = GetParam();
    TTestDir dir;
    const QString target = dir.fnFile(QStringLiteral("settings.json"));
    ASSERT_TRUE(fnWrite(target, cOld));
    const QByteArray fresh(64 * 1024, 'n');
    TFileResult result;
    {
        TScopedFaultHook hook([&row](TFaultStep step, const QString&) {
            return step == row.FFailedStep ? TFaultDecision{faFail, EIO} : TFaultDecision{};
        });
        std::unique_ptr<TFullDisk> full;
        if (row.FFullAfterBytes >= 0)
            full = std::make_unique<TFullDisk>(static_cast<uint64_t>(row.FFullAfterBytes));
        result = fnWriteWholeFile(target, fresh, 0600);
    }
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.FMessage.isEmpty());
    EXPECT_EQ(fnRead(target), cOld);
    EXPECT_EQ(fnFolderEntries(dir.fnPath()), QStringList{QStringLiteral("settings.json")});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WholeFileFaults,
    ::testing::Values(TFaultCase{"DiskFullAtTheFirstByte", 0, fsPhase}, TFaultCase{"DiskFullMidway", 4096, fsPhase},
                      TFaultCase{"WriteFails", -1, fsWrite}, TFaultCase{"FlushFails", -1, fsSync},
                      TFaultCase{"RenameFails", -1, fsRename}),
    [](const ::testing::TestParamInfo<TFaultCase>& info) { return std::string(info.param.FName); });

TEST(WholeFile, ReplacesTheFileAndGivesItTheModeAskedForOrKeepsItsOwn)
{
    TTestDir dir;
    const QString target = dir.fnFile(QStringLiteral("version.ini"));
    ASSERT_TRUE(fnWrite(target, cOld));
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const uint64_t oldInode = fnFileInode(target);

    ASSERT_TRUE(fnWriteWholeFile(target, QByteArray("new")));
    EXPECT_EQ(fnRead(target), QByteArray("new"));
    EXPECT_NE(fnFileInode(target), oldInode);
    EXPECT_EQ(fnFileMode(target), 0640);

    ASSERT_TRUE(fnWriteWholeFile(target, QByteArray(), 0600));
    EXPECT_EQ(fnRead(target), QByteArray());
    EXPECT_EQ(fnFileMode(target), 0600);

    const QString fresh = dir.fnFile(QStringLiteral("fresh"));
    ASSERT_TRUE(fnWriteWholeFile(fresh, QByteArray("x"), 0644));
    EXPECT_EQ(fnFileMode(fresh), 0644);
    EXPECT_EQ(fnFolderEntries(dir.fnPath()), (QStringList{QStringLiteral("fresh"), QStringLiteral("version.ini")}));
}

// Each file writer of this layer on a full disk: it reports the failure and
// the file it would have replaced stays as it was.
TEST(WholeFile, WritersOnAFullDiskFailAndKeepTheirFile)
{
    TTestDir dir;
    TScopedEnv configHome("XDG_CONFIG_HOME", dir.fnFile(QStringLiteral("config")).toUtf8());
    const QString ini = dir.fnFile(QStringLiteral("version.ini"));
    ASSERT_TRUE(fnWrite(ini, "[QXAgent]\r\nVersion=1.0.0\r\n"));
    ASSERT_TRUE(fnWriteAutostartEntry(QStringLiteral("QXAgent"), {QStringLiteral("/opt/qx/QXAgent")}));
    const QString entry = fnAutostartDir() + QStringLiteral("/QXAgent.desktop");
    const QByteArray iniBefore = fnRead(ini);
    const QByteArray entryBefore = fnRead(entry);
    ASSERT_FALSE(entryBefore.isEmpty());

    TFullDisk full;
    QString error;
    EXPECT_FALSE(fnWriteIniValue(ini, QStringLiteral("QXAgent"), QStringLiteral("Version"), QStringLiteral("2.0.0"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(fnWriteAutostartEntry(QStringLiteral("QXAgent"), {QStringLiteral("/opt/qx/Other")}));
    EXPECT_EQ(fnRead(ini), iniBefore);
    EXPECT_EQ(fnRead(entry), entryBefore);
    EXPECT_EQ(fnFolderEntries(fnAutostartDir()), QStringList{QStringLiteral("QXAgent.desktop")});
}

TEST(WholeFile, DurableFilesAreCreatedForTheirOwnerOnly)
{
    TTestDir dir;
    TDurableFile journal;
    ASSERT_TRUE(journal.fnCreateExclusive(dir.fnFile(QStringLiteral("journal"))));
    EXPECT_EQ(fnFileMode(dir.fnFile(QStringLiteral("journal"))), 0600);
    TDurableFile recovery;
    ASSERT_TRUE(recovery.fnOpenReadWrite(dir.fnFile(QStringLiteral("recovery")), true));
    EXPECT_EQ(fnFileMode(dir.fnFile(QStringLiteral("recovery"))), 0600);
    ASSERT_TRUE(fnCopyFileExclusive(dir.fnFile(QStringLiteral("journal")), dir.fnFile(QStringLiteral("backup"))));
    EXPECT_EQ(fnFileMode(dir.fnFile(QStringLiteral("backup"))), 0600);
}

// The one lock of the meal-ticket store and of the INI writers: its file is
// its owner's only, so that no other user can open it, let alone lock it,
// and a wait for it ends when asked.
TEST(FileLock, IsTheOwnersOnlyAndWaitsNoLongerThanAsked)
{
    TTestDir dir;
    const QString path = dir.fnFile(QStringLiteral("store.recovery.lock"));
    // Left readable by all by an earlier build.
    ASSERT_TRUE(fnWrite(path, QByteArray()));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    TFileLock first;
    ASSERT_TRUE(first.fnAcquire(path));
    EXPECT_EQ(fnFileMode(path), 0600);

    TFileLock second;
    EXPECT_EQ(second.fnAcquire(path).FErrno, EWOULDBLOCK);
    const TFileResult waited = second.fnAcquire(path, 50);
    EXPECT_EQ(waited.FErrno, EWOULDBLOCK);
    EXPECT_FALSE(waited.FMessage.isEmpty());
    EXPECT_FALSE(second.fnIsHeld());
    first.prRelease();
    EXPECT_TRUE(second.fnAcquire(path, 50));
    EXPECT_TRUE(second.fnIsHeld());

    // A link put where the lock file belongs is not followed.
    const QString elsewhere = dir.fnFile(QStringLiteral("elsewhere"));
    const QString linked = dir.fnFile(QStringLiteral("linked.lock"));
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    TFileLock third;
    EXPECT_FALSE(third.fnAcquire(linked));
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}

// A file kept behind a symbolic link (a settings file linked from another
// folder) stays linked: the bytes go to the link's target, beside which the
// new file is written, also when the target does not exist yet.
TEST(WholeFile, WritesThroughASymbolicLinkToItsTarget)
{
    TTestDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.fnFile(QStringLiteral("real"))));
    const QString target = dir.fnFile(QStringLiteral("real/settings.json"));
    ASSERT_TRUE(fnWrite(target, cOld));
    const QString link = dir.fnFile(QStringLiteral("settings.json"));
    ASSERT_EQ(::symlink("real/settings.json", QFile::encodeName(link).constData()), 0);
    const QString dangling = dir.fnFile(QStringLiteral("printer.json"));
    ASSERT_EQ(::symlink("real/printer.json", QFile::encodeName(dangling).constData()), 0);

    ASSERT_TRUE(fnWriteWholeFile(link, QByteArray("new")));
    ASSERT_TRUE(fnWriteWholeFile(dangling, QByteArray("printer"), 0600));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(fnRead(target), QByteArray("new"));
    EXPECT_EQ(fnRead(dir.fnFile(QStringLiteral("real/printer.json"))), QByteArray("printer"));
    EXPECT_EQ(fnFolderEntries(dir.fnPath()),
              (QStringList{QStringLiteral("printer.json"), QStringLiteral("real"), QStringLiteral("settings.json")}));
    EXPECT_EQ(fnFolderEntries(dir.fnFile(QStringLiteral("real"))),
              (QStringList{QStringLiteral("printer.json"), QStringLiteral("settings.json")}));
}

// A power cut between the creation of the new file and its rename leaves it
// beside the target; the next write of that file removes it, but never the
// new file of a write of it still under way, nor another file's.
TEST(WholeFile, WhatAnEarlierWriteLeftGoesWhenTheNextWriteStarts)
{
    TTestDir dir;
    const QString target = dir.fnFile(QStringLiteral("settings.json"));
    ASSERT_TRUE(fnWrite(target, cOld));
    const QString left = dir.fnFile(QStringLiteral("settings.json.0123abcd.new"));
    const QString underWay = dir.fnFile(QStringLiteral("settings.json.89abcdef.new"));
    const QStringList others{QStringLiteral("other.json.0123abcd.new"), QStringLiteral("settings.json.backup.new")};
    for (const QString& name : QStringList{left, underWay} + others)
        ASSERT_TRUE(fnWrite(QFileInfo(name).isAbsolute() ? name : dir.fnFile(name), "part"));
    // The writer of this one holds it, as every writer holds its new file.
    const int held = ::open(QFile::encodeName(underWay).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    ASSERT_TRUE(fnWriteWholeFile(target, QByteArray("new")));
    ::close(held);
    EXPECT_EQ(fnRead(target), QByteArray("new"));
    EXPECT_EQ(fnFolderEntries(dir.fnPath()),
              (QStringList{QStringLiteral("other.json.0123abcd.new"), QStringLiteral("settings.json"),
                           QStringLiteral("settings.json.89abcdef.new"), QStringLiteral("settings.json.backup.new")}));
}

// Writers of one file at once: none removes the new file of another, so
// every write holds and nothing is left beside the file.
TEST(WholeFile, WritersOfOneFileAtOnceLeaveEachOthersNewFilesAlone)
{
    TTestDir dir;
    const QString target = dir.fnFile(QStringLiteral("settings.json"));
    constexpr int cRounds = 200;
    std::atomic<int> failed = 0;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 3; ++writer)
        writers.emplace_back([&, writer] {
            for (int round = 0; round < cRounds; ++round)
                if (!fnWriteWholeFile(target, QByteArray::number(writer * cRounds + round), 0600))
                    ++failed;
        });
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(fnFolderEntries(dir.fnPath()), QStringList{QStringLiteral("settings.json")});
}

// A second name for a file's bytes in place of a target: the target is
// replaced, the source keeps its name, and both names outlive the other's
// replacement. A failed one leaves the target as it was and nothing beside,
// and so does one onto a name of the same file.
TEST(WholeFile, ALinkReplacesTheTargetWithTheSameBytesOrLeavesItWhole)
{
    TTestDir dir;
    const QString source = dir.fnFile(QStringLiteral("backup"));
    const QString target = dir.fnFile(QStringLiteral("backup.previous"));
    ASSERT_TRUE(fnWrite(source, QByteArray("current\n")));
    ASSERT_TRUE(fnWrite(target, cOld));
    ASSERT_TRUE(fnLinkFileReplace(source, target));
    EXPECT_EQ(fnRead(target), QByteArray("current\n"));
    ASSERT_TRUE(fnWriteWholeFile(source, QByteArray("next\n")));
    EXPECT_EQ(fnRead(target), QByteArray("current\n"));
    EXPECT_EQ(fnRead(source), QByteArray("next\n"));

    const TFileResult missing = fnLinkFileReplace(dir.fnFile(QStringLiteral("none")), target);
    EXPECT_EQ(missing.FErrno, ENOENT);
    {
        const TScopedFaultHook hook([](TFaultStep step, const QString&) {
            return step == fsRename ? TFaultDecision{faFail, EIO} : TFaultDecision{};
        });
        EXPECT_EQ(fnLinkFileReplace(source, target).FErrno, EIO);
    }
    EXPECT_EQ(fnRead(target), QByteArray("current\n"));

    // A target that already names the source's file, as after a linked
    // replacement whose next step failed: renaming onto it changes nothing,
    // and the second name made for the rename must not stay behind holding
    // bytes that outlive both.
    ASSERT_TRUE(fnLinkFileReplace(source, target));
    ASSERT_TRUE(fnLinkFileReplace(source, target));
    EXPECT_EQ(fnRead(target), QByteArray("next\n"));
    EXPECT_EQ(QDir(dir.fnPath()).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("backup"), QStringLiteral("backup.previous")}));
}

// Names that a linked replacement cut short by a crash left beside its
// target go, and only those: other names beside it stay.
TEST(WholeFile, TheLinkNamesACrashLeftGoAndNothingElse)
{
    TTestDir dir;
    const QString target = dir.fnFile(QStringLiteral("backup.previous"));
    const QStringList kept = {QStringLiteral("backup.previous"),
                              QStringLiteral("backup.previous.0123abcd.new"),
                              QStringLiteral("backup.previous.0123abcdx.link"),
                              QStringLiteral("backup.previous.0123ABCD.link"),
                              QStringLiteral("other.0123abcd.link")};
    for (const QString& name : kept)
        ASSERT_TRUE(fnWrite(dir.fnFile(name), QByteArray("kept\n")));
    ASSERT_TRUE(fnWrite(dir.fnFile(QStringLiteral("backup.previous.89abcdef.link")), QByteArray("left\n")));
    ASSERT_TRUE(fnLinkFileReplace(target, dir.fnFile(QStringLiteral("backup.previous.0000ffff.link"))));
    prRemoveLeftLinkNames(target);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(QDir(dir.fnPath()).entryList(QDir::Files, QDir::Name), expected);
}
