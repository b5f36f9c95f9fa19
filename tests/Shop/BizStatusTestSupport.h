#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "Agent/Shop/uBizStatus.h"
#include "Agent/Shop/uBizStatusRestart.h"

// Shops, replies and a recording sender for the business-status tests.

inline TShopSaleInfo fnShop(const QString& no, const QString& stat, const QString& reason, const QString& stopTime)
{
    TShopSaleInfo shop;
    shop.PatstoNo = no;
    shop.PatstoNm = QStringLiteral("가게 ") + no;
    shop.PatstoExpsStopYn = QStringLiteral("0");
    shop.DisableYn = QStringLiteral("0");
    shop.PatstoBizStatCd = stat;
    shop.PatstoBizStopRsnCd = reason;
    shop.DelvSvcYn = QStringLiteral("1");
    shop.DelvOrdPosbYn = stat == QLatin1String("01") ? QStringLiteral("1") : QStringLiteral("0");
    shop.PckgSvcYn = QStringLiteral("1");
    shop.PckgOrdPosbYn = QStringLiteral("9");
    shop.StoSvcYn = QStringLiteral("0");
    shop.StoOrdPosbYn = QStringLiteral("0");
    shop.PatstoBizStopTime = stopTime;
    return shop;
}

inline QString fnListReply(const TShopSaleInfoList& shops, const QString& code = QStringLiteral("000"))
{
    QJsonArray list;
    for (const TShopSaleInfo& shop : shops)
        list.append(QJsonObject{{QStringLiteral("patsto_no"), shop.PatstoNo},
                                {QStringLiteral("patsto_nm"), shop.PatstoNm},
                                {QStringLiteral("patsto_exps_stop_yn"), shop.PatstoExpsStopYn},
                                {QStringLiteral("patsto_exps_stop_rsn_nm"), shop.PatstoExpsStopRsnNm},
                                {QStringLiteral("disable_yn"), shop.DisableYn},
                                {QStringLiteral("patsto_biz_stat_cd"), shop.PatstoBizStatCd},
                                {QStringLiteral("patsto_biz_stop_rsn_cd"), shop.PatstoBizStopRsnCd},
                                {QStringLiteral("delv_svc_yn"), shop.DelvSvcYn},
                                {QStringLiteral("delv_ord_posb_yn"), shop.DelvOrdPosbYn},
                                {QStringLiteral("pckg_svc_yn"), shop.PckgSvcYn},
                                {QStringLiteral("pckg_ord_posb_yn"), shop.PckgOrdPosbYn},
                                {QStringLiteral("sto_svc_yn"), shop.StoSvcYn},
                                {QStringLiteral("sto_ord_posb_yn"), shop.StoOrdPosbYn},
                                {QStringLiteral("patsto_biz_stop_time"), shop.PatstoBizStopTime}});
    const QJsonObject reply{{QStringLiteral("head"), QJsonObject{{QStringLiteral("result"), QString()},
                                                                 {QStringLiteral("resultCode"), code},
                                                                 {QStringLiteral("resultMsg"), QStringLiteral("OK")}}},
                            {QStringLiteral("body"), QJsonObject{{QStringLiteral("bizStat_list"), list}}}};
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

inline const QString cSaved = QStringLiteral(R"({"head":{"result":"SUCCESS","resultCode":"000","resultMsg":"OK"}})");
inline const QString cRefused = QStringLiteral(R"({"head":{"result":"FAIL","resultCode":"900","resultMsg":"NO"}})");

// A sender that records every request and answers from a script, the
// last answer standing.
class TRecordingSender
{
public:
    TJsonSend fnSend()
    {
        return [this](const QString&, const QString& request, QString& reply) {
            FRequests.append(QJsonDocument::fromJson(request.toUtf8()).object());
            const QString answer = FReplies.size() > 1 ? FReplies.takeFirst() : FReplies.value(0);
            if (answer.isNull())
                return false;
            reply = answer;
            return true;
        };
    }
    // The shops of the n-th request's change list.
    QJsonArray fnChangeList(int index) const
    {
        return FRequests.value(index).value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("bizStat_list")).toArray();
    }

    QList<QJsonObject> FRequests;
    QStringList FReplies;
};

