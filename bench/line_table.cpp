// The operation window's purchase with 200 lines: the time from one line
// changing in the operation controller to the window showing it (rows and
// summary rebuilt from the new state and the window painted), and the cost of
// one live-weight publication reaching the window (only the weight display
// may repaint; the counters say how often the line table and the summary did).
#include "async_helpers.h"
#include "bench_purchase_window.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/widgets/sales_summary_binding.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/preferences/ui_visibility_preferences.h"

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::bench::kLines;
using qv::bench::PurchaseWindow;

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// One line's quantity changes (a visible line or the last one) and the window is painted.
void BM_ShowTableAfterOneLineChanged(benchmark::State &state) {
    PurchaseWindow purchase;
    const int line = static_cast<int>(state.range(0));
    qv::SalesState next = purchase.controller->state();
    double step = 0;
    for (auto _ : state) {
        step += 0.25;
        next.purchases[line].quantity = 10 + step;
        purchase.controller->setState(next);
        purchase.window->repaint();
        benchmark::DoNotOptimize(purchase.table->rows().data());
    }
    state.counters["lines"] = kLines;
    state.SetLabel(line == 0 ? "line on screen" : "last line");
}
BENCHMARK(BM_ShowTableAfterOneLineChanged)->Arg(0)->Arg(kLines - 1)->Unit(benchmark::kMillisecond);

// The same change without the paint: the state, the rows handed to the table
// and the summary updated.
void BM_LineChangedWithoutPainting(benchmark::State &state) {
    PurchaseWindow purchase;
    qv::SalesState next = purchase.controller->state();
    double step = 0;
    for (auto _ : state) {
        step += 0.25;
        next.purchases[0].quantity = 10 + step;
        purchase.controller->setState(next);
        benchmark::DoNotOptimize(purchase.table->rows().data());
    }
}
BENCHMARK(BM_LineChangedWithoutPainting)->Unit(benchmark::kMillisecond);

// The rows alone: building the 200 records from the state, without painting.
void BM_BuildRowsOfThePurchase(benchmark::State &state) {
    PurchaseWindow purchase;
    const qv::SalesState &current = purchase.controller->state();
    for (auto _ : state) {
        QList<qv::LineRowData> rows =
            qv::purchaseLineRows(current.purchases, current.materials, {}, {}, purchase.controller.get());
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_BuildRowsOfThePurchase)->Unit(benchmark::kMicrosecond);

// A publication of the hub, delivered and painted; it must stay well under a 16 ms frame.
void BM_WeightUpdateReachingWindow(benchmark::State &state) {
    PurchaseWindow purchase;
    auto *tablePaints = new PaintCounter(purchase.table->listView()->viewport());
    auto *summaryPaints = new PaintCounter(purchase.summary);
    auto *weightPaints = new PaintCounter(purchase.weight);
    qv::BalancaPesoAoVivoHub &hub = qv::BalancaPesoAoVivoHub::instancia();
    double kg = 100;
    int updates = 0;
    for (auto _ : state) {
        kg += 0.5;
        Q_EMIT hub.estadoPublicado(qv::BalancaPesoAoVivoEstado{.peso = kg, .conectada = true, .estavel = true});
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ++updates;
    }
    state.counters["weight_paints_per_update"] =
        benchmark::Counter(static_cast<double>(weightPaints->paints) / std::max(updates, 1));
    state.counters["table_paints"] = tablePaints->paints;
    state.counters["summary_paints"] = summaryPaints->paints;
}
BENCHMARK(BM_WeightUpdateReachingWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace qv::test {

// The support library's fixtures restart the application state between test
// cases; each benchmark here builds its own window over a fresh state instead.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
