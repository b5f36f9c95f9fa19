/*
 * Runs the automatic order-acceptance thread end to end. Each waiting order is entered both in the
 * simulator's order book and in a local TOrderStore. The thread finds it through the store
 * callback in TAutoOrderAcceptLink, sends the acceptance and writes the accepted order back
 * through the modify callback. The tests read the outcome from the simulator's record of sent
 * agencies, the stored progress code, messages counted on the test window and log lines. Later
 * passes wait on the test clock, and the last test swaps in a blocking HTTP transport to see how a
 * stop meets a request in flight.
 */
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Order/uAutoOrderAcceptThread.h"
#include "Agent/Order/uOrderStore.h"
#include "OrderTestSupport.h"
#include "Platform/Http.h"
#include "tests/Server/SimulatorFixture.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

using namespace std::chrono_literals;

// The agency code the thread is told to name. The tests expect it on shop and own-fleet deliveries
// and an empty agency on every other kind they send.
const QString cAgency = QStringLiteral("AG7");
// Each acceptance is an HTTPS exchange with the simulator, slow under the
// sanitizers on a busy machine.
constexpr auto cRequestsDeadline = 90s;
const QString cAcceptPath = QStringLiteral("/o2o/shop/pu/requestOrderAccept");
// Own-fleet deliveries (delivery type "02") are accepted on this path; the kind-table test expects
// exactly one request here.
const QString cFleetAcceptPath = QStringLiteral("/o2o/shop/pu/requestPokaDelvOrderAccept");

// A waiting order of the given kind, settled at the given time.
std::unique_ptr<TOrder> fnWaitingOrder(const QString& AOrdNo, const QString& AOrdTpCd, const QString& ADelvTpCd,
                                       const QString& ASetlTm)
{
    // Progress code "10" is what a waiting order carries; the tests read "20" back once an order
    // has been accepted.
    auto order = fnMakeOrder(AOrdNo, AOrdTpCd, QStringLiteral("10"));
    order->FPatstoNo = QStringLiteral("P0001");
    order->FOrdDt = QStringLiteral("20240105");
    order->FDelvTpCd = ADelvTpCd;
    // The settlement time, as HHMMSS text, decides the order in which one pass sends its
    // acceptances.
    order->SetSetlTm(ASetlTm);
    return order;
}

// Mirrors an order into the simulator's book under the baseInfo keys the service uses, so the
// acceptance can be matched by ord_no. The book entry says "10" whatever the order holds.
QJsonObject fnBookOrder(const TOrder& AOrder)
{
    return QJsonObject{{QStringLiteral("baseInfo"),
                        QJsonObject{{QStringLiteral("patsto_no"), AOrder.FPatstoNo},
                                    {QStringLiteral("ord_no"), AOrder.FOrdNo},
                                    {QStringLiteral("ord_tp_cd"), AOrder.FOrdTpCd},
                                    {QStringLiteral("delv_tp_cd"), AOrder.FDelvTpCd},
                                    {QStringLiteral("ord_prog_stat_cd"), QStringLiteral("10")}}}};
}

