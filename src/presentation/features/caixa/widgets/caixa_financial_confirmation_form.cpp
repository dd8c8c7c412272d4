#include "presentation/features/caixa/widgets/caixa_financial_confirmation_form.h"

#include <QVBoxLayout>

namespace qv {

CaixaFinancialConfirmationForm::CaixaFinancialConfirmationForm(CaixaPaymentLookup *payment,
                                                               CaixaFinancialConfirmRequest request, QWidget *parent)
    : QWidget(parent), m_payment(payment), m_request(std::move(request)), m_state(*payment, m_request.hasOpenSession) {
    auto *layout = new QVBoxLayout(this);
    m_orderInfoSlot = new QVBoxLayout;
    m_participantsSlot = new QVBoxLayout;
    m_paymentDetailsSlot = new QVBoxLayout;
    layout->addLayout(m_orderInfoSlot);
    layout->addLayout(m_participantsSlot);
    layout->addLayout(m_paymentDetailsSlot);
}

CaixaFinancialConfirmationForm::~CaixaFinancialConfirmationForm() = default;

void CaixaFinancialConfirmationForm::reviewedPaymentApplied() {}
void CaixaFinancialConfirmationForm::setSheetFieldError(std::optional<QString> message) {
    m_sheetFieldError = std::move(message);
}
void CaixaFinancialConfirmationForm::setConfirmBlocked(std::optional<QString> message) {
    m_confirmBlocked = std::move(message);
}
QString CaixaFinancialConfirmationForm::errorText() const { return m_error.value_or(QString()); }
QCoro::Task<> CaixaFinancialConfirmationForm::confirm() { co_return; }
void CaixaFinancialConfirmationForm::endInnerFlows() {}

}  // namespace qv
