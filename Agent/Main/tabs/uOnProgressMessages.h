#pragma once

#include <cstdint>

#include <QString>

// The order actions' log lines and their messages to the main window.

// "uOnProgress.<action>", the tag of an action's log lines.
QString fnActionTag(const char* AAction);
// "tag | text (order number)".
void prWriteOrderLog(uint8_t ALevel, const QString& ATag, const QString& AText, const QString& AOrdNo);
// `WM_REFRESHALLORDER` to the main window.
void prPostRefreshAllOrder();
// `WM_DELIVERYCALLERROR` to the main window with the text ("/" between its
// parts), which the main window shows in the delivery-call failure popup.
void prPostDeliveryCallError(const QString& AText);
