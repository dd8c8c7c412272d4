#pragma once

#include <QString>

#include <optional>

namespace qv {

// What the public company-number service tells of a company, in the form a
// payee is saved with. An empty name stands for a valid number the service
// did not answer for (the form then asks for the name by hand).
struct CnpjDadosBeneficiario {
    QString nome;                     // the company name as saved (upper case)
    std::optional<QString> telefone;  // 10 or 11 digits, area code included
    std::optional<QString> cep;
    std::optional<QString> logradouro;
    std::optional<QString> numero;
    std::optional<QString> complemento;
    std::optional<QString> bairro;
    std::optional<QString> municipio;
    std::optional<QString> uf;

    bool temEndereco() const {
        auto filled = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
        return filled(cep) || filled(logradouro) || filled(municipio);
    }

    bool operator==(const CnpjDadosBeneficiario &other) const = default;
};

}  // namespace qv
