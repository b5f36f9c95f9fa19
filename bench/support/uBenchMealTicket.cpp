/*
 * Helpers shared by the meal-ticket benchmarks: synthetic tickets and their scanned copies, and
 * timing in nanoseconds from a steady clock. fnBareStore and fnBareOpen time plain SQLite work
 * through the agent's connection wrapper. fnScanUse and fnUseDiesBeforeCommit go through the
 * agent's own select, update and store calls. prStartAgent sets the program folder, business
 * number and mode, and then creates the local database, which fnAgentHolds later counts.
 */
#include "uBenchMealTicket.h"

#include <cstdio>

#include <QDir>
#include <QFileInfo>

#include "Platform/FaultPoint.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRecovery.h"
#include "TicketStore.h"

double fnNanosecondsSince(std::chrono::steady_clock::time_point start)
{
    // A steady clock, so changes to the wall clock do not bend the figure.
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

TMealTicket fnBenchTicket(const QString& prefix, int i, int ticketDigits, int orderDigits)
{
    TMealTicket ticket;
    ticket.SetBizRegNo(QStringLiteral("1234567890"));
    ticket.SetPatstoNo(QStringLiteral("1000123"));
    // The number is zero-padded to the given width and never cut: prefix T, i 42 and width 6 give
    // T000042, while 1234567 at width 6 stays 1234567.
    ticket.SetMealTcktNo(prefix + QStringLiteral("%1").arg(i, ticketDigits, 10, QLatin1Char('0')));
    // For example, i 42 with 5 order digits gives O251200042.
    ticket.SetOrdId(QStringLiteral("O2512%1").arg(i, orderDigits, 10, QLatin1Char('0')));
    ticket.SetOrdNo(QStringLiteral("N-%1").arg(i));
    ticket.SetMealTcktUseVldTerm(QStringLiteral("20261231"));
    ticket.SetMenuAmt(6500);
    ticket.SetMenuId(QStringLiteral("M0000012"));
    ticket.SetMenuNm(QStringLiteral("한식 A"));
    return ticket;
}

TMealTicketDictionary fnBenchTicketList(const QString& prefix, int count, int ticketDigits, int orderDigits)
{
    TMealTicketDictionary tickets;
    for (int i = 0; i < count; ++i) {
        const TMealTicket ticket = fnBenchTicket(prefix, i, ticketDigits, orderDigits);
        // Keyed by ticket number; different i give different numbers, so count tickets result.
        tickets.insert(ticket.MealTcktNo(), ticket);
    }
    return tickets;
}

TMealTicket fnScannedTicket(const TMealTicket& stored, int i)
{
    // A copy of the stored ticket with the fields a scan fills: checksum C<i>, the used flag, and
    // a fixed use date and time.
    TMealTicket ticket = stored;
    ticket.SetQrCheckSum(QStringLiteral("C%1").arg(i));
    ticket.SetUseYn(true);
    ticket.SetUseDt(QStringLiteral("2026-12-15"));
    ticket.SetUseTm(QStringLiteral("12:00:00"));
    return ticket;
}

bool fnScanUse(const TMealTicket& scanned)
{
    // Both lookups must find the row and see it unused; a failed select, a missing row or a ticket
    // already used gives false with no update.
    for (int lookUp = 0; lookUp < 2; ++lookUp) {
        std::unique_ptr<TMealTicket> row;
        if (!SelectMealTicket(scanned, row) || !row || row->UseYn())
            return false;
    }
    return UpdateMealTicket(scanned);
}

int64_t fnFilesBytes(const QString& folder, const QString& database)
{
    int64_t bytes = 0;
    // Hidden files count too, and so does every file whose name starts with the database's, such
    // as its -wal and -shm files; each one is listed on stderr.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (file.fileName().startsWith(database)) {
            std::fprintf(stderr, "  %s %lld\n", file.fileName().toUtf8().constData(),
                         static_cast<long long>(file.size()));
            bytes += file.size();
        }
    }
    return bytes;
}

