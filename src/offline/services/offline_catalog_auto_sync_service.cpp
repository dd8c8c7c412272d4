/*
 * Decides when the offline catalogue copy is renewed without the user asking. A login prepares the
 * offline password, tries a copy at once and then starts an hourly timer; both paths end in
 * maybeSyncNow, which compares the age of the last copy with the limit and hands the download to
 * OfflineCatalogSnapshotService. The static methods share one SyncState, so the running flag and
 * the remembered user hold across logins and timer ticks. Failures of the password step and of the
 * copy are logged here instead of reaching the caller.
 */
#include "offline/services/offline_catalog_auto_sync_service.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "offline/services/offline_catalog_snapshot_service.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"

#include <memory>

namespace qv {
namespace {

struct SyncState {
    std::optional<UserAccount> user;
    int logins = 0;
    int copies = 0;
    bool running = false;
    bool shellOpen = false;
    std::unique_ptr<ClockTimer> timer;
};

SyncState &autoSyncState() { return AppScope::root().get<SyncState>(); }

const Logger &autoSyncLog() {
    static const Logger logger(QStringLiteral("OfflineCatalogAutoSync"));
    return logger;
}

// Missing, blank or unreadable text gives no time, which maybeSyncNow treats as if no automatic
// copy had been made.
std::optional<QDateTime> autoSyncParsed(const std::optional<QString> &text) {
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QDateTime time = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

}  // namespace

QCoro::Task<> OfflineCatalogAutoSyncService::onAuthenticatedOnline(std::optional<UserAccount> user) {
    // Counted before the shell check, so a login during an open offline shell still shows in
    // loginCount, though it stores no user and starts no timer.
    ++autoSyncState().logins;
    if (autoSyncState().shellOpen) {
        co_return;
    }
    if (user) {
        autoSyncState().user = std::move(user);
    }
    // The configured default offline password is stored at the first login
    // (nothing happens without a configured default); a password the secure
    // store lost may be set again from now on.
    try {
        auto preparing = OfflinePasswordStore::prepareAfterOnlineLogin();
        co_await std::move(preparing);
    } catch (...) {
        autoSyncLog().warning(QStringLiteral("Falha ao preparar a senha offline padrao."),
                              describeException(std::current_exception()));
    }
    auto awaiting0 = maybeSyncNow(QStringLiteral("login"), autoSyncState().user);
    co_await std::move(awaiting0);
    SyncState &s = autoSyncState();
    // Created once and kept: later logins find the timer set and do not connect a second one. Its
    // first hour starts after the login's own copy attempt has ended.
    if (!s.timer) {
        s.timer = std::make_unique<ClockTimer>();
        s.timer->setInterval(std::chrono::seconds(3600));
        QObject::connect(s.timer.get(), &ClockTimer::timeout, [] {
            spawn(OfflineCatalogAutoSyncService::maybeSyncNow(QStringLiteral("timer"), autoSyncState().user));
        });
        s.timer->start();
    }
}

QCoro::Task<> OfflineCatalogAutoSyncService::maybeSyncNow(QString reason, std::optional<UserAccount> user) {
    if (autoSyncState().shellOpen || autoSyncState().running) {
        co_return;
    }
    // No co_await stands between the check above and this line, so two calls on one thread cannot
    // both pass. Each way out below must clear the flag, or no later copy would start.
    autoSyncState().running = true;
    try {
        OfflineDatabase &db = OfflineDatabase::instance();
        std::optional<QDateTime> last = db.catalogUpdatedAt();
        const std::optional<QDateTime> autoAt = autoSyncParsed(db.getMeta(QStringLiteral("catalog_auto_sync_last_at")));
        // The later of the two times counts, so a copy made outside this service also postpones
        // the automatic one.
        if (autoAt && (!last || *autoAt > *last)) {
            last = autoAt;
        }
        const QDateTime from = last.value_or(QDateTime::fromSecsSinceEpoch(0));
        // With a limit of 43200 seconds, a copy aged 43199 is left alone and one aged 43200 is
        // renewed. Without a known time the count runs from 1970, so a copy is due.
        if (from.secsTo(Clock::current().now()) < kMaxAgeSecs) {
            autoSyncState().running = false;
            co_return;
        }
        autoSyncLog().info(QStringLiteral("Sync automatico do catalogo offline (") + reason + QStringLiteral(")..."));
        ++autoSyncState().copies;
        OfflineCatalogSnapshotService service{SalesLocalDataSource()};
        auto awaiting1 = service.refreshCatalog(user ? user : autoSyncState().user);
        co_await std::move(awaiting1);
        // Written only after the whole refresh succeeded; a failed one leaves the previous time in
        // place.
        OfflineDatabase::instance().setMeta(QStringLiteral("catalog_auto_sync_last_at"),
                                            Clock::current().now().toString(Qt::ISODateWithMs));
        autoSyncLog().info(QStringLiteral("Catalogo offline atualizado automaticamente."));
    } catch (...) {
        autoSyncLog().warning(QStringLiteral("Falha no sync automatico do catalogo: ") + describeException(std::current_exception()),
                      describeException(std::current_exception()));
    }
    autoSyncState().running = false;
}

// Refers to the shared state itself, so a later login changes what a kept reference shows.
const std::optional<UserAccount> &OfflineCatalogAutoSyncService::lastUser() { return autoSyncState().user; }

int OfflineCatalogAutoSyncService::loginCount() { return autoSyncState().logins; }

int OfflineCatalogAutoSyncService::copyCount() { return autoSyncState().copies; }

bool OfflineCatalogAutoSyncService::running() { return autoSyncState().running; }

bool OfflineCatalogAutoSyncService::timerStarted() { return autoSyncState().timer != nullptr; }

bool OfflineCatalogAutoSyncService::offlineShellOpen() { return autoSyncState().shellOpen; }

void OfflineCatalogAutoSyncService::setOfflineShellOpen(bool open) { autoSyncState().shellOpen = open; }

}  // namespace qv
