/*
 * Widget tests of the printer-settings screen and the kitchen-printer menu-link screen.
 * PrinterSetScreenTest checks each slot's connection page, the layout of the port picker, the
 * drop-down pickers and the IP keypad. MenuLinkScreenTest replaces the screen's request sender
 * with a stub that answers at once from canned JSON and records each request. It also replaces the
 * check start with a counter. Those tests cover ticking, saving, refreshing, closing and moving
 * between printers while links are unsaved.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Settings/ui/uKitchenPrinterMenuLink.h"
#include "Agent/Settings/ui/uKitchenPrinterMenuLinkConfirm.h"
#include "Agent/Settings/ui/uPrinterSet.h"
#include "tests/Settings/SettingsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

class PrinterSetScreenTest : public ::testing::Test
{
protected:
    // Pages turns on the global shop-meal flag; resetting it here keeps it from leaking into later
    // tests.
    ~PrinterSetScreenTest() override { gShopMealSpclStoYN = false; }

    TSettingsScreenEnv FScreen;
};

// The port picker is the short field of its underline's picture, starting
// where the speed picker below it starts: its value and arrow over the line,
// the search button after it.
TEST_F(PrinterSetScreenTest, ThePortPickerLinesUpWithTheSpeedPicker)
{
    FScreen.prSetSlots({ fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM3")) });
    TfrmPrinterSet screen(nullptr);
    screen.show();
    const TPrinterConnectionArea* area = screen.FConnection;
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("PrinterSet_Serial_Lines")));
    // Where a picture is drawn, in the page's terms.
    const auto drawn = [](const TImage* AImage) { return AImage->fnPictureRect().translated(AImage->pos()); };
    const QRect portLine = drawn(area->Img_Comport_Line);
    const QRect speedLine = drawn(area->Img_BaudRate_Line);
    EXPECT_EQ(portLine.left(), speedLine.left());
    // The port line is drawn at its resource picture's natural size, not stretched.
    EXPECT_EQ(portLine.size(), fnResourcePicture(area->Img_Comport_Line->ResName()).deviceIndependentSize().toSize())
        << "the short line at its own size";
    EXPECT_EQ(area->LB_PPortValue->x(), portLine.left());
    EXPECT_LE(area->LB_PPortValue->geometry().right(), area->Img_ComPortSelect->x());
    EXPECT_EQ(area->Img_ComPortSelect->geometry().right(), portLine.right());
    EXPECT_GT(area->Img_ComPrintSearch->x(), portLine.right());
    EXPECT_LT(area->Img_ComPrintSearch->x(), area->Img_BaudRateSelect->x()) << "beside the field";
}

TEST_F(PrinterSetScreenTest, Pages)
{
    TPrinterSetting serial = fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM3"));
    serial.DeliCheck_Kitchen = true;
    // The customer count 2 is expected to appear in FCount[0].
    serial.DeliCount_custom = 2;
    TPrinterSetting usb = fnUsedSlot(QStringLiteral("USB"), QStringLiteral("qxcapture"));
    usb.GenericPrinter = true;
    TPrinterSetting network = fnUsedSlot(QStringLiteral("NET"), QStringLiteral("192.168.0.20"), 9100);
    FScreen.prSetSlots({ serial, usb, network });
    // Set before the screen is built, so its shop-meal controls exist and can be shown.
    gShopMealSpclStoYN = true;
    TfrmPrinterSet screen(nullptr);
    screen.show();

    EXPECT_TRUE(screen.FUseArea->isVisible());
    EXPECT_EQ(screen.FConnection->PC_PrintDiv->currentIndex(), int(cpPort));
    EXPECT_EQ(screen.FConnection->LB_PPortValue->text(), QStringLiteral("COM3"));
    EXPECT_EQ(screen.FCount[0]->text(), QStringLiteral("2"));
    EXPECT_TRUE(screen.FCountBox[2]->isVisible());
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("PrinterSet_Serial")));

    // Choosing the second slot shows the USB page. Because that slot is a generic printer, the
    // type label reads "일반 프린터".
    prMousePress(screen.Img_Print[1]);
    EXPECT_EQ(screen.FConnection->PC_PrintDiv->currentIndex(), int(cpUSB));
    EXPECT_EQ(screen.FConnection->LB_USBPrintTypeValue->text(), QStringLiteral("일반 프린터"));
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("PrinterSet_USB")));

    prMousePress(screen.Img_Print[2]);
    EXPECT_EQ(screen.FConnection->PC_PrintDiv->currentIndex(), int(cpNetwork));
    // The fourth IP field shows the last part of 192.168.0.20.
    EXPECT_EQ(screen.FConnection->ED_IP[3]->text(), QStringLiteral("20"));
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("PrinterSet_Network")));

    for (const auto& [tab, name] : { std::pair { screen.Img_Packaging, "Packaging" }, std::pair { screen.Img_ShopMeal, "ShopMeal" } }) {
        prMousePress(tab);
        EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("PrinterSet_Tab_") + QString::fromUtf8(name)));
    }
    EXPECT_TRUE(screen.FCheck[11]->isVisible());

    // A fourth slot, given no setting here, counts as unused, so the use area hides.
    prMousePress(screen.Img_Print[3]);
    EXPECT_FALSE(screen.FUseArea->isVisible());
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("PrinterSet_Unused")));
}

TEST_F(PrinterSetScreenTest, PickerOpensChoosesAndClosesOnAPressElsewhere)
{
    FScreen.prSetSlots({ fnUsedSlot(QStringLiteral("COM"), QStringLiteral("COM1")) });
    TfrmPrinterSet screen(nullptr);
    screen.show();
    prMousePress(screen.FConnection->Img_BaudRateSelect);
    // Opening the baud-rate picker makes it the owner of the shared grid, which lists nine speeds.
    ASSERT_EQ(screen.Pan_Grid->Owner(), TPrinterConnectionArea::pkBaudRate);
    EXPECT_EQ(screen.Pan_Grid->grdList->rowCount(), 9);
    EXPECT_TRUE(fnSaveScreenshot(&screen, QStringLiteral("PrinterSet_PickerOpen")));
    // A press on a disabled control elsewhere closes it too.
    screen.Img_PrintTest->setEnabled(false);
    prMousePress(screen.Img_PrintTest);
    EXPECT_EQ(screen.Pan_Grid->Owner(), TDropDownPicker::cNoOwner);
    screen.Img_PrintTest->setEnabled(true);

    prMousePress(screen.FConnection->Img_BaudRateSelect);
    QTableWidget* grid = screen.Pan_Grid->grdList;
    // Row 6 is 115200. The choice updates both the label and the selected slot, and the picker
    // closes.
    Q_EMIT grid->cellClicked(6, 0);
    EXPECT_EQ(screen.FConnection->LB_BaudRateValue->text(), QStringLiteral("115200"));
    EXPECT_EQ(screen.Rules().SelectedSlot().BaudRate, QStringLiteral("115200"));
    EXPECT_FALSE(screen.Pan_Grid->isVisible());

    // The same grid serves the USB type picker, where row 1 sets GenericPrinter.
    prMousePress(screen.FConnection->Img_USB);
    prMousePress(screen.FConnection->Img_USBPrintTypeSelect);
    Q_EMIT grid->cellClicked(1, 0);
    EXPECT_TRUE(screen.Rules().SelectedSlot().GenericPrinter);
}

TEST_F(PrinterSetScreenTest, KeypadMovesAlongTheAddress)
{
    FScreen.prSetSlots({ fnUsedSlot(QStringLiteral("NET")) });
    TfrmPrinterSet screen(nullptr);
    screen.show();
    // The window must be active for ED_IP[0] to take focus before keys are sent.
    QApplication::setActiveWindow(&screen);
    screen.FConnection->ED_IP[0]->setFocus();
    ASSERT_TRUE(fnWaitUntil([&] { return screen.FConnection->ED_IP[0]->hasFocus(); }));
    // "127" fills the first part and focus moves on; "001" fills the second part, and focus moves
    // to the third.
    for (const char* key : { "1", "2", "7", "0", "0", "1" })
        screen.FConnection->prKeypad(QString::fromLatin1(key));
    EXPECT_EQ(screen.FConnection->ED_IP[0]->text(), QStringLiteral("127"));
    EXPECT_EQ(screen.FConnection->ED_IP[1]->text(), QStringLiteral("001"));
    EXPECT_TRUE(screen.FConnection->ED_IP[2]->hasFocus());
    // Back on an empty part goes to the one before it.
    screen.FConnection->prKeypad(QStringLiteral("Back"));
    EXPECT_TRUE(screen.FConnection->ED_IP[1]->hasFocus());
    screen.FConnection->prKeypad(QStringLiteral("Back"));
    EXPECT_EQ(screen.FConnection->ED_IP[1]->text(), QStringLiteral("00"));
    // The slot's address joins the four parts with dots, empty parts included: "127", "00", "" and
    // "" give "127.00..".
    EXPECT_EQ(screen.Rules().SelectedSlot().Net_IP, QStringLiteral("127.00.."));
}

// The menu-link screen with its requests answered at once.
class MenuLinkScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { FScreen.prSignIn(QStringLiteral("12345678900000")); }

    std::unique_ptr<TfrmKitchendPrinterMenuLink> fnOpen()
    {
        auto screen = std::make_unique<TfrmKitchendPrinterMenuLink>(nullptr);
        TfrmKitchendPrinterMenuLink* target = screen.get();
        // The real check is not started; FChecks counts how often a save would start it.
        screen->FStartMenuLinkCheck = [this] { ++FChecks; };
        // Answers each request at once. The shop-list message gets FShopReply and every other
        // request gets FMenuReply. The request text is recorded, the reply is posted to the screen
        // as a message payload, and the record is released.
        screen->FPostRequest = [this, target](std::unique_ptr<TRequestHttp>& record) {
            const QString reply = record->Msg == WM_RESPONSEPATSTOLIST ? FShopReply : FMenuReply;
            FRequests.append(record->RequestStr);
            fnPostMessage(target->fnHandle(), record->Msg, 0, 0, fnMakePayload(reply));
            record.reset();
        };
        screen->show();
        return screen;
    }

    TSettingsScreenEnv FScreen;
    // The first shop name carries markup so tests can check that it is shown as text. The second
    // name is long.
    QString FShopReply = QStringLiteral(
        R"({"dlt_patstoMbrId":[{"patsto_nm":"<b>본점</b>","patsto_no":"P1"},{"patsto_nm":"아주 긴 이름의 두 번째 가게","patsto_no":"P2"}]})");
    // Three menus in two groups give five rows: group A, M1, M2, group B, M3.
    QString FMenuReply = QStringLiteral(R"({"dma_error":{"resultCode":"000"},"dlt_menuSoldOut":[
        {"menu_grp_id":"A","menu_grp_nm":"밥","menu_id":"M1","menu_nm":"비빔밥","meal_tckt_menu_yn":"0"},
        {"menu_grp_id":"A","menu_grp_nm":"밥","menu_id":"M2","menu_nm":"김밥","meal_tckt_menu_yn":"0"},
        {"menu_grp_id":"B","menu_grp_nm":"면","menu_id":"M3","menu_nm":"라면","meal_tckt_menu_yn":"0"}]})");
    QStringList FRequests;
    int FChecks = 0;
};

TPrinterSetting fnKitchen(const QString& AName)
{
    TPrinterSetting slot = fnUsedSlot(QStringLiteral("COM"), AName);
    slot.DeliCheck_Kitchen = true;
    slot.MenuLinkYN = true;
    return slot;
}

TEST_F(MenuLinkScreenTest, NoPrinterToLink)
{
    auto screen = fnOpen();
    // Two requests, the shop list and the first shop's menus, mean the screen has finished
    // loading.
    ASSERT_TRUE(fnWaitUntil([&] { return FRequests.size() == 2; }));
    // With no kitchen slot, the main panel stays hidden until use is switched on. It then shows
    // the no-printer panel, with Save disabled.
    EXPECT_FALSE(screen->Pan_Main->isVisible());
    prMousePress(screen->Img_Use_On);
    EXPECT_TRUE(screen->Pan_Main->isVisible());
    EXPECT_TRUE(screen->FNoPrinterPanel->isVisible());
    EXPECT_FALSE(screen->Img_Save->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("MenuLink_NoPrinter")));
}

TEST_F(MenuLinkScreenTest, TickSaveAndRefresh)
{
    FScreen.prSetSlots({ fnKitchen(QStringLiteral("COM1")), fnKitchen(QStringLiteral("COM2")) });
    auto screen = fnOpen();
    ASSERT_TRUE(fnWaitUntil([&] { return screen->grdMenuList->rowCount() == 5; }));
    // The menu request asks for shop P1 with no group and no search text.
    EXPECT_EQ(FRequests.at(1), QStringLiteral(R"({"dma_para":{"patsto_no":"P1","menu_grp_id":"","menu_search":"","group_div_cd":0,"pos_div_cd":"1"}})"));
    EXPECT_TRUE(screen->Lb_Patsto->isVisible());
    // The group row ticks its menus.
    Q_EMIT screen->grdMenuList->cellClicked(0, 0);
    EXPECT_TRUE(screen->Img_Save->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("MenuLink_GroupTicked")));
    // The shop names in the printer rows are text, not markup.
    auto* row = qobject_cast<QLabel*>(screen->grdPrinterList->cellWidget(0, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->text().contains(QStringLiteral("연결메뉴 2개")));

    QString shown;
    prWhen([] { return !gMessagePopUp.isNull() && gMessagePopUp->isVisible(); }, [&shown] {
        shown = gMessagePopUp->lblMsg->text();
        gMessagePopUp->accept();
    });
    // Saving shows the confirmation text, starts one check, disables Save, and writes both P1
    // menus under the signed-in number.
    screen->Img_SaveClick();
    EXPECT_EQ(shown, QStringLiteral("메뉴 연결 설정이 저장되었습니다."));
    EXPECT_EQ(FChecks, 1);
    EXPECT_FALSE(screen->Img_Save->isEnabled());
    const TJson link = FScreen.fnSlotNode(0)["MenuLink"]["12345678900000"];
    EXPECT_EQ(link, TJson::parse(R"({"MenuLinkYN":true,"MenuList":[{"PatStoNo":"P1","MenuID":"M1"},{"PatStoNo":"P1","MenuID":"M2"}]})"));
    EXPECT_EQ(gGlobalList->PrinterList().at(0).MenuLinkList.size(), 2);

    // A refresh drops what was not saved.
    Q_EMIT screen->grdMenuList->cellClicked(4, 1);
    EXPECT_TRUE(screen->Img_Save->isEnabled());
    fnPostMessage(screen->fnHandle(), WM_REFRESHMENULINK);
    ASSERT_TRUE(fnWaitUntil([&] { return !screen->Img_Save->isEnabled(); }));
    EXPECT_EQ(screen->Rules().PrinterSettingList().at(0).MenuLinkList.size(), 2);

    // "999" keeps the grid.
    FMenuReply = QStringLiteral(R"({"dma_error":{"resultCode":"999"}})");
    screen->prChooseShop(1);
    ASSERT_TRUE(fnWaitUntil([&] { return FRequests.size() == 3; }));
    EXPECT_EQ(screen->grdMenuList->rowCount(), 5);
}

// The menus are ticked by their pictures: no grid marks a cell as chosen
// with a focus frame, neither when the screen comes to the front nor after
// a press on a menu's name.
TEST_F(MenuLinkScreenTest, GridsDrawNoFocusFrame)
{
    FScreen.prSetSlots({ fnKitchen(QStringLiteral("COM1")) });
    auto screen = fnOpen();
    ASSERT_TRUE(fnWaitUntil([&] { return screen->grdMenuList->rowCount() == 5; }));
    screen->activateWindow();
    ASSERT_TRUE(fnWaitUntil([&] { return screen->isActiveWindow(); }));
    QTableWidget* grid = screen->grdMenuList;
    // A press and release on row 1's name column, the case the test's comment names.
    prMousePress(grid->viewport(), grid->visualRect(grid->model()->index(1, 2)).center());
    prMouseRelease(grid->viewport(), grid->visualRect(grid->model()->index(1, 2)).center());
    for (const QTableWidget* shown : screen->findChildren<QTableWidget*>()) {
        SCOPED_TRACE(shown->objectName().toStdString());
        EXPECT_FALSE(fnDrawsFocusFrame(shown));
    }
    EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("MenuLink_NoFocusFrame")));
}

// The chosen menu row is marked across the whole width of the grid, not
// only across its shown columns' designed widths.
TEST_F(MenuLinkScreenTest, TheChosenRowIsMarkedAcrossTheGrid)
{
    FScreen.prSetSlots({ fnKitchen(QStringLiteral("COM1")) });
    auto screen = fnOpen();
    ASSERT_TRUE(fnWaitUntil([&] { return screen->grdMenuList->rowCount() == 5; }));
    QTableWidget* grid = screen->grdMenuList;
    const QRect name = grid->visualRect(grid->model()->index(2, 2));
    prMousePress(grid->viewport(), name.center());
    prMouseRelease(grid->viewport(), name.center());
    ASSERT_TRUE(grid->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("MenuLink_ChosenRow")));
    // The right edge of the widest shown column must reach the viewport's width, so the selection
    // band can run across the whole grid.
    int right = 0;
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (!grid->isColumnHidden(column))
            right = std::max(right, grid->columnViewportPosition(column) + grid->columnWidth(column));
    }
    EXPECT_EQ(right, grid->viewport()->width()) << "the shown columns end where the grid's inside ends";
    // The band as drawn: the grid's last pixel column has the colour of
    // the band behind the short menu name.
    const QImage drawn = grid->viewport()->grab().toImage();
    const int middle = name.center().y();
    EXPECT_EQ(drawn.pixelColor(drawn.width() - 1, middle).name().toStdString(),
              drawn.pixelColor(name.right() - 40, middle).name().toStdString());
}

TEST_F(MenuLinkScreenTest, ShopDropDownAndConfirmViews)
{
    FScreen.prSetSlots({ fnKitchen(QStringLiteral("COM1")) });
    auto screen = fnOpen();
    ASSERT_TRUE(fnWaitUntil([&] { return screen->grdMenuList->rowCount() == 5; }));
    prMousePress(screen->Img_DownCombo_Patsto);
    ASSERT_NE(screen->Pan_PatStoList->Owner(), TDropDownPicker::cNoOwner);
    // The shop picker shows the markup characters literally.
    EXPECT_EQ(screen->Pan_PatStoList->grdList->item(0, 0)->text(), QStringLiteral("<b>본점</b>"));
    EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("MenuLink_ShopDropDown")));
    // A second press on the same arrow closes the picker.
    prMousePress(screen->Img_DownCombo_Patsto);
    EXPECT_EQ(screen->Pan_PatStoList->Owner(), TDropDownPicker::cNoOwner);

    // View 0 uses the save-and-move button image and view 1 the save-and-close image.
    for (const int32_t view : { 0, 1 }) {
        TfrmKitchenPrinterMenuLinkConfirm confirm(screen.get());
        confirm.setViewType(view);
        confirm.setMsg(QStringLiteral("변경된 메뉴 연결 설정이 있습니다."));
        confirm.show();
        EXPECT_EQ(confirm.Img_OK->ResName(), view == 0 ? QStringLiteral("IMG_SAVE_MOVE_OFF") : QStringLiteral("IMG_SAVE_CLOSE_OFF"));
        EXPECT_TRUE(fnSaveScreenshot(&confirm, QStringLiteral("MenuLink_Confirm%1").arg(view)));
    }
}

// Closing with unsaved links asks; choosing not to save closes without a
// save, choosing to save writes the file.
TEST_F(MenuLinkScreenTest, CloseAsksAboutUnsavedLinks)
{
    FScreen.prSetSlots({ fnKitchen(QStringLiteral("COM1")) });
    // Each pass opens a new screen. Declining leaves no saved link; accepting saves the single
    // tick on row 1, M1.
    for (const bool save : { false, true }) {
        SCOPED_TRACE(save);
        auto screen = fnOpen();
        ASSERT_TRUE(fnWaitUntil([&] { return screen->grdMenuList->rowCount() == 5; }));
        Q_EMIT screen->grdMenuList->cellClicked(1, 1);
        bool asked = false;
        prWhen([] { return QApplication::activeModalWidget() && qobject_cast<TfrmKitchenPrinterMenuLinkConfirm*>(QApplication::activeModalWidget()); },
            [&asked, save] {
                auto* confirm = qobject_cast<TfrmKitchenPrinterMenuLinkConfirm*>(QApplication::activeModalWidget());
                // Closing must ask with view type 1, the save-and-close view.
                asked = confirm->ViewType() == 1;
                save ? confirm->accept() : confirm->reject();
            });
        screen->Img_CancelClick();
        EXPECT_TRUE(asked);
        // The screen closes as rejected whether or not the links were saved.
        EXPECT_EQ(screen->result(), int(QDialog::Rejected));
        EXPECT_EQ(gGlobalList->PrinterList().at(0).MenuLinkList.size(), save ? 1 : 0);
    }
}

// Moving to another printer with unsaved links: a save that fails keeps the
// printer and the edits; declining moves on with the edits still pending.
TEST_F(MenuLinkScreenTest, MovingWithUnsavedLinks)
{
    FScreen.prSetSlots({ fnKitchen(QStringLiteral("COM1")), fnKitchen(QStringLiteral("COM2")) });
    auto screen = fnOpen();
    ASSERT_TRUE(fnWaitUntil([&] { return screen->grdMenuList->rowCount() == 5; }));
    Q_EMIT screen->grdMenuList->cellClicked(1, 1);
    const auto confirm = [](bool save) {
        prWhen([] { return qobject_cast<TfrmKitchenPrinterMenuLinkConfirm*>(QApplication::activeModalWidget()) != nullptr; },
            [save] {
                auto* dialog = qobject_cast<TfrmKitchenPrinterMenuLinkConfirm*>(QApplication::activeModalWidget());
                save ? dialog->accept() : dialog->reject();
            });
    };
    QString shown;
    confirm(true);
    prWhen([] { return !gMessagePopUp.isNull() && gMessagePopUp->isVisible(); }, [&shown] {
        shown = gMessagePopUp->lblMsg->text();
        gMessagePopUp->accept();
    });
    // With the printer-settings store dropped, the save that the accepted confirm triggers fails
    // and shows the not-saved message.
    gPrinterSettings.reset();
    screen->prChoosePrinter(1);
    EXPECT_EQ(shown, QStringLiteral("메뉴 연결 설정이 저장되지 않았습니다."));
    // The failed save keeps printer 0 selected, and its edit stays pending with Save enabled.
    EXPECT_EQ(screen->Rules().SelectPrinter(), 0);
    EXPECT_TRUE(screen->Img_Save->isEnabled());

    confirm(false);
    // Declining moves to printer 1. Printer 0 still shows its one unsaved link, and Save stays
    // enabled.
    screen->prChoosePrinter(1);
    EXPECT_EQ(screen->Rules().SelectPrinter(), 1);
    EXPECT_EQ(screen->Rules().LinkCount(0), 1);
    EXPECT_TRUE(screen->Img_Save->isEnabled());
}

} // namespace
