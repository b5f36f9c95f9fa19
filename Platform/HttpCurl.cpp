#include "Http.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/ssl.h>

#include "Platform/HttpTrust.h"
#include "Platform/ReadSilence.h"

namespace {

std::atomic<THttpTransport*> gTransport{nullptr};

void prInitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The reply body, up to its cap: a longer one ends the exchange.
struct TBodySink
{
    QByteArray& FBody;
    qsizetype FMaxBytes; // 0: no limit
    bool FOverCap = false;
};

size_t fnCollectBody(char* data, size_t size, size_t count, void* target)
{
    auto& sink = *static_cast<TBodySink*>(target);
    const auto bytes = static_cast<qsizetype>(size * count);
    if (sink.FMaxBytes > 0 && sink.FBody.size() + bytes > sink.FMaxBytes) {
        sink.FOverCap = true;
        return 0;
    }
    sink.FBody.append(data, bytes);
    return size * count;
}

// Every new connection verifies its peer against the process's shared trust
// store instead of reading the system bundle again.
CURLcode fnUseTrust(CURL*, void* sslContext, void* trust)
{
    x509_store_st* store = static_cast<const THttpTrust*>(trust)->fnStore();
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), store);
    return CURLE_OK;
}

// A kept connection outlives the request that opened it: programs this one
// starts must not inherit it.
int fnCloseOnExec(void*, curl_socket_t socket, curlsocktype)
{
    const int flags = fcntl(socket, F_GETFD);
    if (flags < 0 || fcntl(socket, F_SETFD, flags | FD_CLOEXEC) < 0)
        return CURL_SOCKOPT_ERROR;
    return CURL_SOCKOPT_OK;
}

// Watches a running exchange from curl's calls: once before the request goes
// out on a connection that stands (new or kept), and the progress calls,
// which come also while nothing moves (about once a second then). The
// exchange ends when its abort flag turns true, or by the read time-out. The
// time-out runs on the steady clock, never on a clock that tests move.
// curl sends the request again on a new connection when a kept one broke
// before any reply. The service may have acted on the first of an action, so
// that second send is refused and the exchange fails as on a fresh
// connection; a request that only reads goes out once more, and no further.
struct TTransferWatch
{
    int64_t FTimeoutMs;  // 0: no read time-out
    const std::atomic<bool>* FAbort;
    bool FMaySendAgain;
    TReadSilence FSilence{FTimeoutMs};
    bool FConnected = false;
    bool FSentAgain = false;
    bool FRefusedAgain = false;
    bool FTimedOut = false;
    bool FAborted = false;

    bool fnNeeded() const { return FTimeoutMs > 0 || FAbort != nullptr; }
};

int fnBeforeSend(void* data, char*, char*, int, int)
{
    auto& watch = *static_cast<TTransferWatch*>(data);
    if (!watch.FConnected) {
        watch.FConnected = true;
        return CURL_PREREQFUNC_OK;
    }
    if (watch.FMaySendAgain && !watch.FSentAgain) {
        watch.FSentAgain = true;
        return CURL_PREREQFUNC_OK;
    }
    watch.FRefusedAgain = true;
    return CURL_PREREQFUNC_ABORT;
}

int fnWatchTransfer(void* data, curl_off_t, curl_off_t downNow, curl_off_t, curl_off_t upNow)
{
    auto& watch = *static_cast<TTransferWatch*>(data);
    if (watch.FAbort && watch.FAbort->load()) {
        watch.FAborted = true;
        return 1;
    }
    if (watch.FTimeoutMs <= 0)
        return 0;
    watch.FTimedOut = watch.FSilence.fnRanOut(watch.FConnected, downNow, upNow, std::chrono::steady_clock::now());
    return watch.FTimedOut ? 1 : 0;
}

// The calling thread's handle, kept from one request to the next with its
// open connections, TLS sessions and resolved names. Its connections were
// verified against one trust store: a request that trusts another gets a
// new handle, so nothing verified under the old store is used for it.
// Freed with its connections when the thread ends.
class TThreadHandle
{
public:
    ~TThreadHandle() { prRelease(); }

    // The handle for a request with that trust, reset to curl's defaults;
    // null when curl cannot make one.
    CURL* fnFor(const std::shared_ptr<const THttpTrust>& trust)
    {
        if (FCurl && FTrust != trust)
            prRelease();
        if (!FCurl) {
            FCurl = curl_easy_init();
            FTrust = trust;
        }
        return FCurl;
    }

    void prRelease()
    {
        if (FCurl)
            curl_easy_cleanup(FCurl);
        FCurl = nullptr;
        FTrust.reset();
    }

private:
    CURL* FCurl = nullptr;
    std::shared_ptr<const THttpTrust> FTrust;
};

thread_local TThreadHandle gThreadHandle;

THttpErrorKind fnKindOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return ekConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return ekTimeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
        return ekTls;
    default:
        return ekTransfer;
    }
}

