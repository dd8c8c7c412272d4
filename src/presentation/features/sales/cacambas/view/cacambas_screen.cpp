/*
 * Shows the dumpster screen in two arrangements, a desktop one with tabs and a compact one with
 * cards and panels. Both are built once by the constructor, and applyLayout shows one of them
 * according to the width of the window. The data stays in the controller: its changed signal leads
 * to render, which refreshes counts, buttons, figure cards and the floating button from the
 * current state. User actions open dialogs or panels, or start a reload, as spawned tasks that go
 * on after the click handler returns. The lists in tabs and panels share the screen's expanded-row
 * and filter objects.
 */
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"
#include "presentation/features/sales/cacambas/controller/cacambas_rotas_service.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_mapa_operacional_dialog.h"
#include "core/state/app_scope.h"
#include "utils/address/device_region_hint.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_alocadas_lista.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_alocar_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_cadastradas_panel.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_enderecos_dialog.h"
#include "presentation/features/sales/cacambas/widgets/cacambas_finalizadas_lista.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/flow_layout.h"

#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

// What one figure card shows, made anew on each renderFigures call. The title is also the card's
// identity: compactCard searches by it and the tap handler chooses the panel by it.
struct CacambasFigura {
    QString title;
    int count = 0;
    QuarvGlyph glyph;
    QRgb from;
    QRgb to;
};

constexpr int kCacambasGap = 8;
constexpr int kCacambasCompactCardHeight = 100;

// In this function the two kinds differ only by object name. A later setObjectName replaces that
// mark, as happens with the floating button.
QPushButton *cacambasBotao(const QString &text, QWidget *parent, bool filled) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(filled ? QStringLiteral("cacambasFilledButton") : QStringLiteral("cacambasOutlinedButton"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

QString CacambasScreenTexts::comContagem(const QString &text, int count) {
    return text + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

// ---------------------------------------------------------------------------

CacambasCardGesture::CacambasCardGesture(QWidget *card, std::function<void()> open)
    : QObject(card), m_open(std::move(open)) {
    // The card is also this object's parent, so the filter lives exactly as long as the card and
    // whoever creates it need not keep the pointer.
    card->installEventFilter(this);
}

// Turns a press on the card into at most one opening, either by an upward swipe while the button
// is held or by a tap on release. The mouse events handled here are consumed and never reach the
// card.
bool CacambasCardGesture::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_opened = false;
            // m_start stays put for the tap test, while m_last follows the pointer for the swipe
            // test.
            m_start = m_last = mouse->position();
        }
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressed && !m_opened) {
            // One move of more than kSwipeMin px upwards opens the panel.
            const qreal up = m_last.y() - mouse->position().y();
            // Updated on each move, so the distance is that of a single event and many small moves
            // do not add up to a swipe. Since y grows downwards, going from y 50 to y 38 counts as
            // 12 px up.
            m_last = mouse->position();
            if (up > kSwipeMin) {
                // Set before the call, so that further mouse events arriving while the panel
                // opens, or the release that follows, do not open it again.
                m_opened = true;
                m_open();
            }
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressed && mouse->button() == Qt::LeftButton) {
            m_pressed = false;
            const QPointF moved = mouse->position() - m_start;
            // A tap must end inside the card and within kTapSlack of its start on each axis, and
            // must not follow a swipe in the same press.
            const bool tap = !m_opened && qAbs(moved.x()) <= kTapSlack && qAbs(moved.y()) <= kTapSlack &&
                             static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint());
            if (tap) {
                m_open();
            }
        }
        return true;
    }
    default:
        // The second press of a double click arrives as its own event type and lands here.
        // m_pressed then stays false, so the second release opens nothing.
        return QObject::eventFilter(watched, event);
    }
}

// ---------------------------------------------------------------------------

CacambasScreen::CacambasScreen(QWidget *parent) : CacambasScreen(SalesLocalDataSource(), parent) {}

