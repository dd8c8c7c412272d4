#pragma once

// The order section of the payment confirmation dialog: the order's rows
// (number, supplier or client, original value, due date, last receipt,
// status), the photos button, and for a purchase the materials row that opens
// the consult, the cash desk's check and the materials sheet. With the review
// right the sheet is where the cashier reviews the purchase; an applied review
// writes `items`, `precosDivergemTabela` and `tabelaPrecosNome` into the
// dialog's lookup and tells the dialog to take the reviewed payment.
//
// Every dialog it opens is awaited; `endInnerFlows()` (the dialog closed from
// outside) closes them and drops every answer still to come.
#include "domain/entities/caixa_payment_lookup.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"
#include "presentation/features/caixa/state/caixa_purchase_review_state.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qv {

class CaixaMaterialsSheet;

class CaixaOrderInfoCard : public QWidget {
    Q_OBJECT
public:
    // Sends the review: the items, the reason, the expected total, the
    // expected item ids and the review's idempotency key (the same key for a
    // retry of the same review).
    using ReviewCall = std::function<QCoro::Task<SalesLocalDataSource::CashPurchaseReviewResult>(
        QList<QJsonObject> items, QString reason, double expectedTotal, QList<qint64> expectedItemIds,
        QString idempotencyKey)>;

    struct Options {
        CaixaPaymentLookup *lookup = nullptr;  // the dialog's; outlives the card
        double valorOriginal = 0;              // the dialog's order total
        bool canReviewPurchase = false;
        ReviewCall reviewPurchase;
        std::function<QCoro::Task<>()> showOrderPhotos;  // empty: no photos button
        std::optional<SalesLocalDataSource> dataSource;  // the material search; the scope's when none
    };

    explicit CaixaOrderInfoCard(Options options, QWidget *parent = nullptr);
    ~CaixaOrderInfoCard() override;

    bool isCompra() const;
    bool canEditMateriais() const;
    bool showMateriaisButton() const;
    bool precosDivergemTabela() const;
    CaixaPurchaseReviewState &review() { return m_review; }
    const CaixaPurchaseReviewState &review() const { return m_review; }

    // A field of the sheet that does not read ("Valor inválido em <campo>.").
    std::optional<QString> fieldError() const { return m_review.fieldError(); }
    // Set once a review was recorded without the updated payment: the
    // dialog keeps "Confirmar" disabled.
    bool reviewPaymentMissing() const { return m_paymentMissing; }

    QCoro::Task<> openConsultarItensPedido();
    QCoro::Task<> openConferirPedidoChecklist();
    QCoro::Task<> openMateriaisBottomSheet();
    // The sheet while it is open, else null.
    CaixaMaterialsSheet *sheet() const;

    // The dialog was closed from outside: inner dialogs close, late answers
    // are dropped.
    void endInnerFlows();

    // Rebuilds the rows (after the dialog changed the order total).
    void refresh();
    void setValorOriginal(double value);

    // The sheet's actions, also run by the sheet's buttons.
    QCoro::Task<> applyReview();
    QCoro::Task<> abrirMaterialRevisao(std::optional<int> substituirIndex);
    QCoro::Task<> confirmAndRemoveMaterial(int index);
    void onItemFieldChanged();

signals:
    // The reviewed payment was taken: the dialog's lookup holds the new
    // items; the dialog recomputes its amounts from `reviewed` (its order
    // total is `CaixaPurchaseReviewState::reviewedValorOriginal`) and a
    // single payment part takes the new final value.
    void reviewApplied(const qv::CaixaPaymentLookup &reviewed);
    // Applying, review changed or the review error changed.
    void reviewStateChanged();
    // The field error appeared, changed or went away (empty: none).
    void fieldErrorChanged(const QString &error);
    // The review was recorded but its answer had no payment.
    void reviewPaymentMissingChanged(bool missing);

private:
    struct FlowGuard;
    void build();
    void emitChanges();

    Options m_options;
    CaixaPurchaseReviewState m_review;
    QVBoxLayout *m_rows = nullptr;
    QPointer<CaixaMaterialsSheet> m_sheet;
    // Routes already open when the first inner flow began: they are not ours.
    QList<QPointer<QWidget>> m_baseline;
    int m_activeFlows = 0;
    bool m_paymentMissing = false;
    bool m_ended = false;
    QString m_lastFieldError;
};

}  // namespace qv
