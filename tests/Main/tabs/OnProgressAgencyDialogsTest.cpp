/*
 * Tests that drive the real agency, rider and robot-tray dialogs through the order actions. SetUp
 * puts the program's standard versions of three dialogs back over the fixture's scripted ones, and
 * starts a request thread so the dialogs' own requests reach the simulator. Each test schedules
 * clicks with prWhen, waiting until the right dialog is the active modal widget. It then runs one
 * action and checks the agency code and trays in the request the simulator received.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Shop/ui/uSelectDeliveryMulti.h"
#include "Agent/Shop/ui/uSelectDeliveryMultiManual.h"
#include "Agent/Shop/ui/uSelectRobotTray.h"
#include "OnProgressActionsSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Request paths on the simulator; the tests count or read the requests sent to these.
const QString cAcceptPath = QStringLiteral("/o2o/shop/pu/requestOrderAccept");
const QString cOutagePath = QStringLiteral("/o2o/shop/sh/requestDelvAgntOprStatCfrm");
const QString cPickupPath = QStringLiteral("/o2o/shop/pu/requestDeliveryOrderFee");
const QString cCallPath = QStringLiteral("/o2o/shop/pu/requestAgentDeliveryCall");

// The order actions with the agency dialogs as the program installs them,
// their requests through a request thread to the simulator's agency book.
class OnProgressAgencyDialogs : public TOnProgressActionsFixture
{
protected:
    void SetUp() override
    {
        TOnProgressActionsFixture::SetUp();
        // The owner is shown so the standard dialogs have a visible parent and can become the
        // active modal widget.
        FOwner.resize(1024, 768);
        FOwner.show();
        // Only the three agency dialogs are replaced; every other dialog keeps the fixture's
        // scripted answer.
        const TOrderDialogs standard = fnStandardOrderDialogs(&FOwner);
        TOrderDialogs& dialogs = FActions->fnLinks().Dialogs;
        dialogs.SelectDeliveryMulti = standard.SelectDeliveryMulti;
        dialogs.SelectDeliveryMultiManual = standard.SelectDeliveryMultiManual;
        dialogs.SelectRobotTray = standard.SelectRobotTray;
        // The request thread starts after the base fixture, so the simulator link is already
        // running, and it is stopped before the base teardown.
        FRequests.prStart();
    }
    void TearDown() override
    {
        FRequests.prStop();
        TOnProgressActionsFixture::TearDown();
    }

    template <class TDialog>
    static TDialog* fnActive()
    {
        // Returns null when no modal widget is active or the active one is another class.
        return qobject_cast<TDialog*>(QApplication::activeModalWidget());
    }

    QWidget FOwner;
    TRequestHttpThread FRequests{0};
};

TEST_F(OnProgressAgencyDialogs, AcceptAndCallRecordsTheChosenAgency)
{
    prSetAgents({fnAgent("10002", "바로배달", "01"), fnAgent("10004", "번개배달", "01")});
    prPutOrder(QStringLiteral("E1"), QStringLiteral("01"), QStringLiteral("10"));
    // Clicking waits for the outage-status request as well as the dialog, so the button is pressed
    // only after the dialog has made its agency query; the second button picks "10004", the second
    // agency registered.
    prWhen([this] { return fnActive<TfrmSelectDeliveryMulti>() && !FLink.FSimulator.fnRequests(cOutagePath).isEmpty(); },
           [this] { fnActive<TfrmSelectDeliveryMulti>()->btnAgent2->click(); });
    FActions->AcceptOrderProcess();
    ASSERT_EQ(fnBodies(cAcceptPath).size(), 1);
    EXPECT_EQ(fnDataBody(cAcceptPath).value(QStringLiteral("delv_agnt_cd")).toString(), QStringLiteral("10004"));
}

TEST_F(OnProgressAgencyDialogs, RobotCallRecordsTheTrayCount)
{
    // The global tray count is saved and set to 6 for this test, then restored right after the
    // action, before any ASSERT can return early.
    const int32_t trays = gRobotTrayCount.load();
    gRobotTrayCount = 6;
    prSetAgents({fnAgent("10002", "바로배달", "01"), fnAgent("94001", "로지스올", "02")});
    prPutOrder(QStringLiteral("E2"), QStringLiteral("01"), QStringLiteral("20"),
               [](TOrder& AOrder) { AOrder.SetRbtDelvYN(true); });
    prWhen([this] {
        auto* dialog = fnActive<TfrmSelectDeliveryMultiManual>();
        return dialog && dialog->btnCall->isEnabled();
    },
           [this] { fnActive<TfrmSelectDeliveryMultiManual>()->btnCall->click(); });
    // The tray dialog opens after the rider dialog's call button; choosing tray 3 and closing with
    // mrOk should send 3 as tray_count.
    prWhen([this] { return fnActive<TfrmSelectRobotTray>() != nullptr; }, [this] {
        TfrmSelectRobotTray* dialog = fnActive<TfrmSelectRobotTray>();
        dialog->prChooseTray(3);
        dialog->done(mrOk);
    });
    FActions->DeliveryProcess();
    gRobotTrayCount = trays;
    ASSERT_EQ(FLink.FSimulator.fnRequests(cPickupPath).size(), 1);
    ASSERT_EQ(fnBodies(cCallPath).size(), 1);
    const QJsonObject call = fnDataBody(cCallPath);
    EXPECT_EQ(call.value(QStringLiteral("delv_agnt_cd")).toString(), QStringLiteral("94001"));
    EXPECT_EQ(call.value(QStringLiteral("pickup_req_tm")).toString(), QStringLiteral("20"));
    EXPECT_EQ(call.value(QStringLiteral("tray_count")).toString(), QStringLiteral("3"));
}

} // namespace
