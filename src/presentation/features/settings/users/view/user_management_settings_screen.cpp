/*
 * Draws the user list and runs the actions on it. render() maps the controller's state onto the
 * widgets and runs on each change of the controller or of the login; rows are rebuilt only when
 * the users differ from those shown. A row's button starts openActionMenu, which passes the choice
 * to handleAction and on to the editor page, the password dialog or the removal steps. Where a
 * flow uses the screen again after a wait, that wait goes through guarded, whose empty outcome
 * ends the flow.
 */
#include "presentation/features/settings/users/view/user_management_settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/users/controller/user_management_controller.h"
#include "presentation/features/settings/users/controller/user_privileges.h"
#include "presentation/features/settings/users/view/user_editor_page.h"
#include "presentation/features/settings/users/widgets/password_dialog_content.h"
#include "presentation/features/settings/users/widgets/user_form_dialog.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"
#include "utils/access/access_control.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kNewUser = u"Novo usuário"_s;
const QString kMasterOnly = u"Somente usuários Master podem criar ou editar."_s;
const QString kManagerCannotRemoveMaster = u"Gerente não pode excluir usuário Master."_s;
const QString kPasswordRequired = u"A senha é obrigatória para remover."_s;
const QString kRemoved = u"Usuário removido."_s;
const QString kPasswordUpdated = u"Senha atualizada."_s;
const QString kEmpty = u"Nenhum usuário cadastrado. Utilize o botão \"Novo usuário\" para adicionar."_s;

// These ids go into the menu items and come back as the choice, which openActionMenu compares with
// the same constants. They must stay distinct.
const QString kActionEdit = u"edit"_s;
const QString kActionReset = u"resetPassword"_s;
const QString kActionRemove = u"remove"_s;

// The style rule selects by object name, so the fill and the round corners apply to the card and
// not to the widgets inside it. HexArgb keeps the alpha of the colour: opaque black is written
// #ff000000.
QWidget *card(const QString &name, const QColor &fill, QWidget *parent) {
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(u"#%1 { background: %2; border-radius: 12px; }"_s.arg(name, fill.name(QColor::HexArgb)));
    return w;
}

// The round avatar of a row: the login's first character.
class Avatar : public QWidget {
public:
    Avatar(QString letter, QWidget *parent) : QWidget(parent), m_letter(std::move(letter)) { setFixedSize(40, 40); }
    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent *) override {
        // Read at each paint, whereas the label colours of a row are fixed when the row is built.
        const AppColors &colors = AppColors::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.primaryContainer);
        p.drawEllipse(rect());
        QFont f = font();
        f.setPixelSize(17);
        f.setBold(true);
        p.setFont(f);
        p.setPen(colors.onPrimaryContainer);
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

// The one-pixel line between two rows. It fills itself from its palette, which a child widget does
// only with autoFillBackground set.
class DividerUserManagementSettingsScreen : public QWidget {
public:
    explicit DividerUserManagementSettingsScreen(QWidget *parent) : QWidget(parent) {
        setFixedHeight(1);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, AppColors::current().outlineVariant);
        setPalette(pal);
    }
};

}  // namespace

