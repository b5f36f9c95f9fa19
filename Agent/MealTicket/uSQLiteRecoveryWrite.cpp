// Protected statements and batches: every change is journaled and verified
// on disk before the database commits it.
#include "Agent/MealTicket/uSQLiteRecovery.h"

#include <optional>
#include <variant>

#include "Agent/MealTicket/uRecoveryJson.h"

namespace {

// A batch commit publishes a whole backup instead of a journal line at these sizes.
constexpr int32_t cJournalEntryLimit = 500;
constexpr int64_t cJournalByteLimit = 8388608;

const QLatin1String cBatchSavepoint("pca_batch_statement");

TRecoveryResult fnRecovery(const char* message)
{
    return TRecoveryResult::fnRecovery(QString::fromLatin1(message));
}

TRecoveryResult fnParametersRefused()
{
    return fnRecovery("Protected writes must not use SQL parameters");
}

// A text that a quoted literal carries unchanged through the journal: no
// line break (the journal writes its own between lines), no NUL and no
// half of a surrogate pair (neither survives the trip through UTF-8).
bool fnIsPlainText(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull())
            return false;
    }
    return text.isValidUtf16();
}

// The literal of a bound value made here for every kind whose text needs no
// rounding: an integer as its decimal digits, a plain text quoted (as short
// as the value itself: a downloaded list journals thousands of them), any
// other text as the hexadecimal of its UTF-8 bytes cast back to text, as the
// dump writes it (a database in another encoding stores other bytes), a
// blob as a blob literal, NULL as NULL. A real is left to SQLite's own
// quote(), which alone knows its digits.
std::optional<QString> fnPlainLiteral(const TSqliteValue& value, bool utf8)
{
    if (std::holds_alternative<std::nullptr_t>(value))
        return QStringLiteral("NULL");
    if (const int64_t* integer = std::get_if<int64_t>(&value))
        return QString::number(*integer);
    if (const QString* text = std::get_if<QString>(&value)) {
        if (!utf8)
            return std::nullopt;
        if (fnIsPlainText(*text))
            return QuoteSqlString(*text);
        return QStringLiteral("CAST(X'") + QString::fromLatin1(text->toUtf8().toHex().toUpper()) +
               QStringLiteral("' AS TEXT)");
    }
    if (const QByteArray* blob = std::get_if<QByteArray>(&value))
        return QStringLiteral("X'") + QString::fromLatin1(blob->toHex().toUpper()) + QLatin1Char('\'');
    return std::nullopt;
}

// The statement's text with each bound value written in place as the dump
// writes it, so that a replay stores the very same bytes.
TRecoveryResult fnRenderQuery(TSqliteStatement& query, QString& sql)
{
    if (query.fnParameterCount() == 0) {
        sql = query.fnSql();
        return {};
    }
    TSqliteConnection& connection = *query.fnConnection();
    // Kept by the connection: every protected write with values renders them.
    // The table form of the pragma, since the plain one is compiled again at
    // each run.
    TSqliteStatement* encoding = nullptr;
    bool utf8 = false;
    if (TSqliteResult prepared =
            connection.fnPrepareCached(QStringLiteral("SELECT encoding FROM pragma_encoding"), encoding);
        !prepared)
        return TRecoveryResult::fnFrom(prepared);
    if (TSqliteResult stepped = encoding->fnStep(utf8); !stepped) {
        encoding->prReset();
        return TRecoveryResult::fnFrom(stepped);
    }
    utf8 = utf8 && encoding->fnColumnText(0) == QLatin1String("UTF-8");
    encoding->prReset();
    static const QString cLiteralSql = QStringLiteral("SELECT ") + fnDumpValueExpression(QStringLiteral("?1"));
    TSqliteStatement* literal = nullptr;
    if (TSqliteResult prepared = connection.fnPrepareCached(cLiteralSql, literal); !prepared)
        return TRecoveryResult::fnFrom(prepared);
    TRecoveryResult failure = fnParametersRefused();
    const bool rendered = query.fnRenderSql(
        [&](int index) -> std::optional<QString> {
            const std::optional<TSqliteValue> value = query.fnBoundValue(index);
            if (!value)
                return std::nullopt;
            if (std::optional<QString> plain = fnPlainLiteral(*value, utf8))
                return plain;
            literal->prReset();
            bool row = false;
            TSqliteResult result = literal->fnBind(1, *value);
            if (result)
                result = literal->fnStep(row);
            if (result && !row)
                result = TSqliteResult{1, QStringLiteral("a bound value has no literal")};
            if (!result) {
                failure = TRecoveryResult::fnFrom(result);
                return std::nullopt;
            }
            return literal->fnColumnText(0);
        },
        sql);
    literal->prClearBindings();
    return rendered ? TRecoveryResult{} : failure;
}

