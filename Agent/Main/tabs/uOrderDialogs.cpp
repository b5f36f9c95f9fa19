/*
 * Builds TOrderDialogs, a set of callables that each show one order dialog modally and return what
 * the caller needs from it. Most go through fnShowOrderDialog: the dialog is built on the stack
 * under the owner's window, filled by a setup lambda, shown through fnShowModal, and read back
 * before it is destroyed on return. The cancel-reason and multi-delivery callables use their own
 * helpers, whose empty optional maps to mrCancel and a value to mrOk. The owner is held as a
 * QPointer, so a callable run after the owner is deleted passes a null parent instead of a
 * dangling one.
 */
#include "uOrderDialogs.h"

#include <QLabel>
#include <QPointer>

#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Order/ui/uOrderCancelReason.h"
#include "Agent/Shop/ui/uAlertAutoSwitchTime.h"
#include "Agent/Shop/ui/uAutoSwitchTimeVer2.h"
#include "Agent/Shop/ui/uCheckTempStop.h"
#include "Agent/Shop/ui/uCookAndDeliveryTime.h"
#include "Agent/Shop/ui/uDeliveryDirectPopup.h"
#include "Agent/Shop/ui/uODDelvCookTime.h"
#include "Agent/Shop/ui/uOrderConfirmPopups.h"
#include "Agent/Shop/ui/uPackShopCookTime.h"
#include "Agent/Shop/ui/uSelectAddCookTime.h"
#include "Agent/Shop/ui/uSelectDeliveryMulti.h"
#include "Agent/Shop/ui/uSelectDeliveryMultiManual.h"
#include "Agent/Shop/ui/uSelectRobotTray.h"

namespace {

// Shows a dialog of the class modally over the owner's window and frees it;
// the setup fills it first, the read takes what the caller needs after.
template <typename TDialog, typename TSetup, typename TRead>
auto fnShowOrderDialog(const QPointer<QWidget>& AOwner, TSetup ASetup, TRead ARead)
{
    // The parent is the owner's top-level window, not the owner itself. A null or deleted owner
    // gives a dialog with no parent.
    TDialog dialog(AOwner ? AOwner->window() : nullptr);
    ASetup(dialog);
    const int result = fnShowModal(&dialog);
    // The read runs while the dialog still exists, so it can query its controls after the modal
    // loop ends.
    return ARead(dialog, result);
}

// cNoSetup leaves the dialog as constructed, and cResultOnly returns just the modal result.
const auto cNoSetup = [](auto&) {};
const auto cResultOnly = [](auto&, int AResult) { return AResult; };

// A preparation-time dialog over the order, and what the action reads back.
template <typename TDialog>
TPrepareTimeChoice fnShowPrepareTimeDialog(const QPointer<QWidget>& AOwner, const TOrder& AOrder)
{
    // The setup captures AOrder by reference, which holds because the dialog is shown and closed
    // within this call.
    return fnShowOrderDialog<TDialog>(
        AOwner, [&](TDialog& ADialog) { ADialog.SetOrder(AOrder); },
        [](TDialog& ADialog, int AResult) {
            TPrepareTimeChoice choice;
            // Every field is read whatever the modal result is, so the caller must check
            // ModalResult before using the times.
            choice.ModalResult = AResult;
            choice.WorkIntensity = ADialog.WorkIntensity();
            choice.NormalCookMinutes = ADialog.NormalCookTime();
            choice.NormalDeliveryMinutes = ADialog.NormalDeliveryTime();
            choice.BusyCookMinutes = ADialog.BusyCookTime();
            choice.BusyDeliveryMinutes = ADialog.BusyDeliveryTime();
            choice.NormalMinutes = ADialog.NormalCookTime();
            choice.BusyMinutes = ADialog.BusyCookTime();
            choice.PauseTime = ADialog.PauseTime();
            choice.BizStopTime = ADialog.BizStopTime();
            choice.PatstoBizStatCd = ADialog.PatstoBizStatCd();
            return choice;
        });
}

} // namespace

