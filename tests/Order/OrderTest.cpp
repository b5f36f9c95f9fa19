/*
 * Tests for how TOrder reads back its progress code, its sticky marks, the moments it builds from
 * date and time texts, its three copy operations and its location changes. Each test gets a fresh
 * fixture. The environment fixes the clock at 2024-01-05 12:00, keeps a log folder of the test's
 * own and records window messages. The recorder captures sound calls. Expected moments and waiting
 * seconds are worked from that fixed clock, so changing it changes several expectations.
 */
#include <functional>

#include <gtest/gtest.h>

#include "Agent/Common/uMessages.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrder.h"
#include "Platform/Clock.h"
#include "OrderTestSupport.h"

namespace {

// Fixture members are built again for every test, so recorded sounds, window messages and log
// lines never carry over from one test to the next.
class OrderTest : public ::testing::Test
{
protected:
    TOrderEnvironment FEnv;
    TRecordingSounds FSounds;
};

TEST_F(OrderTest, ReservationReadingTakesOneStepOnly)
{
    struct TCase { bool rsrv; const char* stored; const char* read; };
    // For a reserved order, a stored 22 reads as 20 and a stored 20 reads as 19, but 22 does not
    // go on to 19. 19, 10 and 40 read unchanged. Without the reservation flag, each code reads as
    // stored.
    const TCase cases[] = {
        {true, "22", "20"},  {true, "20", "19"},  {true, "19", "19"}, {true, "10", "10"}, {true, "40", "40"},
        {false, "22", "22"}, {false, "20", "20"}, {false, "19", "19"},
    };
    for (const auto& c : cases) {
        TOrder order;
        order.FRsrvYN = c.rsrv;
        order.SetOrdProgStatCd(QString::fromLatin1(c.stored));
        EXPECT_EQ(order.OrdProgStatCd(), QString::fromLatin1(c.read)) << c.stored << " rsrv " << c.rsrv;
        // The stored code stays readable through OrgOrdProgStatCd whatever the reservation flag
        // says.
        EXPECT_EQ(order.OrgOrdProgStatCd(), QString::fromLatin1(c.stored));
    }
}

TEST_F(OrderTest, AnyCodeButTenMarksTheOrderSeenForGood)
{
    TOrder order;
    order.SetOrdProgStatCd(QStringLiteral("10"));
    // A fresh order at code 10 is not yet marked as seen.
    EXPECT_FALSE(order.FOrderRecognition);
    order.SetOrdProgStatCd(QStringLiteral("20"));
    EXPECT_TRUE(order.FOrderRecognition);
    // Going back to 10 after 20 does not clear the mark.
    order.SetOrdProgStatCd(QStringLiteral("10"));
    EXPECT_TRUE(order.FOrderRecognition);
}

TEST_F(OrderTest, NewOrderIsSettledTodayAndATestDateMarksItForGood)
{
    TOrder order;
    // A fresh order's settlement date matches the fixture clock's day, while its time is 000000
    // rather than the clock's 12:00.
    EXPECT_EQ(order.SetlDt(), QStringLiteral("20240105"));
    EXPECT_EQ(order.SetlTm(), QStringLiteral("000000"));
    EXPECT_FALSE(order.FTestOrderYN);
    // The 99991231 settlement date is what marks a test order.
    order.SetSetlDt(QStringLiteral("99991231"));
    EXPECT_TRUE(order.FTestOrderYN);
    // Setting a real date again leaves the test mark set.
    order.SetSetlDt(QStringLiteral("20240105"));
    EXPECT_TRUE(order.FTestOrderYN);
}

TEST_F(OrderTest, OwnFleetIsDeliveryTypeOneWithDeliveryKindTwo)
{
    struct TCase { const char* type; const char* delivery; bool own; };
    // Only type 01 combined with delivery 02 counts as own fleet. Type 02, delivery 01 and an
    // empty delivery code each read false.
    const TCase cases[] = {{"01", "02", true}, {"02", "02", false}, {"01", "01", false}, {"01", "", false}};
    for (const auto& c : cases) {
        TOrder order;
        order.FOrdTpCd = QString::fromLatin1(c.type);
        order.FDelvTpCd = QString::fromLatin1(c.delivery);
        EXPECT_EQ(order.OwnerDelvYN(), c.own) << c.type << "/" << c.delivery;
    }
}

TEST_F(OrderTest, RobotFlagReadsFalseWhileAgency10001IsRegistered)
{
    QList<TDeliveryAgent> agents{{QStringLiteral("10001"), QStringLiteral("robot"), QStringLiteral("02"), QString()}};
    // The lambda captures the list by reference, so clearing the list later changes what orders
    // see without registering a new source.
    prSetDeliveryAgentSource([&agents] { return agents; });
    TOrder order;
    order.SetRbtDelvYN(true);
    // The flag was set to true, but it reads false while agency 10001 is in the list.
    EXPECT_FALSE(order.RbtDelvYN());
    TOrder copy;
    // CopyFull stores the flag as read at copy time, which is false, not the raw true.
    copy.CopyFull(order);
    agents.clear();
    EXPECT_TRUE(order.RbtDelvYN());
    EXPECT_FALSE(copy.RbtDelvYN());  // the copy carried the reading
    // The source refers to a local list, so it is removed before the test ends. With no source
    // registered, the flag reads as set.
    prSetDeliveryAgentSource(nullptr);
    EXPECT_TRUE(order.RbtDelvYN());
}

TEST_F(OrderTest, CookingAndDeliveryTimesCountFromAcceptance)
{
    TOrder order;
    order.FAcptDt = QStringLiteral("20240105");
    order.FAcptTm = QStringLiteral("093000");
    order.FCookCmptExptTm = QStringLiteral("25");
    const QDateTime nineFiftyFive(QDate(2024, 1, 5), QTime(9, 55, 0));
    EXPECT_EQ(order.CookCmptExptTime(), nineFiftyFive);
    // With no delivery minutes set, the delivery estimate falls back to the cooking estimate of
    // 09:55.
    EXPECT_EQ(order.DelvCmptExptTime(), nineFiftyFive);
    order.FDelvCmptExptTm = QStringLiteral("40");
    // 40 minutes from 09:30 gives 10:10. Delivery minutes count from acceptance, not from the
    // cooking estimate.
    EXPECT_EQ(order.DelvCmptExptTime(), QDateTime(QDate(2024, 1, 5), QTime(10, 10, 0)));
    // An unreadable minute text adds nothing, leaving the acceptance moment 09:30.
    order.FCookCmptExptTm = QStringLiteral("x");
    EXPECT_EQ(order.CookCmptExptTime(), QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0)));
}

