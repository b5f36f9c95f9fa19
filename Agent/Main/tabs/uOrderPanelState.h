#pragma once

#include <cstdint>

#include <QColor>
#include <QDateTime>
#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Order/uOrderStateCheckThread.h"

class TOrder;

// What an order card shows, worked out without pixels: the card paints a
// view, the rules below make and change it.

// The colours of the cards and the list, named by their use. The service's
// tables give them as TColor numbers (blue, green, red from the low byte up);
// they are converted once, here.
enum TCardColor : int {
    ccRest,            // card, name and state areas at rest; gauge fill at rest
    ccSelected,        // areas and gauge fill of the selected card
    ccSelectedCircle,  // gauge circle background of the selected card
    ccRestCircle,      // gauge circle background at rest
    ccUnseen,          // areas of a waiting order not yet looked at
    ccSwitched,        // areas of a reservation switched to cooking, not yet looked at
    ccSwitchedCircle,  // gauge circle background in that case
    ccArc,             // gauge arc; second state line
    ccStateWord,       // state word inside the gauge
    ccOverdue,         // "시간초과" and "초과"
    ccReserveTime,     // reservation time
    ccBottomLine,      // one-pixel line under a card or header
    ccInactiveSort,    // the sort label that is not chosen
    ccWhite,
    ccCount
};

QColor fnTColor(uint32_t ABgr);
QColor fnCardColor(TCardColor AColor);

// Areas, gauge fill and gauge circle background of a card.
struct TCardColors
{
    TCardColor Area = ccRest;
    TCardColor Fill = ccRest;
    TCardColor Back = ccRestCircle;
    bool operator==(const TCardColors&) const = default;
};
TCardColors fnCardColors(const TOrder& AOrder, bool ASelected);

struct TOrderPanelView
{
    // Left area.
    QString Name1;  // order type name; empty for own-fleet orders (their badge stands there)
    QString Name2;  // settle time "HH:NN"
    QString TcktNo;
    bool DeliveryLayout = false;  // the ticket number goes below the type name
    // Off where the reservation badge takes the ticket number's place.
    bool TcktNoShown = true;
    bool ReserveBadge = false;
    QString ReserveTime;
    bool OwnerDelvBadge = false;

    // Right area: a gauge with its labels, or two state lines, or a picture.
    bool Gauge = false;
    int32_t GaugeMax = 0;
    int32_t GaugePos = 0;
    QString Circle1;
    TCardColor Circle1Color = ccWhite;
    bool Circle1Centred = false;  // alone in the gauge, centred vertically
    bool HasCircle1_1 = false;
    QString Circle1_1;
    QString Circle2;
    QString StateLine1;
    QString StateLine2;
    QString StateImage;  // picture resource name; empty for none

    bool operator==(const TOrderPanelView&) const = default;
};

// The card's full paint of its order at the moment given: sets the order's
// card values (minutes, seconds, state word) as the paint decides, and keeps
// from the previous view what a rule leaves unchanged.
TOrderPanelView fnOrderPanelView(TOrder& AOrder, const TOrderPanelView& APrevious, const QDateTime& ANow,
                                 const TCookDeliveryTime& ACookDeliveryTime, const TCookTime& ACookTime);

// The state thread's card messages, applied to the painted view with the
// values of the stored order: a label or gauge the view no longer has is
// skipped.
void prApplyProgressViewChange(TOrderPanelView& AView, const TOrder& AOrder, const TOrderCardValues& AValues);
void prApplyReservationViewChange(TOrderPanelView& AView, const TOrderCardValues& AValues);

// "HHNNSS" as "HH:NN".
QString fnHourMinute(const QString& ATime);
