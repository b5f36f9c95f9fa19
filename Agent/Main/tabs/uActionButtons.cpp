/*
 * Decides from an order's state which action buttons of the order panel show, which can be pressed
 * and which picture each carries. fnActionButtonsInput reduces a TOrder to the few fields the
 * rules read, and SetActionButtons passes them through a private TMatrix. TMatrix picks one branch
 * by progress code, then by order type, and writes each button's look into a TActionButtons keyed
 * by button name. A later write to the same name overrides an earlier one, so order matters:
 * resets hide first, the branch then shows or enables, and the test-order rule runs last. Buttons
 * the chosen branch never names get no entry at all.
 */
#include "uActionButtons.h"

#include <initializer_list>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrder.h"

namespace {

// Exact, case-sensitive match of the value against each code in turn; false for an empty list.
bool fnIsOneOf(const QString& AValue, std::initializer_list<const char*> ACodes)
{
    for (const char* code : ACodes) {
        if (AValue == QLatin1String(code))
            return true;
    }
    return false;
}

QString fnName(const char* AName)
{
    return QString::fromLatin1(AName);
}

// Every rule of the matrix writes through this, so the rows below read like
// the table.
class TMatrix
{
public:
    // Keeps a reference to the input, so the input must outlive the matrix; SetActionButtons uses
    // both within one expression.
    explicit TMatrix(const TActionButtonsInput& AInput)
        : FIn(AInput)
    {
    }

    TActionButtons fnRun();

private:
    void prShow(const char* AName) { FOut.prShow(fnName(AName)); }
    void prHide(std::initializer_list<const char*> ANames)
    {
        for (const char* name : ANames)
            FOut.prHide(fnName(name));
    }
    // Enable and disable both make the button visible; an empty picture on enable keeps whatever
    // picture the look already had.
    void prEnable(const char* AName, const char* APicture) { FOut.prEnable(fnName(AName), fnName(APicture)); }
    void prDisable(const char* AName, const char* APicture) { FOut.prDisable(fnName(AName), fnName(APicture)); }
    // Enabled, or disabled with the other picture for a test order.
    void prEnableUnlessTest(const char* AName, const char* APicture, const char* ATestPicture)
    {
        if (FIn.TestOrderYN)
            prDisable(AName, ATestPicture);
        else
            prEnable(AName, APicture);
    }

    // A test order never offers a usable cancel button.
    void prTestRule()
    {
        if (!FIn.TestOrderYN)
            return;
        // On the before-accept page the cancel is btnOrderCancel, on every other page
        // btnOrderCancelAfter.
        const char* name = FOut.Page == bpBeforeAccept ? "btnOrderCancel" : "btnOrderCancelAfter";
        prDisable(name, FOut.Page == bpBeforeAccept ? "IMG_ORDER_CANCEL_DISABLE" : "IMG_ORDER_CANCEL126_DISABLE");
        // Hiding after disabling leaves the look invisible but disabled and carrying the disabled
        // picture, since prHide only clears Visible.
        prHide({name});
    }
    void prFinishRule()
    {
        // A robot delivery cannot be finished from this button; every other order can.
        if (FIn.RbtDelvYN)
            prDisable("btnFinish", "IMG_DELIVERY_COMPLETION_DISABLE");
        else
            prEnable("btnFinish", "IMG_DELIVERY_COMPLETION_OFF");
    }
    void prResetAfterAccept()
    {
        // Clears every after-accept button so that only those the branch then enables end up
        // visible.
        prHide({"btnOrderCancelAfter", "btnDelivery", "btnDeliveryCallCancel", "btnDeliveryCallRobotCancel",
                "btnDeliveryAlloc", "btnCookFin", "btnFinish", "btnPickUp", "btnShopFinish", "btnCookStart"});
    }
    void prCancelAfter() { prEnable("btnOrderCancelAfter", "IMG_ORDER_CANCEL126_OFF"); }
    void prAllocPicture()
    {
        // The allocation button is never enabled here; only its picture follows the robot flag.
        prDisable("btnDeliveryAlloc", FIn.RbtDelvYN ? "IMG_ROBOT_DELIVERY_ALLOC_DISABLE" : "IMG_DELIVERY_ALLOC_DISABLE");
    }

