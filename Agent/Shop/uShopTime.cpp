/*
 * Converts between hour and minute numbers and the Korean texts of the hours pickers, maps weekday
 * rows to service codes, and places the picker panel. fnStartHourText and fnEndHourText write the
 * texts that fnReadStartHour and fnReadEndHour read back by finding the same words, so changing a
 * word on one side requires changing it on the other.
 */
#include "uShopTime.h"

#include <array>

namespace {

// Rows 1 to 7 run Monday to Sunday, and Sunday is sent as "0".
const std::array<const char*, cWeekdayCount> cDowDivCodes{"1", "2", "3", "4", "5", "6", "0"};
const std::array<const char*, cWeekdayCount> cWeekdayNames{"월", "화", "수", "목", "금", "토", "일"};

constexpr int32_t cMinuteStep = 5;
constexpr int32_t cMinuteCount = 12;

// Hour 12 reads as noon, earlier hours as morning and later ones as afternoon less 12. For
// example, 15 gives "오후 3 시".
QString fnAmPmText(int32_t hour, const QString& suffix)
{
    if (hour == 12)
        return QStringLiteral("낮 12 시") + suffix;
    if (hour < 12)
        return QStringLiteral("오전 %1 시").arg(hour) + suffix;
    return QStringLiteral("오후 %1 시").arg(hour - 12) + suffix;
}

bool fnHas(const QString& text, const char* word)
{
    return text.contains(QString::fromUtf8(word));
}

} // namespace

QString fnDowDivCd(int32_t row)
{
    if (row < 1 || row > cWeekdayCount)
        return QString();
    return QLatin1String(cDowDivCodes[static_cast<size_t>(row - 1)]);
}

int32_t fnRowOfDowDivCd(const QString& code)
{
    // "7" is tested before the table because the table codes Sunday as "0"; any unknown code gives
    // 0.
    if (code == QLatin1String("7"))
        return cWeekdayCount;
    for (int32_t row = 1; row <= cWeekdayCount; ++row)
        if (code == QLatin1String(cDowDivCodes[static_cast<size_t>(row - 1)]))
            return row;
    return 0;
}

QString fnWeekdayShortName(int32_t row)
{
    if (row < 1 || row > cWeekdayCount)
        return QString();
    return QString::fromUtf8(cWeekdayNames[static_cast<size_t>(row - 1)]);
}

QString fnStartHourText(int32_t hour)
{
    return hour == 0 ? QStringLiteral("밤 12 시") : fnAmPmText(hour, QString());
}

// 24 is the midnight ending the day, and later hours are taken back 24 and marked next day. For
// example, 30 gives "오전 6 시 (익일)" and 38 gives "오후 2 시 (익일)".
QString fnEndHourText(int32_t hour)
{
    if (hour == 24)
        return QStringLiteral("밤 12 시");
    if (hour > 24)
        return fnAmPmText(hour - 24, QStringLiteral(" (익일)"));
    return fnAmPmText(hour, QString());
}

// Digits are gathered from anywhere in the text and joined, so "오후 1 시 (익일)" gives 1.
int32_t fnTextDigits(const QString& text)
{
    QString digits;
    for (const QChar character : text.trimmed())
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
            digits.append(character);
    return digits.toInt();
}

int32_t fnReadStartHour(const QString& text)
{
    if (fnHas(text, "밤"))
        return 0;
    if (fnHas(text, "오전") || fnHas(text, "낮"))
        return fnTextDigits(text);
    if (fnHas(text, "오후"))
        return fnTextDigits(text) + 12;
    return 0;
}

int32_t fnReadEndHour(const QString& text)
{
    const bool morning = fnHas(text, "오전") || fnHas(text, "낮");
    // Next-day morning or noon adds 24 and next-day afternoon adds 36. For example, "오후 2 시 (익일)"
    // gives 38, the inverse of fnEndHourText's 38.
    if (fnHas(text, "익일")) {
        if (morning)
            return fnTextDigits(text) + 24;
        return fnHas(text, "오후") ? fnTextDigits(text) + 36 : 0;
    }
    if (fnHas(text, "밤"))
        return 24;
    if (morning)
        return fnTextDigits(text);
    return fnHas(text, "오후") ? fnTextDigits(text) + 12 : 0;
}

int32_t fnReadMinute(const QString& text)
{
    return fnTextDigits(text);
}

QStringList fnStartHourList()
{
    QStringList items;
    for (int32_t hour = 0; hour < 24; ++hour)
        items.append(fnStartHourText(hour));
    return items;
}

// For example, start 20 lists 21 to 43.
QStringList fnEndHourList(int32_t startHour)
{
    QStringList items;
    for (int32_t hour = startHour + 1; hour <= startHour + 23; ++hour)
        items.append(fnEndHourText(hour));
    return items;
}

QStringList fnMinuteList()
{
    QStringList items;
    for (int32_t step = 0; step < cMinuteCount; ++step)
        items.append(fnMinuteText(step * cMinuteStep));
    return items;
}

int32_t fnApplyEndHourRule(int32_t startHour, int32_t endHour)
{
    if (endHour < startHour + 1)
        return startHour + 1;
    if (endHour > startHour + 23)
        return startHour + 23;
    return endHour;
}

int32_t fnPickerRow(const QStringList& items, const QString& text)
{
    const qsizetype row = items.indexOf(text);
    return row < 0 ? 0 : static_cast<int32_t>(row);
}

// Keeps the selection in view and never scrolls past the last six rows. With 24 rows, selection 3
// starts at 0 and 10 starts at 10, while 20 exceeds 17 and starts at 18.
int32_t fnPickerTopRow(int32_t selectedRow, int32_t rowCount)
{
    if (selectedRow <= cPickerVisibleRows - 1)
        return 0;
    return selectedRow > rowCount - cPickerVisibleRows - 1 ? rowCount - cPickerVisibleRows : selectedRow;
}

bool fnPickerOpensAbove(int32_t frameTop, int32_t frameHeight, int32_t panelHeight, int32_t screenHeight)
{
    // Touching the screen's bottom exactly also opens the panel above.
    return frameTop + frameHeight + panelHeight >= screenHeight;
}

// For example, 9 and 5 give "090500".
QString fnSixDigitTime(int32_t hour, int32_t minute)
{
    return QStringLiteral("%1%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'))
        + QStringLiteral("00");
}

TTimeBoxTexts fnTimeBoxTexts(int32_t startHour, int32_t startMinute, int32_t endHour, int32_t endMinute)
{
    return {fnStartHourText(startHour), fnMinuteText(startMinute), fnEndHourText(endHour), fnMinuteText(endMinute)};
}
