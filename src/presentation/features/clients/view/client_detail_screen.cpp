/*
 * Builds the detail window for one client: a header band with avatar, name, optional code and
 * close button above a row of tabs. The constructor reads the user's rights, turns them into
 * m_tabsShown and builds one body for each entry, so a tab's index in the host is also its index
 * in that list. applyWidth then fits avatar, tab bar and name to the window, and runs again on
 * each resize; an event filter on the name label cuts the name once more when the label itself
 * gets a new width. openClientDetailScreen puts the screen in a dialog route and stays suspended
 * until that route completes.
 */
#include "presentation/features/clients/view/client_detail_screen.h"

#include "presentation/features/clients/view/client_account_statement_screen.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"

#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/utils/client_confidence_score_access.h"
#include "presentation/features/clients/view/client_history_panel.h"
#include "presentation/features/clients/view/client_profile_tab.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/access/access_control.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {
namespace cds {

using Texts = ClientDetailScreenTexts;

// A tab without a case here gets an empty label, and tabGlyph gives it the info glyph, so a new
// tab needs a case in both switches.
QString tabLabel(ClientDetailMainTab tab) {
    switch (tab) {
    case ClientDetailMainTab::score:
        return Texts::kConfianca;
    case ClientDetailMainTab::statement:
        return Texts::kExtrato;
    case ClientDetailMainTab::profile:
        return Texts::kCadastro;
    case ClientDetailMainTab::history:
        return Texts::kHistorico;
    }
    return QString();
}

QuarvGlyph tabGlyph(ClientDetailMainTab tab) {
    switch (tab) {
    case ClientDetailMainTab::score:
        return QuarvGlyph::safety;
    case ClientDetailMainTab::statement:
        return QuarvGlyph::receiptLong;
    case ClientDetailMainTab::profile:
        return QuarvGlyph::person;
    case ClientDetailMainTab::history:
        return QuarvGlyph::history;
    }
    return QuarvGlyph::info;
}

// The name on at most two lines of the width, cut with "…".
QString twoLineName(const QString &name, const QFontMetrics &metrics, int width) {
    // Before the first layout there may be no width to cut to; the full name stays until a later
    // call has one.
    if (width <= 0) {
        return name;
    }
    // The name is measured as a single line, so two lines are estimated as twice the width less
    // three average characters, for the space a word wrap leaves at the end of the first line.
    // With a width of 200 and an average of 8, room is 2 * 200 - 24 = 376 pixels.
    const int room = 2 * width - metrics.averageCharWidth() * 3;
    if (metrics.horizontalAdvance(name) <= room) {
        return name;
    }
    // A very narrow label makes room negative: width 10 with an average of 8 gives 20 - 24 = -4,
    // which is raised to 1.
    return metrics.elidedText(name, Qt::ElideRight, qMax(room, 1));
}

}  // namespace cds
}  // namespace

