#pragma once

#include "core/network/connectivity_diagnostic.h"
#include "presentation/navigation/offline_entry_hooks.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// The way into the offline mode from the start screen, the login screen and
// the degraded-connection overlay.
class OfflineAccessLauncher {
public:
    static inline const QString kOfflineLocation = QStringLiteral("/offline");
    static inline const QString kWrongPassword = QStringLiteral("Senha offline incorreta.");
    static inline const QString kStoreUnreadable =
        QStringLiteral("Nao foi possivel ler a senha offline deste computador. Tente de novo.");

    using Navigate = std::function<void(const QString &location)>;

    // Whether the screens offer the offline entry for a connectivity failure:
    // no internet or the service down.
    static bool shouldOfferOfflineEntry(ConnectivityKind kind);

    // Asks for the offline password (or, when none is set and no default is
    // configured, for a new one typed twice; when the secure store lost the
    // password of a computer with a tenant database, for an online login
    // first, with no dialog), checks it and goes to "/offline"
    // through navigate (by default the router of context). Every refusal
    // reaches the user through onMessage; a cancelled dialog or a screen gone
    // meanwhile ends it quietly.
    static QCoro::Task<> promptAndEnter(QWidget *context, std::function<void(const QString &)> onMessage,
                                        Navigate navigate = {});

    // The entry as the router hands it to the entry screens: this rule, the
    // prompt above and the upload offer after an online login.
    static OfflineEntryHooks entryHooks();
};

// After an online login: offers to upload work done offline.
class OfflinePostLoginSyncPrompt {
public:
    // When orders or payees recorded offline wait for upload, asks "Dados
    // offline para enviar"; "Enviar agora" opens the payees sync screen, then
    // the orders sync screen, each awaited until closed. Completes at once
    // while this computer holds no offline store, and quietly when the store
    // cannot be read.
    static QCoro::Task<> showIfNeeded(QWidget *context);
};

}  // namespace qv