// The order of the steps matters: both areas, the progress bar and the floating button must exist
// before applyLayout and render, which touch them all. The controller and the expanded-row object
// come first, in the initialiser list, because the lists built for the tabs take references to
// them.
CacambasScreen::CacambasScreen(SalesLocalDataSource dataSource, QWidget *parent)
    : QWidget(parent), TabResetOnActivateMixin(this),
      m_controller(new CacambasController(std::move(dataSource), this)),
      m_alocadaExpandida(new CacambasAlocadaExpandida(this)) {
    setObjectName(QStringLiteral("cacambasScreen"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);

    m_desktopArea = new QWidget(this);
    m_compactArea = new QWidget(this);
    buildDesktop();
    buildCompact();
    m_root->addWidget(m_desktopArea, 1);
    m_root->addWidget(m_compactArea, 1);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("cacambasProgress"));
    // An equal minimum and maximum makes Qt draw a busy bar without a percentage; a load here
    // reports no progress, only that it is running.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    m_progress->setVisible(false);
    // Under the top area: between the figures and the tabs on the desktop,
    // at the foot in the compact layout (placed by applyLayout).
    m_root->addWidget(m_progress);

    m_fab = cacambasBotao(CacambasScreenTexts::kAlocar, this, true);
    m_fab->setObjectName(QStringLiteral("cacambasAlocarFab"));
    m_fab->setIcon(QuarvIcon(QuarvGlyph::localShipping).pixmap(18, Qt::white));
    connect(m_fab, &QPushButton::clicked, this, [this] { abrirAlocar(); });

    // Connected before the first load starts, so that none of its signals is missed.
    connect(m_controller, &CacambasController::changed, this, &CacambasScreen::render);
    connect(m_controller, &CacambasController::messageRequested, this, &CacambasScreen::showMessage);

    // Needs the tab bar, which buildDesktop has made even when the compact layout will be the one
    // shown.
    initTabResetOnActivate(m_tabBar);
    applyLayout();
    // applyLayout renders only when the layout changed, so the first drawing is asked for here in
    // any case.
    render();
    // Started last: a changed signal sent while the load is starting finds the connections and the
    // widgets in place.
    spawn(m_controller->reloadAll());
}

CacambasScreen::~CacambasScreen() = default;

namespace {

// The desktop top area: a scrolling region as tall as its content at the
// width it is given (the figures and the wrapped actions), so it never shows
// a scroll bar for content that fits and leaves the rest to the tabs.
class CacambasTopoNaturalScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // The height depends on the width, because the action buttons wrap: a narrower area needs more
    // lines. Before the first layout the viewport may have no width yet, and the content's own
    // preferred width is used instead.
    QSize sizeHint() const override {
        const QSize base = QScrollArea::sizeHint();
        const QWidget *content = widget();
        if (!content) {
            return base;
        }
        const int width = viewport()->width() > 0 ? viewport()->width() : content->sizeHint().width();
        const int height =
            content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
        return {base.width(), height + 2 * frameWidth()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        const int before = sizeHint().height();
        QScrollArea::resizeEvent(event);
        // The hint is compared before and after the base class has resized the viewport.
        // updateGeometry makes the parent layout ask for the hint again, and is skipped when the
        // height already fits.
        if (sizeHint().height() != before || height() != sizeHint().height()) {
            updateGeometry();
        }
    }
};

}  // namespace

