#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uAutoRun.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Platform/Autostart.h"
#include "Platform/TaskScheduler.h"
#include "tests/support/TestSupport.h"

namespace {

QByteArray fnRead(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class AutoRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prSetUserManagerRunning(true);
        gAppDir.prSet(FProgram.fnPath());
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gAppName.prSet(QStringLiteral("QXAgent"));
        gLogFileName.prSet(QString());
        prFreeLog();
    }
    void TearDown() override
    {
        prFreeLog();
        gAppDir.prSet(QString());
        gLogFileName.prSet(QString());
    }

    // The user's service manager shows itself by its private socket.
    void prSetUserManagerRunning(bool running)
    {
        const QString socket = FRuntime.fnFile(QStringLiteral("systemd/private"));
        if (running) {
            QDir().mkpath(FRuntime.fnFile(QStringLiteral("systemd")));
            QFile(socket).open(QIODevice::WriteOnly);
        } else {
            QFile::remove(socket);
        }
    }

    QString fnUnit(const QString& name) const { return FConfig.fnFile(QStringLiteral("systemd/user/") + name); }
    QString fnLogText() const
    {
        return QString::fromUtf8(fnRead(FProgram.fnFile(QStringLiteral("logs/")) + gLogFileName.fnGet()));
    }

    TTestDir FConfig, FRuntime, FProgram;
    TScopedEnv FConfigHome{"XDG_CONFIG_HOME", FConfig.fnPath().toUtf8()};
    TScopedEnv FRuntimeDir{"XDG_RUNTIME_DIR", FRuntime.fnPath().toUtf8()};
};

} // namespace

TEST_F(AutoRunTest, OffRemovesBothEntries)
{
    prSetAutoRun(true, true);
    fnWriteRunValue(QStringLiteral("QXAgent"), QStringLiteral("/old/QXAgent"));
    ASSERT_TRUE(QFileInfo::exists(fnUnit(QStringLiteral("QXAgent-QXAgent.service"))));

    prSetAutoRun(false, true);
    EXPECT_FALSE(fnReadRunValue(QStringLiteral("QXAgent")));
    EXPECT_FALSE(QFileInfo::exists(fnUnit(QStringLiteral("QXAgent-QXAgent.service"))));
    EXPECT_FALSE(QFileInfo::exists(fnUnit(QStringLiteral("QXAgent.target"))));
}

TEST_F(AutoRunTest, RunEntryWithoutTheSchedulerHoldsTheFullPath)
{
    prSetAutoRun(true, true);
    prSetAutoRun(true, false);
    QString path;
    ASSERT_TRUE(fnReadRunValue(QStringLiteral("QXAgent"), &path));
    EXPECT_EQ(path, FProgram.fnFile(QStringLiteral("QXAgent")));
    EXPECT_FALSE(QFileInfo::exists(fnUnit(QStringLiteral("QXAgent.target"))));
}

TEST_F(AutoRunTest, LogonTaskIsAUserUnitOfTheGraphicalSession)
{
    prSetAutoRun(true, true);
    EXPECT_FALSE(fnReadRunValue(QStringLiteral("QXAgent")));
    const QString unit = QString::fromUtf8(fnRead(fnUnit(QStringLiteral("QXAgent-QXAgent.service"))));
    EXPECT_TRUE(unit.contains(QStringLiteral("ExecStart=\"%1\"").arg(FProgram.fnFile(QStringLiteral("QXAgent")))));
    EXPECT_TRUE(unit.contains(QStringLiteral("KillMode=process")));
    EXPECT_TRUE(unit.contains(QStringLiteral("Description=Pokani 주문접수 POS 자동시작")));
    EXPECT_TRUE(unit.contains(QStringLiteral("WantedBy=graphical-session.target")));
    EXPECT_TRUE(QFileInfo(fnUnit(QStringLiteral("graphical-session.target.wants/QXAgent-QXAgent.service"))).isSymLink());

    // Registering again updates the one task.
    prSetAutoRun(true, true);
    std::unique_ptr<TWinTaskScheduler> scheduler;
    ASSERT_EQ(TWinTaskScheduler::fnCreateWinTaskScheduler(scheduler), 0u);
    scheduler->SetPath(QStringLiteral("\\QXAgent"));
    EXPECT_EQ(scheduler->Tasks(), QStringList{QStringLiteral("QXAgent")});
    const auto task = scheduler->GetTask(QStringLiteral("qxagent"));
    ASSERT_TRUE(task.has_value());
    EXPECT_TRUE(task->HighestRunLevel);
    EXPECT_EQ(task->GroupId, "Administrators");
    EXPECT_FALSE(task->AllowHardTerminate);
    EXPECT_FALSE(task->StartBoundary.isValid());
}

