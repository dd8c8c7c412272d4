/*
 * Covers the phone mask, the privilege helpers, the dialog that creates a user and the page that
 * edits one, the last two against a fake service. The fixture registers the replies, signs in a
 * master and waits for the user list before a test body runs. Tests then fill in a form, press its
 * button and compare the request body, the message shown and whether the form closed. Opening a
 * dialog or page yields a task that ends when it closes, and runTask collects it. The final tests
 * reach the editor from the screens that lead to it.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/users/controller/user_management_controller.h"
#include "presentation/features/settings/users/controller/user_privileges.h"
#include "presentation/features/settings/users/view/user_editor_page.h"
#include "presentation/features/settings/users/view/user_management_settings_screen.h"
#include "presentation/features/settings/users/widgets/brazil_phone_input_formatter.h"
#include "presentation/features/settings/users/widgets/user_edit_form.h"
#include "presentation/features/settings/users/widgets/user_form_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/access/permission_service.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Phone = BrazilPhoneInputFormatter;

// Takes the place of the prompt that asks for a confirmation code: it says it can ask and answers
// yes at once, so a write that needs confirming goes on without another dialog to handle.
class AnsweringPromptUserEditor : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString, QString) override { co_return true; }
};

// The three users differ on purpose: a master with no name or contact data, a driver with every
// field filled in, and one with no privilege at all, which the list turns into a default.
const QJsonArray kUsers{
    QJsonObject{{"id", 1}, {"usuario", "joana"}, {"privilegio", "Master"}},
    QJsonObject{{"id", 4}, {"usuario", "motora"}, {"privilegio", "motorista"}, {"nome", "Carlos"},
                {"sobrenome", "da Silva Souza"}, {"telefone", "11987654321"}, {"email", "carlos@ferro.com"}},
    QJsonObject{{"id", 5}, {"usuario", "semrole"}, {"nome", "Rita"}},
};

class UserEditorTest : public ServiceTestFixture {
protected:
    UserEditorTest() : ServiceTestFixture(QStringLiteral("MACHINE-E")) {}

    // The reply for the list must be registered before the controller loads it, since the fallback
    // would answer with a body that has no users. That load is the first GET, so tests that expect
    // a count of 2 after a save are checking for exactly one reload.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<AnsweringPromptUserEditor>());
        saveTestSession(QStringLiteral("tok-e"), QStringLiteral("1005"));
        service.on(QStringLiteral("GET"), QStringLiteral("/user_management/users"),
                   FakeReply::json(QJsonObject{{"users", kUsers}}));
        // Requests without a reply of their own succeed, which is how the updates in the editor
        // tests get through. A test that needs a refusal registers its own reply first.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"status", "ok"}}); });
        signIn(QStringLiteral("Master"), true);

        window = std::make_unique<RoutedWindow>();
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(waitUntil([this] { return !controller().state().isLoading; }));
        QuarvFeedback::showInfoSnack(window.get(), QStringLiteral("·"));
    }
    // Widgets are destroyed, and the events they leave behind are run, while the base fixture is
    // still set up.
    void TearDown() override {
        window.reset();
        pumpEvents();
        ServiceTestFixture::TearDown();
    }

    // Permissions are set before the authentication state, so whatever reacts to the new state
    // already finds the matching rights. The id 99 is not in the list, so the person signed in is
    // not one of the users being edited.
    static void signIn(const QString &privilegio, bool fullAccess, const QStringList &codes = {}) {
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = UserAccount{.userId = 99, .usuarioLogin = QStringLiteral("logado"), .privilegio = privilegio};
        permissionServiceProvider().setFromLogin(fullAccess, codes, true, privilegio);
        AppScope::root().get<AuthController>().setState(state);
    }

    UserManagementController &controller() { return userManagementControllerProvider(AppScope::root()); }

    // Returns a copy, and an empty account when the login is unknown. A mistyped login therefore
    // shows up as wrong field values later on, not as a failure here.
    UserAccount listed(const QString &login) {
        for (const UserAccount &u : controller().state().users) {
            if (u.usuarioLogin == login) {
                return u;
            }
        }
        return {};
    }

    // Opens the creation dialog over the window; the task ends when it closes.
    UserFormDialog *openCreation(std::optional<QCoro::Task<std::optional<QVariant>>> &task) {
        auto *dialog = new UserFormDialog(controller(), true);
        task.emplace(showQuarvDialogRoute(window.get(), dialog, {.barrierDismissible = false}));
        waitForRoute(QStringLiteral("Novo usuário"));
        return dialog;
    }

    // Pushes the editor page for a listed user, edited by someone of the given role.
    UserEditorPage *openEditor(const QString &login, const QString &editorPrivilegio) {
        // The task lives in the fixture so that it outlasts this call while the page is open.
        // Tests that close the page can then run it to its end. The page is looked up by type and
        // is null if it was not pushed, so callers assert on it first.
        m_pushed.emplace(UserEditorPage::push(window.get(), listed(login), controller(), editorPrivilegio));
        UserEditorPage *page = window->findChild<UserEditorPage *>();
        pumpEvents();
        return page;
    }

    // Held as a plain QWidget and replaced by tests that need a window around another screen; the
    // assignment destroys the window made in SetUp.
    std::unique_ptr<QWidget> window;
    std::optional<QCoro::Task<>> m_pushed;
};

}  // namespace

// ---- Phone mask ----

TEST(BrazilPhoneMaskTest, MasksByTheNumberOfDigits) {
    // The closing bracket and space come with the second digit, the hyphen only with the eighth:
    // seven digits give "(11) 98765", eight give "(11) 98765-4". The hyphen stays after five
    // digits even for a ten-digit number, and a twelfth digit is dropped.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("1"), QStringLiteral("(1")},
        {QStringLiteral("11"), QStringLiteral("(11) ")},
        {QStringLiteral("119"), QStringLiteral("(11) 9")},
        {QStringLiteral("1198765"), QStringLiteral("(11) 98765")},
        {QStringLiteral("11987654"), QStringLiteral("(11) 98765-4")},
        {QStringLiteral("1234567890"), QStringLiteral("(12) 34567-890")},
        {QStringLiteral("11987654321"), QStringLiteral("(11) 98765-4321")},
        {QStringLiteral("119876543210"), QStringLiteral("(11) 98765-4321")},
    };
    for (const auto &[digits, masked] : cases) {
        EXPECT_EQ(Phone::applyBrazilPhoneMask(digits), masked) << digits.toStdString();
    }
    EXPECT_EQ(Phone::formatPhone(std::nullopt), QString());
    // A country code is not recognised. The thirteen digits 5511987654321 are cut to the first
    // eleven, 55119876543, so 55 ends up in the brackets and the last two digits are lost.
    EXPECT_EQ(Phone::formatPhone(QStringLiteral("+55 (11) 98765-4321")), QStringLiteral("(55) 11987-6543"));
    EXPECT_EQ(Phone::normalizePhone(QStringLiteral("(11) 98765-4321")), QStringLiteral("11987654321"));
    // Text without a digit gives no value at all instead of an empty string, so a caller can tell
    // that there is no phone to send.
    EXPECT_EQ(Phone::normalizePhone(QStringLiteral("sem número")), std::nullopt);
    // The digits 1198 are picked out of "ab11x98" and masked as "(11) 98". The caret comes in at 3
    // but goes out at 7, the end of the new text, because positions in the raw text no longer fit
    // the masked one.
    EXPECT_EQ(Phone::formatEditUpdate({QStringLiteral("(11) 9"), 6}, {QStringLiteral("ab11x98"), 3}),
              (Phone::Value{QStringLiteral("(11) 98"), 7}));
}

TEST(BrazilPhoneMaskTest, TheFieldStaysMaskedWhileTyped) {
    QLineEdit field;
    Phone::attach(&field);
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("11987654321"));
    EXPECT_EQ(field.text(), QStringLiteral("(11) 98765-4321"));
    EXPECT_EQ(field.cursorPosition(), field.text().size());
    // A twelfth digit changes nothing; letters never stay.
    QTest::keyClicks(&field, QStringLiteral("9x"));
    EXPECT_EQ(field.text(), QStringLiteral("(11) 98765-4321"));
    field.clear();
    // Text inserted in one go is masked like typed text. The digits 2134567890 are regrouped, so
    // the hyphen moves from after 3456 to after 34567.
    field.insert(QStringLiteral("tel: 21 3456-7890"));
    EXPECT_EQ(field.text(), QStringLiteral("(21) 34567-890"));
}

// ---- Privilege helpers ----

TEST(UserPrivilegesTest, LabelsAndOptions) {
    // Words are compared without outer spaces or case, and several words can share one label. A
    // missing, empty or unknown word falls back to "Usuario", the label with no special rights
    // implied by the master and manager checks below.
    const std::pair<std::optional<QString>, QString> labels[] = {
        {std::nullopt, QStringLiteral("Usuario")},        {QStringLiteral(""), QStringLiteral("Usuario")},
        {QStringLiteral(" ADMINISTRADOR "), QStringLiteral("Master")}, {QStringLiteral("master"), QStringLiteral("Master")},
        {QStringLiteral("Gerente"), QStringLiteral("Gerente")},     {QStringLiteral("balanceiro"), QStringLiteral("Balanceiro")},
        {QStringLiteral("motorista"), QStringLiteral("Coletas")},   {QStringLiteral("coleta"), QStringLiteral("Coletas")},
        {QStringLiteral("Operador"), QStringLiteral("Usuario")},
    };
    for (const auto &[word, label] : labels) {
        EXPECT_EQ(UserPrivileges::normalizePrivilegeLabel(word), label) << word.value_or(QStringLiteral("<none>")).toStdString();
    }
    EXPECT_TRUE(UserPrivileges::isMasterPrivilege(QStringLiteral("Administrador")));
    EXPECT_FALSE(UserPrivileges::isMasterPrivilege(QStringLiteral("gerente")));
    EXPECT_TRUE(UserPrivileges::isManagerPrivilege(QStringLiteral(" GERENTE")));

    // The order matters, as QStringList compares element by element; mid(1) is the same list
    // without its first entry, "Master".
    const QStringList all{QStringLiteral("Master"), QStringLiteral("Gerente"), QStringLiteral("Usuario"),
                          QStringLiteral("Balanceiro"), QStringLiteral("Coletas")};
    EXPECT_EQ(UserPrivileges::buildPrivilegeOptions(QStringLiteral("Usuario"), true), all);
    EXPECT_EQ(UserPrivileges::buildPrivilegeOptions(QStringLiteral("Usuario"), false), all.mid(1));
    // A master's own value is still offered when master is otherwise left out.
    EXPECT_EQ(UserPrivileges::buildPrivilegeOptions(QStringLiteral("administrador"), false),
              all.mid(1) + QStringList{QStringLiteral("Master")});
}

// ---- Creation dialog ----

TEST_F(UserEditorTest, CreationValidatesThenSendsOnceAndCloses) {
    // Follows one dialog through a refused attempt and a good one, so it also shows that errors
    // from the first press do not block the second.
    service.on(QStringLiteral("POST"), QStringLiteral("/user_management/users"),
               FakeReply::json(QJsonObject{{"status", "ok"}}));
    std::optional<QCoro::Task<std::optional<QVariant>>> task;
    UserFormDialog *dialog = openCreation(task);
    EXPECT_EQ(dialog->privilege(), QStringLiteral("Usuario"));
    EXPECT_EQ(dialog->privilegeField()->options(),
              (QStringList{QStringLiteral("Master"), QStringLiteral("Gerente"), QStringLiteral("Usuario"),
                           QStringLiteral("Balanceiro"), QStringLiteral("Coletas")}));
    EXPECT_TRUE(dialog->privilegeField()->isEnabled());
    QAbstractButton *save = findButton(dialog, QStringLiteral("Cadastrar"));
    ASSERT_TRUE(save);

    // Three faults are entered at once to check that validation marks every faulty field and does
    // not stop at the first. Spaces alone count as no user name, and "abc" is one character short
    // of the minimum of four.
    dialog->usernameField()->setText(QStringLiteral("   "));
    dialog->passwordField()->setText(QStringLiteral("abc"));
    dialog->confirmPasswordField()->setText(QStringLiteral("abd"));
    click(save);
    EXPECT_EQ(dialog->usernameField()->errorText(), QStringLiteral("Informe o usuário"));
    EXPECT_EQ(dialog->passwordField()->errorText(), QStringLiteral("Informe ao menos 4 caracteres"));
    EXPECT_EQ(dialog->confirmPasswordField()->errorText(), QStringLiteral("As senhas não conferem"));
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/user_management/users")), 0);

    // The outer spaces are there to be trimmed, and the last name is blank so that its key can be
    // checked as absent from the body.
    dialog->usernameField()->setText(QStringLiteral(" ana "));
    dialog->privilegeField()->comboBox()->setCurrentText(QStringLiteral("Balanceiro"));
    dialog->firstNameField()->setText(QStringLiteral(" Ana "));
    dialog->lastNameField()->setText(QStringLiteral("   "));
    dialog->emailField()->setText(QStringLiteral(" ana@ferro.com "));
    // The phone is typed key by key into the inner line edit, so the mask works as it does for a
    // user.
    typeText(dialog->phoneField()->lineEdit(), QStringLiteral("21987651234"));
    EXPECT_EQ(dialog->phoneField()->text(), QStringLiteral("(21) 98765-1234"));
    dialog->passwordField()->setText(QStringLiteral("abcd"));
    dialog->confirmPasswordField()->setText(QStringLiteral("abcd"));
    // The answer waits until the dialog has been seen saving.
    service.hold(QStringLiteral("/user_management/users"));
    click(save);
    click(save);  // the second press finds it saving
    ASSERT_TRUE(dialog->isSaving());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(save->text(), QStringLiteral("Salvando..."));
    EXPECT_FALSE(findButton(dialog, QStringLiteral("Cancelar"))->isEnabled());
    EXPECT_FALSE(dialog->usernameField()->isEnabled());
    // The request may reach the service some time after the click, so this polls; releasing before
    // it is held could leave nothing to release.
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(QStringLiteral("/user_management/users")) == 1; }));
    service.release(QStringLiteral("/user_management/users"));

    EXPECT_TRUE(waitForSnack(QStringLiteral("Usuário criado com sucesso.")));
    // runTask waits for the dialog to close. The task is moved out of the optional because a
    // coroutine task cannot be copied.
    const std::optional<QVariant> result = runTask(std::move(*task));
    EXPECT_EQ(quarvValueAs<QString>(result), QStringLiteral("ok"));
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/user_management/users")), 1);
    const QJsonObject body = service.lastRequest(QStringLiteral("POST"), QStringLiteral("/user_management/users")).json().toObject();
    // Comparing the whole object also catches extra keys: "sobrenome" must be missing and not sent
    // empty, and the repeated password must not appear. The phone goes out as bare digits although
    // the field shows it masked.
    EXPECT_EQ(body, (QJsonObject{{"usuario", "ana"},
                                 {"senha", "abcd"},
                                 {"privilegio", "Balanceiro"},
                                 {"nome", "Ana"},
                                 {"email", "ana@ferro.com"},
                                 {"telefone", "21987651234"}}));
    // The list was read again before the dialog closed.
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/user_management/users")), 2);
}

// Backspace after ") " or "-" takes the digit before it, so a typed phone can
// be erased to nothing with the keyboard alone.
TEST_F(UserEditorTest, BackspaceEmptiesTheTypedPhoneOfANewUser) {
    // Keys are sent through the window and not to the field directly, so the path from the focused
    // widget to the mask is tested as well.
    std::optional<QCoro::Task<std::optional<QVariant>>> task;
    UserFormDialog *dialog = openCreation(task);
    QLineEdit *phone = dialog->phoneField()->lineEdit();
    clickThroughWindow(phone);
    ASSERT_TRUE(waitUntil([phone] { return phone->hasFocus(); }));
    QWidget *top = phone->window();
    typeThroughWindow(top, QStringLiteral("11987654321"));
    ASSERT_EQ(phone->text(), QStringLiteral("(11) 98765-4321"));
    QStringList seen;
    // The limit of twenty presses ends the loop if Backspace gets stuck on a separator that the
    // mask keeps putting back. The texts seen are printed on failure to show where it stuck.
    for (int press = 0; press < 20 && !phone->text().isEmpty(); ++press) {
        pressKeyThroughWindow(top, Qt::Key_Backspace);
        seen << phone->text();
    }
    EXPECT_EQ(phone->text(), QString()) << seen.join(QStringLiteral(" | ")).toStdString();
    // Every press took one digit away: eleven presses for eleven digits.
    EXPECT_EQ(seen.size(), 11) << seen.join(QStringLiteral(" | ")).toStdString();
    // Index 3 is the text after the fourth press, with seven digits left; index 8 has two and
    // index 9 has one. Removing the digit 4 from "(11) 98765-4" leaves too few digits for a
    // hyphen, so both vanish in one press. value() gives an empty string for an index that does
    // not exist, so a short list fails instead of crashing.
    EXPECT_EQ(seen.value(3), QStringLiteral("(11) 98765")) << "the hyphen goes with the digit after it";
    EXPECT_EQ(seen.value(8), QStringLiteral("(11) "));
    EXPECT_EQ(seen.value(9), QStringLiteral("(1")) << "\") \" goes with the digit before it";
    click(findButton(dialog, QStringLiteral("Cancelar")));
    EXPECT_EQ(runTask(std::move(*task)), std::nullopt);
}

TEST_F(UserEditorTest, RefusedCreationKeepsTheDialogAsTyped) {
    service.on(QStringLiteral("POST"), QStringLiteral("/user_management/users"),
               FakeReply::json(QJsonObject{{"error", "Usuário já cadastrado"}}, 409));
    std::optional<QCoro::Task<std::optional<QVariant>>> task;
    UserFormDialog *dialog = openCreation(task);
    // These entries pass the dialog's own validation, so the refusal can only come from the
    // service's 409 reply, whose error text is shown as it is.
    dialog->usernameField()->setText(QStringLiteral("joana"));
    dialog->passwordField()->setText(QStringLiteral("12345"));
    dialog->confirmPasswordField()->setText(QStringLiteral("12345"));
    click(findButton(dialog, QStringLiteral("Cadastrar")));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Usuário já cadastrado")));
    // Checked after the message has appeared, when the save has ended: the dialog must be usable
    // again so that the user can correct the name and retry.
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->usernameField()->text(), QStringLiteral("joana"));
    EXPECT_TRUE(findButton(dialog, QStringLiteral("Cadastrar"))->isEnabled());
    click(findButton(dialog, QStringLiteral("Cancelar")));
    EXPECT_EQ(runTask(std::move(*task)), std::nullopt);
}

TEST_F(UserEditorTest, NewUserButtonOfAMasterOpensTheDialog) {
    // The screen needs a window of its own, so the one from SetUp is replaced. The session and the
    // loaded list stay as they were.
    auto *screen = new UserManagementSettingsScreen;
    window = std::make_unique<RoutedWindow>(screen);
    window->resize(1000, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    pumpEvents();
    click(screen->findChild<QAbstractButton *>(QStringLiteral("userNewFloatingButton")));
    QuarvDialogRoute *route = waitForRoute(QStringLiteral("Senha provisória"));
    ASSERT_TRUE(route);
    // A click outside must not throw away a half-filled form, so the test leaves through the
    // cancel button.
    EXPECT_FALSE(route->barrierDismissible());
    click(findButton(route, QStringLiteral("Cancelar")));
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

// ---- Editor page ----

TEST_F(UserEditorTest, EditorSplitsTheFullNameAndSendsTheChanges) {
    // Opens the user whose fields are all filled, so each field can be checked against the list.
    // The surname has three words and must arrive whole in the last-name field.
    UserEditorPage *page = openEditor(QStringLiteral("motora"), QStringLiteral("Master"));
    ASSERT_TRUE(page && page->isVisible());
    EXPECT_EQ(page->title(), QStringLiteral("Editar motora"));
    UserEditForm *form = page->form();
    EXPECT_EQ(form->firstNameField()->text(), QStringLiteral("Carlos"));
    EXPECT_EQ(form->lastNameField()->text(), QStringLiteral("da Silva Souza"));
    EXPECT_EQ(form->phoneField()->text(), QStringLiteral("(11) 98765-4321"));
    EXPECT_EQ(form->emailField()->text(), QStringLiteral("carlos@ferro.com"));
    // A stored "motorista" shows as the drivers' label.
    EXPECT_EQ(form->privilegeField()->current(), QStringLiteral("Coletas"));
    EXPECT_TRUE(form->usernameField()->isEnabled());
    EXPECT_TRUE(form->privilegeField()->isEnabled());

    form->usernameField()->setText(QStringLiteral(" carlos.s "));
    form->emailField()->setText(QStringLiteral("  "));
    // Nothing is held back here: the saving state is read right after the click, before the event
    // loop has handled the reply.
    click(form->saveButton());
    EXPECT_TRUE(form->isSaving());
    EXPECT_FALSE(form->saveButton()->isEnabled());
    EXPECT_TRUE(waitForSnack(QStringLiteral("Usuário atualizado.")));
    // The task from openEditor ends only when the page is closed, so the test first waits for the
    // route to be gone and then runs the task to its end.
    ASSERT_TRUE(waitUntil([this] { return !window->findChild<FullPageRoute *>(); }));
    runTask(std::move(*m_pushed));

    // Blank fields stay out of the body, so the stored e-mail is kept.
    const QJsonObject body = service.lastRequest(QStringLiteral("PUT"), QStringLiteral("/user_management/users/4")).json().toObject();
    // The privilege is sent as the label on screen, "Coletas", although the list holds
    // "motorista". Saving any other field therefore rewrites the stored word as well.
    EXPECT_EQ(body, (QJsonObject{{"usuario", "carlos.s"},
                                 {"privilegio", "Coletas"},
                                 {"nome", "Carlos"},
                                 {"sobrenome", "da Silva Souza"},
                                 {"telefone", "11987654321"}}));
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/user_management/users")), 2);
}

// "Master" is among the options only because it is this user's present value; the next test shows
// a manager is not offered it for another user. Without it the field could not show the true
// privilege.
TEST_F(UserEditorTest, AManagerEditingAMasterSeesButCannotChangeThePrivilege) {
    UserEditorPage *page = openEditor(QStringLiteral("joana"), QStringLiteral("Gerente"));
    ASSERT_TRUE(page);
    UserEditForm *form = page->form();
    EXPECT_FALSE(form->editorIsMaster());
    EXPECT_TRUE(form->privilegeField()->options().contains(QStringLiteral("Master")));
    EXPECT_EQ(form->privilegeField()->current(), QStringLiteral("Master"));
    EXPECT_FALSE(form->privilegeField()->isEnabled());
    EXPECT_FALSE(form->usernameField()->isEnabled());
    EXPECT_TRUE(form->lastNameField()->text().isEmpty());
}

TEST_F(UserEditorTest, DefaultPrivilegeIsSentAsUsuarioEvenWhenLocked) {
    UserEditorPage *page = openEditor(QStringLiteral("semrole"), QStringLiteral("Gerente"));
    ASSERT_TRUE(page);
    UserEditForm *form = page->form();
    // The listed default "Operador" shows as "Usuario"; master is not offered.
    EXPECT_EQ(listed(QStringLiteral("semrole")).privilegio, QStringLiteral("Operador"));
    EXPECT_EQ(form->privilegeField()->current(), QStringLiteral("Usuario"));
    EXPECT_FALSE(form->privilegeField()->options().contains(QStringLiteral("Master")));
    EXPECT_EQ(form->firstNameField()->text(), QStringLiteral("Rita"));
    EXPECT_TRUE(form->lastNameField()->text().isEmpty());
    click(form->saveButton());
    EXPECT_TRUE(waitForSnack(QStringLiteral("Usuário atualizado.")));
    // The body must carry "Usuario", the label shown, and not "Operador" from the list, so the
    // default word made up for a user without a privilege is not written back to the service.
    const QJsonObject body = service.lastRequest(QStringLiteral("PUT"), QStringLiteral("/user_management/users/5")).json().toObject();
    EXPECT_EQ(body.value(QStringLiteral("privilegio")), QJsonValue(QStringLiteral("Usuario")));
    EXPECT_EQ(body.value(QStringLiteral("usuario")), QJsonValue(QStringLiteral("semrole")));
}

TEST_F(UserEditorTest, RefusedUpdateKeepsThePage) {
    // This reply is for one user's path and is used instead of the fallback, which would have
    // accepted the update.
    service.on(QStringLiteral("PUT"), QStringLiteral("/user_management/users/4"),
               FakeReply::json(QJsonObject{{"error", "E-mail inválido"}}, 422));
    UserEditorPage *page = openEditor(QStringLiteral("motora"), QStringLiteral("Master"));
    ASSERT_TRUE(page);
    page->form()->emailField()->setText(QStringLiteral("x@"));
    click(page->form()->saveButton());
    EXPECT_TRUE(waitForSnack(QStringLiteral("E-mail inválido")));
    // The page stays open with the rejected address still in its field, so the user can mend it
    // without typing everything again.
    EXPECT_FALSE(page->form()->isSaving());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->form()->emailField()->text(), QStringLiteral("x@"));
    // The back button closes without sending anything more.
    click(page->findChild<QToolButton *>(QStringLiteral("userEditorBack")));
    // Finishing the task proves that the page has closed, so the count that follows would include
    // a request sent while leaving.
    runTask(std::move(*m_pushed));
    EXPECT_EQ(service.count(QStringLiteral("PUT"), QStringLiteral("/user_management/users/4")), 1);
}

TEST_F(UserEditorTest, EditDataFromTheListPushesTheEditor) {
    auto *screen = new UserManagementSettingsScreen;
    window = std::make_unique<RoutedWindow>(screen);
    window->resize(1000, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    pumpEvents();
    // Each row's object name ends in the login, and every row can have a button called
    // "userActions", so the search starts from the row and not from the screen.
    click(screen->findChild<QWidget *>(QStringLiteral("userRow_motora"))->findChild<QToolButton *>(
        QStringLiteral("userActions")));
    QuarvDialogRoute *menu = waitForRoute(QStringLiteral("Editar dados"));
    ASSERT_TRUE(menu);
    click(findButton(menu, QStringLiteral("Editar dados")));
    UserEditorPage *page = nullptr;
    // The lambda assigns page on each poll, as the page does not exist until the menu has closed
    // and the route is pushed. Being visible is required too, because the page can be found before
    // it is shown.
    ASSERT_TRUE(waitUntil([&] { return (page = window->findChild<UserEditorPage *>()) && page->isVisible(); }));
    EXPECT_EQ(page->title(), QStringLiteral("Editar motora"));
    // Escape leaves the editor just as the back button does, and the route itself must go, not
    // only be hidden.
    pressEscape(page);
    EXPECT_TRUE(waitUntil([this] { return !window->findChild<FullPageRoute *>(); }));
}

// The administration keeps its "Usuários" tab while a user's editor covers it:
// saving closes the editor back onto the same tab and list.
TEST_F(UserEditorTest, SavingAUserLeavesTheAdministrationOnItsUsersTab) {
    auto *admin = new AdministracaoScreen;
    window = std::make_unique<RoutedWindow>(admin);
    window->resize(1000, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    pumpEvents();
    QTabBar *tabs = admin->tabBar();
    ASSERT_EQ(tabs->tabText(1), QStringLiteral("Usuários"));
    // The click is sent to the native window, so the centre of the second tab is mapped from tab
    // bar to window coordinates.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, tabs->mapTo(window.get(), tabs->tabRect(1).center()));
    ASSERT_TRUE(waitUntil([&] { return tabs->currentIndex() == 1 && admin->body()->bodyAt(1); }));
    // A QPointer becomes null if the tab's widget is destroyed. The comparison at the end then
    // fails for a rebuilt tab, even if the new widget were given the same address.
    QPointer<QWidget> usersTab = admin->body()->bodyAt(1);
    QWidget *row = nullptr;
    // The rows appear once the list has been read and laid out, so both the row and the events
    // after it are waited for before clicking.
    ASSERT_TRUE(waitUntil([&] { return (row = usersTab->findChild<QWidget *>(QStringLiteral("userRow_motora"))); }));
    pumpEvents();
    clickThroughWindow(row->findChild<QToolButton *>(QStringLiteral("userActions")));
    QuarvDialogRoute *menu = waitForRoute(QStringLiteral("Editar dados"));
    ASSERT_TRUE(menu);
    clickThroughWindow(findButton(menu, QStringLiteral("Editar dados")));
    UserEditorPage *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = window->findChild<UserEditorPage *>()) && page->isVisible(); }));
    ASSERT_FALSE(admin->isVisible()) << "the editor covers the administration";
    clickThroughWindow(page->form()->saveButton());
    EXPECT_TRUE(waitForSnack(QStringLiteral("Usuário atualizado.")));
    ASSERT_TRUE(waitUntil([this] { return !window->findChild<FullPageRoute *>(); }));
    // The administration is shown again only after the editor's route has gone, so the tab is
    // checked once both have happened.
    ASSERT_TRUE(waitUntil([&] { return admin->isVisible(); }));
    pumpEvents();
    EXPECT_EQ(tabs->currentIndex(), 1) << "still on \"Usuários\"";
    EXPECT_EQ(admin->body()->bodyAt(1), usersTab.data()) << "with the same list";
}
