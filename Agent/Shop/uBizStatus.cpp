#include "uBizStatus.h"

#include <array>

#include "Agent/Common/uCommon.h"
#include "Agent/Server/uServiceReply.h"

namespace {

const QString cStopTimeAll = QStringLiteral("계속 중지");
const QString cStopTimeNoAccept = QStringLiteral("주문 미접수");
const QString cNoStopTime = QStringLiteral("-");
constexpr int32_t cPauseTimeCount = 10;
constexpr int64_t cPauseStepSeconds = 1800;

struct TShopKey
{
    const char* FKey;
    QString TShopSaleInfo::*FField;
};

// The reply keys in the order of the record's fields.
const std::array<TShopKey, 14> cShopKeys = {{
    {"patsto_no", &TShopSaleInfo::PatstoNo},
    {"patsto_nm", &TShopSaleInfo::PatstoNm},
    {"patsto_exps_stop_yn", &TShopSaleInfo::PatstoExpsStopYn},
    {"patsto_exps_stop_rsn_nm", &TShopSaleInfo::PatstoExpsStopRsnNm},
    {"disable_yn", &TShopSaleInfo::DisableYn},
    {"patsto_biz_stat_cd", &TShopSaleInfo::PatstoBizStatCd},
    {"patsto_biz_stop_rsn_cd", &TShopSaleInfo::PatstoBizStopRsnCd},
    {"delv_svc_yn", &TShopSaleInfo::DelvSvcYn},
    {"delv_ord_posb_yn", &TShopSaleInfo::DelvOrdPosbYn},
    {"pckg_svc_yn", &TShopSaleInfo::PckgSvcYn},
    {"pckg_ord_posb_yn", &TShopSaleInfo::PckgOrdPosbYn},
    {"sto_svc_yn", &TShopSaleInfo::StoSvcYn},
    {"sto_ord_posb_yn", &TShopSaleInfo::StoOrdPosbYn},
    {"patsto_biz_stop_time", &TShopSaleInfo::PatstoBizStopTime},
}};

struct TChannelFields
{
    QString TShopSaleInfo::*FSvc;
    QString TShopSaleInfo::*FPosb;
};

const std::array<TChannelFields, bcCount> cChannels = {{
    {&TShopSaleInfo::DelvSvcYn, &TShopSaleInfo::DelvOrdPosbYn},
    {&TShopSaleInfo::PckgSvcYn, &TShopSaleInfo::PckgOrdPosbYn},
    {&TShopSaleInfo::StoSvcYn, &TShopSaleInfo::StoOrdPosbYn},
}};

bool fnStoppedAndEnabled(const TShopSaleInfo& shop)
{
    return fnShopEnabled(shop) && shop.PatstoBizStatCd != cBizStatOpen;
}

} // namespace

const QString& fnChannelSvc(const TShopSaleInfo& shop, TBizChannel channel)
{
    return shop.*(cChannels[size_t(channel)].FSvc);
}

QString& fnChannelPosb(TShopSaleInfo& shop, TBizChannel channel)
{
    return shop.*(cChannels[size_t(channel)].FPosb);
}

const QString& fnChannelPosb(const TShopSaleInfo& shop, TBizChannel channel)
{
    return shop.*(cChannels[size_t(channel)].FPosb);
}

bool fnChannelSwitchable(const TShopSaleInfo& shop, TBizChannel channel)
{
    return fnChannelSvc(shop, channel) == cYes && fnChannelPosb(shop, channel) != cOrdPosbFixed;
}

bool fnReadBizStatList(const TJson& reply, TShopSaleInfoList& list, QString& error)
{
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object()) {
        error = QStringLiteral("body");
        return false;
    }
    const auto elements = body->find("bizStat_list");
    if (elements == body->end() || !elements->is_array()) {
        error = QStringLiteral("bizStat_list");
        return false;
    }
    TShopSaleInfoList read;
    for (const TJson& element : *elements) {
        TShopSaleInfo shop;
        for (const TShopKey& key : cShopKeys) {
            const std::optional<QString> text = fnMemberText(element, key.FKey);
            if (!text) {
                error = QString::fromLatin1(key.FKey);
                return false;
            }
            shop.*(key.FField) = fnNullToEmpty(*text);
        }
        read.append(shop);
    }
    list = read;
    return true;
}

void prApplyExposureRule(TShopSaleInfoList& list)
{
    for (TShopSaleInfo& shop : list)
        if (shop.PatstoExpsStopYn == cYes)
            shop.DisableYn = cYes;
}