// Builds the desktop area once, with the top region at index 0 of its layout and the tab bar after
// it; applyLayout relies on that when it inserts the progress bar at index 1.
void CacambasScreen::buildDesktop() {
    using Texts = CacambasScreenTexts;
    auto *layout = new QVBoxLayout(m_desktopArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *scroll = new CacambasTopoNaturalScroll(m_desktopArea);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Maximum makes the hinted height an upper limit: the region can shrink and scroll in a low
    // window but never takes space from the tab body, which has the stretch.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *top = new QWidget(scroll);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(16, 16, 16, 8);
    topLayout->setSpacing(12);
    m_desktopCards = new QHBoxLayout;
    m_desktopCards->setSpacing(kCacambasGap);
    topLayout->addLayout(m_desktopCards);

    auto *actions = new QWidget(top);
    auto *flow = new QuarvFlowLayout(kCacambasGap, actions);
    flow->setContentsMargins(0, 0, 0, 0);
    auto *alocar = cacambasBotao(Texts::kAlocarCacamba, actions, true);
    auto *cacambas = cacambasBotao(Texts::kCacambas, actions, false);
    auto *enderecos = cacambasBotao(Texts::kEnderecos, actions, false);
    auto *mapa = cacambasBotao(Texts::kVerNoMapa, actions, false);
    auto *atualizar = cacambasBotao(Texts::kAtualizar, actions, false);
    for (QPushButton *button : {alocar, cacambas, enderecos, mapa, atualizar}) {
        flow->addWidget(button);
        // Remembered so that render can disable the buttons during a load.
        m_desktopActions.append(button);
    }
    connect(alocar, &QPushButton::clicked, this, [this] { abrirAlocar(); });
    connect(cacambas, &QPushButton::clicked, this, [this] { showCacambasCadastradasDialog(this, *m_controller); });
    connect(enderecos, &QPushButton::clicked, this, [this] { showEnderecosCadastradosDialog(this, *m_controller); });
    connect(mapa, &QPushButton::clicked, this, [this] { abrirMapaOperacional(); });
    connect(atualizar, &QPushButton::clicked, this, [this] { spawn(m_controller->reloadAll()); });
    topLayout->addWidget(actions);
    scroll->setWidget(top);
    layout->addWidget(scroll);

    m_tabBar = new QTabBar(m_desktopArea);
    m_tabBar->setObjectName(QStringLiteral("cacambasTabs"));
    m_tabBar->setExpanding(true);
    m_tabBar->setDocumentMode(true);
    QFont bold = m_tabBar->font();
    bold.setBold(true);
    m_tabBar->setFont(bold);
    // The tab order is relied on elsewhere: render writes the counts to index 0 and 1, and
    // rebuildTabs lists its page builders in the same order.
    m_tabBar->addTab(Texts::comContagem(Texts::kAlocadas, 0));
    m_tabBar->addTab(Texts::comContagem(Texts::kFinalizadas, 0));
    layout->addWidget(m_tabBar);
    m_tabBodyHolder = new QVBoxLayout;
    m_tabBodyHolder->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_tabBodyHolder, 1);
    // Comes last because the tab body needs both the tab bar and the holder layout.
    rebuildTabs();
}

