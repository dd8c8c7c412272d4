// What the partner section asks of the operation controller beyond the lines:
// its own "Cancelar" and the deal's expenses.
#include "presentation/features/sales/controller/sales_controller.h"

namespace qv {

// The key and the stored operation are dropped before the state changes, so whatever runs on that
// change no longer finds them. The share returns to an even 0.5.
void SalesController::cancelPartnerFlow() {
    m_partnerIdempotencyKey.reset();
    m_partnerOrderDeletedForRewrite.reset();
    m_partnerStoredOperation.reset();
    SalesStateChanges changes{.partnerLines = QList<PartnerLine>{},
                              .partnerShare = 0.5,
                              .selectedPartner = std::nullopt};
    // An edited stored partner order ends with it; an edited purchase or
    // sale stays.
    if (state().editingFlow == SaleFlowType::partner) {
        changes.editingOrderNumber = std::nullopt;
        changes.editingOriginalOrderNumber = std::nullopt;
        changes.editingFlow = std::nullopt;
        changes.editingTimestamp = std::nullopt;
        changes.editingSessionId = std::nullopt;
        changes.editingSnapshotHash = std::nullopt;
        changes.editingIsPermuta = false;
    }
    setState(state().copyWith(changes));
    clearPartnerExpenses();
}

// The list is replaced by the helper's result and the change is signalled on every call, even if
// the entry is the same as before.
void SalesController::savePartnerExpense(const PartnerExpenseEntry &entry) {
    m_partnerExpenses = withPartnerExpense(m_partnerExpenses, entry);
    Q_EMIT partnerExpensesChanged();
}

void SalesController::removePartnerExpense(const QString &id) {
    const QList<PartnerExpenseEntry> kept = withoutPartnerExpense(m_partnerExpenses, id);
    // An equal size means no entry had this id: with three expenses and an unknown id, three
    // remain and no signal is sent.
    if (kept.size() == m_partnerExpenses.size()) {
        return;
    }
    m_partnerExpenses = kept;
    Q_EMIT partnerExpensesChanged();
}

// Run by loadOrderForEditing through its partnerLoaded callback. It reads number, partner, lines,
// share and time from the state, so the order must already be loaded there; only the simulation
// and the expenses come from the header.
void SalesController::takeStoredPartnerOperation(const QJsonObject &header) {
    const SalesState &loaded = state();
    StoredPartnerOperation stored;
    stored.number = loaded.editingOrderNumber.value_or(QString()).trimmed();
    stored.partner = loaded.selectedPartner.value_or(QString()).trimmed();
    stored.lines = loaded.partnerLines;
    stored.simulation = SalesOrderEditing::partnerSimulationOf(header);
    stored.share = loaded.partnerShare;
    stored.time = loaded.editingTimestamp;
    const QList<PartnerExpenseEntry> expenses = SalesOrderEditing::partnerExpensesOf(header);
    // The expenses are kept twice: here as plain objects inside the stored operation, without
    // their ids, and below as the entries the operator edits. Later edits therefore leave the
    // stored copy as it was loaded.
    for (const PartnerExpenseEntry &expense : expenses) {
        stored.expenses.append(QJsonObject{{QStringLiteral("type"), expense.type},
                                           {QStringLiteral("description"), expense.description},
                                           {QStringLiteral("amount"), expense.amount}});
    }
    m_partnerStoredOperation = std::move(stored);
    m_partnerOrderDeletedForRewrite.reset();
    m_partnerExpenses = expenses;
    Q_EMIT partnerExpensesChanged();
}

void SalesController::clearPartnerExpenses() {
    // An already empty list sends no signal, so resets can call this freely.
    if (m_partnerExpenses.isEmpty()) {
        return;
    }
    m_partnerExpenses.clear();
    Q_EMIT partnerExpensesChanged();
}

}  // namespace qv
