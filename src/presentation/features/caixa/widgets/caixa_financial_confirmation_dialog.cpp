#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"

#include "core/state/app_scope.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_form.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace qv {

QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> CaixaFinancialConfirmationDialog::show(
    QWidget *context, CaixaFinancialConfirmRequest request) {
    // The receipt scanners stay paused exactly while the dialog is open.
    GlobalCupomWedgeService &wedge = GlobalCupomWedgeService::instance();
    const bool pausedBefore = wedge.paused();
    wedge.setPaused(true);
    auto restore = qScopeGuard([pausedBefore] { GlobalCupomWedgeService::instance().setPaused(pausedBefore); });

    auto own = std::make_shared<CaixaPaymentLookup>(request.lookup);
    CaixaPaymentLookup *payment = request.callerLookup ? request.callerLookup : own.get();
    auto onRoute = request.onRoute;
    auto *form = new CaixaFinancialConfirmationForm(payment, std::move(request));
    const QPointer<CaixaFinancialConfirmationForm> formAlive(form);
    const auto result = form->resultHolder();

    const QWidget *host = dialogHost(context, true);
    const int screenHeight = host ? host->height() : 800;
    const int maxHeight = std::min(screenHeight, std::max(std::min(320, screenHeight), screenHeight - 64));
    // The whole dialog, title and buttons included, sits on the shared light
    // surface, as tall as its body needs up to the window's height.
    auto *frame = new QuarvDialogFrame(form);
    frame->setObjectName(QStringLiteral("caixaFinancialConfirmationFrame"));
    frame->setMaximumSize(980, maxHeight);

    QuarvRouteOptions options;
    options.barrierDismissible = false;
    options.insets = QMargins(24, 16, 24, 16);
    auto showing = showQuarvDialogRoute(context, frame, options);
    if (onRoute) {
        onRoute(QuarvDialogRoute::enclosing(form));
    }
    co_await std::move(showing);
    if (formAlive) {
        // Closed from outside (a newer scan): whatever it opened ends too.
        formAlive->endInnerFlows();
    }
    std::optional<CaixaFinancialConfirmPayload> payload = *result;
    co_return payload;
}

QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> showCaixaFinancialConfirmationDialog(
    QWidget *context, CaixaFinancialConfirmRequest request) {
    return AppScope::root().get<CaixaFinancialConfirmationDialog>().show(context, std::move(request));
}

}  // namespace qv
