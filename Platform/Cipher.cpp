#include "Platform/Cipher.h"

#include <atomic>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "Platform/Codepage949.h"

namespace {

constexpr int cBlockSize = 16;
constexpr int cNonceSize = 8;
constexpr int cKeySize = 32;
// A password of this many UTF-16 units fills the key by itself.
constexpr int cRawKeyPasswordLength = cKeySize / 2;

std::atomic<TPasswordHashing> gPasswordHashing{phAnsi};

struct TCipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Runs one OpenSSL cipher over whole input without padding. Every length
// passed here suits its mode, so a failure means the library itself failed;
// the result is then empty, like undecipherable input.
QByteArray fnRunCipher(const EVP_CIPHER* cipher, const QByteArray& key, const QByteArray& iv,
                       const QByteArray& input, bool encrypt)
{
    if (input.isEmpty())
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context)
        return {};
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        return {};
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    QByteArray output(input.size() + cBlockSize, Qt::Uninitialized);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(output.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size())) != 1)
        return {};
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(output.data()) + written,
                           &finalWritten) != 1)
        return {};
    output.truncate(written + finalWritten);
    return output;
}

QByteArray fnXor(const QByteArray& left, const QByteArray& right)
{
    QByteArray result(left);
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i] = static_cast<char>(result[i] ^ right[i]);
    return result;
}

QByteArray fnAesBlock(const QByteArray& key, const QByteArray& block, bool encrypt)
{
    return fnRunCipher(EVP_aes_256_ecb(), key, {}, block, encrypt);
}

QByteArray fnPasswordBytes(const QString& password, TPasswordHashing hashing)
{
    if (hashing == phUtf16) {
        QByteArray bytes;
        bytes.reserve(password.size() * 2);
        for (const QChar ch : password) {
            bytes.append(static_cast<char>(ch.unicode() & 0xFF));
            bytes.append(static_cast<char>(ch.unicode() >> 8));
        }
        return bytes;
    }
    return fnToCp949(password);
}

// Body of an enciphering (encrypt) or deciphering (decrypt) run. In the
// stolen form the last full block B and the r-byte tail T become
// X = AES((T || E[r..15]) xor cv) followed by E[0..r-1], E = AES(B xor cv),
// cv being the chaining value before B for both blocks.
QByteArray fnEncryptBody(const QByteArray& key, const QByteArray& iv, const QByteArray& plain)
{
    const qsizetype length = plain.size();
    if (length < cBlockSize)
        return fnRunCipher(EVP_aes_256_cfb8(), key, iv, plain, true);
    const qsizetype tail = length % cBlockSize;
    if (tail == 0)
        return fnRunCipher(EVP_aes_256_cbc(), key, iv, plain, true);

    const qsizetype lastBlock = length - tail - cBlockSize;
    QByteArray output = fnRunCipher(EVP_aes_256_cbc(), key, iv, plain.left(lastBlock), true);
    const QByteArray chain = lastBlock == 0 ? iv : output.right(cBlockSize);
    const QByteArray stolen = fnAesBlock(key, fnXor(plain.mid(lastBlock, cBlockSize), chain), true);
    const QByteArray last = fnAesBlock(key, fnXor(plain.right(tail) + stolen.mid(tail), chain), true);
    if (stolen.size() != cBlockSize || last.size() != cBlockSize)
        return {};
    return output + last + stolen.left(tail);
}

QByteArray fnDecryptBody(const QByteArray& key, const QByteArray& iv, const QByteArray& body)
{
    const qsizetype length = body.size();
    if (length < cBlockSize)
        return fnRunCipher(EVP_aes_256_cfb8(), key, iv, body, false);
    const qsizetype tail = length % cBlockSize;
    if (tail == 0)
        return fnRunCipher(EVP_aes_256_cbc(), key, iv, body, false);

    const qsizetype lastBlock = length - tail - cBlockSize;
    QByteArray output = fnRunCipher(EVP_aes_256_cbc(), key, iv, body.left(lastBlock), false);
    const QByteArray chain = lastBlock == 0 ? iv : body.mid(lastBlock - cBlockSize, cBlockSize);
    const QByteArray opened = fnXor(fnAesBlock(key, body.mid(lastBlock, cBlockSize), false), chain);
    if (opened.size() != cBlockSize)
        return {};
    const QByteArray stolen = body.right(tail) + opened.mid(tail);
    const QByteArray block = fnXor(fnAesBlock(key, stolen, false), chain);
    if (block.size() != cBlockSize)
        return {};
    return output + block + opened.left(tail);
}

QByteArray fnIvOf(const QByteArray& nonce)
{
    return nonce + QByteArray(cBlockSize - cNonceSize, '\0');
}

}  // namespace

void prSetPasswordHashing(TPasswordHashing hashing)
{
    gPasswordHashing = hashing;
}

TPasswordHashing fnPasswordHashing()
{
    return gPasswordHashing;
}

QByteArray fnCipherKey(const QString& password, TPasswordHashing hashing)
{
    if (password.isEmpty())
        return {};
    if (password.size() == cRawKeyPasswordLength)
        return fnPasswordBytes(password, phUtf16);
    const QByteArray bytes = fnPasswordBytes(password, hashing);
    QByteArray digest(SHA_DIGEST_LENGTH, Qt::Uninitialized);
    SHA1(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size()),
         reinterpret_cast<unsigned char*>(digest.data()));
    return (digest + digest).left(cKeySize);
}

TCipher::TCipher(const QString& password, TPasswordHashing hashing)
    : FKey(fnCipherKey(password, hashing))
{
}

QByteArray TCipher::fnEncrypt(const QByteArray& plain) const
{
    QByteArray nonce(cNonceSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), cNonceSize) != 1)
        return {};
    return fnEncryptWithNonce(plain, nonce);
}

QByteArray TCipher::fnEncryptWithNonce(const QByteArray& plain, const QByteArray& nonce) const
{
    if (!fnIsValid() || plain.isEmpty() || nonce.size() != cNonceSize)
        return {};
    const QByteArray body = fnEncryptBody(FKey, fnIvOf(nonce), plain);
    if (body.size() != plain.size())
        return {};
    return nonce + body;
}

QByteArray TCipher::fnDecrypt(const QByteArray& cipher) const
{
    if (!fnIsValid() || cipher.size() <= cNonceSize)
        return {};
    const QByteArray nonce = cipher.left(cNonceSize);
    return fnDecryptBody(FKey, fnIvOf(nonce), cipher.mid(cNonceSize));
}

QString TCipher::fnEncryptText(const QString& plain) const
{
    return QString::fromLatin1(fnEncrypt(plain.toUtf8()).toBase64());
}

QString TCipher::fnDecryptText(const QString& base64) const
{
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QString::fromUtf8(fnDecrypt(decoded.decoded));
}
