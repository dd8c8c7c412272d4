// The stock list panel over 2,000 materials: one filter keystroke, from the
// text to the repainted list, the filter and the order run again (target:
// under 16 ms a keystroke), and a new stock list handed to the panel to its
// painted list.
#include "stock_data.h"

#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/widgets/form_text_field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<qv::InventoryListPanel> shownPanel() {
    auto panel = std::make_unique<qv::InventoryListPanel>();
    panel->resize(1000, 800);
    panel->show();
    QApplication::processEvents();
    return panel;
}

void BM_PanelFilterKeystroke(benchmark::State &state) {
    auto panel = shownPanel();
    panel->setItems(stock_bench::stock());
    // Sorted by quantity: every keystroke sorts what passes the filter again.
    panel->setSortOption(qv::inventory::InventorySortOption::quantidadeMaiorMenor);
    panel->listView()->viewport()->repaint();
    // A person typing a name and taking it back, letter by letter.
    const QStringList texts = {"c", "co", "cob", "cobr", "cobre", "cobr", "cob", "co", "c", "", "1", "12", "1", ""};
    double slowest = 0;
    double total = 0;
    int step = 0;
    int shown = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        panel->filterField()->setText(texts.at(step++ % texts.size()));
        panel->listView()->viewport()->repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        total += ms;
        slowest = std::max(slowest, ms);
        shown = std::max(shown, panel->shownRowCount());
    }
    if (shown != stock_bench::kMaterials) {
        state.SkipWithError("the empty filter did not show every material");
    }
    state.counters["keystroke_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["keystroke_ms_max"] = 16;
    state.counters["slowest_ms"] = slowest;
    state.counters["materials"] = stock_bench::kMaterials;
}
BENCHMARK(BM_PanelFilterKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(280);

void BM_PanelListPainted(benchmark::State &state) {
    auto panel = shownPanel();
    const QList<qv::InventoryItem> items = stock_bench::stock();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        panel->setItems({});
        panel->listView()->viewport()->repaint();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        panel->setItems(items);
        panel->listView()->viewport()->repaint();
        total += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    if (panel->shownRowCount() != stock_bench::kMaterials) {
        state.SkipWithError("not every material is listed");
    }
    state.counters["painted_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["painted_ms_max"] = 100;
    state.counters["materials"] = stock_bench::kMaterials;
}
BENCHMARK(BM_PanelListPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
