#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "Agent/Common/uMealTicketServices.h"

// The local database's part of the meal-ticket services: its start-up after
// login and the cancel of a same-day use on a thread of its own. The owner
// of the sync thread completes it. While it lives it holds the damaged-
// database flag that the database routines raise and clear.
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
};
