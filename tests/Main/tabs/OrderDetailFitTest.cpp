#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>

#include "Agent/Common/uGlobal.h"
#include "Agent/Main/tabs/uOnSearch_Detail.h"
#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/Main/tabs/TabsTestSupport.h"
#include "tests/Server/ServerTestSupport.h"
#include "tests/support/WidgetTestSupport.h"

// What the order pane shows of its menu lines and of the own fleet's
// address: every line within reach of the scroll buttons, every name whole,
// and an address cut to its two lines marked as cut.

namespace {

// The room the main window gives a tab: a 1024-pixel window less its
// 120-pixel tab bar, 768 high less the 46-pixel title.
constexpr int cTabWidth = 902;
constexpr int cTabHeight = 720;

// The three places that show an order's menu lines.
enum TPaneKind
{
    pkInProgress,
    pkFinished,
    pkSearchDetail,
};

const char* fnPaneName(TPaneKind AKind)
{
    switch (AKind) {
    case pkInProgress:
        return "InProgress";
    case pkFinished:
        return "Finished";
    case pkSearchDetail:
        return "SearchDetail";
    }
    return "";
}

TOrderDetail fnMenuLine(int ANumber, const QString& AName)
{
    TOrderDetail line;
    line.MenuID = QStringLiteral("M%1").arg(ANumber);
    line.MenuNm = AName;
    line.OrdQty = 1;
    line.OrdAmt = 12000;
    return line;
}

// Shows one order, set up by the caller, in the pane the kind names: the
// in-progress and finished tabs in the room the main window gives them,
// the search tab's detail window over a main window.
class TPaneHost
{
public:
    TPaneHost()
    {
        gMainWindowHandle = FMainWindow.fnHandle();
        FWindow.resize(cTabWidth, cTabHeight);
    }
    ~TPaneHost()
    {
        FDetail.reset();
        gMainWindowHandle = cNoHandle;
    }

    TOrderDetailPane* fnShow(TPaneKind AKind, const TOrderSetup& ASetup)
    {
        const auto setup = [&ASetup](TOrder& AOrder) {
            AOrder.FDelvAddrRoadNm = QStringLiteral("서울특별시 종로구 세종대로 175");
            AOrder.FOrdConadrNo = QStringLiteral("050-1234-5678");
            AOrder.FCmptDttm = fnTabsNow().addSecs(-600).toString(QStringLiteral("yyyyMMddHHmmss"));
            ASetup(AOrder);
        };
        if (AKind == pkSearchDetail) {
            FWindow.resize(1024, 768);
            FWindow.show();
            FDetail = std::make_unique<TfrmOnSearch_Detail>(&FWindow, [setup](TOrder& AOrder) {
                AOrder.FOrdTpCd = QStringLiteral("01");
                AOrder.FOrdId = QStringLiteral("B2612141L1");
                AOrder.SetOrdProgStatCd(QStringLiteral("40"));
                AOrder.FCmptDttm = QStringLiteral("20261214123000");
                AOrder.SetSetlTm(QStringLiteral("114500"));
                setup(AOrder);
                return true;
            });
            FDetail->show();
            FShown = FDetail.get();
            return FDetail->fnDetailPane();
        }
        const bool finished = AKind == pkFinished;
        FBoard.prPut(QStringLiteral("L1"), QStringLiteral("01"),
                     finished ? QStringLiteral("40") : QStringLiteral("20"), 30, setup);
        FBoard.prPublish();
        FShown = &FWindow;
        return fnShowInTab(&FWindow, FBoard, finished, QStringLiteral("L1"));
    }

    bool fnSave(const QString& AName) { return fnSaveSettled(FShown, AName); }

private:
    TFakeClock FClock{fnTabsNow()};
    TMessageSink FMainWindow;
    TOrderBoard FBoard;
    QWidget FWindow;
    std::unique_ptr<TfrmOnSearch_Detail> FDetail;
    QWidget* FShown = nullptr;
};

// A test over the cases of a table, each shown in a pane of its own.
template <class TCase>
class TPaneTest : public ::testing::TestWithParam<TCase>
{
protected:
    TPaneHost FHost;
};

// Rows of a table named by their member Name, in the test names and in
// the failures.
template <class TCase>
std::string fnCaseName(const ::testing::TestParamInfo<TCase>& AInfo)
{
    return std::string(AInfo.param.Name);
}

// ---------------------------------------------------------------------------
// Scroll buttons of the menu grid

// Three lines in the search tab's grid, three or four in the tabs' narrower
// ones: eight lines with three of these need more than the grids' height,
// though eight rows of one line would fit.
const QString cWrappedName = QStringLiteral("매콤달콤 로제 크림 떡볶이와 모듬 튀김 세트, 치즈 볶음밥 추가");

struct TMenuCase
{
    const char* Name;
    int Lines;
    // Lines with the wrapped name, 1-based.
    std::vector<int> Wrapped;
};

const TMenuCase cMenuCases[] = {
    {"FourteenOneLineNames", 14, {}},
    {"EightLinesThreeWrapped", 8, {2, 5, 8}},
    {"OneLine", 1, {}},
};

struct TScrollCase
{
    TPaneKind Pane;
    TMenuCase Menu;
};

std::string fnScrollCaseName(const TScrollCase& ACase)
{
    return std::string(fnPaneName(ACase.Pane)) + "_" + ACase.Menu.Name;
}

void PrintTo(const TScrollCase& ACase, std::ostream* AStream)
{
    *AStream << fnScrollCaseName(ACase);
}

using MenuGridScrollTest = TPaneTest<TScrollCase>;

// Whether the grid's row lies wholly in what the grid shows.
bool fnRowShown(const QTableWidget* AGrid, int ARow)
{
    const QRect row = AGrid->visualRect(AGrid->model()->index(ARow, 0));
    return AGrid->viewport()->rect().contains(row);
}

// Whether the grid shows its top row whole, from its first pixel on.
bool fnTopRowWhole(const QTableWidget* AGrid)
{
    const int top = AGrid->rowAt(0);
    return top >= 0 && AGrid->rowViewportPosition(top) == 0;
}

// The order with the menu lines of the case.
TOrderSetup fnMenuSetup(const TMenuCase& AMenu)
{
    return [AMenu](TOrder& AOrder) {
        for (int number = 1; number <= AMenu.Lines; ++number) {
            const bool isWrapped = std::find(AMenu.Wrapped.begin(), AMenu.Wrapped.end(), number) != AMenu.Wrapped.end();
            const QString name = isWrapped ? cWrappedName : QStringLiteral("로제 떡볶이 %1").arg(number);
            AOrder.AddOrderDetail(fnMenuLine(number, name));
        }
    };
}

// A row the grid does not show is within reach of the down button, and one
// press brings the last line into view; the up button then leads back.
TEST_P(MenuGridScrollTest, TheDownButtonReachesTheLastLine)
{
    const TScrollCase& row = GetParam();
    TOrderDetailPane* pane = FHost.fnShow(row.Pane, fnMenuSetup(row.Menu));
    const QString picture = QStringLiteral("menu_scroll_") + QString::fromStdString(fnScrollCaseName(row));
    ASSERT_TRUE(FHost.fnSave(picture));
    QTableWidget* grid = pane->fnMenuGrid();
    auto* up = pane->fnControl<TImage>(QStringLiteral("btnMenuUp"));
    auto* down = pane->fnControl<TImage>(QStringLiteral("btnMenuDown"));
    ASSERT_EQ(grid->rowCount(), row.Menu.Lines);
    const int last = grid->rowCount() - 1;
    const bool hidden = !fnRowShown(grid, last);
    EXPECT_EQ(down->isEnabled(), hidden) << "down while a line is hidden";
    EXPECT_FALSE(up->isEnabled()) << "at the first line";
    if (!hidden)
        return;
    prMouseClick(down);
    ASSERT_TRUE(FHost.fnSave(picture + QStringLiteral("_down")));
    EXPECT_TRUE(fnRowShown(grid, last)) << "the last line in view after one press";
    EXPECT_TRUE(fnTopRowWhole(grid)) << "the top line whole at the end";
    EXPECT_FALSE(down->isEnabled());
    EXPECT_TRUE(up->isEnabled());
    prMouseClick(up);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fnRowShown(grid, 0)) << "back at the first line";
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
}

