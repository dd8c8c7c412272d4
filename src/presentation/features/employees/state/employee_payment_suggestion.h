#pragma once

#include "domain/entities/ponto_apuracao.h"
#include "domain/entities/ponto_pagamento_resultado.h"
#include "domain/entities/ponto_periodo_range.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// What the payments tab knows of the employee when it asks the time clock
// for the amount to pay.
struct EmployeePaymentSuggestionInput {
    qint64 codigo = 0;  // 0 when the employee has none
    QString nome;
    QString status;
    std::optional<double> salarioBase;
    std::optional<QString> periodicidade;
    std::optional<QString> tipoRemuneracao;
    // The employee's payments, one map each as the service lists them.
    QList<QJsonObject> pagamentos;
};

struct EmployeePaymentSuggestionTexts {
    static inline const QString kTitulo = QStringLiteral("Sugestao pelo ponto");
    static inline const QString kAcao = QStringLiteral("Sugerir valor pelo ponto");
    static inline const QString kAcaoCompacta = QStringLiteral("Sugerir pelo ponto");
    static inline const QString kSemSalarioBase =
        QStringLiteral("Cadastre o salario base do colaborador antes de sugerir.");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kUsar = QStringLiteral("Usar no pagamento");
    static inline const QString kPeriodoEmAberto =
        QStringLiteral("Período ainda em aberto: faltas contadas até hoje.");
};

// The period, its computed hours and the pay the time clock suggests.
struct EmployeePaymentSuggestion {
    PontoPeriodoRange periodo;
    PontoApuracaoPeriodo apuracao;
    PontoPagamentoResultado resultado;
    // The period ends after the day it was suggested on.
    bool periodoEmAberto = false;
};

// The suggestion goes ahead only for an employee with a code and a salary
// base above 0 (none counts as 0).
bool podeSugerirPeloPonto(const EmployeePaymentSuggestionInput &input);

// The newest date among the payments of every type: "data_pagamento", else
// "dataPagamento", read by its first ten characters as yyyy-MM-dd; shorter or
// unreadable texts are skipped. None when no payment has one.
std::optional<QDate> ultimaDataPagamento(const QList<QJsonObject> &pagamentos);

// The advances ("tipo" containing "ADIANTAMENTO" in any case) dated between
// the local dates of inicio and fim, both included: the date from
// "data_pagamento", else "dataPagamento", else "data". The amount is "valor":
// a number as it is, a text as the service writes amounts ("150,50" and
// "150.5" both 150.5), anything unreadable 0.
double somaAdiantamentosNoPeriodo(const QList<QJsonObject> &pagamentos, const QDateTime &inicio,
                                  const QDateTime &fim);

// One line of the suggestion dialog, in the order shown.
struct SuggestionLine {
    enum class Estilo { normal, negrito, destaque, discreto };
    QString texto;
    Estilo estilo = Estilo::normal;

    bool operator==(const SuggestionLine &other) const = default;
};

// The lines of "Sugestao pelo ponto": the period (and that it is still open),
// the day lines of pay by the
// day with extras and discounts, the totals of the period, the tolerance
// warning, the advances and the suggested amount.
QList<SuggestionLine> linhasSugestaoPonto(const EmployeePaymentSuggestion &sugestao);

// A day of the day lines: "sex 07/03" (pt-BR weekday abbreviation).
QString diaSugestaoPonto(const QDate &data);

}  // namespace qv