UserManagementSettingsScreen::UserManagementSettingsScreen(QWidget *parent) : QWidget(parent) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"userManagementScreen"_s);
    // The controller lives in the root scope for the session and is not owned here, so the slots
    // and flows test the pointer before they use it. When this is the first read of the session it
    // also creates the controller, which starts the first load.
    m_controller = &userManagementControllerProvider(AppScope::root());
    AuthController &auth = AppScope::root().get<AuthController>();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);

    m_search = new QLineEdit(this);
    m_search->setObjectName(u"userSearchField"_s);
    m_search->setPlaceholderText(u"Buscar usuário"_s);
    m_search->setAccessibleName(u"Buscar usuário"_s);
    m_search->setMinimumHeight(40);
    m_search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(20, colors.onSurfaceVariant),
                        QLineEdit::LeadingPosition);
    // Each change of the text starts a search of its own: typing "ana" asks for "a", then "an",
    // then "ana".
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_controller) {
            m_controller->updateSearch(text);
        }
    });
    layout->addWidget(m_search);

    // A theme without a container colour leaves it invalid, and the plain error colour fills the
    // card instead.
    const QColor errorFill = colors.errorContainer.isValid() ? colors.errorContainer : colors.error;
    auto *errorCard = new QuarvStatusPage(QuarvStatusPage::State::error,
                                          {.objectName = u"userErrorCard"_s,
                                           .retryObjectName = u"userRetry"_s,
                                           .showIcon = true,
                                           .messagePixelSize = 14,
                                           .messageColor = colors.onErrorContainer,
                                           .arrangement = QuarvStatusArrangement::row,
                                           .margins = QMargins(14, 10, 8, 10),
                                           .spacing = 10,
                                           .fill = errorFill,
                                           .fillRadius = 12},
                                          this);
    errorCard->iconLabel()->setPixmap(
        QuarvIcon(QuarvGlyph::warning).pixmap(22, colors.onErrorContainer, devicePixelRatioF()));
    // The label stays owned by the card; render() writes the text here and shows or hides the card
    // as a whole.
    m_errorText = errorCard->messageLabel();
    QPushButton *retry = errorCard->retryButton();
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    connect(errorCard, &QuarvStatusPage::retryRequested, this, [this] {
        if (m_controller) {
            spawn(m_controller->loadUsers());
        }
    });
    m_errorCard = errorCard;
    // The layout's own spacing is zero and these gaps are separate items, which stay when a widget
    // beside them is hidden. With no error, 12 pixels before the card and 12 after it leave 24
    // between the search field and the button.
    layout->addSpacing(12);
    layout->addWidget(m_errorCard);

    // Shared by both creation buttons. The login is read at the click, not when the screen is
    // built, so a change of user in between counts.
    auto openForm = [this] { spawn(showUserFormDialog(accessControlProvider().isMaster(loggedUser()))); };
    m_newButton = new QuarvDialogPrimaryButton(
        {.label = kNewUser, .onPressed = openForm, .icon = QuarvIcon(QuarvGlyph::personAdd)}, this);
    m_newButton->setObjectName(u"userNewButton"_s);
    layout->addSpacing(12);
    layout->addWidget(m_newButton, 0, Qt::AlignLeft);
    layout->addSpacing(12);

    // Holds the loading, empty and list pages, of which one shows at a time; render() picks it.
    m_body = new QStackedWidget(this);
    m_loadingPage = new QWidget(m_body);
    auto *loading = new QVBoxLayout(m_loadingPage);
    loading->addWidget(new QuarvProgressRing(36, colors.primary, m_loadingPage), 0, Qt::AlignCenter);
    m_body->addWidget(m_loadingPage);

    m_emptyPage = new QWidget(m_body);
    auto *emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *emptyCard = card(u"userEmptyCard"_s, colors.surfaceContainerLow, m_emptyPage);
    auto *emptyInner = new QVBoxLayout(emptyCard);
    emptyInner->setContentsMargins(24, 32, 24, 32);
    emptyInner->setSpacing(12);
    auto *emptyIcon = new QLabel(emptyCard);
    emptyIcon->setPixmap(QuarvIcon(QuarvGlyph::people).pixmap(64, colors.primary, devicePixelRatioF()));
    emptyInner->addWidget(emptyIcon, 0, Qt::AlignCenter);
    QLabel *emptyText = plainTextLabel(kEmpty, 14, colors.onSurfaceVariant, emptyCard);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyInner->addWidget(emptyText);
    emptyLayout->addWidget(emptyCard);
    emptyLayout->addStretch(1);
    m_body->addWidget(m_emptyPage);

    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listPage = scroll;
    auto *listHolder = new QWidget;
    auto *holderLayout = new QVBoxLayout(listHolder);
    // The 80 pixels at the bottom leave room under the last row for the floating button, which
    // lies over the list.
    holderLayout->setContentsMargins(0, 0, 0, 80);
    m_listCard = card(u"userListCard"_s, colors.surfaceContainerLow, listHolder);
    m_listLayout = new QVBoxLayout(m_listCard);
    m_listLayout->setContentsMargins(0, 4, 0, 4);
    m_listLayout->setSpacing(0);
    holderLayout->addWidget(m_listCard);
    holderLayout->addStretch(1);
    scroll->setWidget(listHolder);
    m_body->addWidget(m_listPage);
    layout->addWidget(m_body, 1);

    // This button is in no layout, since it has to overlap the body. placeFloatingButton() gives
    // it its geometry.
    m_floatingButton = new QuarvDialogPrimaryButton(
        {.label = kNewUser, .onPressed = openForm, .icon = QuarvIcon(QuarvGlyph::personAdd)}, this);
    m_floatingButton->setObjectName(u"userNewFloatingButton"_s);

    connect(m_controller, &NotifierBase::changed, this, [this] { render(); });
    // The login decides whether the creation buttons show, so a change of it must render too. The
    // actions of a row need no update here, as they are worked out when its menu opens.
    connect(&auth, &NotifierBase::changed, this, [this] { render(); });
    // The controller may have finished loading before this screen existed, and then no signal
    // would come to fill it.
    render();
}

