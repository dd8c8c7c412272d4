#pragma once

#include "domain/entities/caixa_payment_lookup.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"
#include "services/caixa/caixa_recebimento_comprovante.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace qv {

class QuarvDialogRoute;

// What the cashier confirmed in the payment confirmation dialog.
struct CaixaFinancialConfirmPayload {
    QList<QJsonObject> paymentParts;  // {method, value, accountName, note, paidAt}
    double abatimentoDivida = 0;
    double descontoComercial = 0;
    QString motivoDesconto;
    bool utilizarCredito = false;
    double valorCreditoUtilizado = 0;
    QDateTime dataPagamento;
    QList<CaixaPendingComprovante> pendingProofs;
    std::optional<qint64> creditoSolicitacaoId;
};

// What the confirmation dialog is opened with.
struct CaixaFinancialConfirmRequest {
    CaixaPaymentLookup lookup;
    // The caller's own record, which the dialog works on when given (an
    // applied purchase review writes its items and price-table fields into
    // it); else the dialog works on `lookup`. It must outlive the dialog.
    CaixaPaymentLookup *callerLookup = nullptr;
    bool hasOpenSession = false;
    bool canReviewRestrictedPurchase = false;
    // Sends the review of a restricted purchase: the items, the reason, the
    // total the reviewer saw, the item ids seen and the review's idempotency
    // key (the same for a retry of the same review).
    std::function<QCoro::Task<SalesLocalDataSource::CashPurchaseReviewResult>(
        QList<QJsonObject> items, QString reason, double expectedTotal, QList<qint64> expectedItemIds,
        QString idempotencyKey)>
        reviewPurchase;
    // Shows the order's item photos; empty for an order without a number.
    std::function<QCoro::Task<>()> showOrderPhotos;
    // Told of the dialog's route once it is open, so a newer scan can close it.
    std::function<void(QuarvDialogRoute *route)> onRoute;
};

// The payment confirmation dialog, an entry of the state container so tests
// can put a scripted one in its place. The receipt scanners are paused while
// it is open and get their earlier pause back when it closes.
class CaixaFinancialConfirmationDialog {
public:
    virtual ~CaixaFinancialConfirmationDialog() = default;
    // The confirmed payment, or none when the dialog was closed.
    virtual QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> show(QWidget *context,
                                                                         CaixaFinancialConfirmRequest request);
};

QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> showCaixaFinancialConfirmationDialog(
    QWidget *context, CaixaFinancialConfirmRequest request);

}  // namespace qv
