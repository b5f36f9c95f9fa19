#pragma once

#include <cstdint>
#include <functional>

#include <QList>

#include "Agent/Common/uTypeDef.h"

// The delivery agencies registered in the settings store, as a copy. The
// settings store installs its reader at start-up and removes it before it is
// freed; without one, no agency is registered.
using TDeliveryAgentListFunc = std::function<QList<TDeliveryAgent>()>;

void prSetDeliveryAgentSource(TDeliveryAgentListFunc source);

// True when an agency with the code "10001" is registered: such a shop calls
// its robot through that agency, so an order's own robot flag reads false.
bool fnHasAgent10001();
// The same of a list read before, for callers that need several answers of
// one reading.
bool fnHasAgent10001(const QList<TDeliveryAgent>& AAgents);

// How many registered agencies this program may not call (channel "02",
// any code but "10001"), at most 2.
int32_t fnGetNonCallableAgentCount();
int32_t fnGetNonCallableAgentCount(const QList<TDeliveryAgent>& AAgents);

// The registered agencies in their order; empty without a settings store.
QList<TDeliveryAgent> fnGetDeliveryAgentList();

// The first registered agency this program may call (a channel other than
// "02", or the code "10001"): its brand name and code. The code is emptied
// first; without such an agency it stays empty and the brand name is left
// as it was.
void prGetFirstCallableAgent(QString& vBrandName, QString& vAgentCd);
