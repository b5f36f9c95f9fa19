/*
 * Runs the agent's own update without a window. Each entry first tries the outside downloader
 * process and builds a TVersionUpdateThread only when that cannot start and no journal hold
 * applies. The object owns the worker through FThread and publishes a raw pointer in
 * gVersionUpdateThread, which StartUpdate treats as the "one runs" flag. The destructor and the
 * terminate handler clear that pointer only while it still names this object's worker. When the
 * worker ends with no failures and asks for a rerun, FStartPatch starts the patcher and the main
 * window is posted WM_FALLBACKUPDATERERUN.
 */
#include "Agent/Server/uFallbackUpdate.h"

#include <QPointer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Server/uUpdaterProcess.h"
#include "Agent/Server/uVersionUpdateThread.h"

namespace {

// Tags handed to fnUpdateHeldByJournal that name the calling path: the first is used by the
// service command, the second by the scheduled check.
const QString cForceTag = QStringLiteral("uDMCommon.tmForceUpdateTimer");
const QString cScheduleTag = QStringLiteral("uVersionUpdateCheckThread.Execute");

QString fnBoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

// By default the patcher is started for the main window's link; tests swap this through
// prSetStartPatch.
TFallbackUpdate::TFallbackUpdate(QObject* parent)
    : QObject(parent)
    , FStartPatch([] { return prStartFallbackPatch(cMainWindowLink); })
{
}

TFallbackUpdate::~TFallbackUpdate()
{
    // The global is cleared only when it still points at this object's worker, so a worker
    // published by someone else stays visible.
    if (FThread && gVersionUpdateThread == FThread.get())
        gVersionUpdateThread = nullptr;
}

void TFallbackUpdate::StartUpdate()
{
    // The global decides, not FThread: a worker published from anywhere blocks a second one.
    if (gVersionUpdateThread)
        return;
    FThread = std::make_unique<TVersionUpdateThread>();
    FThread->SetVersionListUrl(gUrlRequestVersionListNew.fnGet());
    // The worker reports its end here, and the handler below unpublishes and disposes of it.
    FThread->SetOnTerminate([this](TVersionUpdateThread& thread) { DoVersionUpdateThreadTerminate(thread); });
    // Published before the resume, so a call arriving while the worker starts already sees one
    // running.
    gVersionUpdateThread = FThread.get();
    FThread->prResume();
}

void TFallbackUpdate::tmForceUpdateTimer()
{
    // Nothing happens without a main window or while the journal holds updates; our own update
    // runs only when the downloader fails to start.
    if (gMainWindowHandle.load() == cNoHandle || fnUpdateHeldByJournal(cForceTag))
        return;
    if (!prCreateUpdaterProcess(cMainWindowLink, false, false))
        StartUpdate();
}

void TFallbackUpdate::prHandOver(const QString& target)
{
    // Either a journal hold or a started downloader ends the check here.
    if (fnUpdateHeldByJournal(cScheduleTag) || prCreateUpdaterProcess(target, false, false))
        return;
    // The start is queued to this object's thread; the QPointer turns it into nothing if the
    // object is gone before the event runs.
    QPointer<TFallbackUpdate> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->StartUpdate();
        },
        Qt::QueuedConnection);
}

void TFallbackUpdate::DoVersionUpdateThreadTerminate(TVersionUpdateThread& thread)
{
    prWriteLog(llNone, QStringLiteral("[FallbackUpdate] uDMCommon.DoVersionUpdateThreadTerminate"));
    prWriteLog(llNone, QStringLiteral("[FallbackUpdate] UpdateFailed = %1").arg(thread.UpdateFailed()));
    prWriteLog(llNone, QStringLiteral("[FallbackUpdate] NeedRerun = ") + fnBoolText(thread.NeedRerun()));
    prWriteLog(llNone, QStringLiteral("[FallbackUpdate] IsAgentUpdate = ") + fnBoolText(thread.IsAgentUpdate()));
    if (gVersionUpdateThread == &thread)
        gVersionUpdateThread = nullptr;
    // Ready needs both a failure count of 0 and a rerun request; UpdateFailed 0 with NeedRerun
    // false only cleans up.
    const bool ready = thread.UpdateFailed() == 0 && thread.NeedRerun();
    // The worker has ended; the object goes once this call has returned.
    if (FThread.get() == &thread)
        FThread.release()->deleteLater();
    if (!ready)
        return;
    // The running program file stays where it is: the patcher keeps a copy
    // and puts the new one in place in one step once this program has ended.
    const THandle mainWindow = gMainWindowHandle.load();
    // Without a main window, or when the patcher does not start, the program keeps running and
    // nothing is posted.
    if (mainWindow == cNoHandle || !FStartPatch())
        return;
    // A failed post is only logged; the patcher has already been started.
    if (!fnPostMessage(mainWindow, WM_FALLBACKUPDATERERUN))
        prWriteLog(llFailure, QStringLiteral("QXAgent.exe 프로그램의 종료 메시지가 전달되지 않았습니다."));
}
