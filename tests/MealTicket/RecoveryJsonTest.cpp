/*
 * Pins the exact output of the recovery JSON helpers, because the tests take digests over that
 * text. The helpers covered are the string escaper, the compact writer, the digest and envelope,
 * and the SQL string quoting used in journal statements. A changed byte in any of them would
 * change the digests compared elsewhere.
 */
#include <gtest/gtest.h>

#include "Agent/MealTicket/uRecoveryJson.h"
#include "Agent/MealTicket/uSQLiteRecovery.h"

namespace {

// One case: a test name, the input text and the exact quoted output.
struct TEscapeCase
{
    const char* FName;
    QString FText;
    const char* FExpected;
};

void PrintTo(const TEscapeCase& row, std::ostream* out)
{
    *out << row.FName;
}

class RecoveryJsonEscapeTest : public ::testing::TestWithParam<TEscapeCase>
{
};

}  // namespace

TEST_P(RecoveryJsonEscapeTest, WritesTheGoldenText)
{
    EXPECT_EQ(fnRecoveryJsonString(GetParam().FText).toStdString(), GetParam().FExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RecoveryJsonEscapeTest,
    ::testing::Values(
        TEscapeCase{"Plain", QStringLiteral("abc 123"), "\"abc 123\""},
        TEscapeCase{"QuoteBackslashSlash", QStringLiteral("a\"b\\c/d"), "\"a\\\"b\\\\c\\/d\""},
        TEscapeCase{"ShortControls", QStringLiteral("\b\t\n\f\r"), "\"\\b\\t\\n\\f\\r\""},
        TEscapeCase{"OtherControlsAndNul", QString(QChar(0)) + QChar(0x1F) + QChar(0x01), "\"\\u0000\\u001F\\u0001\""},
        TEscapeCase{"DeleteStays", QString(QChar(0x7F)), "\"\x7F\""},
        TEscapeCase{"LatinAndHangulUpperHex", QStringLiteral("é식권"), "\"\\u00E9\\uC2DD\\uAD8C\""},
        TEscapeCase{"EmojiAsSurrogatePair", QStringLiteral("😀"), "\"\\uD83D\\uDE00\""},
        TEscapeCase{"PlainRunsBetweenEscapes", QStringLiteral("SET a='식권' /x\r\n"),
                    "\"SET a='\\uC2DD\\uAD8C' \\/x\\r\\n\""}),
    [](const ::testing::TestParamInfo<TEscapeCase>& info) { return std::string(info.param.FName); });

TEST(RecoveryJsonTest, WriterIsCompactInTheOrderWritten)
{
    TRecoveryJsonWriter writer;
    writer.prBeginObject();
    writer.prKey(QStringLiteral("format"));
    writer.prNumber(1);
    writer.prKey(QStringLiteral("statements"));
    writer.prBeginArray();
    writer.prBeginObject();
    writer.prKey(QStringLiteral("sql"));
    writer.prString(QStringLiteral("DELETE FROM t\r\n"));
    writer.prKey(QStringLiteral("rows"));
    writer.prString(QStringLiteral("2"));
    writer.prEndObject();
    // A plain string after an object in the same array checks comma placement; the empty array
    // checks that nothing goes between the brackets.
    writer.prString(QStringLiteral("x"));
    writer.prEndArray();
    writer.prKey(QStringLiteral("empty"));
    writer.prBeginArray();
    writer.prEndArray();
    writer.prEndObject();
    EXPECT_EQ(writer.fnText().toStdString(),
              R"({"format":1,"statements":[{"sql":"DELETE FROM t\r\n","rows":"2"},"x"],"empty":[]})");
}

TEST(RecoveryJsonTest, EnvelopeCarriesTheDigestOfThePayloadBytes)
{
    const QString payload = QStringLiteral(R"({"format":1})");
    const QString digest = fnRecoveryDigest(payload);
    // The digest is 64 lower-case hex characters.
    EXPECT_EQ(digest.size(), 64);
    EXPECT_EQ(digest, digest.toLower());
    // A fixed value for empty input pins the algorithm.
    EXPECT_EQ(fnRecoveryDigest(QString()), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // The envelope holds the payload as an escaped JSON string, then its digest, in that key
    // order.
    EXPECT_EQ(fnRecoveryEnvelope(payload, digest),
              QStringLiteral(R"({"payload":"{\"format\":1}","sha256":")") + digest + QStringLiteral("\"}"));
}

// The journal's quoted literals: each quote doubled, wherever it stands.
TEST(RecoveryJsonTest, SqlStringLiteralsDoubleEveryQuote)
{
    // For example, ''x' gives '''''x''' and empty text gives ''.
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("''")},
        {QStringLiteral("abc"), QStringLiteral("'abc'")},
        {QStringLiteral("'"), QStringLiteral("''''")},
        {QStringLiteral("it's"), QStringLiteral("'it''s'")},
        {QStringLiteral("''x'"), QStringLiteral("'''''x'''")},
        {QStringLiteral("식'권"), QStringLiteral("'식''권'")},
    };
    for (const auto& [text, literal] : cases)
        EXPECT_EQ(QuoteSqlString(text), literal) << text.toStdString();
}