// QWidget deletes the children after this body has run, so a focused one, such as the search
// field, loses the focus while it and the members of the screen still exist.
UserManagementSettingsScreen::~UserManagementSettingsScreen() {
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

// Read anew on each call, so rights are judged by the login of that moment.
std::optional<UserAccount> UserManagementSettingsScreen::loggedUser() const {
    return AppScope::root().get<AuthController>().state().user;
}

void UserManagementSettingsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeFloatingButton();
}

// Keeps the button 16 pixels from the right and bottom edges at its preferred size. In a screen of
// 800 by 600 with a hint of 160 by 40 it goes to x = 800 - 160 - 16 = 624 and y = 600 - 40 - 16 =
// 544. It has to be called again whenever the screen's size changes.
void UserManagementSettingsScreen::placeFloatingButton() {
    const QSize hint = m_floatingButton->sizeHint();
    m_floatingButton->setGeometry(width() - hint.width() - 16, height() - hint.height() - 16, hint.width(),
                                  hint.height());
    // The button and the body are siblings, so the button has to be on top to be seen and clicked.
    m_floatingButton->raise();
}

void UserManagementSettingsScreen::render() {
    if (!m_controller) {
        return;
    }
    const UserManagementState &state = m_controller->state();
    // Offered only to those the dialog opens for: the creation right alone
    // would only meet the masters-only refusal.
    const bool mayCreate = accessControlProvider().canCreateUsers(loggedUser()) &&
                           accessControlProvider().isMaster(loggedUser());
    m_newButton->setVisible(mayCreate);
    m_floatingButton->setVisible(mayCreate);
    placeFloatingButton();

    m_errorCard->setVisible(state.errorMessage.has_value());
    m_errorText->setText(state.errorMessage.value_or(QString()));

    // A change of only the search text, the loading flag or the message keeps the existing rows.
    // The comparison covers the order as well, so the same users in another order rebuild the
    // list. The second test is true for a list without rows, where rebuilding adds nothing.
    if (state.users != m_shownUsers || m_listLayout->isEmpty()) {
        m_shownUsers = state.users;
        rebuildList();
    }
    // Loading comes first, so it covers the rows of the previous answer. After a failed load the
    // flag is off and the old users show again below the error card, or the empty page when there
    // are none.
    if (state.isLoading) {
        m_body->setCurrentWidget(m_loadingPage);
    } else if (state.users.isEmpty()) {
        m_body->setCurrentWidget(m_emptyPage);
    } else {
        m_body->setCurrentWidget(m_listPage);
    }
}

