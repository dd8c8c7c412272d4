/*
 * Checks how moving to another unit replaces the stored session, key, client code and organisation
 * context, and that a failed move leaves them untouched. The fixture starts logged in at the head
 * office, tenant 5 with code 1005, and most tests move to branch 12 with code 1012. Stored state
 * is read back through the preferences, sent state through the fake service's log, and cached
 * state through two probe entries in the app scope. Clients built before the move are used again
 * after it, since they must pick up the new session without being rebuilt.
 */
#include "infrastructure/org/organizacao_remote_data_source.h"

#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/errors/state_error.h"
#include "core/http/api_failure.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "infrastructure/org/organizacao_compartilhamento_remote_data_source.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Text that does not parse would give an empty object without an error, so a typing mistake in a
// reply shows up as a failed expectation and not as a parse failure.
QJsonObject parsed(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// The answer of a move to the branch 12.
QJsonObject toBranch() {
    // The token and the code have blanks around them and the home id is a text, so the tests also
    // cover trimming: " TOKEN-B " must be stored as TOKEN-B and " 1012 " as 1012.
    return parsed(R"({
        "status": "ok", "token": " TOKEN-B ", "token_expires_at": "2099-01-16T10:00:00Z", "api_key": "KEY-B",
        "codigo": " 1012 ", "home_tenant_id": "5",
        "unidade_atual": {"tenant_id": 12, "tipo_unidade": "FILIAL", "nome_unidade": "Filial Norte"},
        "unidades": [{"tenant_id": 5, "tipo_unidade": "MATRIZ", "nome_unidade": "Matriz"},
                     {"tenant_id": 12, "tipo_unidade": "FILIAL", "nome_unidade": "Filial Norte"}],
        "pode_consolidado": true
    })");
}

// What the switch may change, as stored.
struct Stored {
    std::optional<QString> token;
    std::optional<QString> apiKey;
    std::optional<QString> codigo;
    std::optional<OrganizacaoContexto> contexto;
    std::optional<qint64> home;

    // Takes a fresh snapshot from the preferences. The braces fill the members in declaration
    // order, so the two orders must stay in step: token, key and code have the same type and a
    // mix-up would compile.
    static Stored now() {
        return {AuthPreferences::getSessionToken(), AuthPreferences::getApiKey(), AuthPreferences::getCodigoCliente(),
                OrganizacaoUnidadePreferences::load(), OrganizacaoUnidadePreferences::homeTenantId()};
    }
    // The defaulted comparison covers each member, so a field added to the snapshot is compared
    // without further work.
    bool operator==(const Stored &) const = default;
};

// An entry of the unit's session: a unit switch must drop it.
struct UnitCacheProbe {
    // The lifetime tag is what decides between dropping and keeping the entry on a switch; the
    // value is there to give it content.
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    QString codigo;
};

// An entry of the login: a unit switch keeps it.
struct LoginProbe {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::login;
    int value = 0;
};

// Starts from a known head office: a new app session, a stored login and a context whose one unit
// is also the current one. The home tenant is saved as 5 beside it.
class OrganizacaoSwitchTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ServiceTestFixture::SetUp();
        // Comes before the test's own entries are made, so each test begins with a session of its
        // own in the shared root scope.
        AppScope::root().beginSession();
        saveTestSession(u"TOKEN-A"_s, u"1005"_s, u"KEY-A"_s);
        OrganizacaoContexto matriz;
        matriz.unidadeAtual = {5, u"1005"_s, u"MATRIZ"_s, u"Matriz"_s};
        matriz.unidades = {matriz.unidadeAtual};
        // The second argument is the home tenant, kept apart from the current unit: after a move
        // the current unit becomes 12 while this one stays 5.
        OrganizacaoUnidadePreferences::saveContexto(matriz, 5);
    }

    // Calling it again gives the switch a new answer, which the loop over broken answers relies
    // on.
    void answerSwitch(const FakeReply &reply) { service.on(u"POST"_s, u"/api/org/switch-unidade"_s, reply); }
};

}  // namespace

