#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "Agent/Common/uAutoRun.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Platform/Autostart.h"
#include "Platform/TaskScheduler.h"
#include "tests/support/SystemctlFake.h"
#include "tests/support/TestSupport.h"

namespace {

// Empty when the file can't be opened, so a missing file reads the same as an empty one.
QByteArray fnRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AutoRunTest : public ::testing::Test
{
protected:
    // Unit, entry and task names are derived from the program and executable names. The log is
    // freed with its name cleared, so no log state carries over from an earlier test.
    void SetUp() override
    {
        gAppDir.prSet(FProgram.fnPath());
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gAppName.prSet(QStringLiteral("QXAgent"));
        gLogFileName.prSet(QString());
        prFreeLog();
    }
    // Clears the globals, so later tests don't keep this test's temporary program folder.
    void TearDown() override
    {
        prFreeLog();
        gAppDir.prSet(QString());
        gLogFileName.prSet(QString());
    }

    QString fnUnit(const QString& name) const { return FConfig.fnFile(QStringLiteral("systemd/user/") + name); }
    QString fnLogText() const
    {
        return QString::fromUtf8(fnRead(FProgram.fnFile(QStringLiteral("logs/")) + gLogFileName.fnGet()));
    }

    // Members are built in declaration order: FConfig exists before FConfigHome points
    // XDG_CONFIG_HOME at it, and they are destroyed in reverse.
    TTestDir FConfig, FProgram;
    TScopedEnv FConfigHome{"XDG_CONFIG_HOME", FConfig.fnPath().toUtf8()};
    TSystemctlFake FSystemctl{true};
};

// Each row: the two switches, whether the user's service manager runs, and
// what the desktop's autostart entry starts at the next logon.
struct TLogonCase {
    // Printed for a row and used as its generated test name, so it must be a valid identifier,
    // unique per row.
    const char* FName;
    bool FUseTaskScheduler;
    bool FManagerRunning;
    const char* FEntry;
    bool FStartsTheUnit; // else the program itself
};

// Lets gtest print a row by its name rather than by its bytes.
void PrintTo(const TLogonCase& c, std::ostream* os)
{
    *os << c.FName;
}

class AutoRunLogon : public AutoRunTest, public ::testing::WithParamInterface<TLogonCase>
{
};

} // namespace

