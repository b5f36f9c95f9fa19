#include "uSendJSon.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Platform/Http.h"

namespace {

const QString cObjectTag = QStringLiteral("uCommon.fnSendJSonObject");
const QString cLoginTag = QStringLiteral("uCommon.fnSendJSonLogin");
const QString cNoReplyText = QStringLiteral("응답 결과가 없습니다.");

THttpRequest fnMakeRequest(const QString& url, const QString& request, int32_t readTimeoutMs)
{
    THttpRequest httpRequest;
    httpRequest.FUrl = url;
    httpRequest.FBody = request.toUtf8();
    httpRequest.FHeaders.append(QByteArrayLiteral("Content-Type: application/json; charset=utf-8"));
    httpRequest.FReadTimeoutMs = readTimeoutMs > 0 ? readTimeoutMs : cDefaultHttpReadTimeoutMs;
    // Whatever answers at the service's address cannot make us hold more.
    httpRequest.FMaxBodyBytes = fnReplyCap(url);
    // Only a request that reads may go out once more when the server closed
    // the kept connection under it; an action is never sent twice.
    httpRequest.FIsQuery = fnIsQueryAddress(url);
    httpRequest.FCaFile = gHttpsCaFile.fnGet();
    return httpRequest;
}

QString fnFailureText(const QString& tag, const THttpResult& result)
{
    return QStringLiteral("%1 | %2, %3").arg(tag, fnHttpErrorKindName(result.FErrorKind), result.FError);
}

void prReportServiceFailure()
{
    if (gHttpErrorCount.load() < cServiceFailureCount)
        return;
    prWriteLog(llError, QStringLiteral("요청 오류가 10회 연속으로 발생했습니다!"));
    fnPostToMainWindow(WM_SERVICEFAILURE);
}

bool fnSendJSon(const QString& url, const QString& request, int32_t readTimeoutMs, const std::atomic<bool>* abort,
                QString& reply)
{
    if (!fnIsNetworkAlive())
        return false;

    THttpRequest httpRequest = fnMakeRequest(url, request, readTimeoutMs);
    httpRequest.FHeaders.append("Authorization:Bearer " + gAccessToken.fnGet().toUtf8());
    httpRequest.FAbort = abort;
    const THttpResult result = fnHttpPost(httpRequest);

    if (!result.FOk) {
        fnPostToMainWindow(WM_OTSDISCONNECTED);
        ++gHttpErrorCount;
        prWriteLog(llError, fnFailureText(cObjectTag, result));
        prReportServiceFailure();
        return false;
    }

    reply = QString::fromUtf8(result.FBody);
    if (reply.trimmed().isEmpty()) {
        prWriteLog(llFailure, fnLogText(cObjectTag, cNoReplyText));
        prReportServiceFailure();
        return false;
    }
    if (reply.contains(QStringLiteral("TERROR"))) {
        fnPostToMainWindow(WM_SESSIONEXPIRED);
        return false;
    }
    // Only the thread that ends a run of errors reports the recovery.
    if (gHttpErrorCount.exchange(0) > 0) {
        fnPostToMainWindow(WM_SERVICERECOVERED);
        fnPostToMainWindow(WM_OTSCONNECTED);
    }
    return true;
}

} // namespace

bool fnSendJSonObject(const QString& url, const QString& request, QString& reply)
{
    return fnSendJSon(url, request, gHttpReadTimeout.load(), nullptr, reply);
}

bool fnSendJSonObject(const QString& url, const QString& request, int32_t readTimeoutMs, QString& reply)
{
    return fnSendJSon(url, request, readTimeoutMs, nullptr, reply);
}

bool fnSendJSonObject(const QString& url, const QString& request, QString& reply, const std::atomic<bool>& abort)
{
    return fnSendJSon(url, request, gHttpReadTimeout.load(), &abort, reply);
}

bool fnSendJSonObject(const QString& url, const QString& request, int32_t readTimeoutMs, QString& reply,
                      const std::atomic<bool>& abort)
{
    return fnSendJSon(url, request, readTimeoutMs, &abort, reply);
}

bool fnSendJSonLogin(const QString& url, const QString& request, QString& reply, int32_t connectTimeoutMs)
{
    THttpRequest httpRequest = fnMakeRequest(url, request, gHttpReadTimeout.load());
    if (connectTimeoutMs > 0)
        httpRequest.FConnectTimeoutMs = connectTimeoutMs;
    const THttpResult result = fnHttpPost(httpRequest);
    if (!result.FOk) {
        prWriteLog(llError, fnFailureText(cLoginTag, result));
        return false;
    }
    reply = QString::fromUtf8(result.FBody);
    if (reply.trimmed().isEmpty()) {
        prWriteLog(llFailure, fnLogText(cLoginTag, cNoReplyText));
        return false;
    }
    return true;
}
