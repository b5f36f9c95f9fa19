// Slip rendering: the pages one printer slot prints for an order
// (Make_Receipt_Pages with every slip switched on), for the 3-line reference
// order of the slips' golden pages and for the same order with 13 times its
// menu lines. References: appending the small order's finished page bytes
// line by line (the least any layout costs), and the small order's figure
// scaled by 13 (a ratio near 1: the cost grows linearly with the lines).

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"
#include "Agent/Print/uReceiptOutput.h"
#include "Agent/Print/uReceiptSlips.h"
#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"
#include "tools/simulator/uSimOrderBook.h"

namespace {

constexpr int cLargeFactor = 13;
// An order's slips are laid out between two print waits of a second: a
// two-hundredth of one is their share.
constexpr double cSmallOrderLimitNs = 5e6;
const QString cReferenceOrder = QStringLiteral("R000000001");

// The reference order as the agent reads it from the service's grouped
// detail, its menu lines repeated `factor` times.
std::unique_ptr<TOrder> fnOrder(int factor)
{
    TSimOrderBook book;
    QString error;
    if (!book.fnLoadFixtures(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
        return nullptr;
    QJsonObject stored = *book.fnOrder(cReferenceOrder);
    QJsonArray lines;
    for (int copy = 0; copy < factor; ++copy)
        for (const QJsonValue& line : stored.value(QStringLiteral("list01")).toArray())
            lines.append(line);
    stored.insert(QStringLiteral("list01"), lines);
    book.fnAddOrder(stored, error);
    const QString shop = stored.value(QStringLiteral("baseInfo")).toObject().value(QStringLiteral("patsto_no")).toString();
    TSimRequest request;
    request.FMethod = QStringLiteral("POST");
    request.FPath = QStringLiteral("/o2o/shop/pu/requestOrderDetailForSpclSto");
    request.FJson = QJsonDocument(QJsonObject{
        {QStringLiteral("dataHeader"),
         QJsonObject{{QStringLiteral("QXVType"), QStringLiteral("1")}, {QStringLiteral("serviceCode"), QStringLiteral("PU02")}}},
        {QStringLiteral("dataBody"), QJsonObject{{QStringLiteral("ord_no"), cReferenceOrder}, {QStringLiteral("patsto_no"), shop}}}});
    const std::optional<TSimReply> reply = book.fnAnswer(request);
    auto order = std::make_unique<TOrder>();
    order->FPatstoNo = shop;
    order->FOrdNo = cReferenceOrder;
    if (!reply || !fnParsingJSONAndInsertDataDetailSpclSto(*order, QString::fromUtf8(reply->FBody)))
        return nullptr;
    return order;
}

TPrinterSetting fnAllSlipsSlot()
{
    TPrinterSetting slot;
    for (bool TPrinterSetting::*field : {&TPrinterSetting::DeliCheck_custom, &TPrinterSetting::DeliCheck_shop,
                                          &TPrinterSetting::DeliCheck_Kitchen, &TPrinterSetting::DeliCheck_Exchange})
        slot.*field = true;
    return slot;
}

TPrintOutputs fnOutputs()
{
    TPrintOutputs outputs;
    outputs.FSlips = std::make_shared<TReceiptSlips>();
    return outputs;
}

void prSlipPages(benchmark::State& state, int factor)
{
    const std::unique_ptr<TOrder> order = fnOrder(factor);
    if (!order) {
        state.SkipWithError("the reference order did not load");
        return;
    }
    const TPrintOutputs outputs = fnOutputs();
    const TPrinterSetting slot = fnAllSlipsSlot();
    for (auto _ : state) {
        TPageList pages;
        Make_Receipt_Pages(outputs, slot, 0, *order, false, pages);
        benchmark::DoNotOptimize(pages.data());
    }
}

void BM_SlipPagesSmall(benchmark::State& state)
{
    prSlipPages(state, 1);
}

void BM_SlipPagesLarge(benchmark::State& state)
{
    prSlipPages(state, cLargeFactor);
}

// The small order's finished pages, their lines appended again.
void BM_AppendFinishedLines(benchmark::State& state)
{
    const std::unique_ptr<TOrder> order = fnOrder(1);
    TPageList pages;
    if (!order || !Make_Receipt_Pages(fnOutputs(), fnAllSlipsSlot(), 0, *order, false, pages)) {
        state.SkipWithError("the reference order did not lay out");
        return;
    }
    for (auto _ : state) {
        for (const TPortPage& page : pages) {
            QByteArray bytes;
            for (const QByteArray& line : page)
                bytes.append(line);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}

} // namespace

BENCHMARK(BM_SlipPagesSmall);
BENCHMARK(BM_SlipPagesLarge);
BENCHMARK(BM_AppendFinishedLines);

int main(int argc, char** argv)
{
    return fnRunInProgramFolder([argc, argv] {
        gGlobalList = std::make_unique<TGlobalList>();
        const int result = fnRunBenchmarkTable(
            argc, argv,
            {fnTimePair(QStringLiteral("slip pages of a 3-line order, 4 slips (vs appending their finished lines)"),
                        "BM_SlipPagesSmall", "BM_AppendFinishedLines")
                 .fnWithTimeLimit(cSmallOrderLimitNs),
             fnTimePair(QStringLiteral("slip pages of a 39-line order, 4 slips (vs 13 x the 3-line order)"),
                        "BM_SlipPagesLarge", "BM_SlipPagesSmall", cLargeFactor)
                 .fnWithRatioLimit(1.5)});
        gGlobalList.reset();
        return result;
    });
}
