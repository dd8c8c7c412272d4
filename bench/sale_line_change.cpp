// The operation window's sale of 200 lines, offscreen, in the sale section as
// the window builds it: the time from one line changing in the operation
// controller to the section showing it (its rows and summary rebuilt from the
// new state and the section painted). It must stay under a 16 ms frame.
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/sale/view/sale_section.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/preferences/ui_visibility_preferences.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLines = 200;
constexpr int kMaterials = 300;

struct SaleWindow {
    qv::test::TempHome home;
    std::unique_ptr<qv::SalesController> controller;
    std::unique_ptr<QWidget> window;
    qv::SaleSection *section = nullptr;

    SaleWindow() {
        qv::test::runTask(qv::SalesMobileSpecialPreferences::ensureLoaded());
        qv::test::runTask(qv::SalesMobileSpecialPreferences::setQuantityInputMode(qv::SalesQuantityInputMode::manual));
        qv::test::runTask(qv::UiVisibilityPreferences::ensureLoaded());
        controller = std::make_unique<qv::SalesController>(qv::AppScope::root());
        qv::SalesState state = controller->state();
        for (int m = 1; m <= kMaterials; ++m) {
            state.materials.append(qv::MaterialItem{.id = QString::number(m),
                                                    .name = QStringLiteral("Material %1").arg(m),
                                                    .unit = m % 7 == 0 ? QStringLiteral("UN") : QStringLiteral("KG"),
                                                    .price = 1.5 + m / 100.0,
                                                    .salePrice = 2.5 + m / 100.0});
        }
        for (int i = 0; i < kLines; ++i) {
            const int m = 1 + (i * 37) % kMaterials;
            state.sales.append(qv::SaleLine{.material = QStringLiteral("Material %1").arg(m),
                                            .quantity = 10.5 + i,
                                            .unitPrice = 2.35 + i / 100.0,
                                            .materialId = m});
        }
        state.selectedClient = QStringLiteral("Cooperativa de Reciclagem do Vale");
        state.nextOrderNumber = 4512;
        controller->setState(state);

        window = std::make_unique<QWidget>();
        section = new qv::SaleSection(controller.get(), nullptr, window.get());
        window->resize(1280, 800);
        section->resize(window->size());
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        qv::test::pumpEvents(std::chrono::milliseconds(400));
    }

    ~SaleWindow() {
        window.reset();
        controller.reset();
        qv::AppScope::resetRoot();
    }
};

// One line's quantity changes (a visible line or the last one) and the section is painted.
void BM_SaleShowsOneChangedLine(benchmark::State &state) {
    SaleWindow sale;
    const int line = static_cast<int>(state.range(0));
    qv::SalesState next = sale.controller->state();
    double step = 0;
    for (auto _ : state) {
        step += 0.25;
        next.sales[line].quantity = 10 + step;
        sale.controller->setState(next);
        sale.window->repaint();
        benchmark::DoNotOptimize(sale.section->linesTable()->rows().data());
    }
    state.counters["lines"] = kLines;
    state.SetLabel(line == 0 ? "line on screen" : "last line");
}
BENCHMARK(BM_SaleShowsOneChangedLine)->Arg(0)->Arg(kLines - 1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace qv::test {

// The support library's fixtures restart the application state between test
// cases; the benchmark builds its own window over a fresh state instead.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
