// The drivers' login offscreen, typed through the window: the remembered
// login, the one login sent as the app "coletas", drivers admitted and others
// logged out again, and the remember box kept or forgotten.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/coletas/view/coletas_login_screen.h"
#include "utils/preferences/auth_preferences.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Used to script the answer and to count logins, so a refused form can be told from a refused
// login.
const QString kLoginPath = u"/acesso_remoto_login"_s;

// Every answer is a login that worked; only the privilegio differs, and that is what the screen
// decides on: "motorista" is let in, "gerente" is logged out again.
QJsonObject loginAnswer(const QString &privilegio) {
    return QJsonObject{{u"status"_s, u"ok"_s},
                       {u"id"_s, 51},
                       {u"usuario"_s, u"joao"_s},
                       {u"nome"_s, u"João"_s},
                       {u"privilegio"_s, privilegio},
                       {u"api_key"_s, u"chave"_s},
                       {u"token"_s, u"sessao"_s},
                       {u"permissoes"_s, QJsonArray{}},
                       {u"unidade_atual"_s, QJsonObject{{u"tenant_id"_s, 7}, {u"codigo_cliente"_s, u"1007"_s}}}};
}

// The screen and the tests share the AuthController of the root scope, so a test can check the
// session itself and not just the screen. Stored credentials must be written before open(), which
// builds the screen that reads them, and leaving the screen is seen through its navigation signal.
class ColetasLoginScreenTest : public ConnectivityTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConnectivityTestFixture::SetUp());
        // The default user is a driver; a test that needs another outcome scripts the same path
        // again before it logs in.
        service.on(u"POST"_s, kLoginPath, FakeReply::json(loginAnswer(u"motorista"_s)));
        service.on(u"GET"_s, u"/user_management/users"_s, FakeReply::json(QJsonObject{{u"users"_s, QJsonArray{}}}));
        // The controller's start-up runs to its end here, so no screen opens in the middle of it.
        runTask(controller().bootstrap());
    }

    void TearDown() override {
        // The screen goes before the base fixture takes down what it was built on. The field
        // pointers below belong to it and are not valid after this.
        screen.reset();
        ConnectivityTestFixture::TearDown();
    }

    void open() {
        screen = std::make_unique<ColetasLoginScreen>(AppScope::root());
        // The spy is attached before the screen is shown, so a navigation sent early would be
        // counted too.
        navigations = std::make_unique<QSignalSpy>(screen.get(), &ColetasLoginScreen::navigationRequested);
        screen->resize(800, 700);
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        user = screen->findChild<QLineEdit *>(u"coletasLoginUser"_s);
        password = screen->findChild<QLineEdit *>(u"coletasLoginPassword"_s);
        remember = screen->findChild<QCheckBox *>(u"coletasLoginRemember"_s);
        // The fields are found by object name; a renamed one stops the test here and not at a null
        // pointer later.
        ASSERT_TRUE(user && password && remember);
    }

    // Types both fields through the window and presses Enter in the password.
    void typeAndSubmit(const QString &name, const QString &secret) {
        // The focus is set directly, so this works wherever an earlier step left it, and the
        // selection makes the typed name replace a remembered one.
        user->setFocus();
        user->selectAll();
        typeThroughWindow(screen.get(), name);
        // Return in the user field moves on to the password and does not submit, as the focus
        // check shows.
        pressKeyThroughWindow(screen.get(), Qt::Key_Return);
        ASSERT_TRUE(password->hasFocus());
        password->selectAll();
        typeThroughWindow(screen.get(), secret);
        pressKeyThroughWindow(screen.get(), Qt::Key_Return);
    }

    bool waitForEnd() {
        return waitUntil([this] { return !screen->isBusy() || navigations->count() > 0; }, 15s);
    }

    AuthController &controller() { return AppScope::root().get<AuthController>(); }

    std::unique_ptr<ColetasLoginScreen> screen;
    std::unique_ptr<QSignalSpy> navigations;
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QCheckBox *remember = nullptr;
};

