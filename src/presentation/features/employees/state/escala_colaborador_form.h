#pragma once

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_escala_dia_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_jornada_dia_config.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include <optional>

namespace qv {

// The texts of an employee's shift-schedule dialog.
namespace EscalaTexts {
inline const QString kTituloPrefixo = QStringLiteral("Escala - ");
inline const QString kExplicacao = QStringLiteral("Horarios por dia. Por padrao usa a jornada da empresa.");
inline const QString kUsarPadrao = QStringLiteral("Usar jornada padrao da empresa");
inline const QString kValorDiarioTitulo = QStringLiteral("Valor diario por dia (opcional)");
inline const QString kModoHerda = QStringLiteral("Igual ao padrao da regra");
inline const QString kModoPersonalizado = QStringLiteral("Personalizado");
inline const QString kValorDoDia = QStringLiteral("Valor do dia (R$)");
inline const QString kValorHoraPrefixo = QStringLiteral("Valor/hora neste dia: ");
inline const QString kFalhaSalvar = QStringLiteral("Falha ao salvar escala.");
inline const QString kValorDiarioInvalido =
    QStringLiteral("Valor inválido. Digite, por exemplo, 120,00 ou 1.234,56 (até 2 casas decimais).");
}  // namespace EscalaTexts

// How a schedule day's daily rate is found.
inline const QString kModoValorHerdaBase = QStringLiteral("herda_base");
inline const QString kModoValorPersonalizado = QStringLiteral("personalizado");

// "Segunda" ... "Domingo" by weekday (1 to 7); empty for any other number.
QString nomeDiaSemanaEscala(int diaSemana);

// The schedule's days as the week editor edits them: weekday, flags and the
// four times; the daily-rate mode and rate stay behind.
QList<PontoJornadaDiaConfig> escalaParaEditor(const PontoEscalaConfig &escala);

// The schedule's days keyed by weekday: where each day's rate mode and rate
// are kept while the times are edited.
QHash<int, PontoEscalaDiaConfig> valoresDiariosDaEscala(const PontoEscalaConfig &escala);

// The edited days with their rate: each day's times and flags from the
// editor, its mode and rate from the daily values of its weekday (mode
// "herda_base" and no rate without one). A day off keeps its mode and rate.
QList<PontoEscalaDiaConfig> mergeEditorComValores(const QList<PontoJornadaDiaConfig> &dias,
                                                  const QHash<int, PontoEscalaDiaConfig> &valores);

// The rate entry a working day's block shows: the daily values' one of its
// weekday, else the day's own with mode "herda_base" and no rate.
PontoEscalaDiaConfig valorDiarioDoDia(const QHash<int, PontoEscalaDiaConfig> &valores,
                                      const PontoJornadaDiaConfig &dia);

// What a day's own rate comes to per expected hour of the day as it is now
// edited; none unless the mode is "personalizado", the rate is above 0 and
// the day's expected time is at least a minute.
std::optional<double> valorHoraDoDia(const PontoEscalaDiaConfig &valor, const PontoJornadaDiaConfig &dia);

// The rate field's first text: two decimals with the decimal comma
// ("120,00"), empty for no rate or one not above 0.
QString textoInicialValorDiario(const PontoEscalaDiaConfig &valor);

// The message a typed rate stands under: none for a blank text or an amount to
// the centavo; kValorDiarioInvalido for letters, an exponent, a sign or a
// third decimal. The dialog saves nothing while a day's rate has one.
std::optional<QString> erroValorDiario(const QString &texto);

// A choice of mode: "herda_base" keeps the rate as it is; "personalizado"
// keeps it too, 0 when there was none.
PontoEscalaDiaConfig escolherModoValorDiario(const PontoEscalaDiaConfig &valor, const QString &modo);

// A typed rate makes the day "personalizado" at that rate, read as every
// typed amount is ("12,5" is 12.5, "1.500" is 1500); text that does not read
// (see erroValorDiario) leaves the entry as it was.
PontoEscalaDiaConfig digitarValorDiario(const PontoEscalaDiaConfig &valor, const QString &texto);

// The schedule the dialog saves: the identifier and name of `escala`, the
// employee's code, `escala`'s tolerance (the company's when it has none) and
// the merged days. Nothing is validated: times go as they stand.
PontoEscalaConfig escalaParaSalvar(const PontoEscalaConfig &escala, qint64 codigoFuncionario,
                                   const PontoJornadaConfig &jornada, const QList<PontoJornadaDiaConfig> &dias,
                                   const QHash<int, PontoEscalaDiaConfig> &valores);

}  // namespace qv
