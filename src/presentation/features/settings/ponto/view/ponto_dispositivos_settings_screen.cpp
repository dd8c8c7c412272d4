/*
 * Builds the page that lists the registered time clocks and runs its actions as coroutines over
 * the device store and the clock probes. carregar reads the list and the active device into
 * m_dispositivos and m_idPadrao, and render then rebuilds the list from those fields and m_status.
 * A non-empty list starts a round of probes; each probe result goes into m_status and renders
 * again, and a newly learnt serial number is stored and leads back to carregar. Adding, editing
 * and removing also end in carregar, while definirPadrao only moves m_idPadrao. Store and probe
 * calls are awaited through guarded, whose empty or false result ends the coroutine before it
 * touches the page.
 */
#include "presentation/features/settings/ponto/view/ponto_dispositivos_settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/storage/secure_store.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/settings/ponto/widgets/ponto_cadastro_dialog.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/quick_notes_overlay.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/ponto/ponto_dispositivo_service.h"
#include "services/ponto/ponto_sync_service.h"
#include "utils/preferences/ponto_dispositivo_preferences.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <functional>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Four seconds, shared by the messages this page shows.
constexpr std::chrono::milliseconds kPontoDispositivosSnack{4000};

const QString kPontoDispositivosTextoVazio =
    u"Cadastre o ponto facial Evo (rede, porta 3000) para monitorar horários na aba Controle de Ponto do RH."_s;

// The parent may be null, as for the device cards: adding the card to a layout already set on a
// widget gives it that widget as parent.
QFrame *cartaoPontoDispositivos(QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    // A plain frame lets its parent's background show through, so without this the Window colour
    // set below would not be painted.
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, AppColors::current().surfaceContainerLow);
    card->setPalette(palette);
    return card;
}

QLabel *textoPontoDispositivos(const QString &text, QWidget *parent) {
    QLabel *label = plainTextLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

PontoDispositivosSettingsScreen::PontoDispositivosSettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"pontoDispositivosSettingsScreen"_s);
    ScreenPageFrame frame(this);
    buildTitleBar(frame);
    // Outside the list, which is rebuilt after every probe: a password being
    // typed is never thrown away.
    frame.addAboveBody(buildSenhaTeclado());
    m_scroll = frame.addScrollArea({.objectName = u"pontoDispositivosLista"_s});

    // The button is a child of the page and not of the list body, so render can replace the body
    // without losing it.
    m_adicionar = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(20, AppColors::current().onPrimaryContainer),
                                  kAdicionar, this);
    m_adicionar->setObjectName(u"adicionarDispositivoPonto"_s);
    m_adicionar->setMinimumHeight(48);
    // nullopt asks the dialog for a new device; the card actions pass their own record to the same
    // coroutine.
    connect(m_adicionar, &QPushButton::clicked, this, [this] { spawn(adicionarOuEditar(std::nullopt)); });
    // This must follow the creation of the scroll area, the title bar button and the add button,
    // which render all uses. m_loading is still true here, so the first body holds only the
    // progress ring.
    render();
    // The list is read right after the page is built.
    QMetaObject::invokeMethod(this, [this] { spawn(carregar()); }, Qt::QueuedConnection);
}

PontoDispositivosSettingsScreen::~PontoDispositivosSettingsScreen() = default;

std::shared_ptr<PontoDispositivoService> PontoDispositivosSettingsScreen::store() {
    if (!m_store) {
        m_store = std::make_shared<PontoDispositivoService>(SalesLocalDataSource());
    }
    return m_store;
}

QString PontoDispositivosSettingsScreen::textoStatus(const std::optional<PontoStatusConexao> &status) {
    if (!status) {
        return kNaoTestado;
    }
    // A serial number that came with an offline result is not shown.
    if (!status->online) {
        return u"Offline"_s;
    }
    return status->numeroSerie.isEmpty() ? u"Online"_s : u"Online · "_s + status->numeroSerie;
}

// nullopt means no probe of this device has finished since the page was made. Reloading the list
// does not clear m_status, so a rebuilt card goes on showing its last result until the next probe
// replaces it.
std::optional<PontoStatusConexao> PontoDispositivosSettingsScreen::statusDe(const QString &id) const {
    const auto found = m_status.constFind(id);
    if (found == m_status.cend()) {
        return std::nullopt;
    }
    return *found;
}