TEST_F(AutoRunTest, WithoutAServiceManagerTheErrorIsLoggedAndNoEntryWritten)
{
    prSetUserManagerRunning(false);
    prSetAutoRun(true, true);
    EXPECT_FALSE(fnReadRunValue(QStringLiteral("QXAgent")));
    EXPECT_FALSE(QDir(FConfig.fnFile(QStringLiteral("systemd/user"))).exists());
    EXPECT_TRUE(fnLogText().contains(
        QStringLiteral("[ERROR]      - \"uCommon.fnAddWinTaskSchedulerJob | An error occurred while initializing TWinTaskScheduler.\"")));
}

TEST_F(AutoRunTest, DeletingTheFolderDeletesEveryTaskInItFirst)
{
    prSetAutoRun(true, true);
    std::unique_ptr<TWinTaskScheduler> scheduler;
    ASSERT_EQ(TWinTaskScheduler::fnCreateWinTaskScheduler(scheduler), 0u);
    scheduler->SetPath(QStringLiteral("\\QXAgent"));
    TWinTask other = scheduler->NewTask();
    other.HasExecAction = true;
    other.Path = QStringLiteral("/bin/true");
    ASSERT_GE(scheduler->RegisterTask(QStringLiteral("Other"), other), 0);

    EXPECT_TRUE(fnDelWinTaskSchedulerJob());
    EXPECT_TRUE(QDir(FConfig.fnFile(QStringLiteral("systemd/user"))).entryList({QStringLiteral("QXAgent*")}, QDir::Files).isEmpty());
    EXPECT_TRUE(fnLogText().contains(QStringLiteral("Successfully deleted the task from Task Scheduler.")));
}

TEST_F(AutoRunTest, TaskFolderAndTaskFollowTheProgramName)
{
    gExeFileName.prSet(QStringLiteral("abc"));
    gAppName.prSet(QStringLiteral("abc"));
    prSetAutoRun(true, true);
    EXPECT_TRUE(QFileInfo::exists(fnUnit(QStringLiteral("abc-abc.service"))));
    EXPECT_TRUE(QFileInfo::exists(fnUnit(QStringLiteral("abc.target"))));
}

TEST_F(AutoRunTest, LegacyEntriesAreRemoved)
{
    fnWriteRunValue(QStringLiteral("QXAgent"), QStringLiteral("/old/QXAgent"));
    QDir().mkpath(fnAutostartDir());
    for (const char* name : {"QXAgent_dev.lnk", "QXAgent_tst.lnk", "QXAgent.lnk"})
        QFile(fnAutostartDir() + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
    prRemoveLegacyAutoRun();
    EXPECT_TRUE(QDir(fnAutostartDir()).entryList(QDir::Files).isEmpty());
}

TEST(TaskSchedulerTexts, DurationsAndDates)
{
    struct TCase { int64_t seconds; const char* text; };
    for (const auto& c : {TCase{0, "PT0S"}, TCase{3661, "PT1H1M1S"}, TCase{7200, "PT2H"}, TCase{90000, "P1D"},
                          TCase{59, "PT59S"}})
        EXPECT_EQ(fnSecondsToTaskDuration(c.seconds), QLatin1String(c.text)) << c.seconds;
    struct TBack { const char* text; int64_t seconds; };
    for (const auto& c : {TBack{"PT1H30M", 5400}, TBack{"P2D", 172800}, TBack{"XPT1H", 0}, TBack{"PT0S", 0},
                          TBack{"P1X", 0}, TBack{"", 0}})
        EXPECT_EQ(fnTaskDurationToSeconds(QLatin1String(c.text)), c.seconds) << c.text;

    EXPECT_EQ(fnDateTimeToTaskText(QDateTime()), QString());
    const QDateTime when(QDate(2026, 12, 13), QTime(14, 5, 6));
    EXPECT_EQ(fnDateTimeToTaskText(when), QStringLiteral("2026-12-13T14:05:06"));
    EXPECT_EQ(fnTaskTextToDateTime(QStringLiteral("2026-12-13T14:05:06+09:00")), when);
    EXPECT_FALSE(fnTaskTextToDateTime(QStringLiteral("2026-13-40T00:00:00")).isValid());
    EXPECT_FALSE(fnTaskTextToDateTime(QString()).isValid());
}
