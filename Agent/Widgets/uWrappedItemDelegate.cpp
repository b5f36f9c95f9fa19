#include "uWrappedItemDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "Agent/Widgets/uWrappedText.h"

namespace {

QStyle* fnStyle(const QStyleOptionViewItem& AOption)
{
    return AOption.widget ? AOption.widget->style() : QApplication::style();
}

} // namespace

QRect TWrappedItemDelegate::fnTextRect(const QStyleOptionViewItem& AOption)
{
    // The cell less the margins an item view keeps clear on each side of a
    // cell's text: the style's focus margin and one pixel. The style's item
    // text rectangle is no such box: it is laid out for the text it is
    // asked with, as wide as that text, so a row counted in the box of
    // another text drew on other lines than it was counted for. The grids'
    // cells carry neither icon nor check box.
    const int margin =
        fnStyle(AOption)->pixelMetric(QStyle::PM_FocusFrameHMargin, &AOption, AOption.widget) + 1;
    return AOption.rect.adjusted(margin, 0, -margin, 0);
}

TCellTextBox TWrappedItemDelegate::fnTextBox(const QAbstractItemView* AView, const QModelIndex& AIndex,
                                             int32_t ACellWidth) const
{
    QStyleOptionViewItem option;
    option.initFrom(AView);
    option.widget = AView;
    option.font = AView->font();
    initStyleOption(&option, AIndex);
    option.rect = QRect(0, 0, ACellWidth, option.fontMetrics.height());
    return {option.font, fnTextRect(option).width()};
}

void TWrappedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    const QRect textRect = fnTextRect(cell);
    cell.text.clear();
    fnStyle(cell)->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    if (text.isEmpty())
        return;
    QPalette::ColorGroup group = QPalette::Disabled;
    if (cell.state & QStyle::State_Enabled)
        group = (cell.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
    painter->save();
    painter->setClipRect(cell.rect);
    const QPalette::ColorRole role =
        (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(cell.palette.color(group, role));
    painter->setFont(cell.font);
    TWrappedText(text, cell.font, textRect.width()).prDraw(*painter, textRect, cell.displayAlignment);
    painter->restore();
}

QSize TWrappedItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Asked for a column's width the cell has none yet: the style's hint.
    if (cell.text.isEmpty() || option.rect.width() <= 0)
        return size;
    return QSize(size.width(), TWrappedText(cell.text, cell.font, fnTextRect(cell).width()).fnHeight());
}