// The order's moments convert to UTC by the zone read once, not by the C
// library, which reads the zone file again on each conversion.
TEST_F(OrderTest, MomentsKeepTheZoneReadOnce)
{
    TOrder order;
    order.FAcptDt = QStringLiteral("20240105");
    order.FAcptTm = QStringLiteral("093000");
    const QDateTime accepted = order.AcptTime();
    // The moment carries an explicit zone from fnLocalZone rather than Qt::LocalTime. It still
    // compares equal to a plain local QDateTime of the same wall time, because QDateTime equality
    // compares instants.
    EXPECT_EQ(accepted.timeSpec(), Qt::TimeZone);
    EXPECT_EQ(accepted.timeZone(), fnLocalZone());
    EXPECT_EQ(accepted.date(), QDate(2024, 1, 5));
    EXPECT_EQ(accepted.time(), QTime(9, 30, 0));
    EXPECT_EQ(accepted, QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0)));
}

TEST_F(OrderTest, UnreadableDateTimesAreNoneAndLoggedAtEveryRead)
{
    struct TCase { const char* name; std::function<void(TOrder&, const QString&, const QString&)> set;
                   std::function<QDateTime(const TOrder&)> get; const char* tag; };
    const TCase cases[] = {
        {"order", [](TOrder& o, const QString& d, const QString& t) { o.SetSetlDt(d); o.SetSetlTm(t); },
         [](const TOrder& o) { return o.OrderTime(); }, "uOrder.GetOrderTime | 주문시간 연산 중 오류가 발생했습니다."},
        {"accept", [](TOrder& o, const QString& d, const QString& t) { o.FAcptDt = d; o.FAcptTm = t; },
         [](const TOrder& o) { return o.AcptTime(); }, "uOrder.GetAcptTime | 접수시간 연산 중 오류가 발생했습니다."},
        {"rider", [](TOrder& o, const QString& d, const QString& t) { o.FRiderAllotDt = d; o.FRiderAllotTm = t; },
         [](const TOrder& o) { return o.RiderAllotTime(); }, "uOrder.GetRiderAllotTime | 배차시간 연산 중 오류가 발생했습니다."},
    };
    // Four failing texts: both fields empty, a letter in the date, 30 February, and hour 24 with
    // minute 60.
    const std::pair<const char*, const char*> badTexts[] = {{"", ""}, {"2024013a", "093000"}, {"20240230", "093000"},
                                                            {"20240105", "246000"}};
    for (const auto& c : cases) {
        for (const auto& [date, time] : badTexts) {
            TOrder order;
            c.set(order, QString::fromLatin1(date), QString::fromLatin1(time));
            // Every failure must give an invalid QDateTime, not a guessed or clamped moment.
            EXPECT_FALSE(c.get(order).isValid()) << c.name << " " << date << " " << time;
        }
        // Four bad texts read once each give exactly four lines per tag, so the failure is logged
        // on every read. The tags differ per getter, so counts from earlier cases do not add in.
        EXPECT_EQ(FEnv.fnLogCount(QString::fromUtf8(c.tag)), 4) << c.name;
    }
    EXPECT_TRUE(FEnv.fnLog().contains(QStringLiteral("[ERROR]")));
    TOrder order;
    // A fresh order has no acceptance texts, so its cooking estimate has nothing to count from and
    // is invalid.
    EXPECT_FALSE(order.CookCmptExptTime().isValid());
}

