#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "Agent/Common/uJSONSetting.h"

// Reading the replies of the meal-ticket pages' list requests: each is
// logged as received under the page handler's tag, parsed, and its head
// read; with "0000" the body's list is handed out. Every failure is logged
// under the tag at ERROR with the service link's texts.

enum TPageReplyState : uint8_t {
    prsUnreadable, // not JSON or no head: logged, nothing to apply
    prsRefused,    // a result code other than "0000"
    prsNoList,     // "0000" without a readable list: logged
    prsList        // "0000" with the list in FList
};

struct TPageListReply
{
    TPageReplyState FState = prsUnreadable;
    QString FResultCode;
    QString FResultMsg;
    TJson FList = TJson::array();
};

// The reply's "body" → listKey array; the receipt line is logged first at
// level 0 ("%s | %s " with its trailing blank).
TPageListReply fnReadPageListReply(const QString& ATag, const QString& AReceived, const QString& AReply,
    const char* AListKey);

// Logs the body text at ERROR under the tag: an element that does not read.
void prLogBadElement(const QString& ATag);

// A member's text through fnNullToEmpty; nullopt when it is missing.
std::optional<QString> fnElementText(const TJson& AElement, const char* AKey);
// A member that must be a number (or a text holding one).
std::optional<double> fnElementNumber(const TJson& AElement, const char* AKey);

// "###,##0": grouped by "," whatever the locale, rounded to whole units.
QString fnGroupedNumber(double AValue);

// The shared popup face: the built-in family of "Noto Sans KR Medium".
QString fnPopupFace();
