/*
 * Validates each scanned barcode on a per-scanner worker thread and posts the outcome to the
 * window that asked. Decoded data enters through fnPostRequest, reaches prTakeMessage on the
 * thread, and ProcessScanData routes it, after the store's gates, to the meal-ticket,
 * zero-leftover (ESG) or shop-meal path. Each path checks the QR rules, local rows reached through
 * the TScanBarcodeProcessLink routines and the service, then records the outcome and calls
 * PostScanResult. FTarget and FResultPosted are reset per message and touched only on the thread;
 * the scanner id is guarded by FSection. FAbort and FWaitForTerminateEvent let the destructor cut
 * a scan short.
 */
#include "Agent/MealTicket/uScanBarcodeProcessThread.h"

#include <optional>

#include <QTime>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uExceptionText.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/MealTicket/uMealTicketRequest.h"
#include "Agent/MealTicket/uSQLiteRows.h"
#include "Agent/MealTicket/uScanBarcodeRules.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderConst.h"
#include "Agent/Order/uOrderDetail.h"
#include "Agent/Print/uPrintManager.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// Thirty minutes, added on both sides of a menu's usable hours by fnMealTicketHoursCheck.
constexpr int32_t cWindowMarginSeconds = 1800;
// The success code, compared against the reply head, each response_list element and the
// order-completion reply.
const QString cOk = QStringLiteral("0000");
// Posted as the scan message when fnMealTicketHoursCheck returns 0 or -1.
const QString cUsableHoursText = QStringLiteral("이용시간 제한");
// Posted as the scan message when the menu is bound to a device other than this one.
const QString cOtherDeviceText = QStringLiteral("POS 이용제한");
const QString cSaveFailureText = QStringLiteral("식권 사용 명세 저장 중 오류가 발생했습니다. ");
const QString cCertificationFailureText = QStringLiteral("식권 인증 요청이 실패했습니다.");
const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

// Every log line of this file is prefixed with this class name and the routine, so failures can be
// traced to the step that wrote them.
QString fnTag(const char* routine)
{
    return QStringLiteral("uScanBarcodeProcessThread.") + QLatin1String(routine);
}

QString fnScanDataTypeName(TScanDataType kind)
{
    // Any value outside the three named kinds falls through to "sdNone".
    switch (kind) {
    case sdMealTicket: return QStringLiteral("sdMealTicket");
    case sdESG: return QStringLiteral("sdESG");
    case sdShopMeal: return QStringLiteral("sdShopMeal");
    case sdNone: break;
    }
    return QStringLiteral("sdNone");
}

