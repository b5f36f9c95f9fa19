#pragma once

#include <functional>

#include <QString>

#include "Agent/Common/uWindowLayout.h"

class QAbstractButton;
class QDir;
class QFont;
class QLabel;
class QScrollArea;
class QTableView;
class QWidget;

// Font, window and text-layout helpers of the windows; main thread only.
// Labels and static texts are both QLabel here (a static text word-wraps).

// Registers the pictures of the windows (":/images/<resource name>") once;
// every control that loads one calls it first.
void prInitFormImages();
// Adds the four fonts that ship in the program's "fonts" folder to the
// process (not installed); true when all four were added. Stops at the
// first one missing; fonts added before it stay.
bool fnLoadBuiltInFonts();
// Adds the font file "<resourceName>.<resourceType>" of the folder to the
// process's own fonts; true on success.
bool fnAddFontFromResource(const QDir& module, const QString& resourceName, const QString& resourceType);
// Prefixes the font's family with the built-in fonts' "pokani ".
void prApplyBuiltInFont(QFont& font);
// With the built-in fonts loaded, switches the labels, edits, number boxes,
// panels, buttons, grids (with their headers) and calendars of the window
// to the built-in families.
void prApplyBuiltInFonts(QWidget* form);
// The style every window applies once on creation.
void prSetFormStyle(QWidget* form);
// The pixels-per-inch of a font of the family on the screen.
int32_t fnGetFontPixelsPerInch(const QString& familyName);

// Enables or disables the control and, below it, windows, tab pages and
// panels with all their children; a panel tagged 99 (property "tag") and
// every other control only get the state, so their children keep their own.
void prSetChildEnabled(QWidget* control, bool enabled);
// Opens the main and login windows centred at 1024 x 768 on the monitor
// where settings.json's "Screen" "X", "Y" lie, and saves the new position.
void prRestoreFormPosition(QWidget* form);
// Stores the window's position as settings.json's "Screen" "X", "Y" and
// saves the file.
void prSaveFormPosition(const QWidget* form);
// Shows the scroll buttons of a scroll box or a grid enabled or disabled as
// the list can still scroll up or down.
void prSetScrollBoxButtons(QScrollArea* box, QAbstractButton* upImage, QAbstractButton* downImage);
void prSetGridScrollButtons(QTableView* grid, QAbstractButton* upImage, QAbstractButton* downImage);
// Whether the grid can still scroll up or down, from the heights its rows
// have and its first row shown whole: the state both buttons follow.
TScrollButtonsState fnGridScrollState(const QTableView* grid);
// Runs `follow` (which sets the grid's scroll buttons) after every move of
// the grid's list, whoever moved it: its buttons, the mouse wheel, the
// keyboard or a change of its rows.
void prFollowGridScroll(QTableView* grid, const std::function<void()>& follow);

// Height in pixels of the text (a blank when empty) wrapped to the static
// text's width as TWrappedText wraps it (a TWrappedLabel draws it so).
int32_t fnTextFitsStaticText(const QLabel* staticText);
// Height in pixels of that many lines of the static text, as drawn: two
// lines of the 15-pixel face take 43 pixels.
int32_t fnStaticTextLinesHeight(const QLabel* staticText, int32_t lineCount);
// Sets the height so that the word-wrapped text just fits.
void prAutoHeightLabel(QLabel* label);
void prAutoHeightStaticText(QLabel* staticText);
// Replaces the label's text by what fits its rectangle, ending with "...".
void prEllipsisLabel(QLabel* label);
// The same over as many word-wrapped lines as the label's height holds.
void prEllipsisStaticText(QLabel* label);
// Opens the address in the desktop's default browser; when none takes it,
// logs the fact and returns false so the caller can tell the user. Anything
// but an absolute http or https address with a host (fnIsWebLink) is
// logged and refused with false, before the desktop is asked.
bool fnOpenUrl(const QString& url);
