// A viewport of the issued documents' list over 5,000 documents, scrolled and
// painted (bound 16 ms each, the first frame after show() a warm-up; the 95th
// percentile beside the worst).
#include "fiscal_bench_data.h"

#include "presentation/features/fiscal/state/fiscal_documentos_rules.h"
#include "presentation/features/fiscal/widgets/fiscal_documento_list.h"

#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// The rows are built in memory and handed straight to the model, so no service or loading takes
// part. Only the scroll and the repaint fall inside the timer; the counters come from those times,
// while the benchmark's own time covers the whole loop body.
void BM_DocumentosScrolledViewportPaint(benchmark::State &state) {
    QList<QJsonObject> items;
    items.reserve(fiscal_bench::kRows);
    for (int i = 0; i < fiscal_bench::kRows; ++i) {
        items.append(fiscal_bench::documento(i));
    }
    qv::FiscalDocumentosModel model;
    model.setRows(qv::fiscalDocumentoRows(items));
    qv::FiscalDocumentoListView view;
    view.setModel(&model);
    // The view does not take ownership of a delegate, so parenting it to the view is what frees
    // it.
    view.setItemDelegate(new qv::FiscalDocumentoDelegate(&view));
    view.resize(1280, 800);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view) || model.rowCount() != fiscal_bench::kRows) {
        state.SkipWithError("the documents were not listed");
        return;
    }
    // Events left over from showing the window are handled here so that they do not land in the
    // first timed frame.
    QCoreApplication::processEvents();
    qv::bench::BenchPaintCounter paints(view.viewport());
    QScrollBar *bar = view.verticalScrollBar();
    qv::bench::BenchFrameTimes frames;
    int step = 0;
    for (auto _ : state) {
        // Far jumps and short steps across the whole list.
        const int to = (bar->maximum() / 17) * (step % 17) + (step % 3) * 120;
        ++step;
        const int before = paints.paints();
        QElapsedTimer timer;
        timer.start();
        // A step near the end can overshoot and is held at the maximum: with a maximum of 1700,
        // step 16 gives 100 * 16 + 120 = 1720 and scrolls to 1700.
        bar->setValue(std::min(to, bar->maximum()));
        QCoreApplication::sendPostedEvents();
        // repaint() paints before it returns, where update() would leave the paint to a later
        // event loop pass, outside the timer.
        view.viewport()->repaint();
        frames.add(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (paints.paints() == before) {
            state.SkipWithError("the viewport was not painted");
            return;
        }
    }
    state.counters["viewport_paint_ms"] = frames.meanMs();
    state.counters["viewport_paint_ms_max"] = 16;
    state.counters["viewport_paint_worst_ms"] = frames.worstMs();
    state.counters["viewport_paint_worst_ms_max"] = 16;
    state.counters["viewport_paint_ms_p95"] = frames.p95Ms();
    state.counters["viewport_paint_warm_up_ms"] = frames.warmUpMs();
}
BENCHMARK(BM_DocumentosScrolledViewportPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace
