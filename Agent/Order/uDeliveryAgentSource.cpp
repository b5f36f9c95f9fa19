/*
 * Keeps one installable reader of the registered delivery agencies in a guarded slot, and answers
 * each query from a fresh copy of the list it returns. An agency counts as callable when its
 * channel code is not "02" or its agency code is "10001". The overloads that take a list answer
 * several queries from one reading.
 */
#include "uDeliveryAgentSource.h"

#include <algorithm>

#include "Platform/Guarded.h"

namespace {

const QString cRobotAgentCode = QStringLiteral("10001");

bool fnIsCallable(const TDeliveryAgent& agent)
{
    // For example, channel "02" with code "20000" is not callable, channel "02" with "10001" is
    // callable, and channel "01" is callable whatever its code.
    return agent.delvChanDivCd != QLatin1String("02") || agent.delvAgntCd == cRobotAgentCode;
}

TGuarded<TDeliveryAgentListFunc> gDeliveryAgentSource;

QList<TDeliveryAgent> fnDeliveryAgents()
{
    // Called outside the source's lock: the reader takes the settings
    // store's own lock.
    const TDeliveryAgentListFunc source = gDeliveryAgentSource.fnGet();
    // An empty slot yields an empty list, so every query answers as if no agency were registered.
    return source ? source() : QList<TDeliveryAgent>();
}

} // namespace

void prSetDeliveryAgentSource(TDeliveryAgentListFunc source)
{
    gDeliveryAgentSource.prSet(std::move(source));
}

bool fnHasAgent10001()
{
    return fnHasAgent10001(fnDeliveryAgents());
}

bool fnHasAgent10001(const QList<TDeliveryAgent>& AAgents)
{
    return std::any_of(AAgents.begin(), AAgents.end(),
                       [](const TDeliveryAgent& agent) { return agent.delvAgntCd == cRobotAgentCode; });
}

int32_t fnGetNonCallableAgentCount()
{
    return fnGetNonCallableAgentCount(fnDeliveryAgents());
}

int32_t fnGetNonCallableAgentCount(const QList<TDeliveryAgent>& AAgents)
{
    const auto count = std::count_if(AAgents.begin(), AAgents.end(),
                                     [](const TDeliveryAgent& agent) { return !fnIsCallable(agent); });
    // The count is capped, so five non-callable agencies report 2.
    return static_cast<int32_t>(std::min<qsizetype>(count, 2));
}

QList<TDeliveryAgent> fnGetDeliveryAgentList()
{
    return fnDeliveryAgents();
}

void prGetFirstCallableAgent(QString& vBrandName, QString& vAgentCd)
{
    vAgentCd.clear();
    const QList<TDeliveryAgent> agents = fnDeliveryAgents();
    // find_if walks the list in its own order, so the first match wins.
    const auto found = std::find_if(agents.begin(), agents.end(), fnIsCallable);
    if (found == agents.end())
        return;
    vBrandName = found->delvBrndNm;
    vAgentCd = found->delvAgntCd;
}
