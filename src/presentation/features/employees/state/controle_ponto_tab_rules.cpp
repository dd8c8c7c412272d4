/*
 * Turns the tab's state and one given instant into the lists, figures and texts the screen shows.
 * Punches are first narrowed to the chosen employee, then to the active ones; that list feeds the
 * classification, the metadata and the period computation, and the summary is read from the
 * computed period. derivarControlePonto runs this chain once and hands each intermediate result
 * on, while apuracaoColaborador and the state-based resumoHorasColaborador run parts of it for a
 * single figure. Only atualizarOpcoesColaboradores writes to the state, and it reads the names
 * map, so that map must be filled before it runs.
 */
#include "presentation/features/employees/state/controle_ponto_tab_rules.h"

#include "core/clock/clock.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_data_hora.h"
#include "services/ponto/ponto_duplicata_detector.h"
#include "services/ponto/ponto_pagamento_motor.h"
#include "services/ponto/ponto_periodo_filtro.h"
#include "services/ponto/ponto_registro_metadados_service.h"
#include "services/ponto/ponto_registro_status_helper.h"
#include "services/ponto/ponto_tolerancia_service.h"

namespace qv {

namespace {

// The instant of one build, as the period resolver reads "today" from a clock.
// Nothing is ever scheduled on it.
class ControlePontoRulesInstante final : public Clock {
public:
    explicit ControlePontoRulesInstante(QDateTime agora) : m_agora(std::move(agora)) {}
    QDateTime now() const override { return m_agora; }
    qint64 monotonicMs() const override { return 0; }
    quint64 schedule(std::chrono::milliseconds, std::function<void()>) override { return 0; }
    void cancel(quint64) override {}

private:
    QDateTime m_agora;
};

QString controlePontoRulesDia(const QDate &dia) { return dia.toString(QStringLiteral("dd/MM/yyyy")); }

// The punch's own name, read as the full load reads it.
QString controlePontoRulesNomeProprio(const QJsonObject &registro) {
    // Trimming matters to montarNomesPorRef: a name made only of spaces comes out empty there and
    // is skipped like a missing one.
    return PontoRegistro::texto(registro, ponto_registro_chaves::kNomeFuncionario,
                                ponto_registro_chaves::kNomeFuncionarioAlias)
        .trimmed();
}

}  // namespace

// ---- period and punches ----

PontoPeriodoRange periodoEmVigor(const ControlePontoTabState &state, const QDateTime &agora) {
    // Both ends of the range come from this one frozen instant, so a midnight passing during the
    // call cannot put them on different days.
    const ControlePontoRulesInstante instante(agora);
    return resolverPeriodo(state.preset, state.intervaloPersonalizado, instante);
}

// periodoFoiCortado compares against this same number, so a read that asks for a different count
// would make the cut notice wrong.
int limiteRegistrosPeriodo(PontoPeriodoPreset preset) { return preset == PontoPeriodoPreset::hoje ? 200 : 500; }

// An answer that exactly fills the limit counts as cut, because it cannot show whether more
// punches existed. For hoje, 199 punches are complete and 200 are cut; for any other preset, 200
// are complete and 500 are cut.
bool periodoFoiCortado(qsizetype recebidos, PontoPeriodoPreset preset) {
    return recebidos >= limiteRegistrosPeriodo(preset);
}

QString avisoPeriodoCortado() {
    return QStringLiteral("Periodo com muitos registros: a lista, os totais e o relatorio podem estar incompletos. "
                          "Escolha um periodo menor.");
}

QDate primeiroDiaPeriodoPersonalizado() { return QDate(2020, 1, 1); }

// Adds 24 elapsed hours rather than a calendar day, so the local time of day can shift when the
// clocks change in between.
QDateTime ultimoInstantePeriodoPersonalizado(const QDateTime &agora) { return agora.addSecs(24 * 3600); }

QList<QJsonObject> registrosFiltrados(const ControlePontoTabState &state) {
    if (!state.chaveSelecionada) {
        return state.registros;
    }
    QList<QJsonObject> out;
    for (const QJsonObject &registro : state.registros) {
        // Membership is decided with the options as well as the key, so the options must match the
        // punches in the state; atualizarOpcoesColaboradores keeps them together.
        if (registroPertenceChaveSeletor(registro, *state.chaveSelecionada, state.opcoes)) {
            out.append(registro);
        }
    }
    return out;
}

std::optional<PontoColaboradorOpcao> colaboradorSelecionado(const ControlePontoTabState &state) {
    if (!state.chaveSelecionada) {
        return std::nullopt;
    }
    return opcaoColaboradorPorChave(state.opcoes, state.chaveSelecionada);
}

QList<QJsonObject> registrosAtivos(const QList<QJsonObject> &registros) {
    QList<QJsonObject> out;
    for (const QJsonObject &registro : registros) {
        if (PontoRegistroStatusHelper::isAtivo(registro)) {
            out.append(registro);
        }
    }
    return out;
}

QHash<QString, QString> montarNomesPorRef(const QList<QJsonObject> &funcionarios,
                                          const QList<QJsonObject> &registros) {
    // The employees' names go in first because insert replaces an existing entry: that order is
    // what lets a punch's own name win. Between two punches with the same reference and different
    // names, the later one in the list wins.
    QHash<QString, QString> nomes = montarMapaNomesFuncionarios(funcionarios);
    for (const QJsonObject &registro : registros) {
        const QString nome = controlePontoRulesNomeProprio(registro);
        const QString ref = refRegistro(registro);
        // An empty name must not reach the insert below, or it would blank out the name the
        // employee list gave for that reference.
        if (nome.isEmpty() || ref.isEmpty()) {
            continue;
        }
        for (const QString &variante : variantesRefPonto(ref)) {
            nomes.insert(variante, nome);
        }
    }
    return nomes;
}

// Call it after registros, funcionarios or nomesPorRef change. The options are rebuilt first,
// since the key is then checked against the new ones. Dropping the key makes registrosFiltrados
// return every punch again and colaboradorSelecionado return none.
void atualizarOpcoesColaboradores(ControlePontoTabState &state) {
    state.opcoes = montarOpcoesColaboradores(state.funcionarios, state.nomesPorRef, state.registros);
    if (state.chaveSelecionada && !opcaoColaboradorPorChave(state.opcoes, state.chaveSelecionada)) {
        state.chaveSelecionada.reset();
    }
}

// ---- the chosen employee's period ----

namespace {

// Takes the option and the active punches already worked out, so derivarControlePonto does not
// filter twice. Both must come from the same state as the one passed, or the punches of one
// employee would be computed with another's periodicity.
std::optional<PontoApuracaoPeriodo> controlePontoRulesApurar(const ControlePontoTabState &state,
                                                             const std::optional<PontoColaboradorOpcao> &opcao,
                                                             const QList<QJsonObject> &ativosExibidos,
                                                             const QDateTime &agora) {
    if (!opcao || !state.escala) {
        return std::nullopt;
    }
    QList<QDateTime> batidas;
    batidas.reserve(ativosExibidos.size());
    for (const QJsonObject &registro : ativosExibidos) {
        // A punch whose time does not read is left out of the computation but still counts in
        // quantidadeBatidas: with 10 active punches and one unreadable, 9 times are computed and
        // the card says 10.
        if (const auto quando = PontoDataHora::parseRegistro(PontoRegistro::dataHora(registro))) {
            batidas.append(*quando);
        }
    }
    const PontoPeriodoRange periodo = periodoEmVigor(state, agora);
    // Days after today are neither absences nor expected hours yet, as in the
    // payment suggestion of the same period.
    return PontoApuracaoService::apurar(batidas, periodo.inicio, periodo.fim, *state.escala, state.jornada,
                                        opcao->periodicidade, std::nullopt, agora.toLocalTime().date());
}

}  // namespace

std::optional<PontoApuracaoPeriodo> apuracaoColaborador(const ControlePontoTabState &state, const QDateTime &agora) {
    const std::optional<PontoColaboradorOpcao> opcao = colaboradorSelecionado(state);
    // The helper makes the same check; doing it here too avoids filtering the whole list for
    // nothing.
    if (!opcao || !state.escala) {
        return std::nullopt;
    }
    return controlePontoRulesApurar(state, opcao, registrosAtivos(registrosFiltrados(state)), agora);
}

std::optional<PontoHorasResumo> resumoHorasColaborador(const std::optional<PontoApuracaoPeriodo> &apuracao,
                                                       const QList<QJsonObject> &ativosExibidos) {
    if (!apuracao) {
        return std::nullopt;
    }
    PontoHorasResumo resumo;
    resumo.total = apuracao->horasTrabalhadas;
    resumo.quantidadeBatidas = static_cast<int>(ativosExibidos.size());
    for (const PontoApuracaoDia &dia : apuracao->dias) {
        // Counts days with work, not days of the period: days of 8 h, 0 h and 4 h give 2. One
        // incomplete day is enough to set temDiaImpar, whatever the other days hold.
        if (dia.horasTrabalhadas > PontoDuracao(0)) {
            ++resumo.quantidadeDias;
        }
        if (dia.incompleto) {
            resumo.temDiaImpar = true;
        }
    }
    return resumo;
}

std::optional<PontoHorasResumo> resumoHorasColaborador(const ControlePontoTabState &state, const QDateTime &agora) {
    return resumoHorasColaborador(apuracaoColaborador(state, agora), registrosAtivos(registrosFiltrados(state)));
}

SaldoTom tomSaldoDiaApuracao(const PontoApuracaoPeriodo &apuracao) {
    qint64 saldo = 0;
    // The balance is in days on one branch and in minutes on the other; only its sign is used, so
    // the units never meet. Paid by the day, 4 days worked of 5 scheduled give -1, hence negativo;
    // equal counts give neutro.
    if (PontoPagamentoMotor::isRemuneracaoDiaria(apuracao.tipoRemuneracao, apuracao.periodicidade)) {
        saldo = apuracao.diasTrabalhados - apuracao.diasEscalados;
    } else {
        saldo = pontoMinutosInteiros(apuracao.saldoLiquido());
    }
    if (saldo > 0) {
        return SaldoTom::positivo;
    }
    return saldo < 0 ? SaldoTom::negativo : SaldoTom::neutro;
}

// The order of the steps is a chain of inputs: the deviations need the classification, the
// duplicate suggestions need the metadata, and the summary needs the computed period. Everything
// after exibidos works on the active punches only, so an invalidated punch stays visible in the
// list without changing a figure.
ControlePontoDerivados derivarControlePonto(const ControlePontoTabState &state, const QDateTime &agora) {
    ControlePontoDerivados d;
    d.exibidos = registrosFiltrados(state);
    d.ativos = registrosAtivos(d.exibidos);
    d.classificacao = PontoBatidaClassifier::mapaPorRegistroId(d.ativos, state.jornada);
    d.metadados = PontoRegistroMetadadosService::mapaPorRegistroId(d.ativos);
    d.desvios = PontoToleranciaService::mapaPorRegistroId(d.classificacao, state.escala, state.jornada, d.ativos);
    const std::optional<PontoColaboradorOpcao> opcao = colaboradorSelecionado(state);
    if (opcao) {
        d.sugestoes = PontoDuplicataDetector::listar(state.duplicatasIgnoradas, d.metadados, d.ativos);
    }
    d.apuracao = controlePontoRulesApurar(state, opcao, d.ativos, agora);
    d.resumo = resumoHorasColaborador(d.apuracao, d.ativos);
    d.diaria = d.apuracao &&
               PontoPagamentoMotor::isRemuneracaoDiaria(d.apuracao->tipoRemuneracao, d.apuracao->periodicidade);
    return d;
}

// ---- import from a time clock ----

PontoRegistrosDesde filtrarRegistrosDesde(const QList<PontoMarcacao> &registros, const QDate &desde) {
    PontoMarcacoesDesde filtro = pontoMarcacoesDesde(registros, QDateTime(desde, QTime(0, 0)));
    // Only the list is moved out of the split; the ignored count is a separate field and is still
    // valid to read.
    return PontoRegistrosDesde{std::move(filtro.passaram), filtro.ignoradas};
}

QList<QJsonObject> registrosParaEnvio(const QList<PontoMarcacao> &registros, std::optional<qint64> dispositivoId) {
    return pontoMarcacoesParaEnvio(registros, dispositivoId);
}

QString mensagemNenhumRegistroNovo() {
    return QStringLiteral("Sincronizacao concluida. Nenhum registro novo no equipamento.");
}

QString mensagemEnvioFalhou() {
    return QStringLiteral("Registros lidos do equipamento, mas o envio ao servidor falhou. Tente sincronizar de novo.");
}

// The order of the checks decides the message. Silent imports are settled first, so a silent
// failure that saved nothing shows no snack. A failed upload is tested before the zero count,
// because it may also have saved 0 and would otherwise be reported as nothing new on the clock.
std::optional<QString> mensagemImportacao(const PontoImportacaoDesfecho &desfecho) {
    // Starts with a space because it is appended straight to the collection's own message.
    const QString salvos = QStringLiteral(" Salvos no servidor: ") + QString::number(desfecho.salvos) +
                           QLatin1Char('.');
    if (desfecho.silencioso) {
        if (desfecho.salvos < 1) {
            return std::nullopt;
        }
        return desfecho.mensagem + salvos;
    }
    if (!desfecho.sucesso) {
        return desfecho.mensagem;
    }
    if (desfecho.envioFalhou) {
        return mensagemEnvioFalhou();
    }
    if (desfecho.salvos == 0) {
        return mensagemNenhumRegistroNovo();
    }
    QString texto = desfecho.mensagem + salvos;
    // Reached only when something was saved: 12 saved and 3 ignored add both sentences, while 0
    // saved and 3 ignored end above with the message of no new punches.
    if (desfecho.ignorados > 0) {
        texto += QStringLiteral(" Ignorados antes de ") + controlePontoRulesDia(desfecho.desde) +
                 QStringLiteral(": ") + QString::number(desfecho.ignorados) + QLatin1Char('.');
    }
    return texto;
}

QString mensagemErroImportacao(const std::exception_ptr &error) {
    return userFacingError(error, QStringLiteral("Falha ao importar registros do equipamento."));
}

// ---- labels of the tab's controls ----

QString tooltipDispositivo(const PontoDispositivoConfig &dispositivo) {
    QString texto = dispositivo.rotuloConexao();
    if (!dispositivo.numeroSerie.isEmpty()) {
        texto += QStringLiteral(" | Serie ") + dispositivo.numeroSerie;
    }
    texto += dispositivo.importarRegistrosDesde ? QStringLiteral(" | Sincronizar novos")
                                                : QStringLiteral(" | Primeira importacao");
    return texto;
}

bool dispositivoOnline(const ControlePontoTabState &state, const PontoDispositivoConfig &dispositivo) {
    // A device that was never checked has no entry and reads as offline; the lookup does not add
    // one.
    const auto status = state.statuses.constFind(dispositivo.id);
    return status != state.statuses.cend() && status->online;
}

QString linhaJornada(const PontoJornadaConfig &jornada, const std::optional<PontoEscalaConfig> &escala) {
    // A schedule without a tolerance does not fall back to the journey: with a journey of 10
    // minutes and such a schedule the line says 15.
    const int tolerancia = escala ? escala->toleranciaMinutos.value_or(15) : jornada.toleranciaMinutos;
    return QStringLiteral("Jornada: ") + jornada.rotuloResumo() + QStringLiteral(" | Tolerancia: ") +
           QString::number(tolerancia) + QStringLiteral(" min");
}

QString rotuloOpcaoSeletor(const PontoColaboradorOpcao &opcao) {
    return opcao.rotuloDropdown().replace(QStringLiteral(" \u00B7 "), QStringLiteral(" - "));
}

QString rotuloSeletorColaborador(const std::optional<PontoColaboradorOpcao> &opcao) {
    return opcao ? rotuloOpcaoSeletor(*opcao) : QStringLiteral("Todos");
}

}  // namespace qv
