#include <cstdio>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Common/uVersionIni.h"
#include "Patcher/uPatchJournal.h"
#include "Patcher/uPatchRecovery.h"
#include "Platform/CopyData.h"
#include "Platform/IniFile.h"
#include "Platform/NamedMutex.h"
#include "Platform/Process.h"
#include "tests/support/TestSupport.h"

#include "tests/Patcher/PatcherFolder.h"

namespace {

// What the agent's start-up recovery logged, as the agent's log would hold it.
QStringList gStartLog;

void prWriteStartLog(uint8_t, const QString& text)
{
    gStartLog.append(text);
}

// The recovery the agent runs at its start, in the folder's own runtime.
bool fnRecoverAtAgentStart(const TPatcherFolder& folder)
{
    TScopedEnv runtime("XDG_RUNTIME_DIR", folder.FRuntime.toUtf8());
    gStartLog.clear();
    return fnRecoverUpdateBeforeStart(folder.FApp, QStringLiteral("QXAgent"), prWriteStartLog);
}

}  // namespace

TEST(PatcherTest, CleanRunInstallsTheSetAndStartsTheAgentSignedIn)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    ASSERT_TRUE(folder.fnRun());
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAllNew()) << folder.fnLog().toStdString();
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn()) << folder.fnAgentRuns().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(folder.fnIni(QStringLiteral("UPDATE"), QStringLiteral("id")), cBizRegNo);
    // Replaced files keep their last content beside them.
    EXPECT_EQ(fnRead(folder.FApp + QStringLiteral("lib/data.txt.old")), "old data");
    EXPECT_EQ(fnRead(folder.FApp + QStringLiteral("QXAgent.old")), folder.FOldAgent);
    EXPECT_TRUE(folder.fnUpdateFolderEmptied());
    EXPECT_FALSE(QFileInfo::exists(folder.FApp + cPatchJournalName));
    EXPECT_TRUE(folder.fnLog().contains(QStringLiteral("Agent has terminated.")));
}

TEST(PatcherTest, TwoArgumentFormReadsTheCredentialsUnderTheCodecPassword)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    ASSERT_TRUE(folder.fnRun(QStringLiteral("0"), false));
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
    EXPECT_TRUE(folder.fnAllNew());
}

TEST(PatcherTest, AnotherProgramNameDoesNothing)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    QFile::remove(folder.FPatcher);
    folder.prInstallPatcher(QStringLiteral("QXPatcher2"));
    ASSERT_TRUE(folder.fnRun());
    EXPECT_TRUE(folder.fnAllOld());
    EXPECT_TRUE(folder.fnAgentRuns().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder.FUpdate + cUpdateFileListName));
}

TEST(PatcherTest, OwnLineIsNotMovedButItsVersionIsTaken)
{
    TPatcherFolder folder;
    folder.prWriteSet({QStringLiteral("_updatefiles/QXPatcher=_updatefiles/QXPatcher"),
                       QStringLiteral("_updatefiles/1.2.3/QXAgent=QXAgent"),
                       QStringLiteral("_updatefiles/1.2.3/lib/data.txt=lib/data.txt"),
                       QStringLiteral("_updatefiles/1.2.3/docs/new.txt=docs/new.txt")});
    fnWrite(folder.FUpdate + QStringLiteral("version.ini"),
            fnRead(folder.FUpdate + QStringLiteral("version.ini")) + "[QXPatcher.exe]\r\nfile_ver=9.9.9.9\r\n");
    ASSERT_TRUE(folder.fnRun());
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAllNew());
    EXPECT_EQ(folder.fnIni(QStringLiteral("QXPatcher.exe"), QStringLiteral("file_ver")), QStringLiteral("9.9.9.9"));
    EXPECT_TRUE(QFileInfo(folder.FPatcher).isExecutable());
}

struct TRefusedSet
{
    const char* FName;
    QStringList FLines;
};

