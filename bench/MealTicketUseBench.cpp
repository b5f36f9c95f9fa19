// Times one meal-ticket use through the protected write path against a plain
// SQLite insert with full synchronous writes in the same journal mode, on the
// same disk in the same run; then the storing of a downloaded list through
// the agent's routine against a plain batch insert of the same rows, the
// files each leaves on disk, and whole scan uses of downloaded tickets
// through the agent's routines. Prints rows of the benchmark table.
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRecovery.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "TicketStore.h"
#include "bench/support/uBenchMealTicket.h"
#include "bench/support/uBenchTable.h"

namespace {

constexpr int cUses = 1000;

const QString cInsert = QStringLiteral(
    "INSERT INTO tbl_meal_ticket_info (biz_reg_no,patsto_no,meal_tckt_no,menu_amt,menu_id,scandata_yn,use_yn,"
    "use_dt,use_tm,proc_yn) VALUES ('1234567890','0001',:n,6500,'M1',1,1,'20261213','120000',0)");

using TClock = std::chrono::steady_clock;

double fnMillisecondsPerUse(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count() / cUses;
}

// Milliseconds per use through Execute; negative when a step failed. The
// agent writes on connections in write-ahead-log mode (writeAheadLog); the
// recovery layer's own connections use SQLite's rollback journal.
double fnProtected(const QString& folder, bool writeAheadLog)
{
    TTicketStore store(folder);
    if (!store.fnPrepare())
        return -1;
    TSqliteConnection connection;
    // As the agent opens its connections.
    if (writeAheadLog ? !connection.fnOpen(store.fnDatabase(), fnMealTicketConnectionOptions())
                      : !TSQLiteRecovery::OpenDirect(store.fnDatabase(), false, connection))
        return -1;
    const TClock::time_point start = TClock::now();
    for (int i = 0; i < cUses; ++i) {
        TSqliteStatement insert;
        if (!connection.fnPrepare(cInsert, insert) ||
            !insert.fnBind(QStringLiteral(":n"), QStringLiteral("B%1").arg(i)) || !store.fnRecovery().Execute(insert))
            return -1;
    }
    return fnMillisecondsPerUse(start);
}

// Milliseconds per plain insert with full synchronous writes, in
// write-ahead-log mode or SQLite's rollback journal.
double fnPlain(const QString& folder, bool writeAheadLog)
{
    TSqliteConnection connection;
    if (!connection.fnOpen(folder + QStringLiteral("/plain.db3"), TSqliteConnection::omCreate) ||
        (writeAheadLog && !connection.fnExecute(QStringLiteral("PRAGMA journal_mode=WAL"))) ||
        !connection.fnExecute(QStringLiteral("PRAGMA synchronous=FULL")))
        return -1;
    for (const QString& statement : fnTestAgentSchema()) {
        if (!connection.fnExecute(statement))
            return -1;
    }
    const TClock::time_point start = TClock::now();
    for (int i = 0; i < cUses; ++i) {
        TSqliteStatement insert;
        if (!connection.fnPrepare(cInsert, insert) ||
            !insert.fnBind(QStringLiteral(":n"), QStringLiteral("B%1").arg(i)) || !insert.fnRun())
            return -1;
    }
    return fnMillisecondsPerUse(start);
}

constexpr int cDownloadTickets = 10000;

struct TDownloadFigures
{
    double FMilliseconds = -1;
    int64_t FBytes = 0;
    double FScanUseMilliseconds = -1;
};

// Milliseconds per scan use of a downloaded ticket as the scan validation
// thread makes it through the agent's routines: the rule's look-up, the
// save's look-up again, then the use written over the row; negative when a
// step failed or a ticket was not found.
double fnScanUses(const TMealTicketDictionary& tickets)
{
    const TClock::time_point start = TClock::now();
    auto next = tickets.cbegin();
    for (int i = 0; i < cUses && next != tickets.cend(); ++i, ++next) {
        TMealTicket ticket = fnScannedTicket(*next, i);
        ticket.SetScanDataYn(true);
        if (!fnScanUse(ticket))
            return -1;
    }
    return fnMillisecondsPerUse(start);
}

// The list stored by the agent's routine, as the sync thread stores it after
// a login, in an empty database.
TDownloadFigures fnAgentDownload(const QString& folder, const TMealTicketDictionary& tickets)
{
    TDownloadFigures figures;
    double milliseconds = -1;
    {
        TBenchServices services;
        prStartAgent(folder, services);
        if (!services.SQLite_Malformed()) {
            const TClock::time_point start = TClock::now();
            SetMealTicketList(tickets);
            milliseconds = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
            std::fprintf(stderr, "files after the agent stored the list:\n");
            figures.FBytes = fnFilesBytes(folder, cMealTicketDBFileName);
            figures.FScanUseMilliseconds = fnScanUses(tickets);
        }
    }
    prFreeMealTicketDB();
    if (fnAgentHolds(folder, tickets.size()) && milliseconds >= 0)
        figures.FMilliseconds = milliseconds;
    return figures;
}

// The same rows in one transaction on a plain database with the agent's
// schema, in WAL mode with full synchronous writes.
TDownloadFigures fnPlainDownload(const QString& folder, const TMealTicketDictionary& tickets)
{
    TDownloadFigures figures;
    const double nanoseconds = fnBareStore(folder + QStringLiteral("/plain.db3"), tickets);
    if (nanoseconds < 0)
        return figures;
    figures.FMilliseconds = nanoseconds / 1e6;
    std::fprintf(stderr, "files of the plain database:\n");
    figures.FBytes = fnFilesBytes(folder, QStringLiteral("plain.db3"));
    return figures;
}

}  // namespace

