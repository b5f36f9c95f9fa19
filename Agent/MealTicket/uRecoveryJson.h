#pragma once

#include <cstdint>
#include <vector>

#include <QString>

// Writes the recovery files' JSON texts byte for byte the same on every run:
// compact, members in the order written, "/" escaped, every character from
// U+0080 up and every control character as an upper-case \uXXXX UTF-16 unit,
// so each text is pure ASCII and its digest is stable.
class TRecoveryJsonWriter
{
public:
    void prBeginObject();
    void prEndObject();
    void prBeginArray();
    void prEndArray();
    void prKey(const QString& name);
    void prString(const QString& value);
    void prNumber(int64_t value);

    const QString& fnText() const { return FText; }

private:
    void prValueStart();

    QString FText;
    std::vector<bool> FFirst;  // per open container: no member written yet
    bool FAfterKey = false;
};

// A JSON string literal of the text, quotes included, under the rules above.
QString fnRecoveryJsonString(const QString& text);
// The same literal appended to out.
void prAppendRecoveryJsonString(QString& out, const QString& text);

// SHA-256 of the text's UTF-8 bytes, 64 lower-case hexadecimal digits.
QString fnRecoveryDigest(const QString& payload);

// {"payload":<payload>,"sha256":<digest>}
QString fnRecoveryEnvelope(const QString& payload, const QString& digest);
