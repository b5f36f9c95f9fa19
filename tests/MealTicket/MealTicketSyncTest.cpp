/*
 * Drives the background thread that reports offline meal-ticket uses and downloads the ticket
 * list, working against the road fixture's local database, service simulator and fake clock. Tests
 * store uses through InsertMealTicket or a scan, resume the thread with a sink handle, and then
 * wait on the completion counter, the database or the clock's read count. Afterwards they inspect
 * the simulator's recorded requests and the service's per-ticket counts. A pass runs at resume and
 * later only once the clock advances by the 30000 ms interval, so each later pass is triggered by
 * prAdvance.
 */
#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "Agent/MealTicket/uSQLiteRows.h"
#include "Agent/MealTicket/uSendNotProcMealTicketThread.h"
#include "MealTicketRoadSupport.h"

namespace {

QString fnTicketNumber(int serial)
{
    // Pads the serial to four digits, so serial 7 gives Q25F14A7K2M0007. The first 11 characters
    // are the same for every serial.
    return QStringLiteral("Q25F14A7K2M%1").arg(serial, 4, 10, QLatin1Char('0'));
}

// The sync thread over the road's database and simulator; it sleeps 5 ms
// between its looks at the fake clock, and counts its write-backs.
class MealTicketSyncTest : public MealTicketRoadTest
{
public:
    void TearDown() override
    {
        // The thread is destroyed before the base fixture tears down the database and simulator it
        // works against.
        FSync.reset();
        MealTicketRoadTest::TearDown();
    }

    TSendNotProcMealTicketThread& fnSync()
    {
        if (!FSync) {
            // Created on first call, so a test can replace handlers before resuming. The 30000 ms
            // interval matches the prAdvance steps in the tests.
            FSync = std::make_unique<TSendNotProcMealTicketThread>(TSendNotProcMealTicketIntervals{30000, 5});
            FSync->prUseLocalDB();
            // The counter is captured as a shared_ptr copy and is atomic, because the thread
            // increments it while the test reads it. It counts passes that wrote results back,
            // each after CompleteMealTicketList has run.
            FSync->SetCompleteMealTicketProc([completed = FCompleted](const TMealTicketDictionary& tickets) {
                CompleteMealTicketList(tickets);
                ++*completed;
            });
        }
        return *FSync;
    }

    // A use accepted while the service could not be reached, of a ticket
    // the service holds unused.
    void prStoreOfflineUse(const QString& number)
    {
        fnTicketQr(number);
        TMealTicket ticket;
        ticket.SetBizRegNo(QStringLiteral("12345678900000"));
        ticket.SetPatstoNo(QStringLiteral("P0001"));
        ticket.SetMealTcktNo(number);
        // The order id is the ticket number without its four-digit serial, so all of a test's
        // tickets share one order id.
        ticket.SetOrdId(number.left(11));
        ticket.SetMenuId(QStringLiteral("M01"));
        ticket.SetMenuNm(QStringLiteral("점심 식권"));
        ticket.SetMenuAmt(6500);
        // The ticket is marked used and scanned but not processed, so fnUnreported counts it until
        // a pass reports it.
        ticket.SetUseYn(true);
        ticket.SetScanDataYn(true);
        ticket.SetUseDt(QStringLiteral("2025-06-14"));
        ticket.SetUseTm(QStringLiteral("11:30:00"));
        ASSERT_TRUE(InsertMealTicket(ticket));
    }

    QString fnUnreported() const
    {
        // Counts used but unreported rows and returns the count as text, so tests compare it with
        // strings such as "1".
        return fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info WHERE use_yn = 1 AND proc_yn = 0"));
    }

    qsizetype fnBatchSize(qsizetype request) const
    {
        // Reads the request-th certification request the simulator recorded and counts the tickets
        // in its dataBody.ticket_list. The index must exist.
        return FLink.FSimulator.fnRequests(cCertificationPath)
            .at(request)
            .FJson.object()
            .value(QStringLiteral("dataBody"))
            .toObject()
            .value(QStringLiteral("ticket_list"))
            .toArray()
            .size();
    }

    // Waits until the thread has looked at the clock twice more, so that a
    // pass that was due would have started.
    bool fnClockLookedAtTwice()
    {
        const uint64_t reads = FClock.fnTickReads();
        // Counting from the current read count means reads made before this call do not satisfy
        // the wait.
        return fnWaitUntil([&] { return FClock.fnTickReads() >= reads + 2; });
    }

