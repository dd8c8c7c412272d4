#pragma once

#include "domain/entities/ponto_periodo_range.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// The days a payment covers, both ends included. Only the calendar dates
// count: the punches of the period are asked for from `inicio` at 00:00:00 to
// `fim` at 23:59:59.
struct PagamentoPeriodoRange {
    QDate inicio;
    QDate fim;

    // Days covered, both ends counted; 0 for an invalid or reversed range.
    qint64 quantidadeDias() const;
    // The same days as the time-clock period, from `inicio` at 00:00:00 to
    // `fim` at 23:59:59 local time, for its service bounds and short label.
    PontoPeriodoRange pontoPeriodo() const;

    bool operator==(const PagamentoPeriodoRange &other) const = default;
};

// An employee's pay rule as the pay periods read it. Every key is optional.
// Texts are taken by their text form and lower-cased, never trimmed, so a
// number or a boolean in a text key simply matches no mode. Day keys must be
// JSON numbers (a real is truncated); anything else there, even a digit
// string, reads as absent, as does an anchor whose first ten characters are
// not a yyyy-MM-dd date.
struct PagamentoRegraPeriodo {
    QString modoCalendario;                            // "modo_calendario"
    QString modoPeriodo;                               // "modo_periodo"
    QString periodicidade = QStringLiteral("mensal");  // "periodicidade"
    QString tipoRemuneracao = QStringLiteral("fixo");  // "tipo_remuneracao"
    std::optional<qint64> diaMes1;                     // "dia_mes_1"
    std::optional<qint64> diaPagamento;                // "dia_pagamento"
    std::optional<qint64> diaSemanaPagamento;          // "dia_semana_pagamento"
    std::optional<QDate> dataAncora;                   // "data_ancora"

    // An empty map gives the rule with every key absent.
    static PagamentoRegraPeriodo fromJson(const QJsonObject &map);

    // The monthly due day as given: "dia_mes_1", else "dia_pagamento", else 5.
    // Not clamped: each month clamps it to its own length.
    qint64 diaVencimentoMensal() const;
    // The weekly due weekday, 1 (Monday) to 7 (Sunday): "dia_semana_pagamento"
    // clamped to that range, else Saturday.
    int diaSemanaVencimento() const;

    bool operator==(const PagamentoRegraPeriodo &other) const = default;
};

// The date written in the first ten characters of a text as yyyy-MM-dd
// ("2024-01-06", "2024-01-06T08:00:00", "2024-01-06 08:00"); none when the
// text is shorter or those characters are not a real date.
std::optional<QDate> dataIsoNoInicio(const QString &texto);

}  // namespace qv
