/*
 * Exercises the SQLite wrapper against real database files in a temporary directory. Before each
 * test the SqliteTest fixture opens a.db with omCreate and creates table t, and fnCount reads the
 * row count through a prepared statement. SqliteRenderTest adds a parameter so that one test runs
 * over every TRenderCase row. The tests cover preparing and running statements, open options and
 * file modes, error codes, per-statement change counts, transactions left open, parameter naming
 * and binding, rendered SQL and cached statements that follow a moved connection.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Platform/Sqlite.h"
#include "tests/support/TestSupport.h"

namespace {

class SqliteTest : public ::testing::Test
{
protected:
    // A failing ASSERT here stops the test before its body runs, so each body starts with an open
    // database holding an empty t.
    void SetUp() override
    {
        ASSERT_TRUE(FConnection.fnOpen(FDir.fnFile(QStringLiteral("a.db")), TSqliteConnection::omCreate));
        ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("CREATE TABLE t(k INTEGER PRIMARY KEY, v)")));
    }
    // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value. A
    // failed step is recorded and the column is read anyway.
    int64_t fnCount()
    {
        TSqliteStatement count;
        bool row = false;
        EXPECT_TRUE(FConnection.fnPrepare(QStringLiteral("SELECT count(*) FROM t"), count));
        EXPECT_TRUE(count.fnStep(row));
        return count.fnColumnInt64(0);
    }

    // Declared before FConnection, so the directory is created first and destroyed after the
    // connection.
    TTestDir FDir;
    TSqliteConnection FConnection;
};

struct TRenderCase
{
    const char* FName;
    const char* FSql;
    const char* FRendered;
};

// gtest calls this to print a parameter, so only the case name appears instead of raw bytes.
void PrintTo(const TRenderCase& row, std::ostream* out)
{
    *out << row.FName;
}

class SqliteRenderTest : public SqliteTest, public ::testing::WithParamInterface<TRenderCase>
{
};

}  // namespace

TEST_F(SqliteTest, ATextHoldingASecondStatementIsRefused)
{
    TSqliteStatement statement;
    // The text holds a full second statement after the semicolon, so preparing fails and leaves
    // the statement unprepared.
    EXPECT_FALSE(FConnection.fnPrepare(QStringLiteral("INSERT INTO t VALUES (1,1); DELETE FROM t"), statement));
    EXPECT_FALSE(statement.fnIsPrepared());
    // A trailing comment and CRLF after the semicolon are not a second statement and are accepted.
    EXPECT_TRUE(FConnection.fnPrepare(QStringLiteral("INSERT INTO t VALUES (1,1); -- done\r\n"), statement));
    EXPECT_TRUE(statement.fnRun());
    EXPECT_EQ(fnCount(), 1);
}

TEST_F(SqliteTest, SharedConnectionsOpenSerializedInWriteAheadLogMode)
{
    // Serialized connections need a library built for thread safety, which is checked first.
    EXPECT_TRUE(fnSqliteThreadSafe());
    TSqliteOpenOptions options;
    options.FSerialized = true;
    options.FWriteAheadLog = true;
    options.FCacheSize = 10000;
    options.FBusyTimeoutMs = 50;
    TSqliteConnection shared;
    ASSERT_TRUE(shared.fnOpen(FDir.fnFile(QStringLiteral("a.db")), options));
    const auto pragma = [&shared](const char* name) {
        TSqliteStatement statement;
        bool row = false;
        EXPECT_TRUE(shared.fnPrepare(QStringLiteral("PRAGMA ") + QLatin1String(name), statement));
        EXPECT_TRUE(statement.fnStep(row));
        return statement.fnColumnText(0);
    };
    // A synchronous value of 2 is FULL in SQLite, and the cache size is read back as it was set.
    EXPECT_EQ(pragma("journal_mode"), QStringLiteral("wal"));
    EXPECT_EQ(pragma("cache_size"), QStringLiteral("10000"));
    EXPECT_EQ(pragma("synchronous"), QStringLiteral("2"));
    // Opening for reading and writing never creates a file.
    TSqliteConnection missing;
    // The same options without FCreate fail on a missing file, and the check below shows that no
    // file was left behind.
    EXPECT_FALSE(missing.fnOpen(FDir.fnFile(QStringLiteral("missing.db")), options));
    EXPECT_FALSE(QFile::exists(FDir.fnFile(QStringLiteral("missing.db"))));
}

// The tickets in a database are vouchers: the file and the journals the
// library makes beside it are their owner's only, also a file found wider.
TEST_F(SqliteTest, TheDatabaseAndItsJournalsAreTheirOwnersOnly)
{
    const QString path = FDir.fnFile(QStringLiteral("a.db"));
    // 0600 is read and write for the owner only.
    EXPECT_EQ(fnFileMode(path), 0600);
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("BEGIN")));
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("INSERT INTO t(v) VALUES (1)")));
    // The rollback journal exists only while the transaction is open, so its mode is checked
    // between BEGIN and COMMIT.
    EXPECT_EQ(fnFileMode(path + QStringLiteral("-journal")), 0600);
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("COMMIT")));
    // The fixture connection is replaced by an empty one before the file's mode is widened and the
    // file is opened again.
    FConnection = TSqliteConnection();

    // Read access for others widens the file, and opening it again must narrow it back to 0600.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    TSqliteConnection again;
    ASSERT_TRUE(again.fnOpen(path, TSqliteConnection::omReadWrite));
    EXPECT_EQ(fnFileMode(path), 0600);
    TSqliteOpenOptions shared;
    shared.FCreate = true;
    shared.FWriteAheadLog = true;
    TSqliteConnection logged;
    // b.db is opened in WAL mode with create set; after the first write the -wal and -shm files
    // beside it must also be 0600.
    ASSERT_TRUE(logged.fnOpen(FDir.fnFile(QStringLiteral("b.db")), shared));
    ASSERT_TRUE(logged.fnExecute(QStringLiteral("CREATE TABLE t(v)")));
    EXPECT_EQ(fnFileMode(FDir.fnFile(QStringLiteral("b.db-wal"))), 0600);
    EXPECT_EQ(fnFileMode(FDir.fnFile(QStringLiteral("b.db-shm"))), 0600);
}

TEST_F(SqliteTest, FailuresCarryTheExtendedCode)
{
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("INSERT INTO t VALUES (1,1)")));
    const TSqliteResult duplicate = FConnection.fnExecute(QStringLiteral("INSERT INTO t VALUES (1,2)"));
    // The extended code keeps the primary code in its low byte: 1555 = 6 × 256 + 19, so
    // fnPrimaryCode gives 19.
    EXPECT_EQ(duplicate.FCode, 1555);  // SQLITE_CONSTRAINT_PRIMARYKEY
    EXPECT_EQ(duplicate.fnPrimaryCode(), 19);
    EXPECT_FALSE(duplicate.fnIsCorrupt());
    EXPECT_FALSE(duplicate.FMessage.isEmpty());

    TSqliteConnection missing;
    // fnOpen returns a TSqliteResult whose code can be read even though the open failed, and the
    // connection stays closed.
    const TSqliteResult refused = missing.fnOpen(FDir.fnFile(QStringLiteral("none.db")), TSqliteConnection::omReadWrite);
    EXPECT_EQ(refused.fnPrimaryCode(), 14);  // SQLITE_CANTOPEN
    EXPECT_FALSE(missing.fnIsOpen());
}

TEST_F(SqliteTest, ChangedRowsBelongToTheStatementItself)
{
    TSqliteStatement insert;
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("INSERT INTO t(v) VALUES (1),(2),(3)"), insert));
    ASSERT_TRUE(insert.fnRun());
    // Each statement keeps its own count. SQLite's connection-wide count would still read 3 after
    // CREATE INDEX, since only INSERT, UPDATE and DELETE set it, yet define reports 0.
    EXPECT_EQ(insert.fnChanges(), 3);
    TSqliteStatement define;
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("CREATE INDEX t_v ON t(v)"), define));
    ASSERT_TRUE(define.fnRun());
    EXPECT_EQ(define.fnChanges(), 0);
    TSqliteStatement none;
    // An update that matches no row also reports 0.
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("UPDATE t SET v=0 WHERE k=99"), none));
    ASSERT_TRUE(none.fnRun());
    EXPECT_EQ(none.fnChanges(), 0);
}

TEST_F(SqliteTest, ATransactionEndingOpenIsRolledBack)
{
    {
        // The transaction object goes out of scope without fnCommit, which must roll the insert
        // back.
        TSqliteTransaction transaction(FConnection);
        ASSERT_TRUE(transaction.fnBegin());
        ASSERT_TRUE(FConnection.fnInTransaction());
        ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("INSERT INTO t VALUES (1,1)")));
    }
    EXPECT_FALSE(FConnection.fnInTransaction());
    EXPECT_EQ(fnCount(), 0);
    TSqliteTransaction transaction(FConnection);
    ASSERT_TRUE(transaction.fnBegin());
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("INSERT INTO t VALUES (1,1)")));
    // A committed transaction keeps its row.
    ASSERT_TRUE(transaction.fnCommit());
    EXPECT_EQ(fnCount(), 1);
}

// Transactions keep their statements: one compiled once runs again after a
// commit that failed and was rolled back.
TEST_F(SqliteTest, TransactionsCompileTheirStatementsOnceAndRecoverFromAFailedCommit)
{
    // Foreign keys are off by default in SQLite. The deferred reference makes a bad row fail only
    // at COMMIT, so the commit itself is what fails.
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral("PRAGMA foreign_keys=ON")));
    ASSERT_TRUE(FConnection.fnExecute(QStringLiteral(
        "CREATE TABLE child(k INTEGER REFERENCES t(k) DEFERRABLE INITIALLY DEFERRED)")));
    const auto insertAndCommit = [this](const char* sql) {
        TSqliteTransaction transaction(FConnection);
        EXPECT_TRUE(transaction.fnBegin());
        EXPECT_TRUE(FConnection.fnExecute(QString::fromLatin1(sql)));
        return static_cast<bool>(transaction.fnCommit());
    };
    ASSERT_TRUE(insertAndCommit("INSERT INTO t VALUES (1,1)"));
    // The first transaction has already compiled BEGIN, its insert and COMMIT, so later counts are
    // measured from here.
    const int64_t compiled = FConnection.fnPrepareCount();
    // Child 99 has no parent row, so the commit fails and the transaction must end rolled back, as
    // the next line checks.
    EXPECT_FALSE(insertAndCommit("INSERT INTO child VALUES (99)"));
    EXPECT_FALSE(FConnection.fnInTransaction());
    // The transaction statements run again after the failure, and a valid child row commits.
    EXPECT_TRUE(insertAndCommit("INSERT INTO child VALUES (1)"));
    // Only the two later inserts and the first ROLLBACK were compiled.
    EXPECT_EQ(FConnection.fnPrepareCount(), compiled + 3);
    TSqliteStatement count;
    bool row = false;
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("SELECT count(*) FROM child"), count));
    ASSERT_TRUE(count.fnStep(row));
    // Only the committed child row is left.
    EXPECT_EQ(count.fnColumnInt64(0), 1);
}

TEST_F(SqliteTest, ParametersAreNamedByIndex)
{
    TSqliteStatement statement;
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("SELECT :a, ?, @b, :a"), statement));
    // The repeated :a is one parameter, so the count is 3.
    EXPECT_EQ(statement.fnParameterCount(), 3);
    EXPECT_EQ(statement.fnParameterName(1), ":a");
    // An anonymous ? has no name. Indexes are 1-based, so 0 and 4, outside 1 to 3, also give an
    // empty name.
    EXPECT_EQ(statement.fnParameterName(2), "");
    EXPECT_EQ(statement.fnParameterName(3), "@b");
    EXPECT_EQ(statement.fnParameterName(0), "");
    EXPECT_EQ(statement.fnParameterName(4), "");
}

TEST_F(SqliteTest, BoundValuesAreKeptAndTypedColumnsReadBack)
{
    TSqliteStatement insert;
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("INSERT INTO t(k,v) VALUES (:k,:v)"), insert));
    EXPECT_EQ(insert.fnParameterCount(), 2);
    // Nothing is bound yet, so the first parameter has no value.
    EXPECT_FALSE(insert.fnBoundValue(1));
    ASSERT_TRUE(insert.fnBind(QStringLiteral(":k"), int64_t{7}));
    ASSERT_TRUE(insert.fnBind(QStringLiteral(":v"), QByteArray("\x00\x01", 2)));
    // Binding an unknown name, or index 3 of a two-parameter statement, fails.
    EXPECT_FALSE(insert.fnBind(QStringLiteral(":none"), nullptr));
    EXPECT_FALSE(insert.fnBind(3, nullptr));
    // The bound value is kept and can be read back before the run.
    EXPECT_EQ(insert.fnBoundValue(1), std::optional<TSqliteValue>(int64_t{7}));
    ASSERT_TRUE(insert.fnRun());
    TSqliteStatement select;
    ASSERT_TRUE(FConnection.fnPrepare(QStringLiteral("SELECT k,v FROM t"), select));
    bool row = false;
    ASSERT_TRUE(select.fnStep(row));
    ASSERT_TRUE(row);
    EXPECT_EQ(select.fnColumnType(0), stInteger);
    EXPECT_EQ(select.fnColumnType(1), stBlob);
    // The blob holds a zero byte and both bytes come back, so its length is not cut at the NUL.
    EXPECT_EQ(select.fnColumnBlob(1), QByteArray("\x00\x01", 2));
}

TEST_P(SqliteRenderTest, PlaceholdersAreReplacedOutsideQuotesAndComments)
{
    TSqliteStatement statement;
    const TSqliteResult prepared = FConnection.fnPrepare(QString::fromUtf8(GetParam().FSql), statement);
    ASSERT_TRUE(prepared) << prepared.FMessage.toStdString();
    QString rendered;
    // The renderer gives each placeholder the text <index>, so the output shows which index each
    // position received.
    ASSERT_TRUE(statement.fnRenderSql([](int index) { return std::optional<QString>(QStringLiteral("<%1>").arg(index)); },
                                      rendered));
    EXPECT_EQ(rendered.toStdString(), GetParam().FRendered);
}

// In Numbered, a bare ? after ?2 and ?1 takes index 3, one past the largest so far; in Named, the
// repeated :a keeps its first index. Single-quoted text with a doubled quote, double quotes,
// square brackets, backticks and both comment forms are left as written. A $ inside a name such as
// a$b is part of that name.
INSTANTIATE_TEST_SUITE_P(
    Forms, SqliteRenderTest,
    ::testing::Values(
        TRenderCase{"Bare", "SELECT ?, ?", "SELECT <1>, <2>"},
        TRenderCase{"Numbered", "SELECT ?2, ?1, ?", "SELECT <2>, <1>, <3>"},
        TRenderCase{"Named", "SELECT :a, @b, $c, :a", "SELECT <1>, <2>, <3>, <1>"},
        TRenderCase{"InsideQuotes", "SELECT '?'':a', \"?\", [:x], `$y`, ? FROM (SELECT 1 AS [?], 2 AS [:x], 3 AS [$y])",
                    "SELECT '?'':a', \"?\", [:x], `$y`, <1> FROM (SELECT 1 AS [?], 2 AS [:x], 3 AS [$y])"},
        TRenderCase{"InsideComments", "SELECT /* ? */ ? -- :a\n, ?", "SELECT /* ? */ <1> -- :a\n, <2>"},
        TRenderCase{"NameWithDollar", "SELECT 1 AS a$b, ?", "SELECT 1 AS a$b, <1>"}),
    [](const ::testing::TestParamInfo<TRenderCase>& info) { return std::string(info.param.FName); });

