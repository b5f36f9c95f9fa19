/*
 * Builds the completed-order list reply. fnOrderCompleteRow flattens one book order's "baseInfo"
 * into a list row. fnOrderCompleteSamples writes a fixed table of sample rows stamped with the
 * asked day. fnOrderCompleteBody gathers the book's finished and cancelled orders of that day,
 * appends the samples and then narrows every row by order id. Nothing is kept between calls: each
 * reply is built only from the passed map and day.
 */
#include "uSimOrderComplete.h"

#include <QDateTime>

namespace {

QString fnText(const QJsonObject& object, const char* key)
{
    // A missing key or a non-string value yields an empty string, so callers compare against ""
    // rather than checking for presence.
    return object.value(QLatin1String(key)).toString();
}

// The first menu's name, with the count of the others.
QString fnOrderContents(const QJsonObject& order)
{
    // Grouped lines contribute every name in their "menus" and plain lines their own name. Names
    // A, B and C give "A 외 2건", and a single name is returned as it is.
    QStringList names;
    for (const QJsonValue& line : order.value(QStringLiteral("list01")).toArray()) {
        const QJsonObject menu = line.toObject();
        if (menu.contains(QStringLiteral("menus"))) {
            for (const QJsonValue& grouped : menu.value(QStringLiteral("menus")).toArray())
                names << fnText(grouped.toObject(), "menu_nm");
        } else {
            names << fnText(menu, "menu_nm");
        }
    }
    // An order with no menus at all gives empty contents rather than a formatted string.
    if (names.isEmpty())
        return QString();
    return names.size() == 1 ? names.first() : QStringLiteral("%1 외 %2건").arg(names.first()).arg(names.size() - 1);
}

// One sample row as fixed text. The null pointers of the annotated fields choose between an absent
// key, a JSON null and a string.
struct TSample
{
    const char* FOrdId;
    const char* FType;
    const char* FTypeName;
    const char* FProgress;
    const char* FReservation;  // nullptr: missing; "null": JSON null
    const char* FDelvType;     // nullptr: JSON null
    const char16_t* FContents;
    const char* FTime;         // the time part of "ord_dttm"
    double FAmount;
};

const TSample cSamples[] = {
    {"S0001", "01", "배달", "40", "0", "02", u"김치찌개 외 1건", " 11:20:00", 18000},
    {"S0002", "01", "배달", "40", "0", nullptr, u"된장찌개", " 11:40:00", 9000},
    {"S0003", "01", "배달", "90", nullptr, "01", u"비빔밥 외 2건", " 12:05:00", 27000},
    {"S0004", "02", "포장", "40", "1", "", u"가나다라마바사아자차카타파하가", " 12:30:00", 15000},
    {"S0005", "02", "포장", "40", "null", "", u"가나다라마바사아자차카타파하가나", " 12:45:00", 16000},
    {"S0006", "02", "포장", "90", "0", "", u"떡볶이", " 13:00:00", 6000},
    {"S0007", "04", "매장", "40", "1", "", u"정식 2인", " 13:10:00", 22000},
    {"S0008", "04", "매장", "40", "0", "", u"국밥", "1320", 8000},
    {"S0009", "04", "매장", "90", "0", "", u"냉면", " 13:40:00", 9000},
    {"S0010", "03", "케이크예약", "40", "0", "", u"생크림 케이크", " 14:00:00", 32000},
    {"S0011", "05", "식권", "40", "0", "", u"점심 식권", " 14:10:00", 6500},
};

} // namespace

