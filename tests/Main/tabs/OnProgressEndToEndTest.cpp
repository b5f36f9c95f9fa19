/*
 * Drives the in-progress tab end to end against the HTTPS simulator. A list thread and a detail
 * thread fill a real order store, and the tab reads that store through its services. The list
 * thread reports completion by posting WM_REFRESHALLORDER to a TMessageSink handle, and the test
 * then refreshes the tab itself. Selecting the first card makes the tab ask the detail thread,
 * whose reply reaches the store and then the pane's menu grid. The test also checks the request
 * body the simulator recorded against that selection.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Order/uRequestAllOrderOnceTimeThread.h"
#include "Agent/Order/uRequestOrderDetailThread.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/Server/SimulatorFixture.h"

namespace {

const QString cDetailPath = QStringLiteral("/o2o/shop/pu/requestOrderDetail");

// Over HTTPS from the simulator: its order set reaches the store, the cards
// and the tab label; the selected card asks for its detail, whose notice
// fills the pane.
TEST(OnProgressEndToEnd, SimulatorOrdersReachTheCardsAndTheDetailFillsThePane)
{
    TSimulatorLink link;
    QString error;
    ASSERT_TRUE(link.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error)) << error.toStdString();
    // The simulator serves its fixture set named inProgress, and the counts checked below (21
    // orders, 6 waiting for receipt) come from that set.
    ASSERT_TRUE(link.fnControl("POST", "/orders/set", R"({"set":"inProgress"})").startsWith("HTTP/1.1 200"));
    // The threads and the tab read the global list, so it must exist before they start; it is
    // reset at the end so later tests start without it.
    gGlobalList = std::make_unique<TGlobalList>();

    TOrderStore store(nullptr, nullptr, 3600 * 1000);
    TOrderListSink sink;
    // The sink is how the list thread reaches the store: it reads the store's generation and hands
    // each received dictionary, with ASent, to SetOrderList.
    sink.FGetGenerationFunc = [&store] { return store.fnGeneration(); };
    sink.FSetOrderListProc = [&store](TOrderDictionary& AOrders, uint64_t ASent) { store.SetOrderList(AOrders, ASent); };
    TRequestAllOrderOnceTimeThread listThread(sink, 1, 3);
    listThread.prStart();
    TRequestOrderDetailThread detailThread([&store](std::unique_ptr<TOrder>& AOrder, TOrderLocationChange& AChange) {
        return store.SetOrderDetail(AOrder, AChange);
    });
    detailThread.prStart();

    TOrderTabServices services;
    services.Store = [&store] { return &store; };
    // Each detail request carries the code PU02 and the URL from gUrlRequestOrderDetail, and
    // passes ATarget through with the shop and order numbers.
    services.RequestOrderDetail = [&detailThread](THandle ATarget, const QString& APatStoNo, const QString& AOrdNo) {
        detailThread.prRequestOrderDetail(
            ATarget, TRequestOrderDetail{QStringLiteral("PU02"), APatStoNo, AOrdNo, gUrlRequestOrderDetail.fnGet()});
    };
    QWidget window;
    window.resize(940, 951);
    auto* tab = new TfrmOnProgress(&window, services);
    tab->setGeometry(0, 0, 940, 951);
    QLabel tabLabel;
    tab->SetCountLabel(&tabLabel);
    window.show();

    TMessageSink mainWindow;
    // The request asks for today's orders, with the date taken from the local clock as yyyyMMdd.
    const TRequestOrder item{QStringLiteral("PU01"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd")),
                             QStringLiteral("00"), QStringLiteral("1234567890"), gUrlRequestOrderList.fnGet(),
                             QStringLiteral("L04")};
    ASSERT_TRUE(listThread.fnRequestOrderList(mainWindow.fnHandle(), item));
    // Nothing refreshes the tab on its own here, so the test waits up to 60 s for the list
    // thread's message and then calls RefreshOrder itself.
    ASSERT_TRUE(fnWaitUntil([&] { return mainWindow.fnTakeMessages().contains(WM_REFRESHALLORDER); },
                            std::chrono::seconds(60)));
    tab->RefreshOrder();
    EXPECT_EQ(tab->fnOrderList()->OrderCount(), 21);
    EXPECT_EQ(tab->fnOrderList()->ReceptWaitCount(), 6);
    // The label wraps the count in FONT markup, so the check looks for the number right before the
    // closing tag.
    EXPECT_TRUE(tabLabel.text().contains(QStringLiteral(">21</FONT>")));

    // The first card was selected and its detail asked for; its menu lines
    // come only with the detail.
    const QString selected = tab->fnOrder().FOrdNo;
    ASSERT_FALSE(selected.isEmpty());
    QTableWidget* grid = tab->fnDetailPane()->fnMenuGrid();
    // The grid fills only after the detail reply has passed through the store to the pane, so this
    // wait covers the whole detail round trip.
    ASSERT_TRUE(fnWaitUntil([&] { return grid->item(0, 0) && !grid->item(0, 0)->text().isEmpty(); },
                            std::chrono::seconds(60)));
    const QList<TSimRequest> requests = link.FSimulator.fnRequests(cDetailPath);
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().FJson.object().value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("ord_no")).toString(),
              selected);
    const std::unique_ptr<TOrder> stored = store.GetOrder(selected);
    ASSERT_TRUE(stored && !stored->GetOrderDetailList().isEmpty());
    EXPECT_EQ(grid->item(0, 0)->text(), stored->GetOrderDetailList().first().MenuNm);
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("on_progress_simulator_orders")));

    // Both threads call into the store through references captured in their lambdas, so they are
    // stopped before the store leaves scope.
    detailThread.prStop();
    listThread.prStop();
    gGlobalList.reset();
}

} // namespace
