/*
 * Lays out the window's top bar and the small status widgets it carries. The bar drops and
 * rebuilds its whole contents when the session, the theme, the unit or its own context changes, so
 * the builders read the present state and have no old widgets to patch. The status icon, version
 * badge and update action draw themselves once when made and again on each change of the update
 * manager. The root layout, the colour animation and the drawer stay across rebuilds, and logout()
 * works from copies and guarded pointers because it suspends.
 */
#include "presentation/features/sales/widgets/sales_window_top_bar.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "presentation/features/sales/widgets/sales_window_drawer.h"
#include "presentation/shell/drawer_entry_tile.h"
#include "presentation/shell/unidade_atual_selector.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "services/update/update_manager.h"
#include "utils/access/access_control.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qv {
namespace {

// The name carries the alpha as "#AARRGGBB"; a plain "#RRGGBB" would lose the translucency that
// withOpacity() gives some of these colours.
QString barColorName(const QColor &color) { return color.name(QColor::HexArgb); }

UpdateManager &topBarUpdates() { return AppScope::root().get<UpdateManager>(); }

// Mixes each channel linearly: an amount of 0 gives the base and 1 the tint. With 0.16, a channel
// of 0.2 in the base and 0.6 in the tint becomes 0.2 * 0.84 + 0.6 * 0.16 = 0.264. Alpha is not
// mixed, and the result is opaque.
QColor blendTopBar(const QColor &base, const QColor &tint, qreal amount) {
    return QColor::fromRgbF(base.redF() * (1 - amount) + tint.redF() * amount,
                            base.greenF() * (1 - amount) + tint.greenF() * amount,
                            base.blueF() * (1 - amount) + tint.blueF() * amount);
}

QFont topBarFont(QFont font, int pixels, QFont::Weight weight) {
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

}  // namespace

// Cuts the build part from the first plus sign on: "1.4.2+37" becomes "1.4.2". A blank version, or
// one with nothing before the plus, gives "-", so the badge has something to show after its
// prefix.
QString displayVersionShort(const QString &version) {
    QString text = version.trimmed();
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        text = text.left(plus).trimmed();
    }
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Needs both an authenticated state and an account in it; otherwise it gives no value. The account
// is returned as a copy, so callers don't hold a reference into the controller's state.
std::optional<UserAccount> salesWindowSignedInUser() {
    const AuthState &state = AppScope::root().get<AuthController>().state();
    if (!state.isAuthenticated() || !state.user) {
        return std::nullopt;
    }
    return state.user;
}

// A missing full name and one made only of spaces count the same, and both fall back to the
// display name.
QString salesWindowUserName(const UserAccount &user) {
    const QString full = user.fullName ? user.fullName->trimmed() : QString();
    return full.isEmpty() ? user.displayName() : full;
}

// ---- the connection ----------------------------------------------------------

SalesServerStatusIcon::SalesServerStatusIcon(QWidget *parent) : QLabel(parent) {
    setObjectName(QStringLiteral("serverStatusIcon"));
    setFixedSize(24, 24);
    // The notifier only tells of later changes, so the present status has to be drawn by hand
    // here.
    render(topBarUpdates().status());
    connect(&topBarUpdates().statusNotifier(), &NotifierBase::changed, this, [this] { render(topBarUpdates().status()); });
}

void SalesServerStatusIcon::render(const UpdateUiState &status) {
    // This asks whether the state is known at all, not whether the server is offline. It must come
    // before the dereference in the next branch, which would be undefined on an empty optional.
    if (!status.serverOnline) {
        m_glyph = QuarvGlyph::cloudQueue;
        m_color = AppColors::current().outline;
        setToolTip(kUnknownTooltip);
    } else if (*status.serverOnline) {
        m_glyph = QuarvGlyph::cloudDone;
        m_color = QColor::fromRgba(kOnline);
        setToolTip(kOnlineTooltip);
    } else {
        m_glyph = QuarvGlyph::cloudOff;
        m_color = QColor::fromRgba(kOffline);
        setToolTip(kOfflineTooltip);
    }
    // The colour is baked into the pixmap, so a new theme reaches the icon only through another
    // render or through the new icon made when the bar is rebuilt.
    setPixmap(QuarvIcon(m_glyph).pixmap(22, m_color, devicePixelRatioF()));
}

// ---- the version ---------------------------------------------------------------

SalesVersionBadge::SalesVersionBadge(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("versionBadge"));
    setAttribute(Qt::WA_StyledBackground);
    const AppColors &colors = AppColors::current();
    // A palette without a valid outlineVariant falls back to outline. The selector names the
    // object, which keeps the border off the label inside.
    setStyleSheet(QStringLiteral("QWidget#versionBadge { border: 1px solid %1; border-radius: 12px; }")
                      .arg(barColorName(colors.outlineVariant.isValid() ? colors.outlineVariant : colors.outline)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 3, 10, 3);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(QStringLiteral("versionBadgeLabel"));
    m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(barColorName(colors.onSurface)));
    row->addWidget(m_label);
    render(topBarUpdates().status());
    connect(&topBarUpdates().statusNotifier(), &NotifierBase::changed, this, [this] { render(topBarUpdates().status()); });
}

