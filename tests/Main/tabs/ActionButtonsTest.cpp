/*
 * Checks SetActionButtons against a table of cases. Each TMatrixRow builds a TActionButtonsInput
 * from fnIn plus an optional change, and names the page it expects. Its Looks string describes
 * some controls, and the parameterized test parses that string and compares each entry with the
 * map the function returns. Controls a row does not name are not checked, so a row only pins what
 * it lists. A second test builds a real TOrder and passes it through fnActionButtonsInput to check
 * how stored reservation codes are read.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "Agent/Main/tabs/uActionButtons.h"
#include "tests/Main/tabs/TabsTestSupport.h"

namespace {

// One case of the matrix. Name is also the gtest parameter name given at INSTANTIATE_TEST_SUITE_P,
// so it must be unique and use only letters, digits and underscores.
struct TMatrixRow
{
    const char* Name;
    TActionButtonsInput Input;
    TButtonPage Page;
    // "control:shown|hidden[,on|off][,PICTURE]" separated by "; "; a
    // control that must stay untouched reads "control:-".
    const char* Looks;
};

// gtest finds this overload by argument-dependent lookup and uses it when printing a parameter. A
// failing row then shows its name rather than a byte dump of the struct.
void PrintTo(const TMatrixRow& ARow, std::ostream* AOut)
{
    *AOut << ARow.Name;
}

// Empty fixture; it exists only to carry the TMatrixRow parameter type.
class ActionButtonMatrix : public ::testing::TestWithParam<TMatrixRow>
{
};

TEST_P(ActionButtonMatrix, GivesThePageAndEachButtonsLook)
{
    const TMatrixRow& row = GetParam();
    const TActionButtons buttons = SetActionButtons(row.Input);
    EXPECT_EQ(buttons.Page, row.Page);
    // SkipEmptyParts means an empty Looks string, or a trailing "; ", checks nothing. For example,
    // "btnAccept:shown,on,IMG_ORDER_ACCEPT_OFF" becomes name "btnAccept" and parts ["shown", "on",
    // "IMG_ORDER_ACCEPT_OFF"].
    for (const QString& item : QString::fromUtf8(row.Looks).split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        // section(':', 0, 0) keeps the text before the first colon. section(':', 1) keeps
        // everything after it.
        const QString name = item.section(QLatin1Char(':'), 0, 0);
        const QStringList parts = item.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
        // Every expectation failing inside this iteration is tagged with the whole entry, so the
        // failing control is named.
        SCOPED_TRACE(item.toStdString());
        const auto found = buttons.Looks.find(name);
        // "-" requires the control to have no entry at all, meaning SetActionButtons left it
        // alone. It does not mean the control is hidden.
        if (parts.value(0) == QLatin1String("-")) {
            EXPECT_EQ(found, buttons.Looks.end());
            continue;
        }
        // ASSERT rather than EXPECT, so a missing entry stops the test before found->second is
        // read from end().
        ASSERT_NE(found, buttons.Looks.end());
        const TButtonLook& look = found->second;
        // Visible must hold a value. "shown" expects true, and any other word, such as "hidden",
        // expects false. A look whose Visible was never set fails against both.
        EXPECT_EQ(look.Visible, std::optional<bool>(parts.value(0) == QLatin1String("shown")));
        // The parts after the first may come in any order. "on" or "off" checks Enabled; any other
        // word is compared with Picture. A part that is left out leaves that property unchecked.
        for (const QString& part : parts.mid(1)) {
            if (part == QLatin1String("on") || part == QLatin1String("off")) {
                EXPECT_EQ(look.Enabled, std::optional<bool>(part == QLatin1String("on")));
            } else {
                EXPECT_EQ(look.Picture, part);
            }
        }
    }
}

// Base input for every row. DelvProgStatCd is "00" and CallableAgentCount is 2; everything else
// keeps TActionButtonsInput's own defaults. Rows that need other values override them in a change,
// as DeliveryWaitingNoCallableAgency does by setting the count to 0.
TActionButtonsInput fnIn(const char* AProgress, const char* AType)
{
    TActionButtonsInput input;
    input.ProgStatCd = QString::fromLatin1(AProgress);
    input.OrdTpCd = QString::fromLatin1(AType);
    input.DelvProgStatCd = QStringLiteral("00");
    input.CallableAgentCount = 2;
    return input;
}

// Applies AChange after the base values, so the change wins over any default that fnIn set.
template <class TChange>
TActionButtonsInput fnIn(const char* AProgress, const char* AType, TChange AChange)
{
    TActionButtonsInput input = fnIn(AProgress, AType);
    AChange(input);
    return input;
}

// Named single-flag changes shared by several rows. Rows needing two flags at once write their own
// lambda, because each of these takes the whole input and sets only one field.
const auto cTest = [](TActionButtonsInput& AInput) { AInput.TestOrderYN = true; };
const auto cReserve = [](TActionButtonsInput& AInput) { AInput.RsrvYN = true; };
const auto cOwnFleet = [](TActionButtonsInput& AInput) { AInput.OwnerDelvYN = true; };
// Builds a change that sets all four delivery fields together. TestOrderYN is overwritten too,
// defaulting to false, so a test delivery order must pass ATest rather than combine with cTest.
// The empty code in TestDeliveryCookingNotCalled replaces fnIn's "00".
const auto fnDelv = [](const char* ACode, bool AAgent, bool ARobot = false, bool ATest = false) {
    return [=](TActionButtonsInput& AInput) {
        AInput.DelvProgStatCd = QString::fromLatin1(ACode);
        AInput.HasDelvAgentCd = AAgent;
        AInput.RbtDelvYN = ARobot;
        AInput.TestOrderYN = ATest;
    };
};
// Own-fleet change. CookAddEmpty is the inverse of ACookAdded, so the default leaves it true;
// fnOwn("01", true) sets it false, as OwnFleetCookTimeAdded expects with the add-cook-time button
// disabled.
const auto fnOwn = [](const char* ACode, bool ACookAdded = false) {
    return [=](TActionButtonsInput& AInput) {
        AInput.OwnerDelvYN = true;
        AInput.DelvProgStatCd = QString::fromLatin1(ACode);
        AInput.CookAddEmpty = !ACookAdded;
    };
};

// Rows that list only a few controls leave the rest to other rows. The same button may appear
// under several states, each checking a different picture.
const TMatrixRow cMatrixRows[] = {
    {"DeliveryWaiting", fnIn("10", "01"), bpBeforeAccept,
     "pnlCookDelvTimeLine:shown; pnlCookTimeLine:hidden; pnlAutoSwitchTime:hidden; "
     "btnAccept:shown,on,IMG_ORDER_ACCEPT_OFF; btnOrderCancel:shown,on,IMG_ORDER_CANCEL_OFF; "
     "btnAcceptDelivery:shown,on,IMG_ORDER_ACCEPT_DELIVERY_OFF; btnAcceptPack:hidden"},
    {"DeliveryWaitingNoCallableAgency", fnIn("10", "01", [](TActionButtonsInput& AIn) { AIn.CallableAgentCount = 0; }),
     bpBeforeAccept, "btnAccept:shown,on; btnAcceptDelivery:shown,off,IMG_ORDER_ACCEPT_DELIVERY_DISABLE"},
    {"RobotDeliveryWaiting", fnIn("10", "01", [](TActionButtonsInput& AIn) { AIn.RbtDelvYN = true; }), bpBeforeAccept,
     "btnAcceptDelivery:shown,off,IMG_ORDER_ACCEPT_DELIVERY_DISABLE"},
    {"TestDeliveryWaiting", fnIn("10", "01", cTest), bpBeforeAccept,
     "btnOrderCancel:hidden,off,IMG_ORDER_CANCEL_DISABLE; btnAcceptDelivery:shown,off,IMG_ORDER_ACCEPT_DELIVERY_DISABLE; "
     "btnAccept:shown,on"},
    {"OwnFleetWaiting", fnIn("10", "01", cOwnFleet), bpOdBeforeAccept,
     "btnOdAccept:shown; btnOdOrderCancel:shown; pnlOdCookTimeLine:shown; btnAccept:-"},
    {"TestOwnFleetWaitingKeepsItsCancel", fnIn("10", "01", [](TActionButtonsInput& AIn) {
         AIn.OwnerDelvYN = true;
         AIn.TestOrderYN = true;
     }),
     bpOdBeforeAccept, "btnOdOrderCancel:shown"},
    {"PackWaiting", fnIn("10", "02"), bpBeforeAccept,
     "pnlCookTimeLine:shown; pnlCookDelvTimeLine:hidden; btnAccept:shown,off,IMG_ORDER_COOKING_COMPLETION160_DISABLE; "
     "btnOrderCancel:shown,on; btnAcceptPack:shown; btnAcceptReserve:hidden; btnAcceptDelivery:hidden"},
    {"PackReservationWaiting", fnIn("10", "02", cReserve), bpBeforeAccept,
     "pnlAutoSwitchTime:shown; pnlCookTimeLine:hidden; btnAcceptReserve:shown; btnAcceptPack:hidden"},
    {"ShopWaiting", fnIn("10", "04"), bpBeforeAccept,
     "pnlCookTimeLine:shown; btnAccept:hidden; btnOrderCancel:shown,on; btnAcceptShop:shown; btnAcceptReserve:hidden"},
    {"TestShopWaiting", fnIn("10", "04", cTest), bpBeforeAccept,
     "btnOrderCancel:hidden,off,IMG_ORDER_CANCEL_DISABLE; btnAcceptShop:shown"},
    {"OtherTypeWaiting", fnIn("10", "05"), bpBeforeAccept,
     "pnlCookTimeLine:shown; btnAccept:hidden; btnOrderCancel:hidden"},
    {"PackReservationAccepted", fnIn("19", "02", cReserve), bpAfterAccept,
     "btnOrderCancelAfter:shown,on,IMG_ORDER_CANCEL126_OFF; btnCookFin:shown,off,IMG_ORDER_COOKING_COMPLETION_DISABLE; "
     "btnCookStart:shown; btnPickUp:hidden; btnFinish:hidden; btnPrintCust:-; btnPrintShop:-"},
    {"ShopReservationAccepted", fnIn("19", "04", cReserve), bpAfterAccept,
     "btnOrderCancelAfter:shown,on; btnCookStart:shown; btnCookFin:hidden; btnShopFinish:hidden"},
    {"TestShopReservationAccepted", fnIn("19", "04", [](TActionButtonsInput& AIn) {
         AIn.RsrvYN = true;
         AIn.TestOrderYN = true;
     }),
     bpAfterAccept, "btnOrderCancelAfter:hidden,off,IMG_ORDER_CANCEL126_DISABLE; btnCookStart:shown"},
    {"PackCooking", fnIn("20", "02"), bpAfterAccept,
     "btnOrderCancelAfter:shown,on; btnCookFin:shown,on,IMG_ORDER_COOKING_COMPLETION_OFF; "
     "btnPickUp:shown,off,IMG_ORDER_ACCEPT_PICKUP_DISABLE; btnCookStart:hidden"},
    {"PackReady", fnIn("30", "02"), bpAfterAccept,
     "btnCookFin:shown,off,IMG_ORDER_COOKING_COMPLETION_DISABLE; btnPickUp:shown,on,IMG_ORDER_ACCEPT_PICKUP_OFF"},
    {"TestPackReady", fnIn("30", "02", cTest), bpAfterAccept,
     "btnOrderCancelAfter:hidden,off,IMG_ORDER_CANCEL126_DISABLE; btnPickUp:shown,on"},
    {"ShopCooking", fnIn("20", "04"), bpAfterAccept,
     "btnOrderCancelAfter:shown,on; btnShopFinish:shown,on,IMG_SHOP_FINISH_OFF"},
    {"ShopReady", fnIn("30", "04"), bpAfterAccept, "btnOrderCancelAfter:hidden; btnShopFinish:hidden"},
    {"DeliveryCookingNotCalled", fnIn("20", "01", fnDelv("00", false)), bpAfterAccept,
     "btnOrderCancelAfter:shown,on,IMG_ORDER_CANCEL126_OFF; btnDelivery:shown,on,IMG_DELIVERY_OFF; "
     "btnFinish:shown,on,IMG_DELIVERY_COMPLETION_OFF; btnDeliveryAlloc:hidden"},
    {"DeliveryCookingCallCancelled", fnIn("20", "01", fnDelv("30", false)), bpAfterAccept,
     "btnDelivery:shown,on,IMG_DELIVERY_OFF"},
    {"TestDeliveryCookingNotCalled", fnIn("20", "01", fnDelv("", false, false, true)), bpAfterAccept,
     "btnDelivery:shown,off,IMG_DELIVERY_DISABLE; btnOrderCancelAfter:hidden,off,IMG_ORDER_CANCEL126_DISABLE"},
    {"DeliveryCalling", fnIn("20", "01", fnDelv("01", true)), bpAfterAccept,
     "btnDeliveryCallCancel:shown,on,IMG_DELIVERY_CALL_CANCEL_OFF; btnDeliveryCallRobotCancel:hidden; "
     "btnFinish:shown,on; btnDelivery:hidden"},
    {"TestDeliveryCalling", fnIn("20", "01", fnDelv("01", true, false, true)), bpAfterAccept,
     "btnDeliveryCallCancel:shown,off,IMG_DELIVERY_CALL_CANCEL_DISABLE"},
    {"RobotCalling", fnIn("20", "01", fnDelv("01", true, true)), bpAfterAccept,
     "btnDeliveryCallRobotCancel:shown,on,IMG_DELIVERY_CALL_ROBOT_CANCEL_OFF; btnDeliveryCallCancel:hidden; "
     "btnFinish:shown,off,IMG_DELIVERY_COMPLETION_DISABLE"},
    {"DeliveryAllocated", fnIn("20", "01", fnDelv("02", true)), bpAfterAccept,
     "btnDeliveryAlloc:shown,off,IMG_DELIVERY_ALLOC_DISABLE; btnOrderCancelAfter:shown,on"},
    {"RobotAllocated", fnIn("20", "01", fnDelv("02", true, true)), bpAfterAccept,
     "btnDeliveryAlloc:shown,off,IMG_ROBOT_DELIVERY_ALLOC_DISABLE"},
    {"DeliveryCallingWithoutAgencyCode", fnIn("20", "01", fnDelv("01", false)), bpAfterAccept,
     "btnOrderCancelAfter:hidden; btnDeliveryCallCancel:hidden; btnFinish:hidden"},
    {"DeliveryOnTheWayByAgency", fnIn("30", "01", fnDelv("10", true)), bpAfterAccept,
     "btnOrderCancelAfter:shown,on; btnDeliveryAlloc:shown,off,IMG_DELIVERY_ALLOC_DISABLE; btnFinish:shown,on"},
    {"DeliveryOnTheWayByTheShop", fnIn("30", "01", fnDelv("15", false)), bpAfterAccept,
     "btnOrderCancelAfter:shown,on,IMG_ORDER_CANCEL126_OFF; btnDelivery:shown,off,IMG_DELIVERY_DISABLE; "
     "btnFinish:shown,on"},
    {"DeliveryReadyNotCalled", fnIn("30", "01", fnDelv("00", false)), bpAfterAccept,
     "btnDelivery:shown,on,IMG_DELIVERY_OFF; btnFinish:shown,on"},
    {"DeliveryReadyDelivered", fnIn("30", "01", fnDelv("20", true)), bpAfterAccept,
     "btnOrderCancelAfter:hidden; btnFinish:hidden; btnDeliveryAlloc:hidden"},
    // A rider called after cooking finished: the order stays cooked, and
    // the call gets what the accepted row gives a called order.
    {"DeliveryReadyCalling", fnIn("30", "01", fnDelv("01", true)), bpAfterAccept,
     "btnOrderCancelAfter:shown,on,IMG_ORDER_CANCEL126_OFF; btnDeliveryCallCancel:shown,on,IMG_DELIVERY_CALL_CANCEL_OFF; "
     "btnDeliveryCallRobotCancel:hidden; btnFinish:shown,on,IMG_DELIVERY_COMPLETION_OFF; btnDelivery:hidden; "
     "btnDeliveryAlloc:hidden"},
    {"RobotReadyCalling", fnIn("30", "01", fnDelv("01", true, true)), bpAfterAccept,
     "btnDeliveryCallRobotCancel:shown,on,IMG_DELIVERY_CALL_ROBOT_CANCEL_OFF; btnDeliveryCallCancel:hidden; "
     "btnOrderCancelAfter:shown,on; btnFinish:shown,off,IMG_DELIVERY_COMPLETION_DISABLE"},
    {"TestDeliveryReadyCalling", fnIn("30", "01", fnDelv("01", true, false, true)), bpAfterAccept,
     "btnDeliveryCallCancel:shown,off,IMG_DELIVERY_CALL_CANCEL_DISABLE; "
     "btnOrderCancelAfter:hidden,off,IMG_ORDER_CANCEL126_DISABLE"},
    {"DeliveryReadyAllocated", fnIn("30", "01", fnDelv("02", true)), bpAfterAccept,
     "btnOrderCancelAfter:shown,on,IMG_ORDER_CANCEL126_OFF; btnDeliveryAlloc:shown,off,IMG_DELIVERY_ALLOC_DISABLE; "
     "btnFinish:shown,on; btnDeliveryCallCancel:hidden; btnDelivery:hidden"},
    {"RobotReadyAllocated", fnIn("30", "01", fnDelv("02", true, true)), bpAfterAccept,
     "btnDeliveryAlloc:shown,off,IMG_ROBOT_DELIVERY_ALLOC_DISABLE; btnOrderCancelAfter:shown,on"},
    {"DeliveryReadyCallingWithoutAgencyCode", fnIn("30", "01", fnDelv("01", false)), bpAfterAccept,
     "btnOrderCancelAfter:hidden; btnDeliveryCallCancel:hidden; btnFinish:hidden"},
    {"DeliveryCookStarted", fnIn("22", "01", fnDelv("00", false)), bpAfterAccept,
     "btnOrderCancelAfter:hidden; btnDelivery:hidden; btnFinish:hidden"},
    {"OwnFleetAccepted", fnIn("20", "01", fnOwn("00")), bpOdAfterAccept,
     "btnOdOrderCancelAfter:shown; btnOdAddCookTime:shown,on,IMG_ORDER_ADD_COOKTIME_OWNER_DELIVERY_OFF; "
     "btnOdCookWait:shown; btnOdCookFin:hidden; btnOdDeliveryStatus:hidden"},
    {"OwnFleetCookTimeAdded", fnIn("20", "01", fnOwn("01", true)), bpOdAfterAccept,
     "btnOdAddCookTime:shown,off,IMG_ORDER_ADD_COOKTIME_OWNER_DELIVERY_DISABLE; btnOdCookWait:shown"},
    {"OwnFleetRiderAssigned", fnIn("22", "01", fnOwn("02")), bpOdAfterAccept,
     "btnOdCookFin:shown; btnOdAddCookTime:hidden; btnOdOrderCancelAfter:shown"},
    {"OwnFleetPickupWait", fnIn("22", "01", fnOwn("03")), bpOdAfterAccept,
     "btnOdDeliveryStatus:shown,IMG_PICKUP_WAIT_OWNER_DELIVERY; btnOdOrderCancelAfter:shown; btnOdCookFin:hidden"},
    {"OwnFleetOnTheWay", fnIn("30", "01", fnOwn("10")), bpOdAfterAccept,
     "btnOdDeliveryStatus:shown,IMG_ON_DELIVERY_OWNER_DELIVERY; btnOdOrderCancelAfter:hidden"},
    {"OtherTypeInProgress", fnIn("20", "05"), bpNone, "btnOrderCancelAfter:-; btnAccept:-"},
};

// Each generated test is named after its row, so one case can be run on its own with a filter such
// as Rows/ActionButtonMatrix.GivesThePageAndEachButtonsLook/PackReady.
INSTANTIATE_TEST_SUITE_P(Rows, ActionButtonMatrix, ::testing::ValuesIn(cMatrixRows),
                         [](const ::testing::TestParamInfo<TMatrixRow>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// A packaging reservation the service accepted is stored "20" and reads
// "19"; once cooking started it is stored "22" and reads "20".
TEST(ActionButtonInput, ReservationCodesAreReadOneStepBack)
{
    TFakeClock clock(fnTabsNow());
    std::unique_ptr<TOrder> order = fnMakeOrder(QStringLiteral("R1"), QStringLiteral("02"), QStringLiteral("20"));
    order->FRsrvYN = true;
    // Stored "20" is read as "19", so the expectations match the PackReservationAccepted row: cook
    // start is shown and cook finish is disabled.
    order->SetOrdProgStatCd(QStringLiteral("20"));
    TActionButtons accepted = SetActionButtons(fnActionButtonsInput(*order, 0));
    EXPECT_EQ(accepted.Page, bpAfterAccept);
    // Unlike the matrix, this reads through operator[] on a non-const result, which adds a default
    // entry for a missing name instead of asserting that it exists.
    EXPECT_EQ(accepted.Looks[QStringLiteral("btnCookStart")].Visible, std::optional<bool>(true));
    EXPECT_EQ(accepted.Looks[QStringLiteral("btnCookFin")].Enabled, std::optional<bool>(false));

    // Stored "22" is read as "20", so the expectations match PackCooking: cook start is hidden,
    // cook finish is enabled, and pick-up still shows its disabled picture.
    order->SetOrdProgStatCd(QStringLiteral("22"));
    TActionButtons cooking = SetActionButtons(fnActionButtonsInput(*order, 0));
    EXPECT_EQ(cooking.Looks[QStringLiteral("btnCookStart")].Visible, std::optional<bool>(false));
    EXPECT_EQ(cooking.Looks[QStringLiteral("btnCookFin")].Enabled, std::optional<bool>(true));
    EXPECT_EQ(cooking.Looks[QStringLiteral("btnPickUp")].Picture, QStringLiteral("IMG_ORDER_ACCEPT_PICKUP_DISABLE"));
}

} // namespace
