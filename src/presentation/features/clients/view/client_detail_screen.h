#pragma once

#include "domain/entities/contact_summary.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

class AppScope;

// The tabs a caller may ask the client detail to open on.
enum class ClientDetailMainTab { profile, statement, score, history };

// Shows one client's detail as a modal window over `context` and completes
// when it closes. `onClientsReload` reloads the caller's list after a change
// made inside; `onEditClient` opens the caller's client form for the client,
// over the detail (`host`).
QCoro::Task<void> openClientDetailScreen(
    QWidget *context, AppScope &scope, ContactSummary client, ClientDetailMainTab initialTab,
    std::function<QCoro::Task<void>()> onClientsReload = {},
    std::function<QCoro::Task<void>(QWidget *host, ContactSummary client)> onEditClient = {});

}  // namespace qv
