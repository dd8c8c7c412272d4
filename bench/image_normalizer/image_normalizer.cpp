// A 4000×3000 camera photo normalised while the user-interface thread keeps
// working: the decode, scale and encode run on a worker, and a timer ticking
// every millisecond on the user-interface thread records its longest gap
// meanwhile. The bound is one frame at 60 Hz, 16 ms.
#include "utils/images/image_normalizer.h"

#include "bench_photo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr double kStallBoundMs = 16.0;

QByteArray benchPhoto(int width, int height) { return qv::bench::detailedJpeg(width, height, 90); }

struct Normalising {
    bool done = false;
    qv::ImageNormalizeResult result;
};

QCoro::Task<> normalise(QByteArray bytes, Normalising *into) {
    QCoro::Task<qv::ImageNormalizeResult> normalizing = qv::normalizeImage(std::move(bytes));
    into->result = co_await std::move(normalizing);
    into->done = true;
}

// The longest gap between the ticks of a 1 ms timer on this (the
// user-interface) thread while `work` runs to its end, in milliseconds.
template <typename Work>
double longestStallMsWhile(Work work) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    ticker.start();
    lastTick = clock.nsecsElapsed();
    work();
    ticker.stop();
    longestGap = std::max(longestGap, clock.nsecsElapsed() - lastTick);
    return static_cast<double>(longestGap) / 1e6;
}

void reportStalls(benchmark::State &state, const QList<double> &stalls) {
    QList<double> sorted = stalls;
    std::sort(sorted.begin(), sorted.end());
    state.counters["ui_longest_stall_ms"] = sorted.isEmpty() ? 0.0 : sorted.last();
    state.counters["ui_median_stall_ms"] = sorted.isEmpty() ? 0.0 : sorted.at(sorted.size() / 2);
    state.counters["ui_stall_bound_ms"] = kStallBoundMs;
}

void BM_NormaliseJpeg4000x3000OffTheUiThread(benchmark::State &state) {
    const QByteArray photo = benchPhoto(4000, 3000);
    QList<double> stalls;
    for (auto _ : state) {
        Normalising normalising;
        stalls.append(longestStallMsWhile([&] {
            // Started from the user-interface thread, as the pickers do.
            QCoro::Task<> running = normalise(photo, &normalising);
            while (!normalising.done) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }));
        if (!normalising.result.ok()) {
            state.SkipWithError("the photo was refused");
            break;
        }
    }
    reportStalls(state, stalls);
}
BENCHMARK(BM_NormaliseJpeg4000x3000OffTheUiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The yardstick: the same timer over the same time with nothing to do, so a
// machine that is busy with other work shows its own stalls.
void BM_IdleUiThread(benchmark::State &state) {
    QList<double> stalls;
    for (auto _ : state) {
        stalls.append(longestStallMsWhile([] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 300) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }));
    }
    reportStalls(state, stalls);
}
BENCHMARK(BM_IdleUiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
