#pragma once

#include <functional>
#include <memory>

#include "Agent/Server/uDMCommon.h"
#include "Platform/MessageThread.h"

class TOrder;

// Fetches an order's detail for the card that asked, merges it into the
// store and tells the card, or the main window when the order moved lists.
// Requests run one after the other in the order posted.
class TRequestOrderDetailThread final : public TOrderDetailRequester
{
public:
    // True when the store merged the order (and took it).
    using TSetOrderDetailFunc = std::function<bool(std::unique_ptr<TOrder>& order, TOrderLocationChange& change)>;

    explicit TRequestOrderDetailThread(TSetOrderDetailFunc setOrderDetailFunc);
    ~TRequestOrderDetailThread() override;

    void prStart();
    // Finishes the running request; queued ones are dropped.
    void prStop() override;
    void prRequestOrderDetail(THandle target, const TRequestOrderDetail& item) override;

private:
    void RequestOrderDetailProcess(THandle target, const TRequestOrderDetail& item);

    const TSetOrderDetailFunc FSetOrderDetailFunc;
    // Last: it is joined before the members its work uses go.
    TMessageThread FThread;
};
