#pragma once

#include <cstdint>
#include <memory>

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "Agent/Common/uMealTicket.h"

// The rows of the local meal-ticket database: the unused tickets the service
// sends, the uses still to be reported, the clean-up, a scanned ticket's
// look-up and use, the zero-leftover scans, today's uses and a same-day
// cancel. Every routine runs in the frame of uSQLite and writes only through
// the recovery layer; a scan whose use must not be lost falls back to the
// pending uses and the JSON backup while the database cannot be used.

// Tickets by ticket number, exchanged with the sync thread.
using TMealTicketDictionary = QMap<QString, TMealTicket>;
// Today's uses keyed use time + U+0001 + ticket number, latest first.
using TMealTicketKeyedList = QList<QPair<QString, TMealTicket>>;

void SetMealTicketList(const TMealTicketDictionary& tickets);
void GetMealTicketList(TMealTicketDictionary& tickets);
void CompleteMealTicketList(const TMealTicketDictionary& tickets);
void ClearMealTicket();
void DeleteMealTicketNotUse();

// True when the look-up could be made; found holds the row when there is one.
bool SelectMealTicket(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found);
// True when stored or recorded as a pending use.
bool InsertMealTicket(const TMealTicket& ticket);
// True when an unused row took the use, or the use was recorded as pending;
// a row that another scan marked used meanwhile is left as it is.
bool UpdateMealTicket(const TMealTicket& ticket);
// True when a row was found.
bool SelectMealTicketESGScan(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found);
bool InsertMealTicketESGScan(const TMealTicket& ticket);

void GetTodayUseMealTicketList(TMealTicketKeyedList& list);
int32_t GetTodayESGScanMealTicketCount();
// Resets the use and deletes the zero-leftover row, both or neither. While
// the database cannot take it, the cancel waits beside the pending uses
// (RecordPendingMealTicketCancel) and is applied when they are replayed.
void UpdateTodayUseMealTicketCancel(const QString& bizRegNo, const QString& patstoNo, const QString& mealTicketNo);

bool RecordPendingMealTicketUse(const TMealTicket& ticket);
// Drops the ticket's pending use and keeps a cancel of the use the database
// holds; true when that was written (or nothing needed to be).
bool RecordPendingMealTicketCancel(const TMealTicket& ticket);
bool FindPendingMealTicketUse(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found);
bool FindBackupMealTicketUse(const TMealTicket& ticket, std::unique_ptr<TMealTicket>& found);

// The amount as a pending entry writes it: point, no thousands separator,
// no trailing zeros.
QString fnMealTicketAmountText(double amount);
