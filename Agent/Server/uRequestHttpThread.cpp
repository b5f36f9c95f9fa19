#include "uRequestHttpThread.h"

#include <mutex>

#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uSecretMask.h"
#include "Agent/Server/uSendJSon.h"

namespace {

std::mutex gRequestThreadMutex;
// The running request thread's queue; null while none runs.
TMessageThread* gRequestHttpThread = nullptr;

const QString cTag = QStringLiteral("uRequestHttpThread.Execute");

} // namespace

TRequestHttpThread::TRequestHttpThread(uint32_t pauseMs)
    : FPauseMs(pauseMs)
    , FThread(QStringLiteral("RequestHttpThread"), [this](TMessageEvent& message) { prHandle(message); })
{
}

TRequestHttpThread::~TRequestHttpThread()
{
    prStop();
}

void TRequestHttpThread::prStart()
{
    FThread.prStart();
    std::lock_guard lock(gRequestThreadMutex);
    gRequestHttpThread = &FThread;
}

void TRequestHttpThread::prStop()
{
    {
        std::lock_guard lock(gRequestThreadMutex);
        if (gRequestHttpThread == &FThread)
            gRequestHttpThread = nullptr;
    }
    FTerminated = true;
    FThread.prQuit();
    FWaitForTerminateEvent.prSet();
    FThread.fnWait();
}

void TRequestHttpThread::prHandle(TMessageEvent& message)
{
    if (FTerminated)
        return;
    // Other messages of the range have no receiver here: handling them is
    // taking them from the queue.
    if (message.fnMsg() == WM_THREADREQUEST) {
        if (const TRequestHttp* record = message.fnPayload<TRequestHttp>())
            prSendRequest(*record);
    }
    // The pause after every message; a stop cuts it short.
    if (!FTerminated)
        FWaitForTerminateEvent.fnWaitForTicks(FPauseMs);
}

void TRequestHttpThread::prSendRequest(const TRequestHttp& record)
{
    prWriteLog(llNotice, fnLogText(cTag, QStringLiteral("사용자 요청으로 웹서버에 전문을 전송합니다.")));
    QString reply;
    if (fnSendJSonObject(record.Url, record.RequestStr, reply, FTerminated)) {
        if (record.Target != cNoHandle)
            fnPostMessage(record.Target, record.Msg, 0, 0, fnMakePayload(reply));
    } else {
        prWriteLog(llFailure, QStringLiteral("%1 | %2 (%3)")
                                  .arg(cTag, QStringLiteral("웹서버에 전문 전송이 실패했습니다."),
                                       fnMaskSecrets(record.Url)));
        if (record.Target != cNoHandle)
            fnPostMessage(record.Target, WM_RESPONSEERROR, 0, record.Msg);
    }
}

void prPostRequestHttp(std::unique_ptr<TRequestHttp>& record)
{
    if (!record)
        return;
    std::lock_guard lock(gRequestThreadMutex);
    if (gRequestHttpThread && gRequestHttpThread->fnPostRequest(0, fnMakePayload(*record)))
        record.reset();
}
