/*
 * Answers the company routes of a FakeService from one record kept in memory. seedYardCompany
 * makes that record and gives each handler a shared pointer to it, so a write through one route
 * shows in the next read through another, and the record lives as long as a handler holds it.
 * SeededYardCompany::profile() serves twice: as the starting profile and as the list of fields a
 * profile PUT may change. Seeding again starts from a fresh record.
 */
#include "seeded_yard_company.h"

#include <memory>

namespace qv::test {

using namespace Qt::StringLiterals;

namespace {

// The fields of the profile the service keeps (the footer message has a
// route of its own); whatever else a request carries (the aliases of phone
// and number) is not stored twice.
QStringList profileKeys() {
    // Taken from the seeded profile, so a field added to profile() can be changed by PUT with no
    // other edit here.
    QStringList keys = SeededYardCompany::profile().keys();
    keys.removeAll(u"cupom_mensagem_rodape"_s);
    return keys;
}

struct CompanyRecord {
    QJsonObject profile = SeededYardCompany::profile();
    QString logoBase64;
};

}  // namespace

QJsonObject SeededYardCompany::profile() {
    return QJsonObject{{u"razao_social"_s, kCorporateName},
                       {u"nome_fantasia"_s, kTradeName},
                       {u"cnpj"_s, kCnpj},
                       {u"inscricao_estadual"_s, u"110.042.490.114"_s},
                       {u"inscricao_municipal"_s, u""_s},
                       {u"regime_tributario"_s, u"Simples Nacional"_s},
                       {u"cnae_principal"_s, u"4687-7/03"_s},
                       {u"telefone"_s, u"1126924410"_s},
                       {u"celular"_s, u"11987654321"_s},
                       {u"whatsapp"_s, u"11987654321"_s},
                       {u"email"_s, u"contato@sucatasmodelo.com.br"_s},
                       {u"rua"_s, u"Rua da Mooca"_s},
                       {u"numero"_s, u"1450"_s},
                       {u"complemento"_s, u"Galpão 2"_s},
                       {u"bairro"_s, u"Mooca"_s},
                       {u"cidade"_s, u"São Paulo"_s},
                       {u"uf"_s, u"SP"_s},
                       {u"cep"_s, u"03103-000"_s},
                       {u"usuario_login"_s, u"marta"_s},
                       {u"cupom_mensagem_rodape"_s, u""_s}};
}

void seedYardCompany(FakeService &service) {
    const auto company = std::make_shared<CompanyRecord>();
    service.on(u"GET"_s, u"/company/profile"_s, [company](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{{u"found"_s, true}, {u"profile"_s, company->profile}});
    });
    service.on(u"PUT"_s, u"/company/profile"_s, [company](const RecordedRequest &request) {
        const QJsonObject sent = request.json().toObject();
        // A body that is not a JSON object ends here too, since toObject() then gives an empty
        // one.
        if (sent.isEmpty()) {
            return FakeReply::json(QJsonObject{{u"error"_s, u"Dados da empresa ausentes."_s}}, 400);
        }
        // Walks the known keys, not the sent ones: {"numero": "1500"} changes that field alone,
        // and a body of unknown keys only is answered with success and an unchanged profile.
        for (const QString &key : profileKeys()) {
            if (sent.contains(key)) {
                // A null is stored as empty text, so clearing a field does not leave a null for
                // readers; other values keep the type they were sent with.
                company->profile.insert(key, sent.value(key).isNull() ? QJsonValue(u""_s) : sent.value(key));
            }
        }
        return FakeReply::json(QJsonObject{{u"success"_s, true}, {u"profile"_s, company->profile}});
    });
    service.on(u"PUT"_s, u"/company/coupon-footer-message"_s, [company](const RecordedRequest &request) {
        // A missing or non-text message reads as empty here, so such a request clears the footer.
        const QString message = request.json().toObject().value(u"cupom_mensagem_rodape"_s).toString().trimmed();
        company->profile.insert(u"cupom_mensagem_rodape"_s, message);
        return FakeReply::json(QJsonObject{{u"success"_s, true}, {u"cupom_mensagem_rodape"_s, message}});
    });
    service.on(u"GET"_s, u"/company/logo"_s, [company](const RecordedRequest &) {
        // Empty text is the "no logo" state, which the PUT below cannot store because it refuses
        // an empty image.
        if (company->logoBase64.isEmpty()) {
            return FakeReply::json(QJsonObject{{u"found"_s, false}});
        }
        return FakeReply::json(
            QJsonObject{{u"found"_s, true}, {u"image_base64"_s, company->logoBase64}, {u"mime_type"_s, u"image/png"_s}});
    });
    service.on(u"PUT"_s, u"/company/logo"_s, [company](const RecordedRequest &request) {
        const QString image = request.json().toObject().value(u"image_base64"_s).toString().trimmed();
        if (image.isEmpty()) {
            return FakeReply::json(QJsonObject{{u"error"_s, u"Imagem ausente."_s}}, 400);
        }
        company->logoBase64 = image;
        return FakeReply::json(QJsonObject{{u"success"_s, true}});
    });
    service.on(u"DELETE"_s, u"/company/logo"_s, [company](const RecordedRequest &) {
        // Read before the clear, because the answer depends on it: of two DELETEs in a row the
        // second gets 404.
        const bool had = !company->logoBase64.isEmpty();
        company->logoBase64.clear();
        return had ? FakeReply::json(QJsonObject{{u"success"_s, true}})
                   : FakeReply::json(QJsonObject{{u"error"_s, u"not_found"_s}}, 404);
    });
}

}  // namespace qv::test