TEST_F(OrganizacaoSwitchTest, AMoveStoresTheNewSessionAndContextTogether) {
    answerSwitch(FakeReply::json(toBranch()));
    OrganizacaoRemoteDataSource client;
    const OrganizacaoContexto contexto = runTask(client.switchUnidade(false, 12));

    const RecordedRequest sent = service.lastRequest(u"POST"_s, u"/api/org/switch-unidade"_s);
    // For a move to a unit the body has the machine and the tenant and nothing else; there is no
    // "consolidado" member set to false.
    EXPECT_EQ(sent.json(), QJsonValue(QJsonObject{{u"machine_id"_s, u"MACHINE-1"_s}, {u"tenant_id"_s, 12}}));
    // The switch is authorised by the old session, because the new token exists only in its
    // answer.
    EXPECT_EQ(sent.header("Authorization"), "Bearer TOKEN-A");
    EXPECT_EQ(sent.header("X-Session-Token"), "TOKEN-A");
    EXPECT_FALSE(sent.hasHeader("X-API-KEY"));

    EXPECT_EQ(AuthPreferences::getSessionToken(), u"TOKEN-B"_s);
    // The expiry is read from the answer's ISO text and compared as a UTC moment, so a reading in
    // local time would fail on a machine in another zone.
    EXPECT_EQ(AuthPreferences::getSessionExpiry(), QDateTime(QDate(2099, 1, 16), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(AuthPreferences::getApiKey(), u"KEY-B"_s);
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), u"1012"_s);
    EXPECT_EQ(contexto.unidadeAtual.tenantId, 12);
    // The returned context and the one loaded from storage must be equal, or a restart would show
    // a different state from the running app.
    EXPECT_EQ(OrganizacaoUnidadePreferences::load(), contexto);
    EXPECT_EQ(OrganizacaoUnidadePreferences::unidadeAtualTenantId(), 12);
    EXPECT_EQ(OrganizacaoUnidadePreferences::homeTenantId(), 5) << "the login's home unit stays";
}

TEST_F(OrganizacaoSwitchTest, TheConsolidatedViewKeepsTheClientCodeAndTheHomeComesFromTheAnswerOnlyWhenNoneIsStored) {
    // Removes the home the fixture stored, so that the value 5 checked at the end can come only
    // from the answer.
    KeyValuePreferences::instance().remove(OrganizacaoUnidadePreferences::kHomeTenantIdKey);
    // The status is in capitals here and in small letters in the other answers; both are accepted.
    // The code 9999 is a decoy that must not be stored in this mode.
    answerSwitch(FakeReply::json(parsed(R"({"status": "OK", "token": "TOKEN-C", "api_key": "KEY-C",
        "modo_consolidado": true, "codigo": "9999", "home_tenant_id": 5, "pode_consolidado": true,
        "unidades": [{"tenant_id": 5, "tipo_unidade": "MATRIZ"}, {"tenant_id": 12, "tipo_unidade": "FILIAL"}]})")));
    OrganizacaoRemoteDataSource client;
    const OrganizacaoContexto contexto = runTask(client.switchUnidade(true));
    // The consolidated view replaces tenant_id by the flag: no unit is named in the body.
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/api/org/switch-unidade"_s).json(),
              QJsonValue(QJsonObject{{u"machine_id"_s, u"MACHINE-1"_s}, {u"consolidado"_s, true}}));
    EXPECT_TRUE(contexto.modoConsolidado);
    // The answer has no current unit, so the context supplies one with its own display name.
    EXPECT_EQ(contexto.unidadeAtual.nomeUnidade, u"Visão consolidada"_s);
    EXPECT_EQ(AuthPreferences::getSessionToken(), u"TOKEN-C"_s);
    // The code stays 1005 although the answer said 9999, while the token next to it is replaced.
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), u"1005"_s);
    EXPECT_TRUE(OrganizacaoUnidadePreferences::isConsolidado());
    EXPECT_EQ(OrganizacaoUnidadePreferences::homeTenantId(), 5);
}

