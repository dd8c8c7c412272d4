/*
 * Tests the way to a new password from the request for a link to the saved password, at three
 * levels: the two screens, the client that talks to the portal, and the plain functions for the
 * password policy and the error text. The fixture starts a fake portal and publishes its address
 * through an environment variable, which has to be in place before a screen or client is used.
 * Tests register the portal's answers, drive the widgets and then compare the shown texts and the
 * recorded requests. One case also covers the dialog that sets another user's password through the
 * ordinary service.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/auth/portal_auth_remote_data_source.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/features/auth/view/forgot_password_screen.h"
#include "presentation/features/auth/view/reset_password_screen.h"
#include "presentation/features/settings/users/controller/user_management_controller.h"
#include "presentation/features/settings/users/widgets/password_dialog_content.h"
#include "utils/preferences/auth_preferences.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kGetPasswordReset = u"GET"_s;
const QString kPostPasswordReset = u"POST"_s;

// Holds the fake portal and at most one screen of either kind. The screens are made on demand by
// openForgot() and openReset(), because some tests have to change the answers or the address
// first.
class PasswordResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A result of 0 means that the server did not start, and the test ends before an unusable
        // address is published.
        ASSERT_NE(portal.start(), 0);
        qputenv("QV_PORTAL_BASE_URL", portal.baseUrl().toUtf8());
    }
    void TearDown() override {
        forgot.reset();
        reset.reset();
        // The variable belongs to the whole process, so it is removed here, after the screens that
        // depend on it are gone.
        qunsetenv("QV_PORTAL_BASE_URL");
    }

    // A template, because the two screens and the user's password dialog go through the same
    // steps. The caller keeps ownership of the widget.
    template <typename Screen>
    void showScreen(Screen *screen) {
        screen->resize(800, 700);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    }

    void openForgot() {
        forgot = std::make_unique<ForgotPasswordScreen>();
        showScreen(forgot.get());
        email = forgot->findChild<QLineEdit *>(u"forgotEmailField"_s);
        send = forgot->findChild<QAbstractButton *>(u"forgotSendButton"_s);
        ASSERT_TRUE(email && send);
    }
    void sendEmail(const QString &text) {
        email->selectAll();
        // Typing nothing would leave the selected old text in place, so an empty address is
        // entered by deleting the selection.
        if (text.isEmpty()) {
            pressKey(email, Qt::Key_Backspace);
        } else {
            typeText(email, text);
        }
        click(send);
    }

    // Opens the reset screen and waits for the validation of its token.
    void openReset(const QString &token) {
        // The screen validates the token by itself, so the answer for the validation route must be
        // registered before this call. A later call replaces the screen, and the field pointers
        // with it.
        reset = std::make_unique<ResetPasswordScreen>(token);
        showScreen(reset.get());
        // Holds for a blank token too, where no request is sent and the validation ends without
        // the portal.
        ASSERT_TRUE(waitUntil([this] { return !reset->isValidating(); }));
        // The fields exist even when the link is invalid and are merely hidden, so a test may ask
        // for their visibility in that case.
        newField = reset->findChild<QLineEdit *>(u"resetNewPasswordField"_s);
        confirmField = reset->findChild<QLineEdit *>(u"resetConfirmPasswordField"_s);
        save = reset->findChild<QAbstractButton *>(u"resetSaveButton"_s);
    }
    // The fields are cleared first, so values from an earlier attempt do not mix with the new
    // ones. An empty confirmation leaves its field blank.
    void fillReset(const QString &password, const QString &confirmation) {
        newField->clear();
        typeText(newField, password);
        confirmField->clear();
        if (!confirmation.isEmpty()) {
            typeText(confirmField, confirmation);
        }
    }
    // A hidden label counts as no error, whatever text it still holds from an earlier attempt.
    // Expecting an empty string therefore means that the user sees no error.
    QString resetFieldError(const char *name) const {
        const QLabel *label = reset->findChild<QLabel *>(QString::fromLatin1(name));
        return label->isVisible() ? label->text() : QString();
    }
    // Only the JSON value true makes a link valid; the table of link states below shows that the
    // text "true" and the number 1 do not.
    void validTokenRoute() { portal.on(kGetPasswordReset, PortalAuthRemoteDataSource::kValidatePath, FakeReply::json(QJsonObject{{u"valid"_s, true}})); }

    // Declared before the screens, so it is destroyed after them even if TearDown() has not
    // released them.
    FakeService portal;
    std::unique_ptr<ForgotPasswordScreen> forgot;
    std::unique_ptr<ResetPasswordScreen> reset;
    // Borrowed from the screen opened last; the screen owns these widgets.
    QLineEdit *email = nullptr;
    QAbstractButton *send = nullptr;
    QLineEdit *newField = nullptr;
    QLineEdit *confirmField = nullptr;
    QAbstractButton *save = nullptr;
};

// Stands in for the question for a confirmation code and grants it at once, so that the write of
// the user's password goes ahead without anyone to answer.
class GrantingPrompt : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString, QString) override { co_return true; }
};

}  // namespace

TEST_F(PasswordResetTest, ASecondSubmitWhileTheFirstIsAnsweredSendsNothingMore) {
    FakeReply held = FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s}});
    // The answer is held back for 400 ms, so the further submits fall into the time when the first
    // is still open.
    held.delayMs = 400;
    const QString userPath = u"/user_management/users/3/reset_password"_s;
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kForgotPath, held);
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kResetPath, held);
    validTokenRoute();
    // A user's password is set on the yard's service: the same fake server here.
    portal.on(kPostPasswordReset, userPath, held);
    // The third case uses the ordinary service instead of the portal, so it needs that service's
    // address, a session and a granted confirmation. The first two cases do without them.
    setApiBaseUrlOverride(portal.baseUrl());
    saveTestSession(u"tok"_s, u"1005"_s);
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<GrantingPrompt>());

    // Lives outside the lambda that creates it, so that the dialog survives until its state is
    // checked after the loop.
    std::unique_ptr<PasswordDialogContent> dialog;
    const struct {
        const char *name;
        QString path;
        std::function<void()> submitTwice;
    } cases[] = {
        {"forgot-password screen", PortalAuthRemoteDataSource::kForgotPath,
         [&] {
             openForgot();
             typeText(email, u"ana@patio.com.br"_s);
             click(send);
             pressKey(email, Qt::Key_Return);
             click(send);
         }},
        {"reset screen", PortalAuthRemoteDataSource::kResetPath,
         [&] {
             openReset(u"tk"_s);
             fillReset(u"Sucata2024"_s, u"Sucata2024"_s);
             click(save);
             pressKey(confirmField, Qt::Key_Return);
             click(save);
         }},
        {"user's password dialog", userPath,
         [&] {
             // The id 3 must match the one in userPath, or the request would go to a route that
             // has no answer registered.
             dialog = std::make_unique<PasswordDialogContent>(userManagementControllerProvider(AppScope::root()), 3);
             showScreen(dialog.get());
             // The dialog sends this four-character password although the reset screen's policy
             // asks for eight, so the two forms do not share that rule.
             dialog->newPasswordField()->setText(u"1234"_s);
             dialog->confirmField()->setText(u"1234"_s);
             QAbstractButton *update = findButton(dialog.get(), u"Atualizar"_s);
             ASSERT_TRUE(update);
             click(update);
             // The confirmation comes between the click and the request. Waiting for the request
             // makes sure that the second click meets a submit already under way, still within the
             // 400 ms.
             ASSERT_TRUE(waitUntil([&] { return portal.count(kPostPasswordReset, userPath) == 1; }));
             click(update);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.submitTwice();
        ASSERT_TRUE(waitUntil([&] { return portal.count(kPostPasswordReset, c.path) >= 1; }));
        // The 700 ms outlast the held answer of 400 ms. A second request that had only been queued
        // behind the first would have gone out by now and raise the count to 2.
        pumpEvents(std::chrono::milliseconds(700));  // the answer arrives meanwhile
        EXPECT_EQ(portal.count(kPostPasswordReset, c.path), 1);
    }
    // Once the answer has arrived, the dialog must be ready for another submit and not stay
    // locked.
    EXPECT_FALSE(dialog->isSubmitting());
}

TEST_F(PasswordResetTest, ThePortalsTextsAreShownAsWrittenNotAsMarkup) {
    portal.on(kGetPasswordReset, PortalAuthRemoteDataSource::kValidatePath,
              FakeReply::json(QJsonObject{{u"error"_s, u"<b>x</b>"_s}}, 410));
    openReset(u"tk"_s);
    // A QLabel with automatic format would take this text as rich text and hide the tags, so the
    // displayed text is compared, not only the stored one.
    EXPECT_EQ(shownText(reset->findChild<QLabel *>(u"resetLinkMessage"_s)), u"<b>x</b>"_s);

    // The form appears only for a valid link, so the refused validation is replaced before the
    // second half tests the error of the save.
    validTokenRoute();
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kResetPath,
              FakeReply::json(QJsonObject{{u"error"_s, u"<i>y</i>"_s}}, 400));
    openReset(u"tk"_s);
    fillReset(u"Sucata2024"_s, u"Sucata2024"_s);
    click(save);
    ASSERT_TRUE(waitUntil([this] { return !reset->isSaving(); }));
    EXPECT_EQ(shownText(reset->findChild<QLabel *>(u"resetErrorText"_s)), u"<i>y</i>"_s);
}

TEST_F(PasswordResetTest, TheClientSendsThePortalsRequestsWithoutAnySession) {
    // A session of the yard's service exists, but the portal never sees it.
    AuthPreferences::saveSessionToken(u"sessao-do-erp"_s, std::nullopt);
    // Both the token and the key contain "erp", so one search through the headers below finds
    // either of them.
    AuthPreferences::saveApiKey(u"chave-do-erp"_s);
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kForgotPath, FakeReply::json(QJsonObject{{u"message"_s, u"ok"_s}}));
    // An array and a plain text are successful answers of the wrong shape. The client turns both
    // into an empty object instead of failing.
    portal.on(kGetPasswordReset, PortalAuthRemoteDataSource::kValidatePath, FakeReply::json(QJsonArray{1, 2}));
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kResetPath, FakeReply::text("feito"));

    PortalAuthRemoteDataSource client;
    EXPECT_EQ(runTask(client.requestPasswordReset(u"  ana@patio.com.br "_s)), (QJsonObject{{u"message"_s, u"ok"_s}}));
    EXPECT_EQ(runTask(client.validatePasswordResetToken(u" a+b/c= "_s)), QJsonObject()) << "not an object: empty";
    // The token loses its blanks, but the password keeps its leading one, since a blank may be
    // part of a password. The body of the third request confirms both.
    EXPECT_EQ(runTask(client.resetPassword(u" tk "_s, u" Senha123"_s, u" Senha123"_s)), QJsonObject());

    const auto &requests = portal.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].method, kPostPasswordReset);
    // Compared as raw bytes, so the names of the fields, the compact form and the absence of
    // further fields are checked at once.
    EXPECT_EQ(requests[0].body, QByteArray(R"({"email":"ana@patio.com.br"})"));
    EXPECT_EQ(requests[1].path, PortalAuthRemoteDataSource::kValidatePath);
    // The characters +, / and = have a meaning of their own in a query, so the token must be
    // encoded in such a way that it decodes to the same text.
    EXPECT_EQ(requests[1].query.queryItemValue(u"token"_s, QUrl::FullyDecoded), u"a+b/c="_s);
    EXPECT_EQ(requests[2].body, QByteArray(R"({"token":"tk","password":" Senha123","confirm_password":" Senha123"})"));
    for (const auto &request : requests) {
        for (const auto &header : request.headers) {
            EXPECT_FALSE(header.second.contains("erp")) << header.first.constData();
        }
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }

    // The client allows 20 seconds for connecting and 30 for receiving; a changed limit has to be
    // changed here too.
    const HttpClientOptions options = PortalAuthRemoteDataSource::baseOptions(u"x"_s);
    EXPECT_EQ(options.connectTimeout, std::chrono::seconds(20));
    EXPECT_EQ(options.receiveTimeout, std::chrono::seconds(30));
}

TEST_F(PasswordResetTest, AnErrorStatusReachesTheCallerAsTheClientsFailureWithItsBody) {
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kResetPath,
              FakeReply::json(QJsonObject{{u"error"_s, u"Token expirado"_s}}, 400));
    PortalAuthRemoteDataSource client;
    try {
        runTask(client.resetPassword(u"t"_s, u"a"_s, u"a"_s));
        // Reached only when the call returns normally, so a 400 that was turned into a result
        // would not pass unnoticed.
        FAIL() << "no failure";
    } catch (const ApiFailure &failure) {
        // The failure keeps the status and the body, from which the screens take the portal's own
        // words.
        EXPECT_EQ(failure.statusCode(), 400);
        EXPECT_EQ(apiErrorFromHttpFailure(failure), u"Token expirado"_s);
    }
}

TEST(PasswordPolicyTest, NeedsEightCharactersWithAnAsciiLetterAndADigit) {
    // "abc1234" fails with seven characters. "çãéíõúà1" has eight and a digit but no ASCII letter,
    // while "ção12345" passes through its single o. Blanks count towards the length, so a letter,
    // blanks and a digit are enough.
    const struct {
        const char *password;
        bool ok;
    } cases[] = {
        {"abcdefgh", false}, {"12345678", false}, {"abc1234", false},  {"abcdefg1", true},
        {"1234567Z", true},  {"çãéíõúà1", false}, {"ção12345", true},  {"", false},
        {"        ", false}, {"a       1", true},
    };
    for (const auto &c : cases) {
        // Decoded from UTF-8 first, so that an accented letter counts as one character and not as
        // its two bytes.
        EXPECT_EQ(passwordMeetsPolicy(QString::fromUtf8(c.password)), c.ok) << c.password;
    }
}

TEST(PortalErrorTextTest, TakesErrorThenMessageFromAnErrorBody) {
    // Builds a failure as the client would raise it for a 400. Without a body there is no response
    // at all, which is the case of a request that got no answer.
    auto failureWith = [](std::optional<QJsonValue> body) {
        HttpRequest request;
        std::optional<HttpResponse> response;
        if (body) {
            response = HttpResponse{};
            response->statusCode = 400;
            response->data = *body;
        }
        return ApiFailure(ApiFailureKind::badResponse, request, {}, response);
    };
    // The error field wins over the message, and a JSON null counts as absent. A blank error does
    // not: it ends the search, so the message "Expirou" beside it is not used. A number is turned
    // into text, 17 into "17", and a body that is no object gives nothing.
    const struct {
        std::optional<QJsonValue> body;
        std::optional<QString> expected;
    } cases[] = {
        {QJsonObject{{u"error"_s, u"Token usado"_s}, {u"message"_s, u"outra"_s}}, u"Token usado"_s},
        {QJsonObject{{u"message"_s, u"Expirou"_s}}, u"Expirou"_s},
        {QJsonObject{{u"error"_s, QJsonValue::Null}, {u"message"_s, u"Expirou"_s}}, u"Expirou"_s},
        {QJsonObject{{u"error"_s, u"  "_s}, {u"message"_s, u"Expirou"_s}}, std::nullopt},
        {QJsonObject{{u"error"_s, 17}}, u"17"_s},
        {QJsonObject{}, std::nullopt},
        {QJsonValue(u"texto solto"_s), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(apiErrorFromHttpFailure(failureWith(c.body)), c.expected) << c.expected.value_or(u"<none>"_s).toStdString();
    }
}

TEST_F(PasswordResetTest, TheForgotScreenValidatesSendsAndShowsTheAnswer) {
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kForgotPath,
              FakeReply::json(QJsonObject{{u"message"_s, u"  Enviamos um link.  "_s}}));
    openForgot();
    const QLabel *fieldError = forgot->findChild<QLabel *>(u"forgotEmailError"_s);

    // Blanks alone count as a missing address, while a text without the at sign gets a different
    // error. Neither may reach the portal, which is checked after both attempts.
    sendEmail(u"   "_s);
    EXPECT_EQ(fieldError->text(), u"Informe o e-mail."_s);
    sendEmail(u"ana.patio.com"_s);
    EXPECT_EQ(fieldError->text(), u"Informe um e-mail válido."_s);
    pumpEvents();
    EXPECT_TRUE(portal.requests().isEmpty());

    sendEmail(u" @ "_s);  // any text with the at sign goes
    EXPECT_FALSE(fieldError->isVisible());
    // Read directly after the click, before events run: the screen is marked as sending at once,
    // and the way back is closed until the answer arrives.
    EXPECT_TRUE(forgot->isSending());
    EXPECT_FALSE(forgot->findChild<QAbstractButton *>(u"forgotBackButton"_s)->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return !forgot->isSending(); }));
    EXPECT_EQ(forgot->successText(), u"Enviamos um link."_s);
    // The address is trimmed for the request only, as the unchanged field below shows.
    EXPECT_EQ(portal.requests().first().body, QByteArray(R"({"email":"@"})"));
    EXPECT_EQ(email->text(), u" @ "_s) << "the field keeps the address";

    // An empty answer gives the default text; any failure the fixed one.
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kForgotPath, FakeReply::empty(200));
    // No new typing is needed, because the field still holds the address that was accepted before.
    click(send);
    ASSERT_TRUE(waitUntil([this] { return !forgot->isSending(); }));
    EXPECT_EQ(forgot->successText(),
              u"Se existir uma conta vinculada a este e-mail, enviaremos instruções para redefinição de senha."_s);
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kForgotPath,
              FakeReply::json(QJsonObject{{u"error"_s, u"Conta bloqueada"_s}}, 422));
    click(send);
    ASSERT_TRUE(waitUntil([this] { return !forgot->isSending(); }));
    // The portal's text "Conta bloqueada" is deliberately left out of the expectation: this screen
    // shows the same fixed text for a failure whatever the body says, unlike the reset screen.
    EXPECT_EQ(forgot->errorText(), u"Não foi possível enviar a solicitação. Tente novamente."_s);
    // Success and error exclude each other, so the text of the earlier success must be gone.
    EXPECT_FALSE(forgot->successText());
    EXPECT_TRUE(visibleText(forgot.get()).contains(*forgot->errorText()));

    QSignalSpy back(forgot.get(), &ForgotPasswordScreen::navigationRequested);
    click(forgot->findChild<QAbstractButton *>(u"forgotBackButton"_s));
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.first().first().toString(), u"/login"_s);
}

TEST_F(PasswordResetTest, WithoutAPortalAddressNothingIsSentAndBothScreensFail) {
    // Removed before the screens are made. The fake portal keeps running, so the empty list of
    // requests at the end shows that nothing found its way there.
    qunsetenv("QV_PORTAL_BASE_URL");
    openForgot();
    sendEmail(u"ana@patio.com.br"_s);
    ASSERT_TRUE(waitUntil([this] { return !forgot->isSending(); }));
    EXPECT_EQ(forgot->errorText(), u"Não foi possível enviar a solicitação. Tente novamente."_s);

    openReset(u"abc"_s);
    EXPECT_FALSE(reset->isTokenValid());
    // A token is given here, so the message comes from the missing address and not from an empty
    // link.
    EXPECT_EQ(reset->linkMessage(), ResetPasswordScreen::kInvalidLink);
    EXPECT_TRUE(portal.requests().isEmpty());
}

TEST_F(PasswordResetTest, TheResetScreenShowsTheLinksStateFromTheValidation) {
    // Without a token nothing is sent.
    for (const QString &token : {QString(), u"   "_s}) {
        openReset(token);
        EXPECT_FALSE(reset->isTokenValid());
        EXPECT_EQ(reset->linkMessage(), u"Link inválido. Solicite uma nova redefinição de senha."_s);
        EXPECT_TRUE(visibleText(reset.get()).contains(*reset->linkMessage()));
    }
    EXPECT_TRUE(portal.requests().isEmpty());

    // Anything but the JSON value true is invalid. A refusal shows the portal's error or message,
    // but a blank error hides the message "x" beside it, and the plain text "Bad gateway" is not
    // shown either; both give the fixed text.
    const struct {
        FakeReply reply;
        bool valid;
        std::optional<QString> message;
    } cases[] = {
        {FakeReply::json(QJsonObject{{u"valid"_s, true}}), true, std::nullopt},
        {FakeReply::json(QJsonObject{{u"valid"_s, u"true"_s}}), false, u"Link inválido ou expirado."_s},
        {FakeReply::json(QJsonObject{{u"valid"_s, 1}}), false, u"Link inválido ou expirado."_s},
        {FakeReply::json(QJsonObject{{u"error"_s, u"Token já utilizado"_s}}, 410), false, u"Token já utilizado"_s},
        {FakeReply::json(QJsonObject{{u"message"_s, u"Token vencido"_s}}, 400), false, u"Token vencido"_s},
        {FakeReply::json(QJsonObject{{u"error"_s, u" "_s}, {u"message"_s, u"x"_s}}, 400), false,
         u"Link inválido ou expirado."_s},
        {FakeReply::text("Bad gateway", 502), false, u"Link inválido ou expirado."_s},
    };
    for (const auto &c : cases) {
        // Replaces the answer of the previous pass and has to come before openReset(), which
        // validates the token straight away.
        portal.on(kGetPasswordReset, PortalAuthRemoteDataSource::kValidatePath, c.reply);
        openReset(u"  tk-1 "_s);
        EXPECT_EQ(reset->isTokenValid(), c.valid) << c.reply.body.constData();
        EXPECT_EQ(reset->linkMessage(), c.message) << c.reply.body.constData();
        EXPECT_EQ(newField->isVisible(), c.valid);
        // The blanks around "  tk-1 " are removed before the token is sent.
        EXPECT_EQ(portal.requests().last().query.queryItemValue(u"token"_s), u"tk-1"_s);
        if (!c.valid) {
            // Made anew in each such pass, because openReset() has replaced the screen that the
            // previous spy listened to.
            QSignalSpy back(reset.get(), &ResetPasswordScreen::navigationRequested);
            click(reset->findChild<QAbstractButton *>(u"resetInvalidBackButton"_s));
            ASSERT_EQ(back.count(), 1);
            EXPECT_EQ(back.first().first().toString(), u"/login"_s);
        }
    }
}

TEST_F(PasswordResetTest, TheResetFormValidatesAndSetsTheNewPassword) {
    validTokenRoute();
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kResetPath, FakeReply::json(QJsonObject{}));
    openReset(u"tk"_s);
    ASSERT_TRUE(reset->isTokenValid());

    // The two fields are judged separately. Empty fields give both errors; "abcdefgh" twice
    // matches but has no digit, so only the policy error shows; "abcdefg1" satisfies the policy,
    // so only the missing or different confirmation is reported.
    const struct {
        QString password;
        QString confirmation;
        QString newError;
        QString confirmError;
    } refused[] = {
        {QString(), QString(), u"Informe a nova senha."_s, u"Confirme a nova senha."_s},
        {u"abcdefgh"_s, u"abcdefgh"_s, ResetPasswordScreen::kPolicyFailed, QString()},
        {u"abcdefg1"_s, QString(), QString(), u"Confirme a nova senha."_s},
        {u"abcdefg1"_s, u"abcdefg2"_s, QString(), u"As senhas não coincidem."_s},
    };
    for (const auto &c : refused) {
        fillReset(c.password, c.confirmation);
        click(save);
        // The same screen serves the whole table, so an error of the previous row must disappear
        // when its field is in order again.
        EXPECT_EQ(resetFieldError("resetNewPasswordError"), c.newError) << c.password.toStdString();
        EXPECT_EQ(resetFieldError("resetConfirmPasswordError"), c.confirmError) << c.confirmation.toStdString();
    }
    // Lets a wrongly started request go out before the count is taken as zero.
    pumpEvents();
    EXPECT_EQ(portal.count(kPostPasswordReset, PortalAuthRemoteDataSource::kResetPath), 0);

    // The eye toggles the text of its own field only.
    EXPECT_EQ(newField->echoMode(), QLineEdit::Password);
    reset->findChild<QAction *>(u"resetNewPasswordToggle"_s)->trigger();
    EXPECT_EQ(newField->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(confirmField->echoMode(), QLineEdit::Password);

    fillReset(u"Sucata2024"_s, u"Sucata2024"_s);
    click(save);
    EXPECT_TRUE(reset->isSaving());
    ASSERT_TRUE(waitUntil([this] { return !reset->isSaving(); }));
    EXPECT_EQ(reset->successText(), u"Senha redefinida com sucesso."_s);
    EXPECT_EQ(portal.requestsTo(PortalAuthRemoteDataSource::kResetPath).first().body,
              QByteArray(R"({"token":"tk","password":"Sucata2024","confirm_password":"Sucata2024"})"));
    EXPECT_TRUE(newField->isVisible()) << "the form stays";

    // The portal's own text of a refusal, else the fixed one.
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kResetPath,
              FakeReply::json(QJsonObject{{u"error"_s, u"Senha já usada antes"_s}}, 400));
    // The fields are not filled again, so this works only because the form keeps its values after
    // a success; emptied fields would be refused without a request.
    click(save);
    ASSERT_TRUE(waitUntil([this] { return !reset->isSaving(); }));
    EXPECT_EQ(reset->errorText(), u"Senha já usada antes"_s);
    EXPECT_FALSE(reset->successText());
    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kResetPath, FakeReply::empty(500));
    click(save);
    ASSERT_TRUE(waitUntil([this] { return !reset->isSaving(); }));
    // An empty body has no text to show, so the fixed one appears, and it must replace the
    // portal's words from the attempt before.
    EXPECT_EQ(reset->errorText(), u"Não foi possível redefinir a senha. Tente novamente."_s);

    portal.on(kPostPasswordReset, PortalAuthRemoteDataSource::kResetPath, FakeReply::json(QJsonObject{{u"message"_s, u" Pronto "_s}}));
    click(save);
    ASSERT_TRUE(waitUntil([this] { return !reset->isSaving(); }));
    // A message in a successful answer replaces the fixed success text and is shown without its
    // blanks.
    EXPECT_EQ(reset->successText(), u"Pronto"_s);
    EXPECT_FALSE(reset->errorText());
}
