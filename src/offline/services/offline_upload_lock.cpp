/*
 * Serialises uploads by key through one table of busy keys, which the root scope shares. Acquiring
 * waits until the key is absent, inserts it and returns a guard whose destruction removes the key
 * and wakes the waiters.
 */
#include "offline/services/offline_upload_lock.h"

#include "core/state/app_scope.h"

#include <qcoro/qcorosignal.h>

namespace qv {

OfflineUploadGuard::OfflineUploadGuard(std::shared_ptr<OfflineUploadLockTable> table, QString key)
    : m_table(std::move(table)), m_key(std::move(key)) {}

OfflineUploadGuard::OfflineUploadGuard(OfflineUploadGuard &&other) noexcept
    : m_table(std::move(other.m_table)), m_key(std::move(other.m_key)) {
    other.m_table.reset();
}

OfflineUploadGuard &OfflineUploadGuard::operator=(OfflineUploadGuard &&other) noexcept {
    if (this != &other) {
        // The key held so far is freed first; overwritten instead, it would stay busy and block
        // its waiters.
        release();
        m_table = std::move(other.m_table);
        m_key = std::move(other.m_key);
        other.m_table.reset();
    }
    return *this;
}

OfflineUploadGuard::~OfflineUploadGuard() { release(); }

void OfflineUploadGuard::release() {
    if (m_table) {
        // The key goes before the signal, because a woken waiter tests the busy set again.
        m_table->busy.remove(m_key);
        Q_EMIT m_table->released();
        m_table.reset();
    }
}

QCoro::Task<OfflineUploadGuard> acquireOfflineUpload(QString key) {
    std::shared_ptr<OfflineUploadLockTable> table = AppScope::root().share<OfflineUploadLockTable>();
    // The signal names no key and may wake several waiters, so each one checks again. Nothing
    // suspends between the last check and the insert.
    while (table->busy.contains(key)) {
        co_await qCoro(table.get(), &OfflineUploadLockTable::released);
    }
    table->busy.insert(key);
    co_return OfflineUploadGuard(table, key);
}

bool offlineUploadRunning(const QString &key) {
    return AppScope::root().get<OfflineUploadLockTable>().busy.contains(key);
}

}  // namespace qv
