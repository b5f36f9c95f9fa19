/*
 * Checks where the order detail pane places its rows, copy buttons, member badge and
 * regular-customer labels once a tab has laid it out. Each fixture points gMainWindowHandle at its
 * own message sink for its lifetime and sizes a host widget to the tab's room. It then puts orders
 * on a fake board, publishes them and shows one in an in-progress or finished tab. Every test
 * saves a settled screenshot or processes events before it measures, so the layout has run.
 * Rectangles are compared after mapping them into one shared ancestor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "Agent/Common/uGlobal.h"
#include "Agent/Main/tabs/uOnFinish.h"
#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/Server/ServerTestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The room the main window gives a tab: a 1024-pixel window less its
// 120-pixel tab bar, 768 high less the 46-pixel title.
constexpr int cTabWidth = 902;
constexpr int cTabHeight = 720;

// These request and address texts are long enough to need more than one line at the pane's widths;
// RequestRowsGrowWithTheirText fails if they fit on one line.
const QString cShopRequest = QStringLiteral("덜 맵게 해주세요. 단무지는 빼 주시고 나무젓가락은 두 개 넣어 주세요");
const QString cDeliveryRequest = QStringLiteral("아이가 자고 있어요. 벨 누르지 마시고 문 앞에 두고 문자 남겨 주세요");
const QString cRoadAddress = QStringLiteral("서울특별시 종로구 세종대로 175 세종문화회관 별관 2층 사무실");

// One parameter row: which tab shows the order, whether it is an own-fleet order, the road-address
// label width expected for that case, and the screenshot's file name.
struct TPaneCase
{
    const char* Name;
    bool Finished;  // the finished tab, else the in-progress tab
    bool OwnFleet;
    // Expected width of lblAddr_Road: 215 for ordinary delivery, 267 for own-fleet orders.
    int AddressWidth;
    const char* Screenshot;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const TPaneCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class OrderDetailLayoutTest : public ::testing::TestWithParam<TPaneCase>
{
protected:
    // The handle is set before any tab is built, and the destructor resets it to cNoHandle so a
    // later test never reaches this fixture's sink.
    OrderDetailLayoutTest()
    {
        gMainWindowHandle = FMainWindow.fnHandle();
        FWindow.resize(cTabWidth, cTabHeight);
    }
    ~OrderDetailLayoutTest() override { gMainWindowHandle = cNoHandle; }

    // The order shown in the tab the case names.
    TOrderDetailPane* fnShow(const TPaneCase& ACase)
    {
        // The finished case puts the order with code "40", the in-progress case with "20".
        const QString code = ACase.Finished ? QStringLiteral("40") : QStringLiteral("20");
        FBoard.prPut(QStringLiteral("L1"), QStringLiteral("01"), code, 30, [&ACase](TOrder& AOrder) {
            AOrder.FEtcReqPntCont = cShopRequest;
            AOrder.FDelvOrdReqPntCont = cDeliveryRequest;
            AOrder.FDelvAddrRoadNm = cRoadAddress;
            AOrder.FDelvAddrLotNoNm = QStringLiteral("세종로 81-3");
            AOrder.FOrdConadrNo = QStringLiteral("050-1234-5678");
            // The completion time is 600 seconds before the fake clock's now, written as a
            // 14-digit yyyyMMddHHmmss stamp.
            AOrder.FCmptDttm = fnTabsNow().addSecs(-600).toString(QStringLiteral("yyyyMMddHHmmss"));
            // Own-fleet orders get delivery type "02" and delivery progress "00"; these are the
            // cases expecting the wider 267-pixel address label.
            if (ACase.OwnFleet) {
                AOrder.FDelvTpCd = QStringLiteral("02");
                AOrder.FDelvProgStatCd = QStringLiteral("00");
            }
        });
        // The board is published before the tab is shown, so the tab reads the order as put.
        FBoard.prPublish();
        return fnShowInTab(&FWindow, FBoard, ACase.Finished, QStringLiteral("L1"));
    }

    // Members are built in declaration order and destroyed in reverse, so FWindow and any tab
    // parented to it go first, before the board and the clock.
    TFakeClock FClock{fnTabsNow()};
    TMessageSink FMainWindow;
    TOrderBoard FBoard;
    QWidget FWindow;
};

// Maps only the widget's origin into the ancestor's coordinates; the size is unchanged. For
// example, a label at (10, 5) inside a frame at (100, 200) of the pane gives (110, 205) with the
// label's size.
QRect fnRectIn(const QWidget* AWidget, const QWidget* AAncestor)
{
    return QRect(AWidget->mapTo(AAncestor, QPoint(0, 0)), AWidget->size());
}

// A two-line request is shown whole: its label is as high as its text.
TEST_P(OrderDetailLayoutTest, RequestRowsGrowWithTheirText)
{
    TOrderDetailPane* pane = fnShow(GetParam());
    // The screenshot is saved only after the layout settles, so the sizes read below are final.
    ASSERT_TRUE(fnSaveSettled(&FWindow, QString::fromLatin1(GetParam().Screenshot)));
    for (const char* name : {"lblReq_shop", "lblReq_deli"}) {
        SCOPED_TRACE(name);
        auto* request = pane->fnControl<QLabel>(QString::fromLatin1(name));
        ASSERT_TRUE(request->isVisible());
        // One line's height in the label's font is the baseline; a height needed above it proves
        // the text wraps.
        const int oneLine = QFontMetrics(request->font()).height();
        // heightForWidth at the label's own width gives the height the wrapped text needs; the
        // label must be at least that high so no line is cut.
        const int needed = request->heightForWidth(request->width());
        EXPECT_GT(needed, oneLine) << "the request wraps";
        EXPECT_GE(request->height(), needed);
    }
}

// The copy buttons lie inside the pane where they can be pressed, beside
// the value they copy; the road address has its own width.
TEST_P(OrderDetailLayoutTest, RowsFitThePaneAtTheirWidths)
{
    const TPaneCase& row = GetParam();
    TOrderDetailPane* pane = fnShow(row);
    ASSERT_TRUE(fnSaveSettled(&FWindow, QString::fromLatin1(row.Screenshot)));
    auto* scroll = pane->fnControl<QScrollArea>(QStringLiteral("sbOrderInfo"));
    ASSERT_NE(scroll, nullptr);
    // The scroll area's viewport is the part of the rows actually shown; it must lie wholly within
    // the pane.
    const QRect shownRows = fnRectIn(scroll->viewport(), pane);
    EXPECT_TRUE(pane->rect().contains(shownRows));
    EXPECT_EQ(pane->fnControl<QLabel>(QStringLiteral("lblAddr_Road"))->width(), row.AddressWidth);
    const struct
    {
        const char* Button;
        const char* Value;
    } copies[] = {{"btnCustTel", "lblCustTel"}, {"btnCopyAddrRoad", "lblAddr_Road"}, {"btnCopyAddrNum", "lblAddr_Num"}};
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.Button);
        auto* button = pane->fnControl<TImage>(QString::fromLatin1(copy.Button));
        // A hidden button has no placement to check, so it is skipped.
        if (!button->isVisible())
            continue;
        const QRect buttonRect = fnRectIn(button, pane);
        // The button must be wholly inside the shown rows and must not overlap its value's label.
        EXPECT_TRUE(shownRows.contains(buttonRect)) << "inside the pane's shown rows";
        EXPECT_FALSE(buttonRect.intersects(fnRectIn(pane->fnControl<QLabel>(QString::fromLatin1(copy.Value)), pane)));
    }
}

// Each tab is checked with and without an own-fleet order; Name also becomes the test's name.
const TPaneCase cPaneCases[] = {
    {"InProgressDelivery", false, false, 215, "detail_pane_in_progress"},
    {"InProgressOwnFleet", false, true, 267, "detail_pane_in_progress_own_fleet"},
    {"FinishedDelivery", true, false, 215, "detail_pane_finished"},
    {"FinishedOwnFleet", true, true, 267, "detail_pane_finished_own_fleet"},
};
// The name generator turns each case's Name into the test suffix, so names must stay valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Tabs, OrderDetailLayoutTest, ::testing::ValuesIn(cPaneCases),
                         [](const ::testing::TestParamInfo<TPaneCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });


// The member badge of own-fleet orders stands right-aligned in the column's
// shown width, 6 pixels from its edge, whether or not the column needs its
// scroll bar, and follows when the bar comes and goes.
class MemberBadgeTest : public ::testing::Test
{
protected:
    MemberBadgeTest()
    {
        gMainWindowHandle = FMainWindow.fnHandle();
        FWindow.resize(cTabWidth, cTabHeight);
    }
    ~MemberBadgeTest() override { gMainWindowHandle = cNoHandle; }

    // Puts an own-fleet order whose customer has agreed and ordered 3 times, so the member badge
    // shows. With ALongRequests both requests are tripled, making the column tall enough to need
    // its vertical scroll bar.
    void prPut(const QString& AOrdNo, bool ALongRequests)
    {
        FBoard.prPut(AOrdNo, QStringLiteral("01"), QStringLiteral("20"), 30, [ALongRequests](TOrder& AOrder) {
            AOrder.FDelvTpCd = QStringLiteral("02");
            AOrder.FDelvProgStatCd = QStringLiteral("00");
            AOrder.FDelvAddrRoadNm = cRoadAddress;
            AOrder.FOrdConadrNo = QStringLiteral("050-1234-5678");
            AOrder.FAgrmYN = true;
            AOrder.FMemberOrderCnt = 3;
            if (ALongRequests) {
                AOrder.FEtcReqPntCont = cShopRequest.repeated(3);
                AOrder.FDelvOrdReqPntCont = cDeliveryRequest.repeated(3);
            }
        });
    }

    // The badge's right edge in the column's shown area: 6 inside its width.
    void prExpectBadgeAtTheShownEdge(const char* AStep)
    {
        SCOPED_TRACE(AStep);
        // Pending layout from a focus change or resize is applied before measuring.
        QCoreApplication::processEvents();
        auto* scroll = FPane->fnControl<QScrollArea>(QStringLiteral("sbOrderInfo"));
        auto* shape = FPane->fnControl<QWidget>(QStringLiteral("shpMemberOrderCnt"));
        auto* label = FPane->fnControl<QLabel>(QStringLiteral("lblMemberOrderCnt"));
        ASSERT_TRUE(shape->isVisible());
        EXPECT_EQ(label->text(), QStringLiteral("3번째 주문 고객"));
        const QRect shown = fnRectIn(shape, scroll->viewport());
        // The badge's right edge, one past geometry's right(), must sit 6 pixels inside the
        // viewport's width; the viewport narrows when the bar shows, so the badge has to move with
        // it.
        EXPECT_EQ(shown.right() + 1, scroll->viewport()->width() - 6);
        // The shape is the label plus 6 pixels each side: a label 80 wide gives a shape 92 wide,
        // with the label at the shape's x + 6.
        EXPECT_EQ(shape->width(), label->width() + 12);
        EXPECT_EQ(label->x(), shape->x() + 6);
        // The label must be wide enough for its whole text.
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
    }

    TFakeClock FClock{fnTabsNow()};
    TMessageSink FMainWindow;
    TOrderBoard FBoard;
    QWidget FWindow;
    TOrderDetailPane* FPane = nullptr;
};

TEST_F(MemberBadgeTest, StandsInTheShownWidthWithAndWithoutTheScrollBar)
{
    // S1 is short and L1 is long: switching between them makes the scroll bar appear and
    // disappear.
    prPut(QStringLiteral("S1"), false);
    prPut(QStringLiteral("L1"), true);
    FBoard.prPublish();
    // The tab is parented to FWindow, which deletes it when the fixture ends.
    auto* tab = new TfrmOnProgress(&FWindow, FBoard.fnServices());
    tab->setGeometry(0, 0, cTabWidth, cTabHeight);
    FWindow.show();
    // The tab's list is refreshed before an order can be focused.
    tab->RefreshOrder();
    FPane = tab->fnDetailPane();
    auto* bar = FPane->fnControl<QScrollArea>(QStringLiteral("sbOrderInfo"))->verticalScrollBar();

    tab->SetFocusOrder(QStringLiteral("S1"));
    ASSERT_TRUE(fnSaveSettled(&FWindow, QStringLiteral("member_badge_short")));
    ASSERT_FALSE(bar->isVisible());
    prExpectBadgeAtTheShownEdge("without the scroll bar");

    tab->SetFocusOrder(QStringLiteral("L1"));
    ASSERT_TRUE(fnSaveSettled(&FWindow, QStringLiteral("member_badge_scroll_bar")));
    ASSERT_TRUE(bar->isVisible());
    prExpectBadgeAtTheShownEdge("with the scroll bar");

    // The return to S1 has no screenshot; it only checks that the badge moves back once the bar
    // goes away.
    tab->SetFocusOrder(QStringLiteral("S1"));
    ASSERT_FALSE(bar->isVisible());
    prExpectBadgeAtTheShownEdge("the scroll bar gone again");

    tab->SetFocusOrder(QStringLiteral("L1"));
    // The window and the tab are both lowered by 120 pixels while L1 is shown, and the badge must
    // still stand at the shown edge.
    FWindow.resize(cTabWidth, cTabHeight - 120);
    tab->setGeometry(0, 0, cTabWidth, cTabHeight - 120);
    prExpectBadgeAtTheShownEdge("a lower tab");
}


// One regular-customer case: the group name shown in the reason shape and the service text, which
// may be empty.
struct TFreqCase
{
    const char* Name;
    const char* Reason;
    const char* Service;
};

void PrintTo(const TFreqCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class RegularCustomerTest : public ::testing::TestWithParam<TFreqCase>
{
protected:
    RegularCustomerTest()
    {
        gMainWindowHandle = FMainWindow.fnHandle();
        FWindow.resize(cTabWidth, cTabHeight);
    }
    ~RegularCustomerTest() override { gMainWindowHandle = cNoHandle; }

    TFakeClock FClock{fnTabsNow()};
    TMessageSink FMainWindow;
    TOrderBoard FBoard;
    QWidget FWindow;
};

// The group's shape is its text and 6 pixels each side; the service text
// as wide as it needs, both in the column's shown width.
TEST_P(RegularCustomerTest, TheReasonShapeHugsItsText)
{
    const TFreqCase& row = GetParam();
    // A regular-customer order of type "02" carrying the case's group name and service text.
    FBoard.prPut(QStringLiteral("R1"), QStringLiteral("02"), QStringLiteral("20"), 30, [&row](TOrder& AOrder) {
        AOrder.FReglCustYN = true;
        AOrder.FReglCustGrpNm = QString::fromUtf8(row.Reason);
        AOrder.FReglCustService = QString::fromUtf8(row.Service);
    });
    FBoard.prPublish();
    auto* tab = new TfrmOnProgress(&FWindow, FBoard.fnServices());
    tab->setGeometry(0, 0, cTabWidth, cTabHeight);
    FWindow.show();
    tab->RefreshOrder();
    tab->SetFocusOrder(QStringLiteral("R1"));
    TOrderDetailPane* pane = tab->fnDetailPane();
    ASSERT_TRUE(fnSaveSettled(&FWindow, QStringLiteral("regular_customer_%1").arg(QLatin1String(row.Name))));
    auto* reason = pane->fnControl<QLabel>(QStringLiteral("lblFreqReason"));
    auto* service = pane->fnControl<QLabel>(QStringLiteral("lblFreqString"));
    ASSERT_TRUE(reason->isVisible());
    // The texts' widths with their fractions, whole pixels up.
    const auto textWidth = [](const QLabel* ALabel) {
        return static_cast<int>(std::ceil(QFontMetricsF(ALabel->font()).horizontalAdvance(ALabel->text())));
    };
    const int reasonText = textWidth(reason);
    EXPECT_EQ(reason->text(), QString::fromUtf8(row.Reason));
    // The reason's text width is capped at 265 and the shape adds 12 pixels of padding: 41 gives
    // 53, and any text over 265 gives 277.
    EXPECT_EQ(reason->width(), std::min(reasonText, 265) + 12) << "the shape";
    const int serviceText = textWidth(service);
    // The service label has no padding and takes the same cap; the empty service of NoService
    // expects width 0.
    EXPECT_EQ(service->width(), std::min(serviceText, 265));
    const QWidget* shown = pane->fnControl<QScrollArea>(QStringLiteral("sbOrderInfo"))->viewport();
    for (const QLabel* label : {reason, service}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // Both labels must lie wholly within the scroll area's shown viewport.
        EXPECT_TRUE(shown->rect().contains(fnRectIn(label, shown)));
        // A height equal to the size hint's height shows the text stays on one line.
        EXPECT_EQ(label->height(), label->sizeHint().height()) << "one line";
    }
}

// The service texts run from short, to longer than the cap, to empty.
const TFreqCase cFreqCases[] = {
    {"ShortService", "단골", "음료 서비스"},
    {"LongService", "단골 고객", "음료 서비스와 단무지 추가, 다음 주문 때 쓰는 천 원 할인 쿠폰 한 장"},
    {"NoService", "VIP", ""},
};
INSTANTIATE_TEST_SUITE_P(Tabs, RegularCustomerTest, ::testing::ValuesIn(cFreqCases),
                         [](const ::testing::TestParamInfo<TFreqCase>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
