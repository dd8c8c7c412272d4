#pragma once

#include "fake_service.h"

namespace qv::test {

// What the seeded yard's two units (the head office, tenant 12, and the branch
// "Ponta Grossa", tenant 14: seeded_yard_staff.h) share with each other, as
// the organisation screen and its panel read and change it. The head office
// shares its materials (without prices) and its clients with the branch; the
// branch shares its stock and its orders with the head office.
//   GET  /api/org/compartilhamentos   ?modo=admin: every sharing; ?modo=efetivo:
//                                     those shared with the session's unit;
//                                     {"is_admin": true, "unidades": [...],
//                                     "compartilhamentos": [...]}
//   PUT  /api/org/compartilhamentos   {tenant_origem_id, tenant_destino_id,
//                                     categoria, nivel}: kept ("NENHUM" turns it
//                                     off); the same unit twice, an unknown unit
//                                     or a level the category does not take refused
//   POST /api/org/admin/vincular-unidade  {tenant_id, nome_unidade}: a new
//                                     branch in the sharing's units; a unit
//                                     already there refused (409)
//   GET  /api/org/consulta/<segment>  ?origem_tenant_id=n: a few rows of what
//                                     that unit shares with the session's unit
//                                     ("itens", "nivel"); 403 when it shares nothing
//   GET  /api/org/catalogo/envios     {"envios": []}: no catalogue shipments
void seedYardSharing(FakeService &service);

}  // namespace qv::test
