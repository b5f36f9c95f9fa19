// The in-progress tab's actions after acceptance: delivery calls, cooking
// and completion.
#include "uOnProgressActions.h"

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Main/tabs/uOnProgressMessages.h"
#include "Agent/Main/tabs/uOnProgressRequests.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// Every server reply is compared against this success code.
const QString cOk = QStringLiteral("0000");

// The minutes of the settings store's current work intensity.
int32_t fnCookDeliveryMinutes()
{
    // Only a case-insensitive "NORMAL" selects the normal times; any other value, including empty,
    // uses the busy times. For example, NORMAL with 20 cook and 30 delivery minutes gives 50.
    const TCookDeliveryTime time = fnStorePrepareTimes().FCookDeliveryTime;
    if (time.WorkIntensity.compare(QLatin1String("NORMAL"), Qt::CaseInsensitive) == 0)
        return time.NormalCookTime + time.NormalDeliveryTime;
    return time.BusyCookTime + time.BusyDeliveryTime;
}

} // namespace

std::optional<TFinishConfirmTexts> fnFinishConfirmTexts(const TOrder& AOrder)
{
    const QString progress = AOrder.OrdProgStatCd();
    // A delivery order ("01") in progress "20" asks the delivery question only when its delivery
    // status is 00, 01, 02 or 30; in any other delivery status the pickup check below also fails,
    // and no question is asked.
    if (AOrder.FOrdTpCd == QLatin1String("01") && progress == QLatin1String("20")) {
        const QString delivery = AOrder.FDelvProgStatCd;
        if (delivery == QLatin1String("00") || delivery == QLatin1String("01") || delivery == QLatin1String("02")
            || delivery == QLatin1String("30"))
            return TFinishConfirmTexts{QStringLiteral("고객이 주문하신 음식이 배달 완료되었나요?"),
                                       QStringLiteral("확인을 선택하시면 배달이 완료 처리됩니다.")};
    }
    // A pickup order ("02") asks unless its progress is already "30".
    if (AOrder.FOrdTpCd == QLatin1String("02") && progress != QLatin1String("30"))
        return TFinishConfirmTexts{QStringLiteral("고객이 주문하신 포장 음식을 픽업하셨나요?"),
                                   QStringLiteral("확인을 선택하시면 포장 주문이 완료 처리됩니다.")};
    return std::nullopt;
}

bool TOnProgressActions::fnDirectDeliveryConfirmed()
{
    // A missing dialog counts as not confirmed, so the callers give up.
    if (!fnInstalled(bool(FLinks.Dialogs.DeliveryDirectPopup), "TfrmDeliveryDirectPopup"))
        return false;
    return FLinks.Dialogs.DeliveryDirectPopup() == mrOk;
}

