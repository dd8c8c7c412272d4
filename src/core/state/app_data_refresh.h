#pragma once

#include "core/state/notifier.h"

namespace qv {

class AppScope;

// The process-wide data-refresh counter: screens that show data other screens
// change (materials, orders, stock, receivables) watch it and reload when it
// moves. Starts at 0 and only grows.
class AppDataRefreshController : public Notifier<int> {
    Q_OBJECT
public:
    explicit AppDataRefreshController(QObject *parent = nullptr);

    // Adds one; answers the new value.
    int bump();
};

// The counter's entry in the state container.
AppDataRefreshController &appDataRefreshProvider(AppScope &scope);

// Tells every watching screen to reload (the unit switch, a confirmed payment).
int bumpAppDataRefresh(AppScope &scope);

}  // namespace qv
