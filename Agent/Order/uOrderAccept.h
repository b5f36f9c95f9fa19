#pragma once

#include "Agent/Server/uServiceApi.h"

class TOrder;

// Accepts the order with the service. Writes the completion minutes into the
// order before sending, and when the service answers "0000" or "9986" marks
// it accepted (delivery id, completion time, acceptance time from the server
// clock, progress "20"). The order is the caller's own copy; the caller
// judges the code and hands the order to the store.
TApiResult fnAcceptOrder(TOrder& order);

// "0000" and "9986" both accept the order; "9986" calls no agency.
bool fnIsAcceptedCode(const QString& code);
bool fnIsAgencyNotCalledCode(const QString& code);
// The text staff see after an acceptance that called no agency: the
// service's message and what to do.
QString fnDeliveryCallErrorText(const QString& resultMsg);
