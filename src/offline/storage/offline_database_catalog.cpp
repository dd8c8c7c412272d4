/*
 * Swaps the service's part of the stored materials and suppliers for a fresh copy and reads both
 * tables back. Rows with ids below 1 are local and outlive the swap, as do rows still pending
 * under a positive id, unless the copy brings that same id. The lists come sorted by name, and the
 * supplier filter and the search for the unknown supplier work on that sorted list in memory. The
 * catalogue counts as present once it holds a material and the unknown supplier.
 */
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_support.h"

// The offline store's catalogue: materials and suppliers.

namespace qv {

using namespace offline_store_detail;

void OfflineDatabase::replaceCatalog(const OfflineCatalogReplacement &r) {
    inTransaction([&] {
        // Both deletes spare pending rows and ids of 0 or less, so entries waiting for upload
        // survive. Rows the service has dropped go away here, since the inserts below can only add
        // or overwrite.
        execSql(QStringLiteral("DELETE FROM offline_suppliers WHERE pending_sync = 0 AND id > 0"));
        execSql(QStringLiteral("DELETE FROM offline_materials WHERE pending_sync = 0 AND material_id > 0"));
        QSqlQuery s = prepare(QStringLiteral(
            "INSERT OR REPLACE INTO offline_suppliers (id, name, code, document, pagamento_id, is_selectable, "
            "price_table, local_uuid, server_id, origin, pending_sync, last_error) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'imported', 0, NULL)"));
        for (const OfflineSupplierRow &row : r.suppliers) {
            if (row.id < 1) {
                continue;
            }
            s.bindValue(0, row.id);
            s.bindValue(1, textOrEmpty(row.name));
            s.bindValue(2, orNull(row.code));
            s.bindValue(3, orNull(row.document));
            s.bindValue(4, orNull(row.pagamentoId));
            s.bindValue(5, row.isSelectable ? 1 : 0);
            s.bindValue(6, orNull(row.priceTable));
            s.bindValue(7, orNull(row.localUuid));
            // An imported row has the same number as its own id and as server_id.
            s.bindValue(8, row.id);
            exec(s);
        }
        QSqlQuery m = prepare(QStringLiteral(
            "INSERT OR REPLACE INTO offline_materials (material_id, code, name, unit, purchase_price, sale_price, "
            "local_uuid, server_id, origin, pending_sync, last_error, category) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'imported', 0, NULL, ?)"));
        for (const OfflineMaterialRow &row : r.materials) {
            if (row.materialId < 1) {
                continue;
            }
            const auto override = r.purchasePriceOverrides.constFind(row.materialId);
            m.bindValue(0, row.materialId);
            m.bindValue(1, textOrEmpty(row.code));
            m.bindValue(2, textOrEmpty(row.name));
            m.bindValue(3, textOrEmpty(row.unit));
            // An override wins over the copied price and is floored at zero: -2.0 for material 5
            // stores 0.0. Without an override the row's price goes in unchanged.
            m.bindValue(4, override != r.purchasePriceOverrides.cend() ? std::max(0.0, *override) : row.purchasePrice);
            m.bindValue(5, row.salePrice);
            m.bindValue(6, orNull(row.localUuid));
            m.bindValue(7, row.materialId);
            m.bindValue(8, orNull(row.category));
            exec(m);
        }
        // Emergency prices of local materials, which the copy keeps.
        for (auto it = r.purchasePriceOverrides.cbegin(); it != r.purchasePriceOverrides.cend(); ++it) {
            // Keys of 1 or more were applied during the inserts; a key such as -3 names a row the
            // copy does not bring, so it needs an update of its own.
            if (it.key() < 1) {
                updateMaterialPurchasePrice(it.key(), it.value());
            }
        }
        for (auto it = r.meta.cbegin(); it != r.meta.cend(); ++it) {
            setMeta(it.key(), it.value());
        }
        // Set after the meta map, so this time wins over an entry with the same key. It commits
        // with the rows: a failed copy keeps the earlier time.
        setMeta(QStringLiteral("catalog_updated_at"), nowIso());
    });
}

// NOCASE folds ASCII letters only: "ferro" and "Ferro" sort together, but a name that starts with
// an accented letter comes after "Z".
QList<OfflineSupplierRow> OfflineDatabase::listSuppliers() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kSupplierColumns) +
                          QStringLiteral(" FROM offline_suppliers ORDER BY name COLLATE NOCASE"));
    exec(q);
    QList<OfflineSupplierRow> rows;
    while (q.next()) {
        rows.append(supplierFromQuery(q));
    }
    return rows;
}

QList<OfflineSupplierRow> OfflineDatabase::listSelectableSuppliers() {
    QList<OfflineSupplierRow> rows = listSuppliers();
    rows.removeIf([](const OfflineSupplierRow &row) { return !row.isSelectable; });
    return rows;
}

std::optional<OfflineSupplierRow> OfflineDatabase::findUnknownSupplier() {
    // With several matching names, the first in name order is returned.
    for (const OfflineSupplierRow &row : listSuppliers()) {
        if (offline_catalog::isUnknownSupplierName(row.name)) {
            return row;
        }
    }
    return std::nullopt;
}

QList<OfflineMaterialRow> OfflineDatabase::listMaterials() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kMaterialColumns) +
                          QStringLiteral(" FROM offline_materials ORDER BY name COLLATE NOCASE"));
    exec(q);
    QList<OfflineMaterialRow> rows;
    while (q.next()) {
        rows.append(materialFromQuery(q));
    }
    return rows;
}

bool OfflineDatabase::hasCatalog() {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT 1 FROM offline_materials LIMIT 1"));
    exec(q);
    // An empty materials table answers at once, without loading the suppliers. A single material
    // made on this computer satisfies the first half.
    return q.next() && findUnknownSupplier().has_value();
}

// An id without a row is no error; the update then matches nothing. Called from replaceCatalog, it
// runs inside that transaction and is undone with it.
void OfflineDatabase::updateMaterialPurchasePrice(qint64 materialId, double price) {
    open();
    QSqlQuery q = prepare(QStringLiteral("UPDATE offline_materials SET purchase_price = ? WHERE material_id = ?"));
    q.addBindValue(std::max(0.0, price));
    q.addBindValue(materialId);
    exec(q);
}

std::optional<OfflineMaterialRow> OfflineDatabase::getMaterial(qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kMaterialColumns) +
                          QStringLiteral(" FROM offline_materials WHERE material_id = ? LIMIT 1"));
    q.addBindValue(id);
    exec(q);
    return q.next() ? std::optional(materialFromQuery(q)) : std::nullopt;
}

std::optional<OfflineSupplierRow> OfflineDatabase::getSupplier(qint64 id) {
    open();
    QSqlQuery q = prepare(QStringLiteral("SELECT ") + QLatin1String(kSupplierColumns) +
                          QStringLiteral(" FROM offline_suppliers WHERE id = ? LIMIT 1"));
    q.addBindValue(id);
    exec(q);
    return q.next() ? std::optional(supplierFromQuery(q)) : std::nullopt;
}

// --- orders ---

}  // namespace qv