// Runs a statement and records it in the journal's form.
TRecoveryResult fnRunAndRecord(TSqliteStatement& statement, const QString& sql, TJournalStatements& statements)
{
    if (TSqliteResult run = statement.fnRun(); !run)
        return TRecoveryResult::fnFrom(run);
    TSQLiteRecovery::AddJournalStatement(statements, fnJournalSqlText(sql), statement.fnChanges());
    return {};
}

TRecoveryResult fnExecute(TSqliteConnection& connection, const QString& sql)
{
    return TRecoveryResult::fnFrom(connection.fnExecute(sql));
}

// The transaction and savepoint statements of writes and batches, kept by the connection.
TRecoveryResult fnExecuteKept(TSqliteConnection& connection, const QString& sql)
{
    return TRecoveryResult::fnFrom(connection.fnExecuteCached(sql));
}

}  // namespace

QString fnJournalEntryText(int64_t sequence, const QString& parent, const TJournalStatements& statements)
{
    TRecoveryJsonWriter writer;
    writer.prBeginObject();
    writer.prKey(QStringLiteral("format"));
    writer.prNumber(1);
    writer.prKey(QStringLiteral("sequence"));
    writer.prString(QString::number(sequence));
    writer.prKey(QStringLiteral("parent"));
    writer.prString(parent);
    writer.prKey(QStringLiteral("statements"));
    writer.prBeginArray();
    for (const TJournalStatement& statement : statements) {
        writer.prBeginObject();
        writer.prKey(QStringLiteral("sql"));
        writer.prString(statement.FSql);
        writer.prKey(QStringLiteral("rows"));
        writer.prString(QString::number(statement.FRows));
        writer.prEndObject();
    }
    writer.prEndArray();
    writer.prEndObject();
    return writer.fnText();
}

bool TSQLiteRecovery::fnJournalFull() const
{
    return FJournalCount >= cJournalEntryLimit || FJournalSize >= cJournalByteLimit;
}

bool TSQLiteRecovery::fnBatchFillsJournal() const
{
    if (FBatchStatements.size() >= static_cast<size_t>(cJournalEntryLimit))
        return true;
    int64_t bytes = 0;
    for (const TJournalStatement& statement : FBatchStatements)
        bytes += statement.FSql.size();
    return bytes >= cJournalByteLimit;
}

TRecoveryResult TSQLiteRecovery::CheckReady() const
{
    return FReady ? TRecoveryResult{}
                  : fnRecovery("Local database recovery is required; restart and check recovery files");
}

TRecoveryResult TSQLiteRecovery::fnRecordStatement(TSqliteStatement& query, TJournalStatements& statements)
{
    query.prReset();
    QString sql;
    if (TRecoveryResult rendered = fnRenderQuery(query, sql); !rendered)
        return rendered;
    return fnRunAndRecord(query, sql, statements);
}

