// The load tab's draft against the fake service: one draft group per load,
// header writes one at a time with only the newest waiting, restoring after
// a restart, the operation photos, and discarding.
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/controller/carga_rascunho_controller.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kCtlRascunho = u"/api/balanceiro/saidas-carga/rascunho"_s;
const QString kCtlRascunhos = u"/api/balanceiro/saidas-carga/rascunhos"_s;
const QString kCtlSaidas = u"/api/balanceiro/saidas-carga"_s;
// The g-1 in these two paths is the group id that the creation answer in SetUp hands out; they
// have to change together.
const QString kCtlGrupo = u"/api/balanceiro/saidas-carga/rascunho/g-1"_s;
const QString kCtlFotosGrupo = u"/api/balanceiro/saidas-carga/rascunho/g-1/imagens-operacao"_s;

// A body that is not a JSON object gives an empty object, so a malformed request shows as missing
// fields in the checks.
QJsonObject ctlCorpo(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

// The service lists its records under "items".
QJsonObject ctlItens(const QJsonArray &records) { return QJsonObject{{"items", records}}; }

// SetUp gives every request a harmless default answer: creation returns g-1, header updates
// succeed and the lists are empty. A test registers its own answer for the same method and path
// where it needs another one, and holds a path when it must look at the controller while a request
// is on its way.
class CargaRascunhoControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        AuthState auth;
        auth.status = AuthStatus::authenticated;
        UserAccount user;
        user.userId = 7;
        user.usuarioLogin = u"balanca"_s;
        auth.user = user;
        // The signed-in user is put straight into the application's state, with no login exchange.
        // The login name set here is the one the creation request must carry.
        AppScope::root().get<AuthController>().setState(auth);

        service.on(u"POST"_s, kCtlRascunho, FakeReply::json(QJsonObject{{"operacao_grupo_id", "g-1"}}, 201));
        service.on(u"PATCH"_s, kCtlGrupo, FakeReply::json(QJsonObject{{"ok", true}}));
        service.on(u"GET"_s, kCtlRascunhos, FakeReply::json(ctlItens(QJsonArray{})));
        service.on(u"GET"_s, kCtlSaidas, FakeReply::json(ctlItens(QJsonArray{})));
        service.on(u"GET"_s, kCtlFotosGrupo, FakeReply::json(ctlItens(QJsonArray{})));
    }

    // The computer's name, the packagings and the time come from injected functions, so the
    // results depend neither on the machine nor on the day. The blanks around the name are
    // deliberate: the request must carry it trimmed. The controller is returned through a pointer
    // so that a test can destroy it while requests are pending.
    std::unique_ptr<CargaRascunhoController> make() {
        CargaRascunhoController::Dependencias deps;
        deps.nomeComputador = [] { return u" balanca-pc "_s; };
        deps.carregarEmbalagens = []() -> QCoro::Task<QList<QJsonObject>> {
            co_return QList<QJsonObject>{QJsonObject{{"id", 5}, {"nome", "Big bag"}, {"_saldo", 3}}};
        };
        deps.agora = [] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0)); };
        return std::make_unique<CargaRascunhoController>(std::move(deps));
    }

    // Waits until no header write is on its way.
    static bool gravado(CargaRascunhoController &c) {
        // Gives false when the wait runs out, so callers assert on it before they look at the
        // requests.
        return waitUntil([&c] { return !c.escrevendoCabecalho(); });
    }
};

// ----- one draft group per load -----

