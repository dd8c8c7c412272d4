#include "presentation/features/offline/offline_access_launcher.h"

#include "core/storage/secure_store.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/routing/router.h"

#include <QPointer>
#include <QWidget>

namespace qv {

bool OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind kind) {
    return kind == ConnectivityKind::noInternet || kind == ConnectivityKind::serverUnavailable;
}

QCoro::Task<> OfflineAccessLauncher::promptAndEnter(QWidget *context, std::function<void(const QString &)> onMessage,
                                                    Navigate navigate) {
    QPointer<QWidget> screen(context);
    if (!screen) {
        co_return;
    }
    const auto tell = [&onMessage](const QString &text) {
        if (onMessage) {
            onMessage(text);
        }
    };
    const std::optional<QString> fallback = OfflinePasswordStore::defaultOfflinePassword();
    bool stored = false;
    try {
        stored = OfflinePasswordStore::hasPassword();
    } catch (const SecureStoreError &) {
        tell(kStoreUnreadable);
        co_return;
    }
    const bool creating = !stored && !fallback;

    auto asking = showOfflinePasswordDialog(
        screen.data(), creating ? OfflinePasswordDialogMode::create : OfflinePasswordDialogMode::enter,
        fallback.has_value());
    const std::optional<QString> typed = co_await std::move(asking);
    if (!typed || !screen) {
        co_return;
    }

    try {
        if (creating) {
            auto storing = OfflinePasswordStore::setPassword(*typed);
            co_await std::move(storing);
        } else {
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

    if (!screen) {
        co_return;
    }
    if (navigate) {
        navigate(kOfflineLocation);
    } else if (Router *router = Router::of(screen.data())) {
        router->go(kOfflineLocation);
    }
}

QCoro::Task<> OfflinePostLoginSyncPrompt::showIfNeeded(QWidget *context) {
    Q_UNUSED(context);
    co_return;
}

}  // namespace qv
