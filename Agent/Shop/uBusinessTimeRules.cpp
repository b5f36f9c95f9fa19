#include "uBusinessTimeRules.h"

#include "Agent/Common/uLog.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uShopSettingsReply.h"

namespace {

const QString cWeekInfoTag = QStringLiteral("uBusinessTimeSetting.WMResponseBusinessTimeWeekInfo");
const QString cHoursTag = QStringLiteral("uBusinessTimeSetting.WMResponseBusinessTimeInfo");
const QString cOprTmDivCd = QStringLiteral("01");

void prSetDefaults(TBusinessTimeSetting& row, bool copiesToo)
{
    row.StartHour = 0;
    row.StartMinute = 0;
    row.EndHour = 1;
    row.EndMinute = 0;
    row.EndTmNxdayYn = QStringLiteral("0");
    row.AldyBizYn = QStringLiteral("0");
    if (!copiesToo)
        return;
    row.OldStartHour = row.StartHour;
    row.OldStartMinute = row.StartMinute;
    row.OldEndHour = row.EndHour;
    row.OldEndMinute = row.EndMinute;
    row.OldEndTmNxdayYn = row.EndTmNxdayYn;
    row.OldAldyBizYn = row.AldyBizYn;
}

void prKeepAsLoaded(TBusinessTimeSetting& row)
{
    row.OldStartHour = row.StartHour;
    row.OldStartMinute = row.StartMinute;
    row.OldEndHour = row.EndHour;
    row.OldEndMinute = row.EndMinute;
    row.OldEndTmNxdayYn = row.EndTmNxdayYn;
    row.OldAldyBizYn = row.AldyBizYn;
}

void prTakeTimes(TBusinessTimeSetting& row)
{
    row.StartHour = row.OldStartHour;
    row.StartMinute = row.OldStartMinute;
    row.EndHour = row.OldEndHour;
    row.EndMinute = row.OldEndMinute;
    row.EndTmNxdayYn = row.OldEndTmNxdayYn;
}

// The six values of one element of "dlt_operationTimeInfo"; false when a
// time is no whole number.
bool fnReadElement(const TJson& element, TBusinessTimeSetting& row)
{
    const std::optional<int32_t> startHour = fnRowNumber(element, "sta_tm01");
    const std::optional<int32_t> startMinute = fnRowNumber(element, "sta_tm02");
    const std::optional<int32_t> endHour = fnRowNumber(element, "end_tm01");
    const std::optional<int32_t> endMinute = fnRowNumber(element, "end_tm02");
    if (!startHour || !startMinute || !endHour || !endMinute)
        return false;
    row.EndTmNxdayYn = fnRowText(element, "end_tm_nxday_yn");
    row.AldyBizYn = fnRowText(element, "aldy_biz_yn");
    row.StartHour = *startHour;
    row.StartMinute = *startMinute;
    row.EndHour = *endHour + (row.EndTmNxdayYn != QLatin1String("0") ? 24 : 0);
    row.EndMinute = *endMinute;
    prKeepAsLoaded(row);
    return true;
}

bool fnSameAsLoaded(const TBusinessTimeSetting& row)
{
    return row.StartHour == row.OldStartHour && row.StartMinute == row.OldStartMinute && row.EndHour == row.OldEndHour
        && row.EndMinute == row.OldEndMinute && row.EndTmNxdayYn == row.OldEndTmNxdayYn
        && row.AldyBizYn == row.OldAldyBizYn;
}

void prLogArrival(const QString& tag, const QString& text)
{
    prWriteLog(llNone, QStringLiteral("%1 | %2 ").arg(tag, text));
}

} // namespace

TBusinessTimeRules::TBusinessTimeRules()
{
    prReset();
}

void TBusinessTimeRules::prReset()
{
    for (TBusinessTimeSetting& row : FBusinessTimeSettingList)
        prSetDefaults(row, true);
    FFirstSetting = false;
}

QString TBusinessTimeRules::fnWeekInfoRequest(const QString& patStoNo) const
{
    return fnQueryText(TJson{{"patsto_no", fnJsonText(patStoNo)}});
}

