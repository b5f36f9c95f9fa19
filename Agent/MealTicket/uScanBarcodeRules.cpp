/*
 * Checks a scanned QR text, parsed as a JSON object, against the rules for three kinds of scan and
 * builds the result each rule accepts. DetermineScanDataType picks the kind from which key list is
 * fully present. VarifyBarcodeRule1, 2 and 3 then parse the same text again and either return a
 * new TMealTicket or TOrder owned by the caller, or refuse with null and a log line. Shop numbers,
 * menus and the clock are compared through the TScanRuleContext passed in, which fnCurrent fills
 * from the process-wide values.
 */
#include "Agent/MealTicket/uScanBarcodeRules.h"

#include <cmath>

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Order/uOrder.h"

namespace {

// The most characters a QR code holds; a longer text never came from one
// and is not parsed at all.
constexpr qsizetype cQrCodeCapacity = 7089;

// Required keys per kind. The meal-ticket and ESG lists share four keys, and DetermineScanDataType
// tests the meal-ticket list first. So a text holding every meal-ticket key is a meal ticket even
// if it also carries esg_yn.
const char* const cMealTicketKeys[] = {"patsto_no", "meal_tckt_no", "meal_tckt_amt", "key_code", "menu_id", "menu_nm"};
const char* const cESGKeys[] = {"patsto_no", "meal_tckt_no", "menu_id", "menu_nm", "esg_yn"};
const char* const cShopMealKeys[] = {"patsto_no", "ord_no"};

// Prefix of the routine names in parse-failure log lines; for example, fnTag("VarifyBarcodeRule1")
// gives the prefix followed by that name.
const QLatin1String cTagPrefix("uScanBarcodeProcessThread.");
const QString cParseFailureText = QStringLiteral("바코드 스캔 데이터를 구문 분석하는 동안 오류가 발생했습니다.");
const QString cMissingText = QStringLiteral("QR 코드 필수값 누락");
const QString cBlankText = QStringLiteral("QR 코드 필수값 공백");
const QString cOtherShopText = QStringLiteral("가맹점 번호가 상이합니다.");

QString fnTag(const char* routine)
{
    return cTagPrefix + QLatin1String(routine);
}

// Parse failures log at error level with a routine tag and the fixed lead-in text. Refusals
// through prLogRefusal log only the bare text, at failure level.
void prLogParseFailure(const char* routine, const QString& message)
{
    prWriteLog(llError, fnLogText(fnTag(routine), cParseFailureText + QStringLiteral(", ") + message));
}

void prLogRefusal(const QString& text)
{
    prWriteLog(llFailure, text);
}

// The trimmed text as a JSON object; false with the parser's message.
bool fnParseCode(const TBarcodeScanData& data, QJsonObject& object, QString& error)
{
    // Surrounding whitespace is dropped before both the length check and the parse, so a trailing
    // newline neither counts toward the limit nor breaks the JSON.
    const QString text = data.Barcode.trimmed();
    if (text.size() > cQrCodeCapacity) {
        error = QStringLiteral("The text is longer than a QR code can hold");
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Malformed JSON fails here, and a top-level array or scalar fails just below, so callers only
    // ever receive an object.
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return false;
    }
    if (!document.isObject()) {
        error = QStringLiteral("A JSON object was expected");
        return false;
    }
    object = document.object();
    return true;
}

bool fnPresent(const QJsonObject& object, const char* key)
{
    // A missing key and a key whose value is JSON null both count as absent. An empty string
    // counts as present and is left to fnAnyBlank.
    const QJsonValue value = object.value(QLatin1String(key));
    return !value.isNull() && !value.isUndefined();
}

template <size_t N>
bool fnAllPresent(const QJsonObject& object, const char* const (&keys)[N])
{
    for (const char* key : keys) {
        if (!fnPresent(object, key))
            return false;
    }
    return true;
}

// Every value reads as text; an object or an array as an empty one.
QString fnValueText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers below 1e15 print without a fraction, so 5000.0 reads as "5000" and can
        // pass a digits-only check. Other numbers keep 17 significant digits, so 12.5 reads as
        // "12.5".
        if (std::trunc(number) == number && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    // Null, objects and arrays give an empty text, which fnAnyBlank reports as blank; a boolean
    // always gives a non-empty text.
    default:
        return {};
    }
}

