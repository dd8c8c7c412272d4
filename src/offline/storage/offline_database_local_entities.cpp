/*
 * Creates materials and suppliers under temporary ids that count downward, then moves them to the
 * service's ids once these are known. An insert draws its id and writes the row in one
 * transaction; a sync key and a server id hint can be stored on the row while it waits. A rekey
 * writes the row again under the new id and carries the change into the unsent orders, the saved
 * draft and, for materials, the emergency prices. Orders keep ids inside JSON payloads, so these
 * are decoded, changed and encoded again. A pending or failed order that names a row blocks its
 * deletion.
 */
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_support.h"

// Materials and suppliers made offline: their local ids, the sync keys, and
// their rekeying once the service gives them its ids.

namespace qv {

using namespace offline_store_detail;

// Reading and creating share one transaction: a stored key is reused by later calls, and a failed
// write throws instead of handing out a key that was not kept. The id must belong to an existing
// row, since for any other the update matches nothing and the next call makes a different key.
// Table and column names cannot be bound as parameters, so they are joined into the SQL and must
// be fixed names, as in the three callers below.
QString OfflineDatabase::syncKey(const QString &table, const QString &idColumn, qint64 id) {
    QString key;
    inTransaction([&] {
        QSqlQuery read = prepare(QStringLiteral("SELECT sync_key FROM ") + table + QStringLiteral(" WHERE ") +
                                 idColumn + QStringLiteral(" = ?"));
        read.addBindValue(id);
        exec(read);
        // NULL reads as an empty string, so a missing key and one of only spaces both lead to a
        // new key.
        if (read.next() && !read.value(0).toString().trimmed().isEmpty()) {
            key = read.value(0).toString();
            return;
        }
        key = crypto::uuidV4();
        QSqlQuery write = prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET sync_key = ? WHERE ") +
                                  idColumn + QStringLiteral(" = ?"));
        write.addBindValue(key);
        write.addBindValue(id);
        exec(write);
    });
    return key;
}

QString OfflineDatabase::pagamentoSyncKey(qint64 id) {
    return syncKey(QStringLiteral("offline_pagamentos"), QStringLiteral("id"), id);
}
QString OfflineDatabase::materialSyncKey(qint64 id) {
    return syncKey(QStringLiteral("offline_materials"), QStringLiteral("material_id"), id);
}
QString OfflineDatabase::supplierSyncKey(qint64 id) {
    return syncKey(QStringLiteral("offline_suppliers"), QStringLiteral("id"), id);
}

// --- local materials and suppliers ---

qint64 OfflineDatabase::allocateLocalMaterialId() {
    // The step of -1 makes the numbers fall, which keeps them apart from the service's ids of 1
    // and more. insertLocalMaterial draws from the same sequence, so an id taken here is not given
    // to a later insert.
    qint64 id = 0;
    inTransaction([&] { id = nextSequence(QStringLiteral("local_material_seq"), -1); });
    return id;
}

qint64 OfflineDatabase::allocateLocalSupplierId() {
    qint64 id = 0;
    inTransaction([&] { id = nextSequence(QStringLiteral("local_supplier_seq"), -1); });
    return id;
}

OfflineMaterialRow OfflineDatabase::insertLocalMaterial(const QString &category, const QString &code,
                                                        const QString &name, const QString &unit,
                                                        double purchasePrice, double salePrice) {
    // Checked before the transaction starts, so a refused material uses up no local id. The code 0
    // marks an error that did not come from SQLite.
    if (category.trimmed().isEmpty()) {
        throw OfflineStoreError(QStringLiteral("Categoria do material é obrigatória."), QString(), 0);
    }
    OfflineMaterialRow row;
    row.code = code;
    row.name = name;
    // " un " becomes "un" and a blank unit becomes "kg"; the other texts are stored as given.
    row.unit = unit.trimmed().isEmpty() ? QStringLiteral("kg") : unit.trimmed();
    row.purchasePrice = purchasePrice;
    row.salePrice = salePrice;
    row.category = category;
    // This uuid stays with the row when its id changes, unless the rekey is given another, so
    // order items can be matched by it as well as by id.
    row.localUuid = crypto::uuidV4();
    row.origin = QStringLiteral("local_create");
    row.pendingSync = true;
    inTransaction([&] {
        // Drawn in the same transaction as the insert: if the insert fails, the sequence step is
        // rolled back too. The lambda fills the outer row, so the caller receives the id that was
        // stored.
        row.materialId = nextSequence(QStringLiteral("local_material_seq"), -1);
        QSqlQuery q = prepare(QStringLiteral(
            "INSERT INTO offline_materials (material_id, code, name, unit, purchase_price, sale_price, local_uuid, "
            "server_id, origin, pending_sync, last_error, category) VALUES (?, ?, ?, ?, ?, ?, ?, NULL, "
            "'local_create', 1, NULL, ?)"));
        q.addBindValue(row.materialId);
        q.addBindValue(row.code);
        q.addBindValue(row.name);
        q.addBindValue(row.unit);
        q.addBindValue(row.purchasePrice);
        q.addBindValue(row.salePrice);
        q.addBindValue(*row.localUuid);
        q.addBindValue(*row.category);
        exec(q);
    });
    return row;
}

