/*
 * Exercises TfrmOrderList over an in-memory order board: paging with header slots, keeping or
 * replacing the selection across refreshes, the sort switch, cards that persist, detail callbacks,
 * unseen-order reports and which cards repaint. The fixture records every detail callback and
 * sizes the list to nine entry heights. prFill files waiting, in-progress and reserved orders, and
 * prRefresh publishes the board before it refreshes the list. Later tests cover the finished view,
 * and a parameterized table checks which of the two lists an order change marks as changed.
 */
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QLabel>

#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Main/tabs/uOrderPanel.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

class OrderListTest : public ::testing::Test
{
protected:
    OrderListTest()
    {
        // Each detail call is recorded with its request flag; tests clear FDetails before an
        // action so that only that action's calls are compared.
        FList.SetOnShowDetailProc([this](const TOrder& AOrder, bool bRequest) {
            FDetails.push_back({AOrder.FOrdNo, bRequest});
        });
        // Nine entry heights give nine slots per page, which is the page 1 that
        // HeadersTakeSlotsOverTwoPages shows.
        FList.resize(TOrderPanel::cWidth, 9 * TfrmOrderList::cEntryHeight);
        FList.show();
    }

    // Waiting orders w1.. and orders in progress p01.. and reservations r1..,
    // each numbered from the newest.
    void prFill(int AWaiting, int AProgress, int AReservations)
    {
        // Waiting orders are settled 1, 2, … minutes back, orders in progress 11, 12, … and
        // reservations 31, 32, …, so within each group a lower number is newer.
        for (int index = 1; index <= AWaiting; ++index)
            FBoard.prPut(QStringLiteral("w%1").arg(index), QStringLiteral("01"), QStringLiteral("10"), index);
        for (int index = 1; index <= AProgress; ++index)
            FBoard.prPut(QStringLiteral("p%1").arg(index, 2, 10, QLatin1Char('0')), QStringLiteral("02"),
                         QStringLiteral("20"), 10 + index);
        for (int index = 1; index <= AReservations; ++index) {
            FBoard.prPut(QStringLiteral("r%1").arg(index), QStringLiteral("04"), QStringLiteral("20"), 30 + index,
                         [index](TOrder& AOrder) {
                             AOrder.FRsrvYN = true;
                             // Reservation r<index> is booked index hours after now, for example
                             // r2 two hours ahead.
                             const QDateTime reserved = fnTabsNow().addSecs(3600 * index);
                             AOrder.FRsrvDt = fnDateText(reserved);
                             AOrder.FRsrvTm = fnTimeText(reserved);
                         });
        }
    }

    void prRefresh()
    {
        // The list reads only what the board has published, so publishing must come first.
        FBoard.prPublish();
        FList.RefreshOrder();
    }

    QStringList fnShown() const
    {
        QStringList names;
        for (QWidget* entry : FList.fnVisibleEntries()) {
            auto* panel = qobject_cast<TOrderPanel*>(entry);
            // Headers are not TOrderPanel cards, so they are named by their object name.
            names.append(panel ? panel->OrdNo() : entry->objectName());
        }
        return names;
    }

    struct TDetailCall
    {
        QString OrdNo;
        bool Request;
        // A defaulted == lets EXPECT_EQ compare vectors of calls.
        bool operator==(const TDetailCall&) const = default;
    };

    // FBoard is declared before FList because FList's initializer calls FBoard.fnServices().
    TFakeClock FClock{fnTabsNow()};
    TOrderBoard FBoard;
    TfrmOrderList FList{nullptr, FBoard.fnServices()};
    std::vector<TDetailCall> FDetails;
};

TEST_F(OrderListTest, EmptyListShowsTheWaitingHeaderAlone)
{
    prRefresh();
    EXPECT_EQ(fnShown(), QStringList({QStringLiteral("pnlReceptWait")}));
    // With no orders, only the waiting header shows, and its count label reads zero.
    EXPECT_EQ(FList.findChild<QLabel*>(QStringLiteral("lblReceptWaitCount"))->text(), QStringLiteral("신규 0건"));
    EXPECT_EQ(FList.TotalPage(), 1);
    EXPECT_TRUE(FList.SelectOrdNo().isEmpty());
    EXPECT_TRUE(FDetails.empty());
}

