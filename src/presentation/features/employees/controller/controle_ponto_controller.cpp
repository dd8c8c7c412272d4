/*
 * Keeps the state of the time clock tab: it reads the clocks, employees, records and working
 * hours, checks the clocks' connections and imports their records. Coroutines wait for an answer,
 * confirm that the controller lives and the tab is on screen, then copy state(), change the copy
 * and pass it to setState. Copying after the wait keeps what other coroutines changed meanwhile.
 * Reads of records, summary and escala are numbered, so an answer overtaken by a newer read is
 * dropped. An import and a change of period both end in a fresh read of the records.
 */
#include "presentation/features/employees/controller/controle_ponto_controller.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "domain/permission_codes.h"
#include "infrastructure/sales/sales_local_data_source_employees.h"
#include "infrastructure/sales/sales_local_data_source_time_clock.h"
#include "presentation/features/employees/state/controle_ponto_tab_rules.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_sync_service.h"
#include "services/ponto/ponto_tcp_service.h"
#include "utils/access/permission_service.h"

#include <QMetaObject>
#include <QPointer>

#include <exception>

namespace qv {

namespace {

// Active employees: the service's status word, up to 500 of them.
constexpr int kControlePontoFuncionariosLimite = 500;

// True when the whole text reads as a 64-bit integer: "42" passes, while "a42" and an empty text
// do not.
bool controlePontoIdInteiro(const QString &id) {
    bool ok = false;
    id.toLongLong(&ok);
    return ok;
}

// Known to the service: a service id, or a local id that is one.
bool controlePontoTemIdServico(const PontoDispositivoConfig &dispositivo) {
    return dispositivo.apiId.has_value() || controlePontoIdInteiro(dispositivo.id);
}

// Puts the record in place of the entry with its id; false when none has it.
bool controlePontoSubstituirDispositivo(QList<PontoDispositivoConfig> &lista, const PontoDispositivoConfig &record) {
    // The list keeps its length and order. When no entry has the id nothing is added, so a clock
    // already gone from the list does not come back through an update.
    for (PontoDispositivoConfig &d : lista) {
        if (d.id == record.id) {
            d = record;
            return true;
        }
    }
    return false;
}

SalesLocalDataSource::FetchEmployeesOptions controlePontoFuncionariosAtivos() {
    SalesLocalDataSource::FetchEmployeesOptions options;
    options.status = QStringLiteral("ativo");
    return options;
}

}  // namespace

ControlePontoController::ControlePontoController(SalesLocalDataSource client, ControlePontoHooks hooks,
                                                 QObject *parent)
    : Notifier(ControlePontoTabState{}, parent),
      m_client(client),
      m_dispositivos(client),
      m_hooks(std::move(hooks)) {
    m_timerStatus.setInterval(kIntervaloStatus);
    // The periodic check is the silent one, which leaves verificandoStatus alone, so polling does
    // not show up as a check in progress.
    connect(&m_timerStatus, &ClockTimer::timeout, this, [this] { spawn(atualizarStatus(true)); });
}

ControlePontoController::~ControlePontoController() { m_timerStatus.stop(); }

void ControlePontoController::start(bool entrar) {
    // Queued, so the load begins once control is back in the event loop, and is dropped if the
    // controller is destroyed first. `entrar` selects the load that goes on to import from the
    // default clock.
    QMetaObject::invokeMethod(
        this, [this, entrar] { entrar ? spawn(atualizarAoEntrar()) : spawn(carregar()); }, Qt::QueuedConnection);
    m_timerStatus.start();
}

void ControlePontoController::stop() { m_timerStatus.stop(); }

// A hook that is not set counts as being on screen; otherwise a controller without it would
// discard its answers.
bool ControlePontoController::naTela() const { return !m_hooks.naTela || m_hooks.naTela(); }

void ControlePontoController::mostrar(const QString &texto) const {
    if (m_hooks.mensagem) {
        m_hooks.mensagem(texto);
    }
}

void ControlePontoController::aplicarRegistros(ControlePontoTabState &next,
                                               const ControlePontoRegistrosLidos &lidos) const {
    // If read 5 starts while read 4 is still running, the counter stands at 5 and the records of
    // read 4 are left out. The options are rebuilt in both cases, from whatever `next` then holds.
    if (lidos.leitura == m_leituraRegistros) {
        next.registros = lidos.registros;
        next.periodoCortado = lidos.cortado;
    }
    atualizarOpcoesColaboradores(next);
}

// ---- loads ----

QCoro::Task<> ControlePontoController::atualizarAoEntrar() {
    auto carregando = carregar();
    // For a task without a value guarded gives a bool, false once the controller is gone. For a
    // task with a value it gives an optional, empty in that case.
    const bool terminou = co_await guarded(this, std::move(carregando));
    if (!terminou) {
        co_return;
    }
    if (!naTela() || state().dispositivos.isEmpty()) {
        co_return;
    }
    // The import on entering is silent: it asks for no start date and reports no exception. A
    // default clock without a stored start date is not imported here.
    if (const std::optional<PontoDispositivoConfig> padrao = dispositivoPadrao()) {
        auto importandoPadrao = importarRegistros(*padrao, true);
        co_await importandoPadrao;
    }
}

QCoro::Task<> ControlePontoController::carregar() {
    auto lendoDispositivos = m_dispositivos.carregarLista();
    const auto dispositivos = co_await guarded(this, std::move(lendoDispositivos));
    // The four reads run one after another and none of them touches the state, so the tab does not
    // show new clocks beside old employees while the rest is on its way.
    if (!dispositivos || !naTela()) {
        co_return;
    }
    auto lendoFuncionarios =
        m_client.fetchEmployees(kControlePontoFuncionariosLimite, controlePontoFuncionariosAtivos());
    const auto funcionarios = co_await guarded(this, std::move(lendoFuncionarios));
    if (!funcionarios || !naTela()) {
        co_return;
    }
    auto lendoRegistros = buscarRegistros();
    const auto lidos = co_await guarded(this, std::move(lendoRegistros));
    if (!lidos || !naTela()) {
        co_return;
    }
    auto lendoJornada = m_client.fetchPontoJornada();
    const auto jornada = co_await guarded(this, std::move(lendoJornada));
    if (!jornada || !naTela()) {
        co_return;
    }

    // Copied after the last of the four waits. A copy taken earlier would undo whatever other
    // coroutines had set in the meantime.
    ControlePontoTabState next = state();
    next.dispositivos = *dispositivos;
    next.funcionarios = *funcionarios;
    // The same test as in aplicarRegistros, written out here so that nomesPorRef can be built
    // after the records are in place and before the options are rebuilt.
    if (lidos->leitura == m_leituraRegistros) {
        next.registros = lidos->registros;
        next.periodoCortado = lidos->cortado;
    }
    next.nomesPorRef = montarNomesPorRef(next.funcionarios, next.registros);
    atualizarOpcoesColaboradores(next);
    // The inner optional is empty when the service gave no jornada, and the weekly default then
    // takes its place.
    next.jornada = jornada->value_or(PontoJornadaConfig::padraoSemanal());
    next.loading = false;
    setState(std::move(next));

    // Runs after setState because atualizarStatus takes its clocks from the state; before it, the
    // clocks just read would not be checked.
    auto verificandoTodos = atualizarStatus(false);
    const bool terminou = co_await guarded(this, std::move(verificandoTodos));
    if (!terminou || !naTela()) {
        co_return;
    }
    auto lendoResumo = carregarResumoInvalidacoes();
    co_await lendoResumo;
}

QCoro::Task<ControlePontoRegistrosLidos> ControlePontoController::buscarRegistros() {
    // Period, preset and number are fixed before the wait. The limit and the later test for a cut
    // list thus belong to the same request, even if the user changes the period meanwhile, and the
    // numbers follow the order in which reads start, not the order in which answers arrive.
    const PontoPeriodoRange periodo = periodoEmVigor(state(), Clock::current().now());
    const PontoPeriodoPreset preset = state().preset;
    const quint64 leitura = ++m_leituraRegistros;
    auto lendo = m_client.fetchPontoRegistros(periodo.dataInicioApi(), periodo.dataFimApi(),
                                              limiteRegistrosPeriodo(preset));
    const auto registros = co_await guarded(this, std::move(lendo));
    if (!registros) {
        co_return ControlePontoRegistrosLidos{};
    }
    co_return ControlePontoRegistrosLidos{*registros, periodoFoiCortado(registros->size(), preset), leitura};
}

QCoro::Task<> ControlePontoController::recarregarRegistros() {
    auto atualizando = atualizarRegistros();
    const bool terminou = co_await guarded(this, std::move(atualizando));
    if (!terminou || !naTela()) {
        co_return;
    }
    // The summary covers the same period as the records, so it is read again after them.
    auto lendoResumo = carregarResumoInvalidacoes();
    co_await lendoResumo;
}

QCoro::Task<> ControlePontoController::atualizarRegistros() {
    auto lendoRegistros = buscarRegistros();
    const auto lidos = co_await guarded(this, std::move(lendoRegistros));
    if (!lidos || !naTela()) {
        co_return;
    }
    ControlePontoTabState next = state();
    aplicarRegistros(next, *lidos);
    setState(std::move(next));
}

QCoro::Task<> ControlePontoController::recarregarFuncionarios() {
    auto lendoFuncionarios =
        m_client.fetchEmployees(kControlePontoFuncionariosLimite, controlePontoFuncionariosAtivos());
    const auto funcionarios = co_await guarded(this, std::move(lendoFuncionarios));
    if (!funcionarios || !naTela()) {
        co_return;
    }
    ControlePontoTabState next = state();
    next.funcionarios = *funcionarios;
    // Names and options draw on employees and records alike, so they are rebuilt at once with the
    // records at hand. The reload that follows refreshes the records themselves.
    next.nomesPorRef = montarNomesPorRef(next.funcionarios, next.registros);
    atualizarOpcoesColaboradores(next);
    setState(std::move(next));
    auto recarregando = recarregarRegistros();
    co_await recarregando;
}

QCoro::Task<> ControlePontoController::recarregarJornada() {
    auto lendoJornada = m_client.fetchPontoJornada();
    const auto jornada = co_await guarded(this, std::move(lendoJornada));
    // Unlike in carregar, an answer without a jornada leaves the current one in place instead of
    // falling back to the weekly default.
    if (!jornada || !*jornada || !naTela()) {
        co_return;
    }
    ControlePontoTabState next = state();
    next.jornada = **jornada;
    setState(std::move(next));
}

QCoro::Task<> ControlePontoController::carregarResumoInvalidacoes() {
    // Users without the management right get no summary, and one left from before is cleared. The
    // state is not touched when there is nothing to clear.
    if (!gestorRhPonto()) {
        if (state().resumoInvalidacoes && naTela()) {
            ControlePontoTabState next = state();
            next.resumoInvalidacoes.reset();
            setState(std::move(next));
        }
        co_return;
    }
    const std::optional<PontoColaboradorOpcao> opcao = colaboradorSelecionado();
    const PontoPeriodoRange periodo = periodoEmVigor(state(), Clock::current().now());
    // Each request takes a new number. When employee A is chosen and then B, a late answer for A
    // no longer matches the counter and cannot replace the summary of B.
    const quint64 leitura = ++m_leituraResumo;
    auto lendo = m_client.fetchResumoInvalidacoesPonto(opcao ? opcao->codigo : std::nullopt, periodo.inicio,
                                                       periodo.fim);
    const auto resumo = co_await guarded(this, std::move(lendo));
    if (!resumo || !naTela() || leitura != m_leituraResumo) {
        co_return;
    }
    ControlePontoTabState next = state();
    next.resumoInvalidacoes = *resumo;
    setState(std::move(next));
}

// ---- devices ----

std::optional<PontoDispositivoConfig> ControlePontoController::dispositivoPadrao() const {
    const QList<PontoDispositivoConfig> &lista = state().dispositivos;
    if (lista.isEmpty()) {
        return std::nullopt;
    }
    // The first clock marked padrao wins if several are; with none marked, the first of the list
    // serves as default.
    for (const PontoDispositivoConfig &d : lista) {
        if (d.padrao) {
            return d;
        }
    }
    return lista.first();
}

QCoro::Task<> ControlePontoController::atualizarStatus(bool silencioso) {
    if (state().dispositivos.isEmpty()) {
        co_return;
    }
    if (!silencioso) {
        ControlePontoTabState next = state();
        next.verificandoStatus = true;
        setState(std::move(next));
    }
    const QPointer<ControlePontoController> self(this);
    // The loop walks a copy because each wait lets other code replace the list in the state.
    // Clocks are tested one at a time, so a slow one holds back those after it.
    const QList<PontoDispositivoConfig> copia = state().dispositivos;
    for (const PontoDispositivoConfig &dispositivo : copia) {
        auto verificando = verificarDispositivo(dispositivo);
        const bool seguir = co_await verificando;
        // False means that the controller is gone or the tab has left the screen, so the round
        // ends without touching a member.
        if (!seguir) {
            co_return;
        }
    }
    if (!silencioso && self && naTela()) {
        ControlePontoTabState next = state();
        next.verificandoStatus = false;
        setState(std::move(next));
    }
}

QCoro::Task<bool> ControlePontoController::verificarDispositivo(PontoDispositivoConfig dispositivo) {
    const QPointer<ControlePontoController> self(this);
    auto testando = PontoTcpService::testarConexao(dispositivo);
    const PontoStatusConexao status = co_await testando;
    // The connection test is awaited without guarded, so `self` must be asked first: naTela()
    // reads a member and may only run while the controller exists.
    if (!self || !naTela()) {
        co_return false;
    }
    {
        // The status is published before the serial number is dealt with, so each clock's result
        // shows as soon as it is known, offline results included.
        ControlePontoTabState next = state();
        next.statuses.insert(dispositivo.id, status);
        setState(std::move(next));
    }
    // The store is involved only when an online clock reports a serial number other than the one
    // held. Otherwise true lets the round go on to the next clock.
    if (!status.online || status.numeroSerie.isEmpty() || status.numeroSerie == dispositivo.numeroSerie) {
        co_return true;
    }
    auto gravando = gravarNumeroSerie(std::move(dispositivo), status.numeroSerie);
    co_await gravando;
    // gravarNumeroSerie gives no result even when it stops early, so both conditions are asked
    // again before the round may continue.
    co_return self && naTela();
}

QCoro::Task<> ControlePontoController::gravarNumeroSerie(PontoDispositivoConfig dispositivo, QString numeroSerie) {
    // The store's record as it is now, so an edit made meanwhile under the
    // device settings is kept; a clock removed there is not written back.
    auto lendoDispositivos = m_dispositivos.carregarLista();
    const auto lista = co_await guarded(this, std::move(lendoDispositivos));
    if (!lista || !naTela()) {
        co_return;
    }
    std::optional<PontoDispositivoConfig> atual;
    for (const PontoDispositivoConfig &d : *lista) {
        if (d.id == dispositivo.id) {
            atual = d;
            break;
        }
    }
    if (!atual) {
        co_return;
    }
    PontoDispositivoConfig salvo = *atual;
    // Compared with the record just read, not with the copy from the round: if the store already
    // holds this number, nothing is saved and only the state is brought up to date.
    if (atual->numeroSerie != numeroSerie) {
        auto salvando = m_dispositivos.salvar(atual->copyWith({.numeroSerie = numeroSerie}));
        const auto gravado = co_await guarded(this, std::move(salvando));
        if (!gravado || !naTela()) {
            co_return;
        }
        salvo = *gravado;
    }
    ControlePontoTabState next = state();
    controlePontoSubstituirDispositivo(next.dispositivos, salvo);
    setState(std::move(next));
}

// ---- import ----

void ControlePontoController::terminarImportacao() {
    ControlePontoTabState next = state();
    next.importando = false;
    setState(std::move(next));
}

QCoro::Task<> ControlePontoController::importarRegistros(PontoDispositivoConfig dispositivo, bool silencioso) {
    {
        ControlePontoTabState next = state();
        // importar lowers this flag itself on the ends it reaches with the tab on screen. Only an
        // exception skips that, which is why terminarImportacao is called further down.
        next.importando = true;
        setState(std::move(next));
    }
    const QPointer<ControlePontoController> self(this);
    std::exception_ptr erro;
    try {
        auto importando = importar(std::move(dispositivo), silencioso);
        co_await importando;
    } catch (...) {
        erro = std::current_exception();
    }
    if (!erro || !self || !naTela()) {
        co_return;
    }
    terminarImportacao();
    if (!silencioso) {
        mostrar(mensagemErroImportacao(erro));
    }
}

QCoro::Task<> ControlePontoController::importar(PontoDispositivoConfig dispositivo, bool silencioso) {
    // The order matters: the clock must first be known to the service, because the upload carries
    // its service id, and the start date must be settled before the clock is read, because it
    // filters what is sent.
    PontoDispositivoConfig alvo = std::move(dispositivo);
    if (!controlePontoTemIdServico(alvo)) {
        auto lendoDispositivos = m_dispositivos.carregarLista();
        const auto lista = co_await guarded(this, std::move(lendoDispositivos));
        if (!lista || !naTela()) {
            co_return;
        }
        // A clock the service does not know is looked up in the store by host and port. Adopting
        // the stored record avoids saving a second one for the same address.
        for (const PontoDispositivoConfig &candidato : *lista) {
            if (candidato.host == alvo.host && candidato.porta == alvo.porta) {
                alvo = candidato;
                break;
            }
        }
        // Asked again because the search may have found nothing, or a record that has no service
        // id either. Saving then returns the record to go on with.
        if (!controlePontoTemIdServico(alvo)) {
            auto salvando = m_dispositivos.salvar(alvo);
            const auto salvo = co_await guarded(this, std::move(salvando));
            if (!salvo || !naTela()) {
                co_return;
            }
            alvo = *salvo;
        }
    }

    std::optional<QDate> desde = alvo.importarRegistrosDesde;
    if (!desde) {
        // A clock never imported by hand is never imported on its own.
        if (silencioso || !m_hooks.importarDesde) {
            if (naTela()) {
                terminarImportacao();
            }
            co_return;
        }
        const QDate hoje = Clock::current().now().toLocalTime().date();
        auto perguntandoDesde = m_hooks.importarDesde(hoje, alvo.nome);
        const auto escolhido = co_await guarded(this, std::move(perguntandoDesde));
        if (!escolhido || !naTela()) {
            co_return;
        }
        // An empty inner optional means that no date was chosen. The import is called off without
        // a message, but the flag still has to come down.
        if (!*escolhido) {
            terminarImportacao();
            co_return;
        }
        desde = **escolhido;
        // Saved before the clock is read, so the date is there for the next import, a silent one
        // included, even if this one fails later.
        auto salvando = m_dispositivos.salvar(alvo.copyWith({.importarRegistrosDesde = *desde}));
        const auto salvo = co_await guarded(this, std::move(salvando));
        if (!salvo || !naTela()) {
            co_return;
        }
        alvo = *salvo;
        ControlePontoTabState next = state();
        controlePontoSubstituirDispositivo(next.dispositivos, alvo);
        setState(std::move(next));
    }

    auto coletando = PontoSyncService::importarRegistros(alvo);
    const auto resultado = co_await guarded(this, std::move(coletando));
    if (!resultado || !naTela()) {
        co_return;
    }
    const PontoRegistrosDesde filtro = filtrarRegistrosDesde(resultado->registros, *desde);
    // Stays at its defaults when no record passes the filter, so the message at the end can be
    // built the same way whether or not something was sent.
    SalesLocalDataSource::PontoImportUpload envio;
    if (!filtro.passaram.isEmpty()) {
        auto enviando =
            m_client.importPontoRegistrosResult(registrosParaEnvio(filtro.passaram, alvo.dispositivoApiId()));
        const auto enviado = co_await guarded(this, std::move(enviando));
        if (!enviado || !naTela()) {
            co_return;
        }
        envio = *enviado;
    }
    // The records are read again even when nothing was sent. The flag then comes down in the same
    // state change that brings them in.
    auto lendoRegistros = buscarRegistros();
    const auto lidos = co_await guarded(this, std::move(lendoRegistros));
    if (!lidos || !naTela()) {
        co_return;
    }
    ControlePontoTabState next = state();
    next.importando = false;
    aplicarRegistros(next, *lidos);
    setState(std::move(next));

    const std::optional<QString> texto = mensagemImportacao(PontoImportacaoDesfecho{
        .silencioso = silencioso,
        .sucesso = resultado->sucesso,
        .mensagem = resultado->mensagem,
        .salvos = envio.inseridos,
        .ignorados = filtro.ignorados,
        .desde = *desde,
        .envioFalhou = envio.failed,
    });
    // The rules may give no text for an outcome, and then nothing is shown.
    if (texto) {
        mostrar(*texto);
    }
}

// ---- choices ----

std::optional<PontoColaboradorOpcao> ControlePontoController::colaboradorSelecionado() const {
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return qv::colaboradorSelecionado(state());
}

bool ControlePontoController::gestorRhPonto() const {
    // A hook that is set decides alone; the permission service is asked only without one.
    if (m_hooks.gestorRh) {
        return m_hooks.gestorRh();
    }
    // has() answers true for every right under full access.
    return permissionServiceProvider().has(permission::kFuncionariosGerenciar);
}

QCoro::Task<> ControlePontoController::aplicarPeriodo(PontoPeriodoPreset preset) {
    // The preset is not changed here but once a range has been chosen, so closing the choice
    // without one leaves the period in force as it was.
    if (preset == PontoPeriodoPreset::personalizado) {
        auto escolhendo = escolherPeriodoPersonalizado();
        co_await escolhendo;
        co_return;
    }
    ControlePontoTabState next = state();
    next.preset = preset;
    // Ignored duplicates refer to the records shown until now, so a new period starts without
    // them.
    next.duplicatasIgnoradas.clear();
    // The state has to change before the reload, because buscarRegistros takes the period from it.
    setState(std::move(next));
    auto recarregando = recarregarRegistros();
    co_await recarregando;
}

QCoro::Task<> ControlePontoController::escolherPeriodoPersonalizado() {
    if (!m_hooks.escolherPeriodo) {
        co_return;
    }
    // The choice opens on the last custom range, or on the period that an untouched tab state
    // gives when there is none yet.
    const PontoPeriodoRange inicial = state().intervaloPersonalizado.value_or(
        periodoEmVigor(ControlePontoTabState{}, Clock::current().now()));
    auto escolhendoIntervalo = m_hooks.escolherPeriodo(inicial);
    const auto escolhido = co_await guarded(this, std::move(escolhendoIntervalo));
    if (!escolhido || !*escolhido || !naTela()) {
        co_return;
    }
    ControlePontoTabState next = state();
    next.preset = PontoPeriodoPreset::personalizado;
    next.intervaloPersonalizado = **escolhido;
    next.duplicatasIgnoradas.clear();
    setState(std::move(next));
    auto recarregando = recarregarRegistros();
    co_await recarregando;
}

QCoro::Task<> ControlePontoController::selecionarColaboradorTab(std::optional<QString> chave) {
    ControlePontoTabState next = state();
    next.chaveSelecionada = chave;
    next.duplicatasIgnoradas.clear();
    setState(std::move(next));
    std::optional<qint64> codigo;
    if (const std::optional<PontoColaboradorOpcao> opcao = opcaoColaboradorPorChave(state().opcoes, chave)) {
        // An option may have no code, or one below 1. `codigo` then stays empty, and the escala is
        // cleared instead of being asked for.
        if (opcao->codigo && *opcao->codigo >= 1) {
            codigo = opcao->codigo;
        }
    }
    auto lendoEscala = carregarEscalaColaborador(codigo);
    const bool terminou = co_await guarded(this, std::move(lendoEscala));
    if (!terminou || !naTela()) {
        co_return;
    }
    // The summary follows the employee it counts.
    auto lendoResumo = carregarResumoInvalidacoes();
    co_await lendoResumo;
}

QCoro::Task<> ControlePontoController::carregarEscalaColaborador(std::optional<qint64> codigo) {
    // The number rises even when there is no code. An answer still on its way for the previous
    // employee then finds a newer number and cannot fill the escala that was just cleared.
    const quint64 leitura = ++m_leituraEscala;
    if (!codigo) {
        if (naTela()) {
            ControlePontoTabState next = state();
            next.escala.reset();
            setState(std::move(next));
        }
        co_return;
    }
    auto lendoEscalaServico = m_client.fetchPontoEscala(*codigo);
    const auto escala = co_await guarded(this, std::move(lendoEscalaServico));
    if (!escala || !naTela() || leitura != m_leituraEscala) {
        co_return;
    }
    ControlePontoTabState next = state();
    // When the service has no escala for the employee, a weekly default is built from the jornada
    // in the state at this moment.
    next.escala = escala->has_value() ? **escala : PontoEscalaConfig::padraoSemanal(*codigo, next.jornada);
    setState(std::move(next));
}

void ControlePontoController::ignorarDuplicatas(const QList<qint64> &ids) {
    ControlePontoTabState next = state();
    // The ids join those ignored earlier. The set is emptied when another period or employee is
    // chosen.
    for (const qint64 id : ids) {
        next.duplicatasIgnoradas.insert(id);
    }
    setState(std::move(next));
}

}  // namespace qv
