#pragma once

// The catalogue copy: every download first, then one transaction that writes
// price tables, assignments, suppliers, materials, the emergency prices again
// and the copy's time. A download that fails or gets no answer ends the copy
// with its error and leaves what is stored as it was.
#include "domain/entities/user_account.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/storage/offline_database_models.h"

#include <QDateTime>

#include <optional>

namespace qv {

class OfflinePriceTableService;
struct ContactSummary;

struct OfflineCatalogSnapshotResult {
    int supplierCount = 0;
    int materialCount = 0;
    int pagamentoCount = 0;
    bool pagamentosKept = false;
    QDateTime updatedAt;
};

class OfflineCatalogSnapshotService {
public:
    explicit OfflineCatalogSnapshotService(SalesLocalDataSource dataSource = {});

    QCoro::Task<OfflineCatalogSnapshotResult> refreshCatalog(std::optional<UserAccount> user);

    static QList<OfflineSupplierRow> buildSupplierRows(const QList<ContactSummary> &clients,
                                                       const OfflinePriceTableService &priceTables, bool *sawUnknown);

private:
    QCoro::Task<std::optional<qint64>> resolveUnknownSupplierId();

    SalesLocalDataSource m_dataSource;
};

}  // namespace qv
