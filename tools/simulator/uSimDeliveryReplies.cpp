// The service's answers to a shop's delivery steps: the rider call, its
// cancel, the flat delivery-status notice and a reservation's standby
// release.
#include <QDateTime>
#include <QJsonDocument>

#include "tools/simulator/uSimOrderBook.h"
#include "tools/simulator/uSimReplies.h"

namespace {

// These are the paths of the four delivery steps that fnDeliveryAnswer dispatches; the first two
// use the dataHeader/dataBody envelope and the last two the flat request form.
const QString cCallPath = QStringLiteral("/o2o/shop/pu/requestAgentDeliveryCall");
const QString cCallCancelPath = QStringLiteral("/o2o/shop/pu/requestAgentDeliveryCancel");
const QString cStatusNoticePath = QStringLiteral("/o2o/shop/pu/requestDeliveryStatusNotice");
const QString cStandbyReleasePath = QStringLiteral("/o2o/shop/pu/requestReservedStandbyRelease");
const QString cOk = QStringLiteral("0000");
const QString cBadRequest = QStringLiteral("9000");
// Answered when ord_no or posOrderCode is not in FOrders.
const QString cUnknownOrder = QStringLiteral("8001");

// The flat dialect's answer.
TSimReply fnFlat(const QString& code, const QString& message)
{
    // Unlike fnHeadReply, the code and message sit at the top level under result_code and
    // result_message; the status-notice paths answer in this form.
    return TSimReply::fnRaw(QJsonDocument(QJsonObject{{QStringLiteral("result_code"), code},
                                                      {QStringLiteral("result_message"), message}})
                                .toJson(QJsonDocument::Compact));
}

// The code and message of a scripted "resultCode" answer, which the path
// answers in its own form; nullopt for any other script, answered as it is.
std::optional<QPair<QString, QString>> fnScriptedHead(const TSimReply& reply)
{
    // A reply with a non-200 status or of another kind is passed through unchanged by the callers.
    if (reply.FKind != TSimReply::rkBody || reply.FStatus != 200)
        return std::nullopt;
    const QJsonObject head = QJsonDocument::fromJson(reply.FBody).object().value(QStringLiteral("head")).toObject();
    // A body without head.resultCode is likewise returned as scripted. Only a scripted head is
    // rewritten into the path's own reply, so a script can force a code while the book still
    // builds the rest of the answer.
    if (!head.contains(QStringLiteral("resultCode")))
        return std::nullopt;
    return qMakePair(head.value(QStringLiteral("resultCode")).toString(), head.value(QStringLiteral("resultMsg")).toString());
}

} // namespace

// Returns nullopt for any path outside the four, so the caller can try other books.
std::optional<TSimReply> TSimOrderBook::fnDeliveryAnswer(const QString& path, const QJsonObject& json)
{
    const QJsonObject header = json.value(QStringLiteral("dataHeader")).toObject();
    const QJsonObject body = json.value(QStringLiteral("dataBody")).toObject();
    if (path == cCallPath)
        return fnAgentCall(header, body);
    if (path == cCallCancelPath)
        return fnAgentCallCancel(header, body);
    // Both flat paths share one handler, and the flag picks which states are allowed.
    if (path == cStatusNoticePath || path == cStandbyReleasePath)
        return fnStatusNotice(json, path == cStandbyReleasePath);
    return std::nullopt;
}

