#pragma once

#include <cstdint>

#include <QList>
#include <QScrollArea>

class QLabel;

// Where a popup of fixed size shows its message: a room over the panel the
// message lies in, whose labels are placed in it as in the panel itself. A
// message that ends below the room is scrolled: it shows from its top, and
// a scroll bar beside it (the way to the rest on a touch screen without a
// wheel) or the wheel brings up the rest. One that fits stands as placed,
// with no bar.
class TMessageRoom final : public QScrollArea
{
    Q_OBJECT

public:
    // Covers the panel.
    explicit TMessageRoom(QWidget* panel);

    // The labels' parent.
    QWidget* fnContent() const { return widget(); }
    // Before the labels are placed: the room over the whole panel, the
    // content as large, shown from its top, without the bar.
    void prReset();
    // After: when the lowest label ends below the room, the content grows
    // to hold it and the margin below it, and the bar shows. The labels,
    // each centred across the room, are centred again in what the bar
    // leaves.
    void prFit(const QList<QLabel*>& labels, int32_t bottomMargin);
};
