/*
 * Formats the order actions' log lines and posts their notices to the main window through the
 * stored main-window handle. The delivery-call error carries its text as the message payload, with
 * both word parameters zero.
 */
#include "uOnProgressMessages.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Platform/Messages.h"

QString fnActionTag(const char* AAction)
{
    return QStringLiteral("uOnProgress.") + QLatin1String(AAction);
}

void prWriteOrderLog(uint8_t ALevel, const QString& ATag, const QString& AText, const QString& AOrdNo)
{
    prWriteLog(ALevel, QStringLiteral("%1 | %2 (%3)").arg(ATag, AText, AOrdNo));
}

void prPostRefreshAllOrder()
{
    fnPostMessage(gMainWindowHandle.load(), WM_REFRESHALLORDER);
}

void prPostDeliveryCallError(const QString& AText)
{
    fnPostMessage(gMainWindowHandle.load(), WM_DELIVERYCALLERROR, 0, 0, fnMakePayload(AText));
}
