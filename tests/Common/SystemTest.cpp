#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSystem.h"
#include "tests/support/LinkThread.h"
#include "tests/support/TestSupport.h"

namespace {

// Dummy programs: copies of a system binary under a name of our choosing, in
// a program folder and in a folder outside it.
class ProcessTest : public ::testing::Test
{
protected:
    void SetUp() override { gAppDir.prSet(FProgramDir.fnPath()); }
    void TearDown() override
    {
        for (const auto& process : FProcesses) {
            process->kill();
            process->waitForFinished(5000);
        }
        prFreeLog();
        gAppDir.prSet(QString());
    }

    QString fnInstall(const TTestDir& folder, const QString& source, const QString& name)
    {
        const QString target = folder.fnFile(name);
        EXPECT_TRUE(QFile::copy(source, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return target;
    }

    QProcess* fnStart(const QString& program, const QStringList& arguments)
    {
        auto& process = FProcesses.emplace_back(std::make_unique<QProcess>());
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(5000)) << program.toStdString();
        return process.get();
    }

    QProcess* fnStartSleeper(const QString& program) { return fnStart(program, {QStringLiteral("60")}); }

    static bool fnEnded(QProcess* process) { return process->waitForFinished(5000); }

    TTestDir FProgramDir;
    TTestDir FOtherDir;
    std::vector<std::unique_ptr<QProcess>> FProcesses;
};

}  // namespace

TEST_F(ProcessTest, KillEndsNamesakesInTheProgramFolderOnly)
{
    const QString inside = fnInstall(FProgramDir, QStringLiteral("/bin/sleep"), QStringLiteral("QXDummy"));
    const QString outside = fnInstall(FOtherDir, QStringLiteral("/bin/sleep"), QStringLiteral("QXDummy"));
    QProcess* first = fnStartSleeper(inside);
    QProcess* second = fnStartSleeper(inside);
    QProcess* stranger = fnStartSleeper(outside);

    EXPECT_TRUE(fnIsProcessRunning(QStringLiteral("qxdummy.EXE")));
    EXPECT_FALSE(fnIsProcessRunning(QStringLiteral("QXDumm")));

    EXPECT_TRUE(fnKillProcessExcept(QStringLiteral("QXDummy.exe"), second->processId()));
    EXPECT_TRUE(fnEnded(first));
    EXPECT_EQ(second->state(), QProcess::Running);

    EXPECT_TRUE(fnKillProcess(QStringLiteral("QXDUMMY")));
    EXPECT_TRUE(fnEnded(second));
    EXPECT_EQ(stranger->state(), QProcess::Running);

    EXPECT_FALSE(fnKillProcess(QStringLiteral("QXDummy")));
    EXPECT_FALSE(fnIsProcessRunning(QStringLiteral("QXDummy")));
    EXPECT_EQ(stranger->state(), QProcess::Running);
}

TEST_F(ProcessTest, KillEndsBothOfTwoAndForcesOneThatIgnoresTheRequest)
{
    const QString sleeper = fnInstall(FProgramDir, QStringLiteral("/bin/sleep"), QStringLiteral("QXDownloader"));
    QProcess* first = fnStartSleeper(sleeper);
    QProcess* second = fnStartSleeper(sleeper);
    EXPECT_TRUE(fnKillProcess(QStringLiteral("QXDownloader.exe")));
    EXPECT_TRUE(fnEnded(first));
    EXPECT_TRUE(fnEnded(second));

    // A program that ignores the polite request is ended after the grace time.
    const QString shell = fnInstall(FProgramDir, QStringLiteral("/bin/bash"), QStringLiteral("QXWidget"));
    QProcess* stubborn = fnStart(shell, {QStringLiteral("-c"), QStringLiteral("trap '' TERM; echo ready; read line")});
    ASSERT_TRUE(fnWaitUntil([&] { return stubborn->canReadLine(); }));
    EXPECT_TRUE(fnKillProcess(QStringLiteral("QXWidget")));
    EXPECT_TRUE(fnEnded(stubborn));
    EXPECT_EQ(stubborn->exitStatus(), QProcess::CrashExit);
}

namespace {

class ActivationTest : public ::testing::Test
{
protected:
    TTestDir FDir;
    TScopedEnv FRuntime{"XDG_RUNTIME_DIR", FDir.fnPath().chopped(1).toLocal8Bit()};
    TScopedEnv FData{"XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toLocal8Bit()};
};

const QPair<quint32, QByteArray> cRestore{CD_RESTORE_WINDOW, QByteArray()};

}  // namespace

TEST_F(ActivationTest, NoRunningAgentMeansStartNormally)
{
    EXPECT_FALSE(fnActivateRunningInstance());
}

TEST_F(ActivationTest, TheMainWindowsAnswerIsTheResult)
{
    for (const qint64 answer : {1, 0}) {
        TLinkThread login(cLoginWindowLink, 1);
        TLinkThread main(cMainWindowLink, answer);
        ASSERT_TRUE(main.fnListening() && login.fnListening());
        EXPECT_EQ(fnActivateRunningInstance(), answer != 0);
        EXPECT_EQ(main.fnReceived(), QList{cRestore});
        EXPECT_TRUE(login.fnReceived().isEmpty());
    }
}

TEST_F(ActivationTest, OnlyTheLoginWindowIsEnough)
{
    TLinkThread login(cLoginWindowLink, 0);
    ASSERT_TRUE(login.fnListening());
    EXPECT_TRUE(fnActivateRunningInstance());
    EXPECT_EQ(login.fnReceived(), QList{cRestore});
}

TEST(SystemHelpers, TrimBuffer)
{
    QString buffer(1024, QChar(0));
    buffer.replace(0, 3, QStringLiteral("abc"));
    EXPECT_EQ(fnTrimBuffer(buffer, 1023), QStringLiteral("abc"));

    struct TCase { QString buffer; qsizetype highest; QString expected; };
    const TCase cases[] = {
        {QStringLiteral(" \t\u0001가 나\r\n"), 100, QStringLiteral("가 나")},
        {QStringLiteral("abcdef"), 2, QStringLiteral("abc")},
        {QStringLiteral("abc"), -1, QString()},
        {QString(), 10, QString()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(fnTrimBuffer(c.buffer, c.highest), c.expected) << c.buffer.toStdString();
}

// The downloader's failure report as the login window (1023 characters) and
// the main window (1024) read it.
TEST(SystemHelpers, CopyDataTextStaysInsideThePayload)
{
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    QByteArray padded = utf16(QStringLiteral("2^업데이트 실패"));
    padded.append(QByteArray(2048 - padded.size(), '\0'));
    const QByteArray longText = utf16(QString(1100, QLatin1Char('a')));
    // The view ends before "yz": what lies behind it is not the payload.
    const QByteArray behind = utf16(QStringLiteral("1^xyz"));
    const QByteArray blanks = utf16(QStringLiteral("  3^x \r\n"));

    struct TCase
    {
        const char* FName;
        QByteArrayView FPayload;
        qsizetype FMaxChars;
        QString FExpected;
    };
    const TCase cases[] = {
        {"FixedBuffer", padded, 1024, QStringLiteral("2^업데이트 실패")},
        {"ShortPayloadWithoutNul", QByteArrayView(behind).first(6), 1024, QStringLiteral("1^x")},
        {"OddLastByte", QByteArrayView(behind).first(7), 1024, QStringLiteral("1^x")},
        {"LongerThanTheLoginBuffer", longText, 1023, QString(1023, QLatin1Char('a'))},
        {"LongerThanTheMainBuffer", longText, 1024, QString(1024, QLatin1Char('a'))},
        {"Blanks", blanks, 1024, QStringLiteral("3^x")},
        {"Empty", QByteArrayView(), 1024, QString()},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        EXPECT_EQ(fnCopyDataText(row.FPayload, row.FMaxChars), row.FExpected);
    }
}

TEST(SystemHelpers, SpecialFolderIsCreated)
{
    TTestDir home;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (home.fnPath() + QStringLiteral("config")).toLocal8Bit());
    const QString folder = fnGetSpecialFolder(QStandardPaths::GenericConfigLocation);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(folder, home.fnPath() + QStringLiteral("config"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
