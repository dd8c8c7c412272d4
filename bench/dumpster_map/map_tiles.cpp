// The pin picker's tile map (960 x 600, the red pin on São Paulo's centre)
// over 256 x 256 PNG tiles from a loopback tile server:
//  - a drag frame at zoom 16 with every tile it shows in the memory cache:
//    from the mouse move of 40 px to the repainted viewport (the pan, the
//    tiles the new camera shows and the frame). Bound: 16 ms.
//  - a zoom step (one wheel notch, 16 to 17) in a fresh view whose tiles of
//    both levels are in the disk cache only: from the wheel to the viewport
//    painted with every tile faded in (the view settled). Bound: 100 ms.
//    Beside it, the time until every tile of the new level was read from
//    disk, decoded and in memory, which is where the fade-in starts.
#include "dumpster_map_bench_data.h"

#include "presentation/widgets/map/map_tile_view.h"
#include "utils/map/map_tile_source.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr QSize kDmPickerMapSize(960, 600);

std::unique_ptr<qv::MapTileView> dmShownMap(const QString &cacheDir, double zoom) {
    qv::MapTileView::Options options;
    options.diskCacheDirectory = cacheDir;
    options.source = qv::MapTileSource(qv::bench::dmTileTemplate());
    auto view = std::make_unique<qv::MapTileView>(options);
    view->resize(kDmPickerMapSize);
    view->moveCamera(qv::bench::kDmSaoPaulo, zoom);
    view->addMarker(qv::MapTileView::redPin(qv::bench::kDmSaoPaulo));
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) {
        return nullptr;
    }
    return view;
}

bool dmMapSettled(const qv::MapTileView &view) {
    return qv::bench::dmWaitUntil([&] { return view.isSettled() && view.pendingTiles().isEmpty(); });
}

bool dmEveryVisibleTileInMemory(const qv::MapTileView &view) {
    const QList<qv::MapTileId> visible = view.visibleTiles();
    return std::all_of(visible.cbegin(), visible.cend(),
                       [&view](const qv::MapTileId &tile) { return view.hasTileInMemory(tile); });
}

void dmSendMouse(qv::MapTileView &view, QEvent::Type type, QPointF at, Qt::MouseButton button,
                 Qt::MouseButtons buttons) {
    QWidget *vp = view.viewport();
    QMouseEvent event(type, at, vp->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &event);
}

// The drag of one frame: 40 px (32 across, 24 down), eight to one side and
// eight back, so the walk covers the same few positions again and again.
QPointF dmDragStep(int frame) {
    const QPointF step(32, 24);
    return frame % 16 < 8 ? step : -step;
}

