#include "uBreakTimeRules.h"

#include <algorithm>
#include <optional>

#include "Agent/Common/uLog.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uShopSettingsReply.h"

namespace {

const QString cLoadTag = QStringLiteral("uBreakTimeSetting.WMResponseBreakTimeInfo");
const QString cOprTmDivCd = QStringLiteral("03");
// A day without a break is sent with these placeholder times.
constexpr int32_t cDefaultStartHour = 15;
constexpr int32_t cDefaultEndHour = 17;

void prSetDefaultTimes(TBreakTimeSetting& row)
{
    row.StartHour = row.OldStartHour = cDefaultStartHour;
    row.EndHour = row.OldEndHour = cDefaultEndHour;
    row.StartMinute = row.OldStartMinute = row.EndMinute = row.OldEndMinute = 0;
}

void prKeepTimes(TBreakTimeSetting& row)
{
    row.OldStartHour = row.StartHour;
    row.OldStartMinute = row.StartMinute;
    row.OldEndHour = row.EndHour;
    row.OldEndMinute = row.EndMinute;
}

bool fnSameTimes(const TBreakTimeSetting& left, const TBreakTimeSetting& right)
{
    return left.StartHour == right.StartHour && left.StartMinute == right.StartMinute && left.EndHour == right.EndHour
        && left.EndMinute == right.EndMinute;
}

struct TTimes
{
    int32_t FStartHour = 0;
    int32_t FStartMinute = 0;
    int32_t FEndHour = 0;
    int32_t FEndMinute = 0;
};

// The four times of an element, the end from 24 on the next day.
std::optional<TTimes> fnReadTimes(const TJson& element, const QString& endTmNxdayYn)
{
    const std::optional<int32_t> startHour = fnRowNumber(element, "sta_tm01");
    const std::optional<int32_t> startMinute = fnRowNumber(element, "sta_tm02");
    const std::optional<int32_t> endHour = fnRowNumber(element, "end_tm01");
    const std::optional<int32_t> endMinute = fnRowNumber(element, "end_tm02");
    if (!startHour || !startMinute || !endHour || !endMinute)
        return std::nullopt;
    return TTimes{*startHour, *startMinute, *endHour + (endTmNxdayYn != QLatin1String("0") ? 24 : 0), *endMinute};
}

int32_t fnRowOf(const TJson& element)
{
    return element.is_object() ? fnRowOfDowDivCd(fnRowText(element, "dow_div_cd")) : 0;
}

QString fnTwoDigits(int32_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// "낮 12 " and "밤 12" as the service's own screens write them.
std::optional<QString> fnNoonOrMidnight(int32_t hour)
{
    if (hour == 12 || hour == 36)
        return QStringLiteral("낮 12 ");
    if (hour == 24)
        return QStringLiteral("밤 12");
    return std::nullopt;
}

} // namespace

TBreakTimeRules::TBreakTimeRules()
{
    prReset();
}

void TBreakTimeRules::prReset()
{
    for (size_t index = 0; index < FBreakTimeSettingList.size(); ++index) {
        for (TBreakTimeSetting* row : {&FBreakTimeSettingList[index], &FOldBreakTimeSettingList[index]}) {
            prSetDefaultTimes(*row);
            row->DelYn = QStringLiteral("1");
            row->EndTmNxdayYn.clear();
        }
        FOperationTimeInfoList[index] = TOperationTimeInfo();
        FOperationTimeInfoList[index].AldyBizYn = QStringLiteral("1");
    }
    FDayTicked.fill(false);
    FSameTicked.fill(false);
    FAllTicked = false;
}

QString TBreakTimeRules::fnLoadRequest(const QString& patStoNo) const
{
    return fnQueryText(TJson{{"patsto_no", fnJsonText(patStoNo)}, {"opr_tm_div_cd", fnJsonText(cOprTmDivCd)}});
}

bool TBreakTimeRules::fnReadLoad(const QString& reply)
{
    prWriteLog(llNone, QStringLiteral("%1 | %2 ").arg(cLoadTag, QStringLiteral("브레이크 타임 설정 목록이 성공적으로 수신되었습니다.")));
    TJson json;
    if (!fnParseReply(cLoadTag, reply, json))
        return false;
    const std::optional<TDmaError> head = fnReadDmaError(json);
    if (!head) {
        prWriteLog(llError, fnLogText(cLoadTag, cShopNoHeadText));
        return false;
    }
    if (head->FResultCode != QLatin1String("000"))
        return true;
    const auto breaks = json.find("dlt_breakeTmInfo");
    const auto hours = json.find("dlt_operationTimeInfo");
    const bool read = breaks != json.end() && breaks->is_array() && fnReadBreaks(*breaks);
    if (!read || hours == json.end() || !hours->is_array() || !fnReadHours(*hours)) {
        prWriteLog(llError, fnLogText(cLoadTag, cShopNoBodyText));
        return read;
    }
    return true;
}

bool TBreakTimeRules::fnReadBreaks(const TJson& list)
{
    for (const TJson& element : list) {
        const int32_t row = fnRowOf(element);
        if (row == 0)
            return false;
        TBreakTimeSetting& setting = fnRow(row);
        TBreakTimeSetting& old = FOldBreakTimeSettingList.at(static_cast<size_t>(row - 1));
        setting.DelYn = old.DelYn = fnRowText(element, "del_yn");
        setting.EndTmNxdayYn = old.EndTmNxdayYn = fnRowText(element, "end_tm_nxday_yn");
        if (setting.DelYn != QLatin1String("0"))
            continue;
        const std::optional<TTimes> times = fnReadTimes(element, setting.EndTmNxdayYn);
        if (!times)
            return false;
        for (TBreakTimeSetting* target : {&setting, &old}) {
            target->StartHour = times->FStartHour;
            target->StartMinute = times->FStartMinute;
            target->EndHour = times->FEndHour;
            target->EndMinute = times->FEndMinute;
        }
    }
    // The display step ticks the day of every row with a break.
    for (int32_t row = 1; row <= cWeekdayCount; ++row)
        if (fnRowShown(row))
            FDayTicked.at(static_cast<size_t>(row - 1)) = true;
    prSetAllTicked();
    prClearFirstRowsSame();
    return true;
}

bool TBreakTimeRules::fnReadHours(const TJson& list)
{
    for (const TJson& element : list) {
        const int32_t row = fnRowOf(element);
        if (row == 0)
            return false;
        TOperationTimeInfo& hours = FOperationTimeInfoList.at(static_cast<size_t>(row - 1));
        hours.AldyBizYn = fnRowText(element, "aldy_biz_yn");
        hours.EndTmNxdayYn = fnRowText(element, "end_tm_nxday_yn");
        hours.DowDivCd = fnRowText(element, "dow_div_cd");
        hours.DowDivNm = fnRowText(element, "dow_div_nm");
        if (hours.AldyBizYn != QLatin1String("0"))
            continue;
        const std::optional<TTimes> times = fnReadTimes(element, hours.EndTmNxdayYn);
        if (!times)
            return false;
        hours.StartHour = times->FStartHour;
        hours.StartMinute = times->FStartMinute;
        hours.EndHour = times->FEndHour;
        hours.EndMinute = times->FEndMinute;
    }
    return true;
}

void TBreakTimeRules::prTickAll()
{
    FAllTicked = !FAllTicked;
    FDayTicked.fill(FAllTicked);
}

void TBreakTimeRules::prTickDay(int32_t row)
{
    bool& ticked = FDayTicked.at(static_cast<size_t>(row - 1));
    ticked = !ticked;
    prSetAllTicked();
}

void TBreakTimeRules::prSetAllTicked()
{
    FAllTicked = std::all_of(FDayTicked.cbegin(), FDayTicked.cend(), [](bool ticked) { return ticked; });
}

void TBreakTimeRules::prAdd()
{
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        TBreakTimeSetting& setting = fnRow(row);
        if (DayTicked(row)) {
            setting.DelYn = QStringLiteral("0");
            continue;
        }
        setting.DelYn = QStringLiteral("1");
        FSameTicked.at(static_cast<size_t>(row - 1)) = false;
        prSetDefaultTimes(setting);
    }
    prClearFirstRowsSame();
}

