/*
 * Turns requests from the line form, the row actions and the batch dialog into calls on the
 * controller. Saving and batch entry both resolve the typed text to a catalogue material first and
 * stop with a message when there is none. Questions to the operator are awaited, so the objects
 * needed afterwards are tested again before anything is written. The material is copied before
 * such a wait, which keeps the written line independent of later changes to the catalogue.
 */
#include "presentation/features/sales/sale/widgets/sale_line_operations.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sale_line_rules.h"
#include "presentation/features/sales/sale/state/sale_price_resolution.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"

#include <QWidget>

namespace qv {

namespace {

// Same value as SaleSection::kAccent, so a new accent has to be set in both places.
constexpr QRgb kSaleOperationsAccent = 0xFFF57C00;

}  // namespace

SaleLineOperations::SaleLineOperations(QWidget *host, SalesController *controller, SaleLineForm *form,
                                       BelowCostCheck belowCost, QObject *parent)
    : SalesLineOperations(host, controller, parent), m_form(form), m_belowCost(std::move(belowCost)) {}

void SaleLineOperations::focusMaterial() {
    if (m_form) {
        m_form->focusMaterialField();
    }
}

// ----- saving the form -----

QCoro::Task<bool> SaleLineOperations::saveLine(SaleLineForm::SaveRequest request) {
    const QPointer<SaleLineOperations> self(this);
    if (!m_controller) {
        co_return false;
    }
    // Without a form the lookup goes straight to the controller's list of materials.
    const std::optional<MaterialItem> found =
        m_form ? m_form->findInCatalogue(request.material)
               : findMaterialByInput(m_controller->state().materials, request.material);
    if (!found) {
        showMessage(kSelectValidMaterial);
        co_return false;
    }
    const MaterialItem material = *found;
    if (m_belowCost) {
        auto asking = m_belowCost(material, request.unitPrice);
        const bool goOn = co_await std::move(asking);
        // A refusal, or the loss of this object or the controller during the question, writes
        // nothing; the false answer makes the form keep its fields.
        if (!self || !goOn || !self->m_controller) {
            co_return false;
        }
    }
    const std::optional<qint64> id = catalogueId(material);
    // The line id decides between adding and replacing: a request without one becomes a new line,
    // one with an id updates that line in place.
    if (!request.lineId) {
        self->m_controller->addSaleLine(material.name, id, request.quantity, request.unitPrice,
                                        {.quantidadeManualSemBalanca = request.quantidadeManualSemBalanca});
    } else {
        const QString lineId = *request.lineId;
        const bool recapturar = self->takeRecapture(lineId);
        self->m_controller->updateSaleLine(lineId, material.name, id, recapturar, request.quantity,
                                           request.unitPrice,
                                           {.quantidadeManualSemBalanca = request.quantidadeManualSemBalanca});
    }
    // Reached only after a write, so a refused save leaves the line marked as being edited.
    self->setEditingLineId(std::nullopt);
    co_return true;
}

// ----- editing -----

QCoro::Task<> SaleLineOperations::handleEdit(SaleLine line) { return editLine(m_form, std::move(line)); }

// ----- tare and impurity -----

QCoro::Task<> SaleLineOperations::handleTaraSale(SaleLine line) {
    // The callback holds its own copy of the line, as it may run after this function has returned
    // its task. Only the quantity and the discount change: material and price are passed back as
    // they were, and false means no recapture.
    return takeWeightDiscount(line, [controller = m_controller, line](const WeightDiscount &taken) {
        controller->updateSaleLine(line.id, line.material, line.materialId, false, taken.netQuantity, line.unitPrice,
                                   taken.discount);
    });
}

// ----- batch insertion -----

QCoro::Task<> SaleLineOperations::openSaleBatchInsertDialog() {
    const QPointer<SaleLineOperations> self(this);
    if (!m_form || !m_controller) {
        co_return;
    }
    const std::optional<MaterialItem> found = m_form->findInCatalogue(m_form->currentMaterialText());
    if (!found) {
        showMessage(kBatchNeedsMaterial);
        focusMaterial();
        co_return;
    }
    const MaterialItem material = *found;
    const std::optional<qint64> id = catalogueId(material);
    // This reference into the controller's state is used only before the dialog is awaited; what
    // is needed later is copied out.
    const SalesState &state = m_controller->state();
    const QString table = sale_pricing::resolveCounterpartyPriceTableName(state, state.selectedClient);
    const std::optional<double> tablePrice =
        sale_pricing::resolveTableUnitPriceForMaterial(state, material.name, id, table);
    // The starting price comes from the client's table, else from the form, else from the
    // material. With no table price, a typed 4.00 wins over a sale price of 3.50, while a typed 0
    // gives 3.50. A table price of 0 is still used, since only its presence is tested.
    double startPrice = 0;
    if (tablePrice) {
        startPrice = *tablePrice;
    } else {
        const double typed = m_form->currentUnitPriceValue();
        startPrice = typed > 0 ? typed : material.salePrice;
    }
    QPointer<QWidget> host(m_host);
    const QString unit = sales_format::resolveDisplayUnitLabel(material.unit);
    auto asking = showBatchInsertDialog(QColor::fromRgba(kSaleOperationsAccent), host, sale_line_rules::money,
                                        QuarvDialogType::sale, material.name, unit, startPrice);
    const std::optional<QList<BatchInsertLine>> lines = co_await std::move(asking);
    // A dialog that returns nothing and one that returns an empty list end alike: no line is added
    // and no insertion is reported.
    if (!self || !host || !self->m_controller || !lines || lines->isEmpty()) {
        co_return;
    }
    // Each entry becomes a line of its own, with the quantity and price from the dialog; equal
    // entries are not merged here.
    for (const BatchInsertLine &line : *lines) {
        self->m_controller->addSaleLine(material.name, id, line.quantity, line.unitPrice);
    }
    self->reportBatchInserted(lines->size());
    self->focusMaterial();
}

}  // namespace qv
