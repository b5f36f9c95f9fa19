#include <gtest/gtest.h>

#include <csignal>

#include <grp.h>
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

    // Started as this user, or as another one (only root may).
    QProcess& fnStart(const QString& name, QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel,
                      uid_t asUser = ::geteuid())
    {
        auto process = std::make_unique<QProcess>();
        if (asUser != ::geteuid())
            process->setChildProcessModifier([asUser] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(asUser) != 0 || ::setuid(asUser) != 0)
                    ::_exit(127);
            });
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
// failure, unlike a second start. The folder lies in the account's home,
// whatever the environment names: an account whose home is missing and not
// to be made by it has none.
TEST_F(SingleInstance, WithoutALockFolderTheStartEndsWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting the agent as another user needs root";
    constexpr uid_t cOtherUser = 65534;
    const passwd* other = ::getpwuid(cOtherUser);
    ASSERT_NE(other, nullptr);
    const QString otherHome = QFile::decodeName(other->pw_dir);
    // Its program folder is its own; everything the environment names is
    // usable, the data folder included.
    ASSERT_EQ(::chown(QFile::encodeName(FProgramDir.path()).constData(), cOtherUser, cOtherUser), 0);
    for (const QString& folder : {FHome.fnPath(), FHome.fnFile(QStringLiteral("data")), fnRuntimeDir()}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), cOtherUser, cOtherUser), 0);
    }

    QProcess& agent = fnStart(QStringLiteral("QXAgent"), QProcess::SeparateChannels, cOtherUser);
    ASSERT_TRUE(fnEnded(agent));
    EXPECT_NE(agent.exitCode(), 0);
    const QString start = QStringLiteral("잠금 파일을 만들 수 없어 프로그램을 시작하지 않습니다: ");
    const QString errors = QString::fromUtf8(agent.readAllStandardError());
    EXPECT_TRUE(errors.contains(start) && errors.contains(otherHome)) << errors.toStdString();
    EXPECT_TRUE(fnWaitUntil([&] { return fnLog().contains(start) && fnLog().contains(otherHome); }, cStartDeadline))
        << fnLog().toStdString();
}
