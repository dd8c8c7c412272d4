#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The service's simulation of a credit grant, also its answer to a registered
// credit request (then with the request's id).
struct CreditoConcessaoSimulacao {
    QString nome;
    double valorSolicitado = 0;
    std::optional<QString> finalidade;
    qint64 scoreComercial = 0;
    qint64 scoreConfianca = 0;
    qint64 scoreExposicao = 0;
    double exposicaoFinanceira = 0;
    double maiorCreditoQuitado = 0;
    qint64 ciclosTotal = 0;
    qint64 ciclosQuitados = 0;
    double limiteCalculado = 0;
    // "APROVAR", "APROVAR_CONDICIONAL", "NEGAR" or "REVISAO_MANUAL".
    QString codigo = QStringLiteral("REVISAO_MANUAL");
    QString emoji = QStringLiteral("\u26AA");
    QString rotulo = QStringLiteral("Revisao manual");
    QString classificacaoRisco;
    QStringList condicoes;
    QStringList motivos;
    std::optional<qint64> solicitacaoId;

    bool isNegar() const { return codigo == QLatin1String("NEGAR"); }

    // Never fails: missing parts keep their defaults.
    static CreditoConcessaoSimulacao fromJson(const QJsonObject &json);

    bool operator==(const CreditoConcessaoSimulacao &other) const = default;
};

}  // namespace qv
