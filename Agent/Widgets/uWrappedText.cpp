/*
 * Lays out one text in one font and width a single time, with each line started on a whole pixel,
 * and keeps the rounded total height. fnLines and prDraw read those same lines. Newlines become
 * line separators, so they break lines inside the one layout.
 */
#include "uWrappedText.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QTextOption>

TWrappedText::TWrappedText(const QString& AText, const QFont& AFont, int32_t AWidth)
    : FLayout(QString(AText).replace(QLatin1Char('\n'), QChar::LineSeparator), AFont)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    FLayout.setTextOption(option);
    FLayout.setCacheEnabled(true);
    const qreal leading = QFontMetricsF(AFont).leading();
    qreal height = -leading;
    FLayout.beginLayout();
    for (QTextLine line = FLayout.createLine(); line.isValid(); line = FLayout.createLine()) {
        line.setLineWidth(std::max(1, AWidth));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    FLayout.endLayout();
    FHeight = static_cast<int32_t>(std::ceil(std::max<qreal>(height, 0)));
}

QStringList TWrappedText::fnLines() const
{
    QStringList lines;
    for (int index = 0; index < FLayout.lineCount(); ++index) {
        const QTextLine line = FLayout.lineAt(index);
        lines << FLayout.text().mid(line.textStart(), line.textLength());
    }
    return lines;
}

void TWrappedText::prDraw(QPainter& APainter, const QRect& ABox, Qt::Alignment AAlignment) const
{
    qreal top = ABox.top();
    if (AAlignment & Qt::AlignBottom)
        top = ABox.top() + ABox.height() - FHeight;
    else if (AAlignment & Qt::AlignVCenter)
        top = ABox.top() + (ABox.height() - FHeight) / 2;
    for (int index = 0; index < FLayout.lineCount(); ++index) {
        const QTextLine line = FLayout.lineAt(index);
        const qreal room = ABox.width() - line.naturalTextWidth();
        qreal left = ABox.left();
        if (AAlignment & Qt::AlignRight)
            left += room;
        else if (AAlignment & Qt::AlignHCenter)
            left += room / 2;
        line.draw(&APainter, QPointF(left, top));
    }
}
