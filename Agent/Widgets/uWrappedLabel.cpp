/*
 * Measures and paints a word-wrapped plain-text label through TWrappedText instead of QLabel's own
 * layout, and falls back to QLabel whenever fnWraps is false. heightForWidth and paintEvent both
 * take the contents rectangle, less margin() on each side, as the text box, so the height the
 * label asks for fits the lines it draws.
 */
#include "uWrappedLabel.h"

#include <algorithm>

#include <QPainter>
#include <QStyle>

#include "Agent/Widgets/uWrappedText.h"

TWrappedLabel::TWrappedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // Orders' and notices' texts are plain text: a customer's or the
    // service's words are never markup.
    setTextFormat(Qt::PlainText);
}

bool TWrappedLabel::fnWraps() const
{
    return wordWrap() && textFormat() == Qt::PlainText;
}

int TWrappedLabel::heightForWidth(int width) const
{
    if (!fnWraps())
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    // margin() applies on both sides: width 200, contents margins 0 and margin 4 give a text width
    // of 192 and add 8 to the height.
    const int spare = 2 * margin();
    const int textWidth = width - margins.left() - margins.right() - spare;
    return TWrappedText(text(), font(), textWidth).fnHeight() + margins.top() + margins.bottom() + spare;
}

QSize TWrappedLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    if (!fnWraps())
        return hint;
    // A word breaks where a line ends: no word asks for the label's width.
    return QSize(std::min(hint.width(), 2 * fontMetrics().averageCharWidth()), hint.height());
}

void TWrappedLabel::paintEvent(QPaintEvent* event)
{
    if (!fnWraps()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    painter.setClipRect(box);
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    painter.setFont(font());
    TWrappedText(text(), font(), box.width())
        .prDraw(painter, box, QStyle::visualAlignment(layoutDirection(), alignment()));
}
