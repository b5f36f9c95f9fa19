#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"

// Building the service's requests and reading its replies, shared by every
// routine that talks to it.

// {"dataHeader":{"QXVType":"1","serviceCode":…},"dataBody":body}.
TJson fnMakeEnvelope(const QString& serviceCode, TJson body);
std::string fnJsonText(const QString& text);
// The text compact as the service receives it.
QString fnJsonToText(const TJson& json);

// Parses the reply as a JSON object; false (logged at ERROR under the tag)
// otherwise.
bool fnParseReply(const QString& tag, const QString& reply, TJson& json);
// A member's text: strings as they are, JSON null as "null", other values
// as JSON; nullopt when the member is missing or the value is no object.
std::optional<QString> fnMemberText(const TJson& object, const char* key);
// "head" with its "result", "resultCode" and "resultMsg" through
// fnNullToEmpty; nullopt when the object is missing, or "resultCode" is, or
// with requireAll one of the three is.
struct TReplyHead
{
    QString FResult;
    QString FResultCode;
    QString FResultMsg;
};
std::optional<TReplyHead> fnReadHead(const TJson& reply, bool requireAll);
// The same, logging a missing head at ERROR under the tag.
std::optional<TReplyHead> fnReadHeadLogged(const QString& tag, const TJson& reply, bool requireAll);
// A reply the order readers accept: a JSON object whose head is whole and
// says "0000". Any other reply is logged under the tag (ERROR when it cannot
// be read, FAILURE with the service's code and message) and gives false.
bool fnParseSucceededReply(const QString& tag, const QString& replyText, TJson& reply);

// Whole numbers that must fit their field: a decimal text (or number) out
// of range counts as not converting rather than being wrapped.
std::optional<int64_t> fnToInteger(const QString& text, int64_t minimum, int64_t maximum);
std::optional<int64_t> fnToInteger(double value, int64_t minimum, int64_t maximum);

// The nine preparation values of a reply, read as trimmed texts.
struct TPrepareTimeValues
{
    QString FDelvWorkStatCd;
    QString FNormalCook;
    QString FNormalDelv;
    QString FBusyCook;
    QString FBusyDelv;
    QString FPckgWorkStatCd;
    QString FNormalPckgCook;
    QString FBusyPckgCook;
    QString FRsrvCookSwitTm;
};

// The values of an object holding the nine keys; nullopt when the object is
// missing or null or one of the keys is missing or null.
std::optional<TPrepareTimeValues> fnReadPrepareTimeValues(const TJson& info);

// Copies of the settings store's preparation times, or their defaults
// without a store.
struct TPrepareTimes
{
    TCookDeliveryTime FCookDeliveryTime;
    TCookTime FCookTime;
    int8_t FAutoSwitchTime = 30;
};
TPrepareTimes fnStorePrepareTimes();

enum TPrepareTimeOutcome { ptoUnchanged, ptoChanged, ptoBadNumber };
// Compares the values with the copies and, when one differs, writes the
// copies and the settings store; an empty value leaves both unchanged.
// Work codes "00" and "01" read "NORMAL" and "BUSY".
TPrepareTimeOutcome fnApplyPrepareTimeValues(const TPrepareTimeValues& values, TPrepareTimes& times);

// The shop list request's body: {"dma_para":{"biz_reg_no":…,"sotid":…}}, the
// business id's first 10 characters and its characters 11 to 14.
TJson fnShopListBody(const QString& bizRegNo);

// One element of a meal-ticket menu list ("setup_list") as the store's
// record. The usable hours "HHNN" become "HH:NN:00"; both stay empty when
// one is empty, either does not read as a time of day or the end is not
// later than the start. nullopt when a key is missing or the price is no
// number; timeError names times that do not read, else it is emptied.
std::optional<TMealTicketMenu> fnReadMealTicketMenu(const TJson& row, QString& timeError);