void TBreakTimeRules::prClearFirstRowsSame()
{
    const int32_t first = fnFirstShownRow();
    if (first != 0)
        FSameTicked.at(static_cast<size_t>(first - 1)) = false;
}

void TBreakTimeRules::prDelete(int32_t row)
{
    TBreakTimeSetting& setting = fnRow(row);
    const TBreakTimeSetting& old = FOldBreakTimeSettingList.at(static_cast<size_t>(row - 1));
    setting.StartHour = old.StartHour;
    setting.StartMinute = old.StartMinute;
    setting.EndHour = old.EndHour;
    setting.EndMinute = old.EndMinute;
    prKeepTimes(setting);
    setting.DelYn = QStringLiteral("1");
    FDayTicked.at(static_cast<size_t>(row - 1)) = false;
    FSameTicked.at(static_cast<size_t>(row - 1)) = false;
    FAllTicked = false;
    prClearFirstRowsSame();
}

int32_t TBreakTimeRules::fnFirstShownRow() const
{
    // Sunday counts too: alone, it is the row the others would copy.
    for (int32_t row = 1; row <= cWeekdayCount; ++row)
        if (fnRowShown(row))
            return row;
    return 0;
}

void TBreakTimeRules::prToggleSame(int32_t row)
{
    const int32_t first = fnFirstShownRow();
    if (row < 2 || first == 0 || first == row)
        return;
    bool& ticked = FSameTicked.at(static_cast<size_t>(row - 1));
    ticked = !ticked;
    TBreakTimeSetting& setting = fnRow(row);
    if (ticked) {
        prKeepTimes(setting);
        const TBreakTimeSetting& source = Row(first);
        setting.StartHour = source.StartHour;
        setting.StartMinute = source.StartMinute;
        setting.EndHour = source.EndHour;
        setting.EndMinute = source.EndMinute;
        return;
    }
    setting.StartHour = setting.OldStartHour;
    setting.StartMinute = setting.OldStartMinute;
    setting.EndHour = setting.OldEndHour;
    setting.EndMinute = setting.OldEndMinute;
}

