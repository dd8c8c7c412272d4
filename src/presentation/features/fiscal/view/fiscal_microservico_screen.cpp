/*
 * Shows four readings of the service and offers three actions on it. refresh() takes the readings
 * in sequence, stores them together and lets render() rebuild the page from the members.
 * saveNumeracao(), pickCertificado() and enqueue() share m_busy, which setBusy() mirrors on their
 * three buttons. They report through a dialog or a snack, and start a refresh without waiting for
 * it. After each co_await on guarded() an empty result ends the coroutine before a member is
 * touched again.
 */
#include "presentation/features/fiscal/view/fiscal_microservico_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/state/fiscal_microservico_rules.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/save_success_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;
using ConsoleTexts = FiscalMicroservicoTexts;

namespace {

constexpr std::chrono::milliseconds kConsoleSnackDuration{4000};

// Gives the section titles one common size and weight.
QLabel *consoleHeading(const QString &text, QWidget *parent) { return weightedTextLabel(text, 16, QFont::Bold, parent); }

QFrame *consoleDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// One compact row of a list: a title and, when given, a subtitle below it.
QWidget *consoleCompactRow(const QString &title, const QString &subtitle, const QString &objectName) {
    auto *row = new QWidget;
    row->setObjectName(objectName);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(0);
    QLabel *titleLabel = weightedTextLabel(title, 13, QFont::DemiBold, row);
    titleLabel->setObjectName(objectName + u"Titulo"_s);
    column->addWidget(titleLabel);
    // Tests for null, not for empty: QString() leaves the label out, while an empty but non-null
    // text still adds an empty second line. The numbering rows pass QString() and so have one
    // line.
    if (!subtitle.isNull()) {
        QLabel *subtitleLabel = weightedTextLabel(subtitle, 12, QFont::Normal, row, AppColors::current().onSurfaceVariant);
        subtitleLabel->setObjectName(objectName + u"Subtitulo"_s);
        column->addWidget(subtitleLabel);
    }
    return row;
}

// The digits-only hint just suggests a keypad to an on-screen keyboard; it does not restrict what
// can be typed. The text is turned into a number later by the fiscal...FromField() functions.
QLineEdit *consoleNumberField(const QString &text, const QString &objectName, QWidget *parent) {
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

}  // namespace

// Creates the widgets once; later only the three row layouts get new content. The stack must
// receive the busy page first and the scroll area second, because render() picks the content as
// page 1. The render() near the end shows the busy page, as m_loading starts out true, and
// refresh() comes last because it renders at once and needs the widgets.
FiscalMicroservicoScreen::FiscalMicroservicoScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"fiscalMicroservicoScreen"_s);
    ScreenPageFrame frame(this);
    m_bar = frame.addTitleBar({.title = ConsoleTexts::kTitle,
                               .objectName = u"fiscalMicroservicoTitleBar"_s,
                               .backToolTip = u"Voltar"_s,
                               .backObjectName = u"fiscalMicroservicoBack"_s});
    m_bar->popPageOrCloseOnBack(this);
    m_refresh = m_bar->addTrailingAction(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, Qt::white), ConsoleTexts::kRefresh,
                                         u"fiscalMicroservicoRefresh"_s);
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(refresh()); });

    m_pages = new QStackedWidget(this);
    m_busyPage = centredBusyPage(m_pages);
    // Not placed in the page by the frame, since the scroll area goes into m_pages next to the
    // busy page.
    QScrollArea *scroll = frame.addScrollArea({.placeInPage = false});
    m_content = frame.addColumn({.objectName = u"fiscalMicroservicoConteudo"_s}).widget;
    QVBoxLayout *column = frame.contentLayout();

    // Health.
    auto *card = new QFrame(m_content);
    card->setObjectName(u"fiscalMicroservicoHealth"_s);
    card->setFrameShape(QFrame::StyledPanel);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->addWidget(weightedTextLabel(ConsoleTexts::kHealthTitle, 15, QFont::Bold, card));
    m_healthLabel = plainTextLabel(ConsoleTexts::kDash, card);
    m_healthLabel->setObjectName(u"fiscalMicroservicoHealthTexto"_s);
    cardColumn->addWidget(m_healthLabel);
    column->addWidget(card);

    // Numbering.
    column->addWidget(consoleHeading(ConsoleTexts::kNumeracao, m_content));
    auto *fields = new QHBoxLayout;
    // The starting values are fixed texts; refresh() does not write to these fields, so what the
    // user typed survives it.
    m_serie = consoleNumberField(u"1"_s, u"fiscalMicroservicoSerie"_s, m_content);
    m_ultimo = consoleNumberField(u"0"_s, u"fiscalMicroservicoUltimo"_s, m_content);
    fields->addWidget(campoRotulado(ConsoleTexts::kSerie, m_serie), 1);
    fields->addWidget(campoRotulado(ConsoleTexts::kUltimo, m_ultimo), 1);
    column->addLayout(fields);
    m_saveNum = new QPushButton(ConsoleTexts::kSalvarNumeracao, m_content);
    m_saveNum->setObjectName(u"fiscalMicroservicoSalvarNumeracao"_s);
    connect(m_saveNum, &QPushButton::clicked, this, [this] { spawn(saveNumeracao()); });
    column->addWidget(m_saveNum, 0, Qt::AlignLeft);
    // Stays empty here and is filled by render(), as are the two other row layouts.
    m_numeracaoRows = new QVBoxLayout;
    column->addLayout(m_numeracaoRows);

    // Certificate.
    column->addWidget(consoleDivider(m_content));
    column->addWidget(consoleHeading(ConsoleTexts::kCertificado, m_content));
    m_senha = new QLineEdit(m_content);
    m_senha->setObjectName(u"fiscalMicroservicoSenha"_s);
    m_senha->setEchoMode(QLineEdit::Password);
    // Asks input methods not to store, predict or capitalise the text, which the password echo
    // mode above does not cover by itself on each platform.
    m_senha->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                                 Qt::ImhHiddenText);
    column->addWidget(campoRotulado(ConsoleTexts::kSenha, m_senha));
    m_cert = new QPushButton(ConsoleTexts::kEnviarPfx, m_content);
    m_cert->setObjectName(u"fiscalMicroservicoEnviarPfx"_s);
    connect(m_cert, &QPushButton::clicked, this, [this] { spawn(pickCertificado()); });
    column->addWidget(m_cert, 0, Qt::AlignLeft);
    m_certificadoRows = new QVBoxLayout;
    column->addLayout(m_certificadoRows);

    // Queue.
    column->addWidget(consoleDivider(m_content));
    m_enqueue = new QPushButton(ConsoleTexts::kEnfileirar, m_content);
    m_enqueue->setObjectName(u"fiscalMicroservicoEnfileirar"_s);
    connect(m_enqueue, &QPushButton::clicked, this, [this] { spawn(enqueue()); });
    column->addWidget(m_enqueue, 0, Qt::AlignLeft);
    column->addWidget(consoleHeading(ConsoleTexts::kFila, m_content));
    m_requisicaoRows = new QVBoxLayout;
    column->addLayout(m_requisicaoRows);
    column->addStretch(1);

    m_pages->addWidget(m_busyPage);
    m_pages->addWidget(scroll);
    frame.pageLayout()->addWidget(m_pages, 1);
    render();
    spawn(refresh());
}

