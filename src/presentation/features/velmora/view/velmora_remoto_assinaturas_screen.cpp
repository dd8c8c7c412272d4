/*
 * Shows the remote signature documents as a filterable list of cards and runs the steps that start
 * from it: detail, PDF, cancellation and creation. The constructor builds the fixed parts once;
 * render() redraws the changing ones from m_documentos, m_filtro, m_loading and m_erro, so a
 * change to those is followed by a render. carregar() fills them from the client. The longer steps
 * are coroutines that may outlive the page, so they hold a QPointer to it and check it after
 * waiting. A detail sheet closes with a value that names the step to run next.
 */
#include "presentation/features/velmora/view/velmora_remoto_assinaturas_screen.h"

#include "presentation/features/receipts/view/pdf_preview_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/velmora/state/velmora_remoto_status.h"
#include "presentation/features/velmora/widgets/velmora_remoto_novo_documento_dialog.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_bottom_sheet.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quick_notes_overlay.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/access/access_control.h"
#include "utils/preferences/company_preferences.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// What the detail sheet was closed with, for the step that follows it.
const QString kRemotoDetalheAbrirPdf = u"abrirPdf"_s;
const QString kRemotoDetalheCancelar = u"cancelar"_s;

// The green is fixed, while the other colours come from the current theme. The muted role leaves
// the switch and falls back to onSurface when the theme has no valid onSurfaceVariant.
QColor remotoCorDoStatus(VelmoraRemotoCor cor) {
    const AppColors &colors = AppColors::current();
    switch (cor) {
    case VelmoraRemotoCor::primaria:
        return colors.primary;
    case VelmoraRemotoCor::verde:
        return QColor::fromRgba(0xFF388E3C);
    case VelmoraRemotoCor::erro:
        return colors.error;
    case VelmoraRemotoCor::apagada:
        break;
    }
    return colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface;
}

// Plain text is set explicitly because QLabel otherwise detects rich text by itself, and titles
// and signer names from the service could then be drawn as markup instead of as written.
QLabel *remotoRotulo(const QString &text, QWidget *parent, const QString &objectName = {}) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty()) {
        label->setObjectName(objectName);
    }
    return label;
}

// The code in large bold spaced letters, selectable; "—" when there is none.
QLabel *remotoRotuloCodigo(const QString &codigo, int pixelSize, QWidget *parent, const QString &objectName) {
    QLabel *label = remotoRotulo(codigo.isEmpty() ? VelmoraRemotoStatusTexts::kVazio : codigo, parent, objectName);
    // Undoes the wrapping that remotoRotulo turns on, so that the code stays in one piece on one
    // line.
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = pixelFont(pixelSize, QFont::Bold);
    // The spacing grows with the letters: 5 pixels at size 30 in the detail, about 7.3 at size 44
    // in the dialog after creation.
    font.setLetterSpacing(QFont::AbsoluteSpacing, pixelSize / 6.0);
    label->setFont(font);
    return label;
}

QPushButton *remotoBotaoDetalhe(const QString &text, QuarvGlyph glyph, QWidget *parent, const QString &objectName) {
    auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(18, AppColors::current().primary), text, parent);
    button->setObjectName(objectName);
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The title the record gives, or the fallback when it has none.
QString remotoTituloOu(const QJsonObject &documento, const QString &fallback) {
    // Status::titulo would already answer "Documento" for a blank title, which would hide the
    // absence; reading the raw field lets each PDF step use its own fallback.
    const QString titulo = VelmoraRemotoStatus::textoDe(documento.value(VelmoraRemotoStatusTexts::kTitulo));
    return titulo.trimmed().isEmpty() ? fallback : titulo;
}

// The new-document dialog's write: creates the document with the user's and
// the company's names, keeps the record the service answered in `criado`, and
// gives the failure text the dialog shows (none on success). The client is
// held here too, so a create still running when the page closes ends normally.
QCoro::Task<std::optional<QString>> gerarDocumentoRemoto(std::shared_ptr<VelmoraRemoteClient> client,
                                                         std::optional<UserAccount> usuario,
                                                         VelmoraRemotoDocumentoGerado documento,
                                                         std::shared_ptr<std::optional<QJsonObject>> criado) {
    QString nomeEmpresa;
    // This inner try keeps a profile failure apart from a creation failure: here it leaves
    // nomeEmpresa empty and the work goes on, whereas an error from criarRemoto below ends the
    // write with a message.
    try {
        auto lendoPerfil = CompanyPreferences::getProfile();
        const CompanyProfile perfil = co_await std::move(lendoPerfil);
        nomeEmpresa = perfil.displayCompanyName();
    } catch (...) {
        // Without the profile the document goes without the company's name.
    }
    VelmoraRemotoNovo novo;
    novo.titulo = documento.titulo;
    novo.texto = documento.texto;
    novo.tipo = documento.tipo.isEmpty() ? u"termo"_s : documento.tipo;
    novo.nomeEmpresa = nomeEmpresa;
    // A duration of zero or less becomes 60 minutes; 30 stays 30.
    novo.ttlMinutos = documento.ttlMinutos > 0 ? documento.ttlMinutos : 60;
    // Without a signed-in user neither operator nor user id is set, and an id that is not positive
    // is left out while the name is still sent.
    if (usuario) {
        novo.operador = usuario->displayName();
        if (usuario->userId > 0) {
            novo.usuarioId = usuario->userId;
        }
    }
    novo.estrutura = documento.estrutura;
    try {
        auto criando = client->criarRemoto(std::move(novo));
        const QJsonObject registro = co_await std::move(criando);
        *criado = registro;
    } catch (...) {
        co_return userFacingError(std::current_exception(), VelmoraRemotoFalhas::criar());
    }
    co_return std::nullopt;
}

}  // namespace

