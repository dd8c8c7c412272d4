#pragma once

#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_jornada_dia_config.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The texts of the company journey dialog.
namespace JornadaEmpresaTexts {
inline const QString kTitulo = QStringLiteral("Horario da empresa");
inline const QString kExplicacao = QStringLiteral("Defina entrada, intervalo e saida para cada dia da semana.");
inline const QString kCopiarPrimeiroDiaUtil = QStringLiteral("Copiar horario do 1o dia util para os demais");
inline const QString kFalhaSalvar = QStringLiteral("Nao foi possivel salvar o horario.");
}  // namespace JornadaEmpresaTexts

// The days the dialog edits: the journey's own, else the default week
// (Monday to Friday 08:00, 12:00-13:00, 18:00; the weekend off).
QList<PontoJornadaDiaConfig> diasIniciaisJornadaEmpresa(const PontoJornadaConfig &jornada);

// The day the others copy and the journey's own times come from: the first
// working day in list order, else the first day; none for an empty list.
std::optional<PontoJornadaDiaConfig> diaModeloJornadaEmpresa(const QList<PontoJornadaDiaConfig> &dias);

// Every working day takes the model day's four times and break flag; weekday
// and works flag stay, days off are left as they are.
QList<PontoJornadaDiaConfig> copiarHorarioPrimeiroDiaUtil(QList<PontoJornadaDiaConfig> dias);

// The journey that is saved: the model day's times and break flag at the top
// level (the current journey's when there are no days), the tolerance as
// given and the edited days.
PontoJornadaConfig jornadaEmpresaParaSalvar(const PontoJornadaConfig &atual, const QList<PontoJornadaDiaConfig> &dias,
                                            int toleranciaMinutos);

}  // namespace qv
