// The "Endereços" list over the 600 addresses of a load (its body as the
// dialog holds it, 812 x 560): one page scrolled, as a click in the scroll
// bar's trough or Page Down does, from the scroll to the repainted viewport
// (the cards that came into view, each with its texts and buttons). The walk
// goes down the whole list and back up. Bound: 16 ms.
#include "dumpster_map_bench_data.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_enderecos_dialog.h"

#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// Loads the lists once, shows the list widget, lets it settle, then times one page step per
// iteration. A failed iteration only counts itself and leaves the loop; the error is reported
// after the widget has been torn down.
void BM_EnderecosPageScrollToPaint(benchmark::State &state) {
    qv::bench::dmBenchService();
    qv::CacambasController controller{qv::SalesLocalDataSource()};
    qv::spawn(controller.reloadAll());
    if (!qv::bench::dmWaitUntil([&] {
            return controller.state().cargasConcluidas >= 1 && !controller.state().carregando;
        }) ||
        controller.state().enderecos.size() != qv::bench::kDmRows) {
        state.SkipWithError("the 600 addresses were not loaded");
        return;
    }
    auto list = std::make_unique<qv::CacambasEnderecosList>(controller);
    list->resize(812, 560);
    list->show();
    if (!QTest::qWaitForWindowExposed(list.get()) || list->model()->rowCount() != qv::bench::kDmRows) {
        state.SkipWithError("the address list did not show the 600 addresses");
        return;
    }
    QListView *view = list->view();
    QWidget *const viewport = view->viewport();
    QScrollBar *bar = view->verticalScrollBar();
    // Only the viewport's paints count, so a repaint of the scroll bar alone does not end a
    // measurement.
    qv::bench::DmPaintCounter paints([viewport](QWidget *w) { return w == viewport; });
    {
        // dmSettleFrame returns early only once a watched widget has painted after its count was
        // taken, so this update gives it a paint to see. Without one, an already idle list would
        // hold it for the full 10 s.
        viewport->update();
        QElapsedTimer settle;
        settle.start();
        qv::bench::dmSettleFrame({&paints}, {paints.paints()}, settle);
    }
    if (bar->maximum() < 10 * bar->pageStep()) {
        state.SkipWithError("the list is not many pages long");
        return;
    }
    double totalMs = 0;
    double slowestMs = 0;
    qint64 failures = 0;
    qint64 pages = 0;
    bool down = true;
    for (auto _ : state) {
        // Turn round at either end: a step past the end would leave the value as it is, which
        // counts as a failure below. The step that reaches an end may be shorter than a page, as
        // the slider clamps it.
        if (down && bar->value() >= bar->maximum()) {
            down = false;
        } else if (!down && bar->value() <= bar->minimum()) {
            down = true;
        }
        const int from = bar->value();
        // Taken before the scroll, so that a paint made during triggerAction itself still counts
        // as new.
        const QList<int> before{paints.paints()};
        QElapsedTimer timer;
        timer.start();
        bar->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        const qint64 paintedAt = qv::bench::dmSettleFrame({&paints}, before, timer);
        // A negative time means no settled paint within 10 s; an unchanged value means the paint
        // was not of a scrolled page.
        if (paintedAt < 0 || bar->value() == from) {
            ++failures;
            break;
        }
        ++pages;
        const double ms = static_cast<double>(paintedAt) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
    }
    // Read while the bar still exists, since it goes with the list on reset.
    const int pageStep = bar->pageStep();
    const int maximum = bar->maximum();
    list.reset();
    QApplication::processEvents();
    if (failures > 0) {
        state.SkipWithError("a scrolled page was not painted");
        return;
    }
    state.counters["page_scroll_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["page_scroll_ms_max"] = 16;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["page_px"] = pageStep;
    // The maximum is the last top position, so one more page gives the whole length: 5000 with a
    // page of 500 makes 5500.
    state.counters["list_px"] = maximum + pageStep;
    state.counters["pages_scrolled"] = static_cast<double>(pages);
}
BENCHMARK(BM_EnderecosPageScrollToPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace
