/*
 * Tests how LoadJournal reads a recovery journal that follows a backup, and how LoadBackup and
 * Execute treat their files. In these tests each journal line is an envelope holding a JSON
 * payload and its digest. Each line's sequence is one more than the previous line's and its parent
 * is the previous digest, starting from the backup's sequence and digest. A case table covers good
 * lines, a torn tail, a bad digest, a skipped sequence, a foreign parent and non-JSON text, some
 * with truncation allowed. Each case checks the entries, valid size and head fields that result.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Agent/MealTicket/uRecoveryJson.h"
#include "RecoveryTestSupport.h"

namespace {

// One journal line: its text (with the line feed) and its digest.
struct TLine
{
    QByteArray FText;
    QString FDigest;
};

// The payload holds format 1, the sequence as a string, the parent digest and one DELETE with rows
// "0". The digest is taken over the payload text, and the envelope plus a line feed forms the
// line.
TLine fnLine(int64_t sequence, const QString& parent)
{
    TRecoveryJsonWriter writer;
    writer.prBeginObject();
    writer.prKey(QStringLiteral("format"));
    writer.prNumber(1);
    writer.prKey(QStringLiteral("sequence"));
    writer.prString(QString::number(sequence));
    writer.prKey(QStringLiteral("parent"));
    writer.prString(parent);
    writer.prKey(QStringLiteral("statements"));
    writer.prBeginArray();
    writer.prBeginObject();
    writer.prKey(QStringLiteral("sql"));
    writer.prString(QStringLiteral("DELETE FROM t\r\n"));
    writer.prKey(QStringLiteral("rows"));
    writer.prString(QStringLiteral("0"));
    writer.prEndObject();
    writer.prEndArray();
    writer.prEndObject();
    const QString digest = fnRecoveryDigest(writer.fnText());
    return {fnRecoveryEnvelope(writer.fnText(), digest).toUtf8() + '\n', digest};
}

// The backup the journals of the table follow: sequence 10, digest "B".
const int64_t cBackupSequence = 10;
const QString cBackupDigest = QStringLiteral("B");

// One case: the journal bytes, whether truncation is allowed, and the expected entry count,
// truncation flag and error message, which is empty when loading succeeds.
struct TJournalCase
{
    const char* FName;
    std::function<QByteArray(qsizetype& goodSize)> FJournal;  // sets the size of the lines that should load
    bool FAllowTruncation;
    int FEntries;
    bool FTruncated;
    const char* FError;
};

void PrintTo(const TJournalCase& row, std::ostream* out)
{
    *out << row.FName;
}

// Sequences 11 and 12, the second chained to the first's digest; both lines load.
QByteArray fnTwoGood(qsizetype& goodSize)
{
    const TLine first = fnLine(cBackupSequence + 1, cBackupDigest);
    const TLine second = fnLine(cBackupSequence + 2, first.FDigest);
    goodSize = first.FText.size() + second.FText.size();
    return first.FText + second.FText;
}

// Sequence 11 then 13, so the chain breaks after the first line.
QByteArray fnSkippedSequence(qsizetype& goodSize)
{
    const TLine first = fnLine(cBackupSequence + 1, cBackupDigest);
    goodSize = first.FText.size();
    return first.FText + fnLine(cBackupSequence + 3, first.FDigest).FText;
}

QByteArray fnBadDigest(qsizetype& goodSize)
{
    const TLine first = fnLine(cBackupSequence + 1, cBackupDigest);
    QByteArray second = fnLine(cBackupSequence + 2, first.FDigest).FText;
    // A same-length edit after the digest was taken, so only the digest check can catch it.
    second.replace("DELETE", "DELETF");
    goodSize = first.FText.size();
    return first.FText + second;
}

class RecoveryJournalTableTest : public RecoveryTest, public ::testing::WithParamInterface<TJournalCase>
{
};

}  // namespace

TEST_P(RecoveryJournalTableTest, ReadsTheJournalByTheRules)
{
    const TJournalCase& row = GetParam();
    qsizetype goodSize = 0;
    QFile journal(fnJournal());
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
    journal.write(row.FJournal(goodSize));
    journal.close();
    TBackupPayload payload;
    payload.FSequence = cBackupSequence;
    payload.FParent = QStringLiteral("P");
    TJournalLoad load;
    // The backup is sequence 10 with digest B; its parent P must come back as FLastParent when
    // nothing loads.
    const TRecoveryResult result = FRecovery->LoadJournal(payload, cBackupDigest, row.FAllowTruncation, load);
    // An empty expected message means success.
    EXPECT_EQ(result.fnMessage().toStdString(), row.FError);
    if (!result)
        return;
    ASSERT_EQ(static_cast<int>(load.FEntries.size()), row.FEntries);
    EXPECT_EQ(load.FTruncated, row.FTruncated);
    // With entries, the head is the last entry's sequence and digest; two entries give 10 + 2 =
    // 12. The valid size covers only the accepted lines.
    if (row.FEntries > 0) {
        EXPECT_EQ(load.FValidSize, goodSize);
        EXPECT_EQ(load.FHeadSequence, cBackupSequence + row.FEntries);
        EXPECT_EQ(load.FHeadDigest, load.FEntries.back().FDigest);
        EXPECT_EQ(load.FEntries.front().FStatements.front().FSql, QStringLiteral("DELETE FROM t\r\n"));
    } else {
        EXPECT_EQ(load.FValidSize, 0);
        EXPECT_EQ(load.FHeadSequence, cBackupSequence);
        EXPECT_EQ(load.FHeadDigest, cBackupDigest);
        EXPECT_EQ(load.FLastParent, QStringLiteral("P"));
    }
}

// The truncated variants show that allowing truncation turns a checksum, chain or foreign-parent
// error into success with the good prefix and FTruncated set. A torn last line is dropped even
// without it.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecoveryJournalTableTest,
    ::testing::Values(
        TJournalCase{"TwoChainedLines", fnTwoGood, false, 2, false, ""},
        TJournalCase{"TornTailIsDroppedSilently",
                     [](qsizetype& goodSize) {
                         const QByteArray good = fnTwoGood(goodSize);
                         // The first 20 bytes of a third line, without its line feed, as a
                         // cut-short write would leave.
                         return good + fnLine(cBackupSequence + 3, QStringLiteral("x")).FText.left(20);
                     },
                     false, 2, false, ""},
        TJournalCase{"BadDigest", fnBadDigest, false, 0, false,
                     "Recovery journal checksum mismatch; original files retained"},
        TJournalCase{"BadDigestTruncated", fnBadDigest, true, 1, true, ""},
        TJournalCase{"SequencePlusTwo", fnSkippedSequence, false, 0, false,
                     "Recovery journal chain is broken; original files retained"},
        TJournalCase{"SequencePlusTwoTruncated", fnSkippedSequence, true, 1, true, ""},
        TJournalCase{"ForeignJournal",
                     [](qsizetype& goodSize) {
                         goodSize = 0;
                         return fnLine(cBackupSequence + 1, QStringLiteral("other")).FText;
                     },
                     false, 0, false, "Recovery journal does not match the backup; original files retained"},
        TJournalCase{"ForeignJournalTruncated",
                     [](qsizetype& goodSize) {
                         goodSize = 0;
                         return fnLine(cBackupSequence + 1, QStringLiteral("other")).FText;
                     },
                     true, 0, true, ""},
        TJournalCase{"NotJson",
                     [](qsizetype& goodSize) {
                         goodSize = 0;
                         return QByteArray("{\"payload\":\n");
                     },
                     false, 0, false, "Invalid recovery journal line; original files retained"}),
    [](const ::testing::TestParamInfo<TJournalCase>& info) { return std::string(info.param.FName); });

TEST_F(RecoveryTest, AJournalContainedInTheBackupLoadsEmpty)
{
    // Sequence 9 is below the backup's 10 and its digest is the backup's parent, so the line is
    // already inside the backup and loads as no entries.
    const TLine line = fnLine(cBackupSequence - 1, QStringLiteral("older"));
    QFile journal(fnJournal());
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
    journal.write(line.FText);
    journal.close();
    TBackupPayload payload;
    payload.FSequence = cBackupSequence;
    payload.FParent = line.FDigest;
    TJournalLoad load;
    ASSERT_TRUE(FRecovery->LoadJournal(payload, cBackupDigest, false, load));
    EXPECT_TRUE(load.FEntries.empty());
    EXPECT_FALSE(load.FTruncated);
    EXPECT_EQ(load.FHeadDigest, cBackupDigest);
}

TEST_F(RecoveryTest, ABackupIsReadOnlyWhenItsDigestAndFormatHold)
{
    TBackupPayload payload;
    QString digest;
    ASSERT_TRUE(FRecovery->LoadBackup(fnBackup(), payload, digest));
    EXPECT_EQ(payload.FSequence, 0);
    EXPECT_EQ(payload.FEncoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(payload.FStatements.first(), QStringLiteral("CREATE TABLE t(k TEXT PRIMARY KEY, v)"));

    const QByteArray text = fnRead(fnBackup());
    const QString changed = fnDatabase() + QStringLiteral(".changed.json");
    QFile file(changed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Changing the encoding after the digest was taken fails the envelope check before the format
    // is read.
    file.write(QByteArray(text).replace("UTF-8", "UTF-9"));
    file.close();
    EXPECT_EQ(FRecovery->LoadBackup(changed, payload, digest).fnMessage(),
              QStringLiteral("Recovery JSON checksum mismatch; original files retained"));

    // Correctly digested, but the format is the string "1" where lines write the number 1, so it
    // is refused as unsupported.
    const QString payloadText = QStringLiteral(R"({"format":"1","sequence":"0"})");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(fnRecoveryEnvelope(payloadText, fnRecoveryDigest(payloadText)).toUtf8());
    file.close();
    EXPECT_EQ(FRecovery->LoadBackup(changed, payload, digest).fnMessage(),
              QStringLiteral("Unsupported recovery format; migration required"));
}

TEST_F(RecoveryTest, AnAppendAfterATornTailCutsItFirst)
{
    TSqliteStatement first = fnInsert(QStringLiteral("a"), int64_t{1});
    ASSERT_TRUE(FRecovery->Execute(first));
    QFile journal(fnJournal());
    ASSERT_TRUE(journal.open(QIODevice::Append));
    // Half a line with no line feed, as an interrupted append would leave.
    journal.write("{\"payload\":\"torn");
    journal.close();

    // A restart finds the verified prefix and carries on from there.
    TBackupPayload payload;
    QString digest;
    TJournalLoad load;
    prLoadHistory(payload, digest, load);
    ASSERT_EQ(load.FEntries.size(), 1u);
    // Sets the journal position to the verified prefix size, so the next append starts at the end
    // of the good lines.
    FRecovery->prSetJournal(load.FValidSize, 1);
    TSqliteStatement second = fnInsert(QStringLiteral("b"), int64_t{2});
    const TRecoveryResult written = FRecovery->Execute(second);
    ASSERT_TRUE(written) << written.fnMessage().toStdString();
    prLoadHistory(payload, digest, load);
    EXPECT_EQ(load.FEntries.size(), 2u);
    // The valid size equals the whole file, so the torn bytes were cut, not left between lines.
    EXPECT_EQ(load.FValidSize, fnRead(fnJournal()).size());
    // Replaying the backup and both entries must give the live database's content.
    EXPECT_TRUE(TSQLiteRecovery::MatchesBackup(FConnection, payload, load.FEntries, digest));
}