FiscalMicroservicoScreen::~FiscalMicroservicoScreen() = default;

// Looked up on each show and not in the constructor, because the widget may be placed inside a
// FullPageRoute only after it was built. Outside such a route the back button is hidden.
void FiscalMicroservicoScreen::showEvent(QShowEvent *event) {
    m_bar->backButton()->setVisible(FullPageRoute::enclosing(this) != nullptr);
    QWidget::showEvent(event);
}

// Gives the dash until a refresh has stored a health text, the same text the label starts with.
QString FiscalMicroservicoScreen::healthText() const { return m_health.value_or(ConsoleTexts::kDash); }

// Numbers each run so that only the latest one may publish. If run 1 is still reading when run 2
// starts, m_generation is 2; run 1 then finds 1 != 2 at the end and leaves without storing,
// rendering or emitting loaded(). m_loading stays true until run 2 has finished. The four members
// are written after the last reading, so the page does not mix values from two runs.
QCoro::Task<> FiscalMicroservicoScreen::refresh() {
    const quint64 generation = ++m_generation;
    m_loading = true;
    render();
    FiscalNfeDataSource &fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto readingHealth = fiscal.getMsHealth();
    // The outer optional tells whether guarded() gave a result, the inner one whether there is a
    // health reply. A missing reply does not stop the refresh: fiscalHealthText() turns it into
    // the text to show.
    const std::optional<std::optional<QJsonObject>> health = co_await guarded(this, std::move(readingHealth));
    if (!health) {
        co_return;
    }
    auto readingNumeracao = fiscal.listNumeracao();
    const std::optional<QList<QJsonObject>> numeracao = co_await guarded(this, std::move(readingNumeracao));
    if (!numeracao) {
        co_return;
    }
    auto readingCertificados = fiscal.listCertificados();
    const std::optional<QList<QJsonObject>> certificados = co_await guarded(this, std::move(readingCertificados));
    if (!certificados) {
        co_return;
    }
    auto readingRequisicoes = fiscal.listRequisicoes();
    const std::optional<QList<QJsonObject>> requisicoes = co_await guarded(this, std::move(readingRequisicoes));
    // The generation is compared once, after the last suspension; from here to the end nothing
    // suspends, so no other run can come in between.
    if (!requisicoes || generation != m_generation) {
        co_return;
    }
    m_health = fiscalHealthText(*health);
    m_numeracao = *numeracao;
    m_certificados = *certificados;
    m_requisicoes = *requisicoes;
    m_loading = false;
    render();
    Q_EMIT loaded();
}

