// The workload of the crash harness, run in a process of its own so that it
// can die at any step. It reports each use whose call returned success as
// "recorded <ticket>", and a step the fault hook failed inside a call that
// still returned success as "fault-success <call>". A same-day cancel is
// "cancelling <ticket>" before its call and "cancelled <ticket>" after it,
// unless the fault hook failed a step inside it; a scan after a cancel is
// "using <ticket>" before its write.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "Agent/Common/uGlobal.h"
#include "Agent/MealTicket/uMealTicketDBServices.h"
#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "Platform/FaultPoint.h"
#include "Platform/Sqlite.h"
#include "TicketStore.h"

namespace {

enum TMode { cmRun, cmCount, cmKill, cmFail };

std::atomic<long> gSteps{0};
std::atomic<bool> gFaulted{false};
TMode gMode = cmRun;
long gPoint = 0;
int gErrno = 0;
// The part of the workload running now, named after each counted point.
const char* gRegion = "";
// The points a thread asks with it set are neither counted nor chosen: a
// second thread of the workload whose progress differs from run to run.
thread_local bool tUncounted = false;

// Names the points counted while it lives "@<region>".
class TRegion
{
public:
    explicit TRegion(const char* name) { gRegion = name; }
    ~TRegion() { gRegion = ""; }
    TRegion(const TRegion&) = delete;
    TRegion& operator=(const TRegion&) = delete;
};

void prSay(const QByteArray& line)
{
    const QByteArray text = line + '\n';
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(1, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            written += n;
    }
}

TFaultDecision fnDecide(TFaultStep step, const QString& detail)
{
    static const char* const cNames[] = {"write", "fsync", "truncate", "rename", "folder-fsync", "phase"};
    if (tUncounted)
        return {};
    const long number = ++gSteps;
    if (gMode == cmCount)
        prSay("point " + QByteArray::number(number) + ' ' + cNames[step] + ' ' +
              (step == fsPhase ? detail.toUtf8() : QByteArray()) +
              (*gRegion != 0 ? QByteArray(" @") + gRegion : QByteArray()));
    if (number != gPoint)
        return {};
    if (gMode == cmKill)
        return {faExit, 0};
    if (gMode == cmFail) {
        gFaulted = true;
        return {faFail, gErrno};
    }
    return {};
}

// Runs one call of the workload; a call that succeeded although a fault was
// injected inside it is reported.
bool fnCall(const char* name, const TRecoveryResult& result, bool faultedBefore)
{
    if (result && !faultedBefore && gFaulted)
        prSay(QByteArray("fault-success ") + name);
    return static_cast<bool>(result);
}

void prUse(TTicketStore& store, const QString& ticket)
{
    const bool before = gFaulted;
    if (fnCall("use", store.fnUse(ticket), before))
        prSay("recorded " + ticket.toUtf8());
}

void prPending(TTicketStore& store, const QString& ticket)
{
    const bool before = gFaulted;
    bool recorded = false;
    if (fnCall("pending", store.fnRecovery().RecordPendingUse(fnTestPendingEntry(ticket), recorded), before) &&
        recorded)
        prSay("recorded " + ticket.toUtf8());
}

void prDamageBackup(const QString& database)
{
    QFile backup(database + QStringLiteral(".recovery.json"));
    if (!backup.open(QIODevice::ReadWrite))
        return;
    QByteArray bytes = backup.readAll();
    bytes.replace("\"sha256\":\"", "\"sha256\":\"0");
    backup.seek(0);
    backup.write(bytes);
}

int fnWorkload(const QString& folder)
{
    {
        // A store of an earlier run whose backup was damaged in between.
        TTicketStore seed(folder);
        if (!seed.fnPrepare())
            return 0;
        prUse(seed, QStringLiteral("S1"));
    }
    prDamageBackup(TTicketStore(folder).fnDatabase());
    TTicketStore store(folder);
    if (!store.fnPrepare())
        return 0;
    for (const char* ticket : {"T1", "T2", "T3", "T4"})
        prUse(store, QString::fromLatin1(ticket));
    {
        const bool before = gFaulted;
        fnCall("report", store.fnReport({QStringLiteral("T1"), QStringLiteral("T2")}), before);
    }
    store.fnRecovery().Stop();
    prPending(store, QStringLiteral("P1"));
    prPending(store, QStringLiteral("P2"));
    store.fnPrepare();
    prUse(store, QStringLiteral("T5"));
    prUse(store, QStringLiteral("T6"));
    // A restart folds the journal into a new backup.
    store.fnRecovery().Stop();
    store.fnPrepare();
    prUse(store, QStringLiteral("T7"));
    return 0;
}

// The database routines' services without the sync thread's part.
class TRowsServices final : public TMealTicketDBServices
{
public:
    void StartSendNotProcMealTicketThread(THandle) override {}
};

// A ticket of the store's business and shop, used now when asked.
TMealTicket fnRowsTicket(const QString& number, bool used)
{
    TMealTicket ticket;
    ticket.SetBizRegNo(QStringLiteral("1234567890"));
    ticket.SetPatstoNo(QStringLiteral("0001"));
    ticket.SetMealTcktNo(number);
    ticket.SetMenuAmt(6500.5);
    ticket.SetMenuId(QStringLiteral("M1"));
    ticket.SetMenuNm(QStringLiteral("'); DROP TABLE tbl_meal_ticket_info;--"));
    ticket.SetUseYn(used);
    ticket.SetScanDataYn(used);
    ticket.SetUseDt(used ? QStringLiteral("2026-12-13") : QString());
    ticket.SetUseTm(used ? QStringLiteral("12:00:00") : QString());
    return ticket;
}

// A scan's write through the database routines. Their fall-back to a
// pending use answers true after a failed step by design, so only a lost or
// doubled use counts here, as the checks after recovery find them.
void prScanUse(bool (*write)(const TMealTicket&), const QString& ticket)
{
    if (write(fnRowsTicket(ticket, true)))
        prSay("recorded " + ticket.toUtf8());
}

// A scan after a cancel, as the validation thread makes it: refused when the
// look-up fails or finds the ticket used, else the row's use or a new one.
void prScanAgain(const QString& ticket)
{
    const TMealTicket use = fnRowsTicket(ticket, true);
    std::unique_ptr<TMealTicket> row;
    if (!SelectMealTicket(use, row) || (row && row->UseYn()))
        return;
    prSay("using " + ticket.toUtf8());
    prScanUse(row ? UpdateMealTicket : InsertMealTicket, ticket);
}

// A same-day cancel of the store's shop, as the cancel page's thread makes it.
void prCancel(const QString& ticket)
{
    prSay("cancelling " + ticket.toUtf8());
    const bool before = gFaulted;
    {
        const TRegion region("cancel");
        UpdateTodayUseMealTicketCancel(QStringLiteral("1234567890"), QStringLiteral("0001"), ticket);
    }
    if (before || !gFaulted)
        prSay("cancelled " + ticket.toUtf8());
}

// The agent's database routines in the folder, started as after a login.
void prStartAgent(const QString& folder, TRowsServices& services)
{
    gAppDir.prSet(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    gBizRegNo.prSet(QStringLiteral("1234567890"));
    gApplicationMode = amMTC;
    prSetMealTicketBusyTimeout(20);
    services.CreateLocalDB();
}

// Another connection holds the database's write lock while it lives.
class TWriteLockHolder
{
public:
    explicit TWriteLockHolder(const QString& folder)
    {
        FHeld = FConnection.fnOpen(TTicketStore(folder).fnDatabase(), TSqliteConnection::omReadWrite) &&
                FConnection.fnExecute(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    bool fnHeld() const { return FHeld; }

private:
    TSqliteConnection FConnection;
    bool FHeld = false;
};

// The scan routines of the agent: first uses, the use of downloaded
// tickets, a report, and uses while another connection holds the write
// lock, which wait as pending uses for the next start.
int fnRowsWorkload(const QString& folder)
{
    TRowsServices services;
    prStartAgent(folder, services);
    prScanUse(InsertMealTicket, QStringLiteral("T1"));
    prScanUse(InsertMealTicket, QStringLiteral("T2"));
    SetMealTicketList({{QStringLiteral("U1"), fnRowsTicket(QStringLiteral("U1"), false)},
                       {QStringLiteral("U2"), fnRowsTicket(QStringLiteral("U2"), false)}});
    prScanUse(UpdateMealTicket, QStringLiteral("U1"));
    TMealTicket reported = fnRowsTicket(QStringLiteral("T1"), true);
    reported.SetProcYn(true);
    CompleteMealTicketList({{reported.MealTcktNo(), reported}});
    {
        const TWriteLockHolder holder(folder);
        if (holder.fnHeld()) {
            prScanUse(InsertMealTicket, QStringLiteral("P1"));
            prScanUse(UpdateMealTicket, QStringLiteral("U2"));
        }
    }
    // The next start replays the pending uses.
    prFreeMealTicketDB();
    services.CreateLocalDB();
    prScanUse(InsertMealTicket, QStringLiteral("T3"));
    return 0;
}

// Same-day cancels while another connection holds the write lock: of a use
// the database holds (with its zero-leftover row), of a use that only waits
// as pending, of an unused ticket; then one once the database works again,
// of a use that waits as pending. The next start applies them, and the
// cancelled tickets are used once more.
int fnCancelWorkload(const QString& folder)
{
    TRowsServices services;
    prStartAgent(folder, services);
    prScanUse(InsertMealTicket, QStringLiteral("T1"));
    InsertMealTicketESGScan(fnRowsTicket(QStringLiteral("T1"), true));
    SetMealTicketList({{QStringLiteral("U1"), fnRowsTicket(QStringLiteral("U1"), false)}});
    {
        const TWriteLockHolder holder(folder);
        if (holder.fnHeld()) {
            prScanUse(InsertMealTicket, QStringLiteral("P1"));
            prScanUse(InsertMealTicket, QStringLiteral("P2"));
            prScanUse(InsertMealTicket, QStringLiteral("P3"));
            prCancel(QStringLiteral("T1"));
            prCancel(QStringLiteral("P1"));
            prCancel(QStringLiteral("U1"));
        }
    }
    prCancel(QStringLiteral("P3"));
    {
        // The next start replays the pending uses and applies the cancels.
        const TRegion region("restart");
        prFreeMealTicketDB();
        services.CreateLocalDB();
    }
    prScanAgain(QStringLiteral("T1"));
    prScanAgain(QStringLiteral("P1"));
    return 0;
}

// A long downloaded list, stored in parts, between scans: it names a ticket
// whose use is still to be reported as unused again, and tickets of the
// list are used once it is stored.
int fnDownloadWorkload(const QString& folder)
{
    TRowsServices services;
    prStartAgent(folder, services);
    prScanUse(InsertMealTicket, QStringLiteral("T1"));
    TMealTicketDictionary download;
    for (int i = 0; i < 600; ++i) {
        const QString number = QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'));
        download.insert(number, fnRowsTicket(number, false));
    }
    download.insert(QStringLiteral("T1"), fnRowsTicket(QStringLiteral("T1"), false));
    {
        const TRegion region("download");
        SetMealTicketList(download);
    }
    prScanAgain(QStringLiteral("D000"));
    prScanAgain(QStringLiteral("D599"));
    return 0;
}

// A full journal, then a list stored while a second thread keeps scanning:
// the list's end publishes a full backup from a draft, built while the
// scans go on and put in place with the uses written meanwhile chained on
// after it. A few reports whose result texts run past a megabyte fill the
// journal's 8 MiB quickly; they name a ticket the store does not hold, so
// that the database and its backups stay small.
int fnPublishWorkload(const QString& folder)
{
    constexpr int cFillingReports = 8;
    constexpr qsizetype cFillingText = 1100000;
    constexpr int cMaxScans = 30;
    TRowsServices services;
    prStartAgent(folder, services);
    prScanUse(InsertMealTicket, QStringLiteral("T1"));
    TMealTicket reported = fnRowsTicket(QStringLiteral("F1"), true);
    reported.SetProcYn(true);
    for (int i = 0; i < cFillingReports; ++i) {
        reported.SetResultMessage(QString(cFillingText, QLatin1Char('a' + i)));
        CompleteMealTicketList({{reported.MealTcktNo(), reported}});
    }
    TMealTicketDictionary list;
    for (int i = 0; i < 20; ++i) {
        const QString number = QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'));
        list.insert(number, fnRowsTicket(number, false));
    }
    std::atomic<bool> stored{false};
    std::thread scanner([&stored] {
        tUncounted = true;
        for (int n = 0; !stored && n < cMaxScans; ++n)
            prScanUse(InsertMealTicket, QStringLiteral("K%1").arg(n));
    });
    {
        const TRegion region("publish");
        SetMealTicketList(list);
    }
    stored = true;
    scanner.join();
    prScanAgain(QStringLiteral("L00"));
    return 0;
}

// Holds the database's write lock, as another program would, until its
// input closes.
int fnHoldWriteLock(const QString& folder)
{
    TSqliteConnection connection;
    if (!connection.fnOpen(TTicketStore(folder).fnDatabase(), TSqliteConnection::omReadWrite) ||
        !connection.fnExecute(QStringLiteral("BEGIN EXCLUSIVE")))
        return 1;
    prSay("held");
    char buffer[64];
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
    return 0;
}

}  // namespace

// mealticket_crash_child <folder> work|rows|cancel|download|publish|recover|hold run|count|kill|fail [point] [errno]
int main(int argc, char** argv)
{
    if (argc < 4)
        return 64;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::string task = argv[2];
    const std::string mode = argv[3];
    gMode = mode == "count" ? cmCount : mode == "kill" ? cmKill : mode == "fail" ? cmFail : cmRun;
    gPoint = argc > 4 ? std::atol(argv[4]) : 0;
    gErrno = argc > 5 ? std::atoi(argv[5]) : EIO;
    prInstallSqliteFaultVfs();
    TScopedFaultHook hook(fnDecide);
    if (task == "rows")
        return fnRowsWorkload(folder);
    if (task == "cancel")
        return fnCancelWorkload(folder);
    if (task == "download")
        return fnDownloadWorkload(folder);
    if (task == "publish")
        return fnPublishWorkload(folder);
    if (task == "hold")
        return fnHoldWriteLock(folder);
    if (task == "recover") {
        TTicketStore store(folder);
        store.fnPrepare();
        return 0;
    }
    return fnWorkload(folder);
}
