#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <QList>
#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Server/uDMCommon.h"
#include "Platform/PeriodicThread.h"

class TOrder;

// What the automatic acceptance reaches of the order store; both take the
// store's lock themselves.
struct TAutoOrderAcceptLink
{
    // Copies of the waiting orders of the types, newest first.
    std::function<TOrderCopyList(const QList<TOrderType>& orderTypes)> FGetReceptWaitOrderListFunc;
    // Consumes the order when it returns true.
    std::function<bool(std::unique_ptr<TOrder>& order)> FSetOrderModifyFunc;
};

// While the shop has automatic acceptance on: every interval (and at once
// on its first pass) accepts the orders still waiting, oldest first:
// those that came while the switch was off, whose acceptance on arrival was
// refused, or that came with a full list. A stop ends the pass before the
// next order, so at most the request in flight completes.
class TAutoOrderAcceptThread final : public TAutoOrderAccepter
{
public:
    static constexpr uint32_t cPauseMs = 1000;
    static constexpr uint32_t cIntervalMs = 10000;

    // Created suspended; the interval is measured on the tick counter.
    explicit TAutoOrderAcceptThread(TAutoOrderAcceptLink link, uint32_t pauseMs = cPauseMs);
    ~TAutoOrderAcceptThread() override;
    TAutoOrderAcceptThread(const TAutoOrderAcceptThread&) = delete;
    TAutoOrderAcceptThread& operator=(const TAutoOrderAcceptThread&) = delete;

    void prResume() override;
    // Ends the pass before its next order and joins the thread.
    void prStop() override;
    // True once a stop was asked for.
    bool Terminated() const { return FTerminated; }

    QString AutoOrderDelvAgentCd() const;
    void SetAutoOrderDelvAgentCd(const QString& value) override;

private:
    void prExecutePass();
    void AcceptOrder(std::unique_ptr<TOrder>& order);

    const TAutoOrderAcceptLink FLink;
    const QList<TOrderType> FOrderTypes{otDelv, otPack, otShop};
    const uint32_t FInterval = cIntervalMs;
    uint32_t FSetTick;
    bool FFirst = true;
    mutable std::mutex FSection;
    QString FAutoOrderDelvAgentCd;
    std::atomic<bool> FTerminated = false;
    // Last: it is joined before the members its passes use go.
    TPeriodicThread FThread;
};