// "HH:NN:SS" as signed seconds of the day; nullopt when unreadable.
std::optional<int32_t> fnSecondsOfDay(const QString& text)
{
    const QTime time = QTime::fromString(text.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return std::nullopt;
    // Milliseconds are truncated, so the result is a non-negative count of seconds up to 86399.
    return time.msecsSinceStartOfDay() / 1000;
}

// The menu of the ticket in a copy of the store's menus; nullopt when the
// copy is not empty and lacks it, an empty menu when the copy is empty.
std::optional<TMealTicketMenu> fnTicketMenu(const TMealTicket& ticket)
{
    // The list is taken by value, so a refresh of the global lists during the loop does not
    // disturb it; with no global lists it behaves as an empty list.
    const TMealTicketMenuList menus = gGlobalList ? gGlobalList->MealTicketMenuList() : TMealTicketMenuList();
    if (menus.isEmpty())
        return TMealTicketMenu();
    const QString key = fnMenuLinkKey(ticket.PatstoNo(), ticket.MenuId());
    // The first menu whose link key matches wins.
    for (const TMealTicketMenu& menu : menus) {
        if (fnMenuLinkKey(menu.PatstoNo, menu.MenuId) == key)
            return menu;
    }
    return std::nullopt;
}

void prLogUnregisteredMenu(const TMealTicket& ticket)
{
    prWriteLog(llFailure,
               QStringLiteral("(%1-%2) 해당 가맹점에 미등록된 식권 메뉴입니다.").arg(ticket.MealTcktNo(), ticket.MenuId()));
}

void prApplySoundOption(TMealTicket& ticket)
{
    if (!gGlobalList)
        return;
    const QString key = fnMenuLinkKey(ticket.PatstoNo(), ticket.MenuId());
    // Only the first matching option is applied; with no match the ticket keeps the sound settings
    // it already had.
    for (const TMealTicketSoundOption& option : gGlobalList->MealTicketSoundOptionList()) {
        if (fnMenuLinkKey(option.PatStoNo, option.MenuID) != key)
            continue;
        ticket.SetSuccessSoundYN(option.ScanSuccessYN);
        ticket.SetFailureSoundYN(option.ScanFailureYN);
        ticket.SetSuccessSoundType(option.ScanSuccessSoundType);
        ticket.SetFailureSoundType(option.ScanFailureSoundType);
        return;
    }
}

// The copy that travels with a meal-ticket result for the popup.
std::unique_ptr<TMealTicket> fnResultCopy(const TMealTicket& ticket)
{
    auto copy = std::make_unique<TMealTicket>();
    copy->SetPatstoNo(ticket.PatstoNo());
    copy->SetPatstoNm(ticket.PatstoNm());
    copy->SetMealTcktNo(ticket.MealTcktNo());
    copy->SetMealTcktUseVldTerm(ticket.MealTcktUseVldTerm());
    copy->SetMenuAmt(ticket.MenuAmt());
    copy->SetMenuId(ticket.MenuId());
    copy->SetMenuNm(ticket.MenuNm());
    copy->SetUseDt(ticket.UseDt());
    copy->SetUseTm(ticket.UseTm());
    copy->SetSuccessSoundYN(ticket.SuccessSoundYN());
    copy->SetFailureSoundYN(ticket.FailureSoundYN());
    copy->SetSuccessSoundType(ticket.SuccessSoundType());
    copy->SetFailureSoundType(ticket.FailureSoundType());
    return copy;
}

// The copy that travels with a recorded zero-leftover scan.
std::unique_ptr<TMealTicket> fnESGResultCopy(const TMealTicket& ticket)
{
    // Amount, validity term and sound fields stay at their defaults in this copy.
    auto copy = std::make_unique<TMealTicket>();
    copy->SetPatstoNo(ticket.PatstoNo());
    copy->SetPatstoNm(ticket.PatstoNm());
    copy->SetMealTcktNo(ticket.MealTcktNo());
    copy->SetMenuId(ticket.MenuId());
    copy->SetMenuNm(ticket.MenuNm());
    copy->SetUseDt(ticket.UseDt());
    copy->SetUseTm(ticket.UseTm());
    return copy;
}

// The certification reply: true when the element of this ticket says
// "0000"; the ticket is then marked processed at the reply's time.
bool ParsingJSONAndInsertData(const QString& reply, TMealTicket& ticket)
{
    const QString tag = fnTag("ParsingJSONAndInsertData");
    TJson json;
    // A reply that does not parse, or whose head cannot be read or is not "0000", refuses the
    // ticket before the body is examined.
    if (!fnParseReply(tag, reply, json))
        return false;
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, json, true);
    if (!head || head->FResultCode != cOk)
        return false;
    const auto body = json.find("body");
    const TJson* list = body != json.end() && body->is_object() && body->contains("response_list")
                            ? &(*body)["response_list"]
                            : nullptr;
    if (!list || !list->is_array()) {
        prWriteLog(llError, fnLogText(tag, cBodyText));
        return false;
    }
    // Elements missing any of the three fields are skipped. The store number matches
    // case-insensitively, the ticket number exactly. The first matching element decides, and a
    // list with no match refuses the ticket.
    for (const TJson& element : *list) {
        const QString code = fnNullToEmpty(fnMemberText(element, "result_code").value_or(QString()).trimmed());
        const QString patstoNo = fnNullToEmpty(fnMemberText(element, "patsto_no").value_or(QString()).trimmed());
        const QString number = fnNullToEmpty(fnMemberText(element, "meal_tckt_no").value_or(QString()).trimmed());
        if (code.isEmpty() || patstoNo.isEmpty() || number.isEmpty())
            continue;
        if (patstoNo.compare(ticket.PatstoNo(), Qt::CaseInsensitive) != 0 || number != ticket.MealTcktNo())
            continue;
        if (code != cOk) {
            prWriteLog(llFailure, QStringLiteral("%1 | %2, %3").arg(tag, code, number));
            return false;
        }
        // The processed date and time come from fnGetCurrentDateTime when the match is found, as
        // "yyyy-MM-dd" and "HH:mm:ss".
        const QDateTime now = fnGetCurrentDateTime();
        ticket.SetProcYn(true);
        ticket.SetProcDt(now.toString(QStringLiteral("yyyy-MM-dd")));
        ticket.SetProcTm(now.toString(QStringLiteral("HH:mm:ss")));
        return true;
    }
    return false;
}