OfflineSupplierRow OfflineDatabase::insertLocalSupplier(const QString &name, const std::optional<QString> &code,
                                                        const std::optional<QString> &document,
                                                        std::optional<qint64> pagamentoId) {
    OfflineSupplierRow row;
    row.name = name;
    row.code = code;
    row.document = document;
    row.pagamentoId = pagamentoId;
    row.localUuid = crypto::uuidV4();
    row.origin = QStringLiteral("local_create");
    row.pendingSync = true;
    inTransaction([&] {
        row.id = nextSequence(QStringLiteral("local_supplier_seq"), -1);
        // A new supplier is selectable at once and has no price table. server_id stays NULL until
        // a hint or a rekey sets it.
        QSqlQuery q = prepare(QStringLiteral(
            "INSERT INTO offline_suppliers (id, name, code, document, pagamento_id, is_selectable, price_table, "
            "local_uuid, server_id, origin, pending_sync, last_error) VALUES (?, ?, ?, ?, ?, 1, NULL, ?, NULL, "
            "'local_create', 1, NULL)"));
        q.addBindValue(row.id);
        q.addBindValue(row.name);
        q.addBindValue(orNull(row.code));
        q.addBindValue(orNull(row.document));
        q.addBindValue(orNull(row.pagamentoId));
        q.addBindValue(*row.localUuid);
        exec(q);
    });
    return row;
}

QList<OfflineMaterialRow> OfflineDatabase::listPendingMaterials() {
    // Filtering the full list keeps its order by name.
    QList<OfflineMaterialRow> rows = listMaterials();
    rows.removeIf([](const OfflineMaterialRow &row) { return !row.isPending(); });
    return rows;
}

QList<OfflineSupplierRow> OfflineDatabase::listPendingSuppliers() {
    QList<OfflineSupplierRow> rows = listSuppliers();
    rows.removeIf([](const OfflineSupplierRow &row) { return !row.isPending(); });
    return rows;
}

// False means that the id is positive, that a pending or failed order still uses the material, or
// that no such row exists.
bool OfflineDatabase::deleteLocalPendingMaterial(qint64 id) {
    if (id > 0) {
        return false;
    }
    bool deleted = false;
    inTransaction([&] {
        QSqlQuery read = prepare(QStringLiteral("SELECT payload_json FROM offline_orders WHERE status IN ('pending', 'failed')"));
        exec(read);
        while (read.next()) {
            const auto payload = dbDecodeObject(read.value(0).toString());
            if (!payload) {
                continue;
            }
            // The ids are looked up in the payload's items, so each waiting order has to be
            // decoded. A payload without an "items" array gives an empty one and does not block
            // the deletion.
            for (const QJsonValue &item : payload->value(QLatin1String("items")).toArray()) {
                if (item.isObject() && dbJsonInt(item.toObject().value(QLatin1String("material_id"))) == id) {
                    // Leaves the lambda only: the transaction still ends normally, with nothing
                    // deleted and the result false.
                    return;
                }
            }
        }
        QSqlQuery del = prepare(QStringLiteral("DELETE FROM offline_materials WHERE material_id = ?"));
        del.addBindValue(id);
        exec(del);
        deleted = del.numRowsAffected() > 0;
    });
    return deleted;
}