void PrintTo(const TRefusedSet& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class PatcherRefusalTest : public testing::TestWithParam<TRefusedSet>
{
};

// A list that reaches outside its folders is refused whole: nothing moves,
// nothing is written outside, and the agent still comes back signed in.
TEST_P(PatcherRefusalTest, RefusedSetLeavesEverythingAsItWas)
{
    TPatcherFolder folder;
    QStringList lines{QStringLiteral("_updatefiles/1.2.3/lib/data.txt=lib/data.txt")};
    lines += GetParam().FLines;
    folder.prWriteSet(lines);
    ASSERT_TRUE(folder.fnRun());
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAllOld()) << folder.fnLog().toStdString();
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
    EXPECT_TRUE(folder.fnUpdateFolderEmptied());
    EXPECT_FALSE(QFileInfo::exists(folder.FDir.fnPath() + QStringLiteral("../outside.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PatcherRefusalTest,
    testing::Values(TRefusedSet{"TargetLeavesTheFolder", {QStringLiteral("_updatefiles/1.2.3/docs/new.txt=../outside.txt")}},
                    TRefusedSet{"AbsoluteTarget", {QStringLiteral("_updatefiles/1.2.3/docs/new.txt=/tmp/outside.txt")}},
                    TRefusedSet{"SourceOutsideTheUpdateFolder", {QStringLiteral("QXAgent.key=docs/key.txt")}},
                    TRefusedSet{"BackslashEscape", {QStringLiteral("_updatefiles\\1.2.3\\docs\\new.txt=..\\outside.txt")}},
                    TRefusedSet{"TwoLinesOneTarget", {QStringLiteral("_updatefiles/1.2.3/docs/new.txt=lib/data.txt")}},
                    TRefusedSet{"TheJournalAsTarget", {QStringLiteral("_updatefiles/1.2.3/docs/new.txt=QXPatcher.journal")}},
                    TRefusedSet{"TheVersionFileAsTarget", {QStringLiteral("_updatefiles/1.2.3/version.ini=version.ini")}}),
    [](const testing::TestParamInfo<TRefusedSet>& info) { return std::string(info.param.FName); });

TEST(PatcherTest, CallerIgnoringTerminationIsKilledAndTheSetInstalled)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    const QString link = QStringLiteral("patcher-test-agent");
    TScopedEnv runtime("XDG_RUNTIME_DIR", folder.FRuntime.toUtf8());
    TScopedEnv stubLink("QX_STUB_LINK", link.toUtf8());
    TScopedEnv ignore("QX_STUB_IGNORE_TERM", "1");
    TScopedEnv wait("QX_PATCHER_CALLER_WAIT_MS", "500");
    const TStartResult caller = fnStartDetached(folder.FApp + QStringLiteral("QXAgent"), {});
    ASSERT_TRUE(caller.fnStarted());
    ASSERT_TRUE(fnWaitUntil([&] { return QFileInfo::exists(folder.FApp + QStringLiteral("stub-ready")); }));
    qunsetenv("QX_STUB_LINK");
    const qint64 patcher = folder.fnStart(link);
    ASSERT_GT(patcher, 0);
    // The credentials never show on the patcher's command line.
    const QByteArray commandLine = fnRead(QStringLiteral("/proc/%1/cmdline").arg(patcher));
    EXPECT_FALSE(commandLine.contains(cBizRegNo.toUtf8()));
    EXPECT_FALSE(commandLine.contains(fnEncryptCredentials({cBizRegNo, cAccessNo}, cMacKey).left(16).toUtf8()));
    ASSERT_TRUE(fnWaitProcessEnd(patcher, 120000));
    EXPECT_TRUE(fnWaitProcessEnd(caller.FPid, 0));
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAllNew()) << folder.fnLog().toStdString();
    EXPECT_TRUE(folder.fnLog().contains(QStringLiteral("Agent shutdown waiting timeout!")));
}

// Without a lock folder the patcher sees neither another patcher nor the
// agent it waits for: it applies nothing, says why in its log, and starts
// the agent again (which says itself why it cannot run).
TEST(PatcherTest, WithoutALockFolderNothingIsAppliedTheLogSaysWhyAndTheAgentIsStarted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder can only be made as root";
    constexpr uid_t cOtherUser = 65534;
    TPatcherFolder folder;
    folder.prWriteSet();
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    // The patcher's lock folder lies in a home of this test's.
    const QString home = folder.FApp + QStringLiteral("home");
    TScopedEnv testHome(cTestRuntimeHomeVariable, QFile::encodeName(home));
    const QString otherUsersFolders[] = {home + QStringLiteral("/.local/share/QXAgent/runtime"), folder.FRuntime,
                                         folder.FApp + QStringLiteral("tmp/runtime-") + QString::fromLocal8Bit(user->pw_name)};
    for (const QString& other : otherUsersFolders) {
        ASSERT_TRUE(QDir().mkpath(other));
        ASSERT_EQ(::chown(QFile::encodeName(other).constData(), cOtherUser, cOtherUser), 0);
    }
    TScopedEnv temp("TMPDIR", QFile::encodeName(folder.FApp + QStringLiteral("tmp")));

    ASSERT_TRUE(folder.fnRun());
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)))
        << folder.fnLog().toStdString();
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
    EXPECT_TRUE(folder.fnAllOld());
    const QString log = folder.fnLog();
    EXPECT_TRUE(log.contains(QStringLiteral("잠금 파일을 둘 폴더를 쓸 수 없어 업데이트를 적용하지 않습니다: ")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(otherUsersFolders[0] + QStringLiteral(": owned by user 65534"))) << log.toStdString();
}

