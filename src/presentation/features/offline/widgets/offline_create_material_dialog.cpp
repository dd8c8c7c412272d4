#include "presentation/features/offline/widgets/offline_create_material_dialog.h"

namespace qv {

QCoro::Task<std::optional<OfflineMaterialRow>> showOfflineCreateMaterialDialog(QWidget *) { co_return std::nullopt; }

}  // namespace qv