TRecoveryResult TSQLiteRecovery::fnRecordSecond(TSqliteConnection& connection, const QString& secondSql,
                                                TJournalStatements& statements)
{
    if (secondSql.isEmpty())
        return {};
    TSqliteStatement second;
    if (TSqliteResult prepared = connection.fnPrepare(secondSql, second); !prepared)
        return TRecoveryResult::fnFrom(prepared);
    if (second.fnParameterCount() > 0)
        return fnParametersRefused();
    return fnRunAndRecord(second, secondSql, statements);
}

TRecoveryResult TSQLiteRecovery::Execute(TSqliteStatement& query, const QString& secondSql)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (TRecoveryResult ready = CheckReady(); !ready)
        return ready;
    if (!query.fnIsPrepared() || query.fnConnection() == nullptr)
        return TRecoveryResult::fnFrom(TSqliteResult{21, QStringLiteral("statement not prepared")});
    return FBatchConnection != nullptr ? fnWriteBatchStep(query, secondSql) : fnWriteSingle(query, secondSql);
}

TRecoveryResult TSQLiteRecovery::fnWriteSingle(TSqliteStatement& query, const QString& secondSql)
{
    TSqliteConnection& connection = *query.fnConnection();
    if (connection.fnInTransaction())
        return fnRecovery("Nested unprotected SQLite transaction");
    query.prReset();
    QString sql;
    if (TRecoveryResult rendered = fnRenderQuery(query, sql); !rendered)
        return rendered;
    TSqliteTransaction transaction(connection);
    if (TSqliteResult begun = transaction.fnBegin(); !begun)
        return TRecoveryResult::fnFrom(begun);
    TJournalStatements recorded;
    TRecoveryResult result = fnRunAndRecord(query, sql, recorded);
    if (result)
        result = fnRecordSecond(connection, secondSql, recorded);
    if (result)
        result = JournalStatements(connection, recorded);
    if (result)
        result = RecoveryPhase(QStringLiteral("before-db-commit"));
    if (result)
        result = TRecoveryResult::fnFrom(transaction.fnCommit());
    if (result)
        result = RecoveryPhase(QStringLiteral("after-db-commit"));
    if (!result) {
        if (result.fnIsCorrupt())
            FReady = false;
        transaction.prRollback();
        return result;
    }
    FReady = true;
    return {};
}

TRecoveryResult TSQLiteRecovery::fnWriteBatchStep(TSqliteStatement& query, const QString& secondSql)
{
    if (query.fnConnection() != FBatchConnection)
        return fnRecovery("SQLite batch connection changed");
    TSqliteConnection& connection = *FBatchConnection;
    if (FBatchFailed || !connection.fnInTransaction()) {
        FBatchFailed = true;
        return fnRecovery("SQLite batch transaction was rolled back");
    }
    const size_t mark = FBatchStatements.size();
    TRecoveryResult result = fnExecuteKept(connection, QStringLiteral("SAVEPOINT ") + cBatchSavepoint);
    if (result)
        result = fnRecordStatement(query, FBatchStatements);
    if (result)
        result = fnRecordSecond(connection, secondSql, FBatchStatements);
    if (result)
        result = fnExecuteKept(connection, QStringLiteral("RELEASE ") + cBatchSavepoint);
    if (!result) {
        FBatchStatements.resize(mark);
        if (result.fnIsCorrupt() || !RollbackBatchStatement(connection))
            FBatchFailed = true;
    }
    return result;
}

bool TSQLiteRecovery::RollbackBatchStatement(TSqliteConnection& connection)
{
    return fnExecuteKept(connection, QStringLiteral("ROLLBACK TO ") + cBatchSavepoint) &&
           fnExecuteKept(connection, QStringLiteral("RELEASE ") + cBatchSavepoint);
}

TRecoveryResult TSQLiteRecovery::BeginBatch(TSqliteConnection* connection)
{
    Enter();
    TRecoveryResult result = CheckReady();
    if (result && (FBatchConnection != nullptr || connection == nullptr || connection->fnInTransaction()))
        result = fnRecovery("Invalid/nested SQLite batch");
    if (result)
        result = fnExecuteKept(*connection, QStringLiteral("BEGIN"));
    if (!result) {
        Leave();
        return result;
    }
    FBatchConnection = connection;
    FBatchFailed = false;
    FBatchStatements.clear();
    return {};
}

