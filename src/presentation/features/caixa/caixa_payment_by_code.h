#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

class AppScope;
class Router;

// Opening the payment of a scanned or typed code. The cash desk's payment
// dialog comes with the cash desk; until then a code the user may pay is
// opened on the cash-desk location, which carries it to the cash desk screen.
class CaixaPaymentByCode {
public:
    static inline const QString kNoPermission = QStringLiteral("Sem permissão para abrir o caixa.");
    static inline const QString kForeignPix =
        QStringLiteral("QR PIX sem identificação Quarvex do pedido. Use o número do pedido ou o QR do cupom Quarvex.");

    // The cash-desk location of a scanned text with "_scan" set to the given
    // time, so the same code read twice opens a fresh cash desk; empty when the
    // text holds no payment code.
    static QString scanLocation(const QString &text, qint64 nowMs);
};

// Checks the cash-desk right of the logged-in user (telling the user when it
// is missing), then opens the code's payment. Blank and unusable texts open
// nothing.
QCoro::Task<> openCaixaPaymentByCode(QWidget *context, QString code, AppScope &scope);

// Goes to the cash desk with the scanned text's code through the router,
// without messages; a text without a code does nothing.
QCoro::Task<> navigateCupomScanToCaixaWithRouter(Router &router, QString code);

}  // namespace qv
