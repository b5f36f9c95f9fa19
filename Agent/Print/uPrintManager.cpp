/*
 * Runs two print queues, one for receipts and one for labels, each drained by its own worker
 * thread. A worker pops the oldest job, hands it to the matching output and waits the returned
 * time before the next job. Producers call the manager's PrintOut methods, which build a job,
 * append it under the queue's lock and wake the worker through prJobQueued. The workers reach the
 * queues only through the pop and count callbacks the manager installs before starting them. One
 * process-wide manager lives in gPrintManager behind gPrintManagerLock; fnWithPrintManager runs
 * calls under that lock, and freeing it joins both workers and logs each job left queued.
 */
#include "Agent/Print/uPrintManager.h"

#include <chrono>
#include <exception>
#include <utility>

#include "Agent/Common/uExceptionText.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/Print/uReceiptOutput.h"

namespace {

const QString cReceiptTag = QStringLiteral("uPrintOutThread.Execute");
const QString cLabelTag = QStringLiteral("uLabelPrintOutThread.Execute");

std::mutex gPrintManagerLock;
std::unique_ptr<TPrintManager> gPrintManager;

// Kinds 0 to 2 are order jobs; DoPrintOutJob sends 3 to sales lists, 4 to meal tickets and 5 to
// free lines.
bool fnIsOrderJob(const TPrintOutJob& job)
{
    return job.PrintAllCustShop >= 0 && job.PrintAllCustShop <= 2;
}

// What names the job in a log line: its order or its ticket; empty for lists.
QString fnJobName(const TPrintOutJob& job)
{
    // List kinds get a null string, which TLabelPrintOutThread::fnJobLogSuffix passes on to mean
    // "not logged".
    if (fnIsOrderJob(job))
        return QStringLiteral(" (주문번호 : %1 )").arg(job.OrdNo);
    if (job.PrintAllCustShop == 4)
        return QStringLiteral(" (식권번호 : %1 )").arg(job.MealTicket ? job.MealTicket->MealTcktNo() : QString());
    return QString();
}

std::unique_ptr<TPrintOutJob> fnNewJob(int32_t kind)
{
    auto job = std::make_unique<TPrintOutJob>();
    job->PrintAllCustShop = kind;
    return job;
}

}  // namespace

// Workers -------------------------------------------------------------------

TPrintOutThreadBase::TPrintOutThreadBase(TPrintOutputs AOutputs, QString ATag)
    : FOutputs(std::move(AOutputs))
    , FTag(std::move(ATag))
{
}

// This stop finds the thread already joined by the derived destructor, whose job routine the
// running worker calls.
TPrintOutThreadBase::~TPrintOutThreadBase()
{
    prStop();
}

void TPrintOutThreadBase::prStop()
{
    // Terminating before joining wakes a worker blocked in any of its event waits; without it,
    // wait() could block for good.
    prTerminate();
    wait();
}

void TPrintOutThreadBase::prJobQueued()
{
    FWaitForJobQueued.prSet();
}

void TPrintOutThreadBase::prTerminate()
{
    // The flag is set before the events, so a worker woken by any of them sees it at its next
    // check.
    FTerminated = true;
    FWaitForPrintOutJob.prSet();
    FWaitForTerminateEvent.prSet();
    FWaitForJobQueued.prSet();
}

void TPrintOutThreadBase::run()
{
    using TClock = std::chrono::steady_clock;
    // The wait the last job asked for, when that job ended, and whether any job has run yet;
    // pacing only starts after the first job.
    int32_t waitingTime = 0;
    TClock::time_point lastEnd;
    bool printed = false;
    while (!FTerminated) {
        // The wait counts from the end of the previous job, so a job queued
        // while the worker polled is paced as well.
        if (printed && waitingTime > 0 && FGetPrintOutJobCountFunc && FGetPrintOutJobCountFunc() > 0) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - lastEnd);
            // Only prTerminate sets FWaitForPrintOutJob, so a signalled wait ends the loop, while
            // a timeout goes on to pop. For a wait of 3000 ms with 1200 ms gone since the last
            // job, the worker waits 1800 ms.
            if (elapsed.count() < waitingTime
                && FWaitForPrintOutJob.fnWaitFor(static_cast<uint32_t>(waitingTime - elapsed.count()))
                    == wrSignaled)
                break;
            // Catches a stop that arrived while no wait was needed.
            if (FTerminated)
                break;
        }
        std::unique_ptr<TPrintOutJob> job;
        // Without a pop callback the job stays empty and the worker only sleeps on the queued-job
        // event.
        if (FOnPopPrintOutJobProc)
            FOnPopPrintOutJobProc(job);
        if (job) {
            prRunGuarded(*job, waitingTime);
            job.reset();
            lastEnd = TClock::now();
            printed = true;
            // With more jobs queued the loop goes straight back to the top, where the pacing wait
            // applies.
            if (FGetPrintOutJobCountFunc && FGetPrintOutJobCountFunc() > 0)
                continue;
        }
        // The queue is empty: sleep until a job is queued rather than look
        // at it every few moments. A job queued since the last look has set
        // the event already, so it is not missed.
        FWaitForJobQueued.fnWaitFor();
    }
}

