/*
 * Fetches one order's detail per request on a message thread. prRequestOrderDetail posts the
 * request with its target window, and the handler sends the store and order numbers to the
 * request's URL. The reply is parsed into a new order and merged through the callback. After a
 * merge, the target is told to show the detail when the order stayed in its location; when it
 * moved, the main window is told to refresh all orders. A failed send, parse or merge posts
 * nothing.
 */
#include "uRequestOrderDetailThread.h"

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cTag = QStringLiteral("uRequestOrderDetailThread.");

} // namespace

TRequestOrderDetailThread::TRequestOrderDetailThread(TSetOrderDetailFunc setOrderDetailFunc)
    : FSetOrderDetailFunc(std::move(setOrderDetailFunc))
    , FThread(QStringLiteral("RequestOrderDetail"), [this](TMessageEvent& request) {
        if (const TRequestOrderDetail* item = request.fnPayload<TRequestOrderDetail>()) {
            prWriteLog(llNone, fnLogText(cTag + QStringLiteral("Execute"),
                                         QStringLiteral("사용자 요청으로 주문상세정보를 조회합니다.")));
            RequestOrderDetailProcess(static_cast<THandle>(request.fnWParam()), *item);
        }
    })
{
}

TRequestOrderDetailThread::~TRequestOrderDetailThread()
{
    prStop();
}

void TRequestOrderDetailThread::prStart()
{
    FThread.prStart();
}

void TRequestOrderDetailThread::prStop()
{
    FThread.prQuit();
    FThread.fnWait();
}

void TRequestOrderDetailThread::prRequestOrderDetail(THandle target, const TRequestOrderDetail& item)
{
    FThread.fnPostRequest(static_cast<qintptr>(target), fnMakePayload(item));
}

void TRequestOrderDetailThread::RequestOrderDetailProcess(THandle target, const TRequestOrderDetail& item)
{
    const TJson request = fnMakeEnvelope(item.ServiceCode, TJson{{"patsto_no", fnJsonText(item.PatStoNo)},
                                                                 {"ord_no", fnJsonText(item.OrdNo)}});
    QString reply;
    if (!fnSendJSonObject(item.Url, fnJsonToText(request), reply)) {
        prWriteLog(llFailure, fnLogText(cTag + QStringLiteral("RequestOrderDetailProcess"),
                                        QStringLiteral("주문상세정보 요청에 실패했습니다.")));
        return;
    }
    // The order number names the order in the change; its from and to locations are read only
    // after a merge.
    TOrderLocationChange change;
    change.OrdNo = item.OrdNo;
    auto order = std::make_unique<TOrder>();
    const bool merged = fnParsingJSONAndInsertDataDetailThread(*order, reply) && FSetOrderDetailFunc
                        && FSetOrderDetailFunc(order, change);
    // Without a target a merge is silent: not even the main window's refresh is posted.
    if (!merged || target == cNoHandle)
        return;
    // Staying in its location changes no list, so only the detail view needs the new data; a move
    // changes two lists, so every list is refreshed.
    if (change.FromLocation == change.ToLocation)
        fnPostMessage(target, WM_VIEWORDERDETAILS, 0, 0, fnMakePayload(item.OrdNo));
    else
        fnPostToMainWindow(WM_REFRESHALLORDER);
}