TEST_F(CargaRascunhoControllerTest, ChoicesMadeWhileTheDraftIsBeingCreatedShareOneGroupAndTheNewestHeaderLands) {
    auto c = make();
    service.hold(kCtlRascunho);
    // The direction, then the truck, before the service answered the creation.
    c->updateState([](EntradaSaidaCargaState &s) { s.sentido = kCargaSentidoEntrada; });
    spawn(c->persistirCabecalhoRascunho());
    // The creation must have left before the truck is chosen, so that its body holds the direction
    // alone and the truck has to follow in a header write.
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kCtlRascunho) == 1; }));
    c->updateState([](EntradaSaidaCargaState &s) {
        s.caminhaoId = 3;
        s.placa = u"ABC1D23"_s;
    });
    spawn(c->persistirCabecalhoRascunho());
    // A line asking for the group meanwhile joins the same creation.
    std::optional<QString> paraLinha;
    // A flag of its own is needed because an empty group is also a possible answer, so the
    // optional alone could not tell "done" from "still waiting".
    bool linhaPronta = false;
    spawn([](CargaRascunhoController &c, std::optional<QString> &out, bool &pronta) -> QCoro::Task<> {
        auto ensuring = c.garantirGrupoRascunho();
        out = co_await std::move(ensuring);
        pronta = true;
    }(*c, paraLinha, linhaPronta));
    // Lets the second write and the line's request run up against the held creation; a second POST
    // would show in the count below.
    pumpEvents(50ms);
    service.release(kCtlRascunho);

    ASSERT_TRUE(waitUntil([&] { return linhaPronta; }));
    ASSERT_TRUE(gravado(*c));
    EXPECT_EQ(paraLinha, u"g-1"_s);
    EXPECT_EQ(c->state().grupoId, u"g-1"_s);
    // Three callers needed the group, and one creation served them.
    ASSERT_EQ(service.count(u"POST"_s, kCtlRascunho), 1);
    const QJsonObject criacao = ctlCorpo(service.lastRequest(u"POST"_s, kCtlRascunho));
    EXPECT_EQ(criacao.value("sentido"_L1), u"ENTRADA"_s);
    EXPECT_EQ(criacao.value("usuario_login"_L1), u"balanca"_s);
    EXPECT_EQ(criacao.value("dispositivo_id"_L1), u"MACHINE-1"_s);
    EXPECT_EQ(criacao.value("dispositivo_nome"_L1), u"balanca-pc"_s);
    // One header write after the creation, with both choices.
    const QList<RecordedRequest> patches = service.requestsTo(u"PATCH"_s, kCtlGrupo);
    ASSERT_EQ(patches.size(), 1);
    const QJsonObject ultimo = ctlCorpo(patches.last());
    EXPECT_EQ(ultimo.value("placa"_L1), u"ABC1D23"_s);
    EXPECT_EQ(ultimo.value("caminhao_id"_L1).toInteger(), 3);
    // The client's name is part of the header write even though nobody has chosen a client.
    EXPECT_TRUE(ultimo.contains("cliente_nome"_L1));
    EXPECT_EQ(ultimo.value("dispositivo_id"_L1), u"MACHINE-1"_s);
}

TEST_F(CargaRascunhoControllerTest, HeaderWritesGoOneAtATimeAndOnlyTheNewestWaitingOneIsSent) {
    auto c = make();
    // With the group already set there is nothing to create, so every call goes straight to the
    // header update.
    c->updateState([](EntradaSaidaCargaState &s) { s.grupoId = u"g-1"_s; });
    service.hold(kCtlGrupo);
    for (const QString &nome : {u"Ana"_s, u"Bruno"_s, u"Carla"_s, u"Dora"_s}) {
        c->updateState([&](EntradaSaidaCargaState &s) { s.clienteNome = nome; });
        spawn(c->persistirCabecalhoRascunho());
        // Lets each call start before the next name is set, so the four really queue up instead of
        // running together at the end.
        pumpEvents(10ms);
    }
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kCtlGrupo) == 1; }));
    pumpEvents(100ms);
    EXPECT_EQ(service.count(u"PATCH"_s, kCtlGrupo), 1);  // none overtakes the first
    service.release(kCtlGrupo);
    ASSERT_TRUE(gravado(*c));

    const QList<RecordedRequest> patches = service.requestsTo(u"PATCH"_s, kCtlGrupo);
    // Ana is on its way when the others come; Bruno replaces nothing, Carla replaces Bruno and
    // Dora replaces Carla. Four calls therefore end in two writes, the first and the newest.
    ASSERT_EQ(patches.size(), 2);
    EXPECT_EQ(ctlCorpo(patches.first()).value("cliente_nome"_L1), u"Ana"_s);
    EXPECT_EQ(ctlCorpo(patches.last()).value("cliente_nome"_L1), u"Dora"_s);
    EXPECT_EQ(service.count(u"POST"_s, kCtlRascunho), 0);
}

