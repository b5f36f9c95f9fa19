/*
 * Implements the scrolling message room. prReset must run before the labels are placed and prFit
 * after. prFit measures the lowest label, decides whether the bar shows, sizes the content and
 * re-centres the labels in the width the bar leaves.
 */
#include "uMessageRoom.h"

#include <algorithm>

#include <QLabel>
#include <QScrollBar>

#include "Agent/Widgets/uPopUpBase.h"

TMessageRoom::TMessageRoom(QWidget* panel)
    : QScrollArea(panel)
{
    setObjectName(QStringLiteral("MessageRoom"));
    setFrameShape(QFrame::NoFrame);
    // The popup's keys stay with its buttons.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(fnWhitePanel(this));
    prReset();
}

void TMessageRoom::prReset()
{
    // The parent panel must exist; the room covers all of it.
    setGeometry(parentWidget()->rect());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setValue(0);
    widget()->resize(size());
}

void TMessageRoom::prFit(const QList<QLabel*>& labels, int32_t bottomMargin)
{
    int32_t bottom = 0;
    for (const QLabel* label : labels)
        bottom = std::max(bottom, label->geometry().bottom() + 1);
    const bool scrolls = bottom > height();
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The bar takes its width from the room's right edge, shown or not yet.
    const int32_t width = this->width() - (scrolls ? verticalScrollBar()->sizeHint().width() : 0);
    // With a room 250 high and labels ending at 300, the content becomes 300 plus the margin tall;
    // a message that fits keeps the room's height.
    widget()->resize(width, scrolls ? bottom + bottomMargin : height());
    for (QLabel* label : labels)
        label->move((width - label->width()) / 2, label->y());
}
