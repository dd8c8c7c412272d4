/*
 * Keeps the audit list's state and reloads it when the filters change. Setters copy the state,
 * change the copy and hand it to setState(); the filter setters then start carregar() through
 * recarregar(), either at once or, for the number field, through a restartable timer. Loads are
 * not cancelled: m_seqCarga tells an answer that is still wanted from one that a newer load has
 * replaced.
 */
#include "presentation/features/administracao/controller/audit_log_controller.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"

namespace qv {

// Leaves itens out and compares versaoItens in its place, so code that replaces itens must also
// raise versaoItens; otherwise two states with different records compare equal.
bool AuditLogState::operator==(const AuditLogState &other) const {
    return filtros.tabela == other.filtros.tabela && filtros.acao == other.filtros.acao &&
           filtros.numero == other.filtros.numero && filtros.dataInicio == other.filtros.dataInicio &&
           filtros.dataFim == other.filtros.dataFim && filtrosExpandidos == other.filtrosExpandidos &&
           carregando == other.carregando && carregou == other.carregou && versaoItens == other.versaoItens &&
           totalRegistros == other.totalRegistros && tabelaDisponivel == other.tabelaDisponivel &&
           mensagemApi == other.mensagemApi && erroCarga == other.erroCarga;
}

AuditLogController::AuditLogController(SalesLocalDataSource dataSource, std::function<bool()> mayView,
                                       QObject *parent)
    : Notifier<AuditLogState>(AuditLogState{}, parent), m_dataSource(std::move(dataSource)),
      m_mayView(std::move(mayView)), m_debounceNumero(new ClockTimer(this)) {
    m_debounceNumero->setSingleShot(true);
    m_debounceNumero->setInterval(kNumeroDelay);
    connect(m_debounceNumero, &ClockTimer::timeout, this, &AuditLogController::recarregar);
}

AuditLogController::~AuditLogController() { m_debounceNumero->stop(); }

// An empty function counts as no permission.
bool AuditLogController::mayView() const { return m_mayView && m_mayView(); }

void AuditLogController::recarregar() { spawn(carregar()); }

QCoro::Task<> AuditLogController::carregar() {
    // A refused load takes no sequence number and leaves the state alone, so it does not disturb a
    // load already under way.
    if (!mayView()) {
        co_return;
    }
    // Taken before the first suspension. If load 5 starts while load 4 waits, m_seqCarga is 5 and
    // the answer to 4 is dropped; carregando then stays true until 5 ends.
    const int seq = ++m_seqCarga;
    AuditLogState loading = state();
    loading.carregando = true;
    loading.erroCarga.reset();
    setState(std::move(loading));
    bool failed = false;
    try {
        auto fetching = m_dataSource.fetchAuditLog(state().filtros.toRequest());
        const std::optional<QJsonObject> reply = co_await guarded(this, std::move(fetching));
        // The empty reply is tested first because it can mean the object is gone, and m_seqCarga
        // may be read only while the object lives.
        if (!reply || seq != m_seqCarga) {
            co_return;
        }
        aplicarResposta(*reply);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // The object lives: guarded() passes a failure on only while it does.
        if (seq != m_seqCarga) {
            co_return;
        }
        AuditLogState next = state();
        next.carregando = false;
        // A failed load also counts as ended. The records, the total and the service message of
        // the earlier load stay beside the error text.
        next.carregou = true;
        next.erroCarga = AuditLogTexts::kErroCarga;
        setState(std::move(next));
    }
}

void AuditLogController::aplicarResposta(const QJsonObject &reply) {
    AuditLogPage page = AuditLogTexts::lerResposta(reply);
    AuditLogState next = state();
    next.itens = std::move(page.itens);
    // Raised even when the new records equal the old ones, since the lists are not compared.
    ++next.versaoItens;
    next.totalRegistros = page.total;
    next.tabelaDisponivel = page.tabelaDisponivel;
    next.mensagemApi = std::move(page.mensagemApi);
    next.carregando = false;
    next.carregou = true;
    setState(std::move(next));
}

void AuditLogController::setNumero(const QString &numero) {
    // An unchanged text neither restarts the delay nor causes a load.
    if (numero == state().filtros.numero) {
        return;
    }
    AuditLogState next = state();
    next.filtros.numero = numero;
    setState(std::move(next));
    // Starting again moves the deadline: "1" typed at 0 ms and "12" at 300 ms give one reload at
    // 750 ms, not one at 450 ms.
    m_debounceNumero->start();
}

bool AuditLogController::numeroPendente() const { return m_debounceNumero->isActive(); }

// Enter sends the typed number at once; the delayed reload it replaces never follows.
void AuditLogController::submeterNumero() {
    m_debounceNumero->stop();
    recarregar();
}

void AuditLogController::limparNumero() {
    m_debounceNumero->stop();
    AuditLogState next = state();
    next.filtros.numero.clear();
    setState(std::move(next));
    recarregar();
}

// Replaces all the filters at once. The setters pass a changed copy of the current ones, so a
// number still waiting for its delay is already in the copy and goes out with this load.
void AuditLogController::atualizarFiltro(AuditLogFilterState filtros) {
    AuditLogState next = state();
    next.filtros = std::move(filtros);
    setState(std::move(next));
    recarregar();
}

void AuditLogController::setTabela(const QString &tabela) {
    AuditLogFilterState filtros = state().filtros;
    filtros.tabela = tabela;
    atualizarFiltro(std::move(filtros));
}

void AuditLogController::setAcao(const QString &acao) {
    AuditLogFilterState filtros = state().filtros;
    filtros.acao = acao;
    atualizarFiltro(std::move(filtros));
}

void AuditLogController::setDataInicio(QDate day) {
    AuditLogFilterState filtros = state().filtros;
    filtros.dataInicio = AuditLogFilterState::inicioDoDia(day);
    atualizarFiltro(std::move(filtros));
}

void AuditLogController::setDataFim(QDate day) {
    AuditLogFilterState filtros = state().filtros;
    filtros.dataFim = AuditLogFilterState::fimDoDia(day);
    atualizarFiltro(std::move(filtros));
}

void AuditLogController::limparFiltros() {
    // Stopped first, or a number typed just before would cause a second load with the filters
    // already cleared.
    m_debounceNumero->stop();
    atualizarFiltro(AuditLogFilterState{});
}

void AuditLogController::setFiltrosExpandidos(bool expandidos) {
    AuditLogState next = state();
    next.filtrosExpandidos = expandidos;
    setState(std::move(next));
}

void AuditLogController::aplicar() {
    setFiltrosExpandidos(false);
    recarregar();
}

}  // namespace qv
