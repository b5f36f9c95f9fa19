#pragma once

#include <functional>
#include <vector>

#include <QPoint>
#include <QRectF>
#include <QString>

class QAbstractItemView;
class QWidget;

// Helpers of the tests of windows.

// The folder that takes the pictures of the windows under test: the
// environment variable QX_SCREENSHOT_DIR, else "screenshots" in the build
// folder. Created when missing.
QString fnScreenshotDir();
// Renders the window as it stands (offscreen) into "<name>.png" there; true
// when the file was written.
bool fnSaveScreenshot(QWidget* window, const QString& name);
// The same for a window with a popup over it, the popup drawn where it lies.
bool fnSaveScreenshotWithPopUp(QWidget* window, QWidget* popUp, const QString& name);

// The left mouse button pressed or released at a point of the widget (its
// centre by default), delivered at once.
void prMousePress(QWidget* widget, QPoint at = QPoint(-1, -1));
void prMouseRelease(QWidget* widget, QPoint at = QPoint(-1, -1));
// Press and release over the widget's centre.
void prMouseClick(QWidget* widget);
// A press and release at the point of the shown window (in its
// coordinates), delivered as the window system delivers them: to whatever
// widget the window shows there.
void prTapWindowAt(QWidget* window, QPoint at);
// Turns the mouse wheel over the widget's centre by whole notches, towards
// the user (down a list) for positive counts, delivered at once.
void prMouseWheel(QWidget* widget, int notches);

// Whether the view draws the frame that marks its current cell: it holds
// the keyboard focus and has a current cell.
bool fnDrawsFocusFrame(const QAbstractItemView* view);

// Runs the action from inside the event loop as soon as the condition
// holds (checked every few milliseconds, up to 10 s): the way to act on a
// modal window whose routine has not returned yet.
void prWhen(std::function<bool()> condition, std::function<void()> action);

// One run of text that a widget drew: its string, the box it took (from
// its left end and the font's ascent to its right end and descent) and its
// baseline, in the widget's coordinates. A text cut with "…" is recorded
// as drawn.
struct TDrawnText
{
    QString Text;
    QRectF Box;
    qreal Baseline = 0;
};
// The texts the widget and its children draw as they stand, in the order
// drawn: what a person reads, including what lies past a control's edge.
std::vector<TDrawnText> fnDrawnTexts(QWidget* widget);
