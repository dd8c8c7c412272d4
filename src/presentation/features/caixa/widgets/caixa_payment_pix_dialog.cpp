/*
 * Builds the panel that shows where a purchase payment goes: either lines of bank data, or a QR
 * code with the payment text, the beneficiary and the key to copy. The constructor lays out
 * everything from one Input and nothing is updated afterwards, so a changed payee or saving state
 * needs a new panel. The buttons only run the callbacks from Input, copied into the click handlers
 * because the Input ends with the constructor.
 */
#include "presentation/features/caixa/widgets/caixa_payment_pix_dialog.h"

#include "presentation/features/payments/widgets/purchase_pix_qr_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

const QColor kPanelPixAccent(u"#32BCAD"_s);

// Plain text matters because names and bank data come from records: a "<" in them must show as
// typed and not start markup. The label has no parent until a layout of the panel takes it.
QLabel *pixPanelLine(const QString &text) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

CaixaPaymentPixPanel::CaixaPaymentPixPanel(Input input, QWidget *parent) : QWidget(parent) {
    setObjectName(input.bank ? u"caixaBankDataPanel"_s : u"caixaPixPanel"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(8);
    const Qt::Alignment alignment = input.bank ? Qt::AlignLeft : Qt::AlignHCenter;
    if (input.bank) {
        for (const QString &line : input.bankLines) {
            layout->addWidget(pixPanelLine(line));
        }
    } else {
        if (input.photo) {
            layout->addWidget(input.photo, 0, Qt::AlignHCenter);
        }
        // Without a payload m_payload stays empty and m_qr null, yet the beneficiary and the key
        // below are still shown.
        if (input.payload) {
            m_payload = input.payload;
            m_qr = new QLabel;
            m_qr->setObjectName(u"caixaPixQr"_s);
            m_qr->setAlignment(Qt::AlignCenter);
            // A QR needs a light ground behind its dark modules to scan, whatever the theme's
            // background.
            m_qr->setStyleSheet(u"background: white;"_s);
            // Encoded once, as the dialog opens.
            const QImage image = pixQrSquare(*m_payload);
            // If the text could not be drawn as a QR the label stays blank, but the copy button is
            // still added. The fixed size keeps the layout from squeezing or cropping the code.
            if (!image.isNull()) {
                m_qr->setPixmap(QPixmap::fromImage(image));
                m_qr->setFixedSize(image.size());
            }
            layout->addWidget(m_qr, 0, Qt::AlignHCenter);
            auto *copy = new QPushButton(CaixaPaymentPixTexts::kCopiar);
            copy->setIcon(QuarvIcon(QuarvGlyph::contentCopy).toQIcon(16, kPanelPixAccent));
            const QString payload = *m_payload;
            connect(copy, &QPushButton::clicked, this, [copyText = input.copy, payload] {
                if (copyText) copyText(payload, CaixaPaymentPixTexts::kCopiado);
            });
            layout->addWidget(copy);
        }
        if (!input.beneficiario.isEmpty()) {
            auto *line = pixPanelLine(CaixaPaymentPixTexts::kBeneficiario + input.beneficiario);
            line->setAlignment(Qt::AlignHCenter);
            layout->addWidget(line);
        }
        if (!input.chave.isEmpty()) {
            auto *key = new QPushButton(CaixaPaymentPixTexts::kChavePix + input.chave);
            key->setObjectName(u"caixaPixKey"_s);
            key->setFlat(true);
            key->setCursor(Qt::PointingHandCursor);
            // The PIX teal darkened for text (4.8:1 on the card; the brand's own
            // tone reads 2.2:1), with room around it so no letter is cut.
            key->setStyleSheet(
                u"QPushButton { color: #127A70; text-decoration: underline; border: none; padding: 2px 6px; }"_s);
            const QString chave = input.chave;
            connect(key, &QPushButton::clicked, this, [copyText = input.copy, chave] {
                if (copyText) copyText(chave, CaixaPaymentPixTexts::kChaveCopiada);
            });
            layout->addWidget(key, 0, Qt::AlignHCenter);
        }
    }
    // This row closes both variants. The buttons follow the saving flag as it was when the panel
    // was built.
    auto *changes = new QHBoxLayout;
    auto *trocarChave = new QPushButton(CaixaPaymentPixTexts::kTrocarChave);
    trocarChave->setIcon(QuarvIcon(QuarvGlyph::swapHoriz).toQIcon(16, kPanelPixAccent));
    trocarChave->setEnabled(!input.saving);
    connect(trocarChave, &QPushButton::clicked, this, [run = input.trocarChaveOuConta] {
        // Calling an empty std::function throws, so a callback the caller left out makes the
        // button do nothing.
        if (run) run();
    });
    auto *trocarRecebedor = new QPushButton(CaixaPaymentPixTexts::kTrocarRecebedor);
    trocarRecebedor->setFlat(true);
    trocarRecebedor->setEnabled(!input.saving);
    connect(trocarRecebedor, &QPushButton::clicked, this, [run = input.trocarRecebedor] {
        if (run) run();
    });
    changes->addWidget(trocarChave);
    changes->addWidget(trocarRecebedor);
    layout->addLayout(changes);
    layout->setAlignment(alignment | Qt::AlignTop);
}

QImage CaixaPaymentPixPanel::qrImage() const {
    // The image is also null when a payload was given but its QR could not be drawn, since the
    // label then holds no pixmap.
    if (!m_qr) {
        return QImage();
    }
    return m_qr->pixmap().toImage();
}

}  // namespace qv
