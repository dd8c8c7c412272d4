#pragma once

#include "fake_service.h"

#include <QJsonObject>

namespace qv::test {

// The seeded yard's company, as its receipts, PDFs and the company settings
// read it: "Sucatas Modelo" (Sucatas Modelo Comércio de Metais Ltda, CNPJ
// 47.382.156/0001-48), Rua da Mooca 1450, Mooca, São Paulo SP, 03103-000.
//   GET    /company/profile                {"found": true, "profile": {...}}
//   PUT    /company/profile                the fields sent replace the kept
//                                          ones; {"success": true, "profile": ...}
//   PUT    /company/coupon-footer-message  the receipt footer, kept in the profile
//                                          ("cupom_mensagem_rodape")
//   GET    /company/logo                   {"found": false} until one is sent
//   PUT    /company/logo                   {"image_base64": ...} kept
//   DELETE /company/logo                   forgets it
struct SeededYardCompany {
    static inline const QString kTradeName = QStringLiteral("Sucatas Modelo");
    static inline const QString kCorporateName = QStringLiteral("Sucatas Modelo Comércio de Metais Ltda");
    static inline const QString kCnpj = QStringLiteral("47.382.156/0001-48");

    // The profile as the service first gives it.
    static QJsonObject profile();
};

void seedYardCompany(FakeService &service);

}  // namespace qv::test
