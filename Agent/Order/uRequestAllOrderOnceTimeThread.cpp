/*
 * Serves one-off full-list requests on a message thread. fnRequestOrderList posts a request with
 * its target window; the handler sends it with retries, reads the reply into FOrderList and hands
 * it to the store with the generation noted before the send. FBusy marks the handler's run, and
 * FTerminated, set by prStop, cuts the retries short and drops the result. The asker's window
 * hears of success or failure by message.
 */
#include "uRequestAllOrderOnceTimeThread.h"

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Platform/Memory.h"

namespace {

const QString cTag = QStringLiteral("uRequestAllOrderOnceTimeThread.");

} // namespace

TRequestAllOrderOnceTimeThread::TRequestAllOrderOnceTimeThread(TOrderListSink sink, uint32_t retryMs, int retryCount)
    : FSink(std::move(sink))
    , FRetryMs(retryMs)
    , FRetryCount(retryCount)
    , FThread(QStringLiteral("RequestAllOrderOnceTime"), [this](TMessageEvent& request) {
        // Set before the payload check, so new requests are refused for the whole run.
        FBusy = true;
        if (const TRequestOrder* item = request.fnPayload<TRequestOrder>()) {
            prWriteLog(llNotice, fnLogText(cTag + QStringLiteral("Execute"),
                                           QStringLiteral("사용자 요청에 의해 전체 주문 목록을 조회합니다.")));
            RequestOrderListProcess(static_cast<THandle>(request.fnWParam()), *item);
            // The reply and its parse are freed by now.
            prReleaseFreeMemory();
        }
        FBusy = false;
    })
{
}

TRequestAllOrderOnceTimeThread::~TRequestAllOrderOnceTimeThread()
{
    prStop();
}

void TRequestAllOrderOnceTimeThread::prStart()
{
    FThread.prStart();
}

void TRequestAllOrderOnceTimeThread::prStop()
{
    FTerminated = true;
    FThread.prQuit();
    FThread.fnWait();
}

bool TRequestAllOrderOnceTimeThread::fnRequestOrderList(THandle target, const TRequestOrder& item)
{
    // A request arriving while one is served, or after the stop, is refused rather than queued
    // behind it.
    if (FBusy || FTerminated)
        return false;
    return FThread.fnPostRequest(static_cast<qintptr>(target), fnMakePayload(item));
}

void TRequestAllOrderOnceTimeThread::RequestOrderListProcess(THandle target, const TRequestOrder& item)
{
    // Noted before the send, so the store can tell orders filed while the request was out from
    // orders the reply lacks.
    const uint64_t generation = FSink.FGetGenerationFunc ? FSink.FGetGenerationFunc() : 0;
    QString reply;
    bool sent = fnSendOrderListRequest(item, reply);
    // With 10 retries 3000 ms apart, a failing service is tried 11 times. A signalled retry event
    // ends the loop early and leaves sent false.
    for (int retry = 0; !sent && retry < FRetryCount; ++retry) {
        if (FWaitForRetryEvent.fnWaitFor(FRetryMs) == wrSignaled)
            break;
        sent = fnSendOrderListRequest(item, reply);
        if (FTerminated)
            break;
    }
    // After a stop nothing is stored or posted, even when a reply arrived.
    if (FTerminated)
        return;
    const auto post = [target](int msg) {
        if (target != cNoHandle)
            fnPostMessage(target, msg);
    };
    if (!sent) {
        prWriteLog(llFailure, fnLogText(cTag + QStringLiteral("RequestOrderListProcess"),
                                        QStringLiteral("주문 목록 요청이 실패했습니다.")));
        post(WM_REFRESALLORDERFAILURE);
        return;
    }
    // A reply that does not read as an order list is reported as a failure, like a failed send.
    if (!fnReadOrderList(cTag + QStringLiteral("ParsingJSONAndInsertData"), reply, FOrderList)) {
        post(WM_REFRESALLORDERFAILURE);
        return;
    }
    prHandOverOrderList(FSink, FOrderList, generation);
    post(WM_REFRESHALLORDER);
}
