/*
 * Controls entry to the offline mode and the upload offer that follows an online login. Both flows
 * are coroutines tied to a screen: they hold it through a QPointer and check it again after a
 * dialog closes, since it may be destroyed while they wait. The entry flow settles the password
 * before it shows store notices and navigates. The login flow counts the waiting records first,
 * then shows notices, then asks about the upload.
 */
#include "presentation/features/offline/offline_access_launcher.h"

#include "core/async/guarded.h"
#include "core/logging/logger.h"
#include "core/storage/secure_store.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/state/offline_orders_sync_format.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/features/offline/widgets/offline_pending_notification_source.h"
#include "presentation/features/offline/widgets/offline_store_notices.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace qv {

bool OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind kind) {
    return kind == ConnectivityKind::noInternet || kind == ConnectivityKind::serverUnavailable;
}

// Bundles the rule and both flows as callables, so the entry screens can use them through the
// hooks alone. The lambdas only forward their arguments and return the task for the caller to
// await.
OfflineEntryHooks OfflineAccessLauncher::entryHooks() {
    OfflineEntryHooks hooks;
    hooks.offersEntryFor = &OfflineAccessLauncher::shouldOfferOfflineEntry;
    hooks.enter = [](QWidget *context, OfflineEntryHooks::OnMessage onMessage, OfflineEntryHooks::Navigate navigate) {
        return promptAndEnter(context, std::move(onMessage), std::move(navigate));
    };
    hooks.afterOnlineLogin = [](QWidget *context) { return OfflinePostLoginSyncPrompt::showIfNeeded(context); };
    return hooks;
}

QCoro::Task<> OfflineAccessLauncher::promptAndEnter(QWidget *context, std::function<void(const QString &)> onMessage,
                                                    Navigate navigate) {
    QPointer<QWidget> screen(context);
    if (!screen) {
        co_return;
    }
    // Capturing onMessage by reference works across the awaits because the coroutine keeps its own
    // copy of the parameter until it ends. An empty callback makes a refusal silent.
    const auto tell = [&onMessage](const QString &text) {
        if (onMessage) {
            onMessage(text);
        }
    };
    const std::optional<QString> fallback = OfflinePasswordStore::defaultOfflinePassword();
    bool stored = false;
    // Both store queries run before any dialog, so an unreadable secure store is reported without
    // asking the user to type a password first.
    try {
        stored = OfflinePasswordStore::hasPassword();
        // The store lost the password this computer had: no new one (nor the
        // default) without an online login first.
        if (!stored && OfflinePasswordStore::needsOnlineLoginForNewPassword()) {
            tell(OfflinePasswordStore::kOnlineLoginNeededMessage);
            co_return;
        }
    } catch (const SecureStoreError &) {
        tell(kStoreUnreadable);
        co_return;
    }
    // A new password is asked for only when there is neither a stored nor a default one. With a
    // default and nothing stored, the dialog opens in enter mode and the typed text is checked
    // further down.
    const bool creating = !stored && !fallback;

    auto asking = showOfflinePasswordDialog(
        screen.data(), creating ? OfflinePasswordDialogMode::create : OfflinePasswordDialogMode::enter,
        fallback.has_value());
    const std::optional<QString> typed = co_await std::move(asking);
    // No text means the dialog was cancelled. The screen is tested too because it may have gone
    // while the dialog was open.
    if (!typed || !screen) {
        co_return;
    }

    try {
        if (creating) {
            auto storing = OfflinePasswordStore::setPassword(*typed);
            co_await std::move(storing);
        } else {
            // This runs before the check because the branch is also reached with nothing stored,
            // when only a default password is configured.
            auto preparing = OfflinePasswordStore::ensureDefaultPasswordIfMissing();
            co_await std::move(preparing);
            auto checking = OfflinePasswordStore::verify(*typed);
            const bool accepted = co_await std::move(checking);
            if (!accepted) {
                tell(kWrongPassword);
                co_return;
            }
        }
    } catch (const OfflinePasswordError &error) {
        tell(error.message());
        co_return;
    } catch (const SecureStoreError &) {
        tell(kStoreUnreadable);
        co_return;
    }

    // The damage notice waits until the password was accepted or created, so a refused attempt
    // never gets this far. Awaiting it can outlive the screen, hence the new test before
    // navigating.
    auto tellingDamage = showOfflineStoreDamageNotice(screen.data(), OfflineStoreNoticePlace::offlineEntry);
    co_await std::move(tellingDamage);
    if (!screen) {
        co_return;
    }
    // A navigate callback takes priority over the router. With neither available the flow ends
    // without moving to another screen.
    if (navigate) {
        navigate(kOfflineLocation);
    } else if (Router *router = Router::of(screen.data())) {
        router->go(kOfflineLocation);
    }
}

