#pragma once

#include "core/network/connectivity_diagnostic.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// The offline mode as the entry screens reach it (the start screen, the login
// screen and the shell's degraded-connection overlay). The router hands these
// in, so those screens know nothing of the offline screens. Without them the
// entry is never offered and nothing follows a login.
struct OfflineEntryHooks {
    using OnMessage = std::function<void(const QString &message)>;
    using Navigate = std::function<void(const QString &location)>;
    using Enter = std::function<QCoro::Task<>(QWidget *context, OnMessage onMessage, Navigate navigate)>;

    // Whether a connectivity failure of this kind offers the entry.
    std::function<bool(ConnectivityKind kind)> offersEntryFor;
    // Asks for the offline password and enters the offline mode through
    // navigate (empty: the router of context). Every refusal reaches
    // onMessage; a cancelled dialog or a screen gone meanwhile ends it quietly.
    Enter enter;
    // After an online login: offers to upload work recorded offline.
    std::function<QCoro::Task<>(QWidget *context)> afterOnlineLogin;

    bool canEnter() const { return static_cast<bool>(enter); }
    bool offersEntry(ConnectivityKind kind) const { return canEnter() && offersEntryFor && offersEntryFor(kind); }
};

}  // namespace qv
