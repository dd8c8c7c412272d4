#pragma once

// What the HR time-clock tab derives from its state, and the texts of its
// loads and imports. Pure functions; the instant they read "today" from is
// given, so one build of the screen sees one day throughout.
#include "domain/entities/desvio_batida.h"
#include "domain/entities/ponto_apuracao.h"
#include "domain/entities/ponto_colaborador_opcao.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "domain/entities/ponto_duplicata_sugestao.h"
#include "domain/entities/ponto_registro_metadados.h"
#include "domain/entities/tipo_batida_ponto.h"
#include "presentation/features/employees/state/controle_ponto_tab_state.h"
#include "services/ponto/ponto_marcacao.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace qv {

// ---- period and punches ----

// The period in force: the preset resolved on the day of `agora`, the custom
// range standing for personalizado.
PontoPeriodoRange periodoEmVigor(const ControlePontoTabState &state, const QDateTime &agora);
// How many punches a period's read asks for: 200 for hoje, 500 otherwise.
int limiteRegistrosPeriodo(PontoPeriodoPreset preset);
// The answer filled its limit, so punches may be missing.
bool periodoFoiCortado(qsizetype recebidos, PontoPeriodoPreset preset);
// The notice shown while the period is cut.
QString avisoPeriodoCortado();

// The custom-period picker's bounds: from 1 January 2020 to a day after now.
QDate primeiroDiaPeriodoPersonalizado();
QDateTime ultimoInstantePeriodoPersonalizado(const QDateTime &agora);

// The punches shown: all of the period without a chosen key, else those of
// the key's employee, in the same order. Invalidated ones included.
QList<QJsonObject> registrosFiltrados(const ControlePontoTabState &state);
// The option carrying the selected key; none without a key or such an option.
std::optional<PontoColaboradorOpcao> colaboradorSelecionado(const ControlePontoTabState &state);
// The active punches of a list, in order.
QList<QJsonObject> registrosAtivos(const QList<QJsonObject> &registros);

// The names map of a full load: the employees' names under every variant of
// their references, then each punch's own trimmed name ("nome_funcionario",
// else "nomeFuncionario") under every variant of its reference, replacing
// what the employees put there.
QHash<QString, QString> montarNomesPorRef(const QList<QJsonObject> &funcionarios,
                                          const QList<QJsonObject> &registros);
// The options rebuilt for new punches, and the selected key kept only while
// an option still carries it.
void atualizarOpcoesColaboradores(ControlePontoTabState &state);

// ---- the chosen employee's period ----

// None without a chosen employee or a schedule; else the computation of the
// shown active punches with a readable "data_hora" over the period in force,
// with the schedule, the journey and the option's pay periodicity.
std::optional<PontoApuracaoPeriodo> apuracaoColaborador(const ControlePontoTabState &state, const QDateTime &agora);
// The summary cards' figures of a computed period: its worked time, the
// number of shown active punches, the days with worked time and whether a day
// leaves a pair of punches open. None without a period.
std::optional<PontoHorasResumo> resumoHorasColaborador(const std::optional<PontoApuracaoPeriodo> &apuracao,
                                                       const QList<QJsonObject> &ativosExibidos);
std::optional<PontoHorasResumo> resumoHorasColaborador(const ControlePontoTabState &state, const QDateTime &agora);

// The tone of the balance card: for pay by the day, scheduled days worked
// minus scheduled days; otherwise worked minus expected in whole minutes.
enum class SaldoTom { neutro, positivo, negativo };
SaldoTom tomSaldoDiaApuracao(const PontoApuracaoPeriodo &apuracao);

// Everything one build of the screen reads, computed once.
struct ControlePontoDerivados {
    QList<QJsonObject> exibidos;
    QList<QJsonObject> ativos;  // the active ones among exibidos
    QHash<qint64, BatidaClassificada> classificacao;
    QHash<qint64, PontoRegistroMetadados> metadados;
    QHash<qint64, DesvioBatida> desvios;
    // Empty while no employee is chosen.
    QList<PontoDuplicataSugestao> sugestoes;
    std::optional<PontoApuracaoPeriodo> apuracao;
    std::optional<PontoHorasResumo> resumo;
    // The computed period is paid by the day (false without one).
    bool diaria = false;
};
ControlePontoDerivados derivarControlePonto(const ControlePontoTabState &state, const QDateTime &agora);

// ---- import from a time clock ----

// The punches of a collection split by the since-day: a punch passes when
// its time does not read or is at or after the day's 00:00 local time; the
// others are counted as ignored.
struct PontoRegistrosDesde {
    QList<PontoMarcacao> passaram;
    int ignorados = 0;
};
PontoRegistrosDesde filtrarRegistrosDesde(const QList<PontoMarcacao> &registros, const QDate &desde);
// The punch records to send, naming the clock ("ponto_dispositivo_id") when
// it has a service id.
QList<QJsonObject> registrosParaEnvio(const QList<PontoMarcacao> &registros, std::optional<qint64> dispositivoId);

// How an import ended, for its message.
struct PontoImportacaoDesfecho {
    bool silencioso = false;
    bool sucesso = false;
    QString mensagem;  // the collection's own message
    int salvos = 0;
    int ignorados = 0;
    QDate desde;
    // Records were sent and the upload failed.
    bool envioFalhou = false;
};
// The snack of an import, or none. A silent import speaks only when it
// saved something.
std::optional<QString> mensagemImportacao(const PontoImportacaoDesfecho &desfecho);
QString mensagemNenhumRegistroNovo();
QString mensagemEnvioFalhou();
// The message of an error raised while importing.
QString mensagemErroImportacao(const std::exception_ptr &error);

// ---- labels of the tab's controls ----

// "192.168.0.20:3000 | Serie X | Primeira importacao" (or "| Sincronizar
// novos" once the clock has a since-day); no serial part without one.
QString tooltipDispositivo(const PontoDispositivoConfig &dispositivo);
// The device reads as connected: its last check says online.
bool dispositivoOnline(const ControlePontoTabState &state, const PontoDispositivoConfig &dispositivo);
// "Jornada: <summary> | Tolerancia: N min"; the schedule's tolerance (15
// when it has none) while one is held, else the journey's.
QString linhaJornada(const PontoJornadaConfig &jornada, const std::optional<PontoEscalaConfig> &escala);
// An option as the desktop selector lists it (" · " shown as " - ").
QString rotuloOpcaoSeletor(const PontoColaboradorOpcao &opcao);
// The selector's button: "Todos" without a choice.
QString rotuloSeletorColaborador(const std::optional<PontoColaboradorOpcao> &opcao);

}  // namespace qv
