/*
 * Keeps purchase orders in offline_orders and moves them through their sync states. A new order
 * takes its number from the local_order_seq counter, and number, label and uuid are copied into
 * the stored payload too, so row and payload have to be written together. Finalizing wraps the
 * insert or update, the draft's removal and a read-back of the payload in one transaction.
 * Editing, deleting and dismissing refuse rows that are synced or syncing, and tell the caller so
 * with a false result instead of an exception.
 */
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_support.h"

// The offline store's orders: kept, finalized, listed and their sync status.

namespace qv {

using namespace offline_store_detail;

// Reads the counter without advancing it: a stored "41" gives 42, and a missing or non-numeric
// value counts as 0 and gives 1. The answer is a forecast, reliable only while the caller's
// transaction keeps other writers out until insertOrder takes the number.
qint64 OfflineDatabase::peekNextLocalOrderNumber() {
    const auto stored = getMeta(QStringLiteral("local_order_seq"));
    bool ok = false;
    const qint64 last = stored ? stored->trimmed().toLongLong(&ok) : 0;
    return (ok ? last : 0) + 1;
}

// Number and row are written in one transaction. With the counter at 41 the order becomes number
// 42 with the label "OFF-42", and the caller gets the same values that the row holds.
OfflineOrderInsertResult OfflineDatabase::insertOrder(const QJsonObject &payload, qint64 supplierId,
                                                      const QString &supplierName, double total) {
    OfflineOrderInsertResult result;
    result.uuid = crypto::uuidV4();
    inTransaction([&] {
        result.localOrderNumber = nextSequence(QStringLiteral("local_order_seq"), 1);
        result.orderLabel = QStringLiteral("OFF-") + QString::number(result.localOrderNumber);
        const QString created = nowIso();
        // The inserted keys replace entries of the same name in the caller's payload. One created
        // text feeds both the payload and the created_at column, so the two can't differ.
        QJsonObject copy = payload;
        copy.insert(QStringLiteral("offline_uuid"), result.uuid);
        copy.insert(QStringLiteral("offline_local_order_number"), result.localOrderNumber);
        copy.insert(QStringLiteral("offline_order_label"), result.orderLabel);
        copy.insert(QStringLiteral("offline_created_at"), created);
        QSqlQuery q = prepare(QStringLiteral(
            "INSERT INTO offline_orders (uuid, supplier_name, supplier_id, total, status, payload_json, created_at, "
            "local_order_number) VALUES (?, ?, ?, ?, 'pending', ?, ?, ?)"));
        q.addBindValue(result.uuid);
        q.addBindValue(supplierName);
        q.addBindValue(supplierId);
        q.addBindValue(total);
        q.addBindValue(dbEncode(copy));
        q.addBindValue(created);
        q.addBindValue(result.localOrderNumber);
        exec(q);
    });
    return result;
}

// Answers false when the uuid is unknown or the order is syncing or synced. A failed or dismissed
// order that is edited goes back to pending with its last error cleared, so it waits for upload
// again.
bool OfflineDatabase::updatePendingOrder(const QJsonObject &payload, qint64 supplierId, const QString &supplierName,
                                         const QString &uuid, double total) {
    bool written = false;
    inTransaction([&] {
        QSqlQuery read = prepare(QStringLiteral(
            "SELECT status, local_order_number, created_at FROM offline_orders WHERE uuid = ? LIMIT 1"));
        read.addBindValue(uuid);
        exec(read);
        if (!read.next()) {
            return;
        }
        const OfflineOrderSyncStatus status = parseOfflineOrderSyncStatus(read.value(0).toString());
        if (status == OfflineOrderSyncStatus::synced || status == OfflineOrderSyncStatus::syncing) {
            return;
        }
        const std::optional<qint64> number = dbIntOf(read.value(1));
        // The fallback to the present time reaches the payload only; the UPDATE below leaves the
        // created_at column as it was.
        const QDateTime created = dbParseIso(read.value(2).toString()).value_or(QDateTime::currentDateTime());
        QJsonObject copy = payload;
        copy.insert(QStringLiteral("offline_uuid"), uuid);
        // A row without a local number gets a JSON null here, and its uuid serves as the label.
        copy.insert(QStringLiteral("offline_local_order_number"), number ? QJsonValue(*number) : QJsonValue());
        copy.insert(QStringLiteral("offline_order_label"),
                    number ? QStringLiteral("OFF-") + QString::number(*number) : uuid);
        copy.insert(QStringLiteral("offline_created_at"), isoOf(created));
        copy.insert(QStringLiteral("offline_updated_at"), nowIso());
        // The WHERE clause repeats the status check, so the statement itself holds the rule and
        // the affected row count decides the answer.
        QSqlQuery q = prepare(QStringLiteral(
            "UPDATE offline_orders SET supplier_name = ?, supplier_id = ?, total = ?, payload_json = ?, "
            "status = 'pending', last_error = NULL WHERE uuid = ? AND status NOT IN ('synced', 'syncing')"));
        q.addBindValue(supplierName);
        q.addBindValue(supplierId);
        q.addBindValue(total);
        q.addBindValue(dbEncode(copy));
        q.addBindValue(uuid);
        exec(q);
        written = q.numRowsAffected() > 0;
    });
    return written;
}

// Both branches call methods that enter inTransaction again, so this relies on the inner call
// joining the outer transaction. The flag result.stored is set as the last step; the early returns
// for an unknown or locked order come before it.
OfflineOrderFinalizeResult OfflineDatabase::storeFinalizedOrder(const OfflineOrderFinalizeRequest &request) {
    OfflineOrderFinalizeResult result;
    // BEGIN IMMEDIATE holds the write lock from the first statement on, so the
    // number read here is the one the insert allocates, and the order, its
    // number and the draft's removal land together or not at all.
    inTransaction([&] {
        QJsonObject payload = request.payload;
        // A code that came in with the request is dropped first, so the stored one can only come
        // from the order's number. A restricted order with number 42 gets "42"; an unrestricted
        // one gets none.
        payload.remove(QStringLiteral("authCode"));
        const auto setAuthCode = [&](std::optional<qint64> number) {
            if (request.restricted && number && *number >= 1) {
                result.authCode = QString::number(*number);
                payload.insert(QStringLiteral("authCode"), *result.authCode);
            }
        };
        if (request.editingUuid) {
            QSqlQuery read = prepare(QStringLiteral("SELECT local_order_number FROM offline_orders WHERE uuid = ? LIMIT 1"));
            read.addBindValue(*request.editingUuid);
            exec(read);
            if (!read.next()) {
                return;
            }
            const std::optional<qint64> number = dbIntOf(read.value(0));
            setAuthCode(number);
            if (!updatePendingOrder(payload, request.supplierId, request.supplierName, *request.editingUuid,
                                    request.total)) {
                // The code was set before the update was refused, so it is taken back: no order
                // was written that carries it.
                result.authCode.reset();
                return;
            }
            result.updated = true;
            result.uuid = *request.editingUuid;
            result.localOrderNumber = number;
            result.orderLabel = number ? QStringLiteral("OFF-") + QString::number(*number) : *request.editingUuid;
        } else {
            // The code has to be in the payload before the insert writes it, yet the insert is
            // what allocates the number. Hence the peek here and the comparison afterwards.
            setAuthCode(peekNextLocalOrderNumber());
            const OfflineOrderInsertResult inserted =
                insertOrder(payload, request.supplierId, request.supplierName, request.total);
            // If the peeked and the allocated number differ, the payload already holds a wrong
            // code. Throwing abandons the whole transaction, with the draft still in place.
            if (result.authCode && *result.authCode != QString::number(inserted.localOrderNumber)) {
                throw OfflineStoreError(userTextFor(0), QStringLiteral("local order number moved during the insert"), 0);
            }
            result.uuid = inserted.uuid;
            result.localOrderNumber = inserted.localOrderNumber;
            result.orderLabel = inserted.orderLabel;
        }
        removeMeta(request.draftMetaKey);
        // Reading the row back gives the caller the payload with the offline_ keys that
        // insertOrder or updatePendingOrder added, which request.payload lacks.
        QSqlQuery stored = prepare(QStringLiteral("SELECT payload_json FROM offline_orders WHERE uuid = ? LIMIT 1"));
        stored.addBindValue(result.uuid);
        exec(stored);
        if (stored.next()) {
            result.payload = dbDecodeObject(stored.value(0).toString()).value_or(QJsonObject());
        }
        result.stored = true;
    });
    return result;
}

QList<OfflineOrderRow> OfflineDatabase::listOrders(std::optional<OfflineOrderSyncStatus> status) {
    open();
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kOrderColumns) + QStringLiteral(" FROM offline_orders");
    if (status) {
        sql += QStringLiteral(" WHERE status = ?");
    }
    sql += QStringLiteral(" ORDER BY created_at DESC");
    QSqlQuery q = prepare(sql);
    if (status) {
        q.addBindValue(offlineOrderSyncStatusName(*status));
    }
    exec(q);
    QList<OfflineOrderRow> rows;
    while (q.next()) {
        rows.append(orderFromQuery(q));
    }
    return rows;
}

