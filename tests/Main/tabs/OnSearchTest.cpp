/*
 * Tests the order-search tab and its detail window with every outside effect replaced. The fixture
 * gives TfrmOnSearch a TOnSearchServices whose lambdas record each request, spinner state, print
 * and detail opened instead of performing them. A test starts a search, then plays the service's
 * reply back by posting it to the target and message the request carried, and flushes the tab's
 * posted events so the reply is handled at once. Assertions then read grid columns, labels and the
 * recorded lists. Parameterised suites cover replies that must drop a pending print and the detail
 * window's layout over different menu sizes.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOnSearch.h"
#include "Agent/Main/tabs/uOnSearch_Detail.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Order/uOrder.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The first arg call fills %1 to %4 with id, type, progress and reservation, so rsrv_yn takes
// reservation and ord_tp_cd takes type; the next two calls take the lowest remaining markers, %5
// for the amount and %6 for the content. The id also forms ord_no, so id "A2" gives order number
// "NA2".
QString fnRow(const char* id, const char* type, const char* progress, const char* reservation, int amount,
              const char* contents = "김치찌개")
{
    return QStringLiteral(R"({"ord_id":"%1","rsrv_yn":"%4","ord_tp_cd":"%2","ord_prog_stat_cd":"%3","ord_amt":%5,)"
                          R"("ord_tp_nm":"포장","delv_tp_cd":null,"ord_dttm":"2026-12-14 11:20:00","ord_cont":"%6",)"
                          R"("ord_prog_stat_nm":"주문완료","patsto_no":"P0001","ord_no":"N%1"})")
        .arg(QLatin1String(id), QLatin1String(type), QLatin1String(progress), QLatin1String(reservation))
        .arg(amount)
        .arg(QString::fromUtf8(contents));
}

// Wraps the rows in a successful head; an empty list yields "list01":[], the no-orders reply.
QString fnReply(const QStringList& rows)
{
    return QStringLiteral(R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":"OK"},)"
                          R"("body":{"baseInfo":{},"list01":[%1]}})")
        .arg(rows.join(QLatin1Char(',')));
}

// A finished delivery, a reserved packaging order with a long content and a
// cancelled shop-meal order.
QString fnDayReply()
{
    // A1 and A2 make up the two orders and 20,000 the day's totals expect, while A3's 5,500 lands
    // in the shop cancel total. A2's sixteen-character content is the one the grid cuts to fifteen
    // characters plus "...".
    return fnReply({fnRow("A1", "01", "40", "0", 12000), fnRow("A2", "02", "40", "1", 8000, "가나다라마바사아자차카타파하가나"),
                    fnRow("A3", "04", "90", "0", 5500)});
}

// The search tab in a plain window; the request thread, the spinner, the
// print queue and the detail window are the test's.
class OnSearchTest : public ::testing::Test
{
protected:
    // Logging is reset and pointed at the temporary folder, and the business number set here
    // reappears verbatim in the request JSON the first test checks.
    OnSearchTest()
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        gLogFileName.prSet(QString());
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        TOnSearchServices services;
        // A fixed clock makes the default search day, the day label and the calendar's opening
        // month predictable.
        services.Now = [] { return QDateTime(QDate(2026, 12, 14), QTime(15, 7)); };
        // Only the request text is kept, together with the target and message number that prAnswer
        // and prFail later post the reply to.
        services.PostRequest = [this](std::unique_ptr<TRequestHttp>& record) {
            FRequests << record->RequestStr;
            FTarget = record->Target;
            FMsg = record->Msg;
        };
        // Showing the spinner runs the start callback at once, so the request goes out
        // synchronously. FSpinner holds the last state, which lets tests check that a reply hid it
        // again.
        services.ShowRolling = [this](bool show, QWidget*, std::function<void()> start) {
            FSpinner = show;
            if (show && start)
                start();
        };
        services.PrintOutSalesInfo = [this](const QList<QByteArray>& lines, const QStringList& values) {
            FPrints << qMakePair(lines, values);
        };
        services.ShowDetail = [this](QWidget*, const QString& patstoNo, const QString& ordNo) {
            FDetails << patstoNo + QLatin1Char('/') + ordNo;
        };
        FWindow.resize(902, 720);
        // The services must be complete before this point because the tab receives them in its
        // constructor; its geometry matches the window's 902 by 720.
        FTab = new TfrmOnSearch(&FWindow, services);
        FTab->setGeometry(0, 0, 902, 720);
        FWindow.show();
    }
    // Clears the globals the constructor set so the next test starts with no business number and
    // no log folder.
    ~OnSearchTest() override
    {
        gBizRegNo.prSet(QString());
        prFreeLog();
        gAppDir.prSet(QString());
    }

    // The service's answer to the last request, as the request thread delivers it.
    void prAnswer(const QString& reply)
    {
        // Valid only after a request has been recorded, since it replies to FTarget and FMsg. An
        // ASSERT failure here ends only this helper, not the calling test. Only events posted to
        // the tab are delivered.
        ASSERT_TRUE(fnPostMessage(FTarget, FMsg, 0, 0, fnMakePayload(reply)));
        QCoreApplication::sendPostedEvents(FTab);
    }
    void prFail()
    {
        // The failure arrives as WM_RESPONSEERROR with the message number the request expected as
        // its last argument.
        ASSERT_TRUE(fnPostMessage(FTarget, WM_RESPONSEERROR, 0, FMsg));
        QCoreApplication::sendPostedEvents(FTab);
    }
    void prRefresh(const QString& reply)
    {
        FTab->prStartRefreshInit();
        // Waits until the refresh has both recorded a request and shown the spinner before
        // answering it.
        ASSERT_TRUE(fnWaitUntil([this] { return !FRequests.isEmpty() && FSpinner; }));
        prAnswer(reply);
    }
    // Each row must have an item in the column, because item() is dereferenced without a check.
    QStringList fnColumn(int32_t column) const
    {
        QStringList texts;
        for (int row = 0; row < FTab->fnGrid()->rowCount(); ++row)
            texts << FTab->fnGrid()->item(row, column)->text();
        return texts;
    }
    // Looks a label up by object name and returns null when no child has that name.
    QLabel* fnLabel(const char* name) const { return FTab->findChild<QLabel*>(QString::fromLatin1(name)); }

    TTestDir FDir;
    QWidget FWindow;
    TfrmOnSearch* FTab = nullptr;
    QStringList FRequests;
    // Stays cNoHandle until the first request is recorded.
    THandle FTarget = cNoHandle;
    int FMsg = 0;
    bool FSpinner = false;
    QList<QPair<QList<QByteArray>, QStringList>> FPrints;
    QStringList FDetails;
};

TEST_F(OnSearchTest, SelectingTheTabListsTodayWithTheDaysTotals)
{
    // The date in the request comes from the fixed clock, and the empty ord_id means no single
    // order is asked for.
    prRefresh(fnDayReply());
    EXPECT_EQ(FRequests, QStringList{QStringLiteral(
                             R"({"dataHeader":{"QXVType":"1","serviceCode":"PU01"},"dataBody":{"biz_reg_no":)"
                             R"("12345678900000","ord_dt":"20261214","ord_id":""}})")});
    EXPECT_EQ(FMsg, WM_RESPONSEORDERCOMPLETE);
    EXPECT_FALSE(FSpinner);
    EXPECT_EQ(FTab->fnLabelText("Lb_SearchDate"), QStringLiteral("2026-12-14"));
    EXPECT_TRUE(FTab->fnGrid()->isVisible());
    EXPECT_EQ(FTab->fnDataCnt(), 3);
    EXPECT_EQ(fnColumn(TfrmOnSearch::gcTime), QStringList(3, QStringLiteral("11:20")));
    EXPECT_EQ(fnColumn(TfrmOnSearch::gcMethod),
              (QStringList{QStringLiteral("가게배달"), QStringLiteral("포장(예약)"), QStringLiteral("포장")}));
    // Sixteen characters exceed the shown cell, so it holds fifteen plus "..." while the hidden
    // whole-content column keeps the full text.
    EXPECT_EQ(fnColumn(TfrmOnSearch::gcCont)[1], QStringLiteral("가나다라마바사아자차카타파하가..."));
    EXPECT_EQ(fnColumn(TfrmOnSearch::gcWholeCont)[1], QStringLiteral("가나다라마바사아자차카타파하가나"));
    EXPECT_EQ(fnColumn(TfrmOnSearch::gcAmount)[0], QStringLiteral("12,000"));
    EXPECT_EQ(fnColumn(TfrmOnSearch::gcProgress)[0], QStringLiteral("완료"));
    // Only A1 and A2 count toward the order totals: 12,000 + 8,000 = 20,000 over two orders.
    EXPECT_EQ(FTab->fnLabelText("Lb_Order_Sum_Cnt"), QStringLiteral("2건"));
    EXPECT_EQ(FTab->fnLabelText("Lb_Order_Sum_Amt"), QStringLiteral("20,000원"));
    EXPECT_EQ(FTab->fnLabelText("Lb_Od_Shop_Cancel_Amt"), QStringLiteral("5,500원"));
    // The order text is plain text, never markup.
    EXPECT_EQ(FTab->fnGrid()->item(0, TfrmOnSearch::gcCont)->toolTip(),
              QStringLiteral("<b>김치찌개</b><br>김치찌개"));
    // Saves a screenshot of the settled window under this name.
    fnSaveSettled(&FWindow, QStringLiteral("OnSearch_Day"));
}

TEST_F(OnSearchTest, DayWithoutOrdersHidesTheGridAndPrintsNothing)
{
    prRefresh(fnReply({}));
    EXPECT_FALSE(FTab->fnGrid()->isVisible());
    EXPECT_TRUE(fnLabel("lblNoData")->isVisible());
    EXPECT_EQ(FTab->fnLabelText("Lb_Cancel_Sum_Cnt"), QStringLiteral("0건"));
    EXPECT_EQ(FTab->fnLabelText("Lb_Cancel_Sum_Amt"), QStringLiteral("0원"));
    // With no rows, a print request records nothing at all.
    FTab->Img_Total_PrintClick();
    EXPECT_TRUE(FPrints.isEmpty());
    fnSaveSettled(&FWindow, QStringLiteral("OnSearch_Empty"));
}

TEST_F(OnSearchTest, CountNarrowsTheListButTheTotalsStayTheWholeDays)
{
    prRefresh(fnDayReply());
    // Releasing the count label sets filter 41 and sends a second request, but the grid is
    // refilled only once that request is answered.
    prMouseRelease(fnLabel("Lb_Order_Sum_Cnt"));
    EXPECT_EQ(FTab->fnFilter(), 41);
    ASSERT_EQ(FRequests.size(), 2);
    prAnswer(fnDayReply());
    // The narrowed list keeps A1 and A2, while the cancel count still reflects the whole day.
    EXPECT_EQ(fnColumn(TfrmOnSearch::gcOrdId), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_EQ(FTab->fnLabelText("Lb_Od_Shop_Cancel_Cnt"), QStringLiteral("1건"));

    // A count whose rows the day lacks hides the grid; the totals still show.
    FTab->prCountLabelClick(stDeliCancel);
    prAnswer(fnDayReply());
    EXPECT_FALSE(FTab->fnGrid()->isVisible());
    EXPECT_EQ(FTab->fnLabelText("Lb_Order_Sum_Amt"), QStringLiteral("20,000원"));
}

TEST_F(OnSearchTest, PrintOfANarrowedListAsksForTheWholeDayFirstThenPrintsOnce)
{
    prRefresh(fnDayReply());
    FTab->prCountLabelClick(stPackReservation);
    prAnswer(fnDayReply());
    ASSERT_EQ(FTab->fnDataCnt(), 1);
    // A print on a narrowed list records nothing yet. It marks a print as pending and sends a
    // third request for the whole day.
    FTab->Img_Total_PrintClick();
    EXPECT_TRUE(FPrints.isEmpty());
    EXPECT_TRUE(FTab->fnPrint());
    ASSERT_EQ(FRequests.size(), 3);
    prAnswer(fnDayReply());
    // The print comes only after the whole-day reply: 41 lines, with values 20 and 21 holding the
    // whole day's count and amount rather than the narrowed list's.
    ASSERT_TRUE(fnWaitUntil([this] { return !FPrints.isEmpty(); }));
    EXPECT_FALSE(FTab->fnPrint());
    ASSERT_EQ(FPrints.size(), 1);
    EXPECT_EQ(FPrints.first().first.size(), 41);
    EXPECT_EQ(FPrints.first().second[20], QStringLiteral("2건"));
    EXPECT_EQ(FPrints.first().second[21], QStringLiteral("20,000원"));
    // No second print comes with a later reply.
    FTab->Img_SearchClick();
    // A reply after the print has been made must not print again.
    prAnswer(fnDayReply());
    QCoreApplication::processEvents();
    EXPECT_EQ(FPrints.size(), 1);
}

// A pending print goes with a reply that is not read whole.
struct TDropCase
{
    const char* FName;
    // Either raw reply text or null, where null makes the case use prFail instead of prAnswer.
    const char* FReply;  // nullptr: the request failed
};

// Lets gtest print the case's name instead of its raw bytes.
void PrintTo(const TDropCase& row, std::ostream* out)
{
    *out << row.FName;
}

class OnSearchPrintDrop : public OnSearchTest, public ::testing::WithParamInterface<TDropCase>
{
};

TEST_P(OnSearchPrintDrop, PendingPrintIsDroppedAndNeverPrintsLater)
{
    prRefresh(fnDayReply());
    FTab->prCountLabelClick(stDeliCompletion);
    prAnswer(fnDayReply());
    FTab->Img_Total_PrintClick();
    ASSERT_TRUE(FTab->fnPrint());
    if (GetParam().FReply)
        prAnswer(QString::fromUtf8(GetParam().FReply));
    else
        prFail();
    // Whatever the failure, the pending flag is cleared and the spinner hidden, so the later
    // search at the end cannot revive the print.
    EXPECT_FALSE(FTab->fnPrint());
    EXPECT_FALSE(FSpinner);
    FTab->Img_SearchClick();
    prAnswer(fnDayReply());
    QCoreApplication::processEvents();
    EXPECT_TRUE(FPrints.isEmpty());
}

// The last case has a valid head but a row holding only ord_id, so the body cannot be read whole.
const TDropCase cDropCases[] = {
    {"RequestFailed", nullptr},
    {"NotJson", "<html>"},
    {"NoHead", R"({"body":{}})"},
    {"BodyBrokeOff", R"({"head":{"result":"SUCCESS","resultCode":"0000","resultMsg":"OK"},"body":{"baseInfo":{},)"
                     R"("list01":[{"ord_id":"X"}]}})"},
};

// Test names come from FName, so the names must stay unique and valid as gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Replies, OnSearchPrintDrop, ::testing::ValuesIn(cDropCases),
                         [](const auto& info) { return std::string(info.param.FName); });

TEST_F(OnSearchTest, BodyThatBreaksOffKeepsItsRowsButPrintsNoZeroSales)
{
    // The incomplete second row is dropped (one row remains), the totals stay at zero, and
    // printing records nothing.
    prRefresh(fnReply({fnRow("A1", "01", "40", "0", 12000), QStringLiteral(R"({"ord_id":"X"})")}));
    EXPECT_EQ(FTab->fnDataCnt(), 1);
    EXPECT_EQ(FTab->fnLabelText("Lb_Order_Sum_Cnt"), QStringLiteral("0건"));
    FTab->Img_Total_PrintClick();
    EXPECT_TRUE(FPrints.isEmpty());
    // The log is freed before every file under logs is read, and the parse error must appear
    // exactly once.
    prFreeLog();
    EXPECT_EQ(fnReadFolderText(FDir.fnFile(QStringLiteral("logs")))
                  .count(QStringLiteral("uOnSearch.WMResponseOrderComplete | 응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.")),
              1);
}

TEST_F(OnSearchTest, CalendarPicksTheDayAndAPressOutsideClosesIt)
{
    prRefresh(fnDayReply());
    // Year and month open at the fixed clock's month.
    FTab->Lb_SearchDateClick();
    ASSERT_TRUE(FTab->fnCalendarOpen());
    EXPECT_EQ(FTab->fnLabelText("Lb_Year"), QStringLiteral("2026"));
    EXPECT_EQ(FTab->fnLabelText("Lb_Month"), QStringLiteral("12"));
    // Next month from December is January of the year after.
    prMouseClick(FTab->findChild<TImage*>(QStringLiteral("Img_Next_Month")));
    // Stepping forward from month 12 wraps to 01 and increments the year.
    EXPECT_EQ(FTab->fnLabelText("Lb_Month"), QStringLiteral("01"));
    EXPECT_EQ(FTab->fnLabelText("Lb_Year"), QStringLiteral("2027"));
    fnSaveSettled(&FWindow, QStringLiteral("OnSearch_Calendar"));
    // Sets the day directly on the calendar; pressing the select image then closes the calendar
    // and searches that day.
    FTab->fnCalendar()->setSelectedDate(QDate(2027, 1, 3));
    prMouseClick(FTab->findChild<TImage*>(QStringLiteral("Img_Select_Date")));
    EXPECT_FALSE(FTab->fnCalendarOpen());
    ASSERT_EQ(FRequests.size(), 2);
    EXPECT_TRUE(FRequests.last().contains(QStringLiteral(R"("ord_dt":"20270103")")));
    EXPECT_EQ(FTab->fnLabelText("Lb_SearchDate"), QStringLiteral("2027-01-03"));

    FTab->Lb_SearchDateClick();
    ASSERT_TRUE(FTab->fnCalendarOpen());
    // A press anywhere outside the calendar, here the grid's viewport, closes it.
    prMousePress(FTab->fnGrid()->viewport());
    EXPECT_FALSE(FTab->fnCalendarOpen());
}

TEST_F(OnSearchTest, OrderNumberBoxNarrowsToOneOrderInCapitals)
{
    FTab->fnOrderNumberBox()->setFocus();
    // Fifteen characters are typed one key event at a time. The box keeps only the first eleven
    // and upper-cases them, giving "B1234567890".
    for (const QChar typed : QStringLiteral("b12345678901234")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
        QCoreApplication::sendEvent(FTab->fnOrderNumberBox(), &press);
    }
    EXPECT_EQ(FTab->fnOrderNumberBox()->text(), QStringLiteral("B1234567890"));
    // No refresh was done, so the search request is the only one, carrying the typed number as
    // ord_id.
    FTab->Img_SearchClick();
    ASSERT_EQ(FRequests.size(), 1);
    EXPECT_TRUE(FRequests.last().contains(QStringLiteral(R"("ord_id":"B1234567890")")));
}

TEST_F(OnSearchTest, OrderIdClickOpensTheDetailOfTheRow)
{
    prRefresh(fnDayReply());
    // A single click opens the detail only on the order-id column, while a double click opens it
    // from any column. The second row (A2) gives "P0001/NA2" and the third (A3) gives "P0001/NA3".
    Q_EMIT FTab->fnGrid()->cellClicked(1, TfrmOnSearch::gcOrdId);
    Q_EMIT FTab->fnGrid()->cellClicked(1, TfrmOnSearch::gcAmount);
    Q_EMIT FTab->fnGrid()->cellDoubleClicked(2, TfrmOnSearch::gcAmount);
    EXPECT_EQ(FDetails, (QStringList{QStringLiteral("P0001/NA2"), QStringLiteral("P0001/NA3")}));
}

TEST(OnSearchDetail, ShowsTheFinishedOrderOrStaysBlankWhenItCannotBeFetched)
{
    TTestDir dir;
    prFreeLog();
    gAppDir.prSet(dir.fnPath());
    gLogFileName.prSet(QString());
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    {
        // The loader must see the P0001 assigned below, so the fetch happens when the window is
        // shown rather than in its constructor.
        TfrmOnSearch_Detail detail(&owner, [](TOrder& order) {
            EXPECT_EQ(order.FPatstoNo, QStringLiteral("P0001"));
            order.FPatstoNm = QStringLiteral("포카니 본점");
            order.FOrdTpCd = QStringLiteral("02");
            order.FOrdId = QStringLiteral("B0001");
            order.SetOrdProgStatCd(QStringLiteral("90"));
            order.FCnclDttm = QStringLiteral("20261214123000");
            order.FOrdCnclRsn = QStringLiteral("고객 요청");
            order.FOrdAmt = 15000;
            return true;
        });
        detail.RPatsto_No = QStringLiteral("P0001");
        detail.ROrdNo = QStringLiteral("N1");
        detail.show();
        auto* title = detail.fnDetailPane()->fnControl<QLabel>(QStringLiteral("lblDateTimeTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("취소일자"));
        fnSaveSettled(&detail, QStringLiteral("OnSearch_Detail"));
    }
    {
        // A loader that returns false leaves the window blank and logs the order number, here N2.
        TfrmOnSearch_Detail detail(&owner, [](TOrder&) { return false; });
        detail.ROrdNo = QStringLiteral("N2");
        detail.show();
    }
    prFreeLog();
    EXPECT_TRUE(fnReadFolderText(dir.fnFile(QStringLiteral("logs")))
                    .contains(QStringLiteral("uOnSearch_Detail.SelectOrderInfo_Detail | 주문상세정보 조회를 실패했습니다. (N2)")));
    gAppDir.prSet(QString());
}


struct TSearchDetailCase
{
    const char* Name;
    bool OwnFleet;
    int MenuLines;  // 14 are more than the grid shows
    const char* Screenshot;
};

void PrintTo(const TSearchDetailCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class OnSearchDetailLayout : public ::testing::TestWithParam<TSearchDetailCase>
{
};

// Maps the widget's origin into the ancestor's coordinates and keeps its size, so rectangles of
// widgets with different parents compare in one space.
QRect fnRectIn(const QWidget* AWidget, const QWidget* AAncestor)
{
    return QRect(AWidget->mapTo(AAncestor, QPoint(0, 0)), AWidget->size());
}

// The window's grid keeps its own three columns whole beside the order's
// information, with its scroll buttons, and every amount shows whole.
TEST_P(OnSearchDetailLayout, TheGridAmountsAndScrollButtonsShowWholeBesideTheInformation)
{
    const TSearchDetailCase& row = GetParam();
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    // The row is captured by reference, which is safe only because the loader runs while this test
    // body is still live.
    TfrmOnSearch_Detail detail(&owner, [&row](TOrder& order) {
        order.FPatstoNm = QStringLiteral("포카니 본점");
        order.FOrdTpCd = QStringLiteral("01");
        order.FOrdId = QStringLiteral("B2612141L1");
        order.SetOrdProgStatCd(QStringLiteral("40"));
        order.FCmptDttm = QStringLiteral("20261214123000");
        order.SetSetlTm(QStringLiteral("114500"));
        order.FDelvAddrRoadNm = QStringLiteral("서울특별시 종로구 세종대로 175 세종문화회관 별관 2층 사무실");
        order.FDelvAddrLotNoNm = QStringLiteral("세종로 81-3");
        order.FOrdConadrNo = QStringLiteral("050-1234-5678");
        order.FReglCustYN = true;
        order.FReglCustGrpNm = QStringLiteral("단골 고객");
        order.FReglCustService = QStringLiteral("음료 서비스와 단무지 추가, 다음 주문 때 쓰는 천 원 할인 쿠폰 한 장");
        // Only the own-fleet case fills in the delivery type, agent and start time.
        if (row.OwnFleet) {
            order.FDelvTpCd = QStringLiteral("02");
            order.FDelvAgentNm = QStringLiteral("포카니 배달");
            order.FDelvStaTm = QStringLiteral("121000");
        }
        order.FOrdAmt = 118000;
        order.FDelvFee = 6000;
        // Each line is 18,000, and quantities run from 11 to 10 + MenuLines, so 14 lines end at
        // 24.
        for (int line = 1; line <= row.MenuLines; ++line) {
            TOrderDetail menu;
            menu.MenuID = QStringLiteral("M%1").arg(line);
            menu.MenuNm = QStringLiteral("로제 떡볶이 %1").arg(line);
            menu.OrdQty = 10 + line;
            menu.OrdAmt = 18000;
            order.AddOrderDetail(menu);
        }
        return true;
    });
    detail.show();
    ASSERT_TRUE(fnSaveSettled(&detail, QString::fromLatin1(row.Screenshot)));
    TOrderDetailPane* pane = detail.fnDetailPane();
    QTableWidget* grid = pane->fnMenuGrid();
    // The three columns total 211 + 60 + 91 = 362 pixels, which the viewport must hold whole.
    EXPECT_EQ(grid->columnWidth(0), 211);
    EXPECT_EQ(grid->columnWidth(1), 60);
    EXPECT_EQ(grid->columnWidth(2), 91);
    EXPECT_GE(grid->viewport()->width(), 211 + 60 + 91) << "the three columns whole";
    const QRect info = fnRectIn(pane->fnControl<QWidget>(QStringLiteral("sbOrderInfo")), pane);
    EXPECT_TRUE(pane->rect().contains(info));
    EXPECT_FALSE(fnRectIn(grid, pane).intersects(info));
    for (const char* name : {"btnMenuUp", "btnMenuDown"}) {
        SCOPED_TRACE(name);
        auto* button = pane->fnControl<TImage>(QString::fromLatin1(name));
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->fnPictureRect().size(), QPixmap(QStringLiteral(":/images/IMG_SCROLL_UP_OFF")).size())
            << "the picture at its own size";
        const QRect place = fnRectIn(button, pane);
        EXPECT_TRUE(pane->rect().contains(place));
        EXPECT_FALSE(place.intersects(info));
    }
    // Down only while lines lie below the grid's shown rows, as laid out.
    EXPECT_EQ(pane->fnControl<TImage>(QStringLiteral("btnMenuDown"))->isEnabled(), row.MenuLines > 10);
    EXPECT_FALSE(pane->fnControl<TImage>(QStringLiteral("btnMenuUp"))->isEnabled());
    for (int line = 0; line < row.MenuLines; ++line) {
        const QTableWidgetItem* amount = grid->item(line, 2);
        ASSERT_NE(amount, nullptr);
        // Each amount needs its text's width plus 4 pixels of room within the column.
        EXPECT_LE(QFontMetrics(amount->font()).horizontalAdvance(amount->text()) + 4, grid->columnWidth(2))
            << amount->text().toStdString();
    }
    for (const char* name : {"lblOrderAmt", "lblOrderDeliAmt", "lblTotalAmt"}) {
        SCOPED_TRACE(name);
        auto* amount = pane->fnControl<QLabel>(QString::fromLatin1(name));
        ASSERT_TRUE(amount->isVisible());
        EXPECT_GE(amount->width(), QFontMetrics(amount->font()).horizontalAdvance(amount->text()));
        const QRect place = fnRectIn(amount, pane);
        EXPECT_TRUE(pane->rect().contains(place));
        EXPECT_FALSE(place.intersects(info));
    }
}

// Cases pair delivery with own fleet at 14 lines, plus a short list and an empty list, each with
// its own screenshot name.
const TSearchDetailCase cSearchDetailCases[] = {
    {"Delivery", false, 14, "OnSearch_Detail_delivery"},
    {"OwnFleet", true, 14, "OnSearch_Detail_own_fleet"},
    {"FewLines", false, 3, "OnSearch_Detail_few_lines"},
    {"NoLines", false, 0, "OnSearch_Detail_no_lines"},
};
// Test names come from the case's Name.
INSTANTIATE_TEST_SUITE_P(OnSearchDetail, OnSearchDetailLayout, ::testing::ValuesIn(cSearchDetailCases),
                         [](const ::testing::TestParamInfo<TSearchDetailCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
