/*
 * Carries out the in-progress tab's button actions: accepting and cancelling orders, reprinting
 * receipts, and changing preparation and auto-switch times. Each action works on the tab's working
 * order, held by reference, or on a copy of it or a store copy. The accept and cancel paths call
 * the server and treat result code "0000" as success; they then log, update the order store and
 * ask the view to refresh. Dialogs, popups, printing and the store are reached only through the
 * TOnProgressLinks functions, and an empty dialog link is logged and stops the action. The free
 * functions work out the alert minutes and the error texts these actions show.
 */
#include "uOnProgressActions.h"

#include <cstdlib>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Main/tabs/uOnProgressMessages.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderAccept.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Print/uPrintManager.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cOk = QStringLiteral("0000");
const QString cAcceptedText = QStringLiteral("주문접수 처리를 성공했습니다.");
const QString cAcceptFailedText = QStringLiteral("주문접수 처리를 실패했습니다.");
const QString cAcceptFailedTitle = QStringLiteral("주문접수 처리가 되지 않았습니다.");
const QString cCancelFailedTitle = QStringLiteral("주문취소 처리가 되지 않았습니다.");
// Used when the label text is not a number and the global settings list is missing.
constexpr int32_t cDefaultAutoSwitchMinutes = 30;

bool fnIsPause(const QString& AIntensity)
{
    return AIntensity.compare(QLatin1String("PAUSE"), Qt::CaseInsensitive) == 0;
}

bool fnIsNormal(const QString& AIntensity)
{
    return AIntensity.compare(QLatin1String("NORMAL"), Qt::CaseInsensitive) == 0;
}

// The customer button passes kind 1 and the shop button kind 2. The last argument to
// PrintOutReceipt marks the print as a reissue. A working order without a number prints nothing.
void prReprint(const TOnProgressLinks& ALinks, const TOrder& AOrder, const char* AAction, const QString& AText,
               int32_t AKind)
{
    if (AOrder.FOrdNo.isEmpty())
        return;
    prWriteLog(llNone, QStringLiteral("%1 | %2 (주문번호 : %3, 주문ID : %4)")
                           .arg(fnActionTag(AAction), AText, AOrder.FOrdNo, AOrder.FOrdId));
    if (ALinks.PrintOutReceipt)
        ALinks.PrintOutReceipt(AKind, AOrder.FPatstoNo, AOrder.FOrdNo, true);
}

} // namespace

TOnProgressLinks fnStandardOnProgressLinks(QWidget* AOwner, std::function<TOrderStore*()> AStore)
{
    TOnProgressLinks links;
    links.Store = std::move(AStore);
    links.Dialogs = fnStandardOrderDialogs(AOwner);
    // The popup is parented to the owner's top-level window, or to none when there is no owner.
    links.MessagePopUp = [AOwner](const QString& ATitle, const QString& AMessage) {
        fnShowMessagePopUp(AOwner ? AOwner->window() : nullptr, ATitle, AMessage, false, 0, true);
    };
    links.PrintOutReceipt = [](int32_t AKind, const QString& APatstoNo, const QString& AOrdNo, bool AReIssue) {
        fnWithPrintManager([&](TPrintManager& AManager) {
            AManager.PrintOutReceipt(AKind, APatstoNo, AOrdNo, AReIssue, rsNone, QString());
        });
    };
    return links;
}

// Returns nothing when the reservation time is invalid or falls at or after now plus
// ASwitchMinutes. Otherwise it returns the absolute distance in whole minutes, rounded down to a
// multiple of 5. Example: now 12:00, switch 30, reservation 12:23:40 gives 1420 s, which is 23
// min, which returns 20. A reservation at 11:52 gives 480 s, which is 8 min, which returns 5.
std::optional<int32_t> fnAutoSwitchAlertMinutes(const QDateTime& AReserveTime, const QDateTime& ANow,
                                                int32_t ASwitchMinutes)
{
    if (!AReserveTime.isValid() || AReserveTime >= ANow.addSecs(60LL * ASwitchMinutes))
        return std::nullopt;
    const qint64 minutes = std::llabs(ANow.secsTo(AReserveTime)) / 60;
    return static_cast<int32_t>(minutes / 5 * 5);
}

