// The field-collection client against the fake service: the session it sends
// (and what it never sends), the bodies' key order, the shapes of answers it
// accepts, and the texts its failures give.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/config/service_endpoints.h"
#include "core/errors/state_error.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Starts each test with a saved session of tenant 1005, so the requests have a token and a tenant
// to carry.
class ColetasRemoteDataSourceTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // An ASSERT that fails in the base SetUp returns only from that function. The wrapper
        // stops this one too, so no session is saved on top of a fixture that did not start.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The spaces around the token are deliberate: the header is expected to be exactly "Bearer
        // T", so the token has to be trimmed on its way.
        saveTestSession(u" T "_s, u"1005"_s, u"api-key-1"_s);
    }

    // Passed to the client's constructor in place of its usual source of the machine id, to act as
    // a device that has none.
    static QCoro::Task<QString> noMachineId() { co_return QString(); }

    // Headers the service never gets from this client.
    static void expectOnlyBearerAndMachine(const RecordedRequest &sent, const QByteArray &machine) {
        EXPECT_EQ(sent.header("Authorization"), QByteArray("Bearer T")) << sent.path.toStdString();
        EXPECT_EQ(sent.header("X-Machine-Id"), machine) << sent.path.toStdString();
        // The saved session does contain an API key, so its absence here shows that this client
        // leaves it out, not that there was none to send.
        for (const char *name : {"X-API-KEY", "X-Sign", "X-Session-Token", "Idempotency-Key"}) {
            EXPECT_FALSE(sent.hasHeader(name)) << name << " on " << sent.path.toStdString();
        }
    }
};

// The body is compared as bytes, since a comparison of parsed objects would not notice a change in
// the order of keys. That order is the client's own: caminhaoId comes first in the input, but
// caminhao_id is written after placa.
TEST_F(ColetasRemoteDataSourceTest, NewCollectionBodyKeepsItsKeyOrderThenTheTenantAndMachine) {
    service.on("POST", u"/api/coletas/operacoes"_s,
               FakeReply::json(QJsonObject{{"operacao", QJsonObject{{"id", 41}, {"codigo_operacao", "COL-41"}}}}));
    ColetasRemoteDataSource client;
    const QJsonObject created = runTask(client.criarOperacao({.caminhaoId = 7,
                                                              .clienteNome = u"Sucata Silva"_s,
                                                              .latitude = -23.5,
                                                              .longitude = -46.25,
                                                              .motoristaNome = u"Joao"_s,
                                                              .placa = u"ABC1D23"_s}));
    EXPECT_EQ(created.value(u"codigo_operacao"_s).toString(), u"COL-41"_s);
    const RecordedRequest sent = service.lastRequest("POST", u"/api/coletas/operacoes"_s);
    EXPECT_EQ(sent.body, QByteArray(R"({"status":"RASCUNHO","tipo_registro":"DETALHADO","cliente_nome":"Sucata Silva",)"
                                    R"("observacoes":"checklist_ok=true","motorista_nome":"Joao","placa":"ABC1D23",)"
                                    R"("caminhao_id":7,"latitude":-23.5,"longitude":-46.25,"dispositivo_id":"MACHINE-1",)"
                                    R"("codigo_cliente":"1005","machine_id":"MACHINE-1"})"));
    expectOnlyBearerAndMachine(sent, "MACHINE-1");
    // A POST carries the tenant in its body, where it was checked above, and must not repeat it in
    // the query.
    EXPECT_FALSE(sent.query.hasQueryItem(u"codigo_cliente"_s));
}

