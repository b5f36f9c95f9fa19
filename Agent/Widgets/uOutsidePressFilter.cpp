/*
 * Sees every press in the application through a filter installed on the application object for
 * this object's lifetime. Each left press that is not a bubbled copy goes to the first open list,
 * which closes unless its FKeepsOpen accepts the widget under the cursor.
 */
#include "uOutsidePressFilter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

TOutsidePressFilter::TOutsidePressFilter(QObject* parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

TOutsidePressFilter::~TOutsidePressFilter()
{
    qApp->removeEventFilter(this);
}

void TOutsidePressFilter::prAdd(TList list)
{
    FLists.push_back(std::move(list));
}

bool TOutsidePressFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // A bubbled copy has the same time and place and reaches an ancestor of the last widget. The
    // press is recorded before the button check, so right presses are recorded too.
    const bool bubbling = press->timestamp() == FLastTimestamp && press->globalPosition() == FLastPosition && FLastWidget
        && widget->isAncestorOf(FLastWidget);
    FLastTimestamp = press->timestamp();
    FLastPosition = press->globalPosition();
    FLastWidget = widget;
    if (press->button() != Qt::LeftButton || bubbling)
        return QObject::eventFilter(watched, event);
    for (const TList& list : FLists) {
        if (!list.FIsOpen())
            continue;
        QWidget* pressed = QApplication::widgetAt(press->globalPosition().toPoint());
        if (pressed && !list.FKeepsOpen(pressed))
            list.FClose();
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool fnIsWithin(QWidget* widget, std::initializer_list<const QWidget*> controls)
{
    for (const QWidget* control : controls)
        if (control && (widget == control || control->isAncestorOf(widget)))
            return true;
    return false;
}
