#pragma once

// Materials and suppliers made on this computer: creation, the search for the
// same record on the service, their upload or link (each creating upload
// carries one idempotency key stored with the record, and a second upload of
// a record while one runs waits for it), and the check that an order names
// service records only.
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/models/offline_sync_error.h"
#include "offline/storage/offline_database_models.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace qv {

struct MaterialItem;
struct ContactSummary;

struct OfflineCatalogMatchResult {
    bool found = false;
    std::optional<qint64> matchedId;
    std::optional<QString> matchType;  // "codigo", "documento" or "nome"
    QList<QJsonObject> candidates;
    // Only an exact match links without the user's choice.
    bool linksByItself() const { return found && matchType && *matchType != u"nome"; }
};

class OfflineCatalogEntityService {
public:
    explicit OfflineCatalogEntityService(SalesLocalDataSource dataSource = {});

    static bool canCreateMaterialOffline();
    OfflineMaterialRow createLocalMaterial(const QString &category, const QString &code, const QString &name,
                                           const QString &unit, double purchasePrice, double salePrice);
    QCoro::Task<OfflineCatalogMatchResult> findOnlineMaterialMatches(OfflineMaterialRow row);
    QCoro::Task<qint64> pushMaterialToServer(OfflineMaterialRow row, bool forceCreateDespiteMatches = false);
    qint64 linkMaterialToExisting(const OfflineMaterialRow &row, qint64 id);
    // Whether the operator may register a supplier here: the "clientes.cadastrar"
    // right, or any user while no rights are loaded.
    static bool canCreateClientOffline();
    // Checks the right and the name, then writes the supplier under the next
    // local id (drawn in the insert's own transaction): name, code and document
    // trimmed, empty texts kept empty, no payee and no price table.
    OfflineSupplierRow createLocalSupplier(const QString &name, const QString &code, const QString &document);
    QCoro::Task<OfflineCatalogMatchResult> findOnlineSupplierMatches(OfflineSupplierRow row);
    QCoro::Task<qint64> pushSupplierToServer(OfflineSupplierRow row, bool forceCreateDespiteMatches = false);
    qint64 linkSupplierToExisting(const OfflineSupplierRow &row, qint64 id);
    // Raises when the order still names a supplier or material made only here.
    static void ensureOrderCatalogResolved(const OfflineOrderRow &order);

    static QJsonObject materialToMap(const MaterialItem &material);
    static QJsonObject contactToMap(const ContactSummary &contact);

private:
    QCoro::Task<qint64> pushMaterial(OfflineMaterialRow row, bool force);
    QCoro::Task<qint64> pushSupplier(OfflineSupplierRow row, bool force);
    QCoro::Task<std::optional<qint64>> resolveCreatedMaterialId(OfflineMaterialRow row);
    QCoro::Task<std::optional<qint64>> resolveCreatedSupplierId(OfflineSupplierRow row);

    SalesLocalDataSource m_dataSource;
};

}  // namespace qv
