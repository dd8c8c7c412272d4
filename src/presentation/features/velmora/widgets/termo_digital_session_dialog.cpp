/*
 * Builds the signing dialog for a digital term and shows it as an awaitable route. Button clicks
 * go to the controller, which works on a session shared with the dialog; its change signal makes
 * the body be rebuilt from controller and session state, and its finished signal is passed on as
 * the dialog's result. The controller is started from the first show event, after the constructor
 * has wired the signals. The function that opens the dialog records that result, closes the route
 * and then returns whether the term was accepted.
 */
#include "presentation/features/velmora/widgets/termo_digital_session_dialog.h"

#include "core/async/spawn.h"
#include "presentation/features/velmora/controller/order_termo_session_controller.h"
#include "presentation/features/velmora/state/order_termo_session_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "services/termo_digital/termo_speech.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;
using TermoDialogTexts = TermoSessionDialogTexts;

namespace {

// Plain text is forced because QLabel otherwise guesses the format: a name typed as "<b>Ana</b>"
// appears exactly so instead of turning bold.
QLabel *termoPlainLabel(const QString &text, QWidget *parent, const QString &objectName = {}) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

// Fills the whole target and crops what sticks out, keeping proportions. A 640x480 image for a
// 160x160 target is scaled to 213x160 and drawn at x = (160 - 213) / 2 = -26, so both sides lose
// about the same. The caller must pass an image that is not null.
QPixmap termoRoundedCover(const QImage &image, QSize size, qreal radius) {
    QPixmap target(size);
    // A new pixmap has undefined content, so without this fill the corners outside the clip would
    // show garbage.
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    painter.setClipPath(clip);
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    return target;
}

}  // namespace

