#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include <QString>

#include "Agent/MealTicket/uSQLiteRows.h"
#include "Agent/Server/uDMCommon.h"
#include "Platform/Messages.h"
#include "Platform/PeriodicThread.h"

using TSetMealTicketListProc = std::function<void(const TMealTicketDictionary& tickets)>;
using TGetMealTicketListProc = std::function<void(TMealTicketDictionary& tickets)>;
using TClearMealTicketListProc = std::function<void()>;

// How often the uses are sent, and how long the thread sleeps between its
// looks at the clock; tests shorten the sleep and move the clock.
struct TSendNotProcMealTicketIntervals
{
    uint32_t FIntervalMs = 30000;
    uint32_t FWaitMs = 10000;
};

// Keeps the local meal-ticket database in step with the service: its first
// pass cleans old rows out and downloads the business's unused tickets;
// every pass reports up to 10 uses that were accepted while the service
// could not be reached. Created suspended; resumed once; a stop ends it for
// good (a stopped thread is never resumed). It touches no window.
class TSendNotProcMealTicketThread final : public TOwnedWorker
{
public:
    explicit TSendNotProcMealTicketThread(const TSendNotProcMealTicketIntervals& intervals = {});
    ~TSendNotProcMealTicketThread() override;
    TSendNotProcMealTicketThread(const TSendNotProcMealTicketThread&) = delete;
    TSendNotProcMealTicketThread& operator=(const TSendNotProcMealTicketThread&) = delete;

    // Set before the resume; an empty one skips its step.
    void SetSetMealTicketListProc(TSetMealTicketListProc proc) { FSetMealTicketListProc = std::move(proc); }
    void SetGetMealTicketListProc(TGetMealTicketListProc proc) { FGetMealTicketListProc = std::move(proc); }
    void SetCompleteMealTicketProc(TSetMealTicketListProc proc) { FCompleteMealTicketProc = std::move(proc); }
    void SetClearMealTicketProc(TClearMealTicketListProc proc) { FClearMealTicketProc = std::move(proc); }
    void SetClearMealTicketNotUseProc(TClearMealTicketListProc proc) { FClearMealTicketNotUseProc = std::move(proc); }
    // The five procedures of the local database.
    void prUseLocalDB();

    void SetTargetForm(THandle target);
    // Starts the thread for the target when it is still suspended; false
    // (and the target unchanged) when it runs already or was stopped.
    bool fnResume(THandle target);
    // Wakes the thread and joins it; a pass under way ends first.
    void prStop() override;

private:
    void prExecutePass();
    void PurgeMealTickets();
    void RequestMealTicketListProcess();
    bool ParsingJSONAndInsertData(const QString& reply);
    void SaveMealTicketList();
    void SendNotProcMealTickets();
    bool RequestSendMealTicketList(TMealTicketDictionary& batch);
    bool ParsingJSONAndInsertData2(const QString& reply, TMealTicketDictionary& batch);

    const uint32_t FInterval;
    uint32_t FSetTick;
    bool FFirst = true;
    TMealTicketDictionary FMealTicketList;
    TSetMealTicketListProc FSetMealTicketListProc;
    TGetMealTicketListProc FGetMealTicketListProc;
    TSetMealTicketListProc FCompleteMealTicketProc;
    TClearMealTicketListProc FClearMealTicketProc;
    TClearMealTicketListProc FClearMealTicketNotUseProc;
    // Guards the target and the suspended and stopped states.
    std::mutex FSection;
    THandle FTarget = cNoHandle;
    bool FSuspended = true;
    // Last: joined before the members its passes use go.
    TPeriodicThread FThread;
};
