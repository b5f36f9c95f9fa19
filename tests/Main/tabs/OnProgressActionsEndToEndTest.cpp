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
    QWidget window;
    auto* tab = fnOpenTab(window);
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
    QWidget window;
    auto* tab = fnOpenTab(window);
    TOnProgressLinks& links = tab->fnActions().fnLinks();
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

namespace {

const QString cCallCancelPath = QStringLiteral("/o2o/shop/pu/requestAgentDeliveryCancel");
const QString cCancelPath = QStringLiteral("/o2o/shop/pu/requestOrderCancel");

// A button of the tab's button area that staff can press.
bool fnUsable(TfrmOnProgress* ATab, const char* AName)
{
    const TImage* button = ATab->fnButtons()->fnButton(QString::fromLatin1(AName));
    return button->isVisible() && button->isEnabled();
}

QString fnBooked(TSimulatorLink& ALink, const QString& AOrdNo, const char* AKey)
{
    const std::optional<QJsonObject> book = ALink.FSimulator.fnOrderBook().fnOrder(AOrdNo);
    return book ? book->value(QStringLiteral("baseInfo")).toObject().value(QLatin1String(AKey)).toString() : QString();
}

} // namespace

// A rider called for a delivery order whose cooking is finished can be
// called off again, and the order can be cancelled, as when the call was
// made while it cooked: staff call, call off, then cancel the order.
TEST_F(TOnProgressActionsFixture, ARiderCalledAfterCookingIsCalledOffAndTheOrderCancelled)
{
    prSetAgents({fnAgent("30001", "바로고", "01")});
    prPutOrder(QStringLiteral("C2"), QStringLiteral("01"), QStringLiteral("30"),
               [](TOrder& AOrder) { AOrder.FDelvProgStatCd = QStringLiteral("00"); });
    QWidget window;
    auto* tab = fnOpenTab(window);
    TOnProgressLinks& links = tab->fnActions().fnLinks();
    links.Dialogs.SelectDeliveryMultiManual = [](const TOrder&) {
        return TRiderCallChoice{mrOk, 1, QStringLiteral("30001"), QStringLiteral("5")};
    };
    links.Dialogs.CallCancelPopup = [this](const QString& AMessage) {
        FConfirmTexts << AMessage;
        return int(mrOk);
    };
    links.Dialogs.OrderCancelReason = [this](const TOrder&) {
        FDialogs.push_back("OrderCancelReason");
        return FCancelReason;
    };
    window.show();
    tab->RefreshOrder();
    ASSERT_EQ(tab->fnOrder().FOrdNo, QStringLiteral("C2"));
    ASSERT_TRUE(fnUsable(tab, "btnDelivery"));

    // The call: the order stays cooked, the call runs.
    prMouseClick(tab->fnButtons()->fnButton(QStringLiteral("btnDelivery")));
    ASSERT_EQ(fnBodies(cCallPath).size(), 1);
    tab->RefreshOrder();
    ASSERT_EQ(tab->fnOrder().FDelvProgStatCd, QStringLiteral("01"));
    ASSERT_EQ(tab->fnOrder().OrdProgStatCd(), QStringLiteral("30"));
    EXPECT_EQ(tab->fnButtons()->fnPage(), bpAfterAccept);
    EXPECT_TRUE(fnUsable(tab, "btnDeliveryCallCancel"));
    EXPECT_TRUE(fnUsable(tab, "btnOrderCancelAfter"));
    EXPECT_TRUE(fnUsable(tab, "btnFinish"));
    EXPECT_FALSE(tab->fnButtons()->fnButton(QStringLiteral("btnDelivery"))->isVisible());
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("on_progress_rider_called_after_cooking_can_be_called_off")));

    // The call called off: the service and the store forget the agency, and
    // the tab offers a new call.
    if (fnUsable(tab, "btnDeliveryCallCancel"))
        prMouseClick(tab->fnButtons()->fnButton(QStringLiteral("btnDeliveryCallCancel")));
    ASSERT_EQ(fnBodies(cCallCancelPath).size(), 1);
    EXPECT_EQ(FConfirmTexts, QStringList{QStringLiteral("배달기사 호출을 취소하시겠습니까?")});
    std::unique_ptr<TOrder> stored = fnStored(QStringLiteral("C2"));
    EXPECT_EQ(stored->OrdProgStatCd(), QStringLiteral("30"));
    EXPECT_EQ(stored->FDelvProgStatCd, QStringLiteral("30"));
    EXPECT_TRUE(stored->FDelvAgentCd.isEmpty());
    EXPECT_EQ(fnBooked(FLink, QStringLiteral("C2"), "delv_prog_stat_cd"), QStringLiteral("30"));
    tab->RefreshOrder();
    EXPECT_TRUE(fnUsable(tab, "btnDelivery"));
    EXPECT_TRUE(fnUsable(tab, "btnOrderCancelAfter"));
    EXPECT_FALSE(tab->fnButtons()->fnButton(QStringLiteral("btnDeliveryCallCancel"))->isVisible());
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("on_progress_rider_call_called_off_after_cooking")));

    // The order cancelled: it leaves the tab.
    if (fnUsable(tab, "btnOrderCancelAfter"))
        prMouseClick(tab->fnButtons()->fnButton(QStringLiteral("btnOrderCancelAfter")));
    EXPECT_EQ(FDialogs, std::vector<std::string>{"OrderCancelReason"});
    ASSERT_EQ(fnBodies(cCancelPath).size(), 1);
    EXPECT_EQ(fnStored(QStringLiteral("C2"))->OrgOrdProgStatCd(), QStringLiteral("90"));
    EXPECT_EQ(fnBooked(FLink, QStringLiteral("C2"), "ord_prog_stat_cd"), QStringLiteral("90"));
    EXPECT_TRUE(FPopUps.isEmpty()) << FPopUps.join(u'\n').toStdString();
    tab->RefreshOrder();
    EXPECT_EQ(tab->fnOrderList()->ProgressCount(), 0);
}
