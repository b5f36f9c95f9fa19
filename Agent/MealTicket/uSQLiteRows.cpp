/*
 * Keeps meal tickets in an SQLite table of tickets and a table of scan records, and reads them
 * back for scans, reports and the day's list. Each public routine opens a TMealTicketRoutine frame
 * that supplies a connection, a log tag and the TSQLiteRecovery object through which every write
 * runs, either alone or inside a batch. Statements are kept per connection and bound by parameter
 * name from a ticket's properties, so one ticket object feeds inserts, updates and look-ups alike.
 * When the database cannot be reached, a scan's use or a cancel is recorded beside it through the
 * shared gMealTicketRecovery under gMealTicketDBLock. Look-ups consult those pending uses first
 * and a backup's uses when the database fails. A downloaded list is written in parts of
 * cDownloadPart tickets, then checkpointed and published as a full backup when the journal is
 * full.
 */
#include "Agent/MealTicket/uSQLiteRows.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

#include <QFile>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRecovery.h"

namespace {

// The row as SelectMealTicket reads it: the 17 columns without qr_checksum.
const QLatin1String cSelectColumns(
    "biz_reg_no, patsto_no, meal_tckt_no, ord_id, ord_no, meal_tckt_use_vld_term, menu_amt, menu_id, menu_nm, "
    "scandata_yn, use_yn, use_dt, use_tm, proc_yn, proc_dt, proc_tm");
// The 17 columns biz_reg_no .. proc_tm.
const QLatin1String cAllColumns(
    "biz_reg_no, patsto_no, meal_tckt_no, ord_id, ord_no, meal_tckt_use_vld_term, menu_amt, menu_id, menu_nm, "
    "qr_checksum, scandata_yn, use_yn, use_dt, use_tm, proc_yn, proc_dt, proc_tm");
// The names :b, :p and :n are the ones fnBindTicket fills from a ticket's key, so any statement
// ending in this condition gets its key bound from the ticket with no extra code.
const QLatin1String cKeyCondition("biz_reg_no = :b AND patsto_no = :p AND meal_tckt_no = :n");
// A downloaded list is stored in parts of this many tickets, each a batch of
// its own with the database lock let go in between, so that a scan waits for
// one part rather than for the whole list. A part stays below the batch size
// whose commit folds the log into the database file by itself: a long list
// does that once, after its last part, and likewise publishes a full backup
// (when the journal has filled) only with its last part.
constexpr size_t cDownloadPart = 250;
// Checked at compile time: raising cDownloadPart to the checkpoint count or above stops the build
// instead of letting each part fold the log by itself.
static_assert(cDownloadPart < TSQLiteRecovery::cCheckpointStatements);
// Every line of a same-day cancel, its fall-back included, goes under this tag.
const QLatin1String cCancelTag("uSQLite.UpdateTodayUseMealTicketCancel(1)");

// Without blanks: the journal keeps this text once per stored ticket, and a
// downloaded list stores thousands.
const QString& fnInsertTicketSql()
{
    // The column list loses its blanks and the placeholders follow the same order as cAllColumns;
    // result_code and result_message are not named, so an insert leaves them to the table.
    static const QString sql = QStringLiteral("INSERT INTO tbl_meal_ticket_info(") +
                               QString(cAllColumns).remove(QLatin1Char(' ')) +
                               QStringLiteral(")VALUES(:b,:p,:n,:oi,:on,:vt,:ma,:mi,:mn,:qr,:sd,:uy,:ud,:ut,:py,:pd,:pt)");
    return sql;
}

// For example, the scan table with five columns gives "SELECT biz_reg_no, ... scan_tm\r\nFROM
// tbl_meal_ticket_esg_scan_info\r\nWHERE biz_reg_no = :b AND ...".
QString fnSelectByKeySql(const QString& columns, const QString& table)
{
    return QStringLiteral("SELECT ") + columns + QStringLiteral("\r\nFROM ") + table + QStringLiteral("\r\nWHERE ") +
           cKeyCondition;
}

// The look-up of a ticket's row, which every scan and every downloaded
// ticket runs: built once.
const QString& fnSelectTicketSql()
{
    // A function-local static: built on first use, and C++ makes that first initialisation happen
    // once even with several threads calling.
    static const QString sql = fnSelectByKeySql(cSelectColumns, QStringLiteral("tbl_meal_ticket_info"));
    return sql;
}

// The day alone, compared as text with use_dt and scan_dt in the day's queries.
QString fnDateText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd"));
}

// Seconds included, because ClearMealTicket binds this text as the limit that SQLite's datetime()
// compares against.
QString fnDateTimeText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Flags are stored as the integers 1 and 0, which the readers turn back into bool with a test
// against zero.
int64_t fnFlag(bool value)
{
    return value ? 1 : 0;
}

