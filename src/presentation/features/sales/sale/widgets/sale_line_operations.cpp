#include "presentation/features/sales/sale/widgets/sale_line_operations.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sale_line_rules.h"
#include "presentation/features/sales/sale/state/sale_price_resolution.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QWidget>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kSaleOperationsAccent = 0xFFF57C00;

std::optional<qint64> opsCatalogueId(const MaterialItem &material) {
    bool ok = false;
    const qint64 id = material.id.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

}  // namespace

SaleLineOperations::SaleLineOperations(QWidget *host, SalesController *controller, SaleLineForm *form,
                                       BelowCostCheck belowCost, QObject *parent)
    : QObject(parent), m_host(host), m_controller(controller), m_form(form), m_belowCost(std::move(belowCost)) {}

void SaleLineOperations::setEditingLineId(std::optional<QString> id) {
    if (m_editingLineId == id) {
        return;
    }
    m_editingLineId = std::move(id);
    Q_EMIT editingLineChanged();
}

void SaleLineOperations::clearEditing() {
    m_keepPhotosLineIds.clear();
    setEditingLineId(std::nullopt);
}

void SaleLineOperations::showMessage(const QString &message) { QuarvFeedback::showInfoSnack(m_host, message); }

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
    const std::optional<MaterialItem> found =
        m_form ? m_form->findInCatalogue(request.material)
               : findMaterialByInput(m_controller->state().materials, request.material);
    if (!found) {
        showMessage(kSaleSelectValidMaterial);
        co_return false;
    }
    const MaterialItem material = *found;
    if (m_belowCost) {
        auto asking = m_belowCost(material, request.unitPrice);
        const bool goOn = co_await std::move(asking);
        if (!self || !goOn || !self->m_controller) {
            co_return false;
        }
    }
    const std::optional<qint64> id = opsCatalogueId(material);
    if (!request.lineId) {
        self->m_controller->addSaleLine(material.name, id, request.quantity, request.unitPrice,
                                        {.quantidadeManualSemBalanca = request.quantidadeManualSemBalanca});
    } else {
        const QString lineId = *request.lineId;
        const bool recapturar = !self->m_keepPhotosLineIds.contains(lineId);
        self->m_controller->updateSaleLine(lineId, material.name, id, recapturar, request.quantity,
                                           request.unitPrice,
                                           {.quantidadeManualSemBalanca = request.quantidadeManualSemBalanca});
        self->m_keepPhotosLineIds.remove(lineId);
    }
    self->setEditingLineId(std::nullopt);
    co_return true;
}

// ----- editing -----

QCoro::Task<> SaleLineOperations::handleEdit(SaleLine line) {
    const QPointer<SaleLineOperations> self(this);
    const QString lineId = line.id;
    auto deciding = decidirImagensAoEditarLinha(m_host, m_controller, lineId);
    const std::optional<bool> novas = co_await std::move(deciding);
    if (!self || !novas || !self->m_form || !self->m_host) {
        co_return;
    }
    if (*novas) {
        self->m_keepPhotosLineIds.remove(lineId);
    } else {
        self->m_keepPhotosLineIds.insert(lineId);
    }
    self->m_form->populate(line);
    self->setEditingLineId(lineId);
}

// ----- tare and impurity -----

QCoro::Task<> SaleLineOperations::handleTaraSale(SaleLine line) {
    const QPointer<SaleLineOperations> self(this);
    if (!m_controller) {
        co_return;
    }
    const QString unit = sales_format::resolveMaterialUnitFromCatalog(m_controller->state().materials,
                                                                      line.materialId, line.material);
    const double gross = line.quantity;
    QPointer<QWidget> host(m_host);
    auto askingKind = perguntarTipoDescontoPeso(host, line.material, unit, gross);
    const std::optional<ItemPesoDescontoTipo> kind = co_await std::move(askingKind);
    if (!self || !kind || !host) {
        co_return;
    }
    const ItemPesoDescontoTipo chosen = *kind;
    auto askingAmount = perguntarValorDescontoPeso(host, line.material, unit, chosen, gross);
    const std::optional<double> amount = co_await std::move(askingAmount);
    if (!self || !amount || !host || !self->m_controller) {
        co_return;
    }
    const QString label = descontoTipoLabel(chosen);
    if (!(*amount > 0)) {
        self->showMessage(kSaleInvalidDiscount);
        co_return;
    }
    if (!(gross - *amount > 0)) {
        self->showMessage(label + u" maior ou igual à quantidade. Operação cancelada."_s);
        co_return;
    }
    const SalesLineDiscount discount{.pesoBruto = gross, .descontoPeso = *amount, .tipoDesconto = chosen};
    self->m_controller->updateSaleLine(line.id, line.material, line.materialId, false, gross - *amount,
                                       line.unitPrice, discount);
    self->showMessage(label + u" de "_s + sales_format::formatDisplayQuantityDouble(*amount) + u' ' + unit +
                      u" aplicada."_s);
}

// ----- batch insertion -----

QCoro::Task<> SaleLineOperations::openSaleBatchInsertDialog() {
    const QPointer<SaleLineOperations> self(this);
    if (!m_form || !m_controller) {
        co_return;
    }
    const std::optional<MaterialItem> found = m_form->findInCatalogue(m_form->currentMaterialText());
    if (!found) {
        showMessage(kSaleBatchNeedsMaterial);
        focusMaterial();
        co_return;
    }
    const MaterialItem material = *found;
    const std::optional<qint64> id = opsCatalogueId(material);
    const SalesState &state = m_controller->state();
    const QString table = sale_pricing::resolveCounterpartyPriceTableName(state, state.selectedClient);
    const std::optional<double> tablePrice =
        sale_pricing::resolveTableUnitPriceForMaterial(state, material.name, id, table);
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
    if (!self || !host || !self->m_controller || !lines || lines->isEmpty()) {
        co_return;
    }
    for (const BatchInsertLine &line : *lines) {
        self->m_controller->addSaleLine(material.name, id, line.quantity, line.unitPrice);
    }
    self->setEditingLineId(std::nullopt);
    self->showMessage(QString::number(lines->size()) + u" item(ns) inserido(s) em lote."_s);
    self->focusMaterial();
}

}  // namespace qv