// Creates the widgets that live as long as the page. The list's content is not built here but in
// render(), which replaces it as a whole.
VelmoraRemotoAssinaturasScreen::VelmoraRemotoAssinaturasScreen(QWidget *parent)
    : QWidget(parent),
      m_client(std::make_shared<VelmoraRemoteClient>()),
      m_filtro(StatusTexts::kTodos) {
    setObjectName(u"velmoraRemotoAssinaturasScreen"_s);
    const AppColors &colors = AppColors::current();
    ScreenPageFrame frame(this);

    m_titleBar = frame.addTitleBar({.title = Texts::kTitulo,
                                    .objectName = u"velmoraRemotoTitleBar"_s,
                                    .backToolTip = Texts::kVoltar,
                                    .backObjectName = u"velmoraRemotoBack"_s,
                                    .notificationBell = true});
    // Hidden until showEvent, where it is known whether the page stands over another one.
    m_titleBar->backButton()->setVisible(false);
    m_titleBar->popPageOrCloseOnBack(this);
    m_atualizar = m_titleBar->addTrailingAction(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, Qt::white),
                                                Texts::kAtualizar, u"velmoraRemotoAtualizar"_s);
    connect(m_atualizar, &QToolButton::clicked, this, [this] { spawn(carregar()); });

    auto *topo = new QWidget(this);
    auto *topoLayout = new QVBoxLayout(topo);
    topoLayout->setContentsMargins(16, 12, 16, 4);
    topoLayout->setSpacing(8);
    QLabel *dica = remotoRotulo(Texts::kDica, topo, u"velmoraRemotoDica"_s);
    setTextColor(dica, colors.onSurfaceVariant);
    // Inside the shell its own top bar holds the title, so the page's bar is
    // hidden and its refresh and bell stand beside the hint.
    auto *linhaDica = new QHBoxLayout;
    linhaDica->setSpacing(8);
    linhaDica->addWidget(dica, 1);
    // A second refresh button and bell for use inside the shell. showEvent shows either this group
    // or the title bar, and render() enables both refresh buttons together so that neither can lag
    // behind.
    m_acoesShell = new QWidget(topo);
    auto *acoesLayout = new QHBoxLayout(m_acoesShell);
    acoesLayout->setContentsMargins(0, 0, 0, 0);
    acoesLayout->setSpacing(4);
    m_atualizarShell = new QToolButton(m_acoesShell);
    m_atualizarShell->setObjectName(u"velmoraRemotoAtualizarShell"_s);
    m_atualizarShell->setAutoRaise(true);
    m_atualizarShell->setToolTip(Texts::kAtualizar);
    m_atualizarShell->setAccessibleName(Texts::kAtualizar);
    m_atualizarShell->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, colors.onSurfaceVariant));
    m_atualizarShell->setIconSize(QSize(22, 22));
    m_atualizarShell->setCursor(Qt::PointingHandCursor);
    connect(m_atualizarShell, &QToolButton::clicked, this, [this] { spawn(carregar()); });
    acoesLayout->addWidget(m_atualizarShell);
    acoesLayout->addWidget(new NotificationBell(m_acoesShell));
    m_acoesShell->hide();
    linhaDica->addWidget(m_acoesShell, 0, Qt::AlignVCenter);
    topoLayout->addLayout(linhaDica);
    topoLayout->addWidget(buildFiltros());
    m_erroLabel = remotoRotulo(QString(), topo, u"velmoraRemotoErro"_s);
    setTextColor(m_erroLabel, colors.error);
    m_erroLabel->hide();
    topoLayout->addWidget(m_erroLabel);
    frame.addAboveBody(topo);

    m_lista = frame.addScrollArea({.objectName = u"velmoraRemotoLista"_s});

    // A child of the page itself and in no layout, so it floats over the list. Its position
    // therefore has to be set by hand, which placeNovoDocumento does on show, on resize and after
    // a render.
    m_novoDocumento = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(20, colors.onPrimaryContainer),
                                      Texts::kNovoDocumento, this);
    m_novoDocumento->setObjectName(u"velmoraRemotoNovoDocumento"_s);
    m_novoDocumento->setMinimumHeight(48);
    m_novoDocumento->setCursor(Qt::PointingHandCursor);
    connect(m_novoDocumento, &QPushButton::clicked, this, [this] { spawn(novoDocumento()); });

    // The button follows whoever is signed in.
    connect(&AppScope::root().get<AuthController>(), &NotifierBase::changed, this,
            &VelmoraRemotoAssinaturasScreen::renderNovoDocumento);

    // Has to come after the widgets above are created, since render() uses the refresh buttons,
    // the chips, the error label, the list and the floating button without checking for null.
    render();
    // The list is read right after the page is built.
    QMetaObject::invokeMethod(this, [this] { spawn(carregar()); }, Qt::QueuedConnection);
}