// `client` is moved into m_client first, so everything below has to read m_client and not the
// emptied parameter.
ClientDetailScreen::ClientDetailScreen(AppScope &scope, ContactSummary client, ClientDetailMainTab initialTab,
                                       std::function<QCoro::Task<void>()> onClientsReload,
                                       std::function<QCoro::Task<void>(QWidget *host, ContactSummary client)> onEditClient,
                                       QWidget *parent)
    : QFrame(parent), m_client(std::move(client)) {
    setObjectName(QStringLiteral("clientDetailScreen"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);

    const AccessControl &access = accessControlProvider(scope);
    const std::optional<UserAccount> user = scope.get<AuthController>().state().user;
    // Without a signed-in user both the privilege and the user go in as nullopt, and the access
    // check decides what that means.
    m_canViewScore = canAccessClientConfidenceScore(
        access, user ? std::optional<QString>(user->privilegio) : std::nullopt, user);
    m_canViewAccount = access.canViewClientAccount(user);
    // This list fixes which tabs exist and their order; currentTab later reads it by the host's
    // index, so it must not change once the tabs are set.
    m_tabsShown = clientDetailShownTabs(m_canViewScore, m_canViewAccount);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    m_tabs = new QuarvTabHost({.objectName = QStringLiteral("clientDetailTabs"),
                               .documentMode = true,
                               .build = TabIndexedStackBody::Build::allAtOnce},
                              this);
    const QColor iconColor = palette().color(QPalette::WindowText);
    QList<QuarvTab> tabs;
    for (ClientDetailMainTab tab : m_tabsShown) {
        QWidget *body = nullptr;
        if (tab == ClientDetailMainTab::profile) {
            // The only body kept in a member; m_profile stays null if the profile tab is not among
            // the shown ones. The callbacks are copied, not moved, because the statement tab takes
            // onClientsReload too.
            m_profile = new ClientProfileTab(scope, m_client, onClientsReload, onEditClient, m_tabs);
            body = m_profile;
        } else if (tab == ClientDetailMainTab::statement) {
            body = new ClientAccountStatementScreen(m_client, scope, onClientsReload, m_tabs);
        } else if (tab == ClientDetailMainTab::score) {
            body = new ClientConfidenceScoreTab(scope, m_client, m_tabs);
        } else {
            // The last branch takes whatever is left, so a new kind of tab would show the history
            // until it gets a branch of its own.
            body = new ClientHistoryPanel(m_client, scope, m_tabs);
        }
        tabs.append(QuarvTab::built(cds::tabLabel(tab), body, QuarvIcon(cds::tabGlyph(tab)).toQIcon(18, iconColor)));
    }
    m_tabs->setTabs(std::move(tabs));
    // The index is worked out from the same two rights as m_tabsShown, and can only be set once
    // the tabs are in the host.
    m_tabs->setCurrentIndex(clientDetailInitialTabIndex(initialTab, m_canViewScore, m_canViewAccount));
    column->addWidget(m_tabs, 1);
    // Has to come last: it uses m_avatar and m_name from buildHeader as well as m_tabs.
    applyWidth();
}

ClientDetailMainTab ClientDetailScreen::currentTab() const {
    const int index = m_tabs->currentIndex();
    // The host may report an index outside the list, such as -1 for no current tab; the profile
    // stands in for it.
    return index >= 0 && index < m_tabsShown.size() ? m_tabsShown.at(index) : ClientDetailMainTab::profile;
}

QSize ClientDetailScreen::sizeHint() const { return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}; }

// Runs before m_tabs exists, so nothing here may call applyWidth, and the event filter it installs
// must do without the tabs. The avatar gets its size and colours later, in applyWidth.
QWidget *ClientDetailScreen::buildHeader() {
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("clientDetailHeader"));
    // QLabel derives from QFrame, so a rule without the object name would also draw the bottom
    // border under the avatar, name and code labels.
    band->setStyleSheet(QStringLiteral("QFrame#clientDetailHeader { border: none; border-bottom: 1px solid %1; }")
                            .arg(AppColors::current().outlineVariant.name()));
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(12);

    m_avatar = new QLabel(m_client.initials(), band);
    m_avatar->setTextFormat(Qt::PlainText);
    m_avatar->setObjectName(QStringLiteral("clientDetailAvatar"));
    m_avatar->setAlignment(Qt::AlignCenter);
    row->addWidget(m_avatar, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new QLabel(m_client.nome, band);
    // Left to itself, QLabel guesses the format, and a name that looks like markup would be
    // rendered instead of shown as typed.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setObjectName(QStringLiteral("clientDetailName"));
    m_name->setWordWrap(true);
    QFont title = m_name->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    m_name->setFont(title);
    // Room for two lines and 2 pixels more: a line spacing of 20 gives 42. twoLineName cuts the
    // text to match, so both must change if the name is to take more lines.
    m_name->setMaximumHeight(QFontMetrics(title).lineSpacing() * 2 + 2);
    // Cut to the width the layout gives the name, each time it changes.
    m_name->installEventFilter(this);
    texts->addWidget(m_name);
    // A missing code, an empty one and one made only of spaces are treated alike: no label is made
    // and m_code stays null.
    const QString code = m_client.codigo.value_or(QString()).trimmed();
    if (!code.isEmpty()) {
        m_code = new QLabel(ClientDetailScreenTexts::kCodigo + code, band);
        m_code->setTextFormat(Qt::PlainText);
        m_code->setObjectName(QStringLiteral("clientDetailCode"));
        texts->addWidget(m_code);
    }
    row->addLayout(texts, 1);

    m_close = new QToolButton(band);
    m_close->setObjectName(QStringLiteral("clientDetailClose"));
    m_close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, palette().color(QPalette::WindowText)));
    m_close->setToolTip(ClientDetailScreenTexts::kFechar);
    m_close->setAccessibleName(ClientDetailScreenTexts::kFechar);
    m_close->setAutoRaise(true);
    // Closing the dialog route this screen sits in is what lets openClientDetailScreen complete.
    connect(m_close, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    row->addWidget(m_close, 0, Qt::AlignTop);
    return band;
}

