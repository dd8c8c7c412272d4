/*
 * Shows the registered scales as cards and lets the user choose the default, add, edit or remove
 * one. The screen's state is the list, the default id and the loading flag, and render builds a
 * whole new page body from it instead of updating cards. Actions write to BalancaPreferences
 * first: editar and remover then read everything back through carregar, while escolherPadrao only
 * changes the default id and renders. Waits that are followed by work on the screen go through
 * guarded, and an empty or false result ends the coroutine before it touches a member.
 */
#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/pesagem/widgets/balanca_cadastro_dialog.h"
#include "presentation/features/settings/widgets/balanca_dvr_perfis_settings_section.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/online_only_notice.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/quick_notes_overlay.h"
#include "utils/preferences/balanca_preferences.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kNenhumaCadastrada = u"Nenhuma balança cadastrada"_s;
const QString kTextoVazio =
    u"Cadastre a balanca (cabo ou rede) e defina a padrao. Por padrão, operações usam pesagem manual até você ativar a balança em funções especiais."_s;
const QString kTextoPadrao =
    u"Balança padrão usada quando o modo de pesagem nas operações incluir balança (funções especiais)."_s;
const QString kTituloFuncoes = u"Pesagem e fotos do DVR"_s;
const QString kTextoFuncoes =
    u"Modo manual, balança ou manual+balança e canais do DVR para fotos ficam em Configurações > Funções especiais > aba Balança."_s;
const QString kAbrirFuncoes = u"Abrir funções especiais"_s;

QFrame *cartaoBalancaSettings(QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setFrameShape(QFrame::StyledPanel);
    // A plain child widget does not paint its own background, so without this the Window colour
    // set below would not show.
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, AppColors::current().surfaceContainerLow);
    card->setPalette(palette);
    return card;
}

QLabel *textoBalancaSettings(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    // Plain text keeps characters such as < or & literal instead of letting the label detect
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

BalancaSettingsScreen::BalancaSettingsScreen(QWidget *parent, Mode mode) : QWidget(parent), m_mode(mode) {
    setObjectName(u"balancaSettingsScreen"_s);
    ScreenPageFrame frame(this);
    buildTitleBar(frame);
    m_scroll = frame.addScrollArea({.objectName = u"balancaSettingsList"_s});

    // The button is a child of the screen and not of the scrolled body, so it stays in place while
    // the list scrolls and survives each render. It has to exist before the first render, which
    // raises and places it.
    m_adicionar = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(20, AppColors::current().onPrimaryContainer),
                                  kAdicionar, this);
    m_adicionar->setObjectName(u"adicionarBalanca"_s);
    m_adicionar->setMinimumHeight(48);
    // An empty optional means a new scale, so editar leaves the stored active id alone before
    // opening the dialog.
    connect(m_adicionar, &QPushButton::clicked, this, [this] { spawn(editar(std::nullopt)); });
    // Draws the page before the preferences have been read; carregar draws it again with the data.
    render();
    // The data load runs right after the screen is built.
    QMetaObject::invokeMethod(this, [this] { spawn(carregar()); }, Qt::QueuedConnection);
}

void BalancaSettingsScreen::buildTitleBar(ScreenPageFrame &frame) {
    ScreenTitleBar *bar = frame.addTitleBar({.title = kTitulo,
                                             .objectName = u"balancaSettingsTitleBar"_s,
                                             .backToolTip = u"Voltar"_s,
                                             .backObjectName = u"balancaSettingsBack"_s,
                                             // The bell reads the service's reminders.
                                             .notificationBell = !isOffline()});
    // The arrow shows only while the screen is a page pushed over another.
    bar->backButton()->setVisible(false);
    connect(bar, &ScreenTitleBar::backClicked, this, [this] { FullPageRoute::pop(this); });
}

// Built without a parent, since adding it to the body's layout in render gives it one. Offline,
// the card ends with the notice and has no button, so the signal below cannot be sent from it.
QWidget *BalancaSettingsScreen::buildCartaoFuncoesEspeciais() {
    QFrame *card = cartaoBalancaSettings(nullptr);
    card->setObjectName(u"cartaoFuncoesEspeciais"_s);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    auto *title = new QLabel(kTituloFuncoes, card);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(textoBalancaSettings(kTextoFuncoes, card));
    if (isOffline()) {
        layout->addWidget(new OnlineOnlyNotice(card));
        return card;
    }
    auto *open = new QPushButton(QuarvIcon(QuarvGlyph::settings).toQIcon(18, AppColors::current().primary),
                                 kAbrirFuncoes, card);
    open->setObjectName(u"abrirFuncoesEspeciais"_s);
    // The screen only passes the request on; opening the page is left to whoever is connected to
    // the signal.
    connect(open, &QPushButton::clicked, this, &BalancaSettingsScreen::funcoesEspeciaisRequested);
    layout->addWidget(open, 0, Qt::AlignLeft);
    return card;
}

