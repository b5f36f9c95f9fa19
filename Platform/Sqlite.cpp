#include "Platform/Sqlite.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <QStringList>

#include "Platform/OwnerOnly.h"

namespace {

// OK, DONE and ROW give an empty result. Otherwise the connection's extended code is used, falling
// back to the given code when the connection reports OK; the message comes from sqlite3_errstr
// when there is no connection.
TSqliteResult fnResultOf(sqlite3* database, int code)
{
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW)
        return {};
    TSqliteResult result;
    result.FCode = database != nullptr ? sqlite3_extended_errcode(database) : code;
    if (result.FCode == SQLITE_OK)
        result.FCode = code;
    result.FMessage = QString::fromUtf8(database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code));
    return result;
}

// Reports errors this wrapper finds itself, under SQLITE_MISUSE.
TSqliteResult fnMisuse(const char* message)
{
    TSqliteResult result;
    result.FCode = SQLITE_MISUSE;
    result.FMessage = QString::fromLatin1(message);
    return result;
}

// Every non-ASCII character counts, so a name such as "café" runs on through the accent.
bool fnIsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

// The end of a quoted run starting at the opening character; a doubled
// closing character stays inside.
qsizetype fnQuotedEnd(const QString& sql, qsizetype start, QChar close)
{
    // For 'it''s' starting at 0, the doubled quote at 3 and 4 is skipped and 7 is returned. "]]"
    // is not an escape, and an unclosed run reaches the end of the text.
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            if (close != QLatin1Char(']') && i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

}  // namespace

void TSqliteStatement::TFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

void TSqliteConnection::TCloser::operator()(sqlite3* database) const
{
    sqlite3_close_v2(database);
}

int TSqliteStatement::fnParameterCount() const
{
    return sqlite3_bind_parameter_count(FStatement.get());
}

int TSqliteStatement::fnParameterIndex(const QString& name) const
{
    return sqlite3_bind_parameter_index(FStatement.get(), name.toUtf8().constData());
}

std::string_view TSqliteStatement::fnParameterName(int index) const
{
    const char* name = sqlite3_bind_parameter_name(FStatement.get(), index);
    return name != nullptr ? std::string_view(name) : std::string_view();
}

// Indexes run from 1 to the parameter count. SQLITE_TRANSIENT makes the library copy text and blob
// bytes before the temporary QByteArray goes away. Only a successful bind updates FBound.
TSqliteResult TSqliteStatement::fnBind(int index, const TSqliteValue& value)
{
    if (index < 1 || index > fnParameterCount())
        return fnMisuse("bind index out of range");
    sqlite3_stmt* statement = FStatement.get();
    int code = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) {
        code = sqlite3_bind_null(statement, index);
    } else if (const int64_t* integer = std::get_if<int64_t>(&value)) {
        code = sqlite3_bind_int64(statement, index, *integer);
    } else if (const double* real = std::get_if<double>(&value)) {
        code = sqlite3_bind_double(statement, index, *real);
    } else if (const QString* text = std::get_if<QString>(&value)) {
        const QByteArray bytes = text->toUtf8();
        code = sqlite3_bind_text64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        const QByteArray& bytes = std::get<QByteArray>(value);
        code = sqlite3_bind_blob64(statement, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                   SQLITE_TRANSIENT);
    }
    if (code != SQLITE_OK)
        return fnResultOf(sqlite3_db_handle(statement), code);
    FBound[static_cast<size_t>(index - 1)] = value;
    return {};
}

TSqliteResult TSqliteStatement::fnBind(const QString& name, const TSqliteValue& value)
{
    const int index = fnParameterIndex(name);
    // The name includes its sign, as in ":id"; an index of 0 means no such parameter.
    return index == 0 ? fnMisuse("unknown parameter name") : fnBind(index, value);
}

// nullopt both for an index out of range and for a slot never bound or since cleared.
std::optional<TSqliteValue> TSqliteStatement::fnBoundValue(int index) const
{
    if (index < 1 || static_cast<size_t>(index) > FBound.size())
        return std::nullopt;
    return FBound[static_cast<size_t>(index - 1)];
}