TEST(PatcherTest, AnotherProgramOnTheLinkIsNeverSignalled)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    const QString link = QStringLiteral("patcher-test-other");
    TScopedEnv runtime("XDG_RUNTIME_DIR", folder.FRuntime.toUtf8());
    TScopedEnv wait("QX_PATCHER_CALLER_WAIT_MS", "300");
    TCopyDataServer server([](quint32, const QByteArray&) { return qint64(1); });
    // This test program holds the link: the patcher must not end it.
    ASSERT_TRUE(server.fnListen(link));
    const qint64 patcher = folder.fnStart(link);
    ASSERT_GT(patcher, 0);
    ASSERT_TRUE(fnWaitUntil([&] { return fnWaitProcessEnd(patcher, 0); }, std::chrono::seconds(120)));
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAllOld());
    EXPECT_TRUE(folder.fnLog().contains(QStringLiteral("did not shutdown!")));
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
}

// The worker is killed before each of its steps in turn, as a power cut
// would. Every time the agent comes back signed in, and the installation is
// the old one or the new one, never a mixture. Each kill is a whole run of
// patcher and agent: the suite kills at a fixed quarter of the steps, from
// the first on; scripts/patcher-sweep.sh sets QX_PATCHER_SWEEP=full to kill
// at every one.
TEST(PatcherTest, KilledAtAnyStepLeavesTheOldOrTheNewSet)
{
    constexpr int cMaxSteps = 200;
    const int stride = qEnvironmentVariable("QX_PATCHER_SWEEP") == QLatin1String("full") ? 1 : 4;
    bool completed = false;
    int killed = 0;
    for (int step = 1; step <= cMaxSteps && !completed; step += stride) {
        SCOPED_TRACE(step);
        TPatcherFolder folder;
        folder.prWriteSet();
        TScopedEnv fault("QX_PATCHER_FAULT_STEP", QByteArray::number(step));
        ASSERT_TRUE(folder.fnRun());
        ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
        EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
        const bool allNew = folder.fnAllNew();
        EXPECT_TRUE(allNew || folder.fnAllOld()) << folder.fnLog().toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.FApp + cPatchJournalName));
        EXPECT_TRUE(folder.fnUpdateFolderEmptied());
        completed = !folder.fnLog().contains(QStringLiteral("worker ended"));
        if (completed) {
            EXPECT_TRUE(allNew);
        } else {
            ++killed;
        }
    }
    EXPECT_TRUE(completed);
    // The journal, each backup and move and the commit are steps of their own.
    EXPECT_GE(killed * stride, 15);
    RecordProperty("killedSteps", killed);
}