TEST_F(ColetasRemoteDataSourceTest, WithoutAMachineIdNoHeaderNoMachineValueButAnEmptyDeviceId) {
    service.on("POST", u"/api/coletas/operacoes"_s,
               FakeReply::json(QJsonObject{{"operacao", QJsonObject{{"id", 1}}}}));
    service.on("GET", u"/api/coletas/veiculos"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    ColetasRemoteDataSource client(noMachineId);
    // An empty client name is left out of the body altogether. The missing machine id has two
    // effects there: machine_id disappears, while dispositivo_id stays as an empty string.
    runTask(client.criarOperacao({.clienteNome = QString()}));
    runTask(client.listVeiculosEmpresa());
    const RecordedRequest created = service.lastRequest("POST", u"/api/coletas/operacoes"_s);
    EXPECT_FALSE(created.hasHeader("X-Machine-Id"));
    EXPECT_EQ(created.body, QByteArray(R"({"status":"RASCUNHO","tipo_registro":"DETALHADO",)"
                                       R"("observacoes":"checklist_ok=true","dispositivo_id":"","codigo_cliente":"1005"})"));
    const RecordedRequest read = service.lastRequest("GET", u"/api/coletas/veiculos"_s);
    EXPECT_FALSE(read.hasHeader("X-Machine-Id"));
    EXPECT_FALSE(read.query.hasQueryItem(u"machine_id"_s));
}

// Reads carry the tenant once (the auth values already hold it, so the
// interceptor adds no second one); a deletion carries it in the query and the body.
TEST_F(ColetasRemoteDataSourceTest, ReadsAndTheDeletionCarryTheTenantOnceAndEveryRequestOnlyTheBearer) {
    service.on("GET", u"/api/coletas/operacoes"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    service.on("GET", u"/api/coletas/materiais"_s, FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    service.on("DELETE", u"/api/coletas/operacoes/5/itens/9"_s, FakeReply::json(QJsonObject{}));
    service.on("PATCH", u"/api/coletas/operacoes/5/itens/9"_s,
               FakeReply::json(QJsonObject{{"item", QJsonObject{{"id", 9}}}}));
    ColetasRemoteDataSource client;
    // An empty status means no filter, so the parameter is left out of the query and not sent
    // blank.
    runTask(client.listOperacoes(40, u""_s));
    runTask(client.listMateriaisCatalogo());
    runTask(client.deleteItem(5, 9));
    runTask(client.patchItem(5, 9, {.materialNome = u"Cobre"_s, .modo = u"CATALOGO"_s}));

    const RecordedRequest list = service.lastRequest("GET", u"/api/coletas/operacoes"_s);
    // Asks for all values of the name, because a tenant added twice would give a list of two,
    // while queryItemValue() would return the first and hide the second.
    EXPECT_EQ(list.query.allQueryItemValues(u"codigo_cliente"_s), QStringList{u"1005"_s});
    EXPECT_EQ(list.query.queryItemValue(u"limit"_s), u"40"_s);
    EXPECT_FALSE(list.query.hasQueryItem(u"status"_s));
    // The caller passes no limit for the catalogue; 800 is what the client asks for by itself.
    EXPECT_EQ(service.lastRequest("GET", u"/api/coletas/materiais"_s).query.queryItemValue(u"limit"_s), u"800"_s);

    const RecordedRequest deletion = service.lastRequest("DELETE", u"/api/coletas/operacoes/5/itens/9"_s);
    EXPECT_EQ(deletion.query.allQueryItemValues(u"codigo_cliente"_s), QStringList{u"1005"_s});
    EXPECT_EQ(deletion.query.queryItemValue(u"machine_id"_s), u"MACHINE-1"_s);
    EXPECT_EQ(deletion.json().toObject(), (QJsonObject{{"codigo_cliente", "1005"}, {"machine_id", "MACHINE-1"}}));
    // An item saved without a weight clears it.
    EXPECT_EQ(service.lastRequest("PATCH", u"/api/coletas/operacoes/5/itens/9"_s).body,
              QByteArray(R"({"modo":"CATALOGO","material_nome":"Cobre","peso_estimado_kg":null,)"
                         R"("codigo_cliente":"1005","machine_id":"MACHINE-1"})"));
    // Goes over all four requests of this test, so the header rule is checked for both reads, the
    // deletion and the change.
    for (const RecordedRequest &sent : service.requests()) {
        expectOnlyBearerAndMachine(sent, "MACHINE-1");
    }
}

// The second key, operacoes, is read when items is null. An items value of another wrong type,
// such as an object, gives an empty list even though operacoes has an entry. Elements that are not
// objects are dropped, so 3, {"id":1} and "x" give one.
TEST_F(ColetasRemoteDataSourceTest, ListAnswersKeepTheirObjectsOnlyAndFallBackToOperacoes) {
    struct Case {
        const char *name;
        QJsonObject answer;
        int expected;
    };
    const QList<Case> cases{
        {"items mixed", QJsonObject{{"items", QJsonArray{3, QJsonObject{{"id", 1}}, "x"}}}, 1},
        {"items null", QJsonObject{{"items", QJsonValue::Null}, {"operacoes", QJsonArray{QJsonObject{}, QJsonObject{}}}}, 2},
        {"items an object", QJsonObject{{"items", QJsonObject{{"id", 1}}}, {"operacoes", QJsonArray{QJsonObject{}}}}, 0},
    };
    ColetasRemoteDataSource client;
    for (const Case &c : cases) {
        // The same path is registered again in each round, and the newest answer is the one that
        // counts.
        service.on("GET", u"/api/coletas/operacoes"_s, FakeReply::json(c.answer));
        EXPECT_EQ(runTask(client.listOperacoes(200)).size(), c.expected) << c.name;
    }
    service.on("POST", u"/api/coletas/gps/batch"_s, FakeReply::empty(200));
    // The service may confirm a batch of positions with an empty body. The client then returns a
    // status object of its own, so callers get an object in this case too.
    EXPECT_EQ(runTask(client.postGpsBatch(3, QJsonArray{})), (QJsonObject{{"status", "ok"}}));
}

TEST_F(ColetasRemoteDataSourceTest, FailureTextsForAMissingObjectAnErrorReplyAndAClosedPort) {
    // A successful reply without the operacao object. The client treats it as a failure of its
    // own, a StateError with an internal code.
    service.on("GET", u"/api/coletas/operacoes/0"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("GET", u"/api/coletas/operacoes/1"_s,
               FakeReply::json(QJsonObject{{"message", ""}, {"error", "x"}}, 400));
    service.on("GET", u"/api/coletas/operacoes/2"_s,
               FakeReply::json(QJsonObject{{"error", "Coleta bloqueada"}}, 409));
    ColetasRemoteDataSource client;
    // Returns the text a user would see for the failure of getOperacao(id).
    // std::current_exception() gives the failure only while it is being handled, so it is read
    // inside the catch blocks. For a StateError the internal code is handed out as well, because
    // the user's text does not show it.
    const auto failureText = [&client](qint64 id, QString *stateCode = nullptr) {
        try {
            runTask(client.getOperacao(id));
        } catch (const StateError &e) {
            if (stateCode) {
                *stateCode = e.message();
            }
            return ColetasRemoteDataSource::userMessageFromError(std::current_exception());
        } catch (...) {
            return ColetasRemoteDataSource::userMessageFromError(std::current_exception());
        }
        // Reached when the call succeeds. No expected text equals this one, so a failure that does
        // not happen shows up as a mismatch.
        return u"no failure"_s;
    };
    QString code;
    EXPECT_EQ(failureText(0, &code), u"Não foi possível concluir a operação."_s);
    // The code names the cause for the program, while the user gets the general sentence checked
    // on the line above.
    EXPECT_EQ(code, u"coleta_nao_encontrada"_s);
    // An empty message is taken as it is: the error text is not read.
    EXPECT_EQ(failureText(1), u"Não foi possível concluir a operação."_s);
    EXPECT_EQ(failureText(2), u"Coleta bloqueada"_s);

    // Listening on port 0 lets the system choose a free port, and closing the socket leaves that
    // port with nobody behind it. The number has to be read before close(), since a server that is
    // not listening reports port 0.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = probe.serverPort();
    probe.close();
    setApiBaseUrlOverride(u"http://127.0.0.1:"_s + QString::number(closed));
    ColetasRemoteDataSource offline;
    try {
        runTask(offline.listOperacoes(40));
        ADD_FAILURE() << "a closed port answered";
    } catch (...) {
        EXPECT_EQ(ColetasRemoteDataSource::userMessageFromError(std::current_exception()),
                  u"Sem conexão. A coleta pode ficar na fila offline."_s);
    }
}

// The figures come first, joined by "; ", and the driver's own text follows after " | ". Inside
// the notes the plate and the text are trimmed, but the separate placa field is sent with its
// spaces as typed.
TEST_F(ColetasRemoteDataSourceTest, FuellingNotesComposeThePriceVehicleAndTrimmedPlate) {
    service.on("POST", u"/api/coletas/abastecimentos"_s, FakeReply::json(QJsonObject{{"id", 3}}));
    ColetasRemoteDataSource client;
    runTask(client.registrarAbastecimento({.litros = 40.0,
                                           .observacoes = u"  tanque cheio "_s,
                                           .valorTotal = 235.96,
                                           .valorLitro = 5.5,
                                           .veiculoId = 12,
                                           .placa = u" ABC1D23 "_s}));
    EXPECT_EQ(service.lastRequest("POST", u"/api/coletas/abastecimentos"_s).body,
              QByteArray(R"({"litros":40,"valor":235.96,"observacoes":"valor_litro=5.5; veiculo_id=12; placa=ABC1D23 | )"
                         R"(tanque cheio","veiculo_id":12,"placa":" ABC1D23 ","codigo_cliente":"1005",)"
                         R"("machine_id":"MACHINE-1"})"));

    // Values that were not given are left out of the body and not sent as null or as an empty
    // text.
    runTask(client.registrarAbastecimento({.litros = 20.0}));
    const QJsonObject onlyLitres = service.lastRequest("POST", u"/api/coletas/abastecimentos"_s).json().toObject();
    EXPECT_FALSE(onlyLitres.contains(u"observacoes"_s));
    EXPECT_FALSE(onlyLitres.contains(u"veiculo_id"_s));
    EXPECT_FALSE(onlyLitres.contains(u"placa"_s));

    // The notes keep one decimal for a whole number, 6.0, whereas the JSON body above writes 40.0
    // litres as 40.
    EXPECT_EQ(ColetasRemoteDataSource::composeAbastecimentoObservacoes({.valorLitro = 6.0}), u"valor_litro=6.0"_s);
    // Blank parts add neither a label nor a separator, so a form with nothing to say gives an
    // empty string and not a lone " | ".
    EXPECT_EQ(ColetasRemoteDataSource::composeAbastecimentoObservacoes({.observacoes = u"   "_s, .placa = u"  "_s}),
              QString());

    service.on("POST", u"/api/coletas/checklist"_s, FakeReply::json(QJsonArray{}));
    // The checklist answer must be an object. An array is refused even though the request itself
    // succeeded.
    EXPECT_THROW(runTask(client.salvarChecklist(QJsonObject{{"cnh", true}})), StateError);
}

}  // namespace