    void prBeforeAccept();
    void prReserveAccepted();
    void prOwnerDeliveryAfterAccept();
    void prDeliveryAfterAccept();
    void prPackAfterAccept();
    void prShopAfterAccept();

    bool fnDelivery() const { return FIn.OrdTpCd == QLatin1String("01"); }
    bool fnPack() const { return FIn.OrdTpCd == QLatin1String("02"); }
    bool fnShop() const { return FIn.OrdTpCd == QLatin1String("04"); }
    bool fnProgress(const char* ACode) const { return FIn.ProgStatCd == QLatin1String(ACode); }

    const TActionButtonsInput& FIn;
    TActionButtons FOut;
};

TActionButtons TMatrix::fnRun()
{
    // Codes "10" and "19" are checked before the order type, so the owner-delivery branch only
    // sees other progress codes. An unknown type with another code takes no branch and returns the
    // default page with no looks.
    if (fnProgress("10")) {
        prBeforeAccept();
    } else if (fnProgress("19")) {
        prReserveAccepted();
    } else if (fnDelivery() && FIn.OwnerDelvYN) {
        prOwnerDeliveryAfterAccept();
    } else if (fnDelivery()) {
        prDeliveryAfterAccept();
    } else if (fnPack()) {
        prPackAfterAccept();
    } else if (fnShop()) {
        prShopAfterAccept();
    }
    return FOut;
}

void TMatrix::prBeforeAccept()
{
    // The owner-delivery page has its own three controls, so nothing needs hiding first.
    if (fnDelivery() && FIn.OwnerDelvYN) {
        FOut.Page = bpOdBeforeAccept;
        prShow("btnOdAccept");
        prShow("btnOdOrderCancel");
        prShow("pnlOdCookTimeLine");
        return;
    }
    FOut.Page = bpBeforeAccept;
    // Hide all, then show exactly one of the three timeline panels.
    prHide({"btnAccept", "btnOrderCancel", "btnAcceptDelivery", "btnAcceptPack", "btnAcceptShop", "btnAcceptReserve",
            "pnlCookDelvTimeLine", "pnlCookTimeLine", "pnlAutoSwitchTime"});
    if (FIn.RsrvYN)
        prShow("pnlAutoSwitchTime");
    else if (fnDelivery())
        prShow("pnlCookDelvTimeLine");
    else
        prShow("pnlCookTimeLine");
    if (fnDelivery()) {
        prEnable("btnAccept", "IMG_ORDER_ACCEPT_OFF");
        prEnable("btnOrderCancel", "IMG_ORDER_CANCEL_OFF");
        prEnable("btnAcceptDelivery", "IMG_ORDER_ACCEPT_DELIVERY_OFF");
        prTestRule();
        // Overrides the enable above; for example, a callable count of 0 disables the button even
        // for a normal order. prTestRule does not touch this button.
        if (FIn.TestOrderYN || FIn.CallableAgentCount <= 0 || FIn.RbtDelvYN)
            prDisable("btnAcceptDelivery", "IMG_ORDER_ACCEPT_DELIVERY_DISABLE");
    } else if (fnPack()) {
        // The pack accept button shows but cannot be pressed; the shop branch never names
        // btnAccept, so it stays hidden from the reset above.
        prDisable("btnAccept", "IMG_ORDER_COOKING_COMPLETION160_DISABLE");
        prEnable("btnOrderCancel", "IMG_ORDER_CANCEL_OFF");
        prShow(FIn.RsrvYN ? "btnAcceptReserve" : "btnAcceptPack");
        prTestRule();
    } else if (fnShop()) {
        prEnable("btnOrderCancel", "IMG_ORDER_CANCEL_OFF");
        prShow(FIn.RsrvYN ? "btnAcceptReserve" : "btnAcceptShop");
        prTestRule();
    }
}

void TMatrix::prReserveAccepted()
{
    // A reserved delivery order gets only the reset and the test rule, so all of its after-accept
    // buttons stay hidden.
    FOut.Page = bpAfterAccept;
    prResetAfterAccept();
    if (fnPack()) {
        prCancelAfter();
        prDisable("btnCookFin", "IMG_ORDER_COOKING_COMPLETION_DISABLE");
        prShow("btnCookStart");
    } else if (fnShop()) {
        prCancelAfter();
        prShow("btnCookStart");
    }
    prTestRule();
}

void TMatrix::prOwnerDeliveryAfterAccept()
{
    FOut.Page = bpOdAfterAccept;
    prHide({"btnOdOrderCancelAfter", "btnOdAddCookTime", "btnOdCookWait", "btnOdCookFin", "btnOdDeliveryStatus"});
    const QString& delv = FIn.DelvProgStatCd;
    // The cancel shows only for these delivery codes; for example "10" leaves it hidden.
    if (fnIsOneOf(delv, {"", "00", "01", "02", "03"}))
        prShow("btnOdOrderCancelAfter");
    if (fnProgress("20") && fnIsOneOf(delv, {"", "00", "01"})) {
        // Extra cook time can be added only while no added expected time is recorded on the order.
        if (FIn.CookAddEmpty)
            prEnable("btnOdAddCookTime", "IMG_ORDER_ADD_COOKTIME_OWNER_DELIVERY_OFF");
        else
            prDisable("btnOdAddCookTime", "IMG_ORDER_ADD_COOKTIME_OWNER_DELIVERY_DISABLE");
        prShow("btnOdCookWait");
    } else if (fnProgress("22") && delv == QLatin1String("02")) {
        prShow("btnOdCookFin");
    } else if (fnProgress("22") && delv == QLatin1String("03")) {
        prShow("btnOdDeliveryStatus");
        // Changes the picture of the button just shown without touching its Enabled flag.
        FOut.prPicture(fnName("btnOdDeliveryStatus"), fnName("IMG_PICKUP_WAIT_OWNER_DELIVERY"));
    } else if (fnProgress("30") && delv == QLatin1String("10")) {
        prShow("btnOdDeliveryStatus");
        FOut.prPicture(fnName("btnOdDeliveryStatus"), fnName("IMG_ON_DELIVERY_OWNER_DELIVERY"));
    }
}

void TMatrix::prDeliveryAfterAccept()
{
    FOut.Page = bpAfterAccept;
    prResetAfterAccept();
    const QString& delv = FIn.DelvProgStatCd;
    const bool agent = FIn.HasDelvAgentCd;
    // A string comparison: codes "10" through "19" count, so "15" is on the way while "20" is not,
    // and neither is "1", which sorts before "10".
    const bool onTheWay = delv.compare(QLatin1String("10")) >= 0 && delv.compare(QLatin1String("20")) < 0;
    const bool notCalled = fnIsOneOf(delv, {"", "00", "30"});
    // A rider called after cooking finished: the order stays cooked ("30")
    // while the call runs, and the call gets what the accepted row gives a
    // called order (its cancel, the order's cancel, the allocation).
    const bool calledAfterCooking = fnProgress("30") && agent && fnIsOneOf(delv, {"01", "02"});
    // An order at "30" with an agent and delivery code "01" or "02" takes the same rules as one at
    // "20"; for example "01" with an agent enables the call-cancel button.
    if (fnProgress("20") || calledAfterCooking) {
        if (notCalled && !agent) {
            prCancelAfter();
            prEnableUnlessTest("btnDelivery", "IMG_DELIVERY_OFF", "IMG_DELIVERY_DISABLE");
            prFinishRule();
        } else if (delv == QLatin1String("01") && agent) {
            prCancelAfter();
            if (FIn.RbtDelvYN)
                prEnableUnlessTest("btnDeliveryCallRobotCancel", "IMG_DELIVERY_CALL_ROBOT_CANCEL_OFF",
                                   "IMG_DELIVERY_CALL_ROBOT_CANCEL_DISABLE");
            else
                prEnableUnlessTest("btnDeliveryCallCancel", "IMG_DELIVERY_CALL_CANCEL_OFF",
                                   "IMG_DELIVERY_CALL_CANCEL_DISABLE");
            prFinishRule();
        } else if (delv == QLatin1String("02") && agent) {
            prCancelAfter();
            prAllocPicture();
            prFinishRule();
        }
        prTestRule();
    } else if (fnProgress("30")) {
        // First matching case wins; any other combination at "30" leaves every after-accept button
        // hidden except what the test rule touches.
        if (onTheWay && agent) {
            prCancelAfter();
            prAllocPicture();
            prFinishRule();
        } else if (onTheWay) {
            // Shown like every other row that offers the cancel button.
            prCancelAfter();
            prDisable("btnDelivery", "IMG_DELIVERY_DISABLE");
            prFinishRule();
        } else if (notCalled && !agent) {
            prCancelAfter();
            prEnable("btnDelivery", "IMG_DELIVERY_OFF");
            prFinishRule();
        }
        prTestRule();
    }
}

void TMatrix::prPackAfterAccept()
{
    FOut.Page = bpAfterAccept;
    prResetAfterAccept();
    // Cook-finish and pick-up swap between progress "20" and "30"; any other code keeps only the
    // reset.
    if (fnProgress("20")) {
        prCancelAfter();
        prEnable("btnCookFin", "IMG_ORDER_COOKING_COMPLETION_OFF");
        prDisable("btnPickUp", "IMG_ORDER_ACCEPT_PICKUP_DISABLE");
    } else if (fnProgress("30")) {
        prCancelAfter();
        prDisable("btnCookFin", "IMG_ORDER_COOKING_COMPLETION_DISABLE");
        prEnable("btnPickUp", "IMG_ORDER_ACCEPT_PICKUP_OFF");
    }
    prTestRule();
}

void TMatrix::prShopAfterAccept()
{
    FOut.Page = bpAfterAccept;
    prResetAfterAccept();
    if (fnProgress("20")) {
        prCancelAfter();
        prEnable("btnShopFinish", "IMG_SHOP_FINISH_OFF");
    }
    prTestRule();
}

} // namespace

