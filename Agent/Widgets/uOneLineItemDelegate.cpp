/*
 * Switches off word wrap and elides at the right once the style has filled the cell's options.
 */
#include "uOneLineItemDelegate.h"

void TOneLineItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->textElideMode = Qt::ElideRight;
}
