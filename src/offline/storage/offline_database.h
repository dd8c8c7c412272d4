#pragma once

// The offline database: one SQLite file per tenant under
// <Documents>/Quarvex_/offline, holding the catalogue copy, the payees, the
// orders recorded offline and a key-value table. Every write that reports
// success is on disk (WAL journal, synchronous FULL); a write made of several
// statements is one transaction, so a failure or a killed process leaves all
// of it or nothing. A failed write throws OfflineStoreError with a user text.
#include "core/errors/user_facing_exception.h"
#include "offline/models/offline_pagamento_record.h"
#include "offline/storage/offline_database_models.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class QSqlError;
class QSqlQuery;

namespace qv {

// A statement of the offline database failed; the message is for the user.
class OfflineStoreError : public UserFacingException {
public:
    OfflineStoreError(QString message, QString detail, int sqliteCode)
        : UserFacingException(std::move(message)), m_detail(std::move(detail)), m_code(sqliteCode) {}
    const QString &detail() const { return m_detail; }
    // SQLite's primary result code (13 full, 8 read-only), 0 when unknown.
    int sqliteCode() const { return m_code; }

private:
    QString m_detail;
    int m_code = 0;
};

// What one catalogue copy writes, all in one transaction.
struct OfflineCatalogReplacement {
    QList<OfflineMaterialRow> materials;
    QList<OfflineSupplierRow> suppliers;
    // Meta keys written with the catalogue (price tables, assignments).
    QMap<QString, QString> meta;
    // Emergency purchase prices of the default table, applied over the new rows.
    QMap<qint64, double> purchasePriceOverrides;
};

// What finalizing a purchase stores, all in one transaction: the new order
// (or the rewrite of the pending order being edited) and the removal of the
// saved draft.
struct OfflineOrderFinalizeRequest {
    // The order's payload without the writer's keys and without "authCode".
    QJsonObject payload;
    qint64 supplierId = 0;
    QString supplierName;
    double total = 0;
    // Set: rewrite that pending order instead of inserting one.
    std::optional<QString> editingUuid;
    // Restricted mode: "authCode" is the order's own local number.
    bool restricted = false;
    // The meta key of the saved draft, removed with the order.
    QString draftMetaKey = QStringLiteral("purchase_draft_json");
};

struct OfflineOrderFinalizeResult {
    // False only for an edited order whose row is gone or already sent;
    // nothing was written then, the draft included.
    bool stored = false;
    bool updated = false;
    QString uuid;
    std::optional<qint64> localOrderNumber;
    QString orderLabel;
    // "authCode" as stored (restricted mode with a number of 1 or more).
    std::optional<QString> authCode;
    // The payload as stored.
    QJsonObject payload;
};

// Where a notice of the store is shown: each place shows it once.
enum class OfflineStoreNoticePlace { offlineEntry, onlineLogin };

// A store file that could not be read was moved aside (kept, never deleted).
struct OfflineDamagedStoreNotice {
    // "O banco offline deste computador estava danificado e foi guardado à parte."
    QString message;
    // Where each damaged file now lies.
    QStringList setAsideFiles;
    // The message and the set-aside files' names, for a dialog.
    QString text() const;
};

// Orders recorded in the shared file (the unit unknown) that an opening of a
// unit's file took in beside the unit's own, renumbered after them.
struct OfflineSharedStoreMerge {
    struct Order {
        QString previousLabel;  // "OFF-1" as the shared file numbered it (the uuid's start without a number)
        QString label;          // "OFF-4" now
    };
    QList<Order> orders;
};

class OfflineDatabase {
public:
    static constexpr int kSchemaVersion = 2;

    OfflineDatabase();
    ~OfflineDatabase();
    OfflineDatabase(const OfflineDatabase &) = delete;
    OfflineDatabase &operator=(const OfflineDatabase &) = delete;

    // The process-wide instance (in the state container's root).
    static OfflineDatabase &instance();

    // The open connection for the session's tenant, opening it when needed.
    QSqlDatabase open();
    void close();
    // The file the connection is on (empty while closed).
    QString currentPath() const { return m_path; }

    // <Documents>/Quarvex_/offline
    static QString baseDir();
    static QString sharedFilePath();
    static QString tenantFilePath(qint64 tenantId);
    // The session's tenant: the client code minus 1000 when it is above 1000.
    static std::optional<qint64> resolveBoundTenantId();
    // The tenant the file belongs to (bound_tenant_id), else the one it was
    // opened for, else the session's.
    std::optional<qint64> boundTenantId();

