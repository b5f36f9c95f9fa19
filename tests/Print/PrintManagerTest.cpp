/*
 * Tests the print queue: jobs handed to TPrintManager run one at a time, in order, on a worker
 * thread, and consecutive starts are kept at least gPrintWaitingTime apart. A job may raise that
 * wait. Outputs reach recorder objects shared through TPrintOutputs. The recorders keep a call log
 * and start times under a mutex, because the worker writes them while the test thread polls them
 * with fnWaitUntil. Further tests cover failures, shutdown, the idle worker and the process-wide
 * manager.
 */
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/Print/uPrintManager.h"
#include "PrintTestSupport.h"

namespace {

using TClock = std::chrono::steady_clock;

// Records when each list job started and what it held; a job whose first
// line is "raise" throws.
class TRecordingLists final : public TListOutput
{
public:
    bool Receipt_Printer_List_Output(const QList<QByteArray>& APrtList, const QStringList&, int32_t& AWait) override
    {
        return fnRecord(QStringLiteral("sales"), APrtList, AWait);
    }
    bool MealTicket_Printer_Output(const TMealTicket& AMealTicket, int32_t& AWait) override
    {
        return fnRecord(QStringLiteral("ticket ") + AMealTicket.MealTcktNo(), {}, AWait);
    }
    bool MealTicket_Sales_Printer_Output(const QList<QByteArray>& APrtList, int32_t& AWait) override
    {
        return fnRecord(QStringLiteral("lines"), APrtList, AWait);
    }

    QStringList fnCalls() const
    {
        std::lock_guard lock(FMutex);
        return FCalls;
    }
    std::vector<TClock::time_point> fnStarts() const
    {
        std::lock_guard lock(FMutex);
        return FStarts;
    }
    // Atomic because the test sets it and the worker thread reads it during a job.
    std::atomic<int32_t> FRaiseWaitTo = 0;

private:
    bool fnRecord(const QString& AName, const QList<QByteArray>& ALines, int32_t& AWait)
    {
        {
            std::lock_guard lock(FMutex);
            FCalls.append(AName + (ALines.isEmpty() ? QString() : u' ' + QString::fromLatin1(ALines.first())));
            FStarts.push_back(TClock::now());
        }
        // The call is logged before the throw, so a raising job still counts among the calls that
        // tests wait for.
        if (!ALines.isEmpty() && ALines.first() == "raise")
            throw std::runtime_error("printer on fire");
        // This can only raise the wait: with FRaiseWaitTo 900 and a wait of 300, AWait becomes
        // 900; with 0 it stays unchanged.
        if (FRaiseWaitTo > AWait)
            AWait = FRaiseWaitTo;
        return true;
    }

    mutable std::mutex FMutex;
    QStringList FCalls;
    std::vector<TClock::time_point> FStarts;
};

// The gap is truncated to whole milliseconds.
long fnGapMs(TClock::time_point from, TClock::time_point to)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

class PrintManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FEnv is a member, so it is built before SetUp runs and sets the wait to 1000. SetUp then
        // lowers it to 300, and the list and label recorders are kept both here and in FOutputs.
        FLists = std::make_shared<TRecordingLists>();
        FLabels = std::make_shared<TRecordingLabels>();
        FOutputs.FLists = FLists;
        FOutputs.FLabel = FLabels;
        gPrintWaitingTime = 300;
    }

    TPrintEnvironment FEnv;
    std::shared_ptr<TRecordingLists> FLists;
    std::shared_ptr<TRecordingLabels> FLabels;
    TPrintOutputs FOutputs;
};

TEST_F(PrintManagerTest, JobsRunInOrderAtLeastThePrintWaitApart)
{
    TPrintManager manager(FOutputs);
    manager.PrintOut({QByteArray("1")});
    manager.PrintOut({QByteArray("2")});
    manager.PrintOutSalesInfo({QByteArray("3")}, {QStringLiteral("1,000")});
    // The sales job's line "3" is recorded after its name like the others. Each gap is measured
    // from one job's start to the next.
    ASSERT_TRUE(fnWaitUntil([&] { return FLists->fnCalls().size() == 3; }));
    EXPECT_EQ(FLists->fnCalls(), (QStringList{QStringLiteral("lines 1"), QStringLiteral("lines 2"),
                                              QStringLiteral("sales 3")}));
    const auto starts = FLists->fnStarts();
    EXPECT_GE(fnGapMs(starts[0], starts[1]), 300);
    EXPECT_GE(fnGapMs(starts[1], starts[2]), 300);
}

