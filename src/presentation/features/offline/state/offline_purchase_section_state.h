#pragma once

// What the offline purchase screen holds and the rules read from it: the
// loaded catalogue, the purchase in progress (lines, supplier, payee, the
// stored order being rewritten), its totals and label, the rows of its lines
// table, and the purchase read back from a stored order's payload.
#include "domain/entities/sale_line.h"
#include "offline/models/offline_pagamento_record.h"
#include "offline/storage/offline_database_models.h"
#include "presentation/features/offline/state/offline_purchase_draft.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct OfflinePurchaseSectionState {
    QList<OfflineSupplierRow> suppliers;
    std::optional<OfflineSupplierRow> unknownSupplier;
    QList<OfflineMaterialRow> materials;
    QList<OfflinePagamentoRecord> payees;
    std::optional<OfflineSupplierRow> selectedSupplier;
    // None: the default table.
    std::optional<QString> activePriceTable;
    std::optional<OfflinePagamentoRecord> selectedPayee;
    QList<PurchaseLine> lines;
    std::optional<QString> editingLineId;
    bool loading = true;
    // From the start of a finalize until the screen was reset after it: no
    // draft is written and "Finalizar compra" is off.
    bool finalizing = false;
    bool valuesVisible = true;
    bool restricted = false;
    qint64 previewOrderNumber = 1;
    std::optional<QDateTime> catalogUpdatedAt;
    std::optional<QString> editingOrderUuid;
    std::optional<qint64> editingOrderLocalNumber;

    // Sum of the line totals (each rounded to cents).
    double total() const;
    // Sum of the quantities, unrounded.
    double totalWeight() const;
    // The active table trimmed; none for no table, a blank one or the default.
    std::optional<QString> priceTableDisplayName() const;
    // "OFF-" and the edited order's number when above 0, else the next one.
    QString orderPreviewLabel() const;
    bool canFinalize() const { return !lines.isEmpty() && !finalizing; }
    // The purchase as the draft keeps it.
    OfflinePurchaseDraft draft() const;
    bool hasPurchase() const { return !draft().isEmpty(); }
    // Empties the purchase (the loaded lists, restricted and the catalogue
    // date stay); the preview number changes when one is given.
    void resetPurchase(std::optional<qint64> nextPreviewNumber = std::nullopt);
};

// The material of a line: by its material id, else the first whose name is
// the line's text exactly.
std::optional<OfflineMaterialRow> offlineMaterialForLine(const QList<OfflineMaterialRow> &materials,
                                                         const PurchaseLine &line);

// A new line of the material (a new id unless one is given).
PurchaseLine offlinePurchaseLine(const OfflineMaterialRow &material, double quantity, double unitPrice,
                                 std::optional<QString> id = std::nullopt);

// The form's entry: without a line id a new line at the end; with one, that
// line replaced in place (and the editing mark cleared). False when the id
// names no line (nothing changes).
bool applyOfflineLineSubmit(OfflinePurchaseSectionState &state, const OfflineMaterialRow &material, double quantity,
                            double unitPrice, const std::optional<QString> &lineId);

// Removes every line with the id; ends the editing of that line. True when the
// form's editing ended with it.
bool removeOfflineLine(OfflinePurchaseSectionState &state, const QString &lineId);

// "R$ 1.234,50".
QString formatOfflineMoney(double value);

// One row of the lines table.
struct OfflineLineRowData {
    int index = 0;  // 1-based
    QString lineId;
    QString material;
    QString quantityText;
    QString unitPriceText;
    QString totalText;
    bool selected = false;
    bool hideValues = false;
    bool operator==(const OfflineLineRowData &other) const = default;
};

// The rows of the lines, in order; the quantity in the offline quantity
// format with the material's unit (an unknown material gives no unit).
QList<OfflineLineRowData> buildOfflineLineRows(const OfflinePurchaseSectionState &state);

// The purchase of a stored order, to edit it.
struct OfflineOrderForEdit {
    QList<PurchaseLine> lines;
    std::optional<OfflineSupplierRow> supplier;
    std::optional<OfflinePagamentoRecord> paymentFromPayload;
    std::optional<qint64> pagamentoId;  // when the payload has no payment block
};

// Reads the payload's "items" (each a line with a new id; zero quantities
// stay), the supplier by the row's supplier id among the suppliers and the
// unknown supplier, and the payment block or "pagamento_id".
OfflineOrderForEdit offlineOrderForEdit(const QJsonObject &payload, qint64 supplierId,
                                        const QList<OfflineSupplierRow> &suppliers,
                                        const std::optional<OfflineSupplierRow> &unknownSupplier);

// The first supplier with the id, among the suppliers and then the unknown one.
std::optional<OfflineSupplierRow> offlineSupplierById(qint64 id, const QList<OfflineSupplierRow> &suppliers,
                                                      const std::optional<OfflineSupplierRow> &unknownSupplier);

}  // namespace qv
