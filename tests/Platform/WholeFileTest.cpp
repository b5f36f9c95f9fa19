#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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

// A second name for a file's bytes in place of a target: the target is
// replaced, the source keeps its name, and both names outlive the other's
// replacement. A failed one leaves the target as it was and nothing beside.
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
    EXPECT_EQ(QDir(dir.fnPath()).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("backup"), QStringLiteral("backup.previous")}));
}
