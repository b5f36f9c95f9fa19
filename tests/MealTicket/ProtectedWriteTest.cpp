/*
 * Tests of the recovery object's protected writes, run on the RecoveryTest fixture's connection
 * (FConnection), recovery object (FRecovery) and helpers. Execute turns each bound statement into
 * literal SQL, appends it to the journal, flushes it and then commits; TFaultTrace records the
 * file steps and named phases, and prFailAt fails one of them on purpose. The tests check the
 * journal text and the flush order, refusals that leave no transaction open, how failures either
 * cut the line back or leave the object not ready, and batches through BeginBatch and CommitBatch.
 * They also check publication, which folds the journal into a new backup and keeps the old one as
 * the previous generation, and drafted publications finished while writes go on. fnMatches and
 * prExpectAfterARebuild confirm the database agrees with backup plus journal.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#include "RecoveryTestSupport.h"

namespace {

// The refusal Execute and BeginBatch give once the object has stopped being ready.
const QString cNotReady = QStringLiteral("Local database recovery is required; restart and check recovery files");

// The journal's statements as recorded on disk, with the history loaded.
class ProtectedWriteTest : public RecoveryTest
{
protected:
    // prLoadHistory fills backup payload, digest and journal together; only the journal part is
    // returned here.
    TJournalLoad fnJournalNow()
    {
        TBackupPayload payload;
        QString digest;
        TJournalLoad load;
        prLoadHistory(payload, digest, load);
        return load;
    }
    // True when the live database equals what the current backup and journal entries describe,
    // checked against the backup's digest.
    bool fnMatches()
    {
        TBackupPayload payload;
        QString digest;
        TJournalLoad load;
        prLoadHistory(payload, digest, load);
        return TSQLiteRecovery::MatchesBackup(FConnection, payload, load.FEntries, digest);
    }
};

}  // namespace

TEST_F(ProtectedWriteTest, AHostileBoundValueIsJournaledAsALiteralAndReplaysIdentically)
{
    // Holds a quote, a comment start, a newline, '?', ':a' and '$b' placeholder look-alikes, a NUL
    // and non-ASCII text, so any textual substitution would break it.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --\n?:a $b") + QChar(0) + QStringLiteral("식권😀");
    TSqliteStatement statement;
    ASSERT_TRUE(FConnection.fnPrepare(
        QStringLiteral("INSERT INTO t(k,v) VALUES (:key, '?:not a parameter' || /* ? */ :value) -- ?"), statement));
    ASSERT_TRUE(statement.fnBind(QStringLiteral(":key"), hostile));
    ASSERT_TRUE(statement.fnBind(QStringLiteral(":value"), QByteArray("\x00\xFF'", 3)));
    const TRecoveryResult written = FRecovery->Execute(statement);
    ASSERT_TRUE(written) << written.fnMessage().toStdString();

    TSqliteStatement more;
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("INSERT INTO t(k,v) VALUES (?2,?1)"), more));
    // 1e308 * 10 overflows to infinity; the journal below spells it 9.0e999, a literal SQLite
    // reads back as infinity.
    ASSERT_TRUE(more.fnBind(1, 1e308 * 10));
    ASSERT_TRUE(more.fnBind(2, QStringLiteral("inf")));
    // The second statement, an UPDATE that matches no row, joins the same journal entry with a row
    // count of 0.
    ASSERT_TRUE(FRecovery->Execute(more, QStringLiteral("UPDATE t SET v=v||'' WHERE k='none'")));
    TSqliteStatement numbers;
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("INSERT INTO t(k,v) VALUES (?,?)"), numbers));
    // INT64_MIN must come out as the plain literal -9223372036854775808, with no minus applied to
    // an out-of-range positive.
    ASSERT_TRUE(numbers.fnBind(1, int64_t{-9223372036854775807LL - 1}));
    ASSERT_TRUE(numbers.fnBind(2, 0.1));
    ASSERT_TRUE(FRecovery->Execute(numbers));
    TSqliteStatement nothing = fnInsert(QStringLiteral("null"), nullptr);
    ASSERT_TRUE(FRecovery->Execute(nothing));

    const TJournalLoad load = fnJournalNow();
    ASSERT_EQ(load.FEntries.size(), 4u);
    const QString first = load.FEntries[0].FStatements.at(0).FSql;
    EXPECT_EQ(first.toStdString(),
              "INSERT INTO t(k,v) VALUES (CAST(X'" + hostile.toUtf8().toHex().toUpper().toStdString() +
                  "' AS TEXT), '?:not a parameter' || /* ? */ X'00FF27') -- ?\r\n");
    const TJournalStatements& second = load.FEntries[1].FStatements;
    ASSERT_EQ(second.size(), 2u);
    // Numbered parameters ?2 and ?1 are filled by number, not by their order in the SQL.
    EXPECT_EQ(second[0].FSql, QStringLiteral("INSERT INTO t(k,v) VALUES ('inf',9.0e999)\r\n"));
    EXPECT_EQ(second[0].FRows, 1);
    EXPECT_EQ(second[1].FRows, 0);
    EXPECT_EQ(load.FEntries[2].FStatements.at(0).FSql,
              QStringLiteral("INSERT INTO t(k,v) VALUES (-9223372036854775808,0.1)\r\n"));
    EXPECT_EQ(load.FEntries[3].FStatements.at(0).FSql,
              QStringLiteral("INSERT INTO t(k,v) VALUES ('null',NULL)\r\n"));
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("4"));
    EXPECT_TRUE(fnMatches());
    // The state table's sequence counts one per journal entry, so four protected writes leave it
    // at 4.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT sequence FROM __pca_recovery_state")), QStringLiteral("4"));
}

