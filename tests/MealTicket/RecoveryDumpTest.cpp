#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Agent/MealTicket/uRecoveryJson.h"
#include "RecoveryTestSupport.h"

namespace {

// Databases of the dump tests, each opened fresh in the test's own folder.
class RecoveryDumpTest : public ::testing::Test
{
protected:
    // A failed open is only an EXPECT, so the test keeps going and later steps fail on the
    // returned connection.
    TSqliteConnection fnOpen(const QString& name)
    {
        TSqliteConnection connection;
        EXPECT_TRUE(TSQLiteRecovery::OpenDirect(FDir.fnFile(name), true, connection));
        return connection;
    }
    // Runs the statements in order and stops at the first failure, printing its SQL and the
    // connection's message; an ASSERT in a void helper returns only from the helper, so the
    // calling test continues.
    static void prRun(TSqliteConnection& connection, const QStringList& statements)
    {
        for (const QString& sql : statements) {
            const TSqliteResult result = connection.fnExecute(sql);
            ASSERT_TRUE(result) << sql.toStdString() << ": " << result.FMessage.toStdString();
        }
    }
    // Uses the fixed token, parent and 7 for every dump, so dumps of equal databases can be
    // compared as plain text; on failure the payload is returned as it stands.
    static QString fnDump(TSqliteConnection& connection)
    {
        QString payload;
        const TRecoveryResult built =
            TSQLiteRecovery::BuildPayload(connection, QStringLiteral("TOKEN"), QStringLiteral("PARENT"), 7, payload);
        EXPECT_TRUE(built) << built.fnMessage().toStdString();
        return payload;
    }
    // Rebuilds a new database from a dump, as a restore does.
    TSqliteConnection fnRebuild(const QString& payload, const QString& name)
    {
        TSqliteConnection rebuilt = fnOpen(name);
        const nlohmann::ordered_json object = nlohmann::ordered_json::parse(payload.toStdString());
        QStringList statements;
        for (const auto& statement : object["statements"])
            statements.append(QString::fromStdString(statement.get<std::string>()));
        statements.append(QStringLiteral("PRAGMA user_version=") +
                          QString::fromStdString(object["user_version"].get<std::string>()));
        statements.append(QStringLiteral("PRAGMA application_id=") +
                          QString::fromStdString(object["application_id"].get<std::string>()));
        prRun(rebuilt, statements);
        return rebuilt;
    }

    // Owned by each test instance, so every test starts with new files.
    TTestDir FDir;
};

}  // namespace

