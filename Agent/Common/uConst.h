#pragma once

#include <QStringList>

// Constant code tables, indexed from 0.

// Printer connection kinds; the index is the legacy PRT number.
inline const QStringList cPrinterTypes{QStringLiteral("COM"), QStringLiteral("USB"), QStringLiteral("NET")};

inline const QString cDefaultPrinterForm = QStringLiteral("기본양식");

// Display names of TMealTicketSoundType, in ordinal order.
inline const QStringList cMealTicketSoundNames{QStringLiteral("무음"), QStringLiteral("남자 아나운서"),
                                               QStringLiteral("여자 아나운서")};

// The order in which an installed browser is looked for.
inline const QStringList cBrowserNames{QStringLiteral("CHROME"), QStringLiteral("EDGE"),
                                       QStringLiteral("FIREFOX"), QStringLiteral("OPERA")};

// A shop's exposure-stop flag (PatstoExpsStopYn).
inline const QStringList cExposureStopFlags{QStringLiteral("0"), QStringLiteral("1")};
// A shop's business status code: "01" open, "03" stopped.
inline const QStringList cBizStatusCodes{QStringLiteral("01"), QStringLiteral("03")};
// A shop's disable flag (DisableYn).
inline const QStringList cDisableFlags{QStringLiteral("0"), QStringLiteral("1")};
// A channel's order-possible flag.
inline const QStringList cOrderPossibleCodes{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("9")};
// A channel's service flag.
inline const QStringList cServiceFlags{QStringLiteral("0"), QStringLiteral("1")};
// Delivery channel codes of an agency; "02" is not called from this program
// unless the agency code is "10001".
inline const QStringList cDeliveryChannelCodes{QString(), QStringLiteral("01"), QStringLiteral("02"),
                                               QStringLiteral("03")};