TEST_F(OrderListTest, HeadersTakeSlotsOverTwoPages)
{
    prFill(3, 10, 2);
    prRefresh();
    // 3 waiting, 10 in progress and 2 reserved make 15 cards plus 3 headers, 18 entries, which
    // fill two pages of nine.
    ASSERT_EQ(FList.TotalPage(), 2);
    EXPECT_EQ(FList.OrderCount(), 15);
    EXPECT_EQ(fnShown(), QStringList({"pnlReceptWait", "w1", "w2", "w3", "pnlProgress", "p01", "p02", "p03", "p04"}));
    // The first refresh selects the first card and shows it.
    EXPECT_EQ(FList.SelectOrdNo(), QStringLiteral("w1"));
    EXPECT_EQ(FDetails, (std::vector<TDetailCall>{{QStringLiteral("w1"), true}}));
    EXPECT_TRUE(fnSaveSettled(&FList, QStringLiteral("order_list_page1")));

    // Paging down selects the first card of the new page, here p05.
    FList.PageDown();
    EXPECT_EQ(fnShown(), QStringList({"p05", "p06", "p07", "p08", "p09", "p10", "pnlReservation", "r1", "r2"}));
    EXPECT_EQ(FList.SelectOrdNo(), QStringLiteral("p05"));
    EXPECT_EQ(FList.findChild<QLabel*>(QStringLiteral("lblProgress"))->text(), QStringLiteral("진행 10건"));
    EXPECT_TRUE(fnSaveSettled(&FList, QStringLiteral("order_list_page2")));
}

TEST_F(OrderListTest, RefreshKeepsTheSelectionAndThePageFollowsIt)
{
    prFill(3, 10, 2);
    prRefresh();
    FList.PageDown();
    ASSERT_EQ(FList.SelectOrdNo(), QStringLiteral("p05"));
    // The card object is kept to check below that the refresh reused it rather than building a new
    // one.
    TOrderPanel* selected = FList.fnPanel(QStringLiteral("p05"));

    for (const char* ordNo : {"w1", "w2", "w3"})
        FBoard.prRemove(QString::fromLatin1(ordNo));
    FDetails.clear();
    // With w1 to w3 gone, the waiting header stays, so page 1 reads Hw, Hp, p01 to p04, p05 and
    // more: p05 sits at slot 6 and the page follows it back to 1.
    prRefresh();
    EXPECT_EQ(FList.Page(), 1);
    EXPECT_EQ(FList.SelectOrdNo(), QStringLiteral("p05"));
    EXPECT_EQ(FList.SelectPageIndex(), 6);
    EXPECT_EQ(FList.fnPanel(QStringLiteral("p05")), selected);
    EXPECT_TRUE(selected->Selected());
    // Keeping the selection still calls the detail once, as a request.
    EXPECT_EQ(FDetails, (std::vector<TDetailCall>{{QStringLiteral("p05"), true}}));
}

TEST_F(OrderListTest, SelectedOrderLeavingSelectsTheCardNowInItsSlot)
{
    prFill(3, 10, 2);
    prRefresh();
    // Page 2 starts p05, p06, so p06 is at slot 1; once it is removed, p07 moves into slot 1 and
    // is selected.
    FList.SetSelectOrder(QStringLiteral("p06"));
    ASSERT_EQ(FList.Page(), 2);
    ASSERT_EQ(FList.SelectPageIndex(), 1);
    FBoard.prRemove(QStringLiteral("p06"));
    prRefresh();
    EXPECT_EQ(FList.SelectOrdNo(), QStringLiteral("p07"));
    EXPECT_EQ(FList.SelectPageIndex(), 1);
    EXPECT_TRUE(FList.fnPanel(QStringLiteral("p07"))->Selected());
    EXPECT_EQ(FList.fnPanel(QStringLiteral("p06")), nullptr);
}

