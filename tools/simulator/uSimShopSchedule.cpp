#include "uSimShopSchedule.h"

#include <algorithm>
#include <array>
#include <set>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QString cWeekInfoPath = QStringLiteral("/o2o/shop/sh/requestQryShopOperTime");
const QString cHoursPath = QStringLiteral("/o2o/shop/sh/requestOperationTimeInfo");
const QString cSaveHoursPath = QStringLiteral("/o2o/shop/sh/ChgOperationTime");
const QString cBreaksPath = QStringLiteral("/o2o/shop/sh/requestQryBreakTimeInfo");
const QString cSaveBreaksPath = QStringLiteral("/o2o/shop/sh/ChgBreakeTm");

const QString cEveryDay = QStringLiteral("매일");
const QString cPerWeekday = QStringLiteral("요일별");
// Sunday first, as the service lists a week.
const std::array<const char*, 7> cCodes{"0", "1", "2", "3", "4", "5", "6"};
const std::array<const char*, 7> cNames{"일", "월", "화", "수", "목", "금", "토"};

QString fnText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

TSimReply fnReply(QJsonObject body, const QString& code = QStringLiteral("000"), const QString& message = QString())
{
    body.insert(QStringLiteral("dma_error"),
                QJsonObject{{QStringLiteral("result"), code == QLatin1String("000") ? QStringLiteral("SUCCESS") : QStringLiteral("FAIL")},
                            {QStringLiteral("resultCode"), code},
                            {QStringLiteral("resultMsg"), message}});
    return TSimReply::fnRaw(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

TSimReply fnRefuse(const QString& why)
{
    return fnReply(QJsonObject(), QStringLiteral("900"), why);
}

bool fnIsTime(const QString& text)
{
    static const QRegularExpression cTime(QStringLiteral("^([01][0-9]|2[0-3])[0-5][0-9]00$"));
    return cTime.match(text).hasMatch();
}

bool fnIsFlag(const QString& text)
{
    return text == QLatin1String("0") || text == QLatin1String("1");
}

// The parts of a saved element the load answers carry: the hour and minute
// of each end, as two-digit texts.
void prPutTimes(QJsonObject& element, const QJsonObject& saved)
{
    const QString start = fnText(saved, "sta_tm");
    const QString end = fnText(saved, "end_tm");
    element.insert(QStringLiteral("sta_tm01"), start.left(2));
    element.insert(QStringLiteral("sta_tm02"), start.mid(2, 2));
    element.insert(QStringLiteral("end_tm01"), end.left(2));
    element.insert(QStringLiteral("end_tm02"), end.mid(2, 2));
}

QJsonObject fnHoursElement(size_t day, const QJsonObject& saved)
{
    QJsonObject element{{QStringLiteral("dow_div_cd"), QLatin1String(cCodes[day])},
                        {QStringLiteral("dow_div_nm"), QString::fromUtf8(cNames[day])},
                        {QStringLiteral("aldy_biz_yn"), fnText(saved, "aldy_biz_yn")},
                        {QStringLiteral("end_tm_nxday_yn"), fnText(saved, "end_tm_nxday_yn")}};
    prPutTimes(element, saved);
    return element;
}

// Seven elements with the codes 0 to 6 once each, of the shop named in the
// first, each passing the check; the shop's number, or empty with the reason.
QString fnCheckWeek(const QJsonArray& rows, const QString& oprTmDivCd, bool (*check)(const QJsonObject&), QString& why)
{
    std::set<QString> codes;
    const QString patStoNo = fnText(rows.first().toObject(), "patsto_no");
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const QString code = fnText(row, "dow_div_cd");
        if (fnText(row, "patsto_no") != patStoNo || fnText(row, "opr_tm_div_cd") != oprTmDivCd
            || fnText(row, "fin_chg_id").isEmpty() || !check(row) || !codes.insert(code).second
            || std::find(cCodes.cbegin(), cCodes.cend(), code) == cCodes.cend()) {
            why = QStringLiteral("잘못된 요청입니다. (%1)").arg(code);
            return QString();
        }
    }
    if (rows.size() != 7 || patStoNo.isEmpty()) {
        why = QStringLiteral("잘못된 요청입니다.");
        return QString();
    }
    return patStoNo;
}

bool fnHoursRowValid(const QJsonObject& row)
{
    return fnIsTime(fnText(row, "sta_tm")) && fnIsTime(fnText(row, "end_tm")) && fnIsFlag(fnText(row, "end_tm_nxday_yn"))
        && fnIsFlag(fnText(row, "aldy_biz_yn"));
}

bool fnBreakRowValid(const QJsonObject& row)
{
    const QString delYn = fnText(row, "del_yn");
    if (!fnIsFlag(delYn) || !fnIsTime(fnText(row, "sta_tm")) || !fnIsTime(fnText(row, "end_tm")))
        return false;
    // The next-day flag comes with a break only.
    return delYn == QLatin1String("0") ? fnIsFlag(fnText(row, "end_tm_nxday_yn")) : !row.contains(QStringLiteral("end_tm_nxday_yn"));
}

QJsonObject fnKeyed(const QJsonArray& rows)
{
    QJsonObject keyed;
    for (const QJsonValue& row : rows)
        keyed.insert(fnText(row.toObject(), "dow_div_cd"), row);
    return keyed;
}

QJsonObject fnSaved(const char* start, const char* end, const char* nextDay, const char* wholeDay)
{
    return QJsonObject{{QStringLiteral("sta_tm"), QLatin1String(start)},
                       {QStringLiteral("end_tm"), QLatin1String(end)},
                       {QStringLiteral("end_tm_nxday_yn"), QLatin1String(nextDay)},
                       {QStringLiteral("aldy_biz_yn"), QLatin1String(wholeDay)}};
}

// The demo business's first shop: per weekday, open late on Friday and
// Saturday, all day on Sunday, a break on weekdays.
QJsonObject fnDemoSchedule()
{
    QJsonObject hours;
    QJsonObject breaks;
    for (size_t day = 0; day < cCodes.size(); ++day) {
        const QString code = QLatin1String(cCodes[day]);
        if (day == 0)
            hours.insert(code, fnSaved("000000", "000000", "0", "1"));
        else if (day >= 5)
            hours.insert(code, fnSaved("093000", "020000", "1", "0"));
        else
            hours.insert(code, fnSaved("093000", "220000", "0", "0"));
        if (day >= 1 && day <= 5)
            breaks.insert(code, QJsonObject{{QStringLiteral("sta_tm"), QStringLiteral("150000")},
                                            {QStringLiteral("end_tm"), QStringLiteral("163000")},
                                            {QStringLiteral("end_tm_nxday_yn"), QStringLiteral("0")},
                                            {QStringLiteral("del_yn"), QStringLiteral("0")}});
    }
    return QJsonObject{{QStringLiteral("mode"), cPerWeekday}, {QStringLiteral("hours"), hours}, {QStringLiteral("breaks"), breaks}};
}

} // namespace