// Binds each named parameter the statement has from the ticket's property.
TRecoveryResult fnBindTicket(TSqliteStatement& statement, const TMealTicket& ticket)
{
    // The table covers every name any statement here uses; :rc and :rm appear only in the update
    // statements, since the insert has no result columns.
    const std::pair<const char*, TSqliteValue> values[] = {
        {":b", ticket.BizRegNo()},   {":p", ticket.PatstoNo()},
        {":n", ticket.MealTcktNo()}, {":oi", ticket.OrdId()},
        {":on", ticket.OrdNo()},     {":vt", ticket.MealTcktUseVldTerm()},
        {":ma", ticket.MenuAmt()},   {":mi", ticket.MenuId()},
        {":mn", ticket.MenuNm()},    {":qr", ticket.QrCheckSum()},
        {":sd", fnFlag(ticket.ScanDataYn())}, {":uy", fnFlag(ticket.UseYn())},
        {":ud", ticket.UseDt()},     {":ut", ticket.UseTm()},
        {":py", fnFlag(ticket.ProcYn())}, {":pd", ticket.ProcDt()},
        {":pt", ticket.ProcTm()},    {":rc", ticket.ResultCode()},
        {":rm", ticket.ResultMessage()}};
    // By the statement's own parameters: a download binds thousands of
    // statements that each name only some of the properties.
    for (int index = 1; index <= statement.fnParameterCount(); ++index) {
        // Parameter indices start at 1, as SQLite counts them; a parameter whose name is not in
        // the table is skipped and left as it is.
        const std::string_view name = statement.fnParameterName(index);
        const auto value = std::find_if(std::begin(values), std::end(values),
                                        [name](const auto& candidate) { return name == candidate.first; });
        if (value == std::end(values))
            continue;
        // The first bind that fails ends the loop, and its error is returned without binding the
        // rest.
        if (TSqliteResult bound = statement.fnBind(index, value->second); !bound)
            return TRecoveryResult::fnFrom(bound);
    }
    return {};
}

QString fnText(const TSqliteStatement& statement, int column)
{
    // Every text column is trimmed, so values stored with padding come back without surrounding
    // blanks.
    return statement.fnColumnText(column).trimmed();
}

// A row of cSelectColumns, or of cAllColumns when it holds the check text.
TMealTicket fnReadTicket(const TSqliteStatement& statement, bool withCheckSum)
{
    TMealTicket ticket;
    ticket.SetBizRegNo(fnText(statement, 0));
    ticket.SetPatstoNo(fnText(statement, 1));
    ticket.SetMealTcktNo(fnText(statement, 2));
    ticket.SetOrdId(fnText(statement, 3));
    ticket.SetOrdNo(fnText(statement, 4));
    ticket.SetMealTcktUseVldTerm(fnText(statement, 5));
    ticket.SetMenuAmt(statement.fnColumnDouble(6));
    ticket.SetMenuId(fnText(statement, 7));
    ticket.SetMenuNm(fnText(statement, 8));
    // The column index shifts with the check sum: with it, qr_checksum is column 9 and proc_tm is
    // read from column 16; without it, scandata_yn is column 9 and proc_tm is column 15.
    int column = 9;
    if (withCheckSum)
        ticket.SetQrCheckSum(fnText(statement, column++));
    ticket.SetScanDataYn(statement.fnColumnInt64(column++) != 0);
    ticket.SetUseYn(statement.fnColumnInt64(column++) != 0);
    ticket.SetUseDt(fnText(statement, column++));
    ticket.SetUseTm(fnText(statement, column++));
    ticket.SetProcYn(statement.fnColumnInt64(column++) != 0);
    ticket.SetProcDt(fnText(statement, column++));
    ticket.SetProcTm(fnText(statement, column));
    return ticket;
}

// Steps through the rows, collecting what each gives; the rows read before
// an error stay collected.
template <class T, class Read>
TRecoveryResult fnReadRows(TSqliteStatement& statement, std::vector<T>& rows, Read read)
{
    // Ends either on a step error or when the step reports no row; each row is pushed before the
    // next step, which is why partial results survive an error.
    for (;;) {
        bool row = false;
        if (TSqliteResult stepped = statement.fnStep(row); !stepped)
            return TRecoveryResult::fnFrom(stepped);
        if (!row)
            return {};
        rows.push_back(read(statement));
    }
}

// The tickets a statement with bound values selects, read with or without
// the check sum; the rows read before an error stay collected.
TRecoveryResult fnSelectTickets(TSqliteConnection& connection, const QString& sql,
                                const std::vector<TSqliteValue>& values, bool withCheckSum,
                                std::vector<TMealTicket>& rows)
{
    // A local statement rather than the connection's kept one; rows are read only when preparing
    // and binding succeeded.
    TSqliteStatement query;
    TRecoveryResult result = fnPrepareBound(connection, sql, values, query);
    if (result)
        result = fnReadRows(query, rows, [withCheckSum](const TSqliteStatement& row) {
            return fnReadTicket(row, withCheckSum);
        });
    return result;
}

void prLogRecordCount(const QString& tag, size_t count)
{
    // A count of zero writes nothing to the log.
    if (count > 0)
        prWriteLog(llNone, QStringLiteral("%1 | %2 = %3").arg(tag, QStringLiteral("RecordCount")).arg(count));
}

// One statement of a batch.
using TBatchStep = std::function<TRecoveryResult()>;

// Runs the steps as one batch on the frame's connection: a failed step is
// logged under its tag and undone alone, and the next one runs unless the
// failure made the database unusable. The commit's failure is logged under
// the frame's tag + ".Recovery". False when a failure made the database
// unusable.
bool prRunBatch(const TMealTicketRoutine& frame, const std::vector<std::pair<QString, TBatchStep>>& steps,
                bool moreParts = false)
{
    // If the batch cannot begin, no step runs; the function returns false only when the logged
    // failure is one that left the database unusable.
    TSQLiteRecovery& recovery = frame.fnRecovery();
    if (TRecoveryResult begun = recovery.BeginBatch(frame.fnConnection()); !begun)
        return !frame.fnFail(frame.fnTag() + QStringLiteral(".Recovery"), begun);
    bool unusable = false;
    for (const auto& [tag, step] : steps) {
        // A failure that fnFail does not call unusable is logged and passed over, so the remaining
        // steps still run; an unusable one stops the loop and skips the commit.
        if (TRecoveryResult result = step(); !result && frame.fnFail(tag, result)) {
            unusable = true;
            break;
        }
    }
    if (!unusable) {
        // moreParts is handed to the commit, which tells it that further parts of the same list
        // follow.
        if (TRecoveryResult committed = recovery.CommitBatch(moreParts); !committed)
            unusable = frame.fnFail(frame.fnTag() + QStringLiteral(".Recovery"), committed);
    }
    // Called on every path after a successful begin, committed or not, so no batch is left open
    // when the function returns.
    recovery.RollbackBatch();
    return !unusable;
}