void PontoDispositivosSettingsScreen::buildTitleBar(ScreenPageFrame &frame) {
    ScreenTitleBar *bar = frame.addTitleBar({.title = kTitulo,
                                             .objectName = u"pontoDispositivosTitleBar"_s,
                                             .backToolTip = u"Voltar"_s,
                                             .backObjectName = u"pontoDispositivosBack"_s,
                                             .notificationBell = true});
    // Hidden until showEvent can tell whether the page sits inside a route that can be closed.
    bar->backButton()->setVisible(false);
    connect(bar, &ScreenTitleBar::backClicked, this, [this] { FullPageRoute::pop(this); });
    m_testarTodosBotao = bar->addTrailingAction(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, Qt::white), kTestarTodos,
                                                u"pontoTestarTodos"_s);
    // While every device is probed a small ring turns over the button.
    m_testarTodosProgresso = new QuarvProgressRing(18, Qt::white, m_testarTodosBotao);
    m_testarTodosProgresso->setStrokeWidth(2);
    m_testarTodosProgresso->setObjectName(u"pontoTestarTodosProgresso"_s);
    m_testarTodosProgresso->hide();
    connect(m_testarTodosBotao, &QToolButton::clicked, this, [this] { spawn(testarTodos()); });
    // The button and its ring must both exist by now. Nothing is loaded yet, so this call hides
    // the button.
    renderTestarTodos();
}

QWidget *PontoDispositivosSettingsScreen::buildSenhaTeclado() {
    QFrame *card = cartaoPontoDispositivos(this);
    card->setObjectName(u"pontoSenhaTecladoCartao"_s);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(4);
    auto *row = new QHBoxLayout;
    m_senhaTeclado = new FormTextField(
        {.label = kSenhaTeclado, .obscured = true, .inputHints = Qt::ImhDigitsOnly}, card);
    m_senhaTeclado->setObjectName(u"pontoSenhaTeclado"_s);
    row->addWidget(m_senhaTeclado, 1);
    auto *salvar = new QPushButton(kSalvarSenhaTeclado, card);
    salvar->setObjectName(u"pontoSalvarSenhaTeclado"_s);
    row->addWidget(salvar, 0, Qt::AlignTop);
    layout->addLayout(row);
    // Created empty; renderSenhaTeclado at the end of this method fills it, so the label has to
    // exist before that call.
    m_senhaTecladoEstado = textoPontoDispositivos(QString(), card);
    m_senhaTecladoEstado->setObjectName(u"pontoSenhaTecladoEstado"_s);
    layout->addWidget(m_senhaTecladoEstado);
    connect(salvar, &QPushButton::clicked, this, [this] { salvarSenhaTeclado(); });
    connect(m_senhaTeclado->lineEdit(), &QLineEdit::returnPressed, this, [this] { salvarSenhaTeclado(); });
    renderSenhaTeclado();
    return card;
}

// The stored password is read only to see whether it is blank; its value never reaches the label.
// One made only of spaces counts as not set.
void PontoDispositivosSettingsScreen::renderSenhaTeclado() {
    m_senhaTecladoEstado->setText(PontoCredenciaisPadrao::senhaTeclado().trimmed().isEmpty() ? kSenhaTecladoAusente
                                                                                           : kSenhaTecladoDefinida);
}

bool PontoDispositivosSettingsScreen::salvarSenhaTeclado() {
    const QString senha = m_senhaTeclado->text().trimmed();
    // all_of is true for an empty text, so an empty field is refused by the length test below.
    // Comparing with '0' to '9' also refuses the digits of other scripts, which QChar::isDigit
    // would accept. For example " 1234 " is trimmed to four digits and passes, while "12a4" and
    // "123" fail.
    const bool digitos = std::all_of(senha.cbegin(), senha.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digitos || senha.size() < 4 || senha.size() > 8) {
        m_senhaTeclado->setErrorText(kSenhaTecladoInvalida);
        return false;
    }
    try {
        // When the secure store throws, the method leaves before the field is cleared, so the
        // typed password stays there for another try.
        PontoCredenciaisPadrao::definirSenhaTeclado(senha);
    } catch (const SecureStoreError &) {
        m_senhaTeclado->setErrorText(kSenhaTecladoNaoGuardada);
        return false;
    }
    // Removes the message a refused attempt may have left under the field.
    m_senhaTeclado->setErrorText(std::nullopt);
    // Cleared only once the password is stored, so it does not stay in the field afterwards.
    m_senhaTeclado->setText(QString());
    renderSenhaTeclado();
    QuarvFeedback::showInfoSnack(this, kSenhaTecladoSalva, kPontoDispositivosSnack);
    return true;
}

