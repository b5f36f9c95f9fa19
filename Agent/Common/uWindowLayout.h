#pragma once

#include <cstdint>
#include <functional>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// Window and text-layout arithmetic of the screens, free of widgets so that
// it holds the same for every window and can be checked headless.

// Size and place of the main and login windows on a monitor's work area:
// 1024 wide and 768 high (or the work area's height when lower), centred
// where the work area leaves room, else at its left or top edge.
QRect fnCenteredFormRect(const QRect& workArea);
// The monitor a window placed at the point opens on: the first one whose
// area holds the point, else the nearest one. -1 without monitors.
int32_t fnMonitorIndexAt(const QPoint& point, const QList<QRect>& monitors);

// Whether the up and down scroll buttons of a list can act.
struct TScrollButtonsState
{
    bool FUpEnabled = false;
    bool FDownEnabled = false;
    bool operator==(const TScrollButtonsState&) const = default;
};
// A scroll box `height` pixels high over content `range` pixels high, scrolled
// to `position`: up while not at the top, down while not at the bottom; both
// off when the content fits.
TScrollButtonsState fnScrollBoxButtons(int32_t height, int32_t range, int32_t position);
// A grid whose scrollable part is `height` pixels high, over rows of the
// given heights (fixed rows not counted), showing from row `firstRow`
// (0-based): up while the first row is not shown, down while the first row
// lies before the last page, the rows from the end on that fit whole; both
// off when all rows fit. Rows wrapped to several lines count at their
// height, so a grid of such rows still reaches its last line.
TScrollButtonsState fnGridScrollButtons(int32_t height, const QList<int32_t>& rowHeights, int32_t firstRow);
// The same for `rowCount` rows all `rowHeight` pixels high.
TScrollButtonsState fnGridScrollButtons(int32_t height, int32_t rowHeight, int32_t rowCount, int32_t firstRow);

// Width in pixels of a text drawn in one line with the control's font.
using TTextWidthFunc = std::function<int32_t(const QString& text)>;

// The text as far as it fits a box of `lineCount` lines of `clientWidth`
// pixels, each line filled greedily; when it does not fit, the last line
// ends with "...". The lines are joined without separators (the control
// wraps them again). At least one line is laid out.
QString fnEllipsisText(const QString& text, int32_t clientWidth, int32_t lineCount, const TTextWidthFunc& widthOf);
// Whether a text, wrapped as its control wraps it, fits the control's box.
using TTextFitsFunc = std::function<bool(const QString& text)>;
// The same for a control that wraps at word boundaries: a word that does
// not fit the rest of a line moves whole to the next one, so the lines
// hold less than they would filled character by character. What is kept
// shrinks before the "..." (blanks before it dropped) until the control's
// own wrapping fits; "..." alone when no beginning of the text does.
QString fnEllipsisWrappedText(const QString& text, int32_t clientWidth, int32_t lineCount,
                              const TTextWidthFunc& widthOf, const TTextFitsFunc& fits);

// The family name a window uses for a font: with the built-in fonts loaded
// their own family ("pokani " + name), else the name unchanged.
QString fnBuiltInFontName(const QString& familyName);
