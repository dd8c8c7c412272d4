#pragma once

#include "fake_service.h"

#include <QJsonObject>
#include <QString>

namespace qv::test {

// The people of the seeded yard who log in, each with the rights the service
// gives them, and the yard's two units, on the fake service:
//   POST /acesso_remoto_login     by "usuario", each with the password
//                                 "segredo" (SeededYard::kPassword): "marta" the master,
//                                 "carla" a manager (the rights of "gerente"),
//                                 "rita" an HR clerk (the HR screen and nothing
//                                 else: no supplies), "joao" a field-collection
//                                 driver; another password or any other
//                                 login is refused (SeededYard::refusedLogin)
//   GET  /user_management/users   {"users": [...]} the four of them
//   GET  /api/org/unidades        the units, the current one by the session's
//                                 token: "Matriz" (tenant 12, 1012) and "Ponta
//                                 Grossa" (a branch, tenant 14, 1014)
//   POST /api/org/switch-unidade  {"tenant_id": n} of a known unit: a new
//                                 session for it (token "sessao-<n>", key
//                                 "chave-<n>", client code 1000 + n); an
//                                 unknown unit is refused with a message
// Every login starts at the head office (token "sessao").
struct SeededYardStaff {
    static inline const QString kManager = QStringLiteral("carla");
    static inline const QString kHrClerk = QStringLiteral("rita");
    static inline const QString kDriver = QStringLiteral("joao");
    static inline const QString kBranchName = QStringLiteral("Ponta Grossa");
    static constexpr qint64 kHeadOfficeTenant = 12;
    static constexpr qint64 kBranchTenant = 14;

    // Registers the routes above (after SeededYard::seed: they replace its login).
    static void seed(FakeService &service);

    // The login answer the service gives that person (a refusal for a stranger).
    static QJsonObject loginAnswer(const QString &login);
    // The unit whose session the request carries (the head office without one).
    static qint64 tenantOf(const RecordedRequest &request);
};

}  // namespace qv::test