QString SalesVersionBadge::text() const { return m_label->text(); }

void SalesVersionBadge::render(const UpdateUiState &status) {
    m_label->setText(kPrefix + displayVersionShort(status.currentVersion));
}

// ---- the update action -----------------------------------------------------------

SalesUpdateAction::SalesUpdateAction(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("updateAction"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("updateActionButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own. Its content is a layout of child widgets, which lets the
    // progress ring take the place of the icon beside the label.
    auto *inner = new QHBoxLayout(m_button);
    inner->setContentsMargins(12, 4, 14, 4);
    inner->setSpacing(6);
    m_icon = new QLabel(m_button);
    m_icon->setFixedSize(18, 18);
    inner->addWidget(m_icon);
    m_spinner = new QuarvProgressRing(16, {}, m_button);
    inner->addWidget(m_spinner);
    m_label = new QLabel(m_button);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(QStringLiteral("updateActionLabel"));
    inner->addWidget(m_label);
    for (QWidget *child : {static_cast<QWidget *>(m_icon), static_cast<QWidget *>(m_spinner),
                           static_cast<QWidget *>(m_label)}) {
        // The children cover most of the button, so they let mouse events through; otherwise a
        // click on the label or icon would have to find its own way to the button.
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    column->addWidget(m_button, 0, Qt::AlignRight);
    connect(m_button, &QPushButton::clicked, this, [this] { press(); });

    m_countdown = new QLabel(this);
    m_countdown->setObjectName(QStringLiteral("updateCountdown"));
    m_countdown->setTextFormat(Qt::PlainText);
    m_countdown->setAlignment(Qt::AlignCenter);
    m_countdown->setFixedWidth(kCountdownWidth);
    m_countdown->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; border-radius: 6px;"
                                              " padding: 4px;")
                                   .arg(barColorName(QColor::fromRgba(kRed))));
    column->addWidget(m_countdown, 0, Qt::AlignRight);

    render(topBarUpdates().status());
    connect(&topBarUpdates().statusNotifier(), &NotifierBase::changed, this, [this] { render(topBarUpdates().status()); });
}

// Critical counts only together with a ready update: a status flagged critical with nothing ready
// is still upToDate.
SalesUpdateAction::Kind SalesUpdateAction::kindOf(const UpdateUiState &status) {
    if (status.hasReadyUpdate) {
        return status.isCriticalUpdate ? Kind::critical : Kind::ready;
    }
    return Kind::upToDate;
}

// Gives an empty text, which render() takes as the order to hide the label, unless the update is
// ready and critical, the countdown is active and its seconds are set and above zero. With 30
// seconds left the text is the prefix followed by "30s"; at 0 it is empty.
QString SalesUpdateAction::countdownText(const UpdateUiState &status) {
    if (kindOf(status) != Kind::critical || !status.isCriticalCountdownActive || !status.criticalCountdownSeconds ||
        *status.criticalCountdownSeconds <= 0) {
        return {};
    }
    return kCountdownPrefix + QString::number(*status.criticalCountdownSeconds) + QStringLiteral("s");
}

QString SalesUpdateAction::label() const { return m_label->text(); }

// isHidden() tells whether the ring itself was hidden. isVisible() would also be false while a
// parent is not on screen, and so would give a wrong answer before the window is shown.
bool SalesUpdateAction::showsSpinner() const { return !m_spinner->isHidden(); }

QString SalesUpdateAction::shownCountdown() const { return m_countdown->isHidden() ? QString() : m_countdown->text(); }

// Redraws the whole action from one status: the kind sets label, glyph and colours, and a running
// check is laid over it. While checking, the ring replaces the icon and the button is disabled,
// but label and colour still follow the kind.
void SalesUpdateAction::render(const UpdateUiState &status) {
    QColor background;
    QColor foreground;
    switch (kindOf(status)) {
    case Kind::critical:
        m_label->setText(kCriticalLabel);
        m_glyph = QuarvGlyph::errorOutline;
        background = QColor::fromRgba(kRed);
        foreground = Qt::white;
        break;
    case Kind::ready:
        m_label->setText(kReadyLabel);
        m_glyph = QuarvGlyph::systemUpdate;
        background = QColor::fromRgba(kAmber);
        foreground = Qt::black;
        break;
    case Kind::upToDate:
        m_label->setText(kUpToDateLabel);
        m_glyph = QuarvGlyph::checkCircle;
        background = QColor::fromRgba(kGreen);
        foreground = Qt::white;
        break;
    }
    // Kept for press(), which picks its call by the status last drawn and so does what the label
    // offered.
    m_hasReady = status.hasReadyUpdate;
    m_icon->setPixmap(QuarvIcon(m_glyph).pixmap(18, foreground, devicePixelRatioF()));
    m_icon->setVisible(!status.isChecking);
    m_spinner->setColor(foreground);
    m_spinner->setVisible(status.isChecking);
    m_button->setEnabled(!status.isChecking);
    m_label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(barColorName(foreground)));
    m_button->setStyleSheet(QStringLiteral("QPushButton#updateActionButton { background: %1; border: none;"
                                           " border-radius: 16px; }"
                                           " QPushButton#updateActionButton:disabled { background: %2; }")
                                .arg(barColorName(background), barColorName(withOpacity(background, 0.6))));
    // A push button computes its size from its own text and icon, both empty here, so the size of
    // the inner layout is forced on it. It comes after the label and the ring are set because they
    // decide that size. The height is at least 32: a hint of 120 by 26 becomes 120 by 32.
    m_button->setMinimumSize(m_button->layout()->sizeHint().expandedTo(QSize(0, 32)));

    const QString countdown = countdownText(status);
    m_countdown->setText(countdown);
    m_countdown->setVisible(!countdown.isEmpty());
}

