/*
 * Manages the meal-ticket SQLite database behind one recursive mutex. ConnectionDefSQLiteDB
 * creates and prepares the TSQLiteRecovery object. GetIdleConnection caches one connection per
 * purpose name and retries a recovery that is not ready at most every cRecoveryRetryMs.
 * prFreeMealTicketDB closes the connections before marking a clean stop. TMealTicketDBTurn queues
 * routines by arrival ticket so prGiveWayToWaitingRoutines can let earlier arrivals in, and
 * TMealTicketRoutine binds a log tag to a connection. Failures go through HandleSQLiteError, which
 * stops recovery and raises the malformed flag on the registered owner.
 */
#include "Agent/MealTicket/uSQLite.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <set>
#include <span>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMealTicketServices.h"
#include "Platform/Clock.h"

const QString cMealTicketDBFileName = QStringLiteral("QXMTChecker.db3_1");
const QString cConnCheckTable = QStringLiteral("CheckTable");
const QString cConnSendMealTicket = QStringLiteral("SendMealTicket");
const QString cConnScanMealTicket = QStringLiteral("ScanMealTicket");
const QString cConnRefreshMealTicket = QStringLiteral("RefreshMealTicket");
const QString cConnCancelMealTicket = QStringLiteral("CancelMealTicket");

// Recursive because locked functions call each other while it is held, e.g. GetIdleConnection
// calls EnsureMealTicketRecovery, ReleaseConnection and HandleSQLiteError.
std::recursive_mutex gMealTicketDBLock;
std::unique_ptr<TSQLiteRecovery> gMealTicketRecovery;

namespace {

// The routines waiting for gMealTicketDBLock, each under the number it drew
// on coming, so that a long routine between two of its parts can let in
// the ones that came before it and no later ones.
class TLockQueue
{
public:
    uint64_t fnArrive()
    {
        std::lock_guard<std::mutex> guard(FLock);
        // Tickets only increase, so a lower ticket always means an earlier arrival.
        const uint64_t ticket = FNext++;
        FWaiting.insert(ticket);
        return ticket;
    }

    // The routine holds the lock now.
    void prAdmit(uint64_t ticket)
    {
        {
            std::lock_guard<std::mutex> guard(FLock);
            FWaiting.erase(ticket);
        }
        // Notifies after releasing FLock; each woken waiter re-checks its condition.
        FAdmitted.notify_all();
    }

    int fnWaiting() const
    {
        std::lock_guard<std::mutex> guard(FLock);
        return static_cast<int>(FWaiting.size());
    }

    // Returns once every routine waiting at the call has held the lock.
    void prWaitForEarlier()
    {
        std::unique_lock<std::mutex> guard(FLock);
        // Tickets below FNext at this moment are the earlier arrivals. With tickets 4 and 7
        // waiting and FNext at 8, the wait returns once both are admitted, and a ticket 8 drawn
        // later does not delay it.
        const uint64_t drawn = FNext;
        FAdmitted.wait(guard, [&] { return FWaiting.empty() || *FWaiting.begin() >= drawn; });
    }

private:
    mutable std::mutex FLock;
    std::condition_variable FAdmitted;
    uint64_t FNext = 0;
    std::set<uint64_t> FWaiting;
};

TLockQueue gMealTicketDBQueue;
// The routines this thread is inside: one that holds the lock already
// cannot give way, since nobody could get in.
thread_local int gRoutineDepth = 0;

}  // namespace

int fnMealTicketDBWaiters()
{
    // Counts routines that drew a ticket but do not hold the lock yet.
    return gMealTicketDBQueue.fnWaiting();
}

void prGiveWayToWaitingRoutines()
{
    // A thread inside a routine holds gMealTicketDBLock, so waiting for others to lock it would
    // never end.
    if (gRoutineDepth > 0)
        return;
    gMealTicketDBQueue.prWaitForEarlier();
}

