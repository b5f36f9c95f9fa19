#include <gtest/gtest.h>



#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Main/tabs/uOnProgressButtons.h"
#include "Agent/Main/ui/uQXImage.h"
#include "tests/Main/tabs/OnProgressActionsSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

const QString cAcceptPath = QStringLiteral("/o2o/shop/pu/requestOrderAccept");

// Staff accept a waiting delivery order with the tab's button: the service
// hears of it, the card moves to the orders in progress and the acceptance
// receipts are queued once.
TEST_F(TOnProgressActionsFixture, AcceptingFromTheTabMovesTheCardAndQueuesTheReceipts)
{
    prPutOrder(QStringLiteral("E1"), QStringLiteral("01"), QStringLiteral("10"));
    TOrderTabServices services;
    services.Store = [this] { return FStore.get(); };
    QWidget window;
    window.resize(940, 951);
    auto* tab = new TfrmOnProgress(&window, services);
    tab->setGeometry(0, 0, 940, 951);
    tab->fnActions().fnLinks().MessagePopUp = [this](const QString& ATitle, const QString& AMessage) {
        FPopUps << ATitle + u'|' + AMessage;
    };
    window.show();
    tab->RefreshOrder();
    ASSERT_EQ(tab->fnOrderList()->ReceptWaitCount(), 1);
    ASSERT_EQ(tab->fnOrder().FOrdNo, QStringLiteral("E1"));
    ASSERT_EQ(tab->fnButtons()->fnPage(), bpBeforeAccept);

    prMouseClick(tab->fnButtons()->fnButton(QStringLiteral("btnAccept")));

    ASSERT_EQ(fnBodies(cAcceptPath).size(), 1);
    EXPECT_EQ(fnDataBody(cAcceptPath).value(QStringLiteral("ord_no")).toString(), QStringLiteral("E1"));
    EXPECT_EQ(fnStored(QStringLiteral("E1"))->OrderLocation(), olProgress);
    EXPECT_EQ(tab->fnOrderList()->ReceptWaitCount(), 0);
    EXPECT_EQ(tab->fnOrderList()->ProgressCount(), 1);
    EXPECT_EQ(FReceipts->FJobs, QStringList{QStringLiteral("0 E1")});
    EXPECT_TRUE(FPopUps.isEmpty());
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("on_progress_accepted_from_the_tab")));
}

} // namespace