TEST_F(OrganizacaoSwitchTest, ABrokenOrRefusedAnswerChangesNothingStored) {
    // Taken once before the loop. Comparing each round with this same snapshot also catches a
    // change left behind by an earlier case.
    const Stored before = Stored::now();
    // Each variant starts from the complete answer and spoils one thing, so the failure can be put
    // down to that one thing.
    QJsonObject noToken = toBranch();
    // Blanks only: after trimming nothing is left, which counts as a missing token.
    noToken[u"token"_s] = u"   "_s;
    QJsonObject noKey = toBranch();
    noKey.remove(u"api_key"_s);
    QJsonObject noCode = toBranch();
    noCode.remove(u"codigo"_s);
    QJsonObject altCode = toBranch();
    altCode.remove(u"codigo"_s);
    // The code may also come as codigo_cliente, and being present is not enough: an empty one is
    // refused like a missing one.
    altCode[u"codigo_cliente"_s] = u""_s;
    QJsonObject textOk = toBranch();
    // "okay" begins with "ok" but is not it, so a test by prefix would let this answer through.
    textOk[u"status"_s] = u"okay"_s;
    const struct {
        const char *name;
        FakeReply reply;
        QString shown;  // the failure's text form; empty for a transport failure
    } cases[] = {
        {"a list", FakeReply::json(QJsonArray{toBranch()}), u"Bad state: Resposta inválida ao trocar unidade"_s},
        {"plain text", FakeReply::text("ok"), u"Bad state: Resposta inválida ao trocar unidade"_s},
        {"no status, the service's message",
         FakeReply::json(parsed(R"({"message": "Unidade não pertence à organização", "token": "T", "api_key": "K"})")),
         u"Bad state: Unidade não pertence à organização"_s},
        {"refused with an error", FakeReply::json(parsed(R"({"status": "erro", "error": "Sem permissão"})")),
         u"Bad state: Sem permissão"_s},
        {"refused without words", FakeReply::json(parsed(R"({"status": "negado"})")),
         u"Bad state: Falha ao trocar unidade"_s},
        {"status not ok", FakeReply::json(textOk), u"Bad state: Falha ao trocar unidade"_s},
        {"blank token", FakeReply::json(noToken), u"Bad state: Resposta inválida ao trocar unidade"_s},
        {"no API key", FakeReply::json(noKey), u"Bad state: Resposta inválida ao trocar unidade"_s},
        {"no client code", FakeReply::json(noCode), u"Bad state: Resposta inválida ao trocar unidade"_s},
        {"blank client code", FakeReply::json(altCode), u"Bad state: Resposta inválida ao trocar unidade"_s},
        {"service error", FakeReply::json(parsed(R"({"message": "Tente mais tarde"})"), 503), QString()},
        {"connection dropped", FakeReply{.dropConnection = true}, QString()},
    };
    OrganizacaoRemoteDataSource client;
    // Puts an entry into the unit's session so that its survival can be checked after each failed
    // switch.
    AppScope::root().get<UnitCacheProbe>().codigo = u"1005"_s;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answerSwitch(c.reply);
        // Both are set anew in each round, so a result from the previous case cannot satisfy this
        // one.
        QString shown;
        bool transport = false;
        try {
            runTask(client.switchUnidade(false, 12));
            // Does not stop the round, so the checks on stored state below still report what a
            // wrongly accepted answer changed.
            ADD_FAILURE() << "the switch went through";
        } catch (const StateError &e) {
            // The prefix is added here to match the table's full text form; message() is without
            // it.
            shown = u"Bad state: "_s + e.message();
        } catch (const ApiFailure &) {
            transport = true;
        }
        // An empty expected text marks the two transport cases, the 503 and the dropped
        // connection. They must arrive as ApiFailure and not be reworded as a state error.
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(transport);
        } else {
            EXPECT_EQ(shown, c.shown);
        }
        // Checked after every case: the answer has to be validated completely before the first
        // value is written, or token and context could belong to different units.
        EXPECT_EQ(Stored::now(), before);
        EXPECT_NE(AppScope::root().find<UnitCacheProbe>(), nullptr) << "the unit's caches stay";
    }
}