// 1 certified, 0 refused, -1 the service could not be reached (the ticket is
// then marked for the sync thread). The service requests of a scan end soon
// after `abort` turns true.
int RequestVerifyMealTicket(TMealTicket& ticket, const std::atomic<bool>& abort)
{
    const QString body = fnMealTicketCertificationBody({ticket});
    prWriteLog(llNone, QStringLiteral("식권 사용 내역 전송 : ") + body);
    QString reply;
    if (!fnSendJSonObject(gUrlRequestCafeteriaTicketCertification.fnGet(), body,
                          TScanBarcodeProcessThread::cRequestTimeoutMs, reply, abort)) {
        prWriteLog(llFailure, fnLogText(fnTag("RequestVerifyMealTicket"), cCertificationFailureText));
        // On -1 the caller does not refuse: ProcessMealTicketScan goes on to save the use with
        // this flag set, so the use is kept locally.
        ticket.SetScanDataYn(true);
        return -1;
    }
    return ParsingJSONAndInsertData(reply, ticket) ? 1 : 0;
}

// 1 accepted, 0 refused (with the service's message), -1 unreachable.
int RequestVerifyESGScan(const TMealTicket& ticket, QString& message, const std::atomic<bool>& abort)
{
    const QString tag = fnTag("RequestVerifyESGScan");
    TJson body = TJson::object();
    body["patsto_no"] = fnJsonText(ticket.PatstoNo());
    body["meal_tckt_no"] = fnJsonText(ticket.MealTcktNo());
    body["qr_dttm"] = fnJsonText(fnMealTicketQrDateTime(ticket));
    QString reply;
    if (!fnSendJSonObject(gUrlRequestCafeteriaEsgQrScan.fnGet(), fnJsonToText(fnMakeEnvelope(QString(), body)),
                          TScanBarcodeProcessThread::cRequestTimeoutMs, reply, abort)) {
        prWriteLog(llFailure, fnLogText(tag, cCertificationFailureText));
        return -1;
    }
    TJson json;
    // An unparseable reply counts as unreachable (-1), while a parsed reply whose head cannot be
    // read counts as a refusal (0).
    if (!fnParseReply(tag, reply, json))
        return -1;
    const std::optional<TReplyHead> head = fnReadHeadLogged(tag, json, true);
    if (!head)
        return 0;
    if (head->FResultCode == cOk)
        return 1;
    // The message is filled only on a refusal with a readable head; the caller posts it with the
    // failure.
    message = head->FResultMsg;
    prWriteLog(llFailure, fnLogText(tag, message));
    return 0;
}