template <size_t N>
bool fnAnyBlank(const QJsonObject& object, const char* const (&keys)[N])
{
    for (const char* key : keys) {
        if (fnValueText(object, key).isEmpty())
            return true;
    }
    return false;
}

// A JSON number or a decimal text; false unless the amount is finite.
bool fnReadAmount(const QJsonValue& value, double& amount)
{
    bool ok = false;
    if (value.isDouble()) {
        amount = value.toDouble();
        ok = true;
    } else if (value.isString()) {
        // The C locale makes '.' the decimal point whatever the system locale is. A text that does
        // not parse leaves ok false.
        amount = QLocale::c().toDouble(value.toString(), &ok);
    }
    // Infinite or NaN results are refused even when parsing itself succeeded.
    return ok && std::isfinite(amount);
}

// Steps 6 to 11 of the meal-ticket rule: the refusal text, empty when the
// number passes.
QString fnTicketNumberFault(const QString& number)
{
    // Expected layout of the 15 characters: 'Q', a two-digit year above 23, a month letter A to L,
    // a two-digit day valid for that month, and a numeric serial in the last four positions.
    // Positions 6 to 10 are not checked. Checks run in that order, and the first failure's text is
    // returned.
    if (number.size() != 15)
        return QStringLiteral("식권 번호 체계에 맞지 않습니다.");
    if (number.at(0) != QLatin1Char('Q'))
        return QStringLiteral("주문 ID  체계(주문 유형)에 맞지 않습니다.");
    const QString year = number.mid(1, 2);
    if (!fnIsNumber(year) || year.toInt() <= 23)
        return QStringLiteral("주문 ID 체계(주문 연도)에 맞지 않습니다.");
    // indexOf gives -1 for any other character, so month becomes 0 and the number is refused; 'C'
    // gives index 2 and month 3.
    const int month = QStringLiteral("ABCDEFGHIJKL").indexOf(number.at(3)) + 1;
    if (month == 0)
        return QStringLiteral("주문 ID 체계(주문 월)에 맞지 않습니다.");
    const QString day = number.mid(4, 2);
    // The day must exist in that month of year 2000 + yy. For example, day 31 with month letter
    // 'D' (month 4) is refused, since that month has 30 days; leap years follow QDate.
    if (!fnIsNumber(day) || day.toInt() == 0 || day.toInt() > QDate(2000 + year.toInt(), month, 1).daysInMonth())
        return QStringLiteral("주문ID 체계(주문일자)에 맞지 않습니다.");
    if (!fnIsNumber(number.mid(11, 4)))
        return QStringLiteral("식권 일련번호가 숫자형이 아닙니다.");
    return {};
}

// The ticket as both ticket rules accept it.
std::unique_ptr<TMealTicket> fnAcceptedTicket(const QJsonObject& object, const TScanRuleContext& context)
{
    // Fills only the fields both ticket rules share; rule 1 adds the shop name, amount and use
    // flag afterwards. The order id is the first 11 characters of the ticket number. Use date and
    // time come from context.FNow, not from a fresh read of the clock.
    auto ticket = std::make_unique<TMealTicket>();
    const QString number = fnValueText(object, "meal_tckt_no");
    ticket->SetBizRegNo(context.FBizRegNo);
    ticket->SetPatstoNo(fnValueText(object, "patsto_no"));
    ticket->SetOrdId(number.left(11));
    ticket->SetMealTcktNo(number);
    ticket->SetMenuId(fnValueText(object, "menu_id"));
    ticket->SetMenuNm(fnValueText(object, "menu_nm"));
    ticket->SetUseDt(context.FNow.toString(QStringLiteral("yyyy-MM-dd")));
    ticket->SetUseTm(context.FNow.toString(QStringLiteral("HH:mm:ss")));
    return ticket;
}

