#include "HttpTrust.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <QFile>

namespace {

// Where libcurl reads the system's authorities when it is left to itself.
struct TSystemAuthorities
{
    QByteArray FCaFile;
    QByteArray FCaPath;
};

const TSystemAuthorities& fnSystemAuthorities()
{
    static const TSystemAuthorities authorities = [] {
        TSystemAuthorities found;
        if (CURL* curl = curl_easy_init()) {
            char* text = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &text) == CURLE_OK && text)
                found.FCaFile = text;
            text = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_CAPATH, &text) == CURLE_OK && text)
                found.FCaPath = text;
            curl_easy_cleanup(curl);
        }
        return found;
    }();
    return authorities;
}

// What tells one version of a file from the next; a missing file has none.
struct TFileStamp
{
    QByteArray FPath;
    std::uintmax_t FSize = 0;
    std::filesystem::file_time_type FModified{};

    bool operator==(const TFileStamp&) const = default;
};

TFileStamp fnStampOf(const QByteArray& path)
{
    TFileStamp stamp{path};
    if (path.isEmpty())
        return stamp;
    std::error_code error;
    const std::filesystem::path file(path.toStdString());
    stamp.FSize = std::filesystem::file_size(file, error);
    if (error)
        stamp.FSize = 0;
    stamp.FModified = std::filesystem::last_write_time(file, error);
    if (error)
        stamp.FModified = {};
    return stamp;
}

struct TTrustStamps
{
    TFileStamp FSystem;
    TFileStamp FExtra;

    bool operator==(const TTrustStamps&) const = default;
};

// Loads the authorities as libcurl did for each connection: the system's
// bundle and folder, the extra file, and its chain-building flags.
QString fnLoadInto(X509_STORE* store, const QByteArray& extraCaFile)
{
    const TSystemAuthorities& system = fnSystemAuthorities();
    if (!system.FCaFile.isEmpty() && X509_STORE_load_file(store, system.FCaFile.constData()) != 1)
        return QStringLiteral("cannot read the system CA bundle %1").arg(QString::fromLocal8Bit(system.FCaFile));
    if (!system.FCaPath.isEmpty() && X509_STORE_load_path(store, system.FCaPath.constData()) != 1)
        return QStringLiteral("cannot read the system CA folder %1").arg(QString::fromLocal8Bit(system.FCaPath));
    if (!extraCaFile.isEmpty() && X509_STORE_load_file(store, extraCaFile.constData()) != 1)
        return QStringLiteral("cannot read the CA file %1").arg(QString::fromLocal8Bit(extraCaFile));
    X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
    return QString();
}

// The trust last asked for, with the stamps it was built from: the program
// names one CA file for all its requests. Made at the first request, after
// the TLS library set up its own clean-up at exit, so it is freed before it.
struct TTrustCache
{
    std::mutex FMutex;
    std::shared_ptr<const THttpTrust> FTrust;
    TTrustStamps FStamps;
};

TTrustCache& fnTrustCache()
{
    static TTrustCache cache;
    return cache;
}

} // namespace

THttpTrust::~THttpTrust()
{
    X509_STORE_free(FStore);
}

std::shared_ptr<const THttpTrust> THttpTrust::fnFor(const QString& extraCaFile)
{
    const TTrustStamps stamps{fnStampOf(fnSystemAuthorities().FCaFile), fnStampOf(QFile::encodeName(extraCaFile))};
    TTrustCache& cache = fnTrustCache();
    std::lock_guard lock(cache.FMutex);
    if (cache.FTrust && cache.FStamps == stamps)
        return cache.FTrust;
    std::shared_ptr<THttpTrust> trust(new THttpTrust);
    X509_STORE* store = X509_STORE_new();
    // What the loading leaves in the thread's error queue stays out of the
    // next exchange's error text.
    ERR_set_mark();
    trust->FError = store ? fnLoadInto(store, stamps.FExtra.FPath) : QStringLiteral("out of memory for the CA store");
    ERR_pop_to_mark();
    if (trust->FError.isEmpty())
        trust->FStore = store;
    else
        X509_STORE_free(store);
    cache.FTrust = trust;
    cache.FStamps = stamps;
    return trust;
}
