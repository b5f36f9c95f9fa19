#include "uOrderAccept.h"

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cTag = QStringLiteral("uCommon.fnAcceptOrder");
const QString cOk = QStringLiteral("0000");
const QString cAgencyNotCalled = QStringLiteral("9986");

void prMarkAccepted(TOrder& order, const QString& resultCode, const QString& deliveryId,
                    const QString& delvCmptExptTm, int8_t autoSwitchTime)
{
    order.FDeliveryId = deliveryId;
    order.FDelvCmptExptTm = delvCmptExptTm;
    const QDateTime now = fnGetCurrentDateTime();
    order.FAcptDt = now.toString(QStringLiteral("yyyyMMdd"));
    order.FAcptTm = now.toString(QStringLiteral("HHmmss"));
    order.SetOrdProgStatCd(QStringLiteral("20"));
    order.FDelvProgStatCd = QStringLiteral("00");
    if (order.FRsrvYN) {
        const QDateTime reserveTime = order.ReserveTime();
        if (reserveTime.isValid())
            order.FRsrvCookSwitTm = reserveTime.addSecs(-60LL * autoSwitchTime).toString(QStringLiteral("HHmmss"));
    }
    if (resultCode == cOk && !order.FDelvAgentCd.isEmpty())
        order.FDelvProgStatCd = QStringLiteral("01");
    // The service's own notice of this acceptance may never come (a push
    // outage drops it): the store prints the slips when it takes the order.
    order.FReceiptsOwedYN = true;
}

} // namespace

TApiResult fnAcceptOrder(TOrder& order)
{
    const TPrepareTimes times = fnStorePrepareTimes();
    const int8_t autoSwitchTime = times.FAutoSwitchTime;
    const TCompletionMinutes minutes = fnCompletionMinutes(order, times);
    // Shop meals of a shop-meal store always get an hour.
    const bool shopMealStore = gShopMealSpclStoYN.load() && order.FOrdTpCd == QLatin1String("04");
    order.FCookCmptExptTm = QString::number(shopMealStore ? 60 : minutes.FCook);
    order.FDelvCmptExptTm = QString::number(minutes.FDelivery);

    const TJson request = fnMakeEnvelope(QStringLiteral("OTSIFFMT0005"),
                                         TJson{{"patsto_no", fnJsonText(order.FPatstoNo)},
                                               {"ord_dt", fnJsonText(order.FOrdDt)},
                                               {"ord_no", fnJsonText(order.FOrdNo)},
                                               {"ord_tp_cd", fnJsonText(order.FOrdTpCd)},
                                               {"cncl_yn", "0"},
                                               {"cook_cmpt_expt_tm", fnJsonText(order.FCookCmptExptTm)},
                                               {"delv_cmpt_expt_tm", fnJsonText(order.FDelvCmptExptTm)},
                                               {"delv_agnt_cd", fnJsonText(order.FDelvAgentCd)},
                                               {"acpt_chan_div_cd", "03"},
                                               {"rsrv_cook_swit_tm", static_cast<int32_t>(autoSwitchTime)}});
    const QString url = order.OwnerDelvYN() ? gUrlRequestPokaDelvOrderAccept.fnGet() : gUrlRequestOrderAccept.fnGet();
    QString replyText;
    TJson reply;
    if (!fnSendJSonObject(url, fnJsonToText(request), replyText) || !fnParseReply(cTag, replyText, reply))
        return {};
    const std::optional<TReplyHead> head = fnReadHeadLogged(cTag, reply, false);
    if (!head)
        return {};
    const TApiResult result{head->FResultCode, head->FResultMsg};
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object()) {
        prWriteLog(llError, fnLogText(cTag, QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다.")));
        return result;
    }
    const QString deliveryId = fnNullToEmpty(fnMemberText(*body, "delivery_id").value_or(QString()));
    QString delvCmptExptTm = fnNullToEmpty(fnMemberText(*body, "delv_cmpt_expt_tm").value_or(QString()));
    if (delvCmptExptTm.isEmpty())
        delvCmptExptTm = order.FDelvCmptExptTm;
    if (fnIsAcceptedCode(result.FCode))
        prMarkAccepted(order, result.FCode, deliveryId, delvCmptExptTm, autoSwitchTime);
    return result;
}

bool fnIsAcceptedCode(const QString& code)
{
    return code == cOk || code == cAgencyNotCalled;
}

bool fnIsAgencyNotCalledCode(const QString& code)
{
    return code == cAgencyNotCalled;
}

QString fnDeliveryCallErrorText(const QString& resultMsg)
{
    return resultMsg + QStringLiteral("/") + QStringLiteral("주문접수만 진행합니다.\r\n배달 대행을 수동으로 호출해 주세요.");
}