TOrderDialogs fnStandardOrderDialogs(QWidget* AOwner)
{
    // Each lambda captures this QPointer by value, so the set can outlive the owner.
    const QPointer<QWidget> owner(AOwner);
    TOrderDialogs dialogs;
    dialogs.DeliveryDirectPopup = [owner] {
        return fnShowOrderDialog<TfrmDeliveryDirectPopup>(owner, cNoSetup, cResultOnly);
    };
    dialogs.CallCancelPopup = [owner](const QString& AMessage) {
        // The message is set on the label before the dialog is shown.
        return fnShowOrderDialog<TfrmCallCancelPopup>(
            owner, [&](TfrmCallCancelPopup& ADialog) { ADialog.Lb_Message->setText(AMessage); }, cResultOnly);
    };
    dialogs.PopupCooking = [owner](const QString& AMsg1, const QString& AMsg2) {
        return fnShowOrderDialog<TfrmPopupCooking>(
            owner,
            [&](TfrmPopupCooking& ADialog) {
                ADialog.lblMsg1->setText(AMsg1);
                ADialog.lblMsg2->setText(AMsg2);
            },
            cResultOnly);
    };
    dialogs.SelectAddCookTime = [owner] {
        return fnShowOrderDialog<TfrmSelectAddCookTime>(owner, cNoSetup, [](TfrmSelectAddCookTime& ADialog, int AResult) {
            // The added cook time is read even when the dialog was cancelled; the result field
            // tells the caller which case it is.
            return TAddCookTimeChoice{AResult, ADialog.AddCookTime()};
        });
    };
    dialogs.OwnerDeliveryCookStartConfirm = [owner] {
        return fnShowOrderDialog<TfrmOwnerDeliveryCookStartConfirm>(owner, cNoSetup, cResultOnly);
    };
    dialogs.AlertAutoSwitchTime = [owner](int32_t AMinutes) {
        return fnShowOrderDialog<TfrmAlertAutoSwitchTime>(
            owner, [&](TfrmAlertAutoSwitchTime& ADialog) { ADialog.SetAutoSwitchTime(AMinutes); }, cResultOnly);
    };
    dialogs.CheckTempStop = [owner](int8_t APauseTime, const QDateTime& ABizStopTime) {
        return fnShowOrderDialog<TfrmCheckTempStop>(
            owner,
            [&](TfrmCheckTempStop& ADialog) {
                ADialog.SetPauseTime(APauseTime);
                ADialog.SetBizStopTime(ABizStopTime);
            },
            cResultOnly);
    };
    dialogs.OrderCancelReason = [owner](const TOrder& AOrder) {
        // A cancelled dialog yields mrCancel with an empty reason code and message.
        const std::optional<TOrderCancelChoice> choice =
            fnShowOrderCancelReason(owner ? owner->window() : nullptr, AOrder);
        return choice ? TCancelReasonChoice{mrOk, choice->ReasonCd, choice->ReasonMsg}
                      : TCancelReasonChoice{mrCancel, QString(), QString()};
    };
    // The preparation-time and pause dialogs, and the auto-switch minutes.
    dialogs.PackShopCookTime = [owner](const TOrder& AOrder) {
        return fnShowPrepareTimeDialog<TfrmPackShopCookTime>(owner, AOrder);
    };
    dialogs.ODDelvCookTime = [owner](const TOrder& AOrder) {
        return fnShowPrepareTimeDialog<TfrmODDelvCookTime>(owner, AOrder);
    };
    dialogs.CookAndDeliveryTime = [owner](const TOrder& AOrder) {
        return fnShowPrepareTimeDialog<TfrmCookAndDeliveryTime>(owner, AOrder);
    };
    dialogs.AutoSwitchTimeVer2 = [owner] {
        return fnShowOrderDialog<TfrmAutoSwitchTimeVer2>(owner, cNoSetup, [](TfrmAutoSwitchTimeVer2& ADialog, int AResult) {
            // The minutes are read back whatever the modal result is.
            return TAutoSwitchTimeChoice{AResult, ADialog.AutSwithcTime()};
        });
    };
    // The delivery-agency dialogs.
    dialogs.SelectDeliveryMulti = [owner](const TOrder&, int32_t AScreenType) {
        const std::optional<int32_t> method = fnShowSelectDeliveryMulti(owner, AScreenType);
        return method ? TAgencyChoice{mrOk, *method} : TAgencyChoice{mrCancel, 0};
    };
    dialogs.SelectDeliveryMultiManual = [owner](const TOrder& AOrder) {
        return fnShowOrderDialog<TfrmSelectDeliveryMultiManual>(
            owner, [&](TfrmSelectDeliveryMultiManual& ADialog) { ADialog.SetOrder(AOrder); },
            [](TfrmSelectDeliveryMultiManual& ADialog, int AResult) {
                // Method, agent code and chosen time are read back together with the result, even
                // on cancel.
                return TRiderCallChoice{AResult, ADialog.DeliveryMethod(), ADialog.AgentCd(), ADialog.SelectTime()};
            });
    };
    dialogs.SelectRobotTray = [owner](const TOrder&) {
        // The order argument is ignored; the tray count is read back with the result.
        return fnShowOrderDialog<TfrmSelectRobotTray>(owner, cNoSetup, [](TfrmSelectRobotTray& ADialog, int AResult) {
            return TRobotTrayChoice{AResult, ADialog.TrayCnt()};
        });
    };
    return dialogs;
}
