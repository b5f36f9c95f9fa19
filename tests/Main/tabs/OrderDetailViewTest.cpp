/*
 * Tests fnOrderDetailView, which turns an order, the current time and options into a view of
 * texts, picture names, visibility flags and ordered rows; no widgets are built. Each test puts an
 * order on a fake board under a fake clock, publishes it and builds the view from a copy.
 * DetailFill checks the badge and the row panels in order from a compact row string. The other
 * tests check single fields, along with the shop name and amount text helpers.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "Agent/Main/tabs/uOrderDetailView.h"
#include "tests/Main/tabs/TabsTestSupport.h"

namespace {

// A row case: order type and progress codes, a setup applied to the order, the expected badge
// picture (empty when none) and the expected rows.
struct TDetailRowCase
{
    const char* Name;
    const char* Type;
    const char* Progress;
    TOrderSetup Setup;
    const char* Badge;
    // The rows shown, "panel=value" where the value matters, in order.
    const char* Rows;
};

void PrintTo(const TDetailRowCase& ARow, std::ostream* AOut)
{
    *AOut << ARow.Name;
}

class DetailFill : public ::testing::TestWithParam<TDetailRowCase>
{
};

TEST_P(DetailFill, ShowsTheBadgeAndTheRowsInOrder)
{
    const TDetailRowCase& row = GetParam();
    TFakeClock clock(fnTabsNow());
    TOrderBoard board;
    board.prPut(QStringLiteral("D1"), QString::fromLatin1(row.Type), QString::fromLatin1(row.Progress), 10, row.Setup);
    board.prPublish();
    // The assert stops the test before a missing copy could be dereferenced.
    std::unique_ptr<TOrder> order = board.fnCopy(QStringLiteral("D1"));
    ASSERT_TRUE(order);
    const TOrderDetailView view = fnOrderDetailView(*order, fnTabsNow(), TOrderDetailOptions());
    EXPECT_EQ(view.TypeBadge, QString::fromLatin1(row.Badge));
    QStringList shown;
    for (const TDetailRow& detailRow : view.Rows)
        shown.append(detailRow.Panel);
    QStringList expected;
    // The row string is split on "; ". "pnlTicketNo=A-12" names the panel and checks its value
    // A-12, while "pnlCustTel" only fixes its place. section(…, 1) keeps everything after the
    // first '='.
    for (const QString& item : QString::fromUtf8(row.Rows).split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        const QString panel = item.section(QLatin1Char('='), 0, 0);
        expected.append(panel);
        if (item.contains(QLatin1Char('='))) {
            EXPECT_EQ(view.fnRow(panel), item.section(QLatin1Char('='), 1)) << panel.toStdString();
        }
    }
    // The whole ordered list is compared, so an extra, missing or reordered row fails.
    EXPECT_EQ(shown, expected);
}

// Builds the setup of an own-fleet order in the given delivery progress, with a rider, 5 extra
// cooking minutes, a pickup expected at 115000 today, a pickup at 115500 and an expected delivery
// at 123000. The captured pointer refers to a string literal, so it stays valid.
const auto cOwnFleet = [](const char* ADelivery) {
    return [ADelivery](TOrder& AOrder) {
        AOrder.FDelvTpCd = QStringLiteral("02");
        AOrder.FDelvProgStatCd = QString::fromLatin1(ADelivery);
        AOrder.FDelvAgentNm = QStringLiteral("포카니 라이더");
        AOrder.FCookCmptAddExptTm = QStringLiteral("5");
        AOrder.FDelvPickupExptDt = fnDateText(fnTabsNow());
        AOrder.FDelvPickupExptTm = QStringLiteral("115000");
        AOrder.FDelvStaTm = QStringLiteral("115500");
        AOrder.FOdDelvCmptExptTm = QStringLiteral("123000");
    };
};

// Each case names the panels shown in order and checks values only where "=" gives one; for
// example, "-" stands for an empty ticket or table number.
const TDetailRowCase cDetailRows[] = {
    {"Delivery", "01", "20", [](TOrder& AOrder) { AOrder.FDelvAddrRoadNm = QStringLiteral("서울시 중구 세종대로 110"); },
     "IMG_BADGE_DELIVERY", "pnlDelvAddressRoad=서울시 중구 세종대로 110; pnlDelvAddressNum; pnlCustTel"},
    {"DeliveryWithAlcohol", "01", "10", [](TOrder& AOrder) { AOrder.FAlcMenuYN = true; }, "IMG_BADGE_DELIVERY",
     "pnlMinorCheck; pnlDelvAddressRoad; pnlDelvAddressNum; pnlCustTel"},
    {"PackWithoutTicket", "02", "20", {}, "IMG_BADGE_PACK", "pnlCustTel; pnlTicketNo=-"},
    {"PackReservation", "02", "10", [](TOrder& AOrder) {
         AOrder.FRsrvYN = true;
         AOrder.FTcktNo = QStringLiteral("A-12");
     },
     "IMG_BADGE_PACK_RESERV", "pnlCustTel; pnlTicketNo=A-12"},
    {"ShopWithoutTable", "04", "20", {}, "IMG_BADGE_SHOP", "pnlCustTel; pnlTicketNo=-; pnlTableNo=-"},
    {"ShopReservationWithoutVisitors", "04", "10", [](TOrder& AOrder) { AOrder.FRsrvYN = true; },
     "IMG_BADGE_SHOP_RESERV", "pnlCustTel; pnlTicketNo=-; pnlVisitorNo=-명"},
    {"ShopReservationOfFour", "04", "10", [](TOrder& AOrder) {
         AOrder.FRsrvYN = true;
         AOrder.FRsrvVisiPeplCnt = 4;
     },
     "IMG_BADGE_SHOP_RESERV", "pnlCustTel; pnlTicketNo=-; pnlVisitorNo=4명"},
    {"RegularCustomer", "02", "20", [](TOrder& AOrder) { AOrder.FReglCustYN = true; }, "IMG_BADGE_PACK",
     "pnlCustTel; pnlTicketNo; pnlFreqGroup"},
    {"Robot", "01", "20", [](TOrder& AOrder) {
         AOrder.SetRbtDelvYN(true);
         AOrder.FDelvRobotPOI = QStringLiteral("3층 로비");
         AOrder.FDelvRobotNm = QStringLiteral("R-7");
     },
     "IMG_BADGE_ROBOT_DELIVERY", "pnlDelvAddressRoad; pnlDelvRobotPOI=3층 로비; pnlCustTel; pnlTicketNo=-; pnlDelvRobotNm=R-7"},
    {"OwnFleetAccepted", "01", "20", cOwnFleet("01"), "IMG_BADGE_OWNER_DELIVERY_24",
     "pnlDelvAddressRoad; pnlCustTel; pnlCookTm=20분 + 5분"},
    {"OwnFleetRiderAssigned", "01", "22", cOwnFleet("02"), "IMG_BADGE_OWNER_DELIVERY_24",
     "pnlDelvAddressRoad; pnlCustTel; pnlDelvAgentNm=포카니 라이더; pnlPickUpExptTm=11시 50분"},
    {"OwnFleetOnTheWay", "01", "30", cOwnFleet("10"), "IMG_BADGE_OWNER_DELIVERY_24",
     "pnlDelvAddressRoad; pnlCustTel; pnlDelvAgentNm=포카니 라이더; pnlPickUpFinTm=11시 55분; "
     "pnlDelvCmptExptTm=12시 30분"},
    {"OtherType", "05", "20", {}, "", "pnlCustTel; pnlTicketNo=-"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DetailFill, ::testing::ValuesIn(cDetailRows),
                         [](const ::testing::TestParamInfo<TDetailRowCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

class DetailViewTest : public ::testing::Test
{
protected:
    // Each view of a test is of an order of its own.
    TOrderDetailView fnView(const QString& AType, const QString& ACode, const TOrderSetup& ASetup)
    {
        const QString ordNo = QStringLiteral("V%1").arg(++FOrders);
        FBoard.prPut(ordNo, AType, ACode, 10, ASetup);
        FBoard.prPublish();
        return fnOrderDetailView(*FBoard.fnCopy(ordNo), fnTabsNow(), TOrderDetailOptions());
    }

    int FOrders = 0;

    TFakeClock FClock{fnTabsNow()};
    TOrderBoard FBoard;
};

TEST(DetailTexts, ShopNameOfTwentyFiveIsWholeAndOfTwentySixIsCut)
{
    // The assert makes sure the sample really has 25 characters before the boundary is tested.
    const QString name25 = QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아자차카");
    ASSERT_EQ(name25.size(), 25);
    EXPECT_EQ(fnShopNameText(name25), name25);
    const QString name26 = name25 + QStringLiteral("타");
    // A 26-character name keeps its first 24 characters plus "...".
    EXPECT_EQ(fnShopNameText(name26), name25.left(24) + QStringLiteral("..."));
    // Amounts are grouped by thousands with commas.
    EXPECT_EQ(fnAmountText(1234567), QStringLiteral("1,234,567"));
}

TEST_F(DetailViewTest, PickupTimePassedMarksTheOwnFleetRow)
{
    // Delivery progress "03" with the pickup expected at 115000 gives the time-out mark, the plain
    // address caption, hidden copy buttons and the own-fleet comment.
    const TOrderDetailView passed = fnView(QStringLiteral("01"), QStringLiteral("22"), cOwnFleet("03"));
    EXPECT_EQ(passed.PickUpTimeOut, QStringLiteral("[시간초과]"));
    EXPECT_EQ(passed.AddrCaption, QStringLiteral("주소"));
    EXPECT_FALSE(passed.AddrCopyVisible);
    EXPECT_TRUE(passed.OwnerDelvComment);

    const TOrderDetailView ahead = fnView(QStringLiteral("01"), QStringLiteral("22"), [](TOrder& AOrder) {
        cOwnFleet("03")(AOrder);
        // The same order expected at 121000 gets no mark.
        AOrder.FDelvPickupExptTm = QStringLiteral("121000");
    });
    EXPECT_TRUE(ahead.PickUpTimeOut.isEmpty());
}

// A bowl case: the bowl and request codes put on the order, whether the row shows, and the
// expected bowl and spoon pictures, empty when none.
struct TBowlCase
{
    const char* Name;
    const char* UseBowl;
    const char* Request;
    bool Row;
    const char* Bowl;
    const char* Spoon;
};

void PrintTo(const TBowlCase& ARow, std::ostream* AOut)
{
    *AOut << ARow.Name;
}

class BowlAndSpoon : public ::testing::TestWithParam<TBowlCase>
{
};

TEST_P(BowlAndSpoon, ShowTheRowByTheBowlCode)
{
    const TBowlCase& row = GetParam();
    TFakeClock clock(fnTabsNow());
    TOrderBoard board;
    board.prPut(QStringLiteral("B1"), QStringLiteral("02"), QStringLiteral("20"), 5, [&row](TOrder& AOrder) {
        AOrder.FUseBowlDivCd = QString::fromLatin1(row.UseBowl);
        AOrder.FOrdReqPntCd = QString::fromLatin1(row.Request);
    });
    board.prPublish();
    // Empty braces give default options.
    const TOrderDetailView view = fnOrderDetailView(*board.fnCopy(QStringLiteral("B1")), fnTabsNow(), {});
    EXPECT_EQ(view.UseBowlRow, row.Row);
    EXPECT_EQ(view.BowlPicture, QString::fromLatin1(row.Bowl));
    EXPECT_EQ(view.SpoonPicture, QString::fromLatin1(row.Spoon));
}

const TBowlCase cBowlCases[] = {
    {"Disposable", "01", "01", true, "", "IMG_BADGE_SPOONPOKE_NOT_USE"},
    {"MultiUseWithCutlery", "02", "02", true, "IMG_BADGE_MULTI_TIME_USEBOWL", "IMG_BADGE_SPOONPOKE_USE"},
    {"Unknown", "03", "02", false, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Codes, BowlAndSpoon, ::testing::ValuesIn(cBowlCases),
                         [](const ::testing::TestParamInfo<TBowlCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(DetailViewTest, MemberBadgeAndRequestsAndAmounts)
{
    // The agreement flag and a count of 3 give the member badge; the shop request keeps its markup
    // as given, and the pickup time is wrapped in the caption as written.
    const TOrderDetailView view = fnView(QStringLiteral("01"), QStringLiteral("20"), [](TOrder& AOrder) {
        AOrder.FAgrmYN = true;
        AOrder.FMemberOrderCnt = 3;
        AOrder.FEtcReqPntCont = QStringLiteral("<b>맵게</b> 해주세요");
        AOrder.FDelvPickupExptTm = QStringLiteral("12:20");
        AOrder.FDelvProgStatCd = QStringLiteral("02");
    });
    EXPECT_EQ(view.MemberBadge, QStringLiteral("3번째 주문 고객"));
    EXPECT_EQ(view.ReqShop, QStringLiteral("<b>맵게</b> 해주세요"));
    EXPECT_EQ(view.TotalAmt, QStringLiteral("26,000"));
    EXPECT_TRUE(view.DeliAmtVisible);
    EXPECT_EQ(view.DelvPickupExptTm, QStringLiteral("(픽업예상시간: 12:20)"));
    EXPECT_EQ(view.DateTitle, QStringLiteral("주문시간"));

    // The same count without the agreement flag gives no badge; a type "02" order hides the
    // delivery amount and the delivery request.
    const TOrderDetailView plain = fnView(QStringLiteral("02"), QStringLiteral("20"), [](TOrder& AOrder) {
        AOrder.FMemberOrderCnt = 3;
    });
    EXPECT_TRUE(plain.MemberBadge.isEmpty());
    EXPECT_FALSE(plain.DeliAmtVisible);
    EXPECT_FALSE(plain.ReqDeliVisible);
}

// The finished tab fills the same pane with its own header.
TEST_F(DetailViewTest, FinishedOptionsShowTheCancelDateAndReason)
{
    FBoard.prPut(QStringLiteral("C1"), QStringLiteral("01"), QStringLiteral("90"), 10, [](TOrder& AOrder) {
        AOrder.FCnclDttm = QStringLiteral("20261213114500");
        AOrder.FOrdCnclRsn = QStringLiteral("재료 소진");
    });
    FBoard.prPublish();
    // Both finished options are on: the date title becomes the cancel date, the date shows only
    // its date part with dots, and the cancel reason is copied as given.
    TOrderDetailOptions options;
    options.FinishDates = true;
    options.CancelReason = true;
    const TOrderDetailView view = fnOrderDetailView(*FBoard.fnCopy(QStringLiteral("C1")), fnTabsNow(), options);
    EXPECT_EQ(view.DateTitle, QStringLiteral("취소일자"));
    EXPECT_EQ(view.DateTime, QStringLiteral("2026.12.13"));
    EXPECT_EQ(view.CancelReason, QStringLiteral("재료 소진"));
}

TEST_F(DetailViewTest, MenuLinesCarryTheirOptions)
{
    const TOrderDetailView view = fnView(QStringLiteral("02"), QStringLiteral("20"), [](TOrder& AOrder) {
        TOrderDetail line;
        line.MenuID = QStringLiteral("M1");
        line.MenuNm = QStringLiteral("떡볶이");
        line.OrdQty = 2;
        line.OrdAmt = 12000;
        // Each option is a name, a quantity and an amount; the view keeps only the names, each
        // prefixed with "└ ".
        line.MenuOptions = {{QStringLiteral("치즈 추가"), QStringLiteral("1"), QStringLiteral("1000")},
                            {QStringLiteral("계란"), QStringLiteral("1"), QStringLiteral("500")}};
        AOrder.AddOrderDetail(line);
    });
    ASSERT_EQ(view.Menu.size(), 1u);
    // The line's amount is grouped by thousands, so 12000 shows as "12,000".
    EXPECT_EQ(view.Menu[0].Amt, QStringLiteral("12,000"));
    EXPECT_EQ(view.Menu[0].Options, QStringList({QStringLiteral("└ 치즈 추가"), QStringLiteral("└ 계란")}));
}

} // namespace
