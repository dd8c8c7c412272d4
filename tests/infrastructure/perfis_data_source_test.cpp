/*
 * Runs PerfisDataSource against a fake HTTP service and checks both directions: the requests the
 * service recorded and the values or failures the caller gets back. A test stages replies with
 * `service.on`, runs a coroutine to its end with `runTask`, then reads `service.requests()`.
 * Staging has to come before the call, because a route without a reply of its own gets the
 * fixture's fallback, an empty object. The write confirmation prompt is replaced by a counting
 * one, so edits and deletions run without a person and a test can choose a refusal.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Answers at once with `answer` and keeps the message of each question, so a test can check how
// often the gate asked and in which words.
class CountingPrompt : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString message, QString) override {
        ++asked;
        messages.append(message);
        co_return answer;
    }
    bool answer = true;
    int asked = 0;
    QStringList messages;
};

class ProfilesClientTest : public ServiceTestFixture {
protected:
    // The machine id given to the base is the value the tests expect back in the X-Machine-Id
    // header.
    ProfilesClientTest() : ServiceTestFixture(QStringLiteral("MACHINE-P")) {}

    void SetUp() override {
        // A fatal failure inside the base SetUp only leaves that function; the wrapper makes this
        // one return too, so nothing below runs on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        // The saves and deletions below rely on this reply instead of staging one, and a creation
        // that meets it finds no id.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
    }
    // Saves a live session together with client code 1005. A test that skips this call runs with
    // neither, which changes the query, the body and the headers.
    void login(qint64 expiresInSecs = 3600) {
        saveTestSession(QStringLiteral("tok-p"), QStringLiteral("1005"), {}, expiresInSecs);
    }

    // Shared with AppScope, so a test can change `answer` after SetUp and the registered prompt
    // follows.
    std::shared_ptr<CountingPrompt> prompt = std::make_shared<CountingPrompt>();
};

}  // namespace

// Six rows go in and three come out. Ids "7", 9 and 11 are kept; the row without an id, the bare
// string and the row with id -1 are dropped without failing the whole list.
TEST_F(ProfilesClientTest, ListsProfilesReadingLooseValuesAndDroppingRowsWithoutId) {
    login();
    const QJsonArray rows{
        QJsonObject{{"id", "7"}, {"codigo", "caixa"}, {"nome", "Caixa"}, {"is_sistema", "true"},
                    {"qtd_permissoes", "12"}},
        QJsonObject{{"codigo", "sem_id"}, {"nome", "Sem id"}},
        QJsonObject{{"id", 9}, {"nome", "Balança"}, {"descricao", ""}, {"is_sistema", false},
                    {"qtd_permissoes", "muitas"}},
        QJsonValue("não é objeto"),
        QJsonObject{{"id", -1}, {"nome", "Negativo"}},
        QJsonObject{{"id", 11}, {"codigo", 42}, {"descricao", "Gerência"}, {"is_sistema", true}},
    };
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis"), FakeReply::json(QJsonObject{{"perfis", rows}}));

    PerfisDataSource ds;
    const QList<PerfilResumo> got = runTask(ds.fetchPerfis());

    // Must be fatal, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0], (PerfilResumo{.id = 7, .codigo = QStringLiteral("caixa"), .nome = QStringLiteral("Caixa"),
                                    .descricao = std::nullopt, .isSistema = true, .qtdPermissoes = 12}));
    // An empty `descricao` stays an empty string, while the row before, which lacks the field,
    // gives nullopt. A count that is no number ("muitas") reads as 0, and a missing `codigo` as
    // empty text.
    EXPECT_EQ(got[1], (PerfilResumo{.id = 9, .codigo = QString(), .nome = QStringLiteral("Balança"),
                                    .descricao = QString(), .isSistema = false, .qtdPermissoes = 0}));
    EXPECT_EQ(got[2].codigo, QStringLiteral("42"));
    EXPECT_EQ(got[2].descricao, QStringLiteral("Gerência"));
    EXPECT_TRUE(got[2].isSistema);

    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest &sent = service.requests().first();
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("codigo_cliente")), QStringLiteral("1005"));
    // `queryItemValue` returns just the first match, so this count is what catches the client code
    // being appended twice.
    EXPECT_EQ(sent.query.allQueryItemValues(QStringLiteral("codigo_cliente")).size(), 1);
    EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer tok-p"));
    EXPECT_EQ(sent.header("X-Machine-Id"), QByteArray("MACHINE-P"));
}

// Three wrong shapes: a list field that holds text, an array at the top level and a profile that
// is a number. They give an empty list or a default PerfilDetalhe, not an exception.
TEST_F(ProfilesClientTest, AnswersThatAreNotObjectsReadAsEmpty) {
    PerfisDataSource ds;
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis"), FakeReply::json(QJsonObject{{"perfis", "x"}}));
    EXPECT_TRUE(runTask(ds.fetchPerfis()).isEmpty());
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis"), FakeReply::json(QJsonArray{1, 2}));
    EXPECT_TRUE(runTask(ds.fetchPerfis()).isEmpty());
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis/3"), FakeReply::json(QJsonObject{{"perfil", 5}}));
    EXPECT_EQ(runTask(ds.fetchPerfil(3)), PerfilDetalhe{});
}

TEST_F(ProfilesClientTest, ReadsOneProfileWithItsCodesInTheServicesOrder) {
    // Of the six entries four remain: "  vendas.ver " is trimmed, the empty text and the null are
    // dropped, and 5 becomes "5". The repeated code stays, so the list is neither sorted nor made
    // unique.
    const QJsonObject perfil{
        {"id", 4},
        {"codigo", "operador"},
        {"nome", "Operador"},
        {"descricao", "Balança e caixa"},
        {"permissoes", QJsonArray{"  vendas.ver ", "", QJsonValue::Null, 5, "vendas.ver", "caixa.abrir"}},
    };
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis/4"), FakeReply::json(QJsonObject{{"perfil", perfil}}));
    PerfisDataSource ds;
    const PerfilDetalhe got = runTask(ds.fetchPerfil(4));
    EXPECT_EQ(got.id, 4);
    EXPECT_EQ(got.nome, QStringLiteral("Operador"));
    EXPECT_EQ(got.descricao, QStringLiteral("Balança e caixa"));
    EXPECT_EQ(got.permissoes,
              (QStringList{"vendas.ver", "5", "vendas.ver", "caixa.abrir"}));

    // Text where the list should be gives no permissions, and the profile is still read.
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis/5"),
               FakeReply::json(QJsonObject{{"perfil", QJsonObject{{"id", 5}, {"permissoes", "todas"}}}}));
    EXPECT_TRUE(runTask(ds.fetchPerfil(5)).permissoes.isEmpty());
}

TEST_F(ProfilesClientTest, WritesSendTheClientCodeInBodyAndQueryAndEditsAskForTheCode) {
    login();
    service.on(QStringLiteral("POST"), QStringLiteral("/perfis"), FakeReply::json(QJsonObject{{"id", "31"}}));
    PerfisDataSource ds;
    // The order is code, description, name, while `savePerfil` takes description, id, name. The
    // texts share one type, so swapped arguments would compile; the bodies checked below are what
    // reveals them.
    const int id = runTask(ds.createPerfil(QStringLiteral("conferente"), QString(), QStringLiteral("Conferente"),
                                           {QStringLiteral("a.ver"), QStringLiteral("b.editar")}));
    EXPECT_EQ(id, 31);
    EXPECT_EQ(prompt->asked, 0) << "creating is not gated";

    runTask(ds.savePerfil(QStringLiteral("Confere cargas"), 31, QStringLiteral("Conferente II"),
                          {QStringLiteral("a.ver")}));
    // A confirmation grants its area for a while; forget it so the deletion asks too.
    AppScope::root().renewSession();
    // Renewing the session keeps the saved login: this deletion is still expected to carry client
    // code 1005.
    runTask(ds.deletePerfil(31));
    EXPECT_EQ(prompt->messages,
              (QStringList{QStringLiteral("Digite o código abaixo para alterar este registro."),
                           QStringLiteral("Digite o código abaixo para excluir este registro.")}));

    const auto &sent = service.requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].method, QStringLiteral("POST"));
    EXPECT_EQ(sent[0].path, QStringLiteral("/perfis"));
    // Compared as bytes, so key order counts. QJsonObject sorts its keys and would put `codigo`
    // before `codigo_cliente`, so a body built that way would fail here.
    EXPECT_EQ(sent[0].body, QByteArray(R"({"codigo_cliente":"1005","codigo":"conferente","nome":"Conferente",)"
                                       R"("descricao":"","permissoes":["a.ver","b.editar"]})"));
    EXPECT_EQ(sent[1].method, QStringLiteral("PUT"));
    EXPECT_EQ(sent[1].path, QStringLiteral("/perfis/31"));
    // An edit leaves `codigo` out; only the name, description and permissions travel with the
    // client code.
    EXPECT_EQ(sent[1].body, QByteArray(R"({"codigo_cliente":"1005","nome":"Conferente II",)"
                                       R"("descricao":"Confere cargas","permissoes":["a.ver"]})"));
    EXPECT_EQ(sent[2].method, QStringLiteral("DELETE"));
    EXPECT_EQ(sent[2].path, QStringLiteral("/perfis/31"));
    EXPECT_EQ(sent[2].body, QByteArray(R"({"codigo_cliente":"1005"})"));
    for (const RecordedRequest &r : sent) {
        EXPECT_EQ(r.query.allQueryItemValues(QStringLiteral("codigo_cliente")), QStringList{"1005"}) << r.method;
        EXPECT_TRUE(r.header("Content-Type").startsWith("application/json")) << r.method;
    }
}

TEST_F(ProfilesClientTest, WithoutClientCodeOrLiveSessionTheRequestsSayNothingOfThem) {
    // The token expired ten seconds ago and no client code is saved. The expired token must not be
    // sent, and the missing code shows as null in the body but is left out of the query.
    AuthPreferences::saveSessionToken(QStringLiteral("velho"), Clock::current().now().addSecs(-10).toUTC());
    PerfisDataSource ds;
    // The fallback's empty object has no id, which reads as 0 and not as a failure.
    EXPECT_EQ(runTask(ds.createPerfil(QStringLiteral("x"), QStringLiteral("d"), QStringLiteral("X"), {})), 0)
        << "an answer without id";
    runTask(ds.fetchPerfis());

    const auto &sent = service.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].body, QByteArray(R"({"codigo_cliente":null,"codigo":"x","nome":"X","descricao":"d",)"
                                       R"("permissoes":[]})"));
    for (const RecordedRequest &r : sent) {
        EXPECT_FALSE(r.query.hasQueryItem(QStringLiteral("codigo_cliente"))) << r.method;
        EXPECT_FALSE(r.hasHeader("Authorization")) << r.method;
        EXPECT_EQ(r.header("X-Machine-Id"), QByteArray("MACHINE-P")) << r.method;
    }
}

TEST_F(ProfilesClientTest, FailuresReachTheCallerWithTheUserText) {
    PerfisDataSource ds;
    service.on(QStringLiteral("GET"), QStringLiteral("/perfis"),
               FakeReply::json(QJsonObject{{"error", "permissao_negada"}}, 403));
    try {
        runTask(ds.fetchPerfis());
        // Reached only if nothing was thrown; without it a call that wrongly succeeds would pass
        // the test.
        FAIL() << "expected a failure";
    } catch (const ApiFailure &failure) {
        EXPECT_EQ(failure.statusCode(), 403);
        EXPECT_EQ(failure.message, QStringLiteral("Voce nao tem permissao para esta acao."));
    }

    // A declined confirmation arrives as an ApiFailure too, so callers tell it from a service
    // error by its kind.
    prompt->answer = false;
    try {
        runTask(ds.deletePerfil(2));
        FAIL() << "expected a failure";
    } catch (const ApiFailure &failure) {
        EXPECT_EQ(failure.kind, ApiFailureKind::cancel);
        EXPECT_EQ(failure.message, QStringLiteral("Gravação cancelada pelo usuário."));
    }
    // The refusal has to come before the request, so the service must have seen no deletion.
    EXPECT_EQ(service.count(QStringLiteral("DELETE"), QStringLiteral("/perfis/2")), 0);

    // Kept for last, because after this no call in the test can get an answer.
    service.stop();
    try {
        runTask(ds.fetchPerfil(1));
        FAIL() << "expected a failure";
    } catch (const ApiFailure &failure) {
        EXPECT_EQ(failure.message, QStringLiteral("Sem conexao com o sistema. Verifique a internet e tente de novo."));
    }
}
