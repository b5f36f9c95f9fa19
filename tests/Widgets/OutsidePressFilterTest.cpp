/*
 * Checks TOutsidePressFilter on a window holding two registered lists. Each list has an is-open
 * test, a test for its own keeping control, and a close action that clears its flag and counts the
 * close. A press elsewhere closes only the first list that is open, in the order of prAdd, and a
 * list stays open when its own control is pressed.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "Agent/Widgets/uOutsidePressFilter.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Two lists of one window, each with a control of its own that keeps it
// open, and a control of neither.
class OutsidePressFilterTest : public ::testing::Test
{
protected:
    OutsidePressFilterTest()
    {
        FWindow.resize(400, 300);
        for (QWidget** control : {&FFirst, &FSecond, &FNeither})
            *control = new QWidget(&FWindow);
        FFirst->setGeometry(0, 0, 100, 100);
        FSecond->setGeometry(120, 0, 100, 100);
        FNeither->setGeometry(240, 0, 100, 100);
        // Disabled so the tests show that a press on a disabled control still counts.
        FNeither->setEnabled(false);
        FFilter = new TOutsidePressFilter(&FWindow);
        // Each entry captures pointers to the fixture's flag and counter, so tests steer a list
        // just by setting its open flag.
        for (auto [open, keeper, closes] : {std::tuple{&FFirstOpen, FFirst, &FFirstCloses}, std::tuple{&FSecondOpen, FSecond, &FSecondCloses}})
            FFilter->prAdd({[open] { return *open; }, [keeper](QWidget* widget) { return widget == keeper; },
                [open, closes] {
                    *open = false;
                    ++*closes;
                }});
        FWindow.show();
    }

    QWidget FWindow;
    QWidget* FFirst;
    QWidget* FSecond;
    QWidget* FNeither;
    TOutsidePressFilter* FFilter;
    bool FFirstOpen = false;
    bool FSecondOpen = false;
    int FFirstCloses = 0;
    int FSecondCloses = 0;
};

TEST_F(OutsidePressFilterTest, TheFirstOpenListDecidesThePress)
{
    // With both lists open, the first press closes only the first list; the second press, with the
    // first now shut, closes the second.
    FFirstOpen = FSecondOpen = true;
    // A disabled control counts as the one pressed.
    prMousePress(FNeither);
    EXPECT_EQ(FFirstCloses, 1);
    EXPECT_EQ(FSecondCloses, 0);
    EXPECT_TRUE(FSecondOpen);
    prMousePress(FNeither);
    EXPECT_EQ(FSecondCloses, 1);
}

TEST_F(OutsidePressFilterTest, ItsOwnControlKeepsAListOpen)
{
    FSecondOpen = true;
    // FSecond is the second list's keeper, so pressing it leaves the list open, while FFirst
    // belongs to the other list and counts as outside.
    prMousePress(FSecond);
    EXPECT_TRUE(FSecondOpen);
    prMousePress(FFirst);
    EXPECT_FALSE(FSecondOpen);
}

} // namespace
