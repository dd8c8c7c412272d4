#pragma once

// Sends one order stored offline to the service as an ordinary purchase, with
// its uuid as offline identifier, request id and idempotency key on every
// attempt, and records the outcome in its row.
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/models/offline_sync_error.h"
#include "offline/storage/offline_database_models.h"

#include <QStringList>

#include <optional>

namespace qv {

struct OfflineSyncOptions {
    bool sendWithoutPayment = false;
    std::optional<qint64> pagamentoId;
};

struct OfflineSyncProgress {
    bool success = false;
    std::optional<qint64> serverOrderNumber;
    std::optional<QString> message;
    std::optional<OfflineSyncErrorInfo> errorInfo;
    // Refused for the whole session (the consolidated view, or a file bound
    // to another tenant): no order can be sent now, and nothing was written.
    bool blockedForSession = false;
};

struct OfflineOrderValidation {
    QStringList errors;
    QStringList warnings;
    bool isValid() const { return errors.isEmpty(); }
};

class OfflineOrdersSyncService {
public:
    explicit OfflineOrdersSyncService(SalesLocalDataSource dataSource = {});

    // A second call for an order being sent waits for the first one.
    QCoro::Task<OfflineSyncProgress> syncOne(QString uuid, OfflineSyncOptions options = {});
    static OfflineOrderValidation validateOrder(const OfflineOrderRow &row);
    QList<OfflineOrderRow> listPending();
    QList<OfflineOrderRow> listFailed();
    QList<OfflineOrderRow> listAwaitingSync();
    bool dismissOrder(const QString &uuid);

private:
    QCoro::Task<OfflineSyncProgress> attempt(QString uuid, OfflineSyncOptions options);
    QCoro::Task<qint64> send(OfflineOrderRow row, OfflineSyncOptions options);

    SalesLocalDataSource m_dataSource;
};

}  // namespace qv
