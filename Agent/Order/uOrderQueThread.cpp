/*
 * A worker thread that drains pushed order notices from a queue and acts on each by its service
 * code. prExecute pops one message text at a time through the link, sleeps on an event while the
 * queue is empty and pauses after each message. ParsingJSONAndInsertData reads the header's
 * service code and dispatches to the matching handler in cHandlers. Most order notices reload the
 * order's detail with retries through fnLoadOrder and hand it to the store through the link's
 * modify or new callbacks, posting a refresh to the main window when the store accepts it. Other
 * notices carry agency lists, messages, preparation times or meal-ticket changes to the main
 * window or the globals. prStop sets the terminate flag and every event before joining, so each
 * wait wakes.
 */
#include "uOrderQueThread.h"

#include <cctype>
#include <map>
#include <string>

#include <QStringDecoder>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMainWindowLink.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderAccept.h"
#include "Agent/Order/uOrderDetail.h"
#include "Agent/Order/uOrderOutputs.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uServiceReply.h"

namespace {

using TValues = std::map<std::string, QString>;

const QString cBodyText = QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.");

// For example, "OTSIFFMT0003Process" gives the tag "uOrderQueThread.OTSIFFMT0003Process".
QString fnTag(const char* routine)
{
    return QStringLiteral("uOrderQueThread.") + QLatin1String(routine);
}

void prLog(uint8_t level, const char* routine, const QString& text)
{
    prWriteLog(level, fnLogText(fnTag(routine), text));
}

void prLogNotice(const char* routine, const QString& text, const QString& ordNo)
{
    prWriteLog(llNone, QStringLiteral("%1 | %2 (주문번호 : %3)").arg(fnTag(routine), text, ordNo));
}

// Always false, so a handler can return its result directly after logging.
bool fnBodyFailed(const char* routine)
{
    prLog(llError, routine, cBodyText);
    return false;
}

// Reads the keys in order, each through fnNullToEmpty; false at the first
// that is missing.
bool fnReadKeys(const TJson& body, std::initializer_list<const char*> keys, TValues& values)
{
    for (const char* key : keys) {
        const std::optional<QString> text = fnMemberText(body, key);
        if (!text)
            return false;
        values[key] = fnNullToEmpty(*text);
    }
    return true;
}

// A missing key reads as empty, the same as one that is present but null.
QString fnOptionalKey(const TJson& body, const char* key)
{
    return fnNullToEmpty(fnMemberText(body, key).value_or(QString()));
}

// The single sound of an order accepted on arrival.
std::optional<TSoundType> fnAcceptedSound(const TOrder& order)
{
    // The type codes are checked first; a reservation of any other type gets the reservation
    // sound, and any remaining order gets none, so no sound is queued.
    if (order.FOrdTpCd == QLatin1String("01"))
        return order.OwnerDelvYN() ? stOwnerDelivery : stDelivery;
    if (order.FOrdTpCd == QLatin1String("02"))
        return stPackaging;
    if (order.FOrdTpCd == QLatin1String("04"))
        return stShopMeal;
    if (order.FRsrvYN)
        return stReservation;
    return std::nullopt;
}

// True only when exactly digits ASCII hex characters start at at; each character is checked before
// toUInt, so the signs or spaces that toUInt might accept are rejected. For "%u00e9" read at 2
// with 4 digits, the value is 0xE9.
bool fnHexUnit(const QString& text, qsizetype at, int digits, uint& value)
{
    if (at + digits > text.size())
        return false;
    for (qsizetype i = at; i < at + digits; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 128 || !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    bool ok = false;
    value = text.mid(at, digits).toUInt(&ok, 16);
    return ok;
}

} // namespace

// Decodes an escaped name: '+' is a space, "%%" a percent sign, "%uXXXX" one UTF-16 unit, "%XX"
// one raw byte, and plain runs are copied as UTF-8. Everything is gathered as bytes and decoded as
// UTF-8 at the end, so consecutive "%XX" bytes combine into characters. For example, "A+%u00e9"
// gives "A é". Any malformed escape, lone surrogate or invalid UTF-8 gives nullopt.
std::optional<QString> fnDecodeDelvBrndNm(const QString& text)
{
    QString source = text;
    source.replace(QLatin1Char('\\'), QStringLiteral("%u"));
    QByteArray bytes;
    qsizetype i = 0;
    const auto readUnit = [&source](qsizetype at, uint& unit) {
        return source.mid(at, 2) == QLatin1String("%u") && fnHexUnit(source, at + 2, 4, unit);
    };
    while (i < source.size()) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('+')) {
            bytes += ' ';
            ++i;
        } else if (c != QLatin1Char('%')) {
            qsizetype end = i;
            while (end < source.size() && source.at(end) != QLatin1Char('%') && source.at(end) != QLatin1Char('+'))
                ++end;
            bytes += source.mid(i, end - i).toUtf8();
            i = end;
        } else if (source.mid(i, 2) == QLatin1String("%%")) {
            bytes += '%';
            i += 2;
        } else if (uint unit = 0; readUnit(i, unit)) {
            i += 6;
            char32_t codePoint = unit;
            // A low surrogate cannot come first.
            if (QChar::isLowSurrogate(unit))
                return std::nullopt;
            // A high surrogate must be followed at once by an escaped low surrogate; for example,
            // "%uD83D%uDE00" consumes twelve characters and gives U+1F600.
            if (QChar::isHighSurrogate(unit)) {
                uint low = 0;
                if (!readUnit(i, low) || !QChar::isLowSurrogate(low))
                    return std::nullopt;
                i += 6;
                codePoint = QChar::surrogateToUcs4(static_cast<char16_t>(unit), static_cast<char16_t>(low));
            }
            bytes += QString::fromUcs4(&codePoint, 1).toUtf8();
        } else if (uint byte = 0; fnHexUnit(source, i + 1, 2, byte)) {
            bytes += static_cast<char>(byte);
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    // Stateless decoding reports a trailing incomplete sequence, such as a lone "%C3", as an error
    // rather than holding it back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// Both values are HTML-escaped, so markup in an order id or a time shows as text in the
// pickup-time dialog.
QString fnChangePickupTimeHtml(const QString& ordId, const QString& delvPickupExptTm)
{
    const QString open = QStringLiteral("<P align=\"center\"><FONT face=\"");
    return open + fnBuiltInFontName(QStringLiteral("Noto Sans KR Medium"))
           + QStringLiteral("\" size=\"18\" color=\"#FB521C\">배달 픽업 예상 시간 변경</FONT></P><BR>") + open
           + fnBuiltInFontName(QStringLiteral("Noto Sans KR")) + QStringLiteral("\" size=\"16\" color=\"#181818\">주문번호 : ")
           + ordId.toHtmlEscaped() + QStringLiteral("</FONT></P>") + open + fnBuiltInFontName(QStringLiteral("Noto Sans KR"))
           + QStringLiteral("\" size=\"16\" color=\"#181818\">픽업 변경 예상 시간 : ") + delvPickupExptTm.toHtmlEscaped()
           + QStringLiteral("</FONT></P>");
}

// The scan takes the first entry whose code matches. OPFIFFMT0001 is marked false, so it runs even
// without a readable body; its handler ignores the body.
const TOrderQueThread::TCodeHandler TOrderQueThread::cHandlers[] = {
    {"OTSIFFMT0003", &TOrderQueThread::OTSIFFMT0003Process}, {"OTSIFFMT0005", &TOrderQueThread::OTSIFFMT0005Process},
    {"OTSIFFMT0006", &TOrderQueThread::OTSIFFMT0006Process}, {"OTSIFFMT0007", &TOrderQueThread::OTSIFFMT0007Process},
    {"OTSIFFMT0008", &TOrderQueThread::OTSIFFMT0008Process}, {"OTSIFFMT9011", &TOrderQueThread::OTSIFFMT9011Process},
    {"OTSIFFMT0099", &TOrderQueThread::OTSIFFMT0099Process}, {"OTSIFFMT0999", &TOrderQueThread::OTSIFFMT0999Process},
    {"OTSIFFMT7001", &TOrderQueThread::OTSIFFMT7001Process}, {"OPFIFFMT0001", &TOrderQueThread::OPFIFFMT0001Process, false},
    {"OPFIFFMT0002", &TOrderQueThread::OPFIFFMT0002Process},
};

TOrderQueThread::TOrderQueThread(TOrderQueLink link, TOrderQueIntervals intervals)
    : FLink(std::move(link))
    , FIntervals(intervals)
{
}

TOrderQueThread::~TOrderQueThread()
{
    prStop();
}

// A no-op while the thread is joinable. The flag is reset so that a thread stopped and joined can
// be started again.
void TOrderQueThread::prStart()
{
    if (FThread.joinable())
        return;
    FTerminated = false;
    FThread = std::thread([this] { prExecute(); });
}

void TOrderQueThread::prStop()
{
    // The flag is set before the events, so every wait that wakes sees it. The three events cover
    // the retry wait in fnLoadOrder, the pause after a message and the empty-queue sleep.
    FTerminated = true;
    FWaitForRetryEvent.prSet();
    FWaitForTerminateEvent.prSet();
    FWaitForOrderQue.prSet();
    if (FThread.joinable())
        FThread.join();
}

// Called after a message is queued, to wake the empty-queue sleep.
void TOrderQueThread::prMessageQueued()
{
    FWaitForOrderQue.prSet();
}

bool TOrderQueThread::AutoOrder() const
{
    // Guarded by FSection because the worker reads it while other threads set it.
    std::lock_guard guard(FSection);
    return FAutoOrder;
}

void TOrderQueThread::SetAutoOrder(bool value)
{
    std::lock_guard guard(FSection);
    FAutoOrder = value;
}

QString TOrderQueThread::AutoOrderDelvAgentCd() const
{
    std::lock_guard guard(FSection);
    return FAutoOrderDelvAgentCd;
}

void TOrderQueThread::SetAutoOrderDelvAgentCd(const QString& value)
{
    std::lock_guard guard(FSection);
    FAutoOrderDelvAgentCd = value;
}

void TOrderQueThread::prExecute()
{
    while (!FTerminated) {
        QString text;
        if (FLink.FOnPopOrderQueProc)
            FLink.FOnPopOrderQueProc(text);
        if (text.isEmpty()) {
            // Sleep until a message is queued or the stop comes, rather than
            // look at the empty queue every pause. A message queued since the
            // last sleep has set the event already, so it is not missed.
            fnWait(FWaitForOrderQue, TEvent::cInfinite);
            continue;
        }
        prLog(llNotice, "Execute", QStringLiteral("알림에 의한 주문 메시지 대기열 처리가 시작되었습니다."));
        if (ParsingJSONAndInsertData(text))
            prLog(llSuccess, "Execute", QStringLiteral("알림에 의한 주문 메시지 대기열 처리가 성공했습니다."));
        else
            prLog(llFailure, "Execute", QStringLiteral("알림에 의한 주문 메시지 대기열 처리에 실패했습니다."));
        // The pause after each message bounds the rate to ten a second; the
        // stop cuts it short.
        if (fnWait(FWaitForTerminateEvent, FIntervals.FPauseMs) == wrSignaled)
            break;
    }
}

// The link's wait procedure replaces the event's own wait when one is given. The retry waits in
// fnLoadOrder call the event directly instead.
TWaitResult TOrderQueThread::fnWait(TEvent& event, uint32_t timeoutMs)
{
    return FLink.FWaitProc ? FLink.FWaitProc(event, timeoutMs) : event.fnWaitFor(timeoutMs);
}

bool TOrderQueThread::ParsingJSONAndInsertData(const QString& text)
{
    const char* routine = "ParsingJSONAndInsertData";
    // Parsed with exceptions off: bad text gives a discarded value rather than a throw.
    const TJson json = TJson::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        prLog(llError, routine, QStringLiteral("응답 전문을 파싱하는 동안 오류가 발생했습니다."));
        return false;
    }
    const auto header = json.find("dataHeader");
    const std::optional<QString> code =
        header != json.end() ? fnMemberText(*header, "serviceCode") : std::optional<QString>();
    if (!code) {
        prLog(llError, routine, QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다."));
        return false;
    }
    const QString serviceCode = fnNullToEmpty(*code);
    const auto bodyIt = json.find("dataBody");
    // A missing or non-object body reads as this empty object for the handlers that allow it.
    static const TJson cNoBody = TJson::object();
    const bool bodyReadable = bodyIt != json.end() && bodyIt->is_object();
    const TJson& body = bodyReadable ? *bodyIt : cNoBody;
    const bool mealTicketsOnly = gApplicationMode.load() == amMTC;
    for (const TCodeHandler& handler : cHandlers) {
        if (serviceCode != QLatin1String(handler.FCode))
            continue;
        // In meal-ticket mode only the OPFIFFMT codes are handled; any other known code returns
        // false. An unknown code also falls through to false.
        if (mealTicketsOnly && !serviceCode.startsWith(QLatin1String("OPFIFFMT")))
            return false;
        // Read as empty, a missing body would pass for a notice whose keys
        // are all optional: an agency notice would then clear every agency.
        if (handler.FReadsBody && !bodyReadable)
            return fnBodyFailed((std::string(handler.FCode) + "Process").c_str());
        return (this->*handler.FHandler)(body);
    }
    return false;
}

// Makes one request and then up to FRetryCount retries, waiting FRetryMs before each; for example,
// a count of 3 allows four requests. prepare sets its fields on the order before the detail is
// requested. A stop returns nullptr without logging or the give-up callback.
std::unique_ptr<TOrder> TOrderQueThread::fnLoadOrder(const QString& code, const QString& patstoNo,
                                                     const QString& ordNo, const std::function<void(TOrder&)>& prepare)
{
    auto order = std::make_unique<TOrder>();
    order->FPatstoNo = patstoNo;
    order->FOrdNo = ordNo;
    if (prepare)
        prepare(*order);
    bool loaded = fnRequestOrderDetailProcess(*order);
    for (int retry = 0; !loaded && retry < FIntervals.FRetryCount && !FTerminated; ++retry) {
        if (FWaitForRetryEvent.fnWaitFor(FIntervals.FRetryMs) == wrSignaled)
            break;
        loaded = fnRequestOrderDetailProcess(*order);
    }
    if (FTerminated)
        return nullptr;
    if (!loaded) {
        // Left here, the order would stay unseen until some later full list.
        prWriteLog(llFailure, QStringLiteral("%1 | %2 (%3, 주문번호 : %4)")
                                  .arg(fnTag("LoadOrderDetail"), QStringLiteral("주문상세정보를 불러오지 못했습니다."),
                                       code, ordNo));
        if (FLink.FOnDetailGiveUpProc)
            FLink.FOnDetailGiveUpProc(ordNo);
        return nullptr;
    }
    return order;
}

// With no modify callback nothing is stored. The refresh is posted only when the callback returns
// true.
void TOrderQueThread::prStoreAndRefresh(std::unique_ptr<TOrder>& order)
{
    if (FLink.FSetOrderModifyFunc && FLink.FSetOrderModifyFunc(order))
        fnPostToMainWindow(WM_REFRESHALLORDER);
}

void TOrderQueThread::prStoreNew(std::unique_ptr<TOrder>& order)
{
    if (FLink.FSetOrderNewFunc && FLink.FSetOrderNewFunc(order))
        fnPostToMainWindow(WM_REFRESHALLORDER);
}

// present_time is required and sets the running clock. All seven keys are required, though only
// patsto_no, ord_no and cncl_yn are used. cncl_yn "0" is a new order, "1" a cancellation, and any
// other value returns false.
bool TOrderQueThread::OTSIFFMT0003Process(const TJson& body)
{
    const char* routine = "OTSIFFMT0003Process";
    TValues values;
    const std::optional<QString> presentText = fnMemberText(body, "present_time");
    const std::optional<QDateTime> present =
        presentText ? fnStrToDateTime14(fnNullToEmpty(*presentText)) : std::optional<QDateTime>();
    if (!present)
        return fnBodyFailed(routine);
    prSetCurrentDateTime(*present);
    if (!fnReadKeys(body, {"patsto_no", "ord_dt", "ord_tp_cd", "ord_no", "cncl_yn", "cncl_dttm", "regl_cust_yn"}, values))
        return fnBodyFailed(routine);
    const QString& ordNo = values["ord_no"];
    const QString& cnclYn = values["cncl_yn"];
    if (cnclYn == QLatin1String("0")) {
        prLogNotice(routine, QStringLiteral("주문등록 알림이 수신되었습니다."), ordNo);
        std::unique_ptr<TOrder> order = fnLoadOrder(QStringLiteral("OTSIFFMT0003"), values["patsto_no"], ordNo);
        if (!order)
            return false;
        // Auto-accept also needs the modify callback, because prAcceptOnArrival calls it
        // unchecked.
        if (AutoOrder() && FLink.FSetOrderModifyFunc)
            prAcceptOnArrival(order, ordNo);
        else
            prStoreNew(order);
        return true;
    }
    if (cnclYn == QLatin1String("1")) {
        prLogNotice(routine, QStringLiteral("주문취소 알림이 수신되었습니다."), ordNo);
        std::unique_ptr<TOrder> order = fnLoadOrder(QStringLiteral("OTSIFFMT0003"), values["patsto_no"], ordNo,
                                                    [](TOrder& o) { o.FCustCancelYN = true; });
        if (!order)
            return false;
        prStoreAndRefresh(order);
        return true;
    }
    return false;
}

// The delivery agent is cleared and then set to the auto-order agent code only for non-test "01"
// orders where RbtDelvYN and OwnerDelvYN are both false. When the accept fails, or the store
// declines, the order is reset to unaccepted and stored as new.
void TOrderQueThread::prAcceptOnArrival(std::unique_ptr<TOrder>& order, const QString& ordNo)
{
    const char* routine = "OTSIFFMT0003Process";
    order->FDelvAgentCd.clear();
    order->FAutoAcceptYN = true;
    if (!order->FTestOrderYN && order->FOrdTpCd == QLatin1String("01") && !order->RbtDelvYN() && !order->OwnerDelvYN())
        order->FDelvAgentCd = AutoOrderDelvAgentCd();
    const TApiResult result = fnAcceptOrder(*order);
    bool taken = false;
    if (!fnIsAcceptedCode(result.FCode)) {
        prWriteLog(llFailure, QStringLiteral("%1 | %2 (%3)").arg(fnTag(routine), QStringLiteral("자동주문접수 처리를 실패했습니다."), ordNo));
    } else {
        prWriteLog(llSuccess, QStringLiteral("%1 | %2 (%3)").arg(fnTag(routine), QStringLiteral("자동주문접수 처리를 성공했습니다."), ordNo));
        if (const std::optional<TSoundType> sound = fnAcceptedSound(*order); sound && FLink.FSounds)
            FLink.FSounds->PlaySoundOnceJob(ordNo, *sound);
        if (FLink.FSetOrderModifyFunc(order)) {
            fnPostToMainWindow(WM_REFRESHALLORDER);
            taken = true;
        }
        // The delivery-call error is posted whenever the result code says so, whether the store
        // took the order or not.
        if (fnIsAgencyNotCalledCode(result.FCode))
            fnPostToMainWindow(WM_DELIVERYCALLERROR, fnMakePayload(fnDeliveryCallErrorText(result.FMessage)));
    }
    // Only while the pointer still holds the order, so an order the callback took is not stored a
    // second time.
    if (!taken && order) {
        order->FDelvAgentCd.clear();
        order->FAutoAcceptYN = false;
        prStoreNew(order);
    }
}

// Every listed key is required, yet only patsto_no, ord_no and, when listed, acpt_chan_div_cd are
// used. The log code is the routine's first twelve characters; for example, "OTSIFFMT0005Process"
// gives "OTSIFFMT0005". adjust runs after the load and before the store.
bool TOrderQueThread::fnReloadAndMerge(const char* routine, const QString& noticeText, const TJson& body,
                                       std::initializer_list<const char*> keys,
                                       const std::function<void(TOrder&, const TValues&)>& adjust)
{
    prLog(llNone, routine, noticeText);
    TValues values;
    if (!fnReadKeys(body, keys, values))
        return fnBodyFailed(routine);
    const QString code = QString::fromLatin1(routine).left(12);
    std::unique_ptr<TOrder> order = fnLoadOrder(code, values["patsto_no"], values["ord_no"], [&](TOrder& o) {
        // Only the 0005 notice lists this key, so only it presets the channel before the detail
        // request.
        if (values.count("acpt_chan_div_cd") != 0)
            o.FAcptChanDivCd = values.at("acpt_chan_div_cd");
    });
    if (!order)
        return false;
    if (adjust)
        adjust(*order, values);
    prStoreAndRefresh(order);
    return true;
}

bool TOrderQueThread::OTSIFFMT0005Process(const TJson& body)
{
    return fnReloadAndMerge("OTSIFFMT0005Process", QStringLiteral("주문접수 알림이 수신되었습니다."), body,
                            {"patsto_no", "ord_dt", "ord_tp_cd", "ord_no", "cncl_yn", "cook_cmpt_expt_tm",
                             "delv_cmpt_expt_tm", "delv_agnt_cd", "acpt_chan_div_cd"});
}

bool TOrderQueThread::OTSIFFMT0006Process(const TJson& body)
{
    return fnReloadAndMerge("OTSIFFMT0006Process", QStringLiteral("배달대행 호출 알림이 수신되었습니다."), body,
                            {"patsto_no", "ord_dt", "ord_no", "cook_cmpt_expt_tm", "delv_cmpt_expt_tm",
                             "pickup_req_tm", "delv_agnt_cd"},
                            [](TOrder& order, const TValues& values) { order.FPickupReqTm = values.at("pickup_req_tm"); });
}

bool TOrderQueThread::OTSIFFMT0007Process(const TJson& body)
{
    return fnReloadAndMerge("OTSIFFMT0007Process", QStringLiteral("주문취소 알림이 수신되었습니다."), body,
                            {"patsto_no", "ord_dt", "ord_tp_cd", "ord_no", "cncl_yn", "cncl_reason", "cncl_message"});
}

bool TOrderQueThread::OTSIFFMT0008Process(const TJson& body)
{
    return fnReloadAndMerge("OTSIFFMT0008Process", QStringLiteral("배달대행 호출취소 알림이 수신되었습니다."), body,
                            {"patsto_no", "ord_dt", "ord_no"});
}

// The store and order codes are optional; stateCode and notiMsg are required. Without both codes
// the notice is only logged. States 2, 3, 5, 6, 7 and 22 only merge. State 9 only queues the rider
// sound and stores nothing. State 21 merges and then shows the pickup dialog unless the order is
// delivered by the service's own fleet. State 8 or an empty state drops the loaded order. Any
// other state posts "state\nmessage" when the fleet is not the service's own and the message is
// not empty, then merges.
bool TOrderQueThread::OTSIFFMT9011Process(const TJson& body)
{
    const char* routine = "OTSIFFMT9011Process";
    const QString noticeText = QStringLiteral("배달진행상태 알림이 수신되었습니다.");
    prLog(llNone, routine, noticeText);
    const QString posStoreCode = fnOptionalKey(body, "posStoreCode");
    const QString posOrderCode = fnOptionalKey(body, "posOrderCode");
    TValues values;
    if (!fnReadKeys(body, {"stateCode", "notiMsg"}, values))
        return fnBodyFailed(routine);
    const QString& stateCode = values["stateCode"];
    const QString& notiMsg = values["notiMsg"];
    prWriteLog(llNone, QStringLiteral("%1 | %2 (주문번호 : %3, 배달진행상태 코드: %4)")
                           .arg(fnTag(routine), noticeText, posOrderCode, stateCode));
    if (posStoreCode.isEmpty() || posOrderCode.isEmpty())
        return true;
    std::unique_ptr<TOrder> order = fnLoadOrder(QStringLiteral("OTSIFFMT9011"), posStoreCode, posOrderCode);
    if (!order)
        return false;
    static const QStringList cMergeOnly{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                                        QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("22")};
    // Read before any branch can hand the order to the store.
    const bool ownFleet = order->OwnerDelvYN();
    if (cMergeOnly.contains(stateCode)) {
        prStoreAndRefresh(order);
    } else if (stateCode == QLatin1String("9")) {
        prWriteLog(llNone, QStringLiteral("%1 (%2)").arg(QStringLiteral("사운드 재생 처리 대기열에 삽입합니다."), order->FOrdNo));
        if (FLink.FSounds)
            FLink.FSounds->PlaySound(order->FOrdNo, stRiderArrSoon, false);
    } else if (stateCode == QLatin1String("21")) {
        // Read before the store takes the order.
        const QString html = fnChangePickupTimeHtml(order->FOrdId, order->FDelvPickupExptTm);
        prStoreAndRefresh(order);
        if (!ownFleet)
            fnPostToMainWindow(WM_CHANGEPICKUPTIME, fnMakePayload(html));
    } else if (stateCode != QLatin1String("8") && !stateCode.isEmpty()) {
        if (!ownFleet && !notiMsg.isEmpty())
            fnPostToMainWindow(WM_CANCELDELIVERY, fnMakePayload(stateCode + QLatin1Char('\n') + notiMsg));
        prStoreAndRefresh(order);
    }
    return true;
}

bool TOrderQueThread::OTSIFFMT0099Process(const TJson& body)
{
    const char* routine = "OTSIFFMT0099Process";
    prLog(llNone, routine, QStringLiteral("배달대행사 연동 알림이 수신되었습니다."));
    // A missing, null or empty list_size gives zero agents; text that does not convert fails the
    // notice.
    int32_t listSize = 0;
    if (const std::optional<QString> sizeText = fnMemberText(body, "list_size")) {
        bool ok = false;
        const QString text = fnNullToEmpty(*sizeText);
        listSize = text.isEmpty() ? 0 : text.toInt(&ok);
        if (!text.isEmpty() && !ok)
            return fnBodyFailed(routine);
    }
    // Without a main window the entries are not read and the notice counts as handled.
    if (gMainWindowHandle.load() == cNoHandle)
        return true;
    QList<TDeliveryAgent> agents;
    // Entries run from 1 to list_size. Each needs a name that decodes and an agent code, while the
    // channel is optional. Any bad entry drops the whole list.
    for (int32_t number = 1; number <= listSize; ++number) {
        const std::string nameKey = "delv_brnd_nm" + std::to_string(number);
        const std::string codeKey = "delv_agnt_cd" + std::to_string(number);
        const std::string channelKey = "delv_chan_div_cd" + std::to_string(number);
        const std::optional<QString> name = fnMemberText(body, nameKey.c_str());
        const std::optional<QString> agentCode = fnMemberText(body, codeKey.c_str());
        const std::optional<QString> brand = name ? fnDecodeDelvBrndNm(fnNullToEmpty(*name)) : std::nullopt;
        if (!brand || !agentCode)
            return fnBodyFailed(routine);
        TDeliveryAgent agent;
        agent.delvBrndNm = *brand;
        agent.delvAgntCd = fnNullToEmpty(*agentCode);
        agent.delvChanDivCd = fnOptionalKey(body, channelKey.c_str());
        agents.append(agent);
    }
    // An empty list is posted as well.
    fnPostToMainWindow(WM_REGDELIVERYAGENT, fnMakePayload(agents));
    return true;
}

bool TOrderQueThread::OTSIFFMT0999Process(const TJson& body)
{
    const char* routine = "OTSIFFMT0999Process";
    prLog(llNone, routine, QStringLiteral("사장님 공지 알림창 표시 알림이 수신되었습니다."));
    TValues values;
    if (!fnReadKeys(body, {"notiMsg"}, values))
        return fnBodyFailed(routine);
    // An empty message shows nothing but still succeeds.
    if (!values["notiMsg"].isEmpty())
        fnPostToMainWindow(WM_BOSSNOTIFICATION, fnMakePayload(values["notiMsg"]));
    return true;
}

bool TOrderQueThread::OTSIFFMT7001Process(const TJson& body)
{
    const char* routine = "OTSIFFMT7001Process";
    prLog(llNone, routine, QStringLiteral("가맹점 알림 시간 설정 변경 알림이 수신되었습니다."));
    // Without the global list, or when the body lacks the values, the notice is ignored as
    // success.
    if (!gGlobalList)
        return true;
    const std::optional<TPrepareTimeValues> values = fnReadPrepareTimeValues(body);
    if (!values)
        return true;
    TPrepareTimes times = fnStorePrepareTimes();
    switch (fnApplyPrepareTimeValues(*values, times)) {
    case ptoUnchanged:
        return true;
    case ptoChanged:
        fnPostToMainWindow(WM_REFRESHCOOKDELIVERYTIME);
        return true;
    // A value that does not convert is the only case that fails the notice.
    case ptoBadNumber:
        break;
    }
    return fnBodyFailed(routine);
}

bool TOrderQueThread::OPFIFFMT0001Process(const TJson&)
{
    prLog(llNone, "OPFIFFMT0001Process", QStringLiteral("식권 이용시간 변경 알림이 수신되었습니다."));
    TMealTicketMenuList list;
    // The body is ignored; the menu list is fetched anew, and the notice fails when the fetch
    // fails or no global list exists.
    if (!fnGetMealTicketMenuList(list) || !gGlobalList)
        return false;
    gGlobalList->SetMealTicketMenuList(list);
    fnPostToMainWindow(WM_REFRESHMEALTICKETUSAGETIME);
    return true;
}

bool TOrderQueThread::OPFIFFMT0002Process(const TJson& body)
{
    const char* routine = "OPFIFFMT0002Process";
    prLog(llNone, routine, QStringLiteral("당일 사용 식권 취소 알림이 수신되었습니다."));
    TValues values;
    if (!fnReadKeys(body, {"meal_tckt_no", "patsto_no"}, values))
        return fnBodyFailed(routine);
    if (FLink.FAsyncCancelMealTicketProc)
        FLink.FAsyncCancelMealTicketProc(values["patsto_no"], values["meal_tckt_no"]);
    return true;
}