void TOnProgressActions::DeliveryProcess()
{
    // An empty order number means there is no working order, and the action does nothing.
    if (FOrder.FOrdNo.isEmpty())
        return;
    // The rider choices are written to a copy, so leaving at any dialog changes neither FOrder nor
    // the store.
    TOrder copy;
    copy.CopyFull(FOrder);
    // The robot dialog's way back asks for the rider choice again.
    for (;;) {
        const int32_t nonCallable = fnGetNonCallableAgentCount();
        const int32_t registered = gGlobalList ? static_cast<int32_t>(fnGetDeliveryAgentList().size()) : 0;
        // Robot orders count the non-callable agents, others the registered minus non-callable;
        // with 3 registered and 1 non-callable, a non-robot order has 2 choices and a robot order
        // has 1.
        const int32_t choices = copy.RbtDelvYN() ? nonCallable : registered - nonCallable;
        // With no choice at all, only the direct-delivery notice is offered.
        if (choices <= 0) {
            if (!fnDirectDeliveryConfirmed())
                return;
            copy.FDelvAgentCd.clear();
            break;
        }
        if (!fnInstalled(bool(FLinks.Dialogs.SelectDeliveryMultiManual), "TfrmSelectDeliveryMultiManual"))
            return;
        const TRiderCallChoice choice = FLinks.Dialogs.SelectDeliveryMultiManual(copy);
        if (choice.ModalResult != mrOk)
            return;
        // Methods 1 and 2 carry an agent and a pickup time; any other method falls through to
        // direct delivery.
        if (choice.DeliveryMethod == 1 || choice.DeliveryMethod == 2) {
            copy.FDelvAgentCd = choice.AgentCd;
            copy.FPickupReqTm = choice.SelectTime;
        }
        if (choice.DeliveryMethod == 1)
            break;
        if (choice.DeliveryMethod == 2) {
            if (!fnInstalled(bool(FLinks.Dialogs.SelectRobotTray), "TfrmSelectRobotTray"))
                return;
            const TRobotTrayChoice trays = FLinks.Dialogs.SelectRobotTray(copy);
            // The abort answer goes back to the rider dialog, which overwrites the agent and time
            // chosen on the previous pass.
            if (trays.ModalResult == mrAbort)
                continue;
            if (trays.ModalResult != mrOk)
                return;
            copy.FRbtTrayCnt = trays.TrayCnt;
            break;
        }
        if (!fnDirectDeliveryConfirmed())
            return;
        copy.FDelvAgentCd.clear();
        break;
    }

    const QString requestTag = fnActionTag("DeliveryOrder");
    // An empty agent code, set by every direct path above, selects the status notice instead of
    // the agency call.
    const bool agency = !copy.FDelvAgentCd.isEmpty();
    TApiResult result;
    if (agency) {
        result = fnRequestDeliveryCall(requestTag, copy);
    } else {
        // Only the direct path sets progress 30 and delivery status 10 locally; the agency call
        // leaves the statuses as they were.
        result = fnRequestDeliveryStatusNotice(requestTag, copy, QStringLiteral("3"));
        if (result.FCode == cOk) {
            copy.SetOrdProgStatCd(QStringLiteral("30"));
            copy.FDelvProgStatCd = QStringLiteral("10");
        }
    }
    const QString tag = fnActionTag("DeliveryProcess");
    if (result.FCode == cOk) {
        if (agency)
            prWriteLog(llSuccess, QStringLiteral("%1 | %2 (주문번호 : %3, 배송번호 : %4, 배달 대행사 코드 : %5)")
                                      .arg(tag, QStringLiteral("배달 처리를 성공했습니다."), copy.FOrdNo,
                                           copy.FDeliveryId, copy.FDelvAgentCd));
        else
            prWriteLog(llSuccess, QStringLiteral("%1 | %2 (주문번호 : %3)")
                                      .arg(tag, QStringLiteral("직접 배달 처리를 성공했습니다."), copy.FOrdNo));
        TOrderStore* store = fnStore();
        // A refresh of all orders is posted only when the store reports a change; FOrder itself is
        // not touched here.
        if (store && store->SetDeliveryState(copy))
            prPostRefreshAllOrder();
    } else if (result.FCode == QLatin1String("9986")) {
        prPostDeliveryCallError(QStringLiteral("%1/%2").arg(
            result.FMessage, QStringLiteral("배달 처리가 되지 않았습니다.\r\n배달 대행을 수동으로 호출해 주세요.")));
    } else {
        prWriteOrderLog(llFailure, tag, QStringLiteral("배달 처리 실패했습니다."), copy.FOrdNo);
        prFailurePopUp(QStringLiteral("배달 처리가 되지 않았습니다."), result.FMessage);
    }
}

void TOnProgressActions::DeliveryCallCancelProcess()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    // The dialog is checked first, so a missing dialog leaves everything as it was.
    if (!fnInstalled(bool(FLinks.Dialogs.CallCancelPopup), "TfrmCallCancelPopup"))
        return;
    TOrder copy;
    copy.CopyFull(FOrder);
    const QString question = copy.RbtDelvYN() ? QStringLiteral("로봇배달 호출을 취소하시겠습니까?")
                                              : QStringLiteral("배달기사 호출을 취소하시겠습니까?");
    if (FLinks.Dialogs.CallCancelPopup(question) != mrOk)
        return;
    const TApiResult result = fnRequestDeliveryCallCancel(fnActionTag("DeliveryCallCancel"), copy);
    const QString tag = fnActionTag("DeliveryCallCancelProcess");
    if (result.FCode == cOk) {
        // On success the order returns to the uncalled state: the expected time is reset to the
        // current settings' minutes, status 30, and the agent and pickup time are cleared.
        copy.FDelvCmptExptTm = QString::number(fnCookDeliveryMinutes());
        copy.FDelvProgStatCd = QStringLiteral("30");
        copy.FDelvAgentCd.clear();
        copy.FDelvPickupExptTm.clear();
        prWriteOrderLog(llSuccess, tag, QStringLiteral("배달 대행 호출 취소를 성공했습니다."), copy.FOrdNo);
        TOrderStore* store = fnStore();
        if (store && store->SetDeliveryState(copy))
            prPostRefreshAllOrder();
    } else if (result.FCode == QLatin1String("9983")) {
        prPostDeliveryCallError(
            QStringLiteral("%1/%2").arg(result.FMessage, QStringLiteral("배달대행 취소를 대행사에 직접 해주세요.")));
    } else {
        prWriteOrderLog(llFailure, tag, QStringLiteral("배달 대행 호출 취소 처리 실패했습니다."), copy.FOrdNo);
        prFailurePopUp(QStringLiteral("배달 대행 호출 취소 처리가 되지 않았습니다."), result.FMessage);
    }
}

