#pragma once

// The rules of the emergency purchase prices screen and of the prices upload
// screen, apart from their widgets: ordering the table names, searching the
// materials, and the texts of the rows and of an upload. A typed price is read
// by readOfflinePrice, as everywhere in the offline mode.
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database_models.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The table names of the copy: default-table names first, the rest in plain
// text order, and "Padrão" at the front unless the list holds that exact text.
QStringList offlineEmergencyTableNames(const OfflinePriceTables &tables);

// The materials whose lower-cased name or code contains the trimmed, lower-cased
// search, or whose id in decimal does, in list order; all for an empty search.
QList<OfflineMaterialRow> filterOfflineEmergencyMaterials(const QList<OfflineMaterialRow> &materials,
                                                          const QString &search);

// The pending emergency prices by storage key (material id, "|", table name
// normalised).
QMap<QString, double> offlineEmergencyPendingPrices(const QList<OfflinePurchasePriceOverride> &pending);
// The storage key of a material in a table.
QString offlineEmergencyPriceKey(qint64 materialId, const QString &tableName);

// The subtitle of a material's row: code, " · ", unit, and " · alterado
// localmente" when it has a pending price in the selected table.
QString offlineEmergencyMaterialSubtitle(const OfflineMaterialRow &material, bool pendingInTable);

// A pending price's row on the upload screen.
QString offlinePendingPriceTitle(const OfflinePurchasePriceOverride &price);
QString offlinePendingPriceSubtitle(const OfflinePurchasePriceOverride &price);

// What an upload reports: the counts above 0 joined by " · ", or "Nada a enviar.".
QString offlinePriceSyncMessage(const OfflinePurchasePriceSyncResult &result);

}  // namespace qv