void TPrintOutThreadBase::prRunGuarded(TPrintOutJob& AJob, int32_t& AWait)
{
    // Nothing a job raises may end the worker; the wait then stays that of
    // the last job that completed.
    try {
        // On an exception this assignment never happens, so AWait keeps the previous job's value.
        AWait = DoPrintOutJob(AJob);
    } catch (const std::exception& error) {
        // A null suffix means this worker does not log that kind of job; the receipt worker never
        // returns one.
        const QString suffix = fnJobLogSuffix(AJob);
        if (!suffix.isNull())
            prWriteLog(llError, fnLogText(FTag, fnCurrentExceptionClassName() + QStringLiteral(", ")
                                                    + QString::fromUtf8(error.what()) + suffix));
    } catch (...) {
        const QString suffix = fnJobLogSuffix(AJob);
        if (!suffix.isNull())
            prWriteLog(llError, fnLogText(FTag, QStringLiteral("unknown, unknown") + suffix));
    }
}

TPrintOutThread::TPrintOutThread(TPrintOutputs AOutputs)
    : TPrintOutThreadBase(std::move(AOutputs), cReceiptTag)
{
}

// The worker runs this class's job routine, so it ends before the class goes.
TPrintOutThread::~TPrintOutThread()
{
    prStop();
}

int32_t TPrintOutThread::DoPrintOutJob(TPrintOutJob& AJob)
{
    // Starts at the global wait; each output may change it through the reference.
    int32_t waitingTime = gPrintWaitingTime;
    switch (AJob.PrintAllCustShop) {
    case 3:
        // A missing output is reported through fnOutputMissing, the job is dropped and the default
        // wait stands.
        if (!FOutputs.FLists)
            fnOutputMissing("uPrint.Receipt_Printer_List_Output");
        else
            FOutputs.FLists->Receipt_Printer_List_Output(AJob.PrtList, AJob.PrtAmtList, waitingTime);
        break;
    case 4:
        if (!FOutputs.FLists || !AJob.MealTicket)
            fnOutputMissing("uPrint.MealTicket_Printer_Output");
        else
            FOutputs.FLists->MealTicket_Printer_Output(*AJob.MealTicket, waitingTime);
        break;
    case 5:
        if (!FOutputs.FLists)
            fnOutputMissing("uPrint.MealTicket_Sales_Printer_Output");
        else
            FOutputs.FLists->MealTicket_Sales_Printer_Output(AJob.PrtList, waitingTime);
        break;
    default:
        // Kinds 0 to 2 and any other unknown number come here. The manual-reset event lets the
        // output's own waits end once the manager goes.
        Receipt_Printer_Output(FOutputs, AJob.PrintAllCustShop, AJob.PatstoNo, AJob.OrdNo, waitingTime,
                               WaitForPrintOutJob(), AJob.Reissue, AJob.ReceiptState, AJob.OrdDt);
        break;
    }
    return waitingTime;
}

QString TPrintOutThread::fnJobLogSuffix(const TPrintOutJob& AJob) const
{
    const QString name = fnJobName(AJob);
    // Turning the null name of list jobs into an empty string makes every receipt-side exception
    // logged.
    return name.isNull() ? QStringLiteral("") : name;
}

TLabelPrintOutThread::TLabelPrintOutThread(TPrintOutputs AOutputs)
    : TPrintOutThreadBase(std::move(AOutputs), cLabelTag)
{
}

TLabelPrintOutThread::~TLabelPrintOutThread()
{
    prStop();
}

int32_t TLabelPrintOutThread::DoPrintOutJob(TPrintOutJob& AJob)
{
    int32_t waitingTime = gPrintWaitingTime;
    // Every label job goes to the label output; which kinds produce labels is up to that output.
    if (!FOutputs.FLabel)
        fnOutputMissing("uPrint.Label_Printer_Output");
    else
        FOutputs.FLabel->Label_Printer_Output(AJob.PrintAllCustShop, AJob.PatstoNo, AJob.OrdNo, waitingTime,
                                              WaitForPrintOutJob());
    return waitingTime;
}

