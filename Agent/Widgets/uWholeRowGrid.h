#pragma once

#include <cstdint>

#include <QTableWidget>

#include "Agent/Common/uGridPager.h"

// A grid that scrolls by whole rows and shows its top row whole at every
// position, the end of its list included: there the plain view lines its
// last row up with its bottom edge and leaves the row above cut at the top.
// Here the rows are shown from the one the scroll bar names, from the top
// edge on; at the end of the list they all fit, and the room they leave
// stays blank below them. A row higher than the grid can be shown from one
// of its lines (prShowFrom); any other move of the scroll bar shows rows
// from their first line again.
class TWholeRowGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TWholeRowGrid(QWidget* parent = nullptr);

    void doItemsLayout() override;

    // The row at the top edge and the pixels of it above the edge.
    TGridTop fnTop() const;
    void prShowFrom(const TGridTop& top);
    // Where the scroll buttons move this grid's top, by `step` rows a press,
    // the default row height counted as one line.
    TGridPager fnPager(int32_t step) const;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void prShowFromTopRow();

    int32_t FTopOffset = 0;
    // While prShowFrom moves the scroll bar, which keeps the offset.
    bool FShowingFrom = false;
};