// Parent and worker both gone half-way: the next patcher undoes the rest
// first and then puts the whole set in place.
TEST(PatcherTest, UnfinishedRunIsRecoveredByTheNextPatcher)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    // The data file and the new file are in place, the agent not yet.
    ASSERT_TRUE(folder.fnCutPowerInWorker("backup QXAgent"));
    ASSERT_TRUE(folder.fnJournalLeft());
    ASSERT_EQ(fnRead(folder.FApp + QStringLiteral("lib/data.txt")), "new data");
    ASSERT_TRUE(folder.fnRun());
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAllNew()) << folder.fnLog().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.FApp + cPatchJournalName));
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
}

struct TCompletedRun
{
    const char* FName;
    bool FAgentRewritesVersionFile;  // the agent started and wrote its version file anew
};

void PrintTo(const TCompletedRun& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class PatcherCompletedRunTest : public testing::TestWithParam<TCompletedRun>
{
};

// The power fails after the last move but before the journal goes: every
// file is new. The agent comes back, empties its update folder for the next
// set, and the next patcher keeps the run and only removes its journal,
// whatever the agent wrote to its version file in between.
TEST_P(PatcherCompletedRunTest, JournalOfACompletedRunIsRemovedAndTheRunKept)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    ASSERT_TRUE(folder.fnCutPowerInWorker("commit"));
    ASSERT_TRUE(folder.fnJournalLeft());
    ASSERT_TRUE(folder.fnAllNew());
    folder.prEmptyUpdateFolder();
    if (GetParam().FAgentRewritesVersionFile) {
        const TFileIdentity installed = fnFileIdentity(folder.FApp + cVersionFileName);
        QString error;
        ASSERT_TRUE(fnWriteIniValue(folder.FApp + cVersionFileName, cVersionUpdateSection,
                                    QStringLiteral("last_update_check"), QStringLiteral("20260102090000"), error))
            << error.toStdString();
        ASSERT_NE(fnFileIdentity(folder.FApp + cVersionFileName), installed);
    }
    ASSERT_TRUE(folder.fnRun());
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAllNew()) << folder.fnLog().toStdString();
    EXPECT_FALSE(folder.fnJournalLeft());
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
}

INSTANTIATE_TEST_SUITE_P(
    PowerCuts, PatcherCompletedRunTest,
    testing::Values(TCompletedRun{"VersionFileAsThePatcherLeftIt", false},
                    TCompletedRun{"VersionFileRewrittenByTheAgent", true}),
    [](const testing::TestParamInfo<TCompletedRun>& info) { return std::string(info.param.FName); });

struct TCutShortRun
{
    const char* FName;
    const char* FCutBefore;  // the worker's phase at which the power fails
    bool FAllNew;            // the set the files show afterwards
};

void PrintTo(const TCutShortRun& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class PatcherAgentStartTest : public testing::TestWithParam<TCutShortRun>
{
};

// The power fails during the moves; the machine comes back and the agent
// starts before any patcher runs again. Its start-up recovery leaves a
// whole set, old or new, and no journal.
TEST_P(PatcherAgentStartTest, AgentStartRecoversAWholeSet)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    ASSERT_TRUE(folder.fnCutPowerInWorker(GetParam().FCutBefore));
    ASSERT_TRUE(folder.fnJournalLeft());
    EXPECT_TRUE(fnRecoverAtAgentStart(folder)) << gStartLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(folder.fnJournalLeft());
    if (GetParam().FAllNew)
        EXPECT_TRUE(folder.fnAllNew()) << gStartLog.join(QLatin1Char('\n')).toStdString();
    else
        EXPECT_TRUE(folder.fnAllOld()) << gStartLog.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PowerCuts, PatcherAgentStartTest,
    testing::Values(TCutShortRun{"JournalWrittenNothingMoved", "backup lib/data.txt", false},
                    TCutShortRun{"DataInPlaceAgentNot", "backup QXAgent", false},
                    TCutShortRun{"EverythingButTheVersionFile", "backup version.ini", false},
                    TCutShortRun{"EverythingMovedButTheRunNotMarkedDone", "complete", false},
                    TCutShortRun{"EverythingButTheJournalRemoval", "commit", true}),
    [](const testing::TestParamInfo<TCutShortRun>& info) { return std::string(info.param.FName); });