TEST_F(ProtectedWriteTest, RefusalsLeaveNoTransactionOpen)
{
    TSqliteStatement unbound;
    // Only parameter 1 of 2 is bound, and Execute refuses a statement left with a parameter.
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("INSERT INTO t(k,v) VALUES (?,?)"), unbound));
    ASSERT_TRUE(unbound.fnBind(1, QStringLiteral("k")));
    EXPECT_EQ(FRecovery->Execute(unbound).fnMessage(), QStringLiteral("Protected writes must not use SQL parameters"));
    EXPECT_FALSE(FConnection.fnInTransaction());

    TSqliteStatement plain = fnInsert(QStringLiteral("k"), int64_t{1});
    // The follow-up SQL passed as the second argument may not hold a parameter either.
    EXPECT_EQ(FRecovery->Execute(plain, QStringLiteral("DELETE FROM t WHERE k=?")).fnMessage(),
              QStringLiteral("Protected writes must not use SQL parameters"));
    EXPECT_FALSE(FConnection.fnInTransaction());

    // A transaction opened outside the recovery object makes Execute refuse rather than nest
    // inside it.
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("BEGIN")));
    EXPECT_EQ(FRecovery->Execute(plain).fnMessage(), QStringLiteral("Nested unprotected SQLite transaction"));
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("ROLLBACK")));

    // None of the three refusals wrote a journal entry or cost the object its readiness.
    EXPECT_TRUE(fnJournalNow().FEntries.empty());
    EXPECT_TRUE(FRecovery->Ready());
}

// One flush makes the whole line durable before the commit; a crash between
// the halves leaves a torn line, which the next start drops.
TEST_F(ProtectedWriteTest, AProtectedWriteIsTwoHalvesFlushedOnceThenTheCommit)
{
    TFaultTrace trace(FDir.fnPath());
    TSqliteStatement statement = fnInsert(QStringLiteral("a"), int64_t{1});
    ASSERT_TRUE(FRecovery->Execute(statement));
    const QString journal = QStringLiteral("QXMTChecker.db3_1.recovery.journal");
    // fnSteps keeps only the steps whose text starts with one of the given prefixes. The expected
    // order is a truncate, a write, the "journal-partial" phase, a second write, a single fsync,
    // and only then the commit phases.
    EXPECT_EQ(trace.fnSteps({QStringLiteral("phase"), QStringLiteral("write ") + journal,
                             QStringLiteral("fsync ") + journal, QStringLiteral("truncate")}),
              QStringList({QStringLiteral("phase before-publish"), QStringLiteral("truncate ") + journal,
                           QStringLiteral("write ") + journal, QStringLiteral("phase journal-partial"),
                           QStringLiteral("write ") + journal, QStringLiteral("fsync ") + journal,
                           QStringLiteral("phase after-publish"),
                           QStringLiteral("phase before-db-commit"), QStringLiteral("phase after-db-commit")}));
    EXPECT_EQ(FRecovery->fnJournalCount(), 1);
    // The recorded journal size must equal the file's size on disk after the write.
    EXPECT_EQ(FRecovery->fnJournalSize(), fnRead(fnJournal()).size());
}

