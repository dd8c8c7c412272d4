/*
 * Draws the dashboard and runs its loads. Loading and drawing meet in m_state: carregar changes it
 * and calls render, which discards the old body and builds a new one from the state, so the cards
 * are not updated in place. The constructor builds the permission text, the scroll area and the
 * header once, and render decides which part is visible. The first show, the refresh button, the
 * retry button and the pull gesture all lead to carregar, where m_inFlight lets one load run at a
 * time.
 */
#include "presentation/features/dashboard/view/dashboard_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/dashboard/controller/dashboard_summary_loader.h"
#include "presentation/features/dashboard/state/dashboard_format.h"
#include "presentation/features/dashboard/widgets/dashboard_resumo_card.h"
#include "presentation/widgets/input/pull_to_refresh_gesture.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "utils/access/access_control.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

using Texts = DashboardTexts;

QLabel *dashboardLabel(const QString &text, const QFont &font, const QColor &color, const QString &name,
                       QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    // Shown as written: by default a QLabel renders text that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    setTextColor(label, color);
    return label;
}

DashboardResumoCard *dashboardOperationCard(const QString &name, const QString &title,
                                            const DashboardSideSummary &side, QColor from, QColor to,
                                            QuarvGlyph icon, QWidget *parent) {
    DashboardResumoCard::Config config;
    config.title = title;
    config.value = dashboardDinheiroTexto(side.totalCentavos);
    // material and rodape stay unset here, which gives the card its lower form, 138 high instead
    // of 150, with the two icon lines under the value.
    config.linhas = {{QuarvIcon(QuarvGlyph::scale), dashboardPesoTexto(side.pesoKg)},
                     {QuarvIcon(QuarvGlyph::receiptLong), dashboardPedidosTexto(side.pedidos)}};
    config.from = from;
    config.to = to;
    config.icon = QuarvIcon(icon);
    auto *card = new DashboardResumoCard(std::move(config), parent);
    card->setObjectName(name);
    return card;
}

// The largest quantity shows its weight first and its amount under it; the
// largest amount the other way round.
DashboardResumoCard *dashboardMaterialCard(const QString &name, const QString &title,
                                           const DashboardMaterialHighlight &highlight, bool byAmount, QColor from,
                                           QColor to, QuarvGlyph icon, QWidget *parent) {
    DashboardResumoCard::Config config;
    config.title = title;
    // One test decides the three texts together, so a highlight without data cannot show "0 kg"
    // next to the notice that there were no purchases.
    const bool has = highlight.temDados();
    // Set in both cases, because the card takes its height from whether a material is present. An
    // empty highlight thus keeps the 150 of the card beside it.
    config.material = has ? highlight.material : Texts::semCompras;
    const QString weight = dashboardPesoTexto(highlight.quantidadeKg);
    const QString amount = dashboardDinheiroTexto(highlight.valorTotalCentavos);
    config.value = has ? (byAmount ? amount : weight) : Texts::semValor;
    config.rodape = has ? (byAmount ? weight : amount) : QString();
    config.from = from;
    config.to = to;
    config.icon = QuarvIcon(icon);
    auto *card = new DashboardResumoCard(std::move(config), parent);
    card->setObjectName(name);
    return card;
}

QHBoxLayout *dashboardPair(QWidget *left, QWidget *right) {
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

}  // namespace

DashboardScreen::DashboardScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"dashboardScreen"_s);
    // These colours are read once, at construction, and stay with the background and the
    // permission text. buildBody asks for the palette again at each drawing.
    const FinancePalette palette = FinancePalette::of(this);
    setAutoFillBackground(true);
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.background);
    setPalette(background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_permission = new QLabel(Texts::permissaoLinha1 + u'\n' + Texts::permissaoLinha2, this);
    m_permission->setObjectName(u"dashboardPermissao"_s);
    m_permission->setAlignment(Qt::AlignCenter);
    m_permission->setWordWrap(true);
    m_permission->setTextFormat(Qt::PlainText);
    m_permission->setContentsMargins(24, 24, 24, 24);
    m_permission->setFont(pixelFont(15, QFont::Medium));
    setTextColor(m_permission, palette.text);
    // This label and the list both ask for the full height. render keeps exactly one of them
    // visible, and a hidden widget takes no room in the layout.
    layout->addWidget(m_permission, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"dashboardLista"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(m_scroll);
    list->setObjectName(u"dashboardConteudo"_s);
    list->setAutoFillBackground(true);
    list->setPalette(background);
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(20, 16, 20, 24);
    m_listLayout->setSpacing(14);
    // The header has to stay the first item and the stretch the last, because render inserts the
    // body at index 1, between them. The stretch takes the spare height, so a short body stays at
    // the top.
    m_listLayout->addWidget(buildHeader());
    m_listLayout->addStretch(1);
    m_scroll->setWidget(list);
    new PullToRefreshGesture(m_scroll, [this] { spawn(carregar()); }, kPullDistance);
    layout->addWidget(m_scroll, 1);

    // Comes last because render uses m_permission, m_scroll, m_listLayout and m_refresh without
    // testing them for null, and m_refresh is set inside buildHeader. The state starts as loading
    // without figures, so an allowed user first sees the progress ring.
    render();
}

DashboardScreen::~DashboardScreen() = default;

bool DashboardScreen::allowed() {
    // Nothing in this class listens for a change of user, so a right gained or lost takes effect
    // at the next load or drawing.
    return accessControlProvider().canAccessDashboard(AppScope::root().get<AuthController>().state().user);
}

void DashboardScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, for example after being hidden. The
    // flag keeps the automatic load to the first one.
    if (!m_firstShown) {
        m_firstShown = true;
        // The first load starts once the first frame is on screen.
        QMetaObject::invokeMethod(this, [this] { spawn(carregar()); }, Qt::QueuedConnection);
    }
}

