/*
 * Tests how order lists reach the order store: the store's generation check when a list replaces
 * its orders, the reader that turns a list reply into orders, and the one-off, polling and detail
 * worker threads. The store tests build orders by hand. The fixture tests start a simulator from
 * the fixture files and use a recording window that counts posted messages. SetUp points globals
 * at the test environment and TearDown resets them. The list threads hand their results to a
 * TOrderListSink callback, together with a generation value that the store compares when it drops
 * orders.
 */
#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Order/uOrderListReader.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Order/uRequestAllOrderOnceTimeThread.h"
#include "Agent/Order/uRequestAllOrderThread.h"
#include "Agent/Order/uRequestOrderDetailThread.h"
#include "Platform/Memory.h"
#include "OrderTestSupport.h"
#include "tests/Server/SimulatorFixture.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// Path the simulator serves list requests on; the tests script replies for it and count the
// requests it got.
const QString cListPath = QStringLiteral("/o2o/shop/pu/requestOrderList");
const QString cTag = QStringLiteral("uRequestAllOrderThread.ParsingJSONAndInsertData");

// A stale list ------------------------------------------------------------------

TEST(OrderStoreListGenerationTest, StaleListKeepsOrdersFiledAfterItLeftAndAFreshOneRemovesThem)
{
    TOrderEnvironment env;
    TOrderStore store(nullptr, nullptr);
    std::unique_ptr<TOrder> listed = fnMakeOrder(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("10"));
    ASSERT_TRUE(store.SetOrderNew(listed));
    // Generation taken after A is filed but before B, standing for a list request that left before
    // B arrived.
    const uint64_t sent = store.fnGeneration();
    std::unique_ptr<TOrder> pushed = fnMakeOrder(QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("10"));
    ASSERT_TRUE(store.SetOrderNew(pushed));

    TOrderDictionary stale;
    stale[QStringLiteral("A")] = fnMakeOrder(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("10"));
    // B is missing from this list but was filed after sent, so the store keeps it instead of
    // treating it as removed.
    store.SetOrderList(stale, sent);
    EXPECT_TRUE(store.GetOrder(QStringLiteral("B"))) << "a list built before the push keeps it";

    TOrderDictionary fresh;
    fresh[QStringLiteral("A")] = fnMakeOrder(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("10"));
    // This generation is taken after B was filed, so B's absence from the list now counts and B is
    // dropped.
    store.SetOrderList(fresh, store.fnGeneration());
    EXPECT_FALSE(store.GetOrder(QStringLiteral("B"))) << "a list that left after it still removes it";
    EXPECT_TRUE(store.GetOrder(QStringLiteral("A")));
}

TEST(OrderStoreListGenerationTest, AMarkPutsListsNotedBeforeItBehindAndKeepsWhatIsFiledAfterIt)
{
    TOrderEnvironment env;
    TOrderStore store(nullptr, nullptr);
    std::unique_ptr<TOrder> listed = fnMakeOrder(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("10"));
    ASSERT_TRUE(store.SetOrderNew(listed));
    const uint64_t sentBefore = store.fnGeneration();
    // Advancing returns a mark above every earlier generation, and fnGeneration reports the mark
    // from then on.
    const uint64_t mark = store.fnAdvanceGeneration();
    EXPECT_LT(sentBefore, mark);
    EXPECT_EQ(store.fnGeneration(), mark) << "a list asked for after the mark notes at least the mark";

    std::unique_ptr<TOrder> pushed = fnMakeOrder(QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("10"));
    ASSERT_TRUE(store.SetOrderNew(pushed));
    // Both the pre-mark value and the mark itself are behind B, which was filed after the mark, so
    // neither list may remove B.
    for (const uint64_t sent : {sentBefore, mark}) {
        TOrderDictionary stale;
        stale[QStringLiteral("A")] = fnMakeOrder(QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("10"));
        store.SetOrderList(stale, sent);
        EXPECT_TRUE(store.GetOrder(QStringLiteral("B"))) << "noted at " << sent;
    }
    TOrderDictionary fresh;
    // An empty list at the current generation drops every order filed before it, here both A and
    // B.
    store.SetOrderList(fresh, store.fnGeneration());
    EXPECT_FALSE(store.GetOrder(QStringLiteral("B")));
    EXPECT_FALSE(store.GetOrder(QStringLiteral("A")));
}

