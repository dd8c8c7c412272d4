/*
 * Runs the operation window: m_view and m_submenu hold what is asked for, and rebuild() turns them
 * into the content, recording in m_shownView and m_noAccess what the user's rights really let
 * show. The location leads: its changes pass through scheduleSync() to syncWithRoute(), which
 * updates the two fields, while setView() and selectSubmenu() end by moving the location. Much of
 * the work is put off with zero timers, so that it does not run inside the signal or build that
 * caused it. The coroutines keep a QPointer to the window and check it after their waits, since
 * the window may close meanwhile. An application-wide event filter adds the keyboard shortcuts and
 * scrolling.
 */
#include "presentation/features/sales/view/sales_shell_screen.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/sales_view_access.h"
#include "presentation/features/sales/widgets/balanca_dvr_perfil_picker_dialog.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "presentation/navigation/router.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/notifications/in_app_notification_center.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/sales_operations_weighing.h"
#include "utils/access/access_control.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

const QString kSubmenuQueryKey = u"submenu"_s;
const QString kNoAccessKey = u"no_access"_s;

// Text entry keeps the arrow and page keys for itself.
bool isTextField(const QWidget *widget) {
    if (!widget) {
        return false;
    }
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
        qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)) {
        return true;
    }
    // A combo box that cannot be edited is no text entry, so the page keys still scroll the view
    // while it has the focus.
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

// Lists and tables move their current row with the arrows; scrolling the view
// under them at the same time would lose the row.
bool keepsArrowKeys(const QWidget *widget) {
    return isTextField(widget) || qobject_cast<const QAbstractItemView *>(widget) ||
           qobject_cast<const QComboBox *>(widget);
}

// An empty flow compares unequal to both values and so ends on the purchase submenu, as the
// purchase flow itself does.
SalesSubmenu submenuOfFlow(const std::optional<SaleFlowType> &flow) {
    if (flow == SaleFlowType::sale) {
        return SalesSubmenu::sale;
    }
    if (flow == SaleFlowType::partner) {
        return SalesSubmenu::partner;
    }
    return SalesSubmenu::purchase;
}

}  // namespace

