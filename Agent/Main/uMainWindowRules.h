#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "Platform/Messages.h"

// Rules of the main window that need no window: which popup a class is,
// what a failed update says, how power events are named.

// The popups and screens the main window opens through the one-shot
// pattern, by the class each kind is.
enum TPopUpKind : int32_t {
    pkTempStopReasonStart,
    pkTempStopReasonSetting,
    pkTempStopReasonAutoCancel,
    pkBizStatusSetting2,
    pkLoginInServiceFail,
    pkLoginInternetFail,
    pkPopupHtml,
    pkDeliveryFailPopup,
    pkDeliveryCancelPopup,
    pkBossNotification,
    pkUpdateMainPopup,
    pkMenuTempStop,
    pkNearbyDeliveryOrder,
    pkCount
};

// "TfrmTempStopReasonStart", ...: the class name of the kind's window.
QString fnPopUpKindClassName(TPopUpKind kind);
// The kind of a window class name, compared without regard to case.
std::optional<TPopUpKind> fnPopUpKindOfClass(const QString& className);

// The class name of the plain message popup, which is no kind of its own.
inline const QString cMessagePopUpClassName = QStringLiteral("TfrmMessagePopUp");

// The popup text for the outside downloader's failure text "code^message":
// the message when there is one, else the standard text for the code (a
// text without "^" has code 0 and no message).
QString fnUpdateFailedText(const QString& updateError);

// The name under which a power event code is logged ("PBT_APMSUSPEND" is
// never logged by name: code 4 restarts instead).
QString fnPowerEventName(int32_t code);
// The power event codes the system's sleep notices stand for.
inline constexpr int32_t PBT_APMSUSPEND = 4;
inline constexpr int32_t PBT_APMRESUMEAUTOMATIC = 18;

// Asks for the full order list again; nothing in this program sends it.
inline constexpr int WM_REFRESHALLORDERREQUEST = WM_USER + 276;

// The copy-data codes of the widget the main window answers.
inline constexpr quint32 CD_WIDGET_STARTED = 1375;
inline constexpr quint32 CD_WIDGET_RESTORE_AGENT = 1378;
inline constexpr quint32 CD_WIDGET_GOTO_ORDER = 1385;
inline constexpr quint32 CD_WIDGET_ACCEPT_ORDER = 1386;
// At most this many bytes of a downloader's failure text are read, as the
// characters of its fixed buffer.
inline constexpr int32_t cDownloaderFailedMaxBytes = 2048;
inline constexpr int32_t cDownloaderFailedMaxChars = 1024;
