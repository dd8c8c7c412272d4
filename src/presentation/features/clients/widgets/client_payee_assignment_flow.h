#pragma once

#include "domain/entities/contact_summary.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

class AppScope;

// The row action that picks a client's default payee (or removes it), saves
// the client with it and tells the result. `reload` reloads the caller's list
// after a change.
QCoro::Task<void> selectPayeeForClient(QWidget *context, AppScope &scope, ContactSummary client,
                                       std::function<QCoro::Task<void>()> reload);

}  // namespace qv
