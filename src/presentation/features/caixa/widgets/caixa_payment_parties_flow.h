#pragma once

// The payee sections of the payment confirmation of a purchase: the parties
// card ("Participantes"), the change of the payee, of its key or account and
// of who brought the material, each written to the order at once, and the
// payee's PIX QR or bank data opened from the calculation summary.
//
// A payee change the order did not take is held as pending: the card says so,
// with "Tentar novamente" (the same write again) and "Desfazer" (the previous
// payee back, nothing sent), and the confirmation refuses while it stands, so
// that nobody pays a payee the order and its receipt do not name.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/state/caixa_payment_parties_rules.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QWidget;

namespace qv {

class CaixaFinancialConfirmationForm;
class CaixaPaymentPartiesCard;

class CaixaPaymentPartiesFlow : public QObject {
    Q_OBJECT
public:
    CaixaPaymentPartiesFlow(CaixaFinancialConfirmationForm *form, SalesLocalDataSource dataSource);
    ~CaixaPaymentPartiesFlow() override;

    // The "Participantes" card and the summary's button; the form lays them out.
    CaixaPaymentPartiesCard *card() const { return m_card; }
    QPushButton *detailsButton() const { return m_detailsButton; }

    bool savingParty() const { return m_savingParty; }
    bool pixQrIncludeOrderTxid() const { return m_pixQrIncludeOrderTxid; }
    // The refusal of the confirmation while a payee change is not on the order.
    std::optional<QString> pendingPayeeMessage() const;

    // Redraws the card and the button from the payment data.
    void refresh();

    QCoro::Task<> onTrocarRecebedor();
    QCoro::Task<> onTrocarChaveOuContaRecebedor();
    QCoro::Task<> onTrocarTrouxe();
    // The pending payee change: written again, or given up.
    QCoro::Task<> retryPendingPayee();
    void undoPendingPayee();
    // What a press of "Confirmar" does while a payee change is pending: the
    // message with its two ways out.
    QCoro::Task<> offerPendingPayeeChoice();

    QCoro::Task<> abrirDetalhesPagamentoFornecedor();
    QCoro::Task<> abrirDialogQrPix(std::optional<QString> payload);
    QCoro::Task<> abrirDialogDadosBancarios();
    std::optional<QString> buildPixQrPayload() const;

    // Ends the dialogs this flow opened (the confirmation dialog was closed
    // from outside).
    void endInnerFlows();

signals:
    // The payment data or the saving state changed: the form refreshes.
    void changed();

private:
    const std::optional<QJsonObject> &info() const;
    void setInfo(QJsonObject info);
    void setSaving(bool saving);
    QWidget *context() const;
    void rememberRoutesBefore();
    // Counts a dialog of this flow open while it lives.
    class DialogOpen {
    public:
        explicit DialogOpen(CaixaPaymentPartiesFlow *flow) : m_flow(flow) {}
        DialogOpen(DialogOpen &&other) noexcept : m_flow(other.m_flow) { other.m_flow = nullptr; }
        DialogOpen(const DialogOpen &) = delete;
        DialogOpen &operator=(const DialogOpen &) = delete;
        DialogOpen &operator=(DialogOpen &&) = delete;
        ~DialogOpen();

    private:
        QPointer<CaixaPaymentPartiesFlow> m_flow;
    };
    DialogOpen openingDialog();
    QCoro::Task<> applyAndPersistBeneficiary(QJsonObject option);
    QCoro::Task<bool> persistBeneficiaryRow(QJsonObject option);
    QCoro::Task<> persistTrouxeId(std::optional<qint64> id);
    QCoro::Task<> loadPixPreference();
    QWidget *pixCadastroFotoWidget() const;
    QWidget *changeButtons(QWidget *dialogContent);
    // Copies the text and says so over `where` (the dialog the copy was asked
    // from, which may stand over the confirmation), else over the confirmation.
    void copyText(const QString &text, const QString &message, QWidget *where = nullptr);

    struct PendingPayee {
        QJsonObject option;
        std::optional<QJsonObject> previous;  // the payment data the order still names
    };

    QPointer<CaixaFinancialConfirmationForm> m_form;
    SalesLocalDataSource m_dataSource;
    bool m_savingParty = false;
    bool m_pixQrIncludeOrderTxid = true;
    std::optional<PendingPayee> m_pending;
    QList<QPointer<QWidget>> m_routesBefore;
    bool m_flowsEnded = false;
    int m_dialogsOpen = 0;
    QPointer<CaixaPaymentPartiesCard> m_card;
    QPointer<QPushButton> m_detailsButton;
};

}  // namespace qv
