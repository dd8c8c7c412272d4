#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"

#include "core/state/app_scope.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_form.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace qv {
namespace {

// The dialog's box: the window's height less 64, at least 320 and at most the
// window's height, whatever its body holds.
class CaixaConfirmationFrame : public QuarvDialogFrame, public QuarvScreenAdaptive {
public:
    using QuarvDialogFrame::QuarvDialogFrame;

    void adaptToScreen(const QuarvScreenMetrics &metrics) override {
        const int screenHeight = metrics.size.height();
        if (screenHeight <= 0) {
            return;
        }
        const int height = std::min(screenHeight, std::max(std::min(320, screenHeight), screenHeight - 64));
        if (minimumHeight() != height || maximumHeight() != height) {
            setFixedHeight(height);
        }
    }
};

}  // namespace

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

    // The whole dialog, title and buttons included, sits on the shared light
    // surface and takes the height the window allows: the body scrolls within
    // it, so a message under the body never moves the buttons.
    auto *frame = new CaixaConfirmationFrame(form);
    frame->setObjectName(QStringLiteral("caixaFinancialConfirmationFrame"));
    frame->setMaximumWidth(980);
    if (const QWidget *host = dialogHost(context, true)) {
        frame->adaptToScreen(QuarvScreenMetrics{.size = host->size()});
    }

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