    // Moves a file that cannot be read as a store (and its journal files) to
    // a name of its own beside it; the new path, or none when it could not move.
    static std::optional<QString> setAsideUnreadableStoreFile(const QString &path);
    // The notice of damaged files set aside, once for each place: it is kept
    // in the new store until the offline entry and the online login showed it.
    std::optional<OfflineDamagedStoreNotice> takeDamagedStoreNotice(OfflineStoreNoticePlace place);
    // The orders of the shared file merged into this unit's file since the
    // last call (for the question after the online login), once.
    std::optional<OfflineSharedStoreMerge> takeSharedStoreMerge();
    // The file could be read but not written: it was opened read-only, its
    // rows can be read and every write fails ("somente leitura").
    bool isReadOnly() const { return m_readOnly; }

    // --- key-value table ---
    std::optional<QString> getMeta(const QString &key);
    void setMeta(const QString &key, const QString &value);
    void removeMeta(const QString &key);
    std::optional<QDateTime> catalogUpdatedAt();

    // The real-reading rule of the rows: a number, else its text read as a decimal, else 0.
    static double toDouble(const QVariant &value);

    // --- catalogue copy ---
    void replaceCatalog(const OfflineCatalogReplacement &replacement);
    bool hasCatalog();
    std::optional<OfflineSupplierRow> findUnknownSupplier();
    QList<OfflineSupplierRow> listSuppliers();
    QList<OfflineSupplierRow> listSelectableSuppliers();
    QList<OfflineMaterialRow> listMaterials();
    void updateMaterialPurchasePrice(qint64 materialId, double price);

    // --- orders ---
    OfflineOrderInsertResult insertOrder(const QJsonObject &payload, qint64 supplierId, const QString &supplierName,
                                         double total);
    bool updatePendingOrder(const QJsonObject &payload, qint64 supplierId, const QString &supplierName,
                            const QString &uuid, double total);
    // The finalize's one transaction (see OfflineOrderFinalizeRequest).
    OfflineOrderFinalizeResult storeFinalizedOrder(const OfflineOrderFinalizeRequest &request);
    QList<OfflineOrderRow> listOrders(std::optional<OfflineOrderSyncStatus> status = std::nullopt);
    std::optional<OfflineOrderRow> getOrder(const QString &uuid);
    bool deleteOrder(const QString &uuid);
    qint64 peekNextLocalOrderNumber();
    // Never changes a synced row; true when a row was written.
    bool updateOrderStatus(const std::optional<QString> &lastError, OfflineOrderSyncStatus status,
                           const QString &uuid, std::optional<qint64> serverOrderNumber = std::nullopt,
                           std::optional<QDateTime> syncedAt = std::nullopt);
    bool dismissOrder(const QString &uuid);
    int countPendingSync();

    // --- payees ---
    QList<OfflinePagamentoRecord> listPagamentos();
    std::optional<OfflinePagamentoRecord> getPagamento(qint64 id);
    void upsertPagamento(const OfflinePagamentoRecord &record);
    // Writes a new local payee under the next local id (allocated with it).
    OfflinePagamentoRecord insertLocalPagamento(OfflinePagamentoRecord record);
    void replacePagamentosFromServer(const QList<OfflinePagamentoRecord> &records);
    void markPagamentoSynced(qint64 id);
    // Moves a payee to the service's id, keeping it pending or not, with its
    // suppliers and the orders waiting for upload that name it.
    void rekeyPagamento(qint64 oldId, qint64 newId, bool stillPending = false);
    bool deletePagamento(qint64 id);
    qint64 allocateLocalPagamentoId();
    void updateSupplierPagamentoId(qint64 pagamentoId, qint64 supplierId);
    int countPendingPagamentoSync();
    // The creating upload's idempotency key of a payee, made and stored on first use.
    QString pagamentoSyncKey(qint64 id);

    // --- materials and suppliers made on this computer ---
    OfflineMaterialRow insertLocalMaterial(const QString &category, const QString &code, const QString &name,
                                           const QString &unit, double purchasePrice, double salePrice);
    qint64 allocateLocalMaterialId();
    OfflineSupplierRow insertLocalSupplier(const QString &name, const std::optional<QString> &code,
                                           const std::optional<QString> &document,
                                           std::optional<qint64> pagamentoId = std::nullopt);
    qint64 allocateLocalSupplierId();
    QList<OfflineMaterialRow> listPendingMaterials();
    QList<OfflineSupplierRow> listPendingSuppliers();
    std::optional<OfflineMaterialRow> getMaterial(qint64 id);
    std::optional<OfflineSupplierRow> getSupplier(qint64 id);
    bool deleteLocalPendingMaterial(qint64 id);
    bool deleteLocalPendingSupplier(qint64 id);
    void setPendingMaterialServerIdHint(qint64 localId, qint64 serverId);
    void setPendingSupplierServerIdHint(qint64 localId, qint64 serverId);
    void rekeyMaterial(qint64 localId, const std::optional<QString> &uuid, qint64 serverId);
    void rekeySupplier(qint64 localId, const std::optional<QString> &uuid, qint64 serverId);
    void rewriteOrdersMaterialIds(qint64 oldId, const QString &uuid, qint64 newId);
    void rewriteOrdersSupplierIds(qint64 oldId, const QString &uuid, qint64 newId);
    void updateMaterialCategory(const QString &category, qint64 id);
    QString materialSyncKey(qint64 id);
    QString supplierSyncKey(qint64 id);

