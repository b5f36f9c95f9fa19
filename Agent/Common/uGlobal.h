#pragma once

#include <atomic>
#include <cstdint>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Common/uTypeDefHelper.h"
#include "Platform/Guarded.h"
#include "Platform/Messages.h"

// Process-wide variables. Start-up and login write them while worker threads
// read them, so texts, records and lists are guarded (copying getters) and
// flags and numbers are atomic.

using TGlobalText = TGuarded<QString>;

// Paths and names
extern TGlobalText gAppDir;          // program folder with a trailing "/"
extern TGlobalText gExeFileName;     // "QXAgent"
extern TGlobalText gAppName;         // program name without extension
extern TGlobalText gProductVersion;  // "%d.%d.%d"
extern TGlobalText gSettingsDir;
extern TGlobalText gSettingsIniDir;
extern TGlobalText gLogFileName;
extern TGlobalText gWsLogFileName;
extern TGlobalText gSQLiteDefName;
extern TGlobalText gWidgetExeName;
extern TGlobalText gDownloaderExeName;
extern std::atomic<qint64> gDownloaderProcess;  // process id, 0 when none

// Device and connection file
extern TGlobalText gMacKey;
extern TGlobalText gDeviceUUID;
extern TGlobalText gChannel;
extern TGlobalText gDomainUrl;
extern TGlobalText gDomainPort;
extern TGlobalText gBaseUrl;
extern TGlobalText gSecondaryDomainUrl;
extern TGlobalText gSecondaryDomainPort;
extern TGlobalText gCafeteriaBaseUrl;
extern TGlobalText gBossSiteUrl;
extern TGlobalText gBossSiteUrlHomeY;
extern TGlobalText gBossSiteUrlHomeN;

// Settings copied out of settings.json
extern TGuarded<TSoundOption> gSoundOption;
extern std::atomic<bool> gAutoRun;
extern std::atomic<bool> gUseTaskScheduler;
extern std::atomic<bool> gWidgetOn;
extern std::atomic<bool> gOrderNotificationWindowOn;
extern std::atomic<bool> gAutoLogin;
extern std::atomic<int32_t> gLoginType;
extern TGlobalText gLoginBizRegNo;
extern TGlobalText gLoginAccessNo;  // enciphered
extern std::atomic<bool> gPrintReceiptOrderReceptionApp;
extern std::atomic<bool> gLegacyAutoOrder;
extern std::atomic<bool> gAutoOrderAccept;
extern TGlobalText gAutoOrderDelvAgentCd;
extern std::atomic<bool> gNetworkSettingsLoaded;
extern std::atomic<int32_t> gSocketTestTimeout;  // ms
extern std::atomic<int32_t> gHttpReadTimeout;    // ms
// Extra CA certificate (PEM) trusted besides the system store; empty for none.
extern TGlobalText gHttpsCaFile;
// Time server asked once at start to seed the running clock.
extern TGlobalText gSntpServer;
extern std::atomic<uint16_t> gSntpPort;
extern std::atomic<int32_t> gTcpConnectTimeout;  // ms
extern std::atomic<bool> gTcpKeepAliveEnable;
extern std::atomic<int32_t> gTcpKeepAliveTime;      // ms
extern std::atomic<int32_t> gTcpKeepAliveInterval;  // ms
extern std::atomic<bool> gTcpWatchDogEnable;
extern std::atomic<int32_t> gTcpWatchDogInterval;  // seconds
extern std::atomic<int32_t> gTcpWatchDogAttempts;
extern std::atomic<bool> gStompHeartBeatEnable;
extern std::atomic<int32_t> gStompHeartBeatIncoming;  // ms
extern std::atomic<int32_t> gStompHeartBeatOutgoing;  // ms
extern TGlobalText gLastQueueName;
extern std::atomic<bool> gGdiScaling;
extern std::atomic<bool> gUseBuiltInFont;
extern std::atomic<bool> gBuiltInFontLoaded;
extern std::atomic<int32_t> gRobotTrayCount;
extern std::atomic<int32_t> gPrintWaitingTime;  // ms
extern TGuarded<QMap<QString, QString>> gPortDevices;  // port name to device path
extern std::atomic<TApplicationMode> gApplicationMode;
extern std::atomic<int32_t> gScannerBeepVolume;
extern TGlobalText gScannerBackend;
extern std::atomic<int32_t> gScannerSerialBaud;
extern TGuarded<QStringList> gScannerSerialPorts;      // device paths
extern TGuarded<QStringList> gScannerKeyboardDevices;  // evdev nodes
extern std::atomic<bool> gRunModeRelogin;
extern std::atomic<bool> gRunModeRerun;
extern std::atomic<bool> gRunModeAutoLogout;
extern std::atomic<bool> gUpdateRestartPending;

// Login values
extern TGlobalText gBizRegNo;
extern TGlobalText gSubBizNo;
extern TGlobalText gBizIdMac;
extern std::atomic<int32_t> gBizStatusTime;  // minute 0 to 59, -1 for off
extern std::atomic<int32_t> gBizStatusCode;
extern TGlobalText gRpsntPatstoNo;
extern TGlobalText gBizPlcNm;
extern TGlobalText gAccessToken;
extern TGlobalText gCertNo;
extern TGlobalText gHttpsAddr;
extern TGlobalText gFileEncKey;
extern TGlobalText gWebSocketUrl;
extern TGlobalText gWebSocketPort;
extern TGlobalText gOpCenterTel;
extern TGlobalText gOpCenterTime;
extern TGuarded<QList<TOperateTime>> gOperateTimeList;
extern TGuarded<QList<TNoticeData>> gNoticeList;
extern std::atomic<bool> gMealTicketSellYN;
extern std::atomic<bool> gEsgMealTicketYN;
extern std::atomic<bool> gShopMealSpclStoYN;
extern std::atomic<bool> gFirstLoginToday;
extern TGuarded<TBrowserInfo> gBrowserInfo;
// Shop number to shop name of the signed-in business.
extern TGuarded<QMap<QString, QString>> gPatstoList;

// The application's main window; cNoHandle while it does not exist (login).
extern std::atomic<THandle> gMainWindowHandle;

// Counters of the server link
extern std::atomic<int32_t> gHttpErrorCount;
extern std::atomic<int32_t> gSocketTestFailCount;
extern std::atomic<bool> gDownloaderUpdateFailed;

// Empties every process-wide text; called once at program end.
void prClearGlobalTexts();