void TBreakTimeRules::prCheckSame(int32_t row)
{
    const int32_t first = fnFirstShownRow();
    if (row >= 2 && first != 0 && fnBoxTexts(row) != fnBoxTexts(first))
        FSameTicked.at(static_cast<size_t>(row - 1)) = false;
}

void TBreakTimeRules::prChooseStartHour(int32_t row, int32_t hour)
{
    TBreakTimeSetting& setting = fnRow(row);
    setting.StartHour = setting.OldStartHour = hour;
    const int32_t endHour = fnApplyEndHourRule(hour, setting.EndHour);
    if (endHour != setting.EndHour)
        setting.EndHour = setting.OldEndHour = endHour;
    prCheckSame(row);
}

void TBreakTimeRules::prChooseEndHour(int32_t row, int32_t hour)
{
    TBreakTimeSetting& setting = fnRow(row);
    setting.EndHour = setting.OldEndHour = hour;
    prCheckSame(row);
}

void TBreakTimeRules::prChooseStartMinute(int32_t row, int32_t minute)
{
    TBreakTimeSetting& setting = fnRow(row);
    setting.StartMinute = setting.OldStartMinute = minute;
    prCheckSame(row);
}

void TBreakTimeRules::prChooseEndMinute(int32_t row, int32_t minute)
{
    TBreakTimeSetting& setting = fnRow(row);
    setting.EndMinute = setting.OldEndMinute = minute;
    prCheckSame(row);
}

TBreakTimeRules::TSaveCheck TBreakTimeRules::fnSaveCheck(QString& message) const
{
    bool changed = false;
    int32_t withoutBreak = 0;
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        const TBreakTimeSetting& setting = Row(row);
        const TBreakTimeSetting& old = FOldBreakTimeSettingList.at(static_cast<size_t>(row - 1));
        changed = changed || !fnSameTimes(setting, old) || setting.EndTmNxdayYn != old.EndTmNxdayYn
            || setting.DelYn != old.DelYn;
        if (setting.DelYn == QLatin1String("1"))
            ++withoutBreak;
    }
    if (!changed) {
        message = withoutBreak == cWeekdayCount ? cBreakNothingSet : cBreakNoChange;
        return withoutBreak == cWeekdayCount ? scNothingSet : scNoChange;
    }
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        const TOperationTimeInfo& hours = Hours(row);
        if (Row(row).DelYn == QLatin1String("1") || hours.AldyBizYn == QLatin1String("1")
            || fnBreakWithinHours(Row(row), hours))
            continue;
        message = QStringLiteral("%1요일 브레이크 타임을 영업시간 내로 설정해 주세요.\r\n(영업시간 : %2 ~ %3)")
                      .arg(hours.DowDivNm, fnDayStartText(hours), fnDayEndText(hours));
        return scOutsideHours;
    }
    message.clear();
    return scSave;
}