// Replaces all rows by those of m_shownUsers, which render() has to set before the call.
void UserManagementSettingsScreen::rebuildList() {
    const AppColors &colors = AppColors::current();
    // takeAt gives the item to the caller, and deleting an item does not delete its widget, so
    // both are released here. The widget goes through deleteLater because a rebuild may run while
    // one of its own signals is being handled, and it is hidden first because it remains a child
    // of the card until then.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    bool first = true;
    for (const UserAccount &user : std::as_const(m_shownUsers)) {
        // The line goes before each row but the first, so three users give five widgets: three
        // rows and two lines.
        if (!first) {
            m_listLayout->addWidget(new DividerUserManagementSettingsScreen(m_listCard));
        }
        first = false;
        auto *row = new QWidget(m_listCard);
        row->setObjectName(u"userRow_"_s + user.usuarioLogin);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(16, 10, 8, 10);
        rowLayout->setSpacing(14);
        const QString login = user.usuarioLogin;
        // The login "ana" gives "A"; an empty login, which has no first character, gives "?".
        rowLayout->addWidget(new Avatar(login.isEmpty() ? u"?"_s : login.left(1).toUpper(), row), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainTextLabel(login, 15, colors.onSurface, row, true));
        // The privilege line is there for each user, while the e-mail and the telephone take a
        // line only when they have a value. A user with just a telephone gets two lines.
        QStringList lines{u"Privilégio: "_s + user.privilegio};
        if (user.email) {
            lines.append(u"E-mail: "_s + *user.email);
        }
        if (user.telefone) {
            lines.append(u"Telefone: "_s + *user.telefone);
        }
        QLabel *subtitle = plainTextLabel(lines.join(u'\n'), 13, colors.onSurfaceVariant, row);
        subtitle->setObjectName(u"userRowSubtitle"_s);
        texts->addWidget(subtitle);
        rowLayout->addLayout(texts, 1);
        auto *menu = new QToolButton(row);
        menu->setObjectName(u"userActions"_s);
        menu->setToolTip(u"Ações"_s);
        menu->setAutoRaise(true);
        menu->setIcon(QuarvIcon(QuarvGlyph::moreHoriz).toQIcon(22, colors.onSurfaceVariant));
        menu->setIconSize(QSize(22, 22));
        menu->setCursor(Qt::PointingHandCursor);
        // The user is captured by value, because a reload may replace m_shownUsers and this row
        // while the menu is open.
        connect(menu, &QToolButton::clicked, this, [this, user] { spawn(openActionMenu(user)); });
        rowLayout->addWidget(menu, 0, Qt::AlignVCenter);
        m_listLayout->addWidget(row);
    }
}

// The order of the appends is the order in the menu. Each action has its own right, so the list
// may hold any selection of them or be empty.
QList<UserManagementSettingsScreen::UserAction>
UserManagementSettingsScreen::actionsFor(const UserAccount &user) const {
    const std::optional<UserAccount> logged = loggedUser();
    // With nobody logged in this stays empty, and the manager test below does not apply.
    const std::optional<QString> privilegio = logged ? std::optional<QString>(logged->privilegio) : std::nullopt;
    QList<UserAction> actions;
    if (accessControlProvider().canEditUsers(logged)) {
        actions.append(UserAction::edit);
    }
    if (accessControlProvider().canResetUserPassword(logged)) {
        actions.append(UserAction::resetPassword);
    }
    // Takes the removal away from a manager when the target is a master, even if the right to
    // delete is there. For a "gerente" login, a target "administrador" counts as master and loses
    // the entry, while a "balanceiro" keeps it. A login that isMaster accepts is exempt.
    const bool managerOverMaster = AccessControl::roleKey(privilegio) == QLatin1String("gerente") &&
                                   !accessControlProvider().isMaster(logged) &&
                                   UserPrivileges::isMasterPrivilege(user.privilegio);
    if (accessControlProvider().canDeleteUsers(logged) && !managerOverMaster) {
        actions.append(UserAction::remove);
    }
    return actions;
}

// The user is taken by value since the coroutine outlives the click that started it.
QCoro::Task<> UserManagementSettingsScreen::openActionMenu(UserAccount user) {
    QList<QuarvActionMenuItem> items;
    for (UserAction action : actionsFor(user)) {
        switch (action) {
        case UserAction::edit:
            items.append({.id = kActionEdit, .label = u"Editar dados"_s, .icon = QuarvGlyph::edit});
            break;
        case UserAction::resetPassword:
            items.append({.id = kActionReset, .label = u"Redefinir senha"_s, .icon = QuarvIcon(QuarvGlyph::lockReset)});
            break;
        case UserAction::remove:
            items.append({.id = kActionRemove,
                          .label = u"Remover usuário"_s,
                          .icon = QuarvGlyph::deleteForever,
                          .destructive = true});
            break;
        }
    }
    auto choosing = showQuarvActionMenu(this, items, u"Ações"_s, {.message = user.usuarioLogin});
    // Nothing chosen, or the screen is gone.
    const std::optional<QString> chosen = (co_await guarded(this, std::move(choosing))).value_or(std::nullopt);
    if (!chosen) {
        co_return;
    }
    // An id that matches none of the three leaves this empty, and nothing runs.
    std::optional<UserAction> action;
    if (*chosen == kActionEdit) {
        action = UserAction::edit;
    } else if (*chosen == kActionReset) {
        action = UserAction::resetPassword;
    } else if (*chosen == kActionRemove) {
        action = UserAction::remove;
    }
    if (action) {
        auto handling = handleAction(*action, std::move(user));
        co_await std::move(handling);
    }
}

