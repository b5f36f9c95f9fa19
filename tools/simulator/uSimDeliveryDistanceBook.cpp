/*
 * Keeps one delivery-distance record per shop number in a mutex-guarded map and answers the query
 * and change paths from it. fnAnswer checks the envelope and the shop number, hands change
 * requests to fnChange and otherwise returns the stored record, reporting a limit whose end stamp
 * has passed as no limit. fnChange reads the record through fnDistance and writes it back through
 * prSetDistance, and each of these takes the lock on its own. prClear, called by the constructor,
 * reseeds the two demo shops.
 */
#include "uSimDeliveryDistanceBook.h"

#include "tools/simulator/uSimReplies.h"

namespace {

const QString cQueryPath = QStringLiteral("/o2o/shop/pu/requestDeliveryDistanceInfoForPca");
const QString cChangePath = QStringLiteral("/o2o/shop/pu/requestDeliveryDistanceChangeForPca");
const QString cOk = QStringLiteral("0000");
const QString cBadRequest = QStringLiteral("9000");

// The stamp is fixed-width with the most significant field first, so two stamps compare as text in
// time order; fnAnswer relies on this to test whether a limit has ended.
QString fnStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// A limit set at the time for the minutes.
QJsonObject fnLimit(int maximum, const char* reason, int metres, int minutes, const QDateTime& setAt)
{
    // The end stamp is setAt plus minutes*60 seconds; the demo seed of 120 minutes, set 15 minutes
    // back, therefore ends 105 minutes after prClear.
    return QJsonObject{{QStringLiteral("max_delv_dist"), maximum},
                       {QStringLiteral("lmt_set_yn"), QStringLiteral("Y")},
                       {QStringLiteral("delv_dist_chg_rsn_cd"), QLatin1String(reason)},
                       {QStringLiteral("delv_dist_lmt"), metres},
                       {QStringLiteral("lmt_set_minute"), minutes},
                       {QStringLiteral("delv_dist_chg_dttm"), fnStamp(setAt)},
                       {QStringLiteral("delv_dist_end_dttm"), fnStamp(setAt.addSecs(minutes * 60))}};
}

// The form of a record with no limit: only the shop's maximum and "N".
QJsonObject fnNoLimit(int maximum)
{
    return QJsonObject{{QStringLiteral("max_delv_dist"), maximum}, {QStringLiteral("lmt_set_yn"), QStringLiteral("N")}};
}

} // namespace

TSimDeliveryDistanceBook::TSimDeliveryDistanceBook()
{
    prClear();
}

QJsonObject TSimDeliveryDistanceBook::fnDistance(const QString& patStoNo) const
{
    std::lock_guard lock(FMutex);
    const auto found = FBooks.find(patStoNo);
    // An unknown shop gives an empty object, which both fnAnswer and fnChange treat as no such
    // shop.
    return found == FBooks.end() ? QJsonObject() : found->second;
}

void TSimDeliveryDistanceBook::prSetDistance(const QString& patStoNo, const QJsonObject& distance)
{
    std::lock_guard lock(FMutex);
    // Replaces the whole record, so the caller must supply every field.
    FBooks[patStoNo] = distance;
}

void TSimDeliveryDistanceBook::prClear()
{
    std::lock_guard lock(FMutex);
    FBooks.clear();
    // The demo's first shop delivers up to 3 km and has a 2 km limit for
    // bad weather set a quarter of an hour ago; the second one only 1 km.
    FBooks[QStringLiteral("P0001")] = fnLimit(3000, "04", 2000, 120, QDateTime::currentDateTime().addSecs(-15 * 60));
    FBooks[QStringLiteral("P0002")] = fnNoLimit(1000);
}