void TOnProgressActions::FinishOrderProcess()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    TOrder copy;
    copy.CopyFull(FOrder);
    // A confirmation is asked only when the order has texts; a missing dialog or any answer but OK
    // abandons the completion.
    if (const std::optional<TFinishConfirmTexts> texts = fnFinishConfirmTexts(copy)) {
        if (!fnInstalled(bool(FLinks.Dialogs.PopupCooking), "TfrmPopupCooking")
            || FLinks.Dialogs.PopupCooking(texts->Msg1, texts->Msg2) != mrOk)
            return;
    }
    const TApiResult result = fnRequestDeliveryStatusNotice(fnActionTag("FinishOrder"), copy, QStringLiteral("5"));
    const QString tag = fnActionTag("FinishOrderProcess");
    if (result.FCode != cOk) {
        prWriteOrderLog(llFailure, tag, QStringLiteral("배송완료/픽업완료/매장이용완료 처리를 실패했습니다."), copy.FOrdNo);
        prFailurePopUp(QStringLiteral("완료 처리가 되지 않았습니다."), result.FMessage);
        return;
    }
    prWriteOrderLog(llSuccess, tag, QStringLiteral("배송완료/픽업완료/매장이용완료 처리를 성공했습니다."), copy.FOrdNo);
    // Progress 40 and delivery status 20 are written only after the server accepted the notice.
    copy.SetOrdProgStatCd(QStringLiteral("40"));
    copy.FDelvProgStatCd = QStringLiteral("20");
    TOrderStore* store = fnStore();
    if (store && store->SetOrderStateByFinish(copy))
        prPostRefreshAllOrder();
}

void TOnProgressActions::FinishCook()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    const QString tag = fnActionTag("FinishCook");
    // Unlike the other actions, this one sends FOrder itself and changes it in place, without a
    // confirmation.
    const TApiResult result = fnRequestDeliveryStatusNotice(tag, FOrder, QStringLiteral("3"));
    // Nothing came back to judge: the pane and the order stay as they were.
    if (result.FCode.isEmpty())
        return;
    if (result.FCode != cOk) {
        prWriteOrderLog(llFailure, tag, QStringLiteral("조리완료 알림 발송을 실패했습니다."), FOrder.FOrdNo);
        prFailurePopUp(QStringLiteral("조리완료 알림 발송이 되지 않았습니다."), result.FMessage);
        return;
    }
    prWriteOrderLog(llSuccess, tag, QStringLiteral("조리완료 알림발송을 성공했습니다."), FOrder.FOrdNo);
    FOrder.SetOrdProgStatCd(QStringLiteral("30"));
    FOrder.FDelvProgStatCd = QStringLiteral("10");
    // The button is disabled before the store update, so it stays disabled even when no store
    // exists.
    FView.prDisableCookFin();
    TOrderStore* store = fnStore();
    if (store && store->SetOrderStateByFinish(FOrder))
        FView.RefreshOrder();
}