namespace {

// Whether this computer holds an offline store the session would open: its
// tenant's file, or the shared one that the opening adopts.
bool offlineStoreMayHoldRecords() {
    // A store that is already open settles the answer; otherwise only file existence is checked,
    // the shared file before the tenant's. With no bound tenant and no shared file the answer is
    // no.
    if (!OfflineDatabase::instance().currentPath().isEmpty()) {
        return true;
    }
    if (QFileInfo::exists(OfflineDatabase::sharedFilePath())) {
        return true;
    }
    const std::optional<qint64> tenant = OfflineDatabase::resolveBoundTenantId();
    return tenant && QFileInfo::exists(OfflineDatabase::tenantFilePath(*tenant));
}

}  // namespace

QCoro::Task<> OfflinePostLoginSyncPrompt::showIfNeeded(QWidget *context) {
    const QPointer<QWidget> screen(context);
    if (!screen || !offlineStoreMayHoldRecords()) {
        co_return;
    }
    OfflineStorePendingSource store;
    int orders = 0;
    int payees = 0;
    // Counting comes before any dialog, so a failure here ends the prompt with a log entry and the
    // user sees nothing.
    try {
        auto countingOrders = store.countPendingSync();
        orders = co_await std::move(countingOrders);
        auto countingPayees = store.countPendingPagamentoSync();
        payees = co_await std::move(countingPayees);
    } catch (...) {
        // An unreadable store never holds up the login; the bell and the
        // offline settings tell about it.
        Logger(QStringLiteral("OfflinePostLoginSyncPrompt"))
            .warning(QStringLiteral("contagem offline ilegível"), describeException(std::current_exception()));
        co_return;
    }
    auto tellingDamage = showOfflineStoreDamageNotice(screen.data(), OfflineStoreNoticePlace::onlineLogin);
    co_await std::move(tellingDamage);
    if (!screen) {
        co_return;
    }
    // A merge is told either way: in a notice of its own when nothing waits for upload, or as the
    // first paragraph of the upload question.
    const std::optional<OfflineSharedStoreMerge> merged = takeOfflineSharedStoreMerge();
    const QString mergeSentence = merged ? offlineSharedMergeSentence(merged->orders) : QString();
    if (orders <= 0 && payees <= 0) {
        auto tellingMerge = showOfflineSharedMergeNotice(screen.data(), mergeSentence);
        co_await std::move(tellingMerge);
        co_return;
    }
    const QString question = offlinePendingUploadMessage(orders, payees);
    auto asking = guarded(screen.data(),
                          showConfirmActionDialog(screen.data(), QStringLiteral("Dados offline para enviar"),
                                                  mergeSentence.isEmpty() ? question : mergeSentence + QStringLiteral("\n\n") + question,
                                                  QStringLiteral("Enviar agora"), {.cancelLabel = QStringLiteral("Depois")}));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // A missing answer counts as a no. The screen must also still be visible, because the user may
    // have moved on without it being destroyed.
    if (!confirmed || !*confirmed || !screen || !screen->isVisible()) {
        co_return;
    }
    if (payees > 0) {
        auto opening = store.openPagamentosSyncScreen(screen.data());
        co_await std::move(opening);
    }
    // The screen is tested again because the payees screen may have been open for a while. With 0
    // payees and 3 orders, the first step is skipped and the orders screen opens directly.
    if (orders > 0 && screen && screen->isVisible()) {
        auto opening = store.openOrdersSyncScreen(screen.data());
        co_await std::move(opening);
    }
}

}  // namespace qv
