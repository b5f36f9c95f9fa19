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

// How many registered agencies this program may not call (channel "02",
// any code but "10001"), at most 2.
int32_t fnGetNonCallableAgentCount();