TEST_F(OrderListTest, CurrentPageGoneSelectsTheLastCardOfTheLastPage)
{
    prFill(3, 10, 2);
    prRefresh();
    FList.SetSelectOrder(QStringLiteral("r2"));
    ASSERT_EQ(FList.Page(), 2);
    for (int index = 1; index <= 10; ++index)
        FBoard.prRemove(QStringLiteral("p%1").arg(index, 2, 10, QLatin1Char('0')));
    FBoard.prRemove(QStringLiteral("r1"));
    FBoard.prRemove(QStringLiteral("r2"));
    // Only Hw, w1, w2 and w3 remain, so page 2 no longer exists and the last card of page 1, w3,
    // is taken.
    prRefresh();
    EXPECT_EQ(FList.TotalPage(), 1);
    EXPECT_EQ(FList.Page(), 1);
    EXPECT_EQ(FList.SelectOrdNo(), QStringLiteral("w3"));
    EXPECT_EQ(fnShown(), QStringList({"pnlReceptWait", "w1", "w2", "w3"}));
}

TEST_F(OrderListTest, SortSwitchKeepsThePageAndTheSlot)
{
    prFill(3, 10, 0);
    prRefresh();
    FList.SetSelectOrder(QStringLiteral("p03"));
    // Slot 7 of page 1: Hw, w1, w2, w3, Hp, p01, p02, p03.
    ASSERT_EQ(FList.SelectPageIndex(), 7);
    // Oldest first puts p10, p09 and p08 at slots 5 to 7, so the same page and slot now hold p08.
    FList.lblNewSortClick(false);
    EXPECT_FALSE(FList.SortOrder());
    EXPECT_EQ(FList.Page(), 1);
    EXPECT_EQ(FList.SelectOrdNo(), QStringLiteral("p08"));
    EXPECT_EQ(fnShown(), QStringList({"pnlReceptWait", "w1", "w2", "w3", "pnlProgress", "p10", "p09", "p08", "p07"}));
    EXPECT_EQ(FList.findChild<QLabel*>(QStringLiteral("lblNewSort"))->palette().color(QPalette::WindowText),
              QColor(0xB2, 0xA9, 0xA3));
    // A refresh asks the store in the chosen order.
    prRefresh();
    // mid(5) skips the waiting header, the three waiting cards and the progress header.
    EXPECT_EQ(fnShown().mid(5), QStringList({"p10", "p09", "p08", "p07"}));
}

TEST_F(OrderListTest, CardsLiveOnFromRefreshToRefresh)
{
    prFill(2, 2, 0);
    prRefresh();
    TOrderPanel* card = FList.fnPanel(QStringLiteral("p01"));
    ASSERT_NE(card, nullptr);
    FBoard.prPut(QStringLiteral("w9"), QStringLiteral("01"), QStringLiteral("10"), 0);
    prRefresh();
    // The same card object survives the refresh while a new card is made for w9.
    EXPECT_EQ(FList.fnPanel(QStringLiteral("p01")), card);
    EXPECT_NE(FList.fnPanel(QStringLiteral("w9")), nullptr);
    EXPECT_EQ(FList.ReceptWaitCount(), 3);
}

TEST_F(OrderListTest, OrderWithoutACardIsNotTakenAndTheSelectedCardRefreshesItsDetail)
{
    prFill(1, 1, 0);
    prRefresh();
    std::unique_ptr<TOrder> stranger = fnMakeOrder(QStringLiteral("zz"), QStringLiteral("02"), QStringLiteral("20"));
    // An order with no card is refused and stays with the caller.
    EXPECT_FALSE(FList.SetOrderInPanel(stranger));
    EXPECT_TRUE(stranger);

    FDetails.clear();
    std::unique_ptr<TOrder> fresh = FBoard.fnCopy(QStringLiteral("w1"));
    fresh->FPatstoNm = QStringLiteral("새 이름");
    // For an order that has a card, the card takes ownership and empties the pointer, then the
    // detail is shown again without a request because w1 is selected.
    EXPECT_TRUE(FList.SetOrderInPanel(fresh));
    EXPECT_FALSE(fresh);
    EXPECT_EQ(FDetails, (std::vector<TDetailCall>{{QStringLiteral("w1"), false}}));
    EXPECT_EQ(FList.fnPanel(QStringLiteral("w1"))->Order().FPatstoNm, QStringLiteral("새 이름"));
}

