#pragma once

#include "domain/entities/ponto_colaborador_opcao.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_relatorio.h"

#include <QDate>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace qv {

// The content of the time report: one section per employee with the computed
// period and a line per calendar day in the report's texts. Only active
// punches enter it; the caller filters them first.
class PontoRelatorioService {
public:
    // The active punch records of the choice, matched by its selector key
    // against the current list of choices.
    static QList<QJsonObject> filtrarRegistrosAtivosColaborador(const QList<QJsonObject> &registros,
                                                                const PontoColaboradorOpcao &colaborador,
                                                                const QList<PontoColaboradorOpcao> &opcoes);

    // escala: the employee's schedule (the default weekly schedule when the
    // employee has none); registros: the employee's active punches. Records
    // without a readable time are left out. Every day of inicio..fim gets
    // its line, a weekday neither schedule has included: it takes the day
    // the period was computed with. hoje: the days after it are not absences
    // and expect no hours yet; their working days without punches read "-".
    static PontoRelatorioColaboradorSecao montarSecao(const PontoColaboradorOpcao &colaborador, const QDate &inicio,
                                                      const QDate &fim, const PontoEscalaConfig &escala,
                                                      const PontoJornadaConfig &jornada,
                                                      const QList<QJsonObject> &registros,
                                                      const std::optional<QDate> &hoje = std::nullopt);

private:
    // The day's balance: off schedule "-" or the worked time without sign; on
    // a scheduled day "0", or "+"/"-" and the compact minutes of the
    // difference.
    static QString fmtSaldoDia(PontoDuracao trabalhado, PontoDuracao esperado, bool diaDeEscala);
    // "Falta", "Batida impar", "Normal", "Fora tolerancia", "Folga c/ batida"
    // or "Folga", then " · acum.tol. adi.Nmin atras.Nmin" for the minutes
    // off the expected time but within tolerance.
    static QString situacaoDia(const PontoApuracaoDia &dia, int adiantado, int atrasado);
};

}  // namespace qv
