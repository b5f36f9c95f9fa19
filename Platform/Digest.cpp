/*
 * Hashes the bytes with OpenSSL's one-shot EVP_Digest and hex-encodes the digest; a failed digest
 * gives an empty string.
 */
#include "Platform/Digest.h"

#include <openssl/evp.h>

QString fnSha256Hex(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &size, EVP_sha256(), nullptr) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(size)).toHex());
}