TEST_F(OrderListTest, ClickingTheSelectedCardRequestsItsDetailAgain)
{
    prFill(2, 0, 0);
    prRefresh();
    FDetails.clear();
    TOrderPanel* card = FList.fnPanel(QStringLiteral("w1"));
    // Clicking the card that is already selected still requests its detail each time.
    prMouseClick(card);
    prMouseClick(card);
    EXPECT_EQ(FDetails, (std::vector<TDetailCall>{{QStringLiteral("w1"), true}, {QStringLiteral("w1"), true}}));
    prMouseClick(FList.fnPanel(QStringLiteral("w2")));
    EXPECT_EQ(FList.SelectOrdNo(), QStringLiteral("w2"));
    EXPECT_FALSE(card->Selected());
}

TEST_F(OrderListTest, ListLowerThanOneCardOpensAPageForEachEntry)
{
    FList.resize(TOrderPanel::cWidth, 60);
    // Sixty pixels are less than one entry's height, so there are no slots per page.
    EXPECT_EQ(FList.PanelPerPage(), 0);
    prFill(2, 0, 0);
    prRefresh();
    // As with TOrderListPages, three entries at zero per page make four pages: an empty page 1,
    // then Hw, w1 and w2 on pages 2 to 4.
    EXPECT_EQ(FList.TotalPage(), 4);
    // Page 1 stays empty; the first card stands alone on page 3.
    EXPECT_EQ(FList.Page(), 3);
    EXPECT_EQ(fnShown(), QStringList({"w1"}));
    FList.PageUp();
    EXPECT_EQ(fnShown(), QStringList({"pnlReceptWait"}));
    FList.PageUp();
    EXPECT_TRUE(fnShown().isEmpty());
}

TEST_F(OrderListTest, UnseenWaitingOrderIsReported)
{
    std::vector<bool> reports;
    FList.SetOnUnrecognizedOrderProc([&reports](bool AValue) { reports.push_back(AValue); });
    prFill(2, 0, 0);
    prRefresh();
    // The first refresh selected w1, which is seen now; w2 is not.
    EXPECT_EQ(reports.back(), true);
    prMouseClick(FList.fnPanel(QStringLiteral("w2")));
    EXPECT_EQ(reports.back(), false);

    // One waiting order alone stays marked while its tab is behind.
    FBoard.prRemove(QStringLiteral("w1"));
    prRefresh();
    // With the tab reported as not in front, the one remaining waiting order is reported as unseen
    // again.
    FList.SetIsTabInFrontFunc([] { return false; });
    FList.ShowUnrecognizedOrder();
    EXPECT_EQ(reports.back(), true);
}

// The texts a card draws.
QStringList fnCardTexts(const TOrderPanel* ACard)
{
    QStringList texts;
    // Only text items are kept, so the checks look at what the card wrote, not its shapes.
    for (const TCardItem& item : ACard->fnDrawnItems()) {
        if (item.Kind == ckText)
            texts.append(item.Text);
    }
    return texts;
}

// A refresh repaints the cards on the page whose picture changed; a card off
// the page repaints when its page shows.
TEST_F(OrderListTest, RefreshRepaintsOnlyChangedCardsOnThePage)
{
    prFill(0, 20, 0);
    prRefresh();
    // With nine slots, page 1 holds Hw, Hp and p01 to p07, and page 2 holds p08 to p16, so p15 is
    // off the page shown.
    ASSERT_EQ(fnShown().mid(0, 4), QStringList({"pnlReceptWait", "pnlProgress", "p01", "p02"}));
    const auto renders = [this](const char* AOrdNo) {
        return FList.fnPanel(QString::fromLatin1(AOrdNo))->fnRenderCount();
    };
    // Render counts are taken before the changes, so each later check counts only the renders the
    // refresh caused.
    const int changedOnPage = renders("p01");
    const int unchangedOnPage = renders("p02");
    const int changedOffPage = renders("p15");
    FBoard.prChange(QStringLiteral("p01"), [](TOrder& AOrder) { AOrder.FTcktNo = QStringLiteral("A-17"); });
    FBoard.prChange(QStringLiteral("p15"), [](TOrder& AOrder) { AOrder.FTcktNo = QStringLiteral("B-99"); });
    prRefresh();
    EXPECT_EQ(renders("p01"), changedOnPage + 1);
    EXPECT_TRUE(fnCardTexts(FList.fnPanel(QStringLiteral("p01"))).contains(QStringLiteral("A-17")));
    EXPECT_EQ(renders("p02"), unchangedOnPage);
    EXPECT_EQ(renders("p15"), changedOffPage);

    FList.PageDown();
    ASSERT_TRUE(fnShown().contains(QStringLiteral("p15")));
    EXPECT_TRUE(fnCardTexts(FList.fnPanel(QStringLiteral("p15"))).contains(QStringLiteral("B-99")));
    // p15's change is drawn once, when its page is shown, not at the refresh.
    EXPECT_EQ(renders("p15"), changedOffPage + 1);
}

