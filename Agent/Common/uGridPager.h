#pragma once

#include <cstdint>

#include <QList>

#include "Agent/Common/uWindowLayout.h"

// Where a grid shows its rows from: the row at its top edge and how many
// pixels of that row lie above the edge (only a row higher than the grid
// is shown from inside).
struct TGridTop
{
    int32_t FRow = 0;
    int32_t FOffset = 0;
    bool operator==(const TGridTop&) const = default;
};

// Where the up and down buttons of a grid move its top, over rows of
// different heights, each a whole number of lines. A press moves the top
// by at most the step in rows and never passes a line the grid has not
// shown whole: down stops at the first row the grid cut, up stops where
// the rows between the new top and the old one still fit the grid
// together. A row higher than the grid is gone through line by line, each
// move keeping one line of the last view, so that a line cut at one edge
// is whole after the next press. Rows of one line move by the whole step.
// The last top is the first from which everything left fits the grid; the
// room left below stays blank.
class TGridPager
{
public:
    // A grid `height` pixels high over rows of `rowHeights` pixels, each a
    // whole number of `lineHeight` lines, moved by `step` rows a press.
    TGridPager(int32_t height, const QList<int32_t>& rowHeights, int32_t lineHeight, int32_t step);

    TGridTop fnDown(const TGridTop& top) const;
    TGridTop fnUp(const TGridTop& top) const;
    // The top from which all rows left are shown: down goes no further.
    TGridTop fnLastTop() const { return FLastTop; }
    // Up while the grid's first line lies above the top, down while the top
    // lies before the last top.
    TScrollButtonsState fnButtons(const TGridTop& top) const;

private:
    int64_t fnY(const TGridTop& top) const;
    bool fnHigherThanGrid(int32_t row) const;
    // A top on an existing row, at a line of a row higher than the grid and
    // at the row's first pixel otherwise.
    TGridTop fnNormal(const TGridTop& top) const;
    // The first line from which the rest of the row fits the grid.
    int32_t fnRowEndOffset(int32_t row) const;
    TGridTop fnFindLastTop() const;

    const int32_t FHeight;
    QList<int32_t> FRowHeights;
    const int32_t FLineHeight;
    const int32_t FStep;
    // Each row's first pixel, and the total height after the last row.
    QList<int64_t> FRowTops;
    // How far a press moves inside a row higher than the grid: the lines
    // the grid shows less one, at most the step.
    int32_t FInnerStep = 0;
    TGridTop FLastTop;
};