// The list reader ----------------------------------------------------------------

class OrderListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // The simulator must start before anything sends a request; on failure error holds the
        // reason printed by the assertion.
        ASSERT_TRUE(FLink.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
            << error.toStdString();
        prFreeLog();
        gAppDir.prSet(FEnv.FDir.fnPath());
        gMainWindowHandle.store(FEnv.FWindow.fnHandle());
        gGlobalList = std::make_unique<TGlobalList>();
        // Presets the push address so the reader has a baseline: a reply port of 8443 counts as a
        // change, while 443 does not.
        gWebSocketUrl.prSet(QStringLiteral("push.example"));
        gWebSocketPort.prSet(QStringLiteral("443"));
    }
    void TearDown() override
    {
        // Resets the globals so that the next test starts from its own SetUp values.
        gGlobalList.reset();
        gWebSocketUrl.prSet(QString());
        gWebSocketPort.prSet(QString());
    }

    // Copies the fixture order's baseInfo and overrides only the number, the type and the status
    // code, so entries in one reply differ only in those fields.
    QJsonObject fnBaseInfo(const QString& ordNo, const QString& type, const QString& code)
    {
        QJsonObject baseInfo = FLink.FSimulator.fnOrderBook()
                                   .fnOrder(QStringLiteral("O240105001"))
                                   ->value(QStringLiteral("baseInfo"))
                                   .toObject();
        baseInfo.insert(QStringLiteral("ord_no"), ordNo);
        baseInfo.insert(QStringLiteral("ord_tp_cd"), type);
        baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), code);
        return baseInfo;
    }

    // Wraps the body in a head with result SUCCESS and code 0000, the envelope the reader accepts.
    static QString fnReply(const QJsonObject& body)
    {
        const QJsonObject head{{QStringLiteral("result"), QStringLiteral("SUCCESS")},
                               {QStringLiteral("resultCode"), QStringLiteral("0000")},
                               {QStringLiteral("resultMsg"), QString()}};
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("head"), head}, {QStringLiteral("body"), body}}).toJson());
    }

    TOrderEnvironment FEnv;
    TSimulatorLink FLink;
};