    std::shared_ptr<std::atomic<int>> FCompleted = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<TSendNotProcMealTicketThread> FSync;
};

TEST_F(MealTicketSyncTest, ElevenOfflineUsesGoOutInTwoPasses)
{
    // Eleven unreported uses: the first pass carries ten of them and leaves one.
    for (int serial = 1; serial <= 11; ++serial)
        prStoreOfflineUse(fnTicketNumber(serial));
    ASSERT_TRUE(fnSync().fnResume(FSink.fnHandle()));
    ASSERT_TRUE(fnWaitUntil([&] { return *FCompleted == 1; }, std::chrono::seconds(60))) << fnLog().toStdString();
    EXPECT_EQ(fnBatchSize(0), 10);
    EXPECT_EQ(fnUnreported(), QStringLiteral("1"));
    // The next pass waits for the interval on the clock.
    ASSERT_TRUE(fnClockLookedAtTwice());
    EXPECT_EQ(FLink.FSimulator.fnRequests(cCertificationPath).size(), 1);

    // Advancing by exactly the interval makes the second pass due, and that pass reports the
    // remaining use.
    FClock.prAdvance(30000);
    ASSERT_TRUE(fnWaitUntil([&] { return *FCompleted == 2; }, std::chrono::seconds(60))) << fnLog().toStdString();
    EXPECT_EQ(fnBatchSize(1), 1);
    EXPECT_EQ(fnUnreported(), QStringLiteral("0"));
    // Across the two passes, the service certified each ticket exactly once.
    for (int serial = 1; serial <= 11; ++serial)
        EXPECT_EQ(fnBookTicket(fnTicketNumber(serial)).value(QStringLiteral("certifications")).toInt(), 1) << serial;
    // The list is downloaded on the first pass only.
    EXPECT_EQ(FLink.FSimulator.fnRequests(cListPath).size(), 1);
}

TEST_F(MealTicketSyncTest, FirstPassStoresTheUnusedTickets)
{
    // The book holds three tickets: the first with sotid 0001, the second without a sotid, and the
    // third already used.
    QJsonArray codes;
    QString error;
    ASSERT_TRUE(fnBook().fnAddTickets(
        QJsonObject{{QStringLiteral("tickets"),
                     QJsonArray{QJsonObject{{QStringLiteral("meal_tckt_no"), fnTicketNumber(1)},
                                            {QStringLiteral("sotid"), QStringLiteral("0001")}},
                                QJsonObject{{QStringLiteral("meal_tckt_no"), fnTicketNumber(2)}},
                                QJsonObject{{QStringLiteral("meal_tckt_no"), fnTicketNumber(3)},
                                            {QStringLiteral("used"), true}}}}},
        codes, error));
    ASSERT_TRUE(fnSync().fnResume(FSink.fnHandle()));
    // Only the two unused tickets are stored, and the used one is left out.
    ASSERT_TRUE(fnWaitUntil(
        [&] { return fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info")) == QLatin1String("2"); },
        std::chrono::seconds(60)))
        << fnLog().toStdString();
    // Rows are ordered by ticket number. Ticket 1, with sotid 0001, is stored under the
    // registration number ending in 0001 and ticket 2 under the one ending in 0000, both as
    // unused.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT group_concat(biz_reg_no || ' ' || use_yn, ',') FROM "
                                      "(SELECT * FROM tbl_meal_ticket_info ORDER BY meal_tckt_no)")),
              QStringLiteral("12345678900001 0,12345678900000 0"));
    // With nothing to report no certification goes out.
    ASSERT_TRUE(fnClockLookedAtTwice());
    EXPECT_TRUE(FLink.FSimulator.fnRequests(cCertificationPath).isEmpty());
    // A second resume changes nothing.
    EXPECT_FALSE(fnSync().fnResume(cNoHandle));
}

TEST_F(MealTicketSyncTest, UseAcceptedWhileTheServiceWasDownIsReportedOnce)
{
    // Every certification request now gets a reset reply, yet the scan still succeeds and leaves
    // the use unreported.
    FLink.FSimulator.prSetStanding(cCertificationPath, TSimReply::fnReset());
    ASSERT_EQ(fnScan(fnTicketQr(fnTicketNumber(1))).ScannerState, ssSuccess);
    EXPECT_EQ(fnUnreported(), QStringLiteral("1"));
    // The service is back.
    FLink.FSimulator.prClear();
    ASSERT_TRUE(fnSync().fnResume(FSink.fnHandle()));
    ASSERT_TRUE(fnWaitUntil([&] { return *FCompleted == 1; }, std::chrono::seconds(60))) << fnLog().toStdString();
    EXPECT_EQ(fnUnreported(), QStringLiteral("0"));
    // The expression concatenates use_yn and proc_yn, so "11" means used and reported.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT use_yn || proc_yn FROM tbl_meal_ticket_info")), QStringLiteral("11"));
    // A full interval later, two rounds of clock reads still show one certification request, so a
    // reported use is not sent again.
    FClock.prAdvance(30000);
    ASSERT_TRUE(fnClockLookedAtTwice());
    ASSERT_TRUE(fnClockLookedAtTwice());
    EXPECT_EQ(FLink.FSimulator.fnRequests(cCertificationPath).size(), 1);
    EXPECT_EQ(fnBookTicket(fnTicketNumber(1)).value(QStringLiteral("certifications")).toInt(), 1);
}

