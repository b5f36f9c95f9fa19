/*
 * Drives the shop time picker on a bare 854 by 666 widget. The fixture registers four time boxes
 * in each of two rows, records every Chosen emission, and registers the picker with an
 * outside-press filter so a press elsewhere can close it. Tests press a box's arrow or label, then
 * check which grid is shown, its preselected row and scroll, where the list panel lands, and what
 * a choice emits and writes back to the box. A last test checks how a control name yields its row.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "Agent/Widgets/uOutsidePressFilter.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Shop/uShopTime.h"
#include "Agent/Shop/ui/uShopTimePicker.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// One Chosen emission, kept in arrival order so a test can check how many choices there were and
// their row, kind and value.
struct TChoice
{
    int32_t FRow;
    TTimeBoxKind FKind;
    int32_t FValue;
};

// Two rows of boxes, the first near the top, the seventh near the bottom.
class ShopTimePickerTest : public ::testing::Test
{
protected:
    ShopTimePickerTest()
    {
        // A list below row 7's boxes (top 520, bottom 554) would need 554 + 206 = 760 pixels, more
        // than 666, so that row's lists must open above.
        FScreen.resize(854, 666);
        // The 206 here reappears as the height of Pan_DayList in the geometry checks below.
        FPicker = new TShopTimePicker(&FScreen, TShopTimePickerOptions{206, QStringLiteral("IMG_SMALL_SCROLL"), false});
        for (const auto& [row, top] : {std::pair{1, 140}, std::pair{7, 520}}) {
            FPicker->fnAddBox(row, tbStartHour, &FScreen, QRect(220, top, 160, 34));
            FPicker->fnAddBox(row, tbStartMinute, &FScreen, QRect(390, top, 110, 34));
            FPicker->fnAddBox(row, tbEndHour, &FScreen, QRect(520, top, 170, 34));
            FPicker->fnAddBox(row, tbEndMinute, &FScreen, QRect(700, top, 110, 34));
            // Each row ends at 7 minutes, a value the minute test relies on being absent from the
            // minute list.
            FPicker->prSetTexts(row, fnStartHourText(9), fnMinuteText(0), fnEndHourText(18), fnMinuteText(7));
        }
        QObject::connect(FPicker, &TShopTimePicker::Chosen,
            [this](int32_t row, TTimeBoxKind kind, int32_t value) { FChoices.append({row, kind, value}); });
        FFilter = new TOutsidePressFilter(&FScreen);
        // The filter gets three callbacks: whether the picker is open, whether a pressed widget
        // keeps it open, and how to close it.
        FFilter->prAdd({[this] { return FPicker->fnOpen(); }, [this](QWidget* widget) { return FPicker->fnKeepsOpen(widget); },
            [this] { FPicker->prClose(); }});
        FScreen.show();
    }

    QWidget FScreen;
    TShopTimePicker* FPicker;
    TOutsidePressFilter* FFilter;
    QList<TChoice> FChoices;
};

TEST_F(ShopTimePickerTest, StartHourListPreselectsAndScrollsToTheBoxText)
{
    FPicker->prSetTexts(1, fnStartHourText(20), fnMinuteText(0), fnEndHourText(21), fnMinuteText(0));
    // Start hour 20 becomes row 20 of grdDay1, so the start list is indexed by hour; the scroll
    // bar stops at 18, two rows short, which keeps the selection in view.
    prMousePress(FPicker->Box(1, tbStartHour).FArrow);
    ASSERT_TRUE(FPicker->fnOpen());
    EXPECT_EQ(FPicker->fnShownGrid(), FPicker->grdDay1);
    EXPECT_EQ(FPicker->grdDay1->currentRow(), 20);
    EXPECT_EQ(FPicker->grdDay1->verticalScrollBar()->value(), 18);
    // The list opens under the box: top 140 + 34 = 174, with the box's left and width and the 206
    // height.
    EXPECT_EQ(FPicker->Pan_DayList->geometry(), QRect(220, 174, 160, 206));
    // An open box's arrow carries image tag 1; it returns to 0 once closed.
    EXPECT_EQ(fnImageTag(FPicker->Box(1, tbStartHour).FArrow), 1);
    EXPECT_TRUE(fnSaveScreenshot(&FScreen, QStringLiteral("ShopTimePicker_StartHours")));
}

TEST_F(ShopTimePickerTest, EndHourListFollowsTheRowsStartAndOpensAboveNearTheBottom)
{
    // With start 13 the end list runs from 14 to 36, 23 rows; row 22 holds 36, the box's current
    // text, so it is preselected.
    FPicker->prSetTexts(7, fnStartHourText(13), fnMinuteText(0), fnEndHourText(36), fnMinuteText(0));
    prMousePress(FPicker->Box(7, tbEndHour).FLabel);
    ASSERT_TRUE(FPicker->fnOpen());
    EXPECT_EQ(FPicker->fnShownGrid(), FPicker->grdDay2);
    EXPECT_EQ(FPicker->grdDay2->rowCount(), 23);
    EXPECT_EQ(FPicker->grdDay2->item(22, 0)->text(), QStringLiteral("낮 12 시 (익일)"));
    EXPECT_EQ(FPicker->grdDay2->currentRow(), 22);
    // Near the bottom the list's bottom meets the box's top: 520 - 206 = 314.
    EXPECT_EQ(FPicker->Pan_DayList->geometry(), QRect(520, 520 - 206, 170, 206));
    // Row 0 is the hour after the start of 13, so 14 is emitted and shown as 2 p.m.
    FPicker->prChoose(0);
    EXPECT_FALSE(FPicker->fnOpen());
    ASSERT_EQ(FChoices.size(), 1);
    EXPECT_EQ(FChoices.first().FRow, 7);
    EXPECT_EQ(FChoices.first().FKind, tbEndHour);
    EXPECT_EQ(FChoices.first().FValue, 14);
    EXPECT_EQ(FPicker->Box(7, tbEndHour).FLabel->text(), QStringLiteral("오후 2 시"));
}

TEST_F(ShopTimePickerTest, MinuteOutsideTheListPreselectsTheFirstRow)
{
    prMousePress(FPicker->Box(1, tbEndMinute).FArrow);
    EXPECT_EQ(FPicker->fnShownGrid(), FPicker->grdTime);
    EXPECT_EQ(FPicker->grdTime->currentRow(), 0);
    EXPECT_EQ(FPicker->grdTime->verticalScrollBar()->value(), 0);
}

TEST_F(ShopTimePickerTest, APressOnAnotherBoxClosesTheOpenOneAndOpensItsOwn)
{
    prMousePress(FPicker->Box(1, tbStartHour).FArrow);
    // Opening a second box closes the first and makes the new arrow the SelectCombo.
    prMousePress(FPicker->Box(1, tbStartMinute).FArrow);
    EXPECT_EQ(fnImageTag(FPicker->Box(1, tbStartHour).FArrow), 0);
    EXPECT_EQ(FPicker->SelectCombo(), FPicker->Box(1, tbStartMinute).FArrow);
    EXPECT_EQ(FPicker->fnShownGrid(), FPicker->grdTime);
    // A second press on the open box closes it; a choice with none open is ignored.
    prMousePress(FPicker->Box(1, tbStartMinute).FArrow);
    EXPECT_FALSE(FPicker->fnOpen());
    FPicker->prChoose(3);
    EXPECT_TRUE(FChoices.isEmpty());
}

TEST(ShopTimePicker, RowOfAControlName)
{
    // The trailing digit is the row; a name without one gives 0.
    EXPECT_EQ(fnRowOfControlName(QStringLiteral("Lb_Smm7")), 7);
    EXPECT_EQ(fnRowOfControlName(QStringLiteral("Img_Same2")), 2);
    EXPECT_EQ(fnRowOfControlName(QStringLiteral("Img_tot")), 0);
}

} // namespace
