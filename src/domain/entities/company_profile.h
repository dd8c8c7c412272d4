#pragma once

#include <QJsonObject>
#include <QString>

namespace qv {

// The tenant's company data as receipts, reports and the settings screen use
// them. No field is ever null: an unknown value is the empty text.
struct CompanyProfile {
    QString corporateName;
    QString tradeName;
    QString cnpj;
    QString cep;
    QString street;
    QString number;
    QString complement;
    QString district;
    QString city;
    QString state;
    QString phone;
    QString email;
    QString mobile;
    QString whatsapp;
    QString inscricaoEstadual;
    QString inscricaoMunicipal;
    QString regimeTributario;
    QString cnaePrincipal;
    QString usuarioLogin;
    QString cupomMensagemRodape;

    // The local snapshot's form (keys are the field names); any JSON type is
    // read in its text form, absent or null as empty, nothing trimmed.
    static CompanyProfile fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // The trimmed trade name, else the trimmed legal name (possibly empty).
    QString displayCompanyName() const;

    // Whether anything that identifies the company is filled in: a name, the
    // CNPJ, the street or number, or a contact. Address details, registrations
    // and the footer alone do not count.
    bool hasAnyData() const;

    bool operator==(const CompanyProfile &other) const = default;
};

}  // namespace qv