TEST_F(OrderTest, ReserveWaitingCountsSecondsToAFutureReservationOnly)
{
    TOrder order;
    EXPECT_EQ(order.ReserveWating(), 0);  // no reservation texts
    order.FRsrvDt = QStringLiteral("20240105");
    order.FRsrvTm = QStringLiteral("115959");
    // 11:59:59 lies one second before the fixture clock's 12:00:00. A reservation in the past
    // gives zero, not a negative count, even though the flag is still false here.
    EXPECT_EQ(order.ReserveWating(), 0);
    order.FRsrvTm = QStringLiteral("120130");
    // 12:01:30 minus 12:00:00 is 90 seconds.
    EXPECT_EQ(order.ReserveWating(), 90);
    order.FRsrvYN = true;
    // Once the reservation flag is set, the integrated moment is the reservation moment.
    EXPECT_EQ(order.IntegratedTime(), QDateTime(QDate(2024, 1, 5), QTime(12, 1, 30)));
}

// The copy matrix: each row sets a value (variant 0 on the target, 1 on the
// source), reads it back as text, and says which copy operations take it.
struct TCopyRow
{
    const char* name;
    std::function<void(TOrder&, int)> set;
    std::function<QString(const TOrder&)> get;
    // These three flags belong to CopyFromOrder, CopyFromDetail and CopyFull, in that order. The
    // test picks one by the operation's index.
    bool byOrder;
    bool byDetail;
    bool byFull;
};

// Turns a flag into Y or N, so flag rows compare as text like every other row.
QString fnB(bool value) { return value ? QStringLiteral("Y") : QStringLiteral("N"); }

