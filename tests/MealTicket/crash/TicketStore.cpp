/*
 * Gives the crash tests a small ticket store on the agent's schema, with every write going through
 * the SQLite recovery object. fnPrepare creates that object on its first successful call and then
 * runs its preparation. The write methods use the object, so fnPrepare must have succeeded before
 * fnUse, fnCancel, fnUseAgain or fnReport. Each write opens its own direct connection, binds the
 * ticket to :n and hands the statement to the recovery object to execute. Reads open a fresh
 * connection too and return text, empty on failure.
 */
#include "TicketStore.h"

// The primary key of business number, shop and ticket number is what makes a second fnUse of the
// same ticket fail.
QStringList fnTestAgentSchema()
{
    return {QStringLiteral(
                "CREATE TABLE tbl_meal_ticket_info (biz_reg_no TEXT NOT NULL, patsto_no TEXT NOT NULL, "
                "meal_tckt_no TEXT NOT NULL, ord_id TEXT, ord_no TEXT, meal_tckt_use_vld_term TEXT, menu_amt REAL, "
                "menu_id TEXT, menu_nm TEXT, qr_checksum TEXT, scandata_yn INTEGER, use_yn INTEGER, use_dt TEXT, "
                "use_tm TEXT, proc_yn INTEGER, proc_dt TEXT, proc_tm TEXT, result_code TEXT, result_message TEXT, "
                "PRIMARY KEY (biz_reg_no, patsto_no, meal_tckt_no))"),
            QStringLiteral("CREATE TABLE tbl_meal_ticket_esg_scan_info (biz_reg_no TEXT NOT NULL, patsto_no TEXT "
                           "NOT NULL, meal_tckt_no TEXT NOT NULL, scan_dt TEXT, scan_tm TEXT, "
                           "PRIMARY KEY (biz_reg_no, patsto_no, meal_tckt_no))"),
            QStringLiteral("CREATE INDEX idx_meal_ticket_use ON tbl_meal_ticket_info (use_dt, use_tm)")};
}

// Every value is a string, numbers included, and the entry describes a used ticket not yet
// reported.
nlohmann::ordered_json fnTestPendingEntry(const QString& ticket)
{
    const std::string number = ticket.toStdString();
    return nlohmann::ordered_json{
        {"biz_reg_no", "1234567890"}, {"patsto_no", "0001"},   {"meal_tckt_no", number},
        {"ord_id", "O-" + number},    {"ord_no", "N-" + number}, {"meal_tckt_use_vld_term", "20261231"},
        {"menu_amt", "6500.5"},       {"menu_id", "M1"},       {"menu_nm", "정식"},
        {"qr_checksum", "abc"},       {"scandata_yn", "1"},    {"use_dt", "20261213"},
        {"use_tm", "120000"},         {"proc_yn", "0"},        {"proc_dt", ""},
        {"proc_tm", ""},              {"result_code", ""},     {"result_message", ""}};
}

TTicketStore::TTicketStore(const QString& folder)
    : FFolder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
}

TRecoveryResult TTicketStore::fnPrepare()
{
    // When Create fails, its result is returned and FRecovery stays empty, so the next call tries
    // again; later calls rerun Prepare on the same object, as after a Stop.
    if (!FRecovery) {
        TRecoveryResult created;
        FRecovery = TSQLiteRecovery::Create(fnDatabase(), fnTestAgentSchema(), created);
        if (!FRecovery)
            return created;
    }
    return FRecovery->Prepare();
}

TRecoveryResult TTicketStore::fnWriteTicket(const QString& sql, const QString& ticket, int64_t* changes)
{
    TSqliteConnection connection;
    if (TRecoveryResult opened = TSQLiteRecovery::OpenDirect(fnDatabase(), false, connection); !opened)
        return opened;
    TSqliteStatement statement;
    TSqliteResult prepared = connection.fnPrepare(sql, statement);
    // Binding is tried only after a successful prepare, and either failure is converted into a
    // recovery result.
    if (prepared)
        prepared = statement.fnBind(QStringLiteral(":n"), ticket);
    if (!prepared)
        return TRecoveryResult::fnFrom(prepared);
    if (TRecoveryResult written = FRecovery->Execute(statement); !written)
        return written;
    // The change count is filled only after a successful execute; the caller's value is left as is
    // on failure.
    if (changes != nullptr)
        *changes = statement.fnChanges();
    return {};
}

