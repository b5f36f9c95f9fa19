/*
 * Installs itself as the HTTP transport when constructed and sets the transport back to null when
 * destroyed. fnPost records the request and its tick count, then returns the next scripted reply,
 * or the default one when the script is empty. The default starts as status 200 with body "{}".
 * Every access to the script, the default and the records takes the mutex.
 */
#include "HttpFake.h"

#include "Platform/Clock.h"

THttpFake::THttpFake()
    : FDefault(fnReply(QByteArrayLiteral("{}")))
{
    prSetHttpTransport(this);
}

THttpFake::~THttpFake()
{
    prSetHttpTransport(nullptr);
}

THttpResult THttpFake::fnPost(const THttpRequest& request)
{
    // The tick count is read before the lock is taken.
    const uint32_t ticks = fnGetTickCount();
    std::lock_guard lock(FMutex);
    FRequests.append(request);
    FRequestTicks.append(ticks);
    if (FScript.empty())
        return FDefault;
    THttpResult reply = FScript.front();
    FScript.pop_front();
    return reply;
}

void THttpFake::prQueue(const THttpResult& reply)
{
    std::lock_guard lock(FMutex);
    FScript.push_back(reply);
}

void THttpFake::prSetDefault(const THttpResult& reply)
{
    std::lock_guard lock(FMutex);
    FDefault = reply;
}

QList<THttpRequest> THttpFake::fnRequests() const
{
    std::lock_guard lock(FMutex);
    return FRequests;
}

QList<uint32_t> THttpFake::fnRequestTicks() const
{
    std::lock_guard lock(FMutex);
    return FRequestTicks;
}

THttpResult THttpFake::fnReply(const QByteArray& body, int status)
{
    THttpResult result;
    result.FStatus = status;
    // Status 404 gives a failed result with ekStatus and "HTTP status 404" and drops the body. A
    // status such as 204 gives a successful result that carries the body.
    if (status >= 300) {
        result.FErrorKind = ekStatus;
        result.FError = QStringLiteral("HTTP status %1").arg(status);
    } else {
        result.FOk = true;
        result.FBody = body;
    }
    return result;
}

THttpResult THttpFake::fnFailure(THttpErrorKind kind, const QString& error)
{
    // FOk stays at its default and no status is set, so only the kind and the message describe the
    // failure.
    THttpResult result;
    result.FErrorKind = kind;
    result.FError = error;
    return result;
}