// Besides the task and a run value, a leftover enablement symlink and its wants folder are set up.
// Switching off must remove them all, leaving no autostart file and an empty unit folder.
TEST_F(AutoRunTest, OffRemovesEveryTrace)
{
    prSetAutoRun(true, true);
    fnWriteRunValue(QStringLiteral("QXAgent"), QStringLiteral("/old/QXAgent"));
    // An earlier version enabled the task unit in the session target.
    QDir().mkpath(fnUnit(QStringLiteral("graphical-session.target.wants")));
    ASSERT_TRUE(QFile::link(fnUnit(QStringLiteral("QXAgent-QXAgent.service")),
                            fnUnit(QStringLiteral("graphical-session.target.wants/QXAgent-QXAgent.service"))));

    // The settings loader turns the task scheduler off with autostart.
    prSetAutoRun(false, false);
    EXPECT_TRUE(QDir(fnAutostartDir()).entryList(QDir::Files).isEmpty());
    // System is included so that a dangling symlink, left after its unit file was removed, still
    // shows up and fails the test.
    EXPECT_EQ(QDir(fnUnit(QString())).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(AutoRunTest, RunEntryWithoutTheSchedulerHoldsTheFullPath)
{
    // Turning only the scheduler off must replace the task with a run value holding the program's
    // full path and one plain desktop entry, and leave no target unit.
    prSetAutoRun(true, true);
    prSetAutoRun(true, false);
    QString path;
    ASSERT_TRUE(fnReadRunValue(QStringLiteral("QXAgent"), &path));
    EXPECT_EQ(path, FProgram.fnFile(QStringLiteral("QXAgent")));
    EXPECT_EQ(QDir(fnAutostartDir()).entryList(QDir::Files), QStringList{QStringLiteral("QXAgent.desktop")});
    EXPECT_FALSE(QFileInfo::exists(fnUnit(QStringLiteral("QXAgent.target"))));
}

TEST_F(AutoRunTest, LogonTaskIsAUserUnitStartedByAnAutostartEntry)
{
    prSetAutoRun(true, true);
    EXPECT_FALSE(fnReadRunValue(QStringLiteral("QXAgent")));
    const QString unit = QString::fromUtf8(fnRead(fnUnit(QStringLiteral("QXAgent-QXAgent.service"))));
    EXPECT_TRUE(unit.contains(QStringLiteral("ExecStart=\"%1\"").arg(FProgram.fnFile(QStringLiteral("QXAgent")))));
    EXPECT_TRUE(unit.contains(QStringLiteral("KillMode=process")));
    EXPECT_TRUE(unit.contains(QStringLiteral("Description=Pokani 주문접수 POS 자동시작")));
    QStringList command;
    // The entry runs a shell script that starts the unit with systemctl; index 3 passes the
    // program path, which the parameterised rows show running when there is no user manager.
    ASSERT_TRUE(fnReadAutostartEntry(QStringLiteral("QXAgent-QXAgent"), &command));
    EXPECT_EQ(command.value(0), QStringLiteral("/bin/sh"));
    EXPECT_TRUE(command.value(2).contains(QStringLiteral("systemctl --user start QXAgent-QXAgent.service")));
    EXPECT_EQ(command.value(3), FProgram.fnFile(QStringLiteral("QXAgent")));

    // Registering again updates the one task.
    prSetAutoRun(true, true);
    std::unique_ptr<TWinTaskScheduler> scheduler;
    ASSERT_EQ(TWinTaskScheduler::fnCreateWinTaskScheduler(scheduler), 0u);
    scheduler->SetPath(QStringLiteral("\\QXAgent"));
    EXPECT_EQ(scheduler->Tasks(), QStringList{QStringLiteral("QXAgent")});
    // The lookup uses a different case from the registered name, so task names must match
    // regardless of case.
    const auto task = scheduler->GetTask(QStringLiteral("qxagent"));
    ASSERT_TRUE(task.has_value());
    // The unit-backed task still reports the fields the Windows task had: highest run level,
    // Administrators group, no hard terminate, no start boundary, and a logon trigger.
    EXPECT_TRUE(task->HighestRunLevel);
    EXPECT_EQ(task->GroupId, QStringLiteral("Administrators"));
    EXPECT_FALSE(task->AllowHardTerminate);
    EXPECT_FALSE(task->StartBoundary.isValid());
    EXPECT_TRUE(task->HasLogonTrigger);
}

// The program is replaced by a script that appends "started" to a file, then the single written
// entry is run. A row that starts the unit expects the file to stay empty, because the fake's
// start runs no program.
TEST_P(AutoRunLogon, TheAgentStartsAtTheNextLogon)
{
    const TLogonCase& c = GetParam();
    FSystemctl.prSetManagerRunning(c.FManagerRunning);
    const QString started = FProgram.fnFile(QStringLiteral("started"));
    ASSERT_TRUE(fnWriteExecutable(FProgram.fnFile(QStringLiteral("QXAgent")),
                                  "#!/bin/sh\necho started >> '" + started.toUtf8() + "'\n"));

    prSetAutoRun(true, c.FUseTaskScheduler);
    EXPECT_FALSE(fnLogText().contains(QStringLiteral("[ERROR]")));
    EXPECT_EQ(QDir(fnAutostartDir()).entryList(QDir::Files), QStringList{QLatin1String(c.FEntry)});

    // chopped(8) drops ".desktop": "QXAgent-QXAgent.desktop" gives the entry name
    // "QXAgent-QXAgent".
    ASSERT_EQ(fnRunAutostartEntry(QLatin1String(c.FEntry).chopped(8)), 0);
    EXPECT_EQ(FSystemctl.fnCalls().contains(QStringLiteral("--user start QXAgent-QXAgent.service")), c.FUseTaskScheduler);
    EXPECT_EQ(QString::fromUtf8(fnRead(started)), c.FStartsTheUnit ? QString() : QStringLiteral("started\n"));
}

// Only the task scheduler with a running user manager starts the unit. Without the manager the
// same entry runs the program, and the run-value rows run the program either way, never calling
// systemctl.
INSTANTIATE_TEST_SUITE_P(Switches, AutoRunLogon,
    ::testing::Values(
        TLogonCase{"TaskWithUserManager", true, true, "QXAgent-QXAgent.desktop", true},
        TLogonCase{"TaskWithoutUserManager", true, false, "QXAgent-QXAgent.desktop", false},
        TLogonCase{"RunValueWithUserManager", false, true, "QXAgent.desktop", false},
        TLogonCase{"RunValueWithoutUserManager", false, false, "QXAgent.desktop", false}),
    [](const ::testing::TestParamInfo<TLogonCase>& row) { return std::string(row.param.FName); });

// While the scheduler switch stays off, the scheduler is never created: no log line names it and
// systemctl is never called. Switching it on logs its creation.
TEST_F(AutoRunTest, AnUnusedTaskSchedulerIsLeftAlone)
{
    prSetAutoRun(true, false);
    prSetAutoRun(false, false);
    EXPECT_FALSE(fnLogText().contains(QStringLiteral("TWinTaskScheduler")));
    EXPECT_FALSE(fnLogText().contains(QStringLiteral("WinTaskSchedulerJob")));
    EXPECT_TRUE(FSystemctl.fnCalls().isEmpty());

    prSetAutoRun(true, true);
    EXPECT_TRUE(fnLogText().contains(QStringLiteral("uCommon.fnAddWinTaskSchedulerJob | Create TWinTaskScheduler")));
}

TEST_F(AutoRunTest, WithoutAUnitFolderTheErrorIsLoggedAndNoEntryWritten)
{
    QFile(FConfig.fnFile(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    // The config home now lies under a regular file, so the unit folder can't be made. The error
    // must be logged, and no run value written as a fallback.
    TScopedEnv unusable("XDG_CONFIG_HOME", FConfig.fnFile(QStringLiteral("file/config")).toUtf8());
    prSetAutoRun(true, true);
    EXPECT_FALSE(fnReadRunValue(QStringLiteral("QXAgent")));
    EXPECT_TRUE(fnLogText().contains(
        QStringLiteral("[ERROR]      - \"uCommon.fnAddWinTaskSchedulerJob | An error occurred while initializing TWinTaskScheduler.\"")));
}

// Deletion must succeed with a second task in the folder besides the agent's, and leave no unit
// file whose name starts with QXAgent.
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

// The name "abc" for both program and executable yields abc-abc.service and abc.target.
TEST_F(AutoRunTest, TaskFolderAndTaskFollowTheProgramName)
{
    gExeFileName.prSet(QStringLiteral("abc"));
    gAppName.prSet(QStringLiteral("abc"));
    prSetAutoRun(true, true);
    EXPECT_TRUE(QFileInfo::exists(fnUnit(QStringLiteral("abc-abc.service"))));
    EXPECT_TRUE(QFileInfo::exists(fnUnit(QStringLiteral("abc.target"))));
}

// An old run value and old .lnk files in the autostart folder must all be removed.
TEST_F(AutoRunTest, LegacyEntriesAreRemoved)
{
    fnWriteRunValue(QStringLiteral("QXAgent"), QStringLiteral("/old/QXAgent"));
    QDir().mkpath(fnAutostartDir());
    for (const char* name : {"QXAgent_dev.lnk", "QXAgent_tst.lnk", "QXAgent.lnk"})
        QFile(fnAutostartDir() + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
    prRemoveLegacyAutoRun();
    EXPECT_TRUE(QDir(fnAutostartDir()).entryList(QDir::Files).isEmpty());
}

// Durations use ISO 8601 form: 3661 s is "PT1H1M1S", and 90000 s is exactly "P1D". Zero fields are
// left out, but zero itself is "PT0S". Parsing gives 0 for malformed text, such as a leading
// letter, an unknown unit or empty text.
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

    // An invalid date time gives empty text. Written text has seconds and no offset. An
    // out-of-range month or day, or empty text, reads back invalid.
    EXPECT_EQ(fnDateTimeToTaskText(QDateTime()), QString());
    const QDateTime when(QDate(2026, 12, 13), QTime(14, 5, 6));
    EXPECT_EQ(fnDateTimeToTaskText(when), QStringLiteral("2026-12-13T14:05:06"));
    EXPECT_EQ(fnTaskTextToDateTime(QStringLiteral("2026-12-13T14:05:06+09:00")), when);
    EXPECT_FALSE(fnTaskTextToDateTime(QStringLiteral("2026-13-40T00:00:00")).isValid());
    EXPECT_FALSE(fnTaskTextToDateTime(QString()).isValid());
}
