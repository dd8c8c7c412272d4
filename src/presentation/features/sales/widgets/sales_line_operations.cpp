/*
 * Runs the question-and-answer steps around editing a line and taking a weight off it, for the
 * purchase and sale operations built on top. Each step is a coroutine that waits for a dialog, and
 * this object, the host or the controller may be destroyed meanwhile, so guarded pointers are
 * checked again after a wait. Cancelled or refused answers end the step before the line is written
 * or marked.
 */
#include "presentation/features/sales/widgets/sales_line_operations.h"

#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QWidget>

namespace qv {

SalesLineOperations::SalesLineOperations(QWidget *host, SalesController *controller, QObject *parent)
    : QObject(parent), m_host(host), m_controller(controller) {}

// Emits only on a real change, so setting the same line twice does not notify listeners again.
void SalesLineOperations::setEditingLineId(std::optional<QString> id) {
    if (m_editingLineId == id) {
        return;
    }
    m_editingLineId = std::move(id);
    Q_EMIT editingLineChanged();
}

void SalesLineOperations::clearEditing() {
    // Emptied before the signal below, so a listener already sees no line keeping its photos.
    m_keepPhotosLineIds.clear();
    setEditingLineId(std::nullopt);
}

void SalesLineOperations::showMessage(const QString &message) { QuarvFeedback::showInfoSnack(m_host, message); }

// Accepts an id only when the whole trimmed text is a number: " 42 " gives 42, while "A7" or an
// empty text gives nothing.
std::optional<qint64> SalesLineOperations::catalogueId(const MaterialItem &material) {
    bool ok = false;
    const qint64 id = material.id.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The parameters are taken by value because the coroutine outlives its caller's arguments while
// the question is open.
QCoro::Task<> SalesLineOperations::askPhotosAndEdit(QString lineId, std::function<bool()> load) {
    const QPointer<SalesLineOperations> self(this);
    auto deciding = decidirImagensAoEditarLinha(m_host, m_controller, lineId);
    const std::optional<bool> novas = co_await std::move(deciding);
    if (!self || !novas || !self->m_host) {
        co_return;
    }
    // True means new photos are wanted, so an earlier decision to keep this line's photos is
    // withdrawn; false records that they stay.
    if (*novas) {
        self->m_keepPhotosLineIds.remove(lineId);
    } else {
        self->m_keepPhotosLineIds.insert(lineId);
    }
    // The line is marked only after the load reports success; if the form is gone, the load
    // returns false and the mark stays where it was.
    if (load && load()) {
        self->setEditingLineId(lineId);
    }
}

// Reading the decision also uses it up: for a line that keeps its photos the first call gives
// false and a second one true.
bool SalesLineOperations::takeRecapture(const QString &lineId) {
    const bool recapturar = !m_keepPhotosLineIds.contains(lineId);
    m_keepPhotosLineIds.remove(lineId);
    return recapturar;
}

QCoro::Task<std::optional<SalesLineOperations::WeightDiscount>>
SalesLineOperations::askWeightDiscount(QString material, std::optional<qint64> materialId, double gross) {
    const QPointer<SalesLineOperations> self(this);
    if (!m_controller) {
        co_return std::nullopt;
    }
    const QString unit =
        sales_format::resolveMaterialUnitFromCatalog(m_controller->state().materials, materialId, material);
    // A guarded copy of its own, so the host can be checked after each of the two questions.
    QPointer<QWidget> host(m_host);
    auto askingKind = perguntarTipoDescontoPeso(host, material, unit, gross);
    const std::optional<ItemPesoDescontoTipo> kind = co_await std::move(askingKind);
    if (!self || !kind || !host) {
        co_return std::nullopt;
    }
    const ItemPesoDescontoTipo chosen = *kind;
    auto askingAmount = perguntarValorDescontoPeso(host, material, unit, chosen, gross);
    const std::optional<double> amount = co_await std::move(askingAmount);
    if (!self || !amount || !host || !self->m_controller) {
        co_return std::nullopt;
    }
    const QString label = descontoTipoLabel(chosen);
    // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
    if (!(*amount > 0)) {
        self->showMessage(kInvalidDiscount);
        co_return std::nullopt;
    }
    // Equality is refused too, so the net quantity stays above zero. For a gross of 100, an amount
    // of 12.5 passes and leaves 87.5, while 100 is turned down.
    if (*amount >= gross) {
        self->showMessage(label + QStringLiteral(" maior ou igual à quantidade. Operação cancelada."));
        co_return std::nullopt;
    }
    co_return WeightDiscount{
        .discount = {.pesoBruto = gross, .descontoPeso = *amount, .tipoDesconto = chosen},
        .netQuantity = gross - *amount,
        .appliedMessage = label + QStringLiteral(" de ") + sales_format::formatDisplayQuantityDouble(*amount) +
                          QLatin1Char(' ') + unit + QStringLiteral(" aplicada.")};
}

QCoro::Task<> SalesLineOperations::askAndWriteWeightDiscount(QString material, std::optional<qint64> materialId,
                                                             double gross,
                                                             std::function<void(const WeightDiscount &discount)> write) {
    const QPointer<SalesLineOperations> self(this);
    auto asking = askWeightDiscount(std::move(material), materialId, gross);
    const std::optional<WeightDiscount> taken = co_await std::move(asking);
    if (!self || !taken || !self->m_controller) {
        co_return;
    }
    // The line is written before the message, which tells of a discount already applied.
    if (write) {
        write(*taken);
    }
    self->showMessage(taken->appliedMessage);
}

void SalesLineOperations::reportBatchInserted(qsizetype lines) {
    setEditingLineId(std::nullopt);
    showMessage(QString::number(lines) + QStringLiteral(" item(ns) inserido(s) em lote."));
}

}  // namespace qv
