#include "uHolidayRules.h"

#include <algorithm>

#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uShopSettingsReply.h"

namespace {

const QString cFlagReplyTag = QStringLiteral("uHolidaySetting.WMResponseHolyDayInfo");
const QString cRulesReplyTag = QStringLiteral("uHolidaySetting.WMResponseRHolyDayInfo");
const QString cFlagSaveTag = QStringLiteral("uHolidaySetting.SelectHolidayGongSave");
const QString cRulesSaveTag = QStringLiteral("uHolidaySetting.Img_SaveClick");
const QString cWeekPlaceholder = QStringLiteral("주기");
const QString cDayPlaceholder = QStringLiteral("요일");
const QString cEveryWeek = QStringLiteral("01");
const QString cWeekOfMonth = QStringLiteral("03");
const QString cLive = QStringLiteral("0");
const QString cMarked = QStringLiteral("1");

// The week word of a week code; empty for other codes.
QString fnWeekWord(const QString& weekCode)
{
    static const std::vector<std::pair<QString, QString>> words{{QStringLiteral("1"), QStringLiteral("첫째")},
        {QStringLiteral("2"), QStringLiteral("둘째")}, {QStringLiteral("3"), QStringLiteral("셋째")},
        {QStringLiteral("4"), QStringLiteral("넷째")}, {QStringLiteral("5"), QStringLiteral("다섯째")},
        {QStringLiteral("9"), QStringLiteral("마지막")}};
    const auto found = std::find_if(words.cbegin(), words.cend(), [&weekCode](const auto& word) { return word.first == weekCode; });
    return found == words.cend() ? QString() : found->second;
}

bool fnLive(const THoliDaySetting& rule)
{
    return rule.DelYn == cLive;
}

bool fnSameRule(const THoliDaySetting& rule, const QString& applDivCd, const QString& wknoDivCd, const QString& dowDivCd)
{
    return rule.ClsdApplDivCd == applDivCd && rule.ClsdWknoDivCd == wknoDivCd && rule.ClsdDowDivCd == dowDivCd;
}

// The reply's array under the key when its "dma_error" says "000"; null when
// it says otherwise. False (logged under the tag) when it cannot be read.
bool fnReadList(const QString& tag, const QString& reply, const char* key, TJson& list)
{
    TJson json;
    if (!fnParseReply(tag, reply, json))
        return false;
    const std::optional<TDmaError> head = fnReadDmaError(json);
    if (!head) {
        prWriteLog(llError, fnLogText(tag, cShopNoHeadText));
        return false;
    }
    list = TJson();
    if (head->FResultCode != QLatin1String("000"))
        return true;
    const auto found = json.find(key);
    if (found == json.end() || !found->is_array()) {
        prWriteLog(llError, fnLogText(tag, cShopNoBodyText));
        return false;
    }
    list = *found;
    return true;
}

} // namespace

const std::vector<THolidayWeekChoice>& fnHolidayWeekChoices()
{
    static const std::vector<THolidayWeekChoice> choices{
        {QStringLiteral("매주"), 0, QString()},
        {QStringLiteral("매월 첫째"), 1, QStringLiteral("매월 1일부터 7일 사이에 위치한 ")},
        {QStringLiteral("매월 둘째"), 2, QStringLiteral("매월 8일부터 14일 사이에 위치한 ")},
        {QStringLiteral("매월 셋째"), 3, QStringLiteral("매월 15일부터 21일 사이에 위치한 ")},
        {QStringLiteral("매월 넷째"), 4, QStringLiteral("매월 22일부터 28일 사이에 위치한 ")},
        {QStringLiteral("매월 다섯째"), 5, QStringLiteral("매월 28일 이후 위치한 ")},
        {QStringLiteral("매월 마지막"), 9, QStringLiteral("매월 마지막 날의 6일 전부터 말일까지 위치한 ")}};
    return choices;
}

const QStringList& fnHolidayDayTexts()
{
    static const QStringList texts{QStringLiteral("월요일"), QStringLiteral("화요일"), QStringLiteral("수요일"),
        QStringLiteral("목요일"), QStringLiteral("금요일"), QStringLiteral("토요일"), QStringLiteral("일요일")};
    return texts;
}

int32_t fnHolidayDayCode(int32_t row)
{
    return row == 6 ? 0 : row + 1;
}

void THolidayRules::prReset()
{
    FHoliDaySettingList.clear();
    FSelectWeek = 0;
    FSelectDay = 0;
    FWeekRow = -1;
    FDayRow = -1;
    FOldHoliDayYN = false;
    FHoliDayYN = false;
}

QString THolidayRules::fnLoadRequest(const QString& patStoNo)
{
    return fnQueryText(TJson{{"patsto_no", fnJsonText(patStoNo)}, {"clsd_day_div_cd", "01"}});
}

