#pragma once

#include <cstdint>

#include <QFont>
#include <QStyledItemDelegate>

class QAbstractItemView;

// The font and width a cell's text is wrapped in where it is drawn.
struct TCellTextBox
{
    QFont Font;
    int32_t Width = 0;
};

// Draws the texts of a grid's cells as TWrappedText lays them out, whole
// and never ended in "…": the grid makes each row as high as its text needs
// from the same layout, in the font and at the width fnTextBox names. The
// cell's background, selection and focus are the style's own.
class TWrappedItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the view draws the cell's text, in a cell of the width (the
    // column's, or the columns' a span covers): in the cell's own font (the
    // view's when it has none), less the style's margins on either side of
    // a cell's text, whatever the text. Taken from the width, not from the
    // view's rectangle of the cell, which lays out the whole view first.
    TCellTextBox fnTextBox(const QAbstractItemView* AView, const QModelIndex& AIndex, int32_t ACellWidth) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The rectangle the text is drawn in, in a cell the option describes;
    // the same for every text of a cell of that width.
    static QRect fnTextRect(const QStyleOptionViewItem& AOption);
};
