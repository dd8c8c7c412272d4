#include "presentation/features/offline/widgets/offline_create_supplier_dialog.h"

namespace qv {

QCoro::Task<std::optional<OfflineSupplierRow>> showOfflineCreateSupplierDialog(QWidget *) { co_return std::nullopt; }

}  // namespace qv
