#pragma once

// How often the credit algorithm's recommendation at a concession matched
// what the client then did: only repaid concessions with a snapshot taken
// before the decision are graded. A repayment up to 7 days late is a good
// outcome; later is a bad one.
#include "domain/entities/credito_evento_cliente.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

enum class CreditoDesfechoCiclo { bom, ruim };

enum class CreditoQualidadeTipo { acerto, falsoPositivo, falsoNegativo, indefinido };

struct CreditoQualidadeResumo {
    int total = 0;
    int acertos = 0;
    int falsosPositivos = 0;
    int falsosNegativos = 0;

    // acertos x 100 / total, 0 without graded decisions.
    double taxaAcerto() const;

    bool operator==(const CreditoQualidadeResumo &other) const = default;
};

// The days late beyond which a repaid credit counts as a bad outcome.
inline constexpr qint64 kCreditoAtrasoToleradoDias = 7;

// The outcome of one event; none when it is not graded (no snapshot, no
// decision, not repaid).
std::optional<CreditoDesfechoCiclo> creditoDesfechoCiclo(const CreditoEventoCliente &evento);

// The class of one decision text against an outcome: "APROVAR" and
// "APROVAR_CONDICIONAL" approve, "NEGAR" and "REVISAO_MANUAL" deny (trimmed,
// any case); anything else is indefinido.
CreditoQualidadeTipo classificarDecisaoCredito(const QString &decisao, CreditoDesfechoCiclo desfecho);

CreditoQualidadeResumo resumirQualidadeDecisoes(const QList<CreditoEventoCliente> &eventos);

// "80%": the hit rate rounded, halves up.
QString creditoTaxaAcertoTexto(const CreditoQualidadeResumo &resumo);
// Whether the hit rate, unrounded, reaches 80.
bool creditoTaxaAcertoBoa(const CreditoQualidadeResumo &resumo);

}  // namespace qv
