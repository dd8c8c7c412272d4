/*
 * Runs each punch correction as a coroutine with one shape: check that the tab is shown, ask the
 * user, check again, send the change and report the outcome. The tab can be closed or hidden at
 * any suspension, so correcoesNaTela is tested after every dialog or service check before the flow
 * goes on. Status changes go through correcoesAlterarStatus, while the HR confirmation has its own
 * service call; both turn an exception into an empty answer. correcoesConcluir then maps that
 * answer to a snack bar and the returned bool. A false result covers a cancelled dialog, a tab out
 * of view and a failed call alike.
 */
#include "presentation/features/employees/widgets/ponto_correcoes_flow.h"

#include "infrastructure/sales/sales_local_data_source_time_clock.h"
#include "presentation/features/employees/state/ponto_consistencia_rules.h"
#include "presentation/features/employees/state/ponto_duplicata_rules.h"
#include "presentation/features/employees/widgets/ponto_invalidar_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kCorrecoesSnack{4000};
// Shared by the manual and the automatic invalidation, which differ in origemInvalidacao and not
// in status.
const QString kCorrecoesInvalidado = u"INVALIDADO"_s;
const QString kCorrecoesAtivo = u"ATIVO"_s;

// The QPointer turns null when the tab is destroyed, so it is tested before isVisible is called. A
// tab that still exists but sits under a hidden parent also counts as off screen.
bool correcoesNaTela(const PontoCorrecaoContexto &ctx) { return ctx.tab && ctx.tab->isVisible(); }

// Blank text becomes no value instead of an empty string: "  " gives nullopt and " erro " gives
// "erro".
std::optional<QString> correcoesTextoOpcional(const QString &texto) {
    const QString aparado = texto.trimmed();
    return aparado.isEmpty() ? std::nullopt : std::optional<QString>(aparado);
}

// The service's answer to a change; a failure of the call reads as none.
QCoro::Task<std::optional<QJsonObject>> correcoesAlterarStatus(SalesLocalDataSource client,
                                                               SalesLocalDataSource::PontoStatusChange mudanca) {
    // Awaiting inside the try also catches an exception raised while the request is pending, so
    // callers only need has_value().
    try {
        co_return co_await client.alterarStatusPontoRegistro(std::move(mudanca));
    } catch (...) {
        co_return std::nullopt;
    }
}

// Tells the outcome over the tab while it is shown; true when saved.
bool correcoesConcluir(const PontoCorrecaoContexto &ctx, bool salvo, const QString &sucesso, const QString &falha) {
    // Only the message depends on the tab. A change saved after the tab went away still returns
    // true.
    if (correcoesNaTela(ctx)) {
        if (salvo) {
            QuarvFeedback::showSuccessSnack(ctx.tab, sucesso, kCorrecoesSnack);
        } else {
            QuarvFeedback::showErrorSnack(ctx.tab, falha, kCorrecoesSnack);
        }
    }
    return salvo;
}

}  // namespace

QCoro::Task<bool> invalidarPontoRegistro(PontoCorrecaoContexto ctx, qint64 id, PontoCategoriaInvalidacao inicial) {
    if (!correcoesNaTela(ctx)) {
        co_return false;
    }
    // The check on the loaded punches runs first and needs no request; the service is asked only
    // when it finds nothing to warn about.
    std::optional<QString> aviso = avisoConsistenciaLocal(id, ctx.registros, ctx.opcoes, ctx.chaveSelecionada);
    if (!aviso) {
        try {
            aviso = co_await ctx.client.consultarConsistenciaInvalidacao(id);
        } catch (...) {
            aviso.reset();  // a check that fails warns of nothing
        }
        // Needed only on this path, because the local check does not suspend and the tab cannot
        // have changed meanwhile.
        if (!correcoesNaTela(ctx)) {
            co_return false;
        }
    }
    // The false selects the invalidation form of the dialog; reativarPontoRegistro passes true to
    // the same function.
    const std::optional<PontoInvalidarResultado> resultado =
        co_await mostrarDialogoInvalidarPontoRegistro(ctx.tab, false, inicial, aviso);
    if (!resultado || !correcoesNaTela(ctx)) {
        co_return false;
    }
    SalesLocalDataSource::PontoStatusChange mudanca;
    // The acknowledgement comes from the user's answer here, while reactivation always sends true
    // and the automatic duplicate computes it.
    mudanca.confirmarInconsistencia = resultado->inconsistenciaConfirmada;
    mudanca.motivo = correcoesTextoOpcional(resultado->motivo);
    mudanca.registroId = id;
    mudanca.status = kCorrecoesInvalidado;
    mudanca.categoria = pontoCategoriaInvalidacaoId(resultado->categoria);
    mudanca.origemInvalidacao = u"MANUAL"_s;
    const std::optional<QJsonObject> salvo = co_await correcoesAlterarStatus(ctx.client, std::move(mudanca));
    co_return correcoesConcluir(ctx, salvo.has_value(), PontoCorrecoesTexts::kInvalidada,
                                PontoCorrecoesTexts::kFalhaInvalidar);
}