// Derives the button's whole look from m_loading, m_dispositivos and m_testandoTodos, so it can be
// called again at any moment; whoever changes one of those fields calls it, directly or through
// render.
void PontoDispositivosSettingsScreen::renderTestarTodos() {
    m_testarTodosBotao->setVisible(!m_loading && !m_dispositivos.isEmpty());
    m_testarTodosBotao->setEnabled(!m_testandoTodos);
    if (m_testandoTodos) {
        m_testarTodosBotao->setIcon(QIcon());
        const QSize size = m_testarTodosBotao->size();
        // Centres the 18-pixel ring in the button: with a button 40 wide, x is (40 - 18) / 2 = 11.
        // It is worked out on each call because the button's size may have changed since the last
        // one.
        m_testarTodosProgresso->move((size.width() - 18) / 2, (size.height() - 18) / 2);
        m_testarTodosProgresso->show();
        m_testarTodosProgresso->raise();
    } else {
        m_testarTodosProgresso->hide();
        m_testarTodosBotao->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, Qt::white));
    }
}

// Makes one card from the record and the current m_idPadrao and m_status. The card does not follow
// later changes; a new render replaces it.
QWidget *PontoDispositivosSettingsScreen::buildCartaoDispositivo(const PontoDispositivoConfig &dispositivo) {
    QFrame *card = cartaoPontoDispositivos(nullptr);
    card->setObjectName(u"cartaoDispositivoPonto"_s);
    card->setProperty("dispositivoId", dispositivo.id);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(8, 8, 8, 8);
    const bool padrao = m_idPadrao && *m_idPadrao == dispositivo.id;
    auto *radio = new QRadioButton(card);
    radio->setObjectName(u"dispositivoPontoPadraoRadio"_s);
    // Auto-exclusive grouping works among buttons with the same parent, and here each radio has
    // its own card. The single mark comes from comparing ids with m_idPadrao instead.
    radio->setAutoExclusive(false);
    radio->setChecked(padrao);
    connect(radio, &QRadioButton::clicked, this, [this, radio, dispositivo] {
        // The mark follows the stored default, not the click.
        radio->setChecked(m_idPadrao && *m_idPadrao == dispositivo.id);
        // Clicking the clock that is already the default does nothing. For another one the mark
        // moves when definirPadrao renders after the store has answered. Setting the mark in code
        // does not emit clicked, so this handler does not run itself again.
        if (!m_idPadrao || *m_idPadrao != dispositivo.id) {
            spawn(definirPadrao(dispositivo));
        }
    });
    layout->addWidget(radio);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = plainTextLabel(dispositivo.nome, card);
    title->setObjectName(u"dispositivoPontoNome"_s);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    // The parts are the connection label, the default suffix and the last probe. For the default
    // clock, online with serial number 42, the line ends in " · Padrão · Online · 42".
    QLabel *subtitle = plainTextLabel(dispositivo.rotuloConexao() + (padrao ? kSufixoPadrao : QString()) + u" · "_s +
                                          textoStatus(statusDe(dispositivo.id)),
                                      card);
    subtitle->setObjectName(u"dispositivoPontoRotulo"_s);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    // Decided from the two passwords of the record; the user names are not passed.
    if (PontoCredenciaisPadrao::usaSenhaDeFabrica(dispositivo.senhaLogin, dispositivo.senhaWeb)) {
        auto *aviso = new QHBoxLayout;
        QLabel *fabrica = plainTextLabel(kSenhasDeFabrica, card);
        fabrica->setObjectName(u"dispositivoPontoSenhasFabrica"_s);
        QPalette palette = fabrica->palette();
        palette.setColor(QPalette::WindowText, AppColors::current().error);
        fabrica->setPalette(palette);
        aviso->addWidget(fabrica);
        auto *informar = new QPushButton(kInformarSenhas, card);
        informar->setObjectName(u"dispositivoPontoInformarSenhas"_s);
        connect(informar, &QPushButton::clicked, this, [this, dispositivo] { spawn(adicionarOuEditar(dispositivo)); });
        aviso->addWidget(informar);
        aviso->addStretch(1);
        texts->addLayout(aviso);
    }
    layout->addLayout(texts, 1);

    auto *menuButton = new QToolButton(card);
    menuButton->setObjectName(u"dispositivoPontoMenu"_s);
    menuButton->setAutoRaise(true);
    menuButton->setIcon(QuarvIcon(QuarvGlyph::moreHoriz).toQIcon(20, AppColors::current().onSurfaceVariant));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(menuButton);
    // The entries hold the record by value, and the coroutines take it by value too, so a render
    // that deletes this card while an action is waiting leaves that action's record intact.
    const struct {
        const char *valor;
        QString rotulo;
        std::function<void()> acao;
    } entradas[] = {
        {"testar", u"Testar conexão"_s, [this, dispositivo] { spawn(testarUm(dispositivo)); }},
        {"auth", u"Testar autenticação"_s, [this, dispositivo] { spawn(testarAuth(dispositivo)); }},
        {"editar", u"Editar"_s, [this, dispositivo] { spawn(adicionarOuEditar(dispositivo)); }},
        {"remover", u"Remover"_s, [this, dispositivo] { spawn(remover(dispositivo)); }},
    };
    for (const auto &entrada : entradas) {
        QAction *action = menu->addAction(entrada.rotulo);
        action->setObjectName(QString::fromLatin1(entrada.valor));
        // connect keeps its own copy of the function, so the action works after this local array
        // is gone.
        connect(action, &QAction::triggered, this, entrada.acao);
    }
    menuButton->setMenu(menu);
    layout->addWidget(menuButton);
    return card;
}

