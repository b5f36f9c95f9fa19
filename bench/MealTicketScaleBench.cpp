// The meal-ticket store at a large cafeteria's scale, through the agent's
// routines: storing a downloaded list of 100,000 tickets against storing
// 10,000 (linear growth is 10x), the files it leaves against the bare
// database, a start after a crash that left a full journal at that size, and
// the longest a scan waits while a list of 30,000 is stored into that store.
// Prints rows of the benchmark table.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "Agent/MealTicket/uRecoveryJson.h"
#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRecovery.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "TicketStore.h"
#include "bench/support/uBenchMealTicket.h"
#include "bench/support/uBenchTable.h"

namespace {

constexpr int cSmallList = 10000;
constexpr int cLargeList = 100000;
constexpr int cLateList = 30000;

using TClock = std::chrono::steady_clock;

// The numbers of the tickets and their orders in seven digits.
TMealTicket fnTicket(const QString& prefix, int i)
{
    return fnBenchTicket(prefix, i, 7, 7);
}

TMealTicketDictionary fnList(const QString& prefix, int count)
{
    return fnBenchTicketList(prefix, count, 7, 7);
}

// Nanoseconds of storing the list into an empty store; negative on a failure.
double fnStore(const QString& folder, const TMealTicketDictionary& tickets, int64_t* bytes)
{
    double elapsed = -1;
    {
        TBenchServices services;
        prStartAgent(folder, services);
        if (!services.SQLite_Malformed()) {
            const TClock::time_point start = TClock::now();
            SetMealTicketList(tickets);
            elapsed = fnNanosecondsSince(start);
        }
    }
    prFreeMealTicketDB();
    if (bytes != nullptr) {
        std::fprintf(stderr, "files after the agent stored %lld tickets:\n", static_cast<long long>(tickets.size()));
        *bytes = fnFilesBytes(folder, cMealTicketDBFileName);
    }
    return fnAgentHolds(folder, tickets.size()) ? elapsed : -1;
}

// The bytes of the same rows in a plain database with the agent's schema.
int64_t fnBareBytes(const QString& folder, const TMealTicketDictionary& tickets)
{
    if (fnBareStore(folder + QStringLiteral("/plain.db3"), tickets) < 0)
        return -1;
    std::fprintf(stderr, "files of the bare database:\n");
    return fnFilesBytes(folder, QStringLiteral("plain.db3"));
}

// Nanoseconds of a start after a crash that left the journal full: uses are
// journaled until it is, and the last one never commits.
double fnFullJournalCrashStart(const QString& folder, double& bareOpen)
{
    {
        TTicketStore store(folder);
        if (!store.fnPrepare())
            return -1;
        int uses = 0;
        while (!store.fnRecovery().fnJournalFull()) {
            if (!store.fnUse(QStringLiteral("F%1").arg(uses++)))
                return -1;
        }
        if (!fnUseDiesBeforeCommit(store, QStringLiteral("F-last")))
            return -1;
    }
    TTicketStore store(folder);
    bareOpen = fnBareOpen(store.fnDatabase());
    if (bareOpen < 0)
        return -1;
    const TClock::time_point start = TClock::now();
    if (!store.fnPrepare())
        return -1;
    const double elapsed = fnNanosecondsSince(start);
    return store.fnUseCount(QStringLiteral("F-last")) == 1 ? elapsed : -1;
}

// One scan use of a stored ticket as the validation thread makes it: the
// rule's look-up, the save's look-up, then the use; nanoseconds, negative on
// a failure.
double fnScan(const TMealTicket& stored, int i)
{
    const TMealTicket ticket = fnScannedTicket(stored, i);
    const TClock::time_point start = TClock::now();
    return fnScanUse(ticket) ? fnNanosecondsSince(start) : -1;
}

struct TScanWaits
{
    double FLongest = -1;
    double FIdleMedian = -1;
    int FScans = 0;
};

// Scans of stored tickets, first with nothing else running, then while
// another thread stores a list of new tickets.
TScanWaits fnScanWaitsDuringDownload(const QString& folder)
{
    TScanWaits waits;
    TBenchServices services;
    prStartAgent(folder, services);
    if (services.SQLite_Malformed())
        return waits;
    int next = 0;
    std::vector<double> idle;
    for (; next < 50; ++next) {
        const double took = fnScan(fnTicket(QStringLiteral("L"), next), next);
        if (took < 0)
            return waits;
        idle.push_back(took);
    }
    const TMealTicketDictionary late = fnList(QStringLiteral("R"), cLateList);
    std::atomic<bool> done{false};
    std::thread download([&] {
        SetMealTicketList(late);
        done = true;
    });
    double longest = 0;
    int scans = 0;
    bool failed = false;
    const TClock::time_point started = TClock::now();
    while (!done) {
        const double at = fnNanosecondsSince(started);
        const double took = fnScan(fnTicket(QStringLiteral("L"), next), next);
        if (took > 100e6)
            std::fprintf(stderr, "scan at %.0f ms waited %.0f ms\n", at / 1e6, took / 1e6);
        ++next;
        if (took < 0) {
            failed = true;
            break;
        }
        longest = std::max(longest, took);
        ++scans;
        // A person at the scanner: a scan every few tens of milliseconds at most.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    download.join();
    std::fprintf(stderr, "the download took %.0f ms\n", fnNanosecondsSince(started) / 1e6);
    prFreeMealTicketDB();
    if (failed || scans == 0)
        return waits;
    waits.FLongest = longest;
    waits.FIdleMedian = fnPercentile(idle, 0.5);
    waits.FScans = scans;
    return waits;
}

// What one full backup costs at this size, step by step, for the log: the
// canonical dump, its digest, the envelope's bytes.
void prProfileDump(const QString& folder)
{
    TSqliteConnection connection;
    if (!TSQLiteRecovery::OpenDirect(folder + QLatin1Char('/') + cMealTicketDBFileName, false, connection))
        return;
    TClock::time_point start = TClock::now();
    QString payload;
    if (!TSQLiteRecovery::BuildPayload(connection, NewRecoveryToken(), QString(), 1, payload))
        return;
    const double dump = fnNanosecondsSince(start);
    start = TClock::now();
    const QString digest = fnRecoveryDigest(payload);
    const double hash = fnNanosecondsSince(start);
    start = TClock::now();
    const QByteArray bytes = fnRecoveryEnvelope(payload, digest).toUtf8();
    const double envelope = fnNanosecondsSince(start);
    std::fprintf(stderr, "one full backup at 100k: dump %.0f ms, digest %.0f ms, envelope %.0f ms, %lld bytes\n",
                 dump / 1e6, hash / 1e6, envelope / 1e6, static_cast<long long>(bytes.size()));
}

}  // namespace

// qxbench_mealticket_scale [folder on the disk to measure]
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir smallDir(base + QStringLiteral("/mealticket-scale-XXXXXX"));
    QTemporaryDir largeDir(base + QStringLiteral("/mealticket-scale-XXXXXX"));
    QTemporaryDir bareDir(base + QStringLiteral("/mealticket-scale-XXXXXX"));
    if (!smallDir.isValid() || !largeDir.isValid() || !bareDir.isValid())
        return 1;
    const TMealTicketDictionary large = fnList(QStringLiteral("L"), cLargeList);
    const double small = fnStore(smallDir.path(), fnList(QStringLiteral("L"), cSmallList), nullptr);
    int64_t bytes = 0;
    const double stored = fnStore(largeDir.path(), large, &bytes);
    const int64_t bare = fnBareBytes(bareDir.path(), large);
    if (small <= 0 || stored <= 0 || bare <= 0) {
        std::fprintf(stderr, "meal-ticket scale benchmark: storing a list failed\n");
        return 1;
    }
    const double storeRatio = stored / small;
    prPrintBenchRow(QStringLiteral("storing a downloaded list of 100k tickets vs 10k (linear growth: 10)"),
                    fnTimeText(stored), fnTimeText(small), storeRatio, fnRatioTarget(storeRatio, 12));
    const double bytesRatio = static_cast<double>(bytes) / static_cast<double>(bare);
    prPrintBenchRow(QStringLiteral("files on disk at 100k downloaded tickets vs the bare database"),
                    fnBytesText(static_cast<double>(bytes)), fnBytesText(static_cast<double>(bare)), bytesRatio,
                    fnRatioTarget(bytesRatio, 3));

