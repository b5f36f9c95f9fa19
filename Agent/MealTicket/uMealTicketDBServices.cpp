/*
 * Runs the local meal-ticket database. Installation builds one sync thread on the local database
 * and gives it to two owners. The services only resume it, and the data module's worker slot stops
 * it. CreateLocalDB prepares the SQLite connection, then the tables, then the indexes, and marks
 * the database malformed at the first stage that fails. Each same-day cancel runs on its own
 * std::thread with a shared done flag. Finished threads are joined when the next cancel starts,
 * and the rest are joined when the services are destroyed.
 */
#include "Agent/MealTicket/uMealTicketDBServices.h"

#include <system_error>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "Agent/Server/uDMCommon.h"

namespace {

// The data module's hold on the sync thread, which the services share: the
// module stops it in its turn, the services only resume it.
class TSendNotProcWorker final : public TOwnedWorker
{
public:
    explicit TSendNotProcWorker(std::shared_ptr<TSendNotProcMealTicketThread> thread)
        : FThread(std::move(thread))
    {
    }
    void prStop() override { FThread->prStop(); }

private:
    std::shared_ptr<TSendNotProcMealTicketThread> FThread;
};

}  // namespace

TMealTicketDBServices::TMealTicketDBServices()
{
    // Registers this object as the holder of the malformed flag; the destructor sets it back to
    // nullptr only after the cancel threads are joined.
    prSetMealTicketMalformedOwner(this);
}

TMealTicketDBServices::~TMealTicketDBServices()
{
    // The sync thread is stopped first, then the cancel threads are joined, and only then are the
    // connections released and the database freed.
    if (const std::shared_ptr<TSendNotProcMealTicketThread> thread = FSendNotProcMealTicketThread)
        thread->prStop();
    prWaitCancelThreads();
    prSetMealTicketMalformedOwner(nullptr);
    for (const QString& purpose :
         {cConnCheckTable, cConnSendMealTicket, cConnScanMealTicket, cConnRefreshMealTicket, cConnCancelMealTicket})
        ReleaseConnection(purpose);
    prFreeMealTicketDB();
}

void TMealTicketDBServices::CreateLocalDB()
{
    // In amPCA mode there is no local database, so nothing is prepared or flagged.
    if (gApplicationMode == amPCA)
        return;
    bool prepareFailed = false;
    if (!ConnectionDefSQLiteDB(prepareFailed)) {
        prWriteLog(llFailure, QStringLiteral("Unable to define connection to SQLite database."));
        MarkSQLiteMalformed(QStringLiteral("식권 DB 복구 대기 중입니다. 사용 기록은 JSON에 임시 저장합니다. ") +
                            GetRecoveryWarning());
        prWriteLog(llWarning, GetRecoveryWarning());
    } else if (!CheckTableExists()) {
        prWriteLog(llFailure,
                   QStringLiteral("Failed to prepare local database; original and recovery files retained."));
        MarkSQLiteMalformed(QStringLiteral("식권 DB 구조 복구 대기 중입니다. 스캔 내역은 JSON에 임시 저장합니다."));
        prWriteLog(llWarning, GetRecoveryWarning());
    } else if (CheckIndexExists()) {
        ReleaseConnection(cConnCheckTable);
        // A recovery warning can exist even after success, so it is logged only when it is
        // non-empty.
        if (const QString warning = GetRecoveryWarning(); !warning.isEmpty())
            prWriteLog(llWarning, warning);
    } else {
        prWriteLog(llFailure, QStringLiteral("Failed to create required indexes."));
        MarkSQLiteMalformed(QStringLiteral("식권 DB 인덱스 복구 대기 중입니다. 스캔 내역은 JSON에 임시 저장합니다."));
        prWriteLog(llWarning, GetRecoveryWarning());
    }
}

void TMealTicketDBServices::StartSendNotProcMealTicketThread(THandle targetForm)
{
    std::lock_guard guard(FSendNotProcLock);
    // When no thread has been handed over, the call does nothing.
    if (FSendNotProcMealTicketThread)
        FSendNotProcMealTicketThread->fnResume(targetForm);
}

void TMealTicketDBServices::prSetSendNotProcMealTicketThread(std::shared_ptr<TSendNotProcMealTicketThread> thread)
{
    std::lock_guard guard(FSendNotProcLock);
    FSendNotProcMealTicketThread = std::move(thread);
}

std::shared_ptr<TMealTicketDBServices> fnInstallMealTicketServices(TdmCommon& module,
                                                                   const TSendNotProcMealTicketIntervals& intervals)
{
    auto thread = std::make_shared<TSendNotProcMealTicketThread>(intervals);
    thread->prUseLocalDB();
    auto services = std::make_shared<TMealTicketDBServices>();
    services->prSetSendNotProcMealTicketThread(thread);
    // The module's worker holds the same shared thread as the services, so either owner can
    // outlive the other and the thread stays valid.
    module.prSetWorker(TdmCommon::wsSendNotProcMealTicketThread, std::make_unique<TSendNotProcWorker>(thread));
    module.prSetMealTicketServices(services);
    return services;
}

void TMealTicketDBServices::prAsyncCancelMealTicket(const QString& patstoNo, const QString& mealTicketNo)
{
    // The same lock guards reaping, appending and the swap in prWaitCancelThreads, so the list is
    // never changed by two threads at once.
    std::lock_guard<std::mutex> guard(FCancelLock);
    prReapCancelThreads();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        // The business number is read now and captured by value, together with the shared done
        // flag that the list entry keeps.
        std::thread thread([bizRegNo = gBizRegNo.fnGet(), patstoNo, mealTicketNo, done] {
            UpdateTodayUseMealTicketCancel(bizRegNo, patstoNo, mealTicketNo);
            *done = true;
        });
        FCancelThreads.push_back({std::move(thread), done});
    } catch (const std::system_error& error) {
        prWriteLog(llError, fnLogText(QStringLiteral("uSQLite.prAsyncCancelMealTicket"),
                                      QStringLiteral("EThread, ") + QString::fromLocal8Bit(error.what())));
    }
}

void TMealTicketDBServices::prWaitCancelThreads()
{
    std::list<TCancelThread> threads;
    {
        std::lock_guard<std::mutex> guard(FCancelLock);
        // The list is taken under the lock but joined outside it, so cancels started during the
        // wait go into a fresh list and are not blocked.
        threads.swap(FCancelThreads);
    }
    for (TCancelThread& each : threads)
        each.FThread.join();
}

void TMealTicketDBServices::prReapCancelThreads()
{
    FCancelThreads.remove_if([](TCancelThread& each) {
        // Only threads whose flag is set are joined, so each join here just waits for the lambda
        // to return.
        if (!*each.FDone)
            return false;
        each.FThread.join();
        return true;
    });
}
