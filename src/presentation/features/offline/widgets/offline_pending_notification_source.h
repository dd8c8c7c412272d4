#pragma once

// The offline records waiting for upload as the notification bell reads
// them: the two counts from the offline store, and its two sync screens.
#include "presentation/widgets/notifications/notification_sources.h"

namespace qv {

class OfflineStorePendingSource : public OfflinePendingSource {
public:
    QCoro::Task<int> countPendingSync() override;
    QCoro::Task<int> countPendingPagamentoSync() override;

protected:
    QWidget *createOrdersSyncScreen() override;
    QWidget *createPagamentosSyncScreen() override;
};

}  // namespace qv
