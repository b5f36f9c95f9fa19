#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Order/uOrderStore.h"

// What both order-list threads hand their orders to: the store's merge with
// the generation the store had when the request left.
struct TOrderListSink
{
    std::function<uint64_t()> FGetGenerationFunc;
    std::function<void(TOrderDictionary& orders, uint64_t sentGeneration)> FSetOrderListProc;
};

// Sends the full-list request ("PU01") of the work item; true with the reply.
bool fnSendOrderListRequest(const TRequestOrder& item, QString& reply);

// Reads a full list into the orders (emptied first); false, with the orders
// freed and the failure logged under the tag, when it cannot be read. Sets
// the running clock, asks the main window to follow a moved push address
// and refreshes the shop's preparation times.
bool fnReadOrderList(const QString& tag, const QString& replyText, TOrderDictionary& orders);

// Hands the orders to the sink (which consumes them) and empties the
// dictionary; without a sink they are freed.
void prHandOverOrderList(const TOrderListSink& sink, TOrderDictionary& orders, uint64_t sentGeneration);
