// The codec's encipher + decipher round against OpenSSL's own AES-256-CBC
// round on the same sizes.

#include <memory>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "Platform/Cipher.h"
#include "bench/support/uBenchTable.h"

namespace {

constexpr int cSmall = 100;
constexpr int cLarge = 64 * 1024;

struct TContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

QByteArray fnPlain(qsizetype size)
{
    QByteArray plain(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        plain[i] = static_cast<char>(i * 31 + 7);
    return plain;
}

void BM_Codec(benchmark::State& state)
{
    // Sixteen characters make the key by themselves: the round, not the
    // password hash, is measured.
    const TCipher cipher(QStringLiteral("0123456789abcdef"));
    const QByteArray plain = fnPlain(state.range(0));
    const QByteArray nonce("12345678");
    for (auto _ : state) {
        const QByteArray round = cipher.fnDecrypt(cipher.fnEncryptWithNonce(plain, nonce));
        benchmark::DoNotOptimize(round.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// One whole EVP run, as a caller without our codec would write it.
int fnEvp(const unsigned char* key, const unsigned char* iv, const unsigned char* input, int length,
          unsigned char* output, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, TContextFree> context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1
        || EVP_CipherUpdate(context.get(), output, &written, input, length) != 1
        || EVP_CipherFinal_ex(context.get(), output + written, &finalWritten) != 1)
        return -1;
    return written + finalWritten;
}

void BM_Evp(benchmark::State& state)
{
    const QByteArray key(32, 'k');
    const QByteArray iv(16, 'i');
    const QByteArray plain = fnPlain(state.range(0));
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    for (auto _ : state) {
        QByteArray sealed(plain.size() + 16, Qt::Uninitialized);
        const int sealedLength = fnEvp(keyBytes, ivBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
                                       static_cast<int>(plain.size()), reinterpret_cast<unsigned char*>(sealed.data()), true);
        QByteArray opened(sealed.size(), Qt::Uninitialized);
        const int openedLength = fnEvp(keyBytes, ivBytes, reinterpret_cast<const unsigned char*>(sealed.constData()),
                                       sealedLength, reinterpret_cast<unsigned char*>(opened.data()), false);
        opened.truncate(openedLength);
        benchmark::DoNotOptimize(opened.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_Codec)->Arg(cSmall)->Arg(cLarge);
BENCHMARK(BM_Evp)->Arg(cSmall)->Arg(cLarge);

int main(int argc, char** argv)
{
    return fnRunBenchmarkTable(argc, argv,
                               {fnTimePair(QStringLiteral("codec encipher + decipher, 100 B"), "BM_Codec/100", "BM_Evp/100"),
                                fnTimePair(QStringLiteral("codec encipher + decipher, 64 KB"), "BM_Codec/65536", "BM_Evp/65536")});
}
