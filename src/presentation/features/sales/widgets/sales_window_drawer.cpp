/*
 * Builds the drawer's content anew on each opening and only hides the drawer on dismissal. open()
 * fills the panel from the signed-in user, the theme and the context, then fits it to the host,
 * and an event filter on the host refits it while it is open. A tap hides the drawer and queues
 * the context's hook, bound to the host and holding copies, because the hook may destroy the
 * drawer that started it.
 */
#include "presentation/features/sales/widgets/sales_window_drawer.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/navigation/drawer_entries.h"
#include "presentation/shell/drawer_brand_header.h"
#include "presentation/shell/unidade_atual_selector.h"
#include "presentation/widgets/flow_layout.h"
#include "utils/access/access_control.h"
#include "utils/preferences/auth_preferences.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace qv {
namespace {

QString drawerColorName(const QColor &color) { return color.name(QColor::HexArgb); }

// The entries that are views of the window live under "/sales".
bool isWindowView(const QString &path) {
    // Only the path part counts, so "/sales/x?id=1" is compared as "/sales/x". The slash in the
    // prefix keeps a path such as "/salesreport" out.
    const QString p = QUrl(path).path();
    return p == QLatin1String("/sales") || p.startsWith(QLatin1String("/sales/"));
}

}  // namespace

SalesWindowDrawer::SalesWindowDrawer(SalesWindowBarContext context, QWidget *host)
    : DrawerScrim([this] { dismiss(); }, host), m_context(std::move(context)), m_host(host) {
    setObjectName(QStringLiteral("salesWindowDrawer"));
    const Panel parts = addPanel(QStringLiteral("salesWindowDrawerPanel"), QStringLiteral("salesWindowDrawerList"));
    m_panel = parts.panel;
    m_scroll = parts.list;
    if (host) {
        host->installEventFilter(this);
    }
    hide();
}

// The content is built before the drawer is shown, so changes of user, rights, theme or unit made
// while it was hidden appear now. The layout is redone too, as resizes of the host are ignored
// while the drawer is closed.
void SalesWindowDrawer::open() {
    build();
    layoutOverHost();
    show();
    raise();
    setFocus();
}

void SalesWindowDrawer::dismiss() { hide(); }

// Returns the first tile with exactly this title, or null. It finds nothing before the first
// open(), since the tiles are made in build().
DrawerEntryTile *SalesWindowDrawer::entry(const QString &title) const {
    for (auto *tile : findChildren<DrawerEntryTile *>(QStringLiteral("drawerEntry"))) {
        if (tile->text() == title) {
            return tile;
        }
    }
    return nullptr;
}

bool SalesWindowDrawer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host && event->type() == QEvent::Resize && isOpen()) {
        layoutOverHost();
    }
    // The event is handed on to the base, so the host still gets its own resize.
    return DrawerScrim::eventFilter(watched, event);
}

void SalesWindowDrawer::layoutOverHost() {
    if (!m_host) {
        return;
    }
    setGeometry(m_host->rect());
    // Leaves at least 56 pixels of the host uncovered beside the panel: a host 1000 wide gives the
    // full 304, one of 300 gives 244, and one of 40 gives 0 instead of a negative width.
    const int panelWidth = qMax(0, qMin(kPanelWidth, width() - 56));
    m_panel->setGeometry(0, 0, panelWidth, height());
}