TSimShopSchedule::TSimShopSchedule()
{
    prClear();
}

void TSimShopSchedule::prSetSchedule(const QString& patStoNo, const QJsonObject& schedule)
{
    std::lock_guard lock(FMutex);
    FSchedules[patStoNo] = schedule;
}

QJsonObject TSimShopSchedule::fnSchedule(const QString& patStoNo) const
{
    std::lock_guard lock(FMutex);
    const auto found = FSchedules.find(patStoNo);
    return found == FSchedules.end() ? QJsonObject() : found->second;
}

void TSimShopSchedule::prClear()
{
    std::lock_guard lock(FMutex);
    FSchedules.clear();
    FSchedules[QStringLiteral("P0001")] = fnDemoSchedule();
}

std::optional<TSimReply> TSimShopSchedule::fnAnswer(const TSimRequest& request)
{
    const QString path = request.FPath;
    if (path != cWeekInfoPath && path != cHoursPath && path != cSaveHoursPath && path != cBreaksPath && path != cSaveBreaksPath)
        return std::nullopt;
    const QJsonObject json = request.FJson.object();
    const QJsonObject para = json.value(QStringLiteral("dma_para")).toObject();
    const QJsonArray rows = json.value(QStringLiteral("dlt_input")).toArray();
    if (path == cSaveHoursPath || path == cSaveBreaksPath) {
        if (rows.isEmpty())
            return fnRefuse(QStringLiteral("잘못된 요청입니다."));
        return path == cSaveHoursPath ? fnSaveHours(rows) : fnSaveBreaks(rows);
    }
    if (fnText(para, "patsto_no").isEmpty())
        return fnRefuse(QStringLiteral("잘못된 요청입니다."));
    if (path == cWeekInfoPath)
        return fnWeekInfo(para);
    return path == cHoursPath ? fnHours(para) : fnBreaks(para);
}