// The requested and the shown view start out equal; the first rebuild() may part them when the
// user has no right to the initial view.
SalesShellScreen::SalesShellScreen(SalesView initialView, Router *router, Content content, QWidget *parent)
    : QWidget(parent), m_router(router), m_builders(std::move(content)), m_view(initialView),
      m_shownView(initialView) {
    setObjectName(u"salesShellScreen"_s);
    m_tabController = new QTabBar(this);
    m_tabController->setObjectName(u"salesSubmenuTabs"_s);
    for (const SalesSubmenu submenu : {SalesSubmenu::purchase, SalesSubmenu::sale, SalesSubmenu::partner}) {
        m_tabController->addTab(salesSubmenuTitle(submenu));
    }
    // Connected after the tabs are added: the first tab added to an empty bar becomes current and
    // emits currentChanged, which would run selectSubmenu() and rebuild() before buildFrame() has
    // made the body.
    connect(m_tabController, &QTabBar::currentChanged, this, &SalesShellScreen::onTabChanged);
    buildFrame();

    if (m_router) {
        connect(m_router, &Router::locationChanged, this, [this] { scheduleSync(); });
    }
    // The starting value to compare with. AuthController may announce changes that touch neither
    // the user nor the rights, and those must not throw away the views and what was typed in them.
    m_rightsSignature = rightsSignature();
    connect(&AppScope::root().get<AuthController>(), &NotifierBase::changed, this, [this] {
        // Another user or other rights: nothing built for the last one stays.
        const QString signature = rightsSignature();
        if (signature != m_rightsSignature) {
            m_rightsSignature = signature;
            renewAllViews();
        }
    });
    // A unit switch took the unit's controller and caches with its session:
    // the window reads the new unit's data as a login does.
    connect(&AppScope::root().get<OrganizacaoContextoController>(), &OrganizacaoContextoController::unidadeTrocada, this,
            [this] { QTimer::singleShot(0, this, &SalesShellScreen::afterUnitSwitch); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &SalesShellScreen::onApplicationStateChanged);
    // Another weighing mode holds or releases the scale at once.
    connect(&SalesMobileSpecialPreferences::quantityInputModeNotifier(), &NotifierBase::changed, this,
            [this] { spawn(sincronizarBalancaHubOperacoes()); });
    // Taken now so that the first state change is compared with the real state and not mistaken
    // for a return to the application.
    m_appState = QGuiApplication::applicationState();
    qApp->installEventFilter(this);

    // Needs the frame from buildFrame(). The window is not visible yet, so the first content
    // appears without a fade.
    rebuild();
    // The start's work runs after the window is set up, each on its own.
    QTimer::singleShot(0, this, [this] {
        spawn(start());
        spawn(warmCompanyData());
        selectSubmenuFromInitialLocation();
        spawn(BalancaDvrOperacaoSessao::prepararParaOperacao());
    });
}

SalesShellScreen::~SalesShellScreen() {
    // Comes first, so that no key press reaches handleKey() while the window is being taken down.
    qApp->removeEventFilter(this);
    // Gives back the hold taken in sincronizarBalancaHubOperacoes(). The flag pairs each hold with
    // one release; without this the hub would stay held after the window is gone.
    if (m_hubHeld) {
        m_hubHeld = false;
        spawn(BalancaPesoAoVivoHub::instancia().liberar());
    }
}

// ---- the session and the location ------------------------------------------------

std::optional<UserAccount> SalesShellScreen::currentUser() const {
    return AppScope::root().get<AuthController>().state().user;
}

std::optional<QString> SalesShellScreen::currentPrivilegio() const {
    const std::optional<UserAccount> user = currentUser();
    return user ? std::optional<QString>(user->privilegio) : std::nullopt;
}

// A text that is only compared with an earlier one, never read back. It changes with the user, the
// role, the loading state of the permissions or the granted codes.
QString SalesShellScreen::rightsSignature() const {
    const std::optional<UserAccount> user = currentUser();
    const PermissionService &permissions = permissionServiceProvider();
    QStringList parts;
    if (user) {
        parts << QString::number(user->userId) << user->usuarioLogin << user->privilegio;
    }
    // The loading state takes part so that permissions arriving after the login change the
    // signature, and views built without them are built again.
    parts << (permissions.loaded() ? u"loaded"_s : u"none"_s) << (permissions.fullAccess() ? u"full"_s : u"-"_s);
    parts << permissions.grantedCodes();
    return parts.join(u'\n');
}

// An empty text stands for no router, and syncWithRoute() then leaves the view as it is.
QString SalesShellScreen::currentLocation() const { return m_router ? m_router->currentLocation() : QString(); }

void SalesShellScreen::go(const QString &location) {
    if (m_router) {
        m_router->go(location);
    }
}

std::optional<QString> SalesShellScreen::openOrderParameter() const {
    const QUrl url(currentLocation());
    // Decoded before it is trimmed: "?openOrder=%20123" gives "123", and a value of encoded blanks
    // alone counts as no order.
    const QString value = QUrlQuery(url).queryItemValue(u"openOrder"_s, QUrl::FullyDecoded).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

SalesController &SalesShellScreen::controller() { return AppScope::root().get<SalesController>(); }

bool SalesShellScreen::canAccessSalesView(SalesView view, const std::optional<QString> &privilegio) {
    return SalesViewAccess::current().canAccess(view, privilegio);
}

// Uses the shown view, not the requested one, so a fallback view carries its own title.
QString SalesShellScreen::title() const { return salesViewTitle(m_shownView, m_submenu); }

// ---- the frame ------------------------------------------------------------------

void SalesShellScreen::buildFrame() {
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);

    // The builder may be missing or may return null; both lead to the plain bar below.
    // m_plainTitle is set only there, which is how updatePlainTopBar() tells the two cases apart.
    QWidget *bar = m_builders.topBar ? m_builders.topBar(this) : nullptr;
    if (bar) {
        // The bar shows tabs of its own bound to these.
        m_tabController->hide();
    } else {
        // The window's own bar until the full top bar is given.
        bar = new QWidget(this);
        bar->setObjectName(u"salesPlainTopBar"_s);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 8, 16, 0);
        row->setSpacing(12);
        row->addWidget(new DesktopDrawerMenuButton(bar), 0, Qt::AlignVCenter);
        m_plainTitle = new QLabel(bar);
        m_plainTitle->setObjectName(u"salesShellTitle"_s);
        m_plainTitle->setTextFormat(Qt::PlainText);
        QFont font = m_plainTitle->font();
        font.setPixelSize(18);
        font.setWeight(QFont::Medium);
        m_plainTitle->setFont(font);
        row->addWidget(m_plainTitle, 0, Qt::AlignVCenter);
        row->addWidget(m_tabController, 0, Qt::AlignVCenter);
        row->addStretch(1);
        row->addWidget(new BalancaPesoBarraTitulo(40, bar), 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
    m_topBar = bar;
    m_root->addWidget(m_topBar);

    m_body = new QWidget(this);
    m_body->setObjectName(u"salesShellBody"_s);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_root->addWidget(m_body, 1);
}

void SalesShellScreen::updatePlainTopBar() {
    // A bar given by the builder has no plain title, and its tabs are not managed here: the
    // window's own tab bar must stay hidden.
    if (!m_plainTitle) {
        return;
    }
    m_plainTitle->setText(title());
    // A restricted operator is kept on the purchase submenu, so there is nothing to choose between
    // and the tabs are hidden.
    const bool tabs = m_shownView == SalesView::operations && !m_noAccess &&
                      !accessControlProvider().isRestrictedOperator(currentUser());
    m_tabController->setVisible(tabs);
}

// ---- the body -------------------------------------------------------------------

QWidget *SalesShellScreen::buildNoAccess() {
    // Made without a parent, because rebuild() places every content in the body itself.
    auto *page = new QWidget;
    page->setObjectName(u"salesNoAccessView"_s);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 32, 32, 32);
    column->addStretch(1);
    auto *title = new QLabel(kNoAccessTitle, page);
    title->setObjectName(u"salesNoAccessTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    column->addWidget(title);
    auto *message = new QLabel(kNoAccessMessage, page);
    message->setObjectName(u"salesNoAccessMessage"_s);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    // Twice the stretch above the title, so the text sits higher than the middle: of 300 spare
    // pixels, 100 go above it and 200 below.
    column->addStretch(2);
    return page;
}

// Never returns null, which rebuild() relies on: a missing builder, or one that returns null, is
// replaced by the unavailable page. For the operations the section comes from m_submenu, so that
// field must be set before the call.
QWidget *SalesShellScreen::buildContentFor(SalesView view) {
    QWidget *built = nullptr;
    if (view == SalesView::operations) {
        if (m_builders.section) {
            built = m_builders.section(m_submenu, this);
        }
        if (!built) {
            // The section of this submenu is not in this version yet.
            built = new FeatureUnavailablePage(salesSubmenuTitle(m_submenu));
        }
    } else {
        if (m_builders.view) {
            built = m_builders.view(view, this);
        }
        if (!built) {
            built = new FeatureUnavailablePage(salesViewTitle(view));
        }
    }
    return built;
}

// Brings the window into line with m_view, m_submenu and the current rights. It can be called at
// any time: the content is replaced only when one of its two keys has changed or no content
// exists, while the preview, the title and the tabs are refreshed on every call.
void SalesShellScreen::rebuild() {
    const std::optional<QString> privilegio = currentPrivilegio();
    // A count that rises when a view is entered or renewed. As part of the keys it makes a second
    // visit to a view differ from the first, so the view is built afresh.
    const int generation = viewGeneration(m_view);
    SalesView shown = m_view;
    bool noAccess = false;
    QString pageKey;
    if (canAccessSalesView(m_view, privilegio)) {
        // The operations key has the submenu but no generation, the other views have the
        // generation instead. Moving from purchase to sale therefore changes this key alone and
        // leaves the switch key as it was.
        pageKey = m_view == SalesView::operations
                      ? u"operations_"_s + salesSubmenuName(m_submenu)
                      : salesViewPageStoragePrefix(m_view) + u'_' + QString::number(generation);
    } else if (SalesViewAccess::isBalanceiroRole(privilegio)) {
        // The scale operator falls back on the scale-operator view.
        shown = SalesView::balanceiro;
        pageKey = u"balanceiro_"_s + QString::number(generation);
    } else if (canAccessSalesView(SalesView::operations, privilegio)) {
        shown = SalesView::operations;
        pageKey = u"operations_purchase"_s;
    } else {
        // Without the right to the operations nothing of them shows.
        noAccess = true;
        pageKey = kNoAccessKey;
    }
    // The fallback is shown at once, but m_view still names the denied view. Correcting it moves
    // the location, which is left until this build has finished.
    if (shown != m_view && !noAccess) {
        QPointer<SalesShellScreen> self(this);
        const SalesView fallback = shown;
        QTimer::singleShot(0, this, [self, fallback] {
            if (!self) {
                return;
            }
            // The location may name a view the user has (the denied one was
            // only the initial view): then nothing moves.
            self->syncWithRoute();
            // Checked again because syncWithRoute() may already have moved m_view to a view the
            // user has, in which case the fallback is no longer wanted.
            if (self && !canAccessSalesView(self->m_view, self->currentPrivilegio())) {
                self->setView(fallback);
            }
        });
    }

    // Follows the requested view and its generation, not the submenu. It decides whether the
    // change counts as a switch of view and so gets the fade.
    const QString switchKey = salesViewName(m_view) + u'_' + QString::number(generation);
    const bool switched = switchKey != m_switchKey;
    if (switched || pageKey != m_pageKey || !m_content) {
        // A unit switch builds the shown view again for the new unit: it stays
        // on the tab the person was on.
        const QPointer<QWidget> before = m_keepTabOnRenew && shown == m_shownView ? m_content : nullptr;
        if (m_content) {
            // Out of the window at once: the old content may be the sender
            // of what caused this rebuild, so it goes later.
            m_bodyLayout->removeWidget(m_content);
            m_content->hide();
            m_content->setParent(nullptr);
            m_content->deleteLater();
        }
        // Set before the building, so that a builder that asks the window for title() gets the
        // view being built and not the one just removed.
        m_shownView = shown;
        m_noAccess = noAccess;
        QWidget *built = noAccess ? buildNoAccess() : buildContentFor(shown);
        built->setProperty("pageStorageKey", pageKey);
        built->setParent(m_body);
        m_bodyLayout->addWidget(built, 1);
        built->show();
        // The old content can still be read here, as deleteLater() waits for the event loop.
        // "before" is null unless a unit switch renews the same view, so an ordinary switch
        // carries no tab over.
        TabResetOnActivateMixin::carryTab(before, built);
        m_content = built;
        // The keys are stored after the build. If a builder throws, they keep their old values,
        // still differ from the wanted ones, and the next rebuild() tries again.
        m_switchKey = switchKey;
        m_pageKey = pageKey;
        // A change of submenu inside the operations swaps the content without a fade, and a hidden
        // window has nobody to show one to.
        if (switched && isVisible()) {
            // A cross-fade in of the new view.
            auto *effect = new QGraphicsOpacityEffect(built);
            effect->setOpacity(0.0);
            built->setGraphicsEffect(effect);
            auto *fade = new QPropertyAnimation(effect, "opacity", built);
            fade->setDuration(kSwitchDurationMs);
            fade->setStartValue(0.0);
            fade->setEndValue(1.0);
            // The effect is dropped at the end because a widget that has one is painted through an
            // intermediate image. The animation belongs to the content, so content replaced in the
            // middle of a fade takes it along.
            connect(fade, &QPropertyAnimation::finished, built, [built] { built->setGraphicsEffect(nullptr); });
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
        Q_EMIT contentRebuilt();
    }
    // Runs even when the content was kept, since the preview also depends on a setting that can
    // change without changing either key.
    updateLivePreview();
    updatePlainTopBar();

    // Repairs a submenu a restricted operator may not have. The flag allows one pending correction
    // at a time, and it is cleared before selectSubmenu() because that calls rebuild() again.
    if (accessControlProvider().isRestrictedOperator(currentUser()) && m_submenu != SalesSubmenu::purchase &&
        !m_restrictedCorrectionScheduled) {
        m_restrictedCorrectionScheduled = true;
        QPointer<SalesShellScreen> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->m_restrictedCorrectionScheduled = false;
                self->selectSubmenu(SalesSubmenu::purchase);
            }
        });
    }
    // Lets the location have the last word after each rebuild. This does not go round in circles:
    // syncWithRoute() rebuilds only when the location asks for another view or submenu than the
    // current ones.
    scheduleSync();
}

