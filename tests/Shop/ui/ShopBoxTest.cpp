/*
 * Exercises the shop box through its public members. fnShowShops fills it from name and number
 * rows, a press on its arrow or label opens and closes the list, prScroll moves the grid and
 * prChooseShop picks a row. The fixture counts calls of the box's load and reset callbacks and
 * presses on a separate image. A TOutsidePressFilter closes the list when a press lands outside
 * it. Each test builds a fresh screen, so every counter starts at zero.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "Agent/Widgets/uOutsidePressFilter.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uShopBox.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Numbers are "P" plus the index padded to four digits, so index 4 gives "P0004". A count of zero
// or less gives an empty list.
QList<TShopBoxRow> fnShops(int32_t count)
{
    QList<TShopBoxRow> rows;
    for (int32_t index = 1; index <= count; ++index)
        rows.append({QStringLiteral("포카니 %1호점").arg(index), QStringLiteral("P%1").arg(index, 4, 10, QLatin1Char('0'))});
    return rows;
}

// A screen-sized window with the shop box, a control beside it and the
// filter that closes the list on a press elsewhere.
class ShopBoxTest : public ::testing::Test
{
protected:
    // The list opens right under FPlace: y 24 + 40 = 64, the box's width 260 and FListHeight 183,
    // which is the geometry SixShopsScrollOneRowPerPress checks.
    ShopBoxTest()
    {
        FScreen.resize(854, 666);
        TShopBoxOptions options;
        options.FPlace = QRect(564, 24, 260, 40);
        options.FListHeight = 183;
        options.FScrollStem = QStringLiteral("IMG_SCROLL");
        options.FScrollDisabledAtStart = true;
        // The callbacks only count, so tests can read how often the box asked for a load or a
        // reset.
        options.FLoad = [this] { ++FLoads; };
        options.FReset = [this] { ++FResets; };
        FBox = new TShopBox(&FScreen, options);
        FElsewhere = fnStemImage(&FScreen, QStringLiteral("Img_Elsewhere"), QStringLiteral("IMG_SAVEPOPUP"), QRect(0, 586, 427, 80));
        QObject::connect(FElsewhere, &TImage::MouseDown, [this] { ++FElsewherePresses; });
        FFilter = new TOutsidePressFilter(&FScreen);
        // A filter entry is three callbacks: whether the list is open, whether the pressed widget
        // keeps it open, and how to close it.
        FFilter->prAdd({[this] { return FBox->fnListOpen(); }, [this](QWidget* widget) { return FBox->fnKeepsListOpen(widget); },
            [this] { FBox->prCloseList(); }});
        // Qt reports isVisible as false for children of a window that was never shown, so every
        // visibility check depends on this call.
        FScreen.show();
    }

    QWidget FScreen;
    TShopBox* FBox;
    TImage* FElsewhere;
    TOutsidePressFilter* FFilter;
    int FLoads = 0;
    int FResets = 0;
    int FElsewherePresses = 0;
};

TEST_F(ShopBoxTest, NoShopLeavesTheScreenWithoutOne)
{
    EXPECT_FALSE(FBox->fnShowShops({}));
    EXPECT_EQ(FLoads, 0);
    EXPECT_TRUE(FBox->PatStoNo().isEmpty());
    EXPECT_FALSE(FBox->Sh_Patsto->isVisible());
}

TEST_F(ShopBoxTest, OneShopIsTakenWithoutTheBox)
{
    EXPECT_TRUE(FBox->fnShowShops(fnShops(1)));
    // A single shop counts as chosen at once: it gets one load and its number, and neither the box
    // nor its label is shown.
    EXPECT_EQ(FLoads, 1);
    EXPECT_EQ(FBox->PatStoNo(), QStringLiteral("P0001"));
    EXPECT_FALSE(FBox->Sh_Patsto->isVisible());
    EXPECT_FALSE(FBox->Lb_Patsto->isVisible());
}

TEST_F(ShopBoxTest, SixShopsScrollOneRowPerPress)
{
    ASSERT_TRUE(FBox->fnShowShops(fnShops(6)));
    EXPECT_TRUE(FBox->Sh_Patsto->isVisible());
    EXPECT_EQ(FBox->Lb_Patsto->text(), QStringLiteral("포카니 1호점"));
    prMousePress(FBox->Img_DownCombo_Patsto);
    ASSERT_TRUE(FBox->fnListOpen());
    EXPECT_EQ(FBox->Pan_PatStoList->geometry(), QRect(564, 64, 260, 183));
    EXPECT_TRUE(FBox->Img_Scroll_Down_Patsto->isEnabled());
    EXPECT_FALSE(FBox->Img_Scroll_Up_Patsto->isEnabled());
    EXPECT_TRUE(fnSaveScreenshot(&FScreen, QStringLiteral("ShopBox_ListOpen")));
    QScrollBar* bar = FBox->grdPatstoList->verticalScrollBar();
    // The second step down is absorbed, so the bar stops at 1. The two steps up then return it to
    // 0 and no lower.
    FBox->prScroll(1);
    FBox->prScroll(1);
    EXPECT_EQ(bar->value(), 1);
    FBox->prScroll(-1);
    FBox->prScroll(-1);
    EXPECT_EQ(bar->value(), 0);

    // A second press on the box closes the list.
    prMousePress(FBox->Lb_Patsto);
    EXPECT_FALSE(FBox->fnListOpen());
    EXPECT_FALSE(FBox->Pan_PatStoList->isVisible());
}

TEST_F(ShopBoxTest, LongNameWidensTheListAndIsCut)
{
    QList<TShopBoxRow> rows = fnShops(2);
    rows[0].FName = QStringLiteral("포카니 아주아주 긴 이름의 본점 (역삼동 테헤란로 지점)");
    ASSERT_TRUE(FBox->fnShowShops(rows));
    const int32_t measure = fnShopNameWidth(rows[0].FName);
    ASSERT_GT(measure, 260);
    EXPECT_EQ(FBox->grdPatstoList->columnWidth(0), measure);
    prMousePress(FBox->Img_DownCombo_Patsto);
    // The panel is the name column plus 32 and 2, so a measured name of 300 gives a panel 334
    // wide.
    EXPECT_EQ(FBox->Pan_PatStoList->width(), measure + 32 + 2);
    EXPECT_TRUE(FBox->Lb_Patsto->text().endsWith(QStringLiteral("...")));
    // The label shows the cut name, and its tooltip keeps the whole one.
    EXPECT_EQ(FBox->Lb_Patsto->toolTip(), rows[0].FName);
    EXPECT_TRUE(fnSaveScreenshot(&FScreen, QStringLiteral("ShopBox_LongName")));
}

TEST_F(ShopBoxTest, PressElsewhereClosesTheListAndReachesItsControl)
{
    ASSERT_TRUE(FBox->fnShowShops(fnShops(6)));
    prMousePress(FBox->Img_DownCombo_Patsto);
    ASSERT_TRUE(FBox->fnListOpen());
    // The outside press closes the list and still reaches the pressed image's own handler, so the
    // image's counter becomes 1.
    prMousePress(FElsewhere);
    EXPECT_FALSE(FBox->fnListOpen());
    EXPECT_EQ(FElsewherePresses, 1);
    // A press inside the list leaves it open.
    prMousePress(FBox->Img_DownCombo_Patsto);
    prMousePress(FBox->Img_Scroll_Down_Patsto);
    EXPECT_TRUE(FBox->fnListOpen());
}

TEST_F(ShopBoxTest, ChoosingAShopResetsAndLoadsEvenTheSameOne)
{
    ASSERT_TRUE(FBox->fnShowShops(fnShops(6)));
    EXPECT_EQ(FLoads, 1);
    prMousePress(FBox->Img_DownCombo_Patsto);
    // prChooseShop takes a zero-based row, so 3 is the fourth shop. The second identical choice
    // still resets and loads: 2 resets and 3 loads, one of them from fnShowShops.
    FBox->prChooseShop(3);
    EXPECT_EQ(FBox->PatStoNo(), QStringLiteral("P0004"));
    EXPECT_EQ(FBox->Lb_Patsto->text(), QStringLiteral("포카니 4호점"));
    EXPECT_FALSE(FBox->fnListOpen());
    FBox->prChooseShop(3);
    EXPECT_EQ(FResets, 2);
    EXPECT_EQ(FLoads, 3);
}

} // namespace
