/*
 * Defines the process-wide variables the header declares and clears their texts at program end.
 * Atomics with static storage start at zero or false. The SNTP server and port, and the
 * main-window handle, are given explicit starting values instead. Texts, lists and records start
 * as whatever their TGuarded default holds until start-up or login writes them.
 */
#include "uGlobal.h"

#include <initializer_list>

TGlobalText gAppDir;
TGlobalText gExeFileName;
TGlobalText gAppName;
TGlobalText gProductVersion;
TGlobalText gSettingsDir;
TGlobalText gSettingsIniDir;
TGlobalText gLogFileName;
TGlobalText gWsLogFileName;
TGlobalText gSQLiteDefName;
TGlobalText gWidgetExeName;
TGlobalText gDownloaderExeName;
// Zero here means no downloader process is running yet.
std::atomic<qint64> gDownloaderProcess;
TGlobalText gMacKey;
TGlobalText gDeviceUUID;
TGlobalText gChannel;
TGlobalText gDomainUrl;
TGlobalText gDomainPort;
TGlobalText gBaseUrl;
TGlobalText gSecondaryDomainUrl;
TGlobalText gSecondaryDomainPort;
TGlobalText gCafeteriaBaseUrl;
TGlobalText gBossSiteUrl;
TGlobalText gBossSiteUrlHomeY;
TGlobalText gBossSiteUrlHomeN;
TGuarded<TSoundOption> gSoundOption;
std::atomic<bool> gAutoRun;
std::atomic<bool> gUseTaskScheduler;
std::atomic<bool> gWidgetOn;
std::atomic<bool> gOrderNotificationWindowOn;
std::atomic<bool> gAutoLogin;
std::atomic<int32_t> gLoginType;
TGlobalText gLoginBizRegNo;
TGlobalText gLoginAccessNo;
std::atomic<bool> gPrintReceiptOrderReceptionApp;
std::atomic<bool> gLegacyAutoOrder;
std::atomic<bool> gAutoOrderAccept;
TGlobalText gAutoOrderDelvAgentCd;
std::atomic<bool> gNetworkSettingsLoaded;
std::atomic<int32_t> gSocketTestTimeout;
std::atomic<int32_t> gHttpReadTimeout;
TGlobalText gHttpsCaFile;
// Defaults used until a setting overrides them; 123 is the standard NTP port.
TGlobalText gSntpServer{QStringLiteral("pool.ntp.org")};
std::atomic<uint16_t> gSntpPort{123};
std::atomic<int32_t> gTcpConnectTimeout;
std::atomic<bool> gTcpKeepAliveEnable;
std::atomic<int32_t> gTcpKeepAliveTime;
std::atomic<int32_t> gTcpKeepAliveInterval;
std::atomic<bool> gTcpWatchDogEnable;
std::atomic<int32_t> gTcpWatchDogInterval;
std::atomic<int32_t> gTcpWatchDogAttempts;
std::atomic<bool> gStompHeartBeatEnable;
std::atomic<int32_t> gStompHeartBeatIncoming;
std::atomic<int32_t> gStompHeartBeatOutgoing;
TGlobalText gLastQueueName;
std::atomic<bool> gGdiScaling;
std::atomic<bool> gUseBuiltInFont;
std::atomic<bool> gBuiltInFontLoaded;
std::atomic<int32_t> gRobotTrayCount;
std::atomic<int32_t> gPrintWaitingTime;
TGuarded<QMap<QString, QString>> gPortDevices;
// Static zero-initialisation gives the enumerator whose value is 0 until start-up stores a mode.
std::atomic<TApplicationMode> gApplicationMode;
std::atomic<int32_t> gScannerBeepVolume;
TGlobalText gScannerBackend;
std::atomic<int32_t> gScannerSerialBaud;
TGuarded<QStringList> gScannerSerialPorts;
TGuarded<QStringList> gScannerKeyboardDevices;
std::atomic<bool> gRunModeRelogin;
std::atomic<bool> gRunModeRerun;
std::atomic<bool> gRunModeAutoLogout;
std::atomic<bool> gUpdateRestartPending;
TGlobalText gBizRegNo;
TGlobalText gSubBizNo;
TGlobalText gBizIdMac;
std::atomic<int32_t> gBizStatusTime;
std::atomic<int32_t> gBizStatusCode;
TGlobalText gRpsntPatstoNo;
TGlobalText gBizPlcNm;
TGlobalText gAccessToken;
TGlobalText gCertNo;
TGlobalText gHttpsAddr;
TGlobalText gFileEncKey;
TGlobalText gWebSocketUrl;
TGlobalText gWebSocketPort;
TGlobalText gOpCenterTel;
TGlobalText gOpCenterTime;
TGuarded<QList<TOperateTime>> gOperateTimeList;
TGuarded<QList<TNoticeData>> gNoticeList;
std::atomic<bool> gMealTicketSellYN;
std::atomic<bool> gEsgMealTicketYN;
std::atomic<bool> gShopMealSpclStoYN;
std::atomic<bool> gFirstLoginToday;
TGuarded<TBrowserInfo> gBrowserInfo;
TGuarded<QMap<QString, QString>> gPatstoList;
// Starts at cNoHandle because the main window is created only after login.
std::atomic<THandle> gMainWindowHandle{cNoHandle};
std::atomic<int32_t> gHttpErrorCount;
std::atomic<int32_t> gSocketTestFailCount;
std::atomic<bool> gDownloaderUpdateFailed;

// Only the texts named in this list are emptied; a new TGlobalText must be added here to be
// cleared. A name left out keeps its value. Guarded lists, records and atomics are not touched.
// Each clear goes through prSet, so it takes that text's own lock, one at a time.
void prClearGlobalTexts()
{
    for (TGlobalText* text :
        { &gAppDir, &gExeFileName, &gAppName, &gProductVersion, &gSettingsDir, &gSettingsIniDir,
            &gLogFileName, &gWsLogFileName, &gSQLiteDefName, &gWidgetExeName, &gDownloaderExeName, &gMacKey,
            &gDeviceUUID, &gChannel, &gDomainUrl, &gDomainPort, &gBaseUrl, &gSecondaryDomainUrl,
            &gSecondaryDomainPort, &gCafeteriaBaseUrl, &gBossSiteUrl, &gBossSiteUrlHomeY, &gBossSiteUrlHomeN,
            &gLoginBizRegNo, &gLoginAccessNo, &gAutoOrderDelvAgentCd, &gLastQueueName, &gBizRegNo, &gSubBizNo,
            &gBizIdMac, &gRpsntPatstoNo, &gBizPlcNm, &gAccessToken, &gCertNo, &gHttpsAddr, &gFileEncKey,
            &gWebSocketUrl, &gWebSocketPort, &gOpCenterTel, &gOpCenterTime })
        text->prSet(QString());
}