TRecoveryResult TSQLiteRecovery::CommitBatch(bool moreParts)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FBatchConnection == nullptr)
        return fnRecovery("No SQLite batch");
    const TRecoveryResult result = fnCommitOpenBatch(moreParts);
    FBatchConnection = nullptr;
    FBatchStatements.clear();
    Leave();
    return result;
}

TRecoveryResult TSQLiteRecovery::fnCommitOpenBatch(bool moreParts)
{
    TSqliteConnection& connection = *FBatchConnection;
    TRecoveryResult result = CheckReady();
    if (result && FBatchFailed)
        result = fnRecovery("SQLite batch rolled back after a failed statement");
    if (result && !FBatchStatements.empty()) {
        // An unknown size counts as below the limit; the append then refuses
        // it. Each full backup of a long run would dump the whole store again:
        // its parts journal, and the last one publishes for them all.
        if ((moreParts || !fnJournalFull()) && !fnBatchFillsJournal())
            result = JournalStatements(connection, FBatchStatements);
        else
            result = PublishBackup(connection);
    }
    if (result)
        result = RecoveryPhase(QStringLiteral("before-db-commit"));
    if (result)
        result = fnExecuteKept(connection, QStringLiteral("COMMIT"));
    if (result)
        result = RecoveryPhase(QStringLiteral("after-db-commit"));
    if (!result) {
        if (result.fnIsCorrupt())
            FReady = false;
        if (connection.fnInTransaction())
            fnExecuteKept(connection, QStringLiteral("ROLLBACK"));
        return result;
    }
    FReady = true;
    // Committed either way.
    if (FBatchStatements.size() >= cCheckpointStatements)
        Checkpoint(connection);
    return {};
}

void TSQLiteRecovery::Checkpoint(TSqliteConnection& connection)
{
    // One that cannot run now only leaves the log for a later one.
    fnExecute(connection, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void TSQLiteRecovery::RollbackBatch()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FBatchConnection == nullptr)
        return;
    if (FBatchConnection->fnInTransaction())
        fnExecuteKept(*FBatchConnection, QStringLiteral("ROLLBACK"));
    FBatchConnection = nullptr;
    FBatchStatements.clear();
    Leave();
}

TRecoveryResult TSQLiteRecovery::JournalStatements(TSqliteConnection& connection,
                                                   const TJournalStatements& statements)
{
    bool exists = false;
    if (TRecoveryResult checked = StateTableExists(connection, exists); !checked)
        return checked;
    if (!exists)
        return fnRecovery("Unsupported database recovery state");
    int64_t sequence = 0;
    QString parent;
    if (TRecoveryResult head = fnReadHead(connection, sequence, parent); !head)
        return head;
    ++sequence;
    const QString text = fnJournalEntryText(sequence, parent, statements);
    const QString digest = fnRecoveryDigest(text);

    TSqliteStatement* update = nullptr;
    TSqliteResult updated = connection.fnPrepareCached(
        QStringLiteral("UPDATE __pca_recovery_state SET sequence=:s,digest=:d WHERE id=1"), update);
    if (updated)
        updated = update->fnBind(QStringLiteral(":s"), sequence);
    if (updated)
        updated = update->fnBind(QStringLiteral(":d"), digest);
    if (updated)
        updated = update->fnRun();
    if (!updated)
        return TRecoveryResult::fnFrom(updated);
    if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("before-publish")); !phase)
        return phase;
    if (TRecoveryResult appended = AppendJournalLine(fnRecoveryEnvelope(text, digest)); !appended)
        return appended;
    return RecoveryPhase(QStringLiteral("after-publish"));
}