void SalesWindowDrawer::build() {
    const QColor panelColor = drawerPanelColor();
    m_panel->setStyleSheet(
        QStringLiteral("QWidget#salesWindowDrawerPanel { background: %1; }").arg(drawerColorName(panelColor)));

    const bool legacyColors = drawerThemeSettings().useLegacyDrawerColors();
    const MonochromeVisualBuildContext look = MonochromeVisualBuildContext::current();
    const std::optional<UserAccount> user = salesWindowSignedInUser();
    const QString currentPath = QUrl(m_context.currentViewPath).path();

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("salesWindowDrawerContent"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    column->addWidget(buildHeader(user));
    column->addSpacing(8);
    m_titles.clear();
    for (const DrawerEntry &entry : visibleDrawerEntries(user, DrawerMenu::operationWindow)) {
        auto *tile = new DrawerEntryTile(DrawerEntryLook::of(entry), look, legacyColors, list);
        tile->setProperty("path", entry.path);
        // Only a view of the window can be marked as current. Both sides are compared without
        // their query, so a view opened with parameters still selects its entry.
        tile->setSelected(isWindowView(entry.path) && QUrl(entry.path).path() == currentPath);
        // The entry is a reference into a list that lives only as long as the loop, so the tap
        // handler needs its own copy of the path.
        const QString path = entry.path;
        connect(tile, &QAbstractButton::clicked, this, [this, path] { act(path); });
        column->addWidget(tile);
        m_titles.append(entry.title);
    }
    column->addStretch(1);

    // takeWidget() hands the old list back to the caller. Without it setWidget() would delete that
    // list at once, perhaps while one of its widgets is still handling an event; deleteLater()
    // waits for the event loop.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(list);
    m_scroll->viewport()->setAutoFillBackground(false);
}

// Makes a new header for each build and points m_brand at its brand row. With nobody signed in the
// header ends after that row, as the rest needs the account.
QWidget *SalesWindowDrawer::buildHeader(const std::optional<UserAccount> &user) {
    const AppColors &colors = AppColors::current();
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("salesWindowDrawerHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    const QColor background = colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
    header->setStyleSheet(
        QStringLiteral("QWidget#salesWindowDrawerHeader { background: %1; }").arg(drawerColorName(background)));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    AccessControl &rights = accessControlProvider();
    std::function<void()> onLerCupom;
    // The callback stays empty unless the user may use the cash desk and is not treated as a
    // balanceiro.
    if (user && !rights.isBalanceiroLike(user) && rights.canAccessCaixa(user)) {
        onLerCupom = [this] { lerCupom(); };
    }
    m_brand = new DrawerBrandHeader(onLerCupom, header);
    column->addWidget(m_brand);
    if (!user) {
        return header;
    }

    auto *name = new QLabel(salesWindowUserName(*user), header);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("drawerUserName"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(16);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(drawerColorName(colors.onSurface)));
    column->addWidget(name);
    auto *profile = new QLabel(SalesWindowTopBar::kProfilePrefix + user->privilegio, header);
    profile->setTextFormat(Qt::PlainText);
    profile->setObjectName(QStringLiteral("drawerUserProfile"));
    profile->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(drawerColorName(colors.onSurfaceVariant)));
    column->addWidget(profile);

    auto *wrap = new QuarvFlowLayout(8);
    // The hook and the host are copied out so that the selector's callback doesn't touch the
    // drawer, which may be gone by the time the change ends.
    const std::function<void()> onUnitChanged = m_context.onUnitChanged;
    QPointer<QWidget> host = m_host;
    wrap->addWidget(new UnidadeAtualSelector(
        [host, onUnitChanged](const OrganizacaoContexto &) {
            // The window may have gone while the unit was being changed.
            if (!host || !onUnitChanged) {
                return;
            }
            QTimer::singleShot(0, host, onUnitChanged);
        },
        header));
    const std::optional<QString> code = AuthPreferences::resolveTenantDisplayCode();
    if (code && !code->trimmed().isEmpty()) {
        wrap->addWidget(
            buildTenantCodeChip(AuthPreferences::formatTenantDisplayLabel(*code), colors, header, colors.surface));
    }
    column->addLayout(wrap);
    return header;
}

// Paths under "/sales" go to openView and the others to go, each with the full path, query
// included.
void SalesWindowDrawer::act(QString path) {
    dismiss();
    // The action may rebuild the window, and this drawer with it: it runs
    // once the tap is over, with what it needs copied.
    std::function<void(QString)> action = isWindowView(path) ? m_context.openView : m_context.go;
    if (!action || !m_host) {
        return;
    }
    // With the host as context, the queued action is dropped if the host is destroyed first.
    QTimer::singleShot(0, m_host, [action, path] { action(path); });
}

void SalesWindowDrawer::lerCupom() {
    dismiss();
    QPointer<QWidget> host = m_host;
    const std::function<QCoro::Task<>(QWidget *)> opener = m_context.cupomScanOpener;
    if (!opener) {
        return;
    }
    // The opener starts 220 ms after the drawer is hidden. The timer holds the host and a copy of
    // the opener, not the drawer, so it doesn't depend on the drawer still being there.
    Clock::current().schedule(kLerCupomDelay, [host, opener] {
        // Only while the window is still shown in the application.
        if (!host || !host->window() || !host->isVisible()) {
            return;
        }
        spawn(opener(host));
    });
}

}  // namespace qv
