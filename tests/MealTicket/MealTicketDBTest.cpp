/*
 * Tests the meal-ticket local database: its schema after start-up and after a second start,
 * rebuilding of a dropped index, and the texts the schema is made from. Also covers error
 * handling: a corruption marks the database malformed and is retried on the next connection
 * request, and only certain low-8-bit result codes count as the database being unavailable. Every
 * test here except the last uses MealTicketDBTest, so each starts from a freshly created database
 * in its own folder. The last test runs in amPCA mode and checks that no file is written at all.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "MealTicketDBSupport.h"

namespace {

TEST_F(MealTicketDBTest, StartUpLeavesBothTablesAndFiveIndexes)
{
    // Two tables and five idx_ indexes together match the seven schema texts checked below.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                                      "('tbl_meal_ticket_info','tbl_meal_ticket_esg_scan_info')")),
              QStringLiteral("2"));
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%'")),
              QStringLiteral("5"));
    // journal_mode is read on fnScalar's separate connection, so it shows the mode stored in the
    // file.
    EXPECT_EQ(fnScalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    // The start-up check's own connection is given back.
    EXPECT_TRUE(fnLog().contains(QStringLiteral("#### ConnCheckTable 연결이 해제되었습니다! ####")));
}

TEST_F(MealTicketDBTest, SecondStartCreatesNothing)
{
    // The whole schema, joined into one string, is compared before and after the second start.
    const QString schemaBefore = fnScalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master"));
    FServices->CreateLocalDB();
    EXPECT_FALSE(FServices->SQLite_Malformed());
    const QString log = fnLog();
    // Either log text would mean the second start found something missing and tried to create it.
    EXPECT_FALSE(log.contains(QStringLiteral("does not exist"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Unable to create"))) << log.toStdString();
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master")), schemaBefore);
}

TEST_F(MealTicketDBTest, AMissingIndexIsCreatedAgain)
{
    {
        // The frame sits in its own block so it is released before CheckIndexExists runs.
        TMealTicketRoutine frame("DropForTest", cConnCheckTable);
        ASSERT_NE(frame.fnConnection(), nullptr);
        TSqliteStatement drop;
        ASSERT_TRUE(fnPrepareBound(*frame.fnConnection(), QStringLiteral("DROP INDEX idx_meal_ticket_info_UseYn"), {},
                                   drop));
        ASSERT_TRUE(frame.fnRecovery().Execute(drop));
    }
    // Only the schema's own indexes are written into a definition.
    EXPECT_FALSE(CreateIndexMealTicketInfo(QStringLiteral("idx_meal_ticket_info_UseYn"),
                                           QStringLiteral("use_yn); DROP TABLE tbl_meal_ticket_info; --")));
    // The dropped index is found missing, logged, and created again from the schema text.
    EXPECT_TRUE(CheckIndexExists());
    EXPECT_TRUE(fnLog().contains(QStringLiteral("\"idx_meal_ticket_info_UseYn\" index does not exist.")));
    // The stored definition keeps the schema's CRLF line break.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='idx_meal_ticket_info_UseYn'")),
              QStringLiteral("CREATE INDEX idx_meal_ticket_info_UseYn\r\nON tbl_meal_ticket_info (use_yn)"));
}

TEST_F(MealTicketDBTest, SchemaTextsAreTheAgentsOwn)
{
    const QStringList schema = fnMealTicketAgentSchema();
    // Seven texts: two CREATE TABLE statements and five CREATE INDEX statements.
    ASSERT_EQ(schema.size(), 7);
    EXPECT_TRUE(schema[0].startsWith(QStringLiteral("CREATE TABLE tbl_meal_ticket_info\r\n( biz_reg_no")));
    EXPECT_TRUE(schema[0].endsWith(QStringLiteral("\r\n, PRIMARY KEY  (biz_reg_no, patsto_no, meal_tckt_no)\r\n)")));
    EXPECT_TRUE(schema[0].contains(QStringLiteral("\r\n, use_yn")));
    EXPECT_TRUE(schema[1].startsWith(QStringLiteral("CREATE TABLE tbl_meal_ticket_esg_scan_info\r\n")));
    EXPECT_EQ(schema[6], QStringLiteral("CREATE INDEX idx_meal_ticket_esg_scan_info_BizRegNo_ScanDt\r\n"
                                        "ON tbl_meal_ticket_esg_scan_info (biz_reg_no, scan_dt)"));
}

TEST_F(MealTicketDBTest, CorruptionMarksTheDatabaseAndARetryAfterFiveSecondsRestoresIt)
{
    // A corruption stops even a ready recovery object.
    EXPECT_TRUE(HandleSQLiteError(TRecoveryResult::fnFrom(TSqliteResult{11, QStringLiteral("disk image")})));
    EXPECT_TRUE(FServices->SQLite_Malformed());
    // The first routine after it retries at once, and the database is usable.
    EXPECT_NE(GetIdleConnection(cConnScanMealTicket), nullptr);
    EXPECT_FALSE(FServices->SQLite_Malformed());
    EXPECT_TRUE(fnLog().contains(QStringLiteral("식권 DB 복구 및 JSON 사용 내역 반영 완료")));

    MarkSQLiteMalformed(QStringLiteral("test"));
    // The reason passed to MarkSQLiteMalformed is returned as the recovery warning.
    EXPECT_EQ(GetRecoveryWarning(), QStringLiteral("test"));
    EXPECT_EQ(GetIdleConnection(cConnScanMealTicket), nullptr);  // retried just now
    // At 4999 ms after the mark there is still no retry; one more millisecond makes 5000, and the
    // next request reopens the database.
    FClock.prAdvance(4999);
    EXPECT_EQ(GetIdleConnection(cConnScanMealTicket), nullptr);
    FClock.prAdvance(1);
    EXPECT_NE(GetIdleConnection(cConnScanMealTicket), nullptr);
}

TEST_F(MealTicketDBTest, AConstraintViolationLeavesTheDatabaseUsable)
{
    // 2067 is 19 + (8 << 8). Its low 8 bits give 19, the Constraint code, so the error is not
    // handled as a corruption.
    EXPECT_FALSE(HandleSQLiteError(TRecoveryResult::fnFrom(TSqliteResult{2067, QStringLiteral("UNIQUE")})));
    EXPECT_FALSE(FServices->SQLite_Malformed());
}

// One row of the table: a result, and whether IsSQLiteUnavailableError should call it unavailable.
struct TUnavailableCase
{
    const char* FName;
    TRecoveryResult FError;
    bool FUnavailable;
};

// gtest prints only the case name for a failing row.
void PrintTo(const TUnavailableCase& row, std::ostream* stream)
{
    *stream << row.FName;
}

class UnavailableErrorTest : public ::testing::TestWithParam<TUnavailableCase>
{
};

TRecoveryResult fnNative(int code)
{
    return TRecoveryResult::fnFrom(TSqliteResult{code, QStringLiteral("native")});
}

// An extended code such as 5 + 256 is judged by its low 8 bits, here 5.
TEST_P(UnavailableErrorTest, OnlyTheLowEightBitsCount)
{
    EXPECT_EQ(IsSQLiteUnavailableError(GetParam().FError), GetParam().FUnavailable);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, UnavailableErrorTest,
    ::testing::Values(TUnavailableCase{"BusyRecovery", fnNative(5 + 256), true},
                      TUnavailableCase{"Busy", fnNative(5), true}, TUnavailableCase{"Locked", fnNative(6), true},
                      TUnavailableCase{"IoErrorFsync", fnNative(10 + (4 << 8)), true},
                      TUnavailableCase{"Corrupt", fnNative(11), true}, TUnavailableCase{"Full", fnNative(13), true},
                      TUnavailableCase{"CannotOpen", fnNative(14), true},
                      TUnavailableCase{"NotADatabase", fnNative(26), true},
                      TUnavailableCase{"Constraint", fnNative(19), false},
                      TUnavailableCase{"ConstraintPrimaryKey", fnNative(19 + (6 << 8)), false},
                      TUnavailableCase{"GenericError", fnNative(1), false},
                      TUnavailableCase{"RecoveryRefusal",
                                       TRecoveryResult::fnRecovery(QStringLiteral("Invalid/nested SQLite batch")),
                                       false}),
    [](const ::testing::TestParamInfo<TUnavailableCase>& info) { return std::string(info.param.FName); });

TEST(MealTicketOrdersOnlyTest, OrdersOnlyModeTouchesNoFile)
{
    TTestDir dir;
    gAppDir.prSet(dir.fnPath());
    // amPCA is the mode in which CreateLocalDB must not open or create the database.
    gApplicationMode = amPCA;
    {
        // The services live in their own block so they are destroyed before the folder is checked.
        TDBServicesUnderTest services;
        services.CreateLocalDB();
        EXPECT_EQ(GetIdleConnection(cConnScanMealTicket), nullptr);
        TMealTicket ticket;
        ticket.SetMealTcktNo(QStringLiteral("Q25F14A7K2M0007"));
        ticket.SetUseYn(true);
        EXPECT_FALSE(InsertMealTicket(ticket));
        std::unique_ptr<TMealTicket> found;
        EXPECT_FALSE(SelectMealTicket(ticket, found));
        EXPECT_FALSE(services.SQLite_Malformed());
    }
    // The log is freed and the folder unset before listing, so even a log file would show up as an
    // entry.
    prFreeLog();
    gAppDir.prSet(QString());
    EXPECT_TRUE(QDir(dir.fnPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
