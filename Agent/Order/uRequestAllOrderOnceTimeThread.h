#pragma once

#include <atomic>
#include <cstdint>

#include "Agent/Order/uOrderListReader.h"
#include "Agent/Server/uDMCommon.h"
#include "Platform/MessageThread.h"
#include "Platform/Sync.h"

// Serves one-off requests for the day's full order list: each is sent with
// retries, read and handed to the store, and its asker hears how it went.
class TRequestAllOrderOnceTimeThread final : public TOrderListRequester
{
public:
    TRequestAllOrderOnceTimeThread(TOrderListSink sink, uint32_t retryMs = 3000, int retryCount = 10);
    ~TRequestAllOrderOnceTimeThread() override;

    void prStart();
    // Lets a running request finish its wait and the send that follows,
    // then ends; queued requests are dropped.
    void prStop() override;
    bool fnRequestOrderList(THandle target, const TRequestOrder& item) override;
    bool Busy() const { return FBusy; }

private:
    void RequestOrderListProcess(THandle target, const TRequestOrder& item);

    const TOrderListSink FSink;
    const uint32_t FRetryMs;
    const int FRetryCount;
    TEvent FWaitForRetryEvent;
    std::atomic<bool> FTerminated = false;
    std::atomic<bool> FBusy = false;
    TOrderDictionary FOrderList;
    // Last: it is joined before the members its work uses go.
    TMessageThread FThread;
};