void SalesShellScreen::updateLivePreview() {
    // The scale-operator view wants the preview whatever the setting says; the operations want it
    // only with access and with the setting on.
    const bool wanted = (m_shownView == SalesView::operations && !m_noAccess &&
                         SalesOperationsWeighing::operacoesExibemPreviewDvr()) ||
                        m_shownView == SalesView::balanceiro;
    if (!wanted) {
        if (m_livePreview) {
            m_livePreview->deleteLater();
            // Cleared at once rather than when the deletion happens, so that a rebuild in between
            // can make a new preview.
            m_livePreview = nullptr;
        }
        return;
    }
    // A running preview is kept through rebuilds, so changing the submenu does not interrupt its
    // streams.
    if (m_livePreview || !m_builders.livePreview) {
        return;
    }
    QWidget *holder = m_builders.livePreview(this);
    if (!holder) {
        return;
    }
    // Kept out of sight: it only keeps the streams open for the line photos.
    holder->setParent(m_body);
    // The holder is not added to the body's layout, so it takes no room from the content, and
    // lower() puts it behind its siblings.
    holder->setFixedSize(1, 1);
    holder->lower();
    m_livePreview = holder;
}

void SalesShellScreen::afterUnitSwitch() {
    // The new unit's controller asks for its data first; the views built
    // next show it as it comes.
    m_noticeShown = false;
    // Goes through the whole start again, so drafts restored for the new unit get their notice
    // too, now that m_noticeShown is reset.
    spawn(start());
    // Covers just the rebuild made inside renewAllViews(). Left on, it would also carry the tab
    // over in later rebuilds that are no unit switch.
    m_keepTabOnRenew = true;
    renewAllViews();
    m_keepTabOnRenew = false;
    spawn(warmCompanyData());
}

