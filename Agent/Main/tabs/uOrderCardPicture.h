#pragma once

#include <cstdint>
#include <vector>

#include <QColor>
#include <QLatin1StringView>
#include <QRect>
#include <QString>

#include "Agent/Main/tabs/uOrderPanelState.h"

class QPainter;
class QPixmap;

// The picture of one order card, laid out from its view and colours as a
// list of drawn parts: the card paints the list in its own paint, so that a
// card is one widget however many parts it shows, and tests read the list
// instead of pixels.

constexpr int cCardWidth = 262;
constexpr int cCardHeight = 68;

enum TCardItemKind { ckText, ckPicture, ckGauge };

// The card's fonts, by the parts that use them.
enum TCardFont : int {
    cfTypeName,     // order type name and first state line
    cfSettleTime,   // settle time
    cfTicket,       // ticket number
    cfReserveTime,  // reservation time
    cfStateWord,    // second state line
    cfCircleWord,   // minutes and words inside the gauge
    cfCircleState,  // state word inside the gauge
    cfCount
};

// One drawn part, in card coordinates.
struct TCardItem
{
    TCardItemKind Kind = ckText;
    // The part: "FNameLabel1", "FTcktNoLabel", "FReserveBadge", "FCircleProgress", ...
    QLatin1StringView Name;
    QRect Rect;
    // Where the part's drawing stops: its rectangle within its area.
    QRect Clip;
    // Text colour; the gauge's fill.
    QColor Color;
    // The text, or the picture's resource name.
    QString Text;
    TCardFont Font = cfTypeName;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The gauge's circle background, maximum and position.
    QColor Back;
    int32_t Maximum = 0;
    int32_t Position = 0;
};

struct TCardPicture
{
    TCardColor Area = ccRest;
    // In paint order.
    std::vector<TCardItem> Items;
};

// The picture resource drawn animated rather than still, and where the
// state picture stands.
extern const QString cAnimatedNewOrder;
extern const QRect cCardStateImageRect;

TCardPicture fnCardPicture(const TOrderPanelView& AView, const TCardColors& AColors);

// Paints a picture over the whole card; the animated picture's current frame
// is given by the caller, which owns the animation.
void prPaintCardPicture(QPainter& APainter, const TCardPicture& APicture, const QPixmap& AAnimatedFrame);
