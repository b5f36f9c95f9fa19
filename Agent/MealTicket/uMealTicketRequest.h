#pragma once

#include <QList>
#include <QString>

#include "Agent/Common/uMealTicket.h"

// The ticket certification request that a scan and the sync thread both
// send: {"dataHeader":…,"dataBody":{"ticket_list":[…]}}, one element per
// ticket in the given order, every value a text, the amount in the C locale.
QString fnMealTicketCertificationBody(const QList<TMealTicket>& tickets);

// "YYYYMMDDHHNNSS" of the ticket's use date and time.
QString fnMealTicketQrDateTime(const TMealTicket& ticket);
