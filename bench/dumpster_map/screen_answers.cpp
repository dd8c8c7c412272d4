// The dumpster screen's load over five answers of 600 rows (the registry, the
// addresses, the active allocations, the history and the clients): from the
// moment the fake service lets the last held answer go to the painted figure
// cards (the screen at 1280 x 800, desktop layout) and the painted registry
// list, the body of the "Caçambas" dialog in a window of its own (the
// client's read of the body, the controller's one state change with the
// marker colours, the screen's new cards, the list's model and the frame).
// Every load answers the other version of the lists, so the figures and the
// cards change each time. Bound: 50 ms. Beside it, the same load with all five
// answers let go at once, timed from the first (no bound).
#include "dumpster_map_bench_data.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_cadastradas_panel.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// Runs the event loop for `ms` milliseconds.
void dmSpinFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
    }
}

// range(0): 0, the other four answers were read before the last is let go
// (which of the five is last turns with each load); 1, all five are let go
// together and the time runs from the first.
void BM_FiveAnswersToPaintedScreen(benchmark::State &state) {
    const bool together = state.range(0) == 1;
    qv::test::FakeService *service = qv::bench::dmBenchService();
    qv::bench::dmAnswerVersion() = 0;
    auto screen = std::make_unique<qv::CacambasScreen>();
    screen->resize(1280, 800);
    screen->show();
    qv::CacambasController &controller = screen->controller();
    if (!QTest::qWaitForWindowExposed(screen.get()) ||
        !qv::bench::dmWaitUntil([&] {
            return controller.state().cargasConcluidas >= 1 && !controller.state().carregando;
        }) ||
        controller.cadastradasCount() != qv::bench::kDmRows || !screen->isDesktopLayout()) {
        state.SkipWithError("the 600 dumpsters were not loaded on the desktop layout");
        return;
    }
    // The registry list as the "Caçambas" dialog holds it (its body, 812 px
    // wide), in a window of its own over the same controller: the dialog's
    // route relays itself out without end while a form with actions is open,
    // which would keep any frame from settling.
    auto list = std::make_unique<qv::CacambasCadastradasList>(controller);
    list->setCadastrarVisivel(false);
    list->resize(812, 560);
    list->show();
    if (!QTest::qWaitForWindowExposed(list.get()) || list->model()->rowCount() != qv::bench::kDmRows) {
        state.SkipWithError("the registry list did not show the 600 dumpsters");
        return;
    }
    QWidget *const screenWindow = screen.get();
    QWidget *const listViewport = list->view()->viewport();
    qv::bench::DmPaintCounter figures([screenWindow](QWidget *w) {
        return dynamic_cast<qv::GradientFigureCard *>(w) != nullptr && w->window() == screenWindow;
    });
    qv::bench::DmPaintCounter rows([listViewport](QWidget *w) { return w == listViewport; });
    const QList<const qv::bench::DmPaintCounter *> watched{&figures, &rows};
    {
        // The first frame of both windows.
        screenWindow->update();
        listViewport->update();
        QElapsedTimer settle;
        settle.start();
        qv::bench::dmSettleFrame(watched, {figures.paints(), rows.paints()}, settle);
    }

    const QStringList &paths = qv::bench::dmFivePaths();
    double totalMs = 0;
    double slowestMs = 0;
    qint64 failures = 0;
    int load = 0;
    for (auto _ : state) {
        const int version = ++qv::bench::dmAnswerVersion();
        const QString last = paths.at(load++ % paths.size());
        for (const QString &path : paths) {
            service->hold(path);
        }
        const int loadsBefore = controller.state().cargasConcluidas;
        qv::spawn(controller.reloadAll());
        if (!qv::bench::dmWaitUntil([&] {
                for (const QString &path : paths) {
                    if (service->heldCount(path) != 1) {
                        return false;
                    }
                }
                return true;
            })) {
            ++failures;
            for (const QString &path : paths) {
                service->release(path);
            }
            break;
        }
        if (!together) {
            for (const QString &path : paths) {
                if (path != last) {
                    service->release(path);
                }
            }
            // The four answers come in and are read; the screen waits for the fifth.
            dmSpinFor(40);
        }
        const QList<int> before{figures.paints(), rows.paints()};
        QElapsedTimer timer;
        timer.start();
        if (together) {
            for (const QString &path : paths) {
                service->release(path);
            }
        } else {
            service->release(last);
        }
        const qint64 paintedAt = qv::bench::dmSettleFrame(
            watched, before, timer, [&] { return controller.state().cargasConcluidas > loadsBefore; });
        if (paintedAt < 0 || controller.state().falhaCarregamento ||
            controller.finalizadasCount() != qv::bench::kDmRows / 2 + version % 2) {
            ++failures;
            break;
        }
        const double ms = static_cast<double>(paintedAt) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
    }
    const bool whole = controller.cadastradasCount() == qv::bench::kDmRows &&
                       controller.alocadasCount() == qv::bench::kDmRows &&
                       controller.state().enderecos.size() == qv::bench::kDmRows &&
                       controller.state().clientes.size() == qv::bench::kDmRows &&
                       list->model()->rowCount() == qv::bench::kDmRows;
    list.reset();
    QApplication::processEvents();
    if (failures > 0 || !whole) {
        state.SkipWithError("a load did not reach the painted figures and list");
        return;
    }
    const char *name = together ? "five_together_to_paint_ms" : "last_answer_to_paint_ms";
    state.counters[name] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    if (!together) {
        state.counters["last_answer_to_paint_ms_max"] = 50;
    }
    state.counters["slowest_ms"] = slowestMs;
    state.counters["rows_each"] = qv::bench::kDmRows;
    state.counters["finalizadas"] = controller.finalizadasCount();
}
BENCHMARK(BM_FiveAnswersToPaintedScreen)
    ->ArgName("together")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);

}  // namespace