bool fnIsOtherShop(const TScanRuleContext& context, const QString& patstoNo)
{
    // An empty shop list accepts every shop number; otherwise the number must be one of its keys.
    return !context.FPatstoList.isEmpty() && !context.FPatstoList.contains(patstoNo);
}

}  // namespace

TScanRuleContext TScanRuleContext::fnCurrent()
{
    // gGlobalList may be null. FMenuKeys then stays empty, which turns rule 1's menu check off.
    TScanRuleContext context;
    context.FBizRegNo = gBizRegNo.fnGet();
    context.FPatstoList = gPatstoList.fnGet();
    if (gGlobalList) {
        for (const TMealTicketMenu& menu : gGlobalList->MealTicketMenuList())
            context.FMenuKeys.insert(fnMenuLinkKey(menu.PatstoNo, menu.MenuId));
    }
    context.FNow = fnGetCurrentDateTime();
    return context;
}

// Even (0-based) positions weigh 1 and odd ones 3. For "AB": 65×1 + 66×3 = 263, 263 mod 10 = 3, so
// the digit is (10 - 3) mod 10 = 7. A sum ending in 0 gives "0", not "10".
QString fnMealTicketKeyCode(const QString& ticketNumber)
{
    int sum = 0;
    for (qsizetype i = 0; i < ticketNumber.size(); ++i)
        sum += static_cast<int>(ticketNumber.at(i).unicode()) * (i % 2 == 0 ? 1 : 3);
    return QString::number((10 - sum % 10) % 10);
}

TScanDataType DetermineScanDataType(const TBarcodeScanData& data)
{
    QJsonObject object;
    QString error;
    if (!fnParseCode(data, object, error)) {
        prLogParseFailure("DetermineScanDataType", error);
        return sdNone;
    }
    // A text that fails to parse or matches none of the lists is sdNone.
    if (fnAllPresent(object, cMealTicketKeys))
        return sdMealTicket;
    if (fnAllPresent(object, cESGKeys))
        return sdESG;
    if (fnAllPresent(object, cShopMealKeys))
        return sdShopMeal;
    return sdNone;
}

std::unique_ptr<TMealTicket> VarifyBarcodeRule1(const TBarcodeScanData& data, const TScanRuleContext& context)
{
    // The raw text is logged before any check, so refused scans still leave their input in the
    // log.
    prWriteLog(llNone, data.Barcode.trimmed());
    QJsonObject object;
    QString error;
    if (!fnParseCode(data, object, error)) {
        prLogParseFailure("VarifyBarcodeRule1", error);
        return nullptr;
    }
    // Presence is checked before blankness, so a missing key and an empty value log different
    // refusal texts.
    if (!fnAllPresent(object, cMealTicketKeys)) {
        prLogRefusal(cMissingText);
        return nullptr;
    }
    if (fnAnyBlank(object, cMealTicketKeys)) {
        prLogRefusal(cBlankText);
        return nullptr;
    }
    double amount = 0;
    // The amount may arrive as a JSON number or as a numeric string; null and empty values were
    // already turned away by fnAnyBlank.
    if (!fnReadAmount(object.value(QLatin1String("meal_tckt_amt")), amount)) {
        prLogParseFailure("VarifyBarcodeRule1", QStringLiteral("'meal_tckt_amt' is not a finite number"));
        return nullptr;
    }
    const QString patstoNo = fnValueText(object, "patsto_no");
    if (fnIsOtherShop(context, patstoNo)) {
        prLogRefusal(cOtherShopText);
        return nullptr;
    }
    const QString number = fnValueText(object, "meal_tckt_no");
    if (const QString fault = fnTicketNumberFault(number); !fault.isEmpty()) {
        prLogRefusal(fault);
        return nullptr;
    }
    const QString keyCode = fnValueText(object, "key_code");
    if (!fnIsNumber(keyCode)) {
        prLogRefusal(QStringLiteral("KeyCode가 숫자형이 아닙니다."));
        return nullptr;
    }
    // The key code must equal the check digit computed from the ticket number itself. The
    // comparison is textual, so "07" does not match "7".
    if (keyCode != fnMealTicketKeyCode(number)) {
        prLogRefusal(QStringLiteral("(%1) KeyCode가 불일치 합니다.").arg(number));
        return nullptr;
    }
    const QString menuId = fnValueText(object, "menu_id");
    // Menus are matched per shop through fnMenuLinkKey(shop number, menu id); an empty key set
    // accepts any menu.
    if (!context.FMenuKeys.isEmpty() && !context.FMenuKeys.contains(fnMenuLinkKey(patstoNo, menuId))) {
        prLogRefusal(QStringLiteral("(%1-%2) 해당 가맹점에 미등록된 식권 메뉴입니다.").arg(number, menuId));
        return nullptr;
    }
    std::unique_ptr<TMealTicket> ticket = fnAcceptedTicket(object, context);
    // FPatstoList holds patstoNo unless the list is empty, in which case value() gives an empty
    // name.
    ticket->SetPatstoNm(context.FPatstoList.value(patstoNo));
    ticket->SetMenuAmt(amount);
    ticket->SetUseYn(true);
    prWriteLog(llSuccess, QStringLiteral("(%1-%2) 식권 QR 데이터 유효성 정상!").arg(number, menuId));
    return ticket;
}