// The wheel moves the list three rows a notch: the buttons follow it as
// they follow their own presses, and at the end of the list the top line
// is whole.
TEST_P(MenuGridScrollTest, TheButtonsFollowTheWheel)
{
    const TScrollCase& row = GetParam();
    TOrderDetailPane* pane = FHost.fnShow(row.Pane, fnMenuSetup(row.Menu));
    QTableWidget* grid = pane->fnMenuGrid();
    auto* up = pane->fnControl<TImage>(QStringLiteral("btnMenuUp"));
    auto* down = pane->fnControl<TImage>(QStringLiteral("btnMenuDown"));
    // The view takes its rows' new heights into its scroll range on a timer
    // of no delay; a hand on the wheel always comes after it.
    QCoreApplication::processEvents();
    const int last = grid->rowCount() - 1;
    const bool hidden = !fnRowShown(grid, last);
    prMouseWheel(grid->viewport(), 1);
    EXPECT_EQ(up->isEnabled(), hidden) << "up once the first line scrolled away";
    if (!hidden)
        return;
    // Well past the end: the list stops at its last page.
    prMouseWheel(grid->viewport(), 20);
    const QString picture = QStringLiteral("menu_scroll_") + QString::fromStdString(fnScrollCaseName(row));
    ASSERT_TRUE(FHost.fnSave(picture + QStringLiteral("_wheel_end")));
    EXPECT_TRUE(fnRowShown(grid, last)) << "the last line in view";
    EXPECT_TRUE(fnTopRowWhole(grid)) << "the top line whole at the end";
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    prMouseWheel(grid->viewport(), -20);
    EXPECT_TRUE(fnRowShown(grid, 0)) << "back at the first line";
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
}

std::vector<TScrollCase> fnScrollCases()
{
    std::vector<TScrollCase> cases;
    for (const TPaneKind pane : {pkInProgress, pkFinished, pkSearchDetail})
        for (const TMenuCase& menu : cMenuCases)
            cases.push_back({pane, menu});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Panes, MenuGridScrollTest, ::testing::ValuesIn(fnScrollCases()),
                         [](const ::testing::TestParamInfo<TScrollCase>& AInfo) {
                             return fnScrollCaseName(AInfo.param);
                         });

// ---------------------------------------------------------------------------
// Menu names drawn whole

// Names that the menu grid wraps onto more lines in its medium face than
// in the regular one at the pane's column width.
struct TNameCase
{
    const char* Name;
    TPaneKind Pane;
    const char* MenuName;
};

