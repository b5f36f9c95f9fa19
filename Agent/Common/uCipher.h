#pragma once

#include <QByteArray>
#include <QString>

// The text cipher of the connection file and of the credentials that the
// agent passes on command lines, keeps for automatic login and hands to the
// downloader and the patcher: the service's password-keyed codec, UTF-8
// texts, Base64 on one line. Every routine builds its own codec for the call,
// so any thread may call them. Nothing throws and nothing reports an error:
// a wrong key or damaged text deciphers to garbage or to an empty text, and
// callers check what they get where it matters.

// The codec password of the connection file and the restart credentials
// ships beside the program in this file (its first line), and the environment
// variable overrides it; the program carries no copy of its own.
inline constexpr char cCodecKeyFileName[] = "QXAgent.key";
inline constexpr char cCodecKeyVariable[] = "QX_CODEC_KEY";

// Reads the codec password once at start: the environment variable when it
// is set, else the key file (normally cCodecKeyFileName in the program
// folder). False with a reason when neither gives a password; the routines
// under the codec password then encipher and decipher nothing.
bool fnLoadCodecPassword(const QString& keyFileName, QString& error);
// Sets the codec password directly (the tools, which take it from their caller).
void prSetCodecPassword(const QString& password);

QString fnEncryptString(const QString& plain, const QString& password);
QString fnDecryptString(const QString& base64, const QString& password);
// The same under the codec password.
QString fnEncryptStringDefault(const QString& plain);
QString fnDecryptStringDefault(const QString& base64);

// Deciphers a whole file under the codec password into memory: the clear
// content is never written to disk. Empty when the file cannot be read or
// is too short to hold anything.
QByteArray fnDecryptFile(const QString& fileName);
// Enciphers the content under the codec password and writes it through a
// temporary file; false with a reason on failure.
bool fnEncryptFile(const QString& fileName, const QByteArray& content, QString& error);
