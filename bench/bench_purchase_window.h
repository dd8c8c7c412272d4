/*
 * Builds a shown purchase window over a filled operation controller, ready for a benchmark to time
 * changes on it. The constructor loads the preferences, fills the controller's state in one step,
 * creates the widgets and only then binds them to the controller. From there the state reaches the
 * table and the summary through the two bindings. The root application scope is shared with the
 * rest of the program and is reset when the window is destroyed, so two of these should not live
 * at the same time.
 */
#pragma once

// The operation window's purchase of 200 lines, offscreen, for the benchmarks
// that time what that window shows: the line table, the summary and the live
// weight bound to an operation controller as the purchase view binds them.
#include "async_helpers.h"
#include "test_environment.h"

#include "core/state/app_scope.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/widgets/sales_summary_binding.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/preferences/ui_visibility_preferences.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace qv::bench {

// Must not exceed kMaterials if each line is to name a different material.
constexpr int kLines = 200;
constexpr int kMaterials = 300;

// The parts of the purchase view that show the operation, bound as the view binds them.
struct PurchaseWindow {
    // Comes before the other members so that the preferences read and written in the constructor
    // already fall in the temporary home.
    qv::test::TempHome home;
    std::unique_ptr<qv::SalesController> controller;
    std::unique_ptr<QWidget> window;
    // The three widgets are children of the window, which deletes them; these pointers only give
    // the benchmarks access.
    qv::BalancaPesoBarraTitulo *weight = nullptr;
    qv::SummaryInfoPanel *summary = nullptr;
    qv::LinesTable *table = nullptr;

    PurchaseWindow() {
        qv::test::runTask(qv::SalesMobileSpecialPreferences::ensureLoaded());
        // Set after the load and before the controller and the widgets exist, so they start out in
        // this mode.
        qv::test::runTask(qv::SalesMobileSpecialPreferences::setQuantityInputMode(qv::SalesQuantityInputMode::scaleOnly));
        qv::test::runTask(qv::UiVisibilityPreferences::ensureLoaded());
        controller = std::make_unique<qv::SalesController>(qv::AppScope::root());
        // A copy: nothing reaches the controller until setState() hands the finished state over,
        // so 200 lines cost one change rather than 200.
        qv::SalesState state = controller->state();
        for (int m = 1; m <= kMaterials; ++m) {
            state.materials.append(qv::MaterialItem{.id = QString::number(m),
                                                    .name = QStringLiteral("Material %1").arg(m),
                                                    .unit = m % 7 == 0 ? QStringLiteral("UN") : QStringLiteral("KG")});
        }
        for (int i = 0; i < kLines; ++i) {
            const int m = 1 + (i * 37) % kMaterials;
            state.purchases.append(qv::PurchaseLine{.material = QStringLiteral("Material %1").arg(m),
                                                    .quantity = 10.5 + i,
                                                    .unitPrice = 2.35 + i / 100.0,
                                                    .materialId = m});
        }
        state.selectedSupplier = QStringLiteral("Cooperativa de Reciclagem do Vale");
        state.nextOrderNumber = 4512;
        controller->setState(state);

        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        weight = new qv::BalancaPesoBarraTitulo(40, window.get());
        layout->addWidget(weight);
        summary = new qv::SummaryInfoPanel({}, window.get());
        layout->addWidget(summary);
        layout->addWidget(new qv::DesktopOperationButtonsRow({.onAdd = [] {}, .onBatch = [] {}}, window.get()));
        table = new qv::LinesTable(QStringLiteral("Nenhum item de compra cadastrado."), false, window.get());
        layout->addWidget(table, 1);
        // The bindings are created after the state is set and hold on to the controller by
        // reference, which is why the controller has to be alive for as long as they are.
        new qv::SalesLinesTableBinding(*controller, *table, qv::SalesLinesFlow::purchase, window.get());
        new qv::SalesSummaryBinding(*controller, *summary, qv::SalesSummaryBinding::Flow::purchase, window.get());
        window->resize(1280, 800);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        qv::test::pumpEvents(std::chrono::milliseconds(400));  // the first scroll to the end has run
    }

    ~PurchaseWindow() {
        // Widgets and bindings go before the controller they refer to, and the controller before
        // the root scope it was built from.
        window.reset();
        controller.reset();
        qv::AppScope::resetRoot();
    }
};

}  // namespace qv::bench