// Shows one of three bodies: the ring while loading, the invitation when the list is empty,
// otherwise the info card and one card per device. It reads only the fields, so change them first
// and call this afterwards.
void PontoDispositivosSettingsScreen::render() {
    // Room at the bottom so the add button never covers the last card.
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn(
        {.objectName = u"pontoDispositivosBody"_s, .margins = {16, 16, 16, 88}, .spacing = 8});
    QWidget *body = column.widget;
    QVBoxLayout *layout = column.layout;
    if (m_loading) {
        layout->addStretch(1);
        auto *ring = new QuarvProgressRing(36, AppColors::current().primary, body);
        ring->setObjectName(u"pontoDispositivosCarregando"_s);
        layout->addWidget(ring, 0, Qt::AlignCenter);
        layout->addStretch(1);
    } else if (m_dispositivos.isEmpty()) {
        auto *empty = new QWidget(body);
        empty->setObjectName(u"pontoDispositivosVazio"_s);
        auto *emptyLayout = new QVBoxLayout(empty);
        emptyLayout->setContentsMargins(0, 24, 0, 24);
        emptyLayout->setSpacing(8);
        auto *icon = new QLabel(empty);
        icon->setPixmap(QuarvIcon(QuarvGlyph::fingerprint).pixmap(56, AppColors::current().outline));
        emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
        QLabel *title = plainTextLabel(kNenhum, empty);
        QFont font = title->font();
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        emptyLayout->addWidget(title, 0, Qt::AlignHCenter);
        QLabel *text = textoPontoDispositivos(kPontoDispositivosTextoVazio, empty);
        text->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(text);
        layout->addWidget(empty);
        layout->addStretch(1);
    } else {
        QFrame *info = cartaoPontoDispositivos(body);
        info->setObjectName(u"pontoDispositivosInfo"_s);
        auto *infoLayout = new QVBoxLayout(info);
        infoLayout->setContentsMargins(16, 12, 16, 12);
        infoLayout->addWidget(textoPontoDispositivos(
            // The clock's factory login as its manual prints it, never a
            // password this computer keeps in its secure store.
            u"Dispositivos Evo / Henry na rede local (porta 3000). Credenciais padrão Evo: "_s +
                PontoCredenciaisPadrao::kFabricaUsuarioLogin + u" / "_s + PontoCredenciaisPadrao::kFabricaSenhaLogin +
                u". O padrão é usado na aba Controle de Ponto."_s,
            info));
        layout->addWidget(info);
        for (const PontoDispositivoConfig &dispositivo : std::as_const(m_dispositivos)) {
            layout->addWidget(buildCartaoDispositivo(dispositivo));
        }
        layout->addStretch(1);
    }
    // QScrollArea deletes its previous widget here, along with the old cards. For that reason no
    // member may point to a widget inside the body.
    m_scroll->setWidget(body);
    renderTestarTodos();
    // Keeps the button above the new body; placeAddButton then sets its position again.
    m_adicionar->raise();
    placeAddButton();
}

void PontoDispositivosSettingsScreen::placeAddButton() { QuickNotesOverlay::placeCornerButton(this, m_adicionar); }