bool THolidayRules::fnReadPublicHoliday(const QString& reply)
{
    prWriteLog(llNone, fnLogText(cFlagReplyTag, QStringLiteral("공휴일 휴무 설정 내역이 성공적으로 수신되었습니다.")));
    TJson list;
    if (!fnReadList(cFlagReplyTag, reply, "dlt_shopHoliday", list))
        return false;
    if (list.is_null())
        return true;
    for (const TJson& element : list) {
        FHoliDayYN = !fnRowText(element, "public_holiday").isEmpty();
        FOldHoliDayYN = FHoliDayYN;
    }
    return true;
}

bool THolidayRules::fnReadRules(const QString& reply)
{
    prWriteLog(llNone, fnLogText(cRulesReplyTag, QStringLiteral("휴무일 설정 목록이 성공적으로 수신되었습니다.")));
    TJson list;
    if (!fnReadList(cRulesReplyTag, reply, "dlt_fxtmHolidayInfo", list))
        return false;
    if (list.is_null())
        return true;
    for (const TJson& element : list) {
        FHoliDaySettingList.push_back({fnRowText(element, "clsd_day_div_cd"), fnRowText(element, "ser_no"),
            fnRowText(element, "clsd_appl_div_cd"), fnRowText(element, "clsd_wkno_div_cd"), fnRowText(element, "clsd_dow_div_cd"),
            fnRowText(element, "del_yn")});
    }
    return true;
}

void THolidayRules::prChooseWeek(int32_t row)
{
    const std::vector<THolidayWeekChoice>& choices = fnHolidayWeekChoices();
    if (row < 0 || row >= static_cast<int32_t>(choices.size()))
        return;
    FWeekRow = row;
    FSelectWeek = choices.at(static_cast<size_t>(row)).FWeekCode;
}

void THolidayRules::prChooseDay(int32_t row)
{
    if (row < 0 || row >= fnHolidayDayTexts().size())
        return;
    FDayRow = row;
    FSelectDay = fnHolidayDayCode(row);
}

QString THolidayRules::fnWeekText() const
{
    return FWeekRow < 0 ? cWeekPlaceholder : fnHolidayWeekChoices().at(static_cast<size_t>(FWeekRow)).FText;
}

QString THolidayRules::fnDayText() const
{
    return FDayRow < 0 ? cDayPlaceholder : fnHolidayDayTexts().at(FDayRow);
}

QString THolidayRules::fnDayMessage() const
{
    if (FSelectWeek <= 0 || FDayRow < 0 || FWeekRow < 0)
        return QString();
    return fnHolidayWeekChoices().at(static_cast<size_t>(FWeekRow)).FPrefix + fnDayText() + QStringLiteral("이 휴무일로 설정됩니다.");
}

THolidayRules::TAddOutcome THolidayRules::fnAdd()
{
    if (FWeekRow < 0)
        return aoNoWeek;
    if (FDayRow < 0)
        return aoNoDay;
    const QString day = QString::number(FSelectDay);
    const bool weekly = FSelectWeek == 0;
    const QString applDivCd = weekly ? cEveryWeek : cWeekOfMonth;
    const QString wknoDivCd = weekly ? QString() : QString::number(FSelectWeek);
    for (THoliDaySetting& rule : FHoliDaySettingList) {
        if (rule.DelYn == cMarked && fnSameRule(rule, applDivCd, wknoDivCd, day)) {
            rule.DelYn = cLive;
            return aoRestored;
        }
    }
    for (const THoliDaySetting& rule : FHoliDaySettingList) {
        if (!fnLive(rule) || rule.ClsdDowDivCd != day)
            continue;
        // Two monthly rules of one weekday may stand in different weeks.
        if (weekly || rule.ClsdApplDivCd == cEveryWeek || rule.ClsdWknoDivCd == wknoDivCd)
            return aoOverlap;
    }
    FHoliDaySettingList.push_back({QStringLiteral("01"), QString(), applDivCd, wknoDivCd, day, cLive});
    return aoAdded;
}

void THolidayRules::prRemove(int32_t row)
{
    const std::vector<THolidayRow> rows = fnRows();
    if (row < 0 || row >= static_cast<int32_t>(rows.size()))
        return;
    const THolidayRow& shown = rows.at(static_cast<size_t>(row));
    // The last live rule of the row's kind: a marked one is gone already.
    const auto found = std::find_if(FHoliDaySettingList.rbegin(), FHoliDaySettingList.rend(), [&shown](const THoliDaySetting& rule) {
        return fnLive(rule) && fnSameRule(rule, shown.FClsdApplDivCd, shown.FClsdWknoDivCd, shown.FClsdDowDivCd);
    });
    if (found == FHoliDaySettingList.rend())
        return;
    if (!found->SerNo.isEmpty())
        found->DelYn = cMarked;
    else
        FHoliDaySettingList.erase(std::next(found).base());
}