TEST_F(OrganizacaoSwitchTest, AfterAMoveEveryClientSendsTheNewUnitsSessionAndDropsItsCaches) {
    service.on(u"GET"_s, u"/perfis"_s, FakeReply::json(QJsonObject{{u"perfis"_s, QJsonArray{}}}));
    service.on(u"GET"_s, u"/api/org/compartilhamentos"_s, FakeReply::json(QJsonObject{}));
    service.on(u"GET"_s, u"/api/produtos-recuperados/imagens/content/7.jpg"_s, FakeReply::text("jpeg", 200, "image/jpeg"));
    service.on(u"GET"_s, u"/api/materials"_s, FakeReply::json(QJsonArray{}));
    answerSwitch(FakeReply::json(toBranch()));

    // Clients made and used in the head office.
    SalesLocalDataSource sales;
    PerfisDataSource perfis;
    OrganizacaoCompartilhamentoRemoteDataSource sharing;
    const QString picture = service.baseUrl() + u"/api/produtos-recuperados/imagens/content/7.jpg"_s;
    // This first round matters: each client has now sent a request with the old session, so a
    // token, key or code kept inside it would be exposed in the second round.
    runTask(sales.fetchMaterials());
    runTask(sales.fetchAuthenticatedImageBytes(picture));
    runTask(perfis.fetchPerfis());
    runTask(sharing.listar(false));
    // The starting point for the code, which must read 1012 in the requests after the move.
    EXPECT_EQ(sales.codigoCliente(), u"1005"_s);
    AppScope::root().get<UnitCacheProbe>().codigo = u"1005"_s;
    AppScope::root().get<LoginProbe>().value = 7;

    OrganizacaoRemoteDataSource switching;
    runTask(switching.switchUnidade(false, 12));
    // find returns null for an entry that is gone, whereas get would make a new one and hide the
    // drop.
    EXPECT_EQ(AppScope::root().find<UnitCacheProbe>(), nullptr) << "the unit's caches go";
    ASSERT_NE(AppScope::root().find<LoginProbe>(), nullptr) << "the login's entries stay";
    EXPECT_EQ(AppScope::root().find<LoginProbe>()->value, 7);

    // Clears the requests made so far, including the switch, so the positions 0 to 3 below belong
    // to the second round.
    service.clearLog();
    // The picture goes first this time. Its address needs the new code straight away, with no
    // other request after the switch that could have refreshed it.
    runTask(sales.fetchAuthenticatedImageBytes(picture));
    runTask(sales.fetchMaterials());
    runTask(perfis.fetchPerfis());
    runTask(sharing.listar(false));
    ASSERT_EQ(service.requests().size(), 4);
    for (const RecordedRequest &request : service.requests()) {
        SCOPED_TRACE(request.path.toStdString());
        EXPECT_EQ(request.header("Authorization"), "Bearer TOKEN-B");
        // The key and the code are checked only where a request has them, because the clients
        // differ in what they send. The checks by position below make sure these conditions are
        // met at least for the requests that matter.
        if (request.hasHeader("X-API-KEY")) {
            EXPECT_EQ(request.header("X-API-KEY"), "KEY-B");
        }
        for (const char *key : {"codigo", "codigo_cliente"}) {
            if (request.query.hasQueryItem(QString::fromLatin1(key))) {
                EXPECT_EQ(request.query.queryItemValue(QString::fromLatin1(key)), u"1012"_s) << key;
            }
        }
    }
    // Positions follow the order of the calls above: 0 is the picture, 1 the materials, 2 the
    // profiles and 3 the sharing list.
    EXPECT_EQ(service.requests().at(0).query.queryItemValue(u"codigo"_s), u"1012"_s)
        << "a picture address is built with the new unit's code";
    EXPECT_EQ(service.requests().at(2).query.queryItemValue(u"codigo_cliente"_s), u"1012"_s);
    EXPECT_EQ(service.requests().at(1).header("X-API-KEY"), "KEY-B");
}

TEST_F(OrganizacaoSwitchTest, TheUnitsAreStoredWithTheStoredHomeAndAFailureStoresNothing) {
    // This answer also carries a new token, key and code. Reading the units must take the context
    // from it and ignore the rest.
    service.on(u"GET"_s, u"/api/org/unidades"_s, FakeReply::json(toBranch()));
    OrganizacaoRemoteDataSource client;
    const std::optional<OrganizacaoContexto> contexto = runTask(client.fetchUnidades());
    ASSERT_TRUE(contexto);
    EXPECT_EQ(contexto->unidadeAtual.nomeUnidade, u"Filial Norte"_s);
    EXPECT_EQ(OrganizacaoUnidadePreferences::load(), contexto);
    EXPECT_EQ(OrganizacaoUnidadePreferences::homeTenantId(), 5);
    // Read before any session change, so the request still goes out with the login's token.
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/org/unidades"_s).header("Authorization"), "Bearer TOKEN-A");
    EXPECT_EQ(AuthPreferences::getSessionToken(), u"TOKEN-A"_s) << "the units alone change no session";

    // The snapshot is taken after the successful read, so the failures below have to preserve the
    // branch context just stored.
    const Stored before = Stored::now();
    // One answer has a success status and the wrong shape, the other the right shape and an error
    // status. Both must give an empty optional and not an exception.
    for (const FakeReply &reply : {FakeReply::json(QJsonArray{}), FakeReply::json(QJsonObject{}, 500)}) {
        service.on(u"GET"_s, u"/api/org/unidades"_s, reply);
        EXPECT_EQ(runTask(client.fetchUnidades()), std::nullopt);
        EXPECT_EQ(Stored::now(), before);
    }
}