namespace {

struct TSchemaColumn
{
    const char* FName;
    const char* FType;
    const char* FConstraint;
};

// Column definitions only; fnCreateTableText adds the primary key on biz_reg_no, patsto_no and
// meal_tckt_no, which both tables must therefore contain.
const TSchemaColumn cMealTicketInfoColumns[] = {
    {"biz_reg_no", "VARCHAR(15)", "NOT NULL"},
    {"patsto_no", "VARCHAR(7)", "NOT NULL"},
    {"meal_tckt_no", "VARCHAR(15)", "NOT NULL"},
    {"ord_id", "VARCHAR(20)", ""},
    {"ord_no", "VARCHAR(20)", ""},
    {"meal_tckt_use_vld_term", "VARCHAR(8)", ""},
    {"menu_amt", "NUMERIC(18,2)", "DEFAULT 0"},
    {"menu_id", "VARCHAR(8)", ""},
    {"menu_nm", "VARCHAR(100)", ""},
    {"qr_checksum", "VARCHAR(500)", ""},
    {"scandata_yn", "INTEGER", "DEFAULT False"},
    {"use_yn", "INTEGER", "DEFAULT False"},
    {"use_dt", "VARCHAR(10)", ""},
    {"use_tm", "VARCHAR(8)", ""},
    {"proc_yn", "INTEGER", "DEFAULT False"},
    {"proc_dt", "VARCHAR(10)", ""},
    {"proc_tm", "VARCHAR(8)", ""},
    {"result_code", "VARCHAR(10)", ""},
    {"result_message", "VARCHAR(100)", ""},
};

const TSchemaColumn cESGScanInfoColumns[] = {
    {"biz_reg_no", "VARCHAR(15)", "NOT NULL"},
    {"patsto_no", "VARCHAR(7)", "NOT NULL"},
    {"meal_tckt_no", "VARCHAR(15)", "NOT NULL"},
    {"scan_dt", "VARCHAR(10)", ""},
    {"scan_tm", "VARCHAR(8)", ""},
};

const QLatin1String cMealTicketInfo("tbl_meal_ticket_info");
const QLatin1String cESGScanInfo("tbl_meal_ticket_esg_scan_info");

struct TSchemaIndex
{
    const char* FName;
    bool FESGScan;  // on tbl_meal_ticket_esg_scan_info
    const char* FColumns;
};

// The only indexes fnCreateIndex accepts, and the set CheckIndexExists restores.
const TSchemaIndex cIndexes[] = {
    {"idx_meal_ticket_info_BizRegNo_UseDt", false, "biz_reg_no, use_dt"},
    {"idx_meal_ticket_info_ProcYn_UseDt", false, "proc_yn, use_dt"},
    {"idx_meal_ticket_info_ScanDataYn_UseYn_ProcYn", false, "scandata_yn, use_yn, proc_yn"},
    {"idx_meal_ticket_info_UseYn", false, "use_yn"},
    {"idx_meal_ticket_esg_scan_info_BizRegNo_ScanDt", true, "biz_reg_no, scan_dt"},
};

// Minimum gap between recovery attempts in GetIdleConnection.
constexpr uint32_t cRecoveryRetryMs = 5000;
constexpr int cCacheSizePages = 10000;

// Module state besides the lock and the recovery object; all of it is used
// under gMealTicketDBLock only.
std::map<QString, std::unique_ptr<TSqliteConnection>> gConnections;
bool gMealTicketDBDefined = false;
QString gMealTicketDBFailureText;
uint32_t gMealTicketRecoveryRetryTick = 0;
// Atomic so prSetMealTicketBusyTimeout can run without the DB lock. It is read only when a
// connection opens, so open connections keep their old timeout.
std::atomic<int> gBusyTimeoutMs{5000};

// The flag's holder may go while a routine of another thread raises it.
std::mutex gMalformedOwnerLock;
// Guarded by gMalformedOwnerLock rather than the DB lock.
TMealTicketServices* gMalformedOwner = nullptr;

const QString cRecoveryWaitText = QStringLiteral("식권 DB 복구 대기 중입니다. 사용 기록은 JSON에 임시 저장합니다. ");

QString fnRoutineTag(const char* routine)
{
    return QStringLiteral("uSQLite.") + QLatin1String(routine);
}

QString fnConnectionName(const QString& purpose)
{
    return QStringLiteral("Conn") + purpose;
}

void prSetMalformed(bool value)
{
    // Setting the owner and raising the flag cannot interleave. With no owner registered, the flag
    // change is dropped.
    std::lock_guard<std::mutex> guard(gMalformedOwnerLock);
    if (gMalformedOwner != nullptr)
        gMalformedOwner->SetSQLite_Malformed(value);
}

QString fnCreateTableText(QLatin1String table, std::span<const TSchemaColumn> columns)
{
    QString text = QStringLiteral("CREATE TABLE ") + table;
    bool first = true;
    for (const TSchemaColumn& column : columns) {
        // Pads the name to 24 and the type to 15 characters, then trims each line, so an empty
        // constraint leaves no trailing spaces.
        QString line = (first ? QStringLiteral("( ") : QStringLiteral(", ")) +
                       QString::fromLatin1(column.FName).leftJustified(24) +
                       QString::fromLatin1(column.FType).leftJustified(15) + QLatin1String(column.FConstraint);
        text += QStringLiteral("\r\n") + line.trimmed();
        first = false;
    }
    // Every table gets the same composite primary key.
    return text + QStringLiteral("\r\n, PRIMARY KEY  (biz_reg_no, patsto_no, meal_tckt_no)\r\n)");
}

QString fnCreateIndexText(QLatin1String table, const QString& indexName, const QString& columns)
{
    return QStringLiteral("CREATE INDEX %1\r\nON %2 (%3)").arg(indexName, table, columns);
}

}  // namespace

