/*
 * Tests the meal ticket rows layer against a real local SQLite store provided by the
 * MealTicketDBTest fixture (FServices, FDir, fnDownloadedTicket, fnUsedTicket, fnScalar, fnLog). A
 * download enters through SetMealTicketList, a scan through SelectMealTicket with UpdateMealTicket
 * or InsertMealTicket plus the ESG scan rows, and reporting through GetMealTicketList and
 * CompleteMealTicketList, while ClearMealTicket and the cancel calls remove or reset rows. Prepare
 * counts read from idle connections check that statement texts are compiled once per connection. A
 * fault hook on the "after-db-commit" phase lets a scan thread interleave with the commits of a
 * long download. A child process holding the write lock drives the fallback to pending uses and
 * pending cancels, which a restart replays.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>

#include "Agent/Common/uGlobal.h"
#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "MealTicketDBSupport.h"
#include "Platform/FaultPoint.h"

namespace {

using MealTicketRowsTest = MealTicketDBTest;

// Wraps SelectMealTicket so a failed look-up is reported without ending the test; callers still
// check the returned pointer before use.
std::unique_ptr<TMealTicket> fnSelect(const TMealTicket& ticket)
{
    std::unique_ptr<TMealTicket> found;
    EXPECT_TRUE(SelectMealTicket(ticket, found));
    return found;
}

// Texts the connection of the purpose compiles while the action runs.
template <class Action>
int64_t fnPreparesOn(const QString& purpose, Action action)
{
    // Reads the prepare counter under gMealTicketDBLock so the idle connection cannot be handed
    // out while it is read; yields -1 when the purpose has no idle connection.
    const auto count = [&purpose] {
        std::lock_guard<std::recursive_mutex> guard(gMealTicketDBLock);
        const TSqliteConnection* connection = GetIdleConnection(purpose);
        return connection != nullptr ? connection->fnPrepareCount() : int64_t{-1};
    };
    // The result is the difference between two readings, so only the texts compiled during the
    // action count; two -1 readings give 0.
    const int64_t before = count();
    action();
    return count() - before;
}

int64_t fnPreparesForList(const TMealTicketDictionary& download)
{
    // Downloads are measured on the cConnSendMealTicket connection, the one the list is stored
    // through.
    return fnPreparesOn(cConnSendMealTicket, [&download] { SetMealTicketList(download); });
}

// A downloaded list compiles its statements once, not once per ticket: a
// list three times as long compiles no more texts.
TEST_F(MealTicketRowsTest, ADownloadedListCompilesItsStatementsOncePerText)
{
    // Builds count tickets numbered from first, padded to four digits, e.g. first 100 and count 10
    // give Q25F14A7K2N0100 to Q25F14A7K2N0109.
    const auto list = [this](int first, int count) {
        TMealTicketDictionary download;
        for (int i = first; i < first + count; ++i) {
            const TMealTicket ticket = fnDownloadedTicket(QStringLiteral("Q25F14A7K2N%1").arg(i, 4, 10, QLatin1Char('0')));
            download.insert(ticket.MealTcktNo(), ticket);
        }
        return download;
    };
    // Every text compiled once: the insert of new rows, then the refresh of stored ones.
    fnPreparesForList(list(0, 10));
    // Storing the same ten numbers again sends them down the refresh path, so after these two
    // calls both texts are compiled and later readings should show only what is compiled anew.
    fnPreparesForList(list(0, 10));
    // The numbers 100 to 109 and 200 to 229 are new, so both readings take the insert path; a list
    // three times as long must not compile more.
    const int64_t shortList = fnPreparesForList(list(100, 10));
    const int64_t longList = fnPreparesForList(list(200, 30));
    // A negative difference would mean the counter could not be read consistently, which would
    // make the equality below meaningless.
    EXPECT_GE(shortList, 0);
    EXPECT_EQ(longList, shortList);
    // Stored again, the rows are refreshed through the kept update.
    EXPECT_EQ(fnPreparesForList(list(200, 30)), shortList);
    // Ten, ten and thirty distinct numbers give 50 rows; the repeated lists refresh rows and add
    // none.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info")), QStringLiteral("50"));
}

// A scan's look-ups and its write compile their texts once for the scan
// connection, not once per scan: a counter keeps scanning all day.
TEST_F(MealTicketRowsTest, ScansCompileTheirStatementsOncePerText)
{
    // Three downloaded tickets, one for the warm-up scan and one for each measured scan.
    TMealTicketDictionary download;
    for (int i = 0; i < 3; ++i) {
        const TMealTicket ticket = fnDownloadedTicket(QStringLiteral("Q25F14A7K2P%1").arg(i, 4, 10, QLatin1Char('0')));
        download.insert(ticket.MealTcktNo(), ticket);
    }
    SetMealTicketList(download);
    // One full scan: two look-ups that find the ticket unused, the use written over the downloaded
    // row, then an ESG look-up that misses, the ESG insert, and a look-up that finds it.
    const auto scan = [](const TMealTicket& ticket) {
        std::unique_ptr<TMealTicket> found;
        EXPECT_TRUE(SelectMealTicket(ticket, found));
        EXPECT_TRUE(found && !found->UseYn());
        EXPECT_TRUE(SelectMealTicket(ticket, found));
        EXPECT_TRUE(UpdateMealTicket(ticket));
        EXPECT_FALSE(SelectMealTicketESGScan(ticket, found));
        EXPECT_TRUE(InsertMealTicketESGScan(ticket));
        EXPECT_TRUE(SelectMealTicketESGScan(ticket, found));
    };
    // The first scan compiles every text on the scan connection; the two scans after it must
    // compile none.
    scan(fnUsedTicket(QStringLiteral("Q25F14A7K2P0000")));
    EXPECT_EQ(fnPreparesOn(cConnScanMealTicket, [&] { scan(fnUsedTicket(QStringLiteral("Q25F14A7K2P0001"))); }), 0);
    EXPECT_EQ(fnPreparesOn(cConnScanMealTicket, [&] { scan(fnUsedTicket(QStringLiteral("Q25F14A7K2P0002"))); }), 0);
    // The last measured scan's update must be visible as a use.
    const std::unique_ptr<TMealTicket> used = fnSelect(fnUsedTicket(QStringLiteral("Q25F14A7K2P0002")));
    ASSERT_TRUE(used);
    EXPECT_TRUE(used->UseYn());
}

// A scan made while a long list is being stored waits for a part of the
// list, not for all of it: its use is committed while parts of the list are
// still to come, and the list is stored whole all the same.
TEST_F(MealTicketRowsTest, AScanDuringALongDownloadIsNotHeldUpUntilTheListIsStored)
{
    // A thousand tickets make the download commit in several parts, so the hook sees more than one
    // list commit.
    TMealTicketDictionary download;
    for (int i = 0; i < 1000; ++i) {
        const TMealTicket ticket = fnDownloadedTicket(QStringLiteral("Q25F14A7K2N%1").arg(i, 4, 10, QLatin1Char('0')));
        download.insert(ticket.MealTcktNo(), ticket);
    }
    // The download runs on this thread, so the hook can tell list commits from the scan thread's
    // commits by thread id.
    const std::thread::id downloader = std::this_thread::get_id();
    std::mutex lock;
    QStringList commits;
    std::thread scan;
    std::atomic<bool> scanned{false};
    {
        // Every other fault step and phase gets the empty decision, so the storing goes on as
        // normal.
        TScopedFaultHook hook([&](TFaultStep step, const QString& detail) -> TFaultDecision {
            if (step != fsPhase || detail != QLatin1String("after-db-commit"))
                return {};
            const bool fromDownload = std::this_thread::get_id() == downloader;
            bool first = false;
            {
                std::lock_guard<std::mutex> guard(lock);
                commits.append(fromDownload ? QStringLiteral("list") : QStringLiteral("scan"));
                // Only the download's first commit starts the scan thread, so exactly one scan
                // runs.
                first = fromDownload && commits.size() == 1;
            }
            if (first) {
                // The scan comes while the list's first part still holds the database.
                scan = std::thread([&] { scanned = InsertMealTicket(fnUsedTicket(QStringLiteral("S25F14A7K2N0001"))); });
                // Holds the download inside the hook until the scan thread is queued for the
                // database, for up to 60 seconds so a scan that never queues cannot hang the test.
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (fnMealTicketDBWaiters() == 0 && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();
            }
            return {};
        });
        // The hook fires inside this call, on this thread, after each part is committed.
        SetMealTicketList(download);
        // Not joinable means no list commit reached the hook and no scan was started.
        ASSERT_TRUE(scan.joinable());
        scan.join();
    }
    EXPECT_TRUE(scanned);
    ASSERT_TRUE(commits.contains(QStringLiteral("scan")));
    // A list commit after the scan's commit shows the scan was let in while parts of the list were
    // still to come; the message prints the whole order.
    EXPECT_EQ(commits.last(), QStringLiteral("list")) << commits.join(QLatin1Char(' ')).toStdString();
    // The 1000 downloaded rows stay unused and the scanned S number, absent from the list, adds
    // the single used row.
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info WHERE use_yn = 0")),
              QStringLiteral("1000"));
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info WHERE use_yn = 1")),
              QStringLiteral("1"));
}

// A scan's look-up that comes while a long list is being stored waits in
// turn like every routine: the list sees it waiting and lets it in before its
// next part, so the scan is answered while parts of the list are still to come.
TEST_F(MealTicketRowsTest, AScanLookUpDuringALongDownloadIsLetInBeforeTheNextPart)
{
    // The looked-up ticket is stored as used beforehand, so the scan only reads and makes no
    // commit of its own.
    const TMealTicket stored = fnUsedTicket(QStringLiteral("S25F14A7K2N0002"));
    ASSERT_TRUE(InsertMealTicket(stored));
    TMealTicketDictionary download;
    for (int i = 0; i < 1000; ++i) {
        const TMealTicket ticket = fnDownloadedTicket(QStringLiteral("Q25F14A7K2L%1").arg(i, 4, 10, QLatin1Char('0')));
        download.insert(ticket.MealTcktNo(), ticket);
    }
    const std::thread::id downloader = std::this_thread::get_id();
    std::mutex lock;
    QStringList events;
    std::thread scan;
    std::atomic<bool> found{false};
    bool seenWaiting = false;
    {
        TScopedFaultHook hook([&](TFaultStep step, const QString& detail) -> TFaultDecision {
            // Commits from other threads are ignored here; the scan thread records its own event
            // once its look-up returns.
            if (step != fsPhase || detail != QLatin1String("after-db-commit") ||
                std::this_thread::get_id() != downloader)
                return {};
            bool first = false;
            {
                std::lock_guard<std::mutex> guard(lock);
                events.append(QStringLiteral("list"));
                first = events.size() == 1;
            }
            if (first) {
                // The look-up comes while the list's first part still holds the database.
                scan = std::thread([&] {
                    std::unique_ptr<TMealTicket> row;
                    // The look-up counts only when it succeeds and reads the row back as used.
                    found = SelectMealTicket(stored, row) && row && row->UseYn();
                    std::lock_guard<std::mutex> guard(lock);
                    events.append(QStringLiteral("scan"));
                });
                // Ten seconds at most for the look-up to queue; seenWaiting then records whether
                // it really waited or the wait ran out.
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (fnMealTicketDBWaiters() == 0 && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();
                seenWaiting = fnMealTicketDBWaiters() > 0;
            }
            return {};
        });
        SetMealTicketList(download);
        ASSERT_TRUE(scan.joinable());
        scan.join();
    }
    EXPECT_TRUE(seenWaiting);
    EXPECT_TRUE(found);
    ASSERT_TRUE(events.contains(QStringLiteral("scan")));
    // The list's last event following the scan shows the look-up was answered before the list
    // finished.
    EXPECT_EQ(events.last(), QStringLiteral("list")) << events.join(QLatin1Char(' ')).toStdString();
}

// A downloaded list meets two stored uses: one not yet reported keeps its use while taking the new
// order number and amount, one already reported is reset to unused, and a third number is added.
TEST_F(MealTicketRowsTest, DownloadKeepsAnUnreportedUseAndResetsAReportedOne)
{
    TMealTicket waiting = fnUsedTicket(QStringLiteral("Q25F14A7K2M0001"));
    TMealTicket reported = fnUsedTicket(QStringLiteral("Q25F14A7K2M0002"));
    // Marking the report with a date, time and result code gives the reset something to clear.
    reported.SetProcYn(true);
    reported.SetProcDt(QStringLiteral("2025-06-14"));
    reported.SetProcTm(QStringLiteral("12:00:05"));
    reported.SetResultCode(QStringLiteral("0000"));
    ASSERT_TRUE(InsertMealTicket(waiting));
    ASSERT_TRUE(InsertMealTicket(reported));

    TMealTicketDictionary download;
    for (const char* number : {"Q25F14A7K2M0001", "Q25F14A7K2M0002", "Q25F14A7K2M0003"}) {
        TMealTicket ticket = fnDownloadedTicket(QString::fromLatin1(number));
        ticket.SetOrdNo(QStringLiteral("NEW"));
        ticket.SetMenuAmt(7000);
        download.insert(ticket.MealTcktNo(), ticket);
    }
    SetMealTicketList(download);

    // The unreported use keeps its use flag, scan flag, use date and time and QR checksum, but
    // takes OrdNo and MenuAmt from the download.
    const std::unique_ptr<TMealTicket> kept = fnSelect(waiting);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->UseYn());
    EXPECT_TRUE(kept->ScanDataYn());
    EXPECT_EQ(kept->UseDt(), QStringLiteral("2025-06-14"));
    EXPECT_EQ(kept->UseTm(), QStringLiteral("12:00:00"));
    EXPECT_EQ(kept->OrdNo(), QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(kept->MenuAmt(), 7000);
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT qr_checksum FROM tbl_meal_ticket_info WHERE meal_tckt_no="
                                      "'Q25F14A7K2M0001'")),
              QStringLiteral("qr-Q25F14A7K2M0001"));

    // The reported use loses its use and report fields; result_code must read back as an empty
    // string.
    const std::unique_ptr<TMealTicket> reset = fnSelect(reported);
    ASSERT_TRUE(reset);
    EXPECT_FALSE(reset->UseYn());
    EXPECT_FALSE(reset->ProcYn());
    EXPECT_TRUE(reset->UseDt().isEmpty());
    EXPECT_TRUE(reset->ProcTm().isEmpty());
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT result_code FROM tbl_meal_ticket_info WHERE meal_tckt_no="
                                      "'Q25F14A7K2M0002'")),
              QString());

    // The number not stored before arrives as an unused row with the downloaded order number.
    const std::unique_ptr<TMealTicket> added = fnSelect(fnDownloadedTicket(QStringLiteral("Q25F14A7K2M0003")));
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->UseYn());
    EXPECT_EQ(added->OrdNo(), QStringLiteral("NEW"));
}

// One clean-up case: the table the row goes into, its use time, the result code of its report
// (empty for an accepted one, a code for a refusal) and whether the row should survive
// ClearMealTicket.
struct TCleanUpCase
{
    const char* FName;
    const char* FTable;  // "info" or "esg"
    QDateTime FUsed;
    const char* FResultCode;
    bool FKept;
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const TCleanUpCase& row, std::ostream* stream)
{
    *stream << row.FName;
}

class CleanUpTest : public MealTicketDBTest, public ::testing::WithParamInterface<TCleanUpCase>
{
};

// The reference time the cases' use times are counted back from.
const QDateTime cNow(QDate(2025, 6, 14), QTime(12, 0, 0));

// Info rows are stored as uses and then reported with the case's result code, since only reported
// uses are cleaned up; ESG rows are stored as they are.
TEST_P(CleanUpTest, ReportedUsesLeaveAtTheirLimit)
{
    const TCleanUpCase& row = GetParam();
    TMealTicket ticket = fnUsedTicket(QStringLiteral("Q25F14A7K2M0009"));
    ticket.SetUseDt(row.FUsed.toString(QStringLiteral("yyyy-MM-dd")));
    ticket.SetUseTm(row.FUsed.toString(QStringLiteral("HH:mm:ss")));
    const bool esg = QLatin1String(row.FTable) == QLatin1String("esg");
    if (esg) {
        ASSERT_TRUE(InsertMealTicketESGScan(ticket));
    } else {
        ASSERT_TRUE(InsertMealTicket(ticket));
        // The report's answer, a refusal when it carries a code.
        ticket.SetProcYn(true);
        ticket.SetResultCode(QLatin1String(row.FResultCode));
        CompleteMealTicketList({{ticket.MealTcktNo(), ticket}});
    }
    ClearMealTicket();
    const QString table =
        esg ? QStringLiteral("tbl_meal_ticket_esg_scan_info") : QStringLiteral("tbl_meal_ticket_info");
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM ") + table),
              row.FKept ? QStringLiteral("1") : QStringLiteral("0"))
        << fnLog().toStdString();
}

// Accepted uses leave at 336 hours (14 days) and refused ones at one month, each kept a second
// younger; a refusal just past 336 hours stays. The ESG limit also lies 336 hours back, at noon of
// a day: a scan late that day counts as that day's midnight, older than the limit, and leaves,
// while a scan at the next midnight is younger and stays.
INSTANTIATE_TEST_SUITE_P(
    Limits, CleanUpTest,
    ::testing::Values(
        TCleanUpCase{"Accepted336HoursOld", "info", cNow.addSecs(-336 * 3600), "", false},
        TCleanUpCase{"AcceptedASecondYounger", "info", cNow.addSecs(-336 * 3600 + 1), "", true},
        TCleanUpCase{"RefusedOneMonthOld", "info", cNow.addMonths(-1), "9001", false},
        TCleanUpCase{"RefusedASecondYounger", "info", cNow.addMonths(-1).addSecs(1), "9001", true},
        TCleanUpCase{"RefusedPast336Hours", "info", cNow.addSecs(-336 * 3600 - 1), "9001", true},
        TCleanUpCase{"AcceptedPastAMonth", "info", cNow.addMonths(-1).addSecs(-1), "", false},
        // A scan date counts as its midnight.
        TCleanUpCase{"ScanOnTheDayOfTheLimit", "esg", QDateTime(QDate(2025, 5, 31), QTime(23, 0)), "", false},
        TCleanUpCase{"ScanTheDayAfter", "esg", QDateTime(QDate(2025, 6, 1), QTime(0, 0)), "", true}),
    [](const ::testing::TestParamInfo<TCleanUpCase>& info) { return std::string(info.param.FName); });

// A use never reported stays whatever its age; its use date lies far outside every limit.
TEST_F(MealTicketRowsTest, CleanUpKeepsUnreportedUses)
{
    TMealTicket old = fnUsedTicket(QStringLiteral("Q25F14A7K2M0010"));
    old.SetUseDt(QStringLiteral("2024-01-01"));
    ASSERT_TRUE(InsertMealTicket(old));
    ClearMealTicket();
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info")), QStringLiteral("1"));
}

// Twelve offline uses are stored beside one with ScanDataYn false and one already reported; only
// offline, used, unreported rows qualify, ten at most per call.
TEST_F(MealTicketRowsTest, UsesToReportAreAtMostTenOfflineOnes)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(InsertMealTicket(fnUsedTicket(QStringLiteral("Q25F14A7K2M%1").arg(i, 4, 10, QLatin1Char('0')))));
    TMealTicket certified = fnUsedTicket(QStringLiteral("Q25F14A7K2M0100"));
    certified.SetScanDataYn(false);
    ASSERT_TRUE(InsertMealTicket(certified));
    TMealTicket reported = fnUsedTicket(QStringLiteral("Q25F14A7K2M0101"));
    reported.SetProcYn(true);
    ASSERT_TRUE(InsertMealTicket(reported));

    TMealTicketDictionary toReport;
    GetMealTicketList(toReport);
    // Ten of the twelve are returned, each carrying the QR checksum stored with it.
    ASSERT_EQ(toReport.size(), 10);
    for (const TMealTicket& ticket : toReport) {
        EXPECT_TRUE(ticket.ScanDataYn());
        EXPECT_TRUE(ticket.UseYn());
        EXPECT_FALSE(ticket.ProcYn());
        EXPECT_EQ(ticket.QrCheckSum(), QStringLiteral("qr-") + ticket.MealTcktNo());
    }

    // Reported back, they leave the list.
    for (TMealTicket& ticket : toReport) {
        ticket.SetProcYn(true);
        ticket.SetProcDt(QStringLiteral("2025-06-14"));
        ticket.SetProcTm(QStringLiteral("12:01:00"));
    }
    CompleteMealTicketList(toReport);
    TMealTicketDictionary rest;
    GetMealTicketList(rest);
    // Once the ten are completed as reported, the two left over are the next to report.
    EXPECT_EQ(rest.size(), 2);
}

// The unused downloaded row of another business number is deleted along with this business's
// unused rows; the used row stays, and the log reports one row affected.
TEST_F(MealTicketRowsTest, NotUsedRowsOfEveryBusinessAreDeleted)
{
    TMealTicket other = fnDownloadedTicket(QStringLiteral("Q25F14A7K2M0001"));
    other.SetBizRegNo(QStringLiteral("9999999999"));
    ASSERT_TRUE(InsertMealTicket(fnUsedTicket(QStringLiteral("Q25F14A7K2M0002"))));
    TMealTicketDictionary download{{other.MealTcktNo(), other}};
    SetMealTicketList(download);
    DeleteMealTicketNotUse();
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT group_concat(meal_tckt_no) FROM tbl_meal_ticket_info")),
              QStringLiteral("Q25F14A7K2M0002"));
    EXPECT_TRUE(fnLog().contains(QStringLiteral("uSQLite.DeleteMealTicketNotUse | Rows Affected = 1")));
}

// Only today's uses of this business are listed: the row used the day before and the row of
// another business are left out.
TEST_F(MealTicketRowsTest, TodaysUsesLatestFirst)
{
    TMealTicketKeyedList empty;
    GetTodayUseMealTicketList(empty);
    EXPECT_TRUE(empty.isEmpty());

    ASSERT_TRUE(InsertMealTicket(fnUsedTicket(QStringLiteral("Q25F14A7K2M0001"), QStringLiteral("09:30:00"))));
    ASSERT_TRUE(InsertMealTicket(fnUsedTicket(QStringLiteral("Q25F14A7K2M0002"), QStringLiteral("12:00:01"))));
    TMealTicket yesterday = fnUsedTicket(QStringLiteral("Q25F14A7K2M0003"), QStringLiteral("13:00:00"));
    yesterday.SetUseDt(QStringLiteral("2025-06-13"));
    ASSERT_TRUE(InsertMealTicket(yesterday));
    TMealTicket otherBusiness = fnUsedTicket(QStringLiteral("Q25F14A7K2M0004"), QStringLiteral("13:00:00"));
    otherBusiness.SetBizRegNo(QStringLiteral("9999999999"));
    ASSERT_TRUE(InsertMealTicket(otherBusiness));

    TMealTicketKeyedList today;
    GetTodayUseMealTicketList(today);
    ASSERT_EQ(today.size(), 2);
    // Keys are the use time, the character 1 and the ticket number, latest time first, so 12:00:01
    // precedes 09:30:00.
    EXPECT_EQ(today[0].first, QStringLiteral("12:00:01") + QChar(1) + QStringLiteral("Q25F14A7K2M0002"));
    EXPECT_EQ(today[1].second.MealTcktNo(), QStringLiteral("Q25F14A7K2M0001"));
}

// Texts shaped like SQL and one with an embedded NUL must come back unchanged and must not run;
// three rows at the end show the table still stands.
TEST_F(MealTicketRowsTest, HostileTextsAreStoredAndReadBackIdentical)
{
    const QString names[] = {QStringLiteral("'); DROP TABLE tbl_meal_ticket_info;--"),
                             QStringLiteral("A") + QChar(0) + QStringLiteral("B"), QStringLiteral("\" OR 1=1 --")};
    int serial = 0;
    for (const QString& name : names) {
        TMealTicket ticket = fnUsedTicket(QStringLiteral("Q25F14A7K2M%1").arg(++serial, 4, 10, QLatin1Char('0')));
        ticket.SetMenuNm(name);
        ticket.SetBizRegNo(name);
        ASSERT_TRUE(InsertMealTicket(ticket));
        const std::unique_ptr<TMealTicket> found = fnSelect(ticket);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->MenuNm(), name);
        EXPECT_EQ(found->BizRegNo(), name);
    }
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info")), QStringLiteral("3"));
}

// An ESG scan row is missed before it is stored, a second insert under the same key is refused,
// and the stored date and time read back.
TEST_F(MealTicketRowsTest, ZeroLeftoverScanIsFoundByItsKey)
{
    const TMealTicket scan = fnUsedTicket(QStringLiteral("Q25F14A7K2M0001"));
    std::unique_ptr<TMealTicket> found;
    EXPECT_FALSE(SelectMealTicketESGScan(scan, found));
    ASSERT_TRUE(InsertMealTicketESGScan(scan));
    EXPECT_FALSE(InsertMealTicketESGScan(scan));  // the same key twice
    ASSERT_TRUE(SelectMealTicketESGScan(scan, found));
    EXPECT_EQ(found->UseDt(), QStringLiteral("2025-06-14"));
    EXPECT_EQ(found->UseTm(), QStringLiteral("12:00:00"));
    EXPECT_EQ(GetTodayESGScanMealTicketCount(), 1);
}

// A same-day cancel through the services resets the use and deletes only that ticket's ESG row;
// the other ticket's ESG row stays.
TEST_F(MealTicketRowsTest, SameDayCancelResetsTheUseAndItsZeroLeftoverRowTogether)
{
    const TMealTicket used = fnUsedTicket(QStringLiteral("Q25F14A7K2M0001"));
    const TMealTicket other = fnUsedTicket(QStringLiteral("Q25F14A7K2M0002"));
    ASSERT_TRUE(InsertMealTicket(used));
    ASSERT_TRUE(InsertMealTicketESGScan(used));
    ASSERT_TRUE(InsertMealTicketESGScan(other));

    // The cancel runs on a thread of its own; prWaitCancelThreads waits for it before anything is
    // checked.
    FServices->prAsyncCancelMealTicket(used.PatstoNo(), used.MealTcktNo());
    FServices->prWaitCancelThreads();

    const std::unique_ptr<TMealTicket> reset = fnSelect(used);
    ASSERT_TRUE(reset);
    EXPECT_FALSE(reset->UseYn());
    EXPECT_TRUE(reset->UseDt().isEmpty());
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT group_concat(meal_tckt_no) FROM tbl_meal_ticket_esg_scan_info")),
              QStringLiteral("Q25F14A7K2M0002"));

    // Without a zero-leftover row only the use is reset.
    ASSERT_TRUE(UpdateMealTicket(used));
    // With no ESG row left for this ticket, the cancel resets the use and the remaining ESG row
    // still counts one.
    UpdateTodayUseMealTicketCancel(used.BizRegNo(), used.PatstoNo(), used.MealTcktNo());
    EXPECT_FALSE(fnSelect(used)->UseYn());
    EXPECT_EQ(GetTodayESGScanMealTicketCount(), 1);
}

// Two scanners read the same unused ticket before either writes; UpdateMealTicket must accept only
// one of the two uses.
TEST_F(MealTicketRowsTest, TwoScannersOneTicketExactlyOneUpdateWins)
{
    const TMealTicket downloaded = fnDownloadedTicket(QStringLiteral("Q25F14A7K2M0001"));
    SetMealTicketList({{downloaded.MealTcktNo(), downloaded}});
    constexpr int cScanners = 2;
    // The latch holds each scanner until both have looked up, so both decisions rest on the unused
    // row.
    std::latch looked(cScanners);
    std::atomic<int> wins{0};
    std::vector<std::thread> scanners;
    for (int i = 0; i < cScanners; ++i) {
        scanners.emplace_back([&, i] {
            std::unique_ptr<TMealTicket> row;
            const bool lookedUp = SelectMealTicket(downloaded, row);
            // Both scans see the ticket unused before either writes.
            looked.arrive_and_wait();
            if (lookedUp && row && !row->UseYn()) {
                // Each scanner writes its own use time, 12:00:00 or 12:00:01.
                TMealTicket use = fnUsedTicket(downloaded.MealTcktNo(), QStringLiteral("12:00:0%1").arg(i));
                if (UpdateMealTicket(use))
                    ++wins;
            }
        });
    }
    for (std::thread& scanner : scanners)
        scanner.join();
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT use_yn FROM tbl_meal_ticket_info")), QStringLiteral("1"));
}

// Three scanners go over all 40 tickets while a fourth thread reports, cleans up and lists today's
// uses five times, and cancels come in on their own threads.
TEST_F(MealTicketRowsTest, ScannerSyncAndCancelThreadsTogether)
{
    constexpr int cTickets = 40;
    TMealTicketDictionary download;
    for (int i = 0; i < cTickets; ++i) {
        const TMealTicket ticket = fnDownloadedTicket(QStringLiteral("Q25F14A7K2M%1").arg(i, 4, 10, QLatin1Char('0')));
        download.insert(ticket.MealTcktNo(), ticket);
    }
    SetMealTicketList(download);
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int scanner = 0; scanner < 3; ++scanner) {
        threads.emplace_back([&] {
            for (const TMealTicket& ticket : download) {
                std::unique_ptr<TMealTicket> row;
                if (SelectMealTicket(ticket, row) && row && !row->UseYn() &&
                    UpdateMealTicket(fnUsedTicket(ticket.MealTcktNo())))
                    ++accepted;
            }
        });
    }
    threads.emplace_back([&] {
        for (int pass = 0; pass < 5; ++pass) {
            TMealTicketDictionary toReport;
            GetMealTicketList(toReport);
            for (TMealTicket& ticket : toReport)
                ticket.SetProcYn(true);
            CompleteMealTicketList(toReport);
            ClearMealTicket();
            TMealTicketKeyedList today;
            GetTodayUseMealTicketList(today);
        }
    });
    // Cancels for tickets 0, 7, 14, 21, 28 and 35, six in all, each of which may let one scanner
    // accept that ticket once more.
    for (int i = 0; i < cTickets; i += 7)
        FServices->prAsyncCancelMealTicket(QStringLiteral("1000123"),
                                           QStringLiteral("Q25F14A7K2M%1").arg(i, 4, 10, QLatin1Char('0')));
    for (std::thread& thread : threads)
        thread.join();
    FServices->prWaitCancelThreads();
    // Every ticket was accepted once, and once more at most after a cancel.
    EXPECT_GE(accepted, cTickets);
    EXPECT_LE(accepted, cTickets + 6);
    EXPECT_FALSE(FServices->SQLite_Malformed());
}

// Another program holds the database's write lock.
class TLockHolder
{
public:
    // Starts the QX_CRASH_CHILD helper on the database folder with the arguments hold and run;
    // held is true only if it starts within 10 seconds and its first line begins with held before
    // it stops.
    explicit TLockHolder(const QString& folder)
    {
        FProcess.setProgram(QStringLiteral(QX_CRASH_CHILD));
        FProcess.setArguments({folder, QStringLiteral("hold"), QStringLiteral("run")});
        FProcess.start();
        FHeld = FProcess.waitForStarted(10000) &&
                fnWaitUntil([this] { return FProcess.canReadLine() || FProcess.state() != QProcess::Running; }) &&
                FProcess.readLine().startsWith("held");
    }
    // Releasing on destruction ends the hold when the holder leaves scope.
    ~TLockHolder() { prRelease(); }
    bool fnHeld() const { return FHeld; }
    // Closes the child's input and waits up to 10 seconds for it to finish.
    void prRelease()
    {
        FProcess.closeWriteChannel();
        FProcess.waitForFinished(10000);
    }

private:
    QProcess FProcess;
    bool FHeld = false;
};

// While the database is held, a use is accepted as a pending use that look-ups still find, and no
// row reaches the table.
TEST_F(MealTicketRowsTest, ABusyDatabaseTurnsAUseIntoAPendingOneThatLookUpsFind)
{
    const TMealTicket used = fnUsedTicket(QStringLiteral("Q25F14A7K2M0001"));
    TMealTicket unused = fnDownloadedTicket(QStringLiteral("Q25F14A7K2M0002"));
    {
        TLockHolder holder(FDir.fnPath());
        ASSERT_TRUE(holder.fnHeld());
        EXPECT_TRUE(InsertMealTicket(used));
        // Recorded once: a second use of the same ticket is refused.
        EXPECT_FALSE(InsertMealTicket(used));
        // A ticket that is not used is never recorded.
        EXPECT_FALSE(InsertMealTicket(unused));
        // The pending-use look-up succeeds but finds nothing for the unused ticket, which was
        // refused.
        std::unique_ptr<TMealTicket> pending;
        ASSERT_TRUE(FindPendingMealTicketUse(unused, pending));
        EXPECT_FALSE(pending);
        EXPECT_FALSE(FServices->SQLite_Malformed());
    }
    // Found among the pending uses, also once the database works again.
    const std::unique_ptr<TMealTicket> found = fnSelect(used);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->UseYn());
    EXPECT_EQ(found->MenuId(), QStringLiteral("M0000012"));
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info")), QStringLiteral("0"));
}

// A use written over a downloaded row while the database is held is also kept pending, and the
// next look-up sees it used.
TEST_F(MealTicketRowsTest, ABusyUpdateOfAKnownTicketIsPendingToo)
{
    const TMealTicket downloaded = fnDownloadedTicket(QStringLiteral("Q25F14A7K2M0001"));
    SetMealTicketList({{downloaded.MealTcktNo(), downloaded}});
    TLockHolder holder(FDir.fnPath());
    ASSERT_TRUE(holder.fnHeld());
    EXPECT_TRUE(UpdateMealTicket(fnUsedTicket(downloaded.MealTcktNo())));
    std::unique_ptr<TMealTicket> found;
    ASSERT_TRUE(SelectMealTicket(downloaded, found));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->UseYn());
}

// A same-day cancel while another program holds the store: the cancel must
// survive until the store is prepared again, and the ticket must then be
// usable exactly once more.
struct THeldCancelCase
{
    const char* FName;
    bool FDownloaded;     // the service's list holds the ticket unused
    bool FCommittedUse;   // used, with a zero-leftover row, before the store was held
    bool FPendingUse;     // used while the store was held
    bool FCancelWhileHeld;  // else cancelled once the store works again, before the next start
};

// Makes gtest print a case by its name.
void PrintTo(const THeldCancelCase& row, std::ostream* out)
{
    *out << row.FName;
}

class MealTicketHeldCancelTest : public MealTicketDBTest, public ::testing::WithParamInterface<THeldCancelCase>
{
protected:
    // The next start of the agent, which replays what waited beside the database.
    void prRestart()
    {
        // Services are dropped before the database is freed, then rebuilt and the local database
        // created again, as at a new start that replays what waited.
        FServices.reset();
        prFreeMealTicketDB();
        FServices = std::make_unique<TDBServicesUnderTest>();
        FServices->CreateLocalDB();
        ASSERT_FALSE(FServices->SQLite_Malformed()) << fnLog().toStdString();
    }
    // The payload of the file that keeps what waits for the database.
    nlohmann::json fnWaiting() const
    {
        // The pending-uses file sits beside the database, named after it with .pending-uses.json.
        QFile file(fnDatabase() + QStringLiteral(".pending-uses.json"));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        // Parsing without exceptions turns bad text into a discarded value; a missing file, a
        // non-object or a missing payload gives null.
        const nlohmann::json envelope = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        if (!envelope.is_object() || !envelope.contains("payload"))
            return nullptr;
        // The payload is itself JSON text kept as a string inside the envelope.
        return nlohmann::json::parse(envelope.at("payload").get<std::string>(), nullptr, false);
    }
    // A scan's local part: refused when the ticket is known used, else stored.
    bool fnScanAgain(const TMealTicket& use)
    {
        std::unique_ptr<TMealTicket> row;
        // A failed look-up or a row already used refuses the scan; a row not yet used is updated
        // and an absent one inserted.
        if (!SelectMealTicket(use, row) || (row && row->UseYn()))
            return false;
        return row ? UpdateMealTicket(use) : InsertMealTicket(use);
    }
};

TEST_P(MealTicketHeldCancelTest, TheCancelIsKeptUntilTheStoreWorksAndTheTicketIsUsableOnce)
{
    const THeldCancelCase& row = GetParam();
    const TMealTicket used = fnUsedTicket(QStringLiteral("Q25F14A7K2M0001"));
    const TMealTicket other = fnUsedTicket(QStringLiteral("Q25F14A7K2M0002"));
    if (row.FDownloaded) {
        const TMealTicket downloaded = fnDownloadedTicket(used.MealTcktNo());
        SetMealTicketList({{downloaded.MealTcktNo(), downloaded}});
    }
    // A scan uses the downloaded ticket's row, or adds the row.
    const auto use = row.FDownloaded ? UpdateMealTicket : InsertMealTicket;
    if (row.FCommittedUse) {
        ASSERT_TRUE(use(used));
        ASSERT_TRUE(InsertMealTicketESGScan(used));
    }
    {
        TLockHolder holder(FDir.fnPath());
        ASSERT_TRUE(holder.fnHeld());
        // Another ticket's use waits beside the cancel and is not touched by it.
        ASSERT_TRUE(InsertMealTicket(other));
        if (row.FPendingUse) {
            ASSERT_TRUE(use(used));
        }
        if (row.FCancelWhileHeld)
            UpdateTodayUseMealTicketCancel(used.BizRegNo(), used.PatstoNo(), used.MealTcktNo());
    }
    // The last case cancels only after the holder is released, before the restart.
    if (!row.FCancelWhileHeld)
        UpdateTodayUseMealTicketCancel(used.BizRegNo(), used.PatstoNo(), used.MealTcktNo());
    prRestart();

    std::unique_ptr<TMealTicket> found;
    ASSERT_TRUE(SelectMealTicket(used, found));
    // After the restart the cancelled ticket is absent or unused and no ESG scan is counted today.
    EXPECT_TRUE(!found || !found->UseYn()) << fnLog().toStdString();
    EXPECT_EQ(GetTodayESGScanMealTicketCount(), 0);
    ASSERT_TRUE(SelectMealTicket(other, found));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->UseYn());
    // Nothing may stay waiting: no pending entries, and no cancels if that key exists.
    const nlohmann::json waiting = fnWaiting();
    ASSERT_TRUE(waiting.is_object());
    EXPECT_TRUE(waiting.at("entries").empty()) << waiting.dump();
    EXPECT_TRUE(!waiting.contains("cancels") || waiting.at("cancels").empty()) << waiting.dump();
    // The ticket can be used once more and a second scan is refused; the stored use time is the
    // first rescan's 12:40:00.
    EXPECT_TRUE(fnScanAgain(fnUsedTicket(used.MealTcktNo(), QStringLiteral("12:40:00"))));
    EXPECT_FALSE(fnScanAgain(fnUsedTicket(used.MealTcktNo(), QStringLiteral("12:41:00"))));
    EXPECT_EQ(fnScalar(QStringLiteral("SELECT use_tm FROM tbl_meal_ticket_info WHERE meal_tckt_no = "
                                      "'Q25F14A7K2M0001'")),
              QStringLiteral("12:40:00"));
}

// Cases cover a committed use, pending uses with and without a download, a cancel of a ticket
// never used, and a cancel made after the hold ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, MealTicketHeldCancelTest,
    ::testing::Values(THeldCancelCase{"CommittedUseThenCancel", true, true, false, true},
                      THeldCancelCase{"PendingUseThenCancel", false, false, true, true},
                      THeldCancelCase{"PendingUseOfADownloadedTicketThenCancel", true, false, true, true},
                      THeldCancelCase{"CancelOfAnUnusedTicket", true, false, false, true},
                      THeldCancelCase{"PendingUseCancelledOnceTheStoreWorksAgain", false, false, true, false}),
    [](const ::testing::TestParamInfo<THeldCancelCase>& info) { return std::string(info.param.FName); });

// An update over a row already used is refused and keeps the first use time.
TEST_F(MealTicketRowsTest, AUsedRowIsNotTakenAgain)
{
    const TMealTicket used = fnUsedTicket(QStringLiteral("Q25F14A7K2M0001"));
    ASSERT_TRUE(InsertMealTicket(used));
    EXPECT_FALSE(UpdateMealTicket(fnUsedTicket(used.MealTcktNo(), QStringLiteral("12:30:00"))));
    EXPECT_EQ(fnSelect(used)->UseTm(), QStringLiteral("12:00:00"));
    // A duplicate insert is refused and not recorded as pending.
    EXPECT_FALSE(InsertMealTicket(used));
    // The refused duplicate leaves no pending use behind.
    std::unique_ptr<TMealTicket> pending;
    ASSERT_TRUE(FindPendingMealTicketUse(used, pending));
    EXPECT_FALSE(pending);
}

// Whole amounts are written without a point, fractions without trailing zeros.
TEST(MealTicketAmountTextTest, PointNoTrailingZeros)
{
    EXPECT_EQ(fnMealTicketAmountText(6500), QStringLiteral("6500"));
    EXPECT_EQ(fnMealTicketAmountText(6500.5), QStringLiteral("6500.5"));
    EXPECT_EQ(fnMealTicketAmountText(0.25), QStringLiteral("0.25"));
    EXPECT_EQ(fnMealTicketAmountText(1234567.1), QStringLiteral("1234567.1"));
}

}  // namespace