// Measures the top-level window, not the screen, unless the screen has no other window around it.
// At kWideWidth (900) the radius is 28 and the avatar 56 pixels across; at 899 they are 20 and 40.
void ClientDetailScreen::applyWidth() {
    const QWidget *window = this->window();
    const int width = window && window != this ? window->width() : this->width();
    m_wide = width >= kWideWidth;
    const int radius = m_wide ? 28 : 20;
    m_avatar->setFixedSize(2 * radius, 2 * radius);
    const AppColors &colors = AppColors::current();
    // The border radius is half the fixed size set above, which makes the square label a circle;
    // the two have to change together.
    m_avatar->setStyleSheet(QStringLiteral("QLabel#clientDetailAvatar { background: %1; color: %2; border-radius: "
                                           "%3px; font-weight: 600; }")
                                .arg(colors.primaryContainer.name(), colors.onPrimaryContainer.name())
                                .arg(radius));
    // A narrow window keeps the tabs at their own width and scrolls them; a wide one stretches
    // them over the whole bar.
    m_tabs->tabBar()->setUsesScrollButtons(!m_wide);
    m_tabs->tabBar()->setExpanding(m_wide);
    // Cut from m_client.nome and not from the label's text, so a name shortened earlier grows back
    // when there is more room. The label may still have its old width here; eventFilter repeats
    // the cut once the layout has resized it.
    m_name->setText(cds::twoLineName(m_client.nome, QFontMetrics(m_name->font()), m_name->width()));
}

// Only the text is replaced; the event goes on to the base class, so the label still handles its
// own resize.
bool ClientDetailScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_name && event->type() == QEvent::Resize) {
        m_name->setText(cds::twoLineName(m_client.nome, QFontMetrics(m_name->font()), m_name->width()));
    }
    return QFrame::eventFilter(watched, event);
}

void ClientDetailScreen::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    applyWidth();
}

// `scope` is held by reference and used by the tabs while the dialog is open, so it must outlive
// the dialog. The client and the callbacks are taken by value and moved into the screen.
QCoro::Task<void> openClientDetailScreen(QWidget *context, AppScope &scope, ContactSummary client,
                                         ClientDetailMainTab initialTab,
                                         std::function<QCoro::Task<void>()> onClientsReload,
                                         std::function<QCoro::Task<void>(QWidget *host, ContactSummary client)> onEditClient) {
    auto *screen = new ClientDetailScreen(scope, std::move(client), initialTab, std::move(onClientsReload),
                                          std::move(onEditClient));
    QuarvRouteOptions options;
    options.barrierDismissible = false;
    options.useRootNavigator = true;
    options.insets = QMargins(16, 16, 16, 16);
    auto showing = showQuarvDialogRoute(context, screen, options);
    // The screen is not used after the wait, so it may already be gone when the route completes.
    co_await std::move(showing);
}

}  // namespace qv
