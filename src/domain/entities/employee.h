#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qv {

// One employee (colaborador) of the yard as the service lists it. Older
// answers use camel-case and English keys; fromJson reads them all. Two
// employees are equal when every field is.
struct Employee {
    std::optional<qint64> codigo;
    QString nome;
    std::optional<QString> cpfCnpj;
    std::optional<QDateTime> dataNascimento;
    std::optional<QString> chavePix;
    std::optional<QDateTime> dataEfetivacao;
    std::optional<QString> telefone;
    std::optional<QString> email;
    std::optional<QString> rua;
    // As the service sent it: a number stays a number, "S/N" a text. Null when
    // absent.
    QJsonValue numero = QJsonValue::Null;
    std::optional<QString> bairro;
    std::optional<QString> cidade;
    std::optional<QString> uf;
    std::optional<QString> cep;
    std::optional<QDateTime> dataCriacao;
    std::optional<QString> ctps;
    // "ATIVO"/"INATIVO" from the active flag when the record has one, else the
    // upper-cased status ("DEMITIDO", "AFASTADO", ...).
    std::optional<QString> status;
    std::optional<double> salarioBase;
    std::optional<QString> periodicidadePagamento;
    std::optional<int> diaPagamento;
    std::optional<QDateTime> nextPaymentDate;
    std::optional<double> nextPaymentAmount;

    static Employee fromJson(const QJsonObject &map);
    // The record in the service's own keys; fromJson reads it back equal.
    QJsonObject toJson() const;

    // The status a payment checks: "ATIVO" when the record has none.
    QString statusOrAtivo() const;

    // The text fields of an upsert as this record holds them (empty when
    // absent), plus "numero" as stored. The upsert sends every text field and
    // blanks the ones it is not given, so a change of a few fields starts from
    // these and overlays its own.
    QVariantMap upsertFields() const;

    bool operator==(const Employee &other) const = default;
};

}  // namespace qv
