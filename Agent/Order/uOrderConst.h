#pragma once

#include <array>

#include <QString>

#include "Agent/Common/uTypeDef.h"

// Code tables of an order: the service's two-character codes, indexed by the
// program's enumerations where one exists.

// By TOrderType.
inline const std::array<QString, 7> cOrderTypeCodes{
    QString(),          // otNone
    QStringLiteral("00"),  // otAll: every type, as order-list requests ask
    QStringLiteral("01"),  // otDelv: delivery
    QStringLiteral("02"),  // otPack: packaging (pickup)
    QStringLiteral("03"),  // otCakeReserve: cake reservation
    QStringLiteral("04"),  // otShop: shop meal (eat-in)
    QStringLiteral("05"),  // otMealTicket: meal ticket
};

// "" none, "01" delivered by the shop, "02" by the service's own fleet.
inline const std::array<QString, 3> cDeliveryTypeCodes{QString(), QStringLiteral("01"), QStringLiteral("02")};

// By TOrderState; ascending in ordinal text order, so codes are looked up by
// binary search.
inline const std::array<QString, 10> cOrderStateCodes{
    QString(),             // osNone
    QStringLiteral("10"),  // osNew: waiting for acceptance
    QStringLiteral("19"),  // osReserveAccept: reservation accepted
    QStringLiteral("20"),  // osAccept: accepted and cooking
    QStringLiteral("21"),  // osReserveFin
    QStringLiteral("22"),  // osCookStart: cooking started
    QStringLiteral("30"),  // osCookFin: cooking finished
    QStringLiteral("40"),  // osDelvFin: completed
    QStringLiteral("80"),  // osDelvFail: delivery failed
    QStringLiteral("90"),  // osCancel: cancelled
};

// "" and "00" no rider called yet, "01" an agency is being called, "02" a
// rider is assigned, "03" the rider waits for pickup, "10" on the way (every
// code from "10" up to "20" counts as on the way), "20" delivered, "30" the
// call was cancelled.
inline const std::array<QString, 8> cDeliveryProgressCodes{
    QString(),            QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
    QStringLiteral("03"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
};

// "01" disposable, "02" multi-use bowl collected after the meal.
inline const std::array<QString, 2> cUseBowlCodes{QStringLiteral("01"), QStringLiteral("02")};

// "01" and "02" the service's order-reception apps, "03" this program, "04"
// a fourth channel without special handling.
inline const std::array<QString, 4> cAcceptChannelCodes{QStringLiteral("01"), QStringLiteral("02"),
                                                        QStringLiteral("03"), QStringLiteral("04")};
