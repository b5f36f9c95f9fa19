/*
 * Holds the demo business's shop status list and answers the list and change requests from it.
 * fnAnswer checks the envelope, then either returns the whole list or applies each change record
 * to the shop with the same patsto_no and queues one change notice for the sending device.
 * fnTakePushes hands out and clears that queue. fnSetStatus changes a shop directly and queues
 * nothing, and every public method except the static fnNotice takes FMutex.
 */
#include "uSimBizStatusBook.h"

#include <QJsonDocument>

#include "tools/simulator/uSimReplies.h"

namespace {

const QString cListPath = QStringLiteral("/o2o/shop/sh/requestQryBizStatListPca");
const QString cChangePath = QStringLiteral("/o2o/shop/sh/requestChgBizStatListPca");
const QString cChangeCode = QStringLiteral("OTSIFFMT1001");
// These are the only fields a change request may alter; any other key in a record is ignored.
const char* const cChangeKeys[] = {"patsto_biz_stat_cd", "patsto_biz_stop_rsn_cd", "delv_ord_posb_yn",
                                    "pckg_ord_posb_yn",   "sto_ord_posb_yn",        "patsto_biz_stop_time"};

QJsonObject fnShop(const char* no, const char* name, const char* stat, const char* reason, const char* channels,
                   const char* exps = "0", const char* expsReason = "", const char* disable = "0")
{
    // channels: service and order-possible code of delivery, packaging, eat-in.
    const auto at = [channels](int i) { return QString(QLatin1Char(channels[i])); };
    return QJsonObject{{QStringLiteral("patsto_no"), QLatin1String(no)},
                       {QStringLiteral("patsto_nm"), QString::fromUtf8(name)},
                       {QStringLiteral("patsto_exps_stop_yn"), QLatin1String(exps)},
                       {QStringLiteral("patsto_exps_stop_rsn_nm"), QString::fromUtf8(expsReason)},
                       {QStringLiteral("disable_yn"), QLatin1String(disable)},
                       {QStringLiteral("patsto_biz_stat_cd"), QLatin1String(stat)},
                       {QStringLiteral("patsto_biz_stop_rsn_cd"), QLatin1String(reason)},
                       {QStringLiteral("delv_svc_yn"), at(0)},
                       {QStringLiteral("delv_ord_posb_yn"), at(1)},
                       {QStringLiteral("pckg_svc_yn"), at(2)},
                       {QStringLiteral("pckg_ord_posb_yn"), at(3)},
                       {QStringLiteral("sto_svc_yn"), at(4)},
                       {QStringLiteral("sto_ord_posb_yn"), at(5)},
                       {QStringLiteral("patsto_biz_stop_time"), QString()}};
}

QJsonArray fnDefaultShops()
{
    return {fnShop("P0001", "포카니 본점", "01", "00", "111111"),
            fnShop("P0002", "포카니 2호점", "01", "00", "111900"),
            fnShop("P0003", "포카니 3호점", "01", "00", "111100", "1", "영업신고증 확인 중"),
            fnShop("P0004", "포카니 4호점", "03", "07", "101000", "0", "", "1")};
}

} // namespace

TSimBizStatusBook::TSimBizStatusBook()
    : FShops(fnDefaultShops())
{
}