// The store with waiting orders, the service's order book over loopback
// HTTPS and an acceptance thread between them, on the test's clock.
class AutoOrderAcceptTest : public ::testing::Test
{
protected:
    // An ASSERT inside SetUp ends the test before its body runs if the simulator cannot start,
    // with the reason in the failure text.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
        // The test's own log folder and main window.
        gAppDir.prSet(FEnv.FDir.fnPath());
        // Refresh and error messages from the thread are posted to this handle and counted by
        // FEnv.FWindow.
        gMainWindowHandle = FEnv.FWindow.fnHandle();
        // A fresh settings list per test, released again in TearDown.
        gGlobalList = std::make_unique<TGlobalList>();
    }

    void TearDown() override
    {
        // The accepted orders' state threads read the settings store.
        FThread.reset();
        // Goes after the thread, whose callbacks call into the store, and before gGlobalList for
        // the reason given above.
        FStore.reset();
        gGlobalList.reset();
    }

    // Registers one waiting order on both sides: the simulator must know it to answer the
    // acceptance, and the store must hold it for the thread to find it. Assertions here only leave
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test.
    void prWaiting(std::unique_ptr<TOrder> AOrder)
    {
        QString error;
        ASSERT_TRUE(FLink.FSimulator.fnOrderBook().fnAddOrder(fnBookOrder(*AOrder), error)) << error.toStdString();
        ASSERT_TRUE(FStore->SetOrderNew(AOrder));
    }

    void prStart()
    {
        TAutoOrderAcceptLink link;
        // The callbacks capture this and reach FStore, so the fixture must outlive the thread;
        // TearDown resets FThread first for that reason.
        link.FGetReceptWaitOrderListFunc = [this](const QList<TOrderType>& types) {
            return FStore->GetReceptWaitOrderList(types);
        };
        link.FSetOrderModifyFunc = [this](std::unique_ptr<TOrder>& order) { return FStore->SetOrderModify(order); };
        FThread = std::make_unique<TAutoOrderAcceptThread>(std::move(link), 5);
        FThread->SetAutoOrderDelvAgentCd(cAgency);
        // The first pass runs right after resuming, as SwitchedOnAgainANewThreadRunsItsPassAtOnce
        // shows; later passes wait for the interval on the test clock.
        FThread->prResume();
    }

    // The simulator's record of acceptances as (order number, agency) pairs, in the order they
    // arrived.
    QList<QPair<QString, QString>> fnSent() { return FLink.FSimulator.fnOrderBook().fnAcceptAgencies(); }
    // Dereferences GetOrder without a check, so it is only for order numbers put in with
    // prWaiting.
    QString fnStoredCode(const QString& AOrdNo) { return FStore->GetOrder(AOrdNo)->OrgOrdProgStatCd(); }

    TSimulatorLink FLink;
    TOrderEnvironment FEnv;
    TRecordingSounds FSounds;
    // Fields are built in declaration order, so FSounds exists before this store is given its
    // address.
    std::unique_ptr<TOrderStore> FStore = std::make_unique<TOrderStore>(&FSounds, nullptr);
    std::unique_ptr<TAutoOrderAcceptThread> FThread;
};

TEST_F(AutoOrderAcceptTest, WaitingOrdersAreAcceptedOldestFirstEachWithItsLine)
{
    // The three orders are settled at 10:10, 10:00 and 10:05 and added in that order. The expected
    // sends W2, W3, W1 therefore follow settlement time, not insertion. W3 is packaging and goes
    // with an empty agency.
    ASSERT_NO_FATAL_FAILURE(prWaiting(fnWaitingOrder(QStringLiteral("W1"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("101000"))));
    ASSERT_NO_FATAL_FAILURE(prWaiting(fnWaitingOrder(QStringLiteral("W2"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("100000"))));
    ASSERT_NO_FATAL_FAILURE(prWaiting(fnWaitingOrder(QStringLiteral("W3"), QStringLiteral("02"), QString(), QStringLiteral("100500"))));
    prStart();
    // Sends happen on the thread, so the test polls until all three have arrived before comparing
    // their order.
    ASSERT_TRUE(fnWaitUntil([&] { return fnSent().size() == 3; }, cRequestsDeadline));
    EXPECT_EQ(fnSent(), (QList<QPair<QString, QString>>{{QStringLiteral("W2"), cAgency},
                                                        {QStringLiteral("W3"), QString()},
                                                        {QStringLiteral("W1"), cAgency}}));
    // The store's refresh messages can trail the sends, so they get their own wait before the
    // stored codes are read.
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.FWindow.fnCount(WM_REFRESHALLORDER) == 3; }, cRequestsDeadline));
    for (const QString& ordNo : {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")}) {
        EXPECT_EQ(fnStoredCode(ordNo), QStringLiteral("20")) << qPrintable(ordNo);
        // Exactly one success line per order, naming it both as number and as ID-number.
        EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("uAutoOrderAcceptThread.AcceptOrder | 자동주문접수 처리를 성공했습니다. (")
                                  + ordNo + QStringLiteral(", ID-") + ordNo + QStringLiteral(")")),
                  1);
    }
    // One pass picked up all three orders: its opening line with the count 3 appears once.
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("##### 미접수된 주문이 조회되어 자동 주문 접수 처리를 시도합니다. (미접수 주문 건수 : 3) #####")), 1);
    EXPECT_EQ(FSounds.fnOnceCount(QStringLiteral("W1"), stDelivery), 0) << "no sound is queued here";
}