TSimReply TSimOrderBook::fnAgentCall(const QJsonObject& header, const QJsonObject& body)
{
    // The header must carry the call's interface code and the body the listed fields, and
    // delv_agnt_cd is also checked for emptiness on its own; any failure answers 9000 before the
    // lock is taken.
    if (!fnEnvelopeIs(header, QStringLiteral("OTSIFFMT0006"))
        || !fnHasTexts(body, {"patsto_no", "ord_dt", "ord_no", "cook_cmpt_expt_tm", "delv_agnt_cd", "pickup_req_tm",
                              "delv_cmpt_expt_tm"})
        || body.value(QStringLiteral("delv_agnt_cd")).toString().isEmpty())
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
    // The lock is held from the lookup through the write-back of baseInfo, so the order cannot
    // change in between.
    std::lock_guard lock(FMutex);
    const QString ordNo = body.value(QStringLiteral("ord_no")).toString();
    const auto found = FOrders.find(ordNo);
    if (found == FOrders.end())
        return fnHeadReply(cUnknownOrder, QStringLiteral("주문 정보가 없습니다."));
    QString code = cOk;
    QString message = QStringLiteral("배달 대행 호출이 접수되었습니다.");
    // A scripted "call" reply for this order either replaces the whole answer or, when it carries
    // head.resultCode, supplies the code and message used below.
    if (const std::optional<TSimReply> script = fnTakeScript(ordNo, QStringLiteral("call"))) {
        const std::optional<QPair<QString, QString>> head = fnScriptedHead(*script);
        if (!head)
            return *script;
        code = head->first;
        message = head->second;
    }
    QJsonObject baseInfo = found->second.value(QStringLiteral("baseInfo")).toObject();
    const QString deliveryId = QStringLiteral("D") + ordNo;
    const QString minutes = body.value(QStringLiteral("delv_cmpt_expt_tm")).toString();
    // A call the agency did not take leaves the order waiting for a rider.
    const QString progress = code == cOk ? QStringLiteral("01") : QStringLiteral("00");
    // Only an accepted call writes to the order; a refused one leaves it untouched but still
    // answers with delivery_id and progress "00". The progress test compares text, so an empty
    // value or "10" becomes "20" while "30" stays.
    if (code == cOk) {
        // An order already further on (its cooking finished) keeps its
        // progress; the call only brings the rider.
        if (baseInfo.value(QStringLiteral("ord_prog_stat_cd")).toString().compare(QLatin1String("20")) < 0)
            baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), QStringLiteral("20"));
        // delivery_id is "D" followed by the order number, so order 1234 gives D1234.
        baseInfo.insert(QStringLiteral("delivery_id"), deliveryId);
        baseInfo.insert(QStringLiteral("delv_agnt_cd"), body.value(QStringLiteral("delv_agnt_cd")));
        baseInfo.insert(QStringLiteral("delv_prog_stat_cd"), progress);
        baseInfo.insert(QStringLiteral("delv_cmpt_expt_tm"), minutes);
        // tray_count is optional and is copied as rbt_tray_cnt only when the request sends it.
        if (body.contains(QStringLiteral("tray_count")))
            baseInfo.insert(QStringLiteral("rbt_tray_cnt"), body.value(QStringLiteral("tray_count")));
        // baseInfo is a copy, so the stored order changes only when it is put back here.
        found->second.insert(QStringLiteral("baseInfo"), baseInfo);
    }
    // The reply repeats the requested minutes whether or not the call was accepted.
    return fnHeadReply(code, message,
                       QJsonObject{{QStringLiteral("delivery_id"), deliveryId},
                                   {QStringLiteral("delv_cmpt_expt_tm"), minutes},
                                   {QStringLiteral("delv_prog_stat_cd"), progress}});
}

TSimReply TSimOrderBook::fnAgentCallCancel(const QJsonObject& header, const QJsonObject& body)
{
    // The cancel needs its own interface code and fewer fields than the call, and no agency code.
    if (!fnEnvelopeIs(header, QStringLiteral("OTSIFFMT0008"))
        || !fnHasTexts(body, {"patsto_no", "ord_dt", "ord_no", "delv_cmpt_expt_tm"}))
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
    std::lock_guard lock(FMutex);
    const QString ordNo = body.value(QStringLiteral("ord_no")).toString();
    const auto found = FOrders.find(ordNo);
    if (found == FOrders.end())
        return fnHeadReply(cUnknownOrder, QStringLiteral("주문 정보가 없습니다."));
    QString code = cOk;
    QString message = QStringLiteral("배달 대행 호출이 취소되었습니다.");
    // Scripts for the cancel are looked up under "callCancel", apart from the call's.
    if (const std::optional<TSimReply> script = fnTakeScript(ordNo, QStringLiteral("callCancel"))) {
        const std::optional<QPair<QString, QString>> head = fnScriptedHead(*script);
        if (!head)
            return *script;
        code = head->first;
        message = head->second;
    }
    // An accepted cancel sets delivery progress to "30" and clears the agency code, but it leaves
    // ord_prog_stat_cd and delivery_id as they were.
    if (code == cOk) {
        QJsonObject baseInfo = found->second.value(QStringLiteral("baseInfo")).toObject();
        baseInfo.insert(QStringLiteral("delv_prog_stat_cd"), QStringLiteral("30"));
        baseInfo.insert(QStringLiteral("delv_agnt_cd"), QString());
        found->second.insert(QStringLiteral("baseInfo"), baseInfo);
    }
    // Unlike the call, the cancel answers with no body.
    return fnHeadReply(code, message);
}