// Ignores calls made while the button is disabled, as it is during a check, so a direct call can't
// start a second run. Otherwise it applies the ready update or, with none ready, asks for a check
// that applies what it finds.
void SalesUpdateAction::press() {
    if (!m_button->isEnabled()) {
        return;
    }
    // The updater reports its own failures; nothing here waits for it.
    const QPointer<QObject> context(this);
    if (m_hasReady) {
        spawn(topBarUpdates().applyReadyUpdate(context));
    } else {
        spawn(topBarUpdates().checkAndApplyNow(context));
    }
}

// ---- the bar ---------------------------------------------------------------------

SalesWindowTopBar::SalesWindowTopBar(SalesWindowBarContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("salesWindowTopBar"));
    setAttribute(Qt::WA_StyledBackground);
    // The Maximum policy keeps the bar from growing above the height its contents ask for, so
    // spare height goes to the rest of the window.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kColorAnimationMs);
    // Each step of the animation writes a whole style sheet with the colour in between. The
    // animation and the root layout must exist before buildContents(), which uses both.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        setStyleSheet(QStringLiteral("QWidget#salesWindowTopBar { background: %1; }")
                          .arg(barColorName(value.value<QColor>())));
    });

    buildContents();

    // These sources feed the title, the rights, the colours and the unit parts of the bar. All of
    // them lead to a full rebuild, as any of them can change which widgets exist.
    connect(&AppScope::root().get<AuthController>(), &NotifierBase::changed, this, &SalesWindowTopBar::rebuild);
    connect(&themeControllerProvider(), &NotifierBase::changed, this, &SalesWindowTopBar::rebuild);
    connect(&AppliedTheme::instance(), &AppliedTheme::themeChanged, this, &SalesWindowTopBar::rebuild);
    connect(&AppScope::root().get<OrganizacaoContextoController>(), &NotifierBase::changed, this,
            &SalesWindowTopBar::rebuild);
}

// The pointer is guarded, so if the window has already destroyed the drawer this deletes null,
// which does nothing.
SalesWindowTopBar::~SalesWindowTopBar() {
    // The drawer covers the window, not the bar: it goes with the bar.
    delete m_drawer.data();
}

void SalesWindowTopBar::setContext(SalesWindowBarContext context) {
    m_context = std::move(context);
    rebuild();
}

