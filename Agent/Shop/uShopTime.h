#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "Agent/Common/uTimeTexts.h"

// Hours, minutes and weekdays of the business-hours and break-time screens,
// free of widgets. An hour counts from the midnight that starts the row's
// day: a start lies in 0..23, an end in 1..47 (24 is the midnight ending the
// day, 25..47 hours of the next day), always 1 to 23 hours after its start.

constexpr int32_t cWeekdayCount = 7;
constexpr int32_t cPickerVisibleRows = 6;

// The weekday rows 1 (Monday) to 7 (Sunday) as the service codes them.
// "dow_div_cd" of a row; empty outside 1..7.
QString fnDowDivCd(int32_t row);
// The row a received code selects ("0" and "7" both Sunday); 0 for none.
int32_t fnRowOfDowDivCd(const QString& code);
// "월" … "일".
QString fnWeekdayShortName(int32_t row);

QString fnStartHourText(int32_t hour);
QString fnEndHourText(int32_t hour);

// The decimal digits of the trimmed text read as one number; 0 without any.
int32_t fnTextDigits(const QString& text);
// The numbers the texts above stand for; 0 for a text of no known form.
int32_t fnReadStartHour(const QString& text);
int32_t fnReadEndHour(const QString& text);
int32_t fnReadMinute(const QString& text);

// The three lists of the picker: 24 start hours, the 23 end hours after a
// start, and the minutes 0 to 55 in steps of 5.
QStringList fnStartHourList();
QStringList fnEndHourList(int32_t startHour);
QStringList fnMinuteList();

// An end hour moved into start + 1 .. start + 23.
int32_t fnApplyEndHourRule(int32_t startHour, int32_t endHour);

// The row a picker preselects for a box's text (0 when the list lacks it),
// the first row it shows so that the selection is in view, and whether it
// hangs above its box because below it would reach the screen's bottom.
int32_t fnPickerRow(const QStringList& items, const QString& text);
int32_t fnPickerTopRow(int32_t selectedRow, int32_t rowCount);
bool fnPickerOpensAbove(int32_t frameTop, int32_t frameHeight, int32_t panelHeight, int32_t screenHeight);

// "HHMM00" as the shop-settings requests send a time.
QString fnSixDigitTime(int32_t hour, int32_t minute);

// The texts of a row's four boxes: start hour, start minute, end hour, end
// minute.
struct TTimeBoxTexts
{
    QString FStartHour;
    QString FStartMinute;
    QString FEndHour;
    QString FEndMinute;
    bool operator==(const TTimeBoxTexts&) const = default;
};
TTimeBoxTexts fnTimeBoxTexts(int32_t startHour, int32_t startMinute, int32_t endHour, int32_t endMinute);