TSimReply TSimOrderBook::fnStatusNotice(const QJsonObject& request, bool standbyRelease)
{
    // The flat request has no envelope, so every field is read from the top level.
    const QString state = request.value(QStringLiteral("stateCode")).toString();
    const QStringList noticeStates{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
    // callBackCode must be "02". The standby release accepts only state "22" and the notice only
    // 3, 5, 6 or 7, and state 6 also needs cook_cmpt_add_expt_tm.
    if (!fnHasTexts(request, {"callBackCode", "stateCode", "delivery_id", "posOrderCode", "posStoreCode", "resultTime"})
        || request.value(QStringLiteral("callBackCode")).toString() != QLatin1String("02")
        || (standbyRelease ? state != QLatin1String("22") : !noticeStates.contains(state))
        || (state == QLatin1String("6") && !fnHasTexts(request, {"cook_cmpt_add_expt_tm"})))
        return fnFlat(cBadRequest, QStringLiteral("잘못된 요청입니다."));
    std::lock_guard lock(FMutex);
    const QString ordNo = request.value(QStringLiteral("posOrderCode")).toString();
    const auto found = FOrders.find(ordNo);
    QJsonObject baseInfo =
        found == FOrders.end() ? QJsonObject() : found->second.value(QStringLiteral("baseInfo")).toObject();
    // The order must exist and belong to the shop in posStoreCode; either failure gives 8001.
    if (found == FOrders.end() || baseInfo.value(QStringLiteral("patsto_no")) != request.value(QStringLiteral("posStoreCode")))
        return fnFlat(cUnknownOrder, QStringLiteral("주문 정보가 없습니다."));
    const QString progress = baseInfo.value(QStringLiteral("ord_prog_stat_cd")).toString();
    // An order at "40" or "90" takes no more notices and gets 8002, checked before any script is
    // looked at.
    if (progress == QLatin1String("40") || progress == QLatin1String("90"))
        return fnFlat(QStringLiteral("8002"), QStringLiteral("이미 완료되었거나 취소된 주문입니다."));
    // Here a scripted head of "0000" only lets the normal update go on, while any other code is
    // answered flat without changing the order.
    if (const std::optional<TSimReply> script = fnTakeScript(ordNo, QStringLiteral("notice"))) {
        const std::optional<QPair<QString, QString>> head = fnScriptedHead(*script);
        if (!head)
            return *script;
        if (head->first != cOk)
            return fnFlat(head->first, head->second);
    }
    // Writes into the local copy of baseInfo, which is stored back once after the branch.
    const auto set = [&baseInfo](const char* key, const QString& value) {
        baseInfo.insert(QLatin1String(key), value);
    };
    // State 3 sets order progress 30 and delivery 10, and state 7 sets 30 and delivery 03. State 5
    // sets 40 and delivery 20, with cmpt_dttm taken from resultTime stripped of '-', ':' and ' ',
    // so "yyyy-MM-dd HH:mm:ss" becomes "yyyyMMddHHmmss". State 6 only records the extra cooking
    // time.
    if (state == QLatin1String("3")) {
        set("ord_prog_stat_cd", QStringLiteral("30"));
        set("delv_prog_stat_cd", QStringLiteral("10"));
    } else if (state == QLatin1String("5")) {
        set("ord_prog_stat_cd", QStringLiteral("40"));
        set("ord_prog_stat_nm", QStringLiteral("완료"));
        set("delv_prog_stat_cd", QStringLiteral("20"));
        set("cmpt_dttm", request.value(QStringLiteral("resultTime")).toString().remove(QLatin1Char('-'))
                             .remove(QLatin1Char(':')).remove(QLatin1Char(' ')));
    } else if (state == QLatin1String("6")) {
        set("cook_cmpt_add_expt_tm", request.value(QStringLiteral("cook_cmpt_add_expt_tm")).toString());
    } else if (state == QLatin1String("7")) {
        set("ord_prog_stat_cd", QStringLiteral("30"));
        set("delv_prog_stat_cd", QStringLiteral("03"));
    } else {
        set("ord_prog_stat_cd", QStringLiteral("22"));
        set("delv_prog_stat_cd", QStringLiteral("00"));
        // Only the standby release reaches here, since it is the one path whose state is "22"; it
        // sets order progress 22, delivery 00 and the reservation step to the number 1 rather than
        // text.
        baseInfo.insert(QStringLiteral("rsrv_cook_swit_step"), 1);
    }
    found->second.insert(QStringLiteral("baseInfo"), baseInfo);
    return fnFlat(cOk, QStringLiteral("정상 처리되었습니다."));
}