    // Runs fn in one transaction (nested calls join the outer one).
    void inTransaction(const std::function<void()> &fn);

private:
    struct Opened;
    void openAt(const QString &path, std::optional<qint64> tenant);
    enum class ConnectMode { readWrite, readOnly, snapshot };
    bool connectAt(const QString &path, ConnectMode mode, QSqlError *error);
    void disconnect();
    void openReadOnly(const QString &path);
    bool writeProbeFails();
    void writeBoundTenant(qint64 tenant);
    QString resolvePath(std::optional<qint64> tenant);
    void adoptSharedFile(const QString &tenantPath);
    void setAsideDamaged(const QString &path);
    void persistDamagedNotice();
    void mergeStrandedSharedFile(qint64 tenant);
    bool mergeAttachedSharedStore(qint64 tenant, OfflineSharedStoreMerge &merge);
    // The steps of the merge.
    struct SharedMergeIds;
    std::optional<QList<OfflineOrderRow>> sharedOrdersToTake(qint64 tenant);
    QMap<qint64, qint64> takeSharedPayees();
    QMap<qint64, qint64> takeSharedLocalRows(const QString &table, const QString &idColumn, const QString &sequence,
                                             const QStringList &columns,
                                             const QMap<QString, QMap<qint64, qint64>> &remaps);
    void takeSharedOrders(const QList<OfflineOrderRow> &incoming, SharedMergeIds &ids, OfflineSharedStoreMerge &merge);
    std::optional<QString> sharedMeta(const QString &key);
    void takeSharedOverrides(const QMap<qint64, qint64> &materialIds);
    void takeSharedDraft(const SharedMergeIds &ids);
    void recordSharedMerge(const OfflineSharedStoreMerge &merge);
    // A local id's move (material, supplier or payee) in the saved purchase draft.
    void rewriteDraftIds(const QString &kind, qint64 oldId, qint64 newId);
    void moveMaterialPriceOverrides(qint64 oldId, qint64 newId);
    void migrate();
    void recoverInterruptedUploads();
    QSqlQuery prepare(const QString &sql);
    void exec(QSqlQuery &query);
    void execSql(const QString &sql);
    // A local row whose id is already the service's: the update (with the
    // service id and the row id to bind, both this id) marks it synced.
    void markSyncedInPlace(const QString &update, qint64 id);
    // A row made on this computer as a rekey writes it again: its columns but
    // the id and the sync bookkeeping, their values, and the row's own uuid.
    struct LocalRowCopy {
        QStringList columns;
        QVariantList values;
        std::optional<QString> localUuid;
    };
    // Moves a row made on this computer to the service's id in one
    // transaction. A row already under that id is only marked synced; else the
    // row read is written again under the service's id with the uuid it keeps
    // (the one given, else its own, else a new one), and the orders waiting for
    // upload that name it follow. True when a row moved to a new id.
    bool rekeyLocalRow(const QString &table, const QString &idColumn, qint64 localId,
                       const std::optional<QString> &uuid, qint64 serverId,
                       const std::function<std::optional<LocalRowCopy>()> &readRow,
                       void (OfflineDatabase::*rewriteOrders)(qint64, const QString &, qint64));
    qint64 nextSequence(const QString &key, int step);
    QString syncKey(const QString &table, const QString &idColumn, qint64 id);
    void rewriteOrderPayeeIds(qint64 oldId, qint64 newId, bool complete);
    void rewriteMaterialIdsInOrders(qint64 oldId, const QString &uuid, qint64 newId);
    void rewriteSupplierIdsInOrders(qint64 oldId, const QString &uuid, qint64 newId);

    QString m_connectionName;
    QString m_path;
    std::optional<qint64> m_tenant;
    bool m_open = false;
    int m_transactionDepth = 0;
    bool m_readOnly = false;
    std::set<QString> m_checkedPaths;
    // Damaged files set aside in this run not yet written to a store.
    QStringList m_damagedFiles;
    // The places that showed the notice while it could not be stored (read-only).
    std::set<OfflineStoreNoticePlace> m_damagedShownUnstored;
};

}  // namespace qv
