/*
 * Builds sets of demo orders from one model order. Each row of a fixed table becomes a copy of the
 * model whose "baseInfo" is rewritten with the row's number, type, delivery kind, state, agency,
 * robot, test, reservation, ticket and table. Its times are counted back from the given present.
 * fnInProgressOrderSet uses the in-progress table, while fnFinishedOrderSet uses the finished
 * table and then overlays completion or cancel times. Every other part of the model order, such as
 * its menu lists, is copied unchanged into each order.
 */
#include "uSimOrderSet.h"

#include <algorithm>
#include <span>

namespace {

// One order of a set. MinutesAgo places the order time before the present, and Delivery is stored
// as "delv_prog_stat_cd". Ticket and Table are stored as "tckt_no" and "tbl_no". The flags switch
// the agency, robot, test-settlement and reservation fields on.
struct TSetRow
{
    const char* OrdNo;
    const char* Type;      // "01" delivery, "02" packaging, "04" shop meal
    const char* DelvType;  // "01" the shop or an agency, "02" the own fleet
    const char* Progress;  // as stored
    const char* Delivery;
    bool Agency;
    bool Robot;
    bool Test;
    bool Reserve;
    int MinutesAgo;
    const char* Ticket;
    const char* Table;
};

// The in-progress set: its rows vary state, delivery kind and flags, and the output keeps this
// table's order.
const TSetRow cRows[] = {
    {"PS01", "01", "01", "10", "00", false, false, false, false, 1, "", ""},
    {"PS02", "01", "01", "10", "00", false, false, true, false, 2, "", ""},
    {"PS03", "01", "01", "20", "00", false, false, false, false, 6, "", ""},
    {"PS04", "01", "01", "20", "01", true, false, false, false, 8, "", ""},
    {"PS05", "01", "01", "20", "02", true, false, false, false, 12, "", ""},
    {"PS06", "01", "01", "30", "10", true, false, false, false, 30, "", ""},
    {"PS07", "01", "01", "30", "00", false, false, false, false, 45, "", ""},
    {"PS08", "01", "01", "20", "01", true, true, false, false, 9, "", ""},
    {"PS09", "01", "02", "10", "00", false, false, false, false, 3, "", ""},
    {"PS10", "01", "02", "20", "00", false, false, false, false, 7, "", ""},
    {"PS11", "01", "02", "22", "02", true, false, false, false, 14, "", ""},
    {"PS12", "01", "02", "22", "03", true, false, false, false, 25, "", ""},
    {"PS13", "01", "02", "30", "10", true, false, false, false, 28, "", ""},
    {"PS14", "02", "01", "10", "", false, false, false, false, 4, "31", ""},
    {"PS15", "02", "01", "20", "", false, false, false, false, 11, "32", ""},
    {"PS16", "02", "01", "30", "10", false, false, false, false, 22, "33", ""},
    {"PS17", "02", "01", "10", "", false, false, false, true, 5, "34", ""},
    {"PS18", "02", "01", "22", "", false, false, false, true, 40, "35", ""},
    {"PS19", "04", "01", "10", "", false, false, false, false, 2, "", "7"},
    {"PS20", "04", "01", "20", "", false, false, false, false, 16, "", "3"},
    {"PS21", "04", "01", "20", "", false, false, false, true, 50, "", ""},
};

// The finished set holds only states "40" and "90", including a reservation, an own-fleet order
// and a test order.
const TSetRow cFinishedRows[] = {
    {"PF01", "01", "01", "40", "20", false, false, false, false, 90, "", ""},
    {"PF02", "02", "01", "40", "", false, false, false, false, 70, "41", ""},
    {"PF03", "04", "01", "40", "", false, false, false, true, 65, "", "5"},
    {"PF04", "01", "01", "90", "00", false, false, false, false, 55, "", ""},
    {"PF05", "02", "01", "90", "", false, false, false, true, 45, "42", ""},
    {"PF06", "01", "02", "40", "20", true, false, false, false, 80, "", ""},
    {"PF07", "01", "01", "40", "20", false, false, true, false, 35, "", ""},
};

QString fnDate(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyyMMdd"));
}

QString fnTime(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("HHmmss"));
}

QString fnStamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString fnTypeName(const QString& type)
{
    if (type == QLatin1String("01"))
        return QStringLiteral("배달");
    return type == QLatin1String("02") ? QStringLiteral("포장") : QStringLiteral("매장");
}

