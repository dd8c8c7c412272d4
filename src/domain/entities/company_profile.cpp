/*
 * Converts a company profile to and from its JSON snapshot, picks the name to display and tells
 * whether the profile is filled in. One table of key names and member pointers drives both reading
 * and writing, so a field without a row there is lost in a round trip.
 */
#include "domain/entities/company_profile.h"

#include "core/utils/json_values.h"

namespace qv {

namespace {

struct CompanyProfileKey {
    const char *name;
    QString CompanyProfile::*field;
};

// The snapshot keys in their stored order.
constexpr CompanyProfileKey kCompanyProfileKeys[] = {
    {"corporateName", &CompanyProfile::corporateName},
    {"tradeName", &CompanyProfile::tradeName},
    {"cnpj", &CompanyProfile::cnpj},
    {"cep", &CompanyProfile::cep},
    {"street", &CompanyProfile::street},
    {"number", &CompanyProfile::number},
    {"complement", &CompanyProfile::complement},
    {"district", &CompanyProfile::district},
    {"city", &CompanyProfile::city},
    {"state", &CompanyProfile::state},
    {"phone", &CompanyProfile::phone},
    {"email", &CompanyProfile::email},
    {"mobile", &CompanyProfile::mobile},
    {"whatsapp", &CompanyProfile::whatsapp},
    {"inscricaoEstadual", &CompanyProfile::inscricaoEstadual},
    {"inscricaoMunicipal", &CompanyProfile::inscricaoMunicipal},
    {"regimeTributario", &CompanyProfile::regimeTributario},
    {"cnaePrincipal", &CompanyProfile::cnaePrincipal},
    {"usuarioLogin", &CompanyProfile::usuarioLogin},
    {"cupomMensagemRodape", &CompanyProfile::cupomMensagemRodape},
};

// Spaces alone count as blank; the stored text itself is left untrimmed.
bool isBlankProfileText(const QString &text) { return text.trimmed().isEmpty(); }

}  // namespace

CompanyProfile CompanyProfile::fromJson(const QJsonObject &json) {
    CompanyProfile profile;
    for (const CompanyProfileKey &key : kCompanyProfileKeys) {
        // Member access binds tighter than .*, so key.field is taken first and then selects the
        // member of profile to assign.
        profile.*key.field = jsonTextForm(json.value(QLatin1String(key.name)));
    }
    // Older snapshots wrote the footer under the service's key.
    if (!jsonIsPresent(json.value(QLatin1String("cupomMensagemRodape")))) {
        // Runs only when the newer key gave nothing. toJson writes just the newer key, so a
        // profile read this way is saved in the current form.
        profile.cupomMensagemRodape = jsonTextForm(json.value(QLatin1String("cupom_mensagem_rodape")));
    }
    return profile;
}

QJsonObject CompanyProfile::toJson() const {
    QJsonObject json;
    for (const CompanyProfileKey &key : kCompanyProfileKeys) {
        json.insert(QLatin1String(key.name), this->*key.field);
    }
    return json;
}

QString CompanyProfile::displayCompanyName() const {
    const QString trade = tradeName.trimmed();
    // A trade name of only spaces falls through: "  " with the legal name " Loja " gives "Loja".
    return trade.isEmpty() ? corporateName.trimmed() : trade;
}

bool CompanyProfile::hasAnyData() const {
    for (const QString *value : {&corporateName, &tradeName, &cnpj, &street, &number, &phone, &mobile, &whatsapp,
                                 &email}) {
        // The first field with visible text settles the answer.
        if (!isBlankProfileText(*value)) {
            return true;
        }
    }
    return false;
}

}  // namespace qv
