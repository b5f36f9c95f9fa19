#include "Platform/Codepage949.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// ICU's name of Microsoft's table (UHC). The shorter alias resolves through
// ICU to IBM's 949, which maps the backslash to 0x82 and every syllable
// outside KS X 1001 to a substitute, so two passwords could hash alike.
constexpr const char* cCodePageName = "windows-949";

}  // namespace

QByteArray fnToCp949(const QString& text)
{
    QStringEncoder encoder(cCodePageName);
    return encoder.encode(text);
}

QString fnFromCp949(const QByteArray& bytes)
{
    // Qt's ICU decoder holds a lead byte cut off at the end back for a next
    // call, even when told to keep no state. A NUL, never a trail byte, ends
    // the sequence, so such a byte reads as U+FFFD instead of vanishing.
    QStringDecoder decoder(cCodePageName);
    QString text = decoder.decode(bytes + '\0');
    text.chop(1);
    return text;
}

QByteArray fnToCp949Printable(const QString& text)
{
    QString blanked = text;
    for (QChar& character : blanked) {
        const char16_t code = character.unicode();
        if ((code < 0x20 && code != u'\r' && code != u'\n') || code == 0x7F)
            character = u' ';
    }
    return fnToCp949(blanked);
}
