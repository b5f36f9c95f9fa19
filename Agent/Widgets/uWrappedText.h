#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>
#include <QTextLayout>

class QFont;
class QPainter;
class QRect;

// An order's text laid out in lines of a width, the way the windows count
// and draw it: broken at word boundaries, and inside a word only where the
// word alone is wider than a line. Shops write menu names and addresses
// without spaces ("순살양념반후라이드반치킨"); broken at spaces only, such a
// text is one line wider than its box and is cut. Every place that counts
// the lines of such a text and draws it goes through this one layout, so
// the count is what is drawn.
class TWrappedText final
{
public:
    // Lines of at least one pixel; a line break of the text starts a line.
    TWrappedText(const QString& AText, const QFont& AFont, int32_t AWidth);
    TWrappedText(const TWrappedText&) = delete;
    TWrappedText& operator=(const TWrappedText&) = delete;

    int32_t fnLineCount() const { return FLayout.lineCount(); }
    // Height of the lines in whole pixels: each line starts on a whole
    // pixel, the font's leading between two lines (as a word-wrapped
    // label measures its text). An empty text is one line high.
    int32_t fnHeight() const { return FHeight; }
    // The text of each line, as drawn.
    QStringList fnLines() const;
    // Draws the lines in the box: the block placed by the vertical
    // alignment, each line by the horizontal one.
    void prDraw(QPainter& APainter, const QRect& ABox, Qt::Alignment AAlignment) const;

private:
    QTextLayout FLayout;
    int32_t FHeight = 0;
};
