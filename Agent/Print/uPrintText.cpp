/*
 * Turns order text into code-page-949 byte lines of a fixed width for the receipt printers.
 * fnCutBytes is the one place that measures by bytes while keeping double-byte characters whole.
 * Make_Fixed_Line and Split_Text_Bytes build on it. The wrapping and menu-row routines build on
 * Split_Text_Bytes and its blank trimming.
 */
#include "Agent/Print/uPrintText.h"

#include "Platform/Codepage949.h"

namespace {

// The head of a text cut after at most `limit` bytes without splitting a
// double-byte character, and where the rest begins (at a dropped lead byte,
// when the cut fell inside a character).
struct TByteCut
{
    QByteArray FHead;
    qsizetype FRestStart = 0;
};

// Holds a lead byte in pending until its trail arrives, so a character joins the head only when
// whole. Limit 3 on "ab" plus a two-byte character: at index 3 the trail is still awaited, so the
// head is "ab" and the rest starts at 2, the lead byte. A lone lead byte at the end of the text
// stays in the head.
TByteCut fnCutBytes(const QByteArray& text, qsizetype limit)
{
    TByteCut cut;
    QByteArray pending;  // the double-byte character being read
    bool expectTrail = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char byte = text.at(i);
        if (i >= limit) {
            if (expectTrail) {
                cut.FRestStart = i - 1;
            } else {
                cut.FHead += pending;
                cut.FRestStart = i;
            }
            return cut;
        }
        if (expectTrail) {
            pending += byte;
            expectTrail = false;
        } else {
            cut.FHead += pending;
            pending.clear();
            if (fnIsCp949LeadByte(byte)) {
                pending = QByteArray(1, byte);
                expectTrail = true;
            } else {
                cut.FHead += byte;
            }
        }
    }
    cut.FHead += pending;
    cut.FRestStart = text.size();
    return cut;
}

// Every control byte counts as blank, along with the space.
bool fnIsBlankByte(char byte)
{
    return static_cast<unsigned char>(byte) <= 0x20;
}

QByteArray fnTrimBytes(const QByteArray& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && fnIsBlankByte(text.at(start)))
        ++start;
    while (end > start && fnIsBlankByte(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QByteArray fnJoinLines(const QList<QByteArray>& lines)
{
    return lines.join('\n');
}

// A column of the menu row: cut to `cutTo` bytes when it reaches `width`,
// then padded on the left to the width.
QByteArray fnRightAligned(const QByteArray& text, qsizetype width, qsizetype cutTo)
{
    // Cutting to one byte under the width keeps a leading blank between columns: quantity "123456"
    // becomes " 12345".
    const QByteArray cut = text.size() >= width ? text.left(cutTo) : text;
    return cut.rightJustified(width, ' ');
}

}  // namespace

QByteArray fnPrintText(const QString& text)
{
    return fnToCp949Printable(text);
}

QByteArray Make_Fixed_Line(const QByteArray& ALeft, const QByteArray& ARight, int32_t AWidth, bool AEllipsis)
{
    const QByteArray right = ARight.isEmpty() ? QByteArray() : ' ' + ARight;
    // With an ellipsis, three bytes are kept free for it. Width 42 and right "1,000" give a right
    // of " 1,000" and a room of 33. A 40-byte left then becomes 33 bytes, "..." and the right,
    // which is 42 bytes, or 41 when the cut drops a lead byte.
    const qsizetype room = AWidth - right.size() - (AEllipsis ? 3 : 0);
    if (ALeft.size() <= room)
        return ALeft + QByteArray(std::max<qsizetype>(0, AWidth - ALeft.size() - right.size()), ' ') + right;
    QByteArray line = fnCutBytes(ALeft, std::max<qsizetype>(0, room)).FHead;
    if (AEllipsis)
        line += "...";
    return line + right;
}

void Split_Text_Bytes(QByteArray& AText, QList<QByteArray>& ALines, int32_t N)
{
    QByteArray rest = fnTrimBytes(AText);
    AText.clear();
    while (!rest.isEmpty()) {
        if (rest.size() <= N) {
            ALines.append(rest);
            return;
        }
        // With N of 0 or less this gives an empty head, so the fallback below puts one character
        // on each line.
        TByteCut cut = fnCutBytes(rest, N);
        // A limit narrower than one character still has to move on.
        if (cut.FHead.isEmpty())
            cut = fnCutBytes(rest, fnIsCp949LeadByte(rest.at(0)) ? 2 : 1);
        ALines.append(cut.FHead);
        // Trimming the rest drops the blanks at each break.
        rest = fnTrimBytes(rest.mid(cut.FRestStart));
    }
}

QByteArray Wrap_Text(const QByteArray& AText, int32_t N)
{
    // Copied because Split_Text_Bytes empties its argument.
    QByteArray text = AText;
    QList<QByteArray> lines;
    Split_Text_Bytes(text, lines, N);
    return fnJoinLines(lines);
}

QByteArray Wrap_Text_Last_Line(const QByteArray& AText, int32_t N, QByteArray& ALastLine)
{
    QByteArray text = AText;
    QList<QByteArray> lines;
    Split_Text_Bytes(text, lines, N);
    if (!lines.isEmpty())
        ALastLine = lines.last();
    return fnJoinLines(lines);
}

QByteArray Make_Menu_Line(const QByteArray& AName, const QByteArray& AQty, const QByteArray& AAmt, int32_t AWidth)
{
    // At width 42 with both columns present, the name column is 26 bytes. An empty quantity or
    // amount gives its width to the name.
    constexpr qsizetype cQtyWidth = 6;
    constexpr qsizetype cAmtWidth = 10;
    const qsizetype nameWidth = AWidth - cQtyWidth - cAmtWidth + (AQty.isEmpty() ? cQtyWidth : 0)
        + (AAmt.isEmpty() ? cAmtWidth : 0);
    if (nameWidth <= 0)
        return QByteArray();
    const QByteArray qty = AQty.isEmpty() ? QByteArray() : fnRightAligned(AQty, cQtyWidth, cQtyWidth - 1);
    const QByteArray amt = AAmt.isEmpty() ? QByteArray() : fnRightAligned(AAmt, cAmtWidth, cAmtWidth - 1);

    QByteArray name = AName;
    QByteArray continuation;
    // Only a name longer than its column is split. Its first line fills the column, and the rest
    // follow below the row as unpadded lines.
    if (name.size() > nameWidth) {
        QList<QByteArray> lines;
        Split_Text_Bytes(name, lines, static_cast<int32_t>(nameWidth));
        name = lines.value(0);
        continuation = fnJoinLines(lines.mid(1));
    }
    QByteArray row = name.leftJustified(nameWidth, ' ') + qty + amt;
    if (!continuation.isEmpty())
        row += '\n' + continuation;
    return row;
}
