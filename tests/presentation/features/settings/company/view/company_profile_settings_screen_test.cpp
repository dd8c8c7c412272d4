/*
 * Runs the company settings screen against two fake services, one for the company profile and one
 * for postal codes, and checks what it shows, refuses, sends and keeps. SetUp registers the
 * standing replies and signs in a user who may save; a test sets the profile reply before open,
 * because the screen loads as it opens. Edits go in through replace, save awaits the screen's own
 * coroutine, and puts counts what reached the profile service. A reopened screen is new but finds
 * the same stored preferences, which is how unsent data are followed from one opening to the next.
 */
#include "quarv_dialog_test_helpers.h"
#include "service_client_probes.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/company/view/company_profile_settings_screen.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using CompanyScreen = CompanyProfileSettingsScreen;

namespace {

const QString kProfilePathScreen = u"/company/profile"_s;

// Numbers come as bare digits, as the service holds them. The profile has no WhatsApp number,
// complement, district or user login, and tests below depend on those gaps being filled from
// elsewhere or left alone.
QJsonObject serviceProfileScreen() {
    return QJsonObject{
        {u"razao_social"_s, u"Reciclagem Sul Ltda"_s}, {u"nome_fantasia"_s, u"Sucata Sul"_s},
        {u"cnpj"_s, u"11222333000181"_s},              {u"cep"_s, u"80010000"_s},
        {u"rua"_s, u"Rua das Flores"_s},               {u"numero"_s, u"120"_s},
        {u"cidade"_s, u"Curitiba"_s},                  {u"uf"_s, u"PR"_s},
        {u"telefone"_s, u"4133334444"_s},              {u"celular"_s, u"41987654321"_s},
        {u"email"_s, u"contato@sucatasul.com.br"_s},
    };
}

class CompanyProfileScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // An ASSERT that fails in the base SetUp returns only from that function; this wrapper
        // stops this one too, so nothing below runs on services that did not start.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"T1"_s, u"KEY-1"_s);
        ASSERT_NE(cepService.start(), 0);
        // The address is known only once the service has started, and it has to be in the
        // environment before a lookup is made.
        qputenv("QV_VIACEP_BASE_URL", cepService.baseUrl().toUtf8());
        // The lower-case state and the empty complement are there for the lookup test: the first
        // must be shown in capitals, the second must not erase what was typed.
        cepService.on(u"GET"_s, u"/ws/80010000/json/"_s,
                      FakeReply::json(QJsonObject{{u"cep"_s, u"80010-000"_s},
                                                  {u"logradouro"_s, u"Praça Tiradentes"_s},
                                                  {u"complemento"_s, u""_s},
                                                  {u"bairro"_s, u"Centro"_s},
                                                  {u"localidade"_s, u"Curitiba"_s},
                                                  {u"uf"_s, u"pr"_s}}));
        cepService.on(u"GET"_s, u"/ws/99999999/json/"_s, FakeReply::json(QJsonObject{{u"erro"_s, true}}));
        service.on(u"PUT"_s, kProfilePathScreen, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
        // A request without a reply of its own gets an empty object, so other calls made by the
        // screen do not disturb a test.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
        signIn(u"Master"_s);
    }
    void TearDown() override {
        // The window owns the screen as its child, so the pointer is just cleared. The window goes
        // before the base fixture is torn down, while what the screen uses is still there.
        screen = nullptr;
        window.reset();
        pumpEvents();
        ServiceTestFixture::TearDown();
    }

    // Puts the user straight into the controller's state, with no login request. It may also be
    // called while a screen is open, to see the screen follow a change of user.
    static void signIn(const QString &privilegio) {
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = UserAccount{.userId = 7, .usuarioLogin = u"ana"_s, .privilegio = privilegio};
        AppScope::root().get<AuthController>().setState(state);
    }

    void answerProfile(const QJsonObject &profile) {
        service.on(u"GET"_s, kProfilePathScreen,
                   FakeReply::json(QJsonObject{{u"found"_s, true}, {u"profile"_s, profile}}));
    }