// Forces new content without changing the view or the submenu: the raised count changes the switch
// key, and the cleared page key matches no key that rebuild() can make.
void SalesShellScreen::renewAllViews() {
    for (const SalesView view : allSalesViews()) {
        m_generations[view] = viewGeneration(view) + 1;
    }
    // The operations content is keyed by its submenu alone: drop it so it is
    // built again too.
    m_pageKey.clear();
    rebuild();
}

// ---- the location ---------------------------------------------------------------

void SalesShellScreen::scheduleSync() {
    // Several requests in one turn of the event loop end in a single pass, for example a location
    // change together with the rebuild it causes.
    if (m_syncScheduled) {
        return;
    }
    m_syncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, so that a rebuild made by syncWithRoute() can queue one more.
        // That pass finds nothing left to change and the chain ends.
        m_syncScheduled = false;
        syncWithRoute();
    });
}

// Takes the view and submenu from the location, limits them to the user's rights and rebuilds only
// on a difference. It runs from timers, so its exceptions are caught here instead of escaping into
// the event loop.
void SalesShellScreen::syncWithRoute() {
    try {
        const QString location = currentLocation();
        if (location.isEmpty()) {
            return;
        }
        const QUrl url(location);
        const QString path = url.path(QUrl::FullyDecoded);
        SalesView view = salesViewForPath(path);
        // A location without a submenu in its query keeps the current one.
        SalesSubmenu submenu = m_submenu;
        const QUrlQuery query(url);
        if (query.hasQueryItem(kSubmenuQueryKey)) {
            submenu = salesSubmenuFromQueryValue(query.queryItemValue(kSubmenuQueryKey, QUrl::FullyDecoded));
        }
        const std::optional<UserAccount> user = currentUser();
        const std::optional<QString> privilegio = user ? std::optional<QString>(user->privilegio) : std::nullopt;
        // A denied view becomes the operations. Whether the user has those is left to rebuild(),
        // which may show the no-access page instead.
        if (!canAccessSalesView(view, privilegio)) {
            view = SalesView::operations;
        }
        submenu = SalesViewAccess::current().sanitizeSubmenu(submenu, user);
        // Coming from another view, the operations open on the purchases even if the query names
        // another submenu. handleOrderReopen() gets round this by setting m_view before it moves
        // the location.
        if (view != m_view && view == SalesView::operations) {
            submenu = SalesSubmenu::purchase;
        }
        // Kept because m_view is overwritten below, while the check for leaving the materials
        // needs the view that was left.
        const SalesView previous = m_view;
        const bool viewChanged = view != m_view;
        const bool submenuChanged = submenu != m_submenu;
        if (viewChanged || submenuChanged) {
            m_view = view;
            m_submenu = submenu;
            if (viewChanged) {
                // Raised before rebuild(), which reads it for its keys.
                m_generations[view] = viewGeneration(view) + 1;
            }
            rebuild();
            if (submenuChanged) {
                syncDesktopTabWithSubmenu(submenu);
            }
            if (viewChanged) {
                scheduleShellTabReset(view);
            }
        }
        // Runs on every pass, changed or not. That costs little, as the hub is called only when
        // the wanted hold differs from the one in m_hubHeld.
        spawn(sincronizarBalancaHubOperacoes(view));
        if (previous == SalesView::materials && view == SalesView::operations) {
            // Edited materials and prices reach the operation.
            QTimer::singleShot(0, this, [this] { reloadControllerWithForce(); });
        }
    } catch (...) {
    }
}