std::vector<THolidayRow> THolidayRules::fnRows() const
{
    static const QStringList dayNames{QStringLiteral("일요일"), QStringLiteral("월요일"), QStringLiteral("화요일"),
        QStringLiteral("수요일"), QStringLiteral("목요일"), QStringLiteral("금요일"), QStringLiteral("토요일")};
    std::vector<THolidayRow> rows;
    for (const THoliDaySetting& rule : FHoliDaySettingList) {
        if (!fnLive(rule))
            continue;
        bool ok = false;
        const int32_t day = rule.ClsdDowDivCd.toInt(&ok);
        if (!ok) {
            prWriteLog(llError, fnLogText(cRulesReplyTag, cShopNoBodyText));
            break;
        }
        const QString weekWord = fnWeekWord(rule.ClsdWknoDivCd);
        rows.push_back({rule.ClsdApplDivCd == cEveryWeek ? QStringLiteral("매주") : QStringLiteral("매월 ") + weekWord, weekWord,
            day >= 0 && day < dayNames.size() ? dayNames.at(day) : QString(), rule.SerNo, rule.ClsdApplDivCd, rule.ClsdWknoDivCd,
            rule.ClsdDowDivCd});
    }
    return rows;
}

bool THolidayRules::fnRulesChanged() const
{
    return std::any_of(FHoliDaySettingList.cbegin(), FHoliDaySettingList.cend(),
        [](const THoliDaySetting& rule) { return rule.SerNo.isEmpty() || rule.DelYn == cMarked; });
}

QString THolidayRules::fnFlagSaveRequest(const QString& patStoNo, const QString& bizRegNo) const
{
    const std::string changer = fnJsonText(bizRegNo.left(10));
    return fnSaveText(TJson::array({TJson{{"tran_gb", "2"}, {"patsto_no", fnJsonText(patStoNo)}, {"biz_reg_no", changer},
        {"del_yn", FHoliDayYN ? "0" : "1"}, {"clsd_day_gude_cont", ""}, {"fin_chg_id", changer}}}));
}

QString THolidayRules::fnRulesSaveRequest(const QString& patStoNo, const QString& bizRegNo) const
{
    TJson rows = TJson::array();
    for (const THoliDaySetting& rule : FHoliDaySettingList) {
        if (!fnLive(rule) && (rule.SerNo.isEmpty() || rule.DelYn != cMarked))
            continue;
        rows.push_back(TJson{{"patsto_no", fnJsonText(patStoNo)}, {"clsd_day_div_cd", "01"}, {"ser_no", fnJsonText(rule.SerNo)},
            {"clsd_appl_div_cd", fnJsonText(rule.ClsdApplDivCd)}, {"clsd_wkno_div_cd", fnJsonText(rule.ClsdWknoDivCd)},
            {"clsd_dow_div_cd", fnJsonText(rule.ClsdDowDivCd)}, {"del_yn", fnJsonText(rule.DelYn)},
            {"fin_chg_id", fnJsonText(bizRegNo.left(10))}});
    }
    return rows.empty() ? QString() : fnSaveText(std::move(rows));
}

THolidaySaveResult THolidayRules::fnSave(const QString& patStoNo, const QString& bizRegNo, const TSendRequest& send)
{
    bool flagSaved = false;
    if (FHoliDayYN != FOldHoliDayYN) {
        QString message;
        if (!SelectHolidayGongSave(patStoNo, bizRegNo, send, message))
            return {message, false};
        FOldHoliDayYN = FHoliDayYN;
        flagSaved = true;
    }
    if (FHoliDaySettingList.empty())
        return flagSaved ? THolidaySaveResult{cHolidaySaved, true} : THolidaySaveResult{cHolidayNothingSet, false};
    if (!fnRulesChanged())
        return flagSaved ? THolidaySaveResult{cHolidaySaved, true} : THolidaySaveResult{cHolidayNoChange, false};
    const QString request = fnRulesSaveRequest(patStoNo, bizRegNo);
    if (request.isEmpty())
        return {cHolidayNoChange, false};
    QString reply;
    if (!send(gUrlChgRHoliday.fnGet(), request, reply)) {
        prWriteLog(llFailure, fnLogText(cRulesSaveTag, QStringLiteral("휴무일 설정 저장이 실패했습니다.")));
        return {cHolidayNotSaved, true};
    }
    switch (fnReadSaveReply(cRulesSaveTag, reply)) {
    case soSaved: return {cHolidaySaved, true};
    case soRefused: return {cHolidayNotSaved, true};
    case soUnreadable: break;
    }
    return {QString(), false};
}

bool THolidayRules::SelectHolidayGongSave(const QString& patStoNo, const QString& bizRegNo, const TSendRequest& send, QString& message)
{
    message.clear();
    QString reply;
    if (!send(gUrlRequestChangeHoliday.fnGet(), fnFlagSaveRequest(patStoNo, bizRegNo), reply)) {
        prWriteLog(llFailure, fnLogText(cFlagSaveTag, QStringLiteral("공휴일 휴무 설정 저장이 실패했습니다.")));
        message = cHolidayFlagNotSaved;
        return false;
    }
    switch (fnReadSaveReply(cFlagSaveTag, reply)) {
    case soSaved:
        prWriteLog(llSuccess, fnLogText(cFlagSaveTag, QStringLiteral("공휴일 휴무 설정 저장되었습니다.")));
        return true;
    case soRefused: message = cHolidayFlagNotSaved; break;
    case soUnreadable: break;
    }
    return false;
}
