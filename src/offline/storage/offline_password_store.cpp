#include "offline/storage/offline_password_store.h"

namespace qv {

std::optional<QString> OfflinePasswordStore::defaultOfflinePassword() { return std::nullopt; }
void OfflinePasswordStore::overrideDefaultOfflinePassword(std::optional<std::optional<QString>>) {}
bool OfflinePasswordStore::hasPassword() { return false; }
QCoro::Task<> OfflinePasswordStore::ensureDefaultPasswordIfMissing() { co_return; }
QCoro::Task<> OfflinePasswordStore::setPassword(QString) { co_return; }
QCoro::Task<bool> OfflinePasswordStore::verify(QString) { co_return false; }
void OfflinePasswordStore::registerFailedAttempt() {}
bool OfflinePasswordStore::isLocked() { return false; }
void OfflinePasswordStore::clearLock() {}
int OfflinePasswordStore::failedAttempts() { return 0; }
QString OfflinePasswordStore::hashNow(const QString &) { return {}; }
bool OfflinePasswordStore::checkNow(const QString &, const QString &) { return false; }

}  // namespace qv
