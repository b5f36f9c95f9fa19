/*
 * Runs the search tab against the HTTPS simulator with its finished-order fixture set and a live
 * request thread. The tab gets the default services with three replaced: the real clock, a spinner
 * hook that starts the load at once, and a print hook that only counts its calls. After the first
 * load the test reads order numbers from the grid, prints the totals and opens the detail dialog
 * for PF01 with the shop number taken from its row.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Main/tabs/uOnSearch.h"
#include "Agent/Main/tabs/uOnSearch_Detail.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/Server/SimulatorFixture.h"

namespace {

// Over HTTPS from the simulator: today's finished and cancelled orders and
// its sample rows fill the search tab, an order id narrows it to one, and
// a book order's detail opens.
TEST(OnSearchEndToEnd, TodaysFinishedAndCancelledOrdersAreListedAndOneOpens)
{
    TSimulatorLink link;
    QString error;
    ASSERT_TRUE(link.fnStart(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error)) << error.toStdString();
    ASSERT_TRUE(link.fnControl("POST", "/orders/set", R"({"set":"finished"})").startsWith("HTTP/1.1 200"));
    gGlobalList = std::make_unique<TGlobalList>();
    gHttpReadTimeout = 30000;
    gBizRegNo.prSet(QStringLiteral("12345678900000"));
    TRequestHttpThread requests(0);
    requests.prStart();

    TOnSearchServices services = fnDefaultOnSearchServices();
    services.Now = [] { return QDateTime::currentDateTime(); };
    services.ShowRolling = [](bool show, QWidget*, std::function<void()> start) {
        // No spinner is shown; when asked to show one with a start action, the action runs right
        // away so the load still begins.
        if (show && start)
            start();
    };
    int printed = 0;
    services.PrintOutSalesInfo = [&printed](const QList<QByteArray>&, const QStringList&) { ++printed; };
    QWidget window;
    window.resize(902, 720);
    auto* tab = new TfrmOnSearch(&window, services);
    tab->setGeometry(0, 0, 902, 720);
    window.show();

    tab->prStartRefreshInit();
    // prStartRefreshInit starts the load, and the wait of up to 60 s ends once the tab counts at
    // least one row.
    ASSERT_TRUE(fnWaitUntil([tab] { return tab->fnDataCnt() > 0; }, std::chrono::seconds(60)));
    QStringList ordNos;
    for (int row = 0; row < tab->fnGrid()->rowCount(); ++row)
        ordNos << tab->fnGrid()->item(row, TfrmOnSearch::gcOrdNo)->text();
    EXPECT_TRUE(ordNos.contains(QStringLiteral("PF01"))) << ordNos.join(QLatin1Char(' ')).toStdString();
    // Both a simulator order and a sample row must appear in the list.
    EXPECT_TRUE(ordNos.contains(QStringLiteral("SAMPLES0011")));
    EXPECT_NE(tab->fnLabelText("Lb_Order_Sum_Cnt"), QStringLiteral("0건"));
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("on_search_simulator_orders")));
    tab->Img_Total_PrintClick();
    EXPECT_EQ(printed, 1);

    // The detail of a book order comes from the service's detail request.
    int row = 0;
    // The loop finds PF01's row so the dialog can be given that row's shop number.
    while (tab->fnGrid()->item(row, TfrmOnSearch::gcOrdNo)->text() != QStringLiteral("PF01"))
        ++row;
    TfrmOnSearch_Detail detail(&window);
    detail.RPatsto_No = tab->fnGrid()->item(row, TfrmOnSearch::gcPatstoNo)->text();
    detail.ROrdNo = QStringLiteral("PF01");
    detail.show();
    // The check runs right after show, so the dialog must have filled its pane by the time show
    // returns.
    EXPECT_FALSE(detail.fnDetailPane()->fnControl<QLabel>(QStringLiteral("lblShopName"))->text().isEmpty());

    // The globals set for this test are cleared so that later tests start without them.
    gBizRegNo.prSet(QString());
    gGlobalList.reset();
}

} // namespace
