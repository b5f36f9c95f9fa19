// Times one meal-ticket use through the protected write path against a plain
// SQLite insert in WAL mode with full synchronous writes, on the same disk
// in the same run. Prints one row of the benchmark table.
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "Agent/MealTicket/uSQLiteRecovery.h"
#include "TicketStore.h"
#include "bench/support/uBenchTable.h"

namespace {

constexpr int cUses = 200;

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
    TSqliteOpenOptions options;
    options.FWriteAheadLog = writeAheadLog;
    if (writeAheadLog ? !connection.fnOpen(store.fnDatabase(), options)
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

double fnPlain(const QString& folder)
{
    TSqliteConnection connection;
    if (!connection.fnOpen(folder + QStringLiteral("/plain.db3"), TSqliteConnection::omCreate) ||
        !connection.fnExecute(QStringLiteral("PRAGMA journal_mode=WAL")) ||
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

}  // namespace

// MealTicketUseBench [folder on the disk to measure]
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir protectedDir(base + QStringLiteral("/mealticket-bench-XXXXXX"));
    QTemporaryDir agentDir(base + QStringLiteral("/mealticket-bench-XXXXXX"));
    QTemporaryDir plainDir(base + QStringLiteral("/mealticket-bench-XXXXXX"));
    if (!protectedDir.isValid() || !agentDir.isValid() || !plainDir.isValid())
        return 1;
    const double project = fnProtected(protectedDir.path(), false);
    const double agent = fnProtected(agentDir.path(), true);
    const double reference = fnPlain(plainDir.path());
    if (project < 0 || agent < 0 || reference <= 0) {
        std::fprintf(stderr, "meal-ticket use benchmark failed\n");
        return 1;
    }
    const double ratio = project / reference;
    prPrintBenchRow(QStringLiteral("meal-ticket use, protected write vs WAL insert (synchronous FULL)"),
                    fnTimeText(project * 1e6), fnTimeText(reference * 1e6), ratio, fnRatioTarget(ratio, 2));
    const double agentRatio = agent / reference;
    prPrintBenchRow(QStringLiteral("meal-ticket use on the agent's WAL connection vs WAL insert (synchronous FULL)"),
                    fnTimeText(agent * 1e6), fnTimeText(reference * 1e6), agentRatio, fnRatioTarget(agentRatio, 2));
    return 0;
}
