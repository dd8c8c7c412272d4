/*
 * Works on the state of the offline purchase form: totals and labels, adding, replacing and
 * removing lines, and the rows the list shows. The same state is turned into a draft for storage,
 * and a stored order's payload is turned back into lines, supplier and payment for editing. Lines
 * are tied to their material by id or name and to the edit in progress by their own id, so
 * changing or removing the edited line also has to clear editingLineId.
 */
#include "presentation/features/offline/state/offline_purchase_section_state.h"

#include "core/utils/money_cents.h"

#include "core/utils/number_text.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"

#include <QJsonArray>
#include <QLocale>

namespace qv {
namespace {

// A blank name counts as the default table too, as does "Padrão" in either spelling, whatever its
// case or outer spaces.
bool isOfflineDefaultTableName(const QString &name) {
    const QString folded = name.trimmed().toLower();
    return folded.isEmpty() || folded == QStringLiteral("padrão") || folded == QStringLiteral("padrao");
}

// A JSON number as it is, a text through the shared number reader, else 0.
double offlinePayloadNumber(const QJsonValue &value) { return parseJsonDouble(value); }

}  // namespace

double OfflinePurchaseSectionState::total() const {
    double sum = 0;
    for (const PurchaseLine &line : lines) {
        sum += line.total();
    }
    return sum;
}

double OfflinePurchaseSectionState::totalWeight() const {
    double sum = 0;
    for (const PurchaseLine &line : lines) {
        sum += line.quantity;
    }
    return sum;
}

std::optional<QString> OfflinePurchaseSectionState::priceTableDisplayName() const {
    // The default table gives no name, the same answer as when no table is active.
    if (!activePriceTable || isOfflineDefaultTableName(*activePriceTable)) {
        return std::nullopt;
    }
    return activePriceTable->trimmed();
}

QString OfflinePurchaseSectionState::orderPreviewLabel() const {
    // An edited order shows its own number when that is above 0, else the preview number: with a
    // preview of 12, editing order 7 gives "OFF-7", and a stored 0 gives "OFF-12".
    const qint64 number =
        editingOrderLocalNumber && *editingOrderLocalNumber > 0 ? *editingOrderLocalNumber : previewOrderNumber;
    return QStringLiteral("OFF-") + QString::number(number);
}

OfflinePurchaseDraft OfflinePurchaseSectionState::draft() const {
    OfflinePurchaseDraft draft;
    draft.lines = lines;
    if (selectedSupplier) {
        draft.supplierId = selectedSupplier->id;
    }
    if (selectedPayee) {
        draft.pagamentoId = selectedPayee->id;
    }
    draft.editingOrderUuid = editingOrderUuid;
    // The number is saved only along with the uuid, as it means nothing without the order it
    // belongs to.
    if (editingOrderUuid) {
        draft.editingOrderLocalNumber = editingOrderLocalNumber;
    }
    return draft;
}

// Clears what belongs to one purchase. Materials and the restricted setting stay, and without a
// next number the preview number stays as well.
void OfflinePurchaseSectionState::resetPurchase(std::optional<qint64> nextPreviewNumber) {
    lines.clear();
    selectedSupplier.reset();
    selectedPayee.reset();
    activePriceTable.reset();
    editingLineId.reset();
    editingOrderUuid.reset();
    editingOrderLocalNumber.reset();
    if (nextPreviewNumber) {
        previewOrderNumber = *nextPreviewNumber;
    }
}

std::optional<OfflineMaterialRow> offlineMaterialForLine(const QList<OfflineMaterialRow> &materials,
                                                         const PurchaseLine &line) {
    if (line.materialId) {
        for (const OfflineMaterialRow &material : materials) {
            if (material.materialId == *line.materialId) {
                return material;
            }
        }
    }
    // Reached for a line without an id and also for one whose id is no longer in the list. The
    // name must match exactly.
    for (const OfflineMaterialRow &material : materials) {
        if (material.name == line.material) {
            return material;
        }
    }
    return std::nullopt;
}

PurchaseLine offlinePurchaseLine(const OfflineMaterialRow &material, double quantity, double unitPrice,
                                 std::optional<QString> id) {
    PurchaseLine line;
    // Without an id the line keeps the one a new PurchaseLine starts with.
    if (id) {
        line.id = *id;
    }
    line.material = material.name;
    line.materialId = material.materialId;
    line.quantity = quantity;
    line.unitPrice = unitPrice;
    // The sale price comes from the material row, so replacing a line also takes over the row's
    // current sale price.
    line.saleUnitPrice = material.salePrice;
    return line;
}

// Adds a line when no id is given, else replaces the line with that id. False means the id is not
// in the list, for example because the line was removed meanwhile; the state is then unchanged,
// editingLineId included.
bool applyOfflineLineSubmit(OfflinePurchaseSectionState &state, const OfflineMaterialRow &material, double quantity,
                            double unitPrice, const std::optional<QString> &lineId) {
    if (!lineId) {
        state.lines.append(offlinePurchaseLine(material, quantity, unitPrice));
        return true;
    }
    for (PurchaseLine &line : state.lines) {
        if (line.id == *lineId) {
            // The whole line is rebuilt in place, so it keeps its position. Passing the id on
            // keeps later edits and removals able to find it.
            line = offlinePurchaseLine(material, quantity, unitPrice, *lineId);
            state.editingLineId.reset();
            return true;
        }
    }
    return false;
}

// The result tells whether the line being edited was this one, not whether a line was removed:
// removing another line returns false.
bool removeOfflineLine(OfflinePurchaseSectionState &state, const QString &lineId) {
    state.lines.removeIf([&](const PurchaseLine &line) { return line.id == lineId; });
    if (state.editingLineId == lineId) {
        state.editingLineId.reset();
        return true;
    }
    return false;
}

QString formatOfflineMoney(double value) {
    return brlCurrencyText(value);
}

QList<OfflineLineRowData> buildOfflineLineRows(const OfflinePurchaseSectionState &state) {
    QList<OfflineLineRowData> rows;
    rows.reserve(state.lines.size());
    int index = 0;
    for (const PurchaseLine &line : state.lines) {
        const std::optional<OfflineMaterialRow> material = offlineMaterialForLine(state.materials, line);
        OfflineLineRowData row;
        // Incremented before use, so the rows count from 1.
        row.index = ++index;
        row.lineId = line.id;
        row.material = line.material;
        const QString unit = material ? material->unit.trimmed().toUpper() : QString();
        // A line whose material is not found has no unit, and the trim removes the space left
        // behind: "12,50 " becomes "12,50", while a unit of "kg" gives "12,50 KG".
        row.quantityText = (formatOfflineQuantity(line.quantity) + u' ' + unit).trimmed();
        row.unitPriceText = formatOfflineMoney(line.unitPrice);
        row.totalText = formatOfflineMoney(line.total());
        row.selected = state.editingLineId == line.id;
        // The price texts are filled in restricted mode too; hiding them is left to whoever reads
        // this flag.
        row.hideValues = state.restricted;
        rows.append(row);
    }
    return rows;
}

std::optional<OfflineSupplierRow> offlineSupplierById(qint64 id, const QList<OfflineSupplierRow> &suppliers,
                                                      const std::optional<OfflineSupplierRow> &unknownSupplier) {
    for (const OfflineSupplierRow &supplier : suppliers) {
        if (supplier.id == id) {
            return supplier;
        }
    }
    // Tried after the list, so a listed supplier with the same id wins. The id must match here
    // too: another id gives none, not the unknown supplier.
    if (unknownSupplier && unknownSupplier->id == id) {
        return unknownSupplier;
    }
    return std::nullopt;
}

OfflineOrderForEdit offlineOrderForEdit(const QJsonObject &payload, qint64 supplierId,
                                        const QList<OfflineSupplierRow> &suppliers,
                                        const std::optional<OfflineSupplierRow> &unknownSupplier) {
    OfflineOrderForEdit order;
    order.supplier = offlineSupplierById(supplierId, suppliers, unknownSupplier);
    // A missing or wrongly typed "items" reads as an empty array, giving an order without lines.
    // Unlike in the draft reader, an item with a blank material or a quantity of 0 is kept.
    for (const QJsonValue &element : payload.value(QStringLiteral("items")).toArray()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject item = element.toObject();
        PurchaseLine line;
        const QJsonValue material = item.value(QStringLiteral("material"));
        line.material = material.isString() ? material.toString() : QString();
        line.materialId = offlineJsonInteger(item.value(QStringLiteral("material_id")));
        line.quantity = offlinePayloadNumber(item.value(QStringLiteral("quantity")));
        QJsonValue unitPrice = item.value(QStringLiteral("unitPrice"));
        // The second key is tried only when the first is missing or null. A price of 0 under
        // "unitPrice" is a value and stays 0, even if "unit_price" holds 5.
        if (unitPrice.isUndefined() || unitPrice.isNull()) {
            unitPrice = item.value(QStringLiteral("unit_price"));
        }
        line.unitPrice = offlinePayloadNumber(unitPrice);
        QJsonValue sale = item.value(QStringLiteral("saleUnitPrice"));
        // Same rule as for the unit price: a stored 0 does not fall through to "valor_venda".
        if (sale.isUndefined() || sale.isNull()) {
            sale = item.value(QStringLiteral("valor_venda"));
        }
        line.saleUnitPrice = offlinePayloadNumber(sale);
        order.lines.append(line);
    }
    const QJsonValue payment = payload.value(QStringLiteral("payment"));
    if (payment.isObject()) {
        order.paymentFromPayload = OfflinePagamentoRecord::fromPayloadMap(payment.toObject());
    }
    // A payment record read from the payload takes precedence; the payee's id is read only when
    // there is none.
    if (!order.paymentFromPayload) {
        order.pagamentoId = offlineJsonInteger(payload.value(QStringLiteral("pagamento_id")));
    }
    return order;
}

}  // namespace qv