// 1 done, 0 refused, -1 unreachable or unreadable; the completion time out.
int FinishOrder(const QString& patstoNo, const QString& ordNo, QDateTime& completion, const std::atomic<bool>& abort)
{
    const QString tag = fnTag("FinishOrder");
    // The completion time is taken before the request, so the caller receives it even when the
    // request fails. The caller uses it only on success.
    completion = fnGetCurrentDateTime();
    TJson body = TJson::object();
    body["callBackCode"] = "02";
    body["stateCode"] = "5";
    body["delivery_id"] = "";
    body["posOrderCode"] = fnJsonText(ordNo);
    body["posStoreCode"] = fnJsonText(patstoNo);
    body["resultTime"] = fnJsonText(completion.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QString reply;
    // This call uses the overload without cRequestTimeoutMs.
    if (!fnSendJSonObject(gUrlRequestDeliveryStatusNotice.fnGet(), fnJsonToText(body), reply, abort))
        return -1;
    TJson json;
    if (!fnParseReply(tag, reply, json))
        return -1;
    // This reply carries result_code and result_message at its top level rather than in a head;
    // both must be present, or the reply counts as unreadable.
    const std::optional<QString> code = fnMemberText(json, "result_code");
    const std::optional<QString> message = fnMemberText(json, "result_message");
    if (!code || !message) {
        prWriteLog(llError, fnLogText(tag, QStringLiteral("응답 전문을 구문 분석하는 동안 오류가 발생했습니다.")));
        return -1;
    }
    if (fnNullToEmpty(code->trimmed()) == cOk)
        return 1;
    prWriteLog(llFailure, QStringLiteral("%1 | %2 %3 (OrdNo : %4)")
                              .arg(tag, QStringLiteral("배송완료/픽업완료/매장이용완료 처리를 실패했습니다."), *message, ordNo));
    return 0;
}

// The kind after the store's gates; a refused code is logged and sdNone.
TScanDataType fnGatedKind(TScanDataType kind)
{
    QString refusal;
    if (kind == sdMealTicket || kind == sdESG) {
        // With no global lists the mode is taken as mtsUSE, so an ESG scan is then refused. In a
        // mode other than these two, both kinds pass.
        const TMealTicketScanMode scanMode = gGlobalList ? gGlobalList->MealTicketScanMode() : mtsUSE;
        // The checks run in order and the first refusal wins; for example, a store that does not
        // sell meal tickets is refused on that ground whatever the mode.
        if (!gMealTicketSellYN)
            refusal = QStringLiteral("식권 판매매장이 아닙니다.");
        else if (gApplicationMode == amPCA)
            refusal = QStringLiteral("식수 관리 모드가 활성화되지 않았습니다.");
        else if (scanMode == mtsESG && kind == sdMealTicket)
            refusal = QStringLiteral("잔반 스캔 모드이지만 식권 QR 코드가 스캔되었습니다.");
        else if (scanMode == mtsUSE && kind == sdESG)
            refusal = QStringLiteral("식권 스캔 모드이지만 ESG QR 코드가 스캔되었습니다.");
    } else if (kind == sdShopMeal) {
        if (!gShopMealSpclStoYN)
            refusal = QStringLiteral("매장식사 특화 매장이 아닙니다.");
        else if (gApplicationMode == amMTC)
            refusal = QStringLiteral("주문접수 모드가 활성화되지 않았습니다.");
    }
    // sdNone passes through unchanged, because its refusal text stays empty.
    if (refusal.isEmpty())
        return kind;
    prWriteLog(llError, refusal);
    return sdNone;
}

}  // namespace

bool fnRunScanLoopTurn(const std::function<void()>& turn)
{
    // catch (...) also takes exceptions not derived from std::exception; the class name and
    // message helpers describe the one being handled.
    try {
        turn();
        return true;
    } catch (...) {
        prWriteLog(llError, QStringLiteral("%1 | %2, %3")
                                .arg(fnTag("Execute"),
                                     QStringLiteral("스캔 검증 쓰레드가 예외로 끝납니다. ") + fnCurrentExceptionClassName(),
                                     fnCurrentExceptionMessage()));
        return false;
    }
}

int fnMealTicketHoursCheck(const QString& start, const QString& end, const QTime& now)
{
    const std::optional<int32_t> startSeconds = fnSecondsOfDay(start);
    const std::optional<int32_t> endSeconds = fnSecondsOfDay(end);
    // Example: start "11:00:00" (39600) and end "13:00:00" (46800) give the window 37800 to 48600,
    // so 10:20:00 (37200) is 0, 13:20:00 (48000) is 1 and 13:40:00 (49200) is -1.
    if (!startSeconds || !endSeconds || *endSeconds <= *startSeconds)
        return 1;
    const int32_t nowSeconds = now.msecsSinceStartOfDay() / 1000;
    // Example: a start of "00:10:00" gives 600 − 1800 = −1200, so 23:50:00 (85800) is compared
    // against the end and not against the evening before.
    if (nowSeconds < *startSeconds - cWindowMarginSeconds)
        return 0;
    if (nowSeconds > *endSeconds + cWindowMarginSeconds)
        return -1;
    return 1;
}

TScanBarcodeProcessLink TScanBarcodeProcessLink::fnLocalDB(TSetOrderStateByFinishFunc setOrderStateByFinish)
{
    // The five row routines of uSQLiteRows are listed in the field order of
    // TScanBarcodeProcessLink; the order-state routine is the caller's.
    return {SelectMealTicket,        InsertMealTicket,        UpdateMealTicket,
            SelectMealTicketESGScan, InsertMealTicketESGScan, std::move(setOrderStateByFinish)};
}

