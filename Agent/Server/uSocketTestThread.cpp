#include "uSocketTestThread.h"

#include <nlohmann/json.hpp>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSecretMask.h"
#include "Agent/Server/uSendJSon.h"
#include "Platform/Clock.h"

namespace {

const QString cExecuteTag = QStringLiteral("uSocketTestThread.Execute");
constexpr int32_t cDefaultSocketTestTimeoutMs = 10000;

// The echo's "dataBody"."Seq" as a number (or numeric text); 0 otherwise.
int64_t fnEchoSeq(const nlohmann::ordered_json& echo)
{
    const auto body = echo.find("dataBody");
    if (body == echo.end() || !body->is_object())
        return 0;
    const auto seq = body->find("Seq");
    if (seq == body->end())
        return 0;
    if (seq->is_number_integer())
        return seq->get<int64_t>();
    if (seq->is_string()) {
        bool ok = false;
        const qint64 value = QString::fromStdString(seq->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? value : 0;
    }
    return 0;
}

} // namespace

TSocketTestThread::TSocketTestThread(TSocketTestLink link, uint32_t stepIntervalMs, uint32_t testIntervalMs)
    : FTestIntervalMs(testIntervalMs)
    , FLink(std::move(link))
    , FThread(stepIntervalMs, [this] { prStep(); })
{
    gSocketTestFailCount = 0;
    prWriteLog(llNone, fnLogText(QStringLiteral("uSocketTestThread.Create"),
                                 QStringLiteral("소켓 테스트 쓰레드가 시작되었습니다.")));
}

TSocketTestThread::~TSocketTestThread()
{
    FThread.prStop();
    prWriteLog(llNone, fnLogText(QStringLiteral("uSocketTestThread.Destroy"),
                                 QStringLiteral("소켓 테스트 쓰레드가 종료되었습니다.")));
}

void TSocketTestThread::prStart()
{
    FThread.prStart();
}

void TSocketTestThread::prStop()
{
    FThread.prStop();
}

QString TSocketTestThread::fnSocketTestUrl() const
{
    std::lock_guard lock(FSection);
    return FSocketTestUrl;
}

void TSocketTestThread::prSetSocketTestUrl(const QString& url)
{
    std::lock_guard lock(FSection);
    FSocketTestUrl = url;
}

void TSocketTestThread::prStep()
{
    if (FFirst || fnTicksSince(FReqTick) >= FTestIntervalMs) {
        FLink.FClearResponseQueProc();
        FLastRequestSent = fnRequestSocketTest();
        if (FLastRequestSent)
            prWriteLog(llSuccess, QStringLiteral("%1 | %2 (Seq=%3)")
                                      .arg(cExecuteTag, QStringLiteral("소켓 테스트 요청을 전송했습니다."))
                                      .arg(FSeq));
        else
            prWriteLog(llFailure, QStringLiteral("%1 | %2 (Seq=%3)")
                                      .arg(cExecuteTag, QStringLiteral("소켓 테스트 요청을 실패했습니다."))
                                      .arg(FSeq));
        ++FSeq;
        FReqTick = fnGetTickCount();
        FFirst = false;
        FAwaitingEcho = true;
    }
    const int32_t timeout = gSocketTestTimeout > 0 ? gSocketTestTimeout.load() : cDefaultSocketTestTimeoutMs;
    if (FAwaitingEcho && fnTicksSince(FReqTick) > static_cast<uint32_t>(timeout)) {
        prCheckEcho();
        FAwaitingEcho = false;
    }
}

void TSocketTestThread::prCheckEcho()
{
    QString echo;
    FLink.FOnPopResponseQueProc(echo);
    if (echo.isEmpty()) {
        // A test that never left cannot be missed by the push channel.
        if (FLastRequestSent)
            ++gSocketTestFailCount;
        prWriteLog(llFailure, QStringLiteral("%1 | %2 (%3)")
                                  .arg(cExecuteTag,
                                       QStringLiteral("소켓 테스트 요청에 대한 응답이 없거나 응답지연이 발생했습니다."))
                                  .arg(gSocketTestFailCount.load()));
        FLink.FStartOrderListThreadProc(gMainWindowHandle.load(), cPollingReasonNoEcho);
        return;
    }
    const auto parsed = nlohmann::ordered_json::parse(echo.toStdString(), nullptr, false);
    if (parsed.is_discarded()) {
        prWriteLog(llError, fnLogText(cExecuteTag, QStringLiteral("응답 전문을 파싱하는 동안 오류가 발생했습니다.")));
        return;
    }
    gSocketTestFailCount = 0;
    prWriteLog(llComplete, QStringLiteral("%1 | %2 (Ack=%3)")
                               .arg(cExecuteTag, QStringLiteral("소켓 테스트 요청에 대한 응답을 수신했습니다."))
                               .arg(fnEchoSeq(parsed)));
    FLink.FStopOrderListThreadProc();
}

bool TSocketTestThread::fnRequestSocketTest()
{
    nlohmann::ordered_json request;
    request["dataHeader"]["ServiceCode"] = "OTSIFFMT9099";
    request["dataHeader"]["bizid_MacAddress"] = gBizIdMac.fnGet().toStdString();
    request["dataHeader"]["QXVType"] = "1";
    request["dataBody"]["Seq"] = std::to_string(FSeq);

    QString reply;
    if (!fnSendJSonObject(fnSocketTestUrl(), QString::fromStdString(request.dump()), reply)) {
        prWriteLog(llFailure, fnLogText(QStringLiteral("uSocketTestThread.RequestSocketTest"),
                                        QStringLiteral("소켓 테스트 요청에 실패했습니다.")));
        return false;
    }
    prWriteLog(llNone, fnLogText(QStringLiteral("uSocketTestThread.RequestSocketTest"), fnMaskSecrets(reply)));
    return reply == QStringLiteral("0000");
}