    prProfileDump(largeDir.path());
    const TScanWaits waits = fnScanWaitsDuringDownload(largeDir.path());
    if (waits.FLongest < 0) {
        std::fprintf(stderr, "meal-ticket scale benchmark: a scan during the download failed\n");
        return 1;
    }
    std::fprintf(stderr, "%d scans during the download\n", waits.FScans);
    constexpr double cScanWaitLimit = 250e6;  // ns
    prPrintBenchRow(QStringLiteral("longest scan use while a 30k list is stored into a 100k store, vs a scan use "
                                   "with nothing else running"),
                    fnTimeText(waits.FLongest), fnTimeText(waits.FIdleMedian), waits.FLongest / waits.FIdleMedian,
                    fnTargetText(QStringLiteral("≤ 250 ms"), waits.FLongest <= cScanWaitLimit));

    double bareOpen = 0;
    const double crash = fnFullJournalCrashStart(largeDir.path(), bareOpen);
    if (crash < 0 || bareOpen <= 0) {
        std::fprintf(stderr, "meal-ticket scale benchmark: the start after a crash failed\n");
        return 1;
    }
    constexpr double cCrashStartLimit = 5e9;  // ns
    prPrintBenchRow(QStringLiteral("meal-ticket store start at 130k tickets after a crash that left a full journal, "
                                   "vs bare open"),
                    fnTimeText(crash), fnTimeText(bareOpen), crash / bareOpen,
                    fnTargetText(QStringLiteral("≤ 5 s"), crash <= cCrashStartLimit));
    return 0;
}
