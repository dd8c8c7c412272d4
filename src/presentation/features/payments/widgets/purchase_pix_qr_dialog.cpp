/*
 * Builds the payment text from the payee's data, draws it as a QR code and shows it in a modal
 * dialog. The constructor makes the payload and passes it through pixQrSquare, and
 * runPurchasePixQrDialog decides before and after that construction whether there is anything to
 * show. Its order matters: canRenderPixQr must accept the data before the dialog is built, and the
 * payload is checked before the route takes the dialog over.
 */
#include "presentation/features/payments/widgets/purchase_pix_qr_dialog.h"

#include "core/async/spawn.h"
#include "core/utils/money_cents.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/images/qr_code_image.h"
#include "utils/pix/pix_emv_payload.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace qv {

namespace {

constexpr int kQrSide = PurchasePixQrDialog::kQrSide;

}  // namespace

QImage pixQrSquare(const QString &payload) {
    const std::optional<QrMatrix> matrix = encodeQrText(payload);
    if (!matrix) return QImage();
    constexpr int quietZone = 4;
    // Integer division keeps whole pixels per module. A code of 29 modules plus 4 quiet ones on
    // both sides takes 37, so 220 / 37 gives 5 pixels each, 185 in all, and the image starts (220
    // - 185) / 2 = 17 pixels in. The lower bound of 1 covers a matrix wider than the square, where
    // the division would give 0.
    const int scale = std::max(1, kQrSide / (matrix->size + 2 * quietZone));
    const QImage code = qrMatrixImage(*matrix, scale, quietZone);
    // An image that already fills the square needs no margin. It may also be larger than kQrSide,
    // so callers can't rely on the size; the constructor shrinks it to fit its label.
    if (code.width() >= kQrSide) return code;
    QImage square(kQrSide, kQrSide, QImage::Format_Grayscale8);
    square.fill(Qt::white);
    QPainter painter(&square);
    painter.drawImage((kQrSide - code.width()) / 2, (kQrSide - code.height()) / 2, code);
    painter.end();
    return square;
}

PurchasePixQrDialog::PurchasePixQrDialog(const PixInfo &info, bool restricted, double amount, QWidget *parent)
    : QuarvDialogFrame(nullptr, parent) {
    setObjectName(QStringLiteral("purchasePixQrDialog"));

    // Outside restricted mode the amount may still be absent here, and the payload is then built
    // without one.
    const std::optional<double> codeAmount = pixQrAmount(restricted, amount);
    const std::optional<QString> type = info.type;
    m_payload = buildPixEmvPayload(info.key.trimmed(), info.name.trimmed(), codeAmount, type);
    // The amount shown is the code's: its cents by the same rule.
    const std::optional<qint64> cents = moneyCents(amount);

    auto *inner = new QWidget(this);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    auto *title = new QLabel(PixQrDialogTexts::kTitulo, inner);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *content = new QWidget(inner);
    content->setFixedWidth(320);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(8);

    m_qr = new QLabel(content);
    m_qr->setObjectName(QStringLiteral("qrImage"));
    m_qr->setFixedSize(kQrSide, kQrSide);
    m_qr->setAlignment(Qt::AlignCenter);
    // A null image leaves the label without a pixmap, and qrImage then returns a null image too.
    const QImage image = pixQrSquare(m_payload);
    if (!image.isNull()) {
        // Fast transformation picks existing pixels instead of blending them, so the modules stay
        // pure black and white; smoothing would blur their edges into grey.
        m_qr->setPixmap(image.width() > kQrSide
                            ? QPixmap::fromImage(image).scaled(kQrSide, kQrSide, Qt::KeepAspectRatio,
                                                               Qt::FastTransformation)
                            : QPixmap::fromImage(image));
    }
    contentLayout->addWidget(m_qr, 0, Qt::AlignHCenter);

    if (!restricted) {
        // Shown from whole cents, so 1234 cents read as 12.34; the raw amount is used only when
        // moneyCents gives no value. Restricted mode leaves the line out altogether.
        auto *value = new QLabel(
            PixQrDialogTexts::kValor + brlCurrencyText(cents ? static_cast<double>(*cents) / 100 : amount), content);
        value->setObjectName(QStringLiteral("amount"));
        value->setTextFormat(Qt::PlainText);
        value->setAlignment(Qt::AlignCenter);
        contentLayout->addWidget(value);
    }
    auto *name = new QLabel(info.name.trimmed(), content);
    name->setObjectName(QStringLiteral("name"));
    // The name comes from the payee's data. As plain text, any markup in it is displayed literally
    // instead of being interpreted by the label.
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    QFont small = name->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    name->setFont(small);
    contentLayout->addWidget(name);

    auto *warning = new QLabel(PixQrDialogTexts::kCompraNaoRegistrada, content);
    warning->setObjectName(QStringLiteral("notRegisteredWarning"));
    warning->setTextFormat(Qt::PlainText);
    warning->setAlignment(Qt::AlignCenter);
    warning->setWordWrap(true);
    contentLayout->addWidget(warning);
    layout->addWidget(content, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(PixQrDialogTexts::kFechar, inner);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoDefault(false);
    close->setDefault(true);
    // Room for the bold face of the filled button.
    close->setMinimumWidth(104);
    connect(close, &QPushButton::clicked, this, [this] { closeQuarvDialog(this); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The frame receives the finished content, with the layout and the button already inside it.
    setChild(inner);
    setMaximumWidth(368);
    withQuarvActionTheme(this);
}

// Reads back what the label shows, after any shrinking, so it can differ in size from what
// pixQrSquare returned.
QImage PurchasePixQrDialog::qrImage() const {
    const QPixmap pixmap = m_qr->pixmap();
    return pixmap.toImage();
}

QCoro::Task<> runPurchasePixQrDialog(QWidget *parent, bool restricted, PixInfo info, double amount) {
    if (!canRenderPixQr(info)) {
        QuarvFeedback::showInfoSnack(parent, PixQrDialogTexts::kSemDados, std::chrono::milliseconds(4000));
        co_return;
    }
    // Built without a parent, so this function owns the dialog until the route is shown; the early
    // exit below has to delete it by hand.
    auto *dialog = new PurchasePixQrDialog(info, restricted, amount);
    // A key too long for the code's field gives no code: an empty square
    // would pass for a payable one.
    if (dialog->payload().isEmpty()) {
        delete dialog;
        QuarvFeedback::showInfoSnack(parent, PixQrDialogTexts::kSemDados, std::chrono::milliseconds(4000));
        co_return;
    }
    QuarvRouteOptions options;
    // A tap outside must not close the code; the operator leaves through the button.
    options.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(parent, dialog, options);
    co_await std::move(showing);
}

// The coroutine takes its own copy of the payee data, so the caller's reference may end as soon as
// this returns.
void showPurchasePixQrDialog(QWidget *parent, bool restricted, const PixInfo &info, double amount) {
    spawn(runPurchasePixQrDialog(parent, restricted, info, amount));
}

}  // namespace qv
