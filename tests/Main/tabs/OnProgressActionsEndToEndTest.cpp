#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include <QJsonObject>

#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Main/tabs/uOnProgressButtons.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Main/tabs/uOrderPanel.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/Main/tabs/OnProgressActionsSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

const QString cAcceptPath = QStringLiteral("/o2o/shop/pu/requestOrderAccept");
const QString cCallPath = QStringLiteral("/o2o/shop/pu/requestAgentDeliveryCall");

// The word a card shows for its order's state, in time or overdue.
QString fnCardWord(const TOrderPanel* APanel)
{
    return APanel->fnView().Gauge ? APanel->fnView().Circle2 : APanel->fnView().StateLine2;
}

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

// Staff call a rider for a delivery order whose cooking is finished: the
// service takes the call, so the card says the call is under way and no
// longer offers a second call; the order stays cooked, here and in the
// service's book.
TEST_F(TOnProgressActionsFixture, CallingARiderAfterCookingShowsTheCallOnTheCard)
{
    prSetAgents({fnAgent("30001", "바로고", "01")});
    prPutOrder(QStringLiteral("C1"), QStringLiteral("01"), QStringLiteral("30"),
               [](TOrder& AOrder) { AOrder.FDelvProgStatCd = QStringLiteral("00"); });
    TOrderTabServices services;
    services.Store = [this] { return FStore.get(); };
    QWidget window;
    window.resize(940, 951);
    auto* tab = new TfrmOnProgress(&window, services);
    tab->setGeometry(0, 0, 940, 951);
    TOnProgressLinks& links = tab->fnActions().fnLinks();
    links.MessagePopUp = [this](const QString& ATitle, const QString& AMessage) { FPopUps << ATitle + u'|' + AMessage; };
    links.Dialogs.SelectDeliveryMultiManual = [this](const TOrder&) {
        FDialogs.push_back("SelectDeliveryMultiManual");
        return TRiderCallChoice{mrOk, 1, QStringLiteral("30001"), QStringLiteral("5")};
    };
    window.show();
    tab->RefreshOrder();
    ASSERT_EQ(tab->fnOrder().FOrdNo, QStringLiteral("C1"));
    TImage* call = tab->fnButtons()->fnButton(QStringLiteral("btnDelivery"));
    ASSERT_TRUE(call->isVisible() && call->isEnabled());
    ASSERT_EQ(fnCardWord(tab->fnOrderList()->fnPanel(QStringLiteral("C1"))), QStringLiteral("호출대기"));

    prMouseClick(call);

    ASSERT_EQ(fnBodies(cCallPath).size(), 1);
    EXPECT_EQ(FDialogs, std::vector<std::string>{"SelectDeliveryMultiManual"});
    EXPECT_TRUE(FPopUps.isEmpty());
    const std::unique_ptr<TOrder> stored = fnStored(QStringLiteral("C1"));
    EXPECT_EQ(stored->OrdProgStatCd(), QStringLiteral("30"));
    EXPECT_EQ(stored->FDelvProgStatCd, QStringLiteral("01"));
    EXPECT_EQ(stored->FDelvAgentCd, QStringLiteral("30001"));
    EXPECT_EQ(stored->FDeliveryId, QStringLiteral("DC1"));
    EXPECT_EQ(stored->OrderLocation(), olProgress);
    const QList<TReceivedMessage> messages = fnMainWindowMessages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const TReceivedMessage& AMessage) { return AMessage.FMsg == WM_REFRESHALLORDER; }));

    tab->RefreshOrder();
    EXPECT_EQ(tab->fnOrder().FOrdNo, QStringLiteral("C1"));
    EXPECT_EQ(fnCardWord(tab->fnOrderList()->fnPanel(QStringLiteral("C1"))), QStringLiteral("호출중"));
    EXPECT_FALSE(tab->fnButtons()->fnButton(QStringLiteral("btnDelivery"))->isVisible());

    const std::optional<QJsonObject> book = FLink.FSimulator.fnOrderBook().fnOrder(QStringLiteral("C1"));
    ASSERT_TRUE(book);
    const QJsonObject baseInfo = book->value(QStringLiteral("baseInfo")).toObject();
    EXPECT_EQ(baseInfo.value(QStringLiteral("ord_prog_stat_cd")).toString(), QStringLiteral("30"));
    EXPECT_EQ(baseInfo.value(QStringLiteral("delv_prog_stat_cd")).toString(), QStringLiteral("01"));
    EXPECT_EQ(baseInfo.value(QStringLiteral("delv_agnt_cd")).toString(), QStringLiteral("30001"));
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("on_progress_rider_called_after_cooking")));
}

} // namespace
