#include "uEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessagePopUp.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uSoundManager.h"
#include "Agent/Server/uCalCurrentDateTimeThread.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Agent/Server/uDMCommon.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Patcher/uPatchRecovery.h"
#include "Platform/Network.h"
#include "Platform/RuntimeFolder.h"

std::unique_ptr<TCalCurrentDateTimeThread> gCalCurrentDateTimeThread;
std::unique_ptr<TRequestHttpThread> gRequestHttpThread;
std::unique_ptr<TCheckNetworkStateThread> gCheckNetworkStateThread;
std::shared_ptr<TOwnedWorker> gCheckBizStatusThread;
std::shared_ptr<TOwnedWorker> gCheckBizStatusByRequestThread;

namespace {

const QString cInitTag = QStringLiteral("uEnvironment.fnInitEnvironment");

TGlobalObjectHooks gPrintManagerHooks;
std::function<std::unique_ptr<TNetworkProbe>()> gNetworkProbeFactory;
// The probe the network watch looks through; freed after the watch.
std::unique_ptr<TNetworkProbe> gNetworkProbe;
bool gPrintManagerCreated = false;
// The business-hours, popup-notice and shop lists hold the login's answers:
// made once and kept until the program ends.
bool gLoginListsCreated = false;

void prLogEnvironment(const QString& text)
{
    prWriteLog(llNone, fnLogText(cInitTag, text));
}

// Settings folder, and the legacy folder while settings.json is not there
// yet; false with the user told why.
bool fnSetSettingsFolders()
{
    gSettingsDir.prSet(fnGetSettingsJsonDir());
    prLogEnvironment(QStringLiteral("settings.json 저장 위치 : %1").arg(gSettingsDir.fnGet()));
    if (QFileInfo::exists(gSettingsDir.fnGet() + QStringLiteral("/settings.json")))
        return true;

    gSettingsIniDir.prSet(fnGetSettingsIniDir());
    prLogEnvironment(QStringLiteral("settings.ini 저장 위치 : %1").arg(gSettingsIniDir.fnGet()));
    if (gSettingsIniDir.fnGet().isEmpty()) {
        prShowMessagePopUp(QStringLiteral("환경 파일 설정 폴더(문서 폴더)를 확인할 수 없습니다.\r\n"
                                          "고객센터로 문의하여 주시기 바랍니다."));
        return false;
    }
    if (!QDir().mkpath(gSettingsIniDir.fnGet())) {
        prShowMessagePopUp(QStringLiteral("환경 파일 설정 폴더를 생성할 수 없습니다.\r\n"
                                          "고객센터로 문의하여 주시기 바랍니다."));
        return false;
    }
    return true;
}

void prResetStartFlags()
{
    for (std::atomic<bool>* flag : {&gAutoRun, &gUseTaskScheduler, &gRunModeRelogin, &gRunModeRerun,
             &gUpdateRestartPending, &gLegacyAutoOrder, &gDownloaderUpdateFailed, &gBuiltInFontLoaded})
        flag->store(false);
    gApplicationMode.store(amPCA);
}

void prResetLoginValues()
{
    gAccessToken.prSet(QString());
    gBizStatusCode.store(0);
    gHttpErrorCount.store(0);
    gWidgetExeName.prSet(QStringLiteral("QXWidget"));
    gDownloaderExeName.prSet(QStringLiteral("QXDownloader"));
    gDownloaderProcess.store(0);
    gBuiltInFontLoaded.store(false);
    gUseBuiltInFont.store(true);
    for (std::atomic<bool>* flag : {&gMealTicketSellYN, &gEsgMealTicketYN, &gShopMealSpclStoYN, &gFirstLoginToday})
        flag->store(false);
}

// Stops a thread, joins it and frees it, logging the step.
template <class TPointer>
void prStopThread(TPointer& thread, const char* logText)
{
    if (!thread)
        return;
    thread->prStop();
    thread.reset();
    prWriteLog(llNone, QString::fromUtf8(logText));
}

} // namespace

void prSetProgramNames(const QString& programPath)
{
    const QFileInfo program(programPath);
    gAppDir.prSet(program.absolutePath() + QLatin1Char('/'));
    gExeFileName.prSet(program.fileName());
    gAppName.prSet(program.completeBaseName());
    gSQLiteDefName.prSet(QStringLiteral("SQLite%1Def").arg(program.completeBaseName()));
}

