#pragma once

#include "fake_service.h"

namespace qv::test {

// The seeded yard's truck weighing: ticket 7 (TK-7, ABC1D23) open and not yet
// weighed, and every write of the weighing screen kept: new tickets, the
// header, weighings (stored once per Idempotency-Key; each after the first
// lower than the one before, else refused with 409), unloads with their
// material, price and discount, finishing, cancelling and camera records.
// A ticket moves AGUARDANDO_ENTRADA → DESCARREGANDO (entry weight) →
// CONFIRMAR_DESCARGA (a lower weight: the difference) → AGUARDANDO_RETORNO
// (unload confirmed) → … → FINALIZADO or CANCELADO. The operator's open ticket
// is the latest one not closed; none answers 404.
void seedYardPesagem(FakeService &service);

}  // namespace qv::test