TSqliteResult TSqliteStatement::fnStep(bool& row)
{
    row = false;
    if (!FStatement)
        return fnMisuse("statement not prepared");
    sqlite3_stmt* statement = FStatement.get();
    sqlite3* database = sqlite3_db_handle(statement);
    // The total is taken only on the first step of a run, so FChanges covers the whole statement.
    if (sqlite3_stmt_busy(statement) == 0)
        FTotalChangesBefore = sqlite3_total_changes64(database);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        row = true;
        return {};
    }
    if (code == SQLITE_DONE) {
        // sqlite3_changes keeps the count of an earlier statement when this
        // one changed no row (a definition, an update matching nothing).
        FChanges = sqlite3_total_changes64(database) != FTotalChangesBefore ? sqlite3_changes64(database) : 0;
        return {};
    }
    TSqliteResult result = fnResultOf(sqlite3_db_handle(statement), code);
    // Reset after an error so the statement can run again.
    sqlite3_reset(statement);
    return result;
}

// Steps until no row is left; any rows are discarded.
TSqliteResult TSqliteStatement::fnRun()
{
    bool row = true;
    while (row) {
        if (TSqliteResult stepped = fnStep(row); !stepped)
            return stepped;
    }
    return {};
}

void TSqliteStatement::prReset()
{
    sqlite3_reset(FStatement.get());
}

// The reset comes first so that bindings can be cleared on a statement left mid-run. FBound keeps
// its length, with every slot emptied.
void TSqliteStatement::prClearBindings()
{
    sqlite3_reset(FStatement.get());
    sqlite3_clear_bindings(FStatement.get());
    FBound.assign(FBound.size(), std::nullopt);
}

int TSqliteStatement::fnColumnCount() const
{
    return sqlite3_column_count(FStatement.get());
}

TSqliteType TSqliteStatement::fnColumnType(int column) const
{
    return static_cast<TSqliteType>(sqlite3_column_type(FStatement.get(), column));
}

int64_t TSqliteStatement::fnColumnInt64(int column) const
{
    return sqlite3_column_int64(FStatement.get(), column);
}

double TSqliteStatement::fnColumnDouble(int column) const
{
    return sqlite3_column_double(FStatement.get(), column);
}

QString TSqliteStatement::fnColumnText(int column) const
{
    const unsigned char* text = sqlite3_column_text(FStatement.get(), column);
    const int size = sqlite3_column_bytes(FStatement.get(), column);
    // A NULL column gives a null QString.
    return text != nullptr ? QString::fromUtf8(reinterpret_cast<const char*>(text), size) : QString();
}

QByteArray TSqliteStatement::fnColumnBlob(int column) const
{
    const void* blob = sqlite3_column_blob(FStatement.get(), column);
    const int size = sqlite3_column_bytes(FStatement.get(), column);
    return blob != nullptr ? QByteArray(static_cast<const char*>(blob), size) : QByteArray();
}

// Quoted strings, bracketed names, comments and plain words are copied whole, so a sign inside
// them is never taken for a placeholder. A bare "?" takes the largest index so far plus 1: in
// "a=?5 or b=?" the second gets 6. A sign that names no parameter, such as a lone ":", stays as
// text.
void TSqliteStatement::prSplitSql() const
{
    FPieces.clear();
    const QString& text = FSql;
    int largest = 0;
    qsizetype i = 0;
    QString run;
    while (i < text.size()) {
        const QChar c = text[i];
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            end = fnQuotedEnd(text, i, c);
        } else if (c == QLatin1Char('[')) {
            end = fnQuotedEnd(text, i, QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < text.size() && text[i + 1] == QLatin1Char('-')) {
            end = text.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? text.size() : end;
        } else if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('*')) {
            end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? text.size() : end + 2;
        } else if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) {
            while (end < text.size() && fnIsNameChar(text[end]))
                ++end;
            const QString name = text.mid(i, end - i);
            int index = 0;
            if (name == QLatin1String("?"))
                index = largest + 1;
            else if (name.size() > 1)
                index = fnParameterIndex(name);
            if (index > 0) {
                largest = std::max(largest, index);
                FPieces.push_back({run, 0});
                FPieces.push_back({QString(), index});
                run.clear();
                i = end;
                continue;
            }
        } else if (fnIsNameChar(c)) {
            // A name or number runs on, so a "$" or ":" inside it is no placeholder.
            while (end < text.size() && (fnIsNameChar(text[end]) || text[end] == QLatin1Char('$')))
                ++end;
        }
        run += QStringView(text).mid(i, end - i);
        i = end;
    }
    FPieces.push_back({run, 0});
    FSplit = true;
}

