/*
 * Checks how fnOrderPanelView turns a stored order into the card's painted view at the fake
 * clock's fixed now, and how the progress and reservation handlers change a view that is already
 * painted. Each test files orders on a TOrderBoard with prPut and makes them visible with
 * prPublish. It then paints a copy taken with fnCopy, so the stored card values can be checked
 * next to the view. Two table-driven suites cover own-fleet cards and the state word of ordinary
 * cards. Fixture tests cover reservations, preparation-time fallbacks, ticket text, colours and
 * message handling.
 */
#include <gtest/gtest.h>

#include "Agent/Main/tabs/uOrderPanelState.h"
#include "tests/Main/tabs/TabsTestSupport.h"

namespace {

// The card's paint of a stored order at the fake clock's now.
TOrderPanelView fnPaint(TOrder& AOrder)
{
    // The view starts empty and the delivery and cook times are default-constructed, so any gauge
    // length comes from the order itself or from those defaults.
    return fnOrderPanelView(AOrder, TOrderPanelView(), fnTabsNow(), TCookDeliveryTime(), TCookTime());
}

// One own-fleet case: the progress and delivery codes, added cook minutes and rider allotment time
// go in; the stored state and minutes and the three gauge labels with their colour come out.
struct TOwnFleetRow
{
    const char* Name;
    const char* Progress;
    const char* Delivery;
    const char* AddedMinutes;
    int RiderAllottedMinutesAgo;  // negative: in the future
    const char* State;
    int ProgMin;
    int GaugeMax;
    const char* Circle1;
    const char* Circle1_1;
    const char* Circle2;
    TCardColor Circle1Color;
};

// Makes gtest print only the row's name when a case fails.
void PrintTo(const TOwnFleetRow& ARow, std::ostream* AOut)
{
    *AOut << ARow.Name;
}

class OwnFleetCard : public ::testing::TestWithParam<TOwnFleetRow>
{
};

TEST_P(OwnFleetCard, ShowsTheRowsWordsAndMinutes)
{
    const TOwnFleetRow& row = GetParam();
    TFakeClock clock(fnTabsNow());
    TOrderBoard board;
    // Every row is filed with type "01", accepted five minutes ago, with delivery type "02"; only
    // the row's codes, added minutes and allotment time vary.
    board.prPut(QStringLiteral("F1"), QStringLiteral("01"), QString::fromLatin1(row.Progress), 5, [&row](TOrder& AOrder) {
        AOrder.FDelvTpCd = QStringLiteral("02");
        AOrder.FDelvProgStatCd = QString::fromLatin1(row.Delivery);
        AOrder.FCookCmptAddExptTm = QString::fromLatin1(row.AddedMinutes);
        // A positive RiderAllottedMinutesAgo moves the allotment back, so -3 puts it three minutes
        // after now.
        const QDateTime allotted = fnTabsNow().addSecs(-60 * row.RiderAllottedMinutesAgo);
        AOrder.FRiderAllotDt = fnDateText(allotted);
        AOrder.FRiderAllotTm = fnTimeText(allotted);
    });
    board.prPublish();
    std::unique_ptr<TOrder> order = board.fnCopy(QStringLiteral("F1"));
    ASSERT_TRUE(order);
    const TOrderPanelView view = fnPaint(*order);
    EXPECT_TRUE(view.Gauge);
    EXPECT_TRUE(view.OwnerDelvBadge);
    EXPECT_TRUE(view.Name1.isEmpty());
    // State and ProgMin come from the order's stored card values, and the painted gauge position
    // must equal that ProgMin.
    EXPECT_EQ(order->CardValues().State, QString::fromUtf8(row.State));
    EXPECT_EQ(order->CardValues().ProgMin, row.ProgMin);
    EXPECT_EQ(view.GaugePos, row.ProgMin);
    EXPECT_EQ(view.GaugeMax, row.GaugeMax);
    EXPECT_EQ(view.Circle1, QString::fromUtf8(row.Circle1));
    EXPECT_EQ(view.Circle1_1, QString::fromUtf8(row.Circle1_1));
    EXPECT_EQ(view.Circle2, QString::fromUtf8(row.Circle2));
    EXPECT_EQ(view.Circle1Color, row.Circle1Color);
}

// Traced rows: CookWaitWithAddedTime adds 5 to the 20 minutes, so ProgMin and GaugeMax are both
// 25. Cooking with the rider allotted 5 minutes ago leaves 20 - 5 = 15. An allotment 3 minutes
// ahead keeps the full 20. At 25 minutes ago the 20 are used up, so ProgMin is 0 and Circle1 takes
// the overdue colour.
const TOwnFleetRow cOwnFleetRows[] = {
    {"CookWait", "20", "00", "", 0, "조리대기", 20, 20, "조리", "대기", "", ccWhite},
    {"CookWaitWithAddedTime", "20", "01", "5", 0, "조리대기", 25, 25, "조리", "대기", "", ccWhite},
    {"Cooking", "22", "02", "", 5, "조리중", 15, 20, "15분", "", "조리중", ccWhite},
    {"CookingRiderAllottedLater", "22", "02", "", -3, "조리중", 20, 20, "20분", "", "조리중", ccWhite},
    {"CookingTimeUsedUp", "22", "02", "", 25, "조리중", 0, 20, "초과", "", "조리중", ccOverdue},
    {"PickupWait", "22", "03", "", 5, "픽업대기", 0, 20, "픽업", "대기", "", ccWhite},
    {"OnTheWay", "30", "10", "", 5, "배달중", 0, 20, "배달중", "", "", ccWhite},
};

// The row's Name becomes the test name, so each Name must be unique and made only of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, OwnFleetCard, ::testing::ValuesIn(cOwnFleetRows),
                         [](const ::testing::TestParamInfo<TOwnFleetRow>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

struct TStateWordRow
{
    const char* Name;
    const char* Type;
    const char* Progress;
    const char* Delivery;
    int AcceptedMinutesAgo;  // expected completion 40 minutes after acceptance
    const char* Circle1;     // in time; empty when overdue
    const char* Word;
};

void PrintTo(const TStateWordRow& ARow, std::ostream* AOut)
{
    *AOut << ARow.Name;
}

class OrdinaryCard : public ::testing::TestWithParam<TStateWordRow>
{
};

TEST_P(OrdinaryCard, ShowsTheStateWordInTimeAndOverdue)
{
    const TStateWordRow& row = GetParam();
    TFakeClock clock(fnTabsNow());
    TOrderBoard board;
    // Here the type and the acceptance time vary per row, and the setup sets only the delivery
    // code.
    board.prPut(QStringLiteral("O1"), QString::fromLatin1(row.Type), QString::fromLatin1(row.Progress),
                row.AcceptedMinutesAgo,
                [&row](TOrder& AOrder) { AOrder.FDelvProgStatCd = QString::fromLatin1(row.Delivery); });
    board.prPublish();
    std::unique_ptr<TOrder> order = board.fnCopy(QStringLiteral("O1"));
    ASSERT_TRUE(order);
    const TOrderPanelView view = fnPaint(*order);
    const QString word = QString::fromUtf8(row.Word);
    // An empty Circle1 marks an overdue row: its first character is the terminator, so the else
    // branch checks the overdue lines instead of the gauge.
    if (*row.Circle1) {
        EXPECT_TRUE(view.Gauge);
        // GaugeMax is the 40 minutes from acceptance to expected completion.
        EXPECT_EQ(view.GaugeMax, 40);
        EXPECT_EQ(view.Circle1, QString::fromUtf8(row.Circle1));
        EXPECT_EQ(view.Circle2, word);
        EXPECT_TRUE(view.StateLine1.isEmpty());
    } else {
        // Overdue, the gauge goes away, and the state word moves below the overdue word, which is
        // also stored as the order's state.
        EXPECT_FALSE(view.Gauge);
        EXPECT_EQ(view.StateLine1, QStringLiteral("시간초과"));
        EXPECT_EQ(view.StateLine2, word);
        EXPECT_EQ(order->CardValues().State, QStringLiteral("시간초과"));
    }
}

// With completion 40 minutes after acceptance, 10 minutes ago leaves 30분 and 39 leaves 1分; 41 and
// 50 are overdue. The last row shows that an overdue card may carry an empty second line.
const TStateWordRow cStateWordRows[] = {
    {"DeliveryCookingInTime", "01", "20", "00", 10, "30분", "조리중"},
    {"DeliveryCallingInTime", "01", "20", "01", 10, "30분", "호출중"},
    {"DeliveryAllocatedOverdue", "01", "20", "02", 50, "", "배차완료"},
    {"DeliveryReadyNotCalledInTime", "01", "30", "00", 10, "30분", "호출대기"},
    {"DeliveryReadyCallCancelledOverdue", "01", "30", "30", 50, "", "호출대기"},
    {"DeliveryOnTheWayOverdue", "01", "30", "12", 50, "", "배달중"},
    {"PackPickupRequestedInTime", "02", "30", "10", 39, "1분", "픽업요청"},
    {"ShopCookingOverdue", "04", "20", "00", 41, "", "조리중"},
    {"PackReadyOverdueWithoutWord", "02", "30", "00", 41, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, OrdinaryCard, ::testing::ValuesIn(cStateWordRows),
                         [](const ::testing::TestParamInfo<TStateWordRow>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// The fake clock and the board live for the whole test, so one test can file several orders under
// distinct numbers.
class CardStateTest : public ::testing::Test
{
protected:
    std::unique_ptr<TOrder> fnStored(const QString& AOrdNo, const QString& AType, const QString& ACode,
                                     int AMinutesAgo, const TOrderSetup& ASetup)
    {
        FBoard.prPut(AOrdNo, AType, ACode, AMinutesAgo, ASetup);
        FBoard.prPublish();
        return FBoard.fnCopy(AOrdNo);
    }

    TFakeClock FClock{fnTabsNow()};
    TOrderBoard FBoard;
};

// Less than a minute before a reservation the card says it is over time
// rather than "0분".
TEST_F(CardStateTest, ReservationWithLessThanAMinuteLeftShowsTimeOverAboveWaiting)
{
    // Builds a setup that marks the order reserved ASeconds after now, written as the date and
    // time texts the order stores.
    const auto reserveIn = [](int ASeconds) {
        return [ASeconds](TOrder& AOrder) {
            AOrder.FRsrvYN = true;
            const QDateTime reserved = fnTabsNow().addSecs(ASeconds);
            AOrder.FRsrvDt = fnDateText(reserved);
            AOrder.FRsrvTm = fnTimeText(reserved);
        };
    };
    std::unique_ptr<TOrder> soon = fnStored(QStringLiteral("R1"), QStringLiteral("02"), QStringLiteral("20"), 60,
                                            reserveIn(59));
    ASSERT_EQ(soon->OrderLocation(), olReservation);
    const TOrderPanelView soonView = fnPaint(*soon);
    EXPECT_FALSE(soonView.Gauge);
    EXPECT_EQ(soonView.StateLine1, QStringLiteral("시간초과"));
    EXPECT_EQ(soonView.StateLine2, QStringLiteral("대기중"));
    EXPECT_TRUE(soonView.ReserveBadge);

    std::unique_ptr<TOrder> later = fnStored(QStringLiteral("R2"), QStringLiteral("02"), QStringLiteral("20"), 60,
                                             reserveIn(125));
    const TOrderPanelView laterView = fnPaint(*later);
    EXPECT_TRUE(laterView.Gauge);
    EXPECT_EQ(laterView.Circle1, QStringLiteral("2분"));
    EXPECT_EQ(laterView.Circle2, QStringLiteral("대기중"));
    // 62 matches the 60 minutes since acceptance plus the 2 whole minutes within the 125 seconds
    // left.
    EXPECT_EQ(laterView.GaugeMax, 62);
}

// An order whose expected completion is its acceptance runs on the shop's
// preparation times: 20 + 15 minutes for delivery at the defaults.
TEST_F(CardStateTest, ExpectedCompletionAtAcceptanceUsesThePreparationTimes)
{
    // Zero expected completion for both delivery and cooking puts completion at acceptance, so the
    // preparation times decide the gauge.
    const auto noTime = [](TOrder& AOrder) {
        AOrder.FDelvCmptExptTm = QStringLiteral("0");
        AOrder.FCookCmptExptTm = QStringLiteral("0");
    };
    std::unique_ptr<TOrder> within = fnStored(QStringLiteral("E1"), QStringLiteral("01"), QStringLiteral("20"), 10, noTime);
    const TOrderPanelView view = fnPaint(*within);
    EXPECT_TRUE(view.Gauge);
    // 35 is 20 + 15; accepted 10 minutes ago leaves 25.
    EXPECT_EQ(view.GaugeMax, 35);
    EXPECT_EQ(view.Circle1, QStringLiteral("25분"));

    // 36 minutes is past the 35, so the card is overdue.
    std::unique_ptr<TOrder> past = fnStored(QStringLiteral("E2"), QStringLiteral("01"), QStringLiteral("20"), 36, noTime);
    EXPECT_EQ(fnPaint(*past).StateLine1, QStringLiteral("시간초과"));

    TCookTime busy;
    busy.WorkIntensity = QStringLiteral("busy");
    std::unique_ptr<TOrder> pack = fnStored(QStringLiteral("E3"), QStringLiteral("02"), QStringLiteral("20"), 10, noTime);
    // Type "02" painted with the busy intensity gets a 30-minute gauge.
    EXPECT_EQ(fnOrderPanelView(*pack, TOrderPanelView(), fnTabsNow(), TCookDeliveryTime(), busy).GaugeMax, 30);
}

TEST_F(CardStateTest, DeliveryCardWithoutTicketShowsTheOrderIdsLastFiveCharacters)
{
    std::unique_ptr<TOrder> order = fnStored(QStringLiteral("T1"), QStringLiteral("01"), QStringLiteral("10"), 1,
                                             [](TOrder& AOrder) { AOrder.FOrdId = QStringLiteral("B20261213ABCDE"); });
    const TOrderPanelView view = fnPaint(*order);
    // With no ticket number, the ticket text is the last five characters of FOrdId.
    EXPECT_EQ(view.TcktNo, QStringLiteral("ABCDE"));
    EXPECT_TRUE(view.DeliveryLayout);
    EXPECT_EQ(view.StateImage, QStringLiteral("IMG_NEW_ORDER_GIF"));
    // Name2 shows the acceptance time, one minute before now, as hours and minutes.
    EXPECT_EQ(view.Name2, fnTabsNow().addSecs(-60).toString(QStringLiteral("HH:mm")));
}

TEST(CardColors, TableNumbersAreBlueGreenRed)
{
    // 2961210 is 0x2D2F3A; the expected colour takes the low byte 0x3A as red and the high byte
    // 0x2D as blue, which is the blue-green-red order of the test name.
    EXPECT_EQ(fnTColor(2961210), QColor(0x3A, 0x2F, 0x2D));
    EXPECT_EQ(fnCardColor(ccSelected), QColor(0xFB, 0x52, 0x1C));
    EXPECT_EQ(fnCardColor(ccWhite), QColor(Qt::white));
}

TEST_F(CardStateTest, ColoursFollowSelectionSightAndTheReservationSwitch)
{
    std::unique_ptr<TOrder> waiting = fnStored(QStringLiteral("W1"), QStringLiteral("01"), QStringLiteral("10"), 1, {});
    // An unselected order not yet recognised is ccUnseen. Selection takes precedence, and once
    // FOrderRecognition is set an unselected card rests in ccRest.
    EXPECT_EQ(fnCardColors(*waiting, false).Area, ccUnseen);
    EXPECT_EQ(fnCardColors(*waiting, true).Area, ccSelected);
    EXPECT_EQ(fnCardColors(*waiting, true).Back, ccSelectedCircle);
    waiting->FOrderRecognition = true;
    EXPECT_EQ(fnCardColors(*waiting, false).Area, ccRest);

    std::unique_ptr<TOrder> switched = fnStored(QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("20"), 1,
                                                [](TOrder& AOrder) { AOrder.FRsrvCookSwitStep = 1; });
    // The step is set on the copy as well, so the colours are computed for step 1 whatever the
    // copy came with.
    switched->FRsrvCookSwitStep = 1;
    const TCardColors colors = fnCardColors(*switched, false);
    EXPECT_EQ(colors.Area, ccSwitched);
    EXPECT_EQ(colors.Fill, ccSwitched);
    EXPECT_EQ(colors.Back, ccSwitchedCircle);
    switched->FRsrvCookSwitStep = 2;
    EXPECT_EQ(fnCardColors(*switched, false).Back, ccRestCircle);
}

// The state thread's overdue notice of an accepted order says it cooks,
// whatever its delivery code; a gauge that is gone is not brought back.
TEST_F(CardStateTest, ProgressMessagesChangeThePaintedView)
{
    std::unique_ptr<TOrder> order = fnStored(QStringLiteral("M1"), QStringLiteral("01"), QStringLiteral("20"), 10,
                                             [](TOrder& AOrder) { AOrder.FDelvProgStatCd = QStringLiteral("01"); });
    TOrderPanelView view = fnPaint(*order);
    ASSERT_EQ(view.Circle2, QStringLiteral("호출중"));
    // The values are built by hand, so each call shows only how the handler maps them onto the
    // view.
    TOrderCardValues values;
    values.ProgMin = 12;
    values.State = QStringLiteral("호출중");
    prApplyProgressViewChange(view, *order, values);
    // An in-time state sets the minutes label and the gauge position to ProgMin, here 12.
    EXPECT_EQ(view.Circle1, QStringLiteral("12분"));
    EXPECT_EQ(view.GaugePos, 12);

    values.State = QStringLiteral("시간초과");
    // The overdue state removes the gauge and writes 조리중 below it, not the delivery word 호출중
    // painted before.
    prApplyProgressViewChange(view, *order, values);
    EXPECT_FALSE(view.Gauge);
    EXPECT_EQ(view.StateLine2, QStringLiteral("조리중"));

    const TOrderPanelView overdue = view;
    values.State = QStringLiteral("조리중");
    prApplyProgressViewChange(view, *order, values);
    // Once overdue, a later in-time state leaves the whole view unchanged.
    EXPECT_EQ(view, overdue);

    TOrderPanelView reservation;
    reservation.Gauge = true;
    values.State = QStringLiteral("시간초과");
    // The reservation handler takes no order: overdue values turn a gauge view into the overdue
    // word over the wait word.
    prApplyReservationViewChange(reservation, values);
    EXPECT_EQ(reservation.StateLine1, QStringLiteral("시간초과"));
    EXPECT_EQ(reservation.StateLine2, QStringLiteral("대기중"));
}

} // namespace
