#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Shop/uShopTime.h"

// The break times of one shop as the break-time screen edits them: seven
// rows (1 Monday … 7 Sunday), each shown with a break (DelYn "0") or hidden
// without one ("1"), their untouched copies, the day's business hours, the
// weekday and same-as-first-row ticks, the load, the check and the save.
// Free of widgets; the screen shows what this holds after every step.
class TBreakTimeRules
{
public:
    enum TSaveCheck { scSave, scNothingSet, scNoChange, scOutsideHours };

    TBreakTimeRules();

    // Another shop chosen: every row, copy and day back to its defaults,
    // every tick cleared.
    void prReset();

    QString fnLoadRequest(const QString& patStoNo) const;
    // Reads breaks and hours; the rows with a break get their day ticked.
    // False (logged) when nothing could be read; a result code other than
    // "000" reads nothing and is no error.
    bool fnReadLoad(const QString& reply);

    // "전체" ticks or clears all seven days; a day follows its own press and
    // "전체" follows the seven.
    void prTickAll();
    void prTickDay(int32_t row);
    bool DayTicked(int32_t row) const { return FDayTicked.at(static_cast<size_t>(row - 1)); }
    bool AllTicked() const { return FAllTicked; }
    bool SameTicked(int32_t row) const { return FSameTicked.at(static_cast<size_t>(row - 1)); }

    // Shows the ticked days' rows and hides the others.
    void prAdd();
    // The row goes back to its untouched times and is hidden.
    void prDelete(int32_t row);
    // Rows 2 to 7: ticked, the row takes the first shown row's times and
    // keeps its own to return to; cleared, it returns to them.
    void prToggleSame(int32_t row);
    // The first shown row among all seven (0 when none); its tick is hidden.
    int32_t fnFirstShownRow() const;

    void prChooseStartHour(int32_t row, int32_t hour);
    void prChooseEndHour(int32_t row, int32_t hour);
    void prChooseStartMinute(int32_t row, int32_t minute);
    void prChooseEndMinute(int32_t row, int32_t minute);

    // What pressing Save does; with scOutsideHours the message says which day.
    TSaveCheck fnSaveCheck(QString& message) const;
    QString fnSaveRequest(const QString& patStoNo, const QString& bizRegNo) const;

    bool fnRowShown(int32_t row) const { return Row(row).DelYn == QLatin1String("0"); }
    const TBreakTimeSetting& Row(int32_t row) const;
    const TOperationTimeInfo& Hours(int32_t row) const;
    TTimeBoxTexts fnBoxTexts(int32_t row) const;

    // The day's hours as the check's message writes them.
    static QString fnDayStartText(const TOperationTimeInfo& hours);
    static QString fnDayEndText(const TOperationTimeInfo& hours);
    // Whether the break lies within the day's hours, both ends included.
    static bool fnBreakWithinHours(const TBreakTimeSetting& breakTime, const TOperationTimeInfo& hours);

private:
    TBreakTimeSetting& fnRow(int32_t row);
    bool fnReadBreaks(const TJson& list);
    bool fnReadHours(const TJson& list);
    // After a choice, a row that no longer matches the first row loses its tick.
    void prCheckSame(int32_t row);
    void prSetAllTicked();
    // The first shown row copies no other row: its tick is cleared.
    void prClearFirstRowsSame();

    std::array<TBreakTimeSetting, cWeekdayCount> FBreakTimeSettingList;
    std::array<TBreakTimeSetting, cWeekdayCount> FOldBreakTimeSettingList;
    std::array<TOperationTimeInfo, cWeekdayCount> FOperationTimeInfoList;
    std::array<bool, cWeekdayCount> FDayTicked{};
    std::array<bool, cWeekdayCount> FSameTicked{};
    bool FAllTicked = false;
};

// The screen's texts.
const QString cBreakNothingSet = QStringLiteral("브레이크 타임을 설정해 주세요.");
const QString cBreakNoChange = QStringLiteral("변경된 내용이 없습니다.");
const QString cBreakSaved = QStringLiteral("브레이크타임 설정이 저장되었습니다.");
const QString cBreakNotSaved = QStringLiteral("브레이크타임 설정이 저장되지 않았습니다.");
// Not sent at all: the service's own text, two blanks included.
const QString cBreakNotSent = QStringLiteral("브레이크타임 설정이  저장되지 않았습니다.");
const QString cBreakSaveFailedLog = QStringLiteral("브레이크타임 설정 저장이 실패했습니다.");
const QString cBreakSaveTag = QStringLiteral("uBreakTimeSetting.Img_SaveClick");
const QString cBreakShopListTag = QStringLiteral("uBreakTimeSetting.WmResponsePatStoList");
