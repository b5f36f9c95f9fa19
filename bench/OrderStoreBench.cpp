// The order store's merge of a full order list and its full read at 50, 500
// and 5,000 orders. The reference of each size is the 50-order figure scaled
// up: a ratio near 1 means the cost grows linearly.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Order/uOrderStore.h"
#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"

namespace {

// A poll's full list merged into a store that holds the same orders.
void BM_Merge(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TOrderStore store(nullptr, nullptr);
    TOrderDictionary first = fnBenchOrders(count);
    store.SetOrderList(first);
    for (auto _ : state) {
        state.PauseTiming();
        TOrderDictionary received = fnBenchOrders(count);
        state.ResumeTiming();
        store.SetOrderList(received);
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

BENCHMARK(BM_Merge)->Arg(50)->Arg(500)->Arg(5000);
BENCHMARK(BM_Read)->Arg(50)->Arg(500)->Arg(5000);

int main(int argc, char** argv)
{
    QTemporaryDir programDir;
    if (!programDir.isValid())
        return 1;
    gAppDir.prSet(programDir.path() + QLatin1Char('/'));
    const int result = fnRunBenchmarkTable(
        argc, argv,
        {fnTimePair(QStringLiteral("order store merge, 500 orders (vs 10 x 50)"), "BM_Merge/500", "BM_Merge/50", 10),
         fnTimePair(QStringLiteral("order store merge, 5,000 orders (vs 100 x 50)"), "BM_Merge/5000", "BM_Merge/50", 100),
         fnTimePair(QStringLiteral("order store read, 500 orders (vs 10 x 50)"), "BM_Read/500", "BM_Read/50", 10),
         fnTimePair(QStringLiteral("order store read, 5,000 orders (vs 100 x 50)"), "BM_Read/5000", "BM_Read/50", 100)});
    prFreeLog();
    gAppDir.prSet(QString());
    return result;
}
