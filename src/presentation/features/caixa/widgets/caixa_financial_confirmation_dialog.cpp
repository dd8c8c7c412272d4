#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"

#include "core/state/app_scope.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace qv {

QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> CaixaFinancialConfirmationDialog::show(
    QWidget *context, CaixaFinancialConfirmRequest request) {
    QuarvDialog::Config config;
    config.type = QuarvDialogType::payment;
    config.title = request.lookup.isPurchase() ? u"Confirmação financeira — Compra"_s
                                               : u"Confirmação financeira — Venda"_s;
    config.message = kNotAvailable;
    config.actions = quarvDefaultDialogActions();
    auto holder = std::make_shared<QPointer<QuarvDialog>>();
    config.onAction = [holder](const QuarvDialogAction &) {
        if (*holder) {
            closeQuarvDialog(*holder);
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));
    *holder = dialog;
    auto showing = showQuarvDialogRoute(context, dialog);
    if (request.onRoute) {
        request.onRoute(QuarvDialogRoute::enclosing(dialog));
    }
    co_await std::move(showing);
    co_return std::nullopt;
}

QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> showCaixaFinancialConfirmationDialog(
    QWidget *context, CaixaFinancialConfirmRequest request) {
    return AppScope::root().get<CaixaFinancialConfirmationDialog>().show(context, std::move(request));
}

}  // namespace qv