TEST_F(OrderListFixture, ReaderKeepsTheLaterDuplicateSkipsUnsettledAndMarksPrintedDeliveries)
{
    // An empty setl_dt marks the entry as unsettled, and the reader must skip it.
    QJsonObject unsettled = fnBaseInfo(QStringLiteral("U"), QStringLiteral("01"), QStringLiteral("20"));
    unsettled.insert(QStringLiteral("setl_dt"), QString());
    QJsonObject later = fnBaseInfo(QStringLiteral("D"), QStringLiteral("01"), QStringLiteral("20"));
    later.insert(QStringLiteral("ord_tm"), QStringLiteral("121212"));
    // Five entries: D twice, with the later copy carrying ord_tm 121212; U unsettled; N with
    // status 10; and P of type 02 with status 20. The result is three orders, D, N and P.
    const QJsonObject body{{QStringLiteral("present_time"), QStringLiteral("20240105130000")},
                           {QStringLiteral("websocket_url"), QStringLiteral("push.example")},
                           {QStringLiteral("websocket_port"), QStringLiteral("8443")},
                           {QStringLiteral("list01"),
                            QJsonArray{fnBaseInfo(QStringLiteral("D"), QStringLiteral("01"), QStringLiteral("20")), unsettled,
                                       later, fnBaseInfo(QStringLiteral("N"), QStringLiteral("01"), QStringLiteral("10")),
                                       fnBaseInfo(QStringLiteral("P"), QStringLiteral("02"), QStringLiteral("20"))}}};
    TOrderDictionary orders;
    ASSERT_TRUE(fnReadOrderList(cTag, fnReply(body), orders));
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders.at(QStringLiteral("D"))->FOrdTm, QStringLiteral("121212"));
    // Only D, of type 01 with status 20, is marked printed; N differs in status and P in type.
    EXPECT_TRUE(orders.at(QStringLiteral("D"))->FPrintYN);
    EXPECT_FALSE(orders.at(QStringLiteral("N"))->FPrintYN);
    EXPECT_FALSE(orders.at(QStringLiteral("P"))->FPrintYN);
    // The duplicate D is logged exactly once, even though the later copy replaced the first.
    EXPECT_EQ(FEnv.fnLogCount(QStringLiteral("중복된 주문번호가 수신되었습니다. (D)")), 1);
    // The URL matches the preset and only the port differs, so the posted change carries 8443 as
    // its lParam.
    EXPECT_EQ(FEnv.FWindow.fnLastLParam(WM_CHANGEWEBSOCKETURL), 8443) << "only the port changed";

    QJsonObject samePush = body;
    samePush.insert(QStringLiteral("websocket_port"), QStringLiteral("443"));
    // Port 443 equals the preset global, so no second change message is posted.
    ASSERT_TRUE(fnReadOrderList(cTag, fnReply(samePush), orders));
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_CHANGEWEBSOCKETURL), 1);

    QJsonObject noTime = body;
    noTime.remove(QStringLiteral("present_time"));
    // Without present_time the read fails, and the orders left from the previous read are cleared
    // rather than kept.
    EXPECT_FALSE(fnReadOrderList(cTag, fnReply(noTime), orders));
    EXPECT_TRUE(orders.empty());
}

// The threads --------------------------------------------------------------------

TEST_F(OrderListFixture, OneOffThreadRetriesTenTimesThenReportsFailureOnce)
{
    // A standing reply makes every request to the list path fail with HTTP 500.
    FLink.FSimulator.prSetStanding(cListPath, TSimReply::fnHttpError(500));
    int handed = 0;
    TOrderListSink sink;
    sink.FSetOrderListProc = [&handed](TOrderDictionary&, uint64_t) { ++handed; };
    TRequestAllOrderOnceTimeThread thread(sink, 1, 10);
    thread.prStart();
    const TRequestOrder item{QStringLiteral("PU01"), QStringLiteral("20240105"), QStringLiteral("00"),
                             QStringLiteral("1234567890"), gUrlRequestOrderList.fnGet(), QStringLiteral("L04")};
    ASSERT_TRUE(thread.fnRequestOrderList(FEnv.FWindow.fnHandle(), item));
    // Eleven HTTPS exchanges: slow on a loaded machine.
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.FWindow.fnCount(WM_REFRESALLORDERFAILURE) == 1; }, std::chrono::seconds(90)));
    // Eleven requests: the first try plus the ten retries named by the test.
    EXPECT_EQ(FLink.FSimulator.fnRequests(cListPath).size(), 11);
    // A failed run hands nothing to the sink and posts only the failure message, never the
    // refresh.
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_REFRESHALLORDER), 0);
}