// Undoing a cut run names what it did to each target: a replaced file comes
// back from its backup, a file the update brought is removed, and no line
// names a backup that never existed.
TEST(PatcherTest, UndoneRunLogsTheRemovedNewFileAsRemoved)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    ASSERT_TRUE(folder.fnCutPowerInWorker("backup QXAgent"));
    const QString added = folder.FApp + QStringLiteral("docs/new.txt");
    const QString replaced = folder.FApp + QStringLiteral("lib/data.txt");
    ASSERT_TRUE(QFileInfo::exists(added));

    ASSERT_TRUE(fnRecoverAtAgentStart(folder)) << gStartLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(added));
    const QString log = gStartLog.join(QLatin1Char('\n'));
    EXPECT_TRUE(gStartLog.contains(QStringLiteral("새 파일 삭제 성공 %1)").arg(added))) << log.toStdString();
    EXPECT_TRUE(gStartLog.contains(QStringLiteral("파일명 원복 성공 %1.old -> %1)").arg(replaced))) << log.toStdString();
    EXPECT_FALSE(log.contains(fnBackupPath(added))) << log.toStdString();
}

enum TBackupFate { bfIntact, bfLost, bfReplaced };

struct TBrokenRecoveryCase
{
    const char* FName;
    const char* FCutAt;           // the worker's phase at which the power fails
    bool FVersionFileMoved;       // the version file's step was done then
    TBackupFate FBackup;          // what became of the replaced data file's backup
    bool FVersionFileRewritten;   // the agent writes its version file before each recovery
};

