#pragma once

// The payee's static PIX payment code, shown before the purchase is saved so
// that the yard can pay at once. The code is built from the destination's key,
// name and type; outside restricted mode it carries the amount when above 0.
#include "presentation/features/payments/state/purchase_pix_info.h"

#include "presentation/widgets/dialog/quarv_dialog_frame.h"

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;

namespace qv {

struct PixQrDialogTexts {
    static inline const QString kTitulo = QStringLiteral("QR Code PIX");
    static inline const QString kFechar = QStringLiteral("Fechar");
    static inline const QString kValor = QStringLiteral("Valor: ");
    static inline const QString kSemDados = QStringLiteral("Dados PIX sem chave/nome para gerar QR.");
    // The order does not exist yet; whoever pays from this code must not pay
    // again once the purchase is registered.
    static inline const QString kCompraNaoRegistrada =
        QStringLiteral("Atenção: a compra ainda não foi registrada. Pague por este código uma única vez.");
};

// The payment code drawn with whole pixels per module (so that every module
// keeps its size), centred on a white square of PurchasePixQrDialog::kQrSide;
// a null image when the text does not fit in a code.
QImage pixQrSquare(const QString &payload);

// The dialog's content, on the shared rounded surface; "Fechar" closes the
// route that holds it.
class PurchasePixQrDialog : public QuarvDialogFrame {
    Q_OBJECT
public:
    static constexpr int kQrSide = 220;

    // Only for a destination that canRenderPixQr accepts.
    PurchasePixQrDialog(const PixInfo &info, bool restricted, double amount, QWidget *parent = nullptr);

    const QString &payload() const { return m_payload; }
    QImage qrImage() const;

private:
    QString m_payload;
    QLabel *m_qr = nullptr;
};

// Opens the dialog (modal, not closed by a tap outside it) and completes when
// it is closed; when no code can be made (canRenderPixQr fails, or the key
// does not fit in the code), shows the short message on the parent for 4
// seconds instead and completes at once.
QCoro::Task<> runPurchasePixQrDialog(QWidget *parent, bool restricted, PixInfo info, double amount);
// The same, started without waiting for it.
void showPurchasePixQrDialog(QWidget *parent, bool restricted, const PixInfo &info, double amount);

}  // namespace qv
