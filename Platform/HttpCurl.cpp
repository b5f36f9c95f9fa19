#include "Http.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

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

// Adds the configured CA file to the trust store curl has already filled
// from the system store, so both are trusted.
CURLcode fnAddCaFile(CURL*, void* sslContext, void* caFile)
{
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    const QByteArray& path = *static_cast<const QByteArray*>(caFile);
    if (!store || X509_STORE_load_locations(store, path.constData(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// Watches a running exchange from curl's progress calls, which come also
// while nothing moves (about once a second then). The exchange ends when its
// abort flag turns true, or by the read time-out. The time-out runs on the
// steady clock, never on a clock that tests move.
struct TTransferWatch
{
    CURL* FCurl;
    int64_t FTimeoutMs;  // 0: no read time-out
    const std::atomic<bool>* FAbort;
    TReadSilence FSilence{FTimeoutMs};
    bool FTimedOut = false;
    bool FAborted = false;

    bool fnNeeded() const { return FTimeoutMs > 0 || FAbort != nullptr; }
};

int fnWatchTransfer(void* data, curl_off_t, curl_off_t downNow, curl_off_t, curl_off_t upNow)
{
    auto& watch = *static_cast<TTransferWatch*>(data);
    if (watch.FAbort && watch.FAbort->load()) {
        watch.FAborted = true;
        return 1;
    }
    if (watch.FTimeoutMs <= 0)
        return 0;
    curl_off_t connected = 0;
    curl_easy_getinfo(watch.FCurl, CURLINFO_APPCONNECT_TIME_T, &connected);
    watch.FTimedOut = watch.FSilence.fnRanOut(connected != 0, downNow, upNow, std::chrono::steady_clock::now());
    return watch.FTimedOut ? 1 : 0;
}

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
        CURL* curl = curl_easy_init();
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
        const QByteArray caFile = request.FCaFile.toLocal8Bit();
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
        TTransferWatch watch{curl, request.FReadTimeoutMs, request.FAbort};
        if (watch.fnNeeded()) {
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, fnWatchTransfer);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
        }
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!caFile.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, fnAddCaFile);
            curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &caFile);
        }

        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        result.FStatus = static_cast<int>(status);
        if (code != CURLE_OK && watch.FAborted) {
            result.FErrorKind = ekAborted;
            result.FError = QStringLiteral("aborted while in flight");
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
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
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
