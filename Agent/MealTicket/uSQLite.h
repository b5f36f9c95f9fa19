#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QString>
#include <QStringList>

#include "Agent/MealTicket/uSQLiteRecovery.h"

class TMealTicketServices;

// The local meal-ticket database "QXMTChecker.db3_1" in the program folder:
// its connections (one per purpose, opened on first use and kept), the
// schema, the recovery object that guards every write, and what its errors
// mean. Every routine holds gMealTicketDBLock for its whole run, so no
// statement outlives a hold and no batch spans two.

extern const QString cMealTicketDBFileName;  // "QXMTChecker.db3_1"

// Purposes of the connections "Conn" + purpose.
extern const QString cConnCheckTable;
extern const QString cConnSendMealTicket;
extern const QString cConnScanMealTicket;
extern const QString cConnRefreshMealTicket;
extern const QString cConnCancelMealTicket;

// Serialises every database routine across all threads; re-entrant because
// routines call each other while holding it.
extern std::recursive_mutex gMealTicketDBLock;
// How many routines wait for gMealTicketDBLock at this moment.
int fnMealTicketDBWaiters();
// A long routine calls it between two of its parts, holding no lock: it
// sleeps until every routine that waits for the database at that moment has
// had it, so that a scan is not held up until the whole of a long write is
// done.
void prGiveWayToWaitingRoutines();
// The recovery object of the database, none before the definition and while
// another process owns the file. Used only under gMealTicketDBLock.
extern std::unique_ptr<TSQLiteRecovery> gMealTicketRecovery;

// The seven schema texts the recovery object is given: both CREATE TABLE
// statements, then the five CREATE INDEX statements.
QStringList fnMealTicketAgentSchema();

// How long a statement waits for another connection's lock before it fails
// as busy; applies to connections opened afterwards.
void prSetMealTicketBusyTimeout(int milliseconds);

// The holder of SQLite_Malformed that the routines raise and clear; none
// while no services object exists.
void prSetMealTicketMalformedOwner(TMealTicketServices* owner);

bool ConnectionDefSQLiteDB(bool& prepareFailed);
// Raises nothing: a refusal comes back through result with no object.
std::unique_ptr<TSQLiteRecovery> CreateMealTicketRecovery(TRecoveryResult& result);
bool EnsureMealTicketRecovery();
// How every connection of a purpose is opened: shared between threads, in
// write-ahead-log mode with full synchronous writes.
TSqliteOpenOptions fnMealTicketConnectionOptions();
// The open connection of the purpose, or none. Call under gMealTicketDBLock
// and use the connection only while holding it.
TSqliteConnection* GetIdleConnection(const QString& purpose);
void ReleaseConnection(const QString& purpose);
bool CheckTableExists();
bool CreateTableMealTicketInfo();
bool CreateTableMealTicketESGScanInfo();
bool CheckIndexExists();
bool CreateIndexMealTicketInfo(const QString& indexName, const QString& columns);
bool CreateIndexMealTicketESGScanInfo(const QString& indexName, const QString& columns);
// The database cannot be used at the moment: a native error whose primary
// code is busy, locked, I/O, corrupt, full, cannot open or not a database.
bool IsSQLiteUnavailableError(const TRecoveryResult& error);
// True when the error marked the database unusable.
bool HandleSQLiteError(const TRecoveryResult& error);
QString GetRecoveryWarning();
void MarkSQLiteMalformed(const QString& text);

// Closes every connection, records the clean stop when the store is ready,
// and frees the recovery object (which releases the database's lock file);
// the next definition starts afresh.
void prFreeMealTicketDB();

// The database lock taken in turn with the routines: while a routine waits
// for it here, a long run of parts (a downloaded list) lets it in before its
// next part. A routine that takes the lock around several others takes it so.
class TMealTicketDBTurn
{
public:
    TMealTicketDBTurn();
    ~TMealTicketDBTurn();
    TMealTicketDBTurn(const TMealTicketDBTurn&) = delete;
    TMealTicketDBTurn& operator=(const TMealTicketDBTurn&) = delete;
};

// The frame every routine runs in: the database lock for its whole life,
// the purpose's connection and the routine's log tag.
class TMealTicketRoutine
{
public:
    TMealTicketRoutine(const char* routine, const QString& purpose);
    TMealTicketRoutine(const TMealTicketRoutine&) = delete;
    TMealTicketRoutine& operator=(const TMealTicketRoutine&) = delete;

    const QString& fnTag() const { return FTag; }
    // None when no connection could be had.
    TSqliteConnection* fnConnection() const { return FConnection; }
    // The recovery object; exists whenever the connection does.
    TSQLiteRecovery& fnRecovery() const { return *gMealTicketRecovery; }
    // "Failed to establish connection." at FAILURE under the tag.
    void prLogNoConnection() const;
    // Logs the error under the tag (or the given one) and hands it to
    // HandleSQLiteError; true when that marked the database unusable.
    bool fnFail(const TRecoveryResult& error) const;
    bool fnFail(const QString& tag, const TRecoveryResult& error) const;

private:
    const TMealTicketDBTurn FTurn;
    QString FTag;
    TSqliteConnection* FConnection = nullptr;
};

// The class name a log line gives the error: "ESQLiteNativeException",
// "ESQLiteRecovery" or "EOSError".
QString fnMealTicketErrorClass(const TRecoveryResult& error);
// "%s | %s, %s": the tag, the error's class and its message.
QString fnMealTicketErrorText(const QString& tag, const TRecoveryResult& error);

// A statement prepared on the connection with the values bound in order.
TRecoveryResult fnPrepareBound(TSqliteConnection& connection, const QString& sql,
                               const std::vector<TSqliteValue>& values, TSqliteStatement& statement);
