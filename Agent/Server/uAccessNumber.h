#pragma once

#include <QString>

// The saved access number of the automatic login and of a restart is kept
// enciphered under a key that the program builds at run time from the
// business number's first 10 characters and the MAC text (gMacKey).

QString fnAccessNumberKey(const QString& bizRegNo);
QString fnEncryptAccessNo(const QString& accessNo, const QString& bizRegNo);
// The deciphered access number; empty unless it is six digits, since a
// damaged text or a wrong key deciphers to garbage, which must count as no
// saved access number rather than be typed in for the user.
QString fnDecryptAccessNo(const QString& cipherText, const QString& bizRegNo);
// An access number as the window takes it: exactly six digits.
bool fnIsAccessNumber(const QString& text);
