/*
 * Runs the real restart path with a real lock, starter and clock across processes. SetUp points
 * the agent's globals at a temporary folder, links the QX_RESTART_STUB executable into it as
 * QXAgent, stores the encrypted access number and takes the named mutex. fnRestart then calls
 * Logout and reads the report the new process writes to the file named by QX_RESTART_OUT. TearDown
 * creates the matching .release file so that process lets go and ends, then waits for its pid.
 * Each test checks the report line by line, the recorded window calls and who holds the mutex
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Main/uAgentRestart.h"
#include "Agent/Server/uAccessNumber.h"
#include "Platform/Process.h"
#include "tests/support/TestSupport.h"

namespace {

// Set as the codec password here and passed through cCodecKeyVariable, so the new process can
// decrypt what this one encrypted.
const QString cCodecKey = QStringLiteral("restart-test-key");
const QString cMacKey = QStringLiteral("00163E5A1B2C");
const QString cBizRegNo = QStringLiteral("12345678900000");
// Stored only in encrypted form, yet report[3] must equal it in plain text, so the new process has
// to decrypt it itself.
const QString cAccessNo = QStringLiteral("240613");

// Records the order of window calls; a handover is expected to give closeLink then close, a failed
// one closeLink then reopenLink.
struct TWindowRecorder final : TRestartWindow {
    QStringList FCalls;
    void prCloseLink() override { FCalls.append(QStringLiteral("closeLink")); }
    void prReopenLink() override { FCalls.append(QStringLiteral("reopenLink")); }
    void prCloseMainForm() override { FCalls.append(QStringLiteral("close")); }
};

// The restart as the program runs it, its next instance being a stand-in
// under the agent's name that takes the single-instance lock in this test's
// runtime folder.
class AgentRestartAcrossProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        prFreeLog();
        prSetCodecPassword(cCodecKey);
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
        gMacKey.prSet(cMacKey);
        // The starter launches this link; the new-login test expects it as the first command-line
        // field.
        ASSERT_TRUE(QFile::link(QStringLiteral(QX_RESTART_STUB), FDir.fnFile(QStringLiteral("QXAgent"))));
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gBizRegNo.prSet(cBizRegNo);
        // The access number is encrypted with the business number, so the two must agree for the
        // new process to recover 240613.
        gLoginAccessNo.prSet(fnEncryptAccessNo(cAccessNo, cBizRegNo));
        // Starts false so a test can see whether Logout set it.
        gRunModeRelogin = false;
        // nmCreated means no other holder exists, so any later holder can only be the new process.
        ASSERT_EQ(FMutex.fnCreate(), TNamedMutex::nmCreated);
    }
    void TearDown() override
    {
        // The stand-in lets go and ends.
        QFile release(FOut + QStringLiteral(".release"));
        // Opening for writing creates the file that the new process waits for before it exits.
        EXPECT_TRUE(release.open(QIODevice::WriteOnly));
        // FStubPid stays 0 when no report was read, and then there is no process to wait for.
        if (FStubPid > 0) {
            EXPECT_TRUE(fnWaitProcessEnd(FStubPid, 10000));
        }
        prFreeLog();
        gRunModeRelogin = false;
        gBizRegNo.prSet(QString());
        gLoginAccessNo.prSet(QString());
        gExeFileName.prSet(QString());
        gAppDir.prSet(QString());
    }

    // Restarts; the stand-in's report: pid, AUTOLOGOUT flag, business
    // number, access number, command line (tab-separated), inherited
    // descriptors, whether it took the lock.
    QStringList fnRestart(bool autoLogout)
    {
        const std::unique_ptr<TRestartLock> lock = fnCreateRestartLock(FMutex);
        const std::unique_ptr<TRestartStarter> starter = fnCreateRestartStarter();
        const std::unique_ptr<TRestartClock> clock = fnCreateRestartClock();
        TAgentRestart(*lock, *starter, *clock, FWindow).Logout(autoLogout);
        // With no report, the empty list fails every test's size check of 7.
        if (!fnWaitUntil([&] { return QFileInfo::exists(FOut); }))
            return {};
        QFile file(FOut);
        const QStringList report = file.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))
            : QStringList();
        // The first line is the new pid; unreadable text gives 0, and TearDown then skips the
        // wait.
        FStubPid = report.value(0).toLongLong();
        return report;
    }

    TTestDir FDir;
    // The mutex is created under this runtime folder, so each run gets its own and none is shared
    // with a running agent.
    TScopedEnv FRuntime { "XDG_RUNTIME_DIR", FDir.fnPath().chopped(1).toLocal8Bit() };
    TScopedEnv FData { "XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toLocal8Bit() };
    const QString FOut = FDir.fnFile(QStringLiteral("report"));
    TScopedEnv FOutName { "QX_RESTART_OUT", FOut.toUtf8() };
    TScopedEnv FMacKey { "QX_TEST_MAC_KEY", cMacKey.toUtf8() };
    TScopedEnv FCodecKey { cCodecKeyVariable, cCodecKey.toUtf8() };
    // The same name is opened again at 474 to see who holds it after the handover.
    TNamedMutex FMutex { QStringLiteral("QXAGENT_RENEWAL_EXE") };
    TWindowRecorder FWindow;
    qint64 FStubPid = 0;
};

} // namespace

TEST_F(AgentRestartAcrossProcesses, TheNewInstanceSignsInByItselfWithNoCredentialsOnItsCommandLine)
{
    const QStringList report = fnRestart(true);
    ASSERT_EQ(report.size(), 7);
    // "1" means the new process saw the AUTOLOGOUT flag.
    EXPECT_EQ(report[1], QStringLiteral("1"));
    EXPECT_EQ(report[2], cBizRegNo);
    EXPECT_EQ(report[3], cAccessNo);
    const QStringList fields = report[4].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 4) << report[4].toStdString();
    EXPECT_EQ(
        fields.mid(1, 2), (QStringList { QStringLiteral("TfrmQXAgentMain"), QStringLiteral("AUTOLOGOUT") }));
    // The credentials travel over an inherited descriptor named in the fourth field, never as
    // arguments.
    EXPECT_TRUE(fields[3].startsWith(QLatin1String("fd:")));
    // Neither the plain numbers nor their encrypted form may appear on the command line.
    for (const QString& secret : { cBizRegNo, cAccessNo, gLoginAccessNo.fnGet() })
        EXPECT_FALSE(report[4].contains(secret)) << report[4].toStdString();
    // It inherited the private channel, and no lock.
    EXPECT_FALSE(report[5].contains(QStringLiteral(".lock"))) << report[5].toStdString();
    // "1": the new process took the lock.
    EXPECT_EQ(report[6], QStringLiteral("1"));

    // This one let go, the new one holds the lock: one instance.
    EXPECT_EQ(FWindow.FCalls, (QStringList { QStringLiteral("closeLink"), QStringLiteral("close") }));
    // This instance gave up the mutex, and 475 to 478 show the new pid now holds it.
    EXPECT_FALSE(FMutex.fnHeld());
    TNamedMutex another(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    EXPECT_EQ(another.fnCreate(), TNamedMutex::nmAlreadyExists);
    qint64 holder = 0;
    ASSERT_TRUE(another.fnReadHolder(holder));
    EXPECT_EQ(holder, FStubPid);
    EXPECT_TRUE(gRunModeRelogin.load());
}

// Without automatic logout, no credentials are passed: only exe, form name and RELOGIN.
TEST_F(AgentRestartAcrossProcesses, ARestartForANewLoginPassesThreeFields)
{
    const QStringList report = fnRestart(false);
    ASSERT_EQ(report.size(), 7);
    EXPECT_EQ(report[1], QStringLiteral("0"));
    EXPECT_TRUE(report[2].isEmpty());
    EXPECT_TRUE(report[3].isEmpty());
    const QStringList fields = report[4].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 3) << report[4].toStdString();
    EXPECT_EQ(fields[0], FDir.fnFile(QStringLiteral("QXAgent")));
    EXPECT_EQ(fields.mid(1), (QStringList { QStringLiteral("TfrmQXAgentMain"), QStringLiteral("RELOGIN") }));
    EXPECT_EQ(FWindow.FCalls, (QStringList { QStringLiteral("closeLink"), QStringLiteral("close") }));
}

// In exit mode the new process ends without keeping the lock, so this one reopens its link and
// takes the mutex back.
TEST_F(AgentRestartAcrossProcesses, ANewInstanceThatEndsFirstLeavesThisOneRunningWithTheLock)
{
    TScopedEnv mode("QX_RESTART_STUB_MODE", "exit");
    const QStringList report = fnRestart(true);
    ASSERT_EQ(report.size(), 7);
    EXPECT_EQ(report[6], QStringLiteral("0"));
    EXPECT_EQ(FWindow.FCalls, (QStringList { QStringLiteral("closeLink"), QStringLiteral("reopenLink") }));
    EXPECT_TRUE(FMutex.fnHeld());
    // The log is freed before its folder is read, in the same way as in fnLogLines.
    prFreeLog();
    EXPECT_TRUE(
        fnReadFolderText(FDir.fnFile(QStringLiteral("logs")))
            .contains(QStringLiteral("신규QXAgent.exe  프로세스를 생성하는 동안 오류가 발생했습니다.")));
}
