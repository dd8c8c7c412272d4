#pragma once

#include "offline/storage/offline_database_models.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// "Novo fornecedor (offline)": registers a supplier on this computer; completes
// with the new row, or none when the operator cancels.
QCoro::Task<std::optional<OfflineSupplierRow>> showOfflineCreateSupplierDialog(QWidget *parent);

}  // namespace qv