// Runs a prepared statement as one protected write, or as a step of the
// open batch; changes receives the rows it changed.
TRecoveryResult fnWrite(const TMealTicketRoutine& frame, TSqliteStatement& statement, TRecoveryResult prepared,
                        int64_t* changes)
{
    // The statement runs only when its preparation succeeded; otherwise the preparation's failure
    // is returned unchanged and changes is left untouched.
    if (prepared)
        prepared = frame.fnRecovery().Execute(statement);
    if (prepared && changes != nullptr)
        *changes = statement.fnChanges();
    return prepared;
}

// The routine's statement for a fixed text, kept by its connection so that
// a batch of tickets compiles each text once, with the ticket's values bound.
TRecoveryResult fnKeptTicketStatement(const TMealTicketRoutine& frame, const QString& sql, const TMealTicket& ticket,
                                      TSqliteStatement*& statement)
{
    // The kept statement is owned by the connection; binding it again replaces each named value,
    // so one ticket's values do not carry over to the next ticket in a batch.
    TRecoveryResult result = TRecoveryResult::fnFrom(frame.fnConnection()->fnPrepareCached(sql, statement));
    return result ? fnBindTicket(*statement, ticket) : result;
}

TRecoveryResult fnWriteTicket(const TMealTicketRoutine& frame, const QString& sql, const TMealTicket& ticket,
                              int64_t* changes = nullptr)
{
    TSqliteStatement* statement = nullptr;
    const TRecoveryResult prepared = fnKeptTicketStatement(frame, sql, ticket, statement);
    // A statement can exist while preparation failed, for instance when a bind failed; fnWrite
    // then returns that failure without running it.
    return statement != nullptr ? fnWrite(frame, *statement, prepared, changes) : prepared;
}

TRecoveryResult fnWriteBound(const TMealTicketRoutine& frame, const QString& sql,
                             const std::vector<TSqliteValue>& values, int64_t* changes = nullptr)
{
    TSqliteStatement* statement = nullptr;
    TSqliteResult prepared = frame.fnConnection()->fnPrepareCached(sql, statement);
    // Positional binding: values[0] goes to parameter 1, values[1] to parameter 2, and the loop
    // stops at the first failed bind.
    for (size_t i = 0; prepared && i < values.size(); ++i)
        prepared = statement->fnBind(static_cast<int>(i + 1), values[i]);
    return statement != nullptr ? fnWrite(frame, *statement, TRecoveryResult::fnFrom(prepared), changes)
                                : TRecoveryResult::fnFrom(prepared);
}

// The rows the connection's kept look-up of the ticket gives, which is reset
// at once so that no read stays open.
template <class T, class Read>
TRecoveryResult fnReadKeptTicketRows(const TMealTicketRoutine& frame, const QString& sql, const TMealTicket& ticket,
                                     std::vector<T>& rows, Read read)
{
    TSqliteStatement* query = nullptr;
    TRecoveryResult result = fnKeptTicketStatement(frame, sql, ticket, query);
    if (result)
        result = fnReadRows(*query, rows, read);
    // The bindings are cleared whether the read succeeded or not, as long as a kept statement was
    // obtained.
    if (query != nullptr)
        query->prClearBindings();
    return result;
}

// Whether the ticket's row exists, read by the connection's kept look-up,
// which is reset at once so that no read stays open.
TRecoveryResult fnTicketRowExists(const TMealTicketRoutine& frame, const TMealTicket& ticket, bool& exists)
{
    // Only one step is taken: exists becomes true when the look-up gives a first row, and stays
    // false on any failure.
    exists = false;
    TSqliteStatement* select = nullptr;
    TRecoveryResult result = fnKeptTicketStatement(frame, fnSelectTicketSql(), ticket, select);
    if (result)
        result = TRecoveryResult::fnFrom(select->fnStep(exists));
    if (select != nullptr)
        select->prClearBindings();
    return result;
}

