/*
 * Converts ESC/POS bytes to tagged text and back. TRenderer walks the bytes once: known commands
 * become tags, while control bytes and high bytes that start no pair become hex groups. Other
 * bytes gather as code page 949 text, which is decoded and bracket-escaped when it is flushed.
 * fnAssembleEscPos scans the text the other way, encoding plain runs and turning tags through
 * fnTagBytes and hex groups through fnHexToBytes. Both directions share cFixedTags, so an entry
 * added there is handled alike.
 */
#include "tools/escpos/uEscPosText.h"

#include <algorithm>
#include <array>

#include <QRegularExpression>
#include <QStringList>

#include "Platform/Codepage949.h"

using namespace Qt::StringLiterals;

namespace {

constexpr char cEsc = 0x1b;
constexpr char cGs = 0x1d;
constexpr qsizetype cImageBytes = 255;

struct TFixedTag
{
    QByteArray FBytes;
    QString FTag;
};

// Matched byte for byte when rendering and tag for tag when assembling; the renderer tries these
// before any other command.
const std::array<TFixedTag, 9> cFixedTags{{
    {QByteArrayLiteral("\x1b\x40"), u"[INIT]"_s},
    {QByteArrayLiteral("\x1b\x61\x30"), u"[ALIGN L]"_s},
    {QByteArrayLiteral("\x1b\x61\x31"), u"[ALIGN C]"_s},
    {QByteArrayLiteral("\x1b\x21\x08"), u"[BOLD ON]"_s},
    {QByteArrayLiteral("\x1b\x21\x00"), u"[BOLD OFF]"_s},
    {QByteArrayLiteral("\x1b\x69"), u"[CUT]"_s},
    {QByteArrayLiteral("\x1d\x77\x02"), u"[BARWIDTH 2]"_s},
    {QByteArrayLiteral("\x1d\x68\x30"), u"[BARHEIGHT 48]"_s},
    {QByteArrayLiteral("\x1d\x48\x02"), u"[BARTEXT BELOW]"_s},
}};

QString fnHexGroup(const QByteArray& bytes)
{
    // Example: bytes 1B 70 00 give "<1B 70 00>", the form fnHexToBytes reads back.
    return u'<' + QString::fromLatin1(bytes.toHex(' ').toUpper()) + u'>';
}

class TRenderer
{
public:
    // Keeps only a reference to the bytes, so they must outlive the renderer; fnRenderEscPos
    // builds and runs it within one expression.
    explicit TRenderer(const QByteArray& bytes)
        : FBytes(bytes)
    {
    }

    QString fnRun()
    {
        while (FAt < FBytes.size()) {
            if (!fnCommand())
                prByte();
        }
        prFlushText();
        return FOut;
    }

private:
    bool fnCommand()
    {
        for (const TFixedTag& tag : cFixedTags) {
            if (FBytes.mid(FAt, tag.FBytes.size()) == tag.FBytes) {
                prTag(tag.FTag, tag.FBytes.size());
                return true;
            }
        }
        if (fnStartsWith(QByteArrayLiteral("\x1d\x21"), 3)) {
            prTag(u"[SIZE "_s + QString::fromLatin1(FBytes.mid(FAt + 2, 1).toHex().toUpper()) + u']', 3);
            return true;
        }
        // An image is recognised only when the five header bytes and all 255 data bytes are
        // present; a shorter run falls through to byte-wise rendering. Data that is all 0xFF gets
        // the short tag, anything else keeps its bytes as 510 hex digits.
        if (fnStartsWith(QByteArrayLiteral("\x1b\x2a\x00\xff\x00"), 5 + cImageBytes)) {
            const QByteArray data = FBytes.mid(FAt + 5, cImageBytes);
            prTag(data == QByteArray(cImageBytes, '\xff') ? u"[IMG 255]"_s : u"[IMG 255 %1]"_s.arg(QString::fromLatin1(data.toHex())),
                  5 + cImageBytes);
            return true;
        }
        if (fnStartsWith(QByteArrayLiteral("\x1d\x6b\x49"), 4)) {
            // The byte after the three-byte prefix gives the data length; when fewer bytes follow
            // than it names, no tag is written and the prefix is rendered byte by byte.
            const auto length = static_cast<uint8_t>(FBytes.at(FAt + 3));
            if (FAt + 4 + length <= FBytes.size()) {
                prTag(u"[BARCODE "_s + QString::fromLatin1(FBytes.mid(FAt + 4, length)) + u']', 4 + length);
                return true;
            }
        }
        return false;
    }

    bool fnStartsWith(const QByteArray& prefix, qsizetype needed) const
    {
        return FAt + needed <= FBytes.size() && FBytes.mid(FAt, prefix.size()) == prefix;
    }

    void prTag(const QString& tag, qsizetype size)
    {
        prFlushText();
        FOut += tag;
        FAt += size;
    }