// Swaps the contents for new ones and keeps the bar itself, with its root layout and animation.
// The old widgets leave the layout at once but are deleted later, from the event loop.
void SalesWindowTopBar::rebuild() {
    if (m_contents) {
        // The old contents may hold the sender of what caused the rebuild.
        m_contents->hide();
        layout()->removeWidget(m_contents);
        m_contents->deleteLater();
        m_contents = nullptr;
    }
    // Both pointed into the old contents. m_tabs must be cleared because buildContents() sets it
    // only in the operations view with an unrestricted user.
    m_title = nullptr;
    m_tabs = nullptr;
    buildContents();
}

QString SalesWindowTopBar::titleText() const { return m_title ? m_title->text() : QString(); }

// Makes the colour the new target and fades to it from the previous target. It is set directly
// when no fade is asked for, on the first call, when there is no valid previous colour, and when
// the colour stays the same, as in most rebuilds that don't touch the theme or the skin.
void SalesWindowTopBar::applySurface(const QColor &color, bool animate) {
    const QColor from = m_surface;
    m_surface = color;
    // A fade still running is stopped first; its later steps would otherwise overwrite the colour
    // set below.
    m_animation->stop();
    if (animate && from.isValid() && from != color) {
        m_animation->setStartValue(from);
        m_animation->setEndValue(color);
        m_animation->start();
        return;
    }
    setStyleSheet(QStringLiteral("QWidget#salesWindowTopBar { background: %1; }").arg(barColorName(color)));
}

// Stacks up to four rows: the branch banner, the main row, the consolidated banner and the tabs.
// The user, the rights and the unit are read once at the top, so the rows of one build agree with
// each other.
void SalesWindowTopBar::buildContents() {
    const AppColors &colors = AppColors::current();
    AccessControl &rights = accessControlProvider();
    const std::optional<UserAccount> user = salesWindowSignedInUser();
    const bool operations = m_context.operationsView;
    // With nobody signed in this is false, so such a bar gets the ordinary title and tabs.
    const bool restricted = user && rights.isRestrictedOperator(user);
    const bool filial = AppScope::root().get<OrganizacaoContextoController>().filialOperationalSkinActive();
    const QColor teal = QColor::fromRgba(kFilialTeal);

    applySurface(filial ? blendTopBar(colors.surface, teal, 0.16) : colors.surface, true);

    m_contents = new QWidget(this);
    m_contents->setObjectName(QStringLiteral("salesWindowTopBarContents"));
    auto *column = new QVBoxLayout(m_contents);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);

    if (filial) {
        auto *banner = new QWidget(m_contents);
        banner->setObjectName(QStringLiteral("filialBanner"));
        banner->setAttribute(Qt::WA_StyledBackground);
        banner->setStyleSheet(QStringLiteral("QWidget#filialBanner { background: %1; border: 1px solid %2;"
                                             " border-radius: 8px; }")
                                  .arg(barColorName(withOpacity(teal, 0.10)), barColorName(teal)));
        auto *row = new QHBoxLayout(banner);
        row->setContentsMargins(10, 4, 10, 4);
        row->setSpacing(8);
        auto *icon = new QLabel(banner);
        icon->setPixmap(QuarvIcon(QuarvGlyph::store).pixmap(16, teal, devicePixelRatioF()));
        row->addWidget(icon);
        auto *text = new QLabel(kFilialBannerText, banner);
        text->setObjectName(QStringLiteral("filialBannerText"));
        text->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; border: none;").arg(barColorName(teal)));
        row->addWidget(text, 1);
        column->addWidget(banner);
    }

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new DesktopDrawerMenuButton(m_contents), 0, Qt::AlignVCenter);
    // A restricted operator gets the fixed title "Compra" in the operations view, in step with the
    // tabs left out further down; other users see the title of the context.
    const QString title = operations && restricted ? QStringLiteral("Compra") : m_context.title;
    if (operations) {
        // In the operations view the stretches on both sides share the spare width and hold the
        // live weight midway between the title and the user group. Elsewhere the title itself
        // takes the spare width and is elided when there is too little.
        m_title = new QLabel(title, m_contents);
        m_title->setTextFormat(Qt::PlainText);
        row->addWidget(m_title, 0, Qt::AlignVCenter);
        row->addStretch(1);
        auto *weight = new BalancaPesoBarraTitulo(40, m_contents);
        weight->setObjectName(QStringLiteral("topBarLiveWeight"));
        row->addWidget(weight, 0, Qt::AlignVCenter);
        row->addStretch(1);
    } else {
        m_title = new ElidedLabel(title, m_contents);
        row->addWidget(m_title, 1, Qt::AlignVCenter);
    }
    m_title->setObjectName(QStringLiteral("topBarTitle"));
    m_title->setFont(topBarFont(m_title->font(), 20, QFont::Medium));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(barColorName(colors.onSurface)));
    if (user) {
        row->addWidget(buildUserGroup(*user, operations), 0, Qt::AlignVCenter);
    }
    column->addLayout(row);

    if (OrganizacaoUnidadePreferences::isConsolidado()) {
        column->addWidget(new UnidadeConsolidadoBanner(m_contents));
    }

    if (operations && !restricted) {
        m_tabs = new QTabBar(m_contents);
        m_tabs->setObjectName(QStringLiteral("topBarSubmenuTabs"));
        m_tabs->setExpanding(false);
        m_tabs->setUsesScrollButtons(true);
        m_tabs->setDrawBase(false);
        m_tabs->addTab(QStringLiteral("Compra"));
        m_tabs->addTab(QStringLiteral("Venda"));
        m_tabs->addTab(QStringLiteral("Sócio"));
        // The controller belongs to the context and may go before the bar, so it is held by a
        // guarded pointer. Without one the tabs are still drawn but drive nothing.
        const QPointer<QTabBar> controller = m_context.tabController;
        if (controller) {
            // The controller may have more tabs than the three here, so its index is clamped: 5
            // selects the last tab, and -1, meaning no current tab, selects the first.
            m_tabs->setCurrentIndex(qBound(0, controller->currentIndex(), 2));
            QTabBar *tabs = m_tabs;
            // The tab bar is the receiver, so the connection ends when a rebuild deletes it, and
            // the raw pointer in the lambda is not used after that. Unlike the start value, a
            // later index outside the three tabs is ignored and leaves the selection as it was.
            connect(controller, &QTabBar::currentChanged, tabs, [tabs](int index) {
                if (index >= 0 && index < tabs->count()) {
                    tabs->setCurrentIndex(index);
                }
            });
            // The window's controller maps the tab to its submenu.
            connect(m_tabs, &QTabBar::tabBarClicked, controller, [controller](int index) {
                // Qt reports -1 for a click beside the tabs. Listening to clicks instead of
                // currentChanged keeps the two from echoing each other, since moving the tabs from
                // code emits no click.
                if (controller && index >= 0) {
                    controller->setCurrentIndex(index);
                }
            });
        }
        auto *tabsRow = new QHBoxLayout;
        tabsRow->addWidget(m_tabs, 0, Qt::AlignLeft);
        tabsRow->addStretch(1);
        column->addLayout(tabsRow);
    }

    // The cast relies on the constructor having installed a QVBoxLayout as the bar's layout.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_contents);
}

