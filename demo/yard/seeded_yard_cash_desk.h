#pragma once

#include "fake_service.h"
#include "seeded_yard_orders.h"

#include <memory>

namespace qv::test {

// The seeded yard's cash desk over its orders (seeded_yard_orders.h), in its
// open session 77 (opened today with R$ 100,00, the seeded paid purchase and
// sale already in it):
//   GET  /api/caixa/payment-by-code    an order by its number or its code
//        ("codigo", any case) or by its receivable ("payment_id"): what is
//        still to pay, with its items; a paid one answers "alreadyPaid"
//   POST /api/caixa/confirm-payment    pays it, once per Idempotency-Key (the
//        same key answers the first answer again): the order's received amount
//        grows by its parts (and a debt's abatement), a commercial discount
//        lowers what is left, and each part is a movement of the session
//        ("saida_<method>" for a purchase or a partner's order, "entrada_<method>"
//        for a sale)
//   GET  /api/caixa/movements          the session's movements of start_date..end_date
//   GET  /api/caixa/summary            their totals, and the cash in the drawer
//   GET  /api/caixa/recebimentos       the sales to receive, by status filter,
//        client and number, and under /{id}/detalhes one of them with its payments
void seedYardCashDesk(FakeService &service, std::shared_ptr<SeededYardOrders> orders);

}  // namespace qv::test