std::optional<OfflineOrderRow> OfflineDatabase::getOrder(const QString &uuid) {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kOrderColumns) +
                          QStringLiteral(" FROM offline_orders WHERE uuid = ? LIMIT 1"));
    q.addBindValue(uuid);
    exec(q);
    return q.next() ? std::optional(orderFromQuery(q)) : std::nullopt;
}

// False covers both an unknown uuid and an order that is syncing or synced.
bool OfflineDatabase::deleteOrder(const QString &uuid) {
    open();
    QSqlQuery q = prepare(QStringLiteral("DELETE FROM offline_orders WHERE uuid = ? AND status NOT IN ('synced', 'syncing')"));
    q.addBindValue(uuid);
    exec(q);
    return q.numRowsAffected() > 0;
}

// Writes all four columns on each call: an omitted server number, error or time becomes NULL, so
// pass whatever must be kept. A synced order is final, while a syncing one may still change, since
// that is how an upload reports its end.
bool OfflineDatabase::updateOrderStatus(const std::optional<QString> &lastError, OfflineOrderSyncStatus status,
                                        const QString &uuid, std::optional<qint64> serverOrderNumber,
                                        std::optional<QDateTime> syncedAt) {
    open();
    QSqlQuery q = prepare(QStringLiteral(
        "UPDATE offline_orders SET status = ?, server_order_number = ?, last_error = ?, synced_at = ? "
        "WHERE uuid = ? AND status <> 'synced'"));
    q.addBindValue(offlineOrderSyncStatusName(status));
    q.addBindValue(orNull(serverOrderNumber));
    q.addBindValue(orNull(lastError));
    q.addBindValue(syncedAt ? QVariant(isoOf(*syncedAt)) : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(uuid);
    exec(q);
    return q.numRowsAffected() > 0;
}

// The row stays in the table but drops out of countPendingSync, and updatePendingOrder can still
// bring it back to pending.
bool OfflineDatabase::dismissOrder(const QString &uuid) {
    open();
    QSqlQuery q = prepare(QStringLiteral(
        "UPDATE offline_orders SET status = 'dismissed', last_error = NULL WHERE uuid = ? AND status NOT IN "
        "('synced', 'syncing')"));
    q.addBindValue(uuid);
    exec(q);
    return q.numRowsAffected() > 0;
}

// Orders being uploaded are not counted, and neither are dismissed ones.
int OfflineDatabase::countPendingSync() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT COUNT(*) FROM offline_orders WHERE status IN ('pending', 'failed')"));
    exec(q);
    return q.next() ? q.value(0).toInt() : 0;
}

// --- payees ---

}  // namespace qv
