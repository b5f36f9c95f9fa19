#pragma once

#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QString>

// Receipt printers get raw ESC/POS bytes in code page 949. Widths count
// bytes: one column per single-byte character, two per double-byte one; a
// line holds cLineBytes at normal width and cLineBytesDouble when the size
// byte doubles the width.

inline constexpr int32_t cLineBytes = 42;
inline constexpr int32_t cLineBytesDouble = 21;

// An order's or a setting's text as printer bytes; control characters
// become blanks so that no outside text can send a command.
QByteArray fnPrintText(const QString& text);

// Left text, blanks, one blank and the right text, exactly the width; a left
// text that does not fit is cut by bytes (a double-byte character cut in its
// middle is dropped), optionally followed by "...".
QByteArray Make_Fixed_Line(const QByteArray& ALeft, const QByteArray& ARight, int32_t AWidth, bool AEllipsis);

// Appends the trimmed text as lines of at most N bytes, never splitting a
// double-byte character; the text is emptied.
void Split_Text_Bytes(QByteArray& AText, QList<QByteArray>& ALines, int32_t N);

// The lines of Split_Text_Bytes joined with LF.
QByteArray Wrap_Text(const QByteArray& AText, int32_t N);
// The same, and the last line apart (left unchanged when there is none).
QByteArray Wrap_Text_Last_Line(const QByteArray& AText, int32_t N, QByteArray& ALastLine);

// A menu row: the name column, a 6-byte quantity column and a 10-byte amount
// column, then the name's continuation lines.
QByteArray Make_Menu_Line(const QByteArray& AName, const QByteArray& AQty, const QByteArray& AAmt, int32_t AWidth);
