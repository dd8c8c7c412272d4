#pragma once

// The unfinished offline purchase as it is kept between runs: its lines, the
// supplier and payee by id, and the stored order it is rewriting. The text is
// one JSON object with its keys in a fixed order ("lines", "supplierId",
// "pagamentoId", "editingOrderUuid", "editingOrderLocalNumber"; each line
// "id", "material", "material_id", "quantity", "unitPrice", "saleUnitPrice").
#include "domain/entities/sale_line.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct OfflinePurchaseDraft {
    QList<PurchaseLine> lines;
    std::optional<qint64> supplierId;
    std::optional<qint64> pagamentoId;
    std::optional<QString> editingOrderUuid;
    std::optional<qint64> editingOrderLocalNumber;

    // Nothing worth keeping: no line, supplier, payee or order being edited.
    bool isEmpty() const;
    bool operator==(const OfflinePurchaseDraft &other) const = default;
};

// The stored text: compact JSON, keys in the fixed order, optional keys only
// when set.
QString encodeOfflinePurchaseDraft(const OfflinePurchaseDraft &draft);

// Reads a stored text back. None when the text is not a JSON object (a draft
// that does not parse). Lines that are not objects, with a blank material or a
// quantity not above 0 are dropped; a line without an id gets a new one; the
// material text is kept as stored.
std::optional<OfflinePurchaseDraft> decodeOfflinePurchaseDraft(const QString &text);

// A JSON value written out as text and read as a whole number ("12" and 12
// give 12; 12.5, "x", null and a missing value give none).
std::optional<qint64> offlineJsonInteger(const QJsonValue &value);

}  // namespace qv