QWidget *BalancaSettingsScreen::buildCartaoBalanca(const BalancaConfig &config) {
    QFrame *card = cartaoBalancaSettings(nullptr);
    card->setObjectName(u"cartaoBalanca"_s);
    card->setProperty("balancaId", config.id);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(8, 8, 8, 8);
    // Without a default id no card is marked.
    const bool padrao = m_idPadrao && *m_idPadrao == config.id;
    auto *radio = new QRadioButton(card);
    radio->setObjectName(u"balancaPadraoRadio"_s);
    // Qt groups exclusive radios by parent, and each of these sits alone in its own card. Which
    // one is marked is decided by m_idPadrao instead.
    radio->setAutoExclusive(false);
    radio->setChecked(padrao);
    // config refers to an element of m_balancas, which a reload replaces, so the handlers capture
    // copies.
    const QString id = config.id;
    connect(radio, &QRadioButton::clicked, this, [this, radio, id] {
        // Qt has already toggled the radio when clicked arrives, so it is put back to match the
        // current default. The mark moves only once the choice is saved and render runs: with A as
        // default, a click on B clears B's dot again, and the redraw then shows B marked. A click
        // on the default itself likewise leaves it marked.
        radio->setChecked(m_idPadrao && *m_idPadrao == id);
        spawn(escolherPadrao(id));
    });
    layout->addWidget(radio);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(config.nome, card);
    title->setObjectName(u"balancaNome"_s);
    title->setTextFormat(Qt::PlainText);
    auto *subtitle = new QLabel(config.rotuloConexao() + (padrao ? kSufixoPadrao : QString()), card);
    subtitle->setObjectName(u"balancaRotulo"_s);
    subtitle->setTextFormat(Qt::PlainText);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    layout->addWidget(botaoEditarRemover(
        card, u"balancaMenu"_s, this, [this, config] { spawn(editar(config)); },
        [this, config] { spawn(remover(config)); }));
    return card;
}

// Builds the body for the current state, either the progress ring alone or the list, and swaps it
// in. The special functions card and the DVR section follow the list even when it is empty.
void BalancaSettingsScreen::render() {
    // Room at the bottom so the add button never covers the last card.
    const ScreenPageFrame::Column column =
        ScreenPageFrame::newColumn({.objectName = u"balancaSettingsBody"_s, .margins = {16, 16, 16, 88}, .spacing = 8});
    QWidget *body = column.widget;
    QVBoxLayout *layout = column.layout;
    if (m_loading) {
        layout->addStretch(1);
        auto *ring = new QuarvProgressRing(36, AppColors::current().primary, body);
        ring->setObjectName(u"balancaSettingsCarregando"_s);
        layout->addWidget(ring, 0, Qt::AlignCenter);
        layout->addStretch(1);
    } else {
        if (m_balancas.isEmpty()) {
            auto *empty = new QWidget(body);
            empty->setObjectName(u"balancaSettingsVazio"_s);
            auto *emptyLayout = new QVBoxLayout(empty);
            emptyLayout->setContentsMargins(0, 24, 0, 24);
            emptyLayout->setSpacing(8);
            auto *icon = new QLabel(empty);
            icon->setPixmap(QuarvIcon(QuarvGlyph::scale).pixmap(56, AppColors::current().outline));
            emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
            auto *title = new QLabel(kNenhumaCadastrada, empty);
            QFont font = title->font();
            font.setWeight(QFont::DemiBold);
            title->setFont(font);
            emptyLayout->addWidget(title, 0, Qt::AlignHCenter);
            QLabel *text = textoBalancaSettings(kTextoVazio, empty);
            text->setAlignment(Qt::AlignCenter);
            emptyLayout->addWidget(text);
            layout->addWidget(empty);
        } else {
            QFrame *info = cartaoBalancaSettings(body);
            auto *infoLayout = new QVBoxLayout(info);
            infoLayout->setContentsMargins(16, 12, 16, 12);
            infoLayout->addWidget(textoBalancaSettings(kTextoPadrao, info));
            layout->addWidget(info);
            // as_const keeps the loop from detaching the shared list, which would copy it.
            for (const BalancaConfig &config : std::as_const(m_balancas)) {
                layout->addWidget(buildCartaoBalanca(config));
            }
        }
        layout->addWidget(buildCartaoFuncoesEspeciais());
        layout->addSpacing(12);
        layout->addWidget(new BalancaDvrPerfisSettingsSection(body));
        layout->addStretch(1);
    }
    // The scroll area takes ownership of the body and deletes the previous one with its cards, so
    // no pointer into a card may be kept across a render.
    m_scroll->setWidget(body);
    // Keeps the button above the scroll area, which it overlaps as a sibling.
    m_adicionar->raise();
    placeAddButton();
}

