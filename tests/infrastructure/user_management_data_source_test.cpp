/*
 * Drives UserManagementDataSource through the fake service and pins both directions: the requests
 * it builds and how it reads the answers. A test takes a coroutine's outcome either as a value
 * through runTask or as the message of its exception through failureOf. Updates and removals pass
 * a confirmation prompt, which the fixture replaces with a counting one, so tests can see that the
 * code was asked for and that a refusal sends nothing. The session comes from stored preferences,
 * so tests that check its headers store one first.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

const QString kUsersUserManagementClient = QStringLiteral("/user_management/users");

// Confirms or refuses the typed code and counts how often it was asked.
class CountingPromptUserManagementClient : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    // The count and message are recorded before the answer is given, so refusals are counted too.
    // The answer is read when the prompt is asked, which lets a test change it after SetUp.
    QCoro::Task<bool> askForCode(QString, QString message, QString) override {
        ++asked;
        lastMessage = message;
        co_return answer;
    }
    bool answer = true;
    int asked = 0;
    // Overwritten by each ask, so a test with two confirmations must check the first message
    // before the second operation runs.
    QString lastMessage;
};

// Builds an object from key and value pairs. A repeated key keeps its last value, and the order
// written here is lost because QJsonObject sorts its keys.
QJsonObject objUserManagementClient(std::initializer_list<QPair<QString, QJsonValue>> members) {
    QJsonObject o;
    for (const auto &m : members) {
        o.insert(m.first, m.second);
    }
    return o;
}

class UserManagementClientTest : public ServiceTestFixture {
protected:
    // The identifier given to the base fixture is the one the tests expect back in the
    // X-Machine-Id header.
    UserManagementClientTest() : ServiceTestFixture(QStringLiteral("MACHINE-7")) {}

    void SetUp() override {
        // A fatal assertion inside the base SetUp returns from that function alone; this wrapper
        // stops the steps below from running on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Registered under the interface type but shared with the member, so tests can set the
        // answer and read the counts on the same object the data source reaches.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        // Paths without a reply of their own succeed, so tests about what is sent need not
        // register one.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"status", "ok"}}); });
    }
    void login() {
        // Stored with outer spaces on purpose: the tests expect "Bearer tok-1" and "1005", which
        // shows that both values are trimmed before they go out.
        saveTestSession(QStringLiteral(" tok-1 "), QStringLiteral(" 1005 "));
    }
    // The message of the operation's failure, or "<no failure>".
    template <typename T>
    QString failureOf(QCoro::Task<T> task) {
        // Catches UserManagementException alone. Another exception type leaves this helper and
        // fails the test, so a failure that was not translated into the module's own type cannot
        // pass as an expected message.
        try {
            runTask(std::move(task));
        } catch (const UserManagementException &e) {
            return e.message();
        }
        return QStringLiteral("<no failure>");
    }

    std::shared_ptr<CountingPromptUserManagementClient> prompt = std::make_shared<CountingPromptUserManagementClient>();
};

}  // namespace

TEST_F(UserManagementClientTest, ListsTheTenantsUsersWithTheSessionHeadersAndReadsEachUser) {
    login();
    // Eight entries give five users: the null entry and the two without a login are dropped. Names
    // come from nome and sobrenome, then nome_completo, then nomeCompleto, skipping blank or null
    // values. A perfil_id is kept when it reads as a positive number, so "3" becomes 3 while 0, -2
    // and "abc" become none.
    const QJsonArray users{
        objUserManagementClient({{"id", "12"}, {"usuario", "ana"}, {"privilegio", "Administrador"}, {"nome", " Ana "},
             {"sobrenome", " "}, {"email", "ana@x.com"}, {"telefone", "(11) 9999-0000"}, {"perfil_id", "3"}}),
        objUserManagementClient({{"id", 7.9}, {"usuario", "bruno"}, {"nome", ""}, {"sobrenome", ""},
             {"nome_completo", "  Bruno Lima "}, {"perfil_id", 0}}),
        objUserManagementClient({{"usuario", "carla"}, {"nome_completo", QJsonValue::Null}, {"nomeCompleto", "Carla Dias"},
             {"perfil_id", -2}, {"email", ""}}),
        objUserManagementClient({{"id", 4}, {"usuario", ""}}),
        objUserManagementClient({{"id", 5}, {"nome", "Sem login"}}),
        QJsonValue::Null,
        objUserManagementClient({{"id", 6}, {"usuario", "davi"}, {"nome", "  "}, {"perfil_id", "abc"}}),
        objUserManagementClient({{"id", 8}, {"usuario", "eva"}, {"sobrenome", " Souza "}}),
    };
    service.on(QStringLiteral("GET"), kUsersUserManagementClient, FakeReply::json(QJsonObject{{"users", users}}));

    UserManagementDataSource ds;
    const QList<UserAccount> got = runTask(ds.fetchUsers(QStringLiteral("  ana ")));

    // Fatal, because the checks below index up to 4.
    ASSERT_EQ(got.size(), 5);
    EXPECT_EQ(got[0].userId, 12);
    EXPECT_EQ(got[0].usuarioLogin, QStringLiteral("ana"));
    EXPECT_EQ(got[0].privilegio, QStringLiteral("Administrador"));
    EXPECT_EQ(got[0].fullName, QStringLiteral("Ana"));
    EXPECT_EQ(got[0].email, QStringLiteral("ana@x.com"));
    EXPECT_EQ(got[0].telefone, QStringLiteral("(11) 9999-0000")) << "listed as the service stores it";
    EXPECT_EQ(got[0].perfilId, 3);
    EXPECT_FALSE(got[0].perfilCodigo);
    EXPECT_TRUE(got[0].permissoes.isEmpty());
    EXPECT_FALSE(got[0].isMaster);

    EXPECT_EQ(got[1].userId, 7) << "a fractional id is truncated";
    // The entry has no privilegio, and a missing one reads as Operador.
    EXPECT_EQ(got[1].privilegio, QStringLiteral("Operador"));
    EXPECT_EQ(got[1].fullName, QStringLiteral("Bruno Lima"));
    EXPECT_FALSE(got[1].perfilId);

    EXPECT_EQ(got[2].usuarioLogin, QStringLiteral("carla"));
    // A missing id does not drop the user; it reads as 0. What decides whether an entry is kept is
    // its login, so ids in the list need not be distinct.
    EXPECT_EQ(got[2].userId, 0);
    EXPECT_EQ(got[2].fullName, QStringLiteral("Carla Dias"));
    EXPECT_FALSE(got[2].perfilId);
    EXPECT_FALSE(got[2].email);

    EXPECT_EQ(got[3].usuarioLogin, QStringLiteral("davi"));
    EXPECT_FALSE(got[3].fullName);
    EXPECT_FALSE(got[3].perfilId);

    EXPECT_EQ(got[4].fullName, QStringLiteral("Souza"));

    ASSERT_EQ(service.requests().size(), 1);
    // Refers into the service's log, so it is read before the fetches further down add to that
    // log.
    const RecordedRequest &sent = service.requests().first();
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("search")), QStringLiteral("ana"));
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("codigo_cliente")), QStringLiteral("1005"));
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_EQ(sent.header("X-Machine-Id"), QByteArray("MACHINE-7"));
    // This client identifies itself with the bearer token and machine id; a key, signature,
    // idempotency or session-token header here would be a change of protocol.
    for (const char *absent : {"X-API-KEY", "X-Sign", "Idempotency-Key", "X-Session-Token"}) {
        EXPECT_FALSE(sent.hasHeader(absent)) << absent;
    }

    // A blank search and an omitted one must both leave the parameter out entirely, not send it
    // empty. The first request did carry a search, which is why the loop starts after it.
    runTask(ds.fetchUsers(QStringLiteral("   ")));
    runTask(ds.fetchUsers());
    for (const RecordedRequest &r : service.requests().mid(1)) {
        EXPECT_FALSE(r.query.hasQueryItem(QStringLiteral("search")));
    }
}

TEST_F(UserManagementClientTest, AnswersThatAreNoListOfUsers) {
    struct Case {
        QByteArray body;
        QString failure;  // empty: an empty list
    };
    const QString malformed = QStringLiteral("Não foi possível carregar usuários no momento.");
    // The line runs between no list and a broken one. A users value that is null or missing, a
    // top-level array and an empty body all read as no users. A users value that is an object, or
    // a list holding a number or text, fails as a whole: in the first row the valid user "a" does
    // not save the answer. A null entry is milder and is skipped, as the listing test shows.
    const QList<Case> cases = {
        {R"({"users": [{"usuario": "a"}, 5]})", malformed},
        {R"({"users": ["a"]})", malformed},
        {R"({"users": {"usuario": "a"}})", malformed},
        {R"({"users": null})", {}},
        {R"({"status": "ok"})", {}},
        {R"([{"usuario": "a"}])", {}},
        {"", {}},
    };
    UserManagementDataSource ds;
    for (const Case &c : cases) {
        // Registering the same method and path again replaces the previous reply, so one data
        // source can serve all the rows.
        service.on(QStringLiteral("GET"), kUsersUserManagementClient, FakeReply::text(c.body, 200, "application/json"));
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(runTask(ds.fetchUsers()).isEmpty()) << c.body.constData();
        } else {
            EXPECT_EQ(failureOf(ds.fetchUsers()), c.failure) << c.body.constData();
        }
    }
}

TEST_F(UserManagementClientTest, AFailureReportedInTheBodyFailsEvenOnSuccessStatus) {
    struct Case {
        QJsonObject body;
        QString failure;
    };
    // The status is compared without regard to case, and a non-empty error fails the operation
    // even beside status "ok". A message alone is no failure, since success answers carry one too.
    // In the last row the status says error but both texts are empty, and the operation passes.
    const QList<Case> cases = {
        {objUserManagementClient({{"status", "ERROR"}, {"message", "Usuário já existe"}}), QStringLiteral("Usuário já existe")},
        {objUserManagementClient({{"status", "ok"}, {"message", "Usuário criado"}}), QStringLiteral("<no failure>")},
        {objUserManagementClient({{"message", "Usuário criado"}}), QStringLiteral("<no failure>")},
        {objUserManagementClient({{"status", "ok"}, {"error", "limite_de_usuarios"}}), QStringLiteral("limite_de_usuarios")},
        {objUserManagementClient({{"status", "error"}, {"error", ""}, {"message", ""}}), QStringLiteral("<no failure>")},
    };
    UserManagementDataSource ds;
    for (const Case &c : cases) {
        service.on(QStringLiteral("POST"), kUsersUserManagementClient, FakeReply::json(c.body));
        EXPECT_EQ(failureOf(ds.createUser(QStringLiteral("ana"), QStringLiteral("x"), QStringLiteral("Operador"))),
                  c.failure)
            << QJsonDocument(c.body).toJson(QJsonDocument::Compact).constData();
    }
    // Reads follow the same rule: the reported error wins although the users list beside it is
    // well formed.
    service.on(QStringLiteral("GET"), kUsersUserManagementClient,
               FakeReply::json(objUserManagementClient({{"status", "error"}, {"message", "Sem acesso"}, {"users", QJsonArray{}}})));
    EXPECT_EQ(failureOf(ds.fetchUsers()), QStringLiteral("Sem acesso"));
}

TEST_F(UserManagementClientTest, FailedExchangesCarryTheServicesTextOrTheUserText) {
    UserManagementDataSource ds;
    const QString path = kUsersUserManagementClient + QStringLiteral("/9/reset_password");
    struct Case {
        FakeReply reply;
        QString failure;
    };
    // The service's error comes before its message, and a plain text body is passed on untouched,
    // outer spaces included. A body that is empty, or has neither of the two fields, gives the
    // general text; detail is not consulted.
    const QList<Case> cases = {
        {FakeReply::json(objUserManagementClient({{"message", "Senha fraca demais"}}), 400), QStringLiteral("Senha fraca demais")},
        {FakeReply::json(objUserManagementClient({{"error", "senha_fraca"}, {"message", "Senha fraca"}}), 422),
         QStringLiteral("senha_fraca")},
        {FakeReply::text(" Gateway fora do ar ", 502), QStringLiteral(" Gateway fora do ar ")},
        {FakeReply::empty(500), QStringLiteral("Nao foi possivel concluir. Tente de novo.")},
        {FakeReply::json(objUserManagementClient({{"detail", "x"}}), 403), QStringLiteral("Nao foi possivel concluir. Tente de novo.")},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("POST"), path, c.reply);
        EXPECT_EQ(failureOf(ds.resetPassword(9, QStringLiteral("nova"))), c.failure) << c.reply.status;
    }

    // Comes last because no exchange can succeed once the service is down. With no answer at all
    // there is no status to judge, and the user gets the connection text instead.
    service.stop();
    EXPECT_EQ(failureOf(ds.fetchUsers()),
              QStringLiteral("Sem conexao com o sistema. Verifique a internet e tente de novo."));
}

TEST_F(UserManagementClientTest, CreateSendsTheTrimmedFieldsInOrderAndThePhoneAsDigits) {
    login();
    UserManagementDataSource ds;
    // The login, names and email are trimmed, and a blank sobrenome is left out. The password is
    // not trimmed, so two spaces go out as two spaces. A blank privilegio becomes Operador.
    runTask(ds.createUser(QStringLiteral("  ana.silva "), QStringLiteral("  "), QStringLiteral(" "),
                          QStringLiteral(" Ana "), QStringLiteral("   "), QStringLiteral(" ana@x.com "),
                          QStringLiteral("(11) 98765-4321")));
    // This phone has no digits at all, so the field is omitted instead of being sent empty.
    runTask(ds.createUser(QStringLiteral("bia"), QStringLiteral("s3nha"), QStringLiteral(" Gerente "),
                          std::nullopt, std::nullopt, std::nullopt, QStringLiteral("(--) -")));
    EXPECT_EQ(prompt->asked, 0) << "creating is not an edit";

    const QList<RecordedRequest> sent = service.requestsTo(kUsersUserManagementClient);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method, QStringLiteral("POST"));
    // Compared as bytes because the order of the fields matters here: usuario, senha, privilegio
    // is not alphabetical, so a body serialised from a QJsonObject would fail, while a comparison
    // of parsed objects would not notice.
    EXPECT_EQ(sent[0].body, QByteArray(R"({"usuario":"ana.silva","senha":"  ","privilegio":"Operador",)"
                                       R"("nome":"Ana","email":"ana@x.com","telefone":"11987654321"})"));
    EXPECT_EQ(sent[1].body, QByteArray(R"({"usuario":"bia","senha":"s3nha","privilegio":"Gerente"})"));
    EXPECT_TRUE(sent[0].header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(sent[0].query.queryItemValue(QStringLiteral("codigo_cliente")), QStringLiteral("1005"));
}

TEST_F(UserManagementClientTest, MissingInputIsRefusedBeforeAnythingIsSent) {
    UserManagementDataSource ds;
    // The login is trimmed before the check, so spaces count as missing. For the new password just
    // an empty text is refused; the creation test sends one made of spaces.
    EXPECT_EQ(failureOf(ds.createUser(QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("Operador"))),
              QStringLiteral("Informe usuário e senha."));
    EXPECT_EQ(failureOf(ds.createUser(QStringLiteral("ana"), QString(), QStringLiteral("Operador"))),
              QStringLiteral("Informe usuário e senha."));
    EXPECT_EQ(failureOf(ds.resetPassword(3, QString())), QStringLiteral("Informe uma senha válida."));
    // The removal's password is judged after trimming, unlike the one for creating a user.
    EXPECT_EQ(failureOf(ds.deleteUser(3, QStringLiteral("   "))), QStringLiteral("Informe a senha do usuário."));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(prompt->asked, 0);
}

TEST_F(UserManagementClientTest, UpdateAndRemovalAskForTheCodeAndSendTheirBodies) {
    login();
    UserManagementDataSource ds;
    // Blank or absent names and email are left out of the body, so this call cannot clear a stored
    // value. The privilegio differs: a blank one is sent as Operador, so callers must pass the
    // current role if it is to stay.
    runTask(ds.updateUser(42, QStringLiteral("  "), std::nullopt, QStringLiteral(""), QStringLiteral(" Lima "),
                          std::nullopt, QStringLiteral("11 2222-3333")));
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_EQ(prompt->lastMessage, QStringLiteral("Digite o código abaixo para alterar este registro."));

    // The new password keeps its outer spaces, since they may be part of it.
    runTask(ds.resetPassword(42, QStringLiteral(" nova ")));
    // A confirmation grants its area for a while; forget it so the removal asks too.
    AppScope::root().renewSession();
    // Here the password is trimmed before it is sent, so "  dela  " goes out as "dela".
    runTask(ds.deleteUser(42, QStringLiteral("  dela  ")));
    EXPECT_EQ(prompt->asked, 2) << "the reset passes without asking; the removal asks";
    EXPECT_EQ(prompt->lastMessage, QStringLiteral("Digite o código abaixo para excluir este registro."));

    const auto &sent = service.requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].method, QStringLiteral("PUT"));
    EXPECT_EQ(sent[0].path, kUsersUserManagementClient + QStringLiteral("/42"));
    EXPECT_EQ(sent[0].body, QByteArray(R"({"privilegio":"Operador","sobrenome":"Lima","telefone":"1122223333"})"));
    EXPECT_EQ(sent[1].method, QStringLiteral("POST"));
    EXPECT_EQ(sent[1].path, kUsersUserManagementClient + QStringLiteral("/42/reset_password"));
    EXPECT_EQ(sent[1].body, QByteArray(R"({"senha":" nova "})"));
    EXPECT_EQ(sent[2].method, QStringLiteral("DELETE"));
    EXPECT_EQ(sent[2].path, kUsersUserManagementClient + QStringLiteral("/42"));
    EXPECT_EQ(sent[2].body, QByteArray(R"({"senha":"dela"})"));
    // The removal ran after the session scope was renewed and still carries the token, so renewing
    // drops the confirmation but not the stored login.
    for (const RecordedRequest &r : sent) {
        EXPECT_EQ(r.header("Authorization"), QByteArray("Bearer tok-1")) << r.path;
    }
}

TEST_F(UserManagementClientTest, ARefusedCodeFailsTheOperationWithoutSendingIt) {
    // Set before the operations start. Both must end with the cancellation text and leave the
    // service's log empty, so the code has to be asked for before the request goes out.
    prompt->answer = false;
    UserManagementDataSource ds;
    EXPECT_EQ(failureOf(ds.deleteUser(5, QStringLiteral("x"))), QStringLiteral("Gravação cancelada pelo usuário."));
    EXPECT_EQ(failureOf(ds.updateUser(5, QStringLiteral("novo"), QStringLiteral("Operador"))),
              QStringLiteral("Gravação cancelada pelo usuário."));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(UserManagementClientTest, SessionHeadersFollowTheStoredSessionAndItsClientCode) {
    struct Case {
        const char *why;
        std::optional<QString> token;
        // Counted from the current clock, so -60 stores a token that expired a minute ago.
        qint64 expiresInSecs;
        std::optional<QString> code;
        QByteArray authorization;  // empty: no header
        QString codigoCliente;     // empty: the caller's value stays
    };
    // An expired, missing or blank token removes the Authorization header and nothing else: the
    // client code is still applied, and the machine id is checked in each row. In the last row no
    // code is stored, so the caller's own 999 goes through.
    const QList<Case> cases = {
        {"valid session", QStringLiteral("tok"), 60, QStringLiteral("1005"), "Bearer tok", QStringLiteral("1005")},
        {"expired session", QStringLiteral("tok"), -60, QStringLiteral("1005"), {}, QStringLiteral("1005")},
        {"no session", std::nullopt, 60, QStringLiteral("1005"), {}, QStringLiteral("1005")},
        {"blank token, no code", QStringLiteral("  "), 60, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        // Clears what the previous row left behind, and so has to come before this row's session
        // is saved.
        restartState();
        // The expiry is taken from the application's Clock, not the system's, so that it stays
        // relative to the time the application itself works with.
        AuthPreferences::saveSessionToken(c.token, Clock::current().now().addSecs(c.expiresInSecs).toUTC());
        AuthPreferences::saveCodigoCliente(c.code);
        service.clearLog();

        UserManagementDataSource ds;
        // The request is built by hand and sent through the data source's client, because
        // fetchUsers gives the caller no way to set codigo_cliente or page.
        HttpRequest request = HttpClient::request(QStringLiteral("GET"), kUsersUserManagementClient);
        request.addQuery(QStringLiteral("page"), QStringLiteral("2"));
        request.addQuery(QStringLiteral("codigo_cliente"), QStringLiteral("999"));
        runTask(ds.client().fetch(request));

        ASSERT_EQ(service.requests().size(), 1) << c.why;
        const RecordedRequest &sent = service.requests().first();
        EXPECT_EQ(sent.header("Authorization"), c.authorization) << c.why;
        EXPECT_EQ(sent.header("X-Machine-Id"), QByteArray("MACHINE-7")) << c.why;
        // Reads all values under the key, so a stored code that was added beside the caller's 999
        // instead of replacing it would fail as a list of two.
        EXPECT_EQ(sent.query.allQueryItemValues(QStringLiteral("codigo_cliente")),
                  QStringList{c.codigoCliente.isEmpty() ? QStringLiteral("999") : c.codigoCliente})
            << c.why;
        EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("page")), QStringLiteral("2")) << c.why;
    }
}

TEST_F(UserManagementClientTest, AnInstanceDroppedWhileItsRequestRunsStillDeliversTheAnswer) {
    service.on(QStringLiteral("GET"), kUsersUserManagementClient, FakeReply::json(QJsonObject{{"users", QJsonArray{QJsonObject{{"usuario", "ana"}}}}}));
    // Set before the fetch starts; otherwise the answer could arrive before the instance is
    // dropped and the test would prove nothing.
    service.hold(kUsersUserManagementClient);
    auto ds = std::make_unique<UserManagementDataSource>();
    // The task begins running as soon as it is created, which is why the wait below can see the
    // request arrive before anything awaits the task.
    auto task = ds->fetchUsers();
    // Dropped while the service holds the answer.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kUsersUserManagementClient) == 1; }));
    // From here the suspended coroutine has no data source to return to, so what it needs after
    // the answer must be kept alive by the coroutine itself and not through the destroyed object.
    ds.reset();
    service.release(kUsersUserManagementClient);
    const QList<UserAccount> users = runTask(std::move(task));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users.first().usuarioLogin, QStringLiteral("ana"));
}
