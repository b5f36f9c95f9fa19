#pragma once

#include <QByteArray>
#include <QString>

// The password-keyed AES-256 codec that the service's own tools use for
// connection files, credential texts and update files. Its byte layout:
//   ciphertext = nonce (8 random bytes, in the clear) || body, len(body) = len(plain)
//   IV = nonce || 8 zero bytes
//   body: AES-256-CFB-8 below 16 bytes, AES-256-CBC without padding for whole
//   blocks, and otherwise CBC whose last two blocks use the codec's own
//   ciphertext stealing (both stolen blocks chain from the same value).
// Key: a password of exactly 16 UTF-16 units is its own UTF-16LE bytes;
// any other password is SHA-1 of its bytes, repeated to 32 bytes.
// There is no integrity check: a wrong password or damaged data gives garbage
// of the same length, and input of 8 bytes or fewer gives an empty result.
// Nothing here throws; callers check what they decipher.

// Which bytes of the password are hashed. The service's tools hash the ANSI
// (code page 949) bytes; older builds of the same codec hashed UTF-16LE.
enum TPasswordHashing { phAnsi, phUtf16 };

// The one switch for the whole process; phAnsi unless changed.
void prSetPasswordHashing(TPasswordHashing hashing);
TPasswordHashing fnPasswordHashing();

// The 32-byte AES key for a password; empty for an empty password.
QByteArray fnCipherKey(const QString& password, TPasswordHashing hashing);

// One codec for one password. Cheap to build and immutable, so any thread
// may make its own for a single call.
class TCipher
{
public:
    explicit TCipher(const QString& password, TPasswordHashing hashing = fnPasswordHashing());

    // False for an empty password: every call below then returns empty.
    bool fnIsValid() const { return !FKey.isEmpty(); }

    // Enciphers under a fresh random nonce; empty input gives empty output.
    QByteArray fnEncrypt(const QByteArray& plain) const;
    // Enciphers under the given 8-byte nonce (empty for any other length).
    QByteArray fnEncryptWithNonce(const QByteArray& plain, const QByteArray& nonce) const;
    QByteArray fnDecrypt(const QByteArray& cipher) const;

    // Texts: UTF-8 bytes enciphered, then Base64 on one line.
    QString fnEncryptText(const QString& plain) const;
    // Base64 that does not decode gives an empty text; invalid UTF-8 in the
    // deciphered bytes becomes U+FFFD.
    QString fnDecryptText(const QString& base64) const;

private:
    QByteArray FKey;
};