QString fnCancelFailureMessage(const QString& AServerMessage)
{
    QString message = AServerMessage;
    // Only the exact forms "<br>" and "<BR>" become CRLF; "A<br>B" turns into "A\r\nB". Mixed-case
    // tags are left unchanged.
    message.replace(QLatin1String("<br>"), QLatin1String("\r\n"));
    message.replace(QLatin1String("<BR>"), QLatin1String("\r\n"));
    return message;
}

QString fnCancelCallErrorText(bool AOwnerDelivery, const QString& AServerMessage, const QString& ACenterTel)
{
    // Owner delivery joins three parts with '/', the last ending in the operations centre phone.
    // Other cases join the server message and a fixed request with one '/'.
    if (AOwnerDelivery)
        return QStringLiteral("%1/%2/%3").arg(QStringLiteral("Poka배달 접수 취소 처리가 되지 않았습니다."), AServerMessage,
                                              QStringLiteral("고객센터로 문의해 주세요.\r\n") + ACenterTel);
    return QStringLiteral("%1/%2").arg(AServerMessage, QStringLiteral("배달대행 취소를 대행사에 직접 해주세요."));
}

TOnProgressActions::TOnProgressActions(TOnProgressView& AView, TOrder& AOrder, TOnProgressLinks ALinks)
    : FView(AView)
    , FOrder(AOrder)
    , FLinks(std::move(ALinks))
{
}

TOrderStore* TOnProgressActions::fnStore() const
{
    return FLinks.Store ? FLinks.Store() : nullptr;
}

// Returns AInstalled unchanged, and logs the named dialog when it is absent so that a silent stop
// can still be traced.
bool TOnProgressActions::fnInstalled(bool AInstalled, const char* AName) const
{
    if (!AInstalled)
        prWriteLog(llNone, fnLogText(QStringLiteral("uOnProgress.OrderDialogs"),
                                     QLatin1String(AName) + QStringLiteral(" is not installed; the action stops.")));
    return AInstalled;
}

void TOnProgressActions::prFailurePopUp(const QString& ATitle, const QString& AServerMessage) const
{
    // The server message is wrapped in parentheses, so "timeout" shows as "(timeout)". An empty
    // message stays empty.
    prNoticePopUp(ATitle, AServerMessage.isEmpty() ? QString() : QStringLiteral("(%1)").arg(AServerMessage));
}

void TOnProgressActions::prNoticePopUp(const QString& ATitle, const QString& AMessage) const
{
    if (FLinks.MessagePopUp)
        FLinks.MessagePopUp(ATitle, AMessage);
}

// True means the order falls inside the switch window, so the caller must stop. It still returns
// true when the alert dialog is absent and nothing is shown.
bool TOnProgressActions::fnAutoSwitchAlerted(int32_t ASwitchMinutes)
{
    const std::optional<int32_t> minutes =
        fnAutoSwitchAlertMinutes(FOrder.ReserveTime(), fnGetCurrentDateTime(), ASwitchMinutes);
    if (!minutes)
        return false;
    if (fnInstalled(bool(FLinks.Dialogs.AlertAutoSwitchTime), "TfrmAlertAutoSwitchTime"))
        FLinks.Dialogs.AlertAutoSwitchTime(*minutes);
    return true;
}

void TOnProgressActions::prApplyAccepted(const TOrder& AOrder)
{
    TOrderStore* store = fnStore();
    // The view refreshes only when the store reports that it changed the order's state.
    if (store && store->SetOrderStateByAccept(AOrder))
        FView.RefreshOrder();
}

void TOnProgressActions::prAcceptFailed(const QString& ATag, const QString& AOrdNo, const TApiResult& AResult)
{
    prWriteOrderLog(llFailure, ATag, cAcceptFailedText, AOrdNo);
    prFailurePopUp(cAcceptFailedTitle, AResult.FMessage);
}

