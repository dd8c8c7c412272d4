// A material's movement history of 1,500 movements: one kind chip, from the
// click to the repainted history, the movements filtered and the summary's
// sums worked out again (target: under 16 ms).
#include "presentation/features/inventory/widgets/inventory_audit_kind_chips.h"
#include "presentation/features/inventory/widgets/inventory_movement_history_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// Sets both the length of the input and the "movements" counter, so the two stay in step. At one
// movement an hour it spans 62 days and 11 hours.
constexpr int kHistoryBenchMovements = 1500;

// Type and origin are picked by the same index, so they cycle as fixed pairs of six, the last with
// both texts empty. Movement 19 has index 1: a "venda" of type "saida", quantity -(1 + 19 % 17) =
// -3, dated 2025-01-02 03:00:00, with a balance of 119 after it.
qv::InventoryMovementHistoryInput historyBenchInput() {
    static const char *const origins[] = {"pedido_compra", "venda", "ajuste", "inventario", "transferencia", ""};
    static const char *const directions[] = {"entrada", "saida", "entrada", "saida", "entrada", ""};
    qv::InventoryMovementHistoryInput input;
    input.item.material = QStringLiteral("Cobre misto");
    input.item.codigo = QStringLiteral("CU-1");
    input.item.estoqueAtual = 120;
    input.item.saldoCalculado = 118.5;
    input.item.diferenca = 1.5;
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
    for (int i = 0; i < kHistoryBenchMovements; ++i) {
        input.movements.append(qv::inventory::AuditMovement::fromJson(
            QJsonObject{{"tipo", directions[i % 6]},
                        {"origem", origins[i % 6]},
                        {"quantidade", (i % 2 ? -1 : 1) * (1.0 + i % 17)},
                        {"usuario", "ana"},
                        {"referenciaId", QString::number(1000 + i)},
                        {"data", start.addSecs(3600LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                        {"saldoAposMovimentacao", 100.0 + i}}));
    }
    return input;
}

// The view is built, shown and painted once before the loop, so its first layout stays out of the
// figures.
void BM_HistoryKindChip(benchmark::State &state) {
    auto view = std::make_unique<qv::InventoryMovementHistoryView>(historyBenchInput());
    view->resize(1100, 760);
    view->show();
    QApplication::processEvents();
    view->repaint();
    double slowest = 0;
    double total = 0;
    int step = 0;
    int changes = 0;
    for (auto _ : state) {
        // The index runs from 0 to 5, so the list must hold at least six kinds; 120 iterations
        // click each of them 20 times.
        const auto kind = qv::inventory::kAuditMovementKinds.at(static_cast<std::size_t>(step++ % 6));
        const int before = view->recomputations();
        QElapsedTimer timer;
        timer.start();
        view->chips()->chip(kind)->click();
        // repaint() paints before it returns, so the painting falls inside the timer; update()
        // would only queue it.
        view->repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        total += ms;
        slowest = std::max(slowest, ms);
        // The view's own counter shows whether a click led to new work. The difference is taken
        // per click, so work done while the view was being shown doesn't count.
        changes += view->recomputations() - before;
    }
    if (changes == 0) {
        state.SkipWithError("no chip re-filtered the movements");
    }
    // The total is divided by the iterations, giving the mean per click. The limit beside it is
    // only reported: no line here compares the two.
    state.counters["chip_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["chip_ms_max"] = 16;
    state.counters["slowest_ms"] = slowest;
    state.counters["movements"] = kHistoryBenchMovements;
}
BENCHMARK(BM_HistoryKindChip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

}  // namespace
