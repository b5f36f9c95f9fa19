/*
 * Helpers shared by the meal-ticket pages for reading replies. fnReadPageListReply goes from parse
 * to head to body and stops at the first failure, and FState records how far it got. The element
 * readers turn JSON members into text or finite numbers. Besides these, the file formats grouped
 * numbers and names the popup font.
 */
#include "uMealTicketPageReply.h"

#include <cmath>

#include <QLocale>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

} // namespace

TPageListReply fnReadPageListReply(const QString& ATag, const QString& AReceived, const QString& AReply,
    const char* AListKey)
{
    prWriteLog(llNone, fnLogText(ATag, AReceived) + QLatin1Char(' '));
    TPageListReply result;
    TJson reply;
    if (!fnParseReply(ATag, AReply, reply))
        return result;
    const std::optional<TReplyHead> head = fnReadHeadLogged(ATag, reply, false);
    if (!head)
        return result;
    // The code and message are copied before the check, so a refusal carries the service's text.
    result.FResultCode = head->FResultCode;
    result.FResultMsg = head->FResultMsg;
    if (head->FResultCode != QLatin1String("0000")) {
        result.FState = prsRefused;
        return result;
    }
    const auto body = reply.find("body");
    // The key must exist and hold an array; an object or a string under it counts as no list.
    if (body == reply.end() || !body->is_object() || !body->contains(AListKey) || !(*body)[AListKey].is_array()) {
        prLogBadElement(ATag);
        result.FState = prsNoList;
        return result;
    }
    result.FState = prsList;
    // The array is moved out of the local parsed reply, which is not used afterwards.
    result.FList = std::move((*body)[AListKey]);
    return result;
}

void prLogBadElement(const QString& ATag)
{
    prWriteLog(llError, fnLogText(ATag, cBodyText));
}

std::optional<QString> fnElementText(const TJson& AElement, const char* AKey)
{
    const std::optional<QString> text = fnMemberText(AElement, AKey);
    if (!text)
        return std::nullopt;
    return fnNullToEmpty(*text);
}

std::optional<double> fnElementNumber(const TJson& AElement, const char* AKey)
{
    const std::optional<QString> text = fnElementText(AElement, AKey);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    // A text that parses but is not finite is rejected, like a text that does not parse.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString fnGroupedNumber(double AValue)
{
    // std::llround rounds halves away from zero, and English grouping uses commas: 12345.5 gives
    // "12,346".
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(std::llround(AValue)));
}

QString fnPopupFace()
{
    return fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium"));
}
