#include "presentation/features/offline/offline_access_launcher.h"

#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QPointer>
#include <QWidget>

namespace qv {

bool OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind kind) {
    return kind == ConnectivityKind::noInternet || kind == ConnectivityKind::serverUnavailable;
}

bool OfflineAccessLauncher::isOfflineEntryConfigured() { return false; }

QCoro::Task<> OfflineAccessLauncher::promptAndEnter(QWidget *context,
                                                    std::function<void(const QString &)> onMessage) {
    Q_UNUSED(onMessage);
    QPointer<QWidget> screen(context);
    if (!screen) {
        co_return;
    }
    QuarvDialogOptions options;
    options.message = kUnavailableMessage;
    options.barrierDismissible = false;
    auto dialog = showQuarvDialog(screen.data(), kUnavailableTitle, QuarvDialogType::info, std::move(options));
    co_await std::move(dialog);
}

QCoro::Task<> OfflinePostLoginSyncPrompt::showIfNeeded(QWidget *context) {
    Q_UNUSED(context);
    co_return;
}

}  // namespace qv
