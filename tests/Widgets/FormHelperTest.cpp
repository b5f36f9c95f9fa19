/*
 * Exercises the form helper functions on plain Qt widgets: loading the four bundled fonts from the
 * application folder and giving certain controls their prefixed family, recursive enabling of
 * child controls, restoring a form's saved position, enabling scroll buttons of a scroll box or
 * grid, and fitting or shortening label text. Tests that touch gAppDir, gSettings or
 * gBuiltInFontLoaded set them back before returning, so later tests see defaults. Text tests use a
 * monospaced font and label widths of ten characters, so line counts and cut points can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Widgets/uFormHelper.h"
#include "tests/support/TestSupport.h"

namespace {

// Any installed TrueType file; it is copied under each expected font name, so only the file names
// matter.
const QString cAnyFontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A fixed-pitch font, so that wrapped lines are predictable.
QFont fnMonoFont()
{
    return QFont(QStringLiteral("DejaVu Sans Mono"), 10);
}

// setEnabled(false) on the widget itself sets WA_ForceDisabled, while a widget disabled only
// through its parent keeps it clear, so this tells an explicit disable from an inherited one.
bool fnExplicitlyEnabled(const QWidget& widget)
{
    return !widget.testAttribute(Qt::WA_ForceDisabled);
}

}  // namespace

TEST(FormHelper, BuiltInFontsLoadOnlyWhenAllFourShip)
{
    // Skipped where the source font is absent, since every case copies it.
    if (!QFile::exists(cAnyFontFile))
        GTEST_SKIP() << "DejaVu fonts are not installed";
    struct TCase { const char* name; bool folder; std::vector<const char*> files; bool expected; };
    const std::vector<TCase> cases{
        {"no font folder", false, {}, false},
        {"all four", true, {"NOTO_SANS_KR_REGULAR", "NOTO_SANS_KR_MEDIUM", "ROBOTO_REGULAR", "ROBOTO_MEDIUM"}, true},
        {"third missing", true, {"NOTO_SANS_KR_REGULAR", "NOTO_SANS_KR_MEDIUM", "ROBOTO_MEDIUM"}, false},
    };
    for (const auto& c : cases) {
        // A fresh directory per case, so files from one case do not reach the next.
        TTestDir dir;
        if (c.folder) {
            ASSERT_TRUE(QDir(dir.fnPath()).mkpath(QStringLiteral("fonts")));
        }
        for (const char* name : c.files)
            ASSERT_TRUE(QFile::copy(cAnyFontFile, dir.fnPath() + QStringLiteral("fonts/%1.ttf").arg(name)));
        gAppDir.prSet(dir.fnPath());
        // Loading needs the fonts folder and all four names; one missing name gives false, as does
        // no folder.
        EXPECT_EQ(fnLoadBuiltInFonts(), c.expected) << c.name;
        // Cleared so later tests do not look in a deleted directory.
        gAppDir.prSet(QString());
    }
}

TEST(FormHelper, BuiltInFontsReachTheListedControlsOnce)
{
    QWidget form;
    form.setFont(QFont(QStringLiteral("Noto Sans KR")));
    auto* panel = new QFrame(&form);
    auto* label = new QLabel(panel);
    auto* edit = new QLineEdit(&form);
    auto* grid = new QTableView(&form);
    auto* box = new QScrollArea(&form);
    const QString prefixed = QStringLiteral("pokani Noto Sans KR");

    gBuiltInFontLoaded = false;
    prSetFormStyle(&form);
    // With the flag off the style leaves families alone.
    EXPECT_EQ(label->font().family(), QStringLiteral("Noto Sans KR"));

    gBuiltInFontLoaded = true;
    prSetFormStyle(&form);
    // Reset at once so the flag does not leak into later tests.
    gBuiltInFontLoaded = false;
    // The panel, label, edit, grid and its header get the prefixed family; the form itself and the
    // scroll area keep the plain one.
    for (const QWidget* widget : std::vector<const QWidget*>{panel, label, edit, grid, grid->horizontalHeader()})
        EXPECT_EQ(widget->font().family(), prefixed) << widget->metaObject()->className();
    EXPECT_EQ(form.font().family(), QStringLiteral("Noto Sans KR"));
    EXPECT_EQ(box->font().family(), QStringLiteral("Noto Sans KR"));
}

TEST(FormHelper, FontPixelsPerInchIsTheScreens)
{
    // The family does not change the answer: it is the primary screen's logical vertical DPI,
    // rounded.
    EXPECT_EQ(fnGetFontPixelsPerInch(QStringLiteral("DejaVu Sans")),
              qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
}

TEST(FormHelper, ChildEnableWalk)
{
    QWidget form;
    auto* panel = new QFrame(&form);
    auto* panelEdit = new QLineEdit(panel);
    auto* tabs = new QTabWidget(&form);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("page"));
    auto* keptPanel = new QFrame(page);
    keptPanel->setProperty("tag", 99);
    auto* keptButton = new QPushButton(keptPanel);
    auto* tabsOnly = new QWidget;  // a page of the tab control is not visited from the form
    tabs->addTab(tabsOnly, QStringLiteral("other"));
    auto* otherEdit = new QLineEdit(tabsOnly);

    // Disabling from the form reaches the panel, its edit and the tab control, but the edit on a
    // tab page keeps its own state.
    prSetChildEnabled(&form, false);
    EXPECT_FALSE(fnExplicitlyEnabled(*panel));
    EXPECT_FALSE(fnExplicitlyEnabled(*panelEdit));
    EXPECT_FALSE(fnExplicitlyEnabled(*tabs));
    EXPECT_TRUE(fnExplicitlyEnabled(*otherEdit));

    prSetChildEnabled(page, false);
    // Disabling from the page disables the panel tagged 99 itself, but unlike the edit inside the
    // untagged panel, not the button inside it.
    EXPECT_FALSE(fnExplicitlyEnabled(*keptPanel));
    EXPECT_FALSE(keptButton->isEnabled());         // disabled as part of the panel
    EXPECT_TRUE(fnExplicitlyEnabled(*keptButton));  // but keeps its own state

    // Enabling both again leaves every visited widget enabled, explicitly and through its parents.
    prSetChildEnabled(&form, true);
    prSetChildEnabled(page, true);
    for (const QWidget* widget : std::vector<const QWidget*>{panel, panelEdit, tabs, keptPanel, keptButton})
        EXPECT_TRUE(widget->isEnabled()) << widget->metaObject()->className();
}

TEST(FormHelper, RestoredPositionIsCentredOnTheScreenAndSaved)
{
    TTestDir dir;
    gAppDir.prSet(dir.fnPath());  // the settings file logs beside it
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Expected: 1024 by 768 centred in the available area, at the area's corner on a side too
    // small, height capped by the area; on 1920 by 1080 at the origin that is (448, 156).
    const QRect expected(area.width() > 1024 ? area.left() + (area.width() - 1024) / 2 : area.left(),
                         area.height() > 768 ? area.top() + (area.height() - 768) / 2 : area.top(), 1024,
                         std::min(768, area.height()));
    struct TCase { const char* name; int32_t x, y; };
    // A saved spot far off every monitor and one on screen both end up centred.
    for (const auto& c : {TCase{"off every monitor", 50000, -3000}, TCase{"inside the screen", 10, 10}}) {
        gSettings = std::make_unique<TJSONSetting>(dir.fnFile(QStringLiteral("settings.json")));
        const TJSONNode screen = gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("Screen"));
        gSettings->AddKeyValue(screen, QStringLiteral("X"), c.x);
        gSettings->AddKeyValue(screen, QStringLiteral("Y"), c.y);
        QWidget form;
        prRestoreFormPosition(&form);
        EXPECT_EQ(QRect(form.pos(), form.size()), expected) << c.name;

        // A new settings object reads the file again, so the checks see what was written to disk.
        gSettings = std::make_unique<TJSONSetting>(dir.fnFile(QStringLiteral("settings.json")));
        const TJSONNode saved = gSettings->AddChildNode(gSettings->rootJSON(), QStringLiteral("Screen"));
        EXPECT_EQ(gSettings->ReadInteger(saved, QStringLiteral("X"), -1), expected.left()) << c.name;
        EXPECT_EQ(gSettings->ReadInteger(saved, QStringLiteral("Y"), -1), expected.top()) << c.name;
    }
    // Without settings the form is not moved.
    gSettings.reset();
    QWidget untouched;
    const QPoint before = untouched.pos();
    prRestoreFormPosition(&untouched);
    EXPECT_EQ(untouched.pos(), before);
    gAppDir.prSet(QString());
}

TEST(FormHelper, ScrollBoxButtonsAtTheEnds)
{
    QScrollArea box;
    box.setFrameShape(QFrame::NoFrame);
    box.resize(200, 100);
    auto* content = new QWidget;
    content->resize(180, 400);
    box.setWidget(content);
    box.show();
    QPushButton up;
    QPushButton down;
    QScrollBar* bar = box.verticalScrollBar();
    // The cases need a real scroll range: 400 high content in a 100 high box.
    ASSERT_GT(bar->maximum(), 0);

    struct TCase { const char* name; int value; bool upEnabled; bool downEnabled; };
    // At the top only down is enabled, at the bottom only up, in the middle both; the buttons also
    // get icons.
    for (const auto& c : {TCase{"top", 0, false, true}, TCase{"middle", bar->maximum() / 2, true, true},
                          TCase{"bottom", bar->maximum(), true, false}}) {
        bar->setValue(c.value);
        prSetScrollBoxButtons(&box, &up, &down);
        EXPECT_EQ(up.isEnabled(), c.upEnabled) << c.name;
        EXPECT_EQ(down.isEnabled(), c.downEnabled) << c.name;
        EXPECT_FALSE(up.icon().isNull()) << c.name;
    }
    // Content 50 high fits the 100 high box, so both buttons are disabled.
    content->resize(180, 50);
    prSetScrollBoxButtons(&box, &up, &down);
    EXPECT_FALSE(up.isEnabled());
    EXPECT_FALSE(down.isEnabled());
    prSetScrollBoxButtons(nullptr, &up, &down);  // nothing for a missing box
}

TEST(FormHelper, GridScrollButtonsAtTheEnds)
{
    QStandardItemModel model(10, 1);
    QTableView grid;
    grid.setModel(&model);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.verticalHeader()->setDefaultSectionSize(30);
    grid.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Header, four 30 pixel rows, the frame on both sides and 5 spare pixels: room for four whole
    // rows but not a fifth.
    grid.resize(200, grid.horizontalHeader()->sizeHint().height() + 4 * 30 + 2 * grid.frameWidth() + 5);
    grid.show();
    QPushButton up;
    QPushButton down;

    ASSERT_EQ(grid.viewport()->height() / 30, 4);
    // 10 rows with 4 visible and per-item scrolling give a maximum of 10 - 4 = 6.
    ASSERT_EQ(grid.verticalScrollBar()->maximum(), 6);  // one step per row

    struct TCase { const char* name; int firstRow; bool upEnabled; bool downEnabled; };
    // At first row 5, row 9 is still below the view; only at 6 is the last row visible and down
    // disabled.
    for (const auto& c : {TCase{"first row", 0, false, true}, TCase{"second row", 1, true, true},
                          TCase{"before the last page", 5, true, true}, TCase{"last page", 6, true, false}}) {
        grid.verticalScrollBar()->setValue(c.firstRow);
        prSetGridScrollButtons(&grid, &up, &down);
        EXPECT_EQ(up.isEnabled(), c.upEnabled) << c.name;
        EXPECT_EQ(down.isEnabled(), c.downEnabled) << c.name;
    }
    // Two rows fit in the view, so both buttons are disabled.
    model.setRowCount(2);
    prSetGridScrollButtons(&grid, &up, &down);
    EXPECT_FALSE(up.isEnabled());
    EXPECT_FALSE(down.isEnabled());
}

TEST(FormHelper, HeightsGrowToTheWrappedText)
{
    QLabel label;
    label.setFont(fnMonoFont());
    label.setWordWrap(true);
    const QFontMetrics metrics(label.font());
    // Ten mono characters plus a pixel: "aaaa bbbb" fits on one line, so six four-letter words
    // wrap to three.
    label.resize(metrics.horizontalAdvance(QStringLiteral("0123456789")) + 1, metrics.height());
    const int32_t width = label.width();
    // Height of one wrapped line, the unit of the expected heights.
    const int32_t lineHeight = metrics.boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, "x").height();

    struct TCase { const char* name; const char* text; int32_t lines; };
    for (const auto& c : {TCase{"one word", "abc", 1}, TCase{"three lines", "aaaa bbbb cccc dddd eeee ffff", 3}}) {
        label.setText(QString::fromLatin1(c.text));
        prAutoHeightLabel(&label);
        EXPECT_EQ(label.height(), c.lines * lineHeight) << c.name;
        // Only the height changes; the width stays.
        EXPECT_EQ(label.width(), width) << c.name;
        prAutoHeightStaticText(&label);
        EXPECT_EQ(label.height(), c.lines * lineHeight) << c.name;
    }
    label.setText(QString());
    EXPECT_EQ(fnTextFitsStaticText(&label), lineHeight);  // a blank still takes a line
}

TEST(FormHelper, TextThatDoesNotFitIsDetected)
{
    QLabel staticText;
    staticText.setFont(fnMonoFont());
    staticText.setWordWrap(true);
    const QFontMetrics metrics(staticText.font());
    // Two lines high: two words take one line and fit, five words take three and do not.
    staticText.resize(metrics.horizontalAdvance(QStringLiteral("0123456789")) + 1, metrics.height() * 2);

    staticText.setText(QStringLiteral("aaaa bbbb"));
    EXPECT_LE(fnTextFitsStaticText(&staticText), staticText.height());
    staticText.setText(QStringLiteral("aaaa bbbb cccc dddd eeee"));
    EXPECT_GT(fnTextFitsStaticText(&staticText), staticText.height());
}

TEST(FormHelper, EllipsisKeepsTheTextInsideTheLabel)
{
    QLabel label;
    label.setFont(fnMonoFont());
    const QFontMetrics metrics(label.font());
    // Ten characters wide plus two pixels, two lines high, without word wrap.
    label.resize(metrics.horizontalAdvance(QStringLiteral("0123456789")) + 2, metrics.height() * 2 + 2);
    label.setContentsMargins(0, 0, 0, 0);

    label.setText(QStringLiteral("short"));
    prEllipsisStaticText(&label);
    EXPECT_EQ(label.text(), QStringLiteral("short"));

    label.setText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    prEllipsisStaticText(&label);
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("...")));
    // Without wrapping, the first ten characters stay and "..." follows.
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("abcdefghij")));

    label.setText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    prEllipsisLabel(&label);
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("...")));
    EXPECT_LE(metrics.horizontalAdvance(label.text()), label.contentsRect().width());
}

// A word-wrapping label two lines high: the characters that two lines
// would hold wrap onto three at word boundaries, so the cut goes further
// back and the "..." stays in the second line.
TEST(FormHelper, EllipsisOfAWrappingLabelStaysInItsLines)
{
    QLabel label;
    label.setFont(fnMonoFont());
    label.setWordWrap(true);
    label.setContentsMargins(0, 0, 0, 0);
    const QFontMetrics metrics(label.font());
    label.resize(metrics.horizontalAdvance(QStringLiteral("0123456789")) + 2, metrics.height() * 2 + 2);
    // Counts lines as the wrapped height in a practically unbounded box divided by the height of
    // one line.
    const auto lines = [&](const QString& AText) {
        const QRect box(0, 0, label.contentsRect().width(), 1 << 20);
        return metrics.boundingRect(box, Qt::TextWordWrap, AText).height() /
               metrics.boundingRect(box, Qt::TextWordWrap, QStringLiteral(" ")).height();
    };

    // Filled character by character the first line ends inside "hij",
    // which moves whole to the second line and pushes the rest, "..." with
    // it, to a third.
    const QString text = QStringLiteral("abcdefg hij klmnopq rst");
    label.setText(text);
    prEllipsisStaticText(&label);
    EXPECT_EQ(lines(label.text()), 2) << label.text().toStdString();
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("..."))) << label.text().toStdString();
    // What comes before the "..." is a prefix of the original text.
    EXPECT_TRUE(text.startsWith(label.text().chopped(3))) << label.text().toStdString();

    label.setText(QStringLiteral("abcdefg hij"));
    prEllipsisStaticText(&label);
    EXPECT_EQ(label.text(), QStringLiteral("abcdefg hij")) << "two lines fit whole";
}

TEST(FormHelper, BuiltInFontPrefix)
{
    QFont font(QStringLiteral("Noto Sans KR"));
    // Adds the same prefix to the family name that the style test expects on the listed controls.
    prApplyBuiltInFont(font);
    EXPECT_EQ(font.family(), QStringLiteral("pokani Noto Sans KR"));
}
