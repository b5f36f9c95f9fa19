/*
 * Fixture support for the meal-ticket database tests. SetUp points the program folder, business
 * number and mode at a fresh test folder, shortens the busy timeout, and creates the local
 * database through the services. TearDown undoes the same globals in reverse. The helpers read
 * results back: the log text, single values over a separate connection, and ready-made ticket
 * records.
 */
#include "MealTicketDBSupport.h"

#include <QDir>
#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRecovery.h"

void MealTicketDBTest::SetUp()
{
    prFreeLog();
    // Clearing the log file name after freeing the log lets the next log start in the new gAppDir.
    gLogFileName.prSet(QString());
    gAppDir.prSet(FDir.fnPath());
    gBizRegNo.prSet(QStringLiteral("1234567890"));
    gApplicationMode = amMTC;
    // A 200 ms busy wait keeps lock waits in a test short; TearDown restores 5000.
    prSetMealTicketBusyTimeout(200);
    FServices = std::make_unique<TDBServicesUnderTest>();
    FServices->CreateLocalDB();
    // The log text is printed when the freshly created database is already marked malformed.
    ASSERT_FALSE(FServices->SQLite_Malformed()) << fnLog().toStdString();
}

void MealTicketDBTest::TearDown()
{
    // The services go before prFreeMealTicketDB, the reverse of the order SetUp created them in.
    FServices.reset();
    prFreeMealTicketDB();
    prSetMealTicketBusyTimeout(5000);
    gApplicationMode = amPCA;
    gBizRegNo.prSet(QString());
    prFreeLog();
    gLogFileName.prSet(QString());
    gAppDir.prSet(QString());
}

QString MealTicketDBTest::fnDatabase() const
{
    return FDir.fnFile(QStringLiteral("QXMTChecker.db3_1"));
}

QString MealTicketDBTest::fnLog() const
{
    return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
}

QString MealTicketDBTest::fnScalar(const QString& sql) const
{
    TSqliteConnection connection;
    QString value;
    // When the open fails, the query is skipped and an empty string is returned. QueryScalar's own
    // result is not checked, so a failed query also shows up as whatever value holds.
    if (TSQLiteRecovery::OpenDirect(fnDatabase(), false, connection))
        QueryScalar(connection, sql, value);
    return value;
}

TMealTicket MealTicketDBTest::fnUsedTicket(const QString& number, const QString& useTime) const
{
    TMealTicket ticket = fnDownloadedTicket(number);
    ticket.SetUseYn(true);
    ticket.SetScanDataYn(true);
    // The use date is the same day as the fixture's fake clock.
    ticket.SetUseDt(QStringLiteral("2025-06-14"));
    ticket.SetUseTm(useTime);
    ticket.SetQrCheckSum(QStringLiteral("qr-") + number);
    return ticket;
}

TMealTicket MealTicketDBTest::fnDownloadedTicket(const QString& number) const
{
    TMealTicket ticket;
    ticket.SetBizRegNo(QStringLiteral("1234567890"));
    ticket.SetPatstoNo(QStringLiteral("1000123"));
    ticket.SetMealTcktNo(number);
    // The order id is the first 11 characters of the ticket number, e.g. "20250614001" for
    // "202506140010001".
    ticket.SetOrdId(number.left(11));
    ticket.SetOrdNo(QStringLiteral("N-") + number);
    ticket.SetMealTcktUseVldTerm(QStringLiteral("20251231"));
    ticket.SetMenuAmt(6500.5);
    ticket.SetMenuId(QStringLiteral("M0000012"));
    ticket.SetMenuNm(QStringLiteral("한식 A"));
    return ticket;
}
