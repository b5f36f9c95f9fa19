#include "Agent/Server/uUpdaterProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Server/uVersionUpdateThread.h"
#include "Platform/DurableFile.h"
#include "Platform/Process.h"

namespace {

const QString cCreateTag = QStringLiteral("uCommmon.prCreateUpdaterProcess");
constexpr int cInteractiveWaitMs = 1000;
constexpr int cQuietWaitMs = 600000;

bool fnWriteParamFile(const QString& fileName, const QString& window, bool interactive)
{
    QFile::remove(fileName);
    const QString sealed = fnEncryptCredentials({gAccessToken.fnGet(), gBizRegNo.fnGet(), gLoginAccessNo.fnGet(),
                                                 gDeviceUUID.fnGet(), gProductVersion.fnGet()},
                                                gMacKey.fnGet());
    const QStringList lines{gExeFileName.fnGet(), window,
                            interactive ? QStringLiteral("True") : QStringLiteral("False"),
                            gUrlRequestVersionListNew.fnGet(), sealed};
    const QByteArray text = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // The credentials are for the downloader alone: the file is readable by
    // its owner only. Written whole or not at all: a downloader started on a
    // file cut short by a full disk would read wrong credentials.
    const TFileResult written = fnWriteWholeFile(fileName, text, 0600);
    if (!written)
        prWriteLog(llFailure, fnLogText(cCreateTag, QStringLiteral("%1 파일을 쓰지 못했습니다. (%2)")
                                                        .arg(cDownloaderParamFileName, written.FMessage)));
    return static_cast<bool>(written);
}

void prWaitForDownloader(qint64 pid, bool interactive)
{
    gDownloaderProcess = pid;
    while (gDownloaderProcess != 0) {
        if (fnWaitProcessEnd(pid, interactive ? cInteractiveWaitMs : cQuietWaitMs)) {
            prWriteLog(llNone, fnLogText(cCreateTag, QStringLiteral("WAIT_OBJECT_0")));
            break;
        }
        prWriteLog(llNone, fnLogText(cCreateTag, QStringLiteral("WAIT_TIMEOUT")));
        if (interactive)
            QCoreApplication::processEvents();
    }
    // Its handle is closed: nothing names the process any more.
    gDownloaderProcess = 0;
}

}  // namespace

bool prCreateUpdaterProcess(const QString& window, bool interactive, bool wait)
{
    if (gAccessToken.fnGet().trimmed().isEmpty()) {
        prWriteLog(llFailure, QStringLiteral("Update check skipped: login is required."));
        return false;
    }
    const QString downloader = gDownloaderExeName.fnGet();
    fnKillProcess(downloader);
    if (fnIsProcessRunning(downloader)) {
        prWriteLog(llFailure, fnLogText(cCreateTag, QStringLiteral("QXDdownloader is running.")));
        return false;
    }
    const QString paramFile = gAppDir.fnGet() + cDownloaderParamFileName;
    if (!fnWriteParamFile(paramFile, window, interactive))
        return false;
    if (!QFileInfo::exists(paramFile)) {
        prWriteLog(llFailure, QStringLiteral("qxdownloader.param 파일이 없습니다."));
        return false;
    }
    const QString program = gAppDir.fnGet() + downloader;
    prWriteLog(llNone, fnLogText(cCreateTag, QStringLiteral("\"%1\" \"%2\"").arg(program, paramFile)));
    gDownloaderProcess = 0;
    const TStartResult started = fnStartDetached(program, {paramFile});
    if (!started.fnStarted()) {
        prWriteLog(llFailure, QStringLiteral("%1 | %2 (%3)").arg(cCreateTag, QStringLiteral("Failed to run QXDownloader."), started.FError));
        return false;
    }
    if (wait)
        prWaitForDownloader(started.FPid, interactive);
    return true;
}

bool prStartFallbackPatch(const QString& window)
{
    const QString patcher = fnUpdateFolderPath() + cPatcherExeName;
    if (!QFileInfo::exists(patcher))
        return false;
    prWriteLog(llNone, QStringLiteral("[FallbackUpdate] Starting the patch process."));
    const QString sealed = fnEncryptCredentials({gBizRegNo.fnGet(), gLoginAccessNo.fnGet()}, gMacKey.fnGet());
    const QStringList arguments{window.isEmpty() ? cMainWindowLink : window, gExeFileName.fnGet()};
    const TStartResult started = fnStartWithCredentials(patcher, arguments, paCredentials - 1, sealed);
    if (!started.fnStarted())
        prWriteLog(llFailure, QStringLiteral("[FallbackUpdate] %1: %2").arg(patcher, started.FError));
    return started.fnStarted();
}

bool fnUpdateHeldByJournal(const QString& tag)
{
    if (!QFileInfo::exists(gAppDir.fnGet() + cPatchJournalName))
        return false;
    prWriteLog(llWarning, fnLogText(tag, cUpdateJournalLeftText));
    return true;
}