// Builds the right end of the main row. The group is a child of m_contents, so that must exist
// before the call, and the group goes away with it on a rebuild.
QWidget *SalesWindowTopBar::buildUserGroup(const UserAccount &user, bool operationsView) {
    const AppColors &colors = AppColors::current();
    auto *group = new QWidget(m_contents);
    group->setObjectName(QStringLiteral("topBarUserGroup"));
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    // Changing the unit may rebuild or destroy the bar before the callback runs, hence the guarded
    // pointer. The hook is read from the context at that moment, so one given by setContext() in
    // the meantime is the one used.
    QPointer<SalesWindowTopBar> self(this);
    row->addWidget(new UnidadeAtualSelector(
        [self](const OrganizacaoContexto &) {
            // The window may have gone while the unit was being changed.
            if (!self || !self->m_context.onUnitChanged) {
                return;
            }
            // Queued so that the hook runs after the selector's callback has returned. The parent,
            // where there is one, is the context, so the call still happens if only the bar is
            // deleted in between.
            QTimer::singleShot(0, self->parentWidget() ? self->parentWidget() : self.data(),
                               self->m_context.onUnitChanged);
        },
        group));

    const std::optional<QString> code = AuthPreferences::resolveTenantDisplayCode();
    if (code && !code->trimmed().isEmpty()) {
        row->addWidget(buildTenantCodeChip(AuthPreferences::formatTenantDisplayLabel(*code), colors, group));
    } else {
        row->addSpacing(4);
    }

    if (operationsView) {
        row->addWidget(new SalesServerStatusIcon(group));
        row->addWidget(new SalesVersionBadge(group));
        row->addWidget(new SalesUpdateAction(group));
    }
    row->addWidget(new NotificationBell(group));

    auto *person = new QLabel(group);
    person->setPixmap(QuarvIcon(QuarvGlyph::person).pixmap(20, colors.onSurfaceVariant, devicePixelRatioF()));
    row->addWidget(person);

    const QString name = salesWindowUserName(user);
    auto *nameLabel = new QLabel(group);
    nameLabel->setObjectName(QStringLiteral("topBarUserName"));
    nameLabel->setTextFormat(Qt::RichText);
    // The label's text is markup, so the bare name and login are also kept as properties, where
    // they can be read without parsing it.
    nameLabel->setProperty("userName", name);
    nameLabel->setProperty("login", user.usuarioLogin);
    // Name and login are escaped because the label takes rich text: "A & B" would otherwise be
    // read as markup. The four values go through a single arg() call, which replaces them in one
    // pass, so a name containing "%4" is left as it is.
    nameLabel->setText(QStringLiteral("<span style=\"color:%1; font-weight:500;\">%2</span>"
                                      " <sup style=\"color:%3; font-size:10px; font-weight:600;\">%4</sup>")
                           .arg(colors.onSurface.name(), name.toHtmlEscaped(),
                                barColorName(withOpacity(colors.onSurface, 0.8)), user.usuarioLogin.toHtmlEscaped()));
    nameLabel->setToolTip(kProfilePrefix + user.privilegio);
    row->addWidget(nameLabel);

    auto *logoutButton = new QToolButton(group);
    logoutButton->setObjectName(QStringLiteral("topBarLogout"));
    logoutButton->setToolTip(kLogoutTooltip);
    logoutButton->setAutoRaise(true);
    logoutButton->setCursor(Qt::PointingHandCursor);
    logoutButton->setIconSize(QSize(22, 22));
    logoutButton->setIcon(QuarvIcon(QuarvGlyph::logout).toQIcon(22, colors.onSurfaceVariant));
    connect(logoutButton, &QToolButton::clicked, this, [this] { spawn(logout()); });
    row->addWidget(logoutButton);
    return group;
}