// Sends the numbers read from the two fields and holds m_busy until the reply is in. The button is
// already disabled while busy; the check at the top also covers direct calls of this public
// method.
QCoro::Task<> FiscalMicroservicoScreen::saveNumeracao() {
    if (m_busy) {
        co_return;
    }
    setBusy(true);
    // Both fields are read before the first co_await, so typing during the save does not change
    // what is sent.
    const int serie = fiscalSerieFromField(m_serie->text());
    const int ultimo = fiscalUltimoNumeroFromField(m_ultimo->text());
    auto saving = fiscalNfeDataSourceProvider(AppScope::root()).saveNumeracao(serie, ultimo);
    const std::optional<std::optional<QJsonObject>> reply = co_await guarded(this, std::move(saving));
    if (!reply) {
        co_return;
    }
    setBusy(false);
    // A failed save shows nothing: the list below still shows the service's numbering.
    if (*reply && (*reply)->value("ok"_L1).isBool() && (*reply)->value("ok"_L1).toBool()) {
        // Both are spawned and not awaited, so actionFinished goes out without waiting for the
        // dialog to close or for the lists to be read.
        spawn(showSaveSuccessDialog(this, ConsoleTexts::kNumeracaoSalva));
        spawn(refresh());
    }
    Q_EMIT actionFinished();
}

// Goes from the file picker through two local checks to the upload. m_busy is set only for the
// upload, so the other actions stay usable while the picker is open. A cancelled picker, an empty
// file or a missing password returns without a request and without actionFinished.
QCoro::Task<> FiscalMicroservicoScreen::pickCertificado() {
    if (m_busy) {
        co_return;
    }
    auto picking = AppScope::root().get<ArquivoPlataforma>().escolherArquivo(this, ConsoleTexts::kPickerTitle,
                                                                            {u"pfx"_s, u"p12"_s});
    const std::optional<std::optional<ArquivoEscolhido>> chosen = co_await guarded(this, std::move(picking));
    // m_busy is tested a second time because another action may have started while the picker was
    // open.
    if (!chosen || !*chosen || m_busy) {
        co_return;
    }
    // A file without bytes is reported here, before the password is looked at.
    if ((*chosen)->bytes.isEmpty()) {
        QuarvFeedback::showErrorSnack(this, ConsoleTexts::kPfxUnreadable, kConsoleSnackDuration);
        co_return;
    }
    // As typed, not trimmed: blanks may be part of a password.
    const QString senha = m_senha->text();
    if (senha.isEmpty()) {
        QuarvFeedback::showErrorSnack(this, ConsoleTexts::kPasswordMissing, kConsoleSnackDuration);
        co_return;
    }
    setBusy(true);
    // JSON has no binary type, so the bytes travel as Base64 text, four characters for each three
    // bytes: a file of 3000 bytes becomes 4000 characters.
    const QString pfxBase64 = QString::fromLatin1((*chosen)->bytes.toBase64());
    auto uploading = fiscalNfeDataSourceProvider(AppScope::root()).uploadCertificado(pfxBase64, senha);
    const std::optional<std::optional<QJsonObject>> reply = co_await guarded(this, std::move(uploading));
    if (!reply) {
        co_return;
    }
    setBusy(false);
    if (*reply && (*reply)->value("ok"_L1).isBool() && (*reply)->value("ok"_L1).toBool()) {
        // Cleared only on success; after a failure the password stays in its field for another
        // try.
        m_senha->clear();
        spawn(showSaveSuccessDialog(this, ConsoleTexts::kCertStored));
        spawn(refresh());
    } else {
        // The service's reason only: the password and the file stay out of every message.
        const QJsonValue error = *reply ? (*reply)->value("error"_L1) : QJsonValue();
        const QString reason = error.isString() && !error.toString().isEmpty() ? error.toString() : ConsoleTexts::kUploadFallback;
        QuarvFeedback::showErrorSnack(this, ConsoleTexts::kFailedPrefix + reason, kConsoleSnackDuration);
    }
    Q_EMIT actionFinished();
}

