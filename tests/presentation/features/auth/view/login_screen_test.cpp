/*
 * Runs the login screen as a real window against a fake HTTP service and checks what the user
 * sees, which requests leave and what stays stored. A test first prepares preferences, stored
 * state or the service's availability, then calls open(), which builds the screen, spies on its
 * navigation signal and waits for the first connectivity check. Typing, clicks and key presses
 * follow, and the tests wait on the screen's own state, not on fixed delays, wherever something is
 * expected to happen. The field pointers are valid only after open() and only for the screen it
 * made last. The closing test exercises the store of the pending link without any window.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "timed_keys.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/auth/view/login_screen.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/offline_access_launcher.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/home_screen_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"
#include "utils/preferences/pending_order_route_store.h"
#include "utils/access/permission_service.h"
#include "utils/pix/pix_txid_cache.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kGetLoginScreen = u"GET"_s;
const QString kPostLoginScreen = u"POST"_s;
const QString kLoginLoginScreen = u"/acesso_remoto_login"_s;
const QString kPingLoginScreen = u"/api/ping"_s;
const QString kProbeLoginScreen = u"/generate_204"_s;

// The answered unit, tenant 7 with code 1007, differs from the code 1005 that a test stores
// beforehand, so the test can tell whether the stored code was replaced by the answered one.
QJsonObject loginAnswerLoginScreen() {
    return QJsonObject{{u"status"_s, u"ok"_s},
                       {u"id"_s, 42},
                       {u"usuario"_s, u"joana"_s},
                       {u"nome"_s, u"Joana"_s},
                       {u"sobrenome"_s, u"Prado"_s},
                       {u"privilegio"_s, u"gerente"_s},
                       {u"api_key"_s, u"chave"_s},
                       {u"token"_s, u"sessao"_s},
                       {u"permissoes"_s, QJsonArray{u"nav.pedidos"_s, u"nav.materiais"_s}},
                       {u"unidade_atual"_s, QJsonObject{{u"tenant_id"_s, 7}, {u"codigo_cliente"_s, u"1007"_s}}}};
}

// Base of the window tests. The machine id given to the constructor is the one expected later in
// the body of the login request.
class LoginScreenTest : public ConnectivityTestFixture {
protected:
    LoginScreenTest() : ConnectivityTestFixture(u"machine-xyz"_s) {}

    // The base fixture must come first, and a fatal failure in it ends this set-up too. The routes
    // registered here are defaults: a test that calls service.on() again for the same method and
    // path replaces the answer.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConnectivityTestFixture::SetUp());
        service.on(kPostLoginScreen, kLoginLoginScreen, FakeReply::json(loginAnswerLoginScreen()));
        service.on(kGetLoginScreen, u"/user_management/users"_s, FakeReply::json(QJsonObject{{u"users"_s, QJsonArray{}}}));
        // Brings the controller to its starting state before the test body. Tests that change the
        // stored login and restart the state have to run this again themselves.
        runTask(AppScope::root().get<AuthController>().bootstrap());
    }

    // The screen goes before the base fixture takes down what the screen works with. Left to the
    // member's destructor, it would be destroyed only after TearDown().
    void TearDown() override {
        screen.reset();
        ConnectivityTestFixture::TearDown();
    }


    // Shows a new screen and waits for its first connectivity check.
    void open() {
        // A second call in the same test replaces the screen and the spy, so the navigation count
        // starts at zero again.
        screen = std::make_unique<LoginScreenMobile>(OfflineAccessLauncher::entryHooks());
        // Attached before show(), so that a navigation caused by an automatic login during the
        // first check is not missed.
        navigations = std::make_unique<QSignalSpy>(screen.get(), &LoginScreenMobile::navigationRequested);
        screen->resize(900, 700);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // Both conditions are needed: before the first check has started no check is running
        // either, and only an existing diagnosis tells that one has finished.
        ASSERT_TRUE(waitUntil([this] { return screen->lastDiagnosis().has_value() && !screen->isCheckingConnectivity(); }));
        // The widgets are found by object name, and findChild() gives null when a name is missing,
        // which the assertion below catches. Renaming one of them in the screen breaks these
        // tests.
        user = screen->findChild<QLineEdit *>(u"loginUserField"_s);
        password = screen->findChild<QLineEdit *>(u"loginPasswordField"_s);
        remember = screen->findChild<QCheckBox *>(u"loginRememberBox"_s);
        ASSERT_TRUE(user && password && remember);
    }

    // Selecting the whole text first makes the typed text replace a login that the screen filled
    // in, instead of being added to it.
    void typeCredentials(const QString &name, const QString &secret) {
        user->selectAll();
        typeText(user, name);
        password->selectAll();
        typeText(password, secret);
    }

    // The condition also holds before a submit has begun, so call this only after the click or key
    // that starts one. Navigation is signalled on its own, so tests wait for it separately and
    // then for this.
    bool waitForSubmitEnd() {
        return waitUntil([this] { return !screen->isSubmitting(); }, 15s);
    }

    QWidget *banner() const { return screen->findChild<QWidget *>(u"loginConnectivityBanner"_s); }
    QAbstractButton *submitButton() const { return screen->findChild<QAbstractButton *>(u"loginSubmitButton"_s); }
    // Looked up on each call, so that no test keeps a reference to the controller across
    // restartState().
    AuthController &controller() { return AppScope::root().get<AuthController>(); }

    std::unique_ptr<LoginScreenMobile> screen;
    std::unique_ptr<QSignalSpy> navigations;
    // These three belong to the screen and dangle once it is reset; open() sets them anew.
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QCheckBox *remember = nullptr;
};

}  // namespace

TEST_F(LoginScreenTest, FillsTheFormFromTheRememberedLoginWithoutLoggingIn) {
    // The user name is stored with blanks around it and expected without them in the field below.
    AuthPreferences::saveCredentials(u"  joana "_s, u"segredo"_s);
    // Restarting the state and running bootstrap() again makes the controller start with the saved
    // login in place, as it would at the next start of the application.
    restartState();
    runTask(controller().bootstrap());
    open();
    EXPECT_EQ(user->text(), u"joana"_s);
    EXPECT_EQ(password->text(), u"segredo"_s);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(remember->isChecked());
    // An unwanted automatic login would need the event loop to get out, so events run for 100 ms
    // before the count is taken as zero.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(service.count(kPostLoginScreen, kLoginLoginScreen), 0) << "no pending link: the fields are only filled";
    EXPECT_TRUE(user->isVisible() && submitButton()->isVisible());
    EXPECT_FALSE(banner()->isVisible()) << "no banner while the service answers";
}

TEST_F(LoginScreenTest, EnterInThePasswordLogsInWithTheStoredClientCodeAndGoesToTheStartRoute) {
    // This code must reach the service as tenant 5, and the answer must later replace it with
    // 1007.
    AuthPreferences::saveCodigoCliente(u"1005"_s);
    AuthPreferences::saveCredentials(u"antiga"_s, u"velha"_s);
    AuthPreferences::setRememberMe(true);
    open();
    // The stored login ticks the box, so it is cleared first. The two clicks then have a known
    // start: the first ticks it, the second unticks it.
    remember->setChecked(false);
    click(remember);  // the user ticks it on ...
    click(remember);  // ... and off again: the remembered login is deleted at once
    EXPECT_FALSE(remember->isChecked());
    // A default-constructed value stands for nothing remembered. The check comes before any
    // submit, so the deletion cannot be the work of the login.
    EXPECT_EQ(AuthPreferences::load(), AuthStoredCredentials{});

    typeCredentials(u" joana "_s, u"s3nha"_s);
    pressKey(user, Qt::Key_Return);
    EXPECT_TRUE(password->hasFocus() || QApplication::focusWidget() == password) << "Enter moves on to the password";
    EXPECT_EQ(service.count(kPostLoginScreen, kLoginLoginScreen), 0);
    pressKey(password, Qt::Key_Return);
    // Checked without running the event loop in between: the submit is marked and the button
    // disabled within the key press itself, which leaves no gap for a second submit.
    EXPECT_TRUE(screen->isSubmitting());
    EXPECT_FALSE(submitButton()->isEnabled());

    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 15s));
    EXPECT_EQ(navigations->first().first().toString(), u"/sales"_s);
    const auto logins = service.requestsTo(kLoginLoginScreen);
    ASSERT_EQ(logins.size(), 1);
    const QJsonObject body = logins.first().json().toObject();
    // Typed as " joana " and sent without the blanks.
    EXPECT_EQ(body.value(u"usuario"_s).toString(), u"joana"_s);
    EXPECT_EQ(body.value(u"senha"_s).toString(), u"s3nha"_s);
    EXPECT_EQ(body.value(u"machine_id"_s).toString(), u"machine-xyz"_s);
    // The stored code 1005 arrives as 5, in line with the pair 7 and 1007 in the answer.
    EXPECT_EQ(body.value(u"tenant_id"_s).toInt(), 5);
    EXPECT_EQ(body.value(u"client_app"_s).toString(), u"erp"_s);

    ASSERT_TRUE(waitForSubmitEnd());
    EXPECT_TRUE(controller().state().isAuthenticated());
    // The client code follows the unit the login answered; nothing is remembered.
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), u"1007"_s);
    // The box was unticked at the time of the login, so a successful login must not store the new
    // credentials either.
    EXPECT_EQ(AuthPreferences::load(), AuthStoredCredentials{});
}

TEST_F(LoginScreenTest, TheRememberedPasswordChangesOnlyAfterASuccessfulLogin) {
    AuthPreferences::saveCredentials(u"joana"_s, u"velha"_s);
    open();
    ASSERT_TRUE(remember->isChecked());

    // Refused: what was remembered stays as it was.
    service.on(kPostLoginScreen, kLoginLoginScreen, FakeReply::json(QJsonObject{{u"success"_s, false}}));
    typeCredentials(u"joana"_s, u"errada"_s);
    click(submitButton());
    // Waiting for the error alone could end while the submit is still running, and the next login
    // of this test needs an enabled button.
    ASSERT_TRUE(waitUntil([this] { return screen->errorText().has_value() && !screen->isSubmitting(); }, 15s));
    // The refusal carries no message, so the screen falls back to its own text. A message in the
    // answer would be shown instead, as the test with the service's text checks.
    EXPECT_EQ(screen->errorText(), u"Usuário ou senha inválidos."_s);
    EXPECT_TRUE(visibleText(screen.get()).contains(u"Usuário ou senha inválidos."_s));
    // The typed password "errada" must not have overwritten "velha", and the box's state is kept
    // as well.
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{true, u"joana"_s, u"velha"_s}));
    EXPECT_EQ(navigations->count(), 0);

    // Accepted: the new password is remembered.
    service.on(kPostLoginScreen, kLoginLoginScreen, FakeReply::json(loginAnswerLoginScreen()));
    typeCredentials(u"joana"_s, u"nova"_s);
    click(submitButton());
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 15s));
    ASSERT_TRUE(waitForSubmitEnd());
    // The successful login also clears the error left by the refused one.
    EXPECT_FALSE(screen->errorText());
    EXPECT_EQ(AuthPreferences::load(), (AuthStoredCredentials{true, u"joana"_s, u"nova"_s}));
}

TEST_F(LoginScreenTest, BlankFieldsAreRefusedUnderTheFieldsAndNothingIsSent) {
    open();
    // Three blanks count as no user name, so both fields must report an error.
    typeCredentials(u"   "_s, QString());
    click(submitButton());
    // Gives a wrongly started request the chance to go out and the error labels time to appear.
    pumpEvents();
    const QLabel *userError = screen->findChild<QLabel *>(u"loginUserError"_s);
    const QLabel *passError = screen->findChild<QLabel *>(u"loginPasswordError"_s);
    EXPECT_TRUE(userError->isVisible());
    EXPECT_EQ(userError->text(), u"Informe usuário"_s);
    EXPECT_TRUE(passError->isVisible());
    EXPECT_EQ(passError->text(), u"Informe senha"_s);
    EXPECT_FALSE(screen->isSubmitting());

    typeCredentials(u"joana"_s, u" "_s);  // a blank password is still a password
    click(submitButton());
    EXPECT_FALSE(userError->isVisible());
    EXPECT_FALSE(passError->isVisible());
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 15s));
    ASSERT_TRUE(waitForSubmitEnd());
    // One login in total: the second click sent it, and the refused first click sent nothing.
    EXPECT_EQ(service.count(kPostLoginScreen, kLoginLoginScreen), 1);
}

TEST_F(LoginScreenTest, AnUnreachableServiceHidesTheFormAndShowsTheBannerWithTheOfflineEntry) {
    // The service is down in both cases; only the internet state differs, and it alone decides
    // between the two kinds of diagnosis and their icon and colour.
    const struct {
        bool internetUp;
        ConnectivityKind kind;
        const char *glyph;
        QString accent;
    } cases[] = {
        {false, ConnectivityKind::noInternet, "wifiOff", u"#ffb74d"_s},
        {true, ConnectivityKind::serverUnavailable, "cloudOff", u"#ff8a80"_s},
    };
    for (const auto &c : cases) {
        setInternet(c.internetUp);
        setServiceUp(false);
        // Both switches are set before the screen opens, because its first check already decides
        // whether the form or the banner is shown.
        open();
        ASSERT_EQ(screen->lastDiagnosis()->kind(), c.kind);
        EXPECT_FALSE(screen->onlineLoginAllowed());
        EXPECT_FALSE(user->isVisible());
        EXPECT_FALSE(submitButton()->isVisible());
        ASSERT_TRUE(banner()->isVisible());
        EXPECT_EQ(banner()->property("accent").toString(), c.accent);
        EXPECT_EQ(screen->findChild<QLabel *>(u"loginBannerIcon"_s)->property("glyph").toString(),
                  QString::fromLatin1(c.glyph));
        // The banner's texts are compared with the diagnosis itself, so rewording the diagnosis
        // does not break this test, while a banner with texts of its own would.
        EXPECT_EQ(screen->findChild<QLabel *>(u"loginBannerTitle"_s)->text(), screen->lastDiagnosis()->title());
        EXPECT_EQ(screen->findChild<QLabel *>(u"loginBannerMessage"_s)->text(), screen->lastDiagnosis()->message());
        QAbstractButton *offline = findButton(screen.get(), u"Usar modo offline"_s);
        ASSERT_TRUE(offline);
        EXPECT_TRUE(offline->isVisible() && offline->isEnabled());
        auto *corner = screen->findChild<QAbstractButton *>(u"loginOfflineCornerButton"_s);
        EXPECT_EQ(corner->toolTip(), u"Acessar offline"_s);
        EXPECT_TRUE(corner->isVisible());
    }
}

TEST_F(LoginScreenTest, TheFormComesBackWhenTheServiceAnswersAgain) {
    // The clock is declared before the scope that installs it, so it is destroyed after the scope
    // has ended. Both come before open(), so the screen schedules its next check by the fake time.
    FakeClock clock;
    ScopedClock scoped(&clock);
    setServiceUp(false);
    open();
    ASSERT_FALSE(screen->onlineLoginAllowed());

    setServiceUp(true);
    // Moves the fake time by exactly one recheck interval, so the test need not wait that long.
    // The constant comes from the screen and follows a changed interval.
    clock.advance(std::chrono::seconds(LoginScreenMobile::kRecheckSeconds));
    ASSERT_TRUE(waitUntil([this] { return screen->onlineLoginAllowed(); }));
    EXPECT_TRUE(user->isVisible());
    EXPECT_FALSE(banner()->isVisible());
}

TEST_F(LoginScreenTest, TheOfflineEntryShowsARefusalInTheFormAndTheRightPasswordOpensTheOfflineMode) {
    runTask(OfflinePasswordStore::setPassword(u"certa123"_s));
    setServiceUp(false);
    open();
    // Runs one attempt from the button to Enter. A failed assertion in here returns from the
    // lambda only, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const auto enterWith = [this](const QString &password) {
        click(findButton(screen.get(), u"Usar modo offline"_s));
        ASSERT_TRUE(waitUntil([] { return findTopLevelWithText(OfflinePasswordDialogTexts::kTitle) != nullptr; }));
        QWidget *dialog = findTopLevelWithText(OfflinePasswordDialogTexts::kTitle);
        pumpEvents();
        // The keys go to the dialog's window, not to a chosen field, so the dialog itself must
        // have put the focus in the password field.
        typeThroughWindow(dialog, password);
        pressKeyThroughWindow(dialog, Qt::Key_Return);
    };
    ASSERT_NO_FATAL_FAILURE(enterWith(u"errada"_s));
    ASSERT_TRUE(waitUntil([this] { return screen->errorText() == OfflineAccessLauncher::kWrongPassword; }, 10s));
    EXPECT_EQ(navigations->count(), 0);

    // A wrong password does not block the entry: the same button starts a second attempt.
    ASSERT_NO_FATAL_FAILURE(enterWith(u"certa123"_s));
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 10s));
    EXPECT_EQ(navigations->first().first().toString(), u"/offline"_s);
}

TEST_F(LoginScreenTest, ASessionExpiryMessageStandsUnderTheForm) {
    AuthState expired;
    expired.status = AuthStatus::unauthenticated;
    expired.errorMessage = AuthController::kSessionExpired;
    // Set before open(), so the screen has to pick up a message that already exists rather than
    // one that arrives by a later change.
    controller().setState(expired);
    open();
    ASSERT_TRUE(waitUntil([this] { return screen->errorText().has_value(); }));
    EXPECT_EQ(screen->errorText(), u"Sessão expirada. Por favor faça login novamente."_s);
    EXPECT_TRUE(screen->findChild<QLabel *>(u"loginErrorText"_s)->isVisible());
}

TEST_F(LoginScreenTest, ARememberedLoginWithAPendingLinkLogsInByItselfOnceAndOpensTheLink) {
    AuthPreferences::saveCredentials(u"joana"_s, u"s3nha"_s);
    // The link together with the remembered login starts the automatic login; without a link the
    // fields are only filled. The blanks around the link are dropped.
    PendingOrderRouteStore::set(u"  /caixa?authCode=77 "_s);
    open();
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 15s));
    // The link takes the place of the start route /sales that a login without a pending link leads
    // to.
    EXPECT_EQ(navigations->first().first().toString(), u"/caixa?authCode=77"_s);
    EXPECT_TRUE(PendingOrderRouteStore::peek().isEmpty()) << "the link is taken";
    ASSERT_TRUE(waitForSubmitEnd());
    EXPECT_EQ(service.count(kPostLoginScreen, kLoginLoginScreen), 1);

    // Once per screen: a second link does not start a second automatic login.
    PendingOrderRouteStore::set(u"/caixa?authCode=78"_s);
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(service.count(kPostLoginScreen, kLoginLoginScreen), 1);
}

TEST_F(LoginScreenTest, AConnectionLostRightAfterTheLoginLogsOutAgainAndShowsTheDiagnosis) {
    open();
    // The screen's check, the submit's check and the controller's check pass;
    // the check after the login finds the service gone.
    int pings = 0;
    // Registered after open(), so the screen's own check is not counted. The submit's check is
    // ping 1 and the controller's is ping 2; ping 3, after the login, gets the 503.
    service.on(kGetLoginScreen, kPingLoginScreen, [&pings](const RecordedRequest &) {
        ++pings;
        return pings <= 2 ? FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s}})
                          : FakeReply::json(QJsonObject{{u"status"_s, u"down"_s}}, 503);
    });
    // The authenticated state is gone again by the end of the test, so the flag collects it from
    // the change signals and stays true once set.
    bool wasAuthenticated = false;
    QObject::connect(&controller(), &NotifierBase::changed, screen.get(),
                     [this, &wasAuthenticated] { wasAuthenticated |= controller().state().isAuthenticated(); });
    typeCredentials(u"joana"_s, u"s3nha"_s);
    pressKey(password, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return screen->errorText().has_value() && !screen->isSubmitting(); }, 15s));
    EXPECT_EQ(service.count(kPostLoginScreen, kLoginLoginScreen), 1);
    EXPECT_TRUE(wasAuthenticated);
    EXPECT_EQ(navigations->count(), 0);
    EXPECT_EQ(controller().state().status, AuthStatus::unauthenticated);
    ASSERT_EQ(screen->lastDiagnosis()->kind(), ConnectivityKind::serverUnavailable);
    // The user reads why the connection failed, not that the login was refused, since the
    // credentials were accepted.
    EXPECT_EQ(screen->errorText(), screen->lastDiagnosis()->message());
    EXPECT_TRUE(banner()->isVisible());
    // The logout must reach the stored session as well, or the token of the abandoned login would
    // remain.
    EXPECT_FALSE(AuthPreferences::getSessionToken());
}

TEST_F(LoginScreenTest, ANewUserLogsInWithTheKeyboardAlone) {
    open();
    // Without an active window QApplication::focusWidget() may be null. From here on the keys go
    // to whichever widget has the focus, so a wrong tab order makes the test fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    ASSERT_EQ(QApplication::focusWidget(), user) << "the keyboard is in the user field when the form shows";
    QTest::keyClicks(QApplication::focusWidget(), u"joana"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), password);
    QTest::keyClicks(QApplication::focusWidget(), u"s3nha"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 15s));
    const auto logins = service.requestsTo(kLoginLoginScreen);
    ASSERT_EQ(logins.size(), 1);
    const QJsonObject body = logins.first().json().toObject();
    EXPECT_EQ(body.value(u"usuario"_s).toString(), u"joana"_s);
    EXPECT_EQ(body.value(u"senha"_s).toString(), u"s3nha"_s);
    ASSERT_TRUE(waitForSubmitEnd());
}

TEST_F(LoginScreenTest, TheLoginTypedAtAnyPacePostsOnceWithTheTypedPassword) {
    // From a careful typist to a password manager's auto-type, with the
    // reader's Enter guard watching the keyboard as in the application.
    for (const auto gap : {200ms, 110ms, 60ms, 25ms}) {
        SCOPED_TRACE(::testing::Message() << gap.count() << " ms per key");
        // The old screen goes before the state beneath it is rebuilt, and the restart makes this
        // pass independent of the login done in the previous one.
        screen.reset();
        restartState();
        runTask(controller().bootstrap());
        ScannerEnterGuard::ensureAttached();
        // The requests of earlier passes may still be recorded, so the test counts from here and
        // later looks at the last login only.
        const qsizetype before = service.requestsTo(kLoginLoginScreen).size();
        open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        ASSERT_EQ(QApplication::focusWidget(), user);

        TimedKeys keys;
        keys.type(u"joao"_s, gap);
        keys.press(Qt::Key_Tab, gap);
        keys.type(u"segredo"_s, gap);
        keys.press(Qt::Key_Return, gap);

        // The guard watches the same keys, so this shows that it swallowed no character even at 25
        // ms per key. The single request below shows that Enter came through once.
        EXPECT_EQ(password->text(), u"segredo"_s);
        ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 15s));
        ASSERT_TRUE(waitForSubmitEnd());
        const auto logins = service.requestsTo(kLoginLoginScreen);
        ASSERT_EQ(logins.size(), before + 1);
        const QJsonObject body = logins.last().json().toObject();
        EXPECT_EQ(body.value(u"usuario"_s).toString(), u"joao"_s);
        EXPECT_EQ(body.value(u"senha"_s).toString(), u"segredo"_s);
    }
    // The guard stays attached across the passes and is removed here, so that later tests run
    // without it.
    ScannerEnterGuard::detach();
}

TEST_F(LoginScreenTest, WithARememberedUserNameTheKeyboardStartsInThePasswordField) {
    AuthPreferences::saveCredentials(u"joana"_s, u"s3nha"_s);
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    // With both fields filled, the focus starts in the password, so a single Enter is enough to
    // log in.
    ASSERT_EQ(QApplication::focusWidget(), password);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 15s));
    EXPECT_EQ(service.lastRequest(kPostLoginScreen, kLoginLoginScreen).json()[u"usuario"_s].toString(), u"joana"_s);
    ASSERT_TRUE(waitForSubmitEnd());
}

TEST_F(LoginScreenTest, TheServicesTextIsShownAsWrittenNotAsMarkup) {
    open();
    service.on(kPostLoginScreen, kLoginLoginScreen, FakeReply::json(QJsonObject{{u"success"_s, false}, {u"message"_s, u"<b>x</b>"_s}}));
    typeCredentials(u"joana"_s, u"s3nha"_s);
    click(submitButton());
    ASSERT_TRUE(waitUntil([this] { return screen->errorText().has_value() && !screen->isSubmitting(); }, 15s));
    ASSERT_EQ(screen->errorText(), u"<b>x</b>"_s);
    // The line above checks the stored text, this one what the label displays. A QLabel with
    // automatic format would take such text as rich text and show only a bold x.
    EXPECT_EQ(shownText(screen->findChild<QLabel *>(u"loginErrorText"_s)), u"<b>x</b>"_s);
}

TEST(PendingOrderRouteStoreTest, KeepsOneTrimmedRouteUntilItIsTaken) {
    // The store is static and shared with the other tests in the process, so it is emptied before
    // use.
    PendingOrderRouteStore::clear();
    PendingOrderRouteStore::set(u"  /caixa?authCode=1 "_s);
    PendingOrderRouteStore::set(u"   "_s);
    EXPECT_EQ(PendingOrderRouteStore::peek(), u"/caixa?authCode=1"_s) << "a blank text keeps the route";
    PendingOrderRouteStore::set(u"/sales/orders"_s);
    // The newer route replaces the older one; no queue is kept. Taking it empties the store, so
    // the second take below gives an empty text.
    EXPECT_EQ(PendingOrderRouteStore::take(), u"/sales/orders"_s);
    EXPECT_TRUE(PendingOrderRouteStore::take().isEmpty());
}