QString fnMealTicketErrorClass(const TRecoveryResult& error)
{
    switch (error.fnKind()) {
    case TRecoveryResult::rkDatabase:
        return QStringLiteral("ESQLiteNativeException");
    case TRecoveryResult::rkRecovery:
        return QStringLiteral("ESQLiteRecovery");
    case TRecoveryResult::rkSystem:
        return QStringLiteral("EOSError");
    case TRecoveryResult::rkOk:
        break;
    }
    // rkOk has no class name and yields an empty string.
    return {};
}

namespace {

void prCloseConnections()
{
    // Clearing the map destroys every cached connection.
    gConnections.clear();
}

// Runs "SELECT COUNT(*) ... name = ?" for an object of sqlite_master.
TRecoveryResult fnCountSchemaObject(TSqliteConnection& connection, const QString& type, const QString& name,
                                    int64_t& count)
{
    TSqliteStatement query;
    TRecoveryResult result = fnPrepareBound(connection,
                                            QStringLiteral("SELECT COUNT(*) AS cnt\r\nFROM sqlite_master\r\n"
                                                           "WHERE type = ?\r\nAND   name = ?"),
                                            {type, name}, query);
    bool row = false;
    if (result)
        result = TRecoveryResult::fnFrom(query.fnStep(row));
    // Count is 0 when preparation, the step or the row fails, so callers check the result before
    // trusting the count.
    count = row ? query.fnColumnInt64(0) : 0;
    return result;
}

// One protected write of a definition text on the "CheckTable" connection.
bool fnRunDefinition(const char* routine, const QString& sql)
{
    // The routine frame fetches the CheckTable connection; a null one means no database is
    // available right now.
    TMealTicketRoutine frame(routine, cConnCheckTable);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return false;
    }
    TSqliteStatement statement;
    TRecoveryResult result = fnPrepareBound(*frame.fnConnection(), sql, {}, statement);
    if (result)
        result = frame.fnRecovery().Execute(statement);
    // fnFail logs the error and may stop recovery; either way the definition counts as failed.
    if (!result) {
        frame.fnFail(result);
        return false;
    }
    return true;
}