// Moves the location and leaves m_view alone: the view follows when locationChanged leads to
// syncWithRoute(). A denied view is replaced by the operations first, so the location never names
// it on account of this call.
void SalesShellScreen::setView(SalesView view) {
    const std::optional<QString> privilegio = currentPrivilegio();
    SalesView target = canAccessSalesView(view, privilegio) ? view : SalesView::operations;
    QString route = salesViewRoute(target);
    if (target == SalesView::operations) {
        if (m_view != SalesView::operations) {
            // Set before the route is made from it, so that coming from another view leads to the
            // purchase route.
            m_submenu = SalesSubmenu::purchase;
            QTimer::singleShot(0, this, [this] { reloadControllerWithForce(); });
        }
        const SalesSubmenu submenu = accessControlProvider().isRestrictedOperator(currentUser())
                                         ? SalesSubmenu::purchase
                                         : m_submenu;
        route = salesViewRoute(SalesView::operations, submenu);
    }
    if (currentLocation() == route) {
        return;
    }
    go(route);
}

// The submenu really chosen may differ from the one asked for, since the user's rights are applied
// first. The content is rebuilt before the location moves, so the sync that follows finds the
// submenu already in place.
void SalesShellScreen::selectSubmenu(SalesSubmenu submenu) {
    const SalesSubmenu target = SalesViewAccess::current().sanitizeSubmenu(submenu, currentUser());
    if (target != m_submenu) {
        m_submenu = target;
        rebuild();
        scheduleMaterialFocusForSubmenu(target);
    }
    // Needed even when m_submenu did not change: if the user clicked a tab whose submenu was
    // refused, the bar already stands on it and has to be moved back.
    syncDesktopTabWithSubmenu(target);
    const QString route = salesViewRoute(SalesView::operations, target);
    if (currentLocation() != route) {
        go(route);
    }
}

void SalesShellScreen::syncDesktopTabWithSubmenu(SalesSubmenu submenu) {
    const int index = salesSubmenuTabIndex(submenu);
    if (m_tabController->currentIndex() != index) {
        // The tab follows the shown submenu; this is no choice of the user.
        // The change is still announced: the top bar draws its tabs from it.
        moveTabTo(index);
    }
}

void SalesShellScreen::moveTabTo(int index) {
    // The former value is restored instead of false, so that a move made inside another move does
    // not end the outer one early.
    const bool wasMoving = m_movingTab;
    m_movingTab = true;
    m_tabController->setCurrentIndex(index);
    m_movingTab = wasMoving;
}

void SalesShellScreen::onTabChanged(int index) {
    // setCurrentIndex() emits at once, so moves made by the window arrive here too. Taking them
    // for a choice of the user would call selectSubmenu() and move the location a second time.
    if (m_movingTab) {
        return;
    }
    if (const std::optional<SalesSubmenu> submenu = salesSubmenuForTabIndex(index)) {
        selectSubmenu(*submenu);
    }
}

void SalesShellScreen::scheduleShellTabReset(SalesView view) {
    QPointer<SalesShellScreen> self(this);
    QTimer::singleShot(0, this, [self, view] {
        // Only the operations have submenu tabs to put back; for other views the call has no
        // effect.
        if (!self || view != SalesView::operations) {
            return;
        }
        // Index 0 is the purchase tab, the first one added. When syncWithRoute() has already moved
        // the tab there, nothing is left to do.
        if (self->m_tabController->currentIndex() != 0) {
            // The bar's tabs move with it; the section follows the tab.
            self->moveTabTo(0);
            // moveTabTo() silenced the signal, so the choice is made by hand. The flag is back to
            // its former value by now and lets this call through.
            self->onTabChanged(0);
        }
    });
}

