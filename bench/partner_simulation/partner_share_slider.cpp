// A partner operation of 200 lines shown offscreen: one step of the share
// slider, from the key to the section painted again (the simulation, every
// line's effective cost and the rows recomputed).
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/partner/view/partner_section.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QSlider>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times one arrow key on the share slider, up to the finished repaint. PartnerView builds the
// controller, its 200 lines and the shown section before the loop starts, so the setup stays out
// of the timing. Its destructor takes the scene down and resets the shared application root, so
// each later entry into the benchmark builds on a new one.
constexpr int kPartnerLines = 200;
constexpr int kPartnerMaterials = 300;

struct PartnerView {
    qv::test::TempHome home;
    std::unique_ptr<qv::SalesController> controller;
    std::unique_ptr<qv::PartnerSection> section;

    PartnerView() {
        qv::test::runTask(qv::SalesMobileSpecialPreferences::ensureLoaded());
        controller = std::make_unique<qv::SalesController>(qv::AppScope::root());
        qv::SalesState state = controller->state();
        for (int m = 1; m <= kPartnerMaterials; ++m) {
            state.materials.append(qv::MaterialItem{.id = QString::number(m),
                                                    .name = QStringLiteral("Material %1").arg(m),
                                                    .unit = QStringLiteral("KG")});
        }
        for (int i = 0; i < kPartnerLines; ++i) {
            const int m = 1 + (i * 37) % kPartnerMaterials;
            state.partnerLines.append(qv::PartnerLine{.material = QStringLiteral("Material %1").arg(m),
                                                      .quantity = 10.5 + i,
                                                      .purchaseUnitPrice = 2.35 + i / 100.0,
                                                      .saleUnitPrice = 3.10 + i / 90.0,
                                                      .materialId = m});
        }
        state.selectedPartner = QStringLiteral("Sócio da Cooperativa do Vale");
        state.nextOrderNumber = 4512;
        // The state was copied out earlier, so it goes back before the expense is saved; the other
        // way round, the older copy would replace whatever the expense had changed in it.
        controller->setState(state);
        controller->savePartnerExpense({.id = QStringLiteral("1"),
                                        .type = QStringLiteral("Frete"),
                                        .description = QStringLiteral("Caminhão"),
                                        .amount = 350});
        section = std::make_unique<qv::PartnerSection>(controller.get(), nullptr);
        section->resize(1280, 800);
        section->show();
        (void)QTest::qWaitForWindowExposed(section.get());
        qv::test::pumpEvents(std::chrono::milliseconds(400));
    }

    // The section holds a raw pointer to the controller, so it goes first. The root is reset only
    // once both are gone, and home, being a member, outlives this body.
    ~PartnerView() {
        section.reset();
        controller.reset();
        qv::AppScope::resetRoot();
    }
};

void BM_PartnerShareSliderStep(benchmark::State &state) {
    PartnerView view;
    QSlider *slider = view.section->shareSlider();
    slider->setFocus();
    bool up = true;
    // Right and Left alternate, so the value swings between two neighbours however many iterations
    // run, and never drifts to an end of the range where a key would change nothing. repaint()
    // paints at once, while update() would leave the painting to a later event, outside the step.
    for (auto _ : state) {
        QTest::keyClick(slider, up ? Qt::Key_Right : Qt::Key_Left);
        up = !up;
        view.section->repaint();
        benchmark::DoNotOptimize(view.section->linesTable()->rows().data());
    }
    state.counters["lines"] = kPartnerLines;
}
BENCHMARK(BM_PartnerShareSliderStep)->Unit(benchmark::kMillisecond);

}  // namespace