VelmoraRemotoAssinaturasScreen::~VelmoraRemotoAssinaturasScreen() = default;

// m_documentos keeps the whole list and the filter is applied again on each call, so switching
// chips needs no request to the service.
QList<QJsonObject> VelmoraRemotoAssinaturasScreen::filtrados() const {
    return Status::filtrar(m_documentos, m_filtro);
}

// Decides just whether the button is shown; novoDocumento asks the same question again when it is
// pressed.
bool VelmoraRemotoAssinaturasScreen::ofereceNovoDocumento() const {
    return accessControlProvider().canGenerateOrderTermo(AppScope::root().get<AuthController>().state().user);
}

// ---- layout -----------------------------------------------------------------

QWidget *VelmoraRemotoAssinaturasScreen::buildFiltros() {
    // Created without a parent; the constructor puts it into the top layout, which gives it one.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"velmoraRemotoFiltros"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *row = new QWidget(scroll);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    for (const VelmoraRemotoFiltro &filtro : VelmoraRemotoStatus::filtros()) {
        auto *chip = new QPushButton(filtro.rotulo, row);
        chip->setObjectName(u"velmoraRemotoFiltro"_s);
        // The key travels with the chip as a property, and renderFiltros compares it with m_filtro
        // to find the chosen one. The label plays no part in that.
        chip->setProperty("filtro", filtro.chave);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(34);
        const QString chave = filtro.chave;
        connect(chip, &QPushButton::clicked, this, [this, chave] { escolherFiltro(chave); });
        rowLayout->addWidget(chip);
        m_chips.append(chip);
    }
    rowLayout->addStretch(1);
    scroll->setWidget(row);
    // The height is fixed from the row's size hint, so it must be set after the chips are in the
    // row. With a hint of 34 pixels the area is 48 high.
    scroll->setFixedHeight(row->sizeHint().height() + 14);
    return scroll;
}

void VelmoraRemotoAssinaturasScreen::renderFiltros() {
    const AppColors &colors = AppColors::current();
    for (QPushButton *chip : std::as_const(m_chips)) {
        const bool escolhido = chip->property("filtro").toString() == m_filtro;
        // A checkable button flips its own state when clicked, so a click on the chip already
        // chosen would uncheck it. Setting the state from m_filtro puts it back, which keeps
        // exactly the chosen chip marked.
        chip->setChecked(escolhido);
        const QColor fundo = escolhido ? colors.secondaryContainer : colors.surface;
        const QColor texto = escolhido ? colors.onSecondaryContainer : colors.onSurfaceVariant;
        const QColor borda = escolhido ? colors.secondaryContainer : colors.outline;
        // name() writes the colour as #rrggbb without its alpha, so a translucent theme colour
        // would be drawn opaque here.
        chip->setStyleSheet(
            u"QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 4px 14px; }"_s
                .arg(fundo.name(), texto.name(), borda.name()));
    }
}

