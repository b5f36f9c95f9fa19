/*
 * Drives TImage, an image button, through simulated mouse presses, releases and clicks, and checks
 * its state, the picture name it chooses and how often it emits Click. The ImageButton fixture
 * builds each button as a child of one parent widget, with up, down and disabled pictures, so the
 * parent frees the buttons when the fixture ends. Equal non-zero group indexes turn buttons into
 * latching, mutually exclusive members. A parameterised suite checks where the picture is drawn in
 * controls of several sizes. A death test checks, in a child process, that loading a PNG picture
 * maps no image format plugin into the process.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include <QFile>
#include <QWidget>

#include "Agent/Widgets/uQXImage.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Counts the signal's emissions.
struct TCount
{
    // Connects a lambda that captures this to the given signal of the button. The counter must
    // therefore outlive every emission, and a copy would not see the counts.
    template <class TSignal>
    TCount(TImage* button, TSignal signal)
    {
        QObject::connect(button, signal, [this] { ++FCount; });
    }
    int FCount = 0;
};

const QString cUp = QStringLiteral("IMG_KEYPAD_1_OFF");
const QString cDown = QStringLiteral("IMG_KEYPAD_1_ON");
const QString cDisable = QStringLiteral("IMG_LOGIN_DISABLED");
// Only the disabled-picture test installs cDisDown, so every other button has no disabled-down
// picture.
const QString cDisDown = QStringLiteral("IMG_KEYPAD_2_ON");

// A parent holding buttons with the up, down and disabled pictures.
class ImageButton : public ::testing::Test
{
protected:
    // Creates a 100 x 64 button owned by FParent. The default group index 0 leaves the button
    // ungrouped, as DownOutsideAGroupStaysUp shows. Buttons given the same non-zero index form one
    // exclusive group.
    TImage* fnButton(int32_t groupIndex = 0)
    {
        auto* button = new TImage(&FParent);
        button->setGeometry(0, 0, 100, 64);
        button->setResName(cUp);
        button->setResDownName(cDown);
        button->setResDisableName(cDisable);
        button->setGroupIndex(groupIndex);
        return button;
    }

    // Parent of every button that fnButton makes. It is destroyed at the end of each test, and the
    // buttons go with it.
    QWidget FParent;
};

} // namespace

TEST_F(ImageButton, OrdinaryButtonClicksOnlyWhenReleasedOverIt)
{
    TImage* button = fnButton();
    TCount clicks(button, &TImage::Click);

    // The press shows the down picture at once. The release at x 150 lies beyond the 100-pixel
    // width, so the up picture returns and no click is counted.
    prMousePress(button);
    EXPECT_EQ(button->State(), sisDown);
    EXPECT_EQ(button->fnApplyResName(), cDown);
    prMouseRelease(button, QPoint(150, 10));  // dragged off before release
    EXPECT_EQ(button->fnApplyResName(), cUp);
    EXPECT_EQ(clicks.FCount, 0);

    prMousePress(button);
    // The geometry covers rows 0 to 63, so y 64 is one row past the last pixel row. The test
    // expects that point, together with column 99, to count as over the button and give exactly
    // one click.
    prMouseRelease(button, QPoint(99, 64));  // the last column and the bottom edge still count
    EXPECT_EQ(button->fnApplyResName(), cUp);
    EXPECT_EQ(clicks.FCount, 1);
    EXPECT_FALSE(button->Down());
}

TEST_F(ImageButton, ReleaseWithoutPressDoesNothing)
{
    TImage* button = fnButton();
    TCount clicks(button, &TImage::Click);
    // A release with no press before it must not be taken for the end of a click.
    prMouseRelease(button);
    EXPECT_EQ(clicks.FCount, 0);
}

TEST_F(ImageButton, GroupMemberLatchesAndReleasesTheOthers)
{
    // Three buttons share group 7. The outsider in group 8 is set down beforehand, so the test can
    // show that latching inside group 7 leaves it alone.
    std::array<TImage*, 3> group{fnButton(7), fnButton(7), fnButton(7)};
    TImage* outsider = fnButton(8);
    outsider->setDown(true);
    TCount clicks(group[1], &TImage::Click);

    // Clicking a group member latches it down instead of emitting Click.
    prMouseClick(group[0]);
    EXPECT_TRUE(group[0]->Down());
    // Latching the second member releases the first and restores its up picture. The latched
    // member reports sisExclusive and shows the down picture.
    prMouseClick(group[1]);
    EXPECT_FALSE(group[0]->Down());
    EXPECT_EQ(group[0]->fnApplyResName(), cUp);
    EXPECT_TRUE(group[1]->Down());
    EXPECT_EQ(group[1]->State(), sisExclusive);
    EXPECT_EQ(group[1]->fnApplyResName(), cDown);
    EXPECT_EQ(clicks.FCount, 0) << "a latched member does not click";
    EXPECT_TRUE(outsider->Down()) << "another group is not touched";

    group[1]->setDown(false);  // a latched member without AllowAllUp stays down
    EXPECT_TRUE(group[1]->Down());

    // The release at x -5 is outside the button, yet the group member still latches, and the
    // previous member is released. Only the click is withheld.
    prMousePress(group[2]);
    prMouseRelease(group[2], QPoint(-5, 5));  // released outside: latched, no click
    EXPECT_TRUE(group[2]->Down());
    EXPECT_EQ(group[2]->State(), sisExclusive);
    EXPECT_FALSE(group[1]->Down());
}

TEST_F(ImageButton, AllowAllUpLetsASecondPressReleaseAndClick)
{
    TImage* button = fnButton(3);
    // With AllowAllUp, a second click on the latched member releases it, so the group can have no
    // member down. That unlatching click is the one that emits Click.
    button->setAllowAllUp(true);
    TCount clicks(button, &TImage::Click);
    prMouseClick(button);
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(clicks.FCount, 0);
    prMouseClick(button);
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(button->fnApplyResName(), cUp);
    EXPECT_EQ(clicks.FCount, 1);

    // The third click latches the button again. With SkipDownStateClick turned off, that latching
    // press also clicks, so the count goes from 1 to 2.
    button->setSkipDownStateClick(false);
    prMouseClick(button);
    EXPECT_EQ(clicks.FCount, 2) << "without SkipDownStateClick a latching press clicks";
}

TEST_F(ImageButton, DownOutsideAGroupStaysUp)
{
    TImage* button = fnButton();
    button->setDown(true);
    // The default group 0 leaves the button ungrouped. setDown(true) is then ignored, so Down()
    // stays false and the up picture stays.
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(button->fnApplyResName(), cUp);
}

TEST_F(ImageButton, DisabledPictureFollowsTheDownState)
{
    struct TCase { const char* name; QString disDown; QString expected; };
    // Each case makes its own grouped button and deletes it at the end. A disabled button that is
    // down shows the disabled-down name when one is set, and otherwise falls back to the plain
    // disabled name. Enabling it again returns it to sisExclusive with the down picture.
    for (const TCase& c : {TCase{"with a disabled-down picture", cDisDown, cDisDown},
                           TCase{"without one", QString(), cDisable}}) {
        TImage* button = fnButton(1);
        button->setResDisDownName(c.disDown);
        button->setDown(true);
        button->setEnabled(false);
        EXPECT_EQ(button->State(), sisDisable) << c.name;
        EXPECT_EQ(button->fnApplyResName(), c.expected) << c.name;
        button->setEnabled(true);
        EXPECT_EQ(button->State(), sisExclusive) << c.name;
        EXPECT_EQ(button->fnApplyResName(), cDown) << c.name;
        delete button;
    }
}

TEST_F(ImageButton, DisabledButtonIgnoresPresses)
{
    TImage* button = fnButton();
    button->setEnabled(false);
    TCount clicks(button, &TImage::Click);
    prMouseClick(button);
    EXPECT_EQ(clicks.FCount, 0);
    // After the click attempt the disabled picture is still chosen, so the press never switched
    // the button to its down picture.
    EXPECT_EQ(button->fnApplyResName(), cDisable);
}

TEST_F(ImageButton, PictureLoadsOncePerNameAndAMissingOneKeepsTheOld)
{
    // The button is parentless and owned by the unique_ptr. It is declared before the counter, so
    // the counter is destroyed first.
    auto button = std::make_unique<TImage>();
    TCount loads(button.get(), &TImage::PictureLoaded);
    button->setResName(cUp);
    // Setting the same name a second time loads nothing more. A name with no picture behind it
    // emits no PictureLoaded, yet fnApplyResName reports the new name, while the drawn picture,
    // and so sizeHint, stays the previous one.
    button->setResName(cUp);
    EXPECT_EQ(loads.FCount, 1);
    const QSize before = button->sizeHint();
    button->setResName(QStringLiteral("IMG_NOT_THERE"));
    EXPECT_EQ(loads.FCount, 1);
    EXPECT_EQ(button->fnApplyResName(), QStringLiteral("IMG_NOT_THERE"));
    EXPECT_EQ(button->sizeHint(), before) << "the old picture stays";
}

namespace {

// The scroll picture (30 x 60) in controls of several sizes.
struct TPictureSizeCase
{
    const char* Name;
    // The size the widget is resized to.
    QSize Control;
    // The rectangle that fnPictureRect must return, in widget coordinates.
    QRect Drawn;
};

// Lets gtest print a case by its name instead of dumping its bytes. It is found by
// argument-dependent lookup, because it shares the struct's namespace.
void PrintTo(const TPictureSizeCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class PictureSizeTest : public ::testing::TestWithParam<TPictureSizeCase>
{
};

TEST_P(PictureSizeTest, PictureKeepsItsOwnSizeAndProportions)
{
    const TPictureSizeCase& row = GetParam();
    TImage button;
    button.setResName(QStringLiteral("IMG_SCROLL_DOWN_OFF"));
    button.resize(row.Control);
    EXPECT_EQ(button.fnPictureRect(), row.Drawn);
}

// The picture keeps its 30 x 60 size and is centred when the control is larger, e.g. in a 50 x 100
// control x = (50 - 30) / 2 = 10 and y = (100 - 60) / 2 = 20. When the control is smaller, the
// picture shrinks in proportion. In a 30 x 30 control it becomes 15 x 30 at x = (30 - 15) / 2 = 7,
// rounded down. In a 15 x 100 control it becomes 15 x 30 at y = (100 - 30) / 2 = 35.
const TPictureSizeCase cPictureSizeCases[] = {
    {"SameSize", {30, 60}, {0, 0, 30, 60}},
    {"TallerControlCentresIt", {30, 200}, {0, 70, 30, 60}},
    {"LargerControlCentresIt", {50, 100}, {10, 20, 30, 60}},
    {"LowerControlShrinksItWhole", {30, 30}, {7, 0, 15, 30}},
    {"NarrowerControlShrinksItWhole", {15, 100}, {0, 35, 15, 30}},
};
// Each test takes the row's Name as its name, so every Name must be unique and use only letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureSizeTest, ::testing::ValuesIn(cPictureSizeCases),
                         [](const ::testing::TestParamInfo<TPictureSizeCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// The menu grid's scroll column: two tall buttons, each showing its arrow
// at the picture's own size.
TEST(PictureSize, ScreenshotOfTallScrollButtons)
{
    // Two 30 x 200 buttons sit 5 pixels apart in an 80 x 410 window. Each must draw its arrow at
    // the picture's own 30 x 60 size rather than stretched to the button.
    QWidget window;
    window.resize(80, 410);
    window.setAutoFillBackground(true);
    std::array<TImage*, 2> buttons{new TImage(&window), new TImage(&window)};
    buttons[0]->setResName(QStringLiteral("IMG_SCROLL_UP_OFF"));
    buttons[0]->setGeometry(25, 0, 30, 200);
    buttons[1]->setResName(QStringLiteral("IMG_SCROLL_DOWN_OFF"));
    buttons[1]->setGeometry(25, 205, 30, 200);
    window.show();
    for (TImage* button : buttons)
        EXPECT_EQ(button->fnPictureRect().size(), QSize(30, 60));
    // The screenshot's result is checked, so a failure to write the image fails the test.
    EXPECT_TRUE(fnSaveScreenshot(&window, QStringLiteral("image_button_tall_scroll")));
}

} // namespace

namespace {

// Reads the process's memory map. A mapped path containing /imageformats/ means an image format
// plugin is loaded. If the map cannot be opened, it returns false.
bool fnImageFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

// The pictures are PNG: showing one costs no look through every image
// format plugin, which the start of the login window would pay for.
TEST(ImageButtonDeathTest, APngPictureLoadsNoImageFormatPlugin)
{
    // The threadsafe style runs the child by re-executing the test binary. The child therefore
    // starts with no plugins left behind by earlier tests in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::_Exit ends the child at once, without destructors or atexit handlers, so teardown
    // cannot change the exit code. Code 0 means the picture loaded and no plugin was mapped.
    EXPECT_EXIT(
        {
            TImage button;
            bool loaded = false;
            QObject::connect(&button, &TImage::PictureLoaded, [&loaded] { loaded = true; });
            button.setResName(cUp);
            std::_Exit(loaded && !fnImageFormatPluginLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
