/*
 * Checks TCipher and its key derivation against known answers from a JSON file in the source tree,
 * then through round trips, fresh nonces and bad input. A ciphertext is an 8-byte nonce followed
 * by a body as long as the plaintext. Re-enciphering a vector's plaintext under its stored nonce
 * must therefore rebuild the stored bytes exactly, and deciphering must give the plaintext back.
 * The password hashing, either code-page 949 bytes or UTF-16, changes the key. It is chosen per
 * cipher or through a process-wide switch, which the test that changes it sets back to phAnsi.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Platform/Cipher.h"

namespace {

// Known answers of the service's codec: real outputs of its tools plus
// vectors for every body form (CFB-8, whole blocks, two- and three-block
// stealing), Korean texts, raw 16-character keys and the UTF-16 hashing.
QJsonObject fnVectors()
{
    // QX_SOURCE_DIR is joined to the literal at compile time. If the file is missing, this records
    // a failure and the empty object returned makes the later size checks fail too, so no test
    // passes on zero vectors.
    QFile file(QStringLiteral(QX_SOURCE_DIR "/tests/Platform/data/cipher_vectors.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The vector's variant picks the hashings to try. Any other variant, such as a raw-key vector, is
// tried under both.
QList<TPasswordHashing> fnHashingsOf(const QString& variant)
{
    if (variant == QLatin1String("turbopack"))
        return {phAnsi};
    if (variant == QLatin1String("legacy"))
        return {phUtf16};
    return {phAnsi, phUtf16};  // a raw 16-character key is the same under both
}

QByteArray fnHex(const QJsonValue& value)
{
    return QByteArray::fromHex(value.toString().toLatin1());
}

void prCheckTextVector(const QJsonObject& vector)
{
    // Vectors without a name are traced by their source field.
    const QString name = vector.value(QStringLiteral("name")).toString(vector.value(QStringLiteral("source")).toString());
    SCOPED_TRACE(name.toStdString());
    const QString password = vector.value(QStringLiteral("password")).toString();
    const QString plain = vector.value(QStringLiteral("plaintext")).toString();
    const QString base64 = vector.value(QStringLiteral("ciphertext_b64")).toString();
    const QByteArray cipherBytes = QByteArray::fromBase64(base64.toLatin1());
    const QList<TPasswordHashing> hashings = fnHashingsOf(vector.value(QStringLiteral("variant")).toString());
    ASSERT_FALSE(hashings.isEmpty());
    for (const TPasswordHashing hashing : hashings) {
        // key_hex is optional and compared as uppercase hex.
        if (vector.contains(QStringLiteral("key_hex"))) {
            EXPECT_EQ(fnCipherKey(password, hashing).toHex().toUpper(),
                      vector.value(QStringLiteral("key_hex")).toString().toLatin1());
        }
        const TCipher cipher(password, hashing);
        EXPECT_EQ(cipher.fnDecryptText(base64), plain);
        // Taking the nonce from the stored ciphertext makes encryption repeatable, so the output
        // can be compared byte for byte.
        const QByteArray nonce = cipherBytes.left(8);
        EXPECT_EQ(QString::fromLatin1(cipher.fnEncryptWithNonce(plain.toUtf8(), nonce).toBase64()), base64);
    }
}

}  // namespace

TEST(Cipher, PublishedOutputsOfTheServiceCodec)
{
    const QJsonArray published = fnVectors().value(QStringLiteral("published")).toArray();
    // These counts tie the test to the data file and must follow any change to it.
    ASSERT_EQ(published.size(), 3);
    for (const QJsonValue& vector : published)
        prCheckTextVector(vector.toObject());
}

TEST(Cipher, TextVectorsBothWays)
{
    const QJsonArray vectors = fnVectors().value(QStringLiteral("vectors")).toArray();
    ASSERT_EQ(vectors.size(), 22);
    for (const QJsonValue& vector : vectors) {
        prCheckTextVector(vector.toObject());
        const QJsonObject object = vector.toObject();
        // Where a vector gives both hex and base64, they must be the same bytes, which catches a
        // slip in the data file.
        if (!object.value(QStringLiteral("ciphertext_hex")).toString().isEmpty()) {
            EXPECT_EQ(QByteArray::fromBase64(object.value(QStringLiteral("ciphertext_b64")).toString().toLatin1()),
                      fnHex(object.value(QStringLiteral("ciphertext_hex"))));
        }
    }
}

TEST(Cipher, FileVectorsBothWays)
{
    const QJsonArray vectors = fnVectors().value(QStringLiteral("file_vectors")).toArray();
    ASSERT_FALSE(vectors.isEmpty());
    for (const QJsonValue& value : vectors) {
        const QJsonObject vector = value.toObject();
        // File vectors are ANSI-hashed and work on raw bytes, with the nonce stored separately as
        // nonce_hex.
        const TCipher cipher(vector.value(QStringLiteral("password")).toString(), phAnsi);
        const QByteArray plain = fnHex(vector.value(QStringLiteral("plaintext_file_hex")));
        const QByteArray enciphered = fnHex(vector.value(QStringLiteral("cipher_file_hex")));
        EXPECT_EQ(cipher.fnDecrypt(enciphered), plain);
        EXPECT_EQ(cipher.fnEncryptWithNonce(plain, fnHex(vector.value(QStringLiteral("nonce_hex")))), enciphered);
    }
}

TEST(Cipher, HashingSwitchDefaultsToAnsiAndKeysDiffer)
{
    // The switch is process-wide, so this holds only while no earlier test in the process has left
    // it changed.
    EXPECT_EQ(fnPasswordHashing(), phAnsi);
    EXPECT_NE(fnCipherKey(QStringLiteral("lorvent@7"), phAnsi), fnCipherKey(QStringLiteral("lorvent@7"), phUtf16));
    prSetPasswordHashing(phUtf16);
    // The one-argument constructor follows the process-wide switch, here UTF-16.
    EXPECT_EQ(TCipher(QStringLiteral("test")).fnDecryptText(QStringLiteral("Aop20T3+dS6Bb33B+L3p6qYFjfR7bA==")),
              QStringLiteral("This is a test"));
    prSetPasswordHashing(phAnsi);
    // A Korean password is hashed over its code-page 949 bytes.
    EXPECT_EQ(fnCipherKey(QStringLiteral("안녕"), phAnsi).size(), 32);
    EXPECT_NE(fnCipherKey(QStringLiteral("안녕"), phAnsi), fnCipherKey(QStringLiteral("안녕"), phUtf16));
}

TEST(Cipher, AnsiHashingUsesWindowsCodePage949)
{
    // "OK" under the nonce 01..08: the backslash must stay 0x5C and a syllable
    // outside KS X 1001 must keep its own bytes, or two passwords share a key.
    struct TCase { const char* name; QString password; const char* base64; };
    const TCase cases[] = {
        {"backslash", QStringLiteral("a\\b"), "AQIDBAUGBwh5Vw=="},
        {"syllable outside KS X 1001", QStringLiteral("똠"), "AQIDBAUGBwj2Uw=="},
        {"syllable of KS X 1001", QStringLiteral("가"), "AQIDBAUGBwia6Q=="},
    };
    const QByteArray nonce = QByteArray::fromHex("0102030405060708");
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.name);
        const TCipher cipher(row.password, phAnsi);
        EXPECT_EQ(cipher.fnEncryptWithNonce("OK", nonce).toBase64(), QByteArray(row.base64));
        EXPECT_EQ(cipher.fnDecryptText(QString::fromLatin1(row.base64)), QStringLiteral("OK"));
    }
    // Two different syllables must not collapse to the same bytes, and so to the same key.
    EXPECT_NE(fnCipherKey(QStringLiteral("똠"), phAnsi), fnCipherKey(QStringLiteral("븠"), phAnsi));
}

TEST(Cipher, RoundTripsEveryLengthWithKoreanText)
{
    const QString korean = QStringLiteral("포카니 주문접수: 배달 주문이 도착했습니다. 확인해 주세요! 가나다라마바사아자차카타파하");
    for (const QString& password : {QStringLiteral("lorvent@7"), QStringLiteral("0123456789ABCDEF"),
                                    QStringLiteral("123456789000163E5A1B2C")}) {
        for (const TPasswordHashing hashing : {phAnsi, phUtf16}) {
            const TCipher cipher(password, hashing);
            // Lengths from zero to the whole text cover every body length. Empty plaintext
            // enciphers to nothing, not even a nonce.
            for (qsizetype length = 0; length <= korean.size(); ++length) {
                const QString plain = korean.left(length);
                const QString base64 = cipher.fnEncryptText(plain);
                EXPECT_EQ(QByteArray::fromBase64(base64.toLatin1()).size(),
                          plain.isEmpty() ? 0 : plain.toUtf8().size() + 8);
                EXPECT_EQ(cipher.fnDecryptText(base64), plain) << length;
            }
        }
    }
}

TEST(Cipher, FreshNonceEachTime)
{
    const TCipher cipher(QStringLiteral("lorvent@7"));
    const QString first = cipher.fnEncryptText(QStringLiteral("same text"));
    // Each call draws a new nonce, so equal texts encipher differently yet still decipher.
    EXPECT_NE(first, cipher.fnEncryptText(QStringLiteral("same text")));
    EXPECT_EQ(cipher.fnDecryptText(first), QStringLiteral("same text"));
}

TEST(Cipher, ShortDamagedAndForeignInputNeverFails)
{
    const TCipher cipher(QStringLiteral("lorvent@7"));
    // Inputs of up to 8 bytes hold no body and decipher to empty.
    for (int length = 0; length <= 8; ++length)
        EXPECT_TRUE(cipher.fnDecrypt(QByteArray(length, '\x5A')).isEmpty()) << length;

    const QByteArray plain = QStringLiteral("CHANNEL=PRD 채널 값 한 줄").toUtf8();
    const QByteArray sealed = cipher.fnEncrypt(plain);
    struct TCase { const char* name; QByteArray input; };
    QByteArray flipped = sealed;
    // Byte 20 lies in the body. Deciphering checks no integrity: it still returns input size minus
    // 8 bytes, just not the plaintext.
    flipped[20] = static_cast<char>(flipped[20] ^ 0x01);
    for (const TCase& damaged : {TCase{"flipped byte", flipped}, TCase{"cut short", sealed.left(sealed.size() - 5)},
                                 TCase{"one block", sealed.left(8 + 16)}, TCase{"below a block", sealed.left(8 + 3)}}) {
        const QByteArray result = cipher.fnDecrypt(damaged.input);
        EXPECT_EQ(result.size(), damaged.input.size() - 8) << damaged.name;
        EXPECT_NE(result, plain) << damaged.name;
    }
    // A wrong password also yields same-length bytes rather than an error.
    const QByteArray foreign = TCipher(QStringLiteral("lorvent@8")).fnDecrypt(sealed);
    EXPECT_EQ(foreign.size(), plain.size());
    EXPECT_NE(foreign, plain);

    // Text that is empty, not base64 or too short deciphers to an empty string.
    for (const char* text : {"", "@@@@", "AQID*", "한글"})
        EXPECT_TRUE(cipher.fnDecryptText(QString::fromUtf8(text)).isEmpty()) << text;
}

TEST(Cipher, EmptyPasswordEnciphersNothing)
{
    // An empty password makes the cipher invalid, and both directions then return empty.
    const TCipher cipher{QString()};
    EXPECT_FALSE(cipher.fnIsValid());
    EXPECT_TRUE(cipher.fnEncryptText(QStringLiteral("secret")).isEmpty());
    EXPECT_TRUE(cipher.fnDecrypt(QByteArray(40, 'x')).isEmpty());
    // A nonce that is not 8 bytes long gives empty output even under a valid password.
    EXPECT_TRUE(TCipher(QStringLiteral("lorvent@7")).fnEncryptWithNonce("abc", "short").isEmpty());
}