void TActionButtons::prShow(const QString& AName)
{
    // Indexing adds a look for a name not yet written, so these setters never fail on a new name.
    Looks[AName].Visible = true;
}

void TActionButtons::prHide(const QString& AName)
{
    Looks[AName].Visible = false;
}

void TActionButtons::prEnable(const QString& AName, const QString& APicture)
{
    TButtonLook& look = Looks[AName];
    look.Visible = true;
    look.Enabled = true;
    if (!APicture.isEmpty())
        look.Picture = APicture;
}

void TActionButtons::prDisable(const QString& AName, const QString& APicture)
{
    TButtonLook& look = Looks[AName];
    look.Visible = true;
    look.Enabled = false;
    look.Picture = APicture;
}

void TActionButtons::prPicture(const QString& AName, const QString& APicture)
{
    Looks[AName].Picture = APicture;
}

// Copies the order's fields as they are; the agent and added-time flags are true for a non-empty
// agent code and an empty added expected time respectively.
TActionButtonsInput fnActionButtonsInput(const TOrder& AOrder, int32_t ACallableAgentCount)
{
    TActionButtonsInput input;
    input.ProgStatCd = AOrder.OrdProgStatCd();
    input.OrdTpCd = AOrder.FOrdTpCd;
    input.RsrvYN = AOrder.FRsrvYN;
    input.OwnerDelvYN = AOrder.OwnerDelvYN();
    input.RbtDelvYN = AOrder.RbtDelvYN();
    input.TestOrderYN = AOrder.FTestOrderYN;
    input.DelvProgStatCd = AOrder.FDelvProgStatCd;
    input.HasDelvAgentCd = !AOrder.FDelvAgentCd.isEmpty();
    input.CookAddEmpty = AOrder.FCookCmptAddExptTm.isEmpty();
    input.CallableAgentCount = ACallableAgentCount;
    return input;
}

TActionButtons SetActionButtons(const TActionButtonsInput& AInput)
{
    return TMatrix(AInput).fnRun();
}

int32_t fnCallableAgentCount()
{
    // Without the settings store the registered count is 0, so the result can go below zero; the
    // before-accept rule treats any count of 0 or less as no callable agent.
    const int32_t registered = gGlobalList ? gGlobalList->DeliveryAgentCount() : 0;
    return registered - fnGetNonCallableAgentCount();
}
