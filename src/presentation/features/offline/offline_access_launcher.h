#pragma once

#include "core/network/connectivity_diagnostic.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// The way into the offline mode from the start and login screens.
//
// The offline mode itself (its password, its local copy of the materials and
// its shell) is not part of this build yet: entry is never configured, and
// asking to enter only tells the user so.
class OfflineAccessLauncher {
public:
    static inline const QString kUnavailableTitle = QStringLiteral("Modo offline");
    static inline const QString kUnavailableMessage =
        QStringLiteral("O modo offline ainda não está disponível nesta versão do Quarvex_.");

    // Whether the screens offer the offline entry for a connectivity failure:
    // no internet or the service down.
    static bool shouldOfferOfflineEntry(ConnectivityKind kind);

    // Whether this computer can enter the offline mode at all.
    static bool isOfflineEntryConfigured();

    // Asks for what the offline mode needs and enters it; every message for the
    // user goes through onMessage. Never throws for these cases.
    static QCoro::Task<> promptAndEnter(QWidget *context, std::function<void(const QString &)> onMessage);
};

// After an online login: offers to upload work done offline.
class OfflinePostLoginSyncPrompt {
public:
    // Completes at once while nothing can have been recorded offline.
    static QCoro::Task<> showIfNeeded(QWidget *context);
};

}  // namespace qv
