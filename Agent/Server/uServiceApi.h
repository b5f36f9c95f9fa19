#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QList>
#include <QMap>
#include <QString>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"

// Requests that several places of the agent send, each built, sent
// synchronously and judged here. They run on the calling thread, hold no
// lock of their own and raise nothing: a failure is a false (or empty)
// result and a log line under "uCommon.<routine>".

// What a request's "head" answered; the code stays empty when no reply
// parsed, so a caller never reads the code of an earlier request.
struct TApiResult
{
    QString FCode;
    QString FMessage;
};

bool fnSendJSonLogout();

// Shows a popup of title and text over the window that asked, so that it
// belongs to that window rather than to the application.
using TShowErrorProc = std::function<void(const QString& title, const QString& text)>;

// The login token for the business number and sub-number; nullopt when the
// service gave none. A malformed reply is also shown through showError when
// one is given.
std::optional<QString> fnGetLoginToken(const QString& bizRegNo, const QString& subBizNo,
                                       const TShowErrorProc& showError, int32_t connectTimeoutMs,
                                       const QString& deviceUUID);

// "0000" and "9983" count as cancelled; the caller judges.
TApiResult fnOrderCancel(const QString& patstoNo, const QString& ordDt, const QString& ordNo,
                         const QString& cnclMessage, const QString& cnclReason, const QString& ordTpCd);

// Shop number to shop name of the signed-in business; the list is emptied first.
bool fnGetPatstoList(QMap<QString, QString>& patstoList);

// The meal-ticket menus of the business; the list is emptied first and
// stays empty when the service answers another code than "0000".
bool fnGetMealTicketMenuList(TMealTicketMenuList& menuList);

// Tells the service which printer slots are in use; nothing is sent
// without a slot.
bool fnSendPrinterInto(const QList<TPrinterSetting>& printerList);

// The business-status requests, built in one place for every sender: the
// status list of all shops of the business, and the change of the records
// given; "req_bizid" names the device whose own push echo is not to wake its
// status check (empty: every device checks again).
TJson fnBizStatListRequest();
TJson fnBizStatChangeRequest(const QList<TShopSaleInfo>& shops, const QString& reqBizId);

// Sends one shop's change with an empty "req_bizid".
bool fnChangeBizStat(const TShopSaleInfo& shopSaleInfo);

// Reads the shop's preparation times into the settings store when they differ.
bool fnGetOrderPrepareTimeInfo();

// Sends the shop's preparation times; the settings store is left alone.
bool fnSetOrderPrepareTimeInfo(const TCookDeliveryTime& cookDeliveryTime, const TCookTime& cookTime,
                               int8_t autoSwitchTime);
