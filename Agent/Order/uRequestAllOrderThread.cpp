/*
 * Polls the day's full order list from a periodic thread. Each pass runs every step but sends only
 * once the interval has passed since the start or since the previous send ended. The settings are
 * copied under FSection, so prSetHcTpCd may change the reason meanwhile. The request date is
 * today's by the application clock. A reply is filed with the generation noted before its send,
 * and the target window is then told to refresh.
 */
#include "uRequestAllOrderThread.h"

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Platform/Clock.h"
#include "Platform/Memory.h"

namespace {

const QString cTag = QStringLiteral("uRequestAllOrderThread.");

} // namespace

TRequestAllOrderThread::TRequestAllOrderThread(TOrderListSink sink, THandle target, const TRequestOrder& settings,
                                               int32_t intervalMs, uint32_t stepMs)
    : FSink(std::move(sink))
    , FTarget(target)
    , FInterval(intervalMs)
    , FSettings(settings)
    , FSetTick(fnGetTickCount())
    , FThread(stepMs, [this] { prExecutePass(); })
{
}

TRequestAllOrderThread::~TRequestAllOrderThread()
{
    prStop();
}

void TRequestAllOrderThread::prStart()
{
    FThread.prStart();
}

void TRequestAllOrderThread::prStop()
{
    FThread.prStop();
}

void TRequestAllOrderThread::prSetHcTpCd(const QString& hcTpCd)
{
    std::lock_guard guard(FSection);
    FSettings.HcTpCd = hcTpCd;
}

void TRequestAllOrderThread::prExecutePass()
{
    // A negative interval sends on every pass. With an interval of 30000 and a step of 10000, a
    // pass 20 s after the last send returns, and one at 30 s or later sends.
    if (FInterval >= 0 && fnTicksSince(FSetTick) < static_cast<uint32_t>(FInterval))
        return;
    TRequestOrder item;
    {
        std::lock_guard guard(FSection);
        item = FSettings;
    }
    // The date is set on each pass, so polling moves to the new day at midnight.
    item.OrdDt = fnGetCurrentDateTime().toString(QStringLiteral("yyyyMMdd"));
    prWriteLog(llNotice, QStringLiteral("##### %1 (%2) #####")
                             .arg(QStringLiteral("폴링 주기가 되어 전체 주문 목록을 조회합니다."), item.OrdDt));
    RequestOrderListProcess(item);
    // The reply and its parse are freed by now.
    prReleaseFreeMemory();
    // Reset after the request ends, failures included, so the interval counts from the end of a
    // request rather than from its start.
    FSetTick = fnGetTickCount();
}

void TRequestAllOrderThread::RequestOrderListProcess(const TRequestOrder& item)
{
    // Failures are only logged, not posted; the next try waits a full interval.
    const uint64_t generation = FSink.FGetGenerationFunc ? FSink.FGetGenerationFunc() : 0;
    QString reply;
    if (!fnSendOrderListRequest(item, reply)) {
        prWriteLog(llFailure, fnLogText(cTag + QStringLiteral("RequestOrderListProcess"),
                                        QStringLiteral("주문 목록 요청에 실패했습니다.")));
        return;
    }
    if (!fnReadOrderList(cTag + QStringLiteral("ParsingJSONAndInsertData"), reply, FOrderList))
        return;
    prHandOverOrderList(FSink, FOrderList, generation);
    if (FTarget != cNoHandle)
        fnPostMessage(FTarget, WM_REFRESHALLORDER);
}
