// The codec's encipher + decipher round as the program makes it (the key
// derived from the shipped key file's password, one codec built for each
// call) against OpenSSL's own AES-256-CBC round on the same sizes under a
// SHA-1 of the same password, derived for each call alike.

#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <QFile>

#include "Platform/Cipher.h"
#include "Agent/Common/uCipher.h"
#include "bench/support/uBenchTable.h"

namespace {

// The password of the shipped key file, read as the program reads it.
QString gPassword;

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

// Every routine of the program builds its codec for the call, so each half
// of the round derives the key again.
void BM_Codec(benchmark::State& state)
{
    const QByteArray plain = fnPlain(state.range(0));
    const QByteArray nonce("12345678");
    for (auto _ : state) {
        const QByteArray sealed = TCipher(gPassword).fnEncryptWithNonce(plain, nonce);
        const QByteArray round = TCipher(gPassword).fnDecrypt(sealed);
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

// SHA-1 of the password's UTF-8 bytes, repeated to 32 bytes.
QByteArray fnEvpKey(const QByteArray& password)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(password.constData()), static_cast<size_t>(password.size()), digest);
    QByteArray key(reinterpret_cast<const char*>(digest), SHA_DIGEST_LENGTH);
    return (key + key).left(32);
}

void BM_Evp(benchmark::State& state)
{
    const QByteArray password = gPassword.toUtf8();
    const QByteArray iv(16, 'i');
    const QByteArray plain = fnPlain(state.range(0));
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    for (auto _ : state) {
        const QByteArray key = fnEvpKey(password);
        const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
        QByteArray sealed(plain.size() + 16, Qt::Uninitialized);
        const int sealedLength = fnEvp(keyBytes, ivBytes, reinterpret_cast<const unsigned char*>(plain.constData()),
                                       static_cast<int>(plain.size()), reinterpret_cast<unsigned char*>(sealed.data()), true);
        QByteArray opened(sealed.size(), Qt::Uninitialized);
        const int openedLength = fnEvp(keyBytes, ivBytes, reinterpret_cast<const unsigned char*>(sealed.constData()),
                                       sealedLength, reinterpret_cast<unsigned char*>(opened.data()), false);
        opened.truncate(openedLength);
        benchmark::DoNotOptimize(fnEvpKey(password).constData());
        benchmark::DoNotOptimize(opened.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_Codec)->Arg(cSmall)->Arg(cLarge);
BENCHMARK(BM_Evp)->Arg(cSmall)->Arg(cLarge);

int main(int argc, char** argv)
{
    // The key file, not an override from the environment.
    qunsetenv(cCodecKeyVariable);
    const QString keyFile = QStringLiteral(QX_SOURCE_DIR "/config/") + QLatin1String(cCodecKeyFileName);
    QString error;
    QFile file(keyFile);
    if (!fnLoadCodecPassword(keyFile, error) || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.isEmpty() ? file.errorString() : error));
        return 1;
    }
    gPassword = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // The password read here is the program's own: its text routines open
    // what this one sealed.
    const QString probe = QStringLiteral("probe");
    if (fnDecryptStringDefault(fnEncryptString(probe, gPassword)) != probe) {
        std::fprintf(stderr, "the key file's password differs from the program's\n");
        return 1;
    }
    return fnRunBenchmarkTable(
        argc, argv,
        {fnTimePair(QStringLiteral("codec encipher + decipher, 100 B, shipped key"), "BM_Codec/100", "BM_Evp/100")
             .fnWithRatioLimit(2),
         fnTimePair(QStringLiteral("codec encipher + decipher, 64 KB, shipped key"), "BM_Codec/65536", "BM_Evp/65536")
             .fnWithRatioLimit(1.25)});
}