// Builds the parts that stay for the dialog's whole life: title, scroll area and the three action
// buttons. The session must not be null, as the title is read from it at once. The title is set
// only here, so later changes to the session don't reach it.
TermoDigitalSessionDialog::TermoDigitalSessionDialog(std::shared_ptr<TermoDigitalSession> session, QWidget *parent)
    : QWidget(parent), m_session(std::move(session)) {
    setObjectName(u"termoSessionDialog"_s);
    setFixedWidth(620);
    m_controller = new TermoSessionController(m_session, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    m_title = termoPlainLabel(m_session->titulo + u" — "_s + m_session->payload.orderNumber, this,
                         u"termoSessionTitle"_s);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    layout->addWidget(m_title);

    // Only the body scrolls. The title and the action buttons lie outside it and stay in view
    // however long the term's data gets.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(scroll);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_body);
    scroll->setMinimumHeight(360);
    layout->addWidget(scroll, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(TermoDialogTexts::kCancelar, this);
    m_cancel->setObjectName(u"termoSessionCancel"_s);
    m_refuse = new QPushButton(TermoDialogTexts::kRecusar, this);
    m_refuse->setObjectName(u"termoSessionRefuse"_s);
    m_refuse->setStyleSheet(u"color: #D32F2F;"_s);
    m_accept = new QPushButton(TermoDialogTexts::kAceitar, this);
    m_accept->setObjectName(u"termoSessionAccept"_s);
    m_accept->setDefault(true);
    actions->addWidget(m_cancel);
    actions->addWidget(m_refuse);
    actions->addWidget(m_accept);
    layout->addLayout(actions);

    // The handlers capture the raw controller pointer. It is a child of the dialog, and the dialog
    // is also the connections' context, so no click handler is called after the dialog is gone.
    TermoSessionController *controller = m_controller;
    connect(m_cancel, &QPushButton::clicked, this, [controller] { spawn(controller->fechar()); });
    connect(m_refuse, &QPushButton::clicked, this, [controller] { spawn(controller->recusarSelfie()); });
    connect(m_accept, &QPushButton::clicked, this, [controller] { spawn(controller->aceitar()); });
    connect(m_controller, &TermoSessionController::changed, this, &TermoDigitalSessionDialog::render);
    connect(m_controller, &TermoSessionController::finished, this, &TermoDigitalSessionDialog::ended);
    // Draws the state before the session starts, since no change signal has arrived yet.
    render();
}

void TermoDigitalSessionDialog::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again after being hidden; the flag keeps a
    // second one from starting the session twice.
    if (!m_started) {
        // Starts once, after the first frame is drawn.
        m_started = true;
        QPointer<TermoSessionController> controller(m_controller);
        QTimer::singleShot(0, this, [controller] {
            if (controller) {
                spawn(controller->iniciar());
            }
        });
    }
}

// Updates the action buttons and rebuilds the whole body from the current state. Nothing in the
// body survives a call, so no pointer to a body widget may be kept between calls.
void TermoDigitalSessionDialog::render() {
    const TermoSessionController &c = *m_controller;
    const TermoDigitalSession &s = c.session();
    // takeAt hands over the layout item but not its widget, so both need deleting; the final
    // stretch has no widget. The widget is deleted later because this may run inside the click
    // handler of one of these very buttons.
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    // Accepting or refusing locks all three action buttons until it ends, so the two can't overlap
    // through clicks and the session can't be cancelled by button midway.
    const bool busy = c.aceitando() || c.recusando();
    const bool decide = c.podeDecidir();
    m_cancel->setEnabled(!busy);
    // Refusing is hidden until a decision is possible, whereas accepting stays visible but
    // disabled.
    m_refuse->setVisible(decide);
    m_refuse->setEnabled(!busy);
    m_refuse->setText(c.recusando() ? u"…"_s : TermoDialogTexts::kRecusar);
    m_accept->setEnabled(!busy && decide);
    m_accept->setText(c.aceitando() ? u"…"_s : TermoDialogTexts::kAceitar);

    // While starting, the ring is the entire body: the early return skips the error and the
    // session data too.
    if (c.iniciando()) {
        auto *ring = new QuarvProgressRing(32, QColor(), m_body);
        ring->setObjectName(u"termoSessionStarting"_s);
        ring->setMinimumHeight(120);
        m_bodyLayout->addWidget(ring, 0, Qt::AlignCenter);
        m_bodyLayout->addStretch(1);
        return;
    }
    // An error doesn't end the rendering; the phase, reading buttons and data still follow below
    // it.
    if (c.erro()) {
        QLabel *erro = termoPlainLabel(*c.erro(), m_body, u"termoSessionError"_s);
        erro->setStyleSheet(u"color: #B00020;"_s);
        m_bodyLayout->addWidget(erro);
    }
    QLabel *fase = termoPlainLabel(c.faseLabel(), m_body, u"termoSessionPhase"_s);
    QFont bold = fase->font();
    bold.setBold(true);
    fase->setFont(bold);
    m_bodyLayout->addWidget(fase);
    m_bodyLayout->addWidget(termoPlainLabel(termo_session::Texts::kAjuda, m_body));

    m_bodyLayout->addWidget(termoPlainLabel(TermoDialogTexts::kLeituraTitulo, m_body));
    auto *reading = new QWidget(m_body);
    auto *flow = new QuarvFlowLayout(6, reading);
    // The id serves both as the argument for reading a section and as the end of the button's
    // object name, so changing one changes both.
    struct Section {
        QString id;
        QString label;
        QString busyLabel;
        QuarvGlyph glyph;
    };
    const Section sections[] = {{u"dados"_s, TermoDialogTexts::kLerDados, TermoDialogTexts::kLendoDados, QuarvGlyph::person},
                                {u"materiais"_s, TermoDialogTexts::kLerMateriais, TermoDialogTexts::kLendoMateriais, QuarvGlyph::inventory},
                                {u"termo"_s, TermoDialogTexts::kLerTermo, TermoDialogTexts::kLendoTermo, QuarvGlyph::note},
                                {u"tudo"_s, TermoDialogTexts::kLerTudo, TermoDialogTexts::kLendoTudo, QuarvGlyph::message}};
    TermoSessionController *controller = m_controller;
    for (const Section &section : sections) {
        // The ids differ, so at most one button shows its busy label.
        const bool current = c.secaoLendo() == section.id;
        auto *button = new QPushButton(QuarvIcon(section.glyph).toQIcon(18, palette().color(QPalette::ButtonText)),
                                       current ? section.busyLabel : section.label, reading);
        button->setObjectName(u"termoSessionRead_"_s + section.id);
        button->setEnabled(!c.aceitando());
        // Copied for the click handler, because the sections array is gone once this method
        // returns.
        const QString id = section.id;
        connect(button, &QPushButton::clicked, this, [controller, id] { spawn(controller->lerSecao(id)); });
        flow->addWidget(button);
    }
    // Speech is also asked directly, so the stop button is offered while something is being spoken
    // even if the controller reports no reading.
    if (c.lendo() || TermoSpeech::falando()) {
        auto *stop = new QPushButton(TermoDialogTexts::kParar, reading);
        stop->setObjectName(u"termoSessionStopReading"_s);
        connect(stop, &QPushButton::clicked, this, [controller] { controller->pararLeitura(); });
        flow->addWidget(stop);
    }
    m_bodyLayout->addWidget(reading);

    const TermoDigitalPayload &p = s.payload;
    m_bodyLayout->addWidget(termoPlainLabel(u"Quem trouxe: "_s + p.nomeQuemTrouxe, m_body));
    m_bodyLayout->addWidget(termoPlainLabel(u"Documento: "_s + p.documentoQuemTrouxe, m_body));
    // Either value brings up the beneficiary line. With only a key, it reads "Beneficiario: -"
    // followed by the key; with only a name, the key line is left out. Blanks count as missing,
    // but the text is shown untrimmed.
    if (!p.nomeBeneficiario.trimmed().isEmpty() || !p.chavePix.trimmed().isEmpty()) {
        m_bodyLayout->addWidget(termoPlainLabel(
            u"Beneficiario: "_s + (p.nomeBeneficiario.trimmed().isEmpty() ? u"-"_s : p.nomeBeneficiario), m_body));
        if (!p.chavePix.trimmed().isEmpty()) {
            m_bodyLayout->addWidget(termoPlainLabel(u"Chave PIX: "_s + p.chavePix, m_body));
        }
    }
    // Three items not yet confirmed give "Itens: 3 · Confirmado: nao".
    m_bodyLayout->addWidget(termoPlainLabel(u"Itens: "_s + QString::number(p.itens.size()) + u" · Confirmado: "_s +
                                           (s.dadosConfirmados ? u"sim"_s : u"nao"_s),
                                       m_body, u"termoSessionItems"_s));
    if (s.assinatura) {
        m_bodyLayout->addWidget(termoPlainLabel(u"Assinatura:"_s, m_body));
        auto *signature = new QLabel(m_body);
        signature->setObjectName(u"termoSessionSignature"_s);
        signature->setStyleSheet(u"background: white;"_s);
        // The height is fixed, so bytes that don't decode leave an empty white strip instead of a
        // collapsed row. The image fits within 280x86: one of 1000x400 becomes 215x86.
        signature->setFixedHeight(90);
        const QImage image = QImage::fromData(*s.assinatura);
        if (!image.isNull()) {
            signature->setPixmap(QPixmap::fromImage(image.scaled(280, 86, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
        m_bodyLayout->addWidget(signature);
    }
    if (s.selfie) {
        m_bodyLayout->addWidget(termoPlainLabel(u"Selfie:"_s, m_body));
        auto *selfie = new QLabel(m_body);
        selfie->setObjectName(u"termoSessionSelfie"_s);
        const QImage image = QImage::fromData(*s.selfie);
        if (!image.isNull()) {
            selfie->setPixmap(termoRoundedCover(image, QSize(160, 160), 8));
        }
        selfie->setFixedHeight(160);
        m_bodyLayout->addWidget(selfie);
    }
    // Takes up the spare height, so a short body keeps its rows together at the top.
    m_bodyLayout->addStretch(1);
}

QCoro::Task<bool> showTermoDigitalSessionDialog(QWidget *context, std::shared_ptr<TermoDigitalSession> session) {
    // The context may be destroyed while the dialog is open; the guarded pointer then turns null
    // and only the closing message is skipped, not the result.
    const QPointer<QWidget> alive(context);
    auto *dialog = new TermoDigitalSessionDialog(std::move(session));
    // On the rounded surface every shared dialog has, not straight on the shade.
    auto *frame = new QuarvDialogFrame(dialog);
    // The surface is as wide as the dialog, never the whole window.
    frame->setMaximumWidth(dialog->maximumWidth());
    withQuarvActionTheme(frame);
    // Shared between this coroutine and the signal handler, so whichever ends first leaves the
    // other with valid memory. It stays empty if the dialog goes away without reporting an end,
    // which counts as not accepted.
    auto result = std::make_shared<std::optional<bool>>();
    auto notice = std::make_shared<QString>();
    QObject::connect(dialog, &TermoDigitalSessionDialog::ended, dialog, [dialog, result, notice](bool ok, QString text) {
        *result = ok;
        *notice = std::move(text);
        // Closing comes after both values are stored, since it lets the awaiting code below go on
        // and read them.
        closeQuarvDialog(dialog, ok);
    });
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    // Kept in a variable and awaited further down, because the leave filter has to be installed on
    // the enclosing route first.
    auto showing = showQuarvDialogRoute(context, frame, route);
    if (auto *holder = QuarvDialogRoute::enclosing(dialog)) {
        // Escape or the window's close act as "Cancelar": the session is
        // cancelled on the service, and nothing closes while accepting.
        const QPointer<TermoDigitalSessionDialog> guard(dialog);
        // Answers false to each leave request. As with the cancel button, the dialog is closed
        // here only through the ended signal.
        holder->setLeaveRequestFilter(dialog, [guard] {
            if (guard) {
                spawn(guard->controller().fechar());
            }
            return false;
        });
    }
    co_await std::move(showing);
    // The notice is shown for an accepted term only; text that comes with any other end is
    // dropped.
    if (result->value_or(false) && alive && !notice->isEmpty()) {
        QuarvFeedback::showSuccessSnack(alive, *notice);
    }
    co_return result->value_or(false);
}

}  // namespace qv