    // Returns once the first load is over, so a test can read the fields right away. Replies that
    // the load should meet must be registered before this call.
    void open() {
        window = std::make_unique<QWidget>();
        window->resize(900, 1000);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new CompanyScreen(window.get());
        layout->addWidget(screen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    }

    // The screen closed and opened again, as a person leaving and coming back.
    void reopen() {
        screen = nullptr;
        window.reset();
        // Lets deletions and events queued by the old screen run before the new one starts
        // loading.
        pumpEvents();
        open();
    }

    QLineEdit *edit(CompanyScreen::Field which) const { return screen->field(which)->lineEdit(); }
    QString shown(CompanyScreen::Field which) const { return screen->field(which)->text(); }
    std::optional<QString> error(CompanyScreen::Field which) const { return screen->field(which)->errorText(); }

    // Replaces the whole text as a user would. An empty text needs Backspace, since typing nothing
    // would leave the selection in place. "Sucata Sul" goes in key by key, while "Galpão 2" is
    // inserted in one piece, because its ã is character 227, beyond the ASCII limit of 128.
    void replace(CompanyScreen::Field which, const QString &text) {
        QLineEdit *line = edit(which);
        line->selectAll();
        bool ascii = true;
        for (const QChar c : text) {
            ascii = ascii && c.unicode() < 128;
        }
        if (text.isEmpty()) {
            pressKey(line, Qt::Key_Backspace);
        } else if (ascii) {
            typeText(line, text);
        } else {
            line->insert(text);  // as pasted: key events carry ASCII only
        }
    }

    QPushButton *button(const QString &name) const { return screen->findChild<QPushButton *>(name); }

    // Saves as the button would and waits for the answer.
    bool save() { return runTask(screen->saveProfile()); }

    // Serves a refused code as well: when no request is made, the wait finds no lookup running and
    // ends.
    void lookUp() {
        click(button(u"companyLookupCep"_s));
        ASSERT_TRUE(waitUntil([this] { return !screen->isLookingUpCep(); }));
    }

    // Empty when no message was shown, so a comparison with an expected text fails instead of
    // reading a missing value.
    QString lastSnack() const {
        const auto snack = lastFeedback();
        return snack ? snack->message : QString();
    }

    // Counts from the start of the test, across reopened screens, so the expected numbers in a
    // test add up.
    int puts() const { return service.count(u"PUT"_s, kProfilePathScreen); }

    FakeService cepService;
    std::unique_ptr<QWidget> window;
    CompanyScreen *screen = nullptr;
};

}  // namespace