void PrintTo(const TNameCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

using MenuNameLinesTest = TPaneTest<TNameCase>;

// The name's row is as high as the grid needs to draw the name whole.
TEST_P(MenuNameLinesTest, TheRowHoldsTheNameAsDrawn)
{
    const TNameCase& row = GetParam();
    const QString name = QString::fromUtf8(row.MenuName);
    TOrderDetailPane* pane =
        FHost.fnShow(row.Pane, [&name](TOrder& AOrder) { AOrder.AddOrderDetail(fnMenuLine(1, name)); });
    ASSERT_TRUE(FHost.fnSave(QStringLiteral("menu_name_%1").arg(QLatin1String(row.Name))));
    QTableWidget* grid = pane->fnMenuGrid();
    ASSERT_EQ(grid->rowCount(), 1);
    ASSERT_EQ(grid->item(0, 0)->text(), name);
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int regularLines = fnGetTextLineCount(grid->columnWidth(0) - 2, name, -16, false);
    // The grid's own measure of the height its cells need, wrapped at the
    // columns' widths in the cells' fonts.
    const int needed = static_cast<const QAbstractItemView*>(grid)->sizeHintForRow(0);
    ASSERT_GT(needed, regularLines * rowHeight) << "the name needs a line more than the regular face counts";
    EXPECT_GE(grid->rowHeight(0), needed);
    EXPECT_EQ(grid->rowHeight(0) % rowHeight, 0) << "whole default rows";
}

const TNameCase cNameCases[] = {
    {"InProgressBurgerSet", pkInProgress, "Premium Double Cheese Burger Set (Large, Extra Bacon)"},
    {"InProgressWingsCombo", pkInProgress, "Honey Butter Fried Chicken Wings Combo Large"},
    {"InProgressMixedName", pkInProgress, "Grilled 새우 Chicken Truffle 치킨 Noodle Seafood"},
    {"FinishedBurgerSet", pkFinished, "Premium Double Cheese Burger Set (Large, Extra Bacon)"},
    {"SearchDetailWingsCombo", pkSearchDetail, "Honey Butter Fried Chicken Wings Combo Large"},
    {"SearchDetailLunchBox", pkSearchDetail, "Hot Spicy Lunch Box Large"},
    {"SearchDetailMixedName", pkSearchDetail, "Grilled 새우 Chicken Truffle 치킨 Noodle Seafood"},
};
INSTANTIATE_TEST_SUITE_P(Panes, MenuNameLinesTest, ::testing::ValuesIn(cNameCases), fnCaseName<TNameCase>);

// ---------------------------------------------------------------------------
// Texts written without spaces, and options, whole where they are drawn

// The lines of the runs drawn, top to bottom: the runs of one baseline
// joined from left to right.
QStringList fnDrawnLines(std::vector<TDrawnText> ARuns)
{
    std::sort(ARuns.begin(), ARuns.end(), [](const TDrawnText& ALeft, const TDrawnText& ARight) {
        if (std::lround(ALeft.Baseline) != std::lround(ARight.Baseline))
            return ALeft.Baseline < ARight.Baseline;
        return ALeft.Box.left() < ARight.Box.left();
    });
    QStringList lines;
    long baseline = 0;
    for (const TDrawnText& run : ARuns) {
        if (lines.isEmpty() || std::lround(run.Baseline) != baseline)
            lines.append(QString());
        baseline = std::lround(run.Baseline);
        lines.last() += run.Text;
    }
    return lines;
}

QString fnWithoutBlanks(QString AText)
{
    return AText.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Whether the run lies in the box, give or take the pixel of a run's
// rounding.
bool fnRunInside(const TDrawnText& ARun, const QRectF& ABox)
{
    return ABox.adjusted(-1, -1, 1, 1).contains(ARun.Box);
}

std::string fnRunsText(const QStringList& ALines)
{
    return ALines.join(QStringLiteral(" | ")).toStdString();
}

// Lines of a text laid out at the width, broken at word boundaries and
// inside a word only where it alone is wider than a line.
int fnLinesBreakingWords(const QString& AText, const QFont& AFont, int AWidth)
{
    QTextLayout layout(AText, AFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(AWidth);
    layout.endLayout();
    return layout.lineCount();
}

// The grid's text margin on either side of a cell's text.
int fnCellTextMargin(const QWidget* AGrid)
{
    return AGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, AGrid) + 1;
}

// The menu texts of the table.
enum TMenuText
{
    mtSolidHangul12,
    mtSolidHangul27,
    mtLatinWord38,
    mtOptionLadder,
};

const char* fnMenuTextName(TMenuText AText)
{
    switch (AText) {
    case mtSolidHangul12:
        return "SolidHangul12";
    case mtSolidHangul27:
        return "SolidHangul27";
    case mtLatinWord38:
        return "LatinWord38";
    case mtOptionLadder:
        return "OptionLadder";
    }
    return "";
}

const QString cSolidHangul12 = QStringLiteral("순살양념반후라이드반치킨");
const QString cSolidHangul27 = QStringLiteral("매콤달콤로제크림떡볶이와모듬튀김세트와치즈볶음밥곱빼기");
const QString cLatinWord38 = QStringLiteral("SuperMegaDeluxeDoubleCheeseBaconBurger");
// The ladder's rungs are beginnings of this request, as an option.
const QString cLadderOption =
    QStringLiteral("요청사항: 양파 빼고 마늘 많이, 소스는 따로 부탁드립니다. 단무지 넉넉히 주시고 젓가락은 두 개");
const QString cOptionMark = QStringLiteral("└ ");

// The menu grid's columns in the tabs' pane and in the search tab's wider
// detail window.
int fnMenuWidth(TPaneKind APane)
{
    return APane == pkSearchDetail ? 211 + 60 + 91 : 152 + 58 + 85;
}

// Whether an option row's text was counted one line but is drawn wider
// than the cells: counted in the 13-pixel regular face across the three
// columns and 38 pixels more, drawn in the grid's font across the cells
// less their text margins.
bool fnOptionBetween(const QString& AText, const QFont& AGridFont, int ADrawnWidth, int AMenuWidth)
{
    return QFontMetrics(AGridFont).horizontalAdvance(AText) > ADrawnWidth &&
           fnGetTextLineCount(AMenuWidth + 38, AText, -13, false) == 1;
}

// Options whose drawn width lies between the cells and the counted width:
// the first, the middle and the last beginning of the request that does.
QStringList fnOptionLadder(TPaneKind APane)
{
    const QFont font = QApplication::font();
    const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    const int drawn = fnMenuWidth(APane) - 2 * margin;
    QStringList between;
    for (qsizetype length = 1; length <= cLadderOption.size(); ++length) {
        const QString option = cLadderOption.left(length);
        if (option.back().isSpace())
            continue;
        if (fnOptionBetween(cOptionMark + option, font, drawn, fnMenuWidth(APane)))
            between << option;
    }
    if (between.size() <= 3)
        return between;
    return {between.first(), between.at(between.size() / 2), between.last()};
}

struct TWholeCase
{
    TPaneKind Pane;
    TMenuText Text;
};

std::string fnWholeCaseName(const TWholeCase& ACase)
{
    return std::string(fnPaneName(ACase.Pane)) + "_" + fnMenuTextName(ACase.Text);
}

void PrintTo(const TWholeCase& ACase, std::ostream* AStream)
{
    *AStream << fnWholeCaseName(ACase);
}

using MenuTextWholeTest = TPaneTest<TWholeCase>;

// Every name and option is drawn whole, with no "…", within its row: the
// row has as many lines as the text is drawn on.
TEST_P(MenuTextWholeTest, EveryTextWholeOnItsLines)
{
    const TWholeCase& row = GetParam();
    QString name = QStringLiteral("로제 떡볶이");
    QStringList options;
    switch (row.Text) {
    case mtSolidHangul12:
        name = cSolidHangul12;
        break;
    case mtSolidHangul27:
        name = cSolidHangul27;
        break;
    case mtLatinWord38:
        name = cLatinWord38;
        break;
    case mtOptionLadder:
        options = fnOptionLadder(row.Pane);
        ASSERT_FALSE(options.isEmpty()) << "no option lies between the cells and the counted width";
        break;
    }
    TOrderDetailPane* pane = FHost.fnShow(row.Pane, [&name, &options](TOrder& AOrder) {
        TOrderDetail line = fnMenuLine(1, name);
        for (const QString& option : options)
            line.MenuOptions.append({option, QStringLiteral("1"), QStringLiteral("0")});
        AOrder.AddOrderDetail(line);
    });
    const QString picture = QStringLiteral("menu_text_whole_") + QString::fromStdString(fnWholeCaseName(row));
    ASSERT_TRUE(FHost.fnSave(picture));
    QTableWidget* grid = pane->fnMenuGrid();
    ASSERT_EQ(grid->rowCount(), 1 + options.size());
    QStringList texts{name};
    for (const QString& option : options)
        texts << cOptionMark + option;
    if (row.Text == mtOptionLadder) {
        const int drawn = grid->visualRect(grid->model()->index(1, 0)).width() - 2 * fnCellTextMargin(grid);
        EXPECT_TRUE(std::any_of(texts.begin() + 1, texts.end(), [&](const QString& AText) {
            return fnOptionBetween(AText, grid->font(), drawn, fnMenuWidth(row.Pane));
        })) << "the case's premise: an option the old count holds to one line but the cells do not";
    }
    for (int index = 0; index < grid->rowCount(); ++index) {
        const QModelIndex cellIndex = grid->model()->index(index, 0);
        grid->scrollTo(cellIndex, QAbstractItemView::PositionAtTop);
        const QRect cell = grid->visualRect(cellIndex);
        std::vector<TDrawnText> runs;
        for (const TDrawnText& run : fnDrawnTexts(grid->viewport()))
            if (cell.contains(run.Box.center().toPoint()))
                runs.push_back(run);
        const QStringList lines = fnDrawnLines(runs);
        const QString& text = texts.at(index);
        EXPECT_EQ(fnWithoutBlanks(lines.join(QString())).toStdString(), fnWithoutBlanks(text).toStdString())
            << "row " << index << " drawn as: " << fnRunsText(lines);
        for (const TDrawnText& run : runs)
            EXPECT_TRUE(fnRunInside(run, cell)) << "row " << index << ": \"" << run.Text.toStdString()
                                                << "\" runs out of its row";
    }
}

std::vector<TWholeCase> fnWholeCases()
{
    std::vector<TWholeCase> cases;
    for (const TPaneKind pane : {pkInProgress, pkFinished, pkSearchDetail})
        for (const TMenuText text : {mtSolidHangul12, mtSolidHangul27, mtLatinWord38, mtOptionLadder})
            cases.push_back({pane, text});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Panes, MenuTextWholeTest, ::testing::ValuesIn(fnWholeCases()),
                         [](const ::testing::TestParamInfo<TWholeCase>& AInfo) {
                             return fnWholeCaseName(AInfo.param);
                         });

// ---------------------------------------------------------------------------
// Every row as high as the lines it draws, whatever the rows before it

// A menu line of a row table: its name and its options.
struct TRowLine
{
    QString Name;
    QStringList Options;
};

// The rows an order's menu lines make: a name's row, then one per option.
QStringList fnRowTexts(const std::vector<TRowLine>& ALines)
{
    QStringList texts;
    for (const TRowLine& line : ALines) {
        texts << line.Name;
        for (const QString& option : line.Options)
            texts << cOptionMark + option;
    }
    return texts;
}

TOrderSetup fnRowSetup(const std::vector<TRowLine>& ALines)
{
    return [ALines](TOrder& AOrder) {
        int number = 0;
        for (const TRowLine& line : ALines) {
            TOrderDetail detail = fnMenuLine(++number, line.Name);
            for (const QString& option : line.Options)
                detail.MenuOptions.append({option, QStringLiteral("1"), QStringLiteral("0")});
            AOrder.AddOrderDetail(detail);
        }
    };
}

// The lines the grid draws in the row's cell (the three columns for an
// option), the row scrolled to the top of the grid.
QStringList fnRowDrawnLines(QTableWidget* AGrid, int ARow)
{
    const QModelIndex index = AGrid->model()->index(ARow, 0);
    AGrid->scrollTo(index, QAbstractItemView::PositionAtTop);
    const QRect cell = AGrid->visualRect(index);
    std::vector<TDrawnText> runs;
    for (const TDrawnText& run : fnDrawnTexts(AGrid->viewport()))
        if (cell.contains(run.Box.center().toPoint()))
            runs.push_back(run);
    return fnDrawnLines(runs);
}

// An everyday order opens with a short line; the rows after it are counted
// at their own cell's width, not at the width of that first text.
const QString cSolidHangul29 = cSolidHangul27 + QStringLiteral("추가");

struct TRowHeightCase
{
    const char* Name;
    std::vector<TRowLine> Lines;
    // The lines each row draws, in the rows' order.
    std::vector<int> DrawnLines;
};

const TRowHeightCase cRowHeightCases[] = {
    {"ShortNamesAfterCola",
     {{QStringLiteral("콜라"), {}}, {QStringLiteral("양념치킨"), {}}, {QStringLiteral("후라이드 치킨"), {}}},
     {1, 1, 1}},
    {"LongOptionAfterShortOption",
     {{QStringLiteral("반반치킨"), {QStringLiteral("맵기: 순한맛"), QStringLiteral("양념 반 후라이드 반으로 바꿔주세요")}}},
     {1, 1, 1}},
    {"ThreeLineNameAfterCola", {{QStringLiteral("콜라"), {}}, {cSolidHangul27, {}}}, {1, 3}},
};

struct TRowPaneCase
{
    TPaneKind Pane;
    TRowHeightCase Rows;
};

std::string fnRowPaneCaseName(const TRowPaneCase& ACase)
{
    return std::string(fnPaneName(ACase.Pane)) + "_" + ACase.Rows.Name;
}

void PrintTo(const TRowPaneCase& ACase, std::ostream* AStream)
{
    *AStream << fnRowPaneCaseName(ACase);
}

using MenuRowHeightTest = TPaneTest<TRowPaneCase>;

// Each row is exactly as many default rows high as the lines its text is
// drawn on, and draws the whole text.
TEST_P(MenuRowHeightTest, EachRowIsItsDrawnLinesOfDefaultRows)
{
    const TRowPaneCase& row = GetParam();
    TOrderDetailPane* pane = FHost.fnShow(row.Pane, fnRowSetup(row.Rows.Lines));
    ASSERT_TRUE(FHost.fnSave(QStringLiteral("menu_row_height_") + QString::fromStdString(fnRowPaneCaseName(row))));
    QTableWidget* grid = pane->fnMenuGrid();
    const QStringList texts = fnRowTexts(row.Rows.Lines);
    ASSERT_EQ(grid->rowCount(), texts.size());
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    for (int index = 0; index < grid->rowCount(); ++index) {
        const int height = grid->rowHeight(index);
        const QStringList lines = fnRowDrawnLines(grid, index);
        EXPECT_EQ(fnWithoutBlanks(lines.join(QString())).toStdString(), fnWithoutBlanks(texts.at(index)).toStdString())
            << "row " << index << " drawn as: " << fnRunsText(lines);
        EXPECT_EQ(lines.size(), row.Rows.DrawnLines.at(static_cast<size_t>(index)))
            << "row " << index << " drawn as: " << fnRunsText(lines);
        EXPECT_EQ(height, lines.size() * rowHeight) << "row " << index << " drawn as: " << fnRunsText(lines);
    }
}

std::vector<TRowPaneCase> fnRowPaneCases()
{
    std::vector<TRowPaneCase> cases;
    for (const TPaneKind pane : {pkInProgress, pkFinished, pkSearchDetail})
        for (const TRowHeightCase& rows : cRowHeightCases)
            cases.push_back({pane, rows});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Panes, MenuRowHeightTest, ::testing::ValuesIn(fnRowPaneCases()),
                         [](const ::testing::TestParamInfo<TRowPaneCase>& AInfo) {
                             return fnRowPaneCaseName(AInfo.param);
                         });

using MenuRowReachTest = TPaneTest<TPaneKind>;

// After a short first line, two long names and a short last line: pressing
// only the down button as long as it can go, then only the up button, every
// line is at some point shown whole.
TEST_P(MenuRowReachTest, TheButtonsAloneShowEveryLineWhole)
{
    const TPaneKind paneKind = GetParam();
    const std::vector<TRowLine> lines{{QStringLiteral("콜라"), {}},
                                      {cSolidHangul27, {}},
                                      {cSolidHangul29, {}},
                                      {QStringLiteral("치즈볼"), {}}};
    TOrderDetailPane* pane = FHost.fnShow(paneKind, fnRowSetup(lines));
    const QString picture = QStringLiteral("menu_row_reach_") + QLatin1String(fnPaneName(paneKind));
    ASSERT_TRUE(FHost.fnSave(picture));
    QTableWidget* grid = pane->fnMenuGrid();
    auto* up = pane->fnControl<TImage>(QStringLiteral("btnMenuUp"));
    auto* down = pane->fnControl<TImage>(QStringLiteral("btnMenuDown"));
    ASSERT_EQ(grid->rowCount(), static_cast<int>(lines.size()));
    std::vector<bool> shown(lines.size(), false);
    const auto note = [&] {
        for (int index = 0; index < grid->rowCount(); ++index)
            if (fnRowShown(grid, index))
                shown[static_cast<size_t>(index)] = true;
    };
    note();
    // Each button at most once a row: a press that moves nothing ends the walk.
    for (int press = 0; press < grid->rowCount() && down->isEnabled(); ++press) {
        prMouseClick(down);
        note();
    }
    ASSERT_TRUE(FHost.fnSave(picture + QStringLiteral("_down")));
    for (int press = 0; press < grid->rowCount() && up->isEnabled(); ++press) {
        prMouseClick(up);
        note();
    }
    for (size_t index = 0; index < lines.size(); ++index)
        EXPECT_TRUE(shown[index]) << "line " << index + 1 << " is never shown whole by the buttons";
}

INSTANTIATE_TEST_SUITE_P(Panes, MenuRowReachTest, ::testing::Values(pkInProgress, pkFinished, pkSearchDetail),
                         [](const ::testing::TestParamInfo<TPaneKind>& AInfo) {
                             return std::string(fnPaneName(AInfo.param));
                         });

// ---------------------------------------------------------------------------
// The scroll buttons never pass a line they have not shown whole

// Names of two lines in every pane's name column, and of four in the
// tabs' narrower one.
const QString cTwoLineName = QStringLiteral("양념 반 후라이드 반 순살 치킨 세트 %1");
const QString cFourLineName = QStringLiteral("매운 양념 반 후라이드 반 순살 치킨 세트와 치즈볼 감자튀김 콜라 %1");
// An option of more lines than any pane's grid shows.
const QString cLongRequest = QStringLiteral("양파 빼고 마늘 많이, 소스는 따로 부탁드립니다. ");

enum TReachMenu
{
    rmTwoLineNames,
    rmFourLineNames,
    rmOptionHigherThanTheGrid,
};

struct TReachCase
{
    TPaneKind Pane;
    TReachMenu Menu;
};

std::string fnReachCaseName(const TReachCase& ACase)
{
    const char* menus[] = {"FourteenTwoLineNames", "TenFourLineNames", "OptionHigherThanTheGrid"};
    return std::string(fnPaneName(ACase.Pane)) + "_" + menus[ACase.Menu];
}

void PrintTo(const TReachCase& ACase, std::ostream* AStream)
{
    *AStream << fnReachCaseName(ACase);
}

// The menu lines of the case.
std::vector<TRowLine> fnReachLines(TReachMenu AMenu)
{
    std::vector<TRowLine> lines;
    switch (AMenu) {
    case rmTwoLineNames:
        for (int number = 1; number <= 14; ++number)
            lines.push_back({cTwoLineName.arg(number, 2, 10, QLatin1Char('0')), {}});
        break;
    case rmFourLineNames:
        for (int number = 1; number <= 10; ++number)
            lines.push_back({cFourLineName.arg(number, 2, 10, QLatin1Char('0')), {}});
        break;
    case rmOptionHigherThanTheGrid:
        lines.push_back({QStringLiteral("콜라"), {}});
        lines.push_back({QStringLiteral("양념치킨"), {cLongRequest.repeated(24).trimmed()}});
        lines.push_back({QStringLiteral("치즈볼"), {}});
        break;
    }
    return lines;
}

// The lines the rows' cells draw whole in the grid as it stands: for each
// row, its runs by their baseline in the grid's content, then from the left.
using TShownLines = std::map<int, std::map<long, std::map<qreal, QString>>>;

void prNoteWholeLines(QTableWidget* AGrid, TShownLines& AShown)
{
    const QRectF view = QRectF(AGrid->viewport()->rect()).adjusted(-1, -1, 1, 1);
    const int offset = AGrid->verticalHeader()->offset();
    for (const TDrawnText& run : fnDrawnTexts(AGrid->viewport())) {
        if (!view.contains(run.Box))
            continue;
        const int row = AGrid->rowAt(static_cast<int>(run.Box.center().y()));
        if (row < 0 || !AGrid->visualRect(AGrid->model()->index(row, 0)).contains(run.Box.center().toPoint()))
            continue;
        AShown[row][std::lround(run.Baseline) + offset][run.Box.left()] = run.Text;
    }
}

// The rows whose text was not all drawn whole, with what was.
std::string fnRowsNotShown(const TShownLines& AShown, const QStringList& ATexts)
{
    std::string missing;
    for (int row = 0; row < ATexts.size(); ++row) {
        QString drawn;
        const auto lines = AShown.find(row);
        if (lines != AShown.end())
            for (const auto& [baseline, runs] : lines->second)
                for (const auto& [left, text] : runs)
                    drawn += text;
        const QString expected = fnWithoutBlanks(ATexts.at(row));
        if (fnWithoutBlanks(drawn) != expected)
            missing += "\n  row " + std::to_string(row + 1) + ": " + std::to_string(fnWithoutBlanks(drawn).size()) +
                       " of its " + std::to_string(expected.size()) + " characters shown whole";
    }
    return missing;
}

using MenuLineReachTest = TPaneTest<TReachCase>;

// Pressing only the down button until it stops, every line of every row
// has been on screen whole; then pressing only the up button, again.
TEST_P(MenuLineReachTest, EachButtonAloneShowsEveryLineWhole)
{
    const TReachCase& row = GetParam();
    const std::vector<TRowLine> lines = fnReachLines(row.Menu);
    TOrderDetailPane* pane = FHost.fnShow(row.Pane, fnRowSetup(lines));
    const QString picture = QStringLiteral("menu_line_reach_") + QString::fromStdString(fnReachCaseName(row));
    ASSERT_TRUE(FHost.fnSave(picture));
    QTableWidget* grid = pane->fnMenuGrid();
    auto* up = pane->fnControl<TImage>(QStringLiteral("btnMenuUp"));
    auto* down = pane->fnControl<TImage>(QStringLiteral("btnMenuDown"));
    const QStringList texts = fnRowTexts(lines);
    ASSERT_EQ(grid->rowCount(), texts.size());
    // The case's premise: rows of the lines it names, more than the grid holds.
    const int lineHeight = grid->verticalHeader()->defaultSectionSize();
    int total = 0;
    const int namedLines = row.Menu == rmTwoLineNames ? 2 : 4;
    for (int index = 0; index < grid->rowCount(); ++index) {
        total += grid->rowHeight(index);
        if (row.Menu != rmOptionHigherThanTheGrid) {
            ASSERT_EQ(grid->rowHeight(index), namedLines * lineHeight) << "row " << index + 1;
        }
    }
    if (row.Menu == rmOptionHigherThanTheGrid) {
        ASSERT_GT(grid->rowHeight(2), grid->viewport()->height()) << "the option is higher than the grid";
    }
    ASSERT_GT(total, grid->viewport()->height());
    ASSERT_TRUE(down->isEnabled());
    // A bound on the presses: one a line.
    const int presses = total / lineHeight;
    TShownLines shown;
    prNoteWholeLines(grid, shown);
    for (int press = 0; press < presses && down->isEnabled(); ++press) {
        prMouseClick(down);
        prNoteWholeLines(grid, shown);
    }
    ASSERT_TRUE(FHost.fnSave(picture + QStringLiteral("_down")));
    EXPECT_FALSE(down->isEnabled()) << "down still on after a press a line";
    const std::string notByDown = fnRowsNotShown(shown, texts);
    EXPECT_TRUE(notByDown.empty()) << "pressing down:" << notByDown;
    shown.clear();
    prNoteWholeLines(grid, shown);
    for (int press = 0; press < presses && up->isEnabled(); ++press) {
        prMouseClick(up);
        prNoteWholeLines(grid, shown);
    }
    EXPECT_FALSE(up->isEnabled()) << "up still on after a press a line";
    const std::string notByUp = fnRowsNotShown(shown, texts);
    EXPECT_TRUE(notByUp.empty()) << "pressing up:" << notByUp;
}

std::vector<TReachCase> fnReachCases()
{
    std::vector<TReachCase> cases;
    for (const TPaneKind pane : {pkInProgress, pkFinished, pkSearchDetail})
        for (const TReachMenu menu : {rmTwoLineNames, rmFourLineNames, rmOptionHigherThanTheGrid})
            if (menu != rmFourLineNames || pane != pkSearchDetail)
                cases.push_back({pane, menu});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Panes, MenuLineReachTest, ::testing::ValuesIn(fnReachCases()),
                         [](const ::testing::TestParamInfo<TReachCase>& AInfo) {
                             return fnReachCaseName(AInfo.param);
                         });

struct TStepCase
{
    TPaneKind Pane;
    int Lines;
};

std::string fnStepCaseName(const TStepCase& ACase)
{
    return std::string(fnPaneName(ACase.Pane)) + "_" + std::to_string(ACase.Lines) + "OneLineNames";
}

void PrintTo(const TStepCase& ACase, std::ostream* AStream)
{
    *AStream << fnStepCaseName(ACase);
}

using MenuStepTest = TPaneTest<TStepCase>;

// The row at the grid's top edge, shown whole there.
int fnTopRow(const QTableWidget* AGrid)
{
    const int top = AGrid->rowAt(0);
    return top >= 0 && AGrid->rowViewportPosition(top) == 0 ? top : -1;
}

// Over one-line names each press moves the top by the pane's step, 8 rows
// (7 in the finished tab), short of it only where the list ends: down stops
// where the rest fits (13 rows fit: 20 names end 7 rows on), up at the
// first row.
TEST_P(MenuStepTest, EachPressMovesTheTopByTheStep)
{
    const TStepCase& row = GetParam();
    std::vector<TRowLine> lines;
    for (int number = 1; number <= row.Lines; ++number)
        lines.push_back({QStringLiteral("콜라 %1").arg(number), {}});
    TOrderDetailPane* pane = FHost.fnShow(row.Pane, fnRowSetup(lines));
    QTableWidget* grid = pane->fnMenuGrid();
    auto* up = pane->fnControl<TImage>(QStringLiteral("btnMenuUp"));
    auto* down = pane->fnControl<TImage>(QStringLiteral("btnMenuDown"));
    const int step = row.Pane == pkFinished ? 7 : 8;
    const int lineHeight = grid->verticalHeader()->defaultSectionSize();
    const int shownRows = grid->viewport()->height() / lineHeight;
    ASSERT_EQ(grid->rowCount(), row.Lines);
    for (int index = 0; index < grid->rowCount(); ++index)
        ASSERT_EQ(grid->rowHeight(index), lineHeight) << "row " << index + 1 << " of one line";
    ASSERT_GT(shownRows, step) << "the premise: a step of rows fits the grid";
    const int lastTop = row.Lines - shownRows;
    // The view takes its rows' heights into its scroll range on a timer of
    // no delay; a hand on a button always comes after it.
    QCoreApplication::processEvents();
    int top = 0;
    ASSERT_EQ(fnTopRow(grid), top);
    for (int press = 0; press < row.Lines && down->isEnabled(); ++press) {
        prMouseClick(down);
        const int expected = std::min(top + step, lastTop);
        ASSERT_EQ(fnTopRow(grid), expected) << "down from row " << top + 1;
        top = expected;
    }
    EXPECT_EQ(top, lastTop);
    EXPECT_FALSE(down->isEnabled()) << "down on at the last page";
    for (int press = 0; press < row.Lines && up->isEnabled(); ++press) {
        prMouseClick(up);
        const int expected = std::max(top - step, 0);
        ASSERT_EQ(fnTopRow(grid), expected) << "up from row " << top + 1;
        top = expected;
    }
    EXPECT_EQ(top, 0);
    EXPECT_FALSE(up->isEnabled()) << "up on at the first row";
}

std::vector<TStepCase> fnStepCases()
{
    std::vector<TStepCase> cases;
    for (const TPaneKind pane : {pkInProgress, pkFinished, pkSearchDetail})
        for (const int count : {20, 40})
            cases.push_back({pane, count});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Panes, MenuStepTest, ::testing::ValuesIn(fnStepCases()),
                         [](const ::testing::TestParamInfo<TStepCase>& AInfo) {
                             return fnStepCaseName(AInfo.param);
                         });

// ---------------------------------------------------------------------------
// Quantities and amounts: the whole number or one visibly cut

enum TNumberColumn
{
    ncCount = 1,
    ncAmount = 2,
};

struct TNumberCase
{
    TPaneKind Pane;
    TNumberColumn Column;
    int Value;
};

std::string fnNumberCaseName(const TNumberCase& ACase)
{
    return std::string(fnPaneName(ACase.Pane)) + (ACase.Column == ncCount ? "_Count" : "_Amount") +
           std::to_string(ACase.Value);
}

void PrintTo(const TNumberCase& ACase, std::ostream* AStream)
{
    *AStream << fnNumberCaseName(ACase);
}

using NumberCellTest = TPaneTest<TNumberCase>;

// A number too wide for its cell is never drawn as another number: the
// cell shows it whole on one line, or its beginning ending in the cut sign,
// inside the row.
TEST_P(NumberCellTest, TheWholeNumberOrOneEndingInTheCutSign)
{
    const TNumberCase& row = GetParam();
    TOrderDetailPane* pane = FHost.fnShow(row.Pane, [&row](TOrder& AOrder) {
        TOrderDetail line = fnMenuLine(1, QStringLiteral("로제 떡볶이"));
        if (row.Column == ncCount)
            line.OrdQty = row.Value;
        else
            line.OrdAmt = row.Value;
        AOrder.AddOrderDetail(line);
    });
    ASSERT_TRUE(FHost.fnSave(QStringLiteral("menu_number_") + QString::fromStdString(fnNumberCaseName(row))));
    QTableWidget* grid = pane->fnMenuGrid();
    ASSERT_EQ(grid->rowCount(), 1);
    const QString number = fnAmountText(row.Value);
    ASSERT_EQ(grid->item(0, row.Column)->text(), number);
    const QRect cell = grid->visualRect(grid->model()->index(0, row.Column));
    // The grid's only row: whatever the column's cell draws, on any line.
    std::vector<TDrawnText> runs;
    for (const TDrawnText& run : fnDrawnTexts(grid->viewport()))
        if (run.Box.center().x() >= cell.left() && run.Box.center().x() <= cell.right() + 1)
            runs.push_back(run);
    const QStringList lines = fnDrawnLines(runs);
    ASSERT_EQ(lines.size(), 1) << "drawn as: " << fnRunsText(lines);
    const QString& drawn = lines.first();
    const QString cutSign(QChar(0x2026));
    if (drawn != number) {
        EXPECT_TRUE(drawn.endsWith(cutSign)) << "drawn as: " << drawn.toStdString();
        EXPECT_TRUE(number.startsWith(drawn.chopped(1))) << "drawn as: " << drawn.toStdString();
    }
    for (const TDrawnText& run : runs)
        EXPECT_TRUE(fnRunInside(run, cell)) << "\"" << run.Text.toStdString() << "\" runs out of its cell";
}

std::vector<TNumberCase> fnNumberCases()
{
    std::vector<TNumberCase> cases;
    for (const TPaneKind pane : {pkInProgress, pkFinished, pkSearchDetail}) {
        for (const int amount : {9999999, 12345000, 123456789})
            cases.push_back({pane, ncAmount, amount});
        for (const int count : {9999, 10000})
            cases.push_back({pane, ncCount, count});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Panes, NumberCellTest, ::testing::ValuesIn(fnNumberCases()),
                         [](const ::testing::TestParamInfo<TNumberCase>& AInfo) {
                             return fnNumberCaseName(AInfo.param);
                         });

// The road address cut to the lines its field shows, the last ending in
// "...", every line drawn within the field.
struct TCutAddressCase
{
    const char* Name;
    TPaneKind Pane;
    bool OwnFleet;
    int WholeLines;  // as the whole address is drawn at the field's width
    int ShownLines;
    const char* Address;
};

void PrintTo(const TCutAddressCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

using CutAddressTest = TPaneTest<TCutAddressCase>;

TEST_P(CutAddressTest, ShowsItsLinesEndingInDots)
{
    const TCutAddressCase& row = GetParam();
    const QString address = QString::fromUtf8(row.Address);
    TOrderDetailPane* pane = FHost.fnShow(row.Pane, [&row, &address](TOrder& AOrder) {
        if (row.OwnFleet) {
            AOrder.FDelvTpCd = QStringLiteral("02");
            AOrder.FDelvProgStatCd = QStringLiteral("00");
        }
        AOrder.FDelvAddrRoadNm = address;
    });
    ASSERT_TRUE(FHost.fnSave(QStringLiteral("cut_address_%1").arg(QLatin1String(row.Name))));
    auto* label = pane->fnControl<QLabel>(QStringLiteral("lblAddr_Road"));
    ASSERT_TRUE(label->isVisible());
    ASSERT_EQ(fnLinesBreakingWords(address, label->font(), label->contentsRect().width()), row.WholeLines)
        << "the case's premise";
    const std::vector<TDrawnText> runs = fnDrawnTexts(label);
    const QStringList lines = fnDrawnLines(runs);
    EXPECT_EQ(lines.size(), row.ShownLines) << fnRunsText(lines);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("..."))) << fnRunsText(lines);
    EXPECT_TRUE(fnWithoutBlanks(address).startsWith(fnWithoutBlanks(lines.join(QString())).chopped(3)))
        << fnRunsText(lines);
    for (const TDrawnText& run : runs)
        EXPECT_TRUE(fnRunInside(run, label->contentsRect()))
            << "\"" << run.Text.toStdString() << "\" runs out of the field";
}

const TCutAddressCase cCutAddressCases[] = {
    {"SearchDetailShopDelivery", pkSearchDetail, false, 7, 2,
     "경기도 성남시 분당구 판교역로 235 에이치스퀘어 엔동 7층 포카니 주문접수팀 사무실 옆 회의실 앞 복도 끝 택배 "
     "보관함 세 번째 칸, 엘리베이터 타고 7층에서 내린 뒤 왼쪽으로 가시면 됩니다 공동현관 출입문 "
     "비밀번호 #5791*"},
    {"SearchDetailOwnFleet", pkSearchDetail, true, 2, 1,
     "경기도 성남시 분당구 판교역로 235 에이치스퀘어 엔동 7층 포카니 주문접수팀"},
    {"InProgressOwnFleetSolid", pkInProgress, true, 4, 2,
     "경기도성남시분당구판교역로이백삼십오에이치스퀘어엔동칠층포카니주문접수팀사무실옆회의실앞복도끝택배보관함세번째칸바로앞쪽"},
};
INSTANTIATE_TEST_SUITE_P(Panes, CutAddressTest, ::testing::ValuesIn(cCutAddressCases),
                         fnCaseName<TCutAddressCase>);

// ---------------------------------------------------------------------------
// The own fleet's road address

struct TAddressCase
{
    const char* Name;
    int Lines;  // as the whole address wraps at the field's width
    const char* Address;
};

void PrintTo(const TAddressCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

using OwnFleetAddressTest = TPaneTest<TAddressCase>;

// Up to two lines the address shows whole; a longer one shows what its two
// lines hold and ends in "...", all of it within the field.
TEST_P(OwnFleetAddressTest, ShowsTwoLinesAtMostAndMarksACut)
{
    const TAddressCase& row = GetParam();
    const QString address = QString::fromUtf8(row.Address);
    TOrderDetailPane* pane = FHost.fnShow(pkInProgress, [&address](TOrder& AOrder) {
        AOrder.FDelvTpCd = QStringLiteral("02");
        AOrder.FDelvProgStatCd = QStringLiteral("00");
        AOrder.FDelvAddrRoadNm = address;
    });
    ASSERT_TRUE(FHost.fnSave(QStringLiteral("own_fleet_address_%1").arg(QLatin1String(row.Name))));
    auto* label = pane->fnControl<QLabel>(QStringLiteral("lblAddr_Road"));
    ASSERT_TRUE(label->isVisible());
    // Lines of a text word-wrapped in the field, as the label draws it.
    const QFontMetrics metrics(label->font());
    const auto height = [&](const QString& AText) {
        const QRect field(0, 0, label->contentsRect().width(), 1 << 20);
        return metrics.boundingRect(field, Qt::TextWordWrap, AText).height();
    };
    const int oneLine = height(QStringLiteral(" "));
    const auto lines = [&](const QString& AText) { return (height(AText) + oneLine / 2) / oneLine; };
    ASSERT_EQ(lines(address), row.Lines) << "the case's premise";
    EXPECT_LE(label->height(), 43);
    EXPECT_LE(lines(label->text()), 2) << "the text shown lies in the field's two lines";
    if (row.Lines <= 2) {
        EXPECT_EQ(label->text(), address);
        return;
    }
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("..."))) << label->text().toStdString();
    EXPECT_TRUE(address.startsWith(label->text().chopped(3))) << label->text().toStdString();
}

const TAddressCase cAddressCases[] = {
    {"OneLine", 1, "서울특별시 중구 세종대로 110"},
    {"TwoLines", 2, "서울특별시 종로구 세종대로 175 세종문화회관 별관 2층"},
    {"FourLines", 4,
     "경기도 성남시 분당구 판교역로 235 에이치스퀘어 엔동 7층 포카니 주문접수팀 사무실 옆 회의실 앞 "
     "복도 끝 택배 보관함 세 번째 칸"},
};
INSTANTIATE_TEST_SUITE_P(InProgress, OwnFleetAddressTest, ::testing::ValuesIn(cAddressCases),
                         fnCaseName<TAddressCase>);

} // namespace
