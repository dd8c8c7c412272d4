#pragma once

// The payment behind a receipt code or a receivable id, its confirmation, the
// review of a restricted purchase, the receivables of sales and the prices of
// the tables of an order or of a payee's linked client. Operation failures are
// UserFacingExceptions with their Portuguese text; the client's HTTP failure
// passes on where the members say so.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/caixa_payment_lookup.h"
#include "domain/entities/cash_receivable.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

namespace qv {

// A payment the cash desk confirms: by its code, or by the receivable's id.
struct SalesLocalDataSource::CashPaymentConfirmation {
    QString code;                      // normalised before it is sent; not sent when empty
    std::optional<qint64> paymentId;   // sent only when above 0
    qint64 userId = 0;                 // the confirming user
    // The parts as the screen holds them ({method, value, accountName, note,
    // paidAt}); only those with a method and a value above 0 are sent.
    QList<QJsonObject> paymentParts;
    double abatimentoDivida = 0;       // part of the client's debt settled with it
    double descontoComercial = 0;
    std::optional<QString> motivoDesconto;  // sent as null when none
    bool utilizarCredito = false;      // paid with the client's credit
    double valorCreditoUtilizado = 0;
    QDateTime dataPagamento;
    std::optional<qint64> creditoSolicitacaoId;  // sent only when above 0
    // The caller makes it when the user confirms and reuses it for every retry
    // of that confirmation.
    std::optional<QString> idempotencyKey;
};

// The review of a restricted purchase before its payment.
struct SalesLocalDataSource::CashPurchaseReview {
    QString code;
    std::optional<qint64> paymentId;
    qint64 userId = 0;
    QString motivo;                  // at least 5 characters once trimmed
    double expectedTotal = 0;        // the total the reviewer saw
    QList<qint64> expectedItemIds;   // the items the reviewer saw; not sent when empty
    // The reviewed items ({id, material_id, quantity, unitPrice, total,
    // pesoBruto, descontoPeso, tipoDesconto, materialAntes}).
    QList<QJsonObject> items;
    // As for the confirmation: one per user action, reused by its retries.
    std::optional<QString> idempotencyKey;
};

// The service's word on an applied review; `payment` replaces the screen's.
struct SalesLocalDataSource::CashPurchaseReviewResult {
    QString status;
    QString orderNumber;
    double total = 0;
    std::optional<CaixaPaymentLookup> payment;
};

}  // namespace qv