TEST_F(CargaRascunhoControllerTest, AFailedUpdateIsShownAndAFailedCreationGoesToTheErrorReporter) {
    auto c = make();
    QStringList mensagens;
    QObject::connect(c.get(), &CargaRascunhoController::mensagem, [&](const QString &t) { mensagens.append(t); });
    int reportados = 0;
    // Counts what reaches the handler for uncaught errors, which has to stay apart from the
    // messages shown to the user. It holds a reference to a local counter and is therefore taken
    // out again at the end.
    setZoneErrorHandler([&](std::exception_ptr, const QString &, UncaughtErrorSource) { ++reportados; });

    service.on(u"POST"_s, kCtlRascunho, FakeReply::json(QJsonObject{{"message", "Serviço fora do ar"}}, 500));
    spawn(c->persistirCabecalhoRascunho());
    ASSERT_TRUE(gravado(*c));
    // The service did send a message with the failed creation, yet it is not shown: the failure
    // goes to the error handler and the group stays empty.
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(reportados, 1);
    EXPECT_EQ(c->state().grupoId, std::nullopt);

    // With no group kept from the failed attempt, the next call creates one and then writes the
    // header. That update is refused, and this time the service's text is shown while the count of
    // reported errors stays at 1.
    service.on(u"POST"_s, kCtlRascunho, FakeReply::json(QJsonObject{{"operacao_grupo_id", "g-1"}}, 201));
    service.on(u"PATCH"_s, kCtlGrupo, FakeReply::json(QJsonObject{{"message", "Rascunho bloqueado."}}, 409));
    spawn(c->persistirCabecalhoRascunho());
    ASSERT_TRUE(gravado(*c));
    EXPECT_EQ(mensagens, QStringList{u"Rascunho bloqueado."_s});
    EXPECT_EQ(reportados, 1);
    setZoneErrorHandler({});
}

// The answer is a success but names no group. The caller gets nothing, the state stays without a
// group and no header write follows.
TEST_F(CargaRascunhoControllerTest, ACreationAnsweredWithoutAGroupGivesNone) {
    auto c = make();
    service.on(u"POST"_s, kCtlRascunho, FakeReply::json(QJsonObject{{"ok", true}}, 201));
    EXPECT_EQ(runTask(c->garantirGrupoRascunho()), std::nullopt);
    EXPECT_EQ(c->state().grupoId, std::nullopt);
    EXPECT_EQ(service.count(u"PATCH"_s, kCtlGrupo), 0);
}

// ----- restoring -----

TEST_F(CargaRascunhoControllerTest, AfterARestartThisComputersDraftComesBackAndNewKeysGoOnAfterTheHighest) {
    // The first draft belongs to another computer and must be passed over, though it comes first.
    // The second one is written untidily on purpose: blanks around the ids, lower case for the
    // direction and the plate, the truck's id as text, an operation number of 0 that counts as
    // none, and a client name that stands for "not identified" and ends up as a flag.
    service.on(u"GET"_s, kCtlRascunhos,
               FakeReply::json(ctlItens(QJsonArray{
                   QJsonObject{{"operacao_grupo_id", "g-9"}, {"dispositivo_id", "PC-2"}, {"dispositivo_nome", "Pátio"}},
                   QJsonObject{{"operacao_grupo_id", " g-1 "}, {"dispositivo_id", " MACHINE-1 "},
                               {"numero_operacao", 0}, {"sentido", "entrada"}, {"placa", "abc1d23"},
                               {"caminhao_id", "3"}, {"motorista_id", 8}, {"motorista_nome", " Zé "},
                               {"cliente_nome", "Usuário não identificado"}}})));
    // The records come only for the trimmed group id and with drafts included; any other query
    // gets an empty list, and the check for two lines would then fail.
    service.on(u"GET"_s, kCtlSaidas, [](const RecordedRequest &r) {
        if (r.query.queryItemValue(u"operacao_grupo_id"_s) != u"g-1"_s ||
            r.query.queryItemValue(u"include_rascunho"_s) != u"1"_s) {
            return FakeReply::json(ctlItens(QJsonArray{}));
        }
        return FakeReply::json(ctlItens(QJsonArray{
            QJsonObject{{"id", 40}, {"status", "FINALIZADA"}, {"numero_operacao", 0}},
            QJsonObject{{"id", 41}, {"status", "rascunho"}, {"linha_key", "l1"}, {"material_nome", "Cobre"},
                        {"pesado", true}, {"peso_kg", 120.5}, {"numero_operacao", "12"}},
            QJsonObject{{"id", 43}, {"status", "RASCUNHO"}, {"linha_key", "l3"}, {"material_nome", "Latão"},
                        {"pesado", false}},
        }));
    });
    auto c = make();
    QStringList fotosDasLinhas;
    // Stands in for the loading of a line's photos and just notes the keys it is asked for.
    c->setCarregarFotosLinha([&fotosDasLinhas](QString key) -> QCoro::Task<> {
        fotosDasLinhas.append(key);
        co_return;
    });
    runTask(c->carregar());

    const EntradaSaidaCargaState &s = c->state();
    EXPECT_FALSE(s.carregando);
    EXPECT_EQ(s.embalagens.size(), 1);
    EXPECT_EQ(s.grupoId, u"g-1"_s);
    EXPECT_EQ(s.numeroOperacao, 12);  // the draft has none: the first numbered record's
    // Record 40 is finished and does not become a line. 41 and 43 do, whichever case their status
    // is written in.
    ASSERT_EQ(s.itens.size(), 2);
    EXPECT_EQ(s.itens.at(0).key, u"l1"_s);
    EXPECT_EQ(s.itens.at(0).pesoKg, 120.5);
    EXPECT_EQ(s.itens.at(1).key, u"l3"_s);
    // The counter follows the highest key, not the number of lines. With l1 and l3 a count would
    // give 2, and the next line would get the key l3 a second time.
    EXPECT_EQ(s.contadorLinhas, 3);  // the next line is l4
    EXPECT_EQ(s.sentido, kCargaSentidoEntrada);
    EXPECT_EQ(s.placa, u"ABC1D23"_s);
    EXPECT_EQ(s.caminhaoId, 3);
    EXPECT_EQ(s.motoristaId, 8);
    EXPECT_EQ(s.motoristaNome, u"Zé"_s);
    EXPECT_TRUE(s.clienteNaoIdentificado);
    EXPECT_EQ(s.aviso, std::nullopt);
    EXPECT_EQ(fotosDasLinhas, (QStringList{u"l1"_s, u"l3"_s}));
    EXPECT_EQ(service.count(u"GET"_s, kCtlFotosGrupo), 1);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kCtlRascunhos).query.queryItemValue(u"dispositivo_id"_s), u"MACHINE-1"_s);
    // Restoring takes up the existing group and must not create another.
    EXPECT_EQ(service.count(u"POST"_s, kCtlRascunho), 0);
}

