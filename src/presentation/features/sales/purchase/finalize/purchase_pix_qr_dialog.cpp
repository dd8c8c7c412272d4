/*
 * Shows a purchase's PIX payment as a QR code in a modal dialog, with the payee's name and a
 * warning under it. showPurchasePixQrDialog is the way in: it asks canRenderPixQr first, and
 * either shows a short message or runs the dialog until the user closes it. The constructor builds
 * the payload text once, keeps it in m_payload and draws it into the m_qr label. qrImage later
 * reads the picture back from that label, not from the payload.
 */
#include "presentation/features/sales/purchase/finalize/purchase_pix_qr_dialog.h"

#include "presentation/features/sales/purchase/finalize/purchase_pix_display.h"
#include "presentation/features/sales/view/sales_line_rows.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/images/qr_code_image.h"
#include "utils/pix/pix_emv_payload.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

PurchasePixQrDialog::PurchasePixQrDialog(const PixInfo &info, bool restricted, double amount, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("purchasePixQrDialog"));
    setWindowTitle(PixQrDialogTexts::kTitulo);
    setModal(true);

    // The same restricted flag steers both places where the amount could appear: pixQrAmount
    // decides what enters the payload, and the amount label below is left out when the flag is
    // set. Keep the two in step when changing either.
    const std::optional<double> codeAmount = pixQrAmount(restricted, amount);
    const std::optional<QString> type = info.type;
    m_payload = buildPixEmvPayload(info.key.trimmed(), info.name.trimmed(), codeAmount, type);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(PixQrDialogTexts::kTitulo, this);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *content = new QWidget(this);
    content->setFixedWidth(320);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    m_qr = new QLabel(content);
    m_qr->setObjectName(QStringLiteral("qrImage"));
    m_qr->setFixedSize(220, 220);
    m_qr->setAlignment(Qt::AlignCenter);
    // A null image leaves the label blank, but its fixed size keeps the layout in place. The
    // scaling uses the fast, unsmoothed mode so that the edges between dark and light modules stay
    // hard instead of blending into grey.
    const QImage image = renderQrCodeImage(m_payload.toUtf8(), 4, 4);
    if (!image.isNull()) {
        m_qr->setPixmap(QPixmap::fromImage(image).scaled(220, 220, Qt::KeepAspectRatio, Qt::FastTransformation));
    }
    contentLayout->addWidget(m_qr, 0, Qt::AlignHCenter);

    if (!restricted) {
        auto *value = new QLabel(PixQrDialogTexts::kValor + formatOperationMoney(amount), content);
        value->setObjectName(QStringLiteral("amount"));
        value->setAlignment(Qt::AlignCenter);
        contentLayout->addWidget(value);
    }
    auto *name = new QLabel(info.name.trimmed(), content);
    name->setObjectName(QStringLiteral("name"));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    QFont small = name->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    name->setFont(small);
    contentLayout->addWidget(name);

    auto *warning = new QLabel(PixQrDialogTexts::kCompraNaoRegistrada, content);
    warning->setObjectName(QStringLiteral("notRegisteredWarning"));
    warning->setAlignment(Qt::AlignCenter);
    warning->setWordWrap(true);
    contentLayout->addWidget(warning);
    layout->addWidget(content);

    auto *buttons = new QDialogButtonBox(this);
    auto *close = buttons->addButton(PixQrDialogTexts::kFechar, QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// Returns the picture as scaled for the label, at most 220 pixels a side, and a null image when
// the constructor had nothing to draw.
QImage PurchasePixQrDialog::qrImage() const {
    const QPixmap pixmap = m_qr->pixmap();
    return pixmap.toImage();
}

void showPurchasePixQrDialog(QWidget *parent, bool restricted, const PixInfo &info, double amount) {
    if (!canRenderPixQr(info)) {
        QuarvFeedback::showInfoSnack(parent, PixQrDialogTexts::kSemDados, std::chrono::milliseconds(4000));
        return;
    }
    // The dialog lives on the stack, and exec blocks until it closes, so nothing of it outlives
    // this call.
    PurchasePixQrDialog dialog(info, restricted, amount, parent);
    dialog.exec();
}

}  // namespace qv
