/*
 * Holds each shop's public-holiday flag and list of fixed closing rules in a mutex-guarded map and
 * answers four paths from it. The two query paths read dma_para and return either the flag or the
 * rules, and the two change paths read the dlt_input rows to set the flag or to add and delete
 * rules. Every reply is a compact JSON body with a dma_error object whose result is SUCCESS only
 * for code "000". prClear, run by the constructor, reseeds two demo shops and resets the serial
 * counter that numbers added rules.
 */
#include "uSimHolidayBook.h"

#include <algorithm>

#include <QJsonDocument>

namespace {

const QString cFlagPath = QStringLiteral("/o2o/shop/sh/requestQryHoliday");
const QString cRulesPath = QStringLiteral("/o2o/shop/sh/requestQryRHolidayInfo");
const QString cChangeFlagPath = QStringLiteral("/o2o/shop/sh/requestChangeHoliday");
const QString cChangeRulesPath = QStringLiteral("/o2o/shop/sh/ChgRHoliday");

QString fnText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Success and failure share one shape: the given body plus dma_error, with FAIL for any code but
// "000".
TSimReply fnReply(QJsonObject body, const QString& code = QStringLiteral("000"), const QString& message = QString())
{
    body.insert(QStringLiteral("dma_error"),
                QJsonObject{{QStringLiteral("result"), code == QLatin1String("000") ? QStringLiteral("SUCCESS") : QStringLiteral("FAIL")},
                            {QStringLiteral("resultCode"), code},
                            {QStringLiteral("resultMsg"), message}});
    return TSimReply::fnRaw(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

TSimReply fnRefuse()
{
    // Every refusal is code 900 with an otherwise empty body.
    return fnReply(QJsonObject(), QStringLiteral("900"), QStringLiteral("잘못된 요청입니다."));
}

// Stored rules keep only these four fields; the rules query adds clsd_day_div_cd and del_yn when
// answering.
QJsonObject fnRule(const char* serNo, const char* appl, const char* week, const char* day)
{
    return QJsonObject{{QStringLiteral("ser_no"), QLatin1String(serNo)}, {QStringLiteral("clsd_appl_div_cd"), QLatin1String(appl)},
                       {QStringLiteral("clsd_wkno_div_cd"), QLatin1String(week)}, {QStringLiteral("clsd_dow_div_cd"), QLatin1String(day)}};
}

bool fnRuleValid(const QJsonObject& row)
{
    static const QStringList weeks{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                   QStringLiteral("9")};
    const QString appl = fnText(row, "clsd_appl_div_cd");
    const QString week = fnText(row, "clsd_wkno_div_cd");
    const QString day = fnText(row, "clsd_dow_div_cd");
    const QString delYn = fnText(row, "del_yn");
    // Application "01" must come without a week number, "03" needs week 1 to 5 or 9, and any other
    // application fails. For example, appl "03" with week "9" and day "0" passes, while appl "01"
    // with week "2" does not.
    const bool weekOk = appl == QLatin1String("01") ? week.isEmpty() : appl == QLatin1String("03") && weeks.contains(week);
    // The day must be one digit from 0 to 6, del_yn 0 or 1, clsd_day_div_cd "01" and fin_chg_id
    // non-empty, and ser_no must be present even when it is blank.
    return weekOk && day.size() == 1 && day.at(0) >= u'0' && day.at(0) <= u'6'
        && (delYn == QLatin1String("0") || delYn == QLatin1String("1")) && fnText(row, "clsd_day_div_cd") == QLatin1String("01")
        && !fnText(row, "fin_chg_id").isEmpty() && row.contains(QStringLiteral("ser_no"));
}

} // namespace

TSimHolidayBook::TSimHolidayBook()
{
    prClear();
}

QJsonObject TSimHolidayBook::fnHolidays(const QString& patStoNo) const
{
    std::lock_guard lock(FMutex);
    const auto found = FBooks.find(patStoNo);
    // A shop not in the map reads as no public holidays and no rules, so a change can start from
    // any shop number.
    return found == FBooks.end() ? QJsonObject{{QStringLiteral("publicHoliday"), false}, {QStringLiteral("rules"), QJsonArray()}} : found->second;
}

void TSimHolidayBook::prSetHolidays(const QString& patStoNo, const QJsonObject& holidays)
{
    std::lock_guard lock(FMutex);
    FBooks[patStoNo] = holidays;
}

void TSimHolidayBook::prClear()
{
    std::lock_guard lock(FMutex);
    FBooks.clear();
    // The demo's first shop closes on public holidays, every Monday and the
    // last Sunday of the month; the second one never closes.
    FBooks[QStringLiteral("P0001")] = QJsonObject{{QStringLiteral("publicHoliday"), true},
                                                  {QStringLiteral("rules"), QJsonArray{fnRule("1", "01", "", "1"), fnRule("2", "03", "9", "0")}}};
    FBooks[QStringLiteral("P0002")] = QJsonObject{{QStringLiteral("publicHoliday"), false}, {QStringLiteral("rules"), QJsonArray()}};
    // Added rules are numbered from 101, above the seeded "1" and "2".
    FLastSerNo = 100;
}

std::optional<TSimReply> TSimHolidayBook::fnAnswer(const TSimRequest& request)
{
    const QString& path = request.FPath;
    if (path != cFlagPath && path != cRulesPath && path != cChangeFlagPath && path != cChangeRulesPath)
        return std::nullopt;
    const QJsonObject json = request.FJson.object();
    if (path == cChangeFlagPath || path == cChangeRulesPath) {
        const QJsonArray rows = json.value(QStringLiteral("dlt_input")).toArray();
        // An empty or missing dlt_input refuses either change path before any row is read, so the
        // change handlers can read rows.first().
        if (rows.isEmpty())
            return fnRefuse();
        return path == cChangeFlagPath ? fnChangeFlag(rows) : fnChangeRules(rows);
    }
    const QJsonObject para = json.value(QStringLiteral("dma_para")).toObject();
    const QString shop = fnText(para, "patsto_no");
    // Both queries need a shop and clsd_day_div_cd "01".
    if (shop.isEmpty() || fnText(para, "clsd_day_div_cd") != QLatin1String("01"))
        return fnRefuse();
    const QJsonObject book = fnHolidays(shop);
    // The flag query answers a one-row list whose public_holiday is a fixed text when the flag is
    // set and empty otherwise.
    if (path == cFlagPath)
        return fnReply(QJsonObject{{QStringLiteral("dlt_shopHoliday"),
                                    QJsonArray{QJsonObject{{QStringLiteral("patsto_no"), shop},
                                                           {QStringLiteral("public_holiday"),
                                                            book.value(QStringLiteral("publicHoliday")).toBool() ? QStringLiteral("공휴일") : QString()}}}}});
    QJsonArray list;
    // Each rule is answered with clsd_day_div_cd "01" and del_yn "0" added back to its row.
    for (const QJsonValue& value : book.value(QStringLiteral("rules")).toArray()) {
        QJsonObject rule = value.toObject();
        rule.insert(QStringLiteral("clsd_day_div_cd"), QStringLiteral("01"));
        rule.insert(QStringLiteral("del_yn"), QStringLiteral("0"));
        list.append(rule);
    }
    return fnReply(QJsonObject{{QStringLiteral("dlt_fxtmHolidayInfo"), list}});
}

TSimReply TSimHolidayBook::fnChangeFlag(const QJsonArray& rows)
{
    const QJsonObject row = rows.first().toObject();
    const QString shop = fnText(row, "patsto_no");
    const QString delYn = fnText(row, "del_yn");
    // The flag change takes exactly one row with tran_gb "2", a ten-character biz_reg_no and
    // del_yn 0 or 1.
    if (rows.size() != 1 || shop.isEmpty() || fnText(row, "tran_gb") != QLatin1String("2") || fnText(row, "biz_reg_no").size() != 10
        || (delYn != QLatin1String("0") && delYn != QLatin1String("1")))
        return fnRefuse();
    QJsonObject book = fnHolidays(shop);
    // del_yn "0" turns public-holiday closing on and "1" turns it off.
    book.insert(QStringLiteral("publicHoliday"), delYn == QLatin1String("0"));
    // The read above and this write each take the lock on their own.
    prSetHolidays(shop, book);
    return fnReply(QJsonObject());
}

TSimReply TSimHolidayBook::fnChangeRules(const QJsonArray& rows)
{
    const QString shop = fnText(rows.first().toObject(), "patsto_no");
    // Every row must name the same shop as the first and pass fnRuleValid; one bad row refuses the
    // whole batch before anything is stored.
    for (const QJsonValue& value : rows)
        if (fnText(value.toObject(), "patsto_no") != shop || !fnRuleValid(value.toObject()))
            return fnRefuse();
    std::lock_guard lock(FMutex);
    // operator[] creates an empty record for a shop not yet held, and that record later reads as
    // having no public-holiday flag.
    QJsonObject& book = FBooks[shop];
    QJsonArray rules = book.value(QStringLiteral("rules")).toArray();
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const QString serNo = fnText(row, "ser_no");
        const auto saved = std::find_if(rules.begin(), rules.end(),
                                        [&serNo](const QJsonValue& rule) { return fnText(rule.toObject(), "ser_no") == serNo; });
        // Rows are applied in order. del_yn "1" removes the rule with the same ser_no if there is
        // one, a row with a blank ser_no and del_yn "0" is added, and a row with a filled ser_no
        // and del_yn "0" leaves the rules as they are.
        if (fnText(row, "del_yn") == QLatin1String("1")) {
            if (saved != rules.end())
                rules.erase(saved);
        } else if (serNo.isEmpty()) {
            QJsonObject rule = row;
            // The shop, kind, delete flag and changer are dropped so that an added rule has the
            // same fields as a seeded one.
            for (const char* key : {"patsto_no", "clsd_day_div_cd", "del_yn", "fin_chg_id"})
                rule.remove(QLatin1String(key));
            // Pre-increment gives the first rule added after prClear the number "101".
            rule.insert(QStringLiteral("ser_no"), QString::number(++FLastSerNo));
            rules.append(rule);
        }
    }
    // The whole rules array is written back while the lock is still held.
    book.insert(QStringLiteral("rules"), rules);
    return fnReply(QJsonObject());
}