TEST_F(OrderListFixture, OneOffThreadDropsRequestsWhileBusyAndHandsTheDaysOrders)
{
    // Only the first request is scripted: a 500 returned after 300 ms keeps the thread busy long
    // enough to test the second call, and the retry gets the fixture's list.
    FLink.FSimulator.prScript(cListPath, TSimReply::fnDelayed(TSimReply::fnHttpError(500), 300));
    std::atomic<int> handed = 0;
    std::atomic<size_t> count = 0;
    TOrderListSink sink;
    sink.FSetOrderListProc = [&](TOrderDictionary& orders, uint64_t) {
        count = orders.size();
        ++handed;
    };
    TRequestAllOrderOnceTimeThread thread(sink, 1, 10);
    thread.prStart();
    const TRequestOrder item{QStringLiteral("PU01"), QStringLiteral("20240105"), QStringLiteral("00"),
                             QStringLiteral("1234567890"), gUrlRequestOrderList.fnGet(), QStringLiteral("L04")};
    ASSERT_TRUE(thread.fnRequestOrderList(FEnv.FWindow.fnHandle(), item));
    ASSERT_TRUE(fnWaitUntil([&] { return thread.Busy(); }));
    // A request made while the thread is busy is refused, not queued, so the sink is handed a list
    // only once.
    EXPECT_FALSE(thread.fnRequestOrderList(FEnv.FWindow.fnHandle(), item));
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.FWindow.fnCount(WM_REFRESHALLORDER) == 1; }, std::chrono::seconds(60)));
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(count, 2u) << "both fixture orders of the day";
    // The last request's dataBody carries the reason code given in the request item.
    const QJsonObject sent = FLink.FSimulator.fnRequests(cListPath).last().FJson.object().value(QStringLiteral("dataBody")).toObject();
    EXPECT_EQ(sent.value(QStringLiteral("hc_tp_cd")).toString(), QStringLiteral("L04"));
}

// A day's list is parsed in many small blocks that are freed once it is
// handed over; the thread gives their pages back after each list.
TEST_F(OrderListFixture, OneOffThreadGivesTheListsFreedMemoryBack)
{
    TOrderListSink sink;
    sink.FSetOrderListProc = [](TOrderDictionary&, uint64_t) {};
    TRequestAllOrderOnceTimeThread thread(sink, 1, 10);
    thread.prStart();
    // Sampled after the thread starts, so exactly one release is expected from this one list.
    const uint64_t before = fnFreeMemoryReleaseCount();
    const TRequestOrder item{QStringLiteral("PU01"), QStringLiteral("20240105"), QStringLiteral("00"),
                             QStringLiteral("1234567890"), gUrlRequestOrderList.fnGet(), QStringLiteral("L04")};
    ASSERT_TRUE(thread.fnRequestOrderList(FEnv.FWindow.fnHandle(), item));
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.FWindow.fnCount(WM_REFRESHALLORDER) == 1; }, std::chrono::seconds(60)));
    EXPECT_TRUE(fnWaitUntil([&] { return fnFreeMemoryReleaseCount() == before + 1; }));
}

TEST_F(OrderListFixture, PollingWaitsOneIntervalThenSendsItsCurrentReason)
{
    std::atomic<int> handed = 0;
    TOrderListSink sink;
    sink.FSetOrderListProc = [&handed](TOrderDictionary&, uint64_t) { ++handed; };
    // The date is left empty; the first request still sends 20240105 as ord_dt, as checked at the
    // end.
    const TRequestOrder settings{QStringLiteral("PU01"), QString(), QStringLiteral("00"), QStringLiteral("1234567890"),
                                 gUrlRequestOrderList.fnGet(), QStringLiteral("L03")};
    TRequestAllOrderThread thread(sink, FEnv.FWindow.fnHandle(), settings, 30000, 5);
    thread.prStart();
    // Without any clock movement, no pass runs within 200 ms after start.
    ASSERT_FALSE(fnWaitUntil([&] { return handed > 0; }, std::chrono::milliseconds(200))) << "not on its first pass";
    // Advancing the test clock by one full interval lets the first pass run.
    FEnv.FClock.prAdvance(30000);
    ASSERT_TRUE(fnWaitUntil([&] { return handed == 1; }));
    // The reason is read per pass, so the next request sends L02 and not the reason given at
    // construction.
    thread.prSetHcTpCd(QStringLiteral("L02"));
    // The pass takes its start tick only after the list was handed over, so
    // the clock moves on until a later pass has seen the interval pass.
    ASSERT_TRUE(fnWaitUntil([&] {
        if (handed == 2)
            return true;
        FEnv.FClock.prAdvance(30000);
        return false;
    }));
    // Stopping first fixes the request count before it is read.
    thread.prStop();
    const QList<TSimRequest> requests = FLink.FSimulator.fnRequests(cListPath);
    ASSERT_EQ(requests.size(), 2);
    const auto reason = [&](int i) {
        return requests[i].FJson.object().value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("hc_tp_cd")).toString();
    };
    EXPECT_EQ(reason(0), QStringLiteral("L03"));
    EXPECT_EQ(reason(1), QStringLiteral("L02"));
    EXPECT_EQ(requests[0].FJson.object().value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("ord_dt")).toString(),
              QStringLiteral("20240105"));
}

