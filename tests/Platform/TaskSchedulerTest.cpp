#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/Autostart.h"
#include "Platform/TaskScheduler.h"
#include "tests/support/SystemctlFake.h"
#include "tests/support/TestSupport.h"

namespace {

QString fnReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A scheduler over the test's own config folder with the folder "QXAgent"
// holding the logon task "QXAgent", whose program is a script that notes its
// start. The program folder's name needs quoting in every format it passes.
class TaskSchedulerTest : public ::testing::Test
{
protected:
    explicit TaskSchedulerTest(bool managerRunning = true)
        : FSystemctl(managerRunning)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(FProgram).absolutePath()));
        ASSERT_TRUE(fnWriteExecutable(FProgram, "#!/bin/sh\nprintf 'started %s\\n' \"$*\" >> '"
                                                    + FMarker.toUtf8() + "'\n"));
        ASSERT_EQ(TWinTaskScheduler::fnCreateWinTaskScheduler(FScheduler), 0u);
        ASSERT_GE(FScheduler->CreateFolder(QStringLiteral("QXAgent")), 0);
        FScheduler->SetPath(QStringLiteral("\\QXAgent"));
        ASSERT_GE(fnRegister(true), 0);
    }

    int fnRegister(bool logonTrigger)
    {
        TWinTask task = FScheduler->NewTask();
        task.Description = QStringLiteral("Pokani 주문접수 POS 자동시작");
        task.HasExecAction = true;
        task.Path = FProgram;
        task.Arguments = QStringLiteral("--from \"logon entry\"");
        task.HasLogonTrigger = logonTrigger;
        return FScheduler->RegisterTask(QStringLiteral("QXAgent"), task);
    }

    QString fnUnitDir() const { return FConfig.fnFile(QStringLiteral("systemd/user")); }
    QString fnWantsLink() const
    {
        return fnUnitDir() + QStringLiteral("/graphical-session.target.wants/QXAgent-QXAgent.service");
    }

    TTestDir FConfig, FProgramDir, FMarkerDir;
    TScopedEnv FConfigHome{"XDG_CONFIG_HOME", FConfig.fnPath().toUtf8()};
    TSystemctlFake FSystemctl;
    const QString FProgram = FProgramDir.fnFile(QStringLiteral("shop \"7\" $HOME %d\\x/QXAgent"));
    const QString FMarker = FMarkerDir.fnFile(QStringLiteral("started"));
    std::unique_ptr<TWinTaskScheduler> FScheduler;
};

class TaskSchedulerLogon : public TaskSchedulerTest, public ::testing::WithParamInterface<bool>
{
protected:
    TaskSchedulerLogon()
        : TaskSchedulerTest(GetParam())
    {
    }
};

} // namespace

TEST_P(TaskSchedulerLogon, TheEntryStartsTheUnitWhereAManagerRunsElseTheProgram)
{
    EXPECT_TRUE(FSystemctl.fnCalls().contains(QStringLiteral("--user daemon-reload")));
    EXPECT_FALSE(QFileInfo::exists(fnWantsLink()));

    ASSERT_EQ(fnRunAutostartEntry(QStringLiteral("QXAgent-QXAgent")), 0);
    const QStringList calls = FSystemctl.fnCalls();
    EXPECT_TRUE(calls.contains(QStringLiteral("--user start QXAgent-QXAgent.service")));
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const QString& call) {
        return call.startsWith(QStringLiteral("--user import-environment DISPLAY WAYLAND_DISPLAY"));
    }));
    if (GetParam())
        EXPECT_FALSE(QFileInfo::exists(FMarker)) << "the unit starts the program, not the entry";
    else
        EXPECT_EQ(fnReadText(FMarker), QStringLiteral("started --from logon entry\n"));
}

INSTANTIATE_TEST_SUITE_P(UserManager, TaskSchedulerLogon, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& row) {
        return std::string(row.param ? "Running" : "Absent");
    });