bool TBreakTimeRules::fnBreakWithinHours(const TBreakTimeSetting& breakTime, const TOperationTimeInfo& hours)
{
    // Whole times in minutes from the day's midnight, next-day hours from 24.
    const int32_t dayStart = hours.StartHour * 60 + hours.StartMinute;
    const int32_t dayEnd = hours.EndHour * 60 + hours.EndMinute;
    const auto within = [dayStart, dayEnd](int32_t time) { return time >= dayStart && time <= dayEnd; };
    return within(breakTime.StartHour * 60 + breakTime.StartMinute) && within(breakTime.EndHour * 60 + breakTime.EndMinute);
}

QString TBreakTimeRules::fnDayStartText(const TOperationTimeInfo& hours)
{
    const int32_t hour = hours.StartHour;
    QString text = fnNoonOrMidnight(hour).value_or(
        hour < 12 ? QStringLiteral("오전 ") + fnTwoDigits(hour) : QStringLiteral("오후 ") + fnTwoDigits(hour - 12));
    return text + QLatin1Char(':') + fnTwoDigits(hours.StartMinute);
}

QString TBreakTimeRules::fnDayEndText(const TOperationTimeInfo& hours)
{
    const int32_t hour = hours.EndHour;
    QString text = hours.EndTmNxdayYn == QLatin1String("1") ? QStringLiteral(" 익일") : QString();
    if (const std::optional<QString> named = fnNoonOrMidnight(hour))
        text += *named;
    else if (hour <= 11)
        text += QStringLiteral("오전 ") + fnTwoDigits(hour);
    else if (hour <= 23)
        text += QStringLiteral("오후 ") + fnTwoDigits(hour - 12);
    else if (hour <= 35)
        text += QStringLiteral("오전 ") + fnTwoDigits(hour - 24);
    else
        text += QStringLiteral("오후 ") + fnTwoDigits(hour - 36);
    return text + QLatin1Char(':') + fnTwoDigits(hours.EndMinute);
}

QString TBreakTimeRules::fnSaveRequest(const QString& patStoNo, const QString& bizRegNo) const
{
    TJson rows = TJson::array();
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        const TBreakTimeSetting& setting = Row(row);
        const bool withBreak = setting.DelYn != QLatin1String("1");
        const bool nextDay = setting.EndHour >= 24;
        TJson element = TJson::object();
        element["patsto_no"] = fnJsonText(patStoNo);
        element["opr_tm_div_cd"] = fnJsonText(cOprTmDivCd);
        element["dow_div_cd"] = fnJsonText(fnDowDivCd(row));
        element["sta_tm"] = withBreak ? fnJsonText(fnSixDigitTime(setting.StartHour, setting.StartMinute)) : "150000";
        element["end_tm"] = withBreak
            ? fnJsonText(fnSixDigitTime(setting.EndHour - (nextDay ? 24 : 0), setting.EndMinute))
            : "170000";
        if (withBreak)
            element["end_tm_nxday_yn"] = nextDay ? "1" : "0";
        element["del_yn"] = fnJsonText(setting.DelYn);
        element["fin_chg_id"] = fnJsonText(bizRegNo.left(10));
        rows.push_back(std::move(element));
    }
    return fnSaveText(std::move(rows));
}

const TBreakTimeSetting& TBreakTimeRules::Row(int32_t row) const
{
    return FBreakTimeSettingList.at(static_cast<size_t>(row - 1));
}

TBreakTimeSetting& TBreakTimeRules::fnRow(int32_t row)
{
    return FBreakTimeSettingList.at(static_cast<size_t>(row - 1));
}

const TOperationTimeInfo& TBreakTimeRules::Hours(int32_t row) const
{
    return FOperationTimeInfoList.at(static_cast<size_t>(row - 1));
}

TTimeBoxTexts TBreakTimeRules::fnBoxTexts(int32_t row) const
{
    const TBreakTimeSetting& setting = Row(row);
    return fnTimeBoxTexts(setting.StartHour, setting.StartMinute, setting.EndHour, setting.EndMinute);
}
