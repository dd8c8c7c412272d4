#pragma once

#include "domain/entities/ponto_apuracao.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// One calendar day of the time report, already in the texts it prints.
struct PontoRelatorioDiaLinha {
    QDate data;
    QString diaSemana;    // "Seg" ... "Dom"
    QStringList batidas;  // "08:05 Entrada (atrasado 5min (na tolerancia))", in classification order
    QString trabalhado;   // "-" when nothing was worked
    QString esperado;     // "-" off schedule or when nothing is expected
    QString saldo;        // "+15min", "-1h30min", "0", "-", or the worked time on a day off
    QString situacao;     // "Falta", "Normal · acum.tol. adi.4min atras.7min", ...

    bool operator==(const PontoRelatorioDiaLinha &other) const = default;
};

// One employee's part of the time report: who, the computed period whose
// totals it prints, and one line per day of the period.
struct PontoRelatorioColaboradorSecao {
    QString nome;  // the formatted reference when the employee's name is blank
    QString cpfFormatado;
    std::optional<qint64> codigo;
    PontoApuracaoPeriodo periodo;
    QList<PontoRelatorioDiaLinha> dias;  // in date order

    bool operator==(const PontoRelatorioColaboradorSecao &other) const = default;
};

// "Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom" for 1 (Monday) to 7; empty
// for any other number.
QString pontoRelatorioDiaSemana(int diaSemana);

}  // namespace qv
