/*
 * Turns the sales controller's state into the data of one summary panel and pushes it there on
 * each controller change. Two free functions map state to panel data; the binding picks one by its
 * flow and adds the callback for the eye. That callback starts a coroutine which saves the
 * preference and then refreshes, so the panel is redrawn from the stored switch and not from a
 * copy kept here.
 */
#include "presentation/features/sales/widgets/sales_summary_binding.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/sales_accent_colors.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "utils/preferences/ui_visibility_preferences.h"

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The number being edited wins if anything is left after trimming: " 120 " shows "120", while a
// blank one falls back to the formatted next number.
QString orderShown(const SalesState &state) {
    if (state.editingOrderNumber && !state.editingOrderNumber->trimmed().isEmpty()) {
        return state.editingOrderNumber->trimmed();
    }
    return sales_format::formatOrderNumber(state.nextOrderNumber);
}

template <typename Line>
double weightOf(const QList<Line> &lines) {
    double kg = 0;
    for (const Line &line : lines) {
        kg += line.quantity;
    }
    return kg;
}

// The binding comes as a QPointer because it may be destroyed while the save is suspended. The
// save must finish first, since refresh() reads the preference again, and the signal goes last so
// that its receivers find the panel already updated.
QCoro::Task<> saveAndShow(QPointer<SalesSummaryBinding> binding, bool visible) {
    co_await UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(visible);
    if (binding) {
        binding->refresh();
        Q_EMIT binding->valuesVisibilityChanged(visible);
    }
}

}  // namespace

SummaryInfoPanelData purchaseSummaryData(const SalesState &state, bool restricted, bool valuesVisible) {
    SummaryInfoPanelData data;
    data.orderLabel = u"Pedido"_s;
    data.orderValue = orderShown(state);
    data.counterpartyLabel = u"Fornecedor"_s;
    data.counterpartyValue = sales_format::displayName(state.selectedSupplier);
    data.totalLabel = u"Total"_s;
    data.totalValue = formatOperationMoney(state.purchaseTotal());
    data.itemCount = static_cast<int>(state.purchases.size());
    data.totalWeight = weightOf(state.purchases);
    data.prominent = true;
    // Restricted mode drops the total and its eye together; totalValue is still filled in, so
    // hiding it rests on this flag.
    data.showTotal = !restricted;
    data.accentColor = kPurchaseAccent;
    data.showValuesToggle = !restricted;
    data.valuesVisible = valuesVisible;
    return data;
}

SummaryInfoPanelData saleSummaryData(const SalesState &state, bool valuesVisible) {
    SummaryInfoPanelData data;
    data.orderLabel = u"Pedido"_s;
    data.orderValue = orderShown(state);
    data.counterpartyLabel = u"Cliente"_s;
    data.counterpartyValue = sales_format::displayName(state.selectedClient);
    data.totalLabel = u"Total"_s;
    data.totalValue = formatOperationMoney(state.saleTotal());
    data.itemCount = static_cast<int>(state.sales.size());
    data.totalWeight = weightOf(state.sales);
    data.prominent = true;
    data.showTotal = true;
    data.accentColor = kSaleAccent;
    data.showValuesToggle = true;
    data.valuesVisible = valuesVisible;
    return data;
}

SalesSummaryBinding::SalesSummaryBinding(SalesController &controller, SummaryInfoPanel &panel, Flow flow,
                                         QObject *parent)
    : QObject(parent), m_controller(&controller), m_panel(&panel), m_flow(flow) {
    connect(&controller, &SalesController::changed, this, &SalesSummaryBinding::refresh);
    refresh();
}

void SalesSummaryBinding::setRestricted(bool restricted) {
    m_restricted = restricted;
    refresh();
}

void SalesSummaryBinding::refresh() {
    // Both are QPointers and turn null when their object is destroyed, so a late change or a
    // finished save ends here.
    if (!m_controller || !m_panel) {
        return;
    }
    const bool visible = UiVisibilityPreferences::operacoesValoresMonetariosVisiveis();
    SummaryInfoPanelData data = m_flow == Flow::purchase
                                    ? purchaseSummaryData(m_controller->state(), m_restricted, visible)
                                    : saleSummaryData(m_controller->state(), visible);
    if (data.showValuesToggle) {
        // The panel keeps this callback and may outlive the binding, hence the guarded pointer in
        // place of a bare this.
        const QPointer<SalesSummaryBinding> self(this);
        data.onToggleValues = [self] {
            if (self) {
                self->toggleValues();
            }
        };
    }
    m_panel->setData(std::move(data));
}

void SalesSummaryBinding::toggleValues() {
    spawn(saveAndShow(QPointer<SalesSummaryBinding>(this), !UiVisibilityPreferences::operacoesValoresMonetariosVisiveis()));
}

}  // namespace qv