bool fnShopEnabled(const TShopSaleInfo& shop)
{
    return shop.DisableYn != cYes;
}

std::optional<int32_t> fnShopStatusCode(const TShopSaleInfo& shop)
{
    if (shop.PatstoBizStatCd == cBizStatOpen)
        return 0;
    bool ok = false;
    const int32_t code = shop.PatstoBizStopRsnCd.trimmed().toInt(&ok);
    return ok ? std::optional<int32_t>(code) : std::nullopt;
}

int32_t fnRepresentativeCode(const TShopSaleInfoList& list, const QString& rpsntPatstoNo)
{
    for (const TShopSaleInfo& shop : list)
        if (shop.PatstoNo == rpsntPatstoNo)
            return fnShopStatusCode(shop).value_or(1);
    return 0;
}

void prApplyStatusRule(TShopSaleInfo& shop, const QString& status)
{
    const bool open = status == cBizStatOpen;
    shop.PatstoBizStatCd = status;
    for (int32_t channel = 0; channel < bcCount; ++channel)
        if (fnChannelSwitchable(shop, TBizChannel(channel)))
            fnChannelPosb(shop, TBizChannel(channel)) = open ? cOrdPosbTaking : cOrdPosbStopped;
    shop.PatstoBizStopRsnCd = open ? cStopReasonReopen : cStopReasonOwner;
}

void prApplyRestart(TShopSaleInfo& shop)
{
    // A forced stop or a hidden shop is not this program's to reopen.
    if (shop.PatstoBizStatCd != cBizStatStopped || !fnShopEnabled(shop))
        return;
    shop.PatstoBizStatCd = cBizStatOpen;
    for (int32_t channel = 0; channel < bcCount; ++channel)
        if (fnChannelSwitchable(shop, TBizChannel(channel)))
            fnChannelPosb(shop, TBizChannel(channel)) = cOrdPosbTaking;
    shop.PatstoBizStopRsnCd.clear();
    shop.PatstoBizStopTime.clear();
}

QString fnStopTimeText(const QString& stopTime)
{
    return stopTime.mid(8, 2) + QStringLiteral("시 ") + stopTime.mid(10, 2) + QStringLiteral("분 까지");
}

QString fnRowStopTimeText(const TShopSaleInfo& shop)
{
    if (shop.DisableYn != QLatin1String("0") || shop.PatstoBizStatCd != cBizStatStopped)
        return QString();
    if (!shop.PatstoBizStopTime.isEmpty())
        return fnStopTimeText(shop.PatstoBizStopTime);
    return shop.PatstoBizStopRsnCd == cStopReasonNoAccept ? cStopTimeNoAccept : cStopTimeAll;
}

QString fnCommonStopText(const TShopSaleInfoList& list)
{
    std::optional<QString> common;
    for (const TShopSaleInfo& shop : list) {
        if (!fnStoppedAndEnabled(shop))
            continue;
        const QString time = shop.PatstoBizStopTime.isEmpty() ? cNoStopTime : shop.PatstoBizStopTime;
        if (common && *common != time)
            return QString();
        common = time;
    }
    if (!common)
        return QString();
    return *common == cNoStopTime ? cStopTimeAll : fnStopTimeText(*common);
}

bool fnAnyEnabledShopOpen(const TShopSaleInfoList& list)
{
    for (const TShopSaleInfo& shop : list)
        if (fnShopEnabled(shop) && shop.PatstoBizStatCd == cBizStatOpen)
            return true;
    return false;
}

QList<QDateTime> fnPauseTimeList(const QDateTime& now)
{
    const QDateTime next = now.addSecs(60);
    QDateTime first(next.date(), QTime(next.time().hour(), 0));
    const int minute = next.time().minute();
    if (minute <= 20)
        first = first.addSecs(30 * 60);
    else if (minute <= 50)
        first = first.addSecs(60 * 60);
    else
        first = first.addSecs(90 * 60);
    QList<QDateTime> times;
    for (int32_t i = 0; i < cPauseTimeCount; ++i)
        times.append(first.addSecs(i * cPauseStepSeconds));
    return times;
}

QString fnPauseTimeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool fnPauseTimeOffered(const QString& selectTime, const QDateTime& now)
{
    const QList<QDateTime> times = fnPauseTimeList(now);
    for (const QDateTime& time : times)
        if (fnPauseTimeText(time) == selectTime)
            return true;
    return false;
}
