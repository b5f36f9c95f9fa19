#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "Agent/Common/uMealTicketServices.h"
#include "Agent/MealTicket/uSendNotProcMealTicketThread.h"

class TdmCommon;

// The local database's part of the meal-ticket services: its start-up after
// login, the resume of the sync thread and the cancel of a same-day use on a
// thread of its own. While it lives it holds the damaged-database flag that
// the database routines raise and clear.
class TMealTicketDBServices : public TMealTicketServices
{
public:
    TMealTicketDBServices();
    // Waits for the cancel threads still running, then closes the connections
    // and gives up the database's lock file.
    ~TMealTicketDBServices() override;
    TMealTicketDBServices(const TMealTicketDBServices&) = delete;
    TMealTicketDBServices& operator=(const TMealTicketDBServices&) = delete;

    void CreateLocalDB() override;
    // Resumes the sync thread once, when one was handed over.
    void StartSendNotProcMealTicketThread(THandle targetForm) override;
    // The sync thread, suspended; these services stop it at the latest when
    // they go.
    void prSetSendNotProcMealTicketThread(std::shared_ptr<TSendNotProcMealTicketThread> thread);
    void prAsyncCancelMealTicket(const QString& patstoNo, const QString& mealTicketNo) override;

protected:
    // Joins every cancel thread started so far.
    void prWaitCancelThreads();

private:
    struct TCancelThread
    {
        std::thread FThread;
        std::shared_ptr<std::atomic<bool>> FDone;
    };
    // Joins the threads that have finished; call under FCancelLock.
    void prReapCancelThreads();

    std::mutex FCancelLock;
    std::list<TCancelThread> FCancelThreads;
    std::mutex FSendNotProcLock;
    std::shared_ptr<TSendNotProcMealTicketThread> FSendNotProcMealTicketThread;
};

// The program's meal-ticket services in the data module: the sync thread,
// on the local database, in the module's worker slot (created suspended),
// and the services that the login and the main window reach through it.
std::shared_ptr<TMealTicketDBServices> fnInstallMealTicketServices(TdmCommon& module,
                                                                   const TSendNotProcMealTicketIntervals& intervals = {});