void CacambasScreen::buildCompact() {
    using Texts = CacambasScreenTexts;
    auto *layout = new QVBoxLayout(m_compactArea);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(m_compactArea);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *top = new QWidget(scroll);
    auto *topLayout = new QVBoxLayout(top);
    // The large bottom margin lets the last content be scrolled clear of the floating button,
    // which lies over the lower right corner.
    topLayout->setContentsMargins(12, 12, 12, 80);
    topLayout->setSpacing(kCacambasGap);

    m_acoes = new QToolButton(top);
    m_acoes->setObjectName(QStringLiteral("cacambasAcoes"));
    m_acoes->setText(Texts::kAcoes);
    m_acoes->setToolTip(Texts::kAcoes);
    m_acoes->setIcon(QuarvIcon(QuarvGlyph::menu).pixmap(18, palette().text().color()));
    m_acoes->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once; the button has no action of its own.
    m_acoes->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_acoes);
    // Each entry carries a fixed data string, so it can be found without depending on its visible
    // label.
    menu->addAction(Texts::kCadastradas, this, [this] { abrirPainelCadastradas(); })
        ->setData(QStringLiteral("cadastradas"));
    menu->addAction(Texts::kEnderecos, this, [this] { showEnderecosCadastradosDialog(this, *m_controller); })
        ->setData(QStringLiteral("enderecos"));
    menu->addAction(Texts::kMapa, this, [this] { abrirMapaOperacional(); })
        ->setData(QStringLiteral("mapa"));
    menu->addSeparator();
    menu->addAction(Texts::kAtualizar, this, [this] { spawn(m_controller->reloadAll()); })
        ->setData(QStringLiteral("atualizar"));
    m_acoes->setMenu(menu);
    topLayout->addWidget(m_acoes, 0, Qt::AlignLeft);

    m_compactCards = new QVBoxLayout;
    m_compactCards->setSpacing(kCacambasGap);
    topLayout->addLayout(m_compactCards);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kCacambasGap);
    // The counts start at 0 and are filled in by render.
    m_verAlocadas = cacambasBotao(Texts::comContagem(Texts::kVerAlocadas, 0), top, true);
    m_verAlocadas->setIcon(QuarvIcon(QuarvGlyph::localShipping).pixmap(18, Qt::white));
    m_verAlocadas->setStyleSheet(QStringLiteral("QPushButton{background:#E65100;color:white;padding:10px;}"));
    m_verFinalizadas = cacambasBotao(Texts::comContagem(Texts::kVerFinalizadas, 0), top, true);
    m_verFinalizadas->setIcon(QuarvIcon(QuarvGlyph::checkCircle).pixmap(18, Qt::white));
    m_verFinalizadas->setStyleSheet(QStringLiteral("QPushButton{background:#2E7D32;color:white;padding:10px;}"));
    for (QPushButton *button : {m_verAlocadas, m_verFinalizadas}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    connect(m_verAlocadas, &QPushButton::clicked, this, [this] { abrirPainelAlocadas(); });
    connect(m_verFinalizadas, &QPushButton::clicked, this, [this] { abrirPainelFinalizadas(); });
    topLayout->addLayout(buttons);
    topLayout->addStretch(1);
    scroll->setWidget(top);
    layout->addWidget(scroll);
}

void CacambasScreen::rebuildTabs() {
    if (m_tabBody) {
        // deleteLater instead of delete, because the old body may still be handling an event. It
        // is taken out of the layout at once, so the old and the new body never share the space.
        m_tabBody->deleteLater();
        m_tabBodyHolder->removeWidget(m_tabBody);
    }
    // The pages are passed as functions, in tab order. Expanded row and filter live in the screen
    // and not in the pages, so they outlast a rebuild.
    m_tabBody = new TabIndexedStackBody(
        m_tabBar,
        {[this] { return novaListaAlocadas(); },
         [this] { return new CacambasFinalizadasLista(*m_controller, filtroFinalizadas()); }},
        tabBodyResetKey(), m_desktopArea);
    m_tabBodyHolder->addWidget(m_tabBody);
}

QWidget *CacambasScreen::novaAbaIndisponivel(const QString &title) { return new FeatureUnavailablePage(title); }

// Serves both the tab and the compact panel. The list only signals what the user wants; the screen
// opens the dialogs, so a list made elsewhere without these connections would do nothing on those
// requests.
QWidget *CacambasScreen::novaListaAlocadas() {
    auto *lista = new CacambasAlocadasLista(*m_controller, *m_alocadaExpandida);
    connect(lista, &CacambasAlocadasLista::alocarPedido, this, [this] { abrirAlocar(); });
    connect(lista, &CacambasAlocadasLista::mapaPedido, this,
            [this](const QList<QJsonObject> &itens, int indice) { abrirMapaOperacional(itens, indice); });
    return lista;
}

void CacambasScreen::abrirAlocar() {
    // The dialog task runs on after this returns. The QPointer turns null if the controller is
    // deleted in the meantime, where a plain pointer would dangle.
    spawn(showAlocarCacambaDialog(this, QPointer<CacambasController>(m_controller)));
}

