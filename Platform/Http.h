#pragma once

#include <atomic>
#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QString>

// One HTTPS exchange (a POST, or a GET for downloads), made by whichever
// thread calls it. The transport verifies
// the peer's certificate and host name and speaks TLS 1.2 or later; a reply
// with a status of 300 or more counts as a failed request. Each thread keeps
// its connections open for its next request to the same host, but uses one
// again only while it has been idle for less than cHttpReuseIdleSeconds:
// common servers close idle connections after 5 s, and a close that crosses
// a request on its way breaks that request. A request is sent at most once,
// also when a kept connection breaks under it, unless it only reads: a query
// or a GET whose kept connection broke before any reply is sent once more,
// on a new connection.

struct THttpRequest
{
    QString FUrl;
    QByteArray FBody;
    QList<QByteArray> FHeaders;   // "Name: value" lines, sent as given
    int32_t FConnectTimeoutMs = 0; // 0: the transport's default
    int32_t FReadTimeoutMs = 0;    // longest silence once connected; 0: no limit
    int32_t FTotalTimeoutMs = 0;   // the whole exchange; 0: no limit
    qsizetype FMaxBodyBytes = 0;   // a longer reply fails (ekTransfer); 0: no limit
    QString FCaFile;               // extra trusted CA (PEM), besides the system store
    // When set, the exchange ends (ekAborted) soon after the flag turns
    // true, also while it waits for the peer; it must outlive the call.
    const std::atomic<bool>* FAbort = nullptr;
    // A GET: the body is not sent. Redirects are never followed either way.
    bool FGet = false;
    // The request only reads (a list, a detail): sending it twice does no
    // harm, so a kept connection that broke before any reply is no failure.
    bool FIsQuery = false;
};

enum THttpErrorKind {
    ekNone,
    ekConnect,  // refused, unreachable, name not resolved
    ekTimeout,
    ekTls,      // handshake or certificate check failed
    ekStatus,   // a reply with status 300 or more
    ekTransfer, // connection reset, broken reply, anything else
    ekAborted   // ended by the request's abort flag
};

struct THttpResult
{
    bool FOk = false;       // a reply with a status below 300 arrived
    int FStatus = 0;        // 0 when no reply arrived
    QByteArray FBody;
    THttpErrorKind FErrorKind = ekNone;
    QString FError;         // what failed, for the log; carries no request data
};

class THttpTransport
{
public:
    virtual ~THttpTransport() = default;
    // Makes the exchange the request describes (FGet tells the method).
    virtual THttpResult fnPost(const THttpRequest& request) = 0;
};

// Posts through the installed transport (the libcurl one by default).
THttpResult fnHttpPost(const THttpRequest& request);
// The same request as a GET, through the same transport.
THttpResult fnHttpGet(THttpRequest request);

// Closes the calling thread's kept connections. A thread does so by itself
// as it ends; prReleaseThreadCryptoState calls it for threads that report
// finished before that.
void prCloseThreadHttpConnections();

// Replaces the transport; nullptr restores libcurl. The caller keeps
// ownership and restores the default before the transport dies.
void prSetHttpTransport(THttpTransport* transport);

// Short name of an error kind for log lines ("Timeout", "Tls", ...).
QString fnHttpErrorKindName(THttpErrorKind kind);

// The connect time-out used when a request leaves it at 0.
constexpr int32_t cHttpDefaultConnectTimeoutMs = 5000;
// A kept connection idle for this many whole seconds or more is closed
// instead of used again.
constexpr int32_t cHttpReuseIdleSeconds = 2;