// Builds one row as a single button with labels laid over it. The status colour is used for the
// arrow alone; title and subtitle keep the theme's text colours.
QWidget *VelmoraRemotoAssinaturasScreen::buildCartao(const QJsonObject &documento, QWidget *parent) {
    const AppColors &colors = AppColors::current();
    const QColor cor = remotoCorDoStatus(Status::cor(Status::status(documento)));
    auto *cartao = new QPushButton(parent);
    cartao->setObjectName(u"velmoraRemotoCartao"_s);
    cartao->setProperty("documentoId", Status::textoDe(documento.value(StatusTexts::kId)));
    cartao->setCursor(Qt::PointingHandCursor);
    cartao->setStyleSheet(u"QPushButton#velmoraRemotoCartao { background: %1; border: 1px solid %2; "
                          "border-radius: 12px; text-align: left; }"
                          " QPushButton#velmoraRemotoCartao:hover { border-color: %3; }"_s
                              .arg(colors.surfaceContainerLow.name(), colors.outlineVariant.name(),
                                   colors.primary.name()));
    auto *layout = new QHBoxLayout(cartao);
    layout->setContentsMargins(16, 10, 12, 10);
    layout->setSpacing(12);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel *titulo = remotoRotulo(Status::titulo(documento), cartao, u"velmoraRemotoCartaoTitulo"_s);
    titulo->setFont(pixelFont(15, QFont::DemiBold));
    setTextColor(titulo, colors.onSurface);
    QLabel *subtitulo = remotoRotulo(Status::subtitulo(documento), cartao, u"velmoraRemotoCartaoSubtitulo"_s);
    setTextColor(subtitulo, colors.onSurfaceVariant);
    textos->addWidget(titulo);
    textos->addWidget(subtitulo);
    layout->addLayout(textos, 1);
    auto *chevron = new QLabel(cartao);
    chevron->setObjectName(u"velmoraRemotoCartaoSeta"_s);
    chevron->setProperty("cor", cor);
    chevron->setPixmap(QuarvIcon(QuarvGlyph::chevronRight).pixmap(22, cor));
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
    // The labels cover most of the button, and without this they would be the widgets under the
    // mouse. With it, press and hover reach the card.
    for (QLabel *label : {titulo, subtitulo, chevron}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // One line each: a button does not pass a wrapped label's height on.
    titulo->setWordWrap(false);
    subtitulo->setWordWrap(false);
    cartao->setToolTip(titulo->text());
    cartao->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // QPushButton takes its size hint from its own text and icon and ignores a layout placed in
    // it, so the height is copied from the layout. This has to follow the font and wrapping calls,
    // which change that height.
    cartao->setFixedHeight(layout->sizeHint().height());
    // The handler keeps its own copy of the record, so a click opens the document the card was
    // drawn from even if m_documentos has been replaced since.
    connect(cartao, &QPushButton::clicked, this, [this, documento] { spawn(abrirDetalhe(documento)); });
    return cartao;
}

// Redraws the page from its current state and may be called at any time after construction. The
// three cases of the body are tried in order: loading hides the cards, then the empty message,
// then one card per document that passes the filter.
void VelmoraRemotoAssinaturasScreen::render() {
    m_atualizar->setEnabled(!m_loading);
    m_atualizarShell->setEnabled(!m_loading);
    renderFiltros();
    m_erroLabel->setText(m_erro.value_or(QString()));
    m_erroLabel->setVisible(m_erro.has_value());

    // Room at the bottom so the floating button never covers the last card.
    const ScreenPageFrame::Column page =
        ScreenPageFrame::newColumn({.objectName = u"velmoraRemotoCorpo"_s, .margins = {16, 8, 16, 88}, .spacing = 8});
    QWidget *body = page.widget;
    QVBoxLayout *layout = page.layout;
    // An empty result has two causes, no documents at all or none under the chosen filter, and
    // both show the same message. After a failed load the earlier documents are still here, so
    // cards can stand below the error text.
    const QList<QJsonObject> mostrados = filtrados();
    if (m_loading) {
        layout->addStretch(1);
        auto *ring = new QuarvProgressRing(36, AppColors::current().primary, body);
        ring->setObjectName(u"velmoraRemotoCarregando"_s);
        layout->addWidget(ring, 0, Qt::AlignCenter);
        layout->addStretch(1);
    } else if (mostrados.isEmpty()) {
        layout->addStretch(1);
        QLabel *vazio = remotoRotulo(Texts::kVazio, body, u"velmoraRemotoVazio"_s);
        vazio->setAlignment(Qt::AlignCenter);
        setTextColor(vazio, AppColors::current().onSurfaceVariant);
        layout->addWidget(vazio);
        layout->addStretch(1);
    } else {
        for (const QJsonObject &documento : mostrados) {
            layout->addWidget(buildCartao(documento, body));
        }
        // Takes up the spare height, so a few cards stay at the top at their own size instead of
        // being spread over the page.
        layout->addStretch(1);
    }
    m_lista->setWidget(body);
    renderNovoDocumento();
}

// Permission controls visibility and loading controls whether it can be pressed. It is also
// connected to the auth controller's change signal, so signing in or out updates the button
// without redrawing the list.
void VelmoraRemotoAssinaturasScreen::renderNovoDocumento() {
    m_novoDocumento->setVisible(ofereceNovoDocumento());
    m_novoDocumento->setEnabled(!m_loading);
    // The button shares its parent with the page's other widgets, and raising it keeps it drawn
    // above them and reachable by the mouse.
    m_novoDocumento->raise();
    placeNovoDocumento();
}

void VelmoraRemotoAssinaturasScreen::placeNovoDocumento() {
    QuickNotesOverlay::placeCornerButton(this, m_novoDocumento);
}

void VelmoraRemotoAssinaturasScreen::showEvent(QShowEvent *event) {
    // A way back only while the page stands over another one.
    m_titleBar->backButton()->setVisible(FullPageRoute::enclosing(this) != nullptr);
    // Whether the page is inside the shell depends on where it has been placed, which is not known
    // in the constructor. Exactly one of the title bar and the inline actions is shown, so there
    // is one refresh button to see.
    const bool inShell = isInsideAppShell(this);
    m_titleBar->setVisible(!inShell);
    m_acoesShell->setVisible(inShell);
    QWidget::showEvent(event);
    renderNovoDocumento();
}

void VelmoraRemotoAssinaturasScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeNovoDocumento();
}

