/*
 * Keeps one unfinished purchase as encoded text under a single meta key and rebuilds it with its
 * supplier, payee and edited order looked up again. Reading also tidies up: text that can't be
 * decoded moves to another key, and a draft that resolves to nothing is removed. The operations
 * catch their own exceptions, so a caller sees a failed read as no draft.
 */
#include "presentation/features/offline/controller/offline_purchase_draft_store.h"

#include "offline/storage/offline_database.h"
#include "presentation/features/offline/state/offline_purchase_section_state.h"

#include <QDateTime>
#include <QDebug>

#include <exception>

namespace qv {
namespace {

// The bare throw raises the exception being handled again, so one place can sort it by type. Call
// this only from inside a catch block: with no exception being handled, the throw ends the
// program.
void logOfflineDraftFailure(const char *what) {
    try {
        throw;
    } catch (const std::exception &error) {
        qWarning().noquote() << "offline purchase draft:" << what << error.what();
    } catch (...) {
        qWarning().noquote() << "offline purchase draft:" << what;
    }
}

}  // namespace

OfflinePurchaseDraftStore::OfflinePurchaseDraftStore(OfflineDatabase &database) : m_database(database) {}

void OfflinePurchaseDraftStore::persist(const OfflinePurchaseDraft &draft) {
    if (draft.isEmpty()) {
        clear();
        return;
    }
    try {
        m_database.setMeta(kKey, encodeOfflinePurchaseDraft(draft));
    } catch (...) {
        logOfflineDraftFailure("write failed");
    }
}

void OfflinePurchaseDraftStore::clear() {
    try {
        m_database.removeMeta(kKey);
    } catch (...) {
        logOfflineDraftFailure("removal failed");
    }
}

void OfflinePurchaseDraftStore::setAside(const QString &text) {
    try {
        m_database.inTransaction([&] {
            const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
            QString key = kSetAsidePrefix + stamp;
            // Texts set aside within the same millisecond share a stamp, so suffixes are tried
            // until a key is unused: the first keeps the plain stamp, the second gets _2, the
            // third _3.
            for (int n = 2; m_database.getMeta(key).has_value(); ++n) {
                key = kSetAsidePrefix + stamp + u'_' + QString::number(n);
            }
            m_database.setMeta(key, text);
            m_database.removeMeta(kKey);
        });
    } catch (...) {
        logOfflineDraftFailure("could not set an unreadable draft aside");
    }
}

std::optional<OfflinePurchaseDraftRestore> OfflinePurchaseDraftStore::restore(
    const QList<OfflineSupplierRow> &suppliers, const std::optional<OfflineSupplierRow> &unknownSupplier,
    const std::function<std::optional<OfflinePagamentoRecord>(qint64)> &resolvePayee) {
    try {
        const std::optional<QString> text = m_database.getMeta(kKey);
        if (!text || text->trimmed().isEmpty()) {
            return std::nullopt;
        }
        const std::optional<OfflinePurchaseDraft> draft = decodeOfflinePurchaseDraft(*text);
        if (!draft) {
            setAside(*text);
            return std::nullopt;
        }
        OfflinePurchaseDraftRestore restored;
        restored.lines = draft->lines;
        if (draft->supplierId) {
            restored.supplier = offlineSupplierById(*draft->supplierId, suppliers, unknownSupplier);
        }
        // A payee id of 0 counts as no payee. The callback is tested first because calling an
        // empty std::function throws, and the catch below would then give up the whole draft.
        if (draft->pagamentoId && *draft->pagamentoId != 0 && resolvePayee) {
            restored.payee = resolvePayee(*draft->pagamentoId);
        }
        if (draft->editingOrderUuid && !draft->editingOrderUuid->isEmpty()) {
            // The uuid and local number come back together or not at all. Without them the lines
            // still return, as a purchase no longer tied to a stored order.
            const std::optional<OfflineOrderRow> order = m_database.getOrder(*draft->editingOrderUuid);
            const bool editable = order && order->status != OfflineOrderSyncStatus::synced &&
                                  order->status != OfflineOrderSyncStatus::syncing;
            if (editable) {
                restored.editingOrderUuid = draft->editingOrderUuid;
                restored.editingOrderLocalNumber = draft->editingOrderLocalNumber;
            }
        }
        // This tests what was resolved, not what was stored: a draft without lines whose supplier
        // can't be found any more ends here.
        if (restored.lines.isEmpty() && !restored.supplier && !restored.payee && !restored.editingOrderUuid) {
            clear();
            return std::nullopt;
        }
        return restored;
    } catch (...) {
        logOfflineDraftFailure("could not be read");
        return std::nullopt;
    }
}

}  // namespace qv
