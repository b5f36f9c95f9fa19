/*
 * Wires the data module's order-thread factories to its store. Each factory builds a thread and
 * hands it lambdas that look the store up through the module on every call. When the module has no
 * store, those lambdas give a neutral answer: 0, null, false or an empty list. The two list
 * threads share one sink that notes the store's generation before a request and files the reply
 * with it, while the queue and acceptance threads share one modify callback. The lambdas capture
 * the module by reference, so every thread must be stopped before the module goes. Each thread but
 * the acceptance one is started or resumed here.
 */
#include "uOrderThreads.h"

#include "Agent/Common/uMealTicketServices.h"
#include "Agent/Order/uAutoOrderAcceptThread.h"
#include "Agent/Order/uCheckAllOrderThread.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderListReader.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Order/uRequestAllOrderOnceTimeThread.h"
#include "Agent/Order/uRequestAllOrderThread.h"
#include "Agent/Order/uRequestOrderDetailThread.h"

namespace {

// The threads are stopped before the store goes, so the store they reach
// through the module is alive whenever they call.
TOrderListSink fnListSink(TdmCommon& module)
{
    TOrderListSink sink;
    // Read just before a list request leaves; 0 when the module has no store.
    sink.FGetGenerationFunc = [&module] {
        TOrderStore* store = module.fnOrderStore();
        return store ? store->fnGeneration() : 0;
    };
    // Files the reply under the generation noted when its request left, then tells the module
    // which generation was stored. Without a store nothing consumes the dictionary and the module
    // hears nothing.
    sink.FSetOrderListProc = [&module](TOrderDictionary& orders, uint64_t sentGeneration) {
        TOrderStore* store = module.fnOrderStore();
        if (!store)
            return;
        store->SetOrderList(orders, sentGeneration);
        module.prOrderListStored(sentGeneration);
    };
    return sink;
}

// Shared by the queue and acceptance links. False without a store, so the caller keeps the order,
// just as when the store refuses the merge.
std::function<bool(std::unique_ptr<TOrder>&)> fnSetOrderModifyFunc(TdmCommon& module)
{
    return [&module](std::unique_ptr<TOrder>& order) {
        TOrderStore* store = module.fnOrderStore();
        return store && store->SetOrderModify(order);
    };
}

TOrderQueLink fnOrderQueLink(TdmCommon& module, TOrderSoundOutput* sounds)
{
    TOrderQueLink link;
    link.FOnPopOrderQueProc = [&module](QString& vText) { module.PopOrderQue(vText); };
    link.FGetOrderFunc = [&module](const QString& ordNo) {
        TOrderStore* store = module.fnOrderStore();
        return store ? store->GetOrder(ordNo) : nullptr;
    };
    link.FSetOrderNewFunc = [&module](std::unique_ptr<TOrder>& order) {
        TOrderStore* store = module.fnOrderStore();
        return store && store->SetOrderNew(order);
    };
    link.FSetOrderModifyFunc = fnSetOrderModifyFunc(module);
    // Advancing the generation stamps the give-up, so a list requested earlier can be told apart
    // from one requested later; 0 is passed without a store.
    link.FOnDetailGiveUpProc = [&module](const QString& ordNo) {
        // Only a list asked for after this moment can hold the order.
        TOrderStore* store = module.fnOrderStore();
        module.prOrderDetailGivenUp(ordNo, store ? store->fnAdvanceGeneration() : 0);
    };
    // The cancel reaches the meal-ticket services only while the module holds them; otherwise it
    // is dropped.
    link.FAsyncCancelMealTicketProc = [&module](const QString& patstoNo, const QString& mealTicketNo) {
        if (const std::shared_ptr<TMealTicketServices> services = module.fnMealTicketServices())
            services->prAsyncCancelMealTicket(patstoNo, mealTicketNo);
    };
    link.FSounds = sounds;
    return link;
}

} // namespace

void prInstallOrderThreads(TDataModuleContext& context, TOrderSoundOutput* sounds,
                           const TOrderThreadIntervals& intervals)
{
    TOrderThreadFactories& factories = context.FOrderThreads;
    // Retries a failed send FListRetryCount times, FListRetryMs apart, before reporting failure.
    factories.FRequestAllOrderOnceTimeThread = [intervals](TdmCommon& module) {
        auto thread = std::make_unique<TRequestAllOrderOnceTimeThread>(fnListSink(module), intervals.FListRetryMs,
                                                                       intervals.FListRetryCount);
        thread->prStart();
        return thread;
    };
    // A detail reply merges through SetOrderDetail. False without a store leaves the order with
    // the thread, which then posts nothing.
    factories.FRequestOrderDetailThread = [](TdmCommon& module) {
        auto thread = std::make_unique<TRequestOrderDetailThread>(
            [&module](std::unique_ptr<TOrder>& order, TOrderLocationChange& change) {
                TOrderStore* store = module.fnOrderStore();
                return store && store->SetOrderDetail(order, change);
            });
        thread->prStart();
        return thread;
    };
    factories.FOrderQueThread = [sounds, intervals](TdmCommon& module) {
        auto thread = std::make_unique<TOrderQueThread>(fnOrderQueLink(module, sounds), intervals.FOrderQue);
        thread->prStart();
        return thread;
    };
    // Unlike the others, this thread is returned without being started here.
    factories.FAutoOrderAcceptThread = [intervals](TdmCommon& module) {
        TAutoOrderAcceptLink link;
        link.FGetReceptWaitOrderListFunc = [&module](const QList<TOrderType>& orderTypes) {
            TOrderStore* store = module.fnOrderStore();
            return store ? store->GetReceptWaitOrderList(orderTypes) : TOrderCopyList();
        };
        link.FSetOrderModifyFunc = fnSetOrderModifyFunc(module);
        return std::make_unique<TAutoOrderAcceptThread>(std::move(link), intervals.FAutoOrderAcceptPauseMs);
    };
    // The business status time is set and the running check is wired to the module before the
    // thread is resumed.
    factories.FCheckAllOrderThread = [intervals](TdmCommon& module, int32_t bizStatusTime) {
        auto thread = std::make_unique<TCheckAllOrderThread>(intervals.FCheckAllOrderPauseMs);
        thread->SetBizStatusTime(bizStatusTime);
        thread->SetIsRunningRequestAllOrderThread([&module] { return module.CheckAllOrderThread(); });
        thread->prResume();
        return thread;
    };
    // Polls with the given settings and posts its refresh to the given window, on the interval and
    // step of intervals.
    factories.FRequestAllOrderThread = [intervals](TdmCommon& module, THandle target, const TRequestOrder& settings) {
        auto thread = std::make_unique<TRequestAllOrderThread>(fnListSink(module), target, settings,
                                                               intervals.FPollingIntervalMs, intervals.FPollingStepMs);
        thread->prStart();
        return thread;
    };
}