QCoro::Task<bool> reativarPontoRegistro(PontoCorrecaoContexto ctx, qint64 id) {
    if (!correcoesNaTela(ctx)) {
        co_return false;
    }
    const std::optional<PontoInvalidarResultado> resultado =
        co_await mostrarDialogoInvalidarPontoRegistro(ctx.tab, true);
    if (!resultado || !correcoesNaTela(ctx)) {
        co_return false;
    }
    // categoria and origemInvalidacao are left at their defaults, as they are filled only for an
    // invalidation.
    SalesLocalDataSource::PontoStatusChange mudanca;
    mudanca.confirmarInconsistencia = true;
    mudanca.motivo = correcoesTextoOpcional(resultado->motivo);
    mudanca.registroId = id;
    mudanca.status = kCorrecoesAtivo;
    const std::optional<QJsonObject> salvo = co_await correcoesAlterarStatus(ctx.client, std::move(mudanca));
    co_return correcoesConcluir(ctx, salvo.has_value(), PontoCorrecoesTexts::kReativada,
                                PontoCorrecoesTexts::kFalhaReativar);
}

QCoro::Task<bool> confirmarInvalidacaoRh(PontoCorrecaoContexto ctx, qint64 id) {
    // The role is tested before anything opens, so other users see neither dialog nor message.
    if (!ctx.gestorRh || !correcoesNaTela(ctx)) {
        co_return false;
    }
    const std::optional<QString> nota = co_await mostrarDialogoConfirmarInvalidacaoRh(ctx.tab);
    // An empty optional stops the flow, but an empty text does not: "" passes this test and is
    // sent as no note.
    if (!nota || !correcoesNaTela(ctx)) {
        co_return false;
    }
    std::optional<QJsonObject> salvo;
    try {
        salvo = co_await ctx.client.confirmarInvalidacaoPontoRegistro(id, correcoesTextoOpcional(*nota));
    } catch (...) {
        salvo.reset();
    }
    co_return correcoesConcluir(ctx, salvo.has_value(), PontoCorrecoesTexts::kConfirmadaRh,
                                PontoCorrecoesTexts::kFalhaConfirmarRh);
}

QCoro::Task<bool> invalidarDuplicataSugerida(PontoCorrecaoContexto ctx, PontoDuplicataSugestao sugestao,
                                             bool confirmarAntes) {
    if (!confirmarAntes) {
        // ctx is moved away here, which is fine because this branch returns at once; the called
        // flow makes its own visibility checks.
        co_return co_await invalidarPontoRegistro(std::move(ctx), sugestao.id, PontoCategoriaInvalidacao::duplicata);
    }
    if (!correcoesNaTela(ctx)) {
        co_return false;
    }
    const bool sim = co_await showConfirmActionDialog(ctx.tab, PontoDuplicataTexts::kTituloConfirmar,
                                                      mensagemConfirmarDuplicata(sugestao),
                                                      PontoDuplicataTexts::kConfirmar, {.destructive = true});
    if (!sim || !correcoesNaTela(ctx)) {
        co_return false;
    }
    // Only the presence of a warning is kept, since this path shows no second dialog. It relies on
    // the local check alone and does not ask the service.
    const bool inconsistente =
        avisoConsistenciaLocal(sugestao.id, ctx.registros, ctx.opcoes, ctx.chaveSelecionada).has_value();
    SalesLocalDataSource::PontoStatusChange mudanca;
    mudanca.confirmarInconsistencia = inconsistente;
    mudanca.motivo = PontoDuplicataTexts::kMotivoAutomatico;
    mudanca.registroId = sugestao.id;
    mudanca.status = kCorrecoesInvalidado;
    mudanca.categoria = pontoCategoriaInvalidacaoId(PontoCategoriaInvalidacao::duplicata);
    mudanca.origemInvalidacao = u"AUTOMATICA"_s;
    const std::optional<QJsonObject> salvo = co_await correcoesAlterarStatus(ctx.client, std::move(mudanca));
    co_return correcoesConcluir(ctx, salvo.has_value(), PontoCorrecoesTexts::kDuplicataInvalidada,
                                PontoCorrecoesTexts::kFalhaDuplicata);
}

}  // namespace qv