void PrintTo(const TBrokenRecoveryCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class PatcherBrokenRecoveryTest : public testing::TestWithParam<TBrokenRecoveryCase>
{
};

const char cRunFinishedText[] = "업데이트가 끝까지 진행되어 복구 정보만 지웠습니다.";

// An update of one data file cut short, after which the data file's backup
// may be lost or replaced and the agent may write its version file, as its
// start and its login do, before each recovery. A recovery that cannot put
// the old set back changes and removes nothing, so that the journal keeps
// telling what was done; it never reports the update as finished; and once
// the journal has gone the version file tells the versions of the files.
TEST_P(PatcherBrokenRecoveryTest, UnfinishedRunIsNeverReportedFinished)
{
    const TBrokenRecoveryCase& row = GetParam();
    TPatcherFolder folder;
    folder.prWriteSet({QStringLiteral("_updatefiles/1.2.3/lib/data.txt=lib/data.txt")});
    ASSERT_TRUE(folder.fnCutPowerInWorker(row.FCutAt));
    ASSERT_TRUE(folder.fnJournalLeft());
    ASSERT_EQ(fnRead(folder.FApp + QStringLiteral("lib/data.txt")), "new data");
    const QString backup = folder.FApp + QStringLiteral("lib/data.txt.old");
    if (row.FBackup == bfLost) {
        ASSERT_TRUE(QFile::remove(backup));
    } else if (row.FBackup == bfReplaced) {
        const QString other = folder.FApp + QStringLiteral("lib/other.txt");
        ASSERT_TRUE(fnWrite(other, "old data"));
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(backup).constData()), 0);
    }
    const QString versionFile = folder.FApp + cVersionFileName;
    const QString nextVersionFile = versionFile + QStringLiteral(".new");
    ASSERT_EQ(QFileInfo::exists(nextVersionFile), !row.FVersionFileMoved);
    const QString productAtCut = folder.fnIni(cVersionUpdateSection, cVersionProductKey);
    const QByteArray journal = fnRead(folder.FApp + cPatchJournalName);
    const bool recoverable = row.FBackup == bfIntact;

    QStringList log;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        if (row.FVersionFileRewritten) {
            QString error;
            ASSERT_TRUE(fnWriteIniValue(versionFile, cVersionUpdateSection, cVersionIdKey, cBizRegNo, error))
                << error.toStdString();
        }
        EXPECT_EQ(fnRecoverAtAgentStart(folder), recoverable) << gStartLog.join(QLatin1Char('\n')).toStdString();
        log += gStartLog;
        EXPECT_FALSE(log.contains(QString::fromUtf8(cRunFinishedText))) << log.join(QLatin1Char('\n')).toStdString();
        const QByteArray data = fnRead(folder.FApp + QStringLiteral("lib/data.txt"));
        const QString product = folder.fnIni(cVersionUpdateSection, cVersionProductKey);
        const QString dataVersion = folder.fnIni(QStringLiteral("data.txt"), cVersionFileVerKey);
        if (recoverable) {
            // Put back whole: the old file, the old versions, nothing left.
            EXPECT_FALSE(folder.fnJournalLeft());
            EXPECT_EQ(data, "old data");
            EXPECT_EQ(product, QStringLiteral("1.0.0"));
            EXPECT_EQ(dataVersion, QStringLiteral("1.0.0.0"));
            EXPECT_FALSE(QFileInfo::exists(nextVersionFile));
        } else {
            // Left as the power cut left it, with everything a later
            // recovery needs.
            EXPECT_TRUE(fnRead(folder.FApp + cPatchJournalName) == journal);
            EXPECT_EQ(data, "new data");
            EXPECT_EQ(product, productAtCut);
            EXPECT_EQ(QFileInfo::exists(nextVersionFile), !row.FVersionFileMoved);
        }
        // The version file never names the new version over the old file.
        if (data == "old data") {
            EXPECT_EQ(product, QStringLiteral("1.0.0"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    PowerCuts, PatcherBrokenRecoveryTest,
    testing::Values(
        TBrokenRecoveryCase{"VersionFileNotYetMoved_BackupIntact", "backup version.ini", false, bfIntact, false},
        TBrokenRecoveryCase{"VersionFileNotYetMoved_BackupIntact_VersionFileRewritten", "backup version.ini", false, bfIntact, true},
        TBrokenRecoveryCase{"VersionFileNotYetMoved_BackupLost", "backup version.ini", false, bfLost, false},
        TBrokenRecoveryCase{"VersionFileNotYetMoved_BackupLost_VersionFileRewritten", "backup version.ini", false, bfLost, true},
        TBrokenRecoveryCase{"VersionFileNotYetMoved_BackupReplaced", "backup version.ini", false, bfReplaced, false},
        TBrokenRecoveryCase{"VersionFileNotYetMoved_BackupReplaced_VersionFileRewritten", "backup version.ini", false, bfReplaced, true},
        TBrokenRecoveryCase{"AllMovedNotMarkedDone_BackupIntact", "complete", true, bfIntact, false},
        TBrokenRecoveryCase{"AllMovedNotMarkedDone_BackupIntact_VersionFileRewritten", "complete", true, bfIntact, true},
        TBrokenRecoveryCase{"AllMovedNotMarkedDone_BackupLost", "complete", true, bfLost, false},
        TBrokenRecoveryCase{"AllMovedNotMarkedDone_BackupLost_VersionFileRewritten", "complete", true, bfLost, true},
        TBrokenRecoveryCase{"AllMovedNotMarkedDone_BackupReplaced", "complete", true, bfReplaced, false},
        TBrokenRecoveryCase{"AllMovedNotMarkedDone_BackupReplaced_VersionFileRewritten", "complete", true, bfReplaced, true}),
    [](const testing::TestParamInfo<TBrokenRecoveryCase>& info) { return std::string(info.param.FName); });

struct TStuckJournal
{
    const char* FName;
    void (*FBreak)(const TPatcherFolder& folder);
};

void PrintTo(const TStuckJournal& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class PatcherStuckJournalTest : public testing::TestWithParam<TStuckJournal>
{
};

const char cJournalLeftText[] = "복구하지 못한 업데이트 복구 정보가 남아 있어 업데이트를 진행하지 않습니다.";

// A run cut short whose recovery cannot finish: its journal is the only
// record of the files as they were. It stays through the agent's start and
// through the next patcher, which puts no new set in place over it.
TEST_P(PatcherStuckJournalTest, UnrecoverableJournalStaysAndBlocksTheNextSet)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    ASSERT_TRUE(folder.fnCutPowerInWorker("backup QXAgent"));
    GetParam().FBreak(folder);
    const QByteArray journal = fnRead(folder.FApp + cPatchJournalName);
    ASSERT_FALSE(journal.isEmpty());

    EXPECT_FALSE(fnRecoverAtAgentStart(folder));
    EXPECT_EQ(fnRead(folder.FApp + cPatchJournalName), journal);

    folder.prEmptyUpdateFolder();
    folder.prWriteSet();
    ASSERT_TRUE(folder.fnRun());
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
    EXPECT_EQ(fnRead(folder.FApp + cPatchJournalName), journal);
    EXPECT_TRUE(folder.fnLog().contains(QString::fromUtf8(cJournalLeftText))) << folder.fnLog().toStdString();
    // No worker ran: the agent, not yet replaced when the power failed, is still the old one.
    EXPECT_EQ(fnRead(folder.FApp + QStringLiteral("QXAgent")), folder.FOldAgent);
    EXPECT_FALSE(folder.fnLog().contains(QStringLiteral("worker ended")));
}

INSTANTIATE_TEST_SUITE_P(
    Journals, PatcherStuckJournalTest,
    testing::Values(TStuckJournal{"BackupMissing",
                                  [](const TPatcherFolder& folder) {
                                      QFile::remove(folder.FApp + QStringLiteral("lib/data.txt.old"));
                                  }},
                    TStuckJournal{"BackupReplacedByAnotherFile",
                                  [](const TPatcherFolder& folder) {
                                      // Written before the backup goes, so it cannot take over its inode.
                                      const QString other = folder.FApp + QStringLiteral("lib/other.txt");
                                      fnWrite(other, "old data");
                                      ::rename(QFile::encodeName(other).constData(),
                                               QFile::encodeName(folder.FApp + QStringLiteral("lib/data.txt.old")).constData());
                                  }},
                    TStuckJournal{"JournalDamaged",
                                  [](const TPatcherFolder& folder) {
                                      fnWrite(folder.FApp + cPatchJournalName, "{\"steps\": [");
                                  }}),
    [](const testing::TestParamInfo<TStuckJournal>& info) { return std::string(info.param.FName); });

// While a patcher of the agent holds its mutex its worker may be moving files
// under the journal: the agent's start leaves them to it.
TEST(PatcherTest, AgentStartLeavesTheJournalToARunningPatcher)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    ASSERT_TRUE(folder.fnCutPowerInWorker("backup QXAgent"));
    const QByteArray journal = fnRead(folder.FApp + cPatchJournalName);
    TScopedEnv runtime("XDG_RUNTIME_DIR", folder.FRuntime.toUtf8());
    TNamedMutex patcher(fnPatcherMutexNameFor(QStringLiteral("QXAgent")));
    ASSERT_EQ(patcher.fnCreate(), TNamedMutex::nmCreated);
    EXPECT_FALSE(fnRecoverAtAgentStart(folder));
    EXPECT_EQ(fnRead(folder.FApp + cPatchJournalName), journal);
    EXPECT_EQ(fnRead(folder.FApp + QStringLiteral("lib/data.txt")), "new data");
}

struct TTestVariable
{
    const char* FName;
    const char* FVariable;
    const char* FValue;
};

void PrintTo(const TTestVariable& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class PatcherShippedProgramTest : public testing::TestWithParam<TTestVariable>
{
};

// A variable that the tests use, inherited by the shipped patcher, changes
// nothing: the whole set is put in place.
TEST_P(PatcherShippedProgramTest, ShippedPatcherIgnoresTheTestVariable)
{
    TPatcherFolder folder;
    folder.prInstallPatcher(QStringLiteral("QXPatcher"), QStringLiteral(QX_SHIPPED_PATCHER_PROGRAM));
    folder.prWriteSet();
    TScopedEnv variable(GetParam().FVariable, GetParam().FValue);
    ASSERT_TRUE(folder.fnRun());
    ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(folder.fnAllNew()) << folder.fnLog().toStdString();
    EXPECT_FALSE(folder.fnLog().contains(QStringLiteral("worker ended")));
    EXPECT_FALSE(folder.fnJournalLeft());
    EXPECT_TRUE(folder.fnAgentRestartedSignedIn());
}

// Neither variable's name is in the shipped program at all, while the
// program the tests run holds both.
TEST_P(PatcherShippedProgramTest, OnlyTheTestProgramNamesTheVariable)
{
    const QByteArray name(GetParam().FVariable);
    EXPECT_FALSE(fnRead(QStringLiteral(QX_SHIPPED_PATCHER_PROGRAM)).contains(name));
    EXPECT_TRUE(fnRead(QStringLiteral(QX_PATCHER_PROGRAM)).contains(name));
}

INSTANTIATE_TEST_SUITE_P(
    Variables, PatcherShippedProgramTest,
    testing::Values(TTestVariable{"FaultStepByNumber", "QX_PATCHER_FAULT_STEP", "1"},
                    TTestVariable{"FaultStepByPhase", "QX_PATCHER_FAULT_STEP", "commit"},
                    TTestVariable{"ShortCallerWait", "QX_PATCHER_CALLER_WAIT_MS", "0"}),
    [](const testing::TestParamInfo<TTestVariable>& info) { return std::string(info.param.FName); });

struct TJournalLeftover
{
    const char* FName;
    bool FAtAgentStart;  // else by the next patcher
};

void PrintTo(const TJournalLeftover& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class PatcherJournalLeftoverTest : public testing::TestWithParam<TJournalLeftover>
{
};

// A power cut while the journal was being written leaves its new file
// beside it, and no journal: the agent's start or the next patcher removes it.
TEST_P(PatcherJournalLeftoverTest, WhatAJournalWriteLeftIsRemoved)
{
    TPatcherFolder folder;
    folder.prWriteSet();
    const QStringList leftovers{cPatchJournalName + QStringLiteral(".tmp"),
                                cPatchJournalName + QStringLiteral(".0123abcd.new")};
    for (const QString& name : leftovers)
        ASSERT_TRUE(fnWrite(folder.FApp + name, "{\"steps\": ["));
    if (GetParam().FAtAgentStart) {
        EXPECT_TRUE(fnRecoverAtAgentStart(folder)) << gStartLog.join(QLatin1Char('\n')).toStdString();
    } else {
        ASSERT_TRUE(folder.fnRun());
        ASSERT_TRUE(fnWaitUntil([&] { return !folder.fnAgentRuns().isEmpty(); }, std::chrono::seconds(60)));
        EXPECT_TRUE(folder.fnAllNew()) << folder.fnLog().toStdString();
    }
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder.FApp + name)) << name.toStdString();
    EXPECT_FALSE(folder.fnJournalLeft());
}

INSTANTIATE_TEST_SUITE_P(
    PowerCuts, PatcherJournalLeftoverTest,
    testing::Values(TJournalLeftover{"AtAgentStart", true}, TJournalLeftover{"ByTheNextPatcher", false}),
    [](const testing::TestParamInfo<TJournalLeftover>& info) { return std::string(info.param.FName); });