TEST_F(CargaRascunhoControllerTest, AnotherComputersDraftOnlyShowsTheNotice) {
    struct Case {
        QJsonArray rascunhos;
        QString nome;
    };
    // The second draft names neither a device nor a computer. It still counts as another
    // computer's, and the notice falls back to a general wording.
    const Case cases[] = {
        {QJsonArray{QJsonObject{{"operacao_grupo_id", "g-9"}, {"dispositivo_id", "PC-2"},
                                {"dispositivo_nome", " Pátio "}}},
         u"Pátio"_s},
        {QJsonArray{QJsonObject{{"operacao_grupo_id", "g-9"}}}, u"outro computador"_s},
    };
    // A new controller for each case, so no notice is carried over from the one before.
    for (const Case &k : cases) {
        service.on(u"GET"_s, kCtlRascunhos, FakeReply::json(ctlItens(k.rascunhos)));
        auto c = make();
        runTask(c->carregar());
        EXPECT_EQ(c->state().aviso, cargaAvisoOutroComputador(k.nome));
        EXPECT_EQ(c->state().grupoId, std::nullopt);
        EXPECT_TRUE(c->state().itens.isEmpty());
    }
    // Covers both cases: the records of a draft that is not this computer's are never asked for.
    EXPECT_EQ(service.count(u"GET"_s, kCtlSaidas), 0);
}

TEST_F(CargaRascunhoControllerTest, AnOwnDraftWithoutDraftLinesRestoresItsHeaderOnly) {
    service.on(u"GET"_s, kCtlRascunhos,
               FakeReply::json(ctlItens(QJsonArray{QJsonObject{{"operacao_grupo_id", "g-1"}, {"dispositivo_id", "MACHINE-1"},
                                                      {"numero_operacao", "5"}, {"cliente_nome", "Ana"}}})));
    // The one record is finished, so no line comes of it, and its number 9 must not replace the 5
    // that the draft itself carries. The draft gives no direction either, so the outgoing one
    // stays.
    service.on(u"GET"_s, kCtlSaidas,
               FakeReply::json(ctlItens(QJsonArray{QJsonObject{{"id", 40}, {"status", "FINALIZADA"}, {"numero_operacao", 9}}})));
    auto c = make();
    runTask(c->carregar());
    EXPECT_EQ(c->state().grupoId, u"g-1"_s);
    EXPECT_EQ(c->state().numeroOperacao, 5);
    EXPECT_EQ(c->state().clienteNome, u"Ana"_s);
    EXPECT_EQ(c->state().sentido, kCargaSentidoSaida);
    EXPECT_TRUE(c->state().itens.isEmpty());
    EXPECT_EQ(c->state().contadorLinhas, 0);
}

