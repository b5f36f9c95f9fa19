/*
 * Builds the JSON requests for delivery calls, call cancels and delivery-status notices, sends
 * each synchronously through fnExchange, and turns the reply into a TApiResult. The call and the
 * cancel wrap their body in an envelope with an interface code, and they read the reply head
 * before anything else. The status notice is sent flat and reads result_code and result_message at
 * the reply's top level. An empty TApiResult stands for any transport or parse failure, already
 * logged under the caller's tag.
 */
#include "uOnProgressRequests.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

// State code that sends the notice to the reservation standby-release URL instead of the
// status-notice URL.
const QString cStandbyReleaseCode = QStringLiteral("22");
// State code whose notice also carries the order's added cooking minutes.
const QString cAddCookTimeCode = QStringLiteral("6");

// Sends the text and parses the reply; false (logged) when nothing usable came.
bool fnExchange(const QString& ATag, const QString& AUrl, const QString& ARequest, TJson& vReply)
{
    QString replyText;
    // On a transport failure this returns false before any parsing, so vReply is left as the
    // caller made it.
    if (!fnSendJSonObject(AUrl, ARequest, replyText))
        return false;
    return fnParseReply(ATag, replyText, vReply);
}

QString fnBodyText(const TJson& ABody, const char* AKey)
{
    // A missing member reads as an empty string before fnNullToEmpty is applied, so the order
    // fields below are never left unset.
    return fnNullToEmpty(fnMemberText(ABody, AKey).value_or(QString()));
}

} // namespace

TApiResult fnRequestDeliveryCall(const QString& ATag, TOrder& vOrder)
{
    TJson body{{"patsto_no", fnJsonText(vOrder.FPatstoNo)},
               {"ord_dt", fnJsonText(vOrder.FOrdDt)},
               {"ord_no", fnJsonText(vOrder.FOrdNo)},
               {"cook_cmpt_expt_tm", fnJsonText(vOrder.FCookCmptExptTm)},
               {"delv_agnt_cd", fnJsonText(vOrder.FDelvAgentCd)},
               {"pickup_req_tm", fnJsonText(vOrder.FPickupReqTm)},
               {"delv_cmpt_expt_tm", fnJsonText(vOrder.FDelvCmptExptTm)}};
    // Only a robot delivery sends the tray count, written as text like every other member.
    if (vOrder.RbtDelvYN())
        body["tray_count"] = fnJsonText(QString::number(vOrder.FRbtTrayCnt));
    TJson reply;
    if (!fnExchange(ATag, gUrlRequestAgentDeliveryCall.fnGet(),
                    fnJsonToText(fnMakeEnvelope(QStringLiteral("OTSIFFMT0006"), std::move(body))), reply))
        return {};
    const std::optional<TReplyHead> head = fnReadHeadLogged(ATag, reply, false);
    if (!head)
        return {};
    const auto replyBody = reply.find("body");
    // A readable head is not enough: without an object body the order is left unchanged and an
    // empty result is returned.
    if (replyBody == reply.end() || !replyBody->is_object()) {
        prWriteLog(llError, fnLogText(ATag, QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
        return {};
    }
    // The order is updated whatever result code the head carried; only a failed exchange, head or
    // body stops it.
    vOrder.SetOrdProgStatCd(QStringLiteral("20"));
    vOrder.FDeliveryId = fnBodyText(*replyBody, "delivery_id");
    vOrder.FDelvCmptExptTm = fnBodyText(*replyBody, "delv_cmpt_expt_tm");
    vOrder.FDelvProgStatCd = fnBodyText(*replyBody, "delv_prog_stat_cd");
    return {head->FResultCode, head->FResultMsg};
}

TApiResult fnRequestDeliveryCallCancel(const QString& ATag, const TOrder& AOrder)
{
    const TJson body{{"patsto_no", fnJsonText(AOrder.FPatstoNo)},
                     {"ord_dt", fnJsonText(AOrder.FOrdDt)},
                     {"ord_no", fnJsonText(AOrder.FOrdNo)},
                     {"delv_cmpt_expt_tm", fnJsonText(AOrder.FDelvCmptExptTm)}};
    TJson reply;
    if (!fnExchange(ATag, gUrlRequestAgentDeliveryCancel.fnGet(),
                    fnJsonToText(fnMakeEnvelope(QStringLiteral("OTSIFFMT0008"), body)), reply))
        return {};
    const std::optional<TReplyHead> head = fnReadHeadLogged(ATag, reply, false);
    if (!head)
        return {};
    return {head->FResultCode, head->FResultMsg};
}

QString fnDeliveryStatusNoticeText(const TOrder& AOrder, const QString& AStateCode)
{
    TJson notice{{"callBackCode", "02"},
                 {"stateCode", fnJsonText(AStateCode)},
                 {"delivery_id", fnJsonText(AOrder.FDeliveryId)},
                 {"posOrderCode", fnJsonText(AOrder.FOrdNo)},
                 {"posStoreCode", fnJsonText(AOrder.FPatstoNo)}};
    // The added cooking minutes go in only for state code "6". They are inserted before
    // resultTime, so they sit ahead of it in the key order the notice is built in.
    if (AStateCode == cAddCookTimeCode)
        notice["cook_cmpt_add_expt_tm"] = fnJsonText(AOrder.FCookCmptAddExptTm);
    notice["resultTime"] = fnJsonText(fnGetCurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return fnJsonToText(notice);
}

TApiResult fnRequestDeliveryStatusNotice(const QString& ATag, const TOrder& AOrder, const QString& AStateCode)
{
    // Only the exact code "22" picks the standby-release URL; every other code, including an empty
    // one, goes to the status notice.
    const QString url = AStateCode == cStandbyReleaseCode ? gUrlRequestReservedStandbyRelease.fnGet()
                                                          : gUrlRequestDeliveryStatusNotice.fnGet();
    TJson reply;
    if (!fnExchange(ATag, url, fnDeliveryStatusNoticeText(AOrder, AStateCode), reply))
        return {};
    const std::optional<QString> code = fnMemberText(reply, "result_code");
    const std::optional<QString> message = fnMemberText(reply, "result_message");
    // Both members must be present; if either one is missing, the whole reply counts as
    // unreadable.
    if (!code || !message) {
        prWriteLog(llError, fnLogText(ATag, QStringLiteral("응답 전문을 구문 분석하는 동안 오류가 발생했습니다.")));
        return {};
    }
    return {fnNullToEmpty(*code), fnNullToEmpty(*message)};
}