void TOnProgressActions::OwnerDeliveryFinishCook()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    // A missing dialog or any answer but OK ends the action before a request is sent.
    if (!fnInstalled(bool(FLinks.Dialogs.OwnerDeliveryCookStartConfirm), "TfrmOwnerDeliveryCookStartConfirm")
        || FLinks.Dialogs.OwnerDeliveryCookStartConfirm() != mrOk)
        return;
    TOrder copy;
    copy.CopyFull(FOrder);
    // Notice "7" is sent on a copy; on success progress 30 and delivery status 03 go to the store
    // through SetOrderState.
    const TApiResult result = fnRequestDeliveryStatusNotice(fnActionTag("FinishCook"), copy, QStringLiteral("7"));
    const QString tag = fnActionTag("OwnerDeliveryFinishCook");
    if (result.FCode != cOk) {
        prWriteOrderLog(llFailure, tag, QStringLiteral("조리완료 처리를 실패했습니다."), copy.FOrdNo);
        prFailurePopUp(QStringLiteral("조리완료 처리가 되지 않았습니다."), result.FMessage);
        return;
    }
    prWriteOrderLog(llSuccess, tag, QStringLiteral("조리완료 처리를 성공했습니다."), copy.FOrdNo);
    copy.SetOrdProgStatCd(QStringLiteral("30"));
    copy.FDelvProgStatCd = QStringLiteral("03");
    TOrderStore* store = fnStore();
    if (store && store->SetOrderState(copy))
        FView.RefreshOrder();
}

void TOnProgressActions::CookStartProcess()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    // FOrder is changed in place only after the server accepted notice "22".
    const TApiResult result = fnRequestDeliveryStatusNotice(fnActionTag("CookStart"), FOrder, QStringLiteral("22"));
    const QString tag = fnActionTag("CookStartProcess");
    const QString logFormat = QStringLiteral("%1 | %2 (주문번호 : %3, %4)");
    if (result.FCode != cOk) {
        prWriteLog(llFailure, logFormat.arg(tag, QStringLiteral("예약주문의 조리시작 처리를 실패했습니다."), FOrder.FOrdNo,
                                            FOrder.FOrdId));
        prFailurePopUp(QStringLiteral("예약주문의 조리시작 처리가 되지 않았습니다."), result.FMessage);
        return;
    }
    FOrder.FRsrvCookSwitStep = 1;
    FOrder.SetOrdProgStatCd(QStringLiteral("22"));
    FOrder.FDelvProgStatCd = QStringLiteral("00");
    // The switch time keeps only the clock time; 14:05:09 becomes "140509".
    FOrder.FRsrvCookSwitTm = fnGetCurrentDateTime().toString(QStringLiteral("HHmmss"));
    prWriteLog(llSuccess,
               logFormat.arg(tag, QStringLiteral("예약주문의 조리시작을 성공했습니다."), FOrder.FOrdNo, FOrder.FOrdId));
    TOrderStore* store = fnStore();
    // The store moves the order out of waiting; the view refreshes only when it reports a change.
    if (store && store->SetOrderWatingToProgress(FOrder))
        FView.RefreshOrder();
}

void TOnProgressActions::AddCookTimeProcess()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    if (!fnInstalled(bool(FLinks.Dialogs.SelectAddCookTime), "TfrmSelectAddCookTime"))
        return;
    const TAddCookTimeChoice choice = FLinks.Dialogs.SelectAddCookTime();
    if (choice.ModalResult != mrOk)
        return;
    TOrder copy;
    copy.CopyFull(FOrder);
    // The added minutes are written as a decimal string on the copy only; FOrder gets them only
    // through the store.
    copy.FCookCmptAddExptTm = QString::number(choice.AddCookTime);
    const TApiResult result = fnRequestDeliveryStatusNotice(fnActionTag("AddCookTime"), copy, QStringLiteral("6"));
    const QString tag = fnActionTag("AddCookTimeProcess");
    if (result.FCode != cOk) {
        prWriteOrderLog(llFailure, tag, QStringLiteral("조리시간 추가 처리를 실패했습니다."), copy.FOrdNo);
        prFailurePopUp(QStringLiteral("조리시간이 추가되지 않았습니다."), result.FMessage);
        return;
    }
    prWriteOrderLog(llSuccess, tag, QStringLiteral("조리시간 추가 처리를 성공했습니다."), copy.FOrdNo);
    TOrderStore* store = fnStore();
    if (store && store->AddOrderCookTime(copy))
        FView.RefreshOrder();
    // The notice appears after a successful request even when no store exists or the store reports
    // no change.
    prNoticePopUp(QString(), QStringLiteral("조리시간이 추가되었습니다."));
}
