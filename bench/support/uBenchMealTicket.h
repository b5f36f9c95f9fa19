#pragma once

#include <chrono>
#include <cstdint>

#include <QString>

#include "Agent/MealTicket/uMealTicketDBServices.h"
#include "Agent/MealTicket/uSQLiteRows.h"

class TTicketStore;

// Pieces the meal-ticket benchmarks share: the downloaded tickets they
// store, the agent's database routines started in a folder of their own,
// and the plain SQLite references they are measured against.

double fnNanosecondsSince(std::chrono::steady_clock::time_point start);

// Ticket i of a downloaded list as the service sends it: its number is the
// prefix and i in ticketDigits digits, its order id "O2512" and i in
// orderDigits digits.
TMealTicket fnBenchTicket(const QString& prefix, int i, int ticketDigits, int orderDigits);
// Tickets 0 .. count - 1 of that list, by ticket number.
TMealTicketDictionary fnBenchTicketList(const QString& prefix, int count, int ticketDigits, int orderDigits);

// The stored ticket as a scan uses it: the scan's checksum, used on the
// day; write it with prScanUse.
TMealTicket fnScannedTicket(const TMealTicket& stored, int i);
// One scan use as the scan validation thread makes it through the agent's
// routines: the rule's look-up, the save's look-up again, then the use
// written over the row; false when a step failed or the ticket was not
// found unused.
bool fnScanUse(const TMealTicket& scanned);

// Bytes of the files whose names start with the database's: the database,
// its log and every recovery file beside it. Lists each on stderr.
int64_t fnFilesBytes(const QString& folder, const QString& database);

// The agent's meal-ticket database services without the thread that reports
// uses to the server.
class TBenchServices final : public TMealTicketDBServices
{
public:
    void StartSendNotProcMealTicketThread(THandle) override {}
};

// The agent's database routines in the folder, as after a login.
void prStartAgent(const QString& folder, TBenchServices& services);
// Whether the agent's database in the folder holds count tickets; read on a
// connection of its own after prFreeMealTicketDB.
bool fnAgentHolds(const QString& folder, qsizetype count);

// Nanoseconds of storing the tickets in one transaction into a new plain
// database at path with the agent's schema, in WAL mode with full synchronous
// writes; negative on a failure.
double fnBareStore(const QString& path, const TMealTicketDictionary& tickets);
// Nanoseconds of a bare SQLite open of the database and one read of its
// recovery state; negative on a failure.
double fnBareOpen(const QString& database);

// Journals one use of the ticket and fails it just before its database
// commit, as a process that dies there leaves it; true when the use failed
// so.
bool fnUseDiesBeforeCommit(TTicketStore& store, const QString& ticket);