TEST_F(OrderListFixture, DetailThreadTellsTheCardOrTheMainWindow)
{
    TRecordingWindow card;
    TOrderStore store(nullptr, nullptr);
    std::unique_ptr<TOrder> waiting = fnMakeOrder(QStringLiteral("O240105001"), QStringLiteral("01"), QStringLiteral("10"));
    waiting->FPatstoNo = QStringLiteral("P0001");
    ASSERT_TRUE(store.SetOrderNew(waiting));
    // The detail thread files each detail through the store, which reports in change whether the
    // order moved.
    TRequestOrderDetailThread thread([&store](std::unique_ptr<TOrder>& order, TOrderLocationChange& change) {
        return store.SetOrderDetail(order, change);
    });
    thread.prStart();
    const TRequestOrderDetail item{QStringLiteral("PU02"), QStringLiteral("P0001"), QStringLiteral("O240105001"),
                                   gUrlRequestOrderDetail.fnGet()};
    thread.prRequestOrderDetail(card.fnHandle(), item);
    // While the order still has status 10, each of the two requests posts its details to the card,
    // tagged with the order number.
    thread.prRequestOrderDetail(card.fnHandle(), item);
    ASSERT_TRUE(fnWaitUntil([&] { return card.fnCount(WM_VIEWORDERDETAILS, QStringLiteral("O240105001")) == 2; }));

    // Accepted at the service: the order moves to the progress list.
    QString error;
    QJsonObject order = *FLink.FSimulator.fnOrderBook().fnOrder(QStringLiteral("O240105001"));
    QJsonObject baseInfo = order.value(QStringLiteral("baseInfo")).toObject();
    baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), QStringLiteral("20"));
    order.insert(QStringLiteral("baseInfo"), baseInfo);
    // Re-adding the order with status 20 makes the next detail move it, so the main window gets a
    // refresh and the card gets nothing.
    ASSERT_TRUE(FLink.FSimulator.fnOrderBook().fnAddOrder(order, error));
    thread.prRequestOrderDetail(card.fnHandle(), item);
    ASSERT_TRUE(fnWaitUntil([&] { return FEnv.FWindow.fnCount(WM_REFRESHALLORDER) == 1; }));
    EXPECT_EQ(card.fnCount(WM_VIEWORDERDETAILS), 2);

    // Refused by the service, or with no card: nothing is posted.
    FLink.FSimulator.prScript(QStringLiteral("/o2o/shop/pu/requestOrderDetail"), TSimReply::fnResultCode(QStringLiteral("8001")));
    thread.prRequestOrderDetail(card.fnHandle(), item);
    thread.prRequestOrderDetail(cNoHandle, item);
    // Five detail requests in all: two, then one, then these two. Waiting for them means both last
    // calls were handled.
    ASSERT_TRUE(fnWaitUntil([&] { return FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/pu/requestOrderDetail")).size() == 5; }));
    thread.prStop();
    // Neither the refused call nor the call without a card posted anything, so the counts stay at
    // two and one.
    EXPECT_EQ(card.fnCount(WM_VIEWORDERDETAILS), 2);
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_REFRESHALLORDER), 1);
}

} // namespace