// The update of a downloaded ticket's row: a use still waiting to be
// reported survives; any other row becomes an unused ticket again.
const QString& fnRefreshTicketSql()
{
    // Built once. Each reset column reads, for example, "scandata_yn = CASE WHEN use_yn = 1 AND
    // ifnull(proc_yn,0) = 0 THEN scandata_yn ELSE 0 END". SQLite evaluates every right-hand side
    // against the row as it was before the update, so resetting use_yn does not change the
    // condition seen by the columns after it.
    static const QString sql = [] {
        const QLatin1String keep("use_yn = 1 AND ifnull(proc_yn,0) = 0");
        QString text = QStringLiteral("UPDATE tbl_meal_ticket_info\r\nSET ord_id = :oi, ord_no = :on, "
                                      "meal_tckt_use_vld_term = :vt, menu_amt = :ma, menu_id = :mi, menu_nm = :mn");
        for (const char* flag : {"scandata_yn", "use_yn"})
            text += QStringLiteral(", %1 = CASE WHEN %2 THEN %1 ELSE 0 END").arg(QLatin1String(flag), keep);
        for (const char* field : {"use_dt", "use_tm"})
            text += QStringLiteral(", %1 = CASE WHEN %2 THEN %1 ELSE '' END").arg(QLatin1String(field), keep);
        text += QStringLiteral(", proc_yn = CASE WHEN %1 THEN proc_yn ELSE 0 END").arg(keep);
        for (const char* field : {"proc_dt", "proc_tm", "result_code", "result_message"})
            text += QStringLiteral(", %1 = CASE WHEN %2 THEN %1 ELSE '' END").arg(QLatin1String(field), keep);
        // The order and menu fields always take the downloaded values; qr_checksum and the key are
        // not touched.
        return text + QStringLiteral("\r\nWHERE ") + cKeyCondition;
    }();
    return sql;
}

// Refreshes a downloaded ticket's row, or adds it.
TRecoveryResult fnStoreDownloadedTicket(const TMealTicketRoutine& frame, const TMealTicket& ticket)
{
    // Two statements, a look-up and then a write, both run within the same batch step when called
    // from SetMealTicketList.
    bool exists = false;
    if (TRecoveryResult result = fnTicketRowExists(frame, ticket, exists); !result)
        return result;
    // An existing row is refreshed, keeping an unreported use; a missing row is inserted from all
    // of the ticket's properties.
    return fnWriteTicket(frame, exists ? fnRefreshTicketSql() : fnInsertTicketSql(), ticket);
}

// Keys keep this order in the JSON, and every value is a string: flags become "1" or "0", and an
// amount of 4500.0 becomes "4500". use_yn is not among the keys; RecordPendingMealTicketUse only
// passes tickets whose UseYn is true.
nlohmann::ordered_json fnPendingEntry(const TMealTicket& ticket)
{
    const auto text = [](const QString& value) { return value.toStdString(); };
    const auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    return nlohmann::ordered_json{{"biz_reg_no", text(ticket.BizRegNo())},
                                  {"patsto_no", text(ticket.PatstoNo())},
                                  {"meal_tckt_no", text(ticket.MealTcktNo())},
                                  {"ord_id", text(ticket.OrdId())},
                                  {"ord_no", text(ticket.OrdNo())},
                                  {"meal_tckt_use_vld_term", text(ticket.MealTcktUseVldTerm())},
                                  {"menu_amt", text(fnMealTicketAmountText(ticket.MenuAmt()))},
                                  {"menu_id", text(ticket.MenuId())},
                                  {"menu_nm", text(ticket.MenuNm())},
                                  {"qr_checksum", text(ticket.QrCheckSum())},
                                  {"scandata_yn", flag(ticket.ScanDataYn())},
                                  {"use_dt", text(ticket.UseDt())},
                                  {"use_tm", text(ticket.UseTm())},
                                  {"proc_yn", flag(ticket.ProcYn())},
                                  {"proc_dt", text(ticket.ProcDt())},
                                  {"proc_tm", text(ticket.ProcTm())},
                                  {"result_code", text(ticket.ResultCode())},
                                  {"result_message", text(ticket.ResultMessage())}};
}

// The error's class and message, joined by one space, as appended to every fall-back log line.
QString fnFallbackError(const TRecoveryResult& error)
{
    return fnMealTicketErrorClass(error) + QLatin1Char(' ') + error.fnMessage();
}

// The pending use or the backup's use of the ticket, as a used ticket that
// holds its key and menu id.
using TUseLookup = TRecoveryResult (TSQLiteRecovery::*)(const TPendingKey&, QString&, bool&);

// Runs under gMealTicketDBLock; found is cleared first, so a failure or a miss both leave it
// empty.
bool fnLookUpUse(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found, TUseLookup lookup,
                 const QString& failureText)
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    found.reset();
    if (!EnsureMealTicketRecovery())
        return false;
    QString menuId;
    bool exists = false;
    // Calls the chosen member, FindPendingUse or FindBackupUsed, on the shared recovery object
    // with the ticket's three-part key.
    const TRecoveryResult result = ((*gMealTicketRecovery).*lookup)(
        {ticket.BizRegNo(), ticket.PatstoNo(), ticket.MealTcktNo()}, menuId, exists);
    if (!result) {
        prWriteLog(llError, failureText + fnFallbackError(result));
        return false;
    }
    // The ticket built from a hit holds only the key, the menu id and UseYn set; its other fields
    // keep their defaults.
    if (exists) {
        found = std::make_unique<TMealTicket>();
        found->SetBizRegNo(ticket.BizRegNo());
        found->SetPatstoNo(ticket.PatstoNo());
        found->SetMealTcktNo(ticket.MealTcktNo());
        found->SetMenuId(menuId);
        found->SetUseYn(true);
    }
    return true;
}

// The scan's write, or its pending use when the database cannot take it.
bool fnWriteScan(const TMealTicketRoutine& frame, const QString& sql, const TMealTicket& ticket, int64_t* changes)
{
    // With no connection the use goes straight to the pending record, with no attempt at the
    // database.
    if (frame.fnConnection() == nullptr)
        return RecordPendingMealTicketUse(ticket);
    if (TRecoveryResult written = fnWriteTicket(frame, sql, ticket, changes); !written) {
        frame.fnFail(written);
        // Only a failure that fnWriteScan's caller can classify as the database being unavailable
        // falls back to the pending record; any other write error returns false.
        return IsSQLiteUnavailableError(written) && RecordPendingMealTicketUse(ticket);
    }
    return true;
}

