#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

// Closes a screen's open drop-down lists on a left press anywhere else in
// the application. The lists are served in the order they were added: the
// first one open decides that press, the later ones sit it out. The widget
// under the cursor, a disabled one included, is the one pressed; with none
// nothing happens. The press itself is never consumed. Main thread only.
class TOutsidePressFilter : public QObject
{
    Q_OBJECT

public:
    struct TList
    {
        std::function<bool()> FIsOpen;
        // Whether a press on the widget leaves the list open.
        std::function<bool(QWidget*)> FKeepsOpen;
        std::function<void()> FClose;
    };

    explicit TOutsidePressFilter(QObject* parent);
    ~TOutsidePressFilter() override;

    void prAdd(TList list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TList> FLists;
    // A press that its widget ignores passes here again for each parent it
    // bubbles up to, as a copy with the same time and place.
    quint64 FLastTimestamp = 0;
    QPointF FLastPosition;
    QPointer<QWidget> FLastWidget;
};

// True when the widget is one of the controls or lies inside one.
bool fnIsWithin(QWidget* widget, std::initializer_list<const QWidget*> controls);
