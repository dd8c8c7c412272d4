#pragma once

#include "fake_service.h"

namespace qv::test {

// The seeded yard's materials and their stock, kept as the service keeps them:
// the material list (GET /api/materials, which is the stock list too), setting
// and moving a balance, transfers between materials (a repeated
// Idempotency-Key answers the stored answer and moves nothing), and physical
// inventory sessions (create, count an item, apply the differences, close,
// list and detail), the stock audit of a period with a material's movements,
// the origin trace of a balance (its purchases first in, first out), and
// production runs (a repeated Idempotency-Key answers the stored answer) with
// their history. Every write changes what the next read answers.
void seedYardStock(FakeService &service);

}  // namespace qv::test
