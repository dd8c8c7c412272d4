/*
 * Carries out what the purchase section does to its lines, and passes each accepted change to the
 * controller. Saving the form resolves the material, checks the price against the sale price, and
 * then adds or updates a line. The batch path works out one starting price, lets the dialog
 * collect the lines, checks them again and only then adds them. Both the form and the controller
 * may be absent, so they are tested before use, and the batch coroutine tests again after its
 * dialog.
 */
#include "presentation/features/sales/purchase/widgets/purchase_line_operations.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QWidget>

namespace qv {

PurchaseLineOperations::PurchaseLineOperations(QWidget *host, SalesController *controller, PurchaseLineForm *form,
                                               bool restrictedMode, QObject *parent)
    : SalesLineOperations(host, controller, parent), m_form(form), m_restrictedMode(restrictedMode) {}

// The form's own lookup comes first; without a form the text is searched in the controller's
// material list. Without either the result is empty.
std::optional<MaterialItem> PurchaseLineOperations::findMaterial(const QString &text) const {
    if (m_form) {
        return m_form->findInCatalogue(text);
    }
    return m_controller ? findMaterialByInput(m_controller->state().materials, text) : std::nullopt;
}

void PurchaseLineOperations::focusMaterial() {
    if (m_form) {
        m_form->focusMaterialField();
    }
}

// ----- saving the form -----

bool PurchaseLineOperations::saveLine(const PurchaseLineForm::SaveRequest &request) {
    // Each refusal returns before the controller is called, so false means that no line was
    // changed. The pricing check shows its own dialog, which is why no message is added for it
    // here.
    if (!m_controller) {
        return false;
    }
    const std::optional<MaterialItem> material = findMaterial(request.material);
    if (!material) {
        showMessage(kSelectValidMaterial);
        return false;
    }
    if (!validatePurchaseLinePricing(m_host, *material, request.unitPrice)) {
        return false;
    }
    const std::optional<qint64> id = catalogueId(*material);
    const double sale = resolvePurchaseSaleReference(*material);
    // A request without a line id is a new line; one with an id replaces that line. The recapture
    // choice is taken only for the second case.
    if (!request.lineId) {
        m_controller->addPurchaseLine(
            material->name, id, request.quantity, request.unitPrice,
            {.saleUnitPrice = sale, .quantidadeManualSemBalanca = request.quantidadeManualSemBalanca});
    } else {
        const QString lineId = *request.lineId;
        const bool recapturar = takeRecapture(lineId);
        m_controller->updatePurchaseLine(lineId, material->name, id, recapturar, request.quantity, sale,
                                         request.unitPrice,
                                         {.quantidadeManualSemBalanca = request.quantidadeManualSemBalanca});
    }
    // Reached only on success, so a refused edit stays marked as being edited.
    setEditingLineId(std::nullopt);
    return true;
}

// ----- editing -----

QCoro::Task<> PurchaseLineOperations::handleEdit(PurchaseLine line) { return editLine(m_form, std::move(line)); }

// ----- tare and impurity -----

QCoro::Task<> PurchaseLineOperations::handleTaraPurchase(PurchaseLine line) {
    // The lambda holds its own copies of the controller pointer and the line. Only the quantity
    // and the discount change: the net weight replaces the quantity, both prices are passed on as
    // they were, and the false argument asks for no recapture.
    return takeWeightDiscount(line, [controller = m_controller, line](const WeightDiscount &taken) {
        controller->updatePurchaseLine(line.id, line.material, line.materialId, false, taken.netQuantity,
                                       line.saleUnitPrice, line.unitPrice, taken.discount);
    });
}

// ----- batch insertion -----

QCoro::Task<> PurchaseLineOperations::openPurchaseBatchInsertDialog() {
    const QPointer<PurchaseLineOperations> self(this);
    if (!m_form || !m_controller) {
        co_return;
    }
    const std::optional<MaterialItem> found = findMaterial(m_form->currentMaterialText());
    if (!found) {
        showMessage(kBatchNeedsMaterial);
        focusMaterial();
        co_return;
    }
    const MaterialItem material = *found;
    const std::optional<qint64> id = catalogueId(material);
    const QString table = m_controller->resolveCounterpartyPriceTableName(m_controller->state().selectedSupplier);
    // The supplier's table price goes first, then a typed price above 0, then the material's own
    // price. With no table price, nothing typed and a material price of 1.80, the dialog starts at
    // 1.80.
    const std::optional<double> tablePrice = m_controller->resolveTableUnitPriceForMaterial(material.name, id, table);
    double startPrice = 0;
    if (tablePrice) {
        startPrice = *tablePrice;
    } else {
        const double typed = m_form->currentUnitPriceValue();
        startPrice = typed > 0 ? typed : material.price;
    }
    // Copied to a local, as are the material, id and start price, so the dialog's check and the
    // steps after it do not read them through this object.
    const bool restricted = m_restrictedMode;
    if (restricted && !(startPrice > 0)) {
        showMessage(kBatchRestrictedNoPrice);
        co_return;
    }

    QPointer<QWidget> host(m_host);
    const QString unit = sales_format::resolveDisplayUnitLabel(material.unit);
    BatchInsertDialogOptions options;
    options.lockUnitPrice = restricted;
    // The prices are checked in the dialog, which keeps what was typed and
    // marks the lines refused.
    options.checkLine = [material, restricted, startPrice](const BatchInsertLine &line) {
        // In restricted mode the start price is checked in place of the line's own, matching the
        // price that will be stored.
        return purchaseBatchLineRefusal(material, restricted ? startPrice : line.unitPrice);
    };
    const std::optional<QList<BatchInsertLine>> lines =
        co_await showBatchInsertDialog(kPurchaseAccent, host, purchaseCurrencyText, QuarvDialogType::purchase,
                                       material.name, unit, startPrice, options);
    // The dialog may stay open long enough for this object, the host or the controller to go away,
    // so all are tested before use. A cancelled or empty batch ends here without a message.
    if (!self || !host || !self->m_controller || !lines || lines->isEmpty()) {
        co_return;
    }

    // All or nothing: every price is checked before any line is added.
    for (const BatchInsertLine &line : *lines) {
        const double price = restricted ? startPrice : line.unitPrice;
        if (!(price > 0)) {
            self->showMessage(kBatchInvalidPrice);
            self->focusMaterial();
            co_return;
        }
        if (!validatePurchaseLinePricing(host, material, price)) {
            self->focusMaterial();
            co_return;
        }
    }
    const double sale = resolvePurchaseSaleReference(material);
    for (const BatchInsertLine &line : *lines) {
        const double price = restricted ? startPrice : line.unitPrice;
        self->m_controller->addPurchaseLine(material.name, id, line.quantity, price, {.saleUnitPrice = sale});
    }
    self->reportBatchInserted(lines->size());
    self->focusMaterial();
}

}  // namespace qv