// TScanBarcodeProcessThread --------------------------------------------------------------

TScanBarcodeProcessThread::TScanBarcodeProcessThread(TScanBarcodeProcessLink link, uint32_t paceMs)
    : FLink(std::move(link))
    , FPaceMs(paceMs)
    , FThread(QStringLiteral("TScanBarcodeProcessThread"), [this](TMessageEvent& message) { prHandleMessage(message); })
{
}

// The order matters: FAbort ends the request under way, the event ends the pace wait in
// prTakeMessage, and only then is the loop quit and joined, so fnWait does not block for a whole
// request timeout.
TScanBarcodeProcessThread::~TScanBarcodeProcessThread()
{
    // The scan under way, if any, ends first: its request to the service is
    // given up (as one that got no answer) rather than waited for, and the
    // pause after it is cut short.
    FAbort = true;
    FWaitForTerminateEvent.prSet();
    FThread.prQuit();
    FThread.fnWait();
}

void TScanBarcodeProcessThread::prResume()
{
    // The log tag keeps the name of the loop routine, so the start shows up under the same tag as
    // the loop's exceptions.
    prWriteLog(llNone, QStringLiteral("TScanBarcodeProcessThread.Execute"));
    FThread.prStart();
}

int32_t TScanBarcodeProcessThread::ScannerID() const
{
    // The owner may set the id while the thread reads it for a result, hence the lock on both
    // sides.
    std::lock_guard guard(FSection);
    return FScannerID;
}

void TScanBarcodeProcessThread::prSetScannerID(int32_t scannerId)
{
    std::lock_guard guard(FSection);
    FScannerID = scannerId;
}

bool TScanBarcodeProcessThread::fnPostRequest(THandle target, std::unique_ptr<TBarcodeScanData> data)
{
    // A null scan, or a thread that has not started or has ended, is refused, so the caller knows
    // no result will come.
    if (!data || !FThread.fnIsRunning())
        return false;
    // The target window travels as the message's wParam and is read back by prTakeMessage; the
    // scan data is moved into the payload.
    return FThread.fnPostRequest(static_cast<qintptr>(target), fnMakePayload(std::move(*data)));
}

void TScanBarcodeProcessThread::prHandleMessage(TMessageEvent& message)
{
    // Returning after a good turn keeps the loop running; falling through ends it for good.
    if (fnRunScanLoopTurn([this, &message] { prTakeMessage(message); }))
        return;
    // The loop ends here; the scanner forgets the thread and makes a new one
    // at its next scan.
    FThread.prQuit();
    if (FOnEnded)
        FOnEnded();
}

void TScanBarcodeProcessThread::prTakeMessage(TMessageEvent& message)
{
    // Resetting the target first means a message that is not a scan request cannot post a result
    // to the previous scan's window.
    FTarget = cNoHandle;
    const TBarcodeScanData* data = message.fnPayload<TBarcodeScanData>();
    if (message.fnMsg() != WM_THREADREQUEST || !data)
        return;
    prWriteLog(llNone, QStringLiteral("바코드 스캔 데이터 검증 쓰레드 메시지가 수신되었습니다."));
    FTarget = static_cast<THandle>(message.fnWParam());
    // Cleared per scan so the catch below can tell whether this scan already posted.
    FResultPosted = false;
    // Whatever a scan throws ends that scan alone, with an error result when
    // none went out yet.
    try {
        ProcessScanData(*data);
    } catch (...) {
        prWriteLog(llError, QStringLiteral("%1 | %2, %3")
                                .arg(fnTag("Execute"), fnCurrentExceptionClassName(), fnCurrentExceptionMessage()));
        // An error result goes out only when none did, so the window never gets two results for
        // one scan.
        if (!FResultPosted)
            PostScanResult(ssError, sdNone);
    }
    // Scans of one scanner are taken at most one per pace.
    FWaitForTerminateEvent.fnWaitFor(FPaceMs);
}

