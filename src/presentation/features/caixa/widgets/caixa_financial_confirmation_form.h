#pragma once

#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"
#include "presentation/features/caixa/widgets/caixa_financial_confirmation_dialog.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qv {

class CaixaOrderInfoCard;
class CaixaPaymentPartiesFlow;
class QuarvDialogRoute;

// The content of the payment confirmation dialog: the order, the client's
// account, the discount, the calculation summary, the payment parts and the
// receipts already registered, then "Cancelar" and "Confirmar". It works on
// the caller's lookup (an applied purchase review writes into it) and closes
// its route with the confirmed payload, or with nothing.
//
// Every edit of the cashier goes through the state and is followed by a
// refresh that writes the state's texts back into the fields with setText;
// only the cashier's own edits (textEdited) redistribute the parts.
//
// The order info card and the materials sheet sit in orderInfoSlot(); the
// parties of the payment in participantsSlot(); the payee's PIX or bank data
// button beside the final value in paymentDetailsSlot().
class CaixaFinancialConfirmationForm : public QWidget {
    Q_OBJECT
public:
    CaixaFinancialConfirmationForm(CaixaPaymentLookup *payment, CaixaFinancialConfirmRequest request,
                                   QWidget *parent = nullptr);
    ~CaixaFinancialConfirmationForm() override;

    CaixaFinancialConfirmationState &state() { return m_state; }
    const CaixaFinancialConfirmationState &state() const { return m_state; }
    CaixaPaymentLookup &payment() { return *m_payment; }
    const CaixaFinancialConfirmRequest &request() const { return m_request; }

    QVBoxLayout *orderInfoSlot() const { return m_orderInfoSlot; }
    // A purchase's parties of the payment; null for a sale.
    QVBoxLayout *participantsSlot() const { return m_participantsSlot; }
    QVBoxLayout *paymentDetailsSlot() const { return m_paymentDetailsSlot; }
    // The parties card, the payee changes and the PIX or bank data of a
    // purchase; none for a sale.
    CaixaPaymentPartiesFlow *parties() const { return m_parties; }

    // What the order info card and the materials sheet tell the dialog.
    // A review was applied: `payment()` holds the reviewed lookup; the
    // amounts are read again and a single part takes the new final value.
    void reviewedPaymentApplied();
    // A field of the sheet does not read ("Valor inválido em <campo>."), or
    // none once every field reads: while it stands "Confirmar" refuses.
    void setSheetFieldError(std::optional<QString> message);
    // A message that keeps "Confirmar" disabled until the dialog closes (a
    // review recorded without the updated payment); none lifts it.
    void setConfirmBlocked(std::optional<QString> message);

    // The message under the body, empty when none.
    QString errorText() const;
    // The calculation summary as plain text, one line per amount.
    QString summaryText() const;
    // Where the confirmed payload is put before the route closes; it
    // outlives the form.
    std::shared_ptr<std::optional<CaixaFinancialConfirmPayload>> resultHolder() const { return m_result; }
    bool confirming() const { return m_confirming; }

    // Runs the confirmation of "Confirmar"; a press while one runs does nothing.
    QCoro::Task<> confirm();

    // Ends every dialog opened from this one (a newer scan closed it); once,
    // when the dialog's route has ended.
    void endInnerFlows();

signals:
    void refreshed();

private:
    void buildUi();
    void buildOrderInfo();
    QWidget *buildAccountSection();
    QWidget *buildDateSection();
    QWidget *buildDiscountSection();
    QWidget *buildSummarySection();
    QWidget *buildPaymentEventsSection();
    QWidget *buildPartsSection();
    void rebuildPartRows();
    void refresh();
    void refreshSummary();
    void setError(std::optional<QString> message);
    QCoro::Task<> pickPaymentDate();
    QCoro::Task<bool> askFinalPaymentConfirmation();
    QCoro::Task<> abrirTermoDigital();
    QWidget *dialogContext();
    void rememberRoutesBefore();

    CaixaPaymentLookup *m_payment;
    CaixaFinancialConfirmRequest m_request;
    CaixaFinancialConfirmationState m_state;
    std::shared_ptr<std::optional<CaixaFinancialConfirmPayload>> m_result;
    bool m_confirming = false;
    bool m_running = false;
    bool m_flowsEnded = false;
    std::optional<QString> m_error;
    std::optional<QString> m_sheetFieldError;
    std::optional<QString> m_confirmBlocked;
    QList<QPointer<QWidget>> m_routesBefore;

    struct PartRow {
        QWidget *row = nullptr;
        QComboBox *method = nullptr;
        QLineEdit *value = nullptr;
        QLabel *max = nullptr;
        QWidget *extras = nullptr;
        QLineEdit *sender = nullptr;
        QLineEdit *note = nullptr;
    };
    QList<PartRow> m_partRows;

    QPointer<CaixaOrderInfoCard> m_orderCard;
    CaixaPaymentPartiesFlow *m_parties = nullptr;
    QVBoxLayout *m_orderInfoSlot = nullptr;
    QVBoxLayout *m_participantsSlot = nullptr;
    QVBoxLayout *m_paymentDetailsSlot = nullptr;
    QVBoxLayout *m_partsLayout = nullptr;
    QCheckBox *m_abaterBox = nullptr;
    QLineEdit *m_abatimentoEdit = nullptr;
    QCheckBox *m_creditoBox = nullptr;
    QLineEdit *m_creditoEdit = nullptr;
    QLineEdit *m_descontoEdit = nullptr;
    QLineEdit *m_motivoEdit = nullptr;
    QPushButton *m_dateButton = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_eventsPending = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_addPartButton = nullptr;
    QPushButton *m_termoButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
};

}  // namespace qv
