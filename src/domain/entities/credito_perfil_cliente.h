#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// The service's credit model of one client: three axes scored 0 to 1000, a
// risk class, the computed limits and the follow-up indicators.
struct CreditoPerfilCliente {
    qint64 comercial = 0;
    qint64 confianca = 0;
    qint64 exposicao = 0;
    QString classificacaoRisco;
    double limiteCalculadoV2 = 0;
    double limiteCalculadoLegado = 0;
    double saldoAtual = 0;
    double exposicaoFinanceira = 0;
    double maiorCreditoQuitado = 0;
    qint64 ciclosTotal = 0;
    qint64 ciclosQuitados = 0;
    bool notaProvisoria = false;
    double tcdMedioPct = 0;
    double abatePonderado12mPct = 0;
    std::optional<double> dividaRelativaMeses;
    QString tendenciaComercialRotulo = QStringLiteral("Estavel");

    // Never fails: absent or unreadable values keep their defaults.
    static CreditoPerfilCliente fromJson(const QJsonObject &json);

    bool operator==(const CreditoPerfilCliente &other) const = default;
};

}  // namespace qv
