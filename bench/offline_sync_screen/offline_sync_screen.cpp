// "Enviar pedidos offline" over 1,000 orders waiting for upload (a tenth with
// a stored error, a tenth still naming a supplier made offline): (1) opening
// the screen, from its creation to the first painted list with every label
// and check mark (target: under 300 ms); (2) ticking one box, the model's
// change and the repaint it asks for (target: under 16 ms). The labels
// and marks are computed once per reading of the list, never while painting.
#include "offline/offline_test_support.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kOrders = 1000;

void prepareStore() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    qv::OfflineDatabase &store = qv::OfflineDatabase::instance();
    store.inTransaction([&store] {
        for (int i = 0; i < kOrders; ++i) {
            const qint64 supplier = i % 10 == 3 ? -1 - i : 1 + i % 100;
            const QString uuid = qv::test::storeOfflineOrder(supplier, 1 + i % 300).uuid;
            if (i % 10 == 7) {
                store.updateOrderStatus(QStringLiteral("HTTP 500: falhou"), qv::OfflineOrderSyncStatus::failed, uuid);
            }
        }
    });
}

// Creation to the painted list.
qv::OfflineOrdersSyncScreen *openScreen() {
    auto *screen = new qv::OfflineOrdersSyncScreen;
    screen->resize(1000, 760);
    screen->show();
    QApplication::processEvents();
    screen->listView()->viewport()->repaint();
    return screen;
}

void BM_OpenOverThousandOrders(benchmark::State &state) {
    prepareStore();
    for (auto _ : state) {
        std::unique_ptr<qv::OfflineOrdersSyncScreen> screen(openScreen());
        if (screen->isLoading() || screen->rows().size() != kOrders) {
            state.SkipWithError("the list was not read");
            break;
        }
        state.PauseTiming();
        screen.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["orders"] = kOrders;
}
BENCHMARK(BM_OpenOverThousandOrders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_TickOneBox(benchmark::State &state) {
    prepareStore();
    std::unique_ptr<qv::OfflineOrdersSyncScreen> screen(openScreen());
    if (screen->rows().size() != kOrders) {
        state.SkipWithError("the list was not read");
        return;
    }
    const QString uuid = screen->rows().at(3).uuid;
    bool ticked = true;
    for (auto _ : state) {
        ticked = !ticked;
        screen->setTicked(uuid, ticked);
        // The row's update is painted as the event loop delivers it.
        QApplication::processEvents();
    }
    state.counters["orders"] = kOrders;
}
BENCHMARK(BM_TickOneBox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace

namespace qv::test {
// The support library's fixtures restart the application state between test
// cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}
}  // namespace qv::test

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qv::test::TempHome home;
    qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
        std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
    // No request leaves this program: the screen only reads the store.
    qv::setApiBaseUrlOverride(QStringLiteral("http://127.0.0.1:9"));
    qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                              24 * 3600);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The stores (the offline database among them) close while Qt is still there.
    qv::AppScope::resetRoot();
    return 0;
}
