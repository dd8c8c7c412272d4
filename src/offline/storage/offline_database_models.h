#pragma once

// The rows of the offline database as the offline screens and uploads read them.
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

enum class OfflineOrderSyncStatus { pending, syncing, synced, failed, dismissed };

// Trimmed and lower-cased; anything unknown (the empty text too) is pending.
OfflineOrderSyncStatus parseOfflineOrderSyncStatus(const QString &text);
// The stored form: the value's name.
QString offlineOrderSyncStatusName(OfflineOrderSyncStatus status);

// One row of offline_orders.
struct OfflineOrderRow {
    QString uuid;
    QString supplierName;
    qint64 supplierId = 0;
    double total = 0;
    OfflineOrderSyncStatus status = OfflineOrderSyncStatus::pending;
    QString payloadJson = QStringLiteral("{}");
    QDateTime createdAt;
    std::optional<qint64> localOrderNumber;
    std::optional<QDateTime> syncedAt;
    std::optional<qint64> serverOrderNumber;
    std::optional<QString> lastError;

    // "OFF-" and the local number, else the first 8 characters of the uuid.
    QString displayLabel() const;
    bool isRestrictedPurchase() const;
    // The payload when it decodes to an object.
    std::optional<QJsonObject> decodedPayload() const;
    // "authCode" (else "authenticationCode"), trimmed; none when empty.
    std::optional<QString> localAuthCode() const;
};

// One row of offline_materials.
struct OfflineMaterialRow {
    qint64 materialId = 0;
    QString code;
    QString name;
    QString unit;
    double purchasePrice = 0;
    double salePrice = 0;
    std::optional<QString> category;
    std::optional<QString> localUuid;
    std::optional<qint64> serverId;
    QString origin = QStringLiteral("imported");
    bool pendingSync = false;
    std::optional<QString> lastError;

    bool hasCategory() const { return category && !category->trimmed().isEmpty(); }
    bool isPending() const { return pendingSync || materialId <= 0; }
};

// One row of offline_suppliers.
struct OfflineSupplierRow {
    qint64 id = 0;
    QString name;
    std::optional<QString> code;
    std::optional<QString> document;
    std::optional<qint64> pagamentoId;
    std::optional<QString> priceTable;
    bool isSelectable = true;
    std::optional<QString> localUuid;
    std::optional<qint64> serverId;
    QString origin = QStringLiteral("imported");
    bool pendingSync = false;

    bool isPending() const { return pendingSync || id <= 0; }
    // Registered on this computer (lists mark such suppliers).
    bool isOfflineCreated() const { return origin == u"local_create"; }
};

// What storing a new order answers.
struct OfflineOrderInsertResult {
    QString orderLabel;  // "OFF-" and the local number
    QString uuid;
    qint64 localOrderNumber = 0;
};

namespace offline_catalog {
// The system supplier of a purchase whose seller is not identified.
QString unknownSupplierName();
bool isUnknownSupplierName(const QString &name);
}  // namespace offline_catalog

}  // namespace qv