// Applies a submenu named by the location the window was opened with. Without one, or in another
// view than the operations, the submenu stays as it is.
void SalesShellScreen::selectSubmenuFromInitialLocation() {
    try {
        const QUrl url(currentLocation());
        const QUrlQuery query(url);
        if (!query.hasQueryItem(kSubmenuQueryKey)) {
            return;
        }
        const SalesSubmenu submenu =
            salesSubmenuFromQueryValue(query.queryItemValue(kSubmenuQueryKey, QUrl::FullyDecoded));
        if (m_view != SalesView::operations) {
            return;
        }
        selectSubmenu(submenu);
    } catch (...) {
    }
}

void SalesShellScreen::reloadControllerWithForce() { spawn(controller().loadInitialData(true)); }

void SalesShellScreen::onApplicationStateChanged(Qt::ApplicationState state) {
    // Only a change from another state to active counts as a return, so a repeated active state
    // does not load the data again.
    const bool resumed = state == Qt::ApplicationActive && m_appState != Qt::ApplicationActive;
    m_appState = state;
    if (resumed) {
        reloadControllerWithForce();
    }
}

// ---- start, drafts and the hub ------------------------------------------------------

QCoro::Task<> SalesShellScreen::start() {
    QPointer<SalesShellScreen> self(this);
    try {
        auto loading = controller().loadInitialData(false);
        co_await std::move(loading);
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    auto notice = self->showRestoredDraftNoticeIfNeeded();
    co_await std::move(notice);
    if (!self) {
        co_return;
    }
    auto hub = self->sincronizarBalancaHubOperacoes();
    co_await std::move(hub);
}

// coroutine guard: not needed, it touches nothing of the window.
QCoro::Task<> SalesShellScreen::warmCompanyData() {
    // Fills the company caches before the first receipt; failures leave them as they are.
    try {
        // All the calls share one try block: when the profile fails, the header fields, the coupon
        // style and the logo are not fetched either.
        auto profile = CompanyPreferences::getProfile();
        co_await std::move(profile);
        CompanyPreferences::getHeaderFields();
        CompanyPreferences::getCouponStyle();
        auto logo = CompanyPreferences::getLogoBytes();
        co_await std::move(logo);
    } catch (...) {
    }
}

QCoro::Task<> SalesShellScreen::showRestoredDraftNoticeIfNeeded() {
    // At most one notice per loaded unit; afterUnitSwitch() resets the flag.
    if (m_noticeShown) {
        co_return;
    }
    const SalesState state = controller().state();
    // The flag alone is not enough: a restored draft without lines has nothing to tell the user
    // about.
    const bool purchase = state.restoredPurchaseDraft && !state.purchases.isEmpty();
    const bool sale = state.restoredSaleDraft && !state.sales.isEmpty();
    if (!purchase && !sale) {
        co_return;
    }
    // Set before the wait, so that a second start() running meanwhile does not show the notice
    // again.
    m_noticeShown = true;
    QPointer<SalesShellScreen> self(this);
    auto notice = showRestoredDraftRecoveryNotice(this, purchase, sale, static_cast<int>(state.purchases.size()),
                                                  &AppScope::root(), static_cast<int>(state.sales.size()),
                                                  state.purchaseTotal(), state.saleTotal());
    co_await std::move(notice);
    if (!self) {
        co_return;
    }
    // Reached only after the notice has ended with the window still open. If the window closes
    // during the notice, the flags stay set.
    controller().consumeRestoredDraftFlags();
}

// Holds or releases the scale to suit the view. Callers that know the view pass it; the others
// leave it out, and m_view is then read after the wait, so it is the current one.
QCoro::Task<> SalesShellScreen::sincronizarBalancaHubOperacoes(std::optional<SalesView> view) {
    QPointer<SalesShellScreen> self(this);
    auto loading = SalesMobileSpecialPreferences::ensureLoaded();
    co_await std::move(loading);
    if (!self) {
        co_return;
    }
    const SalesView target = view.value_or(self->m_view);
    // Manual entry of quantities needs no live weight, so even the operations do without the hold
    // in that mode.
    const bool wanted = target == SalesView::operations && !self->m_noAccess &&
                        SalesMobileSpecialPreferences::quantityInputMode() != SalesQuantityInputMode::manual;
    // The flag changes before the wait, so overlapping runs hold at most once.
    if (wanted && !self->m_hubHeld) {
        self->m_hubHeld = true;
        auto holding = BalancaPesoAoVivoHub::instancia().reter();
        co_await std::move(holding);
    } else if (!wanted && self->m_hubHeld) {
        // Gives back the single hold when the user leaves the operations, loses access to them or
        // changes to manual entry. The destructor covers a window closed while still holding.
        self->m_hubHeld = false;
        auto releasing = BalancaPesoAoVivoHub::instancia().liberar();
        co_await std::move(releasing);
    }
}

// ---- orders and payees ---------------------------------------------------------------

QCoro::Task<bool> SalesShellScreen::handleOrderReopen(QString orderNumber, QJsonObject order) {
    // The order number and the order are taken by value, so they live in the coroutine and last
    // through the wait.
    QPointer<SalesShellScreen> self(this);
    auto loading = controller().loadOrderForEditing(orderNumber, order);
    const bool loaded = co_await std::move(loading);
    // The result is passed on even if the window has gone: the order is loaded in the controller
    // all the same, and the caller should hear of it.
    if (!loaded || !self) {
        co_return loaded;
    }
    // The load has set the editing flow, which picks the submenu: a sale opens the sales, a
    // partner operation the partner submenu, anything else the purchases.
    const SalesSubmenu submenu = SalesViewAccess::current().sanitizeSubmenu(
        submenuOfFlow(controller().state().editingFlow), self->currentUser());
    // Set directly instead of through setView(), so that the later sync sees no change of view and
    // does not replace the order's submenu with the purchases.
    self->m_view = SalesView::operations;
    self->m_submenu = submenu;
    self->rebuild();
    self->syncDesktopTabWithSubmenu(submenu);
    self->go(salesViewRoute(SalesView::operations, submenu));
    co_return loaded;
}

QCoro::Task<> SalesShellScreen::showPixManagementDialog() {
    PaymentUserManagementScreen::Options options;
    options.title = kPayeesTitle;
    auto opening = PaymentUserManagementScreen::openOver(this, std::move(options));
    co_await std::move(opening);
}

void SalesShellScreen::showMessage(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

// ---- keyboard -------------------------------------------------------------------

void SalesShellScreen::registerOperationShortcuts(std::function<void()> selectCounterparty,
                                                  std::function<void()> selectDvrPerfil, QObject *owner) {
    m_selectCounterparty = std::move(selectCounterparty);
    m_selectDvrPerfil = std::move(selectDvrPerfil);
    m_shortcutOwner = owner;
    // Remembers whether an owner was given, because the owner pointer alone is null both for
    // callbacks without an owner and for those whose owner has been destroyed. Only the latter
    // must no longer run.
    m_shortcutsOwned = owner != nullptr;
}

void SalesShellScreen::registerMaterialFocusCallback(std::function<void()> callback, QObject *owner) {
    // There is one callback at a time: each registration replaces the last one, so a newly built
    // section takes the focus over from the one before it.
    m_materialFocus = std::move(callback);
    m_materialFocusOwner = owner;
    m_materialFocusOwned = owner != nullptr;
}

void SalesShellScreen::scheduleMaterialFocusForSubmenu(SalesSubmenu submenu) {
    if (submenu == SalesSubmenu::partner) {
        return;
    }
    QPointer<SalesShellScreen> self(this);
    // Put off until the rebuild is over. The callback is looked up when the timer fires, so one
    // registered in the meantime is the one that runs.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_materialFocus || (self->m_materialFocusOwned && !self->m_materialFocusOwner)) {
            return;
        }
        // Called through a copy, because the callback may register another and so destroy the
        // stored function while it is running.
        const std::function<void()> focus = self->m_materialFocus;
        focus();
    });
}

