#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Shop/uShopTime.h"

// The business hours of one shop as the business-hours screen edits them:
// the weekday mode, seven rows (1 Monday … 7 Sunday) with their untouched
// copies, the load and save exchanges. Free of widgets; the screen shows
// what this holds after every step.
class TBusinessTimeRules
{
public:
    enum TWeekInfoOutcome { wiLoadHours, wiFirstSetting, wiUnreadable };
    enum TSaveCheck { scSave, scNoChange };

    TBusinessTimeRules();

    // Another shop chosen: every row back to its defaults, copies too.
    void prReset();

    QString fnWeekInfoRequest(const QString& patStoNo) const;
    // Reads the weekday mode; a shop without business hours is shown every
    // day with the defaults and always sent.
    TWeekInfoOutcome fnReadWeekInfo(const QString& reply);
    QString fnHoursRequest(const QString& patStoNo) const;
    // True when the hours were read and are to be shown; anything else is
    // logged and shows nothing.
    bool fnReadHours(const QString& reply);

    // Per weekday (true) or every day; the rows follow as the mode buttons
    // say.
    void prSwitchMode(bool weekendYN);
    // The 24-hour toggle of the row; Tag of the toggle: AldyBizYn as a
    // number, -1 when it is none.
    void prToggleWholeDay(int32_t row);
    int32_t fnWholeDayTag(int32_t row) const;

    void prChooseStartHour(int32_t row, int32_t hour);
    void prChooseEndHour(int32_t row, int32_t hour);
    void prChooseStartMinute(int32_t row, int32_t minute);
    void prChooseEndMinute(int32_t row, int32_t minute);

    TSaveCheck fnSaveCheck() const;
    QString fnSaveRequest(const QString& patStoNo, const QString& bizRegNo) const;

    const TBusinessTimeSetting& Row(int32_t row) const;
    TTimeBoxTexts fnBoxTexts(int32_t row) const;
    // "월" or, every day, "월~일" for row 1; the weekday's name for the others.
    QString fnDayLabel(int32_t row) const;
    // Per weekday every row is shown, every day only row 1.
    bool fnRowVisible(int32_t row) const;

    bool WeekendYN() const { return FWeekendYN; }
    bool OldWeekendYN() const { return FOldWeekendYN; }
    QString Weekdayend() const { return FWeekdayend; }
    bool FirstSetting() const { return FFirstSetting; }

private:
    TBusinessTimeSetting& fnRow(int32_t row);
    // The rows a choice in the row changes: itself per weekday, all every day.
    template <class TChange>
    void prChange(int32_t row, TChange change);
    bool fnFill(const TJson& list);
    void prRestore();
    void prDefault();

    std::array<TBusinessTimeSetting, cWeekdayCount> FBusinessTimeSettingList;
    bool FWeekendYN = true;
    bool FOldWeekendYN = true;
    QString FWeekdayend;
    bool FFirstSetting = false;
};

// The screen's texts.
const QString cBusinessNoChange = QStringLiteral("변경된 내용이 없습니다.");
const QString cBusinessSaved = QStringLiteral("영업시간 설정이 저장되었습니다.");
const QString cBusinessNotSaved = QStringLiteral("영업시간 설정이 저장되지 않았습니다.");
const QString cBusinessSaveFailedLog = QStringLiteral("영업시간 설정 저장이 실패했습니다.");
const QString cBusinessSaveTag = QStringLiteral("uBusinessTimeSetting.Img_SaveClick");
const QString cBusinessShopListTag = QStringLiteral("uBusinessTimeSetting.WMResponsePatStoList");
