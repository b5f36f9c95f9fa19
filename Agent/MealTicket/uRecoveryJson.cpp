/*
 * Produces recovery-file JSON that is identical for the same input. prAppendRecoveryJsonString
 * escapes strings into pure ASCII. TRecoveryJsonWriter streams objects, arrays, keys and values
 * into one QString and places commas through a stack of first-member flags. fnRecoveryEnvelope
 * pairs a payload with its SHA-256 digest. The writer relies on calls that are balanced and on
 * every key being followed by exactly one value.
 */
#include "Agent/MealTicket/uRecoveryJson.h"

#include "Platform/Digest.h"

namespace {

void prAppendUnit(QString& out, char16_t unit)
{
    static const char cHex[] = "0123456789ABCDEF";
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(cHex[(unit >> shift) & 0xF]);
}

}  // namespace

void prAppendRecoveryJsonString(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    // Runs that need no escape are copied whole: journal texts are mostly
    // plain SQL.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Printable ASCII other than quote, backslash and slash stays in the pending plain run and
        // costs nothing here.
        if (unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\' && unit != u'/')
            continue;
        // Flushes the run before the escape, so output order matches the input, e.g. "a/b" becomes
        // "a\/b".
        out += QStringView(text).mid(plain, i - plain);
        plain = i + 1;
        switch (unit) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'/': out += QLatin1String("\\/"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: prAppendUnit(out, unit);
        }
    }
    // Flushes the trailing run; text that needs no escapes is appended whole in this one step.
    out += QStringView(text).mid(plain);
    out += QLatin1Char('"');
}

QString fnRecoveryJsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    prAppendRecoveryJsonString(out, text);
    return out;
}

QString fnRecoveryDigest(const QString& payload)
{
    // The digest is taken over the UTF-8 bytes, so the same text always yields the same digest.
    return fnSha256Hex(payload.toUtf8());
}

QString fnRecoveryEnvelope(const QString& payload, const QString& digest)
{
    TRecoveryJsonWriter writer;
    writer.prBeginObject();
    writer.prKey(QStringLiteral("payload"));
    // The payload is written as an escaped JSON string literal, not embedded as nested JSON.
    writer.prString(payload);
    writer.prKey(QStringLiteral("sha256"));
    writer.prString(digest);
    writer.prEndObject();
    return writer.fnText();
}

// Called before every value and key.
void TRecoveryJsonWriter::prValueStart()
{
    // A value right after a key follows its colon directly, with no comma.
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    // Inside a container, a comma precedes every member except the first. At top level, with an
    // empty stack, nothing is added.
    if (!FFirst.empty()) {
        if (!FFirst.back())
            FText += QLatin1Char(',');
        FFirst.back() = false;
    }
}

void TRecoveryJsonWriter::prBeginObject()
{
    prValueStart();
    FText += QLatin1Char('{');
    // Opens a fresh first-member flag for the new container; the closing call pops it.
    FFirst.push_back(true);
}

void TRecoveryJsonWriter::prEndObject()
{
    FText += QLatin1Char('}');
    FFirst.pop_back();
}

void TRecoveryJsonWriter::prBeginArray()
{
    prValueStart();
    FText += QLatin1Char('[');
    FFirst.push_back(true);
}

void TRecoveryJsonWriter::prEndArray()
{
    FText += QLatin1Char(']');
    FFirst.pop_back();
}

void TRecoveryJsonWriter::prKey(const QString& name)
{
    prValueStart();
    prAppendRecoveryJsonString(FText, name);
    FText += QLatin1Char(':');
    // Makes the next value skip the comma logic.
    FAfterKey = true;
}

void TRecoveryJsonWriter::prString(const QString& value)
{
    prValueStart();
    prAppendRecoveryJsonString(FText, value);
}

void TRecoveryJsonWriter::prNumber(int64_t value)
{
    prValueStart();
    FText += QString::number(value);
}
