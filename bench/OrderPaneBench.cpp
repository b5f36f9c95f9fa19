// The order pane's fill, as a tab runs it when an order is chosen: the pane
// cleared, then filled with an order of 30 and of 300 menu lines (every
// other line with an option, so half as many rows again), until the event
// loop has laid out and painted what the fill left to it. The reference is
// a bare grid given the same rows, spans and heights: what any fill of those
// rows costs. A fill that measured or checked all rows again for each row
// grew with the square of the rows; the 300-line fill stays within three
// bare fills.

#include <array>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include "Agent/Main/tabs/uOrderDetailPane.h"
#include "Agent/Main/tabs/uOrderDetailView.h"
#include "bench/support/uBenchAgent.h"
#include "bench/support/uBenchTable.h"

namespace {

// The room the main window gives a tab.
constexpr int cTabWidth = 902;
constexpr int cTabHeight = 720;
constexpr int cRowHeight = 30;

// A delivery order's view with the menu lines: names of one and of two
// lines in the pane's name column, quantities and amounts of several
// digits.
TOrderDetailView fnView(int ALines)
{
    TOrderDetailView view;
    view.ShopName = QStringLiteral("포카니 치킨 판교점");
    view.OrdId = QStringLiteral("B2612141L1");
    view.DateTitle = QStringLiteral("주문시간");
    view.DateTime = QStringLiteral("2026.12.14 11:45");
    view.Rows = {{QStringLiteral("pnlDelvAddressRoad"), QStringLiteral("서울특별시 종로구 세종대로 175")},
                 {QStringLiteral("pnlCustTel"), QStringLiteral("050-1234-5678")}};
    view.AddrCaption = QStringLiteral("도로명");
    view.OrderAmt = fnAmountText(1234000);
    view.TotalAmt = fnAmountText(1234000);
    for (int line = 0; line < ALines; ++line) {
        TMenuGridLine menu;
        menu.Name = line % 3 == 0 ? QStringLiteral("매콤달콤 로제 크림 떡볶이와 모듬 튀김 세트 %1").arg(line)
                                  : QStringLiteral("로제 떡볶이 %1").arg(line);
        menu.Qty = QString::number(1 + line % 12);
        menu.Amt = fnAmountText(12000.0 * (1 + line % 12));
        menu.MenuId = QStringLiteral("M%1").arg(line);
        if (line % 2 == 0)
            menu.Options << QStringLiteral("└ 치즈 추가");
        view.Menu.push_back(menu);
    }
    return view;
}

void BM_PaneFill(benchmark::State& state)
{
    QWidget tab;
    tab.resize(cTabWidth, cTabHeight);
    auto* pane = new TOrderDetailPane(&tab, TOrderDetailOptions());
    pane->setGeometry(tab.rect());
    tab.show();
    const TOrderDetailView view = fnView(static_cast<int>(state.range(0)));
    QApplication::processEvents();
    for (auto _ : state) {
        pane->ClearOrderDetail();
        pane->prFill(view);
        // What the fill left to the event loop: the grid's delayed layout
        // and the repaint of the pane.
        QApplication::processEvents();
    }
}

// The same rows in a bare grid: items, spans and heights set once each.
void BM_BareGrid(benchmark::State& state)
{
    const TOrderDetailView view = fnView(static_cast<int>(state.range(0)));
    const std::array<int, 3> widths = TOrderDetailOptions().MenuColumnWidths;
    QTableWidget grid;
    grid.resize(widths[0] + widths[1] + widths[2] + 4, cTabHeight / 2);
    grid.verticalHeader()->hide();
    grid.verticalHeader()->setDefaultSectionSize(cRowHeight);
    grid.show();
    QApplication::processEvents();
    for (auto _ : state) {
        grid.clear();
        grid.clearSpans();
        grid.setColumnCount(4);
        grid.setRowCount(0);
        for (int column = 0; column < 3; ++column)
            grid.setColumnWidth(column, widths[static_cast<size_t>(column)]);
        grid.setColumnHidden(3, true);
        grid.setUpdatesEnabled(false);
        for (const TMenuGridLine& line : view.Menu) {
            int row = grid.rowCount();
            grid.insertRow(row);
            grid.setItem(row, 0, new QTableWidgetItem(line.Name));
            grid.setItem(row, 1, new QTableWidgetItem(line.Qty));
            grid.setItem(row, 2, new QTableWidgetItem(line.Amt));
            grid.setItem(row, 3, new QTableWidgetItem(line.MenuId));
            grid.setRowHeight(row, cRowHeight);
            for (const QString& option : line.Options) {
                grid.insertRow(++row);
                grid.setItem(row, 0, new QTableWidgetItem(option));
                grid.setSpan(row, 0, 1, 3);
                grid.setRowHeight(row, cRowHeight);
            }
        }
        grid.setUpdatesEnabled(true);
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_PaneFill)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGrid)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return fnRunInProgramFolder([argc, argv] {
        return fnRunBenchmarkTable(
            argc, argv,
            {fnTimePair(QStringLiteral("order pane fill, 30 menu lines (vs a bare grid of the same rows)"),
                        "BM_PaneFill/30", "BM_BareGrid/30"),
             fnTimePair(QStringLiteral("order pane fill, 300 menu lines (vs a bare grid of the same rows)"),
                        "BM_PaneFill/300", "BM_BareGrid/300")
                 .fnWithRatioLimit(3.0)});
    });
}