TEST_F(CargaRascunhoControllerTest, AFailedLoadEndsInTheErrorState) {
    CargaRascunhoController::Dependencias deps;
    deps.carregarEmbalagens = []() -> QCoro::Task<QList<QJsonObject>> {
        throw UserFacingException(u"Sem conexão com o servidor."_s);
        // Never reached, but without a co_return the lambda would not be a coroutine, and the
        // exception would be thrown at the call itself instead of when the task is awaited.
        co_return QList<QJsonObject>{};
    };
    CargaRascunhoController c(std::move(deps));
    // The exception does not leave the loading: it ends normally, with the exception's text in the
    // error state and the loading flag down.
    runTask(c.carregar());
    EXPECT_FALSE(c.state().carregando);
    EXPECT_EQ(c.state().erroCarga, u"Sem conexão com o servidor."_s);
}

// ----- operation photos -----

TEST_F(CargaRascunhoControllerTest, OperationPhotosAreDownloadedOnceAndKeptAcrossReloads) {
    // The second picture's id is not a number, so it is left out and its address is never asked
    // for. Two of the three remain.
    service.on(u"GET"_s, kCtlFotosGrupo,
               FakeReply::json(ctlItens(QJsonArray{QJsonObject{{"id", 1}, {"content_url", "/api/fotos/1"}},
                                          QJsonObject{{"id", "x"}, {"content_url", "/api/fotos/x"}},
                                          QJsonObject{{"id", 2}, {"content_url", "/api/fotos/2"}}})));
    service.on(u"GET"_s, u"/api/fotos/1"_s, FakeReply::text("png-1", 200, "image/png"));
    service.on(u"GET"_s, u"/api/fotos/2"_s, FakeReply::empty(404));
    auto c = make();
    runTask(c->carregarImagensOperacao(u" g-1 "_s));
    ASSERT_EQ(c->state().imagensOperacao.size(), 2);
    EXPECT_EQ(c->state().imagensOperacao.at(0).bytes, QByteArray("png-1"));
    // The failed download keeps its place in the list, just without bytes.
    EXPECT_EQ(c->state().imagensOperacao.at(1).bytes, std::nullopt);

    // The listing is read again, but the picture already held is not downloaded a second time: one
    // request for picture 1, two for picture 2.
    runTask(c->carregarImagensOperacao(u"g-1"_s));
    EXPECT_EQ(c->state().imagensOperacao.at(0).bytes, QByteArray("png-1"));
    EXPECT_EQ(service.count(u"GET"_s, u"/api/fotos/1"_s), 1);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/fotos/2"_s), 2);  // a failed one is tried again
    EXPECT_EQ(service.count(u"GET"_s, u"/api/fotos/x"_s), 0);

    // An id of blanks is no group, so the number of listings stays at 2.
    runTask(c->carregarImagensOperacao(u"  "_s));
    EXPECT_EQ(service.count(u"GET"_s, kCtlFotosGrupo), 2);
}

// ----- discarding -----

TEST_F(CargaRascunhoControllerTest, DiscardingRemovesTheGroupUnlessTheServiceRefusesWithAMessage) {
    auto c = make();
    // Fills in a load by hand, so that the checks can tell a cleared tab from an untouched one.
    const auto preparar = [&c] {
        c->updateState([](EntradaSaidaCargaState &s) {
            s.grupoId = u"g-1"_s;
            s.numeroOperacao = 4;
            s.placa = u"ABC1D23"_s;
            s.sentido = kCargaSentidoEntrada;
            s.contadorLinhas = 2;
        });
    };
    preparar();
    service.on(u"DELETE"_s, kCtlGrupo, FakeReply::json(QJsonObject{{"message", "Rascunho de outro computador."}}, 403));
    // A refusal with a message reaches the caller as an exception, and the load stays as it was.
    // That is also why the second discard below needs no new preparation.
    EXPECT_THROW(runTask(c->descartarRascunho()), std::exception);
    EXPECT_EQ(c->state().grupoId, u"g-1"_s);
    EXPECT_EQ(c->state().placa, u"ABC1D23"_s);

    // A failure without words (also a lost connection) clears the tab all the same.
    service.on(u"DELETE"_s, kCtlGrupo, FakeReply::empty(500));
    runTask(c->descartarRascunho());
    EXPECT_EQ(c->state().grupoId, std::nullopt);
    EXPECT_EQ(c->state().placa, std::nullopt);
    EXPECT_EQ(c->state().sentido, kCargaSentidoSaida);
    // The counter is not set back with the rest: after l1 and l2 the next load goes on with l3, so
    // keys of the discarded lines are not used again.
    EXPECT_EQ(c->state().contadorLinhas, 2);
    const RecordedRequest apagou = service.lastRequest(u"DELETE"_s, kCtlGrupo);
    EXPECT_EQ(apagou.query.queryItemValue(u"dispositivo_id"_s), u"MACHINE-1"_s);
}