// Which waiting orders a pass takes and the agency each names.
TEST_F(AutoOrderAcceptTest, ThePassTakesDeliveryPackagingAndShopMealsAndNamesTheAgencyOnDeliveries)
{
    // Change adjusts an order before it is stored; Sent holds the agency the simulator should
    // record.
    struct TRow
    {
        const char* OrdNo;
        const char* OrdTpCd;
        const char* DelvTpCd;
        std::function<void(TOrder&)> Change;
        std::optional<QString> Sent;  // the agency code sent; nullopt: never sent
    };
    // Six rows are expected to be sent, and two, the "03" and "05" kinds, to be left alone. The
    // test-delivery and robot-delivery rows keep kind 01/01 yet expect an empty agency. They are
    // set apart by a settlement date in year 9999 and by the robot flag.
    const std::vector<TRow> rows = {
        {"shop-delivery", "01", "01", {}, cAgency},
        {"own-fleet", "01", "02", {}, cAgency},
        {"packaging", "02", "", {}, QString()},
        {"shop-meal", "04", "", {}, QString()},
        {"cake", "03", "", {}, std::nullopt},
        {"meal-ticket", "05", "", {}, std::nullopt},
        {"test-delivery", "01", "01", [](TOrder& o) { o.SetSetlDt(QStringLiteral("99990105")); }, QString()},
        {"robot-delivery", "01", "01", [](TOrder& o) { o.SetRbtDelvYN(true); }, QString()},
    };
    // Counts the rows that should be sent, 6 here. Every sent row is expected to end accepted, so
    // the wait below can count refresh messages.
    int expected = 0;
    for (const TRow& row : rows) {
        auto order = fnWaitingOrder(QLatin1String(row.OrdNo), QLatin1String(row.OrdTpCd), QLatin1String(row.DelvTpCd),
                                    QStringLiteral("100000"));
        if (row.Change)
            row.Change(*order);
        ASSERT_NO_FATAL_FAILURE(prWaiting(std::move(order)));
        expected += row.Sent ? 1 : 0;
    }
    prStart();
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.FWindow.fnCount(WM_REFRESHALLORDER) == expected; }, cRequestsDeadline));
    // Keyed by order number so each row is looked up directly; the ASSERT below checks that the
    // order was sent at all.
    std::map<QString, QString> sent;
    for (const auto& [ordNo, agency] : fnSent())
        sent[ordNo] = agency;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.OrdNo);
        const QString ordNo = QLatin1String(row.OrdNo);
        // A skipped order must be absent from the simulator's record and still carry "10" in the
        // store.
        if (!row.Sent) {
            EXPECT_EQ(sent.count(ordNo), 0u);
            EXPECT_EQ(fnStoredCode(ordNo), QStringLiteral("10"));
            continue;
        }
        ASSERT_EQ(sent.count(ordNo), 1u);
        EXPECT_EQ(sent[ordNo], *row.Sent);
        EXPECT_EQ(fnStoredCode(ordNo), QStringLiteral("20"));
    }
    EXPECT_EQ(FLink.FSimulator.fnRequests(cFleetAcceptPath).size(), 1) << "own fleet on its own path";
}