TSimReply TSimShopSchedule::fnWeekInfo(const QJsonObject& para) const
{
    const QJsonObject schedule = fnSchedule(fnText(para, "patsto_no"));
    QJsonArray list;
    // The break entry comes first; the agent looks for the hours' one.
    if (!schedule.value(QStringLiteral("breaks")).toObject().isEmpty())
        list.append(QJsonObject{{QStringLiteral("biz_time_cd"), QStringLiteral("3")}, {QStringLiteral("dow_div_nm"), cPerWeekday}});
    if (schedule.contains(QStringLiteral("mode")))
        list.append(QJsonObject{{QStringLiteral("biz_time_cd"), QStringLiteral("1")},
                                {QStringLiteral("dow_div_nm"), schedule.value(QStringLiteral("mode"))}});
    return fnReply(QJsonObject{{QStringLiteral("dlt_shopOper"), list}});
}

TSimReply TSimShopSchedule::fnHours(const QJsonObject& para) const
{
    const QString divCd = fnText(para, "oprtmdivcd");
    if (fnText(para, "opr_tm_div_cd") != QLatin1String("01") || (divCd != QLatin1String("1") && divCd != QLatin1String("2")))
        return fnRefuse(QStringLiteral("잘못된 요청입니다."));
    const QJsonObject hours = fnSchedule(fnText(para, "patsto_no")).value(QStringLiteral("hours")).toObject();
    QJsonArray list;
    for (size_t day = 0; day < cCodes.size(); ++day) {
        const QString code = QLatin1String(cCodes[day]);
        // Every day: one element, Monday's.
        if (hours.contains(code) && (divCd == QLatin1String("2") || code == QLatin1String("1")))
            list.append(fnHoursElement(day, hours.value(code).toObject()));
    }
    return fnReply(QJsonObject{{QStringLiteral("dlt_operationTimeInfo"), list}});
}

TSimReply TSimShopSchedule::fnBreaks(const QJsonObject& para) const
{
    if (fnText(para, "opr_tm_div_cd") != QLatin1String("03"))
        return fnRefuse(QStringLiteral("잘못된 요청입니다."));
    const QJsonObject schedule = fnSchedule(fnText(para, "patsto_no"));
    const QJsonObject hours = schedule.value(QStringLiteral("hours")).toObject();
    const QJsonObject breaks = schedule.value(QStringLiteral("breaks")).toObject();
    QJsonArray breakList;
    QJsonArray hourList;
    for (size_t day = 0; day < cCodes.size(); ++day) {
        const QString code = QLatin1String(cCodes[day]);
        const QJsonObject saved = breaks.value(code).toObject();
        const bool withBreak = fnText(saved, "del_yn") == QLatin1String("0");
        QJsonObject element{{QStringLiteral("dow_div_cd"), code},
                            {QStringLiteral("del_yn"), withBreak ? QStringLiteral("0") : QStringLiteral("1")},
                            {QStringLiteral("end_tm_nxday_yn"), withBreak ? fnText(saved, "end_tm_nxday_yn") : QStringLiteral("0")}};
        prPutTimes(element, withBreak ? saved : QJsonObject{{QStringLiteral("sta_tm"), QStringLiteral("150000")},
                                                            {QStringLiteral("end_tm"), QStringLiteral("170000")}});
        breakList.append(element);
        if (hours.contains(code))
            hourList.append(fnHoursElement(day, hours.value(code).toObject()));
    }
    return fnReply(QJsonObject{{QStringLiteral("dlt_breakeTmInfo"), breakList}, {QStringLiteral("dlt_operationTimeInfo"), hourList}});
}

TSimReply TSimShopSchedule::fnSaveHours(const QJsonArray& rows)
{
    QString why;
    const QString patStoNo = fnCheckWeek(rows, QStringLiteral("01"), &fnHoursRowValid, why);
    if (patStoNo.isEmpty())
        return fnRefuse(why);
    // The save names no mode: seven equal days read as one for every day.
    bool allEqual = true;
    for (const QJsonValue& row : rows)
        for (const char* key : {"sta_tm", "end_tm", "end_tm_nxday_yn", "aldy_biz_yn"})
            allEqual = allEqual && fnText(row.toObject(), key) == fnText(rows.first().toObject(), key);
    std::lock_guard lock(FMutex);
    QJsonObject& schedule = FSchedules[patStoNo];
    schedule.insert(QStringLiteral("mode"), allEqual ? cEveryDay : cPerWeekday);
    schedule.insert(QStringLiteral("hours"), fnKeyed(rows));
    return fnReply(QJsonObject());
}

TSimReply TSimShopSchedule::fnSaveBreaks(const QJsonArray& rows)
{
    QString why;
    const QString patStoNo = fnCheckWeek(rows, QStringLiteral("03"), &fnBreakRowValid, why);
    if (patStoNo.isEmpty())
        return fnRefuse(why);
    std::lock_guard lock(FMutex);
    FSchedules[patStoNo].insert(QStringLiteral("breaks"), fnKeyed(rows));
    return fnReply(QJsonObject());
}