// A card message (the state check's minute) repaints a card on the page at
// once; a card off the page waits until its page shows.
TEST_F(OrderListTest, CardMessagesRepaintOnlyCardsOnThePage)
{
    prFill(0, 20, 0);
    prRefresh();
    for (const char* ordNo : {"p01", "p15"}) {
        // Polls until the board's copy of each order has a non-empty State, so the later repaint
        // starts from stored card values.
        ASSERT_TRUE(fnWaitUntil([&] { return !FBoard.fnCopy(QString::fromLatin1(ordNo))->CardValues().State.isEmpty(); }))
            << ordNo;
    }
    // Ten minutes on, the cards drawn again for a change show the minutes of
    // now; the state check's values stored at filing differ from them.
    FClock.prAdvance(10 * 60 * 1000);
    for (const char* ordNo : {"p01", "p15"})
        FBoard.prChange(QString::fromLatin1(ordNo), [](TOrder& AOrder) { AOrder.FTcktNo = QStringLiteral("T-1"); });
    prRefresh();
    TOrderPanel* onPage = FList.fnPanel(QStringLiteral("p01"));
    TOrderPanel* offPage = FList.fnPanel(QStringLiteral("p15"));
    const QString shownMinutes = onPage->fnView().Circle1;
    const int onPageRenders = onPage->fnRenderCount();
    const int offPageRenders = offPage->fnRenderCount();
    prPostOrderMessage(onPage, WM_PROGRESSVIEWCHANGE, QStringLiteral("p01"));
    prPostOrderMessage(offPage, WM_PROGRESSVIEWCHANGE, QStringLiteral("p15"));
    // Posted messages are handled only when delivered, so both cards process theirs here, before
    // the checks.
    QCoreApplication::sendPostedEvents(onPage);
    QCoreApplication::sendPostedEvents(offPage);
    EXPECT_NE(onPage->fnView().Circle1, shownMinutes);
    EXPECT_TRUE(fnCardTexts(onPage).contains(onPage->fnView().Circle1));
    EXPECT_EQ(onPage->fnRenderCount(), onPageRenders + 1);
    EXPECT_EQ(offPage->fnRenderCount(), offPageRenders);

    FList.SetSelectOrder(QStringLiteral("p15"));
    // Selecting p15 pages to page 2, which draws the card that waited.
    EXPECT_GT(offPage->fnRenderCount(), offPageRenders);
    EXPECT_TRUE(fnCardTexts(offPage).contains(offPage->fnView().Circle1));
}

// Paging shows each page's cards with their orders' current texts.
TEST_F(OrderListTest, PagingShowsTheCurrentTextsOfEachPage)
{
    prFill(0, 20, 0);
    prRefresh();
    for (int index = 1; index <= 20; ++index) {
        const QString ordNo = QStringLiteral("p%1").arg(index, 2, 10, QLatin1Char('0'));
        // Each ticket carries its own order number, for example "T-p07", so each card can be
        // checked against itself.
        FBoard.prChange(ordNo, [ordNo](TOrder& AOrder) { AOrder.FTcktNo = QStringLiteral("T-") + ordNo; });
    }
    prRefresh();
    QStringList seen;
    for (int page = 1; page <= FList.TotalPage(); ++page) {
        // Page must equal the loop index, so each PageDown has to advance exactly one page.
        ASSERT_EQ(FList.Page(), page);
        for (QWidget* entry : FList.fnVisibleEntries()) {
            if (auto* card = qobject_cast<TOrderPanel*>(entry)) {
                EXPECT_TRUE(fnCardTexts(card).contains(QStringLiteral("T-") + card->OrdNo())) << card->OrdNo().toStdString();
                seen.append(card->OrdNo());
            }
        }
        FList.PageDown();
    }
    // Twenty means every card appeared on some page exactly once.
    EXPECT_EQ(seen.size(), 20);
}

} // namespace