// A journal that a write had to create is a new name in the folder: the
// folder is flushed before the commit, or a power cut could drop the whole
// file with the line the commit relies on.
TEST_F(ProtectedWriteTest, AJournalCreatedByAWriteHasItsFolderFlushedBeforeTheCommit)
{
    // Removing the journal makes the next write create it anew.
    ASSERT_TRUE(QFile::remove(fnJournal()));
    TFaultTrace trace(FDir.fnPath());
    TSqliteStatement statement = fnInsert(QStringLiteral("a"), int64_t{1});
    ASSERT_TRUE(FRecovery->Execute(statement));
    EXPECT_EQ(trace.fnSteps({QStringLiteral("folder-fsync"), QStringLiteral("phase before-db-commit")}),
              QStringList({QStringLiteral("folder-fsync ."), QStringLiteral("phase before-db-commit")}));

    // An append to a journal that exists adds no name and flushes no folder.
    TFaultTrace second(FDir.fnPath());
    TSqliteStatement next = fnInsert(QStringLiteral("b"), int64_t{2});
    ASSERT_TRUE(FRecovery->Execute(next));
    // The second write only appends to a journal that already exists, so no folder is flushed.
    EXPECT_EQ(second.fnSteps({QStringLiteral("folder-fsync")}), QStringList());
}

// On the agent's write-ahead-log connection a use flushes its journal line
// once and the log once, and a batch of uses (a group commit) no more. The
// SQLite file hook is process-wide, so the count runs in a child of its own.
TEST_F(ProtectedWriteTest, AUseOrABatchOfUsesFlushesTheJournalOnceAndTheLogOnce)
{
    // Run in a child through EXPECT_EXIT because the SQLite fault hook installed here is
    // process-wide. Exit codes 2 to 7 say which step failed, and 1 says the counted flushes
    // differed.
    const auto count = [this] {
        prInstallSqliteFaultVfs();
        TSqliteConnection wal;
        TSqliteOpenOptions options;
        options.FWriteAheadLog = true;
        if (!wal.fnOpen(fnDatabase(), options))
            std::_Exit(2);
        const auto use = [this, &wal](const QString& key) {
            TSqliteStatement insert;
            return wal.fnPrepare(QStringLiteral("INSERT INTO t(k,v) VALUES (?,1)"), insert) &&
                   insert.fnBind(1, key) && FRecovery->Execute(insert);
        };
        // A first use outside any trace, so the two counted cases see only uses made after it.
        if (!use(QStringLiteral("warm")))
            std::_Exit(3);
        // Exactly one journal fsync and one WAL fsync, with no folder flush, for a single use and
        // for a batch of five alike.
        const QStringList expected = {QStringLiteral("fsync QXMTChecker.db3_1.recovery.journal"),
                                      QStringLiteral("fsync QXMTChecker.db3_1-wal")};
        QStringList single;
        {
            TFaultTrace trace(FDir.fnPath());
            if (!use(QStringLiteral("one")))
                std::_Exit(4);
            single = trace.fnSteps({QStringLiteral("fsync"), QStringLiteral("folder-fsync")});
        }
        QStringList batch;
        {
            TFaultTrace trace(FDir.fnPath());
            if (!FRecovery->BeginBatch(&wal))
                std::_Exit(5);
            for (int i = 0; i < 5; ++i) {
                if (!use(QStringLiteral("batch%1").arg(i)))
                    std::_Exit(6);
            }
            if (!FRecovery->CommitBatch())
                std::_Exit(7);
            batch = trace.fnSteps({QStringLiteral("fsync"), QStringLiteral("folder-fsync")});
        }
        std::fprintf(stderr, "single: %s\nbatch: %s\n", qPrintable(single.join(QStringLiteral(", "))),
                     qPrintable(batch.join(QStringLiteral(", "))));
        std::_Exit(single == expected && batch == expected ? 0 : 1);
    };
    EXPECT_EXIT(count(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ProtectedWriteTest, AFailedCommitLeavesTheObjectNotReadyAndTheLineForRollForward)
{
    TFaultTrace trace(FDir.fnPath());
    // Failing the "before-db-commit" phase means the journal line is already flushed when the
    // commit is abandoned.
    trace.prFailAt(QStringLiteral("phase before-db-commit"));
    TSqliteStatement statement = fnInsert(QStringLiteral("a"), int64_t{1});
    EXPECT_FALSE(FRecovery->Execute(statement));
    EXPECT_FALSE(FRecovery->Ready());
    EXPECT_FALSE(FConnection.fnInTransaction());
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("0"));
    // The row is absent but its journal line remains, for the next start to roll forward.
    EXPECT_EQ(fnJournalNow().FEntries.size(), 1u);
    TSqliteStatement next = fnInsert(QStringLiteral("b"), int64_t{2});
    // A not-ready object refuses both single writes and new batches with cNotReady until
    // restarted.
    EXPECT_EQ(FRecovery->Execute(next).fnMessage(), cNotReady);
    EXPECT_EQ(FRecovery->BeginBatch(&FConnection).fnMessage(), cNotReady);
}

TEST_F(ProtectedWriteTest, AFailedAppendIsCutBackSoNoRefusedWriteRollsForward)
{
    TSqliteStatement first = fnInsert(QStringLiteral("a"), int64_t{1});
    ASSERT_TRUE(FRecovery->Execute(first));
    const QByteArray before = fnRead(fnJournal());

    TFaultTrace trace(FDir.fnPath());
    // The journal flush fails; Execute reports the fault's code 5 and must restore the journal to
    // its bytes from before the append.
    trace.prFailAt(QStringLiteral("fsync QXMTChecker.db3_1.recovery.journal"));
    TSqliteStatement second = fnInsert(QStringLiteral("b"), int64_t{2});
    EXPECT_EQ(FRecovery->Execute(second).fnCode(), 5);
    EXPECT_EQ(fnRead(fnJournal()), before);
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("1"));
    // A cleanly cut-back append keeps the object ready, and the next write journals as the second
    // entry.
    EXPECT_TRUE(FRecovery->Ready());
    EXPECT_TRUE(fnMatches());

    TSqliteStatement third = fnInsert(QStringLiteral("c"), int64_t{3});
    ASSERT_TRUE(FRecovery->Execute(third));
    EXPECT_EQ(fnJournalNow().FEntries.size(), 2u);
    EXPECT_TRUE(fnMatches());
}

