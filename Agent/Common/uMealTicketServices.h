#pragma once

#include <mutex>

#include <QString>

#include "Platform/Messages.h"

// What the order road and the server link ask of the meal-ticket subsystem:
// the local database, the sender of unsent ticket uses and the cancellation
// of a use that the service reports. The meal-ticket subsystem implements
// it; the data module holds the one instance.
class TMealTicketServices
{
public:
    virtual ~TMealTicketServices() = default;

    // Defines and opens the local database when the application mode is not
    // orders-only; marks it damaged on failure.
    virtual void CreateLocalDB() = 0;
    // Resumes the sync thread for the target when it exists and is suspended.
    virtual void StartSendNotProcMealTicketThread(THandle targetForm) = 0;
    // Returns at once; resets today's local use of a cancelled ticket on a
    // thread of its own.
    virtual void prAsyncCancelMealTicket(const QString& patstoNo, const QString& mealTicketNo) = 0;
    // True while the local database is damaged and waiting for recovery.
    bool SQLite_Malformed() const;
    // Every set tells the main window (WM_SQLITEMALFORMED, WParam 1 or 0),
    // also when the value does not change; callable from any thread.
    void SetSQLite_Malformed(bool value);

private:
    mutable std::mutex FCSSQLite_Malformed;
    bool FSQLite_MalFormed = false;
};
