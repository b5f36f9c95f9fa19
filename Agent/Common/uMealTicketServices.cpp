/*
 * Guards the damaged-database flag with its own mutex and tells the main window about every set.
 */
#include "Agent/Common/uMealTicketServices.h"

#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"

bool TMealTicketServices::SQLite_Malformed() const
{
    std::lock_guard<std::mutex> guard(FCSSQLite_Malformed);
    return FSQLite_MalFormed;
}

void TMealTicketServices::SetSQLite_Malformed(bool value)
{
    {
        std::lock_guard<std::mutex> guard(FCSSQLite_Malformed);
        FSQLite_MalFormed = value;
    }
    // Posted after the lock is released, so the post never runs while the flag's mutex is held.
    fnPostToMainWindow(WM_SQLITEMALFORMED, value ? 1 : 0);
}