bool OfflineDatabase::deleteLocalPendingSupplier(qint64 id) {
    if (id > 0) {
        return false;
    }
    bool deleted = false;
    inTransaction([&] {
        // The orders table has a column for the supplier id, so a count is enough here and no
        // payload is decoded.
        QSqlQuery count = prepare(QStringLiteral(
            "SELECT COUNT(*) FROM offline_orders WHERE supplier_id = ? AND status IN ('pending', 'failed')"));
        count.addBindValue(id);
        exec(count);
        if (count.next() && count.value(0).toInt() > 0) {
            return;
        }
        QSqlQuery del = prepare(QStringLiteral("DELETE FROM offline_suppliers WHERE id = ?"));
        del.addBindValue(id);
        exec(del);
        deleted = del.numRowsAffected() > 0;
    });
    return deleted;
}

// Notes the service's id without moving the row: material_id and pending_sync stay as they are,
// and rekeyMaterial does the move. An id below 1 is ignored, so it cannot overwrite a hint stored
// earlier.
void OfflineDatabase::setPendingMaterialServerIdHint(qint64 localId, qint64 serverId) {
    if (serverId < 1) {
        return;
    }
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_materials SET server_id = ? WHERE material_id = ?"));
    q.addBindValue(serverId);
    q.addBindValue(localId);
    exec(q);
}

void OfflineDatabase::setPendingSupplierServerIdHint(qint64 localId, qint64 serverId) {
    if (serverId < 1) {
        return;
    }
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_suppliers SET server_id = ? WHERE id = ?"));
    q.addBindValue(serverId);
    q.addBindValue(localId);
    exec(q);
}

namespace {

// The uuid a rekeyed row keeps: the one given, else its own, else a new one.
QString rekeyedUuid(const std::optional<QString> &given, const std::optional<QString> &own) {
    // The order of the list is the order of preference. Blank text counts as absent and the result
    // is trimmed: given "  " and own " a1 " yield "a1".
    for (const std::optional<QString> &candidate : {given, own}) {
        const QString text = candidate.value_or(QString()).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return crypto::uuidV4();
}

}  // namespace

// Opens no transaction itself; rekeyLocalRow calls it inside its own. An id without a row changes
// nothing.
void OfflineDatabase::markSyncedInPlace(const QString &update, qint64 id) {
    QSqlQuery q = prepare(update);
    q.addBindValue(id);
    q.addBindValue(id);
    exec(q);
}

bool OfflineDatabase::rekeyLocalRow(const QString &table, const QString &idColumn, qint64 localId,
                                    const std::optional<QString> &uuid, qint64 serverId,
                                    const std::function<std::optional<LocalRowCopy>()> &readRow,
                                    void (OfflineDatabase::*rewriteOrders)(qint64, const QString &, qint64)) {
    bool moved = false;
    inTransaction([&] {
        // With 812 on both sides there is nothing to move. The result stays false, so the callers
        // leave the draft and the prices alone.
        if (localId == serverId && serverId > 0) {
            markSyncedInPlace(
                QStringLiteral("UPDATE %1 SET pending_sync = 0, server_id = ?, last_error = NULL WHERE %2 = ?")
                    .arg(table, idColumn),
                serverId);
            return;
        }
        // Has to run before the delete, which removes the stored values. A missing row ends the
        // rekey with the orders untouched, so repeating a finished move from -4 to 812 finds no
        // row -4 and returns false.
        const std::optional<LocalRowCopy> row = readRow();
        if (!row) {
            return;
        }
        const QString keep = rekeyedUuid(uuid, row->localUuid);
        QSqlQuery del = prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, idColumn));
        del.addBindValue(localId);
        exec(del);
        // One mark for each value. A material has six, so with the id before them and the uuid and
        // server_id after them nine values are bound, in that order. The columns and values of the
        // copy must therefore agree in number and order.
        const QString placeholders = QStringList(row->values.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        // OR REPLACE lets the local row take the place of one already stored under the service's
        // id, such as one a catalogue copy brought in. sync_key is not among the columns, so the
        // old row's key is not carried over.
        QSqlQuery ins = prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, local_uuid, server_id, origin, "
                                               "pending_sync, last_error) VALUES (?, %4, ?, ?, 'local_create', 0, NULL)")
                                    .arg(table, idColumn, row->columns.join(QStringLiteral(", ")), placeholders));
        ins.addBindValue(serverId);
        for (const QVariant &value : row->values) {
            ins.addBindValue(value);
        }
        ins.addBindValue(keep);
        ins.addBindValue(serverId);
        exec(ins);
        (this->*rewriteOrders)(localId, keep, serverId);
        // Tells the caller whether other places that hold the old id must follow.
        moved = localId != serverId;
    });
    return moved;
}