QJsonObject fnBaseInfo(QJsonObject baseInfo, const TSetRow& row, const QDateTime& now)
{
    const QString type = QString::fromLatin1(row.Type);
    const QString progress = QString::fromLatin1(row.Progress);
    const bool ownFleet = QLatin1String(row.DelvType) == QLatin1String("02");
    // Every order of the set is in today's list, also just after midnight.
    const QDateTime ordered = std::max(now.addSecs(-60 * row.MinutesAgo), now.date().startOfDay());
    // Acceptance is set 30 seconds after the clamped order time. With now at 00:05 and MinutesAgo
    // 30, the order is placed at 00:00 and accepted at 00:00:30.
    const QDateTime accepted = ordered.addSecs(30);
    baseInfo.insert(QStringLiteral("ord_no"), QString::fromLatin1(row.OrdNo));
    // The id is the present's yyMMdd followed by the row number: row "PS01" gets the six date
    // digits plus "PS01".
    baseInfo.insert(QStringLiteral("ord_id"), fnDate(now).mid(2) + QString::fromLatin1(row.OrdNo));
    baseInfo.insert(QStringLiteral("ord_tp_cd"), type);
    baseInfo.insert(QStringLiteral("ord_tp_nm"), fnTypeName(type));
    if (type != QLatin1String("01")) {
        // The model is a delivery order; a packaging or shop-meal order pays no delivery fee.
        const int fee = baseInfo.value(QStringLiteral("delv_fee")).toInt();
        baseInfo.insert(QStringLiteral("delv_fee"), 0);
        baseInfo.insert(QStringLiteral("tot_setl_amt"), baseInfo.value(QStringLiteral("tot_setl_amt")).toInt() - fee);
    }
    baseInfo.insert(QStringLiteral("delv_tp_cd"), QString::fromLatin1(row.DelvType));
    baseInfo.insert(QStringLiteral("ord_dt"), fnDate(ordered));
    baseInfo.insert(QStringLiteral("ord_tm"), fnTime(ordered));
    // The service marks a test order by its settlement date.
    baseInfo.insert(QStringLiteral("setl_dt"), row.Test ? QStringLiteral("99991231") : fnDate(ordered));
    baseInfo.insert(QStringLiteral("setl_tm"), fnTime(ordered));
    baseInfo.insert(QStringLiteral("ord_prog_stat_cd"), progress);
    // A waiting order ("10") has no acceptance time, cooking time or delivery estimate. The
    // delivery estimate is also left empty for every non-delivery type.
    const bool waiting = progress == QLatin1String("10");
    baseInfo.insert(QStringLiteral("acpt_dt"), waiting ? QString() : fnDate(accepted));
    baseInfo.insert(QStringLiteral("acpt_tm"), waiting ? QString() : fnTime(accepted));
    baseInfo.insert(QStringLiteral("delv_prog_stat_cd"), QString::fromLatin1(row.Delivery));
    baseInfo.insert(QStringLiteral("delv_agnt_cd"), row.Agency ? QStringLiteral("10002") : QString());
    baseInfo.insert(QStringLiteral("delv_agnt_nm"), row.Agency ? QStringLiteral("한빛배달대행") : QString());
    baseInfo.insert(QStringLiteral("robot_delv_patsto_yn"), row.Robot ? QStringLiteral("1") : QStringLiteral("0"));
    baseInfo.insert(QStringLiteral("robot_nm"), row.Robot ? QStringLiteral("딜리봇 3호") : QString());
    baseInfo.insert(QStringLiteral("robot_poi_nm"), row.Robot ? QStringLiteral("B동 1층 로비") : QString());
    baseInfo.insert(QStringLiteral("cook_cmpt_expt_tm"), waiting ? QString() : QStringLiteral("20"));
    baseInfo.insert(QStringLiteral("delv_cmpt_expt_tm"),
                    waiting || type != QLatin1String("01") ? QString() : QStringLiteral("40"));
    baseInfo.insert(QStringLiteral("od_cook_cmpt_expt_tm"), ownFleet ? QStringLiteral("20") : QString());
    // States are compared as strings, which orders these two-digit codes numerically: "22", "30",
    // "40" and "90" pass, while "10" and "20" do not.
    baseInfo.insert(QStringLiteral("od_rider_allot_dttm"),
                    ownFleet && progress >= QLatin1String("22") ? fnStamp(now.addSecs(-180)) : QString());
    // Own-fleet pickup is 2 minutes in the past for rows older than 20 minutes and 5 minutes ahead
    // otherwise. PS11 (14 minutes) gets now plus 5 minutes, and PS12 (25) gets now minus 2
    // minutes.
    baseInfo.insert(QStringLiteral("od_delv_pickup_expt_dttm"),
                    ownFleet && progress >= QLatin1String("22") ? fnStamp(now.addSecs(row.MinutesAgo > 20 ? -120 : 300))
                                                                : QString());
    // Only own-fleet rows in state "30" get a delivery start 4 minutes ago and an expected
    // completion 15 minutes ahead.
    baseInfo.insert(QStringLiteral("od_delv_sta_dttm"),
                    ownFleet && progress == QLatin1String("30") ? fnStamp(now.addSecs(-240)) : QString());
    baseInfo.insert(QStringLiteral("od_delv_cmpt_expt_dttm"),
                    ownFleet && progress == QLatin1String("30") ? fnStamp(now.addSecs(900)) : QString());
    baseInfo.insert(QStringLiteral("delv_pickup_expt_tm"),
                    !ownFleet && row.Agency ? now.addSecs(600).toString(QStringLiteral("HH:mm")) : QString());
    baseInfo.insert(QStringLiteral("rsrv_yn"), row.Reserve ? QStringLiteral("1") : QStringLiteral("0"));
    // Reservations are set 90 minutes after the present, and only shop-meal reservations get a
    // visitor count of 4.
    const QDateTime reserved = now.addSecs(90 * 60);
    baseInfo.insert(QStringLiteral("rsrv_dt"), row.Reserve ? fnDate(reserved) : QString());
    baseInfo.insert(QStringLiteral("rsrv_tm"), row.Reserve ? fnTime(reserved) : QString());
    baseInfo.insert(QStringLiteral("rsrv_visi_pepl_cnt"), row.Reserve && type == QLatin1String("04") ? 4 : 0);
    baseInfo.insert(QStringLiteral("tckt_no"), QString::fromLatin1(row.Ticket));
    baseInfo.insert(QStringLiteral("tbl_no"), QString::fromLatin1(row.Table));
    return baseInfo;
}