// Names and columns cannot be bound, so only the schema's own indexes are
// written into a definition.
bool fnCreateIndex(const char* routine, bool esgScan, const QString& indexName, const QString& columns)
{
    // Requires an exact match on table, name and column list, because that text is spliced unbound
    // into the SQL.
    const bool known = std::any_of(std::begin(cIndexes), std::end(cIndexes), [&](const TSchemaIndex& index) {
        return index.FESGScan == esgScan && indexName == QLatin1String(index.FName) &&
               columns == QLatin1String(index.FColumns);
    });
    if (!known) {
        prWriteLog(llError, fnLogText(fnRoutineTag(routine), QStringLiteral("Unknown index ") + indexName));
        return false;
    }
    return fnRunDefinition(routine, fnCreateIndexText(esgScan ? cESGScanInfo : cMealTicketInfo, indexName, columns));
}

}  // namespace

// The full DDL passed to TSQLiteRecovery::Create: both tables, then the indexes in cIndexes order.
QStringList fnMealTicketAgentSchema()
{
    QStringList schema = {fnCreateTableText(cMealTicketInfo, cMealTicketInfoColumns),
                          fnCreateTableText(cESGScanInfo, cESGScanInfoColumns)};
    for (const TSchemaIndex& index : cIndexes)
        schema.append(fnCreateIndexText(index.FESGScan ? cESGScanInfo : cMealTicketInfo,
                                        QLatin1String(index.FName), QLatin1String(index.FColumns)));
    return schema;
}

void prSetMealTicketBusyTimeout(int milliseconds)
{
    gBusyTimeoutMs = milliseconds;
}

void prSetMealTicketMalformedOwner(TMealTicketServices* owner)
{
    std::lock_guard<std::mutex> guard(gMalformedOwnerLock);
    gMalformedOwner = owner;
}

QString fnMealTicketErrorText(const QString& tag, const TRecoveryResult& error)
{
    return fnLogText(tag, fnMealTicketErrorClass(error) + QStringLiteral(", ") + error.fnMessage());
}

TRecoveryResult fnPrepareBound(TSqliteConnection& connection, const QString& sql,
                               const std::vector<TSqliteValue>& values, TSqliteStatement& statement)
{
    TSqliteResult result = connection.fnPrepare(sql, statement);
    // Placeholders are numbered from 1; binding stops at the first failure.
    for (size_t i = 0; result && i < values.size(); ++i)
        result = statement.fnBind(static_cast<int>(i + 1), values[i]);
    return TRecoveryResult::fnFrom(result);
}

// Returns false only when SQLite lacks thread safety. A failed preparation still returns true and
// sets prepareFailed. It also stores the waiting text for GetRecoveryWarning and raises the
// malformed flag, leaving GetIdleConnection to retry.
bool ConnectionDefSQLiteDB(bool& prepareFailed)
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    gMealTicketDBFailureText.clear();
    prepareFailed = false;
    // The purpose connections are shared by the scanner threads.
    if (!fnSqliteThreadSafe()) {
        prWriteLog(llError, fnLogText(fnRoutineTag("ConnectionDefSQLiteDB"),
                                      QStringLiteral("The SQLite library was built without thread safety.")));
        return false;
    }
    // Connections close before the old recovery object goes, the same order prFreeMealTicketDB
    // keeps.
    prCloseConnections();
    gMealTicketRecovery.reset();
    // Lets EnsureMealTicketRecovery recreate the object until prFreeMealTicketDB clears this.
    gMealTicketDBDefined = true;
    gMealTicketRecoveryRetryTick = 0;
    TRecoveryResult result;
    gMealTicketRecovery = CreateMealTicketRecovery(result);
    if (gMealTicketRecovery)
        result = gMealTicketRecovery->Prepare();
    if (result) {
        prSetMalformed(false);
        return true;
    }
    prWriteLog(llError, fnMealTicketErrorText(fnRoutineTag("Recovery"), result));
    gMealTicketDBFailureText = cRecoveryWaitText + result.fnMessage();
    prepareFailed = true;
    prSetMalformed(true);
    return true;
}

