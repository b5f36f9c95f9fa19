#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOrderPanel.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

class OrderPanelTest : public ::testing::Test
{
protected:
    std::unique_ptr<TOrderPanel> fnCard(const QString& AOrdNo)
    {
        return std::make_unique<TOrderPanel>(nullptr, FBoard.fnCopy(AOrdNo), FBoard.fnServices());
    }

    TFakeClock FClock{fnTabsNow()};
    TOrderBoard FBoard;
};

// The state thread of a filed order makes its first pass at once.
bool fnStateThreadPassed(TOrderBoard& ABoard, const QString& AOrdNo)
{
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
    FClock.prAdvance(10 * 60 * 1000);
    card->DisplayOrderPanelState();
    ASSERT_EQ(card->fnView().Circle1, QStringLiteral("25분"));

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
    card->SetSelected(true);
    ASSERT_TRUE(card->Order().FOrderRecognition);
    ASSERT_EQ(card->Order().FRsrvCookSwitStep, 2);

    std::unique_ptr<TOrder> fresh = fnMakeOrder(QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("10"));
    card->SetOrder(std::move(fresh));
    EXPECT_EQ(card->Order().FRsrvCookSwitStep, 2);
    EXPECT_TRUE(card->Order().FOrderRecognition);

    FBoard.prPut(QStringLiteral("S2"), QStringLiteral("02"), QStringLiteral("10"), 1);
    FBoard.prPublish();
    auto unseen = std::make_unique<TOrderPanel>(nullptr, FBoard.fnCopy(QStringLiteral("S2")), FBoard.fnServices());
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
    prMouseClick(card.get());
    prMousePress(card.get(), QPoint(200, 30));
    prMouseRelease(card.get(), QPoint(200, 30));
    EXPECT_EQ(clicks, 2);
}

// Cards in each of their states, one above the other.
TEST_F(OrderPanelTest, ScreenshotOfTheCardStates)
{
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
    FBoard.prPut(QStringLiteral("a1"), QStringLiteral("01"), QStringLiteral("10"), 1);
    FBoard.prPut(QStringLiteral("a2"), QStringLiteral("02"), QStringLiteral("10"), 2,
                 [](TOrder& AOrder) { AOrder.FTcktNo = QStringLiteral("17"); });
    FBoard.prPut(QStringLiteral("a3"), QStringLiteral("01"), QStringLiteral("20"), 12,
                 [](TOrder& AOrder) { AOrder.FDelvProgStatCd = QStringLiteral("01"); });
    FBoard.prPut(QStringLiteral("a4"), QStringLiteral("04"), QStringLiteral("20"), 45);
    FBoard.prPut(QStringLiteral("a5"), QStringLiteral("02"), QStringLiteral("20"), 30, reserve(25));
    FBoard.prPut(QStringLiteral("a6"), QStringLiteral("02"), QStringLiteral("22"), 30, [&](TOrder& AOrder) {
        reserve(15)(AOrder);
        AOrder.FRsrvCookSwitStep = 1;
    });
    FBoard.prPut(QStringLiteral("a7"), QStringLiteral("01"), QStringLiteral("20"), 3, ownFleet("00"));
    FBoard.prPut(QStringLiteral("a8"), QStringLiteral("01"), QStringLiteral("30"), 3, ownFleet("10"));
    FBoard.prPut(QStringLiteral("a9"), QStringLiteral("02"), QStringLiteral("40"), 50);
    FBoard.prPut(QStringLiteral("b1"), QStringLiteral("01"), QStringLiteral("90"), 50);
    FBoard.prPublish();

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    std::vector<TOrderPanel*> cards;
    for (const char* ordNo : {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "b1"}) {
        auto* card = new TOrderPanel(&window, FBoard.fnCopy(QString::fromLatin1(ordNo)), FBoard.fnServices());
        layout->addWidget(card);
        cards.push_back(card);
    }
    cards[1]->SetSelected(true);
    window.show();
    EXPECT_EQ(cards[3]->fnView().StateLine1, QStringLiteral("시간초과"));
    EXPECT_EQ(cards[4]->fnView().Circle2, QStringLiteral("대기중"));
    EXPECT_EQ(cards[5]->fnColors().Area, ccSwitched);
    EXPECT_EQ(cards[8]->fnStateImageName(), QStringLiteral("IMG_ORDER_FINISH"));
    EXPECT_EQ(cards[9]->fnStateImageName(), QStringLiteral("IMG_IC_MAIN_ORDER_CANCEL"));
    EXPECT_TRUE(fnSaveSettled(&window, QStringLiteral("order_cards")));
}

} // namespace

namespace {

// Cards whose left area carries several labels and badges at once.
struct TCardLabelsCase
{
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

// What the left area shows: labels with text and pictures, by name.
std::vector<QLabel*> fnShownLeftLabels(TOrderPanel* ACard)
{
    std::vector<QLabel*> shown;
    auto* area = ACard->findChild<QWidget*>(QStringLiteral("FNamePanel"));
    for (QLabel* label : area->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const bool drawn = !label->text().isEmpty() || !label->pixmap().isNull();
        if (label->isVisibleTo(ACard) && drawn)
            shown.push_back(label);
    }
    return shown;
}

TEST_P(CardLabelsTest, NoTwoLabelsOfTheCardOverlap)
{
    const TCardLabelsCase& row = GetParam();
    FBoard.prPut(QStringLiteral("c1"), QString::fromLatin1(row.OrdTpCd), QString::fromLatin1(row.Code), 5,
                 [&row](TOrder& AOrder) {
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
    window.resize(card->size());
    window.show();
    const std::vector<QLabel*> shown = fnShownLeftLabels(card);
    EXPECT_GE(shown.size(), 2U);
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " over " << shown[j]->objectName().toStdString();
        }
    }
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
