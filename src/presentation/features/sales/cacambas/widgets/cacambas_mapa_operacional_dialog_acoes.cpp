// The operational map's actions: the route to the dumpster and to the
// company, the share, the marker colour, the finish, and the opening of the
// map over the screen.
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog_parts.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/controller/cacambas_rotas_service.h"
#include "presentation/features/sales/cacambas/state/cacambas_rotas_rules.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_cor_marcador_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizar_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

namespace qv::cacambas {

// ---- route to the dumpster -------------------------------------------------------------

std::optional<CacambasMapaOperacionalDialog::AcaoIniciada> CacambasMapaOperacionalDialog::iniciarAcaoExterna(
    bool ExecucaoMapaOperacional::*executando) {
    // The route to the dumpster and the share block each other, so either flag refuses both. The
    // route to the company has its own flag, is not tested here and may run beside them.
    if (m_execucao.rotaCacamba || m_execucao.compartilhando || !canUpdateDialog() || !m_rotas) {
        return std::nullopt;
    }
    // The row is copied together with the focus generation before any wait, so a later focus
    // change cannot swap the row under a running action.
    AcaoIniciada acao{m_geracaoFoco, m_linhas.at(m_focado), m_rotas};
    // The member pointer names the flag to raise, so one body serves both actions; the caller that
    // passed it must lower the same flag when it ends.
    applyState([this, executando] {
        m_execucao.*executando = true;
        m_erro.reset();
    });
    return acao;
}

// Builds the route, shows its summary, asks for confirmation and then opens the link. The running
// flag stays on through all of it, the question included, so a second click cannot start another
// run.
QCoro::Task<> CacambasMapaOperacionalDialog::tracarRotaAteCacambaExterna() {
    const std::optional<AcaoIniciada> acao = iniciarAcaoExterna(&ExecucaoMapaOperacional::rotaCacamba);
    if (!acao) {
        co_return;
    }
    // The dialog can be destroyed during a wait, so after each one this guard is tested before any
    // member is touched. Row, generation and service are locals for the same reason.
    const QPointer<CacambasMapaOperacionalDialog> self(this);
    const quint64 geracao = acao->geracao;
    const QJsonObject row = acao->row;
    const std::shared_ptr<const CacambasRotasService> rotas = acao->rotas;
    auto montando = rotas->montarRotaExternaParaCacamba(row);
    const std::optional<RotaExternaCacamba> rota = co_await std::move(montando);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    // With the flag left on, iniciarAcaoExterna would refuse the route and the share for the newly
    // focused row too, so it falls even though the answer is dropped.
    if (geracao != m_geracaoFoco) {
        applyState([this] { m_execucao.rotaCacamba = false; });
        co_return;
    }
    if (!rota) {
        applyState([this] {
            m_execucao.rotaCacamba = false;
            m_erro = MapaOpT::erroRotaCacamba;
        });
        co_return;
    }
    const double segundos = tempoEstimadoSegundosMapaOperacional(rota->distanciaMetros);
    // The summary is set before the question, so it remains in the status when the user declines.
    applyState([this, &rota, segundos] {
        m_status = formatResumoRota(MapaOpT::rotuloSuaPosicao, rota->distanciaMetros, segundos);
    });
    QuarvConfirmActionOptions options;
    options.cancelLabel = MapaOpT::confirmarCancelar;
    auto perguntando =
        showConfirmActionDialog(this, MapaOpT::confirmarTitulo, mensagemConfirmacaoRotaCacamba(rota->distanciaMetros, segundos),
                                MapaOpT::confirmarAbrir, options);
    const bool abrir = co_await std::move(perguntando);
    // The focus is not compared again after the question: the link belongs to the route computed
    // for the row the action started on.
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    if (abrir) {
        auto abrindo = rotas->abrirLinkExterno(rota->link);
        co_await std::move(abrindo);
        if (!self || !self->canUpdateDialog()) {
            co_return;
        }
    }
    // Reached both after opening the link and after a refusal; this is what lets the next route or
    // share start.
    applyState([this] { m_execucao.rotaCacamba = false; });
}

// ---- route to the company ---------------------------------------------------------------

QCoro::Task<> CacambasMapaOperacionalDialog::tracarRotaAteEmpresa() {
    // Tests its own flag alone, so a running share or route to the dumpster does not hold it back.
    if (m_execucao.rotaEmpresa || !canUpdateDialog() || !m_rotas) {
        co_return;
    }
    const QPointer<CacambasMapaOperacionalDialog> self(this);
    // The origin is read before the flag goes up, so a row without coordinates leaves with an
    // error and no flag to lower.
    const std::optional<GeoPoint> origem = posicaoLinhaMapaOperacional(m_linhas.at(m_focado));
    if (!origem) {
        applyState([this] { m_erro = MapaOpT::erroSemCoordenadas; });
        co_return;
    }
    const quint64 geracao = m_geracaoFoco;
    const std::shared_ptr<const CacambasRotasService> rotas = m_rotas;
    // The previous line, company position and status go at the start, so a run that fails later
    // does not leave an old route beside its error.
    applyState([this] {
        m_execucao.rotaEmpresa = true;
        m_erro.reset();
        m_status.clear();
        m_linhaRota.clear();
        m_posicaoEmpresa.reset();
    });
    // Ends the run: the flag cleared, with an error for the row still focused.
    auto terminar = [this, geracao](std::optional<QString> erro) {
        // The lambda borrows the local erro by reference, so it relies on applyState running it
        // before returning.
        applyState([this, geracao, &erro] {
            m_execucao.rotaEmpresa = false;
            if (geracao == m_geracaoFoco && erro) {
                m_erro = *erro;
            }
        });
    };

    // Stays empty when the controller is gone, which then ends in the same company error as an
    // empty record.
    std::optional<QJsonObject> empresa;
    if (m_controller) {
        // A local object that lives in the coroutine frame, so what the read was started on still
        // exists when the wait ends.
        SalesLocalDataSource dataSource = m_controller->dataSource();
        auto lendo = dataSource.getEmpresaLogada();
        empresa = co_await std::move(lendo);
        if (!self || !self->canUpdateDialog()) {
            co_return;
        }
    }
    // The same pair of tests follows each of the three waits: first whether the dialog still
    // stands, then whether the focus is still the one the run began with.
    if (geracao != m_geracaoFoco) {
        terminar(std::nullopt);
        co_return;
    }
    if (!empresa || empresa->isEmpty()) {
        terminar(MapaOpT::erroEmpresa);
        co_return;
    }
    auto localizando = rotas->posicaoEmpresa(*empresa);
    const std::optional<GeoPoint> destino = co_await std::move(localizando);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    if (geracao != m_geracaoFoco) {
        terminar(std::nullopt);
        co_return;
    }
    if (!destino) {
        terminar(MapaOpT::erroEnderecoEmpresa);
        co_return;
    }
    auto tracando = rotas->tracarRota(*origem, *destino);
    const std::optional<RotaMapaResultado> rota = co_await std::move(tracando);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    if (geracao != m_geracaoFoco) {
        terminar(std::nullopt);
        co_return;
    }
    // A route without points has nothing to draw and counts as no route.
    if (!rota || rota->pontos.isEmpty()) {
        terminar(MapaOpT::erroRotaEmpresa);
        co_return;
    }
    QString rotulo = rotuloEmpresa(*empresa);
    // A label of blanks alone, such as three spaces, also falls back to the default one.
    if (rotulo.trimmed().isEmpty()) {
        rotulo = MapaOpT::rotuloEmpresaPadrao;
    }
    // Line, company position, status and flag change in one step, so no state shows a finished run
    // without its route.
    applyState([this, &rota, &destino, &rotulo] {
        m_linhaRota = rota->pontos;
        m_posicaoEmpresa = *destino;
        m_execucao.rotaEmpresa = false;
        m_status = formatResumoRota(rotulo, rota->distanciaMetros, rota->duracaoSegundos);
        m_erro.reset();
    });
    // The camera goes to the dumpster, where the route starts, and not to the company.
    moverCamera(*origem, MapaOpK::kZoomRotaEmpresa);
}

// ---- share -------------------------------------------------------------------------------

QCoro::Task<> CacambasMapaOperacionalDialog::compartilharCacambaExterna() {
    const std::optional<AcaoIniciada> acao = iniciarAcaoExterna(&ExecucaoMapaOperacional::compartilhando);
    if (!acao) {
        co_return;
    }
    const QPointer<CacambasMapaOperacionalDialog> self(this);
    const quint64 geracao = acao->geracao;
    const QJsonObject row = acao->row;
    const std::shared_ptr<const CacambasRotasService> rotas = acao->rotas;
    auto compartilhando = rotas->compartilharCacambaViaWhatsApp(row);
    const bool aberto = co_await std::move(compartilhando);
    if (!self || !self->canUpdateDialog()) {
        co_return;
    }
    // The flag falls whatever the answer; the shared status needs both an opened link and an
    // unchanged focus.
    applyState([this, aberto, geracao] {
        m_execucao.compartilhando = false;
        if (aberto && geracao == m_geracaoFoco) {
            m_status = MapaOpT::compartilhada;
        }
    });
}

// ---- marker colour and finish -----------------------------------------------------------

void CacambasMapaOperacionalDialog::escolherCorMarcador() {
    if (!canUpdateDialog() || !m_controller) {
        return;
    }
    const QJsonObject &row = m_linhas.at(m_focado);
    // The colour is stored under this key, so a row whose key is 0 or negative opens no chooser.
    const qint64 id = alocacao::chaveCor(row);
    if (id <= 0) {
        return;
    }
    // The chooser saves the colour and reloads the screen; the markers follow
    // the screen's colour table.
    spawn(escolherCorMarcadorCacamba(this, *m_controller, id, alocacao::codigo(row), corDaLinha(m_focado)));
}

void CacambasMapaOperacionalDialog::finalizar() {
    if (!canUpdateDialog()) {
        return;
    }
    *m_linhaParaFinalizar = m_linhas.at(m_focado);
    // Closing comes after the row is stored, because showMapaOperacionalDialog reads it once the
    // dialog's route has ended.
    fechar();
}

// ---- opening -----------------------------------------------------------------------------

QCoro::Task<> showMapaOperacionalDialog(QWidget *context, QPointer<CacambasController> controller,
                                        std::shared_ptr<const CacambasRotasService> rotas,
                                        std::optional<QList<QJsonObject>> itens, int indiceInicial) {
    // Lets the code after the wait tell a screen that was destroyed from one that was null to
    // begin with.
    const QPointer<QWidget> shown(context);
    if (!controller) {
        co_return;
    }
    // A given but empty list is not replaced by the screen's list: it ends in the message below.
    const QList<QJsonObject> dados = itens ? *itens : controller->state().cacambasMapa;
    if (dados.isEmpty()) {
        controller->showMessage(MapaOpT::nenhumaCacamba);
        co_return;
    }
    QList<QJsonObject> linhas = linhasMapaOperacional(dados);
    if (linhas.isEmpty()) {
        controller->showMessage(MapaOpT::semCoordenadas);
        co_return;
    }
    auto *dialog = new CacambasMapaOperacionalDialog(controller, std::move(rotas), std::move(linhas), indiceInicial,
                                                     context);
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = false;
    route.insets = QMargins(0, 0, 0, 0);
    const QPointer<CacambasMapaOperacionalDialog> alive(dialog);
    // Taken before the wait because the dialog may be deleted on closing; the shared pointer keeps
    // the stored row readable afterwards.
    const std::shared_ptr<const std::optional<QJsonObject>> saida = dialog->saidaFinalizar();
    auto showing = showQuarvDialogRoute(context, dialog, route);
    co_await std::move(showing);
    // If the dialog outlives its route, this stops the actions still waiting inside it.
    if (alive) {
        alive->marcarFechado();
    }
    const std::optional<QJsonObject> finalizar = *saida;
    // Without a stored row the dialog was merely closed. A null context passes this test, while
    // one that died during the wait ends here.
    if (!finalizar || (context && !shown) || !controller) {
        co_return;
    }
    auto finalizando = finalizarAlocacaoCacamba(context, controller, *finalizar);
    co_await std::move(finalizando);
}

}  // namespace qv::cacambas
