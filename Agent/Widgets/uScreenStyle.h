#pragma once

#include <QColor>
#include <QString>

class QFont;

// What every screen takes from the application rather than from its own
// controls: the families behind the font names the screens ask for, and
// the colours of selections and progress. Applied once at start, by the
// program and by the tests of windows alike.

// The program's accent: selected rows and cells, progress bars.
inline const QColor cScreenAccent{0xFB, 0x52, 0x1C};

// Maps the asked families to the first installed family of the table,
// makes the regular one the application's font, keeps the medium weight of
// the medium family, and gives the application palette the program's
// selection colours. Returns the
// installed family the screens use; empty when none of the table is
// installed (the names then stay as they are).
QString fnApplyScreenStyle();

// The weight a font of an asked family is drawn with: the medium family
// takes the installed family's lightest face from Medium up; other fonts
// are left as they are. For fonts that no widget carries (grid cells,
// measuring).
void prApplyScreenFontWeight(QFont& AFont);