TEST_F(OrderTest, CopyOperationsTakeTheirColumnsOfValues)
{
    const auto text = [](int v) { return QStringLiteral("v%1").arg(v); };
    // An empty pickup time in the source overwrites the target's only under CopyFull, while the
    // two narrower copies keep the target's own. The menu groups and the target handle are taken
    // by none of the three operations.
    const std::vector<TCopyRow> rows = {
        {"OrdId", [&](TOrder& o, int v) { o.FOrdId = text(v); }, [](const TOrder& o) { return o.FOrdId; }, true, true, true},
        {"OrdAmt", [](TOrder& o, int v) { o.FOrdAmt = v + 0.5; }, [](const TOrder& o) { return QString::number(o.FOrdAmt); }, true, true, true},
        {"progress", [](TOrder& o, int v) { o.SetOrdProgStatCd(v ? QStringLiteral("22") : QStringLiteral("10")); },
         [](const TOrder& o) { return o.OrgOrdProgStatCd(); }, true, true, true},
        {"RsrvYN", [](TOrder& o, int v) { o.FRsrvYN = v; }, [](const TOrder& o) { return fnB(o.FRsrvYN); }, true, true, true},
        {"AcptChanDivCd", [&](TOrder& o, int v) { o.FAcptChanDivCd = text(v); }, [](const TOrder& o) { return o.FAcptChanDivCd; }, true, true, true},
        {"OdDelvCmptExptTm", [&](TOrder& o, int v) { o.FOdDelvCmptExptTm = text(v); }, [](const TOrder& o) { return o.FOdDelvCmptExptTm; }, true, true, true},
        {"PickupReqTm", [&](TOrder& o, int v) { o.FPickupReqTm = text(v); }, [](const TOrder& o) { return o.FPickupReqTm; }, true, true, true},
        {"PickupReqTm empty", [&](TOrder& o, int v) { o.FPickupReqTm = v ? QString() : text(v); }, [](const TOrder& o) { return o.FPickupReqTm; }, false, false, true},
        {"ReglCustGrpNm", [&](TOrder& o, int v) { o.FReglCustGrpNm = text(v); }, [](const TOrder& o) { return o.FReglCustGrpNm; }, false, true, true},
        {"MemberOrderCnt", [](TOrder& o, int v) { o.FMemberOrderCnt = v + 3; }, [](const TOrder& o) { return QString::number(o.FMemberOrderCnt); }, false, true, true},
        {"DetailYN", [](TOrder& o, int v) { o.FDetailYN = v; }, [](const TOrder& o) { return fnB(o.FDetailYN); }, false, true, true},
        {"CustCancelYN", [](TOrder& o, int v) { o.FCustCancelYN = v; }, [](const TOrder& o) { return fnB(o.FCustCancelYN); }, false, true, true},
        {"coupons", [&](TOrder& o, int v) { o.ClearCouponList(); o.AddCoupon({text(v), text(v), 1.0}); },
         [](const TOrder& o) { return o.GetCouponList().value(0).CpnCd; }, false, true, true},
        {"menu lines", [](TOrder& o, int v) { o.ClearOrderDetailList(); TOrderDetail d; d.MenuID = QString::number(v); d.MenuSerNo = v + 1; o.AddOrderDetail(d); },
         [](const TOrder& o) { const auto d = o.GetOrderDetailList().value(0); return d.MenuID + QString::number(d.MenuSerNo); }, false, true, true},
        {"SoundYN", [](TOrder& o, int v) { o.FSoundYN = v; }, [](const TOrder& o) { return fnB(o.FSoundYN); }, false, false, true},
        {"PrintYN", [](TOrder& o, int v) { o.FPrintYN = v; }, [](const TOrder& o) { return fnB(o.FPrintYN); }, false, false, true},
        {"OrderRecognition", [](TOrder& o, int v) { o.FOrderRecognition = v; }, [](const TOrder& o) { return fnB(o.FOrderRecognition); }, false, false, true},
        {"AutoAcceptYN", [](TOrder& o, int v) { o.FAutoAcceptYN = v; }, [](const TOrder& o) { return fnB(o.FAutoAcceptYN); }, false, false, true},
        {"card values", [&](TOrder& o, int v) { TOrderCardValues c; c.ProgMin = v + 7; c.State = text(v); c.RiderNotCall2SoundYN = v; o.SetCardValues(c); },
         [](const TOrder& o) { const auto c = o.CardValues(); return QString::number(c.ProgMin) + c.State + fnB(c.RiderNotCall2SoundYN); }, false, false, true},
        {"menu groups", [&](TOrder& o, int v) { o.ClearSpclStoOrderDetailList(); o.AddSpclStoOrderDetail({text(v), text(v), {}}); },
         [](const TOrder& o) { return o.GetSpclStoOrderDetailList().value(0).MenuGrpID; }, false, false, false},
        {"TargetHandle", [](TOrder& o, int v) { o.FTargetHandle = THandle(v + 10); }, [](const TOrder& o) { return QString::number(o.FTargetHandle); }, false, false, false},
    };
    using TCopy = std::function<void(TOrder&, const TOrder&)>;
    const std::pair<const char*, TCopy> operations[] = {
        {"CopyFromOrder", [](TOrder& ATarget, const TOrder& ASource) { ATarget.CopyFromOrder(ASource); }},
        {"CopyFromDetail", [](TOrder& ATarget, const TOrder& ASource) { ATarget.CopyFromDetail(ASource); }},
        {"CopyFull", [](TOrder& ATarget, const TOrder& ASource) { ATarget.CopyFull(ASource); }}};
    for (const TCopyRow& row : rows) {
        for (size_t op = 0; op < 3; ++op) {
            TOrder target;
            TOrder source;
            // Variants 0 and 1 give different values, so a copied value shows as changed text.
            row.set(target, 0);
            row.set(source, 1);
            // Read before the copy, so a value the operation does not take must come back
            // unchanged.
            const QString before = row.get(target);
            operations[op].second(target, source);
            const bool copied = op == 0 ? row.byOrder : op == 1 ? row.byDetail : row.byFull;
            EXPECT_EQ(row.get(target), copied ? row.get(source) : before) << row.name << " " << operations[op].first;
        }
        // A list merge tells whether it changed the value, and a second one
        // of the same list changes nothing.
        TOrder target;
        TOrder source;
        row.set(target, 0);
        row.set(source, 1);
        // The orders differ in the row's value, so the first call reports a change exactly when
        // CopyFromOrder takes that value.
        EXPECT_EQ(target.CopyFromOrder(source), row.byOrder) << row.name;
        EXPECT_FALSE(target.CopyFromOrder(source)) << row.name;
    }
}