TEST_F(ProtectedWriteTest, AFailedCutBackLeavesTheObjectNotReady)
{
    TFaultTrace trace(FDir.fnPath());
    const QString journal = QStringLiteral("QXMTChecker.db3_1.recovery.journal");
    trace.prFailAt(QStringLiteral("fsync ") + journal);
    // The line's flush fails, and so does the cut back after it.
    trace.prFailAt(QStringLiteral("truncate ") + journal, 2);
    TSqliteStatement first = fnInsert(QStringLiteral("a"), int64_t{1});
    EXPECT_FALSE(FRecovery->Execute(first));
    EXPECT_FALSE(FRecovery->Ready());
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("0"));
    TSqliteStatement next = fnInsert(QStringLiteral("b"), int64_t{2});
    EXPECT_EQ(FRecovery->Execute(next).fnMessage(), cNotReady);
}

// What a large batch committed leaves the write-ahead log, and what a small one does.
TEST_F(ProtectedWriteTest, ALargeBatchIsCheckpointedAndTheLogTruncated)
{
    // As the agent's connections keep it.
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("PRAGMA journal_mode=WAL")));
    const QString wal = fnDatabase() + QStringLiteral("-wal");
    // 10 statements leave the WAL file non-empty after the commit; 300 must leave it truncated to
    // zero bytes, the check dividing at 256 statements.
    for (const int statements : {10, 300}) {
        SCOPED_TRACE(statements);
        ASSERT_TRUE(FRecovery->BeginBatch(&FConnection));
        for (int i = 0; i < statements; ++i) {
            TSqliteStatement insert =
                fnInsert(QStringLiteral("k%1-%2").arg(statements).arg(i), QString(200, QLatin1Char('x')));
            ASSERT_TRUE(FRecovery->Execute(insert));
        }
        ASSERT_TRUE(FRecovery->CommitBatch());
        EXPECT_EQ(QFileInfo(wal).size() == 0, statements >= 256) << QFileInfo(wal).size();
    }
    EXPECT_TRUE(fnMatches());
}

TEST_F(ProtectedWriteTest, ABatchUndoesAFailedStatementAndJournalsTheRest)
{
    ASSERT_TRUE(FRecovery->BeginBatch(&FConnection));
    TSqliteStatement a = fnInsert(QStringLiteral("a"), int64_t{1});
    TSqliteStatement duplicate = fnInsert(QStringLiteral("a"), int64_t{2});
    TSqliteStatement b = fnInsert(QStringLiteral("b"), int64_t{3});
    EXPECT_TRUE(FRecovery->Execute(a));
    const TRecoveryResult failed = FRecovery->Execute(duplicate);
    EXPECT_EQ(failed.fnKind(), TRecoveryResult::rkDatabase);
    // The duplicate key fails inside the batch with SQLite's primary-key constraint code; the
    // batch goes on without it.
    EXPECT_EQ(failed.fnCode(), 1555);  // SQLITE_CONSTRAINT_PRIMARYKEY
    // The UPDATE adds 10 to both rows, so the entry holds a, b and the UPDATE with 2 rows (three
    // statements), and the table ends a1+10 and b3+10, that is "a11,b13".
    EXPECT_TRUE(FRecovery->Execute(b, QStringLiteral("UPDATE t SET v=v+10")));
    const TRecoveryResult committed = FRecovery->CommitBatch();
    ASSERT_TRUE(committed) << committed.fnMessage().toStdString();

    const TJournalLoad load = fnJournalNow();
    ASSERT_EQ(load.FEntries.size(), 1u);
    const TJournalStatements& statements = load.FEntries[0].FStatements;
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[2].FRows, 2);
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT group_concat(k||v) FROM (SELECT k,v FROM t ORDER BY k)")),
              QStringLiteral("a11,b13"));
    EXPECT_TRUE(fnMatches());

    // With the batch already committed there is none to commit; RollbackBatch with no batch leaves
    // the object ready.
    EXPECT_EQ(FRecovery->CommitBatch().fnMessage(), QStringLiteral("No SQLite batch"));
    FRecovery->RollbackBatch();
    EXPECT_TRUE(FRecovery->Ready());
}

