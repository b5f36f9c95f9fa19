/*
 * Checks the marks and titles the order detail pane draws beside its values. It covers the cancel
 * reason next to the cancel time in the finished tab and in the search tab's detail window, and
 * the gap before the pickup time-out mark. It also checks that the search detail's menu grid draws
 * no focus frame, and how the completion confirmation popup words its button. The fixtured tests
 * set gMainWindowHandle for their lifetime and build cancelled orders through prCancelled. Each
 * case saves a settled screenshot before it measures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Main/tabs/uOnFinish.h"
#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Main/tabs/uOnProgressActions.h"
#include "Agent/Main/tabs/uOnSearch_Detail.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/ui/uOrderCancelReasonRules.h"
#include "Agent/Shop/ui/uOrderConfirmPopups.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/Server/ServerTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The room the main window gives a tab: a 1024-pixel window less its
// 120-pixel tab bar, 768 high less the 46-pixel title.
constexpr int cTabWidth = 902;
constexpr int cTabHeight = 720;

// Where a label's text ends, its fraction a whole pixel up: the pane's
// labels draw from their left edge.
int fnTextEnd(const QLabel* ALabel)
{
    // Adds the rounded-up text advance to the label's x, so this is only right for left-aligned
    // text: a label at x 120 with an advance of 57.2 ends at 178.
    return ALabel->x() + static_cast<int>(std::ceil(QFontMetricsF(ALabel->font()).horizontalAdvance(ALabel->text())));
}

// The cancelled order as the service describes it, with the reason the
// agent's own cancel dialog sent.
void prCancelled(TOrder& AOrder, const QString& AReason)
{
    // Marks the order with progress code "90" and a cancel time 300 seconds before the fake
    // clock's now, in yyyyMMddHHmmss form.
    AOrder.SetOrdProgStatCd(QStringLiteral("90"));
    AOrder.FCnclDttm = fnTabsNow().addSecs(-300).toString(QStringLiteral("yyyyMMddHHmmss"));
    AOrder.FOrdCnclRsn = AReason;
}

struct TCancelPaneCase
{
    const char* Name;
    bool SearchDetail;  // the search tab's detail window, else the finished tab
};

void PrintTo(const TCancelPaneCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class CancelReasonTitle : public ::testing::TestWithParam<TCancelPaneCase>
{
protected:
    CancelReasonTitle()
    {
        gMainWindowHandle = FMainWindow.fnHandle();
        FWindow.resize(cTabWidth, cTabHeight);
    }
    ~CancelReasonTitle() override { gMainWindowHandle = cNoHandle; }

    // The pane of the case showing the order cancelled for the reason.
    TOrderDetailPane* fnShow(const QString& AReason)
    {
        // The search-detail branch builds a fresh detail window on each call; assigning to FDetail
        // destroys the previous window. The callback fills the order and returns true.
        if (GetParam().SearchDetail) {
            FDetail = std::make_unique<TfrmOnSearch_Detail>(&FWindow, [AReason](TOrder& AOrder) {
                AOrder.FPatstoNm = QStringLiteral("포카니 본점");
                AOrder.FOrdTpCd = QStringLiteral("02");
                AOrder.FOrdId = QStringLiteral("B2612131C1");
                AOrder.SetSetlTm(QStringLiteral("114500"));
                prCancelled(AOrder, AReason);
                return true;
            });
            FWindow.show();
            FDetail->show();
            return FDetail->fnDetailPane();
        }
        // Each finished-tab call puts a new order, C1, C2 and so on, and selects it, so earlier
        // orders stay on the board without being shown.
        const QString ordNo = QStringLiteral("C%1").arg(++FOrders);
        FBoard.prPut(ordNo, QStringLiteral("02"), QStringLiteral("90"), 30,
                     [AReason](TOrder& AOrder) { prCancelled(AOrder, AReason); });
        FBoard.prPublish();
        // The finished tab is built once with the board's services and refreshed on every later
        // call.
        if (!FFinish) {
            TOnFinishServices services = fnDefaultOnFinishServices();
            services.Orders = FBoard.fnServices();
            FFinish = new TfrmOnFinish(&FWindow, services);
            FFinish->setGeometry(0, 0, cTabWidth, cTabHeight);
            FWindow.show();
        }
        FFinish->RefreshOrder();
        FFinish->fnOrderList()->SetSelectOrder(ordNo);
        return FFinish->fnDetailPane();
    }

    // Screenshots are taken of the detail window when one exists, else of the host window.
    QWidget* fnWindow() { return FDetail ? static_cast<QWidget*>(FDetail.get()) : &FWindow; }

    TFakeClock FClock{fnTabsNow()};
    TMessageSink FMainWindow;
    TOrderBoard FBoard;
    QWidget FWindow;
    TfrmOnFinish* FFinish = nullptr;
    // Declared after FWindow, so it is destroyed first; deleting a child removes it from its
    // parent, so FWindow does not delete it a second time.
    std::unique_ptr<TfrmOnSearch_Detail> FDetail;
    int FOrders = 0;
};

// "취소시간 HH:MM" stays readable beside every reason the agent's own cancel
// dialog sends: the reason starts right of the time and ends before "취소",
// shortened with "..." where the title has no room for it.
TEST_P(CancelReasonTitle, TheReasonLeavesTheCancelTimeReadable)
{
    // Every reason is shown in turn in the same fixture, and each must pass every check.
    for (int reason : fnAllCancelReasons()) {
        const QString text = fnCancelReasonText(reason);
        SCOPED_TRACE(text.toStdString());
        TOrderDetailPane* pane = fnShow(text);
        ASSERT_TRUE(fnSaveSettled(fnWindow(), QStringLiteral("cancel_reason_%1_%2")
                                                  .arg(QLatin1String(GetParam().Name))
                                                  .arg(fnCancelReasonCode(reason))));
        auto* time = pane->fnControl<QLabel>(QStringLiteral("lblOrdCmplTime"));
        auto* shown = pane->fnControl<QLabel>(QStringLiteral("lblCancelReason"));
        auto* result = pane->fnControl<QLabel>(QStringLiteral("lblPayResult"));
        ASSERT_TRUE(time->text().startsWith(QStringLiteral("취소시간 ")));
        EXPECT_EQ(result->text(), QStringLiteral("취소"));
        EXPECT_GE(time->width(), QFontMetrics(time->font()).horizontalAdvance(time->text())) << "the time whole";
        // geometry().right() is x + width - 1, so a strictly greater x means the reason starts
        // past the time's last pixel.
        EXPECT_GT(shown->x(), time->geometry().right()) << "the reason's left edge right of the time";
        EXPECT_LE(shown->geometry().right(), result->x()) << "the reason ends before \"취소\"";
        // The drawn text may end at most one past the label's right pixel, which is its exclusive
        // edge.
        EXPECT_LE(fnTextEnd(shown), shown->geometry().right() + 1) << "the reason's text inside its label";
        EXPECT_TRUE(shown->isVisible());
        // A shortened reason must end in "..." and, with those three dots removed, be the start of
        // the full reason.
        if (shown->text() != text) {
            EXPECT_TRUE(shown->text().endsWith(QStringLiteral("...")));
            EXPECT_TRUE(text.startsWith(shown->text().chopped(3)));
        }
    }
}

const TCancelPaneCase cCancelPanes[] = {
    {"Finished", false},
    {"SearchDetail", true},
};
INSTANTIATE_TEST_SUITE_P(Tabs, CancelReasonTitle, ::testing::ValuesIn(cCancelPanes),
                         [](const ::testing::TestParamInfo<TCancelPaneCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// "[시간초과]" stands 4 pixels right of the expected pickup time it marks.
TEST(PickUpTimeOut, StandsFourPixelsRightOfTheTime)
{
    TFakeClock clock{fnTabsNow()};
    TMessageSink mainWindow;
    // There is no fixture, so the handle is set here by hand and reset at the test's end.
    gMainWindowHandle = mainWindow.fnHandle();
    TOrderBoard board;
    board.prPut(QStringLiteral("T1"), QStringLiteral("01"), QStringLiteral("22"), 30, [](TOrder& AOrder) {
        AOrder.FDelvTpCd = QStringLiteral("02");
        AOrder.FDelvProgStatCd = QStringLiteral("03");
        AOrder.FDelvAgentNm = QStringLiteral("포카니 라이더");
        // The expected pickup date is the fake clock's today and the time is 115000, which the
        // pane shows as "11시 50분".
        AOrder.FDelvPickupExptDt = fnDateText(fnTabsNow());
        AOrder.FDelvPickupExptTm = QStringLiteral("115000");
    });
    board.prPublish();
    QWidget window;
    window.resize(cTabWidth, cTabHeight);
    auto* tab = new TfrmOnProgress(&window, board.fnServices());
    tab->setGeometry(0, 0, cTabWidth, cTabHeight);
    window.show();
    tab->RefreshOrder();
    tab->SetFocusOrder(QStringLiteral("T1"));
    TOrderDetailPane* pane = tab->fnDetailPane();
    ASSERT_TRUE(fnSaveSettled(&window, QStringLiteral("pickup_time_out")));
    auto* time = pane->fnControl<QLabel>(QStringLiteral("lbllPickUpExptTm"));
    auto* mark = pane->fnControl<QLabel>(QStringLiteral("lbllPickUpTimeOut"));
    ASSERT_EQ(mark->text(), QStringLiteral("[시간초과]"));
    EXPECT_EQ(time->text(), QStringLiteral("11시 50분"));
    // With one parent, both x values share the same coordinates and can be subtracted.
    ASSERT_EQ(mark->parentWidget(), time->parentWidget());
    // The gap is measured from where the time's text ends, not from the time label's edge.
    EXPECT_EQ(mark->x() - fnTextEnd(time), 4);
    EXPECT_GE(mark->width(), QFontMetrics(mark->font()).horizontalAdvance(mark->text())) << "the mark whole";
    gMainWindowHandle = cNoHandle;
}

// The search detail's menu grid only shows the order: no focus frame marks
// a cell as chosen when the window comes to the front or after a press.
TEST(SearchDetailGrid, DrawsNoFocusFrame)
{
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    TfrmOnSearch_Detail detail(&owner, [](TOrder& AOrder) {
        AOrder.FPatstoNm = QStringLiteral("포카니 본점");
        AOrder.FOrdTpCd = QStringLiteral("02");
        AOrder.FOrdId = QStringLiteral("B2612131F1");
        AOrder.SetOrdProgStatCd(QStringLiteral("40"));
        AOrder.FCmptDttm = QStringLiteral("20261213123000");
        for (int line = 1; line <= 3; ++line) {
            TOrderDetail menu;
            menu.MenuID = QStringLiteral("M%1").arg(line);
            menu.MenuNm = QStringLiteral("로제 떡볶이 %1").arg(line);
            menu.OrdQty = line;
            menu.OrdAmt = 18000;
            AOrder.AddOrderDetail(menu);
        }
        return true;
    });
    detail.show();
    detail.activateWindow();
    // Activation is asynchronous, so the test waits until the window is active before checking the
    // frame.
    ASSERT_TRUE(fnWaitUntil([&] { return detail.isActiveWindow(); }));
    QTableWidget* grid = detail.fnDetailPane()->fnMenuGrid();
    EXPECT_FALSE(fnDrawsFocusFrame(grid)) << "on coming to the front";
    // The press lands on the center of the first cell, in viewport coordinates.
    const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
    prMousePress(grid->viewport(), cell);
    prMouseRelease(grid->viewport(), cell);
    EXPECT_FALSE(fnDrawsFocusFrame(grid)) << "after a press";
    EXPECT_TRUE(fnSaveSettled(&detail, QStringLiteral("OnSearch_Detail_no_focus_frame")));
}

// The completion's confirmation names its button as the button reads: the
// popup's OK picture says "확인".
TEST(FinishConfirmPopup, TheTextNamesTheButtonAsItReads)
{
    const struct
    {
        const char* Name;
        const char* OrdTpCd;
    } cases[] = {{"delivery", "01"}, {"packaging", "02"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        std::unique_ptr<TOrder> order = fnMakeOrder(QStringLiteral("F1"), QString::fromLatin1(row.OrdTpCd),
                                                    QStringLiteral("20"));
        order->FDelvProgStatCd = QStringLiteral("00");
        // The completion texts must exist for an order in this state.
        const std::optional<TFinishConfirmTexts> texts = fnFinishConfirmTexts(*order);
        ASSERT_TRUE(texts.has_value());
        // The popup gets the texts as a caller sets them, with no parent.
        TfrmPopupCooking popup(nullptr);
        popup.lblMsg1->setText(texts->Msg1);
        popup.lblMsg2->setText(texts->Msg2);
        popup.show();
        EXPECT_TRUE(popup.lblMsg2->text().startsWith(QStringLiteral("확인을 선택하시면 ")));
        EXPECT_TRUE(fnSaveScreenshot(&popup, QStringLiteral("finish_confirm_%1").arg(QLatin1String(row.Name))));
    }
    // A popup whose texts were never set must already start with the same phrase.
    TfrmPopupCooking defaults(nullptr);
    EXPECT_TRUE(defaults.lblMsg2->text().startsWith(QStringLiteral("확인을 선택하시면 ")));
}

} // namespace
