#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Agent/Common/uTypeDef.h"

// The closing days of one shop as the closing-day screen edits them: the
// public-holiday flag and the regular rules (every week or one week of the
// month on a weekday), the period and weekday chosen for the next rule, the
// two loads, the overlap rule and the save in its order. Free of widgets;
// the screen shows what this holds after every step.

// A period of the period list: its text, week code and the explanation's
// prefix (none for every week).
struct THolidayWeekChoice
{
    QString FText;
    int32_t FWeekCode = 0;
    QString FPrefix;
};
const std::vector<THolidayWeekChoice>& fnHolidayWeekChoices();
// The weekday list from Monday to Sunday; the weekday code is the row + 1,
// Sunday's 0.
const QStringList& fnHolidayDayTexts();
int32_t fnHolidayDayCode(int32_t row);

// A row of the rule list.
struct THolidayRow
{
    QString FPeriod;   // "매주" or "매월 " + the week word
    QString FWeekWord; // "첫째" … "마지막", empty for every week
    QString FDay;      // "일요일" … "토요일"
    QString FSerNo;
    QString FClsdApplDivCd;
    QString FClsdWknoDivCd;
    QString FClsdDowDivCd;
};

// What a save ends with: the message to show (none when empty) and whether
// the screen closes.
struct THolidaySaveResult
{
    QString FMessage;
    bool FClose = false;
};

class THolidayRules
{
public:
    enum TAddOutcome { aoAdded, aoRestored, aoNoWeek, aoNoDay, aoOverlap };
    using TSendRequest = std::function<bool(const QString& url, const QString& request, QString& reply)>;

    // Another shop chosen: no rules, nothing chosen, the flag off.
    void prReset();

    // The body of both loads.
    static QString fnLoadRequest(const QString& patStoNo);
    // "dlt_shopHoliday": the last element's "public_holiday" sets the flag as
    // loaded. False (logged) when the reply cannot be read.
    bool fnReadPublicHoliday(const QString& reply);
    // "dlt_fxtmHolidayInfo": each element appended as a rule. False (logged)
    // when the reply cannot be read.
    bool fnReadRules(const QString& reply);

    // A row of the period or weekday list chosen.
    void prChooseWeek(int32_t row);
    void prChooseDay(int32_t row);
    // The texts of the two boxes: "주기" and "요일" until chosen.
    QString fnWeekText() const;
    QString fnDayText() const;
    // The explanation under the choice; empty (hidden) for every week or
    // before a weekday is chosen.
    QString fnDayMessage() const;

    void prSetHoliDayYN(bool closes) { FHoliDayYN = closes; }
    bool HoliDayYN() const { return FHoliDayYN; }
    bool OldHoliDayYN() const { return FOldHoliDayYN; }

    // Adds a rule of the chosen period and weekday, or takes back the
    // deletion mark of the same rule.
    TAddOutcome fnAdd();
    // The live row's rule removed: marked when saved before, dropped when new.
    void prRemove(int32_t row);
    // The live rules in list order.
    std::vector<THolidayRow> fnRows() const;
    const std::vector<THoliDaySetting>& HoliDaySettingList() const { return FHoliDaySettingList; }
    bool fnRulesChanged() const;

    QString fnFlagSaveRequest(const QString& patStoNo, const QString& bizRegNo) const;
    // Every live rule and every saved rule marked for deletion; empty when
    // there is none.
    QString fnRulesSaveRequest(const QString& patStoNo, const QString& bizRegNo) const;
    // The flag when changed, then the rules when changed, with the message
    // and the close the screen shows.
    THolidaySaveResult fnSave(const QString& patStoNo, const QString& bizRegNo, const TSendRequest& send);

private:
    // The flag's save; false with the message to show (none when the reply
    // cannot be read).
    bool SelectHolidayGongSave(const QString& patStoNo, const QString& bizRegNo, const TSendRequest& send, QString& message);

    std::vector<THoliDaySetting> FHoliDaySettingList;
    int32_t FSelectWeek = 0;
    int32_t FSelectDay = 0;
    int32_t FWeekRow = -1;
    int32_t FDayRow = -1;
    bool FOldHoliDayYN = false;
    bool FHoliDayYN = false;
};

const QString cHolidayNoWeek = QStringLiteral("주기를 선택해 주세요.");
const QString cHolidayNoDay = QStringLiteral("요일을 선택해 주세요.");
const QString cHolidayOverlap = QStringLiteral("이미 휴무일로 추가된 요일입니다.");
const QString cHolidaySaved = QStringLiteral("휴무일 설정이 저장되었습니다.");
const QString cHolidayNotSaved = QStringLiteral("휴무일 설정이 저장되지 않았습니다.");
const QString cHolidayNothingSet = QStringLiteral("휴무일을 설정해 주세요.");
const QString cHolidayNoChange = QStringLiteral("변경된 내용이 없습니다.");
const QString cHolidayFlagNotSaved = QStringLiteral("공휴일 휴무 설정이 저장되지 않았습니다.");
const QString cHolidayShopListTag = QStringLiteral("uHolidaySetting.WMResponsePatStoList");