std::optional<TSimReply> TSimBizStatusBook::fnAnswer(const TSimRequest& request)
{
    // Paths are checked before the body is read, so requests for other paths cost no parsing and
    // no lock.
    if (request.FPath != cListPath && request.FPath != cChangePath)
        return std::nullopt;
    const QJsonObject header = request.FJson.object().value(QStringLiteral("dataHeader")).toObject();
    const QJsonObject body = request.FJson.object().value(QStringLiteral("dataBody")).toObject();
    std::lock_guard lock(FMutex);
    if (request.FPath == cListPath) {
        // The list request needs an envelope with an empty service code; this book answers with
        // three-digit result codes.
        if (!fnEnvelopeIs(header, QString()) || !fnHasTexts(body, {"biz_reg_no", "sotid"}))
            return fnHeadReply(QStringLiteral("900"), QStringLiteral("잘못된 요청입니다."));
        return fnHeadReply(QStringLiteral("000"), QStringLiteral("OK"), QJsonObject{{QStringLiteral("bizStat_list"), FShops}});
    }
    const QJsonArray list = body.value(QStringLiteral("bizStat_list")).toArray();
    // An empty or missing bizStat_list is rejected, as is a header missing the device or requester
    // id.
    if (!fnEnvelopeIs(header, cChangeCode) || list.isEmpty() || !fnHasTexts(header, {"bizid_MacAddress", "req_bizid"}))
        return fnHeadReply(QStringLiteral("900"), QStringLiteral("잘못된 요청입니다."));
    for (const QJsonValue& value : list) {
        const QJsonObject change = value.toObject();
        // Every shop is compared, not just the first match. A record with an unknown patsto_no
        // changes nothing, and the request still succeeds.
        for (QJsonValueRef shop : FShops) {
            QJsonObject held = shop.toObject();
            if (held.value(QStringLiteral("patsto_no")) != change.value(QStringLiteral("patsto_no")))
                continue;
            // Only string values are copied, so a null or a number in a record leaves that field
            // as it was.
            for (const char* key : cChangeKeys)
                if (change.value(QLatin1String(key)).isString())
                    held.insert(QLatin1String(key), change.value(QLatin1String(key)));
            // Assigning through the reference writes the edited copy back into FShops; toObject
            // alone gives a detached copy.
            shop = held;
        }
    }
    const QString device = header.value(QStringLiteral("bizid_MacAddress")).toString();
    // One notice is queued per request, however many records it has, addressed to "/topic/"
    // followed by the sending device's id.
    FPushes.append({QStringLiteral("/topic/") + device, fnNotice(device, header.value(QStringLiteral("req_bizid")).toString())});
    return fnHeadReply(QStringLiteral("000"), QStringLiteral("OK"), QJsonObject(), QStringLiteral("SUCCESS"));
}

bool TSimBizStatusBook::fnSetStatus(const QString& patstoNo, const QString& stat, const QString& reason,
                                    const QString& stopTime)
{
    std::lock_guard lock(FMutex);
    for (QJsonValueRef shop : FShops) {
        QJsonObject held = shop.toObject();
        if (held.value(QStringLiteral("patsto_no")).toString() != patstoNo)
            continue;
        // Only "01" opens the order channels; any other status closes them.
        const bool open = stat == QLatin1String("01");
        held.insert(QStringLiteral("patsto_biz_stat_cd"), stat);
        held.insert(QStringLiteral("patsto_biz_stop_rsn_cd"), reason);
        held.insert(QStringLiteral("patsto_biz_stop_time"), stopTime);
        for (const char* channel : {"delv", "pckg", "sto"}) {
            const QString svc = QLatin1String(channel) + QStringLiteral("_svc_yn");
            const QString posb = QLatin1String(channel) + QStringLiteral("_ord_posb_yn");
            // A channel is touched only when it is offered and its order-possible code is not "9".
            // For example, P0004 ("101000") set to "01" gets "1" for delivery and packaging, while
            // eat-in stays "0".
            if (held.value(svc).toString() == QLatin1String("1") && held.value(posb).toString() != QLatin1String("9"))
                held.insert(posb, open ? QStringLiteral("1") : QStringLiteral("0"));
        }
        shop = held;
        // Stops at the first shop with that number and queues no push; a caller that wants the
        // device's notice builds it with fnNotice.
        return true;
    }
    return false;
}

QByteArray TSimBizStatusBook::fnNotice(const QString& device, const QString& reqBizId)
{
    const QJsonObject notice{{QStringLiteral("dataHeader"), QJsonObject{{QStringLiteral("serviceCode"), cChangeCode},
                                                                        {QStringLiteral("bizid_MacAddress"), device},
                                                                        {QStringLiteral("req_bizid"), reqBizId}}},
                             {QStringLiteral("dataBody"), QJsonObject()}};
    // The notice is compact JSON, the same form that is queued in FPushes.
    return QJsonDocument(notice).toJson(QJsonDocument::Compact);
}

QJsonArray TSimBizStatusBook::fnShops() const
{
    std::lock_guard lock(FMutex);
    return FShops;
}

QList<QPair<QString, QByteArray>> TSimBizStatusBook::fnTakePushes()
{
    QList<QPair<QString, QByteArray>> owed;
    std::lock_guard lock(FMutex);
    // Swapping under the lock empties the queue, so each notice is handed out only once.
    owed.swap(FPushes);
    return owed;
}