void VelmoraRemotoAssinaturasScreen::snack(const QString &message) {
    QuarvFeedback::showInfoSnack(this, message, kSnackDuration);
}

void VelmoraRemotoAssinaturasScreen::copiarCodigo(const QString &codigo) {
    QGuiApplication::clipboard()->setText(codigo);
    snack(Texts::kCodigoCopiado);
}

// Can be used during a load as well: the ring stays, and the documents that arrive are shown under
// the filter chosen meanwhile.
void VelmoraRemotoAssinaturasScreen::escolherFiltro(const QString &chave) {
    m_filtro = chave;
    render();
}

// ---- actions ------------------------------------------------------------------

QCoro::Task<> VelmoraRemotoAssinaturasScreen::carregar() {
    // The pointer turns null when the page is destroyed. It is checked after each wait, before a
    // member is touched.
    const QPointer<VelmoraRemotoAssinaturasScreen> self(this);
    // Only the latest load speaks: an earlier one that ends after it is dropped.
    const quint64 carga = ++m_cargas;
    m_loading = true;
    m_erro.reset();
    render();
    std::optional<QString> falha;
    try {
        auto listando = m_client->listarRemotos();
        const std::optional<QList<QJsonObject>> documentos = co_await guarded(this, std::move(listando));
        if (!documentos || !self) {
            co_return;
        }
        // With two loads under way, the first holds 1 while m_cargas is 2. It leaves here without
        // clearing m_loading, so the ring stays until the second one ends.
        if (carga != m_cargas) {
            co_return;
        }
        // Reached on success alone, so a failed load leaves the previous list in place.
        m_documentos = *documentos;
    } catch (...) {
        falha = userFacingError(std::current_exception(), VelmoraRemotoFalhas::carregar());
    }
    // Looks like a repeat of the checks above, but an exception skips those and arrives here.
    // Without it, an outdated load that failed could show its error over a newer one.
    if (!self || carga != m_cargas) {
        co_return;
    }
    m_loading = false;
    m_erro = falha;
    render();
    // Sent for the latest load whether it succeeded or failed; a load that was overtaken sends
    // nothing.
    Q_EMIT carregado();
}

