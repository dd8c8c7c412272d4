/*
 * Shows one fiscal document by its id and runs the calls that act on it. load() reads the document
 * into m_detalhe, and render() turns that state into one of three stacked pages: busy, not found,
 * or content built anew each time. The buttons lead through thin public methods into runAction(),
 * which asks for a text, sends it, tells the outcome and loads again, or into download(), which
 * fetches bytes and passes them to shareBytes() for saving. m_busy keeps two service calls from
 * overlapping, and m_generation lets the newest load win.
 */
#include "presentation/features/fiscal/view/fiscal_documento_detail_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/widgets/fiscal_documento_list.h"
#include "presentation/features/fiscal/widgets/fiscal_texto_acao_dialog.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;
using DetailTexts = FiscalDocumentosTexts;

namespace {

constexpr std::chrono::milliseconds kDetailSnackDuration{4000};

// The object name is what a line can be found by later, and the selectable text lets the user copy
// values such as the access key or the protocol with the mouse.
QLabel *fiscalDetailLine(const QString &text, QWidget *parent, const QString &objectName, int pixelSize = 14,
                   int weight = QFont::Normal) {
    QLabel *label = weightedTextLabel(text, pixelSize, weight, parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// Builds the frame and the three pages once; later changes go through render(). With no document
// read yet, the title is made from the id alone, and it stays so when the read brings no document,
// since render() sets the title only for one it has.
FiscalDocumentoDetailScreen::FiscalDocumentoDetailScreen(qint64 documentoId, QWidget *parent)
    : QWidget(parent), m_documentoId(documentoId) {
    setObjectName(u"fiscalDocumentoDetailScreen"_s);
    ScreenPageFrame frame(this);
    m_bar = frame.addTitleBar({.title = fiscalDocumentoTitulo(std::nullopt, documentoId),
                               .objectName = u"fiscalDocumentoTitleBar"_s,
                               .backToolTip = DetailTexts::kBack,
                               .backObjectName = u"fiscalDocumentoBack"_s});
    m_bar->popPageOrCloseOnBack(this);

    m_pages = new QStackedWidget(this);
    m_busyPage = centredBusyPage(m_pages);
    QLabel *notFound = plainTextLabel(DetailTexts::kNotFound, m_pages);
    notFound->setObjectName(u"fiscalDocumentoNaoEncontrado"_s);
    notFound->setAlignment(Qt::AlignCenter);
    m_notFound = notFound;
    // The scroll area is kept out of the page layout because it belongs in the stack as the third
    // page. It stays empty until the first document arrives and render() gives it a widget.
    m_scroll = frame.addScrollArea({.objectName = u"fiscalDocumentoConteudo"_s, .placeInPage = false});
    m_pages->addWidget(m_busyPage);
    m_pages->addWidget(m_notFound);
    m_pages->addWidget(m_scroll);
    frame.pageLayout()->addWidget(m_pages, 1);
    // m_loading starts true, so this first call just selects the busy page.
    render();
    // This stays last: load() calls render() before its first wait, so the bar, the stack and its
    // pages must already exist.
    spawn(load());
}

FiscalDocumentoDetailScreen::~FiscalDocumentoDetailScreen() = default;

void FiscalDocumentoDetailScreen::showEvent(QShowEvent *event) {
    // Decided at each show and not in the constructor, because a page may be created without a
    // parent and be placed in a route only afterwards. Inside a route or as a window of its own it
    // can be closed, so the button shows; embedded in another widget it is hidden.
    m_bar->backButton()->setVisible(FullPageRoute::enclosing(this) != nullptr || isWindow());
    QWidget::showEvent(event);
}

// Can be called again while an earlier load still waits. The first call takes generation 1 and a
// second one takes 2; when the first reply arrives, 1 no longer equals 2 and it is dropped,
// leaving the busy page up until the second one ends.
QCoro::Task<> FiscalDocumentoDetailScreen::load() {
    const quint64 generation = ++m_generation;
    m_loading = true;
    render();
    auto reading = fiscalNfeDataSourceProvider(AppScope::root()).getDocumento(m_documentoId);
    // Two layers of optional: the outer one is empty when the screen closed during the wait, the
    // inner one when the read gave no object. After an empty outer one no member may be touched.
    const std::optional<std::optional<QJsonObject>> reply = co_await guarded(this, std::move(reading));
    if (!reply || generation != m_generation) {
        co_return;
    }
    // An empty inner reply goes through here as well; if the result holds no document, render()
    // shows the not-found page.
    m_detalhe = fiscalDocumentoDetalhe(*reply);
    m_loading = false;
    // Rendered before the signal, so that a listener of loaded() finds the new page and the new
    // accessor values in place.
    render();
    Q_EMIT loaded();
}

// This and the next three methods only choose the enum value; the guards and the order of steps
// are in runAction() and download().
QCoro::Task<> FiscalDocumentoDetailScreen::cce() { return runAction(FiscalAcao::cce); }

QCoro::Task<> FiscalDocumentoDetailScreen::cancelar() { return runAction(FiscalAcao::cancelamento); }

QCoro::Task<> FiscalDocumentoDetailScreen::downloadDanfe() { return download(FiscalArquivo::danfe); }

QCoro::Task<> FiscalDocumentoDetailScreen::downloadXml() { return download(FiscalArquivo::xml); }

// Asks, sends, tells, reloads, in that order. Each wait may outlast the screen, so each one is
// followed by a check that ends the coroutine before a member is used again.
QCoro::Task<> FiscalDocumentoDetailScreen::runAction(FiscalAcao acao) {
    if (m_busy) {
        co_return;
    }
    const bool isCce = acao == FiscalAcao::cce;
    auto asking = askFiscalTextoAcao(this, isCce ? FiscalTextoAcaoDialog::cce() : FiscalTextoAcaoDialog::cancelamento());
    const std::optional<std::optional<QString>> typed = co_await guarded(this, std::move(asking));
    if (!typed) {
        co_return;
    }
    // Too short or no answer: nothing is sent and nothing is said.
    const std::optional<QString> texto = *typed ? fiscalTextoAcao(**typed) : std::nullopt;
    // m_busy is tested a second time because it is not set while the text dialog is open; a
    // download may have started in that time, and the action then gives way to it.
    if (!texto || m_busy) {
        co_return;
    }
    // Set only once there is a text to send, so a dismissed dialog leaves nothing to undo.
    setBusy(true);
    FiscalNfeDataSource &fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto sending = isCce ? fiscal.registrarCce(m_documentoId, *texto) : fiscal.cancelarDocumento(m_documentoId, *texto);
    const std::optional<std::optional<QJsonObject>> reply = co_await guarded(this, std::move(sending));
    if (!reply) {
        co_return;
    }
    // Cleared before the result dialog, so the flag covers the service call alone and not the time
    // the user takes to read the answer.
    setBusy(false);
    // An empty inner reply is passed on too; title, text and success flag all come from this one
    // rule.
    const FiscalAcaoOutcome outcome = fiscalAcaoOutcome(acao, *reply);
    QuarvDialogOptions options;
    options.message = outcome.text;
    options.actions = QList<QuarvDialogAction>{{DetailTexts::kOk, QVariant(u"ok"_s), true}};
    auto showing = showQuarvDialog(this, outcome.title, outcome.success ? QuarvDialogType::success
                                                                        : QuarvDialogType::error,
                                   std::move(options));
    // What the dialog answers is ignored: however it is closed, the reload follows. Only a screen
    // that has gone stops here.
    const std::optional<std::optional<QVariant>> closed = co_await guarded(this, std::move(showing));
    if (!closed) {
        co_return;
    }
    // The service's current status and events, whatever the reply said.
    auto reloading = load();
    co_await std::move(reloading);
}

// The bytes are fetched first and judged afterwards in shareBytes(), so a failed fetch and an
// unusable body end in the same message.
QCoro::Task<> FiscalDocumentoDetailScreen::download(FiscalArquivo kind) {
    if (m_busy) {
        co_return;
    }
    setBusy(true);
    FiscalNfeDataSource &fiscal = fiscalNfeDataSourceProvider(AppScope::root());
    auto fetching = kind == FiscalArquivo::danfe ? fiscal.downloadDanfeBytes(m_documentoId)
                                                 : fiscal.downloadXmlBytes(m_documentoId);
    const std::optional<std::optional<QByteArray>> bytes = co_await guarded(this, std::move(fetching));
    if (!bytes) {
        co_return;  // closed meanwhile: nothing is handed on
    }
    // Cleared before the file is saved, so the buttons work again while the user is choosing a
    // place for it.
    setBusy(false);
    co_await shareBytes(kind, *bytes);
}

// Both parameters are taken by value because the coroutine still needs them after it has been
// suspended. The file name, extension and dialog title all follow from kind and the document's id.
QCoro::Task<> FiscalDocumentoDetailScreen::shareBytes(FiscalArquivo kind, std::optional<QByteArray> bytes) {
    // This check must refuse an empty optional, since the bytes are dereferenced further down
    // without another test.
    if (!fiscalArquivoValido(kind, bytes)) {
        QuarvFeedback::showErrorSnack(this, DetailTexts::kUnavailable, kDetailSnackDuration);
        co_return;
    }
    const QPointer<FiscalDocumentoDetailScreen> self(this);
    // Saved where the user chooses, the dialog opening in Documents.
    ArquivoParaSalvar arquivo;
    arquivo.titulo = kind == FiscalArquivo::danfe ? DetailTexts::kSalvarDanfe : DetailTexts::kSalvarXml;
    arquivo.nomeArquivo = fiscalArquivoNome(kind, m_documentoId);
    arquivo.extensoes = {kind == FiscalArquivo::danfe ? u"pdf"_s : u"xml"_s};
    arquivo.bytes = *bytes;
    std::optional<QString> failure;
    // A handler cannot contain co_await, and the screen may have closed by the time an error
    // arrives. So the catch only stores a text, and the message is shown afterwards if self still
    // points to a screen. A save that ends without throwing, cancelled or not, shows nothing.
    try {
        auto saving = AppScope::root().get<ArquivoPlataforma>().salvarDocumento(this, std::move(arquivo));
        co_await guarded(this, std::move(saving));
    } catch (...) {
        failure = userFacingError(std::current_exception(), DetailTexts::kUnavailable);
    }
    if (failure && self) {
        QuarvFeedback::showErrorSnack(this, *failure, kDetailSnackDuration);
    }
}

// Reaches just the buttons of the last render(); those created later read m_busy themselves when
// they are made.
void FiscalDocumentoDetailScreen::setBusy(bool busy) {
    m_busy = busy;
    for (QPushButton *button : std::as_const(m_actions)) {
        button->setEnabled(!busy);
    }
}

void FiscalDocumentoDetailScreen::render() {
    // These pointers belong to the content about to be replaced. Clearing them before any return
    // keeps setBusy() from reaching buttons that are deleted later.
    m_actions.clear();
    // Loading comes before the document test, so a reload covers the old document instead of
    // showing it as if it were current. The old content stays in the scroll area until the next
    // full render.
    if (m_loading) {
        m_pages->setCurrentWidget(m_busyPage);
        return;
    }
    if (!m_detalhe.documento) {
        m_pages->setCurrentWidget(m_notFound);
        return;
    }
    m_bar->setTitle(fiscalDocumentoTitulo(m_detalhe.documento, m_documentoId));
    const QJsonObject &doc = *m_detalhe.documento;
    const AppColors &colors = AppColors::current();
    const ScreenPageFrame::Column page = ScreenPageFrame::newColumn({.spacing = 8});
    QWidget *content = page.widget;
    QVBoxLayout *column = page.layout;
    // Kept in a variable because it serves twice: as the text of the first line and as the value
    // that decides on the correction buttons. A missing status reaches that rule as the dash.
    const QString status = fiscalTextOrDash(doc.value("status"_L1));
    column->addWidget(fiscalDetailLine(DetailTexts::kStatus + status, content, u"fiscalDocumentoStatus"_s, 18, QFont::Bold));
    column->addWidget(
        fiscalDetailLine(DetailTexts::kChave + fiscalTextOrDash(doc.value("chave_acesso"_L1)), content, u"fiscalDocumentoChave"_s));
    column->addWidget(fiscalDetailLine(DetailTexts::kProtocolo + fiscalTextOrDash(doc.value("protocolo_sefaz"_L1)), content,
                                 u"fiscalDocumentoProtocolo"_s));
    column->addWidget(fiscalDetailLine(DetailTexts::kPedido + fiscalTextOrDash(doc.value("external_pedido_id"_L1)), content,
                                 u"fiscalDocumentoPedido"_s));
    if (const std::optional<QString> motivo = fiscalDocumentoMotivo(doc)) {
        column->addWidget(fiscalDetailLine(*motivo, content, u"fiscalDocumentoMotivo"_s));
    }

    auto *actions = new QWidget(content);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(8);
    // The reference captures serve only the calls made within render(). The click handler outlives
    // them, so it copies this and the member pointer, and each click starts a new coroutine
    // through spawn().
    const auto addAction = [&](const QString &label, const QString &name, bool primary, auto run) {
        auto *button = new QPushButton(label, actions);
        button->setObjectName(name);
        button->setDefault(primary);
        // A load may finish while an action is running; the new buttons then start disabled, and
        // setBusy(false) enables them through m_actions.
        button->setEnabled(!m_busy);
        connect(button, &QPushButton::clicked, this, [this, run] { spawn((this->*run)()); });
        row->addWidget(button);
        m_actions.append(button);
    };
    addAction(DetailTexts::kDanfe, u"fiscalDocumentoDanfe"_s, true, &FiscalDocumentoDetailScreen::downloadDanfe);
    addAction(DetailTexts::kXml, u"fiscalDocumentoXml"_s, false, &FiscalDocumentoDetailScreen::downloadXml);
    // Both downloads are offered for any document, while cancellation and correction letter depend
    // on the status just read. That is why a reload after an action can remove these two.
    if (fiscalDocumentoOffersCorrections(status)) {
        addAction(DetailTexts::kCancelar, u"fiscalDocumentoCancelar"_s, false, &FiscalDocumentoDetailScreen::cancelar);
        addAction(DetailTexts::kCce, u"fiscalDocumentoCce"_s, false, &FiscalDocumentoDetailScreen::cce);
    }
    row->addStretch(1);
    column->addWidget(actions);

    column->addWidget(fiscalDetailLine(DetailTexts::kEventos, content, u"fiscalDocumentoEventosTitulo"_s, 16, QFont::Bold));
    if (m_detalhe.eventos.isEmpty()) {
        column->addWidget(fiscalDetailLine(DetailTexts::kNoEvents, content, u"fiscalDocumentoSemEventos"_s));
    }
    for (const QJsonObject &evento : m_detalhe.eventos) {
        auto *entry = new QWidget(content);
        entry->setObjectName(u"fiscalDocumentoEvento"_s);
        auto *entryColumn = new QVBoxLayout(entry);
        entryColumn->setContentsMargins(0, 4, 0, 4);
        entryColumn->setSpacing(2);
        entryColumn->addWidget(fiscalDetailLine(fiscalEventoTitle(evento), entry, u"fiscalEventoTitulo"_s, 14, QFont::DemiBold));
        QLabel *subtitle = fiscalDetailLine(fiscalEventoSubtitle(evento), entry, u"fiscalEventoSubtitulo"_s, 12);
        setTextColor(subtitle, colors.onSurfaceVariant);
        entryColumn->addWidget(subtitle);
        column->addWidget(entry);
    }
    column->addStretch(1);
    // The old content goes later: a click being handled may still be inside it.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // setWidget() takes ownership and would delete a widget still set there at once, which is why
    // the old one has to be taken out first.
    m_scroll->setWidget(content);
    m_pages->setCurrentWidget(m_scroll);
}

}  // namespace qv