TEST_F(AutoOrderAcceptTest, ARefusedOrderStaysWaitingAndIsTriedOnTheNextPass)
{
    ASSERT_NO_FATAL_FAILURE(prWaiting(fnWaitingOrder(QStringLiteral("F1"), QStringLiteral("02"), QString(), QStringLiteral("100000"))));
    TSimOrderBook& book = FLink.FSimulator.fnOrderBook();
    // Every acceptance of F1 is answered with result code 9100. The script stays in force across
    // passes until prClearResult below.
    book.prScriptResult(QStringLiteral("F1"), QStringLiteral("accept"), TSimReply::fnResultCode(QStringLiteral("9100")), true);
    prStart();
    const QString failed = QStringLiteral("uAutoOrderAcceptThread.AcceptOrder | 자동주문접수 처리를 실패했습니다. (F1, ID-F1)");
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.fnLogCount(failed) == 1; }, cRequestsDeadline));
    // A refused order keeps its waiting code, so the next pass lists it again.
    EXPECT_EQ(fnStoredCode(QStringLiteral("F1")), QStringLiteral("10"));
    // 200 ms of real time with the test clock standing still must not bring a second request.
    EXPECT_FALSE(fnWaitUntil([&] { return fnSent().size() > 1; }, 200ms)) << "not before the interval";

    // The clock moves on until the next pass has come.
    const auto nextPass = [&](qsizetype sent) {
        // Each poll moves the clock on by 1000 until the wanted count is reached. The check uses
        // >= because several advances may land between polls.
        return fnWaitUntil([&] {
            FEnv.FClock.prAdvance(1000);
            return fnSent().size() >= sent;
        }, cRequestsDeadline);
    };
    ASSERT_TRUE(nextPass(2));
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.fnLogCount(failed) == 2; }, cRequestsDeadline));
    EXPECT_EQ(fnStoredCode(QStringLiteral("F1")), QStringLiteral("10"));

    // With the script cleared the simulator accepts normally, so the third request succeeds and
    // the order is stored as "20".
    book.prClearResult(QStringLiteral("F1"), QStringLiteral("accept"));
    ASSERT_TRUE(nextPass(3));
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.FWindow.fnCount(WM_REFRESHALLORDER) == 1; }, cRequestsDeadline));
    EXPECT_EQ(fnStoredCode(QStringLiteral("F1")), QStringLiteral("20"));
}

TEST_F(AutoOrderAcceptTest, AcceptedWithoutACallTellsStaffToCallTheAgency)
{
    ASSERT_NO_FATAL_FAILURE(prWaiting(fnWaitingOrder(QStringLiteral("N1"), QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("100000"))));
    // Code 9986 is scripted for N1's acceptance; the test expects the order to be accepted all the
    // same, with no rider called.
    FLink.FSimulator.fnOrderBook().prScriptResult(QStringLiteral("N1"), QStringLiteral("accept"),
                                                   TSimReply::fnResultCode(QStringLiteral("9986")));
    prStart();
    const QString text = QStringLiteral("접수 처리되었습니다./주문접수만 진행합니다.\r\n배달 대행을 수동으로 호출해 주세요.");
    // The thread posts WM_DELIVERYCALLERROR carrying this exact text, with CRLF between its two
    // sentences.
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.FWindow.fnCount(WM_DELIVERYCALLERROR, text) == 1; }, cRequestsDeadline));
    // It still counts as an acceptance: one refresh and stored code "20".
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_REFRESHALLORDER), 1);
    EXPECT_EQ(fnStoredCode(QStringLiteral("N1")), QStringLiteral("20"));
    EXPECT_EQ(FStore->GetOrder(QStringLiteral("N1"))->FDelvProgStatCd, QStringLiteral("00")) << "no rider called";
}

TEST_F(AutoOrderAcceptTest, SwitchedOnAgainANewThreadRunsItsPassAtOnce)
{
    prStart();
    FThread->prStop();
    // The order arrives while no thread is running.
    ASSERT_NO_FATAL_FAILURE(prWaiting(fnWaitingOrder(QStringLiteral("A1"), QStringLiteral("02"), QString(), QStringLiteral("100000"))));
    // Assigning a new thread to FThread destroys the stopped one.
    prStart();
    // The clock is not advanced here, so the send is the new thread's immediate first pass.
    ASSERT_TRUE(fnWaitUntil([&] { return fnSent().size() == 1; }, cRequestsDeadline));
}