QString fnToday()
{
    return fnDateText(fnGetCurrentDateTime());
}

// The full backup a long list leaves due, made while scans go on: begun and
// put in place under the database lock, dumped and written without it.
void prPublishDownload()
{
    // The first frame lives only inside this block, so the draft is begun while the frame is open;
    // the frame ends before the build starts.
    TPublicationDraft draft;
    {
        TMealTicketRoutine frame("SetMealTicketList", cConnSendMealTicket);
        // Nothing is published unless the recovery reports its journal full.
        if (frame.fnConnection() == nullptr || !frame.fnRecovery().fnJournalFull())
            return;
        if (TRecoveryResult begun = frame.fnRecovery().BeginPublication(draft); !begun) {
            frame.fnFail(frame.fnTag() + QStringLiteral(".Recovery"), begun);
            return;
        }
    }
    // Built with no frame open; a second frame is opened afterwards only to log a failure or to
    // finish.
    const TRecoveryResult built = TSQLiteRecovery::BuildPublication(draft);
    TMealTicketRoutine frame("SetMealTicketList", cConnSendMealTicket);
    if (!built) {
        frame.fnFail(frame.fnTag() + QStringLiteral(".Recovery"), built);
        return;
    }
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        // The draft's temporary file is removed when the connection is gone before the backup can
        // be put in place.
        QFile::remove(draft.FTemporary);
        return;
    }
    bool done = false;
    if (TRecoveryResult finished = frame.fnRecovery().FinishPublication(*frame.fnConnection(), draft, done);
        !finished)
        frame.fnFail(frame.fnTag() + QStringLiteral(".Recovery"), finished);
}

}  // namespace

// Two decimals, then trailing zeros and a bare point are cut: 4500 gives "4500.00", then "4500";
// 12.5 gives "12.50", then "12.5". A tiny negative such as -0.001 gives "-0.00", then "-0", which
// becomes "0". The format always has a point, so zeros before it are never cut.
QString fnMealTicketAmountText(double amount)
{
    QString text = QString::number(amount, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void SetMealTicketList(const TMealTicketDictionary& tickets)
{
    // Each pass writes one part; a do-while, so even an empty dictionary runs one empty batch
    // before the publication.
    auto next = tickets.cbegin();
    int parts = 0;
    do {
        // Before every part but the first, routines waiting for the database are let in first.
        if (next != tickets.cbegin())
            prGiveWayToWaitingRoutines();
        TMealTicketRoutine frame("SetMealTicketList", cConnSendMealTicket);
        if (frame.fnConnection() == nullptr) {
            frame.prLogNoConnection();
            return;
        }
        std::vector<std::pair<QString, TBatchStep>> steps;
        for (; next != tickets.cend() && steps.size() < cDownloadPart; ++next) {
            const TMealTicket& ticket = *next;
            // The steps capture the frame and ticket by reference; this holds because prRunBatch
            // runs them before this pass's frame ends.
            steps.emplace_back(frame.fnTag(), [&frame, &ticket] { return fnStoreDownloadedTicket(frame, ticket); });
        }
        // A failed part ends the download: later parts are not written and no backup is published.
        if (!prRunBatch(frame, steps, true))
            return;
        // For example, 600 tickets make parts of 250, 250 and 100, with one checkpoint after the
        // third; 200 tickets make one part and no checkpoint here.
        if (++parts > 1 && next == tickets.cend())
            frame.fnRecovery().Checkpoint(*frame.fnConnection());
    } while (next != tickets.cend());
    prPublishDownload();
}

void GetMealTicketList(TMealTicketDictionary& tickets)
{
    TMealTicketRoutine frame("GetMealTicketList", cConnSendMealTicket);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return;
    }
    std::vector<TMealTicket> rows;
    // Selects at most 10 rows that are scanned, used and not yet reported, read with their check
    // sum.
    const TRecoveryResult result = fnSelectTickets(
        *frame.fnConnection(),
        QStringLiteral("SELECT ") + cAllColumns +
            QStringLiteral("\r\nFROM tbl_meal_ticket_info\r\nWHERE scandata_yn = 1\r\nAND   use_yn = 1\r\n"
                           "AND   proc_yn = 0\r\nLIMIT 10"),
        {}, true, rows);
    if (!result)
        frame.fnFail(result);
    else
        prLogRecordCount(frame.fnTag(), rows.size());
    // Rows read before a read error are still added. The dictionary is keyed by ticket number
    // alone; the first number already present, including one put there before the call, is logged
    // and stops the rest from being added.
    for (const TMealTicket& ticket : rows) {
        if (tickets.contains(ticket.MealTcktNo())) {
            prWriteLog(llError, fnLogText(frame.fnTag(), QStringLiteral("EListError, Duplicates not allowed: ") +
                                                             ticket.MealTcktNo()));
            return;
        }
        tickets.insert(ticket.MealTcktNo(), ticket);
    }
}

void CompleteMealTicketList(const TMealTicketDictionary& tickets)
{
    TMealTicketRoutine frame("CompleteMealTicketList", cConnSendMealTicket);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return;
    }
    // A step that changes no row is not treated as a failure.
    const QString sql = QStringLiteral(
                            "UPDATE tbl_meal_ticket_info\r\nSET scandata_yn = :sd, use_yn = :uy, use_dt = :ud, "
                            "use_tm = :ut, proc_yn = :py, proc_dt = :pd, proc_tm = :pt, result_code = :rc, "
                            "result_message = :rm\r\nWHERE ") +
                        cKeyCondition +
                        // Only the use that was read: one cancelled (or cancelled and made
                        // again) since then keeps its row.
                        QStringLiteral("\r\nAND   ifnull(use_yn,0) = 1 AND use_dt = :ud AND use_tm = :ut");
    std::vector<std::pair<QString, TBatchStep>> steps;
    for (const TMealTicket& ticket : tickets)
        steps.emplace_back(frame.fnTag(), [&frame, &ticket, &sql] { return fnWriteTicket(frame, sql, ticket); });
    prRunBatch(frame, steps);
}

