#include "presentation/features/offline/widgets/offline_batch_insert_dialog.h"

namespace qv {

QCoro::Task<std::optional<QList<OfflineBatchInsertLine>>> showOfflineBatchInsertDialog(QWidget *,
                                                                                       OfflineBatchInsertRequest) {
    co_return std::nullopt;
}

}  // namespace qv