QJsonObject fnOrderCompleteRow(const QJsonObject& order)
{
    const QJsonObject base = order.value(QStringLiteral("baseInfo")).toObject();
    // Date and time are joined and parsed as one stamp. If either part is missing the parse fails,
    // and the invalid time prints as an empty "ord_dttm".
    const QDateTime ordered = QDateTime::fromString(fnText(base, "ord_dt") + fnText(base, "ord_tm"),
                                                    QStringLiteral("yyyyMMddHHmmss"));
    QJsonObject row;
    for (const char* key : {"rsrv_yn", "ord_tp_cd", "ord_prog_stat_cd", "ord_tp_nm", "delv_tp_cd", "ord_id",
                            "ord_prog_stat_nm", "patsto_no", "ord_no"})
        row.insert(QLatin1String(key), base.value(QLatin1String(key)));
    // The amount is forced to a number, so a missing or non-numeric amount becomes 0.
    row.insert(QStringLiteral("ord_amt"), base.value(QStringLiteral("ord_amt")).toDouble());
    row.insert(QStringLiteral("ord_dttm"), ordered.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    row.insert(QStringLiteral("ord_cont"), fnOrderContents(order));
    return row;
}

QJsonArray fnOrderCompleteSamples(const QString& day)
{
    const QDate date = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
    QJsonArray rows;
    for (const TSample& sample : cSamples) {
        QJsonObject row;
        // A null pointer leaves "rsrv_yn" out of the row. The text "null" writes a JSON null, and
        // any other text is written as given.
        if (sample.FReservation)
            row.insert(QStringLiteral("rsrv_yn"), QLatin1String(sample.FReservation) == QLatin1String("null")
                                                      ? QJsonValue(QJsonValue::Null)
                                                      : QJsonValue(QLatin1String(sample.FReservation)));
        row.insert(QStringLiteral("ord_tp_cd"), QLatin1String(sample.FType));
        row.insert(QStringLiteral("ord_prog_stat_cd"), QLatin1String(sample.FProgress));
        row.insert(QStringLiteral("ord_amt"), sample.FAmount);
        row.insert(QStringLiteral("ord_tp_nm"), QString::fromUtf8(sample.FTypeName));
        row.insert(QStringLiteral("delv_tp_cd"),
                   sample.FDelvType ? QJsonValue(QLatin1String(sample.FDelvType)) : QJsonValue(QJsonValue::Null));
        // FTime is appended as it is. " 11:20:00" gives a full "yyyy-MM-dd HH:mm:ss" stamp, while
        // "1320" is glued straight onto the date.
        row.insert(QStringLiteral("ord_dttm"), date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1String(sample.FTime));
        // The last six characters of a "yyyyMMdd" day (its yyMMdd) prefix the sample id, so a
        // sample can be picked by narrowing on its "ord_id".
        row.insert(QStringLiteral("ord_id"), day.right(6) + QLatin1String(sample.FOrdId));
        row.insert(QStringLiteral("ord_cont"), QString::fromUtf16(sample.FContents));
        row.insert(QStringLiteral("ord_prog_stat_nm"),
                   QLatin1String(sample.FProgress) == QLatin1String("90") ? QStringLiteral("주문취소")
                                                                           : QStringLiteral("주문완료"));
        row.insert(QStringLiteral("patsto_no"), QStringLiteral("P0001"));
        row.insert(QStringLiteral("ord_no"), QStringLiteral("SAMPLE") + QLatin1String(sample.FOrdId));
        rows.append(row);
    }
    return rows;
}

QJsonObject fnOrderCompleteBody(const std::map<QString, QJsonObject>& orders, const QString& day,
                                const QString& ordId)
{
    QJsonArray rows;
    for (const auto& [number, order] : orders) {
        const QJsonObject base = order.value(QStringLiteral("baseInfo")).toObject();
        const QString progress = fnText(base, "ord_prog_stat_cd");
        // Only orders dated exactly the asked day and in state "40" or "90" are listed. They come
        // in map order, that is by ord_no, and all of them come before every sample.
        if (fnText(base, "ord_dt") == day && (progress == QLatin1String("40") || progress == QLatin1String("90")))
            rows.append(fnOrderCompleteRow(order));
    }
    for (const QJsonValue& sample : fnOrderCompleteSamples(day))
        rows.append(sample);
    QJsonArray narrowed;
    // An empty ordId keeps every row. Otherwise only rows whose "ord_id" equals it exactly are
    // kept, whether from the book or from the samples.
    for (const QJsonValue& row : rows)
        if (ordId.isEmpty() || fnText(row.toObject(), "ord_id") == ordId)
            narrowed.append(row);
    // The reply's "baseInfo" carries only the asked day.
    return QJsonObject{{QStringLiteral("baseInfo"), QJsonObject{{QStringLiteral("ord_dt"), day}}},
                       {QStringLiteral("list01"), narrowed}};
}