void TOnProgressActions::AcceptProcess()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    // Reservation orders inside the auto-switch window get the alert instead of being accepted.
    // The label value, or 30 when it is not a number, is replaced by the global setting whenever
    // that list exists.
    if (FOrder.FRsrvYN) {
        bool isNumber = false;
        int32_t switchMinutes = FView.fnAutoSwitchTimeText().toInt(&isNumber);
        if (!isNumber)
            switchMinutes = cDefaultAutoSwitchMinutes;
        if (gGlobalList)
            switchMinutes = gGlobalList->AutoSwitchTime();
        if (fnAutoSwitchAlerted(switchMinutes))
            return;
    }
    const QString tag = fnActionTag("AcceptProcess");
    // Clearing the agent code accepts the order without calling a delivery agent. This changes the
    // working order itself.
    FOrder.FDelvAgentCd.clear();
    const TApiResult result = fnAcceptOrder(FOrder);
    if (result.FCode != cOk) {
        prAcceptFailed(tag, FOrder.FOrdNo, result);
        return;
    }
    prWriteOrderLog(llSuccess, tag, cAcceptedText, FOrder.FOrdNo);
    prApplyAccepted(FOrder);
}

void TOnProgressActions::AcceptOrderProcess()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    // Works on a copy so that the agent code set below never touches the working order.
    TOrder copy;
    copy.CopyFull(FOrder);
    QString agentCd;
    QString agentName;
    const int32_t nonCallable = fnGetNonCallableAgentCount();
    if (gGlobalList) {
        const QList<TDeliveryAgent> agents = fnGetDeliveryAgentList();
        // The list size minus the non-callable count decides the path. More than one callable
        // agent asks the dialog, exactly one takes the first callable agent, and none leaves
        // agentCd empty, which leads to the notice.
        const int32_t callable = static_cast<int32_t>(agents.size()) - nonCallable;
        if (callable > 1) {
            if (!fnInstalled(bool(FLinks.Dialogs.SelectDeliveryMulti), "TfrmSelectDeliveryMulti"))
                return;
            const TAgencyChoice choice = FLinks.Dialogs.SelectDeliveryMulti(copy, 1);
            if (choice.ModalResult != mrOk)
                return;
            // Only methods 1 and 2 pick a list entry, at index method minus 1; method 2 takes
            // agents[1]. Any other method, or an index past the list, leaves agentCd empty.
            const qsizetype entry = choice.DeliveryMethod - 1;
            if ((choice.DeliveryMethod == 1 || choice.DeliveryMethod == 2) && entry < agents.size()) {
                agentCd = agents[entry].delvAgntCd;
                agentName = agents[entry].delvBrndNm;
            }
        } else if (callable == 1) {
            prGetFirstCallableAgent(agentName, agentCd);
        }
    }
    if (agentCd.isEmpty()) {
        prNoticePopUp(QStringLiteral("자동호출 가능한 배달대행사가 없습니다."), QStringLiteral("[접수&수동호출]로 진행해 주세요."));
        return;
    }
    const QString tag = fnActionTag("AcceptOrderProcess");
    copy.FDelvAgentCd = agentCd;
    const TApiResult result = fnAcceptOrder(copy);
    // These two codes still count as accepted. The order is stored as accepted, and then a
    // delivery-call error is posted.
    const bool calledNone = result.FCode == QLatin1String("9986");
    const bool agencyDown = result.FCode == QLatin1String("9971");
    if (result.FCode != cOk && !calledNone && !agencyDown) {
        prAcceptFailed(tag, FOrder.FOrdNo, result);
        return;
    }
    prWriteOrderLog(llSuccess, tag, cAcceptedText, copy.FOrdNo);
    prApplyAccepted(copy);
    if (calledNone)
        prPostDeliveryCallError(fnDeliveryCallErrorText(result.FMessage));
    else if (agencyDown)
        prPostDeliveryCallError(
            fnDeliveryCallErrorText(QStringLiteral("%1 장애로 호출이 불가능 합니다.").arg(agentName)));
}

void TOnProgressActions::AcceptOwnerDeliveryProcess()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    const QString tag = fnActionTag("AcceptOwnerDeliveryProcess");
    FOrder.FDelvAgentCd.clear();
    const TApiResult result = fnAcceptOrder(FOrder);
    if (result.FCode == cOk) {
        prWriteOrderLog(llSuccess, tag, cAcceptedText, FOrder.FOrdNo);
        prApplyAccepted(FOrder);
    } else if (result.FCode == QLatin1String("0099")) {
        TOrderStore* store = fnStore();
        if (store && store->SetOrderState(FOrder))
            FView.RefreshOrder();
        prNoticePopUp(QStringLiteral("주문접수는 되었으나 Poka배달 접수처리가 되지 않았습니다."),
                      QStringLiteral("잠시 후 주문이 자동취소 됩니다."));
    } else {
        prAcceptFailed(tag, FOrder.FOrdNo, result);
    }
}

