/*
 * Opens a capture session through the data source, shows its link as a QR code with a countdown
 * and polls the session until it delivers a key, ends or expires. iniciarSessao() starts both
 * timers, pollOnce() passes a received value to finalizarComValor(), and that one saves the key
 * when the payee has an id and closes the dialog with the result. These coroutines share
 * m_generation, m_closed, m_cancelling and m_finalizing and test them again after waiting, because
 * the dialog may have been restarted, closed or destroyed meanwhile. Errors stay on screen, and
 * render() derives the visible page and buttons from the members.
 */
#include "presentation/features/payments/widgets/pix_qr_capture_dialog.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/utils/api_date_time.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/images/qr_code_image.h"
#include "utils/pix/pix_chave_capturada.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {
namespace {

using CaptureTexts = PixQrCaptureTexts;
using PixSave = std::optional<UsuarioPagamentoPixAdicionado>;

constexpr int kCaptureQrSide = 220;
const QColor kTeal = QColor(0x00, 0x89, 0x7B);

// Plain text is forced because these labels also show the session's link and error messages, which
// must not be read as markup.
QLabel *captureLabel(const QString &text, QWidget *parent, int px = 14) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = QApplication::font();
    f.setPixelSize(px);
    label->setFont(f);
    return label;
}

void setCaptureLabelColor(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// A missing key and a value that is not a string both give an empty text, so a numeric token is
// treated like no token.
QString captureSessionText(const QJsonObject &map, const char *key) {
    const QJsonValue value = map.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

}  // namespace

PixQrCaptureDialog::PixQrCaptureDialog(SalesLocalDataSource dataSource, std::optional<qint64> usuarioPagamentoId,
                                       QString documentoCadastro, QWidget *parent)
    : QWidget(parent),
      m_dataSource(std::move(dataSource)),
      m_usuarioId(usuarioPagamentoId),
      m_documento(std::move(documentoCadastro)) {
    setObjectName(QStringLiteral("pixQrCaptureDialog"));
    const AppColors &colors = AppColors::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(captureLabel(CaptureTexts::kInstrucao, this, 13));

    // The order in which pages are added matters: 0 is progress, 1 the error and 2 the QR code,
    // and render() and shownQrImage() address them by these numbers.
    m_state = new QStackedWidget(this);
    auto *progress = new QProgressBar(m_state);
    // An equal minimum and maximum of 0 makes QProgressBar show a busy indicator instead of a
    // percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    m_state->addWidget(progress);
    m_errorLabel = captureLabel(QString(), m_state);
    m_errorLabel->setObjectName(QStringLiteral("pixQrCaptureError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    setCaptureLabelColor(m_errorLabel, colors.error);
    m_state->addWidget(m_errorLabel);
    auto *qrBox = new QFrame(m_state);
    qrBox->setObjectName(QStringLiteral("pixQrCaptureBox"));
    qrBox->setStyleSheet(QStringLiteral("#pixQrCaptureBox { background: white; border: 2px solid %1; border-radius: 12px; }")
                             .arg(kTeal.name()));
    auto *qrLayout = new QVBoxLayout(qrBox);
    qrLayout->setContentsMargins(12, 12, 12, 12);
    m_qr = new QLabel(qrBox);
    m_qr->setObjectName(QStringLiteral("pixQrCaptureCode"));
    m_qr->setFixedSize(kCaptureQrSide, kCaptureQrSide);
    // The image's size depends on how much data the link holds; scaling fits it into the fixed
    // square.
    m_qr->setScaledContents(true);
    qrLayout->addWidget(m_qr, 0, Qt::AlignCenter);
    m_state->addWidget(qrBox);
    layout->addWidget(m_state);

    m_waitingInfo = new QWidget(this);
    auto *info = new QVBoxLayout(m_waitingInfo);
    info->setContentsMargins(0, 0, 0, 0);
    m_countdown = captureLabel(QString(), m_waitingInfo, 16);
    m_countdown->setObjectName(QStringLiteral("pixQrCaptureCountdown"));
    m_countdown->setAlignment(Qt::AlignCenter);
    info->addWidget(m_countdown);
    info->addWidget(captureLabel(CaptureTexts::kEscaneie, m_waitingInfo, 13));
    m_linkLabel = captureLabel(QString(), m_waitingInfo, 12);
    m_linkLabel->setObjectName(QStringLiteral("pixQrCaptureLink"));
    m_linkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    info->addWidget(m_linkLabel);
    layout->addWidget(m_waitingInfo);

    // The buttons are not placed in this widget's layout: showPixQrCaptureDialog() hands them to
    // the form dialog as its actions, while render() here keeps setting their state.
    m_cancelButton = new QuarvDialogSecondaryButton({.label = CaptureTexts::kCancelar});
    m_renewButton = new QuarvDialogPrimaryButton({.label = CaptureTexts::kGerarNovo});
    m_retryButton = new QuarvDialogPrimaryButton({.label = CaptureTexts::kTentarNovamente});

    m_pollTimer = new ClockTimer(this);
    connect(m_pollTimer, &ClockTimer::timeout, this, [this] { spawn(pollOnce()); });
    m_countdownTimer = new ClockTimer(this);
    connect(m_countdownTimer, &ClockTimer::timeout, this, [this] { atualizarRestante(); });
    render();
}

PixQrCaptureDialog::~PixQrCaptureDialog() {
    m_closed = true;
    pararTimers();
}

QString PixQrCaptureDialog::countdownText() const { return formatarContagemPix(m_remaining); }

// Gives an empty image unless the QR page is showing, even though m_qrImage still holds the last
// code drawn.
QImage PixQrCaptureDialog::shownQrImage() const {
    return m_state->currentIndex() == 2 ? m_qrImage : QImage();
}

bool PixQrCaptureDialog::isPolling() const { return m_pollTimer->isActive(); }

void PixQrCaptureDialog::pararTimers() {
    m_pollTimer->stop();
    m_countdownTimer->stop();
}

// Starts a session from a clean state, for the first QR as well as for each renewal. Raising
// m_generation makes answers still awaited for an earlier session recognisable, so they are
// dropped when they arrive.
QCoro::Task<> PixQrCaptureDialog::iniciarSessao() {
    QPointer<PixQrCaptureDialog> self(this);
    pararTimers();
    ++m_generation;
    const quint64 generation = m_generation;
    // The flag can be cleared although a poll of the previous session may still be waiting: that
    // poll sees another generation and returns before it touches the flag.
    m_pollInFlight = false;
    m_finalizing = false;
    m_pendingValue.reset();
    m_loading = true;
    m_error.reset();
    m_token.clear();
    m_link.clear();
    m_remaining = kSessionSeconds;
    render();

    std::optional<QJsonObject> answer;
    std::optional<QString> failure;
    auto creating = m_dataSource.criarSessaoClientePix(m_usuarioId);
    try {
        answer = co_await std::move(creating);
    } catch (...) {
        // The failure is only recorded here; the check below decides first whether the dialog
        // still exists and still wants this answer.
        failure = userFacingError(std::current_exception());
    }
    // self must be tested first, since the other operands are members and cannot be read once the
    // dialog is destroyed.
    if (!self || m_closed || generation != m_generation || m_cancelling) {
        co_return;
    }
    m_loading = false;
    if (failure) {
        m_error = *failure;
    } else if (!answer) {
        m_error = CaptureTexts::kSemResposta;
    } else {
        const QString token = captureSessionText(*answer, "token").trimmed();
        const QString url = captureSessionText(*answer, "url");
        // Both parts are required: the token is needed to poll and cancel, the link to draw the
        // code.
        if (token.isEmpty() || url.trimmed().isEmpty()) {
            m_error = CaptureTexts::kRespostaInvalida;
        } else {
            // The expiry is accepted under two spellings; the second is read only when the first
            // is missing or null.
            QJsonValue expiry = answer->value(QLatin1String("expira_em"));
            if (expiry.isUndefined() || expiry.isNull()) {
                expiry = answer->value(QLatin1String("expiraEm"));
            }
            std::optional<QDateTime> when;
            // An expiry that cannot be parsed does not fail the session: "when" stays empty and
            // the limit becomes kSessionSeconds from now.
            try {
                when = parseApiDateTime(expiry);
            } catch (...) {
            }
            // Token and expiry are set before the two starts below, because the countdown reads
            // m_expiry and the first poll goes out at once and needs the token.
            m_token = token;
            m_link = url;
            m_expiry = when.value_or(Clock::current().now().addSecs(kSessionSeconds));
            m_qrImage = renderQrCodeImage(m_link.toUtf8(), 8, 4);
            m_qr->setPixmap(QPixmap::fromImage(m_qrImage));
            // The countdown comes first since it sets m_remaining, and pollOnce() refuses to ask
            // when that is below 1. A session that arrives already expired is thus not polled.
            iniciarContagemRegressiva();
            iniciarPolling();
        }
    }
    render();
}

void PixQrCaptureDialog::iniciarContagemRegressiva() {
    m_countdownTimer->stop();
    if (m_expiry) {
        const qint64 left = Clock::current().now().secsTo(*m_expiry);
        // The upper bound keeps a server clock that runs ahead from showing more than a full
        // session; the lower one turns an expiry in the past into 0. The timer starts even at 0,
        // so the next tick reports the expiry.
        m_remaining = std::clamp<qint64>(left, 0, kSessionSeconds);
    } else {
        m_remaining = 0;
    }
    m_countdownTimer->start(std::chrono::seconds(1));
}

// Measures the time left against the expiry instead of subtracting one per tick, so late or missed
// ticks do not make the countdown drift.
void PixQrCaptureDialog::atualizarRestante() {
    if (m_closed) {
        return;
    }
    if (m_expiry) {
        const qint64 ms = Clock::current().now().msecsTo(*m_expiry);
        // Whole seconds are cut, not rounded: 1500 ms left gives 1, while 900 ms gives 0 and
        // already ends the session below.
        m_remaining = std::clamp<qint64>(ms / 1000, 0, kSessionSeconds);
    } else {
        m_remaining = 0;
    }
    if (m_remaining < 1) {
        // Stopping the poll timer also discards a poll still waiting for its answer, because
        // pollOnce() checks that the timer is active when it resumes.
        m_pollTimer->stop();
        m_countdownTimer->stop();
        m_error = CaptureTexts::kExpirada;
    }
    render();
}

void PixQrCaptureDialog::iniciarPolling() {
    m_pollTimer->stop();
    // The timer has to run before the first pollOnce(), which returns at once when it is inactive.
    // The direct call spares the operator the first two seconds of waiting.
    m_pollTimer->start(std::chrono::seconds(2));
    spawn(pollOnce());
}

QCoro::Task<> PixQrCaptureDialog::pollOnce() {
    // One poll at a time: a slow answer is not overtaken by the next tick.
    if (m_token.isEmpty() || m_closed || m_remaining < 1 || m_pollInFlight || m_finalizing ||
        !m_pollTimer->isActive()) {
        co_return;
    }
    QPointer<PixQrCaptureDialog> self(this);
    // Remembered so that an answer arriving after a renewal is not taken for one of the new
    // session.
    const quint64 generation = m_generation;
    m_pollInFlight = true;
    std::optional<QJsonObject> answer;
    auto asking = m_dataSource.consultarSessaoClientePix(m_token);
    try {
        answer = co_await std::move(asking);
    } catch (...) {
        // A failed request counts as no answer: no error is shown and the next tick asks again.
        answer.reset();
    }
    // Returns without clearing m_pollInFlight when the generation has changed, since the flag then
    // belongs to the new session's poll.
    if (!self || generation != m_generation) {
        co_return;
    }
    m_pollInFlight = false;
    // The state is tested again because expiry, cancelling or a finalisation may have come while
    // the answer was on its way.
    if (m_closed || m_finalizing || m_cancelling || !m_pollTimer->isActive() || !answer) {
        co_return;
    }
    // Spaces and letter case do not matter, so " concluida " matches. A status not handled below
    // changes nothing and polling goes on.
    const QString status = captureSessionText(*answer, "status").trimmed().toUpper();
    if (status == u"CANCELADA") {
        pararTimers();
        m_error = CaptureTexts::kCancelada;
        render();
    } else if (status == u"EXPIRADA") {
        pararTimers();
        m_error = CaptureTexts::kExpirada;
        render();
    } else if (status == u"CONCLUIDA") {
        const QString value = captureSessionText(*answer, "valor_recebido").trimmed();
        // A concluded session without a value is not an end: the timers keep running and the next
        // poll may bring it.
        if (!value.isEmpty()) {
            pararTimers();
            const QString type = captureSessionText(*answer, "tipo_chave_pix").trimmed();
            auto finishing = finalizarComValor(value, type);
            co_await std::move(finishing);
        }
    }
}

// Resolves the received key, saves it on the payee and asks whether it becomes the main one. Both
// texts are taken by value because the coroutine outlives its caller's locals and resets
// m_pendingValue, from which a retry copies them.
QCoro::Task<> PixQrCaptureDialog::finalizarComValor(QString value, QString type) {
    // One finalisation at a time per session: the key is saved once.
    if (m_finalizing || m_closed) {
        co_return;
    }
    QPointer<PixQrCaptureDialog> self(this);
    // Stays set after a successful save and is cleared by halt() or a new session, so only a
    // failed attempt can be repeated.
    m_finalizing = true;
    // The countdown must stop too, or it could replace the running save with the expiry error.
    pararTimers();
    m_pendingValue.reset();
    const PixChaveResolvida resolved = resolverChavePixCapturada(m_documento, type, value);
    // A key that cannot be a key (a random key that is no UUID) is neither
    // saved nor handed back: the payee sends it again on a new QR.
    if (const std::optional<QString> refusal = recusaChavePixResolvida(resolved)) {
        halt(*refusal);
        co_return;
    }
    // A missing id becomes 0. Below 1 there is no stored payee to attach the key to, so the key
    // goes back to the caller unsaved.
    const qint64 usuarioId = m_usuarioId.value_or(0);
    if (usuarioId < 1) {
        finish({.chave = resolved.chave, .tipoChave = resolved.tipoChave});
        co_return;
    }

    const SalesLocalDataSource source = m_dataSource;
    SalvarChavePix<PixSave> save = [source, usuarioId, resolved](bool transferir,
                                                                std::optional<qint64> origem) -> QCoro::Task<PixSave> {
        // Each call sends the same resolved key; only the transfer flag and the origin id come
        // from the arguments.
        SalesLocalDataSource::ChavePixInput input;
        input.chavePix = resolved.chave;
        input.tipoChavePix = resolved.tipoChave;
        input.transferir = transferir;
        input.usuarioOrigemId = origem;
        SalesLocalDataSource client = source;
        return client.addPixToUsuario(usuarioId, std::move(input));
    };
    std::optional<ResultadoSalvarChavePix<PixSave>> outcome;
    std::optional<QString> failure;
    auto saving = executarSalvarChavePixComTransferencia<PixSave>(this, std::move(save));
    try {
        outcome = co_await std::move(saving);
    } catch (...) {
        failure = userFacingError(std::current_exception());
    }
    if (!self || m_closed) {
        co_return;
    }
    if (failure) {
        // The value is kept as received, not as resolved, so a retry runs the whole path again
        // without a new QR. Its presence is also what makes render() show the retry button.
        m_pendingValue = std::make_pair(value, type);
        halt(*failure);
        co_return;
    }
    // A declined transfer is handled like a failure: the key is not handed back, but the operator
    // may try again.
    if (outcome->cancelado) {
        m_pendingValue = std::make_pair(value, type);
        halt(CaptureTexts::kTransferenciaRecusada);
        co_return;
    }
    const PixSave saved = outcome->dados.value_or(PixSave());
    // When the save brings no payee data there is nothing to update the caller with, so only the
    // key and its type are returned and the question about the main key is skipped.
    if (!saved || saved->usuario.isEmpty()) {
        finish({.chave = resolved.chave, .tipoChave = resolved.tipoChave});
        co_return;
    }
    // The key is already saved here, so the result is complete before the question; the steps
    // below can only replace the payee data and set the main flag.
    PixQrCaptureResult result{.chave = resolved.chave,
                              .tipoChave = resolved.tipoChave,
                              .usuarioAtualizado = saved->usuario,
                              .salvaNoCadastro = true,
                              .definidaComoPrincipal = false};
    auto asking = perguntarDefinirComoPadrao(resolved.chave, resolved.tipoChave);
    const bool makeMain = co_await std::move(asking);
    if (!self || m_closed) {
        co_return;
    }
    const qint64 pixId = saved->pixId.value_or(0);
    // Without an id for the saved key it cannot be marked as main, whatever the answer was.
    if (makeMain && pixId >= 1) {
        std::optional<QJsonObject> principal;
        auto marking = m_dataSource.setPixPrincipal(pixId);
        try {
            principal = co_await std::move(marking);
        } catch (...) {
            // A failure to mark the key is not shown as an error: the key itself is saved, so the
            // result still says so, with definidaComoPrincipal left false.
            principal.reset();
        }
        if (!self || m_closed) {
            co_return;
        }
        if (principal) {
            // The answer to the marking is newer than the data returned by the save, so it takes
            // its place.
            result.usuarioAtualizado = *principal;
            result.definidaComoPrincipal = true;
        }
    }
    finish(result);
}

QCoro::Task<bool> PixQrCaptureDialog::perguntarDefinirComoPadrao(QString chave, QString tipo) {
    QuarvDialogOptions options;
    options.barrierDismissible = false;
    options.message = QStringLiteral("O cliente enviou a chave e ela foi cadastrada com sucesso.\n\nChave: ") +
                      formatarChaveExibicao(chave, tipo) + QStringLiteral("\nTipo: ") + rotuloTipoChavePix(tipo) +
                      QStringLiteral("\n\nDeseja usar esta chave como chave PIX padrao (principal)?");
    options.actions = QList<QuarvDialogAction>{
        {.label = CaptureTexts::kNaoApenas, .value = QVariant(false)},
        {.label = CaptureTexts::kSimPadrao, .value = QVariant(true), .primary = true},
    };
    auto asking = showQuarvDialog(this, CaptureTexts::kRecebidaTitle, QuarvDialogType::payment, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Closing the question without a choice counts as no, and the key stays saved without becoming
    // the main one.
    co_return quarvValueAs<bool>(answer).value_or(false);
}

// Clearing m_finalizing lets a retry enter finalizarComValor() again. The token is kept, so
// cancelar() can still end the session on the server.
void PixQrCaptureDialog::halt(const QString &error) {
    // Nothing repeats by itself: the operator retries or asks for a new QR.
    pararTimers();
    m_finalizing = false;
    m_error = error;
    render();
}

void PixQrCaptureDialog::finish(PixQrCaptureResult result) {
    // Set before closing, so coroutines that resume later stop at their check and do not act on a
    // dialog that has answered.
    m_closed = true;
    pararTimers();
    closeQuarvDialog(this, QVariant::fromValue(std::move(result)));
}

// Ends the session on the server, then closes the dialog without a result. Only the first call has
// an effect; m_cancelling also makes a pending iniciarSessao() or pollOnce() drop its answer.
QCoro::Task<> PixQrCaptureDialog::cancelar() {
    if (m_cancelling) {
        co_return;
    }
    QPointer<PixQrCaptureDialog> self(this);
    m_cancelling = true;
    pararTimers();
    render();
    const QString token = m_token;
    // The token is empty while the session is being created or when creating it failed; there is
    // nothing to cancel then and the dialog closes at once.
    if (!token.isEmpty()) {
        auto cancelling = m_dataSource.cancelarSessaoClientePix(token);
        try {
            co_await std::move(cancelling);
        } catch (...) {
            // The dialog closes anyway.
        }
    }
    if (!self) {
        co_return;
    }
    m_closed = true;
    closeQuarvDialog(this);
}

// Loading wins over an error, and an error over the QR code. Nothing is redrawn by itself, so code
// that changes these members has to call this afterwards.
void PixQrCaptureDialog::render() {
    const AppColors &colors = AppColors::current();
    if (m_loading) {
        m_state->setCurrentIndex(0);
    } else if (m_error) {
        m_errorLabel->setText(*m_error);
        m_state->setCurrentIndex(1);
    } else {
        m_state->setCurrentIndex(2);
    }
    const bool waiting = !m_loading && !m_error && !m_link.isEmpty();
    m_waitingInfo->setVisible(waiting);
    if (waiting) {
        const bool expired = m_remaining < 1;
        m_countdown->setText(expired ? CaptureTexts::kExpirado : QStringLiteral("Expira em ") + countdownText());
        // The last minute is drawn in the error color: 61 seconds are still teal, 60 are not.
        setCaptureLabelColor(m_countdown, expired || m_remaining <= 60 ? colors.error : kTeal);
        m_linkLabel->setText(m_link);
    }
    // The button callbacks hold this guarded pointer instead of a bare one, so a press after the
    // widget is gone does nothing.
    QPointer<PixQrCaptureDialog> self(this);
    m_cancelButton->setConfig({.label = CaptureTexts::kCancelar,
                               .onPressed = m_cancelling ? std::function<void()>()
                                                         : std::function<void()>([self] {
                                                               if (self) {
                                                                   spawn(self->cancelar());
                                                               }
                                                           })});
    const bool showError = !m_loading && m_error.has_value();
    m_renewButton->setVisible(showError);
    m_renewButton->setConfig({.label = CaptureTexts::kGerarNovo,
                              .onPressed = m_loading ? std::function<void()>() : std::function<void()>([self] {
                                  if (self) {
                                      spawn(self->iniciarSessao());
                                  }
                              })});
    // Retrying needs a received value that could not be saved. After an expiry or a cancelled
    // session there is none, and only a new QR is offered.
    m_retryButton->setVisible(showError && m_pendingValue.has_value());
    m_retryButton->setConfig({.label = CaptureTexts::kTentarNovamente, .onPressed = [self] {
                                  if (self && self->m_pendingValue) {
                                      // The pair is copied first because finalizarComValor()
                                      // resets m_pendingValue. Clearing the error before the call
                                      // takes the message and both error buttons off the screen
                                      // while the save runs.
                                      const auto [value, type] = *self->m_pendingValue;
                                      self->m_error.reset();
                                      self->render();
                                      spawn(self->finalizarComValor(value, type));
                                  }
                              }});
}

QCoro::Task<std::optional<PixQrCaptureResult>> showPixQrCaptureDialog(QWidget *context, QString documentoCadastro,
                                                                      SalesLocalDataSource dataSource,
                                                                      std::optional<qint64> usuarioPagamentoId) {
    auto *content = new PixQrCaptureDialog(std::move(dataSource), usuarioPagamentoId, std::move(documentoCadastro));
    QPointer<PixQrCaptureDialog> contentRef(content);
    // The session is started from the prepare callback, not by the constructor, so merely creating
    // the widget sends no request.
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::payment,
         .title = CaptureTexts::kTitle,
         .content = content,
         .actions = {content->cancelButton(), content->retryButton(), content->renewButton()},
         .icon = QuarvIcon(QuarvGlyph::qrCode),
         .maxWidth = 400,
         .maxHeightFactor = 0.88,
         .onClose =
             [contentRef] {
                 // The dialog's close control takes the same path as the cancel button, so the
                 // server session is ended too; a cancel already under way is not started twice.
                 if (contentRef && !contentRef->isCancelling()) {
                     spawn(contentRef->cancelar());
                 }
             },
         .showClose = true},
        {.objectName = QStringLiteral("pixQrCaptureFormDialog"),
         .route = {.barrierDismissible = false},
         .prepare = [content](QuarvFormDialog *, const QList<QWidget *> &) { spawn(content->iniciarSessao()); }});
    const std::optional<QVariant> result = co_await std::move(showing);
    // Cancelling closes the route without a value, which reaches the caller as an empty optional.
    co_return quarvValueAs<PixQrCaptureResult>(result);
}

}  // namespace qv
