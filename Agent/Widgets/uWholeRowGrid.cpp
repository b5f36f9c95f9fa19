#include "uWholeRowGrid.h"

#include <QHeaderView>
#include <QScrollBar>

TWholeRowGrid::TWholeRowGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Connected after the view's own handling, which placed the rows with
    // the old offset.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (FShowingFrom || FTopOffset == 0)
            return;
        FTopOffset = 0;
        prShowFromTopRow();
    });
}

// The view places its rows on each of these; each is followed by placing
// them from the top row again.
void TWholeRowGrid::doItemsLayout()
{
    QTableWidget::doItemsLayout();
    prShowFromTopRow();
}

TGridTop TWholeRowGrid::fnTop() const
{
    return {verticalScrollBar()->value(), FTopOffset};
}

void TWholeRowGrid::prShowFrom(const TGridTop& top)
{
    FShowingFrom = true;
    FTopOffset = top.FOffset;
    verticalScrollBar()->setValue(top.FRow);
    FShowingFrom = false;
    // The bar may already stand at the row.
    prShowFromTopRow();
}

TGridPager TWholeRowGrid::fnPager(int32_t step) const
{
    const int32_t rowCount = model() ? model()->rowCount() : 0;
    QList<int32_t> rowHeights;
    rowHeights.reserve(rowCount);
    for (int32_t row = 0; row < rowCount; ++row)
        rowHeights << rowHeight(row);
    return TGridPager(viewport()->height(), rowHeights, verticalHeader()->defaultSectionSize(), step);
}

void TWholeRowGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    prShowFromTopRow();
}

void TWholeRowGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    prShowFromTopRow();
}

void TWholeRowGrid::prShowFromTopRow()
{
    QHeaderView* rows = verticalHeader();
    const int row = verticalScrollBar()->value();
    if (row < 0 || row >= rows->count())
        return;
    const int offset = rows->offset();
    rows->setOffset(rows->sectionPosition(row) + FTopOffset);
    // The view moved its picture by the offset it chose; drawn again whole
    // at the one chosen here.
    if (rows->offset() != offset)
        viewport()->update();
}
