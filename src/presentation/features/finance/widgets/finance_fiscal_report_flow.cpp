/*
 * Runs the fiscal report export from start to finish: load the day's purchases, ask about a cut
 * day, group by payee, then show the dialog. Each step is awaited, and the tab can be hidden or
 * destroyed during a wait, so naTela() is asked again after each one that leads to more work.
 * Exceptions thrown while loading, grouping or showing end in one catch block.
 */
#include "presentation/features/finance/widgets/finance_fiscal_report_flow.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "presentation/features/finance/controller/finance_fiscal_report_loader.h"
#include "presentation/features/finance/state/finance_fiscal_report_rules.h"
#include "presentation/features/finance/widgets/finance_fiscal_report_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QPointer>

#include <chrono>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kMensagem{4000};

// QPointer turns null when the widget is destroyed, so existence has to be tested before
// visibility.
bool naTela(const QPointer<QWidget> &tab) { return tab && tab->isVisible(); }

}  // namespace

QCoro::Task<> exportarRelatorioFiscal(QWidget *context, SalesLocalDataSource client) {
    const QPointer<QWidget> tab = context;
    if (!naTela(tab)) {
        co_return;
    }
    // Read once, so the purchases loaded and the day printed agree even when midnight passes
    // during a wait.
    const QDate hoje = Clock::current().now().date();
    FinanceFiscalReportLoader loader(std::move(client));
    try {
        auto lendo = loader.comprasDoDia(hoje);
        const FinanceFiscalCompras compras = co_await std::move(lendo);
        if (!naTela(tab)) {
            co_return;
        }
        // Tested before the empty case, so a failed load is not reported as a day without
        // purchases.
        if (compras.falhou) {
            QuarvFeedback::showErrorSnack(tab, FinanceFiscalReportTexts::kFalha, kMensagem);
            co_return;
        }
        if (compras.pedidos.isEmpty()) {
            QuarvFeedback::showInfoSnack(tab, FinanceFiscalReportTexts::kNenhumaCompra, kMensagem);
            co_return;
        }
        if (compras.cortado) {
            auto perguntando = showConfirmActionDialog(tab, FinanceFiscalReportTexts::kCorteTitulo,
                                                       FinanceFiscalReportTexts::kCorte,
                                                       FinanceFiscalReportTexts::kContinuar,
                                                       {.cancelLabel = FinanceFiscalReportTexts::kCancelar});
            const bool continuar = co_await std::move(perguntando);
            if (!continuar || !naTela(tab)) {
                co_return;
            }
        }
        auto montando = loader.montarGrupos(compras.pedidos);
        const QList<FinanceFiscalFornecedorGrupo> grupos = co_await std::move(montando);
        if (!naTela(tab)) {
            co_return;
        }
        // Purchases can exist and still yield no group, hence a message separate from the one for
        // an empty day.
        if (grupos.isEmpty()) {
            QuarvFeedback::showInfoSnack(tab, FinanceFiscalReportTexts::kSemGrupos, kMensagem);
            co_return;
        }
        auto mostrando = FinanceFiscalReportDialog::open(tab, QDateTime(hoje, QTime(0, 0)), grupos);
        co_await std::move(mostrando);
    } catch (...) {
        debugPrint(u"FinanceDashboard: erro relatório fiscal: "_s + describeException(std::current_exception()));
        if (naTela(tab)) {
            QuarvFeedback::showErrorSnack(tab, FinanceFiscalReportTexts::kFalha, kMensagem);
        }
    }
}

}  // namespace qv