// A transport whose first request waits until the test lets it answer.
class TBlockingTransport final : public THttpTransport
{
public:
    // Installs itself as the process-wide HTTP transport for its own lifetime; the destructor sets
    // nullptr again.
    TBlockingTransport() { prSetHttpTransport(this); }
    ~TBlockingTransport() override { prSetHttpTransport(nullptr); }

    // Every request is counted under the mutex. The first blocks until prRelease, later ones
    // answer at once, and all get the same HTTP 200 success body.
    THttpResult fnPost(const THttpRequest&) override
    {
        std::unique_lock lock(FMutex);
        if (++FRequests == 1)
            FCondition.wait(lock, [this] { return FReleased; });
        THttpResult result;
        result.FOk = true;
        result.FStatus = 200;
        // A success head with result code 0000 and a body carrying delivery_id and
        // delv_cmpt_expt_tm.
        result.FBody = R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":""},"body":{"delivery_id":"D","delv_cmpt_expt_tm":"35"}})";
        return result;
    }
    int fnRequests()
    {
        std::lock_guard lock(FMutex);
        return FRequests;
    }
    // The flag is set under the lock so the waiter cannot miss it. Notifying after unlocking lets
    // the woken thread take the lock at once.
    void prRelease()
    {
        {
            std::lock_guard lock(FMutex);
            FReleased = true;
        }
        FCondition.notify_all();
    }

private:
    std::mutex FMutex;
    std::condition_variable FCondition;
    int FRequests = 0;
    bool FReleased = false;
};

TEST(AutoOrderAcceptStop, SwitchedOffMidPassOnlyTheRequestInFlightCompletes)
{
    TServerLinkFixture link;
    TOrderEnvironment env;
    // The domain and port only serve to build the service paths; the requests themselves go to
    // TBlockingTransport.
    gDomainUrl.prSet(QStringLiteral("https://localhost"));
    gDomainPort.prSet(QStringLiteral("1"));
    prBuildServicePaths();
    TRecordingSounds sounds;
    TOrderStore store(&sounds, nullptr);
    // Three packaging orders go straight into the store; no simulator is involved.
    for (const char* ordNo : {"S1", "S2", "S3"}) {
        auto order = fnWaitingOrder(QLatin1String(ordNo), QStringLiteral("02"), QString(), QStringLiteral("100000"));
        ASSERT_TRUE(store.SetOrderNew(order));
    }
    // Constructed before the thread so it is destroyed after it, while the thread may still be
    // inside fnPost.
    TBlockingTransport transport;
    TAutoOrderAcceptLink accepts;
    accepts.FGetReceptWaitOrderListFunc = [&store](const QList<TOrderType>& types) {
        return store.GetReceptWaitOrderList(types);
    };
    accepts.FSetOrderModifyFunc = [&store](std::unique_ptr<TOrder>& order) { return store.SetOrderModify(order); };
    // No agency is set, since packaging acceptances name none.
    TAutoOrderAcceptThread thread(std::move(accepts), 5);
    thread.prResume();
    // The thread is now held inside the first acceptance.
    ASSERT_TRUE(fnWaitUntil([&] { return transport.fnRequests() == 1; }));

    // Staff switch it off while the first acceptance travels.
    std::atomic<bool> stopped = false;
    // prStop runs on its own thread because it blocks until the request in flight returns.
    std::thread stopper([&] {
        thread.prStop();
        stopped = true;
    });
    // The thread is marked terminated before prStop returns. This lets the test see that the stop
    // has begun while stopped is still false.
    ASSERT_TRUE(fnWaitUntil([&] { return thread.Terminated(); }));
    EXPECT_FALSE(stopped) << "the stop waits for the request in flight";
    transport.prRelease();
    ASSERT_TRUE(fnWaitUntil([&] { return stopped.load(); }));
    stopper.join();
    // After the release the first order is accepted and stored, while S2 and S3 stay waiting.
    EXPECT_EQ(transport.fnRequests(), 1) << "nothing more is sent";
    EXPECT_EQ(store.GetReceptWaitOrderCount({otPack}), 2);
    EXPECT_EQ(env.FWindow.fnCount(WM_REFRESHALLORDER), 1) << "the accepted one reaches the store";
}

} // namespace