TEST_F(CargaRascunhoControllerTest, ADiscardWhileTheDraftIsBeingCreatedRemovesTheDraftThatCameOfIt) {
    auto c = make();
    service.on(u"DELETE"_s, kCtlGrupo, FakeReply::json(QJsonObject{{"ok", true}}));
    // The creation is held so that the discard comes at a moment when the state does not know the
    // group yet.
    service.hold(kCtlRascunho);
    c->updateState([](EntradaSaidaCargaState &s) { s.placa = u"ABC1D23"_s; });
    spawn(c->persistirCabecalhoRascunho());
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(kCtlRascunho) == 1; }));
    bool descartado = false;
    spawn([](CargaRascunhoController &c, bool &done) -> QCoro::Task<> {
        auto discarding = c.descartarRascunho();
        co_await std::move(discarding);
        done = true;
    }(*c, descartado));
    // The discard must already have started when the creation is answered; otherwise it would
    // simply find a finished group.
    pumpEvents(50ms);
    service.release(kCtlRascunho);
    ASSERT_TRUE(waitUntil([&] { return descartado; }));
    ASSERT_TRUE(gravado(*c));
    // The group's id was known only from the answer that came after the discard was asked for, and
    // it still had to be deleted in the service.
    EXPECT_EQ(service.count(u"DELETE"_s, kCtlGrupo), 1);
    EXPECT_EQ(c->state().grupoId, std::nullopt);
    // The header write that was waiting belonged to the discarded load.
    EXPECT_EQ(service.count(u"PATCH"_s, kCtlGrupo), 0);
}

TEST_F(CargaRascunhoControllerTest, TheRereadGivesTheGroupsRecords) {
    // The answer sends back the group it was asked for, so the check on the record also proves
    // what was in the query.
    service.on(u"GET"_s, kCtlSaidas, [](const RecordedRequest &r) {
        return FakeReply::json(ctlItens(QJsonArray{QJsonObject{{"id", 41}, {"linha_key", "l1"},
                                                      {"grupo", r.query.queryItemValue(u"operacao_grupo_id"_s)}}}));
    });
    auto c = make();
    EXPECT_TRUE(runTask(c->releGrupoRascunho()).isEmpty());  // no group, nothing asked
    EXPECT_EQ(service.count(u"GET"_s, kCtlSaidas), 0);
    c->updateState([](EntradaSaidaCargaState &s) { s.grupoId = u"g-1"_s; });
    const QList<QJsonObject> registros = runTask(c->releGrupoRascunho());
    ASSERT_EQ(registros.size(), 1);
    EXPECT_EQ(registros.first().value("grupo"_L1), u"g-1"_s);
    EXPECT_EQ(service.lastRequest(u"GET"_s, kCtlSaidas).query.queryItemValue(u"include_rascunho"_s), u"1"_s);
}

TEST_F(CargaRascunhoControllerTest, AnswersArrivingAfterTheTabClosedAreDropped) {
    auto c = make();
    service.hold(kCtlRascunho);
    service.hold(kCtlRascunhos);
    spawn(c->persistirCabecalhoRascunho());
    spawn(c->carregar());
    // Both requests have to be on their way before the controller goes; otherwise there would be
    // no late answers to drop.
    ASSERT_TRUE(waitUntil(
        [this] { return service.heldCount(kCtlRascunho) == 1 && service.heldCount(kCtlRascunhos) == 1; }));
    // The controller is destroyed while both calls still wait for their answers. Whatever resumes
    // afterwards must not use it any more.
    c.reset();
    service.release(kCtlRascunho);
    service.release(kCtlRascunhos);
    // Time for a follow-up request to reach the service, so that the zero counts below mean
    // something.
    pumpEvents(100ms);
    // Nothing followed the answers: no header write, no records read.
    EXPECT_EQ(service.count(u"PATCH"_s, kCtlGrupo), 0);
    EXPECT_EQ(service.count(u"GET"_s, kCtlSaidas), 0);
}

}  // namespace