bool fnInitEnvironment(const QString& programPath)
{
    // Conversions without an explicit format follow one fixed convention,
    // whatever the user's locale: "." for decimals, "," for thousands.
    QLocale::setDefault(QLocale::c());
    prSetProgramNames(programPath);
    // A note on the lock folder made before the log existed is written now.
    prSetRuntimeFolderLog([](const QString& text) { prWriteLog(llWarning, fnLogText(cInitTag, text)); });
    if (!fnSetSettingsFolders())
        return false;
    prResetStartFlags();
    // An update cut short by a power failure left a mixed set of files; it is
    // put back whole before anything is read from the folder or the version
    // file is rewritten, whose state the recovery reads.
    fnRecoverUpdateBeforeStart(gAppDir.fnGet(), gExeFileName.fnGet(), prWriteLog);

    QString keyError;
    if (!fnLoadCodecPassword(gAppDir.fnGet() + QLatin1String(cCodecKeyFileName), keyError))
        prWriteLog(llError, fnLogText(cInitTag, keyError));
    gMacKey.prSet(fnGetMacAddress().remove(QLatin1Char(':')));
    gDeviceUUID.prSet(fnGetDeviceGUID());
    gProductVersion.prSet(QStringLiteral(QX_PRODUCT_VERSION));

    QString message;
    if (!fnLoadConnectionFile(message)) {
        prShowMessagePopUp(message);
        return false;
    }
    prBuildServicePaths();
    prResetLoginValues();
    if (!gGlobalList)
        gGlobalList = std::make_unique<TGlobalList>();

    // Backups and replaced program files that an update left behind; while
    // the patcher's journal is unfinished they are what it recovers from.
    if (QFileInfo::exists(gAppDir.fnGet() + cPatchJournalName))
        prWriteLog(llWarning, QStringLiteral("uEnvironment.fnInitEnvironment | %1").arg(QStringLiteral("업데이트 복구 정보가 남아 있어 이전 파일을 지우지 않습니다.")));
    else
        for (const QString& mask : {QStringLiteral("*.bak"), QStringLiteral("*.old"), QStringLiteral("*.new")})
            prDeleteFilesByShell(gAppDir.fnGet(), mask, false);
    return true;
}

void prCreateGlobalObjects()
{
    if (!gCalCurrentDateTimeThread) {
        gCalCurrentDateTimeThread = std::make_unique<TCalCurrentDateTimeThread>(fnGetUTCDateTime());
        gCalCurrentDateTimeThread->prStart();
    }
    gLoginListsCreated = true;
    if (!gSoundManager.load())
        gSoundManager.store(new TSoundManager());
    if (!gPrintManagerCreated && gPrintManagerHooks.FCreate) {
        gPrintManagerHooks.FCreate();
        gPrintManagerCreated = true;
    }
    if (!gRequestHttpThread) {
        gRequestHttpThread = std::make_unique<TRequestHttpThread>();
        gRequestHttpThread->prStart();
    }
    if (!gCheckNetworkStateThread) {
        gNetworkProbe = gNetworkProbeFactory ? gNetworkProbeFactory() : std::make_unique<TSystemNetworkProbe>();
        gCheckNetworkStateThread = std::make_unique<TCheckNetworkStateThread>(*gNetworkProbe);
        gCheckNetworkStateThread->prStart();
    }
    prWriteLog(llNone, QStringLiteral("QXAgent가 시작되었습니다."));
}

void prFreeGlobalObjects()
{
    prWriteLog(llNone, QStringLiteral("QXAgent가 종료되었습니다."));
    if (gLoginListsCreated) {
        gOperateTimeList.prSet({});
        prWriteLog(llNone, QStringLiteral("#### 영업시간정보 삭제! ####"));
        gNoticeList.prSet({});
        prWriteLog(llNone, QStringLiteral("#### 팝업공지 내역 삭제! ####"));
        gPatstoList.prSet({});
        gLoginListsCreated = false;
    }

    // Each thread is stopped and joined before anything it uses goes away:
    // the request thread asks the network watch and the clock, so they follow,
    // and the status checks ask the service as the request thread does.
    prStopThread(gCheckBizStatusThread, "#### CheckBizStatusThread 해제! ####");
    prStopThread(gCheckBizStatusByRequestThread, "#### CheckBizStatusByRequestThread 해제! ####");
    prStopThread(gRequestHttpThread, "#### RequestHttpThread 해제! ####");
    prStopThread(gCalCurrentDateTimeThread, "#### CalCurrentDateTimeThread 해제! ####");
    prStopThread(gCheckNetworkStateThread, "#### CheckNetworkStateThread 해제! ####");
    gNetworkProbe.reset();

    delete gSoundManager.exchange(nullptr);
    if (gPrintManagerCreated) {
        gPrintManagerHooks.FFree();
        gPrintManagerCreated = false;
    }
    // The settings store goes only now: the workers of the sound and print
    // managers read it until they are joined.
    if (gGlobalList) {
        gGlobalList.reset();
        prWriteLog(llNone, QStringLiteral("#### 전역 리스트 삭제! ####"));
    }
    gSettings.reset();
    gPrinterSettings.reset();
    gReceiptFormSettings.reset();
    prWriteLog(llComplete, QStringLiteral("생성된 객체가 전부 해제되었습니다."));
}

void prSetPrintManagerHooks(TGlobalObjectHooks hooks)
{
    gPrintManagerHooks = std::move(hooks);
}

void prSetNetworkProbeFactory(std::function<std::unique_ptr<TNetworkProbe>()> factory)
{
    gNetworkProbeFactory = std::move(factory);
}