// Gives null on the desktop, for an unknown title and for a card already deleted, so the result
// must be tested before use.
GradientFigureCard *CacambasScreen::compactCard(const QString &title) const {
    if (m_desktop) {
        return nullptr;
    }
    for (const QPointer<GradientFigureCard> &card : m_compactCardList) {
        if (card && card->config().title == title) {
            return card;
        }
    }
    return nullptr;
}

// Chooses the arrangement by the width of the whole window, not of this widget, which may be
// narrower than its window. Safe to repeat: figures are redrawn only when the arrangement really
// changes.
void CacambasScreen::applyLayout() {
    const QWidget *top = window();
    const bool desktop = ehLayoutDesktop(top ? top->width() : width());
    const bool changed = desktop != m_desktop;
    m_desktop = desktop;
    m_desktopArea->setVisible(desktop);
    m_compactArea->setVisible(!desktop);
    // The progress bar sits under the top area: before the tabs on the
    // desktop, at the foot in the compact layout.
    m_root->removeWidget(m_progress);
    if (desktop) {
        auto *desktopLayout = static_cast<QVBoxLayout *>(m_desktopArea->layout());
        // Index 1 is the place between the top region and the tab bar.
        desktopLayout->insertWidget(1, m_progress);
    } else {
        m_root->addWidget(m_progress);
    }
    if (changed) {
        // The counts may be unchanged, but the cards must move to the other area, so the
        // remembered key is dropped to force a redraw.
        m_figuresShown.clear();
        render();
    }
    placeFab();
}

void CacambasScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const QWidget *top = window();
    // The full switch runs only when the width crosses the limit; otherwise just the floating
    // button, which no layout manages, has to follow the new size.
    if (ehLayoutDesktop(top ? top->width() : width()) != m_desktop) {
        applyLayout();
    } else {
        placeFab();
    }
    // Desktop cards are drawn compact when their row is narrow (redrawn only
    // when that changes).
    renderFigures();
}

void CacambasScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // During construction the screen may not yet sit in its final window, so the width is judged
    // again when it is shown.
    applyLayout();
}

