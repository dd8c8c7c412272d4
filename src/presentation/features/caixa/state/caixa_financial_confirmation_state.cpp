#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"

namespace qv {

CaixaFinancialConfirmationState::CaixaFinancialConfirmationState(const CaixaPaymentLookup &payment, bool sessionOpen,
                                                                 QDateTime now)
    : m_isCompra(payment.isPurchase()), m_sessionOpen(sessionOpen), m_dataPagamento(std::move(now)) {}

}  // namespace qv
