/*
 * Runs the dumpster, allocation and address members of SalesLocalDataSource against a fake HTTP
 * service and checks both directions: the request line and body that go out, and the value,
 * message or debug line that an answer is turned into. The tests register answers by method and
 * path, run the coroutines to their end with runTask, and then look at the service's request log
 * and at the lines collected in printed. Input that is refused locally leaves the log empty, which
 * tells it apart from a refusal by the service. Registering a path again replaces its answer, so
 * the tables of cases can reuse one path. The log and printed keep growing across calls and are
 * cleared wherever a later step counts their entries.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "endpoint_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source_dumpsters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

using Sales = SalesLocalDataSource;

// Text that is not a JSON object gives an empty object without any error, so a typing mistake in a
// literal shows up only as a failed comparison. Keys are sorted when the object is written out
// again, which matters where a debug line quotes a body.
QJsonObject objDumpsters(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Adds access to the raw bytes of a body, because the order of keys and the way numbers are
// written are lost once the body is parsed.
class DumpsterEndpointsTest : public EndpointTestFixture {
protected:
    // Looks at the latest request with this method and path only; earlier ones to the same path
    // are not seen.
    QByteArray bodyOf(const QString &method, const QString &path) const {
        return service.lastRequest(method, path).body;
    }
};

// The one-digit month, day, hour, minute and second show the padding, and the 120 ms show the
// fraction: it must be sent as 2026-03-05T07:04:09.120.
const QDateTime kEntregaDumpsters(QDate(2026, 3, 5), QTime(7, 4, 9, 120));
// Has no seconds, yet is expected as 18:00:00.000, so the format is the same for every moment.
const QDateTime kColetaDumpsters(QDate(2026, 3, 12), QTime(18, 0));

// One address that covers the treatments a field can get: bairro and nomeLocal have spaces to
// trim, complemento is empty and still sent, longitude is missing and left out, and uf stays in
// lower case. Only the client id varies, because 0 and a real id lead to different bodies.
Sales::EnderecoInput enderecoDumpsters(std::optional<qint64> clienteId) {
    return Sales::EnderecoInput{
        .bairro = QStringLiteral(" Centro "),
        .cep = QStringLiteral("89000-000"),
        .cidade = QStringLiteral("Blumenau"),
        .clienteId = clienteId,
        .complemento = QString(),
        .latitude = -26.9,
        .longitude = std::nullopt,
        .nomeLocal = QStringLiteral(" Obra Norte "),
        .numero = QStringLiteral("12"),
        .principal = true,
        .rua = QStringLiteral("Rua XV"),
        .uf = QStringLiteral("sc"),
    };
}

}  // namespace

// The path where everything succeeds. First all answers are registered, then each member is called
// once, and at the end the requests are compared with the order of those calls.
TEST_F(DumpsterEndpointsTest, EachMemberSendsItsRequestAndReadsItsAnswer) {
    // The 7 is not an object and must be dropped, so each list below has one entry.
    const QJsonObject list = objDumpsters(R"({"items": [{"id": 3, "codigo": "C-01"}, 7]})");
    service.on(QStringLiteral("GET"), QStringLiteral("/api/cacambas"), FakeReply::json(list));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/cacambas/mapa"), FakeReply::json(list));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/cacambas/historico"), FakeReply::json(list));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/enderecos"), FakeReply::json(list));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/cacambas"),
               FakeReply::json(objDumpsters(R"({"item": {"id": 3}})"), 201));
    // Holds no item, and the change still counts as done: for this member the status 200 is
    // enough.
    service.on(QStringLiteral("PUT"), QStringLiteral("/api/cacambas/3"), FakeReply::json(objDumpsters(R"({"ok": 1})")));
    service.on(QStringLiteral("PATCH"), QStringLiteral("/api/cacambas/3"),
               FakeReply::json(objDumpsters(R"({"item": {"id": 3, "cor_marcador": "#00FF00"}})")));
    // The pattern also covers deeper paths, so it answers both /api/cacambas/3 and
    // /api/cacambas/alocacoes/11.
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/cacambas/*"), FakeReply::json(QJsonObject{}));
    // The singular path of the two allocation actions, alocar and finalizar, which the plural
    // patterns do not match.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/cacamba/*"),
               FakeReply::json(objDumpsters(R"({"alocacao": {"id": 11}})"), 201));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/enderecos"),
               FakeReply::json(objDumpsters(R"({"item": {"id": 8}})"), 201));
    service.on(QStringLiteral("PUT"), QStringLiteral("/api/enderecos/8"),
               FakeReply::json(objDumpsters(R"({"item": {"id": 8}})")));
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/enderecos/8"), FakeReply::json(QJsonObject{}));

    Sales ds;
    EXPECT_EQ(runTask(ds.listCacambas()), (QList<QJsonObject>{objDumpsters(R"({"id": 3, "codigo": "C-01"})")}));
    EXPECT_EQ(runTask(ds.listCacambasMapa()).size(), 1);
    EXPECT_EQ(runTask(ds.listCacambasHistorico()).size(), 1);
    EXPECT_EQ(runTask(ds.listEnderecos()).size(), 1);

    // Every text has spaces around it. All are trimmed, but only the code is also put in upper
    // case: " c-01 " is sent as C-01.
    const auto created = runTask(ds.createCacamba({.codigo = QStringLiteral(" c-01 "),
                                                   .corMarcador = QStringLiteral(" #FF0000 "),
                                                   .medidas = QStringLiteral(" 5m3 "),
                                                   .modelo = QStringLiteral(" Estacionaria "),
                                                   .status = QStringLiteral(" Disponivel "),
                                                   .tara = 480.5}));
    EXPECT_EQ(created, std::optional<QJsonObject>(objDumpsters(R"({"id": 3})")));
    const auto changed = runTask(ds.updateCacamba(3, QStringLiteral(" MANUTENCAO "),
                                                  {.codigo = QStringLiteral(" c-02"), .modelo = QStringLiteral("  ")}));
    EXPECT_TRUE(changed.ok);
    EXPECT_EQ(changed.erro, std::nullopt);
    EXPECT_EQ(runTask(ds.updateCacambaCorMarcador(3, QStringLiteral(" #00FF00 ")))->value("cor_marcador"),
              QStringLiteral("#00FF00"));
    EXPECT_TRUE(runTask(ds.deleteCacamba(3)).ok);

    // The client id 0 stands for no client and does not appear in the body checked below, while
    // the note is trimmed.
    const auto placed = runTask(ds.alocarCacamba({.cacambaId = 3,
                                                  .clienteId = 0,
                                                  .dataEntrega = kEntregaDumpsters,
                                                  .enderecoId = 8,
                                                  .observacao = QStringLiteral(" portão azul "),
                                                  .previsaoColeta = kColetaDumpsters}));
    EXPECT_EQ(placed, std::optional<QJsonObject>(objDumpsters(R"({"id": 11})")));
    // The dumpster can be named by the allocation or by its own id. Here only the second is given,
    // so cacamba_id is sent alone, and the blank note is left out.
    EXPECT_TRUE(runTask(ds.finalizarCacamba(std::nullopt, 3, kColetaDumpsters, QStringLiteral("  "))));
    EXPECT_TRUE(runTask(ds.deleteCacambaAlocacao(11)).ok);

    const auto registered = runTask(ds.createEndereco(enderecoDumpsters(0)));
    EXPECT_EQ(registered.item, std::optional<QJsonObject>(objDumpsters(R"({"id": 8})")));
    EXPECT_EQ(registered.erro, std::nullopt);
    EXPECT_TRUE(runTask(ds.updateEndereco(8, enderecoDumpsters(5))));
    EXPECT_TRUE(runTask(ds.deleteEndereco(8)).ok);

    // Comparing the whole list catches an extra request or a changed order as well as a wrong
    // path. The lists of dumpsters and addresses send q even when it is empty, the history sends
    // only the limit, and the map sends neither.
    EXPECT_EQ(sent(), (QStringList{
                          "GET /api/cacambas?q=&limit=600",
                          "GET /api/cacambas/mapa",
                          "GET /api/cacambas/historico?limit=600",
                          "GET /api/enderecos?q=&limit=600",
                          "POST /api/cacambas",
                          "PUT /api/cacambas/3",
                          "PATCH /api/cacambas/3",
                          "DELETE /api/cacambas/3",
                          "POST /api/cacamba/alocar",
                          "POST /api/cacamba/finalizar",
                          "DELETE /api/cacambas/alocacoes/11",
                          "POST /api/enderecos",
                          "PUT /api/enderecos/8",
                          "DELETE /api/enderecos/8",
                      }));
    // A new dumpster keeps the status as typed; a change lower-cases it and
    // clears the model it was given blank.
    EXPECT_EQ(bodyOf("POST", "/api/cacambas"),
              QByteArray(R"({"codigo":"C-01","modelo":"Estacionaria","medidas":"5m3","tara":480.5,)"
                         R"("status":"Disponivel","cor_marcador":"#FF0000"})"));
    EXPECT_EQ(bodyOf("PUT", "/api/cacambas/3"), QByteArray(R"({"codigo":"C-02","modelo":"","status":"manutencao"})"));
    EXPECT_EQ(bodyOf("PATCH", "/api/cacambas/3"), QByteArray(R"({"cor_marcador":"#00FF00"})"));
    EXPECT_EQ(bodyOf("POST", "/api/cacamba/alocar"),
              QByteArray(R"({"cacamba_id":3,"endereco_id":8,"data_entrega":"2026-03-05T07:04:09.120",)"
                         R"("previsao_coleta":"2026-03-12T18:00:00.000","observacao":"portão azul"})"));
    EXPECT_EQ(bodyOf("POST", "/api/cacamba/finalizar"),
              QByteArray(R"({"cacamba_id":3,"data_retirada":"2026-03-12T18:00:00.000"})"));
    // The part both address bodies share. The client id, when there is one, goes in front of it,
    // which is why the opening brace is added separately for each comparison.
    const QByteArray address = R"("nome_local":"Obra Norte","rua":"Rua XV","numero":"12","complemento":"",)"
                               R"("bairro":"Centro","cidade":"Blumenau","uf":"sc","cep":"89000-000",)"
                               R"("latitude":-26.9,"principal":true})";
    EXPECT_EQ(bodyOf("POST", "/api/enderecos"), "{" + address) << "client id 0 is left out";
    EXPECT_EQ(bodyOf("PUT", "/api/enderecos/8"), R"({"cliente_id":5,)" + address);
    // Successful calls must not leave any debug line.
    EXPECT_TRUE(printed.isEmpty()) << printed.join(u'\n').toStdString();
}

// The rule behind the table: a known code becomes a fixed sentence, another code is shown with its
// underscores as spaces, and a reply without a usable code gives the general sentence of the
// member called. Success needs the status 200 itself, so 201, 202 and 204 count as failures here,
// and an invalid id is refused without a request.
TEST_F(DumpsterEndpointsTest, DeletionsAndChangesTurnRefusalCodesIntoMessages) {
    struct Case {
        const char *name;
        QString path;  // answered by `reply`; empty: nothing may be sent
        FakeReply reply;
        // Holds a whole call, arguments included, so one table can cover members with different
        // parameters.
        std::function<QCoro::Task<Sales::ResultadoOperacao>(Sales &)> call;
        std::optional<QString> erro;
    };
    // Returns a call for the given id, since the table needs both a valid dumpster and dumpster 0.
    // The other helpers have their arguments built in.
    auto deleteCacamba = [](qint64 id) { return [id](Sales &ds) { return ds.deleteCacamba(id); }; };
    auto deleteAlocacao = [](Sales &ds) { return ds.deleteCacambaAlocacao(11); };
    auto deleteEndereco = [](Sales &ds) { return ds.deleteEndereco(8); };
    auto updateStatus = [](Sales &ds) { return ds.updateCacamba(3, QStringLiteral("alocada"), {}); };
    const QString cacamba = QStringLiteral("/api/cacambas/3");
    const QString alocacao = QStringLiteral("/api/cacambas/alocacoes/11");
    const QString endereco = QStringLiteral("/api/enderecos/8");
    // Builds the usual shape of a refusal, {"error": code}. The default is 409, and the rows that
    // need another status pass it.
    auto refusal = [](const char *code, int status = 409) {
        return FakeReply::json(QJsonObject{{QStringLiteral("error"), QString::fromUtf8(code)}}, status);
    };
    // For example, " codigo_novo_do_servico " is not a listed code, so it is trimmed and shown as
    // "codigo novo do servico". A code of spaces only counts as none and gives the general
    // sentence. The 202 row shows that the code is read even when the status lies in the success
    // range.
    const Case cases[] = {
        {"active allocation", cacamba, refusal("cacamba_alocada_ativa"), deleteCacamba(3),
         QStringLiteral("Caçamba com alocação ativa. Finalize antes de excluir ou alterar o status.")},
        {"unlisted code", cacamba, refusal(" codigo_novo_do_servico "), deleteCacamba(3),
         QStringLiteral("codigo novo do servico")},
        {"500 without JSON", cacamba, FakeReply::text("oops", 500), deleteCacamba(3),
         QStringLiteral("Não foi possível excluir a caçamba.")},
        {"empty code", cacamba, refusal("  ", 400), deleteCacamba(3),
         QStringLiteral("Não foi possível excluir a caçamba.")},
        {"204 is no success", cacamba, FakeReply::empty(204), deleteCacamba(3),
         QStringLiteral("Não foi possível excluir a caçamba.")},
        {"202 with a code", cacamba, refusal("cacamba_nao_encontrada", 202), deleteCacamba(3),
         QStringLiteral("Caçamba não encontrada.")},
        {"invalid dumpster", QString(), FakeReply::empty(200), deleteCacamba(0), QStringLiteral("Caçamba inválida.")},
        {"allocation active", alocacao, refusal("alocacao_ativa_nao_pode_excluir"), deleteAlocacao,
         QStringLiteral("Não é possível excluir alocação ativa. Finalize a caçamba antes.")},
        {"allocation missing", alocacao, refusal("alocacao_nao_encontrada", 404), deleteAlocacao,
         QStringLiteral("Registro de alocação não encontrado.")},
        {"allocation 500", alocacao, FakeReply::empty(500), deleteAlocacao,
         QStringLiteral("Não foi possível excluir o registro.")},
        {"invalid allocation", QString(), FakeReply::empty(200), [](Sales &ds) { return ds.deleteCacambaAlocacao(0); },
         QStringLiteral("Alocação inválida.")},
        {"address in use", endereco, refusal("endereco_em_uso_alocacao_ativa"), deleteEndereco,
         QStringLiteral("Endereço em uso por caçamba alocada. Finalize a alocação antes.")},
        {"address missing", endereco, refusal("endereco_nao_encontrado", 404), deleteEndereco,
         QStringLiteral("Endereço não encontrado.")},
        {"address other code", endereco, refusal("em_uso"), deleteEndereco, QStringLiteral("em uso")},
        {"invalid address", QString(), FakeReply::empty(200), [](Sales &ds) { return ds.deleteEndereco(-1); },
         QStringLiteral("Endereço inválido.")},
        {"duplicate code", cacamba, refusal("cacamba_ja_cadastrada"), updateStatus,
         QStringLiteral("Já existe outra caçamba com este código.")},
        {"invalid status", cacamba, refusal("status_invalido", 422), updateStatus,
         QStringLiteral("Status inválido. Use disponivel, alocada ou manutencao.")},
        {"change 500", cacamba, FakeReply::empty(500), updateStatus,
         QStringLiteral("Não foi possível editar a caçamba.")},
        {"change 201", cacamba, FakeReply::empty(201), updateStatus,
         QStringLiteral("Não foi possível editar a caçamba.")},
        {"nothing to change", QString(), FakeReply::empty(200),
         [](Sales &ds) { return ds.updateCacamba(3, QStringLiteral("  "), {}); },
         QStringLiteral("Nenhum campo para atualizar.")},
        {"change of dumpster 0", QString(), FakeReply::empty(200),
         [](Sales &ds) { return ds.updateCacamba(0, QStringLiteral("alocada"), {}); },
         QStringLiteral("Caçamba inválida.")},
    };
    for (const Case &c : cases) {
        // The number of requests is checked for each case, so those of the case before must be
        // gone.
        service.clearLog();
        if (!c.path.isEmpty()) {
            // The star accepts any method, because the rows mix deletions and changes on the same
            // path.
            service.on(QStringLiteral("*"), c.path, c.reply);
        }
        Sales ds;
        const Sales::ResultadoOperacao result = runTask(c.call(ds));
        EXPECT_EQ(result.erro, c.erro) << c.name;
        // The two fields must agree: ok is true exactly when there is no message.
        EXPECT_EQ(result.ok, !c.erro) << c.name;
        // A row without a path must be settled before anything is sent. The other rows must send
        // exactly one request, so a repeated attempt after a failure would be noticed.
        EXPECT_EQ(service.requests().size(), c.path.isEmpty() ? 0 : 1) << c.name;
    }
}

// A DELETE or PUT has to be confirmed first. When the answer is no, nothing is sent, and the
// caller gets the same result as for a request that failed.
TEST_F(DumpsterEndpointsTest, ARefusedConfirmationIsAFailedRequest) {
    const auto prompt = installWritePrompt(false);
    // Any request that did get through would be answered with success, so the failures below can
    // come only from the refused confirmation.
    service.setFallback(
        [](const RecordedRequest &) { return FakeReply::json(objDumpsters(R"({"item": {"id": 1}})")); });

    Sales ds;
    EXPECT_EQ(runTask(ds.deleteCacamba(3)).erro, QStringLiteral("Não foi possível excluir a caçamba."));
    EXPECT_EQ(runTask(ds.updateEndereco(8, enderecoDumpsters(5))), std::nullopt);
    // One question for the deletion and one for the change.
    EXPECT_EQ(prompt->asked, 2);
    EXPECT_TRUE(service.requests().isEmpty());

    // Registrations and allocations are posts the gate lets through.
    EXPECT_TRUE(runTask(ds.createEndereco(enderecoDumpsters(5))).item);
    // Still 2, so the registration was sent without asking, although the prompt would have refused
    // it.
    EXPECT_EQ(prompt->asked, 2);
    EXPECT_EQ(service.requests().size(), 1);
}

// Unlike deletions, registering an address never shows an unlisted code: "outro_codigo" gives the
// general sentence. When the service names the missing fields, they are listed in the message; an
// empty list leads to a sentence without names.
TEST_F(DumpsterEndpointsTest, AddressRegistrationMessages) {
    struct Case {
        const char *name;
        FakeReply reply;
        std::optional<QString> erro;
        // An empty text means that the wording is not compared. The case must still print exactly
        // one line.
        QString debugLine;
    };
    // Two rows answer with 200 and still give no item. Without a code there is no message either,
    // so the debug line is the only sign of what went wrong. With a code, the message is the same
    // as for an error status. The third row also shows that spaces around a code are ignored.
    const Case cases[] = {
        {"missing fields",
         FakeReply::json(objDumpsters(R"({"error": "campos_obrigatorios", "fields": ["rua", "cep"]})"), 422),
         QStringLiteral("Campos obrigatórios ausentes: rua, cep."),
         QStringLiteral(R"([EnderecoCadastrar] erro_http status=422 body={"error":"campos_obrigatorios",)"
                        R"("fields":["rua","cep"]})")},
        {"no field names", FakeReply::json(objDumpsters(R"({"error": "campos_obrigatorios", "fields": []})"), 422),
         QStringLiteral("Preencha todos os campos obrigatórios do endereço."), QString()},
        {"no client", FakeReply::json(objDumpsters(R"({"error": " cliente_id e obrigatorio "})"), 400),
         QStringLiteral("Selecione um cliente para cadastrar o endereço."), QString()},
        {"no place", FakeReply::json(objDumpsters(R"({"error": "nome_local ou rua e obrigatorio"})"), 400),
         QStringLiteral("Informe o nome do local ou a rua do endereço."), QString()},
        {"store failed", FakeReply::json(objDumpsters(R"({"error": "falha_cadastrar_endereco"})"), 500),
         QStringLiteral("Falha ao gravar endereço no servidor. Verifique os dados (UF com 2 letras)."), QString()},
        {"unknown code", FakeReply::json(objDumpsters(R"({"error": "outro_codigo"})"), 500),
         QStringLiteral("Não foi possível cadastrar o endereço."), QString()},
        {"200 without item", FakeReply::json(objDumpsters(R"({"ok": true})")), std::nullopt,
         QStringLiteral(R"([EnderecoCadastrar] resposta inesperada status=200 body={"ok":true})")},
        {"200 with a refusal code", FakeReply::json(objDumpsters(R"({"error": "falha_cadastrar_endereco"})")),
         QStringLiteral("Falha ao gravar endereço no servidor. Verifique os dados (UF com 2 letras)."), QString()},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("POST"), QStringLiteral("/api/enderecos"), c.reply);
        // Each case expects a single line, so the lines of the previous one are removed first.
        printed.clear();
        Sales ds;
        const auto result = runTask(ds.createEndereco(enderecoDumpsters(0)));
        EXPECT_EQ(result.erro, c.erro) << c.name;
        EXPECT_EQ(result.item, std::nullopt) << c.name;
        // An ASSERT, because the next check reads printed[0], which must not happen on an empty
        // list.
        ASSERT_EQ(printed.size(), 1) << c.name;
        if (!c.debugLine.isEmpty()) {
            EXPECT_EQ(printed[0], c.debugLine) << c.name;
        }
    }

    // The message reader on its own: the failure's body first, else the answer.
    EXPECT_EQ(
        Sales::mensagemErroCadastroEndereco(std::nullopt, objDumpsters(R"({"error": "cliente_id e obrigatorio"})")),
        QStringLiteral("Selecione um cliente para cadastrar o endereço."));
    // A known code is recognised only under the error key of an object. The same text as a bare
    // JSON string gives no message.
    EXPECT_EQ(Sales::mensagemErroCadastroEndereco(std::nullopt, QJsonValue(QStringLiteral("cliente_id e obrigatorio"))),
              std::nullopt);
    // With neither a failure nor an answer there is nothing to read, so the result is none and not
    // a general sentence.
    EXPECT_EQ(Sales::mensagemErroCadastroEndereco(std::nullopt), std::nullopt);
}

// These members report no reason to their caller, only an empty list or no value. The test
// separates input that is refused silently from requests that fail, which leave a debug line.
TEST_F(DumpsterEndpointsTest, QuietMembersGiveNoneAndSayWhy) {
    Sales ds;
    // Checked before any request.
    EXPECT_EQ(runTask(ds.createCacamba({.codigo = QStringLiteral("  "), .status = QStringLiteral("disponivel")})),
              std::nullopt);
    EXPECT_EQ(runTask(ds.updateCacambaCorMarcador(0, QStringLiteral("#fff"))), std::nullopt);
    EXPECT_EQ(runTask(ds.updateCacambaCorMarcador(3, QStringLiteral("  "))), std::nullopt);
    EXPECT_EQ(runTask(ds.alocarCacamba({.cacambaId = 3, .dataEntrega = kEntregaDumpsters, .enderecoId = 0})),
              std::nullopt);
    // Closing an allocation needs at least one usable id. Here the allocation is 0 and the
    // dumpster is not given, so nothing can be sent.
    EXPECT_EQ(runTask(ds.finalizarCacamba(0, std::nullopt, kColetaDumpsters, QString())), std::nullopt);
    EXPECT_EQ(runTask(ds.updateEndereco(0, enderecoDumpsters(5))), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());
    // Refused input is not logged, which sets it apart from the failures that follow.
    EXPECT_TRUE(printed.isEmpty());

    // Everything from here on fails with 500. The body is still valid JSON, so it is the status
    // that makes the calls fail.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(objDumpsters(R"({"ok": 1})"), 500); });
    EXPECT_TRUE(runTask(ds.listCacambas()).isEmpty());
    EXPECT_EQ(runTask(ds.createCacamba({.codigo = QStringLiteral("C-9")})), std::nullopt);
    EXPECT_EQ(runTask(ds.alocarCacamba({.cacambaId = 3, .dataEntrega = kEntregaDumpsters, .enderecoId = 8})),
              std::nullopt);
    EXPECT_EQ(runTask(ds.updateEndereco(8, enderecoDumpsters(5))), std::nullopt);
    // One line for each of the four failing calls, in the order of the calls. An ASSERT because
    // the entries are read by index next.
    ASSERT_EQ(printed.size(), 4);
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("SalesLocalDataSource: listCacambas failed: ")));
    EXPECT_TRUE(printed[1].startsWith(QStringLiteral("SalesLocalDataSource: createCacamba failed: ")));
    EXPECT_TRUE(printed[3].startsWith(QStringLiteral("SalesLocalDataSource: updateEndereco failed: ")));

    // The history and the collection describe their failures themselves.
    printed.clear();
    EXPECT_TRUE(runTask(ds.listCacambasHistorico()).isEmpty());
    EXPECT_EQ(runTask(ds.finalizarCacamba(11, std::nullopt, kColetaDumpsters, QString())), std::nullopt);
    ASSERT_EQ(printed.size(), 2);
    // Only the beginning is compared, up to mensagem=, because the text after it is the
    // description of the request error and not part of this check.
    EXPECT_TRUE(
        printed[0].startsWith(QStringLiteral(R"([CacambaHistorico] erro_http status=500 body={"ok":1} mensagem=)")))
        << printed[0].toStdString();
    EXPECT_TRUE(
        printed[1].startsWith(QStringLiteral(R"([CacambaFinalizar] erro_http status=500 body={"ok":1} mensagem=)")))
        << printed[1].toStdString();
    // The counterpart of the earlier call by dumpster: with only the allocation given, alocacao_id
    // is sent and cacamba_id is left out.
    EXPECT_EQ(service.lastRequest("POST", "/api/cacamba/finalizar").body,
              QByteArray(R"({"alocacao_id":11,"data_retirada":"2026-03-12T18:00:00.000"})"));

    // Now the status is 200 but items is a number, so the shape of the answer is what is wrong.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(objDumpsters(R"({"items": 3})")); });
    printed.clear();
    EXPECT_TRUE(runTask(ds.listCacambasHistorico()).isEmpty());
    EXPECT_EQ(runTask(ds.finalizarCacamba(11, 3, kColetaDumpsters, QString())), std::nullopt);
    // These lines are compared whole, since they hold nothing but the status and the body. Their
    // wording, "resposta inesperada", tells a strange answer apart from the "erro_http" of a
    // failed request.
    EXPECT_EQ(printed, (QStringList{R"([CacambaHistorico] resposta inesperada status=200 body={"items":3})",
                                    R"([CacambaFinalizar] resposta inesperada status=200 body={"items":3})"}));
}