void ClearMealTicket()
{
    TMealTicketRoutine frame("ClearMealTicket", cConnSendMealTicket);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return;
    }
    // Only reported uses with a use date are deleted; the steps below add their age limits.
    const QString reportedUse = QStringLiteral("DELETE FROM tbl_meal_ticket_info\r\nWHERE proc_yn = 1\r\n"
                                               "AND   ifnull(use_dt, '') <> ''\r\n");
    // A concatenation that SQLite's datetime() cannot read gives NULL, the comparison is then not
    // true, and such a row is kept.
    const QString usedBefore = QStringLiteral("AND   datetime(use_dt || use_tm) <= datetime(?)");
    // Each limit is read from the clock just before its statement runs.
    const auto deleteStep = [&frame](const QString& sql, const std::function<QDateTime(const QDateTime&)>& limit) {
        // The inner step keeps its own copies of the text and the limit function; only the frame
        // is captured by reference.
        return [&frame, sql, limit] {
            return fnWriteBound(frame, sql, {fnDateTimeText(limit(fnGetCurrentDateTime()))});
        };
    };
    // 336 hours, that is 1,209,600 seconds before the current time.
    const auto hoursAgo336 = [](const QDateTime& now) { return now.addSecs(-336 * 3600); };
    // The first step removes reported uses without a result code after 336 hours, the second all
    // reported uses after a month, and the third the scan records after 336 hours; each runs even
    // if an earlier one failed, unless the database became unusable.
    const std::vector<std::pair<QString, TBatchStep>> steps = {
        {frame.fnTag() + QStringLiteral("(1)"),
         deleteStep(reportedUse + QStringLiteral("AND   ifnull(result_code, '') = ''\r\n") + usedBefore, hoursAgo336)},
        {frame.fnTag() + QStringLiteral("(2)"),
         deleteStep(reportedUse + usedBefore, [](const QDateTime& now) { return now.addMonths(-1); })},
        {frame.fnTag() + QStringLiteral("(3)"),
         deleteStep(QStringLiteral("DELETE FROM tbl_meal_ticket_esg_scan_info\r\n"
                                   "WHERE datetime(scan_dt) <= datetime(?)"),
                 hoursAgo336)}};
    prRunBatch(frame, steps);
}

void DeleteMealTicketNotUse()
{
    TMealTicketRoutine frame("DeleteMealTicketNotUse", cConnSendMealTicket);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return;
    }
    int64_t deleted = 0;
    // Deletes every row whose use_yn is 0; a row whose use_yn is NULL does not match and is kept.
    if (TRecoveryResult result =
            fnWriteBound(frame, QStringLiteral("DELETE FROM tbl_meal_ticket_info\r\nWHERE use_yn = 0"), {}, &deleted);
        !result) {
        frame.fnFail(result);
        return;
    }
    // The count is logged even when it is zero.
    prWriteLog(llNone, QStringLiteral("%1 | Rows Affected = %2").arg(frame.fnTag()).arg(deleted));
}

bool SelectMealTicket(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found)
{
    // In turn, as every routine: a scan's look-up must not be passed over by
    // the parts of a long download.
    const TMealTicketDBTurn turn;
    // A failed pending look-up ends the search with false; a pending use found is returned without
    // touching the database.
    if (!FindPendingMealTicketUse(ticket, found))
        return false;
    if (found)
        return true;
    TMealTicketRoutine frame("SelectMealTicket", cConnScanMealTicket);
    // Without a connection, the backup's uses stand in for the database.
    if (frame.fnConnection() == nullptr)
        return FindBackupMealTicketUse(ticket, found);
    std::vector<TMealTicket> rows;
    const TRecoveryResult result =
        fnReadKeptTicketRows(frame, fnSelectTicketSql(), ticket, rows,
                             [](const TSqliteStatement& row) { return fnReadTicket(row, false); });
    if (!result) {
        frame.fnFail(result);
        // Only a failure classed as the database being unavailable falls back to the backup; any
        // other read error returns false with found empty.
        return IsSQLiteUnavailableError(result) && FindBackupMealTicketUse(ticket, found);
    }
    prLogRecordCount(frame.fnTag(), rows.size());
    // Only the first row is used.
    if (!rows.empty())
        found = std::make_unique<TMealTicket>(rows.front());
    return true;
}

bool InsertMealTicket(const TMealTicket& ticket)
{
    TMealTicketRoutine frame("InsertMealTicket", cConnScanMealTicket);
    // Inserted with all 17 columns; on an unavailable database the use is recorded as pending and
    // true is returned.
    return fnWriteScan(frame, fnInsertTicketSql(), ticket, nullptr);
}