TEST_F(ProtectedWriteTest, ABatchWhoseTransactionWentAwayIsSpoilt)
{
    ASSERT_TRUE(FRecovery->BeginBatch(&FConnection));
    // A second BeginBatch while one is open is refused.
    EXPECT_EQ(FRecovery->BeginBatch(&FConnection).fnMessage(), QStringLiteral("Invalid/nested SQLite batch"));
    TSqliteConnection other;
    ASSERT_TRUE(TSQLiteRecovery::OpenDirect(fnDatabase(), false, other));
    TSqliteStatement elsewhere;
    ASSERT_TRUE(other.fnPrepare(QStringLiteral("DELETE FROM t"), elsewhere));
    // A statement prepared on another connection cannot join the batch.
    EXPECT_EQ(FRecovery->Execute(elsewhere).fnMessage(), QStringLiteral("SQLite batch connection changed"));
    // Rolling back behind the recovery object's back spoils the batch: Execute and CommitBatch
    // report it, and afterwards a new batch may begin.
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("ROLLBACK")));
    TSqliteStatement a = fnInsert(QStringLiteral("a"), int64_t{1});
    EXPECT_EQ(FRecovery->Execute(a).fnMessage(), QStringLiteral("SQLite batch transaction was rolled back"));
    EXPECT_EQ(FRecovery->CommitBatch().fnMessage(), QStringLiteral("SQLite batch rolled back after a failed statement"));
    EXPECT_TRUE(FRecovery->BeginBatch(&FConnection)) << "the spoilt batch has ended";
    FRecovery->RollbackBatch();
}

// A batch that would fill the journal by itself (a downloaded list) is
// published at once rather than kept as one huge line.
TEST_F(ProtectedWriteTest, ABatchAsLargeAsAFullJournalPublishes)
{
    // 499 statements commit as one more journal entry; 500 publish at once, leaving the count at 0
    // and the journal empty.
    for (const int statements : {499, 500}) {
        SCOPED_TRACE(statements);
        const int32_t entriesBefore = FRecovery->fnJournalCount();
        ASSERT_TRUE(FRecovery->BeginBatch(&FConnection));
        for (int i = 0; i < statements; ++i) {
            TSqliteStatement insert = fnInsert(QStringLiteral("k%1-%2").arg(statements).arg(i), int64_t{i});
            ASSERT_TRUE(FRecovery->Execute(insert));
        }
        ASSERT_TRUE(FRecovery->CommitBatch());
        const bool published = statements >= 500;
        EXPECT_EQ(FRecovery->fnJournalCount(), published ? 0 : entriesBefore + 1);
        EXPECT_EQ(fnRead(fnJournal()).isEmpty(), published);
    }
    EXPECT_TRUE(fnMatches());
}

// A downloaded list stored in parts: a part with more to come journals even
// past the limit, and the run's last part publishes one backup for them all.
TEST_F(ProtectedWriteTest, AFullJournalWaitsForTheLastPartOfARun)
{
    const int64_t size = fnRead(fnJournal()).size();
    // Sets the object's journal bookkeeping to the current size with a count of 500, so the next
    // commit finds a full journal.
    FRecovery->prSetJournal(size, 500);
    for (const bool moreParts : {true, true, false}) {
        ASSERT_TRUE(FRecovery->BeginBatch(&FConnection));
        TSqliteStatement insert = fnInsert(QStringLiteral("part%1").arg(FRecovery->fnJournalCount()), int64_t{1});
        ASSERT_TRUE(FRecovery->Execute(insert));
        // Passing true for more parts journals even past the limit; the last part, with false,
        // publishes and empties the journal.
        const TRecoveryResult committed = FRecovery->CommitBatch(moreParts);
        ASSERT_TRUE(committed) << committed.fnMessage().toStdString();
        EXPECT_EQ(fnRead(fnJournal()).isEmpty(), !moreParts);
    }
    EXPECT_EQ(FRecovery->fnJournalCount(), 0);
    EXPECT_TRUE(fnMatches());
}

