/*
 * Maps each way the client credit flow can end to one result that tells the payment dialog whether
 * to go on. The cheap exits come first: a sale, or parts without a grant, proceed at once, and a
 * client without a key is sent back with a message before the flow starts. Only then is the flow
 * awaited and its status, failure flags and request id turned into an outcome.
 */
#include "presentation/features/caixa/widgets/caixa_credito_concessao_gate.h"

#include "presentation/features/clients/widgets/credito_concessao_flow.h"

#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace qv {

QCoro::Task<CaixaCreditoGateResult> runCaixaCreditoConcessaoGate(QWidget *context, SalesLocalDataSource dataSource,
                                                                CaixaPaymentLookup lookup,
                                                                QList<QJsonObject> paymentParts) {
    if (!lookup.isPurchase()) {
        co_return CaixaCreditoGateResult{};
    }
    const std::optional<CreditoConcessaoNaCompra> grant = CreditoConcessaoFlow::concessaoNaCompra(paymentParts);
    if (!grant) {
        co_return CaixaCreditoGateResult{};
    }
    const std::optional<QString> key = CreditoConcessaoFlow::resolveClientKey(lookup.clientAccount, lookup.toJson());
    if (!key) {
        co_return CaixaCreditoGateResult{.outcome = CaixaCreditoGateOutcome::back,
                                         .message = CreditoConcessaoGateTexts::kNoClient};
    }
    const QString number = lookup.number.trimmed();
    // A number of blanks only leaves the bare text; "123" gives "Compra caixa 123".
    const QString finalidade = number.isEmpty() ? u"Compra caixa"_s : u"Compra caixa "_s + number;
    auto running = CreditoConcessaoFlow::executarAntesDaConcessao(*key, context, dataSource, finalidade,
                                                                  grant->tipoMovimento, grant->valor);
    const CreditoConcessaoFlowResult result = co_await std::move(running);
    switch (result.status) {
    case CreditoConcessaoFlowStatus::cancelled:
        co_return CaixaCreditoGateResult{.outcome = CaixaCreditoGateOutcome::back};
    case CreditoConcessaoFlowStatus::skipped:
        if (result.simulacaoIndisponivel) {
            co_return CaixaCreditoGateResult{.outcome = CaixaCreditoGateOutcome::simulationUnavailable,
                                             .message = CreditoConcessaoGateTexts::kSimulationUnavailable};
        }
        // Skipped while the simulation was available counts as a go-ahead, without a request id.
        co_return CaixaCreditoGateResult{};
    case CreditoConcessaoFlowStatus::completed:
        break;
    }
    // A completed flow can still have failed to register, so this flag is tested before the id is
    // read.
    if (result.registroFalhou) {
        co_return CaixaCreditoGateResult{.outcome = CaixaCreditoGateOutcome::registrationFailed,
                                         .message = CreditoConcessaoGateTexts::kRegistrationFailed};
    }
    std::optional<qint64> id = result.solicitacaoId();
    // Only a positive id is passed on: 0 or -1 is dropped, yet the outcome stays proceed.
    if (id && *id <= 0) {
        id.reset();
    }
    co_return CaixaCreditoGateResult{.outcome = CaixaCreditoGateOutcome::proceed, .creditoSolicitacaoId = id};
}

}  // namespace qv
