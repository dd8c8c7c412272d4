#pragma once

#include "offline/storage/offline_database_models.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// "Novo material (offline)": registers a material on this computer; completes
// with the new row, or none when the user cancels. The caller checks
// OfflineCatalogEntityService::canCreateMaterialOffline() first.
QCoro::Task<std::optional<OfflineMaterialRow>> showOfflineCreateMaterialDialog(QWidget *parent);

}  // namespace qv