bool UpdateMealTicket(const TMealTicket& ticket)
{
    TMealTicketRoutine frame("UpdateMealTicket", cConnScanMealTicket);
    // Another scanner's use between this scan's look-up and its write keeps
    // its row: the ticket is accepted once.
    int64_t changed = -1;
    // changed starts at -1 so that a use recorded as pending, which runs no update, is not
    // mistaken for an update that matched no row.
    const bool written = fnWriteScan(
        frame,
        QStringLiteral("UPDATE tbl_meal_ticket_info\r\nSET menu_nm = :mn, qr_checksum = :qr, scandata_yn = :sd, "
                       "use_yn = :uy, use_dt = :ud, use_tm = :ut, proc_yn = :py, proc_dt = :pd, proc_tm = :pt, "
                       "result_code = :rc, result_message = :rm\r\nWHERE ") +
            cKeyCondition + QStringLiteral("\r\nAND   ifnull(use_yn,0) = 0"),
        ticket, &changed);
    // Zero rows means the row was already used, or missing, by the time of the write; the scan is
    // refused and logged with the ticket number.
    if (written && changed == 0) {
        prWriteLog(llFailure, QStringLiteral("%1 | Rows Affected = 0 (%2)").arg(frame.fnTag(), ticket.MealTcktNo()));
        return false;
    }
    return written;
}

bool SelectMealTicketESGScan(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found)
{
    found.reset();
    TMealTicketRoutine frame("SelectMealTicketESGScan", cConnScanMealTicket);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return false;
    }
    std::vector<TMealTicket> rows;
    // scan_dt and scan_tm come back in the ticket's UseDt and UseTm; there is no fall-back, and a
    // miss and an error both return false.
    const TRecoveryResult result = fnReadKeptTicketRows(
        frame,
        fnSelectByKeySql(QStringLiteral("biz_reg_no, patsto_no, meal_tckt_no, scan_dt, scan_tm"),
                         QStringLiteral("tbl_meal_ticket_esg_scan_info")),
        ticket, rows, [](const TSqliteStatement& row) {
            TMealTicket scan;
            scan.SetBizRegNo(fnText(row, 0));
            scan.SetPatstoNo(fnText(row, 1));
            scan.SetMealTcktNo(fnText(row, 2));
            scan.SetUseDt(fnText(row, 3));
            scan.SetUseTm(fnText(row, 4));
            return scan;
        });
    if (!result) {
        frame.fnFail(result);
        return false;
    }
    prLogRecordCount(frame.fnTag(), rows.size());
    if (rows.empty())
        return false;
    found = std::make_unique<TMealTicket>(rows.front());
    return true;
}

bool InsertMealTicketESGScan(const TMealTicket& ticket)
{
    TMealTicketRoutine frame("InsertMealTicketESGScan", cConnScanMealTicket);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return false;
    }
    // The scan date and time are taken from the ticket's UseDt and UseTm through :ud and :ut.
    if (TRecoveryResult result = fnWriteTicket(
            frame,
            QStringLiteral("INSERT INTO tbl_meal_ticket_esg_scan_info (biz_reg_no, patsto_no, meal_tckt_no, scan_dt, "
                           "scan_tm) VALUES (:b, :p, :n, :ud, :ut)"),
            ticket);
        !result) {
        frame.fnFail(result);
        return false;
    }
    return true;
}

void GetTodayUseMealTicketList(TMealTicketKeyedList& list)
{
    TMealTicketRoutine frame("GetTodayUseMealTicketList", cConnRefreshMealTicket);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return;
    }
    std::vector<TMealTicket> rows;
    // Today's used tickets for the current business number, read without the check sum.
    const TRecoveryResult result = fnSelectTickets(
        *frame.fnConnection(),
        QStringLiteral("SELECT ") + cSelectColumns +
            QStringLiteral("\r\nFROM tbl_meal_ticket_info\r\nWHERE biz_reg_no = ?\r\nAND   ifnull(use_dt, '') <> ''"
                           "\r\nAND   use_dt = ?\r\nAND   use_yn = 1"),
        {gBizRegNo.fnGet(), fnToday()}, false, rows);
    // Rows are appended to whatever the list already held, and before the error check, so rows
    // read before a failure stay in the list.
    for (const TMealTicket& ticket : rows)
        list.append({ticket.UseTm() + QChar(1) + ticket.MealTcktNo(), ticket});
    if (!result) {
        frame.fnFail(result);
        return;
    }
    prLogRecordCount(frame.fnTag(), rows.size());
    if (rows.empty())
        return;
    QStringList keys;
    for (const auto& entry : list)
        keys.append(entry.first);
    // The indices are sorted, not the entries, and the sort is stable, so entries with equal keys
    // keep their order; entries already in the list are sorted along with the new ones.
    std::vector<int> order(static_cast<size_t>(list.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return fnCompareStringsDesc(keys, a, b) < 0; });
    TMealTicketKeyedList sorted;
    for (const int index : order)
        sorted.append(list.at(index));
    list = sorted;
}

int32_t GetTodayESGScanMealTicketCount()
{
    TMealTicketRoutine frame("GetTodayESGScanMealTicketCount", cConnRefreshMealTicket);
    if (frame.fnConnection() == nullptr) {
        frame.prLogNoConnection();
        return 0;
    }
    TSqliteStatement query;
    TRecoveryResult result = fnPrepareBound(*frame.fnConnection(),
                                            QStringLiteral("SELECT COUNT(*)\r\nFROM tbl_meal_ticket_esg_scan_info\r\n"
                                                           "WHERE biz_reg_no = ?\r\nAND   scan_dt = ?"),
                                            {gBizRegNo.fnGet(), fnToday()}, query);
    bool row = false;
    if (result)
        result = TRecoveryResult::fnFrom(query.fnStep(row));
    if (!result) {
        frame.fnFail(result);
        return 0;
    }
    // A missing row gives 0, as does any failure above.
    return row ? static_cast<int32_t>(query.fnColumnInt64(0)) : 0;
}

