#pragma once

// Transfers between materials: who may be a source or a target, the search of
// both dialogs, the check of a typed quantity, what the service's answer says,
// and the key kept for a transfer whose answer was lost.
#include "domain/entities/inventory_item.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv::inventory {

// Records with a balance above 0, by lower-cased name.
QList<InventoryItem> transferSourceCandidates(const QList<InventoryItem> &items);
// Every record whose code differs from the source's, by lower-cased name.
QList<InventoryItem> transferTargets(const QList<InventoryItem> &items, const InventoryItem &source);
// The search trimmed and lower-cased is found in "name code unit" lower-cased;
// an empty search lets every record pass.
bool transferSearchMatches(const InventoryItem &item, const QString &search);

// "Transferir" on a target: the quantity, or the target's error text.
struct TransferQuantityCheck {
    std::optional<double> quantity;
    QString error;  // "Informe uma quantidade válida" or "Saldo de origem insuficiente"
};
TransferQuantityCheck checkTransferQuantity(const QString &text, double sourceBalance);

// The answer of a transfer: success when "error" is absent or null.
struct TransferAnswer {
    bool succeeded = false;
    QString errorText;                   // the text form of "error" when it holds a value
    std::optional<double> sourceBalance;  // "source"."saldo" when it reads
    std::optional<double> targetBalance;  // "target"."saldo" when it reads
};
// An "error" whose text is blank reads as transferFailedMessage().
TransferAnswer readTransferAnswer(const QJsonObject &answer);
// "Falha ao transferir material.": a transfer that failed without the
// service's words (no answer, or an error with nothing to say).
QString transferFailedMessage();

// The list with the two balances of a successful transfer put in at once;
// a balance that was not read leaves its record as it was.
QList<InventoryItem> withTransferBalances(QList<InventoryItem> items, const QString &sourceCode,
                                          const QString &targetCode, const TransferAnswer &answer);

// Texts of the flow.
QString transferAuthorisationLine(double quantity, const InventoryItem &source, const InventoryItem &target);
QString transferSuccessMessage(double quantity, const InventoryItem &source, const InventoryItem &target);
QString transferNoPositiveBalanceMessage(const InventoryItem &source);  // "Não é possível transferir: ..."

// A transfer whose answer never came keeps its key, so the same transfer
// tried again on that screen is recognised by the service and not moved twice.
struct PendingTransferKey {
    QString sourceCode;
    QString targetCode;
    double quantity = 0;
    QString key;
};
class TransferKeyKeeper {
public:
    // The key to send for this transfer: the kept one when the three match,
    // else a new one (IdempotencyKey::create).
    QString keyFor(const QString &sourceCode, const QString &targetCode, double quantity);
    // After the post: an answer (of any kind) forgets the key; a failure with
    // no answer keeps it for the same three.
    void answered();
    void lostAnswer(const QString &sourceCode, const QString &targetCode, double quantity, const QString &key);
    const std::optional<PendingTransferKey> &pending() const { return m_pending; }

private:
    std::optional<PendingTransferKey> m_pending;
};

}  // namespace qv::inventory
