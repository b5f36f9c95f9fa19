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

// Text for a device that reads control bytes as commands (a receipt
// printer): every control character other than CR and LF, and DEL, becomes a
// blank before the conversion, so text from outside cannot cut the paper,
// resize the print or open the drawer.
QByteArray fnToCp949Printable(const QString& text);

// Lead bytes of the code page's double-byte characters; the byte after one is
// its trail byte, whatever its value.
inline bool fnIsCp949LeadByte(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x81 && value <= 0xFE;
}