QString TLabelPrintOutThread::fnJobLogSuffix(const TPrintOutJob& AJob) const
{
    // The label worker logs escaped exceptions only for order jobs.
    return fnIsOrderJob(AJob) ? fnJobName(AJob) : QString();
}

// Queue ---------------------------------------------------------------------

void TPrintOutJobQueue::Add(std::unique_ptr<TPrintOutJob> AJob)
{
    std::lock_guard lock(FCS);
    FList.push_back(std::move(AJob));
}

void TPrintOutJobQueue::Pop(std::unique_ptr<TPrintOutJob>& AJob)
{
    std::lock_guard lock(FCS);
    if (FList.empty())
        return;
    // An empty queue leaves AJob as it was; the worker passes an empty pointer.
    AJob = std::move(FList.front());
    FList.pop_front();
}

int32_t TPrintOutJobQueue::Count() const
{
    std::lock_guard lock(FCS);
    return static_cast<int32_t>(FList.size());
}

std::deque<std::unique_ptr<TPrintOutJob>> TPrintOutJobQueue::fnTakeAll()
{
    std::lock_guard lock(FCS);
    // The queue is swapped for an empty one under the lock, so no job is both taken here and
    // popped.
    return std::exchange(FList, {});
}

// Manager -------------------------------------------------------------------

TPrintManager::TPrintManager(TPrintOutputs AOutputs)
    : FPrintOutThread(std::make_unique<TPrintOutThread>(AOutputs))
    , FLabelPrintOutThread(std::make_unique<TLabelPrintOutThread>(AOutputs))
{
    // The callbacks are installed before start(), so the worker never sees them unset. They
    // capture this, which stays valid because the destructor joins both workers first.
    FPrintOutThread->SetOnPopPrintOutJobProc([this](std::unique_ptr<TPrintOutJob>& job) { PopPrintOutJob(job); });
    FPrintOutThread->SetGetPrintOutJobCountFunc([this] { return GetPrintOutJobCount(); });
    FPrintOutThread->start();
    FLabelPrintOutThread->SetOnPopPrintOutJobProc(
        [this](std::unique_ptr<TPrintOutJob>& job) { PopLabelPrintOutJob(job); });
    FLabelPrintOutThread->SetGetPrintOutJobCountFunc([this] { return GetLabelPrintOutJobCount(); });
    FLabelPrintOutThread->start();
}

TPrintManager::~TPrintManager()
{
    // The receipt side stops first, then the label side. Each worker is joined before its queue is
    // emptied.
    prStopSide(FPrintOutThread, FPrintOutJobList, cReceiptTag);
    prStopSide(FLabelPrintOutThread, FLabelPrintOutJobList, cLabelTag);
}

void TPrintManager::prStopSide(std::unique_ptr<TPrintOutThreadBase>& AThread, TPrintOutJobQueue& AQueue,
                               const QString& ATag)
{
    if (AThread) {
        AThread->prStop();
        // After the reset, the PrintOut methods of this manager queue no further jobs for this
        // side.
        AThread.reset();
    }
    // Each job still queued is dropped with a warning naming its kind and its order or ticket.
    for (const std::unique_ptr<TPrintOutJob>& job : AQueue.fnTakeAll()) {
        prWriteLog(llWarning, fnLogText(ATag, QStringLiteral("출력하지 못한 작업을 삭제했습니다. (종류 : %1)")
                                                  .arg(job->PrintAllCustShop)
                                              + fnJobName(*job)));
    }
}

void TPrintManager::PrintOutReceipt(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo,
                                    bool AReIssue, TReceiptState AState, const QString& AOrdDt)
{
    // The receipt job is queued only while the receipt worker exists; PrintOutLabel checks the
    // label worker on its own.
    if (FPrintOutThread) {
        auto job = fnNewJob(APrintAllCustShop);
        job->PatstoNo = APatstoNo;
        job->OrdNo = AOrdNo;
        job->OrdDt = AOrdDt;
        job->Reissue = AReIssue;
        job->ReceiptState = AState;
        AddPrintOutJob(std::move(job));
    }
    PrintOutLabel(APrintAllCustShop, APatstoNo, AOrdNo);
}

void TPrintManager::PrintOutLabel(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo)
{
    if (!FLabelPrintOutThread)
        return;
    auto job = fnNewJob(APrintAllCustShop);
    job->PatstoNo = APatstoNo;
    job->OrdNo = AOrdNo;
    AddLabelPrintOutJob(std::move(job));
}