void OfflineDatabase::rekeyMaterial(qint64 localId, const std::optional<QString> &uuid, qint64 serverId) {
    const auto readRow = [this, localId]() -> std::optional<LocalRowCopy> {
        const std::optional<OfflineMaterialRow> row = getMaterial(localId);
        if (!row) {
            return std::nullopt;
        }
        // Each value stands at the position of its column; a new column must be added to both
        // lists, or a rekey would lose its value.
        return LocalRowCopy{{"code", "name", "unit", "purchase_price", "sale_price", "category"},
                            {row->code, row->name, row->unit, row->purchasePrice, row->salePrice, orNull(row->category)},
                            row->localUuid};
    };
    // The row, the orders, the saved draft and the emergency prices move together.
    inTransaction([&] {
        // The transaction inside rekeyLocalRow joins this outer one, so an error in the draft or
        // price step also undoes the move of the row and its orders.
        if (rekeyLocalRow(QStringLiteral("offline_materials"), QStringLiteral("material_id"), localId, uuid, serverId,
                          readRow, &OfflineDatabase::rewriteMaterialIdsInOrders)) {
            rewriteDraftIds(QStringLiteral("material"), localId, serverId);
            moveMaterialPriceOverrides(localId, serverId);
        }
    });
}

void OfflineDatabase::rekeySupplier(qint64 localId, const std::optional<QString> &uuid, qint64 serverId) {
    const auto readRow = [this, localId]() -> std::optional<LocalRowCopy> {
        const std::optional<OfflineSupplierRow> row = getSupplier(localId);
        if (!row) {
            return std::nullopt;
        }
        // The payee id is copied as it stands, even when it is still a local one; rekeyPagamento
        // moves it.
        return LocalRowCopy{{"name", "code", "document", "pagamento_id", "is_selectable", "price_table"},
                            {row->name, orNull(row->code), orNull(row->document), orNull(row->pagamentoId),
                             row->isSelectable ? 1 : 0, orNull(row->priceTable)},
                            row->localUuid};
    };
    inTransaction([&] {
        // Only the draft follows here, because the emergency prices are keyed by material id.
        if (rekeyLocalRow(QStringLiteral("offline_suppliers"), QStringLiteral("id"), localId, uuid, serverId, readRow,
                          &OfflineDatabase::rewriteSupplierIdsInOrders)) {
            rewriteDraftIds(QStringLiteral("supplier"), localId, serverId);
        }
    });
}

// Changes the orders alone, not the material's row, the draft or the prices. rekeyMaterial passes
// the inner method directly, as a transaction is already open there.
void OfflineDatabase::rewriteOrdersMaterialIds(qint64 oldId, const QString &uuid, qint64 newId) {
    inTransaction([&] { rewriteMaterialIdsInOrders(oldId, uuid, newId); });
}

void OfflineDatabase::rewriteOrdersSupplierIds(qint64 oldId, const QString &uuid, qint64 newId) {
    inTransaction([&] { rewriteSupplierIdsInOrders(oldId, uuid, newId); });
}

