#pragma once

#include "fake_service.h"

namespace qv::test {

// A small yard on the fake service, consistent across its routes: the login of
// "marta" (password "segredo", the master's rights; another password or
// another name is refused as the service refuses it), the update check (no
// update waiting), the company's profile (seeded_yard_company.h), the access
// profiles, the audit log and the sharing between its units
// (seeded_yard_admin.h), a supplier owing an advance of R$ 1.400,00 and a client,
// materials with a stock that its writes change (balances, transfers,
// physical inventory sessions: seeded_yard_stock.h), orders of every type (purchases, a sale and a partner order, paid
// and unpaid) with the purchases, sales and partner operations it takes
// (seeded_yard_orders.h), the client's purchases and sales of the last months with their
// items (its history and score), an open cash session that pays and receives
// the orders (seeded_yard_cash_desk.h), a scale-house
// operation with its items and a truck ticket, and
// two time clocks (one at 127.0.0.1 port 3000) with the punches uploaded from them (seeded_yard_time_clocks.h). What it does not know answers 404, as the fake service does.
class SeededYard {
public:
    static inline const QString kLogin = QStringLiteral("marta");
    static inline const QString kPassword = QStringLiteral("segredo");

    // Registers the yard's routes on the service (before or after it started).
    // The time clocks at `timeClockHost` (see seedYardTimeClocks).
    static void seed(FakeService &service, const QString &timeClockHost = QStringLiteral("127.0.0.1"));

    // The service's answer to a wrong password or an unknown login: 401 with
    // "Usuário ou senha inválidos.".
    static FakeReply refusedLogin();
};

}  // namespace qv::test
