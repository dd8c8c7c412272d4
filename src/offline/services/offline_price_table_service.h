#pragma once

// The offline copy of the price tables and their assignments, the table of a
// supplier and a material's purchase price in a table, and the emergency
// purchase prices set while offline with their later upload.
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/storage/offline_database_models.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace qv {

// Raised by every change of the stored offline price data.
int offlinePriceRevision();
void bumpOfflinePriceRevision();

using OfflinePriceTables = QMap<QString, QMap<QString, double>>;

class OfflinePriceTableService {
public:
    static inline const QString kTablesKey = QStringLiteral("offline_price_tables_v1");
    static inline const QString kAssignmentsKey = QStringLiteral("offline_price_assignments_v1");

    explicit OfflinePriceTableService(SalesLocalDataSource dataSource = {});

    void ensureLoaded();
    void reloadFromMeta();
    // Downloads tables and assignments and stores them.
    QCoro::Task<> refreshFromServer();

    QString resolveTableForKeys(const std::optional<QString> &code, qint64 id, const std::optional<QString> &name,
                                const std::optional<QString> &storedTableName = std::nullopt) const;
    QString resolveTableForSupplier(const OfflineSupplierRow &supplier) const;
    double resolvePurchaseUnitPrice(const OfflineMaterialRow &material, const std::optional<QString> &tableName) const;

    const OfflinePriceTables &tables() const { return m_tables; }
    const QMap<QString, QString> &assignments() const { return m_assignments; }
    void setTables(OfflinePriceTables tables) { m_tables = std::move(tables); }
    void setAssignments(QMap<QString, QString> assignments) { m_assignments = std::move(assignments); }

    // The map of a table name (exact, default-table names, or case-insensitive); none when no table matches.
    static std::optional<QMap<QString, double>> priceTableMapForName(const OfflinePriceTables &tables,
                                                                     const QString &name);
    static OfflinePriceTables decodeTables(const QJsonObject &object);
    static QJsonObject encodeTables(const OfflinePriceTables &tables);
    static QMap<QString, QString> decodeAssignments(const QJsonObject &object);
    static QJsonObject encodeAssignments(const QMap<QString, QString> &assignments);
    // Trimmed keys and tables, each key also in lower case; blank tables dropped.
    static QMap<QString, QString> normalizeAssignments(const QMap<QString, QString> &downloaded);

private:
    SalesLocalDataSource m_dataSource;
    OfflinePriceTables m_tables;
    QMap<QString, QString> m_assignments;
    bool m_loaded = false;
    int m_loadedRevision = -1;
};

struct OfflinePurchasePriceOverride {
    qint64 materialId = 0;
    QString tableName;
    double price = 0;
    QDateTime updatedAt;
    std::optional<QString> code;
    std::optional<QString> name;

    QString storageKey() const;
    bool isPadrao() const;
    QJsonObject toJson() const;
    static std::optional<OfflinePurchasePriceOverride> fromJson(const QJsonObject &map);
};

struct OfflinePurchasePriceSyncResult {
    int sent = 0;
    int failed = 0;
    int skippedLocal = 0;
    bool operator==(const OfflinePurchasePriceSyncResult &) const = default;
};

class OfflinePurchasePriceOverrideService {
public:
    static inline const QString kOverridesKey = QStringLiteral("offline_purchase_price_overrides_v1");

    explicit OfflinePurchasePriceOverrideService(SalesLocalDataSource dataSource = {});

    void setOverride(const OfflineMaterialRow &material, const QString &tableName, double price);
    void reapplyAll();
    QList<OfflinePurchasePriceOverride> listPending() const;
    int countPending() const;
    QCoro::Task<OfflinePurchasePriceSyncResult> pushPendingToServer();
    void clearAll();

    // The overrides by storage key, in stored order.
    static QList<OfflinePurchasePriceOverride> loadStored();
    // Applies the overrides to downloaded data: named tables in `tables`, and
    // default-table prices returned by material id.
    static QMap<qint64, double> applyTo(const QList<OfflinePurchasePriceOverride> &overrides,
                                        OfflinePriceTables &tables);

private:
    static void saveStored(const QList<OfflinePurchasePriceOverride> &overrides);
    void applyOne(const OfflinePurchasePriceOverride &override);

    SalesLocalDataSource m_dataSource;
};

}  // namespace qv
