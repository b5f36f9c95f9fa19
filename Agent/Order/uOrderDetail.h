#pragma once

#include <atomic>
#include <cstdint>

#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"

class TOrder;

// The full detail of one order ("PU02") and the one mapping from the
// service's keys to an order's properties, which the order-list and
// order-detail readers share.

// How a value of a reply is read.
enum TReadKind : uint8_t {
    rkRequiredText,     // must exist; trimmed, "null" in any case reads empty
    rkOptionalText,     // only when present and not null; trimmed
    rkOptionalFlag,     // optional text; true exactly for "1"
    rkRequiredNumber,   // a JSON number or a numeric text
    rkRequiredInteger,  // a whole number that fits 32 bits
    rkOptionalInteger,  // only when present and not null, then as required
    rkRequiredBoolean,  // true or false, or those words as text in any case
    rkLooseText,        // the text of a JSON string, else empty
    rkNullableNumber,   // a number when present and not null; written either way
    rkNullableText      // required text when present and not null; written either way
};

struct TReadValue
{
    bool FPresent = false;
    QString FText;
    double FNumber = 0.0;
    int32_t FInteger = 0;
    bool FFlag = false;
};

// Reads one member by its kind; false with the reason when a value that
// must be there is missing or of the wrong sort.
bool fnReadValue(const TJson& object, const char* key, TReadKind kind, TReadValue& value, QString& error);

// The readers of order fields, as a set of bits.
enum TOrderReader : uint8_t { orDetail = 1, orDetailThread = 2, orList = 4 };

// What a field does beyond writing its property.
enum TFieldRule : uint8_t {
    frNone,
    frEndWhenEmpty,      // an empty value ends the reading, silently
    frReservationCheck,  // after it, a reservation without date or time ends the reading
    frNotOwnFleet,       // read only for orders not delivered by the service's own fleet
    frTestOrderAmounts,  // after it, a test order's amounts become 0
    frOrdTpNm            // no key: the order type name by the order's kind
};

using TFieldWriter = void (*)(TOrder& order, const TReadValue& value);

struct TOrderField
{
    const char* FKey;  // nullptr for a rule without a key
    TReadKind FKind;
    TFieldWriter FWrite;  // nullptr for a check only
    TFieldRule FRule;
    uint8_t FSkippedBy;  // TOrderReader bits of the readers that skip it
};

enum TFieldsResult : uint8_t { frsRead, frsEnded, frsFailed };

// Only the settlement checks at the head of the table.
TFieldsResult fnCheckSettlement(const TJson& baseInfo, QString& error);
// Every field of the table the reader does not skip, in table order.
TFieldsResult fnReadOrderFields(const TJson& baseInfo, TOrder& order, TOrderReader reader, QString& error);

struct TPrepareTimes;

// Refreshes the copies and the settings store from the reply body's
// "prepareTimeInfo" when it holds the nine values; the main window is told
// of a change. False with the reason when a number does not convert.
bool fnRefreshPrepareTimes(const TJson& body, TPrepareTimes& times, QString& error);

// Cooking and delivery completion minutes by the preparation times: shop
// deliveries (type "01", not the service's own fleet) cook and deliver by
// CookDeliveryTime, every other order completes both when CookTime's cook
// is done. "NORMAL" in any case is normal, any other intensity busy.
struct TCompletionMinutes
{
    int32_t FCook;
    int32_t FDelivery;
};
TCompletionMinutes fnCompletionMinutes(const TOrder& order, const TPrepareTimes& times);

// Fills an empty cooking or delivery completion time with those minutes.
void prFillFallbackMinutes(TOrder& order, const TPrepareTimes& times);

// The flat detail: order fields, menu lines, coupons, discount lines; a
// reply with the shop's preparation times also refreshes them.
bool fnRequestOrderDetailProcess(TOrder& order);
bool fnParsingJSONAndInsertDataDetail(TOrder& order, const QString& replyText);
// The grouped detail of shop-meal stores: menu groups besides the flat lines.
// With an abort flag the request is given up soon after it turns true.
bool fnRequestOrderDetailProcessSpclSto(TOrder& order, const std::atomic<bool>* abort = nullptr);
bool fnParsingJSONAndInsertDataDetailSpclSto(TOrder& order, const QString& replyText);
// The flat detail as the order-detail thread reads it for an order card.
bool fnParsingJSONAndInsertDataDetailThread(TOrder& order, const QString& replyText);