void BM_MapDragFrameFromMemory(benchmark::State &state) {
    QTemporaryDir cache;
    auto view = cache.isValid() ? dmShownMap(cache.path(), 16) : nullptr;
    if (!view || !dmMapSettled(*view)) {
        state.SkipWithError("the map at zoom 16 did not settle");
        return;
    }
    const QPointF pressAt(kDmPickerMapSize.width() / 2.0, kDmPickerMapSize.height() / 2.0);
    // Once over the whole walk, each position settled: every tile of it is
    // decoded and in memory.
    for (int frame = 0; frame < 16; ++frame) {
        dmSendMouse(*view, QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
        dmSendMouse(*view, QEvent::MouseMove, pressAt + dmDragStep(frame), Qt::NoButton, Qt::LeftButton);
        dmSendMouse(*view, QEvent::MouseButtonRelease, pressAt + dmDragStep(frame), Qt::LeftButton, Qt::NoButton);
        if (!dmMapSettled(*view)) {
            state.SkipWithError("a position of the walk did not settle");
            return;
        }
    }
    QWidget *const viewport = view->viewport();
    qv::bench::DmPaintCounter paints([viewport](QWidget *w) { return w == viewport; });
    const qsizetype requestsBefore = qv::bench::dmTileServer()->requests().size();
    double totalMs = 0;
    double slowestMs = 0;
    qint64 framesWithoutTiles = 0;
    qint64 failures = 0;
    int frame = 0;
    for (auto _ : state) {
        dmSendMouse(*view, QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
        QApplication::processEvents();
        const QList<int> before{paints.paints()};
        QElapsedTimer timer;
        timer.start();
        dmSendMouse(*view, QEvent::MouseMove, pressAt + dmDragStep(frame), Qt::NoButton, Qt::LeftButton);
        const qint64 paintedAt = qv::bench::dmSettleFrame({&paints}, before, timer);
        if (!dmEveryVisibleTileInMemory(*view)) {
            ++framesWithoutTiles;
        }
        dmSendMouse(*view, QEvent::MouseButtonRelease, pressAt + dmDragStep(frame), Qt::LeftButton, Qt::NoButton);
        ++frame;
        if (paintedAt < 0) {
            ++failures;
            break;
        }
        const double ms = static_cast<double>(paintedAt) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
    }
    if (failures > 0 || framesWithoutTiles > 0 || qv::bench::dmTileServer()->requests().size() != requestsBefore ||
        view->zoom() != 16.0) {
        state.SkipWithError("a drag frame was not painted from the memory cache alone");
        return;
    }
    state.counters["drag_frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["drag_frame_ms_max"] = 16;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["tiles_shown"] = static_cast<double>(view->visibleTiles().size());
}
BENCHMARK(BM_MapDragFrameFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(160);

void BM_MapZoomStepFromDiskCache(benchmark::State &state) {
    QTemporaryDir cache;
    if (!cache.isValid()) {
        state.SkipWithError("no temporary cache folder");
        return;
    }
    qsizetype tilesOf17 = 0;
    {
        // Once over both levels from the network: the disk cache keeps them.
        auto warm = dmShownMap(cache.path(), 16);
        if (!warm || !dmMapSettled(*warm)) {
            state.SkipWithError("the map at zoom 16 did not settle");
            return;
        }
        warm->moveCamera(qv::bench::kDmSaoPaulo, 17);
        if (!dmMapSettled(*warm)) {
            state.SkipWithError("the map at zoom 17 did not settle");
            return;
        }
        tilesOf17 = warm->visibleTiles().size();
    }
    const qsizetype requestsBefore = qv::bench::dmTileServer()->requests().size();
    double paintedMs = 0;
    double slowestMs = 0;
    double tilesInMs = 0;
    qint64 failures = 0;
    for (auto _ : state) {
        // A fresh view: an empty memory cache over the same disk cache.
        auto view = dmShownMap(cache.path(), 16);
        if (!view || !dmMapSettled(*view)) {
            ++failures;
            break;
        }
        QWidget *const viewport = view->viewport();
        qv::bench::DmPaintCounter paints([viewport](QWidget *w) { return w == viewport; });
        const QPointF at(kDmPickerMapSize.width() / 2.0, kDmPickerMapSize.height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        const QList<int> before{paints.paints()};
        qint64 tilesInAt = -1;
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(viewport, &wheel);
        const qint64 paintedAt = qv::bench::dmSettleFrame({&paints}, before, timer, [&] {
            if (tilesInAt < 0 && view->pendingTiles().isEmpty() && dmEveryVisibleTileInMemory(*view)) {
                tilesInAt = timer.nsecsElapsed();
            }
            return view->isSettled();
        });
        if (paintedAt < 0 || tilesInAt < 0 || view->zoom() != 17.0 || !dmEveryVisibleTileInMemory(*view)) {
            ++failures;
            break;
        }
        const double ms = static_cast<double>(paintedAt) / 1e6;
        paintedMs += ms;
        slowestMs = std::max(slowestMs, ms);
        tilesInMs += static_cast<double>(tilesInAt) / 1e6;
    }
    if (failures > 0 || qv::bench::dmTileServer()->requests().size() != requestsBefore) {
        state.SkipWithError("a zoom step was not painted from the disk cache alone");
        return;
    }
    state.counters["zoom_step_painted_ms"] = benchmark::Counter(paintedMs, benchmark::Counter::kAvgIterations);
    state.counters["zoom_step_painted_ms_max"] = 100;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["tiles_in_memory_ms"] = benchmark::Counter(tilesInMs, benchmark::Counter::kAvgIterations);
    state.counters["fade_in_ms"] = qv::MapTileView::kFadeInMs;
    state.counters["tiles_of_17"] = static_cast<double>(tilesOf17);
}
BENCHMARK(BM_MapZoomStepFromDiskCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