TEST_F(TaskSchedulerTest, TheUnitStartsTheProgramWithItsPathQuoted)
{
    const QString unit = fnReadText(fnUnitDir() + QStringLiteral("/QXAgent-QXAgent.service"));
    QString path = FProgram;
    path.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("\""), QStringLiteral("\\\""));
    path.replace(QStringLiteral("$"), QStringLiteral("$$")).replace(QStringLiteral("%"), QStringLiteral("%%"));
    EXPECT_TRUE(unit.contains(QStringLiteral("\nExecStart=\"%1\" \"--from\" \"logon entry\"\n").arg(path))) << unit.toStdString();
    EXPECT_TRUE(unit.contains(QStringLiteral("\nKillMode=process\n")));
    EXPECT_FALSE(unit.contains(QStringLiteral("WantedBy=")));

    const auto task = FScheduler->GetTask(QStringLiteral("qxagent"));
    ASSERT_TRUE(task.has_value());
    EXPECT_TRUE(task->HasLogonTrigger);
    EXPECT_EQ(task->Path, FProgram);
    EXPECT_EQ(task->Description, QStringLiteral("Pokani 주문접수 POS 자동시작"));
}

TEST_F(TaskSchedulerTest, WithoutTheLogonTriggerNoEntryStartsTheTask)
{
    ASSERT_GE(fnRegister(false), 0);
    EXPECT_FALSE(fnReadAutostartEntry(QStringLiteral("QXAgent-QXAgent")));
    EXPECT_FALSE(FScheduler->GetTask(QStringLiteral("QXAgent"))->HasLogonTrigger);
}

TEST_F(TaskSchedulerTest, ARegistrationOnAFullDiskFailsAndKeepsTheTaskAsItWas)
{
    const QString unitPath = fnUnitDir() + QStringLiteral("/QXAgent-QXAgent.service");
    const QString unitBefore = fnReadText(unitPath);
    ASSERT_FALSE(unitBefore.isEmpty());
    int index = 0;
    {
        TFullDisk full;
        TWinTask task = *FScheduler->GetTask(QStringLiteral("QXAgent"));
        task.Description = QStringLiteral("changed");
        index = FScheduler->RegisterTask(QStringLiteral("QXAgent"), task);
    }
    EXPECT_LT(index, 0);
    EXPECT_EQ(fnReadText(unitPath), unitBefore);
    EXPECT_EQ(FScheduler->GetTask(QStringLiteral("QXAgent"))->Description, QStringLiteral("Pokani 주문접수 POS 자동시작"));
}

TEST_F(TaskSchedulerTest, DeletingTaskAndFolderLeavesNoTrace)
{
    // A registration of an earlier version enabled the unit in the session target.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fnWantsLink()).absolutePath()));
    ASSERT_TRUE(QFile::link(fnUnitDir() + QStringLiteral("/QXAgent-QXAgent.service"), fnWantsLink()));

    EXPECT_TRUE(FScheduler->DeleteTask(QStringLiteral("QXAgent")));
    FScheduler->SetPath(QStringLiteral("\\"));
    EXPECT_TRUE(FScheduler->DeleteFolder(QStringLiteral("qxagent")));

    EXPECT_FALSE(QFileInfo(fnWantsLink()).isSymLink());
    EXPECT_TRUE(QDir(fnUnitDir()).entryList({QStringLiteral("QXAgent*")}, QDir::AllEntries | QDir::System).isEmpty());
    EXPECT_TRUE(QDir(fnAutostartDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(FScheduler->Folders().isEmpty());
}

TEST(TaskSchedulerCreation, FailsWhereNoUnitFolderCanBeMade)
{
    TTestDir dir;
    QFile(dir.fnFile(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    TScopedEnv configHome("XDG_CONFIG_HOME", dir.fnFile(QStringLiteral("file/config")).toUtf8());
    std::unique_ptr<TWinTaskScheduler> scheduler;
    EXPECT_EQ(TWinTaskScheduler::fnCreateWinTaskScheduler(scheduler), TWinTaskScheduler::cErrServiceNotRunning);
    EXPECT_EQ(scheduler, nullptr);
}