TEST_F(SqliteTest, AKeptStatementIsCompiledOnceAndHandedOutWithNothingBound)
{
    const QString sql = QStringLiteral("INSERT INTO t(k,v) VALUES (?,?)");
    TSqliteStatement* first = nullptr;
    // fnPrepareCached hands back a pointer owned by the connection, and compiled is read after the
    // first compile.
    ASSERT_TRUE(FConnection.fnPrepareCached(sql, first));
    const int64_t compiled = FConnection.fnPrepareCount();
    ASSERT_TRUE(first->fnBind(1, int64_t{1}));
    ASSERT_TRUE(first->fnBind(2, QStringLiteral("one")));
    ASSERT_TRUE(first->fnRun());

    TSqliteStatement* again = nullptr;
    ASSERT_TRUE(FConnection.fnPrepareCached(sql, again));
    // The same text returns the same statement with no new compile and its earlier bindings
    // cleared.
    EXPECT_EQ(again, first);
    EXPECT_EQ(FConnection.fnPrepareCount(), compiled);
    EXPECT_FALSE(again->fnBoundValue(1));
    EXPECT_FALSE(again->fnBoundValue(2));
    ASSERT_TRUE(again->fnBind(1, int64_t{2}));
    ASSERT_TRUE(again->fnRun());
    // The second insert bound only its first parameter and still added a row.
    EXPECT_EQ(fnCount(), 2);

    // A moved connection hands its kept statements out as its own.
    const int64_t beforeMove = FConnection.fnPrepareCount();
    TSqliteConnection moved = std::move(FConnection);
    TSqliteStatement* afterMove = nullptr;
    ASSERT_TRUE(moved.fnPrepareCached(sql, afterMove));
    // The statement kept by the connection now reports the moved object as its connection, and no
    // compile was needed.
    EXPECT_EQ(afterMove->fnConnection(), &moved);
    EXPECT_EQ(moved.fnPrepareCount(), beforeMove);
    EXPECT_TRUE(moved.fnExecuteCached(QStringLiteral("DELETE FROM t")));
    // fnExecuteCached runs a kept statement with nothing bound: the DELETE succeeds, while the
    // cached insert text is expected to fail.
    EXPECT_FALSE(moved.fnExecuteCached(sql));
    moved.prClose();
    // After prClose no statement is handed out, and the out pointer is set to null.
    EXPECT_FALSE(moved.fnPrepareCached(sql, afterMove));
    EXPECT_EQ(afterMove, nullptr);
}