bool SalesShellScreen::belongsToThisWindow(const QWidget *widget) const {
    const QWidget *mine = window();
    // Climbs from top-level window to top-level window. For a suggestion list of a field here, the
    // first is the pop-up and the next, through its parent, is this window: true. A dialog is no
    // pop-up, so a key in it gives false even when this window is its parent.
    for (const QWidget *top = widget ? widget->window() : nullptr; top;) {
        if (top == mine) {
            return true;
        }
        // Pop-ups (suggestion lists, menus) opened from the window count as it.
        if (!(top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip) || !top->parentWidget()) {
            return false;
        }
        top = top->parentWidget()->window();
    }
    return false;
}

bool SalesShellScreen::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        handleKey(watched, static_cast<const QKeyEvent *>(event));
    }
    // The keys always go on to the focused element.
    return QWidget::eventFilter(watched, event);
}

bool SalesShellScreen::handleKey(QObject *watched, const QKeyEvent *event) {
    // The application's filter also sees keys sent to objects that are no widgets, such as the
    // native window object, and the cast below is valid for widgets alone.
    if (!watched->isWidgetType() || !isVisible()) {
        return false;
    }
    const auto *receiver = static_cast<const QWidget *>(watched);
    // A key is delivered to the focused element first and then to its parents:
    // only its first delivery counts.
    const QWidget *focus = QApplication::focusWidget();
    // With nothing focused, the key goes to the window itself, which then counts as the first
    // receiver.
    const QWidget *first = focus ? focus : receiver->window();
    if (receiver != first || !belongsToThisWindow(receiver)) {
        return false;
    }
    // Nothing acts under a modal dialog.
    if (QApplication::activeModalWidget()) {
        return false;
    }
    // The counterparty and camera keys belong to the operations; another view
    // (the truck weighing takes F1 for itself) never sees them fire.
    const bool operacoes = m_shownView == SalesView::operations && !m_noAccess;
    switch (event->key()) {
    case Qt::Key_F1:
        // Runs when the callback was registered without an owner or its owner is still alive. The
        // callback is copied first, as it may lead to a new registration while it runs.
        if (operacoes && m_selectCounterparty && !(m_shortcutsOwned && !m_shortcutOwner)) {
            const std::function<void()> select = m_selectCounterparty;
            select();
            return true;
        }
        return false;
    case Qt::Key_F2:
        if (operacoes && m_selectDvrPerfil && !(m_shortcutsOwned && !m_shortcutOwner)) {
            const std::function<void()> select = m_selectDvrPerfil;
            select();
            return true;
        }
        return false;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (keepsArrowKeys(focus)) {
            return false;
        }
        scrollCurrentView(event->key() == Qt::Key_Down ? kArrowScrollStep : -kArrowScrollStep);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // The page keys give way to text entry alone, unlike the arrows, which are also left to
        // lists, tables and every combo box.
        if (isTextField(focus)) {
            return false;
        }
        scrollCurrentView(event->key() == Qt::Key_PageDown ? kPageScrollStep : -kPageScrollStep);
        return true;
    default:
        return false;
    }
}

