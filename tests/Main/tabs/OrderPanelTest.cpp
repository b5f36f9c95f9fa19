/*
 * Drives TOrderPanel cards built from orders on a TOrderBoard under a fake clock. The tests check
 * what the cards paint, which messages repaint them, and how selection and SetOrder change the
 * seen flag and highlight step. They also check how clicks reach OnClick and where each drawn part
 * lands. Messages are posted with prPostOrderMessage and delivered with
 * QCoreApplication::sendPostedEvents, so they run synchronously within the test. Several tests
 * stack the same ten cards in one window, look parts up by name in fnDrawnItems, and save a
 * settled screenshot.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>

#include <QApplication>
#include <QMovie>
#include <QVBoxLayout>

#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOrderPanel.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

class OrderPanelTest : public ::testing::Test
{
protected:
    // The card has no parent, so the returned pointer alone owns it; it is built from a copy of
    // the board's order and the board's services.
    std::unique_ptr<TOrderPanel> fnCard(const QString& AOrdNo)
    {
        return std::make_unique<TOrderPanel>(nullptr, FBoard.fnCopy(AOrdNo), FBoard.fnServices());
    }

    // Declared before the board, so the clock is constructed first and destroyed last.
    TFakeClock FClock{fnTabsNow()};
    TOrderBoard FBoard;
};

// The state thread of a filed order makes its first pass at once.
bool fnStateThreadPassed(TOrderBoard& ABoard, const QString& AOrdNo)
{
    // Polls until the stored copy carries a non-empty state, which shows the state thread has
    // stored its first pass; returns whatever fnWaitUntil reports.
    return fnWaitUntil([&] {
        std::unique_ptr<TOrder> copy = ABoard.fnCopy(AOrdNo);
        return copy && !copy->CardValues().State.isEmpty();
    });
}

TEST_F(OrderPanelTest, BurstOfProgressMessagesCostsOneRepaint)
{
    FBoard.prPut(QStringLiteral("P1"), QStringLiteral("01"), QStringLiteral("20"), 5);
    FBoard.prPublish();
    ASSERT_TRUE(fnStateThreadPassed(FBoard, QStringLiteral("P1")));
    std::unique_ptr<TOrderPanel> card = fnCard(QStringLiteral("P1"));
    // Ten minutes on, the order is 15 minutes old, and a direct repaint reads the clock: 40 - 15 =
    // 25 minutes.
    FClock.prAdvance(10 * 60 * 1000);
    card->DisplayOrderPanelState();
    ASSERT_EQ(card->fnView().Circle1, QStringLiteral("25분"));

    // FStoreCalls counts the board's store calls; five queued messages for one order must cost
    // exactly one.
    const int before = FBoard.FStoreCalls;
    for (int copy = 0; copy < 5; ++copy)
        prPostOrderMessage(card.get(), WM_PROGRESSVIEWCHANGE, QStringLiteral("P1"));
    QCoreApplication::sendPostedEvents(card.get());
    EXPECT_EQ(FBoard.FStoreCalls - before, 1);
    // The stored values of the thread's pass, taken at filing: 35 minutes.
    EXPECT_EQ(card->fnView().Circle1, QStringLiteral("35분"));
}

TEST_F(OrderPanelTest, MessageAfterTheOrderMovedChangesNothing)
{
    FBoard.prPut(QStringLiteral("P2"), QStringLiteral("01"), QStringLiteral("20"), 5);
    FBoard.prPublish();
    ASSERT_TRUE(fnStateThreadPassed(FBoard, QStringLiteral("P2")));
    std::unique_ptr<TOrderPanel> card = fnCard(QStringLiteral("P2"));
    FClock.prAdvance(10 * 60 * 1000);
    card->DisplayOrderPanelState();
    const TOrderPanelView painted = card->fnView();

    // Progress code "40" moves the order to olFinish. After that, none of the three message kinds
    // may change the painted view, and neither may a message for an order number the board does
    // not hold.
    FBoard.prChange(QStringLiteral("P2"), [](TOrder& AOrder) { AOrder.SetOrdProgStatCd(QStringLiteral("40")); });
    FBoard.prPublish();
    ASSERT_EQ(FBoard.fnCopy(QStringLiteral("P2"))->OrderLocation(), olFinish);
    for (int msg : {WM_PROGRESSVIEWCHANGE, WM_RESERVATIONVIEWCHANGE, WM_PICKUPTIMEOVER})
        prPostOrderMessage(card.get(), msg, QStringLiteral("P2"));
    prPostOrderMessage(card.get(), WM_PROGRESSVIEWCHANGE, QStringLiteral("gone"));
    QCoreApplication::sendPostedEvents(card.get());
    EXPECT_EQ(card->fnView(), painted);
}

// Selecting an unseen waiting order stills its picture and marks it seen
// in the store; deselected it rests in the ordinary colour.
TEST_F(OrderPanelTest, SelectingAnUnseenWaitingOrderMarksItSeen)
{
    FBoard.prPut(QStringLiteral("W1"), QStringLiteral("01"), QStringLiteral("10"), 1);
    FBoard.prPublish();
    std::unique_ptr<TOrderPanel> card = fnCard(QStringLiteral("W1"));
    // A card paints once it shows.
    card->show();
    EXPECT_EQ(card->fnStateImageName(), QStringLiteral("IMG_NEW_ORDER_GIF"));
    EXPECT_TRUE(card->fnStateImageAnimated());
    EXPECT_EQ(card->fnColors().Area, ccUnseen);

    // Selecting stills the animated picture and writes the seen flag back to the board's order.
    card->SetSelected(true);
    EXPECT_EQ(card->fnStateImageName(), QStringLiteral("IMG_NEW_ORDER"));
    EXPECT_FALSE(card->fnStateImageAnimated());
    EXPECT_TRUE(FBoard.fnCopy(QStringLiteral("W1"))->FOrderRecognition);
    EXPECT_EQ(card->fnColors().Area, ccSelected);

    card->SetSelected(false);
    EXPECT_EQ(card->fnColors().Area, ccRest);
}

TEST_F(OrderPanelTest, OrderSetterKeepsTheHighlightStepAndTheSightOfAWaitingOrder)
{
    FBoard.prPut(QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("10"), 1,
                 [](TOrder& AOrder) { AOrder.FRsrvCookSwitStep = 1; });
    FBoard.prPublish();
    std::unique_ptr<TOrderPanel> card = fnCard(QStringLiteral("S1"));
    // Selecting an order at step 1 marks it seen and advances its highlight step to 2.
    card->SetSelected(true);
    ASSERT_TRUE(card->Order().FOrderRecognition);
    ASSERT_EQ(card->Order().FRsrvCookSwitStep, 2);

    std::unique_ptr<TOrder> fresh = fnMakeOrder(QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("10"));
    // After SetOrder, the card's order still has step 2 and the seen flag, whatever the fresh
    // order brought.
    card->SetOrder(std::move(fresh));
    EXPECT_EQ(card->Order().FRsrvCookSwitStep, 2);
    EXPECT_TRUE(card->Order().FOrderRecognition);

    FBoard.prPut(QStringLiteral("S2"), QStringLiteral("02"), QStringLiteral("10"), 1);
    FBoard.prPublish();
    auto unseen = std::make_unique<TOrderPanel>(nullptr, FBoard.fnCopy(QStringLiteral("S2")), FBoard.fnServices());
    // A card never selected stays unseen while the code stays "10"; a new order with code "20"
    // comes out seen.
    unseen->SetOrder(fnMakeOrder(QStringLiteral("S2"), QStringLiteral("02"), QStringLiteral("10")));
    EXPECT_FALSE(unseen->Order().FOrderRecognition);
    unseen->SetOrder(fnMakeOrder(QStringLiteral("S2"), QStringLiteral("02"), QStringLiteral("20")));
    EXPECT_TRUE(unseen->Order().FOrderRecognition);
}

TEST_F(OrderPanelTest, ClickAnywhereOnTheCardIsTheCardsClick)
{
    FBoard.prPut(QStringLiteral("C1"), QStringLiteral("02"), QStringLiteral("20"), 1);
    FBoard.prPublish();
    std::unique_ptr<TOrderPanel> card = fnCard(QStringLiteral("C1"));
    card->show();
    int clicks = 0;
    QObject::connect(card.get(), &TOrderPanel::OnClick, [&clicks](TOrderPanel*) { ++clicks; });
    // prMouseClick and a press and release at (200, 30) each raise one OnClick; that point lies in
    // the gauge area, which the drawn-part table places from x 191 to 253.
    prMouseClick(card.get());
    prMousePress(card.get(), QPoint(200, 30));
    prMouseRelease(card.get(), QPoint(200, 30));
    EXPECT_EQ(clicks, 2);
}

// Orders that put cards in each of their states.
const char* const cStateOrders[] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "b1"};

// Files one order per card state, varying the type, the progress code and the minutes since
// acceptance. Setups add tickets, reservations, the highlight step and own-fleet delivery, and a
// single prPublish at the end makes them all visible.
void prPutOrdersInEveryState(TOrderBoard& ABoard)
{
    // reserve(n) marks an order reserved n minutes after now.
    const auto reserve = [](int AMinutes) {
        return [AMinutes](TOrder& AOrder) {
            AOrder.FRsrvYN = true;
            const QDateTime reserved = fnTabsNow().addSecs(60 * AMinutes);
            AOrder.FRsrvDt = fnDateText(reserved);
            AOrder.FRsrvTm = fnTimeText(reserved);
        };
    };
    const auto ownFleet = [](const char* ADelivery) {
        return [ADelivery](TOrder& AOrder) {
            AOrder.FDelvTpCd = QStringLiteral("02");
            AOrder.FDelvProgStatCd = QString::fromLatin1(ADelivery);
            AOrder.FTcktNo = QStringLiteral("0412");
        };
    };
    ABoard.prPut(QStringLiteral("a1"), QStringLiteral("01"), QStringLiteral("10"), 1);
    ABoard.prPut(QStringLiteral("a2"), QStringLiteral("02"), QStringLiteral("10"), 2,
                 [](TOrder& AOrder) { AOrder.FTcktNo = QStringLiteral("17"); });
    ABoard.prPut(QStringLiteral("a3"), QStringLiteral("01"), QStringLiteral("20"), 12,
                 [](TOrder& AOrder) { AOrder.FDelvProgStatCd = QStringLiteral("01"); });
    ABoard.prPut(QStringLiteral("a4"), QStringLiteral("04"), QStringLiteral("20"), 45);
    ABoard.prPut(QStringLiteral("a5"), QStringLiteral("02"), QStringLiteral("20"), 30, reserve(25));
    ABoard.prPut(QStringLiteral("a6"), QStringLiteral("02"), QStringLiteral("22"), 30, [&](TOrder& AOrder) {
        reserve(15)(AOrder);
        AOrder.FRsrvCookSwitStep = 1;
    });
    ABoard.prPut(QStringLiteral("a7"), QStringLiteral("01"), QStringLiteral("20"), 3, ownFleet("00"));
    ABoard.prPut(QStringLiteral("a8"), QStringLiteral("01"), QStringLiteral("30"), 3, ownFleet("10"));
    ABoard.prPut(QStringLiteral("a9"), QStringLiteral("02"), QStringLiteral("40"), 50);
    ABoard.prPut(QStringLiteral("b1"), QStringLiteral("01"), QStringLiteral("90"), 50);
    ABoard.prPublish();
}

// The cards of those orders, one above the other in a window, the second
// one selected.
std::vector<TOrderPanel*> fnCardsInEveryState(TOrderBoard& ABoard, QWidget& AWindow)
{
    // The layout and the cards are parented to the window, which owns them, so the returned raw
    // pointers are valid only while the window lives. Zero margins and spacing stack the cards
    // edge to edge.
    auto* layout = new QVBoxLayout(&AWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    std::vector<TOrderPanel*> cards;
    for (const char* ordNo : cStateOrders) {
        auto* card = new TOrderPanel(&AWindow, ABoard.fnCopy(QString::fromLatin1(ordNo)), ABoard.fnServices());
        layout->addWidget(card);
        cards.push_back(card);
    }
    // Index 1 is a2, selected before the window is shown.
    cards[1]->SetSelected(true);
    AWindow.show();
    return cards;
}

// Cards in each of their states, one above the other.
TEST_F(OrderPanelTest, ScreenshotOfTheCardStates)
{
    prPutOrdersInEveryState(FBoard);
    QWidget window;
    const std::vector<TOrderPanel*> cards = fnCardsInEveryState(FBoard, window);
    // Index 3 is a4, accepted 45 minutes ago and overdue; 4 is the reservation a5; 5 is a6 at
    // highlight step 1; 8 and 9 are a9 and b1, with the finished and cancelled pictures.
    EXPECT_EQ(cards[3]->fnView().StateLine1, QStringLiteral("시간초과"));
    EXPECT_EQ(cards[4]->fnView().Circle2, QStringLiteral("대기중"));
    EXPECT_EQ(cards[5]->fnColors().Area, ccSwitched);
    EXPECT_EQ(cards[8]->fnStateImageName(), QStringLiteral("IMG_ORDER_FINISH"));
    EXPECT_EQ(cards[9]->fnStateImageName(), QStringLiteral("IMG_IC_MAIN_ORDER_CANCEL"));
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("order_cards")));
}

// A list holds hundreds of cards: each is one widget with the shared
// palette, and only a card whose picture moves keeps an animation.
TEST_F(OrderPanelTest, EachCardIsOneWidgetWithTheSharedPalette)
{
    prPutOrdersInEveryState(FBoard);
    QWidget window;
    const std::vector<TOrderPanel*> cards = fnCardsInEveryState(FBoard, window);
    for (const TOrderPanel* card : cards) {
        const std::string ordNo = card->OrdNo().toStdString();
        // Each card draws its parts itself: it has no child widgets and no palette of its own, and
        // it has a QMovie child only for the animated new-order picture.
        EXPECT_TRUE(card->findChildren<QWidget*>().isEmpty()) << ordNo;
        EXPECT_FALSE(card->testAttribute(Qt::WA_SetPalette)) << ordNo;
        const bool animated = card->fnStateImageName() == QStringLiteral("IMG_NEW_ORDER_GIF");
        EXPECT_EQ(card->findChildren<QMovie*>().size(), animated ? 1 : 0) << ordNo;
    }
}

// One part that a card in one of its states draws: where, in which colour,
// with which text or picture. A zero size checks only the top left corner
// of a part sized to its text; no text leaves a text that moves with the
// clock unchecked.
struct TDrawnPartCase
{
    const char* Name;
    const char* OrdNo;
    const char* Part;
    const char* Text;
    QRect Rect;
    TCardColor Color;
};

void PrintTo(const TDrawnPartCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class DrawnPartsTest : public OrderPanelTest, public ::testing::WithParamInterface<TDrawnPartCase>
{
};

TEST_P(DrawnPartsTest, CardDrawsThePartInPlace)
{
    const TDrawnPartCase& row = GetParam();
    prPutOrdersInEveryState(FBoard);
    QWidget window;
    const std::vector<TOrderPanel*> cards = fnCardsInEveryState(FBoard, window);
    // Finds the row's card by order number, then the part by name among the items that card drew.
    const auto card = std::find_if(cards.begin(), cards.end(), [&row](const TOrderPanel* ACard) {
        return ACard->OrdNo() == QLatin1String(row.OrdNo);
    });
    ASSERT_NE(card, cards.end());
    const std::vector<TCardItem>& items = (*card)->fnDrawnItems();
    const auto part = std::find_if(items.begin(), items.end(),
                                   [&row](const TCardItem& AItem) { return AItem.Name == QLatin1String(row.Part); });
    ASSERT_NE(part, items.end());
    if (row.Text) {
        // Picture parts carry their resource name in Text, so this check covers pictures as well.
        EXPECT_EQ(part->Text, QString::fromUtf8(row.Text));
    }
    // QRect(13, 4, 0, 0) is empty, so only (13, 4) is compared; a sized rectangle must match
    // exactly.
    if (row.Rect.isEmpty()) {
        EXPECT_EQ(part->Rect.topLeft(), row.Rect.topLeft());
    } else {
        EXPECT_EQ(part->Rect, row.Rect);
    }
    // Pictures have no colour to compare, so the ccWhite in picture rows is never checked.
    if (part->Kind != ckPicture) {
        EXPECT_EQ(part->Color, fnCardColor(row.Color));
    }
}

const TDrawnPartCase cDrawnPartCases[] = {
    {"OverdueWord", "a4", "FStateLabel1", "시간초과", QRect(182, 4, 80, 27), ccOverdue},
    {"OverdueSecondLine", "a4", "FStateLabel2", "조리중", QRect(182, 35, 80, 21), ccArc},
    {"SettleTime", "a4", "FNameLabel2", nullptr, QRect(132, 11, 50, 18), ccWhite},
    {"TypeName", "a3", "FNameLabel1", "배달", QRect(13, 4, 0, 0), ccWhite},
    {"TicketOfAPackingOrder", "a2", "FTcktNoLabel", "17", QRect(59, 8, 0, 0), ccWhite},
    {"TicketOfADeliveryOrder", "a3", "FTcktNoLabel", "130a3", QRect(13, 38, 0, 0), ccWhite},
    {"GaugeAtRest", "a3", "FCircleProgress", "", QRect(191, 3, 62, 62), ccRest},
    {"MinutesInTheGauge", "a3", "FCircleLabel1", nullptr, QRect(191, 13, 62, 24), ccWhite},
    {"StateWordInTheGauge", "a3", "FCircleLabel2", "호출중", QRect(191, 34, 62, 17), ccStateWord},
    {"ReservationWaitWord", "a5", "FCircleLabel2", "대기중", QRect(191, 34, 62, 17), ccStateWord},
    {"ReservationBadge", "a5", "FReserveBadge", "IMG_BADGE_RESERVAITON", QRect(9, 36, 42, 22), ccWhite},
    {"ReservationTime", "a5", "FReserveTime", nullptr, QRect(59, 38, 0, 0), ccReserveTime},
    {"SwitchedReservationGauge", "a6", "FCircleProgress", "", QRect(191, 3, 62, 62), ccSwitched},
    {"OwnFleetBadge", "a7", "FOwnerDelvBadge", "IMG_BADGE_OWNER_DELIVERY", QRect(13, 5, 60, 27), ccWhite},
    {"OwnFleetCookWait", "a7", "FCircleLabel1_1", "대기", QRect(191, 29, 62, 24), ccWhite},
    {"OwnFleetOnTheWay", "a8", "FCircleLabel1", "배달중", QRect(191, 3, 62, 62), ccWhite},
    {"UnseenNewOrder", "a1", "FStateImage", "IMG_NEW_ORDER_GIF", QRect(195, 18, 54, 32), ccWhite},
    {"Finished", "a9", "FStateImage", "IMG_ORDER_FINISH", QRect(195, 18, 54, 32), ccWhite},
    {"Cancelled", "b1", "FStateImage", "IMG_IC_MAIN_ORDER_CANCEL", QRect(195, 18, 54, 32), ccWhite},
};
INSTANTIATE_TEST_SUITE_P(Cards, DrawnPartsTest, ::testing::ValuesIn(cDrawnPartCases),
                         [](const ::testing::TestParamInfo<TDrawnPartCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace

namespace {

// Cards whose left area carries several labels and badges at once.
struct TCardLabelsCase
{
    // One crowded left area: the order type and progress code, whether the order is reserved 40
    // minutes ahead, whether it goes by own fleet, and its ticket number, which is empty for none.
    const char* Name;
    const char* OrdTpCd;
    const char* Code;
    bool Reserve;
    bool OwnFleet;
    const char* TcktNo;
};

void PrintTo(const TCardLabelsCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class CardLabelsTest : public OrderPanelTest, public ::testing::WithParamInterface<TCardLabelsCase>
{
};

// What the left area shows: texts and pictures, by name.
std::vector<TCardItem> fnShownLeftItems(const TOrderPanel* ACard)
{
    // Only these six names belong to the left area; all other drawn items are ignored.
    static const QStringList leftParts{"FNameLabel1",   "FNameLabel2",  "FTcktNoLabel",
                                       "FReserveBadge", "FReserveTime", "FOwnerDelvBadge"};
    std::vector<TCardItem> shown;
    for (const TCardItem& item : ACard->fnDrawnItems()) {
        // A text counts only when non-empty and a picture only when its resource loads, so blank
        // parts cannot fail the overlap check.
        const bool drawn = item.Kind == ckText ? !item.Text.isEmpty() : !fnResourcePicture(item.Text).isNull();
        if (leftParts.contains(item.Name) && drawn)
            shown.push_back(item);
    }
    return shown;
}

TEST_P(CardLabelsTest, NoTwoLabelsOfTheCardOverlap)
{
    const TCardLabelsCase& row = GetParam();
    FBoard.prPut(QStringLiteral("c1"), QString::fromLatin1(row.OrdTpCd), QString::fromLatin1(row.Code), 5,
                 [&row](TOrder& AOrder) {
                     // A long FOrdId gives ticketless cards a real five-character tail that takes
                     // space.
                     AOrder.FOrdId = QStringLiteral("B0QX2407310012345");
                     AOrder.FTcktNo = QString::fromLatin1(row.TcktNo);
                     if (row.Reserve) {
                         AOrder.FRsrvYN = true;
                         const QDateTime reserved = fnTabsNow().addSecs(60 * 40);
                         AOrder.FRsrvDt = fnDateText(reserved);
                         AOrder.FRsrvTm = fnTimeText(reserved);
                     }
                     if (row.OwnFleet) {
                         AOrder.FDelvTpCd = QStringLiteral("02");
                         AOrder.FDelvProgStatCd = QStringLiteral("00");
                     }
                 });
    FBoard.prPublish();
    QWidget window;
    auto* card = new TOrderPanel(&window, FBoard.fnCopy(QStringLiteral("c1")), FBoard.fnServices());
    // The window takes the card's own size, so the screenshot shows the card alone.
    window.resize(card->size());
    window.show();
    const std::vector<TCardItem> shown = fnShownLeftItems(card);
    // Each case must show at least two left items; with fewer, the pairwise check would pass with
    // nothing to compare.
    EXPECT_GE(shown.size(), 2U);
    // Each pair of shown rectangles is compared once, and a failure names both parts.
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i].Rect.intersects(shown[j].Rect))
                << QString(shown[i].Name).toStdString() << " over " << QString(shown[j].Name).toStdString();
        }
    }
    // Each row saves its own screenshot under a name that ends in the row's Name.
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("order_card_labels_") + QLatin1String(row.Name)));
}

const TCardLabelsCase cCardLabelsCases[] = {
    {"DeliveryReservation", "01", "20", true, false, ""},
    {"DeliveryReservationWithTicket", "01", "20", true, false, "0412"},
    {"OwnFleetReservation", "01", "20", true, true, ""},
    {"DeliveryWithTail", "01", "20", false, false, ""},
    {"PackingReservation", "02", "20", true, false, "17"},
    {"ShopMeal", "04", "10", false, false, "8"},
};
INSTANTIATE_TEST_SUITE_P(Cards, CardLabelsTest, ::testing::ValuesIn(cCardLabelsCases),
                         [](const ::testing::TestParamInfo<TCardLabelsCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