// The position has to be worked out again whenever the screen's size may have changed, hence the
// calls on show and resize as well as after each render.
void BalancaSettingsScreen::placeAddButton() { QuickNotesOverlay::placeCornerButton(this, m_adicionar); }

void BalancaSettingsScreen::showEvent(QShowEvent *event) {
    // Decided on show and not in the constructor, because the enclosing route can only be found
    // once the screen has been put inside it. The arrow is looked up by the object name given in
    // buildTitleBar, so the two names must stay equal.
    if (auto *back = findChild<QToolButton *>(u"balancaSettingsBack"_s)) {
        back->setVisible(FullPageRoute::enclosing(this) != nullptr);
    }
    QWidget::showEvent(event);
    placeAddButton();
}

void BalancaSettingsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeAddButton();
}

// ---- actions -------------------------------------------------------------------

QCoro::Task<> BalancaSettingsScreen::carregar() {
    // Both reads finish before any member changes, so the page never pairs a new list with an old
    // default id. If either wait ends empty, the state and the page stay as they were.
    auto lendoLista = BalancaPreferences::carregarLista();
    const std::optional<QList<BalancaConfig>> lista = co_await guarded(this, std::move(lendoLista));
    if (!lista) {
        co_return;
    }
    auto lendoAtivo = BalancaPreferences::carregarIdAtivo();
    // Two optionals are nested here: the outer one is empty when the coroutine must stop, the
    // inner one when no active id is stored. Only the outer one ends the load.
    const std::optional<std::optional<QString>> idAtivo = co_await guarded(this, std::move(lendoAtivo));
    if (!idAtivo) {
        co_return;
    }
    m_balancas = *lista;
    // A stored id that matches no scale in the list is kept as it is, and then no card is marked.
    m_idPadrao = *idAtivo;
    // Only shown: the first scale stands for the default until one is chosen.
    if (!m_idPadrao && !m_balancas.isEmpty()) {
        // With scales A and B and no stored id, A is marked, but nothing is written to the
        // preferences.
        m_idPadrao = m_balancas.first().id;
    }
    m_loading = false;
    render();
    // Sent after render, so a listener finds the new cards in place; a load that stopped early
    // does not send it.
    Q_EMIT carregado();
}

// Takes the id by value, because the render below deletes the radio whose handler held it while
// this coroutine is still running.
QCoro::Task<> BalancaSettingsScreen::escolherPadrao(QString id) {
    auto salvando = BalancaPreferences::salvarIdAtivo(id);
    const bool aberta = co_await guarded(this, std::move(salvando));
    if (!aberta) {
        co_return;
    }
    m_idPadrao = id;
    render();
    QuarvFeedback::showInfoSnack(this, kPadraoAtualizada);
}

QCoro::Task<> BalancaSettingsScreen::remover(BalancaConfig config) {
    auto perguntando = showConfirmActionDialog(this, u"Remover balança"_s,
                                               u"Deseja remover \""_s + config.nome + u"\"?"_s, u"Remover"_s,
                                               {.destructive = true});
    // Goes on only with an explicit yes: an empty outer result and a refusal both leave the scale
    // registered.
    const std::optional<bool> confirmado = co_await guarded(this, std::move(perguntando));
    if (!confirmado || !*confirmado) {
        co_return;
    }
    auto removendo = BalancaPreferences::remover(config.id);
    const bool aberta = co_await guarded(this, std::move(removendo));
    if (!aberta) {
        co_return;
    }
    // Reading everything again also settles the default: if no active id is stored after the
    // removal, the first remaining scale is marked. Nothing follows this wait, so it needs no
    // guard of its own.
    co_await carregar();
}

QCoro::Task<> BalancaSettingsScreen::editar(std::optional<BalancaConfig> config) {
    if (config) {
        // The dialog is given no scale as an argument, so the chosen one is made the active one
        // before it opens. It thus remains the stored default even if the dialog is closed without
        // saving, unless the dialog changes that itself.
        auto ativando = BalancaPreferences::salvarIdAtivo(config->id);
        const bool aberta = co_await guarded(this, std::move(ativando));
        if (!aberta) {
            co_return;
        }
    }
    auto mostrando = mostrarDialogoCadastroBalanca(this);
    // The outer optional says whether to continue, the inner one whether the dialog handed back a
    // scale.
    const std::optional<std::optional<BalancaConfig>> salva = co_await guarded(this, std::move(mostrando));
    if (!salva) {
        co_return;
    }
    // Reloads even when the dialog handed back nothing, since the active id may have been changed
    // above. This wait is guarded because the message below still needs the screen.
    auto recarregando = carregar();
    const bool aberta = co_await guarded(this, std::move(recarregando));
    if (!aberta) {
        co_return;
    }
    if (*salva) {
        QuarvFeedback::showInfoSnack(this, u"Balança \""_s + (*salva)->nome + u"\" salva."_s);
    }
}

}  // namespace qv