void TOnProgressActions::SetAcceptOrder(const QString& AOrdNo)
{
    TOrderStore* store = fnStore();
    // Accepts the stored order by number without any dialog and without touching the working
    // order.
    std::unique_ptr<TOrder> copy = store ? store->GetOrder(AOrdNo) : nullptr;
    if (!copy)
        return;
    const QString tag = fnActionTag("SetAcceptOrder");
    copy->FDelvAgentCd.clear();
    const TApiResult result = fnAcceptOrder(*copy);
    if (result.FCode != cOk) {
        prAcceptFailed(tag, copy->FOrdNo, result);
        return;
    }
    prWriteOrderLog(llSuccess, tag, cAcceptedText, copy->FOrdNo);
    prApplyAccepted(*copy);
}

void TOnProgressActions::CancelOrderProcess()
{
    if (FOrder.FOrdNo.isEmpty())
        return;
    if (!fnInstalled(bool(FLinks.Dialogs.OrderCancelReason), "TfrmOrderCancelReason"))
        return;
    TOrder copy;
    copy.CopyFull(FOrder);
    const TCancelReasonChoice reason = FLinks.Dialogs.OrderCancelReason(copy);
    if (reason.ModalResult != mrOk)
        return;
    TOrderStore* store = fnStore();
    // The stored copy is read because its delivery status can be newer than the working order's.
    // The check is a string comparison, so "10" also counts as at least "02".
    if (copy.OwnerDelvYN() && reason.ReasonCd == QLatin1String("22") && store) {
        const std::unique_ptr<TOrder> stored = store->GetOrder(copy.FOrdNo);
        // A rider is assigned from "02" on.
        if (stored && stored->FDelvProgStatCd >= QLatin1String("02")) {
            prNoticePopUp(cCancelFailedTitle, QStringLiteral("이미 배차 완료된 주문입니다."));
            return;
        }
    }
    const QString tag = fnActionTag("CancelOrderProcess");
    const TApiResult result =
        fnOrderCancel(copy.FPatstoNo, copy.FOrdDt, copy.FOrdNo, reason.ReasonMsg, reason.ReasonCd, copy.FOrdTpCd);
    // This code counts as a cancel. The order is still set to "90" and stored, and afterwards the
    // agency-cancel error is posted.
    const bool agencyNotCancelled = result.FCode == QLatin1String("9983");
    if (result.FCode != cOk && !agencyNotCancelled) {
        prWriteOrderLog(llFailure, tag, QStringLiteral("주문취소 처리를 실패했습니다."), copy.FOrdNo);
        prFailurePopUp(cCancelFailedTitle, fnCancelFailureMessage(result.FMessage));
        return;
    }
    prWriteOrderLog(llSuccess, tag, QStringLiteral("주문취소 처리를 성공했습니다."), copy.FOrdNo);
    copy.SetOrdProgStatCd(QStringLiteral("90"));
    if (store && store->SetOrderState(copy))
        prPostRefreshAllOrder();
    if (agencyNotCancelled)
        prPostDeliveryCallError(fnCancelCallErrorText(copy.OwnerDelvYN(), result.FMessage, gOpCenterTel.fnGet()));
}

void TOnProgressActions::btnPrintCustClick()
{
    prReprint(FLinks, FOrder, "btnPrintCustClick", QStringLiteral("고객용 영수증을 재출력 합니다."), 1);
}

void TOnProgressActions::btnPrintShopClick()
{
    prReprint(FLinks, FOrder, "btnPrintShopClick", QStringLiteral("가게용 영수증을 재출력 합니다."), 2);
}

