/*
 * Drives the finished tab against the simulator over HTTPS. The simulator loads its fixtures and
 * is switched to its "finished" set. A TRequestAllOrderOnceTimeThread then fetches the order list
 * into a TOrderStore through a TOrderListSink, and the tab is refreshed once the main-window sink
 * receives WM_REFRESHALLORDER. The cancel button then runs through stubbed confirmation and reason
 * choice. The test checks the one request the simulator recorded, the simulator's own order book,
 * the store and the tab's cancel counter.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Main/tabs/uOnFinish.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Order/uRequestAllOrderOnceTimeThread.h"
#include "Agent/Order/ui/uOrderCancelReasonRules.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/Server/SimulatorFixture.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// Path under which the simulator records the cancel request. Exactly one request is expected
// there.
const QString cCancelPath = QStringLiteral("/o2o/shop/pu/requestOrderCancel");

// Over HTTPS from the simulator: today's finished and cancelled orders fill
// the finished tab, and a finished one is cancelled from it.
TEST(OnFinishEndToEnd, FinishedOrderIsCancelledFromTheTab)
{
    TSimulatorLink link;
    QString error;
    ASSERT_TRUE(link.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error)) << error.toStdString();
    ASSERT_TRUE(link.fnControl("POST", "/orders/set", R"({"set":"finished"})").startsWith("HTTP/1.1 200"));
    // The global list is created for this test and reset at the end, after the thread has stopped.
    gGlobalList = std::make_unique<TGlobalList>();
    gHttpReadTimeout = 30000;
    gBizIdMac.prSet(QStringLiteral("1234567890dev-1"));

    TOrderStore store(nullptr, nullptr, 3600 * 1000);
    TOrderListSink sink;
    // The sink connects the list thread to the store. The thread reads the store's generation
    // through the first callable and hands the fetched dictionary to SetOrderList through the
    // second.
    sink.FGetGenerationFunc = [&store] { return store.fnGeneration(); };
    sink.FSetOrderListProc = [&store](TOrderDictionary& AOrders, uint64_t ASent) { store.SetOrderList(AOrders, ASent); };
    TRequestAllOrderOnceTimeThread listThread(sink, 1, 3);
    listThread.prStart();

    TOnFinishServices services = fnDefaultOnFinishServices();
    // The tab reads from the same store the thread writes into. Order detail requests are switched
    // off.
    services.Orders.Store = [&store] { return &store; };
    services.Orders.RequestOrderDetail = nullptr;
    // The confirmation is always accepted and reason "01" is always chosen, with
    // fnCancelReasonText(1) as its text; the request body is checked against both below.
    services.ShowOKCancelPopUp = [](QWidget*, const QString&, const QString&) { return true; };
    services.ChooseCancelReason = [](QWidget*, const TOrder&) {
        return std::optional<TOrderCancelChoice>(TOrderCancelChoice{QStringLiteral("01"), fnCancelReasonText(1)});
    };
    QStringList popUps;
    // Only popup titles are kept. An empty list after the click means no message was shown.
    services.ShowMessagePopUp = [&popUps](QWidget*, const QString& ATitle, const QString&, bool) { popUps.append(ATitle); };
    QWidget window;
    window.resize(940, 951);
    auto* tab = new TfrmOnFinish(&window, services);
    tab->setGeometry(0, 0, 940, 951);
    window.show();

    TMessageSink mainWindow;
    // Today's date, as yyyyMMdd, and the list URL from gUrlRequestOrderList go into the request
    // the thread sends.
    const TRequestOrder item{QStringLiteral("PU01"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd")),
                             QStringLiteral("00"), QStringLiteral("1234567890"), gUrlRequestOrderList.fnGet(),
                             QStringLiteral("L04")};
    ASSERT_TRUE(listThread.fnRequestOrderList(mainWindow.fnHandle(), item));
    // Waits up to 60 seconds for the thread to report a refreshed list to the main-window sink
    // before the tab reads the store.
    ASSERT_TRUE(fnWaitUntil([&] { return mainWindow.fnTakeMessages().contains(WM_REFRESHALLORDER); },
                            std::chrono::seconds(60)));
    tab->RefreshOrder();
    // The fixture's finished set yields 5 finished and 2 cancelled orders for today.
    EXPECT_EQ(tab->fnOrderList()->FinishCount(), 5);
    EXPECT_EQ(tab->fnOrderList()->CancelCount(), 2);

    tab->fnOrderList()->SetSelectOrder(QStringLiteral("PF01"));
    ASSERT_EQ(tab->fnOrder().FOrdNo, QStringLiteral("PF01"));
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("on_finish_simulator_orders")));
    // The cancel runs synchronously through the stubs, so its results can be checked as soon as
    // the click returns.
    tab->btnFinishCancelClick();
    EXPECT_TRUE(popUps.isEmpty()) << popUps.join(QLatin1Char('/')).toStdString();

    const QList<TSimRequest> requests = link.FSimulator.fnRequests(cCancelPath);
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject body = requests.first().FJson.object().value(QStringLiteral("dataBody")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("ord_no")).toString(), QStringLiteral("PF01"));
    EXPECT_EQ(body.value(QStringLiteral("cncl_reason")).toString(), QStringLiteral("01"));
    EXPECT_EQ(body.value(QStringLiteral("cncl_message")).toString(), fnCancelReasonText(1));
    // The simulator's order book must now hold PF01 as "90", not just the store.
    EXPECT_EQ(link.FSimulator.fnOrderBook()
                  .fnOrder(QStringLiteral("PF01"))
                  ->value(QStringLiteral("baseInfo"))
                  .toObject()
                  .value(QStringLiteral("ord_prog_stat_cd"))
                  .toString(),
              QStringLiteral("90"));
    EXPECT_EQ(store.GetOrder(QStringLiteral("PF01"))->OrdProgStatCd(), QStringLiteral("90"));
    // 2 cancelled from the fixture plus PF01 gives 3, and the tab's counter text follows.
    EXPECT_EQ(tab->fnOrderList()->CancelCount(), 3);
    EXPECT_EQ(tab->fnCancelCountText(), QStringLiteral("취소 3 건"));
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("on_finish_simulator_cancelled")));

    // The thread is stopped before the global list it may use is reset.
    listThread.prStop();
    gGlobalList.reset();
}

} // namespace