std::optional<TSimReply> TSimDeliveryDistanceBook::fnAnswer(const TSimRequest& request, const QDateTime& now)
{
    // Other paths are left to other books, which is why this returns nullopt rather than an error.
    if (request.FPath != cQueryPath && request.FPath != cChangePath)
        return std::nullopt;
    const QJsonObject json = request.FJson.object();
    const QJsonObject body = json.value(QStringLiteral("dataBody")).toObject();
    // A bad envelope or a missing shop number gets 9000 before the two paths are told apart, so
    // both paths share this check.
    if (!fnEnvelopeIs(json.value(QStringLiteral("dataHeader")).toObject(), QString()) || !fnHasTexts(body, {"patsto_no"}))
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
    if (request.FPath == cChangePath)
        return fnChange(body, now);
    // The expired case below changes only the reply; the stored record keeps its old limit until a
    // change or prClear.
    const QJsonObject distance = fnDistance(body.value(QStringLiteral("patsto_no")).toString());
    if (distance.isEmpty())
        return fnHeadReply(QStringLiteral("8001"), QStringLiteral("가맹점 정보가 없습니다."));
    // A limit whose period is over is no longer in force.
    if (distance.value(QStringLiteral("lmt_set_yn")).toString() == QLatin1String("Y")
        && distance.value(QStringLiteral("delv_dist_end_dttm")).toString() <= fnStamp(now))
        return fnHeadReply(cOk, QStringLiteral("SUCCESS"), fnNoLimit(distance.value(QStringLiteral("max_delv_dist")).toInt()));
    // A limit still running, or a record with no limit, goes back as stored.
    return fnHeadReply(cOk, QStringLiteral("SUCCESS"), distance);
}

TSimReply TSimDeliveryDistanceBook::fnChange(const QJsonObject& body, const QDateTime& now)
{
    const QString shop = body.value(QStringLiteral("patsto_no")).toString();
    const QString use = body.value(QStringLiteral("lmt_use_yn")).toString();
    const QJsonObject distance = fnDistance(shop);
    // Switching the limit off still needs all the listed fields and "PCA" as chg_by, and an
    // unknown shop is refused here with 9000 rather than the query's 8001.
    if (distance.isEmpty() || !fnHasTexts(body, {"lmt_use_yn", "biz_reg_no", "delv_dist_lmt", "chg_rsn_cd", "delv_dist_lmt_mm", "chg_by"})
        || body.value(QStringLiteral("chg_by")).toString() != QLatin1String("PCA"))
        return fnHeadReply(cBadRequest, QStringLiteral("잘못된 요청입니다."));
    const int maximum = distance.value(QStringLiteral("max_delv_dist")).toInt();
    // Turning the limit off keeps the maximum and answers with both stamps set to now.
    if (use == QLatin1String("N")) {
        prSetDistance(shop, fnNoLimit(maximum));
        return fnHeadReply(cOk, QStringLiteral("SUCCESS"), QJsonObject{{QStringLiteral("delv_dist_chg_dttm"), fnStamp(now)},
                                                                       {QStringLiteral("delv_dist_end_dttm"), fnStamp(now)}});
    }
    bool metresOk = false;
    bool minutesOk = false;
    const int metres = body.value(QStringLiteral("delv_dist_lmt")).toString().toInt(&metresOk);
    const int minutes = body.value(QStringLiteral("delv_dist_lmt_mm")).toString().toInt(&minutesOk);
    const QString reason = body.value(QStringLiteral("chg_rsn_cd")).toString();
    // The limit must lie strictly inside the maximum: for P0001 (3000 m), 2500 is taken but 3000
    // or 0 gets 9100. The same happens for a reason other than "01" or "04", a lmt_use_yn other
    // than Y or N, or minutes of 0 or less.
    if (use != QLatin1String("Y") || !metresOk || !minutesOk || metres <= 0 || metres >= maximum || minutes <= 0
        || (reason != QLatin1String("01") && reason != QLatin1String("04")))
        return fnHeadReply(QStringLiteral("9100"), QStringLiteral("설정할 수 없는 거리입니다."));
    // The reason goes in as Latin-1 bytes because fnLimit takes a C string.
    const QJsonObject limit = fnLimit(maximum, reason.toLatin1().constData(), metres, minutes, now);
    prSetDistance(shop, limit);
    // The reply echoes only the two stamps of the stored limit, so they match what a later query
    // returns.
    return fnHeadReply(cOk, QStringLiteral("SUCCESS"),
                       QJsonObject{{QStringLiteral("delv_dist_chg_dttm"), limit.value(QStringLiteral("delv_dist_chg_dttm"))},
                                   {QStringLiteral("delv_dist_end_dttm"), limit.value(QStringLiteral("delv_dist_end_dttm"))}});
}
