/*
 * Sends the full order-list request and turns its reply into a dictionary of orders keyed by order
 * number. fnReadOrderList parses a succeeded reply. fnReadBody then sets the running clock from
 * "present_time", checks the push address, refreshes the preparation times and reads each "list01"
 * element through the shared field table with the list reader's skips. An element with an empty
 * settlement date or time, or whose field reading ends early, is skipped. A failing element fails
 * the whole list, which is then emptied. prHandOverOrderList passes the result on with the
 * generation captured when the request left.
 */
#include "uOrderListReader.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

// Posts the push address when it differs from the one in use.
void prCheckPushAddress(const TJson& body)
{
    // Both push keys must be present and non-null; otherwise the body says nothing about the
    // address and nothing is posted.
    const auto url = body.find("websocket_url");
    const auto port = body.find("websocket_port");
    if (url == body.end() || port == body.end() || url->is_null() || port->is_null())
        return;
    const QString host = fnMemberText(body, "websocket_url").value_or(QString()).trimmed();
    bool ok = false;
    // A port text that does not convert counts as 0, so it is compared as "0" and posted as 0.
    int32_t portNumber = fnMemberText(body, "websocket_port").value_or(QString()).trimmed().toInt(&ok);
    if (!ok)
        portNumber = 0;
    // The port goes through QString::number before the comparison, so the reply's port is compared
    // as plain decimal text against the stored text.
    if (host == gWebSocketUrl.fnGet() && QString::number(portNumber) == gWebSocketPort.fnGet())
        return;
    // Without a main window the change is dropped; the host travels as the payload and the port as
    // the last numeric argument.
    const THandle mainWindow = gMainWindowHandle.load();
    if (mainWindow != cNoHandle)
        fnPostMessage(mainWindow, WM_CHANGEWEBSOCKETURL, 0, portNumber, fnMakePayload(host));
}

enum TElementResult { erRead, erSkipped, erFailed };

// Settlement date and time are required keys: a missing one fails the whole list, while an empty
// one only skips this element. The order is built only after that check and is used by the caller
// only on erRead.
TElementResult fnReadElement(const TJson& element, const TPrepareTimes& times, std::unique_ptr<TOrder>& order,
                             QString& error)
{
    TReadValue date;
    TReadValue time;
    if (!fnReadValue(element, "setl_dt", rkRequiredText, date, error)
        || !fnReadValue(element, "setl_tm", rkRequiredText, time, error))
        return erFailed;
    if (date.FText.isEmpty() || time.FText.isEmpty())
        return erSkipped;
    order = std::make_unique<TOrder>();
    switch (fnReadOrderFields(element, *order, orList, error)) {
    case frsRead:
        break;
    case frsEnded:
        return erSkipped;
    case frsFailed:
        return erFailed;
    }
    // The times here were refreshed from this same body just before the elements are read.
    prFillFallbackMinutes(*order, times);
    // A delivery order past acceptance was printed when it was accepted.
    if (order->FOrdTpCd == QLatin1String("01") && order->OrdProgStatCd() != QLatin1String("10"))
        order->FPrintYN = true;
    return erRead;
}

// False when the body is not an object, "present_time" is missing or does not convert, or "list01"
// is not an array; a failed preparation-time refresh is only logged.
bool fnReadBody(const QString& tag, const TJson& reply, TOrderDictionary& orders)
{
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object())
        return false;
    const std::optional<QString> presentText = fnMemberText(*body, "present_time");
    const std::optional<QDateTime> present =
        presentText ? fnStrToDateTime14(fnNullToEmpty(*presentText)) : std::optional<QDateTime>();
    if (!present)
        return false;
    prSetCurrentDateTime(*present);
    prCheckPushAddress(*body);

    TPrepareTimes times = fnStorePrepareTimes();
    QString error;
    // The refresh runs only when the global list exists, and its failure does not stop the orders
    // from being read.
    if (gGlobalList && !fnRefreshPrepareTimes(*body, times, error))
        prWriteLog(llError, fnLogText(tag, error));

    const auto list = body->find("list01");
    if (list == body->end() || !list->is_array())
        return false;
    for (const TJson& element : *list) {
        std::unique_ptr<TOrder> order;
        switch (fnReadElement(element, times, order, error)) {
        case erSkipped:
            continue;
        case erFailed:
            return false;
        case erRead:
            break;
        }
        // The number is copied before the order is moved into the dictionary; a duplicate is
        // logged and the later element replaces the earlier, whose order the assignment frees.
        const QString number = order->FOrdNo;
        if (orders.count(number) != 0)
            prWriteLog(llError, QStringLiteral("%1 | %2 (%3)").arg(tag, QStringLiteral("중복된 주문번호가 수신되었습니다."), number));
        orders[number] = std::move(order);
    }
    return true;
}

} // namespace

// The envelope carries the work item's service code; the device type is always "03".
bool fnSendOrderListRequest(const TRequestOrder& item, QString& reply)
{
    const TJson request = fnMakeEnvelope(item.ServiceCode, TJson{{"biz_reg_no", fnJsonText(item.BizRegNo)},
                                                                 {"ord_dt", fnJsonText(item.OrdDt)},
                                                                 {"ord_tp_cd", fnJsonText(item.OrdTpCd)},
                                                                 {"device_uuid", fnJsonText(gDeviceUUID.fnGet())},
                                                                 {"hc_tp_cd", fnJsonText(item.HcTpCd)},
                                                                 {"device_tp_cd", "03"}});
    return fnSendJSonObject(item.Url, fnJsonToText(request), reply);
}

bool fnReadOrderList(const QString& tag, const QString& replyText, TOrderDictionary& orders)
{
    // Emptied first, so a failed parse never leaves an earlier list behind.
    orders.clear();
    TJson reply;
    if (!fnParseSucceededReply(tag, replyText, reply))
        return false;
    if (!fnReadBody(tag, reply, orders)) {
        prWriteLog(llError, fnLogText(tag, cBodyText));
        // Emptied again to free the orders read before the element that failed.
        orders.clear();
        return false;
    }
    return true;
}

void prHandOverOrderList(const TOrderListSink& sink, TOrderDictionary& orders, uint64_t sentGeneration)
{
    if (sink.FSetOrderListProc)
        sink.FSetOrderListProc(orders, sentGeneration);
    // Emptied whether or not a sink took the orders.
    orders.clear();
}