QCoro::Task<> VelmoraRemotoAssinaturasScreen::abrirDetalhe(QJsonObject documento) {
    const QPointer<VelmoraRemotoAssinaturasScreen> self(this);
    // The id is needed to ask the service for the document, so a card whose record has no usable
    // one opens nothing and shows no message.
    const std::optional<qint64> lido = Status::id(documento);
    if (!lido) {
        co_return;
    }
    const qint64 id = *lido;
    // Starts as the card's record and is replaced once the service answers, so a failed request
    // still leaves something to show.
    QJsonObject registro = documento;
    try {
        auto obtendo = m_client->obterRemoto(id);
        const std::optional<QJsonObject> atual = co_await guarded(this, std::move(obtendo));
        if (!atual || !self) {
            co_return;
        }
        registro = *atual;
    } catch (...) {
        // The row's own record stands in, without a word.
    }
    // Needed again because the catch path above does not look at the page.
    if (!self) {
        co_return;
    }

    // Read from the fresh record, not from the card: a document signed since the list was loaded
    // offers its PDF here and no longer its cancellation.
    const QString status = Status::status(registro);
    const QString codigo = Status::codigo(registro);
    const bool oferecePdf = Status::oferecePdf(status, registro.value(StatusTexts::kTemPdf));
    const bool cancelavel = Status::cancelavel(status);
    const AppColors &colors = AppColors::current();

    auto *conteudo = new QWidget;
    conteudo->setObjectName(u"velmoraRemotoDetalhe"_s);
    conteudo->setProperty("documentoId", id);
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(24, 8, 24, 24);
    layout->setSpacing(8);
    QLabel *titulo = remotoRotulo(Status::titulo(registro), conteudo, u"velmoraRemotoDetalheTitulo"_s);
    titulo->setFont(pixelFont(18, QFont::Bold));
    layout->addWidget(titulo);
    QLabel *rotuloStatus = remotoRotulo(Status::rotulo(status), conteudo, u"velmoraRemotoDetalheStatus"_s);
    setTextColor(rotuloStatus, remotoCorDoStatus(Status::cor(status)));
    rotuloStatus->setFont(pixelFont(14, QFont::DemiBold));
    layout->addWidget(rotuloStatus);
    layout->addSpacing(8);
    QLabel *legenda = remotoRotulo(Texts::kCodigoDeAcesso, conteudo);
    setTextColor(legenda, colors.onSurfaceVariant);
    layout->addWidget(legenda);
    layout->addWidget(remotoRotuloCodigo(codigo, 30, conteudo, u"velmoraRemotoDetalheCodigo"_s));
    const QString assinante = Status::textoDe(registro.value(StatusTexts::kAssinanteNome));
    if (!assinante.isEmpty()) {
        layout->addWidget(remotoRotulo(Texts::kAssinante + assinante, conteudo, u"velmoraRemotoDetalheAssinante"_s));
    }
    const QString assinadoEm = Status::textoDe(registro.value(StatusTexts::kAssinadoEm));
    if (!assinadoEm.isEmpty()) {
        layout->addWidget(remotoRotulo(Texts::kAssinadoEm + assinadoEm, conteudo, u"velmoraRemotoDetalheAssinadoEm"_s));
    }
    layout->addSpacing(8);

    auto *acoes = new QWidget(conteudo);
    auto *acoesLayout = new QuarvFlowLayout(8, acoes);
    acoesLayout->setContentsMargins(0, 0, 0, 0);
    // The closing handlers hold this guarded pointer instead of a plain one, so it reads as null
    // once the sheet's content is gone.
    const QPointer<QWidget> sheet(conteudo);
    QPushButton *copiar = remotoBotaoDetalhe(Texts::kCopiarCodigo, QuarvGlyph::contentCopy, acoes, u"velmoraRemotoCopiar"_s);
    // The label shows "—" for a missing code, but the button works on the code itself, so it is
    // disabled then and the dash cannot be copied.
    copiar->setEnabled(!codigo.isEmpty());
    connect(copiar, &QPushButton::clicked, this, [this, codigo] { copiarCodigo(codigo); });
    acoesLayout->addWidget(copiar);
    if (oferecePdf) {
        // Pressing this does not open the PDF directly. It closes the sheet with a value, and the
        // end of this method starts the step once the sheet has answered.
        auto *abrir = new QuarvDialogPrimaryButton(
            {.label = Texts::kAbrirPdf,
             .onPressed = [sheet] { closeQuarvDialog(sheet, QVariant(kRemotoDetalheAbrirPdf)); },
             .icon = QuarvIcon(QuarvGlyph::pictureAsPdf)},
            acoes);
        abrir->setObjectName(u"velmoraRemotoAbrirPdf"_s);
        acoesLayout->addWidget(abrir);
        QPushButton *baixar =
            remotoBotaoDetalhe(Texts::kBaixarCompartilhar, QuarvGlyph::share, acoes, u"velmoraRemotoBaixarPdf"_s);
        // Unlike opening, the download starts at once and does not close the sheet. It is tied to
        // the page as its context, and takes the id and record as copies.
        connect(baixar, &QPushButton::clicked, this,
                [this, id, registro] { spawn(baixarPdf(id, registro)); });
        acoesLayout->addWidget(baixar);
    }
    if (cancelavel) {
        QPushButton *cancelarBotao =
            remotoBotaoDetalhe(Texts::kCancelar, QuarvGlyph::close, acoes, u"velmoraRemotoCancelar"_s);
        connect(cancelarBotao, &QPushButton::clicked, conteudo,
                [sheet] { closeQuarvDialog(sheet, QVariant(kRemotoDetalheCancelar)); });
        acoesLayout->addWidget(cancelarBotao);
    }
    layout->addWidget(acoes);
    layout->addStretch(1);

    auto mostrando = showQuarvBottomSheet(this, conteudo);
    // Two layers of optional: the outer one is empty when the guarded wait gave no result, the
    // inner one when the sheet closed without a value. The first ends the method; the second gives
    // an empty step below, which matches neither choice.
    const std::optional<std::optional<QVariant>> escolha = co_await guarded(this, std::move(mostrando));
    if (!escolha || !self) {
        co_return;
    }
    const QString passo = quarvValueAs<QString>(*escolha).value_or(QString());
    if (passo == kRemotoDetalheAbrirPdf) {
        auto abrindo = abrirPdf(id, registro);
        co_await guarded(this, std::move(abrindo));
    } else if (passo == kRemotoDetalheCancelar) {
        auto cancelando = cancelar(id);
        co_await guarded(this, std::move(cancelando));
    }
}