// Must be called again whenever the size, the arrangement or the loading state changes, since it
// depends on all three.
void CacambasScreen::placeFab() {
    const bool carregando = m_controller->state().carregando;
    m_fab->setVisible(!m_desktop && !carregando);
    // The size has to be settled before the position is computed from it. With a screen 400 wide
    // and a button 120 wide, x is 400 - 120 - 16 = 264.
    m_fab->adjustSize();
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

// Brings the widgets in line with the controller's state and can be repeated at any time. It does
// not touch the lists or the titles of open panels.
void CacambasScreen::render() {
    using Texts = CacambasScreenTexts;
    const CacambasState &s = m_controller->state();
    const int alocadas = m_controller->alocadasCount();
    const int finalizadas = m_controller->finalizadasCount();
    m_progress->setVisible(s.carregando);
    // Actions are locked during a load, which also keeps the refresh button from starting a second
    // one. The two compact buttons that open the lists stay usable.
    for (QPushButton *button : std::as_const(m_desktopActions)) {
        button->setEnabled(!s.carregando);
    }
    m_acoes->setEnabled(!s.carregando);
    m_tabBar->setTabText(0, Texts::comContagem(Texts::kAlocadas, alocadas));
    m_tabBar->setTabText(1, Texts::comContagem(Texts::kFinalizadas, finalizadas));
    m_verAlocadas->setText(Texts::comContagem(Texts::kVerAlocadas, alocadas));
    m_verFinalizadas->setText(Texts::comContagem(Texts::kVerFinalizadas, finalizadas));
    renderFigures();
    placeFab();
}

// Takes the cheapest of three ways: nothing when layout and counts are as shown, new values on the
// existing cards when only counts differ, and new cards when the layout differs.
void CacambasScreen::renderFigures() {
    using Texts = CacambasScreenTexts;
    const QList<CacambasFigura> figuras{
        {Texts::kAlocadas, m_controller->alocadasCount(), QuarvGlyph::localShipping, 0xFFFFB347, 0xFFFF6B35},
        {Texts::kFinalizadas, m_controller->finalizadasCount(), QuarvGlyph::checkCircle, 0xFF43E97B, 0xFF11998E},
        {Texts::kCadastradas, m_controller->cadastradasCount(), QuarvGlyph::inventory, 0xFF4FACFE, 0xFF0066FF},
    };
    // The 32 is the left and right margin of the desktop top area, 16 each, so the test is about
    // the width left for the row of cards.
    const bool narrow = width() - 32 < kCardsCompactBelow;
    const QString layoutKey = m_desktop ? (narrow ? QStringLiteral("dn") : QStringLiteral("dw")) : QStringLiteral("cw");
    // Layout and counts form one text, for example "dw:3:12:20" for a wide desktop with 3, 12 and
    // 20. Narrowness is not part of the compact key, as those cards look the same at any width.
    QString key = layoutKey;
    for (const CacambasFigura &figura : figuras) {
        key += QLatin1Char(':') + QString::number(figura.count);
    }
    // resizeEvent calls this for each size step, so without the early return the cards would be
    // updated all the time while a window is dragged.
    if (key == m_figuresShown) {
        return;
    }
    m_figuresShown = key;
    // Cards may be reused only if each one still exists; the QPointers show when one was deleted
    // from outside.
    const bool sameCards = layoutKey == m_figuresLayout && m_figureCards.size() == figuras.size() &&
                           std::all_of(m_figureCards.cbegin(), m_figureCards.cend(),
                                       [](const QPointer<GradientFigureCard> &card) { return !card.isNull(); });
    if (sameCards) {
        // Only the counts changed: the same cards show them, nothing is laid out again.
        for (qsizetype i = 0; i < figuras.size(); ++i) {
            m_figureCards.at(i)->setValue(QString::number(figuras.at(i).count));
        }
        return;
    }
    m_figuresLayout = layoutKey;
    // Forgotten before the old cards are gone: deleteLater leaves them alive for a while, so their
    // pointers would still look valid.
    m_figureCards.clear();

    // Both rows are emptied, because after a switch the old cards sit in the other arrangement's
    // row.
    for (QLayout *layout : {static_cast<QLayout *>(m_desktopCards), static_cast<QLayout *>(m_compactCards)}) {
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (item->widget()) {
                item->widget()->deleteLater();
            }
            // takeAt hands over the layout item, and deleting that item does not delete the widget
            // in it, hence the two separate steps.
            delete item;
        }
    }
    m_compactCardList.clear();
    QWidget *parentWidget = m_desktop ? m_desktopCards->parentWidget() : m_compactCards->parentWidget();
    for (const CacambasFigura &figura : figuras) {
        GradientFigureCard::Config config;
        config.title = figura.title;
        config.value = QString::number(figura.count);
        config.colors = {QColor::fromRgba(figura.from), QColor::fromRgba(figura.to)};
        config.icon = figura.glyph;
        if (m_desktop) {
            config.compact = narrow;
            config.height = narrow ? 96 : 110;
        } else {
            config.height = kCacambasCompactCardHeight;
        }
        auto *card = new GradientFigureCard(std::move(config), parentWidget);
        m_figureCards.append(card);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (m_desktop) {
            m_desktopCards->addWidget(card, 1);
        } else {
            card->setObjectName(QStringLiteral("cacambasCard") + figura.title);
            card->setCursor(Qt::PointingHandCursor);
            // A copy for the handler, which outlives the loop and its list of figures.
            const QString title = figura.title;
            // Not stored, because the gesture object belongs to the card and goes with it.
            new CacambasCardGesture(card, [this, title] {
                if (title == CacambasScreenTexts::kAlocadas) {
                    abrirPainelAlocadas();
                } else if (title == CacambasScreenTexts::kFinalizadas) {
                    abrirPainelFinalizadas();
                } else {
                    abrirPainelCadastradas();
                }
            });
            m_compactCards->addWidget(card);
            m_compactCardList.append(card);
        }
    }
}