void UpdateTodayUseMealTicketCancel(const QString& bizRegNo, const QString& patstoNo, const QString& mealTicketNo)
{
    TMealTicketRoutine frame("UpdateTodayUseMealTicketCancel", cConnCancelMealTicket);
    const QString tag = cCancelTag;
    TMealTicket key;
    key.SetBizRegNo(bizRegNo);
    key.SetPatstoNo(patstoNo);
    key.SetMealTcktNo(mealTicketNo);
    // Without a connection the cancel is logged and recorded as pending, to be applied later.
    if (frame.fnConnection() == nullptr) {
        prWriteLog(llFailure, fnLogText(tag, QStringLiteral("Failed to establish connection.")));
        RecordPendingMealTicketCancel(key);
        return;
    }
    // A use still waiting beside the database would come back as used at the
    // next start; it is dropped before the row is reset, so that a stop in
    // between loses neither.
    std::unique_ptr<TMealTicket> pending;
    // A failed pending look-up does not stop the cancel; only a pending use found whose cancel
    // cannot be recorded ends the routine before the database is touched.
    if (FindPendingMealTicketUse(key, pending) && pending && !RecordPendingMealTicketCancel(key))
        return;
    // One batch, so that the reset and the delete happen both or neither.
    TSQLiteRecovery& recovery = frame.fnRecovery();
    TRecoveryResult result = recovery.BeginBatch(frame.fnConnection());
    // The row's use, report and result are cleared, making it an unused ticket again.
    if (result)
        result = fnWriteTicket(frame,
                               QStringLiteral("UPDATE tbl_meal_ticket_info\r\nSET scandata_yn = 0, use_yn = 0, "
                                              "proc_yn = 0, use_dt = '', use_tm = '', proc_dt = '', proc_tm = '', "
                                              "result_code = '', result_message = ''\r\nWHERE ") +
                                   cKeyCondition,
                               key);
    // The ticket's scan record is deleted too, so the ticket can be scanned again.
    if (result)
        result = fnWriteTicket(frame, QStringLiteral("DELETE FROM tbl_meal_ticket_esg_scan_info\r\nWHERE ") +
                                          cKeyCondition,
                               key);
    if (result)
        result = recovery.CommitBatch();
    // Runs on every path after the begin, whether the commit happened or not.
    recovery.RollbackBatch();
    if (result)
        return;
    frame.fnFail(tag, result);
    // Only a failure classed as the database being unavailable is kept as a pending cancel; other
    // failures are just logged.
    if (IsSQLiteUnavailableError(result))
        RecordPendingMealTicketCancel(key);
}

bool RecordPendingMealTicketCancel(const TMealTicket& ticket)
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    const QString tag = cCancelTag;
    if (!EnsureMealTicketRecovery())
        return false;
    bool dropped = false;
    bool kept = false;
    // dropped reports that a pending use of the ticket was removed; kept reports that the cancel
    // itself was stored for later.
    if (TRecoveryResult result = gMealTicketRecovery->RecordPendingCancel(
            {ticket.BizRegNo(), ticket.PatstoNo(), ticket.MealTcktNo()}, dropped, kept);
        !result) {
        prWriteLog(llError, fnLogText(tag, QStringLiteral("Cancel not kept: ") + ticket.MealTcktNo() +
                                               QStringLiteral(", ") + fnFallbackError(result)));
        return false;
    }
    if (dropped)
        prWriteLog(llNotice, fnLogText(tag, QStringLiteral("Pending use dropped: ") + ticket.MealTcktNo()));
    if (kept)
        prWriteLog(llNotice,
                   fnLogText(tag, QStringLiteral("Cancel kept until the database is prepared: ") + ticket.MealTcktNo()));
    // True whenever recording succeeded, even if neither a use was dropped nor a cancel kept.
    return true;
}

bool RecordPendingMealTicketUse(const TMealTicket& ticket)
{
    std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
    // A ticket whose UseYn is false is never recorded and gives false.
    if (!EnsureMealTicketRecovery() || !ticket.UseYn())
        return false;
    bool recorded = false;
    if (TRecoveryResult result = gMealTicketRecovery->RecordPendingUse(fnPendingEntry(ticket), recorded); !result) {
        prWriteLog(llError, QStringLiteral("식권 사용 JSON 저장 실패: ") + fnFallbackError(result));
        return false;
    }
    // Success with nothing recorded also gives false, so callers such as fnWriteScan report the
    // scan as not written.
    return recorded;
}

bool FindPendingMealTicketUse(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found)
{
    // found holds the pending use's key and menu id, or stays empty when there is none.
    return fnLookUpUse(ticket, found, &TSQLiteRecovery::FindPendingUse, QStringLiteral("식권 사용 JSON 검증 실패: "));
}

bool FindBackupMealTicketUse(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found)
{
    // Consulted only when the database cannot be read, through SelectMealTicket.
    return fnLookUpUse(ticket, found, &TSQLiteRecovery::FindBackupUsed,
                       QStringLiteral("기존 식권 사용 이력 JSON 조회 실패: "));
}
