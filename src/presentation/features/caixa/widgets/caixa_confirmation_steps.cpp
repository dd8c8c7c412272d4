#include "presentation/features/caixa/widgets/caixa_confirmation_steps.h"

namespace qv {

QCoro::Task<CaixaCreditCheckResult> CaixaConfirmationSteps::creditCheck(QWidget *, CaixaPaymentLookup,
                                                                        std::optional<QJsonObject>,
                                                                        QList<QJsonObject>) {
    co_return CaixaCreditCheckResult{true, std::nullopt};
}

QCoro::Task<std::optional<CaixaPendingComprovante>> CaixaConfirmationSteps::collectProof(QWidget *, QString, QString,
                                                                                         double) {
    co_return std::nullopt;
}

QCoro::Task<> CaixaConfirmationSteps::abrirTermoDigital(QWidget *, QString, QString) { co_return; }

}  // namespace qv