TEST_F(MealTicketSyncTest, AnswerLostAfterTheServiceCountedIsSentAgainAndCountedOnce)
{
    // A read time-out of 1000, shorter than the 4000 ms reply delay, makes the client give up
    // after the service has already counted the ticket.
    gHttpReadTimeout = 1000;
    prStoreOfflineUse(fnTicketNumber(1));
    QJsonArray codes;
    QString error;
    ASSERT_TRUE(fnBook().fnAddTickets(QJsonObject{{QStringLiteral("replyDelayMs"), 4000}}, codes, error));
    ASSERT_TRUE(fnSync().fnResume(FSink.fnHandle()));
    ASSERT_TRUE(fnWaitUntil(
        [&] { return fnBookTicket(fnTicketNumber(1)).value(QStringLiteral("certifications")).toInt() == 1; },
        std::chrono::seconds(60)));
    // The answer comes after the read time-out: the use stays unreported.
    ASSERT_TRUE(fnClockLookedAtTwice());
    EXPECT_EQ(fnUnreported(), QStringLiteral("1"));
    EXPECT_EQ(*FCompleted, 0);

    // Replies come at once again, and the next pass resends the same use.
    ASSERT_TRUE(fnBook().fnAddTickets(QJsonObject{{QStringLiteral("replyDelayMs"), 0}}, codes, error));
    FClock.prAdvance(30000);
    ASSERT_TRUE(fnWaitUntil([&] { return *FCompleted == 1; }, std::chrono::seconds(60))) << fnLog().toStdString();
    EXPECT_EQ(fnUnreported(), QStringLiteral("0"));
    // Two requests went out for the one use, while the service's count for the ticket stays at 1.
    EXPECT_EQ(FLink.FSimulator.fnRequests(cCertificationPath).size(), 2);
    EXPECT_EQ(fnBookTicket(fnTicketNumber(1)).value(QStringLiteral("certifications")).toInt(), 1);
}

TEST_F(MealTicketSyncTest, UseCancelledWhileBeingReportedStaysCancelled)
{
    prStoreOfflineUse(fnTicketNumber(1));
    // The staff cancel the use right after the thread read it.
    fnSync().SetGetMealTicketListProc([](TMealTicketDictionary& tickets) {
        GetMealTicketList(tickets);
        for (const TMealTicket& ticket : tickets)
            UpdateTodayUseMealTicketCancel(ticket.BizRegNo(), ticket.PatstoNo(), ticket.MealTcktNo());
    });
    ASSERT_TRUE(fnSync().fnResume(FSink.fnHandle()));
    ASSERT_TRUE(fnWaitUntil([&] { return *FCompleted == 1; }, std::chrono::seconds(60))) << fnLog().toStdString();
    // After the write-back the row is neither used nor reported and its use date is empty, so the
    // report did not bring the cancelled use back.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT use_yn || proc_yn || '[' || use_dt || ']' FROM tbl_meal_ticket_info")),
              QStringLiteral("00[]"));
}

// The main window's refresh starts the thread through the services, once.
TEST_F(MealTicketSyncTest, ServicesResumeTheThreadOnce)
{
    // The thread is shared with the services, so the test can also call fnResume on it directly.
    auto thread = std::make_shared<TSendNotProcMealTicketThread>(TSendNotProcMealTicketIntervals{30000, 5});
    FServices->prSetSendNotProcMealTicketThread(thread);
    FServices->StartSendNotProcMealTicketThread(FSink.fnHandle());
    // The first start leads to exactly one list download.
    ASSERT_TRUE(fnWaitUntil([&] { return FLink.FSimulator.fnRequests(cListPath).size() == 1; },
                            std::chrono::seconds(60)));
    // A second start neither downloads again nor resumes. A direct fnResume is refused too, and
    // the log shows one Resume.
    FServices->StartSendNotProcMealTicketThread(FSink.fnHandle());
    EXPECT_FALSE(thread->fnResume(FSink.fnHandle()));
    ASSERT_TRUE(fnClockLookedAtTwice());
    EXPECT_EQ(FLink.FSimulator.fnRequests(cListPath).size(), 1);
    EXPECT_EQ(fnLog().count(QStringLiteral("TSendNotProcMealTicketThread.Resume")), 1);
}

TEST_F(MealTicketSyncTest, StoppedBeforeItsResumeRunsNoPass)
{
    prStoreOfflineUse(fnTicketNumber(1));
    // Stopping first makes the later resume return false, and no request on any path reaches the
    // simulator.
    fnSync().prStop();
    EXPECT_FALSE(fnSync().fnResume(FSink.fnHandle()));
    EXPECT_TRUE(FLink.FSimulator.fnRequests().isEmpty());
}

}  // namespace