// Downloads the whole PDF before opening the preview, so a failed download is reported on this
// page and no preview appears. The preview is opened inside the same try, so a failure there gives
// the same kind of message.
QCoro::Task<> VelmoraRemotoAssinaturasScreen::abrirPdf(qint64 id, QJsonObject documento) {
    const QPointer<VelmoraRemotoAssinaturasScreen> self(this);
    std::optional<QString> falha;
    try {
        auto baixando = m_client->baixarPdfRemoto(id);
        const std::optional<QByteArray> pdf = co_await guarded(this, std::move(baixando));
        if (!pdf || !self) {
            co_return;
        }
        // The signed document as it is: the preview shows the downloaded
        // bytes, with no receipt around them.
        PdfPreviewScreen::Options options;
        options.title = remotoTituloOu(documento, Texts::kTituloPdfPadrao);
        // The requested page format is ignored on purpose of the signature: the function answers
        // with its own copy of the downloaded bytes whatever format is chosen.
        options.buildPdf = [bytes = *pdf](CouponPageFormat) -> QCoro::Task<QByteArray> { co_return bytes; };
        auto mostrando = PdfPreviewScreen::open(this, std::move(options));
        co_await guarded(this, std::move(mostrando));
    } catch (...) {
        falha = userFacingError(std::current_exception(), VelmoraRemotoFalhas::abrirPdf());
    }
    if (falha && self) {
        QuarvFeedback::showErrorSnack(this, *falha, kSnackDuration);
    }
}

QCoro::Task<> VelmoraRemotoAssinaturasScreen::baixarPdf(qint64 id, QJsonObject documento) {
    const QPointer<VelmoraRemotoAssinaturasScreen> self(this);
    std::optional<QString> falha;
    try {
        // The download comes before the save dialog, so the user is not asked for a place when
        // there is nothing to save.
        auto baixando = m_client->baixarPdfRemoto(id);
        const std::optional<QByteArray> pdf = co_await guarded(this, std::move(baixando));
        if (!pdf || !self) {
            co_return;
        }
        // Saved where the user chooses (the dialog opens in Documents), never
        // left in the shared temporary folder: the PDF holds the client's
        // signature.
        ArquivoParaSalvar arquivo;
        arquivo.titulo = Texts::kSalvarPdf + remotoTituloOu(documento, Texts::kAssuntoPadrao);
        // Document 42 saved at 1700000000000 milliseconds gets the prefix followed by
        // "42_1700000000000.pdf". The time lets a later download of the same document suggest a
        // different name.
        arquivo.nomeArquivo = Texts::kPrefixoArquivo + QString::number(id) + u"_"_s +
                              QString::number(Clock::current().nowMs()) + u".pdf"_s;
        arquivo.extensoes = {u"pdf"_s};
        arquivo.bytes = *pdf;
        // The answer is not examined, so this method says nothing after a save or a dismissed
        // dialog; just an exception leads to a message.
        auto salvando = AppScope::root().get<ArquivoPlataforma>().salvarDocumento(this, std::move(arquivo));
        co_await guarded(this, std::move(salvando));
    } catch (...) {
        falha = userFacingError(std::current_exception(), VelmoraRemotoFalhas::baixarPdf());
    }
    if (falha && self) {
        QuarvFeedback::showErrorSnack(this, *falha, kSnackDuration);
    }
}

QCoro::Task<> VelmoraRemotoAssinaturasScreen::cancelar(qint64 id) {
    const QPointer<VelmoraRemotoAssinaturasScreen> self(this);
    auto perguntando = showConfirmActionDialog(this, Texts::kCancelarPergunta, Texts::kCancelarTexto,
                                               Texts::kCancelarDocumento, {.cancelLabel = Texts::kCancelarVoltar});
    const std::optional<bool> confirmado = co_await guarded(this, std::move(perguntando));
    // The order matters: the outer optional must be known to hold a value before it is
    // dereferenced. A missing answer and a plain "no" both leave the document as it is.
    if (!confirmado || !*confirmado || !self) {
        co_return;
    }
    std::optional<QString> falha;
    try {
        auto cancelando = m_client->cancelarRemoto(id);
        const bool cancelado = co_await guarded(this, std::move(cancelando));
        if (!cancelado || !self) {
            co_return;
        }
        // Awaited, not spawned, so the confirmation appears after the list has been read again.
        // carregar handles a failed request itself, so the message still comes when the reload
        // fails, which is right because the cancellation has already gone through.
        auto recarregando = carregar();
        const bool recarregado = co_await guarded(this, std::move(recarregando));
        if (!recarregado || !self) {
            co_return;
        }
        snack(Texts::kDocumentoCancelado);
    } catch (...) {
        falha = userFacingError(std::current_exception(), VelmoraRemotoFalhas::cancelar());
    }
    if (falha && self) {
        QuarvFeedback::showErrorSnack(this, *falha, kSnackDuration);
    }
}

