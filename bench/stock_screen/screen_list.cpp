// The stock screen over 2,000 materials answered on loopback: from the
// service's answer to the list painted (target: within 100 ms). The fake
// service answers as soon as the request reaches it, so the time runs from
// there: the answer's transfer, its reading, the figures, the chart and the
// list's first paint are all inside it.
#include "fake_service.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "test_environment.h"
#include "stock_data.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "utils/access/permission_service.h"
#include "presentation/features/inventory/controller/inventory_stock_controller.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_tab.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QListView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Sets up the service and the session on the first call and hands back the same pointer
// afterwards. The object is never deleted, so it lives until the process ends. The material list
// is turned into JSON here, once, which keeps that cost out of the measured time.
qv::test::FakeService *service() {
    static qv::test::FakeService *fake = [] {
        auto *created = new qv::test::FakeService;
        created->answerWithoutDelay();
        created->start();
        created->on("GET", "/api/materials", qv::test::FakeReply{.body = stock_bench::materialListBody()});
        created->on("GET", "/api/inventory/sessions", qv::test::FakeReply::json(QJsonObject{{"sessions", QJsonArray{}}}));
        // Must be in place before a screen is built, so that its requests go to the fake service.
        qv::setApiBaseUrlOverride(created->baseUrl());
        // A signed-in session, as the screen has it in the program: the
        // client sends no read without its token.
        qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
            std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
        qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                                  24 * 3600);
        qv::permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
        qv::test::signInTestUser(1, QStringLiteral("bench"), QStringLiteral("master"));
        return created;
    }();
    return fake;
}

// Each iteration builds a new screen, waits until its list is complete, paints it and destroys it.
// The time from the answer is kept in a timer of its own, as the benchmark's own time also holds
// the building of the screen and the sending of its request.
void BM_ScreenListPaintedAfterTheAnswer(benchmark::State &state) {
    qv::test::FakeService *fake = service();
    double afterAnswer = 0;
    int listed = 0;
    for (auto _ : state) {
        QElapsedTimer sinceAnswer;
        bool answered = false;
        // Connected before the screen exists, so its first request can't be missed. The lambda
        // holds references to locals of this iteration, so both ways out of the loop body must
        // disconnect it.
        const auto connection = QObject::connect(fake, &qv::test::FakeService::requestReceived, [&] {
            // Requests for other paths don't start the timer, and the flag keeps a second read of
            // the materials from starting it again.
            if (!answered && fake->requests().last().path == QLatin1String("/api/materials")) {
                answered = true;
                sinceAnswer.start();
            }
        });
        auto screen = std::make_unique<qv::InventoryScreen>([] {});
        screen->resize(1280, 800);
        screen->show();
        // Gives the panel only once the request has been seen, loading is over and all 2,000 rows
        // are listed; until then it gives null. The tab is tested first because it may not exist
        // yet.
        const auto listShown = [&] {
            qv::InventoryStockTab *tab = screen->stockTab();
            qv::InventoryListPanel *panel = tab ? tab->listPanel() : nullptr;
            return answered && !screen->controller()->isLoading() && panel &&
                           panel->shownRowCount() == stock_bench::kMaterials
                       ? panel
                       : nullptr;
        };
        qv::InventoryListPanel *panel = nullptr;
        const QDeadlineTimer deadline(10000);
        while (!(panel = listShown()) && !deadline.hasExpired()) {
            // Handles events for about 5 ms at most and then tests the condition again, so the
            // wait can overrun the end of loading by a little.
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        if (!panel) {
            QObject::disconnect(connection);
            state.SkipWithError("the list was not shown within 10 s");
            return;
        }
        // Forces the paint now, so it counts before the timer is read.
        panel->listView()->viewport()->repaint();
        afterAnswer += static_cast<double>(sinceAnswer.nsecsElapsed()) / 1e6;
        listed = panel->shownRowCount();
        QObject::disconnect(connection);
        // The teardown is left out of the benchmark's time, and events it leaves behind are
        // handled here instead of in the next iteration.
        state.PauseTiming();
        screen.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (listed != stock_bench::kMaterials) {
        state.SkipWithError("not every material is listed");
    }
    state.counters["after_answer_ms"] = benchmark::Counter(afterAnswer, benchmark::Counter::kAvgIterations);
    state.counters["after_answer_ms_max"] = 100;
    state.counters["materials"] = stock_bench::kMaterials;
}
BENCHMARK(BM_ScreenListPaintedAfterTheAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
