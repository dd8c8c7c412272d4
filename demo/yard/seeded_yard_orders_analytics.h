#pragma once

#include "fake_service.h"

namespace qv::test {

// The orders' analytics of the seeded yard, over a dozen suppliers paid by
// PIX (payees 201-212) who sell to the yard on their own rhythm, and the
// yard's sales to three buyers every few days. Every date is counted back from
// Clock::current() when a request comes, so any period shows something:
//   GET /api/orders/client-gains          accounts registered in start..end, the
//                                         series by group_by (day, week, month)
//   GET /api/orders/client-fidelizacao    every account with its class ("limit")
//   GET /api/fornecedores/comportamento   the behaviour rows ("limit"), and under
//       /pagamento/{id}[/evolucao]        one row ({"item": ...}) and its monthly rhythm
//   GET /api/orders/by-payment-range      the purchases of start..end ("limit"),
//       /api/orders/{n}/details           with each purchase's items
//   GET /api/orders/material-quantities   weight by material of start..end and
//   GET /api/orders/applied-summary       the totals, of "status" purchase or sale
// (The items batch stays the yard's own: these purchases are not in it, so a
// client asks for their items one order at a time.)
void seedYardOrdersAnalytics(FakeService &service);

}  // namespace qv::test