QCoro::Task<> UserManagementSettingsScreen::handleAction(UserAction action, UserAccount user) {
    // The menu was open until now, and the session's controller may have gone in the meantime.
    if (!m_controller) {
        co_return;
    }
    switch (action) {
    case UserAction::edit: {
        const std::optional<UserAccount> logged = loggedUser();
        // The editor gets the privilege of the login as it is at this moment, or an empty text
        // when nobody is logged in.
        auto pushing = UserEditorPage::push(this, user, *m_controller, logged ? logged->privilegio : QString());
        co_await std::move(pushing);
        break;
    }
    case UserAction::resetPassword: {
        auto showing = showPasswordDialog(user.userId);
        co_await std::move(showing);
        break;
    }
    case UserAction::remove: {
        auto confirming = confirmRemoval(user);
        co_await std::move(confirming);
        break;
    }
    }
}

// Removal takes two confirmations and a typed password, in that order, and each step can end it.
// Nothing is sent before the last one has passed.
QCoro::Task<> UserManagementSettingsScreen::confirmRemoval(UserAccount user) {
    const std::optional<UserAccount> logged = loggedUser();
    const std::optional<QString> privilegio = logged ? std::optional<QString>(logged->privilegio) : std::nullopt;
    // Tested again although the menu already leaves the action out, because the login is read anew
    // and may have changed since the menu was built.
    if (UserPrivileges::isManagerPrivilege(privilegio) && UserPrivileges::isMasterPrivilege(user.privilegio)) {
        QuarvFeedback::showInfoSnack(this, kManagerCannotRemoveMaster, UserManagementController::kMessageDuration);
        co_return;
    }
    const QString login = user.usuarioLogin;
    auto first = showConfirmActionDialog(
        this, u"Remover usuário"_s,
        u"Deseja realmente remover o usuário \""_s + login + u"\"? Esta ação não pode ser desfeita."_s,
        u"Continuar"_s, {.destructive = true});
    // A vanished screen and a dialog closed without an answer both count as no.
    const bool goOn = (co_await guarded(this, std::move(first))).value_or(false);
    if (!goOn) {
        co_return;
    }
    auto second = showConfirmActionDialog(
        this, u"Confirmação adicional"_s,
        u"Confirme novamente a remoção do usuário \""_s + login + u"\". A exclusão é permanente."_s,
        u"Confirmar remoção"_s, {.destructive = true});
    const bool confirmed = (co_await guarded(this, std::move(second))).value_or(false);
    if (!confirmed) {
        co_return;
    }
    auto prompting = promptDeletionPassword(login);
    // The outer optional is empty when the screen is gone, which ends the flow silently. The inner
    // one is empty when the prompt gave no password, which leads to the message below.
    const std::optional<std::optional<QString>> typed = co_await guarded(this, std::move(prompting));
    if (!typed) {
        co_return;
    }
    const std::optional<QString> &password = *typed;
    if (!password || password->trimmed().isEmpty()) {
        QuarvFeedback::showInfoSnack(this, kPasswordRequired, UserManagementController::kMessageDuration);
        co_return;
    }
    // Three dialogs have been open since handleAction tested this pointer, so it is tested again
    // before it is used.
    if (!m_controller) {
        co_return;
    }
    auto deleting = m_controller->deleteUser(user.userId, password->trimmed());
    // Two levels again: outer empty means the screen is gone and no message can be shown, inner
    // empty means the write succeeded. So nullopt inside shows kRemoved, and a text inside is
    // shown as it is.
    const std::optional<std::optional<QString>> failure = co_await guarded(this, std::move(deleting));
    if (!failure) {
        co_return;
    }
    QuarvFeedback::showInfoSnack(this, failure->value_or(kRemoved), UserManagementController::kMessageDuration);
}

