#pragma once

#include <memory>

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

#include "Agent/Common/uMealTicket.h"
#include "Agent/Common/uTypeDef.h"

class TOrder;

// The rules that turn a scanned QR text into a meal ticket, a zero-leftover
// scan or a shop-meal order. They read only the text and a copy of what
// they compare it with, taken once per scan, so a scan thread may run them
// while login or a settings page replaces the process-wide values.
struct TScanRuleContext
{
    QString FBizRegNo;
    // Shop number to shop name; an empty list switches the shop check off.
    QMap<QString, QString> FPatstoList;
    // fnMenuLinkKey(shop number, menu id) of each menu; empty switches the
    // menu check off.
    QSet<QString> FMenuKeys;
    // "Now" on the server-adjusted clock.
    QDateTime FNow;

    // A copy of the process-wide values and the clock.
    static TScanRuleContext fnCurrent();
};

TScanDataType DetermineScanDataType(const TBarcodeScanData& data);
// A refusal is a missing result and one log line.
std::unique_ptr<TMealTicket> VarifyBarcodeRule1(const TBarcodeScanData& data, const TScanRuleContext& context);
std::unique_ptr<TOrder> VarifyBarcodeRule2(const TBarcodeScanData& data, const TScanRuleContext& context);
std::unique_ptr<TMealTicket> VarifyBarcodeRule3(const TBarcodeScanData& data, const TScanRuleContext& context);

// The check digit of a 15-character ticket number: character codes weighted
// 1, 3, 1, … summed, then (10 - sum mod 10) mod 10. Stands in until the
// service's own derivation is known; its simulator computes the same.
QString fnMealTicketKeyCode(const QString& ticketNumber);