// Asks about unsaved edits, ends the session and then goes to "/". The hook and the pointers it
// needs are taken into locals before the first suspension, because the bar may be gone when the
// coroutine resumes.
QCoro::Task<> SalesWindowTopBar::logout() {
    closeDrawer();
    QPointer<AuthController> auth(&AppScope::root().get<AuthController>());
    const std::function<void(QString)> go = m_context.go;
    // The bar itself may be rebuilt by the end of the session; what counts is
    // whether the window that holds it is still there.
    QObject *mountedIn = parentWidget() ? static_cast<QObject *>(parentWidget()) : this;
    // Unsaved edits of the window's pages are asked about first.
    QList<QPointer<QWidget>> pages;
    pages.append(window());
    const std::optional<bool> leaving =
        co_await guarded(mountedIn, QuarvUnsavedPopScope::confirmLeavingUnder(std::move(pages)));
    // No answer at all is treated like a refusal: the session and the route stay as they are.
    if (!leaving || !*leaving) {
        co_return;
    }
    bool mounted = true;
    // The controller is checked only now, after the question, as it may have gone while the dialog
    // was open. Without it there is no session to end and the route change still follows.
    if (auth) {
        mounted = co_await guarded(mountedIn, auth->logout());
    }
    // The route changes only if the holder outlived the logout; the local copy of the hook is
    // used, not m_context.
    if (mounted && go) {
        go(QStringLiteral("/"));
    }
}

// ---- the drawer ------------------------------------------------------------------

void SalesWindowTopBar::openDrawer() {
    QWidget *host = window();
    // The drawer is made on first use and kept. If the bar has since moved to another window, the
    // old drawer covers the wrong one and is replaced.
    if (!m_drawer || m_drawer->parentWidget() != host) {
        delete m_drawer.data();
        m_drawer = new SalesWindowDrawer(m_context, host);
    }
    m_drawer->open();
}

void SalesWindowTopBar::closeDrawer() {
    // Only hides the drawer, which stays ready for the next openDrawer(); with no drawer made yet
    // there is nothing to do.
    if (m_drawer) {
        m_drawer->dismiss();
    }
}

bool SalesWindowTopBar::isDrawerOpen() const { return m_drawer && m_drawer->isOpen(); }

}  // namespace qv
