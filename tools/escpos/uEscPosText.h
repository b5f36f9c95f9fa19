#pragma once

#include <QByteArray>
#include <QString>

// ESC/POS receipt bytes as readable text and back. One text line per printed
// line (LF); the commands the slips use become tags ([INIT], [ALIGN L],
// [ALIGN C], [BOLD ON], [BOLD OFF], [SIZE 11], [IMG 255], [BARCODE …],
// [CUT]); text is decoded from code page 949; any other byte is written as
// hex in angle brackets (<1B 70 00>). Assembling the rendering gives the
// bytes back.

QString fnRenderEscPos(const QByteArray& ABytes);
// False with the reason when a tag or a hex group cannot be read.
bool fnAssembleEscPos(const QString& AText, QByteArray& ABytes, QString& AError);

// The ".hex" form of bytes: two hex digits a byte, 16 bytes a line.
QByteArray fnBytesToHex(const QByteArray& ABytes);
// Reads that form back; blanks and line breaks are ignored.
bool fnHexToBytes(const QByteArray& AHex, QByteArray& ABytes);