namespace {

TEST(FinishedOrderList, CountsFinishedAndCancelledUnderItsOwnHeader)
{
    TFakeClock clock(fnTabsNow());
    TOrderBoard board;
    TfrmOrderList list(nullptr, board.fnServices());
    // The view type is set before the first refresh, so this list uses RefreshOrderFinish and has
    // no waiting header.
    list.SetViewType(vtFinish);
    list.resize(TOrderPanel::cWidth, 9 * TfrmOrderList::cEntryHeight);
    list.show();
    board.prPublish();
    list.RefreshOrderFinish();
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("lblFinishCount"))->text(), QStringLiteral("완료 0건"));
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("lblCancelCount"))->text(), QStringLiteral("취소 0건"));
    EXPECT_EQ(list.findChild<QWidget*>(QStringLiteral("pnlReceptWait")), nullptr);

    board.prPut(QStringLiteral("f1"), QStringLiteral("01"), QStringLiteral("40"), 30);
    board.prPut(QStringLiteral("f2"), QStringLiteral("02"), QStringLiteral("90"), 20);
    board.prPut(QStringLiteral("f3"), QStringLiteral("04"), QStringLiteral("40"), 10);
    board.prPut(QStringLiteral("w1"), QStringLiteral("01"), QStringLiteral("10"), 1);
    board.prPublish();
    list.RefreshOrderFinish();
    // f1 and f3 with code "40" count as finished, f2 with "90" as cancelled, and w1 with "10"
    // stays out of this list, so OrderCount is 0.
    EXPECT_EQ(list.FinishCount(), 2);
    EXPECT_EQ(list.CancelCount(), 1);
    EXPECT_EQ(list.FinishOrderCount(), 3);
    EXPECT_EQ(list.OrderCount(), 0);
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("lblFinishCount"))->text(), QStringLiteral("완료 2건"));
    // f3, settled most recently (10 minutes back), is the one selected.
    EXPECT_EQ(list.SelectOrdNo(), QStringLiteral("f3"));
}

// Which of the two lists an order change concerns: the in-progress list
// (waiting, in progress, reserved) and the finished list.
struct TListChangeCase
{
    const char* Name;
    // The change applied to the store; the two flags give which list should report a change.
    std::function<void(TOrderStore&)> Change;
    bool ProgressChanged;
    bool FinishedChanged;
};

