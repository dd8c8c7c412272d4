// Opening the payment of a scanned code against a service on loopback that
// answers the session status and the lookup each after 150 ms: the time from
// the call to the confirmation dialog being asked for, beside the time of one
// such GET in the same run (the reads overlap, so the opening should cost
// little more than one of them). A code already confirmed in the session is
// answered here without the service.
#include "async_helpers.h"
#include "fake_service.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "domain/entities/user_account.h"
#include "infrastructure/sales/sales_local_data_source_cash.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/coupon_preferences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Given to both routes. Overlapping reads should take about 150 ms together, reads made one after
// the other about 300 ms, and that gap is what the comparison shows.
constexpr int kAnswerDelayMs = 150;

// Answers a constant, so the result depends neither on the machine nor on the time its real id
// takes to read.
class BenchCaixaMachineId final : public qv::MachineIdSource {
public:
    QCoro::Task<std::optional<QString>> readMachineGuid() override { co_return QStringLiteral("BENCH-1"); }
};

// Notes when it is asked for and answers none at once.
class BenchConfirmationDialog final : public qv::CaixaFinancialConfirmationDialog {
public:
    // Stops the measurement at the moment the dialog is requested. The empty answer stands for a
    // user who gives up, which the benchmark expects to see as the result cancelled.
    QCoro::Task<std::optional<qv::CaixaFinancialConfirmPayload>> show(QWidget *,
                                                                     qv::CaixaFinancialConfirmRequest) override {
        askedAfterMs = timer.elapsed();
        co_return std::nullopt;
    }
    QElapsedTimer timer;
    // -1 means not asked for yet; 0 is a valid time.
    qint64 askedAfterMs = -1;
};

// Not owned: points to the host widget on main's stack and is set before the benchmarks run.
QWidget *benchHost = nullptr;
std::shared_ptr<BenchConfirmationDialog> benchDialog;

// The yardstick for the opening: one status read over the same loopback service with the same
// delay.
void BM_OneStatusGet(benchmark::State &state) {
    qv::SalesLocalDataSource source;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::test::runTask(source.fetchCashSessionStatus(4)).hasOpenSession);
    }
}
// Real time, because the thread mostly waits for the answer and CPU time would leave that wait
// out.
BENCHMARK(BM_OneStatusGet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_OpenToConfirmationDialog(benchmark::State &state) {
    double total = 0;
    for (auto _ : state) {
        // Cleared in each round, so a time left from the round before cannot pass for a new one.
        benchDialog->askedAfterMs = -1;
        benchDialog->timer.start();
        const qv::CaixaPaymentByCodeResult result = qv::test::runTask(
            qv::openCaixaPaymentByCode(benchHost, QStringLiteral("4000"), qv::AppScope::root()));
        // The result alone does not prove that the dialog was reached, so the noted time is
        // checked as well. On failure the run stops with an error instead of reporting a
        // meaningless time.
        if (result != qv::CaixaPaymentByCodeResult::cancelled || benchDialog->askedAfterMs < 0) {
            state.SkipWithError("the confirmation dialog was not asked for");
            break;
        }
        total += static_cast<double>(benchDialog->askedAfterMs);
        // The library wants seconds: 155 ms is passed as 0.155. Whatever happens after the dialog
        // is asked for is not counted.
        state.SetIterationTime(static_cast<double>(benchDialog->askedAfterMs) / 1000.0);
    }
    // kAvgIterations divides the sum by the number of rounds, so the counter shows the mean.
    state.counters["dialog_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenToConfirmationDialog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// Finds the notice among the top-level widgets, since the opening gives no pointer to it. Null
// when no visible route exists, which lets the caller use it as a condition to wait on.
qv::QuarvDialogRoute *benchVisibleRoute() {
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *route = qobject_cast<qv::QuarvDialogRoute *>(top); route && route->isVisible()) {
            return route;
        }
    }
    return nullptr;
}

// The code is remembered as confirmed before the loop, so each opening ends in the already-paid
// notice, and forgotten afterwards because the root scope is shared by all the cases of this
// program.
void BM_CodeConfirmedEarlier(benchmark::State &state) {
    qv::caixaConfirmedPayments(qv::AppScope::root()).remember(QStringLiteral("4000"), QStringLiteral("4000"),
                                                              QStringLiteral("Bench"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Kept without waiting for it: the opening finishes only after the notice is closed, and
        // closing it is up to this function.
        auto opening = qv::openCaixaPaymentByCode(benchHost, QStringLiteral("4000"), qv::AppScope::root());
        qv::QuarvDialogRoute *route = nullptr;
        qv::test::waitUntil([&route] { return (route = benchVisibleRoute()) != nullptr; },
                            std::chrono::milliseconds(2000));
        // Read as soon as the wait ends, so closing the notice and finishing the task stay out of
        // the time.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (!route) {
            state.SkipWithError("the already-paid notice did not open");
            break;
        }
        // Closing the notice lets the opening end, and runTask() then waits for it. Without both,
        // the next round could find the old notice and report almost no time.
        route->closeWith(std::nullopt);
        qv::test::runTask(std::move(opening));
    }
    qv::forgetConfirmedOrder(qv::AppScope::root(), QStringLiteral("4000"));
}
BENCHMARK(BM_CodeConfirmedEarlier)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

namespace qv::test {

// The support library's service fixture restarts the application state between
// test cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qv::test::TempHome home;
    qv::test::FakeService service;
    // Drops the service's general delay; the two routes below set their own.
    service.answerWithoutDelay();
    // A port of 0 means the service did not start, and nothing can be measured without it.
    if (service.start() == 0) {
        return 1;
    }
    qv::test::FakeReply status = qv::test::FakeReply::json(QJsonObject{{"hasOpenSession", true}, {"id", 5}});
    status.delayMs = kAnswerDelayMs;
    service.on("GET", "/api/caixa/session/status", status);
    qv::test::FakeReply lookup =
        qv::test::FakeReply::json(QJsonObject{{"kind", "venda"}, {"number", "4000"}, {"paymentId", 9}});
    lookup.delayMs = kAnswerDelayMs;
    service.on("GET", "/api/caixa/payment-by-code", lookup);

    qv::AppScope::root().overrideInstance<qv::MachineIdSource>(std::make_shared<BenchCaixaMachineId>());
    benchDialog = std::make_shared<BenchConfirmationDialog>();
    qv::AppScope::root().overrideInstance<qv::CaixaFinancialConfirmationDialog>(benchDialog);
    qv::setApiBaseUrlOverride(service.baseUrl());
    // Valid for one hour by the application's own clock, far longer than the run needs.
    qv::AuthPreferences::saveSessionToken(QStringLiteral("tok-bench"),
                                          qv::Clock::current().now().addSecs(3600).toUTC());
    qv::AuthPreferences::saveCodigoCliente(QStringLiteral("12"));
    qv::permissionServiceProvider().setFromLogin(true, {}, true, QStringLiteral("master"));
    qv::UserAccount account;
    // The same number that the single status read passes.
    account.userId = 4;
    account.usuarioLogin = QStringLiteral("bench");
    account.privilegio = QStringLiteral("master");
    qv::AuthState session;
    session.status = qv::AuthStatus::authenticated;
    session.user = account;
    qv::AppScope::root().get<qv::AuthController>().setState(session);

    // Declared after the application object, so it is destroyed before it, and it outlives every
    // benchmark that uses benchHost.
    QWidget host;
    host.resize(900, 700);
    host.show();
    benchHost = &host;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Gives up this file's share of the dialog while the application object is still alive; a
    // global would otherwise hold it until after main has returned.
    benchDialog.reset();
    return 0;
}
