/*
 * Checks the in-progress tab against a fake order board and a fixed clock, with no server. Each
 * test puts orders on the board with prPut, makes them visible with prPublish and calls
 * RefreshOrder before it looks at the cards, the detail pane and the button page. The board also
 * records the orders whose detail the tab asked for, so a test can tell a new request from a
 * redraw of a detail already held. Screenshots are saved once the window has settled.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTableWidget>

#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Main/tabs/uOnProgressButtons.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

class OnProgressTest : public ::testing::Test
{
protected:
    OnProgressTest()
    {
        FWindow.resize(940, 951);
        // The tab takes its store and its detail requests from FBoard's services, so every order
        // it shows comes from the board.
        FTab = new TfrmOnProgress(&FWindow, FBoard.fnServices());
        FTab->setGeometry(0, 0, 940, 951);
        FWindow.show();
    }

    QLabel* fnPaneLabel(const char* AName) const
    {
        return FTab->fnDetailPane()->fnControl<QLabel>(QString::fromLatin1(AName));
    }
    TImage* fnButton(const char* AName) const { return FTab->fnButtons()->fnButton(QString::fromLatin1(AName)); }

    // Members are built in declaration order, so the fixed clock is in place before the board and
    // the tab are created.
    TFakeClock FClock{fnTabsNow()};
    TOrderBoard FBoard;
    QWidget FWindow;
    TfrmOnProgress* FTab = nullptr;
};

TEST_F(OnProgressTest, EmptyTabShowsTheNoOrderNotice)
{
    FBoard.prPublish();
    FTab->RefreshOrder();
    // With no orders the pane hides and the Label17 notice shows, while the page counter still
    // reads 1 / 1 and not 0.
    EXPECT_FALSE(FTab->fnDetailPane()->isVisible());
    EXPECT_TRUE(FTab->findChild<QLabel*>(QStringLiteral("Label17"))->isVisible());
    EXPECT_EQ(FTab->fnPageText(), QStringLiteral("1 / 1"));
    EXPECT_TRUE(fnSaveSettled(&FWindow, QStringLiteral("on_progress_empty")));
}

// Each of the four button pages, with the detail of the order that brings it.
TEST_F(OnProgressTest, EachStateGetsItsButtonPage)
{
    // Sets delivery type 02 and the given delivery progress code, which moves C1 and D1 onto the
    // bpOd pages.
    const auto ownFleet = [](const char* ADelivery) {
        return [ADelivery](TOrder& AOrder) {
            AOrder.FDelvTpCd = QStringLiteral("02");
            AOrder.FDelvProgStatCd = QString::fromLatin1(ADelivery);
            AOrder.FDelvAddrRoadNm = QStringLiteral("서울특별시 중구 세종대로 110 시청 본관 3층");
        };
    };
    // A1 carries the fields the pane is checked on below: request text with markup, member order
    // count, phone number and one menu line with an option.
    FBoard.prPut(QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("10"), 1, [](TOrder& AOrder) {
        AOrder.FDelvAddrRoadNm = QStringLiteral("서울특별시 종로구 세종대로 175");
        AOrder.FDelvAddrLotNoNm = QStringLiteral("세종로 1-68");
        AOrder.FOrdConadrNo = QStringLiteral("050-1234-5678");
        AOrder.FEtcReqPntCont = QStringLiteral("<b>덜 맵게</b> 해주세요");
        AOrder.FDelvOrdReqPntCont = QStringLiteral("문 앞에 두고 벨 눌러주세요");
        AOrder.FAgrmYN = true;
        AOrder.FMemberOrderCnt = 3;
        TOrderDetail line;
        line.MenuID = QStringLiteral("M1");
        line.MenuNm = QStringLiteral("로제 떡볶이");
        line.OrdQty = 1;
        line.OrdAmt = 14000;
        line.MenuOptions = {{QStringLiteral("치즈 추가"), QStringLiteral("1"), QStringLiteral("2000")}};
        AOrder.AddOrderDetail(line);
    });
    FBoard.prPut(QStringLiteral("B1"), QStringLiteral("02"), QStringLiteral("20"), 8,
                 [](TOrder& AOrder) { AOrder.FTcktNo = QStringLiteral("27"); });
    FBoard.prPut(QStringLiteral("C1"), QStringLiteral("01"), QStringLiteral("10"), 2, ownFleet("00"));
    FBoard.prPut(QStringLiteral("D1"), QStringLiteral("01"), QStringLiteral("20"), 9, ownFleet("00"));
    FBoard.prPublish();
    FTab->RefreshOrder();

    struct TPageCase
    {
        const char* OrdNo;
        TButtonPage Page;
        const char* Button;
        const char* Picture;
        const char* Screenshot;
    };
    // Each row pairs an order with the page its state selects, a button on that page and the
    // picture that button must show; C1 and D1 repeat the status codes of A1 and B1 but with
    // delivery type 02.
    const TPageCase cases[] = {
        // No agency this program may call: acceptance with a call is off.
        {"A1", bpBeforeAccept, "btnAcceptDelivery", "IMG_ORDER_ACCEPT_DELIVERY_DISABLE", "on_progress_before_accept"},
        {"B1", bpAfterAccept, "btnPickUp", "IMG_ORDER_ACCEPT_PICKUP_DISABLE", "on_progress_after_accept"},
        {"C1", bpOdBeforeAccept, "btnOdAccept", "IMG_ORDER_ACCEPT_OWNER_DELIVERY_OFF", "on_progress_od_before_accept"},
        {"D1", bpOdAfterAccept, "btnOdAddCookTime", "IMG_ORDER_ADD_COOKTIME_OWNER_DELIVERY_OFF",
         "on_progress_od_after_accept"},
    };
    for (const TPageCase& row : cases) {
        SCOPED_TRACE(row.OrdNo);
        // Selecting a card must also issue a detail request for it, checked through the last entry
        // of FDetailRequests.
        FTab->SetFocusOrder(QString::fromLatin1(row.OrdNo));
        EXPECT_EQ(FTab->fnOrder().FOrdNo, QString::fromLatin1(row.OrdNo));
        EXPECT_EQ(FTab->fnButtons()->fnPage(), row.Page);
        EXPECT_TRUE(fnButton(row.Button)->isVisible());
        EXPECT_EQ(fnButton(row.Button)->fnApplyResName(), QString::fromLatin1(row.Picture));
        EXPECT_EQ(FBoard.FDetailRequests.back(), QString::fromLatin1(row.OrdNo));
        EXPECT_TRUE(fnSaveSettled(&FWindow, QString::fromLatin1(row.Screenshot)));
    }
    // The customer's request is shown as it was written.
    FTab->SetFocusOrder(QStringLiteral("A1"));
    EXPECT_EQ(fnPaneLabel("lblReq_shop")->text(), QStringLiteral("<b>덜 맵게</b> 해주세요"));
    // PlainText keeps the customer's b tags as literal characters, so they are not rendered as
    // bold.
    EXPECT_EQ(fnPaneLabel("lblReq_shop")->textFormat(), Qt::PlainText);
    EXPECT_EQ(fnPaneLabel("lblMemberOrderCnt")->text(), QStringLiteral("3번째 주문 고객"));
    EXPECT_EQ(fnPaneLabel("lblTotalAmt")->text(), QStringLiteral("26,000"));
    // Pressing the phone button copies the order's contact number to the clipboard.
    prMouseClick(FTab->fnDetailPane()->fnControl<TImage>(QStringLiteral("btnCustTel")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("050-1234-5678"));
}

// The print buttons of an accepted order read as buttons one can press: a
// white plate, not the grey of a disabled picture.
TEST_F(OnProgressTest, PrintButtonsReadAsPressable)
{
    FBoard.prPut(QStringLiteral("P1"), QStringLiteral("02"), QStringLiteral("20"), 8,
                 [](TOrder& AOrder) { AOrder.FTcktNo = QStringLiteral("27"); });
    FBoard.prPublish();
    FTab->RefreshOrder();
    FTab->SetFocusOrder(QStringLiteral("P1"));
    for (const char* name : {"btnPrintCust", "btnPrintShop"}) {
        SCOPED_TRACE(name);
        TImage* button = fnButton(name);
        ASSERT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
        // The check reads the picture file the button applies, not the widget's rendering.
        const QImage picture(QStringLiteral(":/images/") + button->fnApplyResName());
        ASSERT_FALSE(picture.isNull());
        // The pixel 8 px in from the left edge at half height counts as grey when saturation is
        // under 25 and lightness is between 60 and 240: #C0C0C0 (saturation 0, lightness 192)
        // fails, white (lightness 255) passes.
        const QColor plate = picture.pixelColor(8, picture.height() / 2);
        const bool grey = plate.hslSaturation() < 25 && plate.lightness() > 60 && plate.lightness() < 240;
        EXPECT_FALSE(grey) << plate.name().toStdString();
    }
    EXPECT_TRUE(fnSaveSettled(&FWindow, QStringLiteral("on_progress_print_buttons")));
}

TEST_F(OnProgressTest, MenuLineWithThreeOptionsTakesFourRows)
{
    FBoard.prPut(QStringLiteral("M1"), QStringLiteral("02"), QStringLiteral("20"), 3, [](TOrder& AOrder) {
        TOrderDetail line;
        line.MenuID = QStringLiteral("K1");
        line.MenuNm = QStringLiteral("김밥");
        // A quantity of 1200 checks the thousands separator in the quantity column.
        line.OrdQty = 1200;
        line.OrdAmt = 4500;
        for (const char* option : {"참치", "치즈", "땡초"})
            line.MenuOptions.append({QString::fromUtf8(option), QStringLiteral("1"), QStringLiteral("500")});
        AOrder.AddOrderDetail(line);
        TOrderDetail second;
        second.MenuID = QStringLiteral("K2");
        second.MenuNm = QStringLiteral("라면");
        second.OrdQty = 1;
        second.OrdAmt = 5000;
        AOrder.AddOrderDetail(second);
    });
    FBoard.prPublish();
    FTab->RefreshOrder();
    QTableWidget* grid = FTab->fnDetailPane()->fnMenuGrid();
    // Each option adds one row under its line, so 1 + 3 rows for the first line and 1 for the
    // second give 5.
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("김밥"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("1,200"));
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("K1"));
    for (int row = 1; row <= 3; ++row) {
        // Option rows span the first three columns and start with the └ prefix; column 3 holds the
        // menu ID but stays hidden.
        EXPECT_EQ(grid->columnSpan(row, 0), 3);
        EXPECT_TRUE(grid->item(row, 0)->text().startsWith(QStringLiteral("└ ")));
    }
    EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("라면"));
    EXPECT_EQ(grid->columnSpan(4, 0), 1);
    EXPECT_TRUE(grid->isColumnHidden(3));
}

TEST(TextLineCount, ShortTextTakesOneLineAndLongTextMore)
{
    // Short text takes one line, and empty text still counts as one line when the last flag is
    // true; the long name at width 80 wraps to at least three.
    EXPECT_EQ(fnGetTextLineCount(150, QStringLiteral("김밥"), -16, false), 1);
    EXPECT_EQ(fnGetTextLineCount(150, QString(), -16, true), 1);
    const QString longName = QStringLiteral("매콤달콤 로제 크림 떡볶이 세트 와 모듬 튀김 그리고 치즈 볶음밥");
    EXPECT_GE(fnGetTextLineCount(80, longName, -16, false), 3);
}

TEST_F(OnProgressTest, AllFiltersOffEmptyTheListAndHideThePane)
{
    FBoard.prPut(QStringLiteral("F1"), QStringLiteral("01"), QStringLiteral("10"), 1);
    FBoard.prPut(QStringLiteral("F2"), QStringLiteral("02"), QStringLiteral("20"), 2);
    FBoard.prPublish();
    FTab->RefreshOrder();
    ASSERT_TRUE(FTab->fnDetailPane()->isVisible());
    // Each filter acts as a checkbox: turning filter 0 off drops F1 and switches its picture to
    // IMG_CHECKBOX_OFF.
    FTab->imgDeliveryClick(FTab->fnFilter(0));
    EXPECT_EQ(FTab->fnOrderList()->OrderCount(), 1);
    EXPECT_EQ(FTab->fnFilter(0)->fnApplyResName(), QStringLiteral("IMG_CHECKBOX_OFF"));
    FTab->imgDeliveryClick(FTab->fnFilter(1));
    FTab->imgDeliveryClick(FTab->fnFilter(2));
    EXPECT_EQ(FTab->fnOrderList()->OrderCount(), 0);
    // With every filter off the list is empty and the pane is hidden.
    EXPECT_FALSE(FTab->fnDetailPane()->isVisible());
    // Turning filter 1 back on restores only F2, which becomes the selected order.
    FTab->imgDeliveryClick(FTab->fnFilter(1));
    EXPECT_EQ(FTab->fnOrderList()->OrderCount(), 1);
    EXPECT_EQ(FTab->fnOrder().FOrdNo, QStringLiteral("F2"));
}

TEST_F(OnProgressTest, DetailNoticeRefreshesTheShownOrderAndIgnoresUnknownOnes)
{
    FBoard.prPut(QStringLiteral("N1"), QStringLiteral("02"), QStringLiteral("20"), 1);
    FBoard.prPublish();
    FTab->RefreshOrder();
    ASSERT_EQ(FBoard.FDetailRequests, std::vector<QString>({QStringLiteral("N1")}));

    prPostOrderMessage(FTab, WM_VIEWORDERDETAILS, QStringLiteral("unknown"));
    // sendPostedEvents delivers the posted notice before the check; a notice for an order the tab
    // does not list leaves N1 selected.
    QCoreApplication::sendPostedEvents(FTab);
    EXPECT_EQ(FTab->fnOrder().FOrdNo, QStringLiteral("N1"));

    FBoard.prChange(QStringLiteral("N1"), [](TOrder& AOrder) {
        AOrder.FPatstoNm = QStringLiteral("포카니 김밥 2호점");
        AOrder.SetOrdProgStatCd(QStringLiteral("30"));
    });
    FBoard.prPublish();
    prPostOrderMessage(FTab, WM_VIEWORDERDETAILS, QStringLiteral("N1"));
    // The notice for N1 redraws the pane from the board's changed copy: the new shop name and,
    // after the status change to 30, the pickup button's OFF picture.
    QCoreApplication::sendPostedEvents(FTab);
    EXPECT_EQ(fnPaneLabel("lblShopName")->text(), QStringLiteral("포카니 김밥 2호점"));
    EXPECT_EQ(fnButton("btnPickUp")->fnApplyResName(), QStringLiteral("IMG_ORDER_ACCEPT_PICKUP_OFF"));
    // A refresh of the shown detail asks the service for nothing.
    EXPECT_EQ(FBoard.FDetailRequests.size(), 1u);
}

TEST_F(OnProgressTest, CountsGoToTheTabLabelAndTimesToTheirButtons)
{
    QLabel label;
    FTab->SetCountLabel(&label);
    int dialogRefreshes = 0;
    FTab->SetCookDeliveryTimeHook([&dialogRefreshes] { ++dialogRefreshes; });
    FBoard.prPut(QStringLiteral("K1"), QStringLiteral("01"), QStringLiteral("10"), 1);
    FBoard.prPut(QStringLiteral("K2"), QStringLiteral("02"), QStringLiteral("20"), 2);
    FBoard.prPut(QStringLiteral("K3"), QStringLiteral("04"), QStringLiteral("20"), 3);
    FBoard.prPublish();
    FTab->RefreshOrder();
    // The label uses FONT markup with the count 3 right before a closing tag, and it also contains
    // the caption 처리중.
    EXPECT_TRUE(label.text().contains(QStringLiteral(">3</FONT>")));
    EXPECT_TRUE(label.text().contains(QStringLiteral("처리중")));
    // The count at the size the main window's first caption draws it at.
    EXPECT_EQ(fnFirstPointSize(label.text()), 21.0);

    auto* minutes = qobject_cast<QLabel*>(FTab->fnButtons()->fnControl(QStringLiteral("Lb_CookDelvTime")));
    ASSERT_NE(minutes, nullptr);
    // With no time change pushed, the minutes label reads 35 and the button shows the normal-mode
    // timeline picture.
    EXPECT_EQ(minutes->text(), QStringLiteral("35"));
    EXPECT_EQ(fnButton("btnCookDelvTimeLine")->fnApplyResName(), QStringLiteral("IMG_COOK_DELV_NORMAL_TIMELINE_OFF"));
    FTab->prEnableRefreshCookDeliveryTime();
    // The refresh reaches the hook through the event loop, so the wait pumps events itself and
    // expects exactly one call.
    EXPECT_TRUE(fnWaitUntil([&] {
        QCoreApplication::processEvents();
        return dialogRefreshes == 1;
    }));
}

} // namespace
