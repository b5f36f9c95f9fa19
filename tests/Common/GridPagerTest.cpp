#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Agent/Common/uGridPager.h"

// Where the menu grid's up and down buttons move its top over rows of
// different heights: by the step at most, never past a line not yet shown.

void PrintTo(const TGridTop& top, std::ostream* stream)
{
    *stream << "(row " << top.FRow << ", " << top.FOffset << " px)";
}

namespace {

constexpr int32_t cLine = 30;

QList<int32_t> fnRows(int32_t count, int32_t lines)
{
    return QList<int32_t>(count, lines * cLine);
}

struct TPagerCase
{
    const char* Name;
    int32_t Height;
    QList<int32_t> RowHeights;
    int32_t Step;
    // The tops that down reaches from the first, pressed until it stops.
    std::vector<TGridTop> Downs;
    // The tops that up reaches from the last, pressed until it stops.
    std::vector<TGridTop> Ups;
};

void PrintTo(const TPagerCase& pagerCase, std::ostream* stream)
{
    *stream << pagerCase.Name;
}

// A grid of 400 pixels shows 13 lines whole and a third of the 14th.
const TPagerCase cPagerCases[] = {
    // 40 rows of 1200 pixels: from row 27 on the rest fits.
    {"OneLineRowsMoveByTheStep", 400, fnRows(40, 1), 8, {{0, 0}, {8, 0}, {16, 0}, {24, 0}, {27, 0}},
     {{27, 0}, {19, 0}, {11, 0}, {3, 0}, {0, 0}}},
    {"OneLineRowsMoveBySevenInTheFinishedPane", 400, fnRows(40, 1), 7,
     {{0, 0}, {7, 0}, {14, 0}, {21, 0}, {27, 0}}, {{27, 0}, {20, 0}, {13, 0}, {6, 0}, {0, 0}}},
    // Six rows whole and the seventh cut: down goes to the seventh, not the
    // ninth; up goes back no further than six rows fit.
    {"TwoLineRowsStopAtTheFirstCutRow", 400, fnRows(14, 2), 8, {{0, 0}, {6, 0}, {8, 0}},
     {{8, 0}, {2, 0}, {0, 0}}},
    {"FourLineRowsStopAtTheFirstCutRow", 400, fnRows(10, 4), 7, {{0, 0}, {3, 0}, {6, 0}, {7, 0}},
     {{7, 0}, {4, 0}, {1, 0}, {0, 0}}},
    // A 20-line option between two short rows: down enters it at its first
    // line and goes on by 12 lines (the 13 shown less one) until the rest
    // of it and the row after it fit.
    {"OptionHigherThanTheGrid", 400, {cLine, 20 * cLine, cLine}, 8, {{0, 0}, {1, 0}, {1, 210}, {1, 240}},
     {{1, 240}, {1, 0}, {0, 0}}},
    // Each inner move stays within the step: 8 lines, though the 500-pixel
    // grid shows 16 whole.
    {"InnerMovesKeepTheStep", 500, {cLine, 40 * cLine}, 8,
     {{0, 0}, {1, 0}, {1, 240}, {1, 480}, {1, 720}}, {{1, 720}, {1, 480}, {1, 240}, {1, 0}, {0, 0}}},
    // A last row higher than the grid: its last lines are the end.
    {"LastRowHigherThanTheGrid", 400, {cLine, cLine, 30 * cLine}, 8, {{0, 0}, {2, 0}, {2, 240}, {2, 480}, {2, 510}},
     {{2, 510}, {2, 270}, {2, 30}, {2, 0}, {0, 0}}},
    // Coming up from below, the high row is entered at its last lines.
    {"UpEntersAHighRowAtItsLastLines", 400, QList<int32_t>{cLine, 20 * cLine} + fnRows(20, 1), 8,
     {{0, 0}, {1, 0}, {1, 210}, {2, 0}, {9, 0}}, {{9, 0}, {2, 0}, {1, 210}, {1, 0}, {0, 0}}},
    {"EveryRowFits", 400, fnRows(13, 1), 8, {{0, 0}}, {{0, 0}}},
    {"NoRows", 400, {}, 8, {{0, 0}}, {{0, 0}}},
};

class GridPagerTest : public ::testing::TestWithParam<TPagerCase>
{
};

// Pressing down from the first top, then up from the last, goes through
// the case's tops; the buttons are on exactly while a press would move.
TEST_P(GridPagerTest, MovesThroughTheTopsOfTheCase)
{
    const TPagerCase& row = GetParam();
    const TGridPager pager(row.Height, row.RowHeights, cLine, row.Step);
    EXPECT_EQ(pager.fnLastTop(), row.Downs.back());
    std::vector<TGridTop> downs{TGridTop{}};
    for (size_t press = 0; press < 100; ++press) {
        const TGridTop next = pager.fnDown(downs.back());
        EXPECT_EQ(pager.fnButtons(downs.back()).FDownEnabled, !(next == downs.back()));
        if (next == downs.back())
            break;
        downs.push_back(next);
    }
    EXPECT_EQ(downs, row.Downs);
    std::vector<TGridTop> ups{pager.fnLastTop()};
    for (size_t press = 0; press < 100; ++press) {
        const TGridTop next = pager.fnUp(ups.back());
        EXPECT_EQ(pager.fnButtons(ups.back()).FUpEnabled, !(next == ups.back()));
        if (next == ups.back())
            break;
        ups.push_back(next);
    }
    EXPECT_EQ(ups, row.Ups);
}

INSTANTIATE_TEST_SUITE_P(Grids, GridPagerTest, ::testing::ValuesIn(cPagerCases),
                         [](const ::testing::TestParamInfo<TPagerCase>& info) { return std::string(info.param.Name); });

// A top that the wheel put past the last top stays there: down has
// nothing more to show.
TEST(GridPager, DownNeverLeadsBackUp)
{
    const TGridPager pager(400, fnRows(40, 1), cLine, 8);
    EXPECT_EQ(pager.fnDown({35, 0}), (TGridTop{35, 0}));
    EXPECT_FALSE(pager.fnButtons({35, 0}).FDownEnabled);
    EXPECT_TRUE(pager.fnButtons({35, 0}).FUpEnabled);
}

}  // namespace