void PrintTo(const TListChangeCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

// The store's change of the order: a copy with the setup applied.
std::function<void(TOrderStore&)> fnModify(const char* AOrdNo, const TOrderSetup& ASetup)
{
    // AOrdNo is kept as a raw pointer, so it must outlive the step; a literal does. The store's
    // order is copied, changed by ASetup and handed back as a modification.
    return [AOrdNo, ASetup](TOrderStore& AStore) {
        std::unique_ptr<TOrder> copy = AStore.GetOrder(QString::fromLatin1(AOrdNo));
        // The copy is used without a null check, so the order must already be in the store.
        ASetup(*copy);
        AStore.SetOrderModify(copy);
    };
}

class ListChangeTest : public ::testing::TestWithParam<TListChangeCase>
{
protected:
    // Both lists share one board's services and are refreshed here, so neither reports a change
    // when a test begins.
    ListChangeTest()
    {
        FFinished.SetViewType(vtFinish);
        for (TfrmOrderList* list : {&FProgress, &FFinished}) {
            list->resize(TOrderPanel::cWidth, 9 * TfrmOrderList::cEntryHeight);
            list->show();
        }
        FBoard.prPut(QStringLiteral("w1"), QStringLiteral("01"), QStringLiteral("10"), 1);
        FBoard.prPut(QStringLiteral("p1"), QStringLiteral("02"), QStringLiteral("20"), 5);
        FBoard.prPut(QStringLiteral("p2"), QStringLiteral("02"), QStringLiteral("20"), 6);
        FBoard.prPut(QStringLiteral("f1"), QStringLiteral("01"), QStringLiteral("40"), 30);
        FBoard.prPublish();
        FProgress.RefreshOrder();
        FFinished.RefreshOrderFinish();
    }

    TFakeClock FClock{fnTabsNow()};
    TOrderBoard FBoard;
    TfrmOrderList FProgress{nullptr, FBoard.fnServices()};
    TfrmOrderList FFinished{nullptr, FBoard.fnServices()};
};

TEST_P(ListChangeTest, OnlyTheListsTheChangeConcernsRefresh)
{
    // A refresh clears the flag, and each list should be clear before the change.
    ASSERT_FALSE(FProgress.fnStoreChanged());
    ASSERT_FALSE(FFinished.fnStoreChanged());
    GetParam().Change(FBoard.fnStore());
    EXPECT_EQ(FProgress.fnStoreChanged(), GetParam().ProgressChanged);
    EXPECT_EQ(FFinished.fnStoreChanged(), GetParam().FinishedChanged);
    // After each list refreshes, its flag must be clear again, whichever list the change
    // concerned.
    FProgress.RefreshOrder();
    FFinished.RefreshOrderFinish();
    EXPECT_FALSE(FProgress.fnStoreChanged());
    EXPECT_FALSE(FFinished.fnStoreChanged());
}

// An order that moves from one list to the other leaves the first and shows
// in the second once both refreshed.
TEST_F(OrderListTest, OrderMovingToTheFinishedListLeavesTheProgressList)
{
    TfrmOrderList finished(nullptr, FBoard.fnServices());
    finished.SetViewType(vtFinish);
    finished.resize(TOrderPanel::cWidth, 9 * TfrmOrderList::cEntryHeight);
    finished.show();
    prFill(1, 2, 0);
    prRefresh();
    finished.RefreshOrderFinish();
    ASSERT_NE(FList.fnPanel(QStringLiteral("p01")), nullptr);
    // Code "40" moves p01 out of progress and into the finished list, so both lists must report
    // the change.
    fnModify("p01", [](TOrder& AOrder) { AOrder.SetOrdProgStatCd(QStringLiteral("40")); })(FBoard.fnStore());
    ASSERT_TRUE(FList.fnStoreChanged());
    ASSERT_TRUE(finished.fnStoreChanged());
    FList.RefreshOrder();
    finished.RefreshOrderFinish();
    EXPECT_EQ(FList.fnPanel(QStringLiteral("p01")), nullptr);
    // One order in progress remains, p02.
    EXPECT_EQ(FList.ProgressCount(), 1);
    ASSERT_NE(finished.fnPanel(QStringLiteral("p01")), nullptr);
    EXPECT_EQ(finished.FinishCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ListChangeTest,
    ::testing::Values(
        TListChangeCase{"NothingChanged", [](TOrderStore&) {}, false, false},
        TListChangeCase{"TicketOfAnOrderInProgress",
                        fnModify("p1", [](TOrder& AOrder) { AOrder.FTcktNo = QStringLiteral("7"); }), true, false},
        TListChangeCase{"WaitingOrderAccepted",
                        fnModify("w1", [](TOrder& AOrder) { AOrder.SetOrdProgStatCd(QStringLiteral("20")); }), true,
                        false},
        TListChangeCase{"OrderInProgressFinished",
                        fnModify("p2", [](TOrder& AOrder) { AOrder.SetOrdProgStatCd(QStringLiteral("40")); }), true,
                        true},
        TListChangeCase{"FinishedOrderCancelled",
                        fnModify("f1", [](TOrder& AOrder) { AOrder.SetOrdProgStatCd(QStringLiteral("90")); }), false,
                        true},
        TListChangeCase{"NewOrderArrives",
                        [](TOrderStore& AStore) {
                            std::unique_ptr<TOrder> order =
                                fnMakeOrder(QStringLiteral("w2"), QStringLiteral("01"), QStringLiteral("10"), 0);
                            // A new order is added with SetOrderNew rather than as a modification
                            // and concerns only the in-progress list.
                            AStore.SetOrderNew(order);
                        },
                        true, false}),
    [](const ::testing::TestParamInfo<TListChangeCase>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
