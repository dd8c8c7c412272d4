// A count of 500 materials: one keystroke in a row's "Estoque real" field,
// from the key to its row repainted with the new difference (target: under
// 16 ms a keystroke).
#include "stock_data.h"

#include "presentation/features/inventory/widgets/inventory_count_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

void BM_CountKeystroke(benchmark::State &state) {
    auto view = std::make_unique<qv::InventoryCountView>(15, stock_bench::stock(stock_bench::kCounted));
    view->resize(760, 560);
    view->show();
    QApplication::processEvents();
    // The field of a row in the middle of what is in sight, as a person would
    // type in it.
    const int row = 3;
    auto *field = qobject_cast<QLineEdit *>(view->rowField(row));
    if (!field) {
        state.SkipWithError("the row in sight has no text field");
        return;
    }
    field->setFocus();
    QApplication::processEvents();
    const QString before = view->rowSubtitle(row);
    // Digits typed and taken back: "1", "12", "12,", "12,5", then four backspaces.
    const QList<Qt::Key> keys = {Qt::Key_1, Qt::Key_2, Qt::Key_Comma, Qt::Key_5,
                                 Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};
    double total = 0;
    double slowest = 0;
    int step = 0;
    bool subtitleFollowed = false;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, keys.at(step++ % keys.size()));
        view->list()->viewport()->repaint();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        total += ms;
        slowest = std::max(slowest, ms);
        subtitleFollowed = subtitleFollowed || view->rowSubtitle(row) != before;
    }
    if (!subtitleFollowed) {
        state.SkipWithError("the row's difference did not follow the keys");
    }
    state.counters["keystroke_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["keystroke_ms_max"] = 16;
    state.counters["slowest_ms"] = slowest;
    state.counters["materials"] = stock_bench::kCounted;
}
BENCHMARK(BM_CountKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

}  // namespace