std::unique_ptr<TOrder> VarifyBarcodeRule2(const TBarcodeScanData& data, const TScanRuleContext& context)
{
    QJsonObject object;
    QString error;
    if (!fnParseCode(data, object, error)) {
        prLogParseFailure("VarifyBarcodeRule2", error);
        return nullptr;
    }
    // Missing or blank required keys return null without a log line, unlike rule 1.
    if (!fnAllPresent(object, cShopMealKeys) || fnAnyBlank(object, cShopMealKeys))
        return nullptr;
    const QString patstoNo = fnValueText(object, "patsto_no");
    if (fnIsOtherShop(context, patstoNo)) {
        prLogRefusal(cOtherShopText);
        return nullptr;
    }
    const QString orderNo = fnValueText(object, "ord_no");
    // The order number is 13 characters: six for yymmdd, then seven digits.
    if (orderNo.size() != 13) {
        prLogRefusal(QStringLiteral("주문번호 체계에 맞지 않습니다."));
        return nullptr;
    }
    // The six leading characters become "20yy-MM-dd" and must equal context.FNow's date text, so
    // only orders of the current day pass.
    const QString orderDate = QStringLiteral("20%1-%2-%3").arg(orderNo.mid(0, 2), orderNo.mid(2, 2), orderNo.mid(4, 2));
    if (orderDate.compare(context.FNow.toString(QStringLiteral("yyyy-MM-dd")), Qt::CaseInsensitive) != 0) {
        prLogRefusal(QStringLiteral("주문 번호 체계(주문 일자)에 맞지 않습니다. 당일 주문이 아닙니다."));
        return nullptr;
    }
    if (!fnIsNumber(orderNo.mid(6, 7))) {
        prLogRefusal(QStringLiteral("주문 번호 뒤 7자리가 숫자 형이 아닙니다."));
        return nullptr;
    }
    // Only the shop and order numbers are filled; the caller owns the order.
    auto order = std::make_unique<TOrder>();
    order->FPatstoNo = patstoNo;
    order->FOrdNo = orderNo;
    return order;
}

std::unique_ptr<TMealTicket> VarifyBarcodeRule3(const TBarcodeScanData& data, const TScanRuleContext& context)
{
    QJsonObject object;
    QString error;
    if (!fnParseCode(data, object, error)) {
        prLogParseFailure("VarifyBarcodeRule3", error);
        return nullptr;
    }
    // Rule 3 checks only presence, blankness and the ticket-number layout. It has no shop,
    // key-code, amount or menu check, and it sets no amount, shop name or use flag on the ticket.
    if (!fnAllPresent(object, cESGKeys) || fnAnyBlank(object, cESGKeys))
        return nullptr;
    if (const QString fault = fnTicketNumberFault(fnValueText(object, "meal_tckt_no")); !fault.isEmpty()) {
        prLogRefusal(fault);
        return nullptr;
    }
    return fnAcceptedTicket(object, context);
}
