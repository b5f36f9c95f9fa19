#include "Platform/Cipher.h"

#include <array>
#include <atomic>
#include <cstring>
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

const unsigned char* fnBytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// One OpenSSL cipher run without padding, keyed once: every block of a call
// goes through the same context. Every length passed here suits its mode, so
// a failure means the library itself failed; the caller then returns empty,
// as for undecipherable input.
class TAesRun
{
public:
    TAesRun(const EVP_CIPHER* cipher, const QByteArray& key, const unsigned char* iv, bool encrypt)
        : FContext(EVP_CIPHER_CTX_new())
    {
        FOk = FContext
              && EVP_CipherInit_ex(FContext.get(), cipher, nullptr, fnBytes(key), iv, encrypt ? 1 : 0) == 1
              && EVP_CIPHER_CTX_set_padding(FContext.get(), 0) == 1;
    }

    // Runs length bytes on from where the last call stopped (the chaining
    // value carries over); output may not overlap input.
    bool fnUpdate(const unsigned char* input, qsizetype length, unsigned char* output)
    {
        int written = 0;
        FOk = FOk && (length == 0
                      || (EVP_CipherUpdate(FContext.get(), output, &written, input, static_cast<int>(length)) == 1
                          && written == length));
        return FOk;
    }

private:
    std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree> FContext;
    bool FOk = false;
};

void prXor(unsigned char* target, const unsigned char* other)
{
    for (int i = 0; i < cBlockSize; ++i)
        target[i] ^= other[i];
}

// Bodies of an enciphering (encrypt) or deciphering (decrypt) run, written
// to output (as long as the input). In the stolen form the last full block B
// and the r-byte tail T become X = AES((T || E[r..15]) xor cv) followed by
// E[0..r-1], E = AES(B xor cv), cv being the chaining value before B for
// both blocks. One CBC context does it all: its own chaining gives E, and
// folding cv xor E into the next input turns the chain back to cv for X.
bool fnEncryptBody(const QByteArray& key, const unsigned char* iv, const unsigned char* plain, qsizetype length,
                   unsigned char* output)
{
    if (length < cBlockSize)
        return TAesRun(EVP_aes_256_cfb8(), key, iv, true).fnUpdate(plain, length, output);
    TAesRun run(EVP_aes_256_cbc(), key, iv, true);
    const qsizetype tail = length % cBlockSize;
    if (tail == 0)
        return run.fnUpdate(plain, length, output);

    const qsizetype lastBlock = length - tail - cBlockSize;
    unsigned char chain[cBlockSize];
    unsigned char stolen[cBlockSize];
    unsigned char last[cBlockSize];
    if (!run.fnUpdate(plain, lastBlock, output))
        return false;
    std::memcpy(chain, lastBlock == 0 ? iv : output + lastBlock - cBlockSize, cBlockSize);
    if (!run.fnUpdate(plain + lastBlock, cBlockSize, stolen))
        return false;
    unsigned char next[cBlockSize];
    std::memcpy(next, plain + lastBlock + cBlockSize, static_cast<size_t>(tail));
    std::memcpy(next + tail, stolen + tail, static_cast<size_t>(cBlockSize - tail));
    prXor(next, chain);
    prXor(next, stolen);
    if (!run.fnUpdate(next, cBlockSize, last))
        return false;
    std::memcpy(output + lastBlock, last, cBlockSize);
    std::memcpy(output + lastBlock + cBlockSize, stolen, static_cast<size_t>(tail));
    return true;
}

bool fnDecryptBody(const QByteArray& key, const unsigned char* iv, const unsigned char* body, qsizetype length,
                   unsigned char* output)
{
    if (length < cBlockSize)
        return TAesRun(EVP_aes_256_cfb8(), key, iv, false).fnUpdate(body, length, output);
    TAesRun run(EVP_aes_256_cbc(), key, iv, false);
    const qsizetype tail = length % cBlockSize;
    if (tail == 0)
        return run.fnUpdate(body, length, output);

    // CBC deciphering xors with the previous ciphertext block: first cv
    // (giving T || E[r..15] for X), then X, which is undone by hand.
    const qsizetype lastBlock = length - tail - cBlockSize;
    const unsigned char* chain = lastBlock == 0 ? iv : body + lastBlock - cBlockSize;
    const unsigned char* stolenBlock = body + lastBlock;
    unsigned char opened[cBlockSize];
    if (!run.fnUpdate(body, lastBlock, output) || !run.fnUpdate(stolenBlock, cBlockSize, opened))
        return false;
    unsigned char stolen[cBlockSize];
    std::memcpy(stolen, body + lastBlock + cBlockSize, static_cast<size_t>(tail));
    std::memcpy(stolen + tail, opened + tail, static_cast<size_t>(cBlockSize - tail));
    unsigned char* block = output + lastBlock;
    if (!run.fnUpdate(stolen, cBlockSize, block))
        return false;
    prXor(block, stolenBlock);
    prXor(block, chain);
    std::memcpy(output + lastBlock + cBlockSize, opened, static_cast<size_t>(tail));
    return true;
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

using TIv = std::array<unsigned char, cBlockSize>;

// The nonce, then zeros.
TIv fnIvOf(const unsigned char* nonce)
{
    TIv iv{};
    std::memcpy(iv.data(), nonce, cNonceSize);
    return iv;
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
    QByteArray result(cNonceSize + plain.size(), Qt::Uninitialized);
    auto* bytes = reinterpret_cast<unsigned char*>(result.data());
    std::memcpy(bytes, nonce.constData(), cNonceSize);
    const TIv iv = fnIvOf(fnBytes(nonce));
    if (!fnEncryptBody(FKey, iv.data(), fnBytes(plain), plain.size(), bytes + cNonceSize))
        return {};
    return result;
}

QByteArray TCipher::fnDecrypt(const QByteArray& cipher) const
{
    if (!fnIsValid() || cipher.size() <= cNonceSize)
        return {};
    QByteArray plain(cipher.size() - cNonceSize, Qt::Uninitialized);
    const TIv iv = fnIvOf(fnBytes(cipher));
    if (!fnDecryptBody(FKey, iv.data(), fnBytes(cipher) + cNonceSize, plain.size(),
                       reinterpret_cast<unsigned char*>(plain.data())))
        return {};
    return plain;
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