void TScanBarcodeProcessThread::ProcessScanData(const TBarcodeScanData& data)
{
    // The kind detected before gating is logged, so a gate refusal still shows what was scanned.
    const TScanDataType scanned = DetermineScanDataType(data);
    prWriteLog(llNone, QStringLiteral("ScanDataType = ") + fnScanDataTypeName(scanned));
    const TScanDataType kind = fnGatedKind(scanned);
    // One context per scan, so every check of this scan sees the same time and store list.
    const TScanRuleContext context = TScanRuleContext::fnCurrent();
    switch (kind) {
    case sdMealTicket:
        ProcessMealTicketScan(data, context);
        break;
    case sdESG:
        ProcessESGScan(data, context);
        break;
    case sdShopMeal:
        ProcessShopMealScan(data, context);
        break;
    case sdNone:
        // A gated or unrecognised scan gets an error result with no ticket or message.
        PostScanResult(ssError, sdNone);
        break;
    }
}

void TScanBarcodeProcessThread::ProcessMealTicketScan(const TBarcodeScanData& data, const TScanRuleContext& context)
{
    std::unique_ptr<TMealTicket> ticket = VarifyBarcodeRule1(data, context);
    if (!ticket) {
        prWriteLog(llFailure, QStringLiteral("식권의 QR 코드에 오류가 있습니다."));
        PostScanResult(ssError, sdMealTicket);
        return;
    }
    // Sound options are applied before the copy is taken, so the result popup carries them.
    prApplySoundOption(*ticket);
    std::unique_ptr<TMealTicket> copy = fnResultCopy(*ticket);
    // 0 is a refusal that shows the ticket; -1, a menu mismatch, is an error posted without the
    // copy.
    switch (CheckLocalMealTicket(*ticket, context.FNow)) {
    case 0:
        PostScanResult(ssFailure, sdMealTicket, QString(), std::move(copy));
        return;
    case -1:
        PostScanResult(ssError, sdMealTicket);
        return;
    default:
        break;
    }
    QString message;
    switch (CheckMealTicketUsable(*ticket, context.FNow, message)) {
    case 0:
        PostScanResult(ssFailure, sdMealTicket, message, std::move(copy));
        return;
    case -1:
        PostScanResult(ssError, sdMealTicket, message);
        return;
    default:
        break;
    }
    // Only an explicit refusal stops here; an unreachable service (-1) falls through to saving,
    // with the ticket marked for the sync thread.
    if (RequestVerifyMealTicket(*ticket, FAbort) == 0) {
        PostScanResult(ssFailure, sdMealTicket, QString(), std::move(copy));
        return;
    }
    // Saving looks the row up again, so a ticket used by another scanner since
    // CheckLocalMealTicket is not counted twice.
    if (!SaveMealTicketUse(*ticket)) {
        prWriteLog(llError, cSaveFailureText);
        PostScanResult(ssFailure, sdMealTicket, QString(), std::move(copy));
        return;
    }
    PostScanResult(ssSuccess, sdMealTicket, QString(), std::move(copy));
    // Printing comes after the result is posted, so the window learns of the success before the
    // print runs.
    fnWithPrintManager([&ticket](TPrintManager& manager) { manager.PrintOutMealTicket(*ticket); });
}

int TScanBarcodeProcessThread::CheckLocalMealTicket(const TMealTicket& ticket, const QDateTime& now)
{
    std::unique_ptr<TMealTicket> row;
    // A missing routine or a failed look-up refuses the ticket (0), not an error.
    if (!FLink.FSelectMealTicketFunc || !FLink.FSelectMealTicketFunc(ticket, row))
        return 0;
    // A ticket with no local row passes here and is left to the usable-hours check and the
    // service.
    if (!row)
        return 1;
    if (row->MenuId() != ticket.MenuId()) {
        prWriteLog(llNone, QStringLiteral("(%1) 식권의 메뉴 정보가 불일치 합니다.").arg(ticket.MealTcktNo()));
        return -1;
    }
    if (row->UseYn()) {
        prWriteLog(llNone, QStringLiteral("(%1) 이미 사용된 식권입니다.").arg(ticket.MealTcktNo()));
        return 0;
    }
    const QString validUntil = row->MealTcktUseVldTerm().trimmed();
    // Both sides are eight-digit yyyyMMdd text, so string order equals date order; a blank term
    // never expires.
    if (!validUntil.isEmpty() && validUntil < now.toString(QStringLiteral("yyyyMMdd"))) {
        prWriteLog(llNone, QStringLiteral("(%1) 유효기간 만료된 식권입니다.").arg(ticket.MealTcktNo()));
        return 0;
    }
    return 1;
}

