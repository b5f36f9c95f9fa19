#pragma once

#include <cstdint>

#include <QString>

#include "Agent/Common/uTypeDef.h"

// The arithmetic of the meal-ticket tab's layout (top buttons, today's list,
// the settings tabs) and the scan mode the status page switches.

inline constexpr int32_t cMealTicketPanelHeight = 94;
inline constexpr int32_t cMaxPanelsPerPage = 7;
// Both ends of the settings tab row stay free by this much.
inline constexpr int32_t cSettingTabMargin = 25;
// From this width a settings tab takes the wide pictures.
inline constexpr int32_t cWideSettingTabWidth = 243;

// The status, same-day cancel and sales buttons; the settings button takes
// the rest of the bar.
int32_t fnTopButtonWidth(int32_t ABarWidth);
// Whole panels of today's list that fit the height, at most seven.
int32_t fnPanelsPerPage(int32_t AClientHeight);

struct TSettingTabLayout
{
    // Tabs 1 to 3.
    int32_t FWidth = 0;
    // Tab 4: what the first three leave of the row.
    int32_t FLastWidth = 0;
};
// The bar less both margins shared by four, halves rounded to the even
// number: a 1020 px bar gives 242, a 1021 px bar 243.
TSettingTabLayout fnSettingTabLayout(int32_t ABarWidth);
// The picture of tab 1 to 4, lit or not, from the set that the first tab's
// width calls for.
QString fnSettingTabPicture(int32_t ATab, bool AOn, int32_t AFirstTabWidth);

// A voice side of a sound-page row: its box, then its test button, which
// takes its picture's own size (the sound settings' one) so that the
// caption is not squeezed.
inline constexpr int32_t cAlarmTestGap = 8;
inline constexpr int32_t cAlarmTestWidth = 110;
inline constexpr int32_t cAlarmTestHeight = 34;
inline constexpr int32_t cAlarmSwitchWidth = 100;

// The columns of a sound-page row, and of the headings above the rows, in a
// row of the given width: the on/off switch at the right end, the success
// and failure sides before it, the menu name in what is left. The sides
// narrow from their full 220 px only as far as the name keeps 120 px, so
// that the row fits the tab beside the order tabs as well as alone.
struct TAlarmColumns
{
    int32_t FNameLeft = 0;
    int32_t FNameWidth = 0;
    int32_t FSideWidth = 0;
    int32_t FSuccessLeft = 0;
    int32_t FFailureLeft = 0;
    int32_t FSwitchLeft = 0;
};
TAlarmColumns fnAlarmColumns(int32_t ARowWidth);

// "오늘의 사용 건수" or "오늘의 제로 잔반 건수".
QString fnCountCaption(TMealTicketScanMode AMode);
// Into the store and settings.json, under System / channel / login id.
void prSaveMealTicketScanMode(TMealTicketScanMode AMode);
