/*
 * Layout arithmetic for the agent's windows: centering the fixed 1024x768 form, picking the
 * monitor for a point, enabling scroll buttons, and cutting text to a width with a trailing
 * ellipsis. Text width and fit come in as callbacks, so these functions need no font of their own.
 * Only fnBuiltInFontName reads global state.
 */
#include "uWindowLayout.h"

#include <algorithm>

#include "Agent/Common/uGlobal.h"

namespace {

constexpr int32_t cFormWidth = 1024;
constexpr int32_t cFormHeight = 768;
const QString cEllipsis = QStringLiteral("...");
const QString cBuiltInFontPrefix = QStringLiteral("pokani ");

// The longest prefix of `text` from `from` on that fits the width.
int32_t fnFittingLength(const QString& text, int32_t from, int32_t clientWidth, const TTextWidthFunc& widthOf)
{
    int32_t length = 0;
    // Grows by one character each step and remeasures; gives 0 when even one character is too
    // wide.
    while (from + length < text.size() && widthOf(text.mid(from, length + 1)) <= clientWidth)
        ++length;
    return length;
}

}  // namespace

QRect fnCenteredFormRect(const QRect& workArea)
{
    // A narrower area keeps its left edge and the full form width; e.g. width 1920 at left 0 gives
    // left 448.
    const int32_t left =
        workArea.width() > cFormWidth ? workArea.left() + (workArea.width() - cFormWidth) / 2 : workArea.left();
    // Height is capped at the work area; width is not.
    const int32_t height = workArea.height() > cFormHeight ? cFormHeight : workArea.height();
    const int32_t top =
        workArea.height() > cFormHeight ? workArea.top() + (workArea.height() - cFormHeight) / 2 : workArea.top();
    return QRect(left, top, cFormWidth, height);
}

int32_t fnMonitorIndexAt(const QPoint& point, const QList<QRect>& monitors)
{
    int32_t nearest = -1;
    int64_t nearestDistance = 0;
    for (int32_t i = 0; i < monitors.size(); ++i) {
        const QRect& area = monitors.at(i);
        if (area.contains(point))
            return i;
        // Per axis, the gap to the nearest edge, 0 when the point lies within that axis's span;
        // the squared sum needs no square root.
        const int64_t dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
        const int64_t dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
        const int64_t distance = dx * dx + dy * dy;
        // On ties the earlier monitor wins; an empty list returns -1.
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

TScrollButtonsState fnScrollBoxButtons(int32_t height, int32_t range, int32_t position)
{
    // When everything fits, both buttons are off. E.g. height 100, range 300, position 200 gives
    // up on and down off.
    if (height >= range)
        return {};
    return {position > 0, position < range - height};
}

TScrollButtonsState fnGridScrollButtons(int32_t height, const QList<int32_t>& rowHeights, int32_t firstRow)
{
    int64_t total = 0;
    for (const int32_t rowHeight : rowHeights)
        total += std::max(rowHeight, 0);
    if (height >= total)
        return {};
    // The whole rows that fit counted from the last one up: the last page.
    const int32_t rowCount = int32_t(rowHeights.size());
    int32_t lastPageRows = 0;
    int64_t used = 0;
    while (lastPageRows < rowCount) {
        used += std::max(rowHeights.at(rowCount - 1 - lastPageRows), 0);
        // Example: height 100 and rows 40, 40, 40: two rows fit (80) and the third makes 120, so
        // lastPageRows is 2 and down stays on only while firstRow is 0.
        if (used > height)
            break;
        ++lastPageRows;
    }
    // A last row higher than the grid is a page of its own.
    lastPageRows = std::max(lastPageRows, std::min(rowCount, 1));
    return {firstRow > 0, firstRow < rowCount - lastPageRows};
}

TScrollButtonsState fnGridScrollButtons(int32_t height, int32_t rowHeight, int32_t rowCount, int32_t firstRow)
{
    // A grid without a row height has no pages to scroll through.
    if (rowHeight <= 0)
        return {};
    // A negative rowCount acts as an empty grid.
    return fnGridScrollButtons(height, QList<int32_t>(std::max(rowCount, 0), rowHeight), firstRow);
}

QString fnEllipsisText(const QString& text, int32_t clientWidth, int32_t lineCount, const TTextWidthFunc& widthOf)
{
    // Empty text becomes one space, so there is something to measure.
    const QString source = text.isEmpty() ? QStringLiteral(" ") : text;
    QStringList lines;
    int32_t used = 0;
    // Each of lineCount lines (at least one) takes as many characters as fit, continuing where the
    // last one stopped; there is no breaking at words.
    for (int32_t i = 0; i < std::max(1, lineCount); ++i) {
        const int32_t length = fnFittingLength(source, used, clientWidth, widthOf);
        lines << source.mid(used, length);
        used += length;
    }
    if (used < source.size()) {
        // When text is left over, its next character is appended, then characters are removed
        // until the line plus "..." fits.
        QString last = lines.last() + source.at(used);
        while (!last.isEmpty() && widthOf(last + cEllipsis) > clientWidth)
            last.chop(1);
        lines.last() = last + cEllipsis;
    }
    // The lines are joined without separators.
    return lines.join(QString());
}

QString fnEllipsisWrappedText(const QString& text, int32_t clientWidth, int32_t lineCount,
                              const TTextWidthFunc& widthOf, const TTextFitsFunc& fits)
{
    const QString filled = fnEllipsisText(text, clientWidth, lineCount, widthOf);
    // When fits rejects the filled text, it is shortened further below.
    if (fits(filled))
        return filled;
    // The ellipsis that fnEllipsisText added is stripped before cutting.
    QString kept = filled == text || !filled.endsWith(cEllipsis) ? filled : filled.chopped(cEllipsis.size());
    while (!kept.isEmpty()) {
        // Each round removes one character and then any trailing spaces, so the ellipsis never
        // follows a space.
        kept.chop(1);
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        if (!kept.isEmpty() && fits(kept + cEllipsis))
            return kept + cEllipsis;
    }
    // Nothing fitted, so only the ellipsis is returned.
    return cEllipsis;
}

QString fnBuiltInFontName(const QString& familyName)
{
    return gBuiltInFontLoaded ? cBuiltInFontPrefix + familyName : familyName;
}