void prStartAgent(const QString& folder, TBenchServices& services)
{
    gAppDir.prSet(folder + QLatin1Char('/'));
    gBizRegNo.prSet(QStringLiteral("1234567890"));
    gApplicationMode = amMTC;
    services.CreateLocalDB();
}

bool fnAgentHolds(const QString& folder, qsizetype count)
{
    TSqliteConnection check;
    QString rows;
    // True only when the open and the query succeed and the count matches exactly.
    return check.fnOpen(folder + QLatin1Char('/') + cMealTicketDBFileName, TSqliteConnection::omReadWrite) &&
           QueryScalar(check, QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info"), rows) &&
           rows.toInt() == count;
}

// -1 on any failure, else the nanoseconds of the insert transaction alone; the open and the schema
// come before the timer starts.
double fnBareStore(const QString& path, const TMealTicketDictionary& tickets)
{
    TSqliteConnection connection;
    TSqliteOpenOptions options;
    options.FCreate = true;
    options.FWriteAheadLog = true;
    if (!connection.fnOpen(path, options))
        return -1;
    for (const QString& statement : fnMealTicketAgentSchema()) {
        if (!connection.fnExecute(statement))
            return -1;
    }
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    TSqliteStatement insert;
    // One transaction and one prepared statement for all rows; the last eight columns take fixed
    // empty or zero values.
    if (!connection.fnExecute(QStringLiteral("BEGIN")) ||
        !connection.fnPrepare(
            QStringLiteral("INSERT INTO tbl_meal_ticket_info (biz_reg_no, patsto_no, meal_tckt_no, ord_id, "
                           "ord_no, meal_tckt_use_vld_term, menu_amt, menu_id, menu_nm, qr_checksum, "
                           "scandata_yn, use_yn, use_dt, use_tm, proc_yn, proc_dt, proc_tm) VALUES (?1, ?2, ?3, "
                           "?4, ?5, ?6, ?7, ?8, ?9, '', 0, 0, '', '', 0, '', '')"),
            insert))
        return -1;
    for (const TMealTicket& ticket : tickets) {
        // Reset before binding, so the statement can run again for the next ticket.
        insert.prReset();
        if (!insert.fnBind(1, ticket.BizRegNo()) || !insert.fnBind(2, ticket.PatstoNo()) ||
            !insert.fnBind(3, ticket.MealTcktNo()) || !insert.fnBind(4, ticket.OrdId()) ||
            !insert.fnBind(5, ticket.OrdNo()) || !insert.fnBind(6, ticket.MealTcktUseVldTerm()) ||
            !insert.fnBind(7, ticket.MenuAmt()) || !insert.fnBind(8, ticket.MenuId()) ||
            !insert.fnBind(9, ticket.MenuNm()) || !insert.fnRun())
            return -1;
    }
    if (!connection.fnExecute(QStringLiteral("COMMIT")))
        return -1;
    return fnNanosecondsSince(start);
}

double fnBareOpen(const QString& database)
{
    // The timer covers the open and one count query; -1 when either fails.
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    TSqliteConnection connection;
    QString count;
    if (!TSQLiteRecovery::OpenDirect(database, false, connection) ||
        !QueryScalar(connection, QStringLiteral("SELECT count(*) FROM __pca_recovery_state"), count))
        return -1;
    return fnNanosecondsSince(start);
}

bool fnUseDiesBeforeCommit(TTicketStore& store, const QString& ticket)
{
    // The hook lives only for this call: at the phase step named before-db-commit it returns
    // faFail, and every other step gets the default decision.
    TScopedFaultHook hook([](TFaultStep step, const QString& detail) {
        return step == fsPhase && detail == QLatin1String("before-db-commit") ? TFaultDecision{faFail, 5}
                                                                              : TFaultDecision{};
    });
    // True when the use failed, as the hook makes it.
    return !store.fnUse(ticket);
}
