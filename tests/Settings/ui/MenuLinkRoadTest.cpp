#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uPrinterSettingsFile.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Server/uCheckKitchenPrinterMenuLinkThread.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Settings/ui/uKitchenPrinterMenuLink.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/Settings/SettingsTestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

// Builds one menu record in the shape of the service's menu reply: shop P0001, the name equal to
// the id, the group name equal to the group id, and the meal-ticket flag "0".
QJsonObject fnMenu(const char* AMenuId, const char* AGroupId)
{
    return { { QStringLiteral("patsto_no"), QStringLiteral("P0001") }, { QStringLiteral("menu_id"), QString::fromLatin1(AMenuId) },
        { QStringLiteral("menu_nm"), QString::fromLatin1(AMenuId) }, { QStringLiteral("menu_grp_id"), QString::fromLatin1(AGroupId) },
        { QStringLiteral("menu_grp_nm"), QString::fromLatin1(AGroupId) }, { QStringLiteral("meal_tckt_menu_yn"), QStringLiteral("0") } };
}

// Stands in for the main window and the management tab: after the check
// dropped links, it rewrites the file from the store and tells the open
// screen.
class TMainWindowStandIn final : public QObject
{
public:
    explicit TMainWindowStandIn(THandle AScreen)
        : FScreen(AScreen)
    {
    }
    THandle fnHandle() const { return FReceiver.fnHandle(); }
    int FRefreshes = 0;

protected:
    // Only WM_REFRESHMENULINK is handled here; every other event goes to QObject::event so normal
    // object handling is kept.
    bool event(QEvent* AEvent) override
    {
        if (int(AEvent->type()) != WM_REFRESHMENULINK)
            return QObject::event(AEvent);
        ++FRefreshes;
        // The file is rewritten from gGlobalList before the screen is told. When the screen
        // reloads, both the file and the store already lack the pruned link.
        fnSavePrinterMenuLinks(gGlobalList->PrinterList());
        fnPostMessage(FScreen, WM_REFRESHMENULINK);
        return true;
    }

private:
    THandle FScreen;
    // The check thread is started with this receiver's handle, so its refresh message is expected
    // to arrive through event() above.
    TMessageReceiver FReceiver { this };
};

// Tick, save, file and store; the menu leaves the service's book; the check
// prunes the link, the main window rewrites the file, the screen reloads.
TEST(MenuLinkRoadTest, ThroughTheCheck)
{
    TSettingsScreenEnv screenEnv;
    TSimulatorLink link;
    QString error;
    ASSERT_TRUE(link.fnStart(QString(), error)) << error.toStdString();
    screenEnv.prSignIn(QStringLiteral("12345678900001"));
    TPrinterSetting kitchen = fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM1"));
    kitchen.DeliCheck_Kitchen = true;
    kitchen.MenuLinkYN = true;
    screenEnv.prSetSlots({ kitchen });
    link.FSimulator.fnOrderBook().prSetMenus({ fnMenu("M1", "G1"), fnMenu("M2", "G1") });
    TRequestHttpThread requests(0);
    requests.prStart();

    TfrmKitchendPrinterMenuLink screen(nullptr);
    screen.show();
    // Three rows means one group row for G1 plus one row for each of M1 and M2. Row 1 is therefore
    // M1, which is why the saved list below holds only M1.
    ASSERT_TRUE(fnWaitUntil([&] { return screen.Rules().Rows().size() == 3; }, std::chrono::seconds(60)));
    screen.Rules().ClickRow(1);
    int checks = 0;
    // The hook replaces the real check start, so saving only counts one call here; the real check
    // is started by hand further down.
    screen.FStartMenuLinkCheck = [&checks] { ++checks; };
    // Accepts the popup that the save shows, so Img_SaveClick can return.
    prWhen([] { return !gMessagePopUp.isNull() && gMessagePopUp->isVisible(); }, [] { gMessagePopUp->accept(); });
    screen.Img_SaveClick();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(screenEnv.fnSlotNode(0)["MenuLink"]["12345678900001"]["MenuList"],
        TJson::parse(R"([{"PatStoNo":"P0001","MenuID":"M1"}])"));

    // With M1 gone from the order book, the saved link to M1 no longer matches any menu the
    // service reports.
    link.FSimulator.fnOrderBook().prSetMenus({ fnMenu("M2", "G1") });
    TMainWindowStandIn mainWindow(screen.fnHandle());
    TCheckKitchenPrinterMenuLinkThread check;
    check.prStart(mainWindow.fnHandle());
    ASSERT_TRUE(fnWaitUntil([&] { return screen.Rules().PrinterSettingList().at(0).MenuLinkList.isEmpty(); },
        std::chrono::seconds(60)));
    check.prStop();
    EXPECT_EQ(mainWindow.FRefreshes, 1);
    EXPECT_EQ(screenEnv.fnSlotNode(0)["MenuLink"]["12345678900001"]["MenuList"], TJson::array());
    EXPECT_TRUE(gGlobalList->PrinterList().at(0).MenuLinkList.isEmpty());
    requests.prStop();
}

} // namespace