QCoro::Task<> VelmoraRemotoAssinaturasScreen::novoDocumento() {
    const QPointer<VelmoraRemotoAssinaturasScreen> self(this);
    // A copy of the user at the moment of the click. The same one is checked for permission and
    // named in the document, even if the session changes while the dialog is open.
    const std::optional<UserAccount> usuario = AppScope::root().get<AuthController>().state().user;
    if (!accessControlProvider().canGenerateOrderTermo(usuario)) {
        snack(Texts::kSemPermissao);
        co_return;
    }
    // The dialog closes on the write's success; the record it created is kept
    // here for the code shown next.
    const auto criado = std::make_shared<std::optional<QJsonObject>>();
    // The lambda is not a coroutine itself; it passes its captures by value to
    // gerarDocumentoRemoto, whose running task then owns them. The write therefore depends neither
    // on the page nor on the lambda still existing.
    VelmoraRemotoGerarDocumento gerar = [client = m_client, usuario, criado](VelmoraRemotoDocumentoGerado documento) {
        return gerarDocumentoRemoto(client, usuario, std::move(documento), criado);
    };
    auto mostrando = mostrarNovoDocumentoRemoto(this, std::move(gerar));
    const std::optional<bool> gerou = co_await guarded(this, std::move(mostrando));
    // All the conditions are needed before the double dereference below: the dialog must have
    // answered yes, and the shared slot must hold the record that the write stored on success.
    if (!gerou || !*gerou || !criado->has_value() || !self) {
        co_return;
    }
    // Spawned and not awaited, so the code is shown at once while the list is read again behind
    // it.
    spawn(carregar());
    auto mostrandoCodigo = mostrarCodigoGerado(**criado);
    co_await guarded(this, std::move(mostrandoCodigo));
}

QCoro::Task<> VelmoraRemotoAssinaturasScreen::mostrarCodigoGerado(QJsonObject criado) {
    const QString codigo = Status::codigo(criado).trimmed();
    // Reads the raw title, so a record without one gets no title line; Status::titulo would put
    // "Documento" there.
    const QString titulo = Status::textoDe(criado.value(StatusTexts::kTitulo));
    const AppColors &colors = AppColors::current();

    auto *conteudo = new QWidget;
    conteudo->setObjectName(u"velmoraRemotoCodigoGerado"_s);
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (!titulo.isEmpty()) {
        QLabel *rotuloTitulo = remotoRotulo(titulo, conteudo, u"velmoraRemotoCodigoGeradoTitulo"_s);
        rotuloTitulo->setAlignment(Qt::AlignCenter);
        rotuloTitulo->setFont(pixelFont(16, QFont::DemiBold));
        layout->addWidget(rotuloTitulo);
    }
    QLabel *rotuloCodigoGerado = remotoRotuloCodigo(codigo, 44, conteudo, u"velmoraRemotoCodigoGeradoCodigo"_s);
    rotuloCodigoGerado->setAlignment(Qt::AlignCenter);
    setTextColor(rotuloCodigoGerado, colors.primary);
    layout->addWidget(rotuloCodigoGerado);
    QLabel *texto = remotoRotulo(Texts::kCodigoGeradoTexto, conteudo);
    texto->setAlignment(Qt::AlignCenter);
    setTextColor(texto, colors.onSurfaceVariant);
    layout->addWidget(texto);

    QuarvEndingButton copiar = quarvEndingSecondary(Texts::kCopiar);
    // The handler uses the dialog it is given as the place for the message and does not refer to
    // the page.
    copiar.onPressed = [codigo](QWidget *dialog) {
        QGuiApplication::clipboard()->setText(codigo);
        QuarvFeedback::showInfoSnack(dialog, Texts::kCodigoCopiado, kSnackDuration);
    };
    auto mostrando = showQuarvFormDialog(
        this,
        {.type = QuarvDialogType::success,
         .title = Texts::kCodigoGerado,
         .content = conteudo,
         .icon = QuarvIcon(QuarvGlyph::checkCircle),
         .maxWidth = 520,
         .fitContent = true},
        {.objectName = u"velmoraRemotoCodigoGeradoDialog"_s,
         .buttons = {copiar,
                     // Enter closes it.
                     {.kind = QuarvEndingButton::Kind::primary, .label = Texts::kFechar, .isDefault = true}}});
    co_await guarded(this, std::move(mostrando));
}

}  // namespace qv
