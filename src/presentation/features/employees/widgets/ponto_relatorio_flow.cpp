/*
 * Runs the time report from the tab's request to the PDF preview as one coroutine: it confirms a
 * cut period, settles the employees, loads the company profile and the schedules behind a progress
 * dialog, and opens the preview. The tab can be closed or hidden during a wait, so it is held
 * weakly and checked again before the flow goes on to show something else. A schedule that cannot
 * be read counts as none, while another failure during loading ends the flow with a message.
 */
#include "presentation/features/employees/widgets/ponto_relatorio_flow.h"

#include "core/clock/clock.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/company_profile.h"
#include "domain/entities/ponto_escala_config.h"
#include "presentation/features/employees/state/ponto_relatorio_rules.h"
#include "presentation/features/employees/widgets/ponto_relatorio_colaboradores_dialog.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/pdf/ponto_relatorio_pdf.h"
#include "utils/preferences/company_preferences.h"

#include <chrono>
#include <exception>

namespace qv {

namespace {

// Four seconds, shared by the info and the error message.
constexpr std::chrono::milliseconds kRelatorioPontoSnack{4000};

// The pointer turns null when the tab is destroyed, and isVisible() is also false while a parent
// of the tab is hidden.
bool relatorioPontoNaTela(const QPointer<QWidget> &tab) { return tab && tab->isVisible(); }

// The pointer is null if the progress dialog was already destroyed, and then there is nothing to
// close.
void fecharEsperaRelatorioPonto(QPointer<OrderRowActionsProgress> &espera) {
    if (espera) {
        espera->close();
    }
}

// The stored schedule; none when the employee has no code or the service
// gives none (a failed read included).
QCoro::Task<std::optional<PontoEscalaConfig>> escalaGuardadaRelatorioPonto(SalesLocalDataSource client,
                                                                          PontoColaboradorOpcao colaborador) {
    if (!colaborador.codigo) {
        co_return std::nullopt;
    }
    // Catching here keeps one failed read away from the handler around the whole loading step: if
    // the second of three employees fails, the loop still goes on to the third.
    try {
        auto lendo = client.fetchPontoEscala(*colaborador.codigo);
        co_return co_await std::move(lendo);
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

QCoro::Task<> imprimirRelatorioPonto(PontoRelatorioContexto contexto) {
    // The context is taken by value, so its lists live as long as the coroutine; only the tab can
    // vanish in between.
    const QPointer<QWidget> tab = contexto.tab;
    if (!relatorioPontoNaTela(tab)) {
        co_return;
    }
    if (contexto.periodoCortado) {
        auto perguntando = showConfirmActionDialog(tab, PontoRelatorioTexts::kTituloPreview,
                                                   PontoRelatorioTexts::kPeriodoCortado,
                                                   PontoRelatorioTexts::kContinuar,
                                                   {.cancelLabel = PontoRelatorioTexts::kCancelar});
        const bool continuar = co_await std::move(perguntando);
        if (!continuar || !relatorioPontoNaTela(tab)) {
            co_return;
        }
    }

    const QList<PontoColaboradorOpcao> candidatos =
        colaboradoresComRegistrosAtivos(contexto.registros, contexto.opcoes);
    // Checked before the tab's chosen employee is looked at, so an empty result ends the flow in
    // that case too.
    if (candidatos.isEmpty()) {
        QuarvFeedback::showInfoSnack(tab, PontoRelatorioTexts::kSemBatidasAtivas, kRelatorioPontoSnack);
        co_return;
    }

    QList<PontoColaboradorOpcao> escolhidos;
    if (contexto.selecionado) {
        escolhidos.append(*contexto.selecionado);
    } else {
        auto escolhendo = mostrarDialogoColaboradoresRelatorioPonto(tab, candidatos);
        const std::optional<QList<PontoColaboradorOpcao>> escolha = co_await std::move(escolhendo);
        if (!escolha || escolha->isEmpty()) {
            co_return;
        }
        escolhidos = *escolha;
    }
    if (!relatorioPontoNaTela(tab)) {
        co_return;
    }

    QPointer<OrderRowActionsProgress> espera = OrderRowActionsProgress::open(tab, QString());
    // The error is stored instead of shown in the handler, so that success and failure both pass
    // through the same closing of the progress dialog.
    std::exception_ptr falha;
    QList<PontoRelatorioColaboradorSecao> secoes;
    CompanyProfile empresa;
    try {
        auto lendoEmpresa = CompanyPreferences::getProfile();
        empresa = co_await std::move(lendoEmpresa);
        // Read once, so all sections share one date even if loading runs past midnight.
        const QDate hoje = Clock::current().now().toLocalTime().date();
        // Schedules are read one after another, and the sections keep the order of the chosen
        // employees.
        for (const PontoColaboradorOpcao &colaborador : std::as_const(escolhidos)) {
            auto lendoEscala = escalaGuardadaRelatorioPonto(contexto.client, colaborador);
            const std::optional<PontoEscalaConfig> guardada = co_await std::move(lendoEscala);
            secoes.append(secaoRelatorioPonto(colaborador, contexto.periodo, guardada, contexto.jornada,
                                              contexto.registros, contexto.opcoes, hoje));
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // Closed before the tab is checked; the other way round, a tab hidden during loading would
    // leave the progress dialog open.
    fecharEsperaRelatorioPonto(espera);
    if (!relatorioPontoNaTela(tab)) {
        co_return;
    }
    if (falha) {
        QuarvFeedback::showErrorSnack(tab, PontoRelatorioTexts::kFalhaPrefixo + userFacingError(falha),
                                      kRelatorioPontoSnack);
        co_return;
    }

    PdfPreviewScreen::Options opcoes;
    opcoes.title = PontoRelatorioTexts::kTituloPreview;
    // Sections and profile are moved into the layout and must not be used after this.
    opcoes.buildPdf = pontoRelatorioPdfLayout(std::move(secoes), std::move(empresa),
                                              contexto.periodo.rotuloCurto(PontoRelatorioTexts::kFormatoPeriodo));
    auto mostrando = PdfPreviewScreen::open(tab, std::move(opcoes));
    co_await std::move(mostrando);
}

}  // namespace qv
