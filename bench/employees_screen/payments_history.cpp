// The payments history tab over a year of 3,000 payments served on loopback:
// from the reload to the painted list (the answer read, the entries' texts
// made, the model reset and the first viewport painted). Bound: 100 ms.
#include "fake_service.h"
#include "seeded_yard_employee_payments.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "presentation/features/employees/view/payments_history_tab.h"
#include "presentation/features/employees/widgets/payments_history_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPayments = 3000;

// The lambda behind the static runs on the first call only, so later calls return the same service
// with its payments still seeded. The object is never deleted and so outlives the benchmark. The
// payments are dated in the year the current clock gives, and the address is read only after
// start().
qv::test::FakeService *paymentsService() {
    static qv::test::FakeService *fake = [] {
        auto *created = new qv::test::FakeService;
        created->answerWithoutDelay();
        created->start();
        const int year = qv::Clock::current().now().date().year();
        qv::test::seedYardEmployeePayments(*created, qv::test::yardEmployeePaymentsOfYear(year, kPayments));
        qv::setApiBaseUrlOverride(created->baseUrl());
        qv::AppScope::root().overrideInstance<qv::MachineIdSource>(
            std::make_shared<qv::test::FixedMachineIdSource>(QStringLiteral("BENCH-1")));
        qv::test::saveTestSession(QStringLiteral("tok-bench"), QStringLiteral("1007"), QStringLiteral("key-bench"),
                                  24 * 3600);
        return created;
    }();
    return fake;
}

// Handles events in waits of up to 5 ms until the tab's loading flag drops. It returns at once if
// the flag is not set, so call it straight after what starts a load.
void waitForLoad(const qv::PaymentsHistoryTab &tab) {
    while (tab.state().loading) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

void BM_PaymentsHistoryAnswerToPaintedList(benchmark::State &state) {
    paymentsService();
    auto tab = std::make_unique<qv::PaymentsHistoryTab>(qv::SalesLocalDataSource());
    tab->resize(1200, 800);
    tab->show();
    // The first load stays outside the timed loop, which therefore measures reloads of a tab
    // already shown and filled.
    waitForLoad(*tab);
    QApplication::processEvents();
    if (tab->model()->rowCount() != kPayments) {
        state.SkipWithError("the year was not listed whole");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        tab->reload();
        waitForLoad(*tab);
        // repaint() paints before it returns, where update() would only queue the paint and leave
        // it out of the time.
        tab->listView()->viewport()->repaint();
        total += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    // The sum is divided by the iterations: 2,400 ms over 30 reloads is reported as 80.
    state.counters["painted_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["painted_ms_max"] = 100;
    state.counters["entries"] = kPayments;
}
BENCHMARK(BM_PaymentsHistoryAnswerToPaintedList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace
