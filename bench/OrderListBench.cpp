// One refresh of the in-progress order list, as the main window runs it after
// an order changed, with 300 and with 1,000 orders in progress. Nine cards
// fit on a page, so the cost should not grow with the orders off the page:
// the 300-order figure is the reference and the target is a ratio near 1.
//
// Then the list left alone with 500 orders in progress, their state threads
// running at their usual pace: the share of one core the process uses
// against the target of 0.5 %. QX_BENCH_IDLE_SECONDS sets the window (60 by
// default).

#include <ctime>
#include <iterator>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "Agent/Main/tabs/uOrderList.h"
#include "Agent/Main/tabs/uOrderPanel.h"
#include "Agent/Order/uOrderStore.h"
#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"

namespace {

// The state threads of the stored orders pass once when filed and then
// wait out the benchmark, so that they do not disturb the figures.
constexpr uint32_t cQuietStatePauseMs = 3600 * 1000;

// Packaging orders in progress, accepted one second apart within the last
// hours.
TOrderDictionary fnProgressOrders(int count)
{
    const QDateTime start = QDateTime::currentDateTime().addSecs(-4 * 3600);
    TOrderDictionary orders;
    for (int i = 0; i < count; ++i) {
        auto order = std::make_unique<TOrder>();
        order->FOrdNo = QStringLiteral("L-%1").arg(i, 5, 10, QLatin1Char('0'));
        order->FOrdId = QStringLiteral("ID-") + order->FOrdNo;
        order->FPatstoNo = QStringLiteral("P1");
        order->FOrdTpCd = QStringLiteral("02");
        order->FOrdTpNm = QStringLiteral("포장");
        order->FDelvTpCd = QStringLiteral("01");
        const QDateTime settled = start.addSecs(i);
        order->SetSetlDt(settled.toString(QStringLiteral("yyyyMMdd")));
        order->SetSetlTm(settled.toString(QStringLiteral("HHmmss")));
        order->FAcptDt = settled.toString(QStringLiteral("yyyyMMdd"));
        order->FAcptTm = settled.toString(QStringLiteral("HHmmss"));
        order->FCookCmptExptTm = QStringLiteral("20");
        order->FDelvProgStatCd = QStringLiteral("00");
        order->FOrdAmt = 10000;
        order->SetOrdProgStatCd(QStringLiteral("20"));
        order->FAcptChanDivCd = QStringLiteral("03");
        order->FPrintYN = true;
        orders[order->FOrdNo] = std::move(order);
    }
    return orders;
}

// Each pass: the ticket number of the newest order (on the first page)
// changes in the store, as a pushed change does, then the list refreshes.
void BM_Refresh(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TOrderStore store(nullptr, nullptr, cQuietStatePauseMs);
    TOrderTabServices services;
    services.Store = [&store] { return &store; };
    TfrmOrderList list(nullptr, services);
    list.resize(TOrderPanel::cWidth, TfrmOrderList::cMaxPanelPerPage * TfrmOrderList::cEntryHeight);
    list.show();
    TOrderDictionary first = fnProgressOrders(count);
    const QString newest = std::prev(first.end())->first;
    store.SetOrderList(first);
    list.RefreshOrder();
    QApplication::processEvents();
    int ticket = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TOrder> changed = store.GetOrder(newest);
        changed->FTcktNo = QString::number(++ticket);
        if (!store.SetOrderModify(changed))
            state.SkipWithError("the store refused the change");
        QApplication::processEvents();
        state.ResumeTiming();
        list.RefreshOrder();
        QApplication::processEvents();
    }
}

double fnProcessCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The idle list's share of one core over the window, in percent.
double fnIdleShare(int seconds)
{
    constexpr int cIdleOrders = 500;
    TOrderStore store(nullptr, nullptr);
    TOrderTabServices services;
    services.Store = [&store] { return &store; };
    TfrmOrderList list(nullptr, services);
    list.resize(TOrderPanel::cWidth, TfrmOrderList::cMaxPanelPerPage * TfrmOrderList::cEntryHeight);
    list.show();
    TOrderDictionary orders = fnProgressOrders(cIdleOrders);
    store.SetOrderList(orders);
    list.RefreshOrder();
    // Settles what the filing started before the window opens.
    QEventLoop settle;
    QTimer::singleShot(3000, &settle, &QEventLoop::quit);
    settle.exec();

    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = fnProcessCpuNanoseconds();
    QEventLoop idle;
    QTimer::singleShot(seconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpu = fnProcessCpuNanoseconds() - cpuBefore;
    return 100.0 * cpu / (static_cast<double>(wall.nsecsElapsed()));
}

} // namespace

BENCHMARK(BM_Refresh)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return fnRunInProgramFolder([argc, argv] {
        const int result = fnRunBenchmarkTable(
            argc, argv,
            {fnTimePair(QStringLiteral("order list refresh, 1,000 orders in progress (vs 300)"), "BM_Refresh/1000",
                        "BM_Refresh/300")
                 .fnWithRatioLimit(1.2)});
        if (result == 0) {
            const int seconds = qEnvironmentVariableIntValue("QX_BENCH_IDLE_SECONDS") > 0
                                    ? qEnvironmentVariableIntValue("QX_BENCH_IDLE_SECONDS")
                                    : 60;
            constexpr double cTargetShare = 0.5;
            const double share = fnIdleShare(seconds);
            prPrintBenchRow(
                QStringLiteral("order list idle, 500 orders in progress, share of a core (vs the target)"),
                QString::number(share, 'f', 2) + QStringLiteral(" %"),
                QString::number(cTargetShare, 'f', 2) + QStringLiteral(" %"), share / cTargetShare,
                fnRatioTarget(share / cTargetShare, 1.0));
        }
        return result;
    });
}
