#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Order/uOrderOutputs.h"
#include "Agent/Print/uPrintOutputs.h"
#include "Platform/Sync.h"

class TMealTicket;

// A print worker: takes the oldest job, runs it, and keeps the wait the job
// asked for between the end of one job and the start of the next. A worker
// whose queue is empty sleeps until a job is queued.
class TPrintOutThreadBase : public QThread
{
public:
    TPrintOutThreadBase(TPrintOutputs AOutputs, QString ATag);
    ~TPrintOutThreadBase() override;

    TEvent& WaitForTerminateEvent() { return FWaitForTerminateEvent; }
    TEvent& WaitForPrintOutJob() { return FWaitForPrintOutJob; }
    void SetOnPopPrintOutJobProc(TOnPopPrintOutJobProc AProc) { FOnPopPrintOutJobProc = std::move(AProc); }
    void SetGetPrintOutJobCountFunc(TNoParamterIntFunc AFunc) { FGetPrintOutJobCountFunc = std::move(AFunc); }
    // Wakes an idle worker for a job just queued.
    void prJobQueued();
    // Cuts every wait short and ends the loop.
    void prTerminate();
    // The same, then joins the thread.
    void prStop();

protected:
    void run() override;
    // Runs the job; returns the wait before the next one in ms.
    virtual int32_t DoPrintOutJob(TPrintOutJob& AJob) = 0;
    // The job named in a log line of an escaped exception; empty when this
    // worker does not log that kind.
    virtual QString fnJobLogSuffix(const TPrintOutJob& AJob) const = 0;

    const TPrintOutputs FOutputs;

private:
    void prRunGuarded(TPrintOutJob& AJob, int32_t& AWait);

    const QString FTag;
    TEvent FWaitForTerminateEvent;
    // Set once, when the manager goes: it stays set so that every later wait
    // of the running job (between pages, between printers) ends at once.
    TEvent FWaitForPrintOutJob{TEvent::rmManual};
    // Set by each queued job and by the end; the idle worker sleeps on it.
    TEvent FWaitForJobQueued;
    TOnPopPrintOutJobProc FOnPopPrintOutJobProc;
    TNoParamterIntFunc FGetPrintOutJobCountFunc;
    std::atomic<bool> FTerminated = false;
};

// Receipts: slips, sales summaries, meal tickets and free lines.
class TPrintOutThread final : public TPrintOutThreadBase
{
public:
    explicit TPrintOutThread(TPrintOutputs AOutputs);
    ~TPrintOutThread() override;

protected:
    int32_t DoPrintOutJob(TPrintOutJob& AJob) override;
    QString fnJobLogSuffix(const TPrintOutJob& AJob) const override;
};

// Labels of orders.
class TLabelPrintOutThread final : public TPrintOutThreadBase
{
public:
    explicit TLabelPrintOutThread(TPrintOutputs AOutputs);
    ~TLabelPrintOutThread() override;

protected:
    int32_t DoPrintOutJob(TPrintOutJob& AJob) override;
    QString fnJobLogSuffix(const TPrintOutJob& AJob) const override;
};

// One first-in-first-out job queue under its own lock.
class TPrintOutJobQueue
{
public:
    void Add(std::unique_ptr<TPrintOutJob> AJob);
    void Pop(std::unique_ptr<TPrintOutJob>& AJob);
    int32_t Count() const;
    // Hands out every queued job, oldest first, and leaves the queue empty.
    std::deque<std::unique_ptr<TPrintOutJob>> fnTakeAll();

private:
    mutable std::mutex FCS;
    std::deque<std::unique_ptr<TPrintOutJob>> FList;
};

// The agent's print manager: a receipt queue and a label queue, each with
// its own worker. Producers on any thread append a job and return at once.
class TPrintManager final : public TOrderReceiptOutput
{
public:
    explicit TPrintManager(TPrintOutputs AOutputs);
    ~TPrintManager() override;
    TPrintManager(const TPrintManager&) = delete;
    TPrintManager& operator=(const TPrintManager&) = delete;

    // Kind 0 (every slip, not reissued), 1 or 2 (staff reprints, of no
    // state); the label job of the same kind is queued in every case.
    void PrintOutReceipt(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo,
                         bool AReIssue, TReceiptState AState, const QString& AOrdDt) override;
    void PrintOutLabel(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo);
    void PrintOutSalesInfo(const QList<QByteArray>& AList, const QStringList& AAmtList);
    void PrintOut(const QList<QByteArray>& AList);
    // The ticket's printed fields are copied; the caller keeps its ticket.
    void PrintOutMealTicket(const TMealTicket& AMealTicket);

    void AddPrintOutJob(std::unique_ptr<TPrintOutJob> AJob);
    void AddLabelPrintOutJob(std::unique_ptr<TPrintOutJob> AJob);
    void PopPrintOutJob(std::unique_ptr<TPrintOutJob>& AJob);
    void PopLabelPrintOutJob(std::unique_ptr<TPrintOutJob>& AJob);
    int32_t GetPrintOutJobCount() const;
    int32_t GetLabelPrintOutJobCount() const;

private:
    // Stops and joins the worker, then drops what it left queued, logging
    // each dropped job.
    static void prStopSide(std::unique_ptr<TPrintOutThreadBase>& AThread, TPrintOutJobQueue& AQueue,
                           const QString& ATag);

    TPrintOutJobQueue FPrintOutJobList;
    std::unique_ptr<TPrintOutThreadBase> FPrintOutThread;
    TPrintOutJobQueue FLabelPrintOutJobList;
    std::unique_ptr<TPrintOutThreadBase> FLabelPrintOutThread;
};

// The process-wide print manager (gPrintManager), from the environment's
// start to its end.
void prCreatePrintManager(TPrintOutputs AOutputs);
void prFreePrintManager();
// Runs the call on the print manager under its lock, so that it cannot go
// meanwhile; false when there is none.
bool fnWithPrintManager(const std::function<void(TPrintManager&)>& ACall);

// The order store's receipts go to the process-wide print manager; while it
// does not exist they are dropped.
class TGlobalReceiptOutput final : public TOrderReceiptOutput
{
public:
    void PrintOutReceipt(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo,
                         bool AReIssue, TReceiptState AState, const QString& AOrdDt) override;
};
