/*
 * Computes the meal-ticket tab's geometry as pure integer arithmetic on given widths and heights,
 * along with the settings-tab picture names and the count caption. Only prSaveMealTicketScanMode
 * has effects: it writes the scan mode to the global list and the settings.
 */
#include "uMealTicketTabRules.h"

#include <algorithm>
#include <cmath>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uSettingKeys.h"

int32_t fnTopButtonWidth(int32_t ABarWidth)
{
    // Integer division: a 1000 px bar gives 997/4+1 = 250, and a 1003 px bar gives 251.
    return (ABarWidth - 3) / 4 + 1;
}

int32_t fnPanelsPerPage(int32_t AClientHeight)
{
    // A 500 px height gives 5 panels; 800 px would give 8 but is capped at 7.
    return std::min(cMaxPanelsPerPage, AClientHeight / cMealTicketPanelHeight);
}

TSettingTabLayout fnSettingTabLayout(int32_t ABarWidth)
{
    const int32_t row = ABarWidth - 2 * cSettingTabMargin;
    // lrint rounds halves to the even neighbour in the default mode.
    const auto width = static_cast<int32_t>(std::lrint(row / 4.0));
    // With a 1020 px bar, the row is 970, the first three tabs are 242 each, and the fourth takes
    // 970 - 726 = 244.
    return { width, row - 3 * width };
}

TAlarmColumns fnAlarmColumns(int32_t ARowWidth)
{
    constexpr int32_t margin = 10;
    constexpr int32_t columnGap = 12;
    constexpr int32_t nameGap = 10;
    constexpr int32_t nameMinWidth = 120;
    constexpr int32_t sideMinWidth = 120;
    constexpr int32_t sideMaxWidth = 220;
    constexpr int32_t testPart = cAlarmTestGap + cAlarmTestWidth;
    TAlarmColumns columns;
    columns.FSwitchLeft = ARowWidth - margin - cAlarmSwitchWidth;
    // For a 1000 px row, the switch starts at 890. The boxes' room is then 890 - 260 - 10 - 120 -
    // 10 = 490, and half of it, 245, clamps to 220. Failure starts at 540, success at 190, and the
    // name gets 170 px.
    const int32_t boxesRoom = columns.FSwitchLeft - 2 * (columnGap + testPart) - nameGap - nameMinWidth - margin;
    columns.FSideWidth = std::clamp(boxesRoom / 2, sideMinWidth, sideMaxWidth);
    columns.FFailureLeft = columns.FSwitchLeft - columnGap - testPart - columns.FSideWidth;
    columns.FSuccessLeft = columns.FFailureLeft - columnGap - testPart - columns.FSideWidth;
    columns.FNameLeft = margin;
    columns.FNameWidth = columns.FSuccessLeft - nameGap - margin;
    return columns;
}

QString fnSettingTabPicture(int32_t ATab, bool AOn, int32_t AFirstTabWidth)
{
    return QStringLiteral("IMG_TAB_MEAL_TICKET_SETTING") + QString::number(ATab)
        + (AFirstTabWidth >= cWideSettingTabWidth ? QStringLiteral("_243") : QString())
        + (AOn ? QStringLiteral("_ON") : QStringLiteral("_OFF"));
}

QString fnCountCaption(TMealTicketScanMode AMode)
{
    return AMode == mtsESG ? QStringLiteral("오늘의 제로 잔반 건수") : QStringLiteral("오늘의 사용 건수");
}

void prSaveMealTicketScanMode(TMealTicketScanMode AMode)
{
    // The store is updated only when gGlobalList exists; the setting is saved either way.
    if (gGlobalList)
        gGlobalList->SetMealTicketScanMode(AMode);
    prSaveSettingInt(fnSettingValue(cMealTicketScanMode.FNode.FLv1), gChannel.fnGet(), gBizRegNo.fnGet(),
        cMealTicketScanMode.fnKey(), int32_t(AMode));
}