// MealTicketUseBench [folder on the disk to measure]
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir protectedDir(base + QStringLiteral("/mealticket-bench-XXXXXX"));
    QTemporaryDir agentDir(base + QStringLiteral("/mealticket-bench-XXXXXX"));
    QTemporaryDir plainDir(base + QStringLiteral("/mealticket-bench-XXXXXX"));
    QTemporaryDir plainRollbackDir(base + QStringLiteral("/mealticket-bench-XXXXXX"));
    QTemporaryDir downloadDir(base + QStringLiteral("/mealticket-bench-XXXXXX"));
    QTemporaryDir plainDownloadDir(base + QStringLiteral("/mealticket-bench-XXXXXX"));
    if (!protectedDir.isValid() || !agentDir.isValid() || !plainDir.isValid() || !plainRollbackDir.isValid() ||
        !downloadDir.isValid() || !plainDownloadDir.isValid())
        return 1;
    const double rollback = fnProtected(protectedDir.path(), false);
    const double agent = fnProtected(agentDir.path(), true);
    const double reference = fnPlain(plainDir.path(), true);
    const double rollbackReference = fnPlain(plainRollbackDir.path(), false);
    if (rollback < 0 || agent < 0 || reference <= 0 || rollbackReference <= 0) {
        std::fprintf(stderr, "meal-ticket use benchmark failed\n");
        return 1;
    }
    const double agentRatio = agent / reference;
    prPrintBenchRow(QStringLiteral("meal-ticket use, protected write on the agent's WAL connection vs WAL insert "
                                   "(synchronous FULL)"),
                    fnTimeText(agent * 1e6), fnTimeText(reference * 1e6), agentRatio, fnRatioTarget(agentRatio, 2));
    // The agent's database stays in write-ahead-log mode once its connections
    // opened it; a rollback-journal database is met only by the recovery
    // layer's candidates, so this row holds the layer's own cost against the
    // same journal mode.
    const double rollbackRatio = rollback / rollbackReference;
    prPrintBenchRow(QStringLiteral("meal-ticket use, protected write on a rollback-journal connection vs "
                                   "rollback-journal insert (synchronous FULL)"),
                    fnTimeText(rollback * 1e6), fnTimeText(rollbackReference * 1e6), rollbackRatio,
                    fnRatioTarget(rollbackRatio, 2));

    const TMealTicketDictionary tickets =
        fnBenchTicketList(QStringLiteral("Q25F14A7K2N"), cDownloadTickets, 5, 6);
    const TDownloadFigures stored = fnAgentDownload(downloadDir.path(), tickets);
    const TDownloadFigures plainStored = fnPlainDownload(plainDownloadDir.path(), tickets);
    if (stored.FMilliseconds < 0 || stored.FScanUseMilliseconds < 0 || plainStored.FMilliseconds <= 0 ||
        plainStored.FBytes <= 0) {
        std::fprintf(stderr, "meal-ticket download benchmark failed\n");
        return 1;
    }
    const double scanRatio = stored.FScanUseMilliseconds / reference;
    prPrintBenchRow(QStringLiteral("meal-ticket scan use of a downloaded ticket through the agent's routines (two "
                                   "look-ups, then the use) vs WAL insert (synchronous FULL)"),
                    fnTimeText(stored.FScanUseMilliseconds * 1e6), fnTimeText(reference * 1e6), scanRatio,
                    fnRatioTarget(scanRatio, 2));
    const double downloadRatio = stored.FMilliseconds / plainStored.FMilliseconds;
    prPrintBenchRow(QStringLiteral("storing a downloaded list of %1 tickets vs one batch insert (WAL, synchronous "
                                   "FULL)")
                        .arg(cDownloadTickets),
                    fnTimeText(stored.FMilliseconds * 1e6), fnTimeText(plainStored.FMilliseconds * 1e6),
                    downloadRatio, fnRatioTarget(downloadRatio, 2));
    const double bytesRatio = static_cast<double>(stored.FBytes) / static_cast<double>(plainStored.FBytes);
    prPrintBenchRow(QStringLiteral("files on disk at %1 downloaded tickets (database, log, backup, journal) vs the "
                                   "bare database")
                        .arg(cDownloadTickets),
                    fnBytesText(static_cast<double>(stored.FBytes)),
                    fnBytesText(static_cast<double>(plainStored.FBytes)), bytesRatio, fnRatioTarget(bytesRatio, 3));
    return 0;
}
