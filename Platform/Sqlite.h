#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of the SQLite C API: connections, prepared statements and a
// transaction guard. Nothing throws; a failure is a result that keeps the
// extended error code and SQLite's message. A connection has one owner
// thread, and its statements end before it does.

struct TSqliteResult
{
    int FCode = 0;  // sqlite3_extended_errcode; 0 is SQLITE_OK
    QString FMessage;

    explicit operator bool() const { return FCode == 0; }
    int fnPrimaryCode() const { return FCode & 0xFF; }
    // SQLITE_CORRUPT or SQLITE_NOTADB: the file itself is damaged.
    bool fnIsCorrupt() const { return fnPrimaryCode() == 11 || fnPrimaryCode() == 26; }
};

// A value bound to a statement parameter.
using TSqliteValue = std::variant<std::nullptr_t, int64_t, double, QString, QByteArray>;

enum TSqliteType { stInteger = 1, stFloat = 2, stText = 3, stBlob = 4, stNull = 5 };

class TSqliteConnection;

class TSqliteStatement
{
public:
    TSqliteStatement() = default;
    TSqliteStatement(TSqliteStatement&&) noexcept = default;
    TSqliteStatement& operator=(TSqliteStatement&&) noexcept = default;

    bool fnIsPrepared() const { return FStatement != nullptr; }
    TSqliteConnection* fnConnection() const { return FConnection; }
    // The text as prepared, placeholders included.
    const QString& fnSql() const { return FSql; }

    int fnParameterCount() const;
    // 1-based; 0 when the name is unknown.
    int fnParameterIndex(const QString& name) const;
    // The name of the 1-based parameter with its prefix (":name"); empty for
    // a nameless one ("?") or an index out of range.
    std::string_view fnParameterName(int index) const;
    TSqliteResult fnBind(int index, const TSqliteValue& value);
    TSqliteResult fnBind(const QString& name, const TSqliteValue& value);
    // The value bound at the 1-based index, none when the parameter has none.
    std::optional<TSqliteValue> fnBoundValue(int index) const;

    // One step: row is true while a result row is ready.
    TSqliteResult fnStep(bool& row);
    // Steps to the end, discarding rows.
    TSqliteResult fnRun();
    // Back to the start, keeping the bound values.
    void prReset();
    // Back to the start with every parameter unbound (NULL), as a fresh prepare leaves it.
    void prClearBindings();
    // Rows changed by the last completed run.
    int64_t fnChanges() const { return FChanges; }

    int fnColumnCount() const;
    TSqliteType fnColumnType(int column) const;
    int64_t fnColumnInt64(int column) const;
    double fnColumnDouble(int column) const;
    QString fnColumnText(int column) const;
    QByteArray fnColumnBlob(int column) const;

    // The text with each placeholder replaced by render(its 1-based index);
    // quotes, quoted names and comments are copied untouched. False when a
    // renderer gives no text.
    bool fnRenderSql(const std::function<std::optional<QString>(int index)>& render, QString& sql) const;

private:
    friend class TSqliteConnection;
    struct TFinalizer
    {
        void operator()(sqlite3_stmt* statement) const;
    };
    // The text between placeholders (index 0) and the placeholders, in order.
    struct TSqlPiece
    {
        QString FText;
        int FIndex = 0;
    };
    // Splits the text once: a kept statement renders its values many times.
    void prSplitSql() const;
    std::unique_ptr<sqlite3_stmt, TFinalizer> FStatement;
    TSqliteConnection* FConnection = nullptr;
    QString FSql;
    std::vector<std::optional<TSqliteValue>> FBound;
    mutable std::vector<TSqlPiece> FPieces;
    mutable bool FSplit = false;
    int64_t FChanges = 0;
    int64_t FTotalChangesBefore = 0;
};

// How a connection opens a file beyond the defaults of fnOpen.
struct TSqliteOpenOptions
{
    bool FCreate = false;
    // SQLite's serialized mode: the library itself orders calls made on the
    // connection from several threads.
    bool FSerialized = false;
    bool FWriteAheadLog = false;
    int FCacheSize = 0;  // pages; 0 keeps SQLite's default
    int FBusyTimeoutMs = 5000;
};

// Whether the linked SQLite library was built thread-safe.
bool fnSqliteThreadSafe();

class TSqliteConnection
{
public:
    enum TOpenMode { omReadWrite, omCreate };

    TSqliteConnection() = default;
    ~TSqliteConnection();
    TSqliteConnection(TSqliteConnection&& other) noexcept;
    TSqliteConnection& operator=(TSqliteConnection&& other) noexcept;

    // Opens with full synchronous writes, normal locking and a busy time-out;
    // ":memory:" opens an in-memory database.
    TSqliteResult fnOpen(const QString& path, TOpenMode mode, int busyTimeoutMs = 5000);
    // The same with a private cache and the options' mutex, journal and cache.
    TSqliteResult fnOpen(const QString& path, const TSqliteOpenOptions& options);
    bool fnIsOpen() const { return FDatabase != nullptr; }
    void prClose();

    // Prepares exactly one statement; a text holding a second one is refused.
    TSqliteResult fnPrepare(const QString& sql, TSqliteStatement& statement);
    // The connection's own statement for a text that repeats (prepared on its
    // first use and kept until the connection closes), handed out at its start
    // with no value bound. One user at a time: the caller runs it to its end,
    // or resets it, before the same text is asked for again, so that no read
    // stays open on the connection. Only for texts of a fixed set, never for
    // texts with values written in.
    TSqliteResult fnPrepareCached(const QString& sql, TSqliteStatement*& statement);
    // Runs a kept statement without parameters.
    TSqliteResult fnExecuteCached(const QString& sql);
    // How many texts the connection has compiled so far.
    int64_t fnPrepareCount() const { return FPrepareCount; }
    // Prepares and runs one statement without parameters.
    TSqliteResult fnExecute(const QString& sql);
    // Inside an explicit transaction.
    bool fnInTransaction() const;

private:
    struct TCloser
    {
        void operator()(sqlite3* database) const;
    };
    std::unique_ptr<sqlite3, TCloser> FDatabase;
    // Ends before the database does, so every kept statement is finalized first.
    std::map<QString, TSqliteStatement> FCached;
    int64_t FPrepareCount = 0;
};

// BEGIN on start, ROLLBACK when it ends still open. Its three statements
// are kept by the connection: a write per scan would otherwise compile them
// each time.
class TSqliteTransaction
{
public:
    explicit TSqliteTransaction(TSqliteConnection& connection) : FConnection(connection) {}
    ~TSqliteTransaction();
    TSqliteTransaction(const TSqliteTransaction&) = delete;
    TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;

    TSqliteResult fnBegin();
    TSqliteResult fnCommit();
    // Rolls back when the connection is still inside the transaction.
    void prRollback();

private:
    TSqliteConnection& FConnection;
    bool FOpen = false;
};

// For crash and failure tests only: makes every connection opened afterwards
// ask the fault hook (Platform/FaultPoint) before each of SQLite's own writes,
// syncs and truncations, so that a stop can fall inside a commit. Idempotent.
void prInstallSqliteFaultVfs();
