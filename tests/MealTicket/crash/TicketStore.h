#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "Agent/MealTicket/uSQLiteRecovery.h"

// The two meal-ticket tables as the agent creates them.
QStringList fnTestAgentSchema();
// A pending entry for the ticket: the 18 members, used today, not reported.
nlohmann::ordered_json fnTestPendingEntry(const QString& ticket);

// A meal-ticket store in the folder, driven through the public operations
// only: Create, Prepare, protected writes and pending uses.
class TTicketStore
{
public:
    explicit TTicketStore(const QString& folder);

    QString fnDatabase() const { return FFolder + QStringLiteral("QXMTChecker.db3_1"); }
    // Creates the object (once) and prepares it.
    TRecoveryResult fnPrepare();
    TSQLiteRecovery& fnRecovery() { return *FRecovery; }
    void prRelease() { FRecovery.reset(); }
    // One use through a protected write on a connection of its own.
    TRecoveryResult fnUse(const QString& ticket);
    // A same-day cancel of the ticket's use through a protected write.
    TRecoveryResult fnCancel(const QString& ticket);
    // One more use of a ticket whose row is unused or absent, as a scan after
    // a cancel makes it; taken is false when the ticket is used already.
    TRecoveryResult fnUseAgain(const QString& ticket, bool& taken);
    // Marks the tickets reported, in one batch.
    TRecoveryResult fnReport(const QStringList& tickets);
    // The value of use_yn per ticket, "" for none; read on a private connection.
    QString fnUseOf(const QString& ticket) const;
    int fnUseCount(const QString& ticket) const;
    QString fnScalar(const QString& sql) const;

private:
    // A protected write of one statement whose ":n" is the ticket, on a
    // connection of its own; changes, when asked for, gets the rows it changed.
    TRecoveryResult fnWriteTicket(const QString& sql, const QString& ticket, int64_t* changes = nullptr);

    const QString FFolder;
    std::unique_ptr<TSQLiteRecovery> FRecovery;
};