// Works on unsent orders, those being uploaded included. An item matches by id or by uuid: for old
// id -4, uuid "a1" and new id 812, an item with material_id -4 gets 812 and "a1", and so does an
// item that has "a1" beside another id. With a blank uuid only the id counts, and the item's own
// uuid stays.
void OfflineDatabase::rewriteMaterialIdsInOrders(qint64 oldId, const QString &uuid, qint64 newId) {
    const QString localUuid = uuid.trimmed();
    QSqlQuery read = prepare(QStringLiteral(
        "SELECT uuid, payload_json FROM offline_orders WHERE status IN ('pending', 'failed', 'syncing')"));
    exec(read);
    // The new payloads are collected first and written after the loop, because SQLite does not
    // define what a running SELECT sees of rows changed in the table it is reading.
    QList<QPair<QString, QString>> writes;
    while (read.next()) {
        auto payload = dbDecodeObject(read.value(1).toString());
        if (!payload) {
            continue;
        }
        QJsonArray items = payload->value(QLatin1String("items")).toArray();
        bool matched = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!items.at(i).isObject()) {
                continue;
            }
            QJsonObject item = items.at(i).toObject();
            const bool byId = dbJsonInt(item.value(QLatin1String("material_id"))) == oldId;
            const bool byUuid = !localUuid.isEmpty() &&
                                item.value(QLatin1String("material_local_uuid")).toString().trimmed() == localUuid;
            if (!byId && !byUuid) {
                continue;
            }
            item.insert(QStringLiteral("material_id"), newId);
            if (!localUuid.isEmpty()) {
                item.insert(QStringLiteral("material_local_uuid"), localUuid);
            }
            // item is a copy, and so is the items array; without this replace and the insert into
            // the payload below, the change would be lost.
            items.replace(i, item);
            matched = true;
        }
        if (matched) {
            payload->insert(QStringLiteral("items"), items);
            writes.append({read.value(0).toString(), dbEncode(*payload)});
        }
    }
    QSqlQuery write = prepare(QStringLiteral("UPDATE offline_orders SET payload_json = ? WHERE uuid = ?"));
    for (const auto &[orderUuid, json] : writes) {
        write.bindValue(0, json);
        write.bindValue(1, orderUuid);
        exec(write);
    }
}

// An order holds its supplier both in the supplier_id column and in the payload, and the two have
// to change together. A match on either the column or the payload's uuid is enough.
void OfflineDatabase::rewriteSupplierIdsInOrders(qint64 oldId, const QString &uuid, qint64 newId) {
    const QString localUuid = uuid.trimmed();
    QSqlQuery read = prepare(QStringLiteral(
        "SELECT uuid, payload_json, supplier_id FROM offline_orders WHERE status IN ('pending', 'failed', 'syncing')"));
    exec(read);
    QList<QPair<QString, std::optional<QString>>> writes;
    while (read.next()) {
        auto payload = dbDecodeObject(read.value(1).toString());
        // A NULL column reads as 0, so it does not match a local id such as -2.
        const bool byId = dbIntOf(read.value(2)).value_or(0) == oldId;
        const bool byUuid = payload && !localUuid.isEmpty() &&
                            payload->value(QLatin1String("supplier_local_uuid")).toString().trimmed() == localUuid;
        if (!byId && !byUuid) {
            continue;
        }
        if (payload) {
            // The payload carries the supplier's id under two keys; both get the new number so
            // that they agree.
            payload->insert(QStringLiteral("supplierId"), newId);
            payload->insert(QStringLiteral("client_id"), newId);
            payload->insert(QStringLiteral("supplier_local_uuid"), localUuid);
            writes.append({read.value(0).toString(), dbEncode(*payload)});
        } else {
            // The payload cannot be decoded, so the match came from the column. Only the column
            // moves, for example from -2 to 57, and the stored text is kept as it is.
            writes.append({read.value(0).toString(), std::nullopt});
        }
    }
    QSqlQuery both = prepare(QStringLiteral("UPDATE offline_orders SET supplier_id = ?, payload_json = ? WHERE uuid = ?"));
    QSqlQuery idOnly = prepare(QStringLiteral("UPDATE offline_orders SET supplier_id = ? WHERE uuid = ?"));
    for (const auto &[orderUuid, json] : writes) {
        if (json) {
            both.bindValue(0, newId);
            both.bindValue(1, *json);
            both.bindValue(2, orderUuid);
            exec(both);
        } else {
            idOnly.bindValue(0, newId);
            idOnly.bindValue(1, orderUuid);
            exec(idOnly);
        }
    }
}

// Only the category changes: pending_sync keeps its value, so this does not mark the material for
// upload. " Metal " is stored as "Metal", and an id without a row changes nothing.
void OfflineDatabase::updateMaterialCategory(const QString &category, qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_materials SET category = ? WHERE material_id = ?"));
    q.addBindValue(category.trimmed());
    q.addBindValue(id);
    exec(q);
}

}  // namespace qv
