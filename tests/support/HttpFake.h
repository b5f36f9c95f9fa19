#pragma once

#include <deque>
#include <mutex>

#include <QList>

#include "Platform/Http.h"

// A scripted transport for unit tests; installs itself while it lives.
// Replies are taken in order; when the script is empty the default reply
// answers. Every request is recorded.
class THttpFake final : public THttpTransport
{
public:
    THttpFake();
    ~THttpFake() override;

    THttpResult fnPost(const THttpRequest& request) override;

    void prQueue(const THttpResult& reply);
    void prSetDefault(const THttpResult& reply);
    QList<THttpRequest> fnRequests() const;
    // The tick count (fnGetTickCount) at which each request came.
    QList<uint32_t> fnRequestTicks() const;

    // Ready-made replies.
    static THttpResult fnReply(const QByteArray& body, int status = 200);
    static THttpResult fnFailure(THttpErrorKind kind, const QString& error);

private:
    mutable std::mutex FMutex;
    std::deque<THttpResult> FScript;
    THttpResult FDefault;
    QList<THttpRequest> FRequests;
    QList<uint32_t> FRequestTicks;
};
