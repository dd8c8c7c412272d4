#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/state/caixa_payment_receipt.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

struct CaixaPaymentReceiptOfferTexts {
    static inline const QString kTitle = QStringLiteral("Imprimir cupom");
    static inline const QString kQuestion = QStringLiteral("Pagamento confirmado. Deseja imprimir o cupom do pedido?");
    static inline const QString kNo = QStringLiteral("Não");
    static inline const QString kView = QStringLiteral("Visualizar");
    static inline const QString kPrint = QStringLiteral("Imprimir");
    static inline const QString kBusy = QStringLiteral("Preparando cupom...");
    static inline const QString kSent = QStringLiteral("Cupom enviado para impressão.");
    static inline const QString kFailed = QStringLiteral("Falha ao imprimir o cupom do pedido.");
    static inline const QString kPreviewTitle = QStringLiteral("Cupom do pedido ");
};

// After a purchase was paid at the cash desk: prints its receipt marked paid,
// shows it, or asks which, as the "Cupom ao pagar a compra" setting says.
// `input` carries the payment (its `order` and PIX options are read here).
// A failure while preparing or printing is shown over the context and the
// call completes; a failure reading the setting or asking passes on.
//
// `confirmedLine`, when given, tells that the payment went through, so that it
// is seen rather than covered by the question: the question carries it; with
// no question it is the message shown, or leads the print's own message.
QCoro::Task<> offerPaymentReceiptPrint(QWidget *context, CaixaPaymentReceiptInput input,
                                       SalesLocalDataSource dataSource, QString confirmedLine = {});

}  // namespace qv
