// The operation window's controller against a service on loopback with 2,000
// materials and 40 price tables of 2,000 items each: the time from the call of
// loadInitialData to the state being ready, and the time of one price
// resolution for a line.
#include "async_helpers.h"
#include "fake_catalogue.h"
#include "fake_service.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "utils/preferences/auth_preferences.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// Loads the operation window's controller from canned answers and checks that the whole catalogue
// arrived before trusting the time. main registers the JSON bodies on a loopback service, then
// overrides the base URL and saves a session, and the controller reaches the service through that
// shared state. One benchmark builds and loads a new controller in each pass; the other loads
// once, selects a supplier and asks for prices. The bodies refer to each other by name, so
// supplier and table names must stay in step between the two builders and the benchmarks.
constexpr int kBenchMaterials = 2000;
constexpr int kBenchTables = 40;

// Items hang under the table's name, the same text as its "nome", and not under its id. The price
// encodes both numbers: material 5 in table 3 costs 5 + 3 / 100 = 5.03, so a price from the wrong
// table can be recognised. Ids run from 2 to 41, one above the number in the name, and material
// ids are sent as strings.
QByteArray priceTablesBody() {
    QJsonArray tables;
    QJsonObject materialTables;
    for (int t = 1; t <= kBenchTables; ++t) {
        const QString name = QStringLiteral("Tabela %1").arg(t);
        tables.append(QJsonObject{{"id", t + 1}, {"nome", name}});
        QJsonArray items;
        for (int m = 1; m <= kBenchMaterials; ++m) {
            items.append(QJsonObject{{"materialId", QString::number(m)}, {"purchasePrice", m + t / 100.0}});
        }
        materialTables.insert(name, items);
    }
    return QJsonDocument(QJsonObject{{"tables", tables}, {"materialTables", materialTables}})
        .toJson(QJsonDocument::Compact);
}

QByteArray assignmentsBody() {
    QJsonObject assignments;
    for (int c = 1; c <= 200; ++c) {
        // Spreads 200 suppliers over the 40 tables: supplier 7 gets "Tabela 8", 39 gets "Tabela
        // 40" and 40 wraps round to "Tabela 1". The names must be ones that priceTablesBody()
        // creates.
        assignments.insert(QStringLiteral("Fornecedor %1").arg(c), QStringLiteral("Tabela %1").arg(1 + c % kBenchTables));
    }
    return QJsonDocument(QJsonObject{{"assignments", assignments}}).toJson(QJsonDocument::Compact);
}

qv::test::FakeService *benchService = nullptr;

class BenchMachineId final : public qv::MachineIdSource {
public:
    // Answers without awaiting anything, so the machine id adds no wait to the load.
    QCoro::Task<std::optional<QString>> readMachineGuid() override { co_return QStringLiteral("BENCH-1"); }
};

void BM_LoadInitialData(benchmark::State &state) {
    for (auto _ : state) {
        // A new controller in each pass, so none starts with the lists of the one before.
        qv::SalesController controller{qv::SalesLocalDataSource()};
        qv::test::runTask(controller.loadInitialData());
        benchmark::DoNotOptimize(controller.state().priceTables.size());
        // The state holds one table more than the service sends, 41 for 40. A load that lost a
        // part would look fast, so wrong sizes stop the benchmark with an error.
        if (controller.state().materials.size() != kBenchMaterials ||
            controller.state().priceTables.size() != kBenchTables + 1) {
            state.SkipWithError("the load did not give the whole catalogue and every table");
            break;
        }
    }
    // The total the service has recorded so far, not the number for one load.
    state.counters["requests"] = static_cast<double>(benchService->requests().size());
}
BENCHMARK(BM_LoadInitialData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_PriceOfOneLine(benchmark::State &state) {
    qv::SalesController controller{qv::SalesLocalDataSource()};
    qv::test::runTask(controller.loadInitialData());
    // Loading and selecting stay outside the timed loop. This supplier is assigned "Tabela 8", so
    // the prices asked for below have a table behind them.
    controller.selectSupplier(QStringLiteral("Fornecedor 7"));
    int material = 0;
    for (auto _ : state) {
        // Walks through 1 to 2,000 and starts again: 0 gives 1, 1999 gives 2000, 2000 gives 1.
        // Changing the material in each pass keeps the benchmark from repeating a single lookup.
        material = material % kBenchMaterials + 1;
        benchmark::DoNotOptimize(controller.purchasePriceFor(QStringLiteral("M%1").arg(material), material));
    }
}
BENCHMARK(BM_PriceOfOneLine)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace qv::test {

// The support library's service fixture restarts the application state between
// test cases; the benchmark keeps one state for its whole run.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    qv::test::TempHome home;
    qv::test::FakeService service;
    service.answerWithoutDelay();
    benchService = &service;
    if (service.start() == 0) {
        return 1;
    }
    service.on("GET", "/api/orders/next-number", qv::test::FakeReply::json(QJsonObject{{"nextNumber", 101}}));
    service.on("GET", "/api/materials", qv::test::fakeMaterialCatalogue(kBenchMaterials));
    // The large body is built once, while the route is registered, so building it is not part of a
    // load's time.
    service.on("GET", "/api/price-tables", qv::test::FakeReply::text(priceTablesBody(), 200, "application/json"));
    service.on("GET", "/api/price-tables/assignments",
               qv::test::FakeReply::text(assignmentsBody(), 200, "application/json"));
    service.on("GET", "/api/clients/*", qv::test::FakeReply::json(QJsonObject{{"error", "not found"}}, 404));
    qv::AppScope::root().overrideInstance<qv::MachineIdSource>(std::make_shared<BenchMachineId>());
    qv::setApiBaseUrlOverride(service.baseUrl());
    // The expiry is taken from the application's own clock, an hour ahead and in UTC.
    qv::AuthPreferences::saveSessionToken(QStringLiteral("tok-bench"),
                                          qv::Clock::current().now().addSecs(3600).toUTC());
    qv::AuthPreferences::saveApiKey(QStringLiteral("key-bench"));
    qv::AuthPreferences::saveCodigoCliente(QStringLiteral("1005"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
