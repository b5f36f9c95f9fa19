#include "uAutoRun.h"

#include <memory>

#include <QFile>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Platform/Autostart.h"
#include "Platform/TaskScheduler.h"

namespace {

const QString cAddTag = QStringLiteral("uCommon.fnAddWinTaskSchedulerJob");
const QString cDelTag = QStringLiteral("uCommon.fnDelWinTaskSchedulerJob");

QString fnProgramPath()
{
    return gAppDir.fnGet() + gExeFileName.fnGet();
}

// Creates the scheduler as both task routines do, logging a failure.
std::unique_ptr<TWinTaskScheduler> fnCreateScheduler(const QString& tag)
{
    prWriteLog(llNone, fnLogText(tag, QStringLiteral("Entry Point")));
    std::unique_ptr<TWinTaskScheduler> scheduler;
    const uint32_t result = TWinTaskScheduler::fnCreateWinTaskScheduler(scheduler);
    prWriteLog(llNone, fnLogText(tag, QStringLiteral("Create TWinTaskScheduler")));
    if (result == TWinTaskScheduler::cErrTaskScheduler2Missing)
        prWriteLog(llFailure, fnLogText(tag, QStringLiteral("Windows Task Scheduler 2.0 requires at least Windows Vista")));
    else if (result != 0)
        prWriteLog(llError, fnLogText(tag, QStringLiteral("An error occurred while initializing TWinTaskScheduler.")));
    return scheduler;
}

// Asks quietly whether the program's task folder is there.
bool fnHasWinTaskSchedulerJob()
{
    std::unique_ptr<TWinTaskScheduler> scheduler;
    return TWinTaskScheduler::fnCreateWinTaskScheduler(scheduler) == 0
           && scheduler->IndexOfFolder(gAppName.fnGet()) >= 0;
}

} // namespace

void prRemoveLegacyAutoRun()
{
    const QString appName = gAppName.fnGet();
    // The user's and the machine's Run values are one autostart entry here.
    fnDeleteRunValue(appName);
    for (const QString& shortcut : {QStringLiteral("QXAgent_dev.lnk"), QStringLiteral("QXAgent_tst.lnk"),
                                    appName + QStringLiteral(".lnk")}) {
        const QString path = fnAutostartDir() + QLatin1Char('/') + shortcut;
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

void prSetAutoRun(bool autoRun, bool useTaskScheduler)
{
    fnDeleteRunValue(gAppName.fnGet());
    // The scheduler is touched only while it is chosen or still holds the
    // task of an earlier choice; a start without it logs nothing of it.
    if (useTaskScheduler || fnHasWinTaskSchedulerJob())
        fnDelWinTaskSchedulerJob();
    if (!autoRun)
        return;
    if (useTaskScheduler)
        fnAddWinTaskSchedulerJob();
    else
        fnWriteRunValue(gAppName.fnGet(), fnProgramPath());
}

void fnAddWinTaskSchedulerJob()
{
    const auto scheduler = fnCreateScheduler(cAddTag);
    if (!scheduler)
        return;
    const QString appName = gAppName.fnGet();
    if (scheduler->IndexOfFolder(appName) < 0 && scheduler->CreateFolder(appName) < 0) {
        prWriteLog(llError, fnLogText(cAddTag, QStringLiteral("An error occurred while creating \"QXAgent\" subfolder.")));
        return;
    }
    scheduler->SetPath(QStringLiteral("\\") + appName);

    TWinTask task = scheduler->GetTask(appName).value_or(scheduler->NewTask());
    task.Description = QStringLiteral("Pokani 주문접수 POS 자동시작");
    task.LogonType = ltToken;
    task.Date = fnGetCurrentDateTime();
    task.Priority = 5;
    task.GroupId = QStringLiteral("Administrators");
    task.HighestRunLevel = true;
    task.DisallowOnBatteries = false;
    task.AllowHardTerminate = false;
    task.ExecutionTimeLimit = 0;
    task.HasExecAction = true;
    task.Path = fnProgramPath();
    task.Arguments.clear();
    task.WorkingDirectory.clear();
    task.HasLogonTrigger = true;
    task.StartBoundary = QDateTime();
    // A failed registration stays in the scheduler's error text, as the
    // callers look at no result.
    scheduler->RegisterTask(appName, task);
}

bool fnDelWinTaskSchedulerJob()
{
    const auto scheduler = fnCreateScheduler(cDelTag);
    if (!scheduler)
        return false;
    const QString appName = gAppName.fnGet();
    const int folderIndex = scheduler->IndexOfFolder(appName);
    if (folderIndex < 0) {
        prWriteLog(llSuccess, fnLogText(cDelTag, QStringLiteral("Successfully deleted the task from Task Scheduler.")));
        return true;
    }
    const QString folder = scheduler->Folders().at(folderIndex);
    scheduler->SetPath(QStringLiteral("\\") + folder);
    const QStringList tasks = scheduler->Tasks();
    for (qsizetype i = tasks.size() - 1; i >= 0; --i) {
        if (!scheduler->DeleteTask(tasks.at(i))) {
            scheduler->SetPath(QStringLiteral("\\"));
            return false;
        }
    }
    scheduler->SetPath(QStringLiteral("\\"));
    if (scheduler->DeleteFolder(folder)) {
        prWriteLog(llSuccess, fnLogText(cDelTag, QStringLiteral("Successfully deleted the task from Task Scheduler.")));
        return true;
    }
    prWriteLog(llFailure, fnLogText(cDelTag, QStringLiteral("Failed to delete \"QXAgent\" folder in Task Scheduler.")));
    return false;
}