// The previous generation takes the backup's bytes as they lie on disk: the
// backup this object wrote is neither read again nor copied.
TEST_F(ProtectedWriteTest, APublicationKeepsThePreviousBackupWithoutCopyingIt)
{
    TSqliteStatement insert = fnInsert(QStringLiteral("a"), int64_t{1});
    ASSERT_TRUE(FRecovery->Execute(insert));
    const QByteArray backup = fnRead(fnBackup());
    const QByteArray journal = fnRead(fnJournal());
    TFaultTrace trace(FDir.fnPath());
    // The trace shows no write to previous.json, so the previous generation is the old backup's
    // own bytes, as the comparison just after also checks.
    const TRecoveryResult published = FRecovery->Rebaseline(false);
    ASSERT_TRUE(published) << published.fnMessage().toStdString();
    const QString previous = QStringLiteral("QXMTChecker.db3_1.recovery.previous.json");
    const QStringList steps = trace.fnSteps({QStringLiteral("write ") + previous});
    EXPECT_EQ(steps, QStringList()) << steps.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(fnRead(fnDatabase() + QStringLiteral(".recovery.previous.json")), backup);
    // The previous journal likewise holds the old journal's bytes, while the new backup differs
    // and the new journal starts empty.
    EXPECT_EQ(fnRead(fnDatabase() + QStringLiteral(".recovery.previous.journal")), journal);
    EXPECT_NE(fnRead(fnBackup()), backup);
    EXPECT_TRUE(fnRead(fnJournal()).isEmpty());
}

// A backup drafted while the store goes on: the draft dumps a snapshot with
// one use in it, two uses are written while it is dumped and one more before
// it is put in place. The three come after it in the journal, chained on.
// Stopped at each step of putting it in place, a restart still holds all four.
class DraftPublicationTest : public ProtectedWriteTest
{
protected:
    void SetUp() override
    {
        ProtectedWriteTest::SetUp();
        // WAL mode lets writes go on while the draft reads its snapshot.
        ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("PRAGMA journal_mode=WAL")));
    }
    // Drafts a backup around the writes; the fault hook fails the named step of putting it in place.
    TRecoveryResult fnDraftAroundWrites(const QString& failedStep, bool& done)
    {
        // "a" is in the database before the draft begins, so the draft's snapshot holds it.
        prUse(QStringLiteral("a"));
        TPublicationDraft draft;
        EXPECT_TRUE(FRecovery->BeginPublication(draft));
        prUse(QStringLiteral("b"));
        prUse(QStringLiteral("c"));
        // "b" and "c" land between the draft's start and its build, and "d" after the build, so
        // all three must be chained into the journal after the draft.
        EXPECT_TRUE(TSQLiteRecovery::BuildPublication(draft));
        prUse(QStringLiteral("d"));
        TFaultTrace trace(FDir.fnPath());
        // An empty step means no fault is armed and the draft is put fully in place.
        if (!failedStep.isEmpty())
            trace.prFailAt(failedStep);
        return FRecovery->FinishPublication(FConnection, draft, done);
    }
    // A restart from the files alone, the database rebuilt from backup and journal.
    void prExpectAfterARebuild(const QString& keys)
    {
        prStop();
        ASSERT_TRUE(QFile::remove(fnDatabase()));
        // The WAL and shared-memory side files may not exist, so those removals are not checked.
        QFile::remove(fnDatabase() + QStringLiteral("-wal"));
        QFile::remove(fnDatabase() + QStringLiteral("-shm"));
        // prStart rebuilds from backup and journal only, so the keys read back show what the files
        // alone preserve.
        prStart();
        EXPECT_EQ(fnScalar(QStringLiteral("SELECT group_concat(k,'') FROM (SELECT k FROM t ORDER BY k)")), keys);
    }
};