// The second job is queued only after the first has run, so pacing must hold from the last start
// even when the queue was empty in between.
TEST_F(PrintManagerTest, JobQueuedAfterTheQueueRanDryIsPacedToo)
{
    TPrintManager manager(FOutputs);
    manager.PrintOut({QByteArray("1")});
    ASSERT_TRUE(fnWaitUntil([&] { return FLists->fnCalls().size() == 1; }));
    manager.PrintOut({QByteArray("2")});
    ASSERT_TRUE(fnWaitUntil([&] { return FLists->fnCalls().size() == 2; }));
    const auto starts = FLists->fnStarts();
    EXPECT_GE(fnGapMs(starts[0], starts[1]), 300);
}

// The first job raises its wait to 900, which must delay the second job beyond the usual 300.
TEST_F(PrintManagerTest, RaisedWaitOfAJobPacesTheNext)
{
    FLists->FRaiseWaitTo = 900;
    TPrintManager manager(FOutputs);
    manager.PrintOut({QByteArray("1")});
    manager.PrintOut({QByteArray("2")});
    ASSERT_TRUE(fnWaitUntil([&] { return FLists->fnCalls().size() == 2; }));
    const auto starts = FLists->fnStarts();
    EXPECT_GE(fnGapMs(starts[0], starts[1]), 900);
}

// An idle worker sleeps until a job is queued, instead of looking at its
// empty queue again and again; the queued job wakes it.
TEST_F(PrintManagerTest, IdleWorkerLooksAtItsQueueAgainOnlyWhenAJobIsQueued)
{
    // These locals stand in for the manager's queue. The pop callback counts each look and hands
    // over a job only if one is queued.
    std::mutex lock;
    std::deque<std::unique_ptr<TPrintOutJob>> queue;
    std::atomic<int> looks = 0;
    TPrintOutThread worker(FOutputs);
    worker.SetOnPopPrintOutJobProc([&](std::unique_ptr<TPrintOutJob>& AJob) {
        std::lock_guard guard(lock);
        ++looks;
        if (!queue.empty()) {
            AJob = std::move(queue.front());
            queue.pop_front();
        }
    });
    worker.SetGetPrintOutJobCountFunc([&] {
        std::lock_guard guard(lock);
        return static_cast<int32_t>(queue.size());
    });
    worker.start();
    ASSERT_TRUE(fnWaitUntil([&] { return looks >= 1; }));
    // Several idle polls would have come and gone by now.
    EXPECT_FALSE(fnWaitUntil([&] { return looks >= 2; }, std::chrono::milliseconds(600)));

    auto job = std::make_unique<TPrintOutJob>();
    job->PrintAllCustShop = 5;
    job->PrtList = {QByteArray("1")};
    {
        std::lock_guard guard(lock);
        queue.push_back(std::move(job));
    }
    // Waking the worker after the push matters, since the job is pushed under the lock and the
    // idle worker would not look again on its own.
    worker.prJobQueued();
    EXPECT_TRUE(fnWaitUntil([&] { return FLists->fnCalls() == QStringList{QStringLiteral("lines 1")}; }));
    // The worker is stopped before the locals its callbacks capture by reference go out of scope.
    worker.prStop();
}

TEST_F(PrintManagerTest, RaisingJobIsLoggedAndTheNextStillRuns)
{
    TMealTicket ticket;
    ticket.SetMealTcktNo(QStringLiteral("T77"));
    TPrintManager manager(FOutputs);
    manager.PrintOut({QByteArray("raise")});
    manager.PrintOutMealTicket(ticket);
    // The ticket is changed after queuing, yet the record must still read T77, so the job holds
    // its own copy of the ticket.
    ticket.SetMealTcktNo(QStringLiteral("changed by its owner"));
    ASSERT_TRUE(fnWaitUntil([&] { return FLists->fnCalls().size() == 2; }));
    EXPECT_EQ(FLists->fnCalls().at(1), QStringLiteral("ticket T77"));
    // The exception is logged exactly once under the thread's name with its type and message. The
    // full log is printed on failure.
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("uPrintOutThread.Execute | std::runtime_error, printer on fire")), 1)
        << FEnv.fnLog().toStdString();
}

TEST_F(PrintManagerTest, ReprintsQueueTheirLabelJobs)
{
    // The receipt side has no order detail to fetch here; only the label
    // side is looked at.
    TPrintManager manager(FOutputs);
    // A reprint (true) queues a label job with its copy count. The recorder shows these as "1 O1",
    // "2 O2" and "0 O3", in queue order.
    manager.PrintOutReceipt(1, QStringLiteral("P1"), QStringLiteral("O1"), true, rsNone, QString());
    manager.PrintOutReceipt(2, QStringLiteral("P1"), QStringLiteral("O2"), true, rsNone, QString());
    manager.PrintOutLabel(0, QStringLiteral("P1"), QStringLiteral("O3"));
    ASSERT_TRUE(fnWaitUntil([&] { return FLabels->fnCalls().size() == 3; }));
    EXPECT_EQ(FLabels->fnCalls(), (QStringList{QStringLiteral("1 O1"), QStringLiteral("2 O2"), QStringLiteral("0 O3")}));
}