class TCurlTransport final : public THttpTransport
{
public:
    THttpResult fnPost(const THttpRequest& request) override
    {
        prInitCurlOnce();
        THttpResult result;
        const std::shared_ptr<const THttpTrust> trust = THttpTrust::fnFor(request.FCaFile);
        CURL* curl = gThreadHandle.fnFor(trust);
        if (!curl) {
            result.FErrorKind = ekTransfer;
            result.FError = QStringLiteral("curl_easy_init failed");
            return result;
        }
        curl_slist* headers = nullptr;
        for (const QByteArray& line : request.FHeaders)
            headers = curl_slist_append(headers, line.constData());
        // No "Expect: 100-continue" round trip before the body.
        headers = curl_slist_append(headers, "Expect:");

        const QByteArray url = request.FUrl.toUtf8();
        const int32_t connectTimeout =
            request.FConnectTimeoutMs > 0 ? request.FConnectTimeoutMs : cHttpDefaultConnectTimeoutMs;
        char errorText[CURL_ERROR_SIZE] = {};

        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        if (request.FGet) {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.FBody.constData());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.FBody.size()));
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, fnCollectBody);
        TBodySink sink{result.FBody, request.FMaxBodyBytes};
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        // A reply whose announced length is past the cap ends before any of
        // its body is read; one without a length ends at the sink.
        if (request.FMaxBodyBytes > 0)
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.FMaxBodyBytes));
        if (request.FTotalTimeoutMs > 0)
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.FTotalTimeoutMs));
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout));
        curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, fnCloseOnExec);
        // Reused only well within the idle time that servers keep.
        curl_easy_setopt(curl, CURLOPT_MAXAGE_CONN, static_cast<long>(cHttpReuseIdleSeconds - 1));
        // A GET never changes anything at the server.
        TTransferWatch watch{request.FReadTimeoutMs, request.FAbort, request.FIsQuery || request.FGet};
        curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, fnBeforeSend);
        curl_easy_setopt(curl, CURLOPT_PREREQDATA, &watch);
        if (watch.fnNeeded()) {
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, fnWatchTransfer);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
        }
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        // curl reads no authorities of its own; the shared store holds the
        // system's and the request's extra file.
        curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(curl, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, fnUseTrust);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, trust.get());

        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        result.FStatus = static_cast<int>(status);
        if (code != CURLE_OK && watch.FAborted) {
            result.FErrorKind = ekAborted;
            result.FError = QStringLiteral("aborted while in flight");
            result.FBody.clear();
        } else if (code != CURLE_OK && watch.FRefusedAgain) {
            result.FErrorKind = ekTransfer;
            result.FError = QStringLiteral("connection lost before a reply; not sent again");
            result.FBody.clear();
        } else if (code == CURLE_SSL_CACERT_BADFILE && !trust->fnError().isEmpty()) {
            result.FErrorKind = ekTls;
            result.FError = trust->fnError();
            result.FBody.clear();
        } else if (code != CURLE_OK && (sink.FOverCap || code == CURLE_FILESIZE_EXCEEDED)) {
            result.FErrorKind = ekTransfer;
            result.FError = QStringLiteral("reply over %1 bytes").arg(request.FMaxBodyBytes);
            result.FBody.clear();
        } else if (code != CURLE_OK && watch.FTimedOut) {
            result.FErrorKind = ekTimeout;
            result.FError = QStringLiteral("no data for %1 ms").arg(request.FReadTimeoutMs);
        } else if (code != CURLE_OK) {
            result.FErrorKind = fnKindOf(code);
            result.FError = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
            result.FBody.clear();
        } else if (status >= 300) {
            result.FErrorKind = ekStatus;
            result.FError = QStringLiteral("HTTP status %1").arg(status);
        } else {
            result.FOk = true;
        }
        // The handle keeps its connections but nothing of this request:
        // its options point at data of this call.
        curl_easy_reset(curl);
        curl_slist_free_all(headers);
        return result;
    }
};

TCurlTransport gCurlTransport;

} // namespace

THttpResult fnHttpPost(const THttpRequest& request)
{
    THttpTransport* transport = gTransport.load();
    return transport ? transport->fnPost(request) : gCurlTransport.fnPost(request);
}

THttpResult fnHttpGet(THttpRequest request)
{
    request.FGet = true;
    return fnHttpPost(request);
}

void prCloseThreadHttpConnections()
{
    gThreadHandle.prRelease();
}

void prSetHttpTransport(THttpTransport* transport)
{
    gTransport.store(transport);
}

QString fnHttpErrorKindName(THttpErrorKind kind)
{
    switch (kind) {
    case ekNone: return QStringLiteral("None");
    case ekConnect: return QStringLiteral("Connect");
    case ekTimeout: return QStringLiteral("Timeout");
    case ekTls: return QStringLiteral("Tls");
    case ekStatus: return QStringLiteral("HttpStatus");
    case ekTransfer: return QStringLiteral("Transfer");
    case ekAborted: return QStringLiteral("Aborted");
    }
    return QString();
}
