/*
 * Exercises the truck and vehicle methods of SalesLocalDataSource over the fixture's fake service,
 * checking results, request lines, exact bodies and failures. Three ways of failing are kept
 * apart. The truck list and the search by plate log and return nothing; truck writes and the plate
 * lookup throw the service's words or let ApiFailure through; the vehicle lists pass ApiFailure
 * on. thrownBy turns the exception into text so that one table can hold the different outcomes.
 * Plate normalisation shapes the truck body, the search text and the lookup path alike.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "endpoint_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source_trucks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

using Sales = SalesLocalDataSource;

QJsonObject objTrucks(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

class TruckEndpointsTest : public EndpointTestFixture {
protected:
    // The user text the call threw, "ApiFailure <status>" for a failure passed
    // on, or "<no failure>".
    template <typename T>
    static QString thrownBy(QCoro::Task<T> task) {
        // An exception from the coroutine surfaces while runTask waits for it. Another type than
        // these two escapes and fails the test. The result is discarded, so "<no failure>" says
        // nothing about the value returned.
        try {
            runTask(std::move(task));
        } catch (const UserFacingException &e) {
            return e.message();
        } catch (const ApiFailure &f) {
            return QStringLiteral("ApiFailure ") + QString::number(f.statusCode());
        }
        return QStringLiteral("<no failure>");
    }
};

// The padding, hyphen and lower case let the body prove the clean-up: " abc-1d23 " must be sent as
// ABC1D23, " cliente " as CLIENTE and " lona " as lona, while carreta keeps its lower case.
Sales::CaminhaoInput fullTruck() {
    return Sales::CaminhaoInput{
        .placa = QStringLiteral(" abc-1d23 "),
        .descricao = QStringLiteral(" Bitrem "),
        .modelo = QStringLiteral("FH 540"),
        .proprietarioTipo = QStringLiteral(" cliente "),
        .clienteNome = QStringLiteral("Ferro Sul"),
        .marca = QStringLiteral("Volvo"),
        .ano = 2019,
        .capacidadeKg = 32000.5,
        .tipoVeiculo = QStringLiteral("carreta"),
        .observacoes = QStringLiteral(" lona "),
    };
}

}  // namespace

// Accented letters are dropped, not reduced to their base letter: "ção 1234" loses ç and ã and
// gives O1234. Input with no usable character becomes empty, and the search by plate sends nothing
// for it.
TEST_F(TruckEndpointsTest, NormalizarPlacaKeepsOnlyAsciiLettersAndDigitsUpperCased) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  abc-1d23 "), QStringLiteral("ABC1D23")},
        {QStringLiteral("ção 1234"), QStringLiteral("O1234")},
        {QStringLiteral("AB.C/12_3"), QStringLiteral("ABC123")},
        {QStringLiteral(" -- "), QString()},
    };
    for (const auto &[input, expected] : cases) {
        EXPECT_EQ(Sales::normalizarPlaca(input), expected) << input.toStdString();
    }
}

// Log positions 3 and 4 are the create and the change, so a call added before them moves both body
// checks.
TEST_F(TruckEndpointsTest, EachMemberSendsItsRequestAndReadsItsAnswer) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/balanceiro/caminhoes"),
               FakeReply::json(objTrucks(R"({"items": [{"id": 1, "placa": "ABC1D23"}, 5, {"id": 2}]})")));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/balanceiro/caminhoes"),
               FakeReply::json(objTrucks(R"({"ok": true, "item": {"id": 9, "placa": "ABC1D23"}})"), 201));
    service.on(QStringLiteral("PATCH"), QStringLiteral("/api/balanceiro/caminhoes/7"),
               FakeReply::json(objTrucks(R"({"id": 7, "placa": "ABC1234"})")));
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/balanceiro/caminhoes/7"), FakeReply::json(QJsonObject{}));
    // The wildcard serves the vehicle lists, where "x" is skipped and one entry remains. The exact
    // plate route registered after it must win for its path, because this reply has no item to
    // read a vehicle from.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/balanceiro/veiculos/*"),
               FakeReply::json(objTrucks(R"({"items": [{"codigo": "21", "nome": "Volvo"}, "x"]})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/balanceiro/veiculos/consulta-placa/ABC1234"),
               FakeReply::json(objTrucks(R"({"item": {"marca": "Volvo", "ano": 2019}})")));

    const auto prompt = installWritePrompt(false);

    Sales ds;
    // The search text is trimmed at the ends and kept inside, giving q=ab%20c. Blank text counts
    // as no search and leaves the q parameter out.
    const QList<QJsonObject> listed = runTask(ds.listCaminhoes(QStringLiteral("  ab c ")));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].value("placa"), QStringLiteral("ABC1D23"));
    EXPECT_EQ(runTask(ds.listCaminhoes()).size(), 2);
    EXPECT_EQ(runTask(ds.listCaminhoes(QStringLiteral("   "))).size(), 2);

    const QJsonObject created = runTask(ds.createCaminhao(fullTruck()));
    EXPECT_EQ(created, objTrucks(R"({"id": 9, "placa": "ABC1D23"})")) << "the answer's item";
    // One of the three fields set is blank, so the body must shrink to the plate and the owner
    // type. Unset fields are absent rather than null.
    Sales::CaminhaoInput change{.placa = QStringLiteral("abc1234"),
                                .descricao = QStringLiteral("  "),
                                .proprietarioTipo = QStringLiteral("CLIENTE")};
    EXPECT_EQ(runTask(ds.updateCaminhao(QStringLiteral("7"), change)).value("id").toInt(), 7)
        << "a plain truck object is the truck";
    EXPECT_TRUE(runTask(ds.softDeleteCaminhao(QStringLiteral("7"))));

    EXPECT_EQ(runTask(ds.listFipeMarcas(QStringLiteral("caminhoes"))).size(), 1);
    // Ids are encoded as single path segments. Otherwise the slash in "ab 1/x" would split the
    // path and ask for another resource; it must travel as %2F and the space as %20.
    EXPECT_EQ(runTask(ds.listFipeModelos(QStringLiteral("ab 1/x"), QStringLiteral("carros"))).size(), 1);
    EXPECT_EQ(runTask(ds.listFipeAnos(QStringLiteral("21"), QStringLiteral("5/9"), QStringLiteral("carros"))).size(),
              1);
    EXPECT_EQ(runTask(ds.consultarVeiculoPorPlaca(QStringLiteral("abc-1234"))),
              std::optional<QJsonObject>(objTrucks(R"({"marca": "Volvo", "ano": 2019})")));

    EXPECT_EQ(sent(), (QStringList{
                          "GET /api/balanceiro/caminhoes?ativos=1&q=ab%20c",
                          "GET /api/balanceiro/caminhoes?ativos=1",
                          "GET /api/balanceiro/caminhoes?ativos=1",
                          "POST /api/balanceiro/caminhoes",
                          "PATCH /api/balanceiro/caminhoes/7",
                          "DELETE /api/balanceiro/caminhoes/7",
                          "GET /api/balanceiro/veiculos/fipe/marcas?tipo=caminhoes",
                          "GET /api/balanceiro/veiculos/fipe/marcas/ab%201%2Fx/modelos?tipo=carros",
                          "GET /api/balanceiro/veiculos/fipe/marcas/21/modelos/5%2F9/anos?tipo=carros",
                          "GET /api/balanceiro/veiculos/consulta-placa/ABC1234",
                      }));
    // The truck body in the service's order; a blank text is left out, so a
    // change never clears the stored description.
    EXPECT_EQ(service.requests().at(3).body,
              QByteArray(R"({"placa":"ABC1D23","descricao":"Bitrem","modelo":"FH 540","proprietario_tipo":"CLIENTE",)"
                         R"("cliente_nome":"Ferro Sul","marca":"Volvo","ano":2019,"capacidade_kg":32000.5,)"
                         R"("tipo_veiculo":"carreta","observacoes":"lona"})"));
    EXPECT_EQ(service.requests().at(4).body, QByteArray(R"({"placa":"ABC1234","proprietario_tipo":"CLIENTE"})"));
    // Truck paths are exempt from the typed-code confirmation.
    EXPECT_EQ(prompt->asked, 0);
    EXPECT_TRUE(printed.isEmpty()) << printed.join(u'\n').toStdString();
}

TEST_F(TruckEndpointsTest, FindingATruckByPlateComparesNormalisedPlates) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/balanceiro/caminhoes"),
               FakeReply::json(objTrucks(R"({"items": [
        {"id": 1, "placa": "XYZ-9999"}, {"id": 2, "placa": null}, {"id": 3, "placa": "abc-1234"}, {"id": 4, "placa": "ABC1234"}
    ]})")));
    Sales ds;
    // The input becomes ABC1234, used both as the q text and for comparing. Truck 1 differs, truck
    // 2 has a null plate and is passed over, and truck 3 normalises to ABC1234, so it wins over
    // truck 4, which matches too.
    const auto found = runTask(ds.findCaminhaoByPlaca(QStringLiteral(" Abc 1234 ")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value("id").toInt(), 3) << "the first truck whose plate normalises alike";
    EXPECT_EQ(sent(), QStringList{"GET /api/balanceiro/caminhoes?ativos=1&q=ABC1234"});

    // The route still answers with the same four trucks, so the empty result comes from comparing
    // the returned plates.
    EXPECT_EQ(runTask(ds.findCaminhaoByPlaca(QStringLiteral("QQQ0000"))), std::nullopt);
    service.clearLog();
    EXPECT_EQ(runTask(ds.findCaminhaoByPlaca(QStringLiteral(" -./ "))), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty()) << "a plate of punctuation only is not searched";
}

TEST_F(TruckEndpointsTest, TheTruckListIsQuietAndLogsItsFailure) {
    // An error status, a bare array, and a sound list with status 202: the last shows that 202 is
    // refused even with usable content.
    const FakeReply replies[] = {FakeReply::json(objTrucks(R"({"message": "falhou"})"), 500),
                                 FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}}),
                                 FakeReply::json(objTrucks(R"({"items": [{"id": 1}]})"), 202)};
    for (const FakeReply &reply : replies) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/balanceiro/caminhoes"), reply);
        printed.clear();
        Sales ds;
        EXPECT_TRUE(runTask(ds.listCaminhoes()).isEmpty()) << reply.status;
        EXPECT_EQ(runTask(ds.findCaminhaoByPlaca(QStringLiteral("ABC1234"))), std::nullopt);
        // One line for each of the two calls, so the search by plate does not log a failed list
        // twice. Fatal because printed[0] is read next.
        ASSERT_EQ(printed.size(), 2) << reply.status;
        EXPECT_TRUE(printed[0].startsWith(QStringLiteral("SalesLocalDataSource: listCaminhoes failed: ")))
            << printed[0].toStdString();
    }
}

TEST_F(TruckEndpointsTest, TruckWritesThrowTheServiceWordsOrPassTheFailureOn) {
    struct Case {
        const char *name;
        FakeReply reply;
        // The writes do not all return the same type, so small coroutines wrap them as Task<bool>
        // to fit one table. They take ds by reference, which must outlive the task; thrownBy
        // finishes it within the loop pass.
        std::function<QCoro::Task<bool>(Sales &)> call;
        QString thrown;
    };
    auto create = [](Sales &ds) -> QCoro::Task<bool> {
        co_await ds.createCaminhao(fullTruck());
        co_return true;
    };
    auto update = [](Sales &ds) -> QCoro::Task<bool> {
        co_await ds.updateCaminhao(QStringLiteral("7"), fullTruck());
        co_return true;
    };
    auto remove = [](Sales &ds) -> QCoro::Task<bool> { co_return co_await ds.softDeleteCaminhao(QStringLiteral("7")); };
    // message comes before error, and a null message falls through to error. With neither, or with
    // a text body, the ApiFailure goes on with its status. A change answered 201 and a creation
    // answered with an array throw the fixed sentence: the first is not accepted despite its id,
    // the second holds no truck.
    const Case cases[] = {
        {"message", FakeReply::json(objTrucks(R"({"message": "Placa já existe", "error": "dup"})"), 409), create,
         QStringLiteral("Placa já existe")},
        {"null message, error", FakeReply::json(objTrucks(R"({"message": null, "error": "placa_exists"})"), 422),
         update, QStringLiteral("placa_exists")},
        {"no words", FakeReply::json(objTrucks(R"({"detail": "x"})"), 400), create, QStringLiteral("ApiFailure 400")},
        {"text body", FakeReply::text("Bad gateway", 502), update, QStringLiteral("ApiFailure 502")},
        {"delete refused", FakeReply::json(objTrucks(R"({"error": "em uso"})"), 409), remove, QStringLiteral("em uso")},
        {"change answered 201", FakeReply::json(objTrucks(R"({"id": 7})"), 201), update,
         QStringLiteral("Não foi possível salvar o caminhão.")},
        {"answer without a truck", FakeReply::json(QJsonArray{}), create,
         QStringLiteral("Não foi possível salvar o caminhão.")},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("*"), QStringLiteral("/api/balanceiro/caminhoes*"), c.reply);
        Sales ds;
        EXPECT_EQ(thrownBy(c.call(ds)), c.thrown) << c.name;
    }

    // Deactivation: 200 is true, any other success false.
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/balanceiro/caminhoes/7"), FakeReply::empty(204));
    Sales ds;
    // A 204 returns false without throwing, so a caller has to look at the value as well as catch.
    EXPECT_FALSE(runTask(ds.softDeleteCaminhao(QStringLiteral("7"))));
}

TEST_F(TruckEndpointsTest, FipeListsPassEveryFailureOn) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/balanceiro/veiculos/fipe/marcas/21/modelos"),
               FakeReply::json(objTrucks(R"({"modelos": [{"codigo": 1}]})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/balanceiro/veiculos/fipe/marcas"),
               FakeReply::json(objTrucks(R"({"message": "FIPE fora do ar"})"), 503));
    Sales ds;
    EXPECT_TRUE(runTask(ds.listFipeModelos(QStringLiteral("21"), QStringLiteral("carros"))).isEmpty())
        << "an answer without items is an empty list";
    // The reply has a message, but unlike in the truck writes it is not turned into user text.
    EXPECT_EQ(thrownBy(ds.listFipeMarcas(QStringLiteral("carros"))), QStringLiteral("ApiFailure 503"))
        << "the status failure reaches the caller unchanged";

    service.stop();
    try {
        runTask(ds.listFipeAnos(QStringLiteral("21"), QStringLiteral("1"), QStringLiteral("carros")));
        // Reached only when nothing was thrown; without it the test would pass on a swallowed
        // failure.
        ADD_FAILURE() << "a refused connection must reach the caller";
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.kind, ApiFailureKind::connectionError);
    }
}

TEST_F(TruckEndpointsTest, PlateLookupFailuresAndTheFipeSuggestion) {
    struct Case {
        const char *plate;
        std::optional<FakeReply> reply;  // none: nothing may be sent
        QString thrown;
    };
    // "ab-c12" and "çabc12" both normalise to ABC12, five characters, and are refused before a
    // request; "abc123" has six and is sent. The prefix FIPE_SUGERIDA| is added for the 503, and
    // for the 422 because its flag is the boolean true; the text "true" does not count. With no
    // words the 422 reads "Consulta falhou", and the number 42 is turned into "42".
    const Case cases[] = {
        {"ab-c12", std::nullopt, QStringLiteral("Informe uma placa válida.")},
        {"çabc12", std::nullopt, QStringLiteral("Informe uma placa válida.")},
        {"abc123", FakeReply::json(objTrucks(R"({"message": "Serviço indisponível"})"), 503),
         QStringLiteral("FIPE_SUGERIDA|Serviço indisponível")},
        {"abc123", FakeReply::json(objTrucks(R"({"fipe_sugerida": true})"), 422),
         QStringLiteral("FIPE_SUGERIDA|Consulta falhou")},
        {"abc123", FakeReply::json(objTrucks(R"({"fipe_sugerida": "true", "error": "Placa não encontrada"})"), 404),
         QStringLiteral("Placa não encontrada")},
        {"abc123", FakeReply::json(objTrucks(R"({"message": null, "error": 42})"), 400), QStringLiteral("42")},
        {"abc123", FakeReply::text("boom", 500), QStringLiteral("ApiFailure 500")},
        {"abc123", FakeReply::json(objTrucks(R"({"dados": {"marca": "Volvo"}})")), QStringLiteral("<no failure>")},
    };
    for (const Case &c : cases) {
        // The log restarts in each pass, so the size checked below is 1 for a case with a reply
        // and 0 for a refused plate.
        service.clearLog();
        if (c.reply) {
            service.on(QStringLiteral("GET"), QStringLiteral("/api/balanceiro/veiculos/consulta-placa/ABC123"),
                       *c.reply);
        }
        Sales ds;
        EXPECT_EQ(thrownBy(ds.consultarVeiculoPorPlaca(QString::fromUtf8(c.plate))), c.thrown) << c.plate;
        EXPECT_EQ(service.requests().size(), c.reply ? 1 : 0) << c.plate;
    }
    // A success without an item object is no vehicle.
    Sales ds;
    // Still answered by the table's last reply, whose data sits under dados and not item. Its "<no
    // failure>" above could not show that the value is none.
    EXPECT_EQ(runTask(ds.consultarVeiculoPorPlaca(QStringLiteral("ABC123"))), std::nullopt);
}
