/*
 * Builds a screen of up to three tabs from the signed-in user's rights, or a single message when
 * there are none to show. The constructor resolves the tab list once, and that list feeds both the
 * tab bar and the page builders, so their positions match. Without tabs the constructor stops
 * early and creates neither bar nor band, which is why later methods test for them. At each show
 * the screen adapts its title bar and beta notice to whether it sits inside the app shell.
 */
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"

#include "core_ui/theme/readable_color.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_catalogo_tab.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_historico_tab.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_venda_tab.h"
#include "presentation/shell/recuperados_beta_selo.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/access/access_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace qv {

namespace {

// Passes the user on just while the session is authenticated; otherwise the access checks receive
// an empty user, even if the state still holds one.
std::optional<UserAccount> usuarioDaLoja() {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    return auth.isAuthenticated() ? auth.user : std::nullopt;
}

QList<ProdutosRecuperadosScreen::TabDef> resolveTabs() {
    using Kind = ProdutosRecuperadosScreen::TabKind;
    const std::optional<UserAccount> user = usuarioDaLoja();
    const AccessControl &access = accessControlProvider();
    QList<ProdutosRecuperadosScreen::TabDef> tabs;
    // The order of these checks is the order of the tabs on screen.
    if (access.canRecuperadosVenda(user)) {
        tabs.append({Kind::venda, QStringLiteral("Venda")});
    }
    if (access.canRecuperadosHistorico(user)) {
        tabs.append({Kind::historico, QStringLiteral("Movimentações")});
    }
    if (access.canRecuperadosCatalogoVer(user)) {
        tabs.append({Kind::catalogo, QStringLiteral("Catálogo")});
    }
    // Overrides the checks above: a user who passes the history check but fails this one gets an
    // empty list, and so the no-permission message.
    if (!access.canRecuperadosAlgumaAcao(user)) {
        tabs.clear();
    }
    return tabs;
}

// The full beta notice under the tab bar: the seal and what it means.
QWidget *betaNotice(QWidget *parent) {
    auto *notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("recuperadosBetaAviso"));
    auto *row = new QHBoxLayout(notice);
    row->setContentsMargins(12, 4, 12, 6);
    row->addWidget(new RecuperadosBetaSelo(notice));
    auto *text = new QLabel(QStringLiteral("Módulo em versão Beta — recursos em evolução."), notice);
    // The seal's orange, darkened as far as the surface needs to stay readable.
    const QColor laranja = readableTextColor(QColor(0xEF6C00), notice->palette().color(QPalette::Window));
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 600;").arg(laranja.name()));
    row->addWidget(text, 1);
    notice->setToolTip(RecuperadosBetaSelo::kTooltip);
    return notice;
}

}  // namespace

ProdutosRecuperadosScreen::ProdutosRecuperadosScreen(QWidget *parent)
    : QWidget(parent), TabResetOnActivateMixin(this), m_tabs(resolveTabs()) {
    setObjectName(QStringLiteral("produtosRecuperadosScreen"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_titleBar = new ScreenTitleBar({.title = kTitulo, .objectName = QStringLiteral("recuperadosTitleBar")}, this);
    root->addWidget(m_titleBar);

    // Must come before the band is built. The returned-from screen has just the title bar and the
    // message.
    if (m_tabs.isEmpty()) {
        auto *text = new QLabel(kSemPermissao, this);
        text->setObjectName(QStringLiteral("recuperadosSemPermissao"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        root->addWidget(text, 1);
        return;
    }
    m_titleBar->addTrailing(new RecuperadosBetaSelo);

    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("recuperadosTabBand"));
    auto *band = new QVBoxLayout(m_band);
    band->setContentsMargins(0, 0, 0, 0);
    band->setSpacing(0);
    m_tabBar = new QTabBar(m_band);
    m_tabBar->setObjectName(QStringLiteral("recuperadosTabs"));
    m_tabBar->setExpanding(false);
    for (const TabDef &tab : m_tabs) {
        m_tabBar->addTab(tab.title);
    }
    band->addWidget(m_tabBar, 0, Qt::AlignLeft);
    band->addWidget(betaNotice(m_band), 0, Qt::AlignLeft);
    root->addWidget(m_band);

    // A layout of its own for the page, so rebuildTabs() can swap the body without disturbing the
    // title bar and the band.
    m_bodyHolder = new QVBoxLayout;
    m_bodyHolder->setContentsMargins(0, 0, 0, 0);
    root->addLayout(m_bodyHolder, 1);

    // Runs once the bar has its tabs; rebuildTabs() in turn needs both the bar and m_bodyHolder.
    initTabResetOnActivate(m_tabBar);
    rebuildTabs();
}

ProdutosRecuperadosScreen::~ProdutosRecuperadosScreen() = default;

// Placement is decided at each show, so a screen moved into or out of the shell is corrected the
// next time it appears.
void ProdutosRecuperadosScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    applyShellPlacement();
}

void ProdutosRecuperadosScreen::applyShellPlacement() {
    // The shell's top bar shows the title; alone, the screen shows its own
    // with the seal, and the band under it only the tab bar.
    const bool inShell = isInsideAppShell(this);
    m_titleBar->setVisible(!inShell);
    if (m_band) {
        // Found by the object name that betaNotice() sets; the two strings must stay equal, or the
        // notice would no longer be switched. Since its visibility is the reverse of the title
        // bar's, the beta seal is shown in one of the two places, not both.
        if (QWidget *notice = m_band->findChild<QWidget *>(QStringLiteral("recuperadosBetaAviso"))) {
            notice->setVisible(inShell);
        }
    }
}

void ProdutosRecuperadosScreen::rebuildTabs() {
    if (!m_tabBar) {
        return;
    }
    // The old body leaves the layout at once but is deleted later from the event loop, so a
    // rebuild started by one of its own signals does not destroy it while it is still running.
    if (m_tabBody) {
        m_bodyHolder->removeWidget(m_tabBody);
        m_tabBody->deleteLater();
    }
    QList<TabIndexedStackBody::Builder> builders;
    for (const TabDef &tab : m_tabs) {
        // The kind is copied into the builder because tab refers to the loop's element; the
        // builder may run long after the loop has ended.
        builders.append([this, kind = tab.kind] { return buildTab(kind); });
    }
    m_tabBody = new TabIndexedStackBody(m_tabBar, builders, tabBodyResetKey(), this);
    m_bodyHolder->addWidget(m_tabBody);
}

// Creates the page for one kind, without a parent; the body that runs the builder has to take it
// in.
QWidget *ProdutosRecuperadosScreen::buildTab(TabKind kind) {
    switch (kind) {
    case TabKind::venda: return new ProdutosRecuperadosVendaTab;
    case TabKind::historico: return new ProdutosRecuperadosHistoricoTab;
    case TabKind::catalogo: {
        auto *catalogo = new ProdutosRecuperadosCatalogoTab;
        // A product changed in the catalogue is offered by the sale tab at
        // once (a sale tab not built yet reads the catalogue when it is).
        connect(catalogo, &ProdutosRecuperadosCatalogoTab::produtosAlterados, this, [this] {
            // The search covers the whole tree below the screen. It also finds nothing when the
            // user has no sale tab, and the change then needs no reload here.
            if (auto *venda = findChild<ProdutosRecuperadosVendaTab *>()) {
                spawn(venda->carregarProdutos());
            }
        });
        return catalogo;
    }
    }
    // Reached just for a value outside the enum; an empty page keeps the builder from returning
    // null.
    return new QWidget;
}

}  // namespace qv
