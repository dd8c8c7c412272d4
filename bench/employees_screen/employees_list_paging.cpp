// The employee list's 41st page appended to 2,000 listed employees: the code
// and person merges over the whole combined list, the search filter, and the
// list model's update with the new rows' texts. Bound: 16 ms (one frame).
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/widgets/employees_list.h"

#include <QElapsedTimer>
#include <QList>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kListed = 2000;
constexpr int kPage = qv::EmployeesController::kPageSize;

// A yard's employee as the service lists it: a CPF, a city, a forecast; one
// in ten has a second record under a higher code, which the merge folds in.
qv::Employee listedEmployee(int i) {
    qv::Employee e;
    e.codigo = 1000 + i;
    e.nome = QStringLiteral("Colaborador %1 da Silva").arg(i, 5, 10, QLatin1Char('0'));
    e.cpfCnpj = QStringLiteral("%1").arg(10000000000LL + i * 7919LL, 11, 10, QLatin1Char('0'));
    e.cidade = i % 3 == 0 ? QStringLiteral("Santos") : QStringLiteral("Campinas");
    e.uf = QStringLiteral("SP");
    e.status = QStringLiteral("ATIVO");
    e.nextPaymentAmount = 1500.0 + i;
    return e;
}

QList<qv::Employee> rawPages(int count) {
    QList<qv::Employee> rows;
    rows.reserve(count + count / 10);
    for (int i = 0; i < count; ++i) {
        rows.append(listedEmployee(i));
        if (i % 10 == 9) {
            qv::Employee twin = listedEmployee(i);
            twin.codigo = 900000 + i;
            rows.append(twin);
        }
    }
    return rows;
}

void BM_EmployeesNextPageOverTwoThousand(benchmark::State &state) {
    const bool searching = state.range(0) != 0;
    const std::optional<QString> q = searching ? std::optional<QString>(QStringLiteral("silva")) : std::nullopt;
    const QList<qv::Employee> listedRaw = rawPages(kListed);
    const QList<qv::Employee> listed = qv::EmployeesController::mergeAndFilter(listedRaw, q);
    QList<qv::Employee> page;
    for (int i = kListed; i < kListed + kPage; ++i) {
        page.append(listedEmployee(i));
    }
    double total = 0;
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<qv::EmployeesListModel>();
        model->setEmployees(listed);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const QList<qv::Employee> combined = listed + page;
        const QList<qv::Employee> shown = qv::EmployeesController::mergeAndFilter(combined, q);
        model->setEmployees(shown);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(model->rowCount());
        total += ms;
        worst = std::max(worst, ms);
        if (model->rowCount() != static_cast<int>(shown.size())) {
            state.SkipWithError("the model does not show the merged list");
            return;
        }
    }
    state.counters["update_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["update_ms_worst"] = worst;
    state.counters["update_ms_max"] = 16;
    state.counters["listed"] = static_cast<double>(listed.size());
}
BENCHMARK(BM_EmployeesNextPageOverTwoThousand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
