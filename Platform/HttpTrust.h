#pragma once

#include <memory>

#include <QString>

struct x509_store_st;

// The authorities an HTTPS peer is checked against: the system's, where
// libcurl would read them, and an optional extra CA file. Parsing the
// system bundle costs more than a whole request on a kept connection, so
// the store is built once and shared by the connections of every thread;
// it is built again only when the extra file's name, or the size or time of
// either file, changes, so a renewed file is trusted as soon as before.
class THttpTrust
{
public:
    ~THttpTrust();
    THttpTrust(const THttpTrust&) = delete;
    THttpTrust& operator=(const THttpTrust&) = delete;

    // The trust for requests that name `extraCaFile` (empty: the system's
    // authorities only). Never null; it holds the reason instead of a
    // store when a file could not be read.
    static std::shared_ptr<const THttpTrust> fnFor(const QString& extraCaFile);

    // The store to verify against, or null (then fnError tells why).
    x509_store_st* fnStore() const { return FStore; }
    const QString& fnError() const { return FError; }

private:
    THttpTrust() = default;

    x509_store_st* FStore = nullptr;
    QString FError;
};