TEST_F(OrderTest, DetailCopyReplacesTheListsWithTheSourcesRecords)
{
    TOrder target;
    for (int i = 0; i < 3; ++i)
        target.AddCoupon({QStringLiteral("T%1").arg(i), QString(), 1.0});
    TOrder source;
    source.AddCoupon({QStringLiteral("S0"), QString(), 2.0});
    source.AddCoupon({QStringLiteral("S1"), QString(), 3.0});
    target.CopyFromDetail(source);
    const auto coupons = target.GetCouponList();
    // Two coupons, not five: the target's three are dropped, not merged with the source's.
    ASSERT_EQ(coupons.size(), 2);
    EXPECT_EQ(coupons[0].CpnCd, QStringLiteral("S0"));
    EXPECT_EQ(coupons[1].DcAmt, 3.0);

    target.AddDcSum({QStringLiteral("1"), QStringLiteral("dc"), 1.0});
    // Clearing the discount sums must leave the coupon list alone.
    target.ClearDcSumList();
    EXPECT_TRUE(target.GetDcSumList().isEmpty());
    EXPECT_EQ(target.GetCouponList().size(), 2);
}

TEST_F(OrderTest, LocationWritesStartAndStopTheStateThreadAndTellTheWidget)
{
    TOrder order;
    order.FOrdNo = QStringLiteral("A1");
    TOrderCardValues card;
    card.ProgMin = 5;
    card.State = QStringLiteral("조리중");
    card.RiderNotCall1SoundYN = true;
    order.SetCardValues(card);

    // Moving into progress starts the state thread, stops A1's sound once and posts one close
    // notice naming A1. fnCount delivers posted events first, so the notice is counted.
    order.SetOrderLocation(olProgress, &FSounds);
    EXPECT_TRUE(order.fnHasStateThread());
    EXPECT_EQ(FSounds.fnStopCount(QStringLiteral("A1")), 1);
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_WIDGETNOTIFYCLOSE, QStringLiteral("A1")), 1);

    // The same location again changes nothing.
    order.SetOrderLocation(olProgress, &FSounds);
    EXPECT_EQ(FSounds.fnStopCount(QStringLiteral("A1")), 1);
    // This count takes no text, so no close notice for any order was posted by the repeat.
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_WIDGETNOTIFYCLOSE), 1);

    // The thread is stopped before the card values it writes are cleared.
    order.SetOrderLocation(olReceptWait, &FSounds);
    EXPECT_FALSE(order.fnHasStateThread());
    EXPECT_EQ(order.CardValues().ProgMin, 0);
    EXPECT_TRUE(order.CardValues().State.isEmpty());
    EXPECT_TRUE(order.CardValues().RiderNotCall1SoundYN);  // the alert marks stay
    // Leaving progress for reception wait stops no sound and posts no notice.
    EXPECT_EQ(FSounds.fnStopCount(QStringLiteral("A1")), 1);
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_WIDGETNOTIFYCLOSE), 1);

    // An automatically accepted order keeps its announcement playing.
    order.FAutoAcceptYN = true;
    // Reservation also runs the state thread. With auto accept set, the stop count stays at one,
    // while the window still gets a second close notice.
    order.SetOrderLocation(olReservation, &FSounds);
    EXPECT_TRUE(order.fnHasStateThread());
    EXPECT_EQ(FSounds.fnStopCount(QStringLiteral("A1")), 1);
    EXPECT_EQ(FEnv.FWindow.fnCount(WM_WIDGETNOTIFYCLOSE), 2);

    // Finishing with no sound output given still stops the thread.
    order.SetOrderLocation(olFinish, nullptr);
    EXPECT_FALSE(order.fnHasStateThread());

    TOrder copy;
    order.SetOrderLocation(olProgress, &FSounds);
    copy.CopyFull(order);
    EXPECT_EQ(copy.OrderLocation(), olProgress);
    // CopyFull takes the location, but the copy runs no thread of its own.
    EXPECT_FALSE(copy.fnHasStateThread());
}

} // namespace