// coroutine guard: the load's answer goes through guarded(); a screen closed
// meanwhile is not touched.
QCoro::Task<> DashboardScreen::carregar() {
    // The guard is m_inFlight and not m_state.loading, because loading starts out true for the
    // first drawing; testing it here would refuse the very first load.
    if (m_inFlight) {
        co_return;
    }
    // Without the right the figures leave the state as well, not just the screen. m_inFlight has
    // not been set yet, so a later call can try again.
    if (!allowed()) {
        m_state.loading = false;
        m_state.error = Texts::semPermissao;
        m_state.bundle.reset();
        render();
        co_return;
    }
    m_inFlight = true;
    m_state.loading = true;
    m_state.error.reset();
    // Drawn before the wait, so the refresh button is disabled and an old error line disappears
    // while the load runs.
    render();

    // The loader is a local of the coroutine and so outlives the wait for the task it returns; a
    // temporary would be destroyed before the task is awaited.
    const DashboardSummaryLoader loader(ordersLocalDataSourceProvider(AppScope::root()));
    std::optional<DashboardBundle> loaded;
    QString failure;
    try {
        auto loading = loader.carregar();
        loaded = co_await guarded(this, std::move(loading));
        // No member may be touched on this path, not even m_inFlight, since the members went with
        // the screen.
        if (!loaded) {
            co_return;  // the screen is gone
        }
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    // Success and failure both pass here. If the flag stayed set, each later call would return at
    // the top and the screen could not load again.
    m_inFlight = false;
    m_state.loading = false;
    // An empty `loaded` at this point means that an exception was caught, because the other empty
    // case has already returned.
    if (loaded) {
        m_state.bundle = std::move(*loaded);
    } else {
        // The figures already shown stay under the error line.
        m_state.error = Texts::falhaCarregar;
        debugPrint(Texts::logFalha + failure);
    }
    render();
}

QWidget *DashboardScreen::buildHeader() {
    const FinancePalette palette = FinancePalette::of(this);
    // Created without a parent: adding it to the list's layout hands it to the list widget, which
    // then owns it. The body built by buildBody gets its owner the same way.
    auto *header = new QWidget;
    header->setObjectName(u"dashboardCabecalho"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(dashboardLabel(Texts::titulo, pixelFont(22, QFont::Bold), palette.text, u"dashboardTitulo"_s,
                                    header));
    texts->addWidget(dashboardLabel(Texts::subtitulo, pixelFont(12, QFont::Normal), palette.textMuted,
                                    u"dashboardSubtitulo"_s, header));
    row->addLayout(texts, 1);
    m_refresh = new QToolButton(header);
    m_refresh->setObjectName(u"dashboardAtualizar"_s);
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(Texts::atualizar);
    m_refresh->setAccessibleName(Texts::atualizar);
    m_refresh->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, palette.text));
    m_refresh->setIconSize(QSize(22, 22));
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(carregar()); });
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    return header;
}

void DashboardScreen::render() {
    const bool mayShow = allowed();
    m_permission->setVisible(!mayShow);
    m_scroll->setVisible(mayShow);
    m_refresh->setEnabled(!m_state.loading);
    if (m_body) {
        // Taken out of the screen now, deleted once the event that may have
        // come from one of its buttons is over.
        m_listLayout->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
        m_body = nullptr;
    }
    // The old body is removed before this test, so figures drawn earlier also go when the right is
    // found missing.
    if (!mayShow) {
        return;
    }
    m_body = buildBody();
    m_listLayout->insertWidget(1, m_body);
}

