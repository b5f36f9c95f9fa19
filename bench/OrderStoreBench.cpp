// The order store's merge of a full order list and its full read at 50, 500
// and 5,000 orders. In the merged list one order in ten moved on in the
// kitchen (20 -> 22) and one in ten finished (30 -> 40), as between two polls
// of a busy shop. The reference of each size is the 50-order figure scaled
// up: a ratio near 1 means the cost grows linearly.

#include <memory>

#include <benchmark/benchmark.h>


#include "Agent/Order/uOrderStore.h"
#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"

namespace {

// The bench orders as the next poll lists them: "B-1", "B-11", ... moved
// from 20 to 22 and "B-8", "B-18", ... from 30 to 40.
TOrderDictionary fnNextPoll(int count)
{
    TOrderDictionary orders = fnBenchOrders(count);
    for (int i = 1; i < count; i += 10)
        orders[QStringLiteral("B-%1").arg(i)]->SetOrdProgStatCd(QStringLiteral("22"));
    for (int i = 8; i < count; i += 10)
        orders[QStringLiteral("B-%1").arg(i)]->SetOrdProgStatCd(QStringLiteral("40"));
    return orders;
}

// A poll's full list merged into a store that holds the same orders, some
// of them changed since. Each merge gets a store of the earlier poll, made
// and freed outside the timing.
void BM_Merge(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<TOrderStore> store;
    for (auto _ : state) {
        state.PauseTiming();
        store = std::make_unique<TOrderStore>(nullptr, nullptr);
        TOrderDictionary first = fnBenchOrders(count);
        store->SetOrderList(first);
        TOrderDictionary received = fnNextPoll(count);
        state.ResumeTiming();
        store->SetOrderList(received);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Read(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TOrderStore store(nullptr, nullptr);
    TOrderDictionary first = fnBenchOrders(count);
    store.SetOrderList(first);
    for (auto _ : state) {
        TOrderCopyList copies = store.GetOrderList();
        benchmark::DoNotOptimize(copies.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

// A merge that moves orders waits for their state threads: wall time is what
// the store's lock is held for. Its set-up costs more than the merge, so the
// runs are counted rather than timed.
BENCHMARK(BM_Merge)->Arg(50)->Iterations(40)->UseRealTime();
BENCHMARK(BM_Merge)->Arg(500)->Iterations(8)->UseRealTime();
BENCHMARK(BM_Merge)->Arg(5000)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Read)->Arg(50)->Arg(500)->Arg(5000);

int main(int argc, char** argv)
{
    return fnRunInProgramFolder([argc, argv] {
        return fnRunBenchmarkTable(
            argc, argv,
            {fnTimePair(QStringLiteral("order store merge, 500 orders, 1 in 5 changed (vs 10 x 50)"),
                        "BM_Merge/500/iterations:8/real_time", "BM_Merge/50/iterations:40/real_time", 10)
                 .fnWithRatioLimit(1.5),
             fnTimePair(QStringLiteral("order store merge, 5,000 orders, 1 in 5 changed (vs 100 x 50)"),
                        "BM_Merge/5000/iterations:2/real_time", "BM_Merge/50/iterations:40/real_time", 100)
                 .fnWithRatioLimit(1.5),
             fnTimePair(QStringLiteral("order store read, 500 orders (vs 10 x 50)"), "BM_Read/500", "BM_Read/50", 10)
                 .fnWithRatioLimit(1.5),
             fnTimePair(QStringLiteral("order store read, 5,000 orders (vs 100 x 50)"), "BM_Read/5000", "BM_Read/50",
                        100)
                 .fnWithRatioLimit(1.5)});
    });
}