// Answers the trimmed password, or none when the dialog ends without one. The text is only checked
// for length here; the deletion request carries it on.
QCoro::Task<std::optional<QString>> UserManagementSettingsScreen::promptDeletionPassword(QString loginName) {
    auto *field = new FormTextField({.label = u"Senha do usuário"_s,
                                     .icon = QuarvIcon(QuarvGlyph::lock),
                                     .obscured = true,
                                     .validator = [](const QString &text) -> std::optional<QString> {
                                         // Blanks at the ends do not count: " abc " is five
                                         // characters long but has three after trimming and is
                                         // refused, while "abcd" passes.
                                         if (text.trimmed().size() < 4) {
                                             return u"Informe a senha para continuar"_s;
                                         }
                                         return std::nullopt;
                                     }});
    field->setObjectName(u"senhaExclusaoField"_s);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the field a child of content, so it lives as long as the dialog that takes
    // content in. The save handler relies on this when it uses the field pointer.
    contentLayout->addWidget(field);
    contentLayout->addStretch(1);
    const QuarvFormCancelSaveOptions options{.accent = AppColors::current().error, .saveLabel = u"Confirmar"_s};
    auto showing = showQuarvFormDialog(this,
                                       {.type = QuarvDialogType::danger,
                                        .title = u"Validação de senha"_s,
                                        .contextChip = loginName.trimmed(),
                                        .subtitle = u"Digite a senha do usuário para confirmar a exclusão."_s,
                                        .content = content,
                                        .maxWidth = 560,
                                        .maxHeightFactor = 0.68},
                                       {.objectName = u"deletionPasswordDialog"_s,
                                        .buttons = {quarvEndingCancel(), quarvEndingSave(
                                                                             [field](QWidget *dialog) {
                                                                                 // A text the validator refuses leaves the dialog
                                                                                 // open; only a valid one closes it and becomes its
                                                                                 // result.
                                                                                 if (field->validate()) {
                                                                                     closeQuarvDialog(dialog, field->text().trimmed());
                                                                                 }
                                                                             },
                                                                             options)},
                                        .route = {.barrierDismissible = false}});
    // Not guarded here, because nothing of the screen is used after the wait. confirmRemoval
    // guards the whole prompt.
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QString>(result);
}

QCoro::Task<> UserManagementSettingsScreen::showPasswordDialog(qint64 userId) {
    if (!m_controller) {
        co_return;
    }
    // Keeps a reference to the controller, so it is built only after the test above.
    auto *dialog = new PasswordDialogContent(*m_controller, userId);
    auto showing = showQuarvDialogRoute(this, dialog, {.barrierDismissible = false});
    const std::optional<std::optional<QVariant>> result = co_await guarded(this, std::move(showing));
    // The message needs both a screen that still exists and a dialog that ended with kOk. Any
    // other ending, such as closing without a result, shows nothing here.
    if (result && quarvValueAs<QString>(*result) == PasswordDialogContent::kOk) {
        QuarvFeedback::showInfoSnack(this, kPasswordUpdated, UserManagementController::kMessageDuration);
    }
}

// The caller decides userIsMaster at the click. Anyone else gets the refusal before a dialog is
// built.
QCoro::Task<> UserManagementSettingsScreen::showUserFormDialog(bool userIsMaster) {
    if (!userIsMaster) {
        QuarvFeedback::showInfoSnack(this, kMasterOnly, UserManagementController::kMessageDuration);
        co_return;
    }
    if (!m_controller) {
        co_return;
    }
    auto *dialog = new UserFormDialog(*m_controller, userIsMaster);
    auto showing = showQuarvDialogRoute(this, dialog, {.barrierDismissible = false});
    // No guard is needed, as the coroutine ends here without using the screen again.
    co_await std::move(showing);
}

}  // namespace qv