std::unique_ptr<TSQLiteRecovery> CreateMealTicketRecovery(TRecoveryResult& result)
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    return TSQLiteRecovery::Create(gAppDir.fnGet() + cMealTicketDBFileName, fnMealTicketAgentSchema(), result);
}

// Creates the object only between ConnectionDefSQLiteDB and prFreeMealTicketDB. A failed creation
// is logged as a warning and tried again on the next call.
bool EnsureMealTicketRecovery()
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    if (!gMealTicketRecovery && gMealTicketDBDefined) {
        TRecoveryResult result;
        gMealTicketRecovery = CreateMealTicketRecovery(result);
        if (gMealTicketRecovery)
            prWriteLog(llNotice, QStringLiteral("식권 DB 잠금을 확보했습니다."));
        else
            prWriteLog(llWarning, QStringLiteral("식권 DB 잠금 대기: ") + result.fnMessage());
    }
    return gMealTicketRecovery != nullptr;
}

TSqliteOpenOptions fnMealTicketConnectionOptions()
{
    TSqliteOpenOptions options;
    options.FSerialized = true;
    options.FWriteAheadLog = true;
    options.FCacheSize = cCacheSizePages;
    options.FBusyTimeoutMs = gBusyTimeoutMs;
    return options;
}

// Returns null while no recovery object exists or recovery is not ready; callers must treat null
// as "try later".
TSqliteConnection* GetIdleConnection(const QString& purpose)
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    if (!EnsureMealTicketRecovery())
        return nullptr;
    // A not-ready recovery is retried on the first call, then at most once per 5000 ms. After a
    // failed attempt at tick 1000, calls at 3000 return null and a call at 6000 tries again.
    if (!gMealTicketRecovery->Ready() &&
        (gMealTicketRecoveryRetryTick == 0 || fnTicksSince(gMealTicketRecoveryRetryTick) >= cRecoveryRetryMs)) {
        gMealTicketRecoveryRetryTick = fnGetTickCount();
        // Releases each named connection, logging those that existed, then clears any others so
        // preparation runs with no connection open.
        for (const QString& each :
             {cConnCheckTable, cConnSendMealTicket, cConnScanMealTicket, cConnRefreshMealTicket, cConnCancelMealTicket})
            ReleaseConnection(each);
        prCloseConnections();
        if (TRecoveryResult prepared = gMealTicketRecovery->Prepare(); prepared) {
            prSetMalformed(false);
            prWriteLog(llNotice, QStringLiteral("식권 DB 복구 및 JSON 사용 내역 반영 완료"));
        } else {
            // A failed retry stops recovery, so the Ready check below returns null until the next
            // attempt.
            gMealTicketRecovery->Stop();
            prWriteLog(llWarning, QStringLiteral("식권 DB 복구 재시도 대기: ") + prepared.fnMessage());
        }
    }
    if (!gMealTicketRecovery->Ready())
        return nullptr;
    const QString name = fnConnectionName(purpose);
    // Every caller with the same purpose gets the same connection object, across threads; that is
    // why ConnectionDefSQLiteDB requires a thread-safe SQLite build.
    if (const auto found = gConnections.find(name); found != gConnections.end())
        return found->second.get();
    auto connection = std::make_unique<TSqliteConnection>();
    if (TSqliteResult opened = connection->fnOpen(gMealTicketRecovery->fnPath(), fnMealTicketConnectionOptions());
        !opened) {
        const TRecoveryResult error = TRecoveryResult::fnFrom(opened);
        prWriteLog(llError, fnMealTicketErrorText(fnRoutineTag("GetIdleConnection"), error));
        // An open failure goes through HandleSQLiteError, which may stop recovery.
        HandleSQLiteError(error);
        return nullptr;
    }
    return gConnections.emplace(name, std::move(connection)).first->second.get();
}

