/*
 * Runs the built agent as a separate process against a local simulator and checks a restart after
 * an expired session. SetUp places a hard link or copy of the program in a temporary folder with a
 * connection file and settings that point at the simulator, and shares one codec key between this
 * process and the child's environment. The test starts the agent with sealed credentials, scripts
 * the order list to fail, then follows two sign-ins, the first process ending and a new pid taking
 * the named lock. A further plain start must exit 0 and leave that holder in place, and TearDown
 * stops each recorded pid.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Server/uAccessNumber.h"
#include "Platform/CopyData.h"
#include "Platform/NamedMutex.h"
#include "Platform/Process.h"
#include "tests/support/TestSupport.h"
#include "tools/simulator/uServiceSimulator.h"

namespace {

// The same key is exported to the child through FCodec and installed here with prSetCodecPassword,
// so the sealed credentials built by the test use the agent's key.
const QByteArray cCodecKey = "restart-end-to-end-key";
const QString cMacText = QStringLiteral("00:16:3E:5A:1B:2C");
const QString cBizRegNo = QStringLiteral("12345678900000");
const QString cAccessNo = QStringLiteral("123456");
const QString cLoginPath = QStringLiteral("/o2o/shop/lo/requestCheckLogin");
const QString cOrderListPath = QStringLiteral("/o2o/shop/pu/requestOrderList");
const QString cRestoreLine = QStringLiteral("QXAgent 재실행으로 QXAgent 화면 복구 메시지가 수신되었습니다.");
// Bounds each fnWaitUntil; one wait can span a process start, a sign-in and a restart.
constexpr auto cDeadline = std::chrono::seconds(120);

// The built agent in a program folder of its own beside it, signed in at the
// simulator over loopback HTTPS, with the runtime, configuration and data
// folders of the test. The first instance starts as a restart hands over
// (its credentials through the private channel).
class RestartEndToEnd : public ::testing::Test
{
protected:
    TTestDir FHome;
    // Created beside the built program so the hard link in SetUp can succeed; hard links fail
    // across file systems, and then the program is copied instead.
    QTemporaryDir FProgramDir{QFileInfo(QStringLiteral(QX_AGENT_PROGRAM)).absolutePath() +
                              QStringLiteral("/restart-end-to-end-XXXXXX")};
    TScopedEnv FRuntime{"XDG_RUNTIME_DIR", FHome.fnFile(QStringLiteral("run")).toLocal8Bit()};
    TScopedEnv FConfig{"XDG_CONFIG_HOME", FHome.fnFile(QStringLiteral("config")).toLocal8Bit()};
    TScopedEnv FData{"XDG_DATA_HOME", FHome.fnFile(QStringLiteral("data")).toLocal8Bit()};
    TScopedEnv FPlatform{"QT_QPA_PLATFORM", "offscreen"};
    TScopedEnv FCodec{cCodecKeyVariable, cCodecKey};
    TServiceSimulator FSimulator;
    // Pids TearDown stops: the first instance, and the second once it holds the lock.
    QList<qint64> FPids;

    void SetUp() override
    {
        ASSERT_TRUE(FProgramDir.isValid());
        ASSERT_TRUE(QDir().mkpath(FHome.fnFile(QStringLiteral("run"))));
        // The runtime folder is made owner-only (0700), as the XDG runtime folder is expected to
        // be.
        QFile::setPermissions(FHome.fnFile(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString program = FProgramDir.filePath(QStringLiteral("QXAgent"));
        if (::link(QX_AGENT_PROGRAM, QFile::encodeName(program).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(QX_AGENT_PROGRAM), program));
        }
        prSetCodecPassword(QString::fromLatin1(cCodecKey));

        const QString caDir = FHome.fnFile(QStringLiteral("ca"));
        // The script must exit 0; the simulator serves HTTPS with this folder's certificates and
        // the settings trust its ca.crt.
        ASSERT_EQ(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), caDir}), 0);
        TSimOptions options;
        options.FCertDir = caDir;
        QString error;
        ASSERT_TRUE(FSimulator.fnStart(options, error)) << error.toStdString();
        // The connection file sends the agent to localhost on the simulator's HTTPS port.
        ASSERT_TRUE(fnWriteConnectionFile(FProgramDir.filePath(QStringLiteral("QXAgent.dat")),
                                          {{QStringLiteral("CHANNEL"), QStringLiteral("TST")},
                                           {QStringLiteral("DOMAIN_URL"), QStringLiteral("https://localhost")},
                                           {QStringLiteral("DOMAIN_PORT"), QString::number(FSimulator.fnHttpsPort())},
                                           {QStringLiteral("PATSTO_REPRN_URL"), QStringLiteral("https://localhost")}},
                                          error))
            << error.toStdString();
        QFile settings(FProgramDir.filePath(QStringLiteral("settings.json")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // Turns off auto-run and the task scheduler, and sends time sync to the simulator's SNTP
        // port on 127.0.0.1.
        settings.write(QStringLiteral(R"({"pokaniPCA": {"Auto": {"Auto-Run": false, "IsUseTaskScheduler": false},
                           "Network": {"HttpsCaFile": "%1", "SntpServer": "127.0.0.1", "SntpPort": %2}}})")
                           .arg(caDir + QStringLiteral("/ca.crt"))
                           .arg(FSimulator.fnSntpPort())
                           .toUtf8());
        settings.close();
        // The device's MAC text keys the saved access number.
        prWriteRegValue(QStringLiteral("MacAddr"), cMacText);
        // The key drops the colons: "00:16:3E:5A:1B:2C" becomes "00163E5A1B2C".
        gMacKey.prSet(QString(cMacText).remove(QLatin1Char(':')));
    }

    void TearDown() override
    {
        for (const qint64 pid : std::as_const(FPids)) {
            // kill returns 0 only while the pid still exists, so the wait runs only for processes
            // that are still live.
            if (::kill(pid_t(pid), SIGTERM) == 0) {
                EXPECT_TRUE(fnWaitProcessEnd(pid, 30000));
            }
        }
        FSimulator.prStop();
        // Clears the globals so later tests in the same binary start without this key.
        gMacKey.prSet(QString());
        prSetCodecPassword(QString());
    }

    // The agent's log: both instances share the program folder.
    QString fnLog() const { return fnReadFolderText(FProgramDir.filePath(QStringLiteral("logs"))); }
    // Reads the pid that holds the agent's named mutex. The value starts at 0, so the result stays
    // 0 if fnReadHolder leaves it untouched, and callers wait for a positive value.
    qint64 fnLockHolder() const
    {
        qint64 pid = 0;
        TNamedMutex(QStringLiteral("QXAGENT_RENEWAL_EXE")).fnReadHolder(pid);
        return pid;
    }
};

} // namespace

TEST_F(RestartEndToEnd, AnExpiredSessionRestartsTheAgentSignedInAndLeavesOneInstance)
{
    // The first order list after the sign-in finds the session expired.
    FSimulator.prScript(cOrderListPath, TSimReply::fnTerror());
    // The business number is joined with its own encrypted access number, then the whole string is
    // encrypted again.
    const QString sealed =
        fnEncryptStringDefault(QStringList{cBizRegNo, fnEncryptAccessNo(cAccessNo, cBizRegNo)}.join(cCredentialSeparator));
    const TStartResult first =
        fnStartWithCredentials(FProgramDir.filePath(QStringLiteral("QXAgent")),
                               {QStringLiteral("0"), QStringLiteral("AUTOLOGOUT")}, aaCredentials - 1, sealed);
    ASSERT_TRUE(first.fnStarted()) << first.FError.toStdString();
    FPids.append(first.FPid);

    // The first one signs in, restarts, and the second signs in again with
    // the same business; the first ends and the second holds the lock.
    ASSERT_TRUE(fnWaitUntil([&] { return FSimulator.fnRequests(cLoginPath).size() >= 2; }, cDeadline))
        << fnLog().toStdString();
    ASSERT_TRUE(fnWaitProcessEnd(first.FPid, 60000)) << fnLog().toStdString();
    ASSERT_TRUE(fnWaitUntil([&] { return fnLockHolder() > 0; }, cDeadline));
    const qint64 second = fnLockHolder();
    FPids.append(second);
    EXPECT_NE(second, first.FPid);
    EXPECT_FALSE(fnProcessExecutable(second).isEmpty());
    for (const TSimRequest& login : FSimulator.fnRequests(cLoginPath))
        EXPECT_TRUE(login.FBody.contains("1234567890")) << login.FBody.toStdString();
    const QString log = fnLog();
    EXPECT_TRUE(log.contains(QStringLiteral("TfrmOnManagement.Logout | 신규 QXAgent.exe 프로세스를 만드는 데 성공했습니다.")))
        << log.toStdString();

    // Its main window answers a further start, which ends.
    ASSERT_TRUE(fnWaitUntil([&] { return fnCopyDataLinkOwner(cMainWindowLink) == second; }, cDeadline));
    QProcess further;
    further.start(FProgramDir.filePath(QStringLiteral("QXAgent")), {});
    ASSERT_TRUE(further.waitForFinished(90000));
    EXPECT_EQ(further.exitCode(), 0);
    EXPECT_TRUE(fnWaitUntil([&] { return fnLog().contains(cRestoreLine); }, cDeadline));
    EXPECT_EQ(fnLockHolder(), second);
}
