#pragma once

#include "fake_service.h"

#include <QJsonObject>
#include <QList>

#include <memory>

namespace qv::test {

// The administration hub of the seeded yard: its access profiles and its
// audit log, the writes of the profiles screen kept and written to the log.
//   GET    /perfis           {"perfis": [...]} "gerente", "caixa", "rh",
//                            "balanceiro" and "coletas" (the rights of the
//                            catalogue's roles; "gerente", "balanceiro" and
//                            "coletas" are the system's)
//   GET    /perfis/<id>      {"perfil": {..., "permissoes": [...]}}; 404 unknown
//   POST   /perfis           a new profile: {"success": true, "id": n}; a
//                            blank name or code, or a code in use, refused
//   PUT    /perfis/<id>      name, description and rights replaced
//   DELETE /perfis/<id>      removed; a system profile is refused (403)
//   GET    /api/audit/log    {"itens": [...], "total": n, "somenteLeitura": true,
//                            "tabelaDisponivel": true}, newest first, taken
//                            by "tabela", "acao", "registro_id", "start" and
//                            "end"; the yard's changes of today and the last days
// The sharing between the units (seeded_yard_sharing.h) is registered too.
struct SeededYardAdmin {
    std::shared_ptr<QList<QJsonObject>> profiles = std::make_shared<QList<QJsonObject>>();
    std::shared_ptr<QList<QJsonObject>> auditLog = std::make_shared<QList<QJsonObject>>();
};

SeededYardAdmin seedYardAdmin(FakeService &service);

}  // namespace qv::test