void ReleaseConnection(const QString& purpose)
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    const QString name = fnConnectionName(purpose);
    // Logs only when a connection by that name existed.
    if (gConnections.erase(name) > 0)
        prWriteLog(llSuccess, QStringLiteral("#### %1 연결이 해제되었습니다! ####").arg(name));
}

bool CheckTableExists()
{
    TMealTicketRoutine frame("CheckTableExists", cConnCheckTable);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return false;
    }
    // Each table paired with its creator; the first failed count or creation ends the check with
    // false.
    const std::pair<QLatin1String, bool (*)()> tables[] = {{cMealTicketInfo, CreateTableMealTicketInfo},
                                                           {cESGScanInfo, CreateTableMealTicketESGScanInfo}};
    for (const auto& [table, create] : tables) {
        int64_t count = 0;
        if (TRecoveryResult counted =
                fnCountSchemaObject(*frame.fnConnection(), QStringLiteral("table"), table, count);
            !counted) {
            frame.fnFail(counted);
            return false;
        }
        if (count != 0)
            continue;
        prWriteLog(llNone, fnLogText(frame.fnTag(), QStringLiteral("\"%1\" table does not exist.").arg(table)));
        if (!create()) {
            prWriteLog(llError,
                       fnLogText(frame.fnTag(), QStringLiteral("Unable to create table \"%1\".").arg(table)));
            return false;
        }
    }
    return true;
}

bool CreateTableMealTicketInfo()
{
    return fnRunDefinition("CreateTableMealTicketInfo", fnCreateTableText(cMealTicketInfo, cMealTicketInfoColumns));
}

bool CreateTableMealTicketESGScanInfo()
{
    return fnRunDefinition("CreateTableMealTicketESGScanInfo", fnCreateTableText(cESGScanInfo, cESGScanInfoColumns));
}

bool CheckIndexExists()
{
    TMealTicketRoutine frame("CheckIndexExists", cConnCheckTable);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return false;
    }
    // Same pattern for indexes: count in sqlite_master, create what is missing, stop at the first
    // failure.
    for (const TSchemaIndex& index : cIndexes) {
        const QString name = QLatin1String(index.FName);
        int64_t count = 0;
        if (TRecoveryResult counted = fnCountSchemaObject(*frame.fnConnection(), QStringLiteral("index"), name, count);
            !counted) {
            frame.fnFail(counted);
            return false;
        }
        if (count != 0)
            continue;
        prWriteLog(llNone, fnLogText(frame.fnTag(), QStringLiteral("\"%1\" index does not exist.").arg(name)));
        const QString columns = QLatin1String(index.FColumns);
        const bool created = index.FESGScan ? CreateIndexMealTicketESGScanInfo(name, columns)
                                            : CreateIndexMealTicketInfo(name, columns);
        if (!created) {
            prWriteLog(llError, fnLogText(frame.fnTag(), QStringLiteral("Unable to create index \"%1\".").arg(name)));
            return false;
        }
    }
    return true;
}

bool CreateIndexMealTicketInfo(const QString& indexName, const QString& columns)
{
    return fnCreateIndex("CreateIndexMealTicketInfo", false, indexName, columns);
}

bool CreateIndexMealTicketESGScanInfo(const QString& indexName, const QString& columns)
{
    return fnCreateIndex("CreateIndexMealTicketESGScanInfo", true, indexName, columns);
}

