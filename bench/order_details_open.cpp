// Opening a sale's details against a service on loopback that answers every
// request after 40 ms: the time from the page's creation until it shows the
// loaded order, beside the time of one such GET in the same run. The order is
// read first, then its rows, payment and financial status together, so the
// opening should cost about two round trips and never more than three.
#include "async_helpers.h"
#include "fake_service.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// The delay goes on the known routes and on the 404 fallback alike, so a request nobody planned
// for still costs a full round trip. Two rounds come to a little over 80 ms and three to a little
// over 120.
constexpr int kAnswerDelayMs = 40;

// Replaces the real source in the root scope, so every run uses the same id and no lookup on the
// host enters the measured time.
class BenchDetailsMachineId final : public qv::MachineIdSource {
public:
    QCoro::Task<std::optional<QString>> readMachineGuid() override { co_return QStringLiteral("BENCH-1"); }
};

// Carries the mean GET time from BM_OneOrderGet to BM_OpenSaleDetails. Zero means no GET was
// measured, for instance when a filter leaves that benchmark out, and the round-trip check is then
// skipped.
double oneRoundTripMs = 0;

void BM_OneOrderGet(benchmark::State &state) {
    qv::SalesLocalDataSource source;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(qv::test::runTask(source.fetchOrderHeader(QStringLiteral("77"))));
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        total += ms;
        ++runs;
        // UseManualTime() takes the time from this call, in seconds, so it must be made in each
        // counted iteration: 42 ms is passed as 0.042.
        state.SetIterationTime(ms / 1000.0);
    }
    oneRoundTripMs = runs ? total / runs : 0;
    state.counters["get_ms"] = oneRoundTripMs;
}
// Registered ahead of BM_OpenSaleDetails because benchmarks run in registration order and that one
// needs the mean. The fixed count makes it a mean of ten GETs.
BENCHMARK(BM_OneOrderGet)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_OpenSaleDetails(benchmark::State &state) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A new screen for each iteration makes each one load the order afresh. It is deleted only
        // after the timer is read, so its teardown is not counted.
        auto *screen = new qv::OrdersDetailsScreen(QStringLiteral("77"));
        const bool loaded = qv::test::waitUntil([screen] { return screen->controller().state().loaded; },
                                                std::chrono::milliseconds(5000));
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        delete screen;
        // SkipWithError() does not leave the loop by itself, hence the break. It comes before the
        // sums, so a timed-out opening never enters the average.
        if (!loaded) {
            state.SkipWithError("the details did not load");
            break;
        }
        total += ms;
        ++runs;
        state.SetIterationTime(ms / 1000.0);
    }
    const double average = runs ? total / runs : 0;
    state.counters["open_ms"] = average;
    // With a GET of 42 ms and an opening of 90 ms the counter shows about 2.14, and the run is
    // marked as failed only above 126 ms.
    if (oneRoundTripMs > 0) {
        state.counters["round_trips"] = average / oneRoundTripMs;
        if (average > 3 * oneRoundTripMs) {
            state.SkipWithError("opening the details took more than three round trips");
        }
    }
}
BENCHMARK(BM_OpenSaleDetails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

namespace qv::test {

// The benchmark keeps one application state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value given by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qv::test::TempHome home;
    qv::test::FakeService service;
    service.answerWithoutDelay();
    if (service.start() == 0) {
        return 1;
    }
    auto slow = [](QJsonValue body) {
        qv::test::FakeReply reply = qv::test::FakeReply::json(std::move(body));
        reply.delayMs = kAnswerDelayMs;
        return reply;
    };
    // The three answers describe one sale consistently: 10 units at 15 make the total of 150, all
    // of it still pending.
    service.on("GET", "/api/orders/77",
               slow(QJsonObject{{"orderNumber", "77"}, {"type", "sale"}, {"total", 150.0}, {"clientName", "Loja"}}));
    service.on("GET", "/api/orders/77/details",
               slow(QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 10}, {"unitPrice", 15}}}));
    service.on("GET", "/api/orders/77/payment",
               slow(QJsonObject{{"statusPagamento", "pendente"}, {"authCode", "AB12"}, {"valorPendente", 150}}));
    service.setFallback([](const qv::test::RecordedRequest &) {
        qv::test::FakeReply reply = qv::test::FakeReply::json(QJsonObject{}, 404);
        reply.delayMs = kAnswerDelayMs;
        return reply;
    });

    qv::AppScope::root().overrideInstance<qv::MachineIdSource>(std::make_shared<BenchDetailsMachineId>());
    qv::setApiBaseUrlOverride(service.baseUrl());
    // The token expires an hour from the application's own clock, far longer than the twenty
    // iterations need, so it cannot lapse midway.
    qv::AuthPreferences::saveSessionToken(QStringLiteral("tok-bench"),
                                          qv::Clock::current().now().addSecs(3600).toUTC());
    qv::AuthPreferences::saveCodigoCliente(QStringLiteral("12"));
    qv::permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