TEST_F(ColetasLoginScreenTest, ARememberedDriverLogsInOnceAsTheColetasAppAndGoesHome) {
    // The user name comes back trimmed, but the blanks around the password are part of it and are
    // kept.
    AuthPreferences::saveCredentials(u" joao "_s, u" s3nha "_s);
    open();
    EXPECT_EQ(user->text(), u"joao"_s);
    EXPECT_EQ(password->text(), u" s3nha "_s);
    EXPECT_TRUE(remember->isChecked());

    password->setFocus();
    // The remembered fields are submitted as they are, with nothing typed.
    pressKeyThroughWindow(screen.get(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 15s));
    EXPECT_EQ(navigations->at(0).at(0).toString(), u"/coletas"_s);
    // One login and no second try under another app name.
    ASSERT_EQ(service.count(u"POST"_s, kLoginPath), 1);
    const QJsonObject sent = service.lastRequest(u"POST"_s, kLoginPath).json().toObject();
    EXPECT_EQ(sent.value(u"client_app"_s).toString(), u"coletas"_s);
    EXPECT_TRUE(controller().state().isAuthenticated());
    // After the login the credentials are stored again, with the password's blanks intact.
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{true, u"joao"_s, u" s3nha "_s}));
}

TEST_F(ColetasLoginScreenTest, NothingRememberedStartsTickedAndBlankUserIsRefusedUnsent) {
    open();
    EXPECT_TRUE(remember->isChecked());
    EXPECT_TRUE(user->text().isEmpty());
    // Both fields get only blanks, so the two rules can be told apart: the user name is refused
    // and the password is not.
    typeAndSubmit(u"   "_s, u"  "_s);
    pumpEvents();
    const QLabel *userError = screen->findChild<QLabel *>(u"coletasLoginUserError"_s);
    const QLabel *passError = screen->findChild<QLabel *>(u"coletasLoginPasswordError"_s);
    EXPECT_TRUE(userError->isVisible());
    EXPECT_EQ(userError->text(), u"Informe o usuário"_s);
    // Blanks are a password.
    EXPECT_FALSE(passError->isVisible());
    EXPECT_EQ(service.count(u"POST"_s, kLoginPath), 0);
}

TEST_F(ColetasLoginScreenTest, AYardOperatorEndsLoggedOutWithTheProfileText) {
    // Takes the place of the driver's answer from SetUp. The service accepts this login; it is the
    // screen that turns the user away.
    service.on(u"POST"_s, kLoginPath, FakeReply::json(loginAnswer(u"gerente"_s)));
    open();
    typeAndSubmit(u"joana"_s, u"certa"_s);
    // Waits for the text and for the end of the work, since the session is checked next and must
    // already be closed.
    ASSERT_TRUE(waitUntil([this] { return screen->errorText().has_value() && !screen->isBusy(); }, 15s));
    EXPECT_EQ(screen->errorText(),
              u"Usuário sem permissão para o app Quarvex Coletas. Use um usuário com perfil Coletas."_s);
    EXPECT_TRUE(visibleText(screen.get()).contains(ColetasLoginScreen::kNotADriver));
    EXPECT_FALSE(controller().state().isAuthenticated());
    EXPECT_EQ(navigations->count(), 0);
    // The form is usable again, so a driver can log in on the same screen.
    EXPECT_TRUE(findButton(screen.get(), u"Entrar"_s)->isEnabled());
}

TEST_F(ColetasLoginScreenTest, AWrongPasswordShowsTheControllersText) {
    // No failure code is given here, so the refusal has to be read from the body.
    service.on(u"POST"_s, kLoginPath,
               FakeReply::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"Senha incorreta."_s}}));
    open();
    typeAndSubmit(u"joao"_s, u"errada"_s);
    ASSERT_TRUE(waitUntil([this] { return screen->errorText().has_value() && !screen->isBusy(); }, 15s));
    ASSERT_TRUE(controller().state().errorMessage.has_value());
    // Compared with the controller's state and not with a fixed text, since the wording is the
    // controller's to choose.
    EXPECT_EQ(screen->errorText(), controller().state().errorMessage);
    EXPECT_EQ(service.count(u"POST"_s, kLoginPath), 1);
    EXPECT_EQ(navigations->count(), 0);
}

TEST_F(ColetasLoginScreenTest, UntickingAndLoggingInForgetsTheRememberedLogin) {
    // Stored before the screen opens, so the box starts ticked and Space has something to untick.
    AuthPreferences::saveCredentials(u"joao"_s, u"antiga"_s);
    open();
    ASSERT_TRUE(remember->isChecked());
    remember->setFocus();
    pressKeyThroughWindow(screen.get(), Qt::Key_Space);
    ASSERT_FALSE(remember->isChecked());
    typeAndSubmit(u"joao"_s, u"nova"_s);
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 15s));
    // Equal to a default value, so neither the old password nor the one just typed is kept.
    EXPECT_EQ(AuthPreferences::load(), AuthStoredCredentials{});
}

}  // namespace
