/*
 * Runs automatic order acceptance on a periodic worker thread. TPeriodicThread calls prExecutePass
 * after each pause; a pass does nothing until the interval has gone by since the last one (except
 * the first), then fetches copies of the waiting orders through the link and accepts them oldest
 * first through AcceptOrder, which sends each to the server and posts messages to the main window
 * on success. The delivery agency code is set from other threads under FSection, and FTerminated
 * is read by the pass to stop between orders.
 */
#include "uAutoOrderAcceptThread.h"

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderAccept.h"
#include "Platform/Clock.h"

namespace {

const QString cAcceptTag = QStringLiteral("uAutoOrderAcceptThread.AcceptOrder");

void prLogAcceptance(uint8_t level, const QString& text, const TOrder& order)
{
    // Written as "tag | text (order number, order id)".
    prWriteLog(level, QStringLiteral("%1 | %2 (%3, %4)").arg(cAcceptTag, text, order.FOrdNo, order.FOrdId));
}

} // namespace

// FThread is built last, so its callback never runs before the link and the tick are set; FFirst
// lets the first pass run without waiting out the interval.
TAutoOrderAcceptThread::TAutoOrderAcceptThread(TAutoOrderAcceptLink link, uint32_t pauseMs)
    : FLink(std::move(link))
    , FSetTick(fnGetTickCount())
    , FThread(pauseMs, [this] { prExecutePass(); })
{
}

TAutoOrderAcceptThread::~TAutoOrderAcceptThread()
{
    prStop();
}

void TAutoOrderAcceptThread::prResume()
{
    FThread.prStart();
}

void TAutoOrderAcceptThread::prStop()
{
    // Set before joining, so a pass in progress stops before its next order and the join returns.
    FTerminated = true;
    FThread.prStop();
}

QString TAutoOrderAcceptThread::AutoOrderDelvAgentCd() const
{
    // The code is set from another thread while passes read it.
    std::lock_guard guard(FSection);
    return FAutoOrderDelvAgentCd;
}

void TAutoOrderAcceptThread::SetAutoOrderDelvAgentCd(const QString& value)
{
    std::lock_guard guard(FSection);
    FAutoOrderDelvAgentCd = value;
}

void TAutoOrderAcceptThread::prExecutePass()
{
    // With the default pause of 1000 ms and interval of 10000 ms, about every tenth call does
    // work.
    if (!FFirst && fnTicksSince(FSetTick) < FInterval)
        return;
    TOrderCopyList list;
    // Without a getter the list stays empty and the pass only resets the tick.
    if (FLink.FGetReceptWaitOrderListFunc)
        list = FLink.FGetReceptWaitOrderListFunc(FOrderTypes);
    if (!list.empty())
        prWriteLog(llNotice, QStringLiteral("##### %1 (미접수 주문 건수 : %2) #####")
                                 .arg(QStringLiteral("미접수된 주문이 조회되어 자동 주문 접수 처리를 시도합니다."))
                                 .arg(list.size()));
    // The list is newest first. Staff may switch the acceptance off at any
    // moment: no further order is sent once they have.
    for (auto it = list.rbegin(); it != list.rend() && !FTerminated; ++it)
        AcceptOrder(it->second);
    FFirst = false;
    // Taken after the pass, so the interval counts from its end, the time of its requests
    // included.
    FSetTick = fnGetTickCount();
}

void TAutoOrderAcceptThread::AcceptOrder(std::unique_ptr<TOrder>& order)
{
    // Own-fleet orders take the agency too; nothing else of the copy changes.
    if (!order->FTestOrderYN && order->FOrdTpCd == QLatin1String("01") && !order->RbtDelvYN())
        order->FDelvAgentCd = AutoOrderDelvAgentCd();
    const TApiResult result = fnAcceptOrder(*order);
    if (!fnIsAcceptedCode(result.FCode)) {
        // The stored order stays waiting for the next pass.
        prLogAcceptance(llFailure, QStringLiteral("자동주문접수 처리를 실패했습니다."), *order);
        return;
    }
    prLogAcceptance(llSuccess, QStringLiteral("자동주문접수 처리를 성공했습니다."), *order);
    // The order is consumed only when the modify call returns true, and only then is the full
    // order list refreshed.
    if (FLink.FSetOrderModifyFunc && FLink.FSetOrderModifyFunc(order))
        fnPostToMainWindow(WM_REFRESHALLORDER);
    // Uses the result, not the order, so it is posted even when the modify call has consumed the
    // order or declined it.
    if (fnIsAgencyNotCalledCode(result.FCode))
        fnPostToMainWindow(WM_DELIVERYCALLERROR, fnMakePayload(fnDeliveryCallErrorText(result.FMessage)));
}