// A finished or cancelled order: its time 20 (finished) or 10 (cancelled)
// minutes after the order, and a reservation for 40 minutes after it.
QJsonObject fnFinishedBaseInfo(QJsonObject baseInfo, const TSetRow& row, const QDateTime& now)
{
    // This uses the same clamped order time as fnBaseInfo, so both functions agree on it.
    const QDateTime ordered = std::max(now.addSecs(-60 * row.MinutesAgo), now.date().startOfDay());
    const bool cancelled = QLatin1String(row.Progress) == QLatin1String("90");
    // The end is capped at the present. With now at 00:10 and MinutesAgo 90, the order clamps to
    // 00:00, and a finished end of 00:20 is cut to 00:10.
    const QDateTime ended = std::min(ordered.addSecs(cancelled ? 600 : 1200), now);
    baseInfo.insert(QStringLiteral("ord_prog_stat_nm"), cancelled ? QStringLiteral("취소") : QStringLiteral("완료"));
    baseInfo.insert(QStringLiteral("cmpt_dttm"), cancelled ? QString() : fnStamp(ended));
    baseInfo.insert(QStringLiteral("cncl_dttm"), cancelled ? fnStamp(ended) : QString());
    baseInfo.insert(QStringLiteral("ord_cncl_rsn"),
                    cancelled ? QStringLiteral("고객님 요청으로 주문이 취소되었어요.") : QString());
    // This replaces the reservation time fnBaseInfo set 90 minutes after the present, keeping it
    // relative to the order instead.
    if (row.Reserve) {
        const QDateTime reserved = ordered.addSecs(40 * 60);
        baseInfo.insert(QStringLiteral("rsrv_dt"), fnDate(reserved));
        baseInfo.insert(QStringLiteral("rsrv_tm"), fnTime(reserved));
    }
    // Own-fleet rows get a delivery start 15 minutes before the end.
    if (QLatin1String(row.DelvType) == QLatin1String("02"))
        baseInfo.insert(QStringLiteral("od_delv_sta_dttm"), fnStamp(ended.addSecs(-900)));
    return baseInfo;
}

// Each row starts from a fresh copy of the model's "baseInfo", so rows never see each other's
// changes. The finished overlay is applied on top of the in-progress fields, not instead of them.
QJsonArray fnOrderSet(const QJsonObject& model, const QDateTime& now, std::span<const TSetRow> rows, bool finished)
{
    QJsonArray orders;
    for (const TSetRow& row : rows) {
        QJsonObject order = model;
        QJsonObject baseInfo = fnBaseInfo(model.value(QStringLiteral("baseInfo")).toObject(), row, now);
        order.insert(QStringLiteral("baseInfo"), finished ? fnFinishedBaseInfo(baseInfo, row, now) : baseInfo);
        orders.append(order);
    }
    return orders;
}

} // namespace

QJsonArray fnFinishedOrderSet(const QJsonObject& model, const QDateTime& now)
{
    // Finished rows also pass through fnBaseInfo, so an own-fleet row gets rider and pickup times,
    // since "40" and "90" compare above "22".
    return fnOrderSet(model, now, cFinishedRows, true);
}

QJsonArray fnInProgressOrderSet(const QJsonObject& model, const QDateTime& now)
{
    return fnOrderSet(model, now, cRows, false);
}
