#pragma once

// Where the unfinished offline purchase lives between runs: the offline meta
// key "purchase_draft_json" of the tenant's offline database. Every write is
// synchronous, so a write has landed when the call returns, and writes reach
// the file in the order they were made. Failures of the store are never
// reported to the operator (the purchase stays on the screen), only logged.
//
// A stored text that does not parse is not lost to the next save: it is moved,
// in one transaction, to a meta key of its own under kSetAsidePrefix (with the
// moment it was set aside), and the key is then free for the next save.
#include "offline/models/offline_pagamento_record.h"
#include "offline/storage/offline_database_models.h"
#include "presentation/features/offline/state/offline_purchase_draft.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

class OfflineDatabase;

// The purchase a stored draft gives back, its references resolved.
struct OfflinePurchaseDraftRestore {
    QList<PurchaseLine> lines;
    std::optional<OfflineSupplierRow> supplier;
    std::optional<OfflinePagamentoRecord> payee;
    std::optional<QString> editingOrderUuid;
    std::optional<qint64> editingOrderLocalNumber;
    // Lines or a supplier came back ("Rascunho de compra offline restaurado.").
    bool worthAMessage() const { return !lines.isEmpty() || supplier.has_value(); }
};

class OfflinePurchaseDraftStore {
public:
    static inline const QString kKey = QStringLiteral("purchase_draft_json");
    static inline const QString kSetAsidePrefix = QStringLiteral("purchase_draft_json_unreadable_");

    explicit OfflinePurchaseDraftStore(OfflineDatabase &database);

    // Writes the purchase, or removes the draft when it holds nothing.
    void persist(const OfflinePurchaseDraft &draft);
    void clear();

    // The stored draft with its supplier (among the suppliers, then the
    // unknown one), its payee (by id, through resolvePayee) and the order it
    // edits (dropped when that order is gone, synced or being sent). None when
    // there is no draft, it does not parse (it is then set aside) or it holds
    // nothing any more (it is then removed).
    std::optional<OfflinePurchaseDraftRestore> restore(
        const QList<OfflineSupplierRow> &suppliers, const std::optional<OfflineSupplierRow> &unknownSupplier,
        const std::function<std::optional<OfflinePagamentoRecord>(qint64)> &resolvePayee);

private:
    void setAside(const QString &text);

    OfflineDatabase &m_database;
};

}  // namespace qv