TEST_F(DraftPublicationTest, TheWritesMadeMeanwhileAreChainedOnAfterTheDraft)
{
    const QByteArray backupBefore = fnRead(fnBackup());
    bool done = false;
    const TRecoveryResult finished = fnDraftAroundWrites(QString(), done);
    ASSERT_TRUE(finished) << finished.fnMessage().toStdString();
    EXPECT_TRUE(done);
    EXPECT_TRUE(FRecovery->Ready());
    // The three writes made while the draft was built form the new journal: b, c and d.
    EXPECT_EQ(FRecovery->fnJournalCount(), 3);
    EXPECT_EQ(fnJournalNow().FEntries.size(), 3u);
    // The backup that stood before the draft became the previous generation.
    EXPECT_EQ(fnRead(fnDatabase() + QStringLiteral(".recovery.previous.json")), backupBefore);
    EXPECT_TRUE(fnMatches());
    prUse(QStringLiteral("e"));
    EXPECT_TRUE(fnMatches());
    prExpectAfterARebuild(QStringLiteral("abcde"));
}

class DraftPublicationStopTest : public DraftPublicationTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(DraftPublicationStopTest, AStopWhileTheDraftIsPutInPlaceLosesNoWrite)
{
    bool done = true;
    // The fault fails the named step, so FinishPublication fails and reports done as false.
    EXPECT_FALSE(fnDraftAroundWrites(QString::fromLatin1(GetParam()), done));
    EXPECT_FALSE(done);
    // The next start sorts the files out, from the database as it stands.
    prStop();
    prStart();
    // A plain restart keeps all four writes, and so does a rebuild from the files alone.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT group_concat(k,'') FROM (SELECT k FROM t ORDER BY k)")),
              QStringLiteral("abcd"));
    prExpectAfterARebuild(QStringLiteral("abcd"));
}

INSTANTIATE_TEST_SUITE_P(Steps, DraftPublicationStopTest,
                         ::testing::Values("phase before-publish", "phase after-publish",
                                           "rename QXMTChecker.db3_1.recovery.journal", "phase before-db-commit"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The parameters hold spaces, so each row is named by its index.
                             return std::string(info.index == 0   ? "BeforeTheBackup"
                                                : info.index == 1 ? "AfterTheBackup"
                                                : info.index == 2 ? "BeforeTheJournal"
                                                                  : "BeforeTheCommit");
                         });

// Another publication between the draft's start and its end: the draft is
// dropped with its file, and the store goes on from the other one.
TEST_F(DraftPublicationTest, ADraftOvertakenByAnotherPublicationIsDropped)
{
    prUse(QStringLiteral("a"));
    TPublicationDraft draft;
    ASSERT_TRUE(FRecovery->BeginPublication(draft));
    ASSERT_TRUE(TSQLiteRecovery::BuildPublication(draft));
    const QString temporary = draft.FTemporary;
    ASSERT_TRUE(QFileInfo::exists(temporary));
    // Another publication lands after the draft was built, so the draft is stale.
    ASSERT_TRUE(FRecovery->Rebaseline(false));
    const QByteArray backup = fnRead(fnBackup());
    bool done = true;
    // Finishing a stale draft still succeeds, reports done as false, removes the draft's temporary
    // file and leaves the other publication's backup in place.
    ASSERT_TRUE(FRecovery->FinishPublication(FConnection, draft, done));
    EXPECT_FALSE(done);
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_EQ(fnRead(fnBackup()), backup);
    EXPECT_TRUE(fnMatches());
}

TEST_F(ProtectedWriteTest, AFullJournalMakesTheBatchCommitPublish)
{
    const int64_t size = fnRead(fnJournal()).size();
    // Marks the journal as already holding 500 entries.
    FRecovery->prSetJournal(size, 500);
    TSqliteStatement single = fnInsert(QStringLiteral("a"), int64_t{1});
    ASSERT_TRUE(FRecovery->Execute(single));
    // A single write past the limit still journals, giving 501; only the batch commit below
    // publishes.
    EXPECT_EQ(FRecovery->fnJournalCount(), 501);

    TFaultTrace trace(FDir.fnPath());
    ASSERT_TRUE(FRecovery->BeginBatch(&FConnection));
    TSqliteStatement b = fnInsert(QStringLiteral("b"), int64_t{2});
    ASSERT_TRUE(FRecovery->Execute(b));
    const TRecoveryResult committed = FRecovery->CommitBatch();
    ASSERT_TRUE(committed) << committed.fnMessage().toStdString();

    const QString base = QStringLiteral("QXMTChecker.db3_1");
    // Old backup and journal are renamed to the previous generation first, then the new backup,
    // then the emptied journal, all before the database commit.
    EXPECT_EQ(trace.fnSteps({QStringLiteral("rename"), QStringLiteral("phase before"), QStringLiteral("phase after")}),
              QStringList({QStringLiteral("rename ") + base + QStringLiteral(".recovery.previous.json"),
                           QStringLiteral("rename ") + base + QStringLiteral(".recovery.previous.journal"),
                           QStringLiteral("phase before-publish"),
                           QStringLiteral("rename ") + base + QStringLiteral(".recovery.json"),
                           QStringLiteral("phase after-publish"),
                           QStringLiteral("rename ") + base + QStringLiteral(".recovery.journal"),
                           QStringLiteral("phase before-db-commit"), QStringLiteral("phase after-db-commit")}));
    EXPECT_EQ(FRecovery->fnJournalCount(), 0);
    EXPECT_TRUE(fnRead(fnJournal()).isEmpty());
    EXPECT_FALSE(fnRead(fnDatabase() + QStringLiteral(".recovery.previous.journal")).isEmpty());
    TBackupPayload payload;
    QString digest;
    TJournalLoad load;
    prLoadHistory(payload, digest, load);
    // The published backup's sequence is 2 here.
    EXPECT_EQ(payload.FSequence, 2);
    // The new backup alone, with no journal entries, matches the database and the recovery state
    // table.
    EXPECT_TRUE(TSQLiteRecovery::MatchesBackup(FConnection, payload, {}, digest));
    bool matches = false;
    ASSERT_TRUE(RecoveryStateMatchesPayload(FConnection, payload, digest, matches));
    EXPECT_TRUE(matches);
    EXPECT_TRUE(FRecovery->Ready());
}