QAbstractScrollArea *SalesShellScreen::primaryScrollArea() const {
    if (!m_content) {
        return nullptr;
    }
    // A content may name its primary scrollable; otherwise the one outermost
    // visible scrollable, when there is exactly one.
    QList<QAbstractScrollArea *> outer;
    for (QAbstractScrollArea *area : m_content->findChildren<QAbstractScrollArea *>()) {
        // A named area wins at once. The test comes before the ones for visibility and nesting, so
        // neither can rule it out.
        if (area->property("primaryScroll").toBool()) {
            return area;
        }
        if (!area->isVisible()) {
            continue;
        }
        bool nested = false;
        // The climb stops below the content itself, so an area inside a content that is a scroll
        // area is not counted as nested for that reason.
        for (QWidget *p = area->parentWidget(); p && p != m_content; p = p->parentWidget()) {
            if (qobject_cast<QAbstractScrollArea *>(p)) {
                nested = true;
                break;
            }
        }
        if (!nested) {
            outer.append(area);
        }
    }
    if (auto *self = qobject_cast<QAbstractScrollArea *>(m_content.data()); self && outer.isEmpty()) {
        return self;
    }
    // Two areas side by side give null, and the keys then scroll nothing instead of picking one of
    // them by chance.
    return outer.size() == 1 ? outer.first() : nullptr;
}

void SalesShellScreen::scrollCurrentView(int delta) {
    QAbstractScrollArea *area = primaryScrollArea();
    if (!area) {
        return;
    }
    QScrollBar *bar = area->verticalScrollBar();
    // Kept within the bar's range: at 480 of 500, a step of 100 ends at 500. It counts from where
    // the bar is now, so a key pressed again during a scroll, at 40 on the way from 0 to 100, aims
    // at 140 and not 200.
    const int target = qBound(bar->minimum(), bar->value() + delta, bar->maximum());
    if (m_scrollAnimation) {
        // Two animations running on the same bar would pull it to different targets.
        m_scrollAnimation->stop();
    }
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(kScrollDurationMs);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    m_scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> SalesShellScreen::handleSelectDvrPerfilShortcut() {
    // The camera profile belongs to the operations, so the check is made here too for callers
    // other than the key handler.
    if (m_view != SalesView::operations) {
        co_return;
    }
    QPointer<SalesShellScreen> self(this);
    auto checking = SalesOperationsWeighing::deveCapturarImagensDvr();
    const bool captures = co_await std::move(checking);
    if (!self) {
        co_return;
    }
    // Asked before the profiles are loaded: with photos off, a profile would have no use, and the
    // user is told so instead of being shown a list.
    if (!captures) {
        self->showMessage(kDvrPhotosOffMessage);
        co_return;
    }
    auto loading = BalancaDvrPerfisPreferences::ensureLoaded();
    co_await std::move(loading);
    if (!self) {
        co_return;
    }
    // Checked after the loading, since before it an empty list could simply mean that nothing had
    // been read yet.
    if (BalancaDvrPerfisPreferences::perfis().isEmpty()) {
        self->showMessage(kNoDvrProfilesMessage);
        co_return;
    }
    auto picking = showBalancaDvrPerfilPickerDialog(self.data());
    const std::optional<BalancaDvrPerfil> perfil = co_await std::move(picking);
    // No profile means that none was picked; the session then keeps the one it had and no message
    // appears.
    if (!self || !perfil) {
        co_return;
    }
    BalancaDvrOperacaoSessao::selecionarPerfil(perfil->id);
    // For a profile named "Entrada" with channels 1 and 2 the text reads "Perfil DVR: Entrada
    // (canal 1 + 2)".
    self->showMessage(u"Perfil DVR: "_s + perfil->nome + u" (canal "_s + QString::number(perfil->canal1) +
                      u" + "_s + QString::number(perfil->canal2) + u')');
}

}  // namespace qv