// Splits the text on first use. When the callback returns nullopt for a parameter the method
// returns false, leaving sql only partly built.
bool TSqliteStatement::fnRenderSql(const std::function<std::optional<QString>(int index)>& render, QString& sql) const
{
    if (!FSplit)
        prSplitSql();
    sql.clear();
    // Room for short literals: a statement is rendered in one allocation.
    sql.reserve(FSql.size() + 16 * static_cast<qsizetype>(FPieces.size()));
    for (const TSqlPiece& piece : FPieces) {
        if (piece.FIndex == 0) {
            sql += piece.FText;
            continue;
        }
        const std::optional<QString> literal = render(piece.FIndex);
        if (!literal)
            return false;
        sql += *literal;
    }
    return true;
}

bool fnSqliteThreadSafe()
{
    return sqlite3_threadsafe() != 0;
}

TSqliteResult TSqliteConnection::fnOpen(const QString& path, TOpenMode mode, int busyTimeoutMs)
{
    TSqliteOpenOptions options;
    options.FCreate = mode == omCreate;
    options.FBusyTimeoutMs = busyTimeoutMs;
    return fnOpen(path, options);
}

TSqliteResult TSqliteConnection::fnOpen(const QString& path, const TSqliteOpenOptions& options)
{
    // Any earlier connection is closed first. When creating, O_EXCL with 0600 makes only a new
    // file and leaves an existing one untouched; both kinds are then restricted to the owner
    // before SQLite opens them.
    prClose();
    // The meal tickets in it are vouchers: the file is its owner's only,
    // and the journals that the library creates beside it take its rights.
    const QByteArray native = path.toUtf8();
    if (path != QLatin1String(":memory:")) {
        if (options.FCreate) {
            const int created = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (created >= 0)
                ::close(created);
        }
        fnRestrictToOwner(path);
    }
    sqlite3* database = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (options.FCreate ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_PRIVATECACHE |
                      (options.FSerialized ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX);
    const int code = sqlite3_open_v2(native.constData(), &database, flags, nullptr);
    // Kept even on failure, because sqlite3_open_v2 usually returns a handle that holds the error
    // message; prClose then frees it.
    FDatabase.reset(database);
    if (code != SQLITE_OK) {
        TSqliteResult result = fnResultOf(database, code);
        prClose();
        return result;
    }
    sqlite3_extended_result_codes(database, 1);
    sqlite3_busy_timeout(database, options.FBusyTimeoutMs);
    QStringList pragmas = {QStringLiteral("PRAGMA locking_mode=NORMAL"), QStringLiteral("PRAGMA synchronous=FULL")};
    if (options.FCacheSize != 0)
        pragmas.append(QStringLiteral("PRAGMA cache_size=%1").arg(options.FCacheSize));
    if (options.FWriteAheadLog)
        pragmas.append(QStringLiteral("PRAGMA journal_mode=WAL"));
    for (const QString& pragma : pragmas) {
        if (TSqliteResult result = fnExecute(pragma); !result) {
            prClose();
            return result;
        }
    }
    return {};
}

TSqliteConnection::~TSqliteConnection()
{
    prClose();
}

// Statements cached here still point at the old object until fnPrepareCached sets FConnection
// again.
TSqliteConnection::TSqliteConnection(TSqliteConnection&& other) noexcept
    : FDatabase(std::move(other.FDatabase))
    , FCached(std::move(other.FCached))
    , FPrepareCount(other.FPrepareCount)
{
}

TSqliteConnection& TSqliteConnection::operator=(TSqliteConnection&& other) noexcept
{
    if (this != &other) {
        prClose();
        FDatabase = std::move(other.FDatabase);
        FCached = std::move(other.FCached);
        FPrepareCount = other.FPrepareCount;
    }
    return *this;
}

// Cached statements are finalized before the handle is closed.
void TSqliteConnection::prClose()
{
    FCached.clear();
    FDatabase.reset();
}

// The cache is keyed by the exact SQL text, so each caller gets the same object back, reset and
// with its bindings cleared.
TSqliteResult TSqliteConnection::fnPrepareCached(const QString& sql, TSqliteStatement*& statement)
{
    statement = nullptr;
    auto found = FCached.find(sql);
    if (found == FCached.end()) {
        TSqliteStatement prepared;
        if (TSqliteResult result = fnPrepare(sql, prepared); !result)
            return result;
        found = FCached.emplace(sql, std::move(prepared)).first;
    }
    // The connection may have moved since the statement was kept.
    found->second.FConnection = this;
    found->second.prClearBindings();
    statement = &found->second;
    return {};
}

TSqliteResult TSqliteConnection::fnExecuteCached(const QString& sql)
{
    TSqliteStatement* statement = nullptr;
    if (TSqliteResult prepared = fnPrepareCached(sql, statement); !prepared)
        return prepared;
    if (statement->fnParameterCount() > 0)
        return fnMisuse("statement has parameters");
    return statement->fnRun();
}

TSqliteResult TSqliteConnection::fnPrepare(const QString& sql, TSqliteStatement& statement)
{
    // Cleared first so that on any failure the caller holds an empty statement.
    statement = TSqliteStatement();
    if (!FDatabase)
        return fnMisuse("connection not open");
    ++FPrepareCount;
    const QByteArray bytes = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(FDatabase.get(), bytes.constData(), static_cast<int>(bytes.size()), &prepared,
                                        &tail);
    if (code != SQLITE_OK)
        return fnResultOf(FDatabase.get(), code);
    statement.FStatement.reset(prepared);
    // Text that is empty or holds only comments prepares to a null statement with SQLITE_OK.
    if (prepared == nullptr)
        return fnMisuse("no statement in the text");
    // Whatever follows must be blanks or comments: a second statement is refused.
    if (tail != nullptr && *tail != '\0') {
        sqlite3_stmt* second = nullptr;
        sqlite3_prepare_v2(FDatabase.get(), tail, -1, &second, nullptr);
        const bool hasSecond = second != nullptr;
        sqlite3_finalize(second);
        // A tail that fails to parse also counts as a second statement.
        if (hasSecond || sqlite3_errcode(FDatabase.get()) != SQLITE_OK) {
            statement = TSqliteStatement();
            return fnMisuse("the text holds more than one statement");
        }
    }
    statement.FConnection = this;
    statement.FSql = sql;
    statement.FPieces.clear();
    statement.FSplit = false;
    // Each parameter gets one slot in FBound, and every slot starts out unbound.
    statement.FBound.assign(static_cast<size_t>(sqlite3_bind_parameter_count(prepared)), std::nullopt);
    return {};
}

TSqliteResult TSqliteConnection::fnExecute(const QString& sql)
{
    TSqliteStatement statement;
    if (TSqliteResult prepared = fnPrepare(sql, statement); !prepared)
        return prepared;
    if (statement.fnParameterCount() > 0)
        return fnMisuse("statement has parameters");
    return statement.fnRun();
}

// An autocommit value of 0 means a transaction is open; a closed connection gives false.
bool TSqliteConnection::fnInTransaction() const
{
    return FDatabase && sqlite3_get_autocommit(FDatabase.get()) == 0;
}

TSqliteTransaction::~TSqliteTransaction()
{
    prRollback();
}

TSqliteResult TSqliteTransaction::fnBegin()
{
    TSqliteResult result = FConnection.fnExecuteCached(QStringLiteral("BEGIN"));
    FOpen = static_cast<bool>(result);
    return result;
}

// When COMMIT fails but SQLite has already left the transaction, FOpen is cleared too. When it
// fails while the transaction is still open, FOpen stays set so that the destructor rolls back.
TSqliteResult TSqliteTransaction::fnCommit()
{
    TSqliteResult result = FConnection.fnExecuteCached(QStringLiteral("COMMIT"));
    if (result || !FConnection.fnInTransaction())
        FOpen = false;
    return result;
}

// Rolls back only a transaction this object began that is still open on the connection.
void TSqliteTransaction::prRollback()
{
    if (FOpen && FConnection.fnInTransaction())
        FConnection.fnExecuteCached(QStringLiteral("ROLLBACK"));
    FOpen = false;
}
