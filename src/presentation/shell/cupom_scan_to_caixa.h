#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// Reading a coupon or order code typed or scanned into a dialog, to open its
// payment on the cash desk. The cash desk's own scan screen comes with the
// cash desk; until then a plain dialog asks for the code.
class CupomScanToCaixa {
public:
    static inline const QString kTitle = QStringLiteral("Ler cupom");
    static inline const QString kMessage =
        QStringLiteral("Leia o código do cupom com o leitor ou digite o número do pedido.");
    static inline const QString kFieldHint = QStringLiteral("Código do cupom ou do pedido");
    static inline const QString kConfirmLabel = QStringLiteral("Abrir no caixa");

    // Whether a coupon scan dialog is open now (the background scanner is
    // paused meanwhile).
    static bool isRunning();
};

using OpenCaixaCode = std::function<QCoro::Task<>(QString code)>;

// Asks for a code over context and, when a non-blank one is given while
// context is still shown, hands it (trimmed) to open. The background scanner is
// paused while the dialog is open and resumed afterwards, also on failure.
QCoro::Task<> openCupomScanToCaixa(QWidget *context, OpenCaixaCode open);

// The same, opening the code's payment on the cash desk with the rights of the
// logged-in user.
QCoro::Task<> openCupomScanToCaixa(QWidget *context);

}  // namespace qv
