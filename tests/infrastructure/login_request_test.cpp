/*
 * Follows a login from the request body through the service's answer to the stored session, the
 * permissions and the returned account. Most tests register an answer for the login route, run the
 * repository and compare the account or the refusal text; a few call the remote data source
 * directly to see the answer object before the repository interprets it. Preferences and the
 * permission service are shared state that a login changes, so tests which log in repeatedly clear
 * what an earlier round could have left. The last test checks that later writes carry the user
 * whom the login stored.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "infrastructure/auth/auth_remote_data_source.h"
#include "infrastructure/auth/auth_repository.h"
#include "infrastructure/auth/ordered_json_body.h"
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"
#include "infrastructure/sales/sales_local_data_source_recovered_products.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"
#include "utils/access/permission_catalog.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kPost = u"POST"_s;
const QString kGet = u"GET"_s;
const QString kLogin = u"/acesso_remoto_login"_s;
const QString kUsers = u"/user_management/users"_s;

// A complete answer that the tests vary through with(). Some values carry blanks, and the
// permission list has a padded and an empty entry, so that trimming and dropping show in the
// results. The role "gerente" gives no full access.
QJsonObject successAnswer() {
    return QJsonObject{
        {u"status"_s, u"OK"_s},
        {u"id"_s, 42},
        {u"usuario"_s, u"joana"_s},
        {u"nome"_s, u" Joana "_s},
        {u"sobrenome"_s, u"Prado"_s},
        {u"privilegio"_s, u"gerente"_s},
        {u"email"_s, u"joana@patio.com.br"_s},
        {u"telefone"_s, u""_s},
        {u"api_key"_s, u"  chave-api  "_s},
        {u"token"_s, u" sessao-nova "_s},
        {u"token_expires_at"_s, u"2099-03-01 12:30:00Z"_s},
        {u"permissoes"_s, QJsonArray{u"nav.caixa"_s, u" nav.pedidos "_s, u""_s}},
        {u"perfil_id"_s, 3},
        {u"perfil_codigo"_s, u"caixa"_s},
        {u"unidade_atual"_s, QJsonObject{{u"tenant_id"_s, 5},
                                         {u"codigo_cliente"_s, u"1005"_s},
                                         {u"tipo_unidade"_s, u"MATRIZ"_s},
                                         {u"nome_unidade"_s, u"Pátio Central"_s}}},
    };
}

// An Undefined value removes the key, whereas Null is stored as a JSON null; the tests need both,
// since a missing key and a null one are different answers. The object is taken by value, so the
// caller's stays as it was.
QJsonObject with(QJsonObject object, std::initializer_list<std::pair<QString, QJsonValue>> changes) {
    for (const auto &[key, value] : changes) {
        if (value.isUndefined()) {
            object.remove(key);
        } else {
            object.insert(key, value);
        }
    }
    return object;
}

// Returns the message of a refused login. A login that succeeds gives the placeholder text, which
// then fails the comparison readably; an exception of another type is not caught and fails the
// test itself.
QString failureText(QCoro::Task<UserAccount> task) {
    try {
        runTask(std::move(task));
    } catch (const AuthFailure &failure) {
        return failure.message();
    }
    return u"<no failure>"_s;
}

class LoginRequestTest : public ServiceTestFixture {
protected:
    LoginRequestTest() : ServiceTestFixture(u"machine-xyz"_s) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The user list of the full-name lookup answers empty unless a test says otherwise.
        service.on(kGet, kUsers, FakeReply::json(QJsonObject{{u"users"_s, QJsonArray{}}}));
    }
    void TearDown() override {
        ServiceTestFixture::TearDown();
    }

    // The defaults describe an ordinary login with a machine and a tenant but no client app. The
    // password is fixed, and a test replaces only the arguments it is about.
    QCoro::Task<UserAccount> login(std::optional<QString> clientApp = std::nullopt,
                                   QString machineId = u"machine-xyz"_s, std::optional<qint64> tenantId = 5,
                                   QString username = u"joana"_s) {
        return repository.authenticate(std::move(clientApp), std::move(machineId), u"s3nha"_s, tenantId,
                                       std::move(username));
    }

    // Goes past the repository, so the result is the answer object itself, with no AuthFailure
    // made from it.
    QJsonObject remoteAnswer() {
        return runTask(remote.authenticate(std::nullopt, u"m"_s, u"p"_s, std::nullopt, u"u"_s));
    }

    AuthRemoteDataSource remote;
    // Declared after remote because members are built in this order and the repository is given
    // remote when it is built.
    AuthRepositoryImpl repository{remote};
};

}  // namespace

TEST_F(LoginRequestTest, SendsTheBodyInOrderAndStoresTheSession) {
    service.on(kPost, kLogin, FakeReply::json(successAnswer()));

    const UserAccount user = runTask(login());

    ASSERT_EQ(service.count(kPost, kLogin), 1);
    const RecordedRequest request = service.requestsTo(kLogin).first();
    // Compared as bytes, since the order of the keys is part of the check: parsing into a
    // QJsonObject would sort them and hide a change. The missing client app has become "erp", and
    // the machine id is sent twice, also as "mac".
    EXPECT_EQ(request.body, QByteArray(R"({"usuario":"joana","senha":"s3nha","client_app":"erp",)"
                                       R"("machine_id":"machine-xyz","mac":"machine-xyz","tenant_id":5})"));
    EXPECT_TRUE(request.header("Content-Type").startsWith("application/json"));

    // The key and the token arrive with blanks around them and are stored trimmed.
    EXPECT_EQ(AuthPreferences::getApiKey(), u"chave-api"_s);
    EXPECT_EQ(AuthPreferences::getSessionToken(), u"sessao-nova"_s);
    // The answer has a blank instead of a "T" between date and time; the "Z" still makes it UTC.
    EXPECT_EQ(AuthPreferences::getSessionExpiry(), QDateTime(QDate(2099, 3, 1), QTime(12, 30), QTimeZone::utc()));
    EXPECT_EQ(AuthPreferences::getUserId(), 42);
    EXPECT_EQ(OrganizacaoUnidadePreferences::unidadeAtualTenantId(), 5);

    EXPECT_TRUE(permissionServiceProvider().loaded());
    EXPECT_FALSE(permissionServiceProvider().fullAccess());
    // Of the three entries sent, " nav.pedidos " is trimmed and the empty one dropped, which
    // leaves two.
    EXPECT_EQ(permissionServiceProvider().grantedCodes(), (QStringList{u"nav.caixa"_s, u"nav.pedidos"_s}));

    // Compares the whole account, so the fields not set here must have kept their defaults: the
    // empty telefone, for example, counts as none. The full name is made of the trimmed " Joana "
    // and "Prado".
    UserAccount expected;
    expected.userId = 42;
    expected.usuarioLogin = u"joana"_s;
    expected.privilegio = u"gerente"_s;
    expected.fullName = u"Joana Prado"_s;
    expected.email = u"joana@patio.com.br"_s;
    expected.perfilId = 3;
    expected.perfilCodigo = u"caixa"_s;
    expected.permissoes = {u"nav.caixa"_s, u"nav.pedidos"_s};
    EXPECT_EQ(user, expected);
    // A full name that differs from the login needs no lookup.
    EXPECT_EQ(service.count(kGet, kUsers), 0);
}

TEST_F(LoginRequestTest, BodyVariants) {
    service.on(kPost, kLogin, FakeReply::json(successAnswer()));
    // " Coletas " is trimmed and put in lower case. The empty machine id leaves out both
    // "machine_id" and "mac", and without a tenant there is no "tenant_id" key, not even a null
    // one.
    runTask(login(u" Coletas "_s, QString(), std::nullopt));
    // A client app of blanks only counts as none and becomes "erp".
    runTask(login(u"  "_s, u"m1"_s, std::nullopt));
    const QList<RecordedRequest> requests = service.requestsTo(kLogin);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].body, QByteArray(R"({"usuario":"joana","senha":"s3nha","client_app":"coletas"})"));
    EXPECT_EQ(requests[1].body,
              QByteArray(R"({"usuario":"joana","senha":"s3nha","client_app":"erp","machine_id":"m1","mac":"m1"})"));
}

// Each case changes one or two fields of an otherwise complete answer, so a refusal comes from
// those fields alone, even with a token present.
TEST_F(LoginRequestTest, SuccessIsReadFromErrorSuccessAndStatus) {
    struct Case {
        const char *what;
        QJsonObject answer;
        bool success;
    };
    // The mark with which with() removes a key.
    const QJsonValue none(QJsonValue::Undefined);
    // The status may be missing, or be OK, 200 or success in upper or lower case; "201" is already
    // a refusal. A success field refuses as the boolean false but not as the text "false", and an
    // empty error text is no error.
    const Case cases[] = {
        {"status OK", successAnswer(), true},
        {"status 200 as a number", with(successAnswer(), {{u"status"_s, 200}}), true},
        {"status success", with(successAnswer(), {{u"status"_s, u"Success"_s}}), true},
        {"no status", with(successAnswer(), {{u"status"_s, none}}), true},
        {"empty error, no status", with(successAnswer(), {{u"status"_s, none}, {u"error"_s, u""_s}}), true},
        {"success as text false", with(successAnswer(), {{u"success"_s, u"false"_s}}), true},
        {"success false", with(successAnswer(), {{u"success"_s, false}}), false},
        {"status 201", with(successAnswer(), {{u"status"_s, u"201"_s}}), false},
        {"status error", with(successAnswer(), {{u"status"_s, u"error"_s}}), false},
        {"erro text", with(successAnswer(), {{u"erro"_s, u"bloqueado"_s}}), false},
    };
    for (const Case &c : cases) {
        // Registering the route again replaces its earlier reply; the loops of this kind depend on
        // that.
        service.on(kPost, kLogin, FakeReply::json(c.answer));
        bool succeeded = true;
        try {
            runTask(login());
        } catch (const AuthFailure &) {
            succeeded = false;
        }
        EXPECT_EQ(succeeded, c.success) << c.what;
    }
}

TEST_F(LoginRequestTest, RefusalsGetTheirPortugueseText) {
    struct Case {
        const char *what;
        FakeReply reply;
        QString expected;
    };
    // This refusal is recognised in two ways: by the code in "error", here with status 403, or by
    // the wording of "message" in an answer without a failure status.
    const QString coletasOnly =
        u"Usuário com permissão negada para o ERP. Este login é exclusivo do app Quarvex Coletas."_s;
    const QString noColetas =
        u"Usuário sem permissão para o app Quarvex Coletas. Crie o usuário no ERP com perfil Coletas."_s;
    // A known code or a 404 gets a fixed text. Otherwise the service's own message is passed on,
    // as "Senha incorreta." is beside the unknown code "invalid", and the general sentence is left
    // for an answer that offers nothing to show.
    const Case cases[] = {
        {"field-collection only by code",
         FakeReply::json(QJsonObject{{u"error"_s, u"usuario_somente_coletas"_s}}, 403), coletasOnly},
        {"field-collection only by message",
         FakeReply::json(QJsonObject{{u"status"_s, u"error"_s},
                                     {u"message"_s, u"Login exclusivo do app Quarvex Coletas"_s}}),
         coletasOnly},
        {"no field-collection right",
         FakeReply::json(QJsonObject{{u"erro"_s, u"usuario_sem_permissao_coletas"_s}}), noColetas},
        {"404 on the only candidate", FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}, 404),
         u"Usuário não encontrado."_s},
        {"not found code", FakeReply::json(QJsonObject{{u"error"_s, u"user_not_found"_s}}, 400),
         u"Usuário não encontrado."_s},
        {"the service's own text",
         FakeReply::json(QJsonObject{{u"error"_s, u"invalid"_s}, {u"message"_s, u"Senha incorreta."_s}}, 401),
         u"Senha incorreta."_s},
        {"nothing usable", FakeReply::json(QJsonObject{{u"success"_s, false}}), u"Usuário ou senha inválidos."_s},
    };
    for (const Case &c : cases) {
        service.on(kPost, kLogin, c.reply);
        EXPECT_EQ(failureText(login()), c.expected) << c.what;
    }
    // A refused login stores nothing.
    EXPECT_EQ(AuthPreferences::getSessionToken(), std::nullopt);
    // The provider is shared, so a refusal that had loaded permissions on its way would show here.
    EXPECT_FALSE(permissionServiceProvider().loaded());
}

// The remote data source turns failures into objects of the same shape as an answer, so the
// repository has one form to read. The steps go from a JSON body, through JSON sent as text, to
// bodies that are no object at all.
TEST_F(LoginRequestTest, HttpFailuresBecomeAnswerObjects) {
    // A failure status with a JSON body: the body, completed with status and error.
    service.on(kPost, kLogin, FakeReply::json(QJsonObject{{u"message"_s, u"Senha incorreta."_s}}, 401));
    QJsonObject answer = remoteAnswer();
    // The HTTP status is filled in as text: toString() on a JSON number would give an empty string
    // and fail here.
    EXPECT_EQ(answer.value(u"status"_s).toString(), u"401"_s);
    EXPECT_EQ(answer.value(u"message"_s).toString(), u"Senha incorreta."_s);
    EXPECT_FALSE(answer.value(u"error"_s).toString().isEmpty());

    // Given status and error stay as the service sent them.
    service.on(kPost, kLogin,
               FakeReply::json(QJsonObject{{u"status"_s, u"denied"_s}, {u"error"_s, u"bloqueado"_s}}, 403));
    // Only missing fields are completed, so "denied" is not overwritten with "403".
    answer = remoteAnswer();
    EXPECT_EQ(answer.value(u"status"_s).toString(), u"denied"_s);
    EXPECT_EQ(answer.value(u"error"_s).toString(), u"bloqueado"_s);

    // A JSON object sent as text is read like an object, also on a failure.
    service.on(kPost, kLogin, FakeReply::text(R"({"error":"bloqueado"})", 500));
    answer = remoteAnswer();
    // The text was parsed first and then completed: "error" comes from the body, "500" from the
    // HTTP status.
    EXPECT_EQ(answer.value(u"status"_s).toString(), u"500"_s);
    EXPECT_EQ(answer.value(u"error"_s).toString(), u"bloqueado"_s);
    service.on(kPost, kLogin, FakeReply::text(R"({"status":"ok","id":9})", 200));
    EXPECT_EQ(remoteAnswer().value(u"id"_s).toInt(), 9);

    // Any other success body is unexpected.
    service.on(kPost, kLogin, FakeReply::json(QJsonArray{1, 2}));
    // An array is valid JSON but no answer object, so even a success status ends in this fixed
    // error.
    EXPECT_EQ(remoteAnswer(), (QJsonObject{{u"status"_s, u"error"_s}, {u"message"_s, u"Resposta inesperada"_s}}));

    // A failure with a body that is no object.
    service.on(kPost, kLogin, FakeReply::text("Bad gateway", 500, "text/html"));
    answer = remoteAnswer();
    EXPECT_EQ(answer.value(u"status"_s).toString(), u"500"_s);
    EXPECT_FALSE(answer.value(u"error"_s).toString().isEmpty());

    // 404 passes over every candidate: the last one's status is kept.
    service.on(kPost, kLogin, FakeReply::text("nope", 404));
    answer = remoteAnswer();
    EXPECT_EQ(answer.value(u"status"_s).toString(), u"404"_s);
    EXPECT_FALSE(answer.value(u"error"_s).toString().isEmpty());
}

TEST_F(LoginRequestTest, NoConnectionComesBackAsAnErrorObject) {
    // With the server stopped there is no HTTP status to report, which is why the status below is
    // the word "error" and not a number.
    service.stop();
    QJsonObject answer;
    ASSERT_NO_THROW(answer = remoteAnswer());
    EXPECT_EQ(answer.value(u"status"_s).toString(), u"error"_s);
    EXPECT_FALSE(answer.value(u"error"_s).toString().isEmpty());
    // The repository words it as a refusal; the session controller decides on retrying.
    const QString text = failureText(login());
    EXPECT_FALSE(text.isEmpty());
    // The text has to come from the connection error, not from this general phrase.
    EXPECT_NE(text, u"Falha ao verificar credenciais."_s);
}

// The checks read the returned account and, for some cases, the shared permission service, so each
// runs right after its own login.
TEST_F(LoginRequestTest, AnswerValuesAndTheirAliases) {
    const QJsonValue none(QJsonValue::Undefined);
    struct Case {
        const char *what;
        QJsonObject answer;
        std::function<void(const UserAccount &)> check;
    };
    // JSON types matter in several pairs: is_master counts as the text "true" but not as the
    // number 1, and perfil_id 0 means none as a number but stays 0 as text.
    const Case cases[] = {
        {"is_master 1 is not full access", with(successAnswer(), {{u"is_master"_s, 1}}),
         [](const UserAccount &u) {
             EXPECT_FALSE(u.isMaster);
             EXPECT_FALSE(permissionServiceProvider().fullAccess());
         }},
        {"is_master as text", with(successAnswer(), {{u"is_master"_s, u"true"_s}}),
         [](const UserAccount &u) { EXPECT_TRUE(u.isMaster); }},
        {"Administrador in capitals gives full access",
         with(successAnswer(), {{u"privilegio"_s, u"ADMINISTRADOR"_s}, {u"permissoes"_s, QJsonArray{}}}),
         [](const UserAccount &u) {
             // The role alone is enough, compared without regard to case. The empty permission
             // list sent with it does not limit the account: it gets all the codes of the catalog.
             EXPECT_TRUE(u.isMaster);
             EXPECT_TRUE(permissionServiceProvider().fullAccess());
             EXPECT_EQ(u.permissoes, PermissionCatalog::allCodes());
         }},
        {"permissoes not a list: no codes, not the defaults",
         with(successAnswer(), {{u"permissoes"_s, u"nav.caixa"_s}}),
         [](const UserAccount &u) {
             // A present key of the wrong type means no permissions, which differs from a missing
             // key, where the role's defaults apply. The service still counts as loaded.
             EXPECT_TRUE(u.permissoes.isEmpty());
             EXPECT_TRUE(permissionServiceProvider().loaded());
         }},
        {"no permissoes key: role defaults", with(successAnswer(), {{u"permissoes"_s, none}}),
         [](const UserAccount &u) { EXPECT_EQ(u.permissoes, PermissionCatalog::permissionsForPrivilege(u"gerente"_s)); }},
        {"perfil_id 0 gives none", with(successAnswer(), {{u"perfil_id"_s, 0}}),
         [](const UserAccount &u) { EXPECT_EQ(u.perfilId, std::nullopt); }},
        {"perfil_id text 0 gives 0", with(successAnswer(), {{u"perfil_id"_s, u"0"_s}}),
         [](const UserAccount &u) { EXPECT_EQ(u.perfilId, 0); }},
        {"aliases",
         with(successAnswer(), {{u"id"_s, QJsonValue::Null},
                                {u"user_id"_s, u"77"_s},
                                {u"usuario"_s, none},
                                {u"login"_s, u"jp"_s},
                                {u"privilegio"_s, none},
                                {u"role"_s, u"Balanceiro"_s},
                                {u"telefone"_s, QJsonValue::Null},
                                {u"phone"_s, u"11 99999-0000"_s},
                                {u"perfil_codigo"_s, u""_s}}),
         [](const UserAccount &u) {
             // An alias steps in for a null as well as for a missing key: id is null, so user_id
             // is read, and its text "77" becomes a number. The empty perfil_codigo gives none,
             // not an empty text.
             EXPECT_EQ(u.userId, 77);
             EXPECT_EQ(u.usuarioLogin, u"jp"_s);
             EXPECT_EQ(u.privilegio, u"Balanceiro"_s);
             EXPECT_EQ(u.telefone, u"11 99999-0000"_s);
             EXPECT_EQ(u.perfilCodigo, std::nullopt);
         }},
        {"no login name, no role",
         with(successAnswer(), {{u"usuario"_s, none}, {u"privilegio"_s, none}, {u"id"_s, 9.8}}),
         [](const UserAccount &u) {
             EXPECT_EQ(u.usuarioLogin, u"joana"_s);  // the typed name
             EXPECT_EQ(u.privilegio, u"user"_s);
             // The fraction of 9.8 is cut off, not rounded to 10.
             EXPECT_EQ(u.userId, 9);
         }},
        {"full name aliases",
         with(successAnswer(), {{u"nome"_s, u" "_s}, {u"sobrenome"_s, none}, {u"nome_completo"_s, u"  "_s},
                                {u"nomeCompleto"_s, u" Joana P. "_s}}),
         [](const UserAccount &u) { EXPECT_EQ(u.fullName, u"Joana P."_s); }},
    };
    for (const Case &c : cases) {
        // Without this, full access or the loaded state of the case before could satisfy a check
        // of the next one.
        permissionServiceProvider().clear();
        service.on(kPost, kLogin, FakeReply::json(c.answer));
        SCOPED_TRACE(c.what);
        c.check(runTask(login()));
    }
}

TEST_F(LoginRequestTest, FullNameLookupUsesTheNewSession) {
    // A token of an earlier session is still stored.
    AuthPreferences::saveSessionToken(u"sessao-antiga"_s, std::nullopt);
    // The name "JOANA" alone equals the login apart from case, so it does not count as a full name
    // and sets off the lookup in the user list.
    service.on(kPost, kLogin,
               FakeReply::json(with(successAnswer(), {{u"nome"_s, u"JOANA"_s}, {u"sobrenome"_s, u""_s}})));
    service.on(kGet, kUsers,
               FakeReply::json(QJsonObject{
                   {u"users"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"usuario"_s, u"outra"_s},
                                                       {u"nome"_s, u"Outra"_s}},
                                           QJsonObject{{u"id"_s, 42}, {u"usuario"_s, u"Joana"_s},
                                                       {u"nome"_s, u"Joana"_s}, {u"sobrenome"_s, u"Prado Lima"_s}}}}}));

    const UserAccount user = runTask(login());
    // The first user listed is someone else, so the entry was chosen by its login, again without
    // regard to case, and not by its place.
    EXPECT_EQ(user.fullName, u"Joana Prado Lima"_s);

    const QList<RecordedRequest> lookups = service.requestsTo(kUsers);
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups.first().query.queryItemValue(u"search"_s), u"joana"_s);
    // Shows the order of steps: the new token must be stored before the lookup goes out, or the
    // request would carry the older one.
    EXPECT_EQ(lookups.first().header("Authorization"), QByteArray("Bearer sessao-nova"));
}

TEST_F(LoginRequestTest, FullNameLookupFallsBackQuietly) {
    // Both name parts are empty, so each of the two logins below runs the lookup.
    service.on(kPost, kLogin, FakeReply::json(with(successAnswer(), {{u"nome"_s, u""_s}, {u"sobrenome"_s, u""_s}})));

    // No matching login: the first user of the list.
    service.on(kGet, kUsers,
               FakeReply::json(QJsonObject{{u"users"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"usuario"_s, u"x"_s},
                                                                               {u"nome"_s, u"Primeiro"_s}}}}}));
    EXPECT_EQ(runTask(login()).fullName, u"Primeiro"_s);

    // A failing lookup leaves the name as the answer gave it.
    service.on(kGet, kUsers, FakeReply::json(QJsonObject{{u"error"_s, u"falhou"_s}}, 500));
    // The lookup is an extra: its 500 must not turn a successful login into a refusal, and the
    // account simply has no full name.
    const UserAccount user = runTask(login());
    EXPECT_EQ(user.fullName, std::nullopt);
    EXPECT_EQ(user.usuarioLogin, u"joana"_s);
}

// The writes that name their user take the signed-in user's login and id,
// whether or not "Lembrar usuário e senha" is on, and never the user name the
// login form remembers: a purchase, a store sale of recovered products, a
// stock entry of one and a manual stock entry, each after a real login as
// "joana" (id 42).
TEST_F(LoginRequestTest, WritesCarryTheSignedInUsersLoginRememberedOrNot) {
    service.on(kPost, kLogin, FakeReply::json(successAnswer()));
    // The fallback answers the writes, so they need no routes of their own.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{u"ok"_s, true}}); });
    for (const bool remember : {false, true}) {
        // Clears the user stored in the first round, so the second one depends on its own login.
        AuthPreferences::clearSession();
        if (remember) {
            // Someone else's remembered login from an earlier day.
            AuthPreferences::saveCredentials(u"outro.usuario"_s, u"x"_s);
        } else {
            AuthPreferences::clearRememberedLogin();
        }
        runTask(login());
        EXPECT_EQ(AuthPreferences::getUserLogin(), u"joana"_s);
        // Removes the login's own requests, leaving only the writes to be counted.
        service.clearLog();

        SalesLocalDataSource ds;
        const PurchasePayee payee{.nomePix = u"Joao"_s, .chavePix = u"joao@pix.com"_s, .pixKeyType = u"email"_s};
        runTask(ds.submitPurchase(payee, u"key-p"_s,
                                  {PurchaseLine{.material = u"Cobre"_s, .quantity = 2, .unitPrice = 30, .materialId = 1}},
                                  false, u"Joao"_s, 8, QDateTime(QDate(2026, 1, 15), QTime(9, 30))));
        runTask(ds.venderItensProdutoRecuperado({OrderedJsonFields{{u"produto_recuperado_id"_s, 9},
                                                                    {u"quantidade"_s, 1}}},
                                                 std::nullopt, u"Ana Lima"_s, u"key-s"_s));
        runTask(ds.registrarEntradaEstoqueRevendaRecuperado(9, 12, 2.5, u"key-e"_s));
        // A manual stock entry, under the login the stock screen takes from the session.
        runTask(ds.updateMaterialStockMovement({.action = u"manual_add"_s,
                                                .key = u"CU01"_s,
                                                .movementType = u"entrada"_s,
                                                .password = u"Digitada#Agora-31"_s,
                                                .reason = u"conferencia"_s,
                                                .expectedBalance = 10,
                                                .quantity = 2,
                                                .user = u"joana"_s}));

        const QList<std::pair<QString, QString>> writes{{kPost, u"/api/orders"_s},
                                                        {kPost, u"/api/produtos-recuperados/venda"_s},
                                                        {kPost, u"/api/produtos-recuperados/estoque/entrada"_s},
                                                        {u"PUT"_s, u"/api/materials/CU01/quantity"_s}};
        // The manual stock entry is given its login by the caller, but none of the four calls is
        // given the id 42: that can only come from the stored session.
        for (const auto &[method, path] : writes) {
            const QList<RecordedRequest> posts = service.requestsTo(method, path);
            // Has to stop the test here, because first() must not be called on an empty list.
            ASSERT_EQ(posts.size(), 1) << path.toStdString() << " remember " << remember;
            const QJsonObject body = posts.first().json().toObject();
            EXPECT_EQ(body.value(u"usuario"_s).toString(), u"joana"_s) << path.toStdString() << " " << remember;
            // A missing id would read as 0 and fail, so this also proves that the key is there.
            EXPECT_EQ(body.value(u"usuario_id"_s).toInteger(), 42) << path.toStdString() << " " << remember;
        }
    }

    // Without a signed-in user, nobody's name goes.
    AuthPreferences::saveUserId(std::nullopt);
    // The login and the id are stored separately, so both are emptied.
    AuthPreferences::saveUserLogin(std::nullopt);
    service.clearLog();
    SalesLocalDataSource ds;
    runTask(ds.registrarEntradaEstoqueRevendaRecuperado(9, 12, 2.5, u"key-f"_s));
    ASSERT_EQ(service.requestsTo(kPost, u"/api/produtos-recuperados/estoque/entrada"_s).size(), 1);
    const QJsonObject body = service.requests().last().json().toObject();
    // Asks for the keys themselves: they must be absent, where an empty name or a null id would
    // still be sent as a value.
    EXPECT_FALSE(body.contains(u"usuario"_s));
    EXPECT_FALSE(body.contains(u"usuario_id"_s));
}