TEST_F(CompanyProfileScreenTest, ShowsTheProfileInItsDisplayForms) {
    answerProfile(serviceProfileScreen());
    open();
    EXPECT_EQ(shown(CompanyScreen::legalName), u"Reciclagem Sul Ltda"_s);
    EXPECT_EQ(shown(CompanyScreen::cnpj), u"11.222.333/0001-81"_s);
    EXPECT_EQ(shown(CompanyScreen::cep), u"80010-000"_s);
    EXPECT_EQ(shown(CompanyScreen::phone), u"(41) 3333-4444"_s);
    EXPECT_EQ(shown(CompanyScreen::mobile), u"(41) 98765-4321"_s);
    // The profile has no WhatsApp number; the field shows the mobile number in its place.
    EXPECT_EQ(shown(CompanyScreen::whatsapp), u"(41) 98765-4321"_s);
    EXPECT_TRUE(screen->findChild<QCheckBox *>(u"companyPdfSwitch"_s)->isChecked());
    EXPECT_FALSE(screen->findChild<QWidget *>(u"companyMissingData"_s)->isVisible());

    // Nothing changed: leaving asks nothing.
    EXPECT_FALSE(screen->isCompanyDirty());
    EXPECT_TRUE(runTask(screen->unsavedScope()->maybeLeave()));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(CompanyProfileScreenTest, WithoutCompanyDataTheFieldsAreBlankAndTheScreenSaysSo) {
    service.on(u"GET"_s, kProfilePathScreen, FakeReply::json(QJsonObject{{u"found"_s, false}}));
    open();
    // Walks the enum up to fieldCount, so a field added before that entry is checked here without
    // a change to the test.
    for (int f = 0; f < CompanyScreen::fieldCount; ++f) {
        EXPECT_EQ(shown(static_cast<CompanyScreen::Field>(f)), u""_s) << f;
    }
    EXPECT_TRUE(screen->findChild<QWidget *>(u"companyMissingData"_s)->isVisible());
    EXPECT_FALSE(visibleText(screen).contains(u"Quarvex_"_s));
}

TEST_F(CompanyProfileScreenTest, ChecksTheFormBeforeSaving) {
    answerProfile(serviceProfileScreen());
    open();
    struct Case {
        CompanyScreen::Field field;
        QString typed;
        std::optional<QString> message;
    };
    // The two CNPJs of full length differ from valid ones only in the last check digit, 82 for 81
    // and 36 for 35; the third has 13 characters. Three spaces count as no name. A state of one or
    // three letters fails, though an empty one passes further down.
    const Case cases[] = {
        {CompanyScreen::cnpj, u""_s, u"Informe o CNPJ da empresa."_s},
        {CompanyScreen::cnpj, u"11.222.333/0001-82"_s, u"CNPJ inválido (14 caracteres, numérico ou alfanumérico)."_s},
        {CompanyScreen::cnpj, u"12ABC34501DE36"_s, u"CNPJ inválido (14 caracteres, numérico ou alfanumérico)."_s},
        {CompanyScreen::cnpj, u"1122233300018"_s, u"CNPJ inválido (14 caracteres, numérico ou alfanumérico)."_s},
        {CompanyScreen::legalName, u"   "_s, u"Informe o nome empresarial da empresa."_s},
        {CompanyScreen::state, u"P"_s, u"UF inválida"_s},
        {CompanyScreen::state, u"PRR"_s, u"UF inválida"_s},
        {CompanyScreen::email, u"contato.sucatasul"_s, u"E-mail inválido"_s},
    };
    for (const Case &c : cases) {
        // The valid text is put back after each case, so that one field at a time is wrong and an
        // error cannot come from the case before.
        const QString before = shown(c.field);
        replace(c.field, c.typed);
        EXPECT_FALSE(save()) << c.typed;
        EXPECT_EQ(error(c.field), c.message) << c.typed;
        replace(c.field, before);
    }
    EXPECT_EQ(puts(), 0);  // nothing was stored

    // An empty state is accepted; both kinds of CNPJ pass and go normalised.
    replace(CompanyScreen::state, u""_s);
    for (const QString &number : {u"11.222.333/0001-81"_s, u"12.abc.345/01de-35"_s}) {
        replace(CompanyScreen::cnpj, number);
        EXPECT_TRUE(save()) << number;
        EXPECT_EQ(error(CompanyScreen::cnpj), std::nullopt);
    }
    // The number typed last, in small letters with punctuation, is shown in capitals after the
    // save and sent as its 14 bare characters.
    EXPECT_EQ(shown(CompanyScreen::cnpj), u"12.ABC.345/01DE-35"_s);
    EXPECT_EQ(service.lastRequest(u"PUT"_s, kProfilePathScreen).json().toObject().value(u"cnpj"_s),
              u"12ABC34501DE35"_s);
}

TEST_F(CompanyProfileScreenTest, FillsTheAddressFromThePostalCode) {
    answerProfile(serviceProfileScreen());
    open();
    // Typed before the lookups, to show later that an empty complement in the answer leaves it
    // alone.
    replace(CompanyScreen::complement, u"Galpão 2"_s);

    // Seven digits: the screen refuses the code itself, and the postal service sees no request.
    replace(CompanyScreen::cep, u"8001000"_s);
    lookUp();
    EXPECT_EQ(error(CompanyScreen::cep), u"Informe um CEP com 8 dígitos."_s);
    EXPECT_TRUE(cepService.requests().isEmpty());

    // The service answers this code normally but with "erro" set, so it is the body, not a failed
    // request, that means not found.
    replace(CompanyScreen::cep, u"99999999"_s);
    lookUp();
    EXPECT_EQ(error(CompanyScreen::cep), u"CEP não encontrado."_s);
    EXPECT_EQ(shown(CompanyScreen::street), u"Rua das Flores"_s);  // unchanged

    replace(CompanyScreen::cep, u"80010000"_s);
    lookUp();
    EXPECT_EQ(error(CompanyScreen::cep), std::nullopt);
    EXPECT_EQ(shown(CompanyScreen::street), u"Praça Tiradentes"_s);
    EXPECT_EQ(shown(CompanyScreen::district), u"Centro"_s);
    EXPECT_EQ(shown(CompanyScreen::city), u"Curitiba"_s);
    EXPECT_EQ(shown(CompanyScreen::state), u"PR"_s);
    EXPECT_EQ(shown(CompanyScreen::complement), u"Galpão 2"_s);  // an empty complement keeps the typed one
    EXPECT_EQ(shown(CompanyScreen::cep), u"80010-000"_s);
    // The postal service is not the company's own: the session's token must not be sent to it.
    EXPECT_FALSE(cepService.lastRequest(u"GET"_s, u"/ws/80010000/json/"_s).hasHeader("Authorization"));
    EXPECT_TRUE(screen->isCompanyDirty());

    // A service that answers something else, or nothing.
    cepService.on(u"GET"_s, u"/ws/80010000/json/"_s, FakeReply::json(QJsonValue(u"ok"_s)));
    lookUp();
    EXPECT_EQ(error(CompanyScreen::cep), u"Resposta inesperada do serviço de CEP."_s);
    // Unreachable: what to do, in Portuguese; the reason only in the log.
    cepService.stop();
    // Created right before the lookup, so the reason found in it belongs to this failure and not
    // to an earlier answer.
    CapturedLogLines log;
    lookUp();
    EXPECT_EQ(error(CompanyScreen::cep), u"Não foi possível consultar o CEP agora. Preencha o endereço manualmente."_s);
    EXPECT_TRUE(log.joined().contains(u"ApiFailure"_s)) << log.joined().toStdString();
    EXPECT_EQ(shown(CompanyScreen::street), u"Praça Tiradentes"_s);  // what was there stays
}

TEST_F(CompanyProfileScreenTest, SavingScrollsToTheFirstFieldInError) {
    answerProfile(serviceProfileScreen());
    open();
    // A low window makes the form longer than its viewport. The resize has to be processed before
    // the scroll bar's maximum is read, since the range depends on the new height.
    window->resize(900, 420);
    pumpEvents();
    auto *scroll = screen->findChild<QScrollArea *>(u"companyFormScroll"_s);
    ASSERT_TRUE(scroll);
    // Two fields are wrong, one near the top and one further down; the view and the focus must go
    // to the upper one.
    replace(CompanyScreen::legalName, u""_s);
    replace(CompanyScreen::email, u"contato.sucatasul"_s);
    // "Salvar" lies at the bottom of the form: the operator scrolls down to it.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    pumpEvents();
    QPushButton *saveButton = button(u"companySave"_s);
    // The click below goes through the window at the button's place, so the button must really be
    // in view there.
    ASSERT_TRUE(saveButton->visibleRegion().boundingRect().contains(saveButton->rect().center()));
    clickThroughWindow(saveButton);
    pumpEvents();
    EXPECT_EQ(error(CompanyScreen::legalName), u"Informe o nome empresarial da empresa."_s);
    QLineEdit *first = edit(CompanyScreen::legalName);
    // Position in the viewport's coordinates, which already take the scrolling into account: a
    // field scrolled out above would have a negative top.
    const QRect onViewport(first->mapTo(scroll->viewport(), QPoint(0, 0)), first->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(onViewport)) << "the first error is in view";
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(puts(), 0);
}

TEST_F(CompanyProfileScreenTest, AFailedSaveStaysPendingAndIsSentAgainAtTheNextOpening) {
    answerProfile(serviceProfileScreen());
    open();
    EXPECT_FALSE(screen->showsPendingNotice());
    replace(CompanyScreen::tradeName, u"Sucata Sul Matriz"_s);
    service.on(u"PUT"_s, kProfilePathScreen, FakeReply::json(QJsonObject{{u"error"_s, u"internal"_s}}, 500));
    // A save that the service rejects with 500 still returns true, because the data are kept on
    // this computer. The message and the pending notice are what set it apart from a full save.
    EXPECT_TRUE(save());
    EXPECT_EQ(lastSnack(), CompanyScreen::kSavedLocally);
    EXPECT_TRUE(screen->showsPendingNotice());
    // The body of the first attempt, kept to prove that later attempts send the same data and not
    // a mix with the service's copy.
    const QJsonObject kept = service.lastRequest(u"PUT"_s, kProfilePathScreen).json().toObject();
    EXPECT_EQ(kept.value(u"nome_fantasia"_s), u"Sucata Sul Matriz"_s);

    // Reopened while the service still fails: the kept data go again, and the
    // service's older copy does not replace them on the screen.
    reopen();
    // One request from the save and one from the reopening. The GET still answers with the old
    // trade name, so the new one on the screen can only come from the kept data.
    ASSERT_EQ(puts(), 2);
    EXPECT_EQ(service.lastRequest(u"PUT"_s, kProfilePathScreen).json().toObject(), kept);
    EXPECT_EQ(shown(CompanyScreen::tradeName), u"Sucata Sul Matriz"_s);
    EXPECT_TRUE(screen->showsPendingNotice());
    EXPECT_FALSE(screen->isCompanyDirty());
    EXPECT_EQ(runTask(CompanyPreferences::getProfile(true)).tradeName, u"Sucata Sul Matriz"_s);

    // "Carregar dados" brings no older copy over them either.
    click(button(u"companyLoad"_s));
    ASSERT_TRUE(waitUntil([this] { return !screen->isLoading(); }));
    // Loading by hand tries the pending data again as well, which makes three.
    EXPECT_EQ(puts(), 3);
    EXPECT_EQ(shown(CompanyScreen::tradeName), u"Sucata Sul Matriz"_s);

    // Once the service takes them, nothing is pending and nothing goes again.
    service.on(u"PUT"_s, kProfilePathScreen, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    reopen();
    // The fourth request is accepted and clears the pending mark; the next opening therefore adds
    // none and the count stays at four.
    EXPECT_EQ(puts(), 4);
    EXPECT_EQ(service.lastRequest(u"PUT"_s, kProfilePathScreen).json().toObject(), kept);
    EXPECT_FALSE(screen->showsPendingNotice());
    EXPECT_FALSE(CompanyPreferences::hasPendingProfile());
    reopen();
    EXPECT_EQ(puts(), 4);
}

TEST_F(CompanyProfileScreenTest, OnlyAUserWhoMaySaveSendsPendingData) {
    answerProfile(serviceProfileScreen());
    open();
    replace(CompanyScreen::tradeName, u"Sucata Sul Matriz"_s);
    service.on(u"PUT"_s, kProfilePathScreen, FakeReply::empty(503));
    EXPECT_TRUE(save());
    // The service would accept the data from here on, so a count that stays at one is due to the
    // user and not to another failure.
    service.on(u"PUT"_s, kProfilePathScreen, FakeReply::json(QJsonObject{{u"ok"_s, true}}));

    // The user changes before the screen opens, because pending data are sent during the opening.
    signIn(u"operador"_s);
    reopen();
    EXPECT_EQ(puts(), 1);
    EXPECT_EQ(shown(CompanyScreen::tradeName), u"Sucata Sul Matriz"_s);
    EXPECT_TRUE(screen->showsPendingNotice());
}

TEST_F(CompanyProfileScreenTest, TheLogOfAProfileSaveNamesFieldsAndStatusButNoValue) {
    const QJsonObject profile = serviceProfileScreen();
    answerProfile(profile);
    open();
    // The CNPJ is listed both as bare digits and in its display form, so neither way of writing it
    // can slip into the log.
    const QStringList values = {u"Reciclagem Sul Ltda"_s, u"Sucata Sul"_s,      u"11222333000181"_s,
                                u"11.222.333/0001-81"_s,  u"80010000"_s,        u"Rua das Flores"_s,
                                u"Curitiba"_s,            u"4133334444"_s,      u"41987654321"_s,
                                u"contato@sucatasul.com.br"_s};
    // The service echoes the profile, first accepting it, then failing.
    for (const int status : {200, 500}) {
        SCOPED_TRACE(status);
        service.on(u"PUT"_s, kProfilePathScreen,
                   FakeReply::json(QJsonObject{{u"profile"_s, profile}, {u"detalhe"_s, profile}}, status));
        // Gives each round a change to save and one more value, "Sala", that must stay out of the
        // log.
        replace(CompanyScreen::complement, status == 200 ? u"Sala 1"_s : u"Sala 2"_s);
        CapturedLogLines log;
        EXPECT_TRUE(save());
        const QString text = log.joined();
        EXPECT_TRUE(text.contains(u"status: "_s + QString::number(status))) << text.toStdString();
        // Field names may be logged: they tell what was sent without telling its content.
        EXPECT_TRUE(text.contains(u"razao_social"_s)) << text.toStdString();
        for (const QString &value : values) {
            EXPECT_FALSE(text.contains(value)) << value.toStdString() << "\n" << text.toStdString();
        }
        EXPECT_FALSE(text.contains(u"Sala"_s));
    }
}

TEST_F(CompanyProfileScreenTest, SavesThroughTheWriteGuard) {
    answerProfile(serviceProfileScreen());
    open();
    replace(CompanyScreen::tradeName, u"Sucata Sul Matriz"_s);

    // The consolidated view refuses, naming the operation.
    OrganizacaoContexto consolidated = OrganizacaoContexto::emptyHome(u"T1"_s, 1);
    consolidated.modoConsolidado = true;
    OrganizacaoUnidadePreferences::saveContexto(consolidated, std::nullopt);
    bool refused = false;
    // Started without runTask, since saveProfile waits for the refusal dialog that the test has
    // yet to close. The lambda captures nothing and takes parameters, which are copied into the
    // coroutine; captures would die with the lambda at the end of this statement.
    auto saving = [](CompanyScreen *s, bool &done) -> QCoro::Task<> {
        const bool saved = co_await s->saveProfile();
        // Turns true only when saveProfile has returned false, so the wait below proves both the
        // end of the call and its refusal.
        done = !saved;
    }(screen, refused);
    QuarvDialogRoute *refusal = waitForRoute(u"Visão consolidada"_s);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(routeShows(refusal, u"Não é possível executar salvar os dados da empresa no modo consolidado."_s));
    click(findButton(refusal, u"Entendi"_s));
    ASSERT_TRUE(waitUntil([&] { return refused; }));
    EXPECT_EQ(puts(), 0);
    // A refused save keeps the edits, and the next one sends them without typing them again.
    EXPECT_TRUE(screen->isCompanyDirty());

    // At the head office the write goes on.
    OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::emptyHome(u"T1"_s, 1), std::nullopt);
    // This switch is saved together with the profile, though it ends up in the local preferences
    // checked at the end.
    screen->findChild<QCheckBox *>(u"companyPdfSwitch"_s)->setChecked(false);
    EXPECT_TRUE(save());
    EXPECT_EQ(puts(), 1);
    const QJsonObject body = service.lastRequest(u"PUT"_s, kProfilePathScreen).json().toObject();
    EXPECT_EQ(body.value(u"nome_fantasia"_s), u"Sucata Sul Matriz"_s);
    // The field shows 80010-000; the punctuation of the display form is taken off before sending,
    // as with the telephone below.
    EXPECT_EQ(body.value(u"cep"_s), u"80010000"_s);
    EXPECT_EQ(body.value(u"telefone"_s), u"4133334444"_s);
    EXPECT_EQ(body.value(u"usuario_login"_s), u"ana"_s);  // the session user: the profile had none
    EXPECT_EQ(lastSnack(), CompanyScreen::kSaved);
    EXPECT_FALSE(screen->isCompanyDirty());
    EXPECT_FALSE(CompanyPreferences::getShowCompanyDataOnPdfReports());
}

TEST_F(CompanyProfileScreenTest, OnlyMasterOrAdminMaySave) {
    signIn(u"operador"_s);
    answerProfile(serviceProfileScreen());
    open();
    EXPECT_FALSE(button(u"companySave"_s)->isEnabled());

    // Leaving with changes and choosing to save: the message, and the screen stays.
    replace(CompanyScreen::tradeName, u"Outra"_s);
    // Starts as true, so the false expected later must have been written by maybeLeave.
    bool left = true;
    bool finished = false;
    auto leaving = [](QuarvUnsavedPopScope *scope, bool &l, bool &f) -> QCoro::Task<> {
        l = co_await scope->maybeLeave();
        f = true;
    }(screen->unsavedScope(), left, finished);
    QuarvDialogRoute *question = waitForRoute(u"Alterações não salvas"_s);
    ASSERT_TRUE(question);
    click(findButton(question, u"Salvar"_s));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    // "Salvar" in the question runs into the same check of privilege, and a save that fails keeps
    // the user on the page.
    EXPECT_FALSE(left);
    EXPECT_EQ(lastSnack(), CompanyScreen::kNotPrivileged);
    EXPECT_EQ(puts(), 0);

    // The screen is still the same one: the button follows the signed-in user without a reopening.
    signIn(u"Administrador"_s);
    EXPECT_TRUE(button(u"companySave"_s)->isEnabled());
}

TEST_F(CompanyProfileScreenTest, AnUnreachableServiceKeepsTheDataHereAndSaysSo) {
    answerProfile(serviceProfileScreen());
    open();
    replace(CompanyScreen::tradeName, u"Sucata Sul Matriz"_s);
    service.on(u"PUT"_s, kProfilePathScreen, FakeReply::empty(503));
    EXPECT_TRUE(save());
    EXPECT_EQ(lastSnack(), CompanyScreen::kSavedLocally);
    // Data kept here count as saved for the screen, so leaving would not ask about them although
    // the service has not taken them.
    EXPECT_FALSE(screen->isCompanyDirty());
    // Reads the copy on this computer, which already has the new name while the service still
    // answers with the old one.
    EXPECT_EQ(CompanyPreferences::cachedProfile().tradeName, u"Sucata Sul Matriz"_s);
}
