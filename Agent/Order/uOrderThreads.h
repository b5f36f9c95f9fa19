#pragma once

#include <cstdint>

#include "Agent/Order/uOrderQueThread.h"
#include "Agent/Server/uDMCommon.h"

class TOrderSoundOutput;

// Intervals of the order threads; tests shorten them.
struct TOrderThreadIntervals
{
    TOrderQueIntervals FOrderQue;
    uint32_t FListRetryMs = 3000;
    int FListRetryCount = 10;
    int32_t FPollingIntervalMs = 30000;
    uint32_t FPollingStepMs = 10000;
    uint32_t FAutoOrderAcceptPauseMs = 1000;
    uint32_t FCheckAllOrderPauseMs = 60000;
};

// Sets the data module's factories of the order-list, order-detail, order
// queue, automatic acceptance and all-order check threads: each is wired to
// the module's store and queue.
void prInstallOrderThreads(TDataModuleContext& context, TOrderSoundOutput* sounds,
                           const TOrderThreadIntervals& intervals = {});
