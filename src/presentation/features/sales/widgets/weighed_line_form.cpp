/*
 * Puts the shared entry fields into the form and passes reads and writes on to them, so the form
 * itself holds little more than the id of the line being edited and the finalize action. embed has
 * to run before the methods that reach the fields, because m_fields is null until then and they
 * use it unchecked. On saving, requestAsTyped gathers the texts as they stand into one request.
 */
#include "presentation/features/sales/widgets/weighed_line_form.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/sales_operation_field_style.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

WeighedLineForm::WeighedLineForm(SalesController *controller, SalesMaterialHooks *hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_hooks(hooks) {}

WeighedLineForm::~WeighedLineForm() = default;

void WeighedLineForm::embed(LineEntryFields *fields) {
    // A widget keeps one layout, so this is meant to run once per form.
    m_fields = fields;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(painelCamposOperacao(fields));
}

void WeighedLineForm::finalize() {
    if (m_finalize) {
        // Runs a copy, because the action may lead to setFinalizeAction, and replacing m_finalize
        // while it runs would destroy the callable and its captures under it.
        const std::function<void()> finalize = m_finalize;
        finalize();
    }
}

// The id travels in lineId, empty when no line is being edited. Material and price come from the
// caller, while the quantity is read from its field here.
WeighedLineForm::SaveRequest WeighedLineForm::requestAsTyped(QString material, double unitPrice) const {
    return {.material = std::move(material),
            // The form's validator has refused a quantity that does not read.
            .quantity = sales_format::readLineQuantity(m_fields->quantityEdit()->text()).value().value_or(0),
            .unitPrice = unitPrice,
            .lineId = m_editingId,
            .quantidadeManualSemBalanca = m_fields->quantityTypedDespiteScale()};
}

void WeighedLineForm::focusMaterialField() { m_fields->focusMaterialField(); }

double WeighedLineForm::currentUnitPriceValue() const {
    // A result of 0 can therefore mean a typed zero as well as a text without a price.
    return sales_format::readLineUnitPrice(m_fields->priceField()->text()).value().value_or(0);
}

QString WeighedLineForm::currentMaterialText() const { return m_fields->materialText(); }

void WeighedLineForm::applyMaterial(const MaterialItem &material) { m_fields->applyMaterial(material); }

std::optional<MaterialItem> WeighedLineForm::findInCatalogue(const QString &text) const {
    return m_fields->findInCatalogue(text);
}

const std::optional<MaterialItem> &WeighedLineForm::selectedMaterial() const { return m_fields->selectedMaterial(); }
MaterialLiveTypeahead *WeighedLineForm::materialField() const { return m_fields->materialField(); }
BalancaQuantityField *WeighedLineForm::quantityField() const { return m_fields->scaleQuantityField(); }
QLineEdit *WeighedLineForm::quantityEdit() const { return m_fields->quantityEdit(); }
QLineEdit *WeighedLineForm::unitPriceField() const { return m_fields->priceField(); }
QLabel *WeighedLineForm::materialError() const { return m_fields->materialError(); }
QLabel *WeighedLineForm::quantityError() const { return m_fields->quantityError(); }
QLabel *WeighedLineForm::unitPriceError() const { return m_fields->priceError(); }
BalancaQuantidadeHelper *WeighedLineForm::balancaHelper() const { return m_fields->balancaHelper(); }

}  // namespace qv
