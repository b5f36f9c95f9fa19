#include "uGridPager.h"

#include <algorithm>

TGridPager::TGridPager(int32_t height, const QList<int32_t>& rowHeights, int32_t lineHeight, int32_t step)
    : FHeight(std::max(height, 0))
    , FRowHeights(rowHeights)
    , FLineHeight(std::max(lineHeight, 1))
    , FStep(std::max(step, 1))
{
    FRowTops.reserve(FRowHeights.size() + 1);
    int64_t top = 0;
    for (int32_t& rowHeight : FRowHeights) {
        rowHeight = std::max(rowHeight, 0);
        FRowTops << top;
        top += rowHeight;
    }
    FRowTops << top;
    const int32_t shownLines = FHeight / FLineHeight;
    FInnerStep = std::clamp(shownLines - 1, 1, FStep) * FLineHeight;
    FLastTop = fnFindLastTop();
}

int64_t TGridPager::fnY(const TGridTop& top) const
{
    return FRowTops.at(top.FRow) + top.FOffset;
}

bool TGridPager::fnHigherThanGrid(int32_t row) const
{
    return FRowHeights.at(row) > FHeight;
}

TGridTop TGridPager::fnNormal(const TGridTop& top) const
{
    if (FRowHeights.isEmpty())
        return {};
    const int32_t row = std::clamp(top.FRow, 0, int32_t(FRowHeights.size()) - 1);
    if (!fnHigherThanGrid(row))
        return {row, 0};
    const int32_t lastLine = (FRowHeights.at(row) - 1) / FLineHeight * FLineHeight;
    return {row, std::clamp(top.FOffset / FLineHeight * FLineHeight, 0, lastLine)};
}

int32_t TGridPager::fnRowEndOffset(int32_t row) const
{
    const int32_t hidden = FRowHeights.at(row) - FHeight;
    if (hidden <= 0)
        return 0;
    const int32_t lastLine = (FRowHeights.at(row) - 1) / FLineHeight * FLineHeight;
    return std::min((hidden + FLineHeight - 1) / FLineHeight * FLineHeight, lastLine);
}

TGridTop TGridPager::fnFindLastTop() const
{
    const int32_t rowCount = int32_t(FRowHeights.size());
    const int64_t total = FRowTops.last();
    if (total <= FHeight)
        return {};
    // The first row from which the rest fits; the row before it does not.
    int32_t row = rowCount;
    while (row > 0 && total - FRowTops.at(row - 1) <= FHeight)
        --row;
    const int32_t cut = row - 1;
    if (!fnHigherThanGrid(cut))
        return {row, 0};
    // Inside a row higher than the grid: its first line from which the rest
    // of the row and the rows after it fit.
    const int64_t hidden = total - FRowTops.at(cut) - FHeight;
    const int64_t offset = (hidden + FLineHeight - 1) / FLineHeight * FLineHeight;
    if (offset >= FRowHeights.at(cut)) {
        if (row < rowCount)
            return {row, 0};
        return {cut, fnRowEndOffset(cut)};
    }
    return {cut, int32_t(offset)};
}

TGridTop TGridPager::fnDown(const TGridTop& top) const
{
    if (FRowHeights.isEmpty())
        return {};
    const TGridTop from = fnNormal(top);
    if (fnY(from) >= fnY(FLastTop))
        return from;
    TGridTop next;
    const int64_t bottom = fnY(from) + FHeight;
    if (FRowTops.at(from.FRow + 1) > bottom) {
        // The top row goes on past the bottom edge: its next lines.
        next = {from.FRow, std::min(from.FOffset + FInnerStep, fnRowEndOffset(from.FRow))};
    } else {
        // The first row the grid cut, or the step's row when that comes first.
        int32_t cut = from.FRow + 1;
        while (cut < int32_t(FRowHeights.size()) && FRowTops.at(cut + 1) <= bottom)
            ++cut;
        next = {std::min(cut, from.FRow + FStep), 0};
    }
    return fnY(next) < fnY(FLastTop) ? next : FLastTop;
}

TGridTop TGridPager::fnUp(const TGridTop& top) const
{
    if (FRowHeights.isEmpty())
        return {};
    const TGridTop from = fnNormal(top);
    if (from.FOffset > 0)
        return {from.FRow, std::max(from.FOffset - FInnerStep, 0)};
    if (from.FRow == 0)
        return from;
    // Back over the rows that fit the grid together with those after them
    // up to the old top, at most the step.
    const int64_t oldTop = FRowTops.at(from.FRow);
    int32_t row = from.FRow;
    while (row > 0 && from.FRow - row < FStep && oldTop - FRowTops.at(row - 1) <= FHeight)
        --row;
    if (row < from.FRow)
        return {row, 0};
    // The row just above is higher than the grid: its last lines.
    return {from.FRow - 1, fnRowEndOffset(from.FRow - 1)};
}

TScrollButtonsState TGridPager::fnButtons(const TGridTop& top) const
{
    if (FRowHeights.isEmpty())
        return {};
    const int64_t y = fnY(fnNormal(top));
    return {y > 0, y < fnY(FLastTop)};
}
