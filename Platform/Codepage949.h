#pragma once

#include <QByteArray>
#include <QString>

// Text in Windows code page 949, the ANSI code page of Korean Windows
// (Unified Hangul Code: a superset of EUC-KR that encodes all 11,172 Hangul
// syllables and keeps ASCII, the backslash included, as it is). Printers,
// INI files of Windows programs and the codec's password hashing speak it;
// every conversion goes through this pair.

// A character the code page lacks becomes "?", as Windows writes it.
QByteArray fnToCp949(const QString& text);
// A byte sequence that is no character of the code page becomes U+FFFD.
QString fnFromCp949(const QByteArray& bytes);
