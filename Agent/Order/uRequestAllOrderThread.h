#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Agent/Order/uOrderListReader.h"
#include "Agent/Server/uDMCommon.h"
#include "Platform/PeriodicThread.h"

// HTTP polling of the day's full order list while the push channel does not
// serve: the first request goes out one interval after the start, each
// later one an interval after the previous one ended.
class TRequestAllOrderThread final : public TOrderListPoller
{
public:
    // The settings are those of every request; the reason may change.
    TRequestAllOrderThread(TOrderListSink sink, THandle target, const TRequestOrder& settings,
                           int32_t intervalMs = 30000, uint32_t stepMs = 10000);
    ~TRequestAllOrderThread() override;

    void prStart();
    void prStop() override;
    void prSetHcTpCd(const QString& hcTpCd) override;

private:
    void prExecutePass();
    void RequestOrderListProcess(const TRequestOrder& item);

    const TOrderListSink FSink;
    const THandle FTarget;
    const int32_t FInterval;
    mutable std::mutex FSection;
    TRequestOrder FSettings;
    uint32_t FSetTick;
    TOrderDictionary FOrderList;
    // Last: it is joined before the members its passes use go.
    TPeriodicThread FThread;
};
