#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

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