TEST_F(RecoveryDumpTest, RebuildingFromTheDumpGivesTheSameTextAndDigest)
{
    TSqliteConnection original = fnOpen(QStringLiteral("a.db"));
    prRun(original, {QStringLiteral("CREATE TABLE seqd(id INTEGER PRIMARY KEY AUTOINCREMENT, r REAL, b BLOB)"),
                     QStringLiteral("CREATE TABLE plain(x, y)"),
                     QStringLiteral("CREATE INDEX plain_x ON plain(x)"),
                     QStringLiteral("CREATE TRIGGER plain_t AFTER INSERT ON plain BEGIN UPDATE plain SET y=1; END"),
                     QStringLiteral("INSERT INTO seqd(r,b) VALUES (9e999, X'00FF'), (-9e999, NULL), (0.1, X'')"),
                     QStringLiteral("DELETE FROM seqd WHERE id=2"),
                     QStringLiteral("INSERT INTO plain(rowid,x,y) VALUES (40,'a',2),(7,3,NULL)"),
                     QStringLiteral("PRAGMA user_version=12"), QStringLiteral("PRAGMA application_id=77")});
    const QString first = fnDump(original);
    // Positive infinity is spelled 9.0e999, a literal beyond double range that reads back as
    // infinity.
    EXPECT_TRUE(first.contains(QLatin1String("9.0e999"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QLatin1String("DELETE FROM sqlite_sequence")));
    // The header fields must appear in this order and as strings, which the text comparison below
    // relies on.
    EXPECT_TRUE(first.contains(QLatin1String(R"("user_version":"12","application_id":"77","encoding":"UTF-8")")));
    TSqliteConnection rebuilt = fnRebuild(first, QStringLiteral("b.db"));
    const QString second = fnDump(rebuilt);
    // A second dump of the rebuilt file must match byte for byte, so the dump's output depends
    // only on what it records.
    EXPECT_EQ(second.toStdString(), first.toStdString());
    EXPECT_EQ(fnRecoveryDigest(second), fnRecoveryDigest(first));

    QString infinite;
    // Confirms the rebuilt value is really infinite, not just spelled that way in the text.
    ASSERT_TRUE(QueryScalar(rebuilt, QStringLiteral("SELECT r>1e308 FROM seqd WHERE id=1"), infinite));
    EXPECT_EQ(infinite, QStringLiteral("1"));
    QString nextId;
    // Rows 1 and 3 remain with the counter at 3, so the next AUTOINCREMENT id is 4.
    prRun(rebuilt, {QStringLiteral("INSERT INTO seqd(r) VALUES (1)")});
    ASSERT_TRUE(QueryScalar(rebuilt, QStringLiteral("SELECT max(id) FROM seqd"), nextId));
    EXPECT_EQ(nextId, QStringLiteral("4"));  // the counter came back, not just the rows
}

TEST_F(RecoveryDumpTest, TheSameRowsInAnotherOrderGiveTheSameDigest)
{
    TSqliteConnection a = fnOpen(QStringLiteral("a.db"));
    TSqliteConnection b = fnOpen(QStringLiteral("b.db"));
    // Both files get the same three rows in different orders, so equal digests show the dump does
    // not follow insertion order.
    const QString table = QStringLiteral("CREATE TABLE t(k TEXT PRIMARY KEY, v) WITHOUT ROWID");
    prRun(a, {table, QStringLiteral("INSERT INTO t VALUES ('x',1)"), QStringLiteral("INSERT INTO t VALUES ('a',2.5)"),
              QStringLiteral("INSERT INTO t VALUES ('m',X'01')")});
    prRun(b, {table, QStringLiteral("INSERT INTO t VALUES ('m',X'01')"), QStringLiteral("INSERT INTO t VALUES ('x',1)"),
              QStringLiteral("INSERT INTO t VALUES ('a',2.5)")});
    EXPECT_EQ(fnRecoveryDigest(fnDump(a)), fnRecoveryDigest(fnDump(b)));
}

TEST_F(RecoveryDumpTest, HardTextsSurviveByteForByte)
{
    // Mixes a single quote, double quotes, a line feed, an embedded NUL and non-ASCII characters,
    // one of them outside the BMP.
    const QString hard = QStringLiteral("it's \"q\"\nline") + QChar(0) + QStringLiteral("식권😀");
    TSqliteConnection original = fnOpen(QStringLiteral("a.db"));
    prRun(original, {QStringLiteral("CREATE TABLE t(v TEXT)")});
    TSqliteStatement insert;
    // Bound as a parameter, so the NUL and quotes reach the table without any SQL quoting.
    ASSERT_TRUE(original.fnPrepare(QStringLiteral("INSERT INTO t VALUES (?)"), insert));
    ASSERT_TRUE(insert.fnBind(1, hard));
    ASSERT_TRUE(insert.fnRun());
    const QString payload = fnDump(original);
    // Every character must be below 0x80, so all non-ASCII text has to be escaped.
    for (const QChar c : payload)
        ASSERT_LT(c.unicode(), 0x80) << "the dump is pure ASCII";
    TSqliteConnection rebuilt = fnRebuild(payload, QStringLiteral("b.db"));
    QString hex;
    // Hex of the stored bytes must equal the UTF-8 hex of the input, which catches a cut at the
    // NUL; typeof checks it came back as text, not blob.
    ASSERT_TRUE(QueryScalar(rebuilt, QStringLiteral("SELECT hex(v)||'/'||typeof(v) FROM t"), hex));
    EXPECT_EQ(hex, QString::fromLatin1(hard.toUtf8().toHex().toUpper()) + QStringLiteral("/text"));
}

TEST_F(RecoveryDumpTest, ShadowedRowidAliasesFallBackAndAllThreeFail)
{
    TSqliteConnection connection = fnOpen(QStringLiteral("a.db"));
    // Columns named rowid and _rowid_ leave only oid to reach the real row id, here 5.
    prRun(connection, {QStringLiteral("CREATE TABLE two(rowid TEXT, _rowid_ TEXT)"),
                       QStringLiteral("INSERT INTO two(oid,rowid,_rowid_) VALUES (5,'r','u')")});
    const QString payload = fnDump(connection);
    // The dump must name the row id through oid, the one unshadowed alias, and write 5 first.
    EXPECT_TRUE(payload.contains(QLatin1String(R"(INSERT INTO \"two\"(\"oid\",\"rowid\",\"_rowid_\") VALUES (5,)")))
        << payload.toStdString();
    // No AUTOINCREMENT table exists, so sqlite_sequence must not appear.
    EXPECT_FALSE(payload.contains(QLatin1String("sqlite_sequence")));

    // Table three shadows all three aliases, so BuildPayload has no way to name the row id and
    // must fail as a recovery error.
    prRun(connection, {QStringLiteral("CREATE TABLE three(rowid, _rowid_, oid)")});
    QString ignored;
    const TRecoveryResult built = TSQLiteRecovery::BuildPayload(connection, {}, {}, 0, ignored);
    EXPECT_EQ(built.fnMessage(), QStringLiteral("All SQLite rowid aliases are shadowed"));
    EXPECT_EQ(built.fnKind(), TRecoveryResult::rkRecovery);
}

TEST_F(RecoveryDumpTest, VerifyDatabaseChecksTheMealTicketShape)
{
    TSqliteConnection empty = fnOpen(QStringLiteral("empty.db"));
    // A database without the meal-ticket table passes.
    EXPECT_TRUE(TSQLiteRecovery::VerifyDatabase(empty));

    TSqliteConnection wrongKey = fnOpen(QStringLiteral("key.db"));
    // Same key columns, but patsto_no and biz_reg_no swapped in the PRIMARY KEY compared with the
    // accepted order below.
    prRun(wrongKey, {QStringLiteral("CREATE TABLE tbl_meal_ticket_esg_scan_info(patsto_no, biz_reg_no, meal_tckt_no, "
                                    "scan_dt, scan_tm, PRIMARY KEY(patsto_no, biz_reg_no, meal_tckt_no))")});
    EXPECT_EQ(TSQLiteRecovery::VerifyDatabase(wrongKey).fnMessage(), QStringLiteral("Incompatible meal-ticket primary key"));

    TSqliteConnection missing = fnOpen(QStringLiteral("missing.db"));
    // The key order is accepted, but scan_tm is absent, so the column check fails instead.
    prRun(missing, {QStringLiteral("CREATE TABLE tbl_meal_ticket_esg_scan_info(biz_reg_no, patsto_no, meal_tckt_no, "
                                   "scan_dt, PRIMARY KEY(biz_reg_no, patsto_no, meal_tckt_no))")});
    EXPECT_EQ(TSQLiteRecovery::VerifyDatabase(missing).fnMessage(), QStringLiteral("Missing ESG scan columns"));
}
