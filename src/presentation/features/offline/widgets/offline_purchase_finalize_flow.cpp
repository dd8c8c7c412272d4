#include "presentation/features/offline/widgets/offline_purchase_finalize_flow.h"

namespace qv {

QCoro::Task<OfflinePurchaseFinalizeOutcome> finalizeOfflinePurchase(QWidget *parent, OfflinePurchaseFinalizeInput input) {
    Q_UNUSED(parent);
    Q_UNUSED(input);
    co_return OfflinePurchaseFinalizeOutcome{};
}

}  // namespace qv