TBusinessTimeRules::TWeekInfoOutcome TBusinessTimeRules::fnReadWeekInfo(const QString& reply)
{
    prLogArrival(cWeekInfoTag, QStringLiteral("영업시간 요일 설정 목록이 성공적으로 수신되었습니다."));
    TJson json;
    if (!fnParseReply(cWeekInfoTag, reply, json))
        return wiUnreadable;
    const auto list = json.find("dlt_shopOper");
    if (list == json.end() || !list->is_array()) {
        prWriteLog(llError, fnLogText(cWeekInfoTag, cShopNoBodyText));
        return wiUnreadable;
    }
    for (const TJson& element : *list) {
        if (!element.is_object()) {
            prWriteLog(llError, fnLogText(cWeekInfoTag, cShopNoBodyText));
            return wiUnreadable;
        }
        if (fnRowText(element, "biz_time_cd") != QLatin1String("1"))
            continue;
        const bool everyDay = fnRowText(element, "dow_div_nm") == QStringLiteral("매일");
        FWeekdayend = everyDay ? QStringLiteral("1") : QStringLiteral("2");
        FWeekendYN = FOldWeekendYN = !everyDay;
        return wiLoadHours;
    }
    FWeekdayend = QStringLiteral("1");
    FWeekendYN = FOldWeekendYN = false;
    FFirstSetting = true;
    return wiFirstSetting;
}

QString TBusinessTimeRules::fnHoursRequest(const QString& patStoNo) const
{
    return fnQueryText(TJson{{"patsto_no", fnJsonText(patStoNo)},
                             {"opr_tm_div_cd", fnJsonText(cOprTmDivCd)},
                             {"oprtmdivcd", fnJsonText(FWeekdayend)}});
}

bool TBusinessTimeRules::fnReadHours(const QString& reply)
{
    prLogArrival(cHoursTag, QStringLiteral("영업시간 설정 목록이 성공적으로 수신되었습니다."));
    TJson json;
    if (!fnParseReply(cHoursTag, reply, json))
        return false;
    const std::optional<TDmaError> head = fnReadDmaError(json);
    if (!head) {
        prWriteLog(llError, fnLogText(cHoursTag, cShopNoHeadText));
        return false;
    }
    if (head->FResultCode != QLatin1String("000"))
        return false;
    const auto list = json.find("dlt_operationTimeInfo");
    if (list == json.end() || !list->is_array() || !fnFill(*list)) {
        prWriteLog(llError, fnLogText(cHoursTag, cShopNoBodyText));
        return false;
    }
    return true;
}

bool TBusinessTimeRules::fnFill(const TJson& list)
{
    if (!FWeekendYN) {
        if (list.empty())
            return true;
        TBusinessTimeSetting first;
        if (!list.front().is_object() || !fnReadElement(list.front(), first))
            return false;
        FBusinessTimeSettingList.fill(first);
        return true;
    }
    for (const TJson& element : list) {
        const int32_t row = element.is_object() ? fnRowOfDowDivCd(fnRowText(element, "dow_div_cd")) : 0;
        if (row == 0 || !fnReadElement(element, fnRow(row)))
            return false;
    }
    return true;
}

template <class TChange>
void TBusinessTimeRules::prChange(int32_t row, TChange change)
{
    if (FWeekendYN) {
        change(fnRow(row));
        return;
    }
    for (TBusinessTimeSetting& setting : FBusinessTimeSettingList)
        change(setting);
}

void TBusinessTimeRules::prSwitchMode(bool weekendYN)
{
    FWeekendYN = weekendYN;
    if (!weekendYN && FOldWeekendYN)
        prDefault();
    else
        prRestore();
}

void TBusinessTimeRules::prRestore()
{
    for (TBusinessTimeSetting& row : FBusinessTimeSettingList) {
        prTakeTimes(row);
        row.AldyBizYn = row.OldAldyBizYn;
    }
}

void TBusinessTimeRules::prDefault()
{
    for (TBusinessTimeSetting& row : FBusinessTimeSettingList)
        prSetDefaults(row, false);
}