void CacambasScreen::showMessage(const QString &text) {
    // The kind of message is told by its text alone, so the load failure must arrive as exactly
    // this constant to be shown as an error.
    if (text == CacambasController::kLoadFailed) {
        QuarvFeedback::showErrorSnack(this, text);
    } else {
        QuarvFeedback::showInfoSnack(this, text);
    }
}

void CacambasScreen::abrirPainel(QWidget *content, const QString &title) {
    DraggableListSheetOptions options;
    options.title = title;
    options.openExtent = 1.0;
    options.minExtent = 0.5;
    spawn(showDraggableListSheet(this, content, options));
}

void CacambasScreen::abrirPainelCadastradas() {
    // The count in a panel title is the one at the moment of opening; a later load does not change
    // it.
    abrirPainel(new CacambasCadastradasList(*m_controller),
                CacambasScreenTexts::comContagem(CacambasScreenTexts::kPainelCadastradas,
                                                 m_controller->cadastradasCount()));
}

void CacambasScreen::abrirPainelAlocadas() {
    // Opens a fresh list on each call, but the expanded row is kept in the screen and shared with
    // the list in the tab.
    abrirPainel(novaListaAlocadas(),
                CacambasScreenTexts::comContagem(CacambasScreenTexts::kPainelAlocadas,
                                                 m_controller->alocadasCount()));
}

CacambasFinalizadasFiltro &CacambasScreen::filtroFinalizadas() {
    // Made on first use and owned by the screen. The tab and the panel get the same object, so a
    // filter set in one applies in the other.
    if (!m_filtroFinalizadas) {
        m_filtroFinalizadas = new CacambasFinalizadasFiltro(this);
    }
    return *m_filtroFinalizadas;
}

void CacambasScreen::abrirPainelFinalizadas() {
    abrirPainel(new CacambasFinalizadasLista(*m_controller, filtroFinalizadas()),
                CacambasScreenTexts::comContagem(CacambasScreenTexts::kPainelFinalizadas,
                                                 m_controller->finalizadasCount()));
}

// The caller may pass a list and a starting index, as the allocated list does; without a list the
// dialog receives none.
void CacambasScreen::abrirMapaOperacional(std::optional<QList<QJsonObject>> itens, int indiceInicial) {
    if (!m_rotas) {
        // The dialog task holds the shared service too and may outlive the screen, so the message
        // callback keeps a guarded pointer and drops the text once the screen is gone.
        const QPointer<CacambasScreen> self(this);
        m_rotas = std::make_shared<const cacambas::CacambasRotasService>(
            cacambas::CacambasRotasSettings::fromBuild(), AppScope::root().get<DeviceLocation>().source, nullptr,
            [self](const QString &text) {
                if (self) {
                    self->showMessage(text);
                }
            });
    }
    spawn(cacambas::showMapaOperacionalDialog(this, m_controller, m_rotas, std::move(itens), indiceInicial));
}

void CacambasScreen::abrirIndisponivel(const QString &title) {
    auto *dialog = new QDialog(this);
    // open() returns at once, so the dialog must live on the heap; this attribute deletes it when
    // it is closed, including through the button's accept.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("cacambasIndisponivel"));
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new FeatureUnavailablePage(title, false, dialog));
    auto *fechar = new QPushButton(CacambasScreenTexts::kFechar, dialog);
    connect(fechar, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(fechar, 0, Qt::AlignRight);
    dialog->resize(480, 320);
    dialog->open();
}

}  // namespace qv
