#pragma once

#include <cstdint>
#include <functional>

#include <QRect>
#include <QString>

// Window and text-layout arithmetic of the screens, free of widgets so that
// it holds the same for every window and can be checked headless.

// Size and place of the main and login windows on a monitor's work area:
// 1024 wide and 768 high (or the work area's height when lower), centred
// where the work area leaves room, else at its left or top edge.
QRect fnCenteredFormRect(const QRect& workArea);

// Width in pixels of a text drawn in one line with the control's font.
using TTextWidthFunc = std::function<int32_t(const QString& text)>;

// The text as far as it fits a box of `lineCount` lines of `clientWidth`
// pixels, each line filled greedily; when it does not fit, the last line
// ends with "...". The lines are joined without separators (the control
// wraps them again). At least one line is laid out.
QString fnEllipsisText(const QString& text, int32_t clientWidth, int32_t lineCount, const TTextWidthFunc& widthOf);

// The family name a window uses for a font: with the built-in fonts loaded
// their own family ("pokani " + name), else the name unchanged.
QString fnBuiltInFontName(const QString& familyName);
