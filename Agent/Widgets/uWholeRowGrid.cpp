#include "uWholeRowGrid.h"

#include <QHeaderView>
#include <QScrollBar>

TWholeRowGrid::TWholeRowGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

// The view places its rows on each of these; each is followed by placing
// them from the top row again.
void TWholeRowGrid::doItemsLayout()
{
    QTableWidget::doItemsLayout();
    prShowFromTopRow();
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
    const int offset = rows->offset();
    rows->setOffsetToSectionPosition(verticalScrollBar()->value());
    // The view moved its picture by the offset it chose; drawn again whole
    // at the one chosen here.
    if (rows->offset() != offset)
        viewport()->update();
}
