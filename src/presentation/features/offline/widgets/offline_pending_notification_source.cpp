#include "presentation/features/offline/widgets/offline_pending_notification_source.h"

#include "offline/storage/offline_database.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"

namespace qv {

QCoro::Task<int> OfflineStorePendingSource::countPendingSync() {
    co_return OfflineDatabase::instance().countPendingSync();
}

QCoro::Task<int> OfflineStorePendingSource::countPendingPagamentoSync() {
    co_return OfflineDatabase::instance().countPendingPagamentoSync();
}

QWidget *OfflineStorePendingSource::createOrdersSyncScreen() { return new OfflineOrdersSyncScreen; }

QWidget *OfflineStorePendingSource::createPagamentosSyncScreen() { return new OfflinePagamentosSyncScreen; }

}  // namespace qv
