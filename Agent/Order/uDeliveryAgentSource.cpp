#include "uDeliveryAgentSource.h"

#include "Platform/Guarded.h"

namespace {

TGuarded<TDeliveryAgentListFunc> gDeliveryAgentSource;

} // namespace

void prSetDeliveryAgentSource(TDeliveryAgentListFunc source)
{
    gDeliveryAgentSource.prSet(std::move(source));
}

bool fnHasAgent10001()
{
    // Called outside the source's lock: the reader takes the settings
    // store's own lock.
    const TDeliveryAgentListFunc source = gDeliveryAgentSource.fnGet();
    if (!source)
        return false;
    const QList<TDeliveryAgent> agents = source();
    for (const TDeliveryAgent& agent : agents) {
        if (agent.delvAgntCd == QStringLiteral("10001"))
            return true;
    }
    return false;
}