    void prByte()
    {
        const char byte = FBytes.at(FAt);
        if (byte == '\n') {
            prFlushText();
            FOut += u'\n';
            ++FAt;
            return;
        }
        const auto value = static_cast<uint8_t>(byte);
        // Pending text is flushed first so the group keeps its place. Example: ESC then 70 00
        // gives "<1B 70 00>"; an ESC that is the last byte gives "<1B>" alone.
        if (value < 0x20 || value == 0x7f) {
            prFlushText();
            qsizetype end = FAt + 1;
            // An unknown command keeps its parameter bytes in the same group.
            if ((byte == cEsc || byte == cGs) && end < FBytes.size())
                end = std::min(FBytes.size(), end + 2);
            FOut += fnHexGroup(FBytes.mid(FAt, end - FAt));
            FAt = end;
            return;
        }
        // A lead byte takes the next byte into the text as one two-byte character, whatever that
        // byte is; a lead byte in the last position falls to the hex group below.
        if (fnIsCp949LeadByte(byte) && FAt + 1 < FBytes.size()) {
            FText += FBytes.mid(FAt, 2);
            FAt += 2;
            return;
        }
        // A high byte that starts no pair cannot be decoded, so it is kept as a one-byte hex
        // group.
        if (value >= 0x80) {
            prFlushText();
            FOut += fnHexGroup(FBytes.mid(FAt, 1));
            ++FAt;
            return;
        }
        FText += byte;
        ++FAt;
    }

    void prFlushText()
    {
        if (FText.isEmpty())
            return;
        QString text = fnFromCp949(FText);
        // Literal brackets are written doubled so that they never read as tags.
        text.replace(u'[', u"[["_s).replace(u'<', u"<<"_s);
        FOut += text;
        FText.clear();
    }

    const QByteArray& FBytes;
    qsizetype FAt = 0;
    QByteArray FText;
    QString FOut;
};

bool fnTagBytes(const QString& tag, QByteArray& bytes, QString& error)
{
    for (const TFixedTag& fixed : cFixedTags) {
        if (fixed.FTag == tag) {
            bytes += fixed.FBytes;
            return true;
        }
    }
    static const QRegularExpression size(u"^\\[SIZE ([0-9A-F]{2})\\]$"_s);
    // 510 hex digits are the 255 image bytes, in lowercase because the renderer does not
    // upper-case image data.
    static const QRegularExpression image(u"^\\[IMG 255(?: ([0-9a-f]{510}))?\\]$"_s);
    static const QRegularExpression barcode(u"^\\[BARCODE (.*)\\]$"_s);
    if (const auto match = size.match(tag); match.hasMatch()) {
        bytes += QByteArrayLiteral("\x1d\x21") + static_cast<char>(match.captured(1).toUInt(nullptr, 16));
        return true;
    }
    if (const auto match = image.match(tag); match.hasMatch()) {
        bytes += QByteArrayLiteral("\x1b\x2a\x00\xff\x00");
        bytes += match.captured(1).isEmpty() ? QByteArray(cImageBytes, '\xff')
                                             : QByteArray::fromHex(match.captured(1).toLatin1());
        return true;
    }
    if (const auto match = barcode.match(tag); match.hasMatch()) {
        const QByteArray data = match.captured(1).toLatin1();
        // The length goes out as a single byte ahead of the data, as the renderer reads it.
        bytes += QByteArrayLiteral("\x1d\x6b\x49") + static_cast<char>(data.size()) + data;
        return true;
    }
    error = u"unknown tag "_s + tag;
    return false;
}

}  // namespace

QString fnRenderEscPos(const QByteArray& ABytes)
{
    return TRenderer(ABytes).fnRun();
}

bool fnAssembleEscPos(const QString& AText, QByteArray& ABytes, QString& AError)
{
    ABytes.clear();
    QString text;
    auto flush = [&] {
        ABytes += fnToCp949(text);
        text.clear();
    };
    for (qsizetype at = 0; at < AText.size(); ++at) {
        const QChar ch = AText.at(at);
        // A doubled bracket is taken as one literal character before any tag is looked for,
        // pairing from the left: "[[[INIT]" gives a literal "[" and then the [INIT] tag.
        const bool doubled = at + 1 < AText.size() && AText.at(at + 1) == ch;
        if ((ch == u'[' || ch == u'<') && doubled) {
            text += ch;
            ++at;
            continue;
        }
        if (ch == u'\n') {
            flush();
            ABytes += '\n';
            continue;
        }
        if (ch != u'[' && ch != u'<') {
            text += ch;
            continue;
        }
        // A tag ends at the first "]" after its opening and a hex group at the first ">"; pending
        // text is encoded before the group's bytes so the order holds.
        const qsizetype end = AText.indexOf(ch == u'[' ? u']' : u'>', at);
        if (end < 0) {
            AError = u"unclosed %1 at %2"_s.arg(ch).arg(at);
            return false;
        }
        flush();
        const QString group = AText.mid(at, end - at + 1);
        if (ch == u'<') {
            const QByteArray hex = group.mid(1, group.size() - 2).toLatin1();
            if (!fnHexToBytes(hex, ABytes)) {
                AError = u"bad hex group "_s + group;
                return false;
            }
        } else if (!fnTagBytes(group, ABytes, AError)) {
            return false;
        }
        at = end;
    }
    flush();
    return true;
}

QByteArray fnBytesToHex(const QByteArray& ABytes)
{
    QByteArray out;
    // Upper-case digits with a blank between bytes and a line break after every 16 bytes, the last
    // line included; no bytes give an empty result.
    for (qsizetype at = 0; at < ABytes.size(); at += 16)
        out += ABytes.mid(at, 16).toHex(' ').toUpper() + '\n';
    return out;
}

bool fnHexToBytes(const QByteArray& AHex, QByteArray& ABytes)
{
    QByteArray digits = AHex;
    digits.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
    static const QRegularExpression hex(u"^([0-9A-Fa-f]{2})*$"_s);
    // Once blanks are gone, only an even count of hex digits passes; on failure ABytes is left
    // untouched, and on success the bytes are appended to it.
    if (!hex.match(QString::fromLatin1(digits)).hasMatch())
        return false;
    ABytes += QByteArray::fromHex(digits);
    return true;
}