TRecoveryResult TTicketStore::fnUse(const QString& ticket)
{
    return fnWriteTicket(
        QStringLiteral("INSERT INTO tbl_meal_ticket_info (biz_reg_no,patsto_no,meal_tckt_no,menu_amt,menu_id,"
                       "scandata_yn,use_yn,use_dt,use_tm,proc_yn) VALUES ('1234567890','0001',:n,6500,'M1',1,1,"
                       "'20261213','120000',0)"),
        ticket);
}

TRecoveryResult TTicketStore::fnCancel(const QString& ticket)
{
    // Clears the use and report flags and the use date and time. An update that matches no ticket
    // changes nothing and still succeeds.
    return fnWriteTicket(
        QStringLiteral("UPDATE tbl_meal_ticket_info SET use_yn=0,scandata_yn=0,proc_yn=0,use_dt='',use_tm='' "
                       "WHERE biz_reg_no='1234567890' AND patsto_no='0001' AND meal_tckt_no=:n"),
        ticket);
}

TRecoveryResult TTicketStore::fnUseAgain(const QString& ticket, bool& taken)
{
    taken = false;
    // An empty answer means no row, or a failed read; either way a plain insert is tried, and a
    // failed read leaves any existing row to refuse that insert by its key. Otherwise the guarded
    // update takes only a row whose use_yn is 0 or null: after fnCancel it changes one row and
    // taken becomes true, and a repeat changes none.
    if (fnUseOf(ticket).isEmpty()) {
        const TRecoveryResult used = fnUse(ticket);
        taken = static_cast<bool>(used);
        return used;
    }
    int64_t changes = 0;
    const TRecoveryResult written = fnWriteTicket(
        QStringLiteral("UPDATE tbl_meal_ticket_info SET use_yn=1,scandata_yn=1,use_dt='20261214',use_tm='120000',"
                       "menu_id='M1' WHERE biz_reg_no='1234567890' AND patsto_no='0001' AND meal_tckt_no=:n AND "
                       "ifnull(use_yn,0)=0"),
        ticket, &changes);
    taken = written && changes == 1;
    return written;
}

TRecoveryResult TTicketStore::fnReport(const QStringList& tickets)
{
    TSqliteConnection connection;
    if (TRecoveryResult opened = TSQLiteRecovery::OpenDirect(fnDatabase(), false, connection); !opened)
        return opened;
    // All updates share one batch on this connection; the first failing step rolls back the whole
    // batch and returns that step's result, while an update matching no ticket is no failure.
    if (TRecoveryResult begun = FRecovery->BeginBatch(&connection); !begun)
        return begun;
    for (const QString& ticket : tickets) {
        TSqliteStatement update;
        TSqliteResult prepared = connection.fnPrepare(
            QStringLiteral("UPDATE tbl_meal_ticket_info SET proc_yn=1,proc_dt='20261213',proc_tm='120500' "
                           "WHERE biz_reg_no='1234567890' AND patsto_no='0001' AND meal_tckt_no=:n"),
            update);
        if (prepared)
            prepared = update.fnBind(QStringLiteral(":n"), ticket);
        TRecoveryResult step = TRecoveryResult::fnFrom(prepared);
        if (step)
            step = FRecovery->Execute(update);
        if (!step) {
            FRecovery->RollbackBatch();
            return step;
        }
    }
    return FRecovery->CommitBatch();
}

QString TTicketStore::fnScalar(const QString& sql) const
{
    TSqliteConnection connection;
    QString value;
    // The query's own result is not checked; the value starts empty and is returned as it is left.
    if (TSQLiteRecovery::OpenDirect(fnDatabase(), false, connection))
        QueryScalar(connection, sql, value);
    return value;
}

QString TTicketStore::fnUseOf(const QString& ticket) const
{
    // coalesce turns a null use_yn into non-empty text, so a row that exists is never mistaken for
    // a missing one.
    return fnScalar(QStringLiteral("SELECT coalesce(use_yn,'null') FROM tbl_meal_ticket_info WHERE meal_tckt_no=") +
                    QuoteSqlString(ticket));
}

int TTicketStore::fnUseCount(const QString& ticket) const
{
    // An empty answer from a failed read converts to 0, counting as no use; the count covers the
    // number in any business or shop.
    return fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info WHERE use_yn=1 AND meal_tckt_no=") +
                    QuoteSqlString(ticket))
        .toInt();
}
