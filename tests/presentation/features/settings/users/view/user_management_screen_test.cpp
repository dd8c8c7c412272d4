/*
 * Drives the user management screen, its controller and its state type against a fake HTTP
 * service, checking both the widgets shown and the requests recorded. The fixture registers
 * answers and a login first, then a test opens the screen, acts through menus and dialogs, and
 * waits for a route, a snack or a state change before asserting. Controller, permissions and login
 * live in the application scope rather than in the window, so they outlast a closed screen within
 * one test. Request counts are part of the assertions: the first load is one GET, and a successful
 * create or removal adds another.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "feedback_recorder.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/users/controller/user_management_controller.h"
#include "presentation/features/settings/users/view/user_management_settings_screen.h"
#include "presentation/features/settings/users/widgets/password_dialog_content.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using Action = UserManagementSettingsScreen::UserAction;

namespace {

// Stands in for the write confirmation dialog so that guarded writes go through without user
// input. It grants each request at once and counts it, which lets a test prove that a write did
// pass through the confirmation step.
class AnsweringPromptUserManagementScreen : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString, QString) override {
        ++asked;
        co_return true;
    }
    int asked = 0;
};

// Builds one user as the service would send it. Entries of extra are inserted last, and since
// QJsonObject::insert replaces an existing key, extra can also override id, usuario or privilegio.
QJsonObject userJson(int id, const QString &login, const QString &privilegio, const QJsonObject &extra = {}) {
    QJsonObject user{{"id", id}, {"usuario", login}, {"privilegio", privilegio}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        user.insert(it.key(), it.value());
    }
    return user;
}

QJsonObject usersAnswer(const QJsonArray &users) { return QJsonObject{{"users", users}}; }

// The list served unless a test registers another answer. Ids and roles matter to the tests: 1 is
// a Master, 2 a Gerente, 3 a Usuario, and request paths such as /user_management/users/2 refer to
// them. Only joana has an e-mail and a phone, so the other rows show what happens when those are
// absent.
const QJsonArray kUsersUserManagementScreen{
    userJson(1, QStringLiteral("joana"), QStringLiteral("Master"),
             {{"email", "joana@ferro.com"}, {"telefone", "11987654321"}}),
    userJson(2, QStringLiteral("pedro"), QStringLiteral("Gerente")),
    userJson(3, QStringLiteral("caixa1"), QStringLiteral("Usuario")),
};

class UserManagementScreenTest : public ServiceTestFixture {
protected:
    UserManagementScreenTest() : ServiceTestFixture(QStringLiteral("MACHINE-U")) {}

    // Prepares the service and a Master login before any screen or controller is used by the test.
    // The base set-up comes first because the service and scope are used right after it, and a
    // fatal failure there ends this method early.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        saveTestSession(QStringLiteral("tok-u"), QStringLiteral("1005"));
        service.on(QStringLiteral("GET"), QStringLiteral("/user_management/users"), FakeReply::json(usersAnswer(kUsersUserManagementScreen)));
        // Requests without a registered answer get a plain ok. Writes therefore succeed by
        // default, and a test that wants a refusal has to register it for the exact method and
        // path.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"status", "ok"}}); });
        signIn(QStringLiteral("Master"), {}, true);
    }
    void TearDown() override {
        // The window owns the screen through Qt parentage, so the raw pointer is cleared before
        // the window is destroyed. Events still queued are run afterwards, while the base fixture
        // has not yet been torn down.
        screen = nullptr;
        window.reset();
        pumpEvents();
        ServiceTestFixture::TearDown();
    }

    // The logged-in user with a role word and a permission set.
    static void signIn(const QString &privilegio, const QStringList &codes, bool fullAccess = false,
                       bool flaggedMaster = false) {
        // A login is held in two places, and both are set here so they agree on role and codes.
        // The two master-like switches stay separate: fullAccess goes only to the permission
        // service, flaggedMaster only to the account's isMaster. That allows combinations such as
        // a Gerente whose account counts as master.
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = UserAccount{.userId = 99,
                                 .usuarioLogin = QStringLiteral("logado"),
                                 .privilegio = privilegio,
                                 .permissoes = codes,
                                 .isMaster = flaggedMaster};
        // Rights are stored before the login state changes, so whatever reacts to the state change
        // already finds the new rights.
        permissionServiceProvider().setFromLogin(fullAccess, codes, true, privilegio);
        AppScope::root().get<AuthController>().setState(state);
    }

    UserManagementController &controller() { return userManagementControllerProvider(AppScope::root()); }

    // Shows the screen in a real window and returns once the first load has ended. A test that
    // needs a special first answer or login must set it before this call. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void open() {
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new UserManagementSettingsScreen(window.get());
        layout->addWidget(screen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Reads the controller from the root scope, the same one the screen works with. If it was
        // already loaded by an earlier screen, the wait ends at once.
        ASSERT_TRUE(waitUntil([this] { return !controller().state().isLoading; }));
        pumpEvents();
        resetSnack();
    }

    // Puts a neutral text in place of the last message, so that a later wait for a snack is met by
    // the action under test and not by something shown while opening.
    void resetSnack() { QuarvFeedback::showInfoSnack(window.get(), QStringLiteral("·")); }

    // Finds a row by the login in its object name, and gives null when the list has no such user.
    // Tests use that null to tell whether a user is listed, so callers that dereference the result
    // need the row to exist.
    QWidget *row(const QString &login) const { return screen->findChild<QWidget *>(QStringLiteral("userRow_") + login); }

    // Opens a row's menu and picks an entry.
    QuarvDialogRoute *choose(const QString &login, const QString &entry) {
        // The row must exist, since its result is used directly. The menu appears asynchronously,
        // hence the wait; null is returned if it does not come, and callers wrap the call in
        // ASSERT_TRUE. By then the entry has been clicked, so the returned pointer serves as proof
        // of the menu, not as something to act on further.
        click(row(login)->findChild<QToolButton *>(QStringLiteral("userActions")));
        QuarvDialogRoute *menu = waitForRoute(QStringLiteral("Ações"));
        if (!menu) {
            return nullptr;
        }
        click(findButton(menu, entry));
        return menu;
    }

    // Shared with the application scope, so the test can read the counter on the same object that
    // the production code asks.
    std::shared_ptr<AnsweringPromptUserManagementScreen> prompt = std::make_shared<AnsweringPromptUserManagementScreen>();
    std::unique_ptr<QWidget> window;
    UserManagementSettingsScreen *screen = nullptr;
};

}  // namespace

// Pins the copy rules of the state: a field not given keeps its value, and clearError beats an
// errorMessage given in the same call.
TEST(UserManagementStateTest, CopyWithReplacesGivenFieldsAndClearErrorWins) {
    const UserManagementState start{.users = {UserAccount{.userId = 1, .usuarioLogin = QStringLiteral("a")}},
                                    .isLoading = false,
                                    .searchQuery = QStringLiteral("a"),
                                    .errorMessage = QStringLiteral("falhou")};
    EXPECT_EQ(start.copyWith({}), start);
    EXPECT_EQ(start.copyWith({.isLoading = true}).errorMessage, QStringLiteral("falhou"));
    EXPECT_EQ(start.copyWith({.errorMessage = QStringLiteral("outra")}).errorMessage, QStringLiteral("outra"));
    EXPECT_FALSE(start.copyWith({.errorMessage = QStringLiteral("outra"), .clearError = true}).errorMessage);
    // An empty list and a null string count as given values, so they replace the old ones instead
    // of being read as "not set". The untouched error stays "falhou".
    const UserManagementState emptied = start.copyWith({.users = QList<UserAccount>{}, .searchQuery = QString()});
    EXPECT_TRUE(emptied.users.isEmpty());
    EXPECT_TRUE(emptied.searchQuery.isEmpty());
    EXPECT_EQ(emptied.errorMessage, QStringLiteral("falhou"));
}

TEST_F(UserManagementScreenTest, ListsUsersWithTheirDetailsAndLoadsOnceForTheProcess) {
    open();
    ASSERT_TRUE(row(QStringLiteral("joana")));
    const QLabel *details = row(QStringLiteral("joana"))->findChild<QLabel *>(QStringLiteral("userRowSubtitle"));
    // The subtitle has one line per known detail. Missing details leave no empty line or label
    // behind, as pedro's single line below shows.
    EXPECT_EQ(details->text(), QStringLiteral("Privilégio: Master\nE-mail: joana@ferro.com\nTelefone: 11987654321"));
    EXPECT_EQ(row(QStringLiteral("pedro"))->findChild<QLabel *>(QStringLiteral("userRowSubtitle"))->text(),
              QStringLiteral("Privilégio: Gerente"));
    EXPECT_EQ(row(QStringLiteral("pedro"))->findChild<QToolButton *>(QStringLiteral("userActions"))->toolTip(),
              QStringLiteral("Ações"));
    const RecordedRequest list = service.lastRequest(QStringLiteral("GET"), QStringLiteral("/user_management/users"));
    // An empty search is left out of the query altogether rather than sent as an empty parameter.
    EXPECT_FALSE(list.query.hasQueryItem(QStringLiteral("search")));
    EXPECT_EQ(list.header("Authorization"), QByteArray("Bearer tok-u"));

    // The controller outlives the screen: showing it again does not reload.
    screen = nullptr;
    // Destroys the first screen completely before a second one is opened. The count of one GET
    // after that shows that the list comes from the controller's kept state.
    window.reset();
    open();
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/user_management/users")), 1);
    EXPECT_TRUE(row(QStringLiteral("caixa1")));
}

TEST_F(UserManagementScreenTest, SearchStartsALoadPerKeystrokeAndTheLastAnswerWins) {
    const QString path = QStringLiteral("/user_management/users");
    // Makes the answer identify its request: no term gives the normal list, while "pe" gives a
    // single user busca_pe. The row on display then tells which answer was applied last.
    service.on(QStringLiteral("GET"), path, [](const RecordedRequest &request) {
        const QString term = request.query.queryItemValue(QStringLiteral("search"));
        return FakeReply::json(usersAnswer(
            term.isEmpty() ? kUsersUserManagementScreen : QJsonArray{userJson(50, QStringLiteral("busca_") + term, QStringLiteral("Usuario"))}));
    });
    open();
    // Holding starts after open(), so the first load is answered normally. Typing "ped" then
    // leaves three requests waiting, for "p", "pe" and "ped", which makes four GETs with the first
    // load.
    service.hold(path);
    typeText(screen->searchField(), QStringLiteral("ped"));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(path) == 3; }));
    EXPECT_EQ(service.count(QStringLiteral("GET"), path), 4);
    auto searching = [](const char *term) {
        return [term](const RecordedRequest &r) { return r.query.queryItemValue(QStringLiteral("search")) == QLatin1String(term); };
    };
    // The first keystroke's answer comes last; each answer shows before the next is sent.
    for (const char *term : {"pe", "ped", "p"}) {
        ASSERT_TRUE(service.releaseOne(path, searching(term))) << term;
        ASSERT_TRUE(waitUntil([&] { return row(QStringLiteral("busca_") + QLatin1String(term)) != nullptr; })) << term;
    }
    // The search text and the list are tracked independently. The query keeps the last text typed,
    // "ped", while the list holds the answer that arrived last, the one for "p". Order of arrival
    // decides, not order of sending.
    EXPECT_EQ(controller().state().searchQuery, QStringLiteral("ped"));
    ASSERT_EQ(controller().state().users.size(), 1);
    EXPECT_EQ(controller().state().users.first().usuarioLogin, QStringLiteral("busca_p"));
    EXPECT_FALSE(controller().state().isLoading);
}

TEST_F(UserManagementScreenTest, FailedLoadKeepsTheListAndRetriesWithTheSameSearch) {
    open();
    service.on(QStringLiteral("GET"), QStringLiteral("/user_management/users"),
               FakeReply::json(QJsonObject{{"error", "Serviço em manutenção"}}, 503));
    screen->searchField()->setText(QStringLiteral("jo"));
    // Waits for the error first and for the end of loading separately, so the test does not depend
    // on both changing in one step.
    ASSERT_TRUE(waitUntil([this] { return controller().state().errorMessage.has_value(); }));
    EXPECT_TRUE(waitUntil([this] { return !controller().state().isLoading; }));
    EXPECT_EQ(*controller().state().errorMessage, QStringLiteral("Serviço em manutenção"));
    EXPECT_TRUE(findLabel(screen, QStringLiteral("Serviço em manutenção"))->isVisible());
    // The error is shown in addition to the rows already loaded; a failed load does not empty the
    // list.
    EXPECT_TRUE(row(QStringLiteral("joana"))->isVisible());

    // Retry reads with the same search; the answer is empty: the placeholder shows.
    service.on(QStringLiteral("GET"), QStringLiteral("/user_management/users"), FakeReply::json(usersAnswer({})));
    click(findButton(screen, QStringLiteral("Tentar novamente")));
    // The old error is still set until the retry takes effect, so requiring it to be gone keeps
    // this wait from ending too early. The loading check then covers the answer itself.
    ASSERT_TRUE(waitUntil([this] { return !controller().state().errorMessage && !controller().state().isLoading; }));
    EXPECT_EQ(service.lastRequest(QStringLiteral("GET"), QStringLiteral("/user_management/users")).query.queryItemValue(
                  QStringLiteral("search")),
              QStringLiteral("jo"));
    pumpEvents();
    EXPECT_TRUE(findLabel(screen, QStringLiteral("Nenhum usuário cadastrado. Utilize o botão \"Novo usuário\" para adicionar."))
                    ->isVisible());
}

TEST_F(UserManagementScreenTest, MenuEntriesFollowTheRights) {
    const UserAccount master{.userId = 1, .usuarioLogin = QStringLiteral("joana"), .privilegio = QStringLiteral("Master")};
    const UserAccount operador{.userId = 3, .usuarioLogin = QStringLiteral("caixa1"), .privilegio = QStringLiteral("Usuario")};
    const QStringList userRights{QStringLiteral("admin.usuarios.editar"), QStringLiteral("admin.usuarios.excluir"),
                                 QStringLiteral("admin.usuarios.resetar_senha")};
    // One login and the menu entries expected for it, once for a Master target and once for a
    // Usuario target. The order of the entries is compared too.
    struct Case {
        const char *name;
        QString privilegio;
        QStringList codes;
        bool fullAccess;
        bool flaggedMaster;
        QList<Action> onMaster;
        QList<Action> onOperador;
    };
    // The rows differ in one point at a time where it matters. A manager with the three user
    // rights gets no remove entry on a Master, but does on a Usuario. The same rights with the
    // account counted as master bring the entry back. A Master with full access needs no codes.
    const Case cases[] = {
        {"no rights", QStringLiteral("Usuario"), {QStringLiteral("nav.pedidos")}, false, false, {}, {}},
        {"manager", QStringLiteral("gerente"), userRights, false, false, {Action::edit, Action::resetPassword},
         {Action::edit, Action::resetPassword, Action::remove}},
        {"manager counted master", QStringLiteral("Gerente"), userRights, false, true,
         {Action::edit, Action::resetPassword, Action::remove}, {Action::edit, Action::resetPassword, Action::remove}},
        {"reset only", QStringLiteral("Usuario"), {QStringLiteral("admin.usuarios.resetar_senha")}, false, false,
         {Action::resetPassword}, {Action::resetPassword}},
        {"master", QStringLiteral("Master"), {}, true, false, {Action::edit, Action::resetPassword, Action::remove},
         {Action::edit, Action::resetPassword, Action::remove}},
    };
    open();
    for (const Case &c : cases) {
        // Changes the login under an already open screen. No events are pumped before the checks,
        // so actionsFor has to work from the current login and not from menus built earlier.
        signIn(c.privilegio, c.codes, c.fullAccess, c.flaggedMaster);
        EXPECT_EQ(screen->actionsFor(master), c.onMaster) << c.name;
        EXPECT_EQ(screen->actionsFor(operador), c.onOperador) << c.name;
    }
}

TEST_F(UserManagementScreenTest, AMenuWithoutEntriesAndTheCreateButtonsFollowTheRights) {
    signIn(QStringLiteral("Usuario"), {QStringLiteral("nav.pedidos")});
    open();
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("userNewButton"))->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("userNewFloatingButton"))->isVisible());
    // The menu opens even when the login has no rights over the row; it just carries none of the
    // entries.
    click(row(QStringLiteral("caixa1"))->findChild<QToolButton *>(QStringLiteral("userActions")));
    QuarvDialogRoute *menu = waitForRoute(QStringLiteral("Ações"));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(findButton(menu, QStringLiteral("Editar dados")));
    EXPECT_FALSE(findButton(menu, QStringLiteral("Remover usuário")));
    pressEscape(menu);
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));

    // The right to create users without being master: the dialog would not
    // open for it, so neither button is offered.
    signIn(QStringLiteral("Gerente"), {QStringLiteral("admin.usuarios.criar")});
    pumpEvents();
    // The same pointer is used again after the next login change, so the screen is expected to
    // show and hide this button, not to replace it.
    auto *newButton = screen->findChild<QAbstractButton *>(QStringLiteral("userNewButton"));
    EXPECT_FALSE(newButton->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("userNewFloatingButton"))->isVisible());

    // A master has them, and "Novo usuário" opens the dialog.
    signIn(QStringLiteral("Master"), {}, true);
    pumpEvents();
    ASSERT_TRUE(newButton->isVisible());
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("userNewFloatingButton"))->isVisible());
    clickThroughWindow(newButton);
    EXPECT_TRUE(waitUntil([] { return !visibleRoutes().isEmpty(); })) << "the new user's dialog";
    // Ends the open dialogs without a result, so that none is left when the window is torn down.
    for (QuarvDialogRoute *route : visibleRoutes()) {
        route->closeWith(std::nullopt);
    }
    pumpEvents();
}

TEST_F(UserManagementScreenTest, AManagerCountedMasterStillCannotRemoveAMaster) {
    // Combines a Gerente role with an account counted as master. The menu then offers the removal
    // even on a Master, and the refusal has to come later, from the role check behind the entry.
    signIn(QStringLiteral("Gerente"), {QStringLiteral("admin.usuarios.excluir")}, false, true);
    open();
    ASSERT_TRUE(choose(QStringLiteral("joana"), QStringLiteral("Remover usuário")));
    // The refusal is the removal's last step: no question follows it.
    EXPECT_TRUE(waitForSnack(QStringLiteral("Gerente não pode excluir usuário Master.")));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

TEST_F(UserManagementScreenTest, RemovalAsksTwiceThenForThePassword) {
    open();
    ASSERT_TRUE(choose(QStringLiteral("pedro"), QStringLiteral("Remover usuário")));
    // The dialogs of the chain are told apart by their text, so each wait also proves that the
    // steps come in order: two questions, then the password.
    QuarvDialogRoute *first =
        waitForRoute(QStringLiteral("Deseja realmente remover o usuário \"pedro\"? Esta ação não pode ser desfeita."));
    ASSERT_TRUE(first);
    click(findButton(first, QStringLiteral("Continuar")));
    QuarvDialogRoute *second =
        waitForRoute(QStringLiteral("Confirme novamente a remoção do usuário \"pedro\". A exclusão é permanente."));
    ASSERT_TRUE(second);
    click(findButton(second, QStringLiteral("Confirmar remoção")));
    QuarvDialogRoute *prompt = waitForRoute(QStringLiteral("Validação de senha"));
    ASSERT_TRUE(prompt);
    // A click outside must not end the password step; the user has to confirm or cancel.
    EXPECT_FALSE(prompt->barrierDismissible());
    auto *field = prompt->findChild<FormTextField *>(QStringLiteral("senhaExclusaoField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);

    // Three characters after trimming are refused in the prompt.
    field->setText(QStringLiteral("  abc  "));
    click(findButton(prompt, QStringLiteral("Confirmar")));
    pumpEvents();
    EXPECT_EQ(field->errorText(), QStringLiteral("Informe a senha para continuar"));
    EXPECT_TRUE(prompt->isVisible());

    // Valid after trimming, and the request must carry the trimmed form: " segredo " is sent as
    // "segredo".
    field->setText(QStringLiteral(" segredo "));
    click(findButton(prompt, QStringLiteral("Confirmar")));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Usuário removido.")));
    const RecordedRequest removal = service.lastRequest(QStringLiteral("DELETE"), QStringLiteral("/user_management/users/2"));
    EXPECT_EQ(removal.json().toObject().value(QStringLiteral("senha")), QJsonValue(QStringLiteral("segredo")));
    // The member is named through this because the local dialog pointer hides it. One confirmation
    // covers the whole removal.
    EXPECT_EQ(this->prompt->asked, 1);
    // One GET from opening and one after the removal, already sent by the time the success message
    // is seen.
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/user_management/users")), 2);
}

TEST_F(UserManagementScreenTest, StoppedRemovalChangesNothing) {
    open();
    // Declined at the first question.
    ASSERT_TRUE(choose(QStringLiteral("pedro"), QStringLiteral("Remover usuário")));
    QuarvDialogRoute *first = waitForRoute(QStringLiteral("Esta ação não pode ser desfeita."));
    ASSERT_TRUE(first);
    click(findButton(first, QStringLiteral("Cancelar")));
    // The first dialog must be gone before the menu is opened again, because the second round
    // waits for the same texts and could otherwise pick up the old route.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));

    // Cancelled at the password.
    ASSERT_TRUE(choose(QStringLiteral("pedro"), QStringLiteral("Remover usuário")));
    click(findButton(waitForRoute(QStringLiteral("Esta ação não pode ser desfeita.")), QStringLiteral("Continuar")));
    click(findButton(waitForRoute(QStringLiteral("A exclusão é permanente.")), QStringLiteral("Confirmar remoção")));
    QuarvDialogRoute *prompt = waitForRoute(QStringLiteral("Validação de senha"));
    ASSERT_TRUE(prompt);
    click(findButton(prompt, QStringLiteral("Cancelar")));
    // Cancelling the password is reported, and no DELETE leaves the client even though both
    // questions were accepted.
    EXPECT_TRUE(waitForSnack(QStringLiteral("A senha é obrigatória para remover.")));
    EXPECT_EQ(service.count(QStringLiteral("DELETE"), QStringLiteral("/user_management/users/2")), 0);
}

TEST_F(UserManagementScreenTest, RefusedRemovalShowsTheServiceText) {
    // Registered explicitly because the fallback would let the removal succeed.
    service.on(QStringLiteral("DELETE"), QStringLiteral("/user_management/users/3"),
               FakeReply::json(QJsonObject{{"error", "Senha incorreta"}}, 403));
    open();
    ASSERT_TRUE(choose(QStringLiteral("caixa1"), QStringLiteral("Remover usuário")));
    click(findButton(waitForRoute(QStringLiteral("Esta ação não pode ser desfeita.")), QStringLiteral("Continuar")));
    click(findButton(waitForRoute(QStringLiteral("A exclusão é permanente.")), QStringLiteral("Confirmar remoção")));
    QuarvDialogRoute *prompt = waitForRoute(QStringLiteral("Validação de senha"));
    ASSERT_TRUE(prompt);
    prompt->findChild<FormTextField *>(QStringLiteral("senhaExclusaoField"))->setText(QStringLiteral("errada"));
    click(findButton(prompt, QStringLiteral("Confirmar")));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Senha incorreta")));
    // A refused removal does not reload: the count stays at the single GET of open(), and the row
    // remains.
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/user_management/users")), 1);
    EXPECT_TRUE(row(QStringLiteral("caixa1")));
}

TEST_F(UserManagementScreenTest, PasswordDialogValidatesThenSetsTheNewPassword) {
    open();
    ASSERT_TRUE(choose(QStringLiteral("caixa1"), QStringLiteral("Redefinir senha")));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Redefinir senha"));
    ASSERT_TRUE(route);
    // The route can be there before its content, so the content is awaited before its fields are
    // used.
    ASSERT_TRUE(waitUntil([&] { return route->findChild<PasswordDialogContent *>() != nullptr; }));
    auto *dialog = route->findChild<PasswordDialogContent *>();
    QAbstractButton *update = findButton(route, QStringLiteral("Atualizar"));

    struct Case {
        QString password;
        QString confirm;
        std::optional<QString> passwordError;
        std::optional<QString> confirmError;
    };
    // Length is checked on the new password and equality on the confirmation. "abc" twice matches
    // but is too short; "abcd" against "abce" is long enough but differs; two empty fields fail on
    // length alone. After each click only the current error may remain.
    const Case refused[] = {
        {QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("Informe ao menos 4 caracteres"), std::nullopt},
        {QStringLiteral("abcd"), QStringLiteral("abce"), std::nullopt, QStringLiteral("As senhas não conferem")},
        {QString(), QString(), QStringLiteral("Informe ao menos 4 caracteres"), std::nullopt},
    };
    for (const Case &c : refused) {
        dialog->newPasswordField()->setText(c.password);
        dialog->confirmField()->setText(c.confirm);
        click(update);
        pumpEvents();
        EXPECT_EQ(dialog->newPasswordField()->errorText(), c.passwordError) << c.password.toStdString();
        EXPECT_EQ(dialog->confirmField()->errorText(), c.confirmError) << c.confirm.toStdString();
    }
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/user_management/users/3/reset_password")), 0);

    // A refusal of the service keeps the dialog.
    service.on(QStringLiteral("POST"), QStringLiteral("/user_management/users/3/reset_password"),
               FakeReply::json(QJsonObject{{"status", "error"}, {"message", "Senha fraca"}}));
    // The leading space is deliberate input: unlike the password asked for at removal, this one
    // must arrive untrimmed.
    dialog->newPasswordField()->setText(QStringLiteral(" 1234"));
    dialog->confirmField()->setText(QStringLiteral(" 1234"));
    click(update);
    EXPECT_TRUE(waitForSnack(QStringLiteral("Senha fraca")));
    EXPECT_TRUE(route->isVisible());

    service.on(QStringLiteral("POST"), QStringLiteral("/user_management/users/3/reset_password"),
               FakeReply::json(QJsonObject{{"status", "ok"}}));
    // The fields are not filled again, so this also relies on the refused attempt having kept the
    // typed text.
    click(update);
    EXPECT_TRUE(waitForSnack(QStringLiteral("Senha atualizada.")));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    // Sent as typed; a password change does not reload the list.
    EXPECT_EQ(service.lastRequest(QStringLiteral("POST"), QStringLiteral("/user_management/users/3/reset_password"))
                  .json()
                  .toObject()
                  .value(QStringLiteral("senha")),
              QJsonValue(QStringLiteral(" 1234")));
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/user_management/users")), 1);
}

TEST_F(UserManagementScreenTest, ControllerWritesAnswerTheServiceTextOrNone) {
    // No screen is opened here. The first access to the controller starts the load, which accounts
    // for the one GET counted below.
    UserManagementController &c = controller();
    ASSERT_TRUE(waitUntil([&] { return !c.state().isLoading; }));
    service.on(QStringLiteral("PUT"), QStringLiteral("/user_management/users/2"),
               FakeReply::json(QJsonObject{{"error", "Usuário já existe"}}, 409));
    // A write answers with a text when it was refused and with nullopt when it succeeded. The
    // refused update leaves the GET count at one.
    EXPECT_EQ(runTask(c.updateUser(2, QStringLiteral("pedro2"))), QStringLiteral("Usuário já existe"));
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/user_management/users")), 1);

    EXPECT_EQ(runTask(c.createUser(QStringLiteral("nova"), QStringLiteral("1234"), QStringLiteral("Usuario"))),
              std::nullopt);
    // A successful write reloads before it answers.
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/user_management/users")), 2);
    // A login of only blanks counts as missing and gets the controller's own message.
    EXPECT_EQ(runTask(c.createUser(QStringLiteral(" "), QStringLiteral("1234"), QStringLiteral("Usuario"))),
              QStringLiteral("Informe usuário e senha."));
}

TEST_F(UserManagementScreenTest, TheScreensMessagesStayFourSeconds) {
    signIn(QStringLiteral("Gerente"), {QStringLiteral("admin.usuarios.criar")});
    open();
    // The button is not visible for this login, yet the click sent to the widget still reaches its
    // handler, which answers with the refusal. That gives a message from the screen whose duration
    // can be checked.
    click(screen->findChild<QAbstractButton *>(QStringLiteral("userNewButton")));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Somente usuários Master podem criar ou editar.")));
    EXPECT_EQ(lastFeedback()->duration, std::chrono::seconds(4));
}
