#include <gtest/gtest.h>

#include <csignal>

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uSystem.h"
#include "Platform/CopyData.h"
#include "tests/support/TestRuntimeHome.h"
#include "tests/support/TestSupport.h"

namespace {

const QString cRestoreLine = QStringLiteral("QXAgent 재실행으로 QXAgent 화면 복구 메시지가 수신되었습니다.");
constexpr auto cStartDeadline = std::chrono::seconds(90);

// Copies of the agent program in a program folder of the test's own (beside
// the built program, so that a hard link can stand in for a copy), started
// offscreen as processes of their own with a runtime folder of the test's.
class SingleInstance : public ::testing::Test
{
protected:
    TTestDir FHome;
    QTemporaryDir FProgramDir{QFileInfo(QStringLiteral(QX_AGENT_PROGRAM)).absolutePath() +
                              QStringLiteral("/single-instance-XXXXXX")};
    // The shipped agent keeps its lock and links in the account's lock folder.
    TShippedInstallation FInstallation{FProgramDir.path(), {FProgramDir.path(), FHome.fnPath()}};
    TScopedEnv FRuntime{"XDG_RUNTIME_DIR", fnRuntimeDir().toLocal8Bit()};
    TScopedEnv FData{"XDG_DATA_HOME", FHome.fnFile(QStringLiteral("data")).toLocal8Bit()};
    std::vector<std::unique_ptr<QProcess>> FProcesses;

    QString fnRuntimeDir() const { return FHome.fnFile(QStringLiteral("run")); }

    void SetUp() override
    {
        ASSERT_TRUE(FProgramDir.isValid());
        ASSERT_TRUE(QDir().mkpath(fnRuntimeDir()));
        QFile::setPermissions(fnRuntimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        prPlaceProgram(QStringLiteral("QXAgent"));
        prSetCodecPassword(QStringLiteral("single-instance-test-key"));
        QString error;
        ASSERT_TRUE(fnWriteConnectionFile(FProgramDir.filePath(QStringLiteral("QXAgent.dat")),
                                          {{QStringLiteral("CHANNEL"), QStringLiteral("TST")},
                                           {QStringLiteral("DOMAIN_URL"), QStringLiteral("https://localhost")},
                                           {QStringLiteral("DOMAIN_PORT"), QStringLiteral("9")},
                                           {QStringLiteral("PATSTO_REPRN_URL"), QStringLiteral("https://localhost")}},
                                          error))
            << error.toStdString();
        QFile settings(FProgramDir.filePath(QStringLiteral("settings.json")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"pokaniPCA": {"Auto": {"Auto-Run": false, "IsUseTaskScheduler": false},
                           "Network": {"SntpServer": "127.0.0.1", "SntpPort": 9}}})");
    }

    void TearDown() override
    {
        for (auto& process : FProcesses)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        prSetCodecPassword(QString());
    }

    // The built program under the name, linked or copied.
    void prPlaceProgram(const QString& name)
    {
        const QString target = FProgramDir.filePath(name);
        if (::link(QX_AGENT_PROGRAM, QFile::encodeName(target).constData()) == 0)
            return;
        ASSERT_TRUE(QFile::copy(QStringLiteral(QX_AGENT_PROGRAM), target));
    }

    QProcess& fnStart(const QString& name, QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fnRuntimeDir());
        environment.insert(QStringLiteral("HOME"), FHome.fnFile(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.fnFile(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), FHome.fnFile(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QX_CODEC_KEY"), QStringLiteral("single-instance-test-key"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(channels);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(FProgramDir.filePath(name), {});
        FProcesses.push_back(std::move(process));
        return *FProcesses.back();
    }

    static bool fnEnded(QProcess& process)
    {
        return fnWaitUntil([&] { return process.state() == QProcess::NotRunning; }, cStartDeadline);
    }

    QString fnLog() const { return fnReadFolderText(FProgramDir.filePath(QStringLiteral("logs"))); }

    // The login window listens on its link once the start got past the lock.
    bool fnLoginShown(uint64_t otherThan = 0) const
    {
        const QString link = fnCopyDataLinkPath(cLoginWindowLink);
        return fnWaitUntil([&] { return QFile::exists(link) && fnFileInode(link) != otherThan; }, cStartDeadline);
    }
};

} // namespace

TEST_F(SingleInstance, ASecondStartHandsOverAnotherNameEndsAndACancelledLoginReleasesTheLock)
{
    QProcess& first = fnStart(QStringLiteral("QXAgent"));
    ASSERT_TRUE(fnLoginShown());

    QProcess& second = fnStart(QStringLiteral("QXAgent"));
    ASSERT_TRUE(fnEnded(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(fnWaitUntil([&] { return fnLog().count(cRestoreLine) == 1; }, cStartDeadline)) << fnLog().toStdString();

    prPlaceProgram(QStringLiteral("Other"));
    QProcess& other = fnStart(QStringLiteral("Other"));
    ASSERT_TRUE(fnEnded(other));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_EQ(fnLog().count(cRestoreLine), 1);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Ending the first start during its login cancels the login.
    const uint64_t firstLink = fnFileInode(fnCopyDataLinkPath(cLoginWindowLink));
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(fnEnded(first));

    QProcess& third = fnStart(QStringLiteral("QXAgent"));
    EXPECT_TRUE(fnLoginShown(firstLink));
    EXPECT_EQ(third.state(), QProcess::Running);
}

// Without a lock folder the agent cannot tell whether it runs alone: it does
// not start, says why on its error output and in its log, and ends with a
// failure, unlike a second start.
TEST_F(SingleInstance, WithoutALockFolderTheStartEndsWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder can only be made as root";
    constexpr uid_t cOtherUser = 65534;
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const QString lockFolder = FHome.fnFile(QStringLiteral("data/QXAgent/runtime"));
    const QString otherUsersFolders[] = {lockFolder, fnRuntimeDir(),
                                         FHome.fnFile(QStringLiteral("tmp/runtime-")) + QString::fromLocal8Bit(user->pw_name)};
    for (const QString& other : otherUsersFolders) {
        ASSERT_TRUE(QDir().mkpath(other));
        ASSERT_EQ(::chown(QFile::encodeName(other).constData(), cOtherUser, cOtherUser), 0);
    }
    TScopedEnv temp("TMPDIR", QFile::encodeName(FHome.fnFile(QStringLiteral("tmp"))));

    QProcess& agent = fnStart(QStringLiteral("QXAgent"), QProcess::SeparateChannels);
    ASSERT_TRUE(fnEnded(agent));
    EXPECT_NE(agent.exitCode(), 0);
    const QString reason = lockFolder + QStringLiteral(": owned by user 65534");
    const QString errors = QString::fromUtf8(agent.readAllStandardError());
    EXPECT_TRUE(errors.contains(reason)) << errors.toStdString();
    EXPECT_TRUE(fnWaitUntil([&] { return fnLog().contains(reason); }, cStartDeadline)) << fnLog().toStdString();
}