void TPrintManager::PrintOutSalesInfo(const QList<QByteArray>& AList, const QStringList& AAmtList)
{
    if (!FPrintOutThread)
        return;
    auto job = fnNewJob(3);
    job->PrtList = AList;
    job->PrtAmtList = AAmtList;
    AddPrintOutJob(std::move(job));
}

void TPrintManager::PrintOut(const QList<QByteArray>& AList)
{
    if (!FPrintOutThread)
        return;
    auto job = fnNewJob(5);
    job->PrtList = AList;
    AddPrintOutJob(std::move(job));
}

void TPrintManager::PrintOutMealTicket(const TMealTicket& AMealTicket)
{
    if (!FPrintOutThread)
        return;
    auto job = fnNewJob(4);
    // The new ticket belongs to the job, so the caller's ticket may go as soon as this returns.
    auto ticket = std::make_unique<TMealTicket>();
    ticket->SetPatstoNo(AMealTicket.PatstoNo());
    ticket->SetPatstoNm(AMealTicket.PatstoNm());
    ticket->SetMealTcktNo(AMealTicket.MealTcktNo());
    ticket->SetMealTcktUseVldTerm(AMealTicket.MealTcktUseVldTerm());
    ticket->SetMenuAmt(AMealTicket.MenuAmt());
    ticket->SetMenuId(AMealTicket.MenuId());
    ticket->SetMenuNm(AMealTicket.MenuNm());
    ticket->SetUseDt(AMealTicket.UseDt());
    ticket->SetUseTm(AMealTicket.UseTm());
    job->MealTicket = std::move(ticket);
    AddPrintOutJob(std::move(job));
}

void TPrintManager::AddPrintOutJob(std::unique_ptr<TPrintOutJob> AJob)
{
    FPrintOutJobList.Add(std::move(AJob));
    // The worker is woken after the job is in the queue, so the pop that follows the wake-up finds
    // it.
    if (FPrintOutThread)
        FPrintOutThread->prJobQueued();
}

void TPrintManager::AddLabelPrintOutJob(std::unique_ptr<TPrintOutJob> AJob)
{
    FLabelPrintOutJobList.Add(std::move(AJob));
    if (FLabelPrintOutThread)
        FLabelPrintOutThread->prJobQueued();
}

void TPrintManager::PopPrintOutJob(std::unique_ptr<TPrintOutJob>& AJob)
{
    FPrintOutJobList.Pop(AJob);
}

void TPrintManager::PopLabelPrintOutJob(std::unique_ptr<TPrintOutJob>& AJob)
{
    FLabelPrintOutJobList.Pop(AJob);
}

int32_t TPrintManager::GetPrintOutJobCount() const
{
    return FPrintOutJobList.Count();
}

int32_t TPrintManager::GetLabelPrintOutJobCount() const
{
    return FLabelPrintOutJobList.Count();
}

// Process-wide --------------------------------------------------------------

void prCreatePrintManager(TPrintOutputs AOutputs)
{
    std::lock_guard lock(gPrintManagerLock);
    // A second call keeps the existing manager, and the outputs passed to it are discarded.
    if (!gPrintManager)
        gPrintManager = std::make_unique<TPrintManager>(std::move(AOutputs));
}

void prFreePrintManager()
{
    std::unique_ptr<TPrintManager> manager;
    {
        std::lock_guard lock(gPrintManagerLock);
        // gPrintManager is empty as soon as the lock is released.
        manager = std::move(gPrintManager);
    }
    // Joining the workers happens outside the lock: producers meanwhile find
    // no manager and drop their jobs.
    manager.reset();
}

bool fnWithPrintManager(const std::function<void(TPrintManager&)>& ACall)
{
    std::lock_guard lock(gPrintManagerLock);
    if (!gPrintManager)
        return false;
    // The call runs while holding the lock, so it must not call fnWithPrintManager,
    // prCreatePrintManager or prFreePrintManager itself; the mutex is not recursive.
    ACall(*gPrintManager);
    return true;
}

void TGlobalReceiptOutput::PrintOutReceipt(int32_t APrintAllCustShop, const QString& APatstoNo,
                                           const QString& AOrdNo, bool AReIssue, TReceiptState AState,
                                           const QString& AOrdDt)
{
    // While no manager exists the receipt is dropped and nothing is logged.
    fnWithPrintManager([&](TPrintManager& manager) {
        manager.PrintOutReceipt(APrintAllCustShop, APatstoNo, AOrdNo, AReIssue, AState, AOrdDt);
    });
}