// A job of every slip carries the state it was queued for to its report
// when its order's detail never comes; a staff reprint reports nothing.
TEST_F(PrintManagerTest, AJobThatGivesUpReportsTheStateItWasQueuedFor)
{
    // With FDetailRetry set, the detail lookup gives up. Only the two non-reprint receipts report,
    // each with its own date and state; the reprint O2 reports nothing.
    FOutputs.FDetailRetry = {0, 1};
    std::mutex lock;
    QStringList reports;
    FOutputs.FOnReceiptsNotPrinted = [&](const QString& AOrdDt, const QString& AOrdNo, TReceiptState AState) {
        std::lock_guard guard(lock);
        reports << QStringLiteral("%1 %2 %3").arg(AOrdDt, AOrdNo).arg(static_cast<int>(AState));
    };
    // A short wait keeps the three paced jobs quick.
    gPrintWaitingTime = 10;
    TPrintManager manager(FOutputs);
    manager.PrintOutReceipt(0, QStringLiteral("P1"), QStringLiteral("O1"), false, rsCancelled, QStringLiteral("20240105"));
    manager.PrintOutReceipt(1, QStringLiteral("P1"), QStringLiteral("O2"), true, rsNone, QString());
    manager.PrintOutReceipt(0, QStringLiteral("P1"), QStringLiteral("O3"), false, rsAccepted, QStringLiteral("20240106"));
    ASSERT_TRUE(fnWaitUntil([&] {
        std::lock_guard guard(lock);
        return reports.size() == 2;
    }));
    std::lock_guard guard(lock);
    EXPECT_EQ(reports, (QStringList{QStringLiteral("20240105 O1 %1").arg(static_cast<int>(rsCancelled)),
                                    QStringLiteral("20240106 O3 %1").arg(static_cast<int>(rsAccepted))}));
}

TEST_F(PrintManagerTest, ShutdownDropsQueuedJobsWithAWarningEach)
{
    // A one-minute wait keeps the queued jobs from starting. Leaving the scope must still finish
    // within five seconds, dropping both jobs and logging one warning each. The meal ticket's
    // warning also carries its ticket number.
    gPrintWaitingTime = 60000;
    TMealTicket ticket;
    ticket.SetMealTcktNo(QStringLiteral("T9"));
    QElapsedTimer timer;
    {
        TPrintManager manager(FOutputs);
        manager.PrintOut({QByteArray("1")});
        ASSERT_TRUE(fnWaitUntil([&] { return FLists->fnCalls().size() == 1; }));
        manager.PrintOut({QByteArray("2")});
        manager.PrintOutMealTicket(ticket);
        timer.start();
    }
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(FLists->fnCalls().size(), 1);
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("uPrintOutThread.Execute | 출력하지 못한 작업을 삭제했습니다. (종류 : 5)")),
              1);
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral(
                  "uPrintOutThread.Execute | 출력하지 못한 작업을 삭제했습니다. (종류 : 4) (식권번호 : T9 )")),
              1);
}

TEST_F(PrintManagerTest, MissingOutputFailsTheJobWithAnErrorLine)
{
    // With no outputs set, the job fails with an error line under the output's name, and the queue
    // still drains to zero.
    TPrintManager manager{TPrintOutputs()};
    manager.PrintOut({QByteArray("1")});
    EXPECT_TRUE(fnWaitUntil([&] {
        return FEnv.fnLogCount(QStringLiteral("uPrint.MealTicket_Sales_Printer_Output | ")) == 1
            && manager.GetPrintOutJobCount() == 0;
    }));
}

TEST_F(PrintManagerTest, ProcessWideManagerTakesTheStoresReceipts)
{
    // TGlobalReceiptOutput forwards to the process-wide manager. O0, sent before one exists, never
    // reaches the labels, as the exact match on "1 O1" shows.
    TGlobalReceiptOutput output;
    // Without a manager the receipt is dropped.
    output.PrintOutReceipt(1, QStringLiteral("P1"), QStringLiteral("O0"), true, rsNone, QString());
    prCreatePrintManager(FOutputs);
    output.PrintOutReceipt(1, QStringLiteral("P1"), QStringLiteral("O1"), true, rsNone, QString());
    EXPECT_TRUE(fnWaitUntil([&] { return FLabels->fnCalls() == QStringList{QStringLiteral("1 O1")}; }));
    prFreePrintManager();
    // After prFreePrintManager, fnWithPrintManager finds no manager and returns false without
    // calling its function.
    EXPECT_FALSE(fnWithPrintManager([](TPrintManager&) {}));
}

}  // namespace