bool IsSQLiteUnavailableError(const TRecoveryResult& error)
{
    if (error.fnKind() != TRecoveryResult::rkDatabase)
        return false;
    // The low 8 bits are the primary result code of an extended code, e.g. an extended busy code
    // of 261 masks to 5.
    switch (error.fnCode() & 0xFF) {
    case 5:   // busy
    case 6:   // locked
    case 10:  // I/O error
    case 11:  // corrupt
    case 13:  // full
    case 14:  // cannot open
    case 26:  // not a database
        return true;
    default:
        return false;
    }
}

bool HandleSQLiteError(const TRecoveryResult& error)
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    // Does nothing and returns false unless the error signals corruption or recovery exists and is
    // not ready.
    if (!error.fnIsCorrupt() && !(gMealTicketRecovery && !gMealTicketRecovery->Ready()))
        return false;
    // Stopping recovery makes the next GetIdleConnection go through its timed retry.
    if (gMealTicketRecovery)
        gMealTicketRecovery->Stop();
    prSetMalformed(true);
    return true;
}

QString GetRecoveryWarning()
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    // An explicit failure text wins over the recovery object's own warning; with neither, the text
    // is empty.
    if (gMealTicketDBFailureText.isEmpty() && gMealTicketRecovery)
        return gMealTicketRecovery->WarningText();
    return gMealTicketDBFailureText;
}

void MarkSQLiteMalformed(const QString& text)
{
    {
        std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
        // This text is what GetRecoveryWarning returns until ConnectionDefSQLiteDB or
        // prFreeMealTicketDB clears it.
        gMealTicketDBFailureText = text;
        if (gMealTicketRecovery)
            gMealTicketRecovery->Stop();
    }
    prSetMalformed(true);
}

void prFreeMealTicketDB()
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    prCloseConnections();
    // Only now, with no connection left, are the files at rest.
    if (gMealTicketRecovery) {
        if (TRecoveryResult marked = gMealTicketRecovery->MarkCleanStop(); !marked)
            prWriteLog(llWarning, fnMealTicketErrorText(fnRoutineTag("CleanStop"), marked));
    }
    gMealTicketRecovery.reset();
    // EnsureMealTicketRecovery will not recreate the object until ConnectionDefSQLiteDB runs
    // again.
    gMealTicketDBDefined = false;
    gMealTicketDBFailureText.clear();
    gMealTicketRecoveryRetryTick = 0;
}

// Counted among the waiting ones until it holds the lock.
TMealTicketDBTurn::TMealTicketDBTurn()
{
    // The ticket is drawn before blocking, so fnWaiting counts this routine and a give-way caller
    // waits for it.
    const uint64_t ticket = gMealTicketDBQueue.fnArrive();
    gMealTicketDBLock.lock();
    gMealTicketDBQueue.prAdmit(ticket);
    // Marks this thread as inside a routine, so prGiveWayToWaitingRoutines returns at once instead
    // of waiting on itself.
    ++gRoutineDepth;
}

TMealTicketDBTurn::~TMealTicketDBTurn()
{
    // Reverse of the constructor: the depth drops before the lock is released.
    --gRoutineDepth;
    gMealTicketDBLock.unlock();
}

// FConnection may be null; callers check it and call prLogNoConnection.
TMealTicketRoutine::TMealTicketRoutine(const char* routine, const QString& purpose)
    : FTag(fnRoutineTag(routine)), FConnection(GetIdleConnection(purpose))
{
}

void TMealTicketRoutine::prLogNoConnection() const
{
    prWriteLog(llFailure, fnLogText(FTag, QStringLiteral("Failed to establish connection.")));
}

bool TMealTicketRoutine::fnFail(const TRecoveryResult& error) const
{
    return fnFail(FTag, error);
}

bool TMealTicketRoutine::fnFail(const QString& tag, const TRecoveryResult& error) const
{
    // Returns whether HandleSQLiteError stopped recovery, not whether the routine succeeded.
    prWriteLog(llError, fnMealTicketErrorText(tag, error));
    return HandleSQLiteError(error);
}