int TScanBarcodeProcessThread::CheckMealTicketUsable(const TMealTicket& ticket, const QDateTime& now,
                                                     QString& message)
{
    // With an empty store menu list an empty menu comes back: it has no device and unreadable
    // hours, so it passes both checks below.
    const std::optional<TMealTicketMenu> menu = fnTicketMenu(ticket);
    if (!menu) {
        prLogUnregisteredMenu(ticket);
        return -1;
    }
    // A menu with no device passes on any device.
    if (!menu->DeviceUUID.isEmpty() && menu->DeviceUUID != gDeviceUUID.fnGet()) {
        message = cOtherDeviceText;
        prWriteLog(llFailure,
                   QStringLiteral("(%1) 다른 POS기에서 사용할 수 있도록 지정된 식권 메뉴입니다.").arg(ticket.MealTcktNo()));
        return 0;
    }
    switch (fnMealTicketHoursCheck(menu->MealTcktUseStaTm, menu->MealTcktUseEndTm, now.time())) {
    case 0:
        message = cUsableHoursText;
        prWriteLog(llFailure, QStringLiteral("(%1) 식권 이용시간이 아직 시작되지 않았습니다.").arg(ticket.MealTcktNo()));
        return 0;
    case -1:
        message = cUsableHoursText;
        prWriteLog(llFailure, QStringLiteral("(%1) 식권 이용시간이 이미 지났습니다.").arg(ticket.MealTcktNo()));
        return 0;
    default:
        return 1;
    }
}

bool TScanBarcodeProcessThread::SaveMealTicketUse(const TMealTicket& ticket)
{
    std::unique_ptr<TMealTicket> row;
    if (!FLink.FSelectMealTicketFunc || !FLink.FSelectMealTicketFunc(ticket, row))
        return false;
    // A row used since this scan's own look-up (another scanner was quicker)
    // is not used again.
    if (row && row->UseYn()) {
        prWriteLog(llFailure, QStringLiteral("(%1) 이미 사용된 식권입니다.").arg(ticket.MealTcktNo()));
        return false;
    }
    // An existing unused row is updated, and a missing row is inserted.
    const TMealTicketWriteFunc& write = row ? FLink.FUpdateMealTicketFunc : FLink.FInsertMealTicketFunc;
    return write && write(ticket);
}

void TScanBarcodeProcessThread::ProcessESGScan(const TBarcodeScanData& data, const TScanRuleContext& context)
{
    std::unique_ptr<TMealTicket> ticket = VarifyBarcodeRule3(data, context);
    if (!ticket) {
        prWriteLog(llFailure, QStringLiteral("ESG QR 코드에 오류가 있습니다."));
        PostScanResult(ssError, sdESG);
        return;
    }
    // The store check applies only when the context lists stores; the matching store's name is
    // then copied onto the ticket.
    if (!context.FPatstoList.isEmpty()) {
        if (!context.FPatstoList.contains(ticket->PatstoNo())) {
            prWriteLog(llFailure, QStringLiteral("가맹점 번호가 상이합니다."));
            PostScanResult(ssFailure, sdESG);
            return;
        }
        ticket->SetPatstoNm(context.FPatstoList.value(ticket->PatstoNo()));
    }
    // Unlike meal tickets, an unregistered menu here is posted as a failure, not an error.
    if (!fnTicketMenu(*ticket)) {
        prLogUnregisteredMenu(*ticket);
        PostScanResult(ssFailure, sdESG);
        return;
    }
    QString message;
    switch (RequestVerifyESGScan(*ticket, message, FAbort)) {
    case 0:
        PostScanResult(ssFailure, sdESG, message);
        return;
    case -1:
        // An unreachable service is posted as an error without the service's message.
        PostScanResult(ssError, sdESG);
        return;
    default:
        break;
    }
    if (!SaveESGScan(*ticket)) {
        prWriteLog(llError, cSaveFailureText);
        PostScanResult(ssFailure, sdESG);
        return;
    }
    PostScanResult(ssSuccess, sdESG, QString(), fnESGResultCopy(*ticket));
}