void TOnProgressActions::prPrepareTimeClick(const std::function<TPrepareTimeChoice(const TOrder&)>& ADialog,
                                            const char* AName, TOnProgressView::TTimeLine ATimeLine)
{
    if (!fnInstalled(bool(ADialog), AName))
        return;
    const TPrepareTimeChoice choice = ADialog(FOrder);
    const bool pause = fnIsPause(choice.WorkIntensity);
    // Abort shows a notice that depends on whether pause was chosen. Any other result that is not
    // OK closes silently.
    if (choice.ModalResult == mrAbort) {
        prNoticePopUp(QString(), pause ? QStringLiteral("잠시 정지 설정이 되지 않았습니다.")
                                       : QStringLiteral("알림 시간 설정이 변경되지 않았습니다."));
        return;
    }
    if (choice.ModalResult != mrOk)
        return;
    if (pause) {
        // Pause only opens the temporary-stop check, and only for business status "03". The time
        // buttons are not redrawn.
        if (choice.PatstoBizStatCd == QLatin1String("03")
            && fnInstalled(bool(FLinks.Dialogs.CheckTempStop), "TfrmCheckTempStop"))
            FLinks.Dialogs.CheckTempStop(choice.PauseTime, choice.BizStopTime);
        return;
    }
    const bool normal = fnIsNormal(choice.WorkIntensity);
    if (ATimeLine == TOnProgressView::tlCookDelv) {
        // The cook-and-delivery line shows the sum and the split. Normal times of 20 and 30 show
        // 50 with the detail of 20 and 30. Any intensity other than normal takes the busy values
        // and tag 1.
        const int32_t cook = normal ? choice.NormalCookMinutes : choice.BusyCookMinutes;
        const int32_t delivery = normal ? choice.NormalDeliveryMinutes : choice.BusyDeliveryMinutes;
        FView.prShowTimeLine(ATimeLine, normal ? 0 : 1, cook + delivery,
                             QStringLiteral("조리 %1분, 배달 %2분").arg(cook).arg(delivery));
        return;
    }
    FView.prShowTimeLine(ATimeLine, normal ? 0 : 1, normal ? choice.NormalMinutes : choice.BusyMinutes, QString());
}

void TOnProgressActions::btnCookDelvTimeLineClick()
{
    prPrepareTimeClick(FLinks.Dialogs.CookAndDeliveryTime, "TfrmCookAndDeliveryTime", TOnProgressView::tlCookDelv);
}

void TOnProgressActions::btnCookTimeLineClick()
{
    prPrepareTimeClick(FLinks.Dialogs.PackShopCookTime, "TfrmPackShopCookTime", TOnProgressView::tlCook);
}

void TOnProgressActions::btnOdCookTimeLineClick()
{
    prPrepareTimeClick(FLinks.Dialogs.ODDelvCookTime, "TfrmODDelvCookTime", TOnProgressView::tlOdCook);
}

void TOnProgressActions::btnAutoSwitchTimeClick()
{
    if (!fnInstalled(bool(FLinks.Dialogs.AutoSwitchTimeVer2), "TfrmAutoSwitchTimeVer2"))
        return;
    const TAutoSwitchTimeChoice choice = FLinks.Dialogs.AutoSwitchTimeVer2();
    if (choice.ModalResult != mrOk)
        return;
    // An unchanged value ends here without saving or showing anything.
    const int32_t current = gGlobalList ? gGlobalList->AutoSwitchTime() : cDefaultAutoSwitchMinutes;
    if (choice.AutSwithcTime == current)
        return;
    // For a reservation order inside the new window, the alert is shown and the new value is not
    // saved.
    if (FOrder.FRsrvYN && fnAutoSwitchAlerted(choice.AutSwithcTime))
        return;
    if (gGlobalList) {
        const TPrepareTimes times = fnStorePrepareTimes();
        // Saves the new switch time together with the stored cook times. The label and the global
        // setting change only after the save succeeds.
        if (fnSetOrderPrepareTimeInfo(times.FCookDeliveryTime, times.FCookTime,
                                      static_cast<int8_t>(choice.AutSwithcTime))) {
            FView.prShowAutoSwitchTime(choice.AutSwithcTime);
            gGlobalList->SetAutoSwitchTime(static_cast<int8_t>(choice.AutSwithcTime));
            return;
        }
    }
    // Reached when the save fails or the global settings list is missing.
    prNoticePopUp(QString(), QStringLiteral("예약주문 자동전환 시간이 변경되지 않았습니다."));
}