QWidget *DashboardScreen::buildBody() {
    const FinancePalette palette = FinancePalette::of(this);
    auto *body = new QWidget;
    body->setObjectName(u"dashboardCorpo"_s);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);

    // The ring and the centred error with its retry button are for a state without figures. Once a
    // bundle exists, a running load leaves the cards in place and shows only in the disabled
    // refresh button.
    if (m_state.loading && !m_state.bundle) {
        auto *ring = new QuarvProgressRing(36, palette.accent, body);
        ring->setObjectName(u"dashboardCarregando"_s);
        layout->addSpacing(24);
        layout->addWidget(ring, 0, Qt::AlignHCenter);
        return body;
    }
    if (m_state.error && !m_state.bundle) {
        layout->addSpacing(24);
        QLabel *error = dashboardLabel(*m_state.error, pixelFont(14, QFont::Medium), palette.text, u"dashboardErro"_s,
                                       body);
        error->setAlignment(Qt::AlignCenter);
        layout->addWidget(error);
        auto *retry = new QPushButton(Texts::tentarDeNovo, body);
        retry->setObjectName(u"dashboardTentarDeNovo"_s);
        retry->setProperty("filled", true);
        retry->setCursor(Qt::PointingHandCursor);
        retry->setAutoDefault(false);
        retry->setStyleSheet(QStringLiteral("QPushButton#dashboardTentarDeNovo { background: %1; color: %2; "
                                            "border: none; border-radius: 18px; padding: 8px 20px; }")
                                 .arg(palette.accent.name(), AppColors::current().onPrimary.name()));
        connect(retry, &QPushButton::clicked, this, [this] { spawn(carregar()); });
        layout->addWidget(retry, 0, Qt::AlignHCenter);
        return body;
    }
    // An error that gets this far has figures to go with it, so it takes one line above them
    // instead of the whole body.
    if (m_state.error) {
        layout->addWidget(dashboardLabel(*m_state.error, pixelFont(14, QFont::Medium), AppColors::current().error,
                                         u"dashboardErro"_s, body));
    }
    // Figures are needed from here on. A state with no load, no error and no bundle gives a blank
    // body, and the dereference below is not reached.
    if (!m_state.bundle) {
        return body;
    }
    const DashboardBundle &bundle = *m_state.bundle;
    // The subtitles follow the date at the time of drawing.
    const QDate today = Clock::current().now().date();
    layout->addWidget(buildPeriod(u"Hoje"_s, Texts::hoje, dashboardDiaTexto(today), bundle.hoje, body));
    layout->addWidget(buildPeriod(u"Mes"_s, Texts::mesAtual, dashboardMesTexto(today), bundle.mes, body));
    // The time comes from the bundle and not from the clock, so after a failed reload it still
    // tells when the figures on screen were loaded.
    layout->addWidget(dashboardLabel(Texts::atualizadoAs + bundle.atualizadoEm.toString(u"HH:mm"_s),
                                     pixelFont(12, QFont::Normal), palette.textMuted, u"dashboardAtualizadoAs"_s,
                                     body));
    return body;
}

QWidget *DashboardScreen::buildPeriod(const QString &key, const QString &title, const QString &subtitle,
                                      const DashboardPeriodSummary &period, QWidget *parent) {
    const FinancePalette palette = FinancePalette::of(this);
    auto *section = new QWidget(parent);
    section->setObjectName(u"dashboardPeriodo"_s + key);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(dashboardLabel(title, pixelFont(18, QFont::Bold), palette.text, u"dashboardTitulo"_s + key,
                                     section));
    layout->addWidget(dashboardLabel(subtitle, pixelFont(13, QFont::Normal), palette.textMuted,
                                     u"dashboardSubtitulo"_s + key, section));
    // The key serves only for object names and must differ between sections: "Hoje" gives
    // dashboardPeriodoHoje for the section and dashboardHojeCompras for a card, so both periods
    // can be told apart in a lookup by name.
    const QString prefix = u"dashboard"_s + key;
    layout->addLayout(dashboardPair(
        dashboardOperationCard(prefix + u"Compras"_s, Texts::compras, period.compras, QColor(0x2D, 0xD4, 0xBF),
                               QColor(0x02, 0x84, 0xC7), QuarvGlyph::shoppingCart, section),
        dashboardOperationCard(prefix + u"Vendas"_s, Texts::vendas, period.vendas, QColor(0x4F, 0xAC, 0xFE),
                               QColor(0x00, 0x66, 0xFF), QuarvGlyph::tag, section)));
    // The flag has to match the highlight: maisComprado leads by weight and passes false,
    // maiorGasto leads by amount and passes true. Swapped, each card would headline the figure
    // that did not earn the material its place.
    layout->addLayout(dashboardPair(
        dashboardMaterialCard(prefix + u"MaisComprado"_s, Texts::maisComprado, period.maisComprado, false,
                              QColor(0x38, 0xF9, 0xD7), QColor(0x11, 0x99, 0x8E), QuarvGlyph::inventory, section),
        dashboardMaterialCard(prefix + u"MaiorGasto"_s, Texts::maiorGasto, period.maiorGasto, true,
                              QColor(0xFF, 0xB3, 0x47), QColor(0xFF, 0x6B, 0x35), QuarvGlyph::payments, section)));
    return section;
}


}  // namespace qv