void TBusinessTimeRules::prToggleWholeDay(int32_t row)
{
    const int32_t tag = fnWholeDayTag(row);
    if (tag != 0 && tag != 1)
        return;
    const bool turnOn = tag == 0;
    prChange(row, [turnOn](TBusinessTimeSetting& setting) {
        const QString aldyBizYn = turnOn ? QStringLiteral("1") : QStringLiteral("0");
        setting.AldyBizYn = aldyBizYn;
        if (setting.OldAldyBizYn == aldyBizYn) {
            prTakeTimes(setting);
        } else if (turnOn) {
            setting.StartHour = setting.StartMinute = setting.EndHour = setting.EndMinute = 0;
            setting.EndTmNxdayYn = QStringLiteral("0");
        } else {
            prSetDefaults(setting, false);
        }
    });
}

int32_t TBusinessTimeRules::fnWholeDayTag(int32_t row) const
{
    bool ok = false;
    const int32_t tag = Row(row).AldyBizYn.toInt(&ok);
    return ok ? tag : -1;
}

void TBusinessTimeRules::prChooseStartHour(int32_t row, int32_t hour)
{
    const int32_t endHour = fnApplyEndHourRule(hour, Row(row).EndHour);
    const bool moved = endHour != Row(row).EndHour;
    prChange(row, [hour, endHour, moved](TBusinessTimeSetting& setting) {
        setting.StartHour = hour;
        if (moved)
            setting.EndHour = endHour;
    });
}

void TBusinessTimeRules::prChooseEndHour(int32_t row, int32_t hour)
{
    prChange(row, [hour](TBusinessTimeSetting& setting) { setting.EndHour = hour; });
}

void TBusinessTimeRules::prChooseStartMinute(int32_t row, int32_t minute)
{
    prChange(row, [minute](TBusinessTimeSetting& setting) { setting.StartMinute = minute; });
}

void TBusinessTimeRules::prChooseEndMinute(int32_t row, int32_t minute)
{
    prChange(row, [minute](TBusinessTimeSetting& setting) { setting.EndMinute = minute; });
}

TBusinessTimeRules::TSaveCheck TBusinessTimeRules::fnSaveCheck() const
{
    if (FFirstSetting)
        return scSave;
    for (const TBusinessTimeSetting& row : FBusinessTimeSettingList)
        if (!fnSameAsLoaded(row))
            return scSave;
    return scNoChange;
}

QString TBusinessTimeRules::fnSaveRequest(const QString& patStoNo, const QString& bizRegNo) const
{
    TJson rows = TJson::array();
    // The service takes the week from Sunday.
    for (const int32_t row : {7, 1, 2, 3, 4, 5, 6}) {
        const TBusinessTimeSetting& setting = Row(row);
        const bool nextDay = setting.EndHour >= 24;
        rows.push_back(TJson{{"patsto_no", fnJsonText(patStoNo)},
                             {"opr_tm_div_cd", fnJsonText(cOprTmDivCd)},
                             {"dow_div_cd", fnJsonText(fnDowDivCd(row))},
                             {"sta_tm", fnJsonText(fnSixDigitTime(setting.StartHour, setting.StartMinute))},
                             {"end_tm", fnJsonText(fnSixDigitTime(setting.EndHour - (nextDay ? 24 : 0), setting.EndMinute))},
                             {"end_tm_nxday_yn", nextDay ? "1" : "0"},
                             {"aldy_biz_yn", fnJsonText(setting.AldyBizYn)},
                             {"fin_chg_id", fnJsonText(bizRegNo.left(10))}});
    }
    return fnSaveText(std::move(rows));
}

const TBusinessTimeSetting& TBusinessTimeRules::Row(int32_t row) const
{
    return FBusinessTimeSettingList.at(static_cast<size_t>(row - 1));
}

TBusinessTimeSetting& TBusinessTimeRules::fnRow(int32_t row)
{
    return FBusinessTimeSettingList.at(static_cast<size_t>(row - 1));
}

TTimeBoxTexts TBusinessTimeRules::fnBoxTexts(int32_t row) const
{
    const TBusinessTimeSetting& setting = Row(row);
    return fnTimeBoxTexts(setting.StartHour, setting.StartMinute, setting.EndHour, setting.EndMinute);
}

QString TBusinessTimeRules::fnDayLabel(int32_t row) const
{
    if (row == 1 && !FWeekendYN)
        return QStringLiteral("월~일");
    return fnWeekdayShortName(row);
}

bool TBusinessTimeRules::fnRowVisible(int32_t row) const
{
    return FWeekendYN || row == 1;
}