bool TScanBarcodeProcessThread::SaveESGScan(const TMealTicket& ticket)
{
    std::unique_ptr<TMealTicket> row;
    // An existing zero-leftover row counts as saved, so scanning the same code again does not add
    // a second row.
    if (FLink.FSelectMealTicketESGScanFunc && FLink.FSelectMealTicketESGScanFunc(ticket, row) && row)
        return true;
    return !FLink.FInsertMealTicketESGScanFunc || FLink.FInsertMealTicketESGScanFunc(ticket);
}

void TScanBarcodeProcessThread::ProcessShopMealScan(const TBarcodeScanData& data, const TScanRuleContext& context)
{
    std::unique_ptr<TOrder> order = VarifyBarcodeRule2(data, context);
    if (!order) {
        prWriteLog(llFailure, QStringLiteral("매장식사 QR 코드에 오류가 있습니다."));
        PostScanResult(ssError, sdShopMeal);
        return;
    }
    // When this call returns false the scan fails with no reason posted; the checks below then
    // read the order's type and state codes.
    if (!fnRequestOrderDetailProcessSpclSto(*order, &FAbort)) {
        PostScanResult(ssFailure, sdShopMeal);
        return;
    }
    QString refusal;
    // The first matching reason wins: wrong order type, then already completed, then cancelled.
    if (order->FOrdTpCd != cOrderTypeCodes[otShop])
        refusal = QStringLiteral("주문 유형이 매장 식사가 아닙니다.");
    else if (order->OrgOrdProgStatCd() == cOrderStateCodes[osDelvFin])
        refusal = QStringLiteral("이미 완료된 주문입니다.");
    else if (order->OrgOrdProgStatCd() == cOrderStateCodes[osCancel])
        refusal = QStringLiteral("취소된 주문입니다.");
    if (!refusal.isEmpty()) {
        prWriteLog(llFailure, refusal);
        PostScanResult(ssFailure, sdShopMeal);
        return;
    }
    QDateTime completion;
    const int finished = FinishOrder(order->FPatstoNo, order->FOrdNo, completion, FAbort);
    if (finished == 1) {
        order->SetOrdProgStatCd(cOrderStateCodes[osDelvFin]);
        order->FDelvProgStatCd = QStringLiteral("20");
        order->FCmptDttm = completion.toString(QStringLiteral("yyyyMMddHHmmss"));
        // The main window refreshes its orders only when the order store held and updated the
        // order; the posted state does not depend on that.
        if (FLink.FSetOrderStateByFinishFunc && FLink.FSetOrderStateByFinishFunc(*order))
            fnPostToMainWindow(WM_REFRESHALLORDER);
    }
    // The result state follows FinishOrder: 1 success, 0 failure, -1 error.
    PostScanResult(finished == 1 ? ssSuccess : finished == 0 ? ssFailure : ssError, sdShopMeal);
}

void TScanBarcodeProcessThread::PostScanResult(TScannerState state, TScanDataType dataType, const QString& message,
                                               std::unique_ptr<TMealTicket> ticket)
{
    TScanResult result;
    // Read under the lock, because the owner may change the id from its own thread.
    result.ScannerID = ScannerID();
    result.ScanDataType = dataType;
    result.ScanMsg = message;
    result.ScannerState = state;
    result.MealTicket = std::move(ticket);
    // A result for a window that has gone is dropped with what it carries.
    if (FTarget != cNoHandle && fnPostMessage(FTarget, WM_BARCODESCANRESULT, 0, 0, fnMakePayload(std::move(result))))
        FResultPosted = true;
}

void prInstallScanBarcodeProcessThreads(const TScanBarcodeProcessLink& link)
{
    // The link is captured by value, so each new thread gets its own copy; threads use the default
    // pace.
    gScanBarcodeWorkerFactory = [link](int32_t scannerId, std::function<void()> onEnded) {
        auto thread = std::make_unique<TScanBarcodeProcessThread>(link);
        thread->prSetScannerID(scannerId);
        // The end handler is set before prResume, as the header requires, so the thread never runs
        // without it.
        thread->prSetOnEnded(std::move(onEnded));
        thread->prResume();
        return std::unique_ptr<TScanBarcodeWorker>(std::move(thread));
    };
}