void PontoDispositivosSettingsScreen::showEvent(QShowEvent *event) {
    // Looked up at each show, because the page may be placed inside a route only after its
    // constructor has run. Outside a route there is nothing to go back to, and the button stays
    // hidden.
    if (auto *back = findChild<QToolButton *>(u"pontoDispositivosBack"_s)) {
        back->setVisible(FullPageRoute::enclosing(this) != nullptr);
    }
    QWidget::showEvent(event);
    placeAddButton();
}

void PontoDispositivosSettingsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeAddButton();
}

// ---- actions -------------------------------------------------------------------

QCoro::Task<> PontoDispositivosSettingsScreen::carregar() {
    // The local pointer keeps the store alive for the pending reads even if the page, and m_store
    // with it, is destroyed meanwhile.
    std::shared_ptr<PontoDispositivoService> loja = store();
    auto lendoLista = loja->carregarLista();
    const std::optional<QList<PontoDispositivoConfig>> lista = co_await guarded(this, std::move(lendoLista));
    if (!lista) {
        co_return;
    }
    auto lendoAtivo = loja->carregarAtivo();
    // The outer optional is empty when guarded gave no result; the inner one is empty when there
    // is no active device.
    const std::optional<std::optional<PontoDispositivoConfig>> ativo = co_await guarded(this, std::move(lendoAtivo));
    if (!ativo) {
        co_return;
    }
    // The fields change only after both reads have succeeded, so the page never shows a new list
    // with the default of the old one.
    m_dispositivos = *lista;
    if (*ativo) {
        m_idPadrao = (*ativo)->id;
    } else if (!m_dispositivos.isEmpty()) {
        // With no active device the first of the list is shown as the default: for clocks A and B,
        // A gets the mark. This choice is kept in m_idPadrao and is not written to the store here.
        m_idPadrao = m_dispositivos.first().id;
    } else {
        m_idPadrao.reset();
    }
    m_loading = false;
    render();
    // Emitted after render, so a listener finds the loaded list already on the page.
    Q_EMIT carregado();
    if (!m_dispositivos.isEmpty()) {
        // Spawned and not awaited, so carregar ends without waiting for the clocks. Since adding,
        // editing and removing come through here as well, they also start a round of probes.
        spawn(testarTodos());
    }
}

QCoro::Task<> PontoDispositivosSettingsScreen::testarTodos() {
    if (m_dispositivos.isEmpty()) {
        co_return;
    }
    m_testandoTodos = true;
    renderTestarTodos();
    // testarUm can lead to carregar, which replaces m_dispositivos while this loop is waiting;
    // iterating over a copy keeps the loop valid.
    const QList<PontoDispositivoConfig> copia = m_dispositivos;
    for (const PontoDispositivoConfig &dispositivo : copia) {
        auto testando = testarUm(dispositivo);
        // The next clock is probed only when this one's whole test has ended, including the
        // storing of a new serial number.
        const bool testeConcluido = co_await guarded(this, std::move(testando));
        if (!testeConcluido) {
            co_return;
        }
    }
    m_testandoTodos = false;
    renderTestarTodos();
}

QCoro::Task<> PontoDispositivosSettingsScreen::testarUm(PontoDispositivoConfig dispositivo) {
    auto sondando = PontoTcpService::testarConexao(dispositivo);
    const std::optional<PontoStatusConexao> status = co_await guarded(this, std::move(sondando));
    if (!status) {
        co_return;
    }
    // Kept under the id before render and before the signal, so both the card and a listener to
    // testado see the new result.
    m_status.insert(dispositivo.id, *status);
    render();
    Q_EMIT testado(dispositivo.id);
    // Only an online clock that reports a non-empty number different from the stored one goes on.
    // With "17" stored, a reply of "17" ends here and "42" is saved. After the reload brings the
    // new number, the next probe matches it, which ends the cycle of saving, reloading and
    // probing.
    if (!status->online || status->numeroSerie.isEmpty() || status->numeroSerie == dispositivo.numeroSerie) {
        co_return;
    }
    std::shared_ptr<PontoDispositivoService> loja = store();
    // Storing a record makes it the terminal's active device; a serial number
    // learnt by a probe must not move the default away from the one in use.
    const std::optional<QString> ativoAntes = m_idPadrao;
    // Only the serial number changes; the other values are those of the record the probe was
    // started with.
    PontoDispositivoConfig atualizado = dispositivo.copyWith({.numeroSerie = status->numeroSerie});
    auto salvando = loja->salvar(atualizado);
    const std::optional<PontoDispositivoConfig> salvo = co_await guarded(this, std::move(salvando));
    if (!salvo) {
        co_return;
    }
    // With A as the default and B just saved, B has become the active one, so A's id is written
    // back. This is skipped when no default was known, when the saved clock is A itself, or when
    // the saved record carries the default mark.
    if (ativoAntes && *ativoAntes != salvo->id && !salvo->padrao) {
        auto restaurando = PontoDispositivoPreferences::salvarIdAtivo(*ativoAntes);
        const bool restaurado = co_await guarded(this, std::move(restaurando));
        if (!restaurado) {
            co_return;
        }
    }
    // The reload comes after the restore because carregar takes m_idPadrao from the active device;
    // in the other order the mark would jump to the clock just probed. Nothing follows this await,
    // so carregar's own guards are enough.
    co_await carregar();
}

