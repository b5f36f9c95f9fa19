#pragma once

#include <QStyledItemDelegate>

// Draws a cell's text on one line, cut with "…" where it is wider than the
// cell, whatever the grid's word wrap: a quantity or an amount broken over
// two lines of a one-line row reads as another number ("12,345,00"), one
// cut at its end shows that it is cut. The cell's background, selection,
// font and alignment are the style's own.
class TOneLineItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