// Queues the mock request and, if the reply carries an id, polls it until its status is final or
// the attempts run out. m_busy stays set for the whole polling, which keeps the three buttons
// disabled. With ten attempts 500 ms apart that is about five seconds of waiting, plus the time of
// the requests themselves.
QCoro::Task<> FiscalMicroservicoScreen::enqueue() {
    if (m_busy) {
        co_return;
    }
    setBusy(true);
    FiscalNfeDataSource &fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto enqueuing = fiscal.enqueueRequisicao(fiscalMockPayload(fiscalSerieFromField(m_serie->text())));
    const std::optional<std::optional<QJsonObject>> reply = co_await guarded(this, std::move(enqueuing));
    if (!reply) {
        co_return;
    }
    std::optional<QJsonObject> lastPoll;
    // Without an id there is nothing to follow: the loop is skipped, lastPoll stays empty and the
    // outcome rests on the reply alone.
    if (const std::optional<qint64> id = fiscalRequisicaoId(*reply)) {
        for (int attempt = 0; attempt < kFiscalPollAttempts; ++attempt) {
            // Waits before each poll, the first one included, so the service has one interval to
            // work before it is asked.
            auto waiting = Clock::current().sleep(kFiscalPollInterval);
            const bool waited = co_await guarded(this, std::move(waiting));
            if (!waited) {
                co_return;  // closed: the polling ends
            }
            auto polling = fiscal.getRequisicao(*id);
            const std::optional<std::optional<QJsonObject>> poll = co_await guarded(this, std::move(polling));
            if (!poll) {
                co_return;
            }
            // Overwritten on each round, also by an empty answer. Such a poll does not end the
            // loop; it uses up one attempt and the next one follows.
            lastPoll = *poll;
            const std::optional<QString> status = fiscalRequisicaoStatus(lastPoll);
            if (status && fiscalRequisicaoFinal(*status)) {
                break;
            }
        }
    }
    setBusy(false);
    // Judges the reply and the last poll together, which also covers a loop that ended without a
    // final status.
    const FiscalFilaOutcome outcome = fiscalFilaOutcome(*reply, lastPoll);
    if (outcome.error) {
        QuarvFeedback::showErrorSnack(this, outcome.message, kConsoleSnackDuration);
    } else {
        spawn(showSaveSuccessDialog(this, outcome.message));
    }
    // Runs after an error as well, so the list of requests is read again whatever the outcome.
    spawn(refresh());
    Q_EMIT actionFinished();
}

// The one place that changes m_busy, so the flag and the three buttons cannot drift apart. The
// refresh button is left out on purpose of the rule that a refresh is possible at any time.
void FiscalMicroservicoScreen::setBusy(bool busy) {
    m_busy = busy;
    m_saveNum->setEnabled(!busy);
    m_cert->setEnabled(!busy);
    m_enqueue->setEnabled(!busy);
}

// Draws the page from the members alone. While loading it only switches to the busy page and
// leaves the old rows in place behind it; otherwise it rebuilds the three lists in full.
void FiscalMicroservicoScreen::render() {
    if (m_loading) {
        m_pages->setCurrentWidget(m_busyPage);
        return;
    }
    m_healthLabel->setText(healthText());
    // Emptied before it is filled again, or the rows of the previous refresh would remain above
    // the new ones.
    esvaziarLayout(m_numeracaoRows);
    for (const QJsonObject &row : std::as_const(m_numeracao)) {
        m_numeracaoRows->addWidget(consoleCompactRow(fiscalNumeracaoRow(row), QString(), u"fiscalNumeracao"_s));
    }
    esvaziarLayout(m_certificadoRows);
    for (const QJsonObject &row : std::as_const(m_certificados)) {
        m_certificadoRows->addWidget(
            consoleCompactRow(fiscalCertificadoTitle(row), fiscalCertificadoSubtitle(row), u"fiscalCertificado"_s));
    }
    esvaziarLayout(m_requisicaoRows);
    for (const QJsonObject &row : std::as_const(m_requisicoes)) {
        m_requisicaoRows->addWidget(
            consoleCompactRow(fiscalRequisicaoTitle(row), fiscalRequisicaoSubtitle(row), u"fiscalRequisicao"_s));
    }
    // Page 1 is the scroll area, the second widget the constructor adds to the stack.
    m_pages->setCurrentWidget(m_pages->widget(1));
}

}  // namespace qv