QCoro::Task<> PontoDispositivosSettingsScreen::definirPadrao(PontoDispositivoConfig dispositivo) {
    std::shared_ptr<PontoDispositivoService> loja = store();
    // The store takes the mark off the other clocks and makes this one active.
    auto definindo = loja->definirPadrao(dispositivo);
    const std::optional<PontoDispositivoConfig> definido = co_await guarded(this, std::move(definindo));
    if (!definido) {
        co_return;
    }
    // Set only after the store has answered, so until then the radio stays on the former default.
    // There is no reload here, and so no new round of probes.
    m_idPadrao = dispositivo.id;
    render();
    QuarvFeedback::showInfoSnack(this, kPadraoAtualizado, kPontoDispositivosSnack);
}

QCoro::Task<> PontoDispositivosSettingsScreen::testarAuth(PontoDispositivoConfig dispositivo) {
    auto testando = PontoSyncService::testarAutenticacao(dispositivo);
    const std::optional<PontoOperacaoResultado> resultado = co_await guarded(this, std::move(testando));
    if (!resultado) {
        co_return;
    }
    // Success and failure take the same path: the result's own message is shown, and m_status is
    // left alone, so the card still tells only of the connection test.
    QuarvFeedback::showInfoSnack(this, resultado->mensagem, kPontoDispositivosSnack);
}

// Serves both the add button, with nullopt, and the editing of a card's record. The dialog gets
// the same store object as the page.
QCoro::Task<> PontoDispositivosSettingsScreen::adicionarOuEditar(std::optional<PontoDispositivoConfig> dispositivo) {
    std::shared_ptr<PontoDispositivoService> loja = store();
    auto mostrando = mostrarDialogoCadastroPonto(this, std::move(dispositivo), loja);
    // The outer optional is empty when guarded gave no result, and the coroutine ends; the inner
    // one is empty when the dialog closed without a saved record.
    const std::optional<std::optional<PontoDispositivoConfig>> salvo = co_await guarded(this, std::move(mostrando));
    if (!salvo) {
        co_return;
    }
    // The list is read again in both cases, with or without a saved record. The reload is awaited
    // first, so the message below appears over the updated list.
    auto recarregando = carregar();
    const bool recarregado = co_await guarded(this, std::move(recarregando));
    if (!recarregado) {
        co_return;
    }
    if (*salvo) {
        QuarvFeedback::showInfoSnack(this, u"Dispositivo \""_s + (*salvo)->nome + u"\" salvo."_s,
                                     kPontoDispositivosSnack);
    }
}

QCoro::Task<> PontoDispositivosSettingsScreen::remover(PontoDispositivoConfig dispositivo) {
    auto perguntando =
        showConfirmActionDialog(this, u"Remover dispositivo"_s, u"Deseja remover \""_s + dispositivo.nome + u"\"?"_s,
                                u"Remover"_s, {.destructive = true});
    const std::optional<bool> confirmado = co_await guarded(this, std::move(perguntando));
    // An empty result and a "no" both stop here, before the store is touched.
    if (!confirmado || !*confirmado) {
        co_return;
    }
    std::shared_ptr<PontoDispositivoService> loja = store();
    auto removendo = loja->remover(dispositivo);
    const bool removido = co_await guarded(this, std::move(removendo));
    if (!removido) {
        co_return;
    }
    // If the removed clock was the default, this load chooses again: the store's active device,
    // else the first one left, else none.
    co_await carregar();
}

}  // namespace qv
