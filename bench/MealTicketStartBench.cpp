// Start-up of the meal-ticket store holding 10,000 tickets, against a bare
// SQLite open of the same database: after a clean stop, and after a crash
// that left a short unfinished journal tail (a few uses journaled since the
// last backup, the last one never committed). Each figure is the median of
// several starts.
#include <chrono>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "Agent/MealTicket/uSQLiteRecovery.h"
#include "TicketStore.h"
#include "bench/support/uBenchMealTicket.h"
#include "bench/support/uBenchTable.h"

namespace {

constexpr int cTickets = 10000;
constexpr int cStarts = 5;
constexpr int cTailUses = 10;

using TClock = std::chrono::steady_clock;

bool fnInsertAll(TTicketStore& store)
{
    TSqliteConnection connection;
    if (!TSQLiteRecovery::OpenDirect(store.fnDatabase(), false, connection) ||
        !store.fnRecovery().BeginBatch(&connection))
        return false;
    for (int i = 0; i < cTickets; ++i) {
        TSqliteStatement insert;
        if (!connection.fnPrepare(QStringLiteral("INSERT INTO tbl_meal_ticket_info (biz_reg_no,patsto_no,"
                                                 "meal_tckt_no,ord_id,menu_amt,menu_id,menu_nm,qr_checksum,"
                                                 "scandata_yn,use_yn,proc_yn) VALUES ('1234567890','0001',:n,"
                                                 ":o,6500,'M1','정식','0123456789abcdef',0,0,0)"),
                                  insert) ||
            !insert.fnBind(QStringLiteral(":n"), QStringLiteral("T%1").arg(i, 8, 10, QLatin1Char('0'))) ||
            !insert.fnBind(QStringLiteral(":o"), QStringLiteral("O%1").arg(i)) ||
            !store.fnRecovery().Execute(insert)) {
            store.fnRecovery().RollbackBatch();
            return false;
        }
    }
    return bool(store.fnRecovery().CommitBatch());
}

// Stores the tickets as one downloaded list, then stops cleanly.
bool fnFill(const QString& folder)
{
    TTicketStore store(folder);
    return store.fnPrepare() && fnInsertAll(store) && store.fnRecovery().MarkCleanStop();
}

// Nanoseconds of one start after a clean stop; stops cleanly again.
double fnCleanStart(const QString& folder)
{
    TTicketStore store(folder);
    const TClock::time_point start = TClock::now();
    if (!store.fnPrepare())
        return -1;
    const double elapsed = fnNanosecondsSince(start);
    return store.fnRecovery().MarkCleanStop() ? elapsed : -1;
}

// Nanoseconds of one start after a crash that left the tail unfinished.
double fnCrashStart(const QString& folder, int round)
{
    {
        TTicketStore store(folder);
        if (!store.fnPrepare())
            return -1;
        for (int i = 0; i < cTailUses - 1; ++i) {
            if (!store.fnUse(QStringLiteral("C%1-%2").arg(round).arg(i)))
                return -1;
        }
        // The last use is journaled, and the process dies before its commit.
        if (!fnUseDiesBeforeCommit(store, QStringLiteral("C%1-last").arg(round)))
            return -1;
    }
    TTicketStore store(folder);
    const TClock::time_point start = TClock::now();
    if (!store.fnPrepare())
        return -1;
    const double elapsed = fnNanosecondsSince(start);
    return store.fnUseCount(QStringLiteral("C%1-last").arg(round)) == 1 && store.fnRecovery().MarkCleanStop()
               ? elapsed
               : -1;
}

// The median of the starts; negative when one failed.
template <typename TStart>
double fnMedian(TStart start)
{
    std::vector<double> samples;
    for (int i = 0; i < cStarts; ++i) {
        const double sample = start(i);
        if (sample < 0)
            return -1;
        samples.push_back(sample);
    }
    return fnPercentile(samples, 0.5);
}

}  // namespace

// qxbench_mealticket_start [folder on the disk to measure]
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dir(base + QStringLiteral("/mealticket-start-XXXXXX"));
    if (!dir.isValid() || !fnFill(dir.path())) {
        std::fprintf(stderr, "meal-ticket start benchmark: filling the store failed\n");
        return 1;
    }
    const QString database = TTicketStore(dir.path()).fnDatabase();
    const double bare = fnMedian([&](int) { return fnBareOpen(database); });
    const double clean = fnMedian([&](int) { return fnCleanStart(dir.path()); });
    const double crash = fnMedian([&](int round) { return fnCrashStart(dir.path(), round); });
    if (bare <= 0 || clean < 0 || crash < 0) {
        std::fprintf(stderr, "meal-ticket start benchmark: a start failed\n");
        return 1;
    }
    constexpr double cCleanStartLimit = 50e6; // ns
    prPrintBenchRow(QStringLiteral("meal-ticket store start at 10k tickets after a clean stop, vs bare open"),
                    fnTimeText(clean), fnTimeText(bare), clean / bare,
                    fnTargetText(QStringLiteral("≤ 50 ms"), clean <= cCleanStartLimit));
    prPrintBenchRow(QStringLiteral("meal-ticket store start at 10k tickets after a crash with a %1-use journal "
                                   "tail, vs bare open")
                        .arg(cTailUses),
                    fnTimeText(crash), fnTimeText(bare), crash / bare,
                    QStringLiteral("grows with the tail, not the store"));
    return 0;
}
