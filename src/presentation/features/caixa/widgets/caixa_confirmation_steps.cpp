/*
 * Runs the dialogs that surround a payment confirmation: the credit check, the optional proof of
 * payment and the digital term. The steps keep no state between them; each takes what it needs as
 * arguments and gives its outcome back to the caller. The first two watch the context widget
 * through a QPointer, because it may be destroyed while a dialog is open, and end with an empty
 * result in that case.
 */
#include "presentation/features/caixa/widgets/caixa_confirmation_steps.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"
#include "presentation/features/caixa/widgets/caixa_credito_concessao_gate.h"
#include "presentation/features/clients/widgets/credito_concessao_flow.h"
#include "presentation/widgets/order_comprovante_picker.h"
#include "presentation/features/velmora/widgets/termo_digital_launch_flow.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace qv {

// Turns the gate's outcome into a go or no-go for the payment. The default result is returned for
// each ending that must not go on: the widget is gone, the gate went back, or the cashier declined
// to continue without the analysis.
QCoro::Task<CaixaCreditCheckResult> CaixaConfirmationSteps::creditCheck(QWidget *context, CaixaPaymentLookup lookup,
                                                                        std::optional<QJsonObject> clientAccount,
                                                                        QList<QJsonObject> paymentParts) {
    const QPointer<QWidget> alive(context);
    // The account the dialog holds is the one the client key comes from.
    lookup.clientAccount = std::move(clientAccount);
    // Copied out now because lookup is moved into the gate below, and the number is still needed
    // for the log line at the end.
    const QString number = lookup.number.trimmed();
    SalesLocalDataSource dataSource = ordersLocalDataSourceProvider(AppScope::root());
    auto running = runCaixaCreditoConcessaoGate(context, dataSource, std::move(lookup), std::move(paymentParts));
    const CaixaCreditoGateResult gate = co_await std::move(running);
    if (!alive) {
        co_return CaixaCreditCheckResult{};
    }
    switch (gate.outcome) {
    case CaixaCreditoGateOutcome::proceed:
        // The credit request's id travels with the go-ahead, so the caller can tie the payment to
        // it.
        co_return CaixaCreditCheckResult{true, gate.creditoSolicitacaoId};
    case CaixaCreditoGateOutcome::back:
        if (!gate.message.isEmpty()) {
            QuarvFeedback::showInfoSnack(context, gate.message, 4s);
        }
        co_return CaixaCreditCheckResult{};
    // Neither outcome blocks the payment by itself: both leave the switch and let the cashier
    // decide, with the gate's message as the reason shown.
    case CaixaCreditoGateOutcome::simulationUnavailable:
    case CaixaCreditoGateOutcome::registrationFailed:
        break;
    }
    auto asking = askContinuarSemAnaliseDeCredito(context, gate.message);
    const bool goOn = co_await std::move(asking);
    if (!alive || !goOn) {
        co_return CaixaCreditCheckResult{};
    }
    // Leaves a trace that the payment went on without the analysis, and why. An order without a
    // number is logged as "-".
    debugPrint(u"[caixa] pedido "_s + (number.isEmpty() ? u"-"_s : number) + u": pagamento segue sem analise de credito ("_s +
            gate.message + u")"_s);
    // Goes on like the proceed case but with no request id, since the gate did not complete one.
    co_return CaixaCreditCheckResult{true, std::nullopt};
}

// Asks whether a proof is wanted, then lets the cashier pick it. Declining, closing the question
// without an answer and picking nothing all give nullopt, so the caller cannot tell them apart.
QCoro::Task<std::optional<CaixaPendingComprovante>> CaixaConfirmationSteps::collectProof(QWidget *context,
                                                                                         QString orderNumber,
                                                                                         QString method, double value) {
    const QPointer<QWidget> alive(context);
    // The same label is shown in the question and stored with the picked proof.
    const QString label = CaixaFinancialConfirmationState::methodLabel(method);
    auto asking = askWantComprovanteDialog(context, label, CaixaFinancialConfirmationState::formatMoney(value));
    const std::optional<bool> wanted = co_await std::move(asking);
    if (!alive || !wanted.value_or(false)) {
        co_return std::nullopt;
    }
    auto picking = pickComprovante(context, orderNumber);
    const std::optional<ComprovantePickResult> pick = co_await std::move(picking);
    if (!alive || !pick) {
        co_return std::nullopt;
    }
    co_return toPendingComprovante(*pick, label);
}

// Needs no check on the widget afterwards, because nothing touches it once the flow has finished.
QCoro::Task<> CaixaConfirmationSteps::abrirTermoDigital(QWidget *context, QString operador, QString orderNumber) {
    auto opening = abrirTermoDigitalParaPedido(context, std::move(operador), std::move(orderNumber));
    co_await std::move(opening);
}

}  // namespace qv
