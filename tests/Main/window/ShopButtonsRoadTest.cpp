/*
 * Drives the main window's title-bar buttons against a simulator seeded with demo menus, with the
 * real sold-out and nearby-delivery screens registered as its pop-ups. Each other context callback
 * is a stub that returns true or does nothing. The screens run modally, so each test queues its
 * steps with prWhen before clicking. Every step fires once its condition holds and may queue the
 * next one, so each action waits for the simulator's reply to the one before it. Results are read
 * back from the simulator's books and request logs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Main/window/uMainWindowPopUps.h"
#include "Agent/Main/window/uQXAgentMain.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Shop/ui/uMenuTempStop.h"
#include "Agent/Shop/ui/uNearbyDeliveryOrder.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimDeliveryDistanceBook.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

constexpr std::chrono::seconds cDeadline(60);

// The title bar's sold-out and nearby-delivery buttons open their screens as
// the program registers them, against the simulator over loopback HTTPS.
class ShopButtonsRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // Starts the simulator link; the error text is shown if it fails.
        ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
        FLink.FSimulator.fnOrderBook().prLoadDemoMenus();
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gApplicationMode = amPCA;
        gRunModeRelogin = false;
        FRequests.prStart();
        TMainWindowContext context;
        context.FLogout = [] { return true; };
        context.FNetworkAlive = [] { return true; };
        context.FIsPushMode = [] { return true; };
        context.FTerminateApplication = [] {};
        context.FDisconnectWebSocket = [](bool) {};
        context.FRequestOrderList = [](const TRequestOrder&) {};
        // Only these two pop-ups are registered, which is all the tests open.
        context.FPopUps[pkMenuTempStop] = fnCreateMenuTempStop;
        context.FPopUps[pkNearbyDeliveryOrder] = fnCreateNearbyDeliveryOrder;
        FWindow = std::make_unique<TfrmQXAgentMain>(std::move(context));
        FWindow->show();
        FWindow->FormShow();
    }

    void TearDown() override
    {
        // The window is destroyed while gRunModeRelogin is true; the flag then returns to false,
        // the value SetUp gives it.
        gRunModeRelogin = true;
        FWindow.reset();
        gRunModeRelogin = false;
        FRequests.prStop();
    }

    // Returns the sldot_yn value of the menu with this id, or an empty string when no menu
    // matches.
    QString fnMenuState(const char* id)
    {
        for (const QJsonValue& menu : FLink.FSimulator.fnOrderBook().fnMenus())
            if (menu.toObject().value(QStringLiteral("menu_id")).toString() == QLatin1String(id))
                return menu.toObject().value(QStringLiteral("sldot_yn")).toString();
        return QString();
    }

    // A button of the title bar, known by its picture.
    TImage* fnTitleButton(const QString& picture) const
    {
        // Returns the first image whose resource name matches, or nullptr, which the tests assert
        // against.
        for (TImage* image : FWindow->findChildren<TImage*>())
            if (image->ResName() == picture)
                return image;
        return nullptr;
    }

    TTestDir FDir;
    TScopedEnv FRuntime{"XDG_RUNTIME_DIR", FDir.fnPath().chopped(1).toLocal8Bit()};
    TScopedEnv FData{"XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toLocal8Bit()};
    TSimulatorLink FLink;
    // Started in SetUp and stopped in TearDown after the window is gone.
    TRequestHttpThread FRequests{0};
    std::unique_ptr<TfrmQXAgentMain> FWindow;
};

// Accepts the next confirmation of the kind once it shows.
template <class TConfirm>
void prAcceptNext()
{
    // Must be queued before the click that opens the confirmation, since that confirmation runs
    // modally.
    prWhen([] { return qobject_cast<TConfirm*>(QApplication::activeModalWidget()) != nullptr; },
        [] { qobject_cast<TConfirm*>(QApplication::activeModalWidget())->accept(); });
}

TEST_F(ShopButtonsRoad, MenuSoldOutAndBackOnSaleFromTheTitleBar)
{
    QStringList states;
    // Runs once the sold-out screen is the active modal widget and its grid is visible.
    prWhen([] { return gfrmMenuTempStop && QApplication::activeModalWidget() == gfrmMenuTempStop && gfrmMenuTempStop->grdSoldoutList->isVisible(); }, [&] {
        TfrmMenuTempStop* screen = gfrmMenuTempStop;
        int row = -1;
        // Finds the row whose column 4 reads M001; the last match wins, and the row stays -1 if
        // none matches.
        for (int index = 0; index < screen->grdSoldoutList->rowCount(); ++index)
            if (screen->grdSoldoutList->item(index, 4)->text() == QLatin1String("M001"))
                row = index;
        // Each click on column 2 toggles the menu and asks for confirmation, so an accept is
        // queued first. States are read after each click and are expected to be "1" and then "0".
        prAcceptNext<TfrmMenuTempStopConfirm>();
        screen->grdSoldoutListClickCell(row, 2);
        states.append(fnMenuState("M001"));
        prAcceptNext<TfrmMenuTempStopConfirm>();
        screen->grdSoldoutListClickCell(row, 2);
        states.append(fnMenuState("M001"));
        // Closing the screen clears gfrmMenuTempStop, which the final wait checks.
        screen->Img_CloseClick();
    });
    TImage* button = fnTitleButton(QStringLiteral("IMG_MENU_SOLD_OUT_OFF"));
    ASSERT_NE(button, nullptr);
    prMouseClick(button);
    ASSERT_TRUE(fnWaitUntil([&] { return states.size() == 2 && !gfrmMenuTempStop; }, cDeadline));
    EXPECT_EQ(states, (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
}

TEST_F(ShopButtonsRoad, NearbyLimitClearedAndSetFromTheTitleBar)
{
    TfrmNearbyDeliveryOrder* screen = nullptr;
    const auto open = [] { return qobject_cast<TfrmNearbyDeliveryOrder*>(QApplication::activeModalWidget()); };
    // The nested waits expect this count to reach 2 after the first save and 3 after the second.
    const auto queries = [this] { return FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/pu/requestDeliveryDistanceInfoForPca")).size(); };
    QString shown;
    QString expected;
    // The limit in force is cleared; once the screen shows no limit, one is
    // set; once the screen shows it, the simulator's times are read.
    prWhen([&] { return open() && open()->Pan_Setting->isVisible(); }, [&] {
        screen = open();
        // Chooses no limit, then saves with the confirmation accepted.
        screen->Img_UsedMouseDown(false);
        prAcceptNext<TfrmNearbyDeliveryOrderConfirm>();
        screen->Img_SaveClick();
        // Queued inside the action, so it waits for the reload after the clearing save and for the
        // "unused" image to show tag 1.
        prWhen([&] { return open() && queries() == 2 && fnImageTag(screen->Img_Unused) == 1 && screen->Img_Unused->isEnabled(); }, [&] {
            screen->Img_UsedMouseDown(true);
            // This choice must end up as the stored limit of 1500 that the final check expects.
            screen->Img_DistanceMouseDown(1);
            prAcceptNext<TfrmNearbyDeliveryOrderConfirm>();
            screen->Img_SaveClick();
            prWhen([&] { return open() && queries() == 3 && screen->Pan_Setting_Result->isVisible(); }, [&] {
                // Builds the expected line from the change and end times the simulator stored for
                // shop P0001.
                const QJsonObject stored = FLink.FSimulator.fnDeliveryDistanceBook().fnDistance(QStringLiteral("P0001"));
                expected = fnNearbyResultLine(stored.value(QStringLiteral("delv_dist_chg_dttm")).toString(),
                    stored.value(QStringLiteral("delv_dist_end_dttm")).toString());
                shown = screen->Lb_Setting_Result->text();
                // Cancelling closes the screen, so open() becomes null and the final wait can end.
                screen->Img_CancelClick();
            });
        });
    });
    TImage* button = fnTitleButton(QStringLiteral("IMG_NEARBY_DELIVERY_ORDER_OFF"));
    ASSERT_NE(button, nullptr);
    prMouseClick(button);
    ASSERT_TRUE(fnWaitUntil([&] { return !shown.isEmpty() && !open(); }, cDeadline));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(FLink.FSimulator.fnDeliveryDistanceBook().fnDistance(QStringLiteral("P0001")).value(QStringLiteral("delv_dist_lmt")).toInt(), 1500);
    // Two change requests: one clears the limit and one sets it.
    EXPECT_EQ(FLink.FSimulator.fnRequests(QStringLiteral("/o2o/shop/pu/requestDeliveryDistanceChangeForPca")).size(), 2);
}

} // namespace