TEST_F(ProtectedWriteTest, PublishingTwiceChainsTheGenerations)
{
    TBackupPayload first;
    QString firstDigest;
    TJournalLoad load;
    prLoadHistory(first, firstDigest, load);
    ASSERT_TRUE(FRecovery->Rebaseline(false));
    TBackupPayload second;
    QString secondDigest;
    prLoadHistory(second, secondDigest, load);
    // Each publication raises the sequence by one and names the digest of the backup it replaces
    // as its parent.
    EXPECT_EQ(second.FSequence, first.FSequence + 1);
    EXPECT_EQ(second.FParent, firstDigest);
    TBackupPayload previous;
    QString previousDigest;
    ASSERT_TRUE(FRecovery->LoadBackup(fnDatabase() + QStringLiteral(".recovery.previous.json"), previous,
                                      previousDigest));
    EXPECT_EQ(previousDigest, firstDigest);
    // Nothing was journaled before publishing, so the previous journal exists but is empty.
    EXPECT_TRUE(fnRead(fnDatabase() + QStringLiteral(".recovery.previous.journal")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(fnDatabase() + QStringLiteral(".recovery.previous.journal")));
}

// A database kept in UTF-16 journals a bound text as the bytes it stores,
// through SQLite's own literal, not as a quoted UTF-8 text.
TEST(ProtectedWriteEncodingTest, AUtf16DatabaseJournalsTheStoredBytesOfAText)
{
    TTestDir dir;
    const QString database = dir.fnFile(QStringLiteral("QXMTChecker.db3_1"));
    {
        TSqliteConnection creator;
        ASSERT_TRUE(TSQLiteRecovery::OpenDirect(database, true, creator));
        // Set before the table is created, so text in this database is stored as UTF-16LE.
        ASSERT_TRUE(creator.fnExecute(QStringLiteral("PRAGMA encoding='UTF-16le'")));
        ASSERT_TRUE(creator.fnExecute(QStringLiteral("CREATE TABLE t(k TEXT PRIMARY KEY, v)")));
    }
    TRecoveryUnderTest recovery(database);
    // The lock is taken before Prepare, which the other tests leave to the fixture.
    ASSERT_TRUE(recovery.fnOwnLock());
    ASSERT_TRUE(recovery.Prepare());
    TSqliteConnection connection;
    ASSERT_TRUE(TSQLiteRecovery::OpenDirect(database, false, connection));
    TSqliteStatement insert;
    ASSERT_TRUE(connection.fnPrepare(QStringLiteral("INSERT INTO t(k,v) VALUES (?,?)"), insert));
    ASSERT_TRUE(insert.fnBind(1, QStringLiteral("abc")));
    ASSERT_TRUE(insert.fnBind(2, int64_t{7}));
    ASSERT_TRUE(recovery.Execute(insert));

    QFile journal(database + QStringLiteral(".recovery.journal"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray line = journal.readAll();
    // "abc" is stored as 61 00 62 00 63 00 in UTF-16LE, and the journal carries exactly those
    // bytes as a hex literal cast to TEXT.
    EXPECT_TRUE(line.contains("VALUES (CAST(X'610062006300' AS TEXT),7)")) << line.constData();
    EXPECT_FALSE(line.contains("'abc'"));
}
