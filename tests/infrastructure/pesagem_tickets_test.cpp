/*
 * Checks the weighing ticket and driver members of SalesLocalDataSource against a fake service.
 * Much of it is tables: a row pairs a call with the request it must send, or a reply with the way
 * the call must end, and `expectRequests` and `expectEndings` run them. `endingOf` reduces results
 * of different types to one comparable Ending: answered, none, thrown with a text, or failed with
 * a status. The other tests call `ds` directly to look at parsed records, confirmation prompts and
 * idempotency keys. Two styles of failure run through it: ticket members end with no value, while
 * changing or deactivating a driver raises the failure.
 */
#include "core/state/app_scope.h"
#include "yard_endpoint_checks.h"

#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_local_data_source_pesagem.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace qv::test::yard;

namespace {

using Sales = SalesLocalDataSource;

using PesagemTicketsTest = YardEndpointTest;

// The person at the keyboard declines every typed-code confirmation.
class DecliningPesagemPrompt : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString, QString) override {
        ++asked;
        co_return false;
    }
    // Needed because a declined change ends as failed with status 0, just as an unreachable
    // service does; the count tells the two apart.
    int asked = 0;
};

// Serves both as a bare driver answer and nested under `motorista` or `items`, the shapes the
// driver members read.
const QJsonObject kDriver{{"id", 4}, {"nome", "Joao"}, {"cpf", "123"}};
// A ticket answer that also serves the driver members.
const QJsonObject kTicketAnswer{
    {"ticket", QJsonObject{{"id", 7}, {"codigo_ticket", "TK-7"}, {"status", "DESCARREGANDO"}}},
    {"pesagens", QJsonArray{QJsonObject{{"id", 3}, {"peso_atual", 18000}}}},
    {"peso_anterior", 0},
    {"motorista", kDriver},
    {"items", QJsonArray{kDriver}}};

// The plates are in lower case on purpose: the ticket requests must repeat "abc1d23" as it stands,
// whereas a driver's default plate is put in upper case.
const Sales::PesagemTicketCabecalho kCabecalho{.clienteId = 9,
                                               .motoristaId = 4,
                                               .motoristaNome = "Joao",
                                               .placaCarreta = "car-1",
                                               .placaVeiculo = "abc1d23",
                                               .transportadoraNome = "Trans"};

// Fills in the optional fields as well. It returns a fresh value per call, so a row can clear some
// of them without touching the others.
Sales::PesagemDescarga descargaCompleta() {
    return {.classificacao = "Misto",
            .descricaoMaterial = "Cobre mel",
            .materialId = 11,
            .observacoes = "ok",
            .operadorId = 2,
            .pesoDesconto = 30.5,
            .pesagemId = 3,
            .ticketId = 7,
            .tipoCamera = "lateral_patio",
            .valorKg = 41.25};
}

// The spaces around each value show the trimming: " abc-1d23 " must leave as "ABC-1D23", with the
// hyphen kept, and " 11 9999 " must keep its inner space.
const Sales::MotoristaCadastro kCadastroCheio{
    .cpf = " 123 ", .nome = " Joao ", .placaVeiculoPadrao = " abc-1d23 ", .telefone = " 11 9999 "};
// Fields that are blank after trimming count as not filled in. Registering then sends the name
// alone, while a change sends the other three as empty text.
const Sales::MotoristaCadastro kCadastroSoNome{.cpf = "  ", .nome = " Joao ", .placaVeiculoPadrao = "", .telefone = " "};

}  // namespace

// A row holds a name, the call, then the expected method, path, query and body. An id that is not
// set is left out of the body, but a text that is empty is still sent as "": opening a ticket from
// an empty header gives four empty texts and no `cliente_id` or `motorista_id`.
TEST_F(PesagemTicketsTest, EachMemberSendsItsPathQueryAndBody) {
    const QList<RequestCase> cases = {
        // Plates and names go as typed.
        {"open a ticket", [](Sales &s) { return endingOf(s.createPesagemTicket(kCabecalho, 2)); }, "POST",
         "/api/pesagem/tickets", "",
         R"({"operador_id":2,"cliente_id":9,"motorista_id":4,"placa_veiculo":"abc1d23","placa_carreta":"car-1",)"
         R"("motorista_nome":"Joao","transportadora_nome":"Trans"})"},
        {"open one without ids", [](Sales &s) { return endingOf(s.createPesagemTicket({}, 2)); }, "POST",
         "/api/pesagem/tickets", "",
         R"({"operador_id":2,"placa_veiculo":"","placa_carreta":"","motorista_nome":"","transportadora_nome":""})"},
        {"the operator's open ticket", [](Sales &s) { return endingOf(s.fetchOpenPesagemTicket(2)); }, "GET",
         "/api/pesagem/tickets/aberto", "operador_id=2", ""},
        {"one ticket", [](Sales &s) { return endingOf(s.fetchPesagemTicket(7)); }, "GET", "/api/pesagem/tickets/7",
         "", ""},
        {"change the header", [](Sales &s) { return endingOf(s.updatePesagemTicket(kCabecalho, 7)); }, "PUT",
         "/api/pesagem/tickets/7", "",
         R"({"placa_veiculo":"abc1d23","placa_carreta":"car-1","motorista_nome":"Joao","transportadora_nome":"Trans",)"
         R"("cliente_id":9,"motorista_id":4})"},
        {"capture a weight",
         [](Sales &s) {
             // The ticket id goes into the path and is not repeated in the body, and the weight
             // keeps its fraction: 15230.5 is sent as 15230.5.
             return endingOf(s.capturarPesagemTicket(
                 {.operadorId = 2, .pesoAtual = 15230.5, .ticketId = 7, .tipoCamera = "entrada_frontal"}));
         },
         "POST", "/api/pesagem/tickets/7/pesagem", "",
         R"({"operador_id":2,"peso_atual":15230.5,"tipo_camera":"entrada_frontal"})"},
        {"register media",
         [](Sales &s) {
             return endingOf(s.registrarMidiaPesagemTicket({.etapaOperacao = "PRIMEIRA_PESAGEM",
                                                            .operadorId = 2,
                                                            .pesagemId = 3,
                                                            .ticketId = 7,
                                                            .tipoCamera = "ocr_placa"}));
         },
         "POST", "/api/pesagem/tickets/7/midia", "",
         R"({"operador_id":2,"etapa_operacao":"PRIMEIRA_PESAGEM","pesagem_id":3,"tipo_camera":"ocr_placa"})"},
        {"register media without a weighing",
         [](Sales &s) {
             // Without a weighing the `pesagem_id` key disappears, while the empty stage is still
             // sent, because it is a plain text and not an optional.
             return endingOf(s.registrarMidiaPesagemTicket(
                 {.etapaOperacao = "", .operadorId = 2, .ticketId = 7, .tipoCamera = "ocr_placa"}));
         },
         "POST", "/api/pesagem/tickets/7/midia", "",
         R"({"operador_id":2,"etapa_operacao":"","tipo_camera":"ocr_placa"})"},
        {"confirm an unload",
         [](Sales &s) { return endingOf(s.confirmarDescargaPesagemTicket(descargaCompleta())); }, "POST",
         "/api/pesagem/tickets/7/descarga", "",
         R"({"operador_id":2,"pesagem_id":3,"material_id":11,"classificacao":"Misto",)"
         R"("descricao_material":"Cobre mel","peso_desconto":30.5,"valor_kg":41.25,"observacoes":"ok",)"
         R"("tipo_camera":"lateral_patio"})"},
        {"confirm an unload without material or weighing",
         [](Sales &s) {
             // Clearing the three optionals must remove exactly `descricao_material`,
             // `material_id` and `pesagem_id`; the prices, notes and camera stay as in the row
             // above.
             Sales::PesagemDescarga d = descargaCompleta();
             d.descricaoMaterial.reset();
             d.materialId.reset();
             d.pesagemId.reset();
             return endingOf(s.confirmarDescargaPesagemTicket(d));
         },
         "POST", "/api/pesagem/tickets/7/descarga", "",
         R"({"operador_id":2,"classificacao":"Misto","peso_desconto":30.5,"valor_kg":41.25,"observacoes":"ok",)"
         R"("tipo_camera":"lateral_patio"})"},
        {"finish", [](Sales &s) { return endingOf(s.finalizarPesagemTicket(2, 7)); }, "POST",
         "/api/pesagem/tickets/7/finalizar", "", R"({"operador_id":2})"},
        {"cancel with a reason", [](Sales &s) { return endingOf(s.cancelarPesagemTicket("Desistiu", 2, 7)); },
         "POST", "/api/pesagem/tickets/7/cancelar", "", R"({"operador_id":2,"motivo":"Desistiu"})"},
        {"cancel without one", [](Sales &s) { return endingOf(s.cancelarPesagemTicket(std::nullopt, 2, 7)); },
         "POST", "/api/pesagem/tickets/7/cancelar", "", R"({"operador_id":2})"},
        {"drivers", [](Sales &s) { return endingOf(s.fetchMotoristas()); }, "GET", "/api/pesagem/motoristas",
         "limit=200", ""},
        {"some drivers", [](Sales &s) { return endingOf(s.fetchMotoristas(50)); }, "GET", "/api/pesagem/motoristas",
         "limit=50", ""},
        // A new driver carries what is filled in; a change carries all four.
        {"register a driver", [](Sales &s) { return endingOf(s.createMotorista(kCadastroCheio)); }, "POST",
         "/api/pesagem/motoristas", "",
         R"({"nome":"Joao","cpf":"123","telefone":"11 9999","placa_veiculo_padrao":"ABC-1D23"})"},
        {"register a driver by name", [](Sales &s) { return endingOf(s.createMotorista(kCadastroSoNome)); }, "POST",
         "/api/pesagem/motoristas", "", R"({"nome":"Joao"})"},
        {"change a driver", [](Sales &s) { return endingOf(s.updateMotorista(4, kCadastroCheio)); }, "PATCH",
         "/api/pesagem/motoristas/4", "",
         R"({"nome":"Joao","cpf":"123","telefone":"11 9999","placa_veiculo_padrao":"ABC-1D23"})"},
        {"change a driver to a name", [](Sales &s) { return endingOf(s.updateMotorista(4, kCadastroSoNome)); },
         "PATCH", "/api/pesagem/motoristas/4", "",
         R"({"nome":"Joao","cpf":"","telefone":"","placa_veiculo_padrao":""})"},
        {"deactivate a driver", [](Sales &s) { return endingOf(s.softDeleteMotorista(4)); }, "DELETE",
         "/api/pesagem/motoristas/4", "", ""},
    };
    // The same answer suits the whole table because it holds a ticket, a driver and an `items`
    // list side by side, so ticket, driver and list readers each find their part.
    expectRequests(cases, [](const RecordedRequest &) { return FakeReply::json(kTicketAnswer); });
}

TEST_F(PesagemTicketsTest, TicketAnswersAreReadIntoTheTicketRecord) {
    answerAll(FakeReply::json(kTicketAnswer));
    // The weighings lie beside the ticket object, not inside it, so the reader has to join the
    // two. The last captured weight comes from the `pesagens` entry, 18000, although
    // `peso_anterior` is 0.
    const auto nested = runTask(ds.fetchPesagemTicket(7));
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(nested->ticketId(), 7);
    EXPECT_EQ(nested->codigoTicket(), "TK-7");
    EXPECT_EQ(nested->pesoUltimaCaptura(), 18000);

    answerAll(FakeReply::json(QJsonObject{{"id", 8}, {"status", "FINALIZADO"}, {"pesagens", QJsonArray{}}}));
    // Without a `ticket` field the answer itself is read as the ticket, which gives id 8, and the
    // status FINALIZADO makes it count as closed.
    const auto flat = runTask(ds.finalizarPesagemTicket(2, 8));
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(flat->ticketId(), 8);
    EXPECT_TRUE(flat->encerrado());

    // An answer whose ticket is no object is no ticket.
    answerAll(FakeReply::json(QJsonObject{{"ticket", "7"}}));
    // A `ticket` field of the wrong type does not fall back to the outer object; that fallback is
    // for answers without the field.
    EXPECT_FALSE(runTask(ds.fetchPesagemTicket(7)).has_value());
}

TEST_F(PesagemTicketsTest, OnlyTheStatusesOfEachMemberCount) {
    // Shared by three rows that differ only in the reply, so the status and the body are what
    // decide their endings.
    auto midia = [](Sales &s) {
        return endingOf(s.registrarMidiaPesagemTicket({.etapaOperacao = "X", .operadorId = 1, .ticketId = 7}));
    };
    // Success is narrower than any 2xx and differs by member. Creating a ticket, capturing,
    // unloading, recording media and creating a driver accept 201; finishing, cancelling, changing
    // a header and changing a driver end with none on the same status, even with a readable body.
    // Media needs no body at all, since an empty 200 is enough. A common 2xx check for these
    // members would break several rows.
    const QList<EndingCase> cases = {
        {"media recorded with 201", FakeReply::json(kTicketAnswer, 201), midia, Ending::answered()},
        {"media answered 202", FakeReply::json(kTicketAnswer, 202), midia, Ending::none()},
        {"media answered 200 without a body", FakeReply::empty(200), midia, Ending::answered()},
        {"a new ticket with 201", FakeReply::json(kTicketAnswer, 201),
         [](Sales &s) { return endingOf(s.createPesagemTicket({}, 1)); }, Ending::answered()},
        {"a capture with 201", FakeReply::json(kTicketAnswer, 201),
         [](Sales &s) { return endingOf(s.capturarPesagemTicket({.operadorId = 1, .ticketId = 7})); },
         Ending::answered()},
        {"an unload with 201", FakeReply::json(kTicketAnswer, 201),
         [](Sales &s) { return endingOf(s.confirmarDescargaPesagemTicket(descargaCompleta())); },
         Ending::answered()},
        {"finishing with 201", FakeReply::json(kTicketAnswer, 201),
         [](Sales &s) { return endingOf(s.finalizarPesagemTicket(1, 7)); }, Ending::none()},
        {"cancelling with 201", FakeReply::json(kTicketAnswer, 201),
         [](Sales &s) { return endingOf(s.cancelarPesagemTicket(std::nullopt, 1, 7)); }, Ending::none()},
        {"a header change with 201", FakeReply::json(kTicketAnswer, 201),
         [](Sales &s) { return endingOf(s.updatePesagemTicket({}, 7)); }, Ending::none()},
        {"a ticket as a list", FakeReply::json(QJsonArray{kTicketAnswer}),
         [](Sales &s) { return endingOf(s.fetchOpenPesagemTicket(1)); }, Ending::none()},
        {"a new driver with 201", FakeReply::json(kDriver, 201),
         [](Sales &s) { return endingOf(s.createMotorista(kCadastroSoNome)); }, Ending::answered()},
        {"a driver change with 201", FakeReply::json(kDriver, 201),
         [](Sales &s) { return endingOf(s.updateMotorista(4, kCadastroSoNome)); }, Ending::none()},
        {"a driver field that is no object", FakeReply::json(QJsonObject{{"motorista", "Joao"}}),
         [](Sales &s) { return endingOf(s.createMotorista(kCadastroSoNome)); }, Ending::none()},
        {"deactivating with 204", FakeReply::empty(204),
         [](Sales &s) { return endingOf(s.softDeleteMotorista(4)); }, Ending::none()},
    };
    expectEndings(cases);
}

TEST_F(PesagemTicketsTest, FailuresFollowEachMembersStyle) {
    // The two members that raise their failures, named here because several rows and reply shapes
    // use them.
    auto change = [](Sales &s) { return endingOf(s.updateMotorista(4, kCadastroSoNome)); };
    auto deactivate = [](Sales &s) { return endingOf(s.softDeleteMotorista(4)); };
    using J = QJsonObject;
    // Carries both texts, so the quiet members are shown to end with none even when the service
    // gives a reason.
    const J refusal{{"message", "Ticket encerrado"}, {"error", "E"}};
    // For driver changes the text is chosen in order: `message`, then `error`, then just the
    // status. {"message":"CPF em uso","error":"E"} gives "CPF em uso", and {"detail":"x"} with 400
    // gives failed(400). Listing and registering drivers follow the quiet style of the tickets, so
    // the split is by member and not by subject.
    const QList<EndingCase> cases = {
        // Ticket members never throw.
        {"open a ticket", FakeReply::json(refusal, 409), [](Sales &s) { return endingOf(s.createPesagemTicket({}, 1)); },
         Ending::none()},
        {"the open ticket: none", FakeReply::json(J{{"error", "not found"}}, 404),
         [](Sales &s) { return endingOf(s.fetchOpenPesagemTicket(1)); }, Ending::none()},
        {"capture", FakeReply::json(refusal, 409),
         [](Sales &s) { return endingOf(s.capturarPesagemTicket({.operadorId = 1, .ticketId = 7})); },
         Ending::none()},
        {"media", FakeReply::empty(500),
         [](Sales &s) { return endingOf(s.registrarMidiaPesagemTicket({.ticketId = 7})); }, Ending::none()},
        {"unload", FakeReply::json(refusal, 422),
         [](Sales &s) { return endingOf(s.confirmarDescargaPesagemTicket(descargaCompleta())); }, Ending::none()},
        {"drivers", FakeReply::json(refusal, 500), [](Sales &s) { return endingOf(s.fetchMotoristas()); },
         Ending::none()},
        {"register a driver", FakeReply::json(refusal, 400),
         [](Sales &s) { return endingOf(s.createMotorista(kCadastroSoNome)); }, Ending::none()},
        // The driver changes show the service's words.
        {"change: message before error", FakeReply::json(J{{"message", "CPF em uso"}, {"error", "E"}}, 409), change,
         Ending::thrown("CPF em uso")},
        {"change: error", FakeReply::json(J{{"error", "Nome obrigatorio"}}, 400), change,
         Ending::thrown("Nome obrigatorio")},
        {"change: neither", FakeReply::json(J{{"detail", "x"}}, 400), change, Ending::failed(400)},
        {"deactivate: error", FakeReply::json(J{{"error", "Motorista em uso"}}, 409), deactivate,
         Ending::thrown("Motorista em uso")},
        {"deactivate: a body that is no object", FakeReply::text("Internal error", 500), deactivate,
         Ending::failed(500)},
    };
    expectEndings(cases);

    // Comes after the table, whose rows need a service that answers.
    service.stop();
    EXPECT_EQ(endingOf(ds.fetchPesagemTicket(7)), Ending::none());
    EXPECT_EQ(endingOf(ds.finalizarPesagemTicket(1, 7)), Ending::none());
    EXPECT_EQ(endingOf(ds.fetchMotoristas()), Ending::none());
    // Status 0 means that no HTTP answer arrived. The three quiet members above hide even that and
    // end with none.
    EXPECT_EQ(endingOf(ds.softDeleteMotorista(4)), Ending::failed(0));
}

TEST_F(PesagemTicketsTest, DriverChangesAskForTheTypedCodeAndADeclineSendsNothingWhileTheWeighingNeverAsks) {
    auto prompt = std::make_shared<DecliningPesagemPrompt>();
    // Installed before the first call, so the confirmation gate meets a person who refuses.
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
    answerAll(FakeReply::json(kTicketAnswer));

    // The driver changes pass the cancellation on.
    EXPECT_EQ(endingOf(ds.updateMotorista(4, kCadastroCheio)), Ending::failed(0));
    EXPECT_EQ(endingOf(ds.softDeleteMotorista(4)), Ending::failed(0));
    EXPECT_EQ(prompt->asked, 2);
    // A good answer was staged for any request, so an empty list proves that the refusal stopped
    // both changes before they were sent.
    EXPECT_TRUE(service.requests().isEmpty());

    // The ticket's header is the weighing's own write: it goes without a code.
    EXPECT_EQ(endingOf(ds.updatePesagemTicket(kCabecalho, 7)), Ending::answered());
    // The count stays at 2 although this is a PUT like the driver change, so the HTTP method alone
    // does not decide whether a code is asked for.
    EXPECT_EQ(prompt->asked, 2);

    // The POSTs of the family are not edits: they never ask.
    EXPECT_EQ(endingOf(ds.createPesagemTicket(kCabecalho, 2)), Ending::answered());
    EXPECT_EQ(endingOf(ds.confirmarDescargaPesagemTicket(descargaCompleta())), Ending::answered());
    EXPECT_EQ(endingOf(ds.cancelarPesagemTicket("x", 2, 7)), Ending::answered());
    EXPECT_EQ(endingOf(ds.createMotorista(kCadastroCheio)), Ending::answered());
    // Had one of these calls asked, the prompt would have refused it; the unchanged count confirms
    // that their good endings came without a question.
    EXPECT_EQ(prompt->asked, 2);
}

TEST_F(PesagemTicketsTest, TheDriverListKeepsDriversWithAnIdAndAName) {
    // Of the seven entries two remain: id 4, whose name is trimmed to "Joao", and id "6", read
    // from text as 6. Id 0, a missing id, the id "x", a name made of spaces and a bare text are
    // each a reason to drop the entry.
    const QJsonArray items{QJsonObject{{"id", 4}, {"nome", " Joao "}, {"placa_veiculo_padrao", "ABC1D23"}},
                           QJsonObject{{"id", 0}, {"nome", "Zero"}},
                           QJsonObject{{"nome", "Sem id"}},
                           QJsonObject{{"id", "x"}, {"nome", "Palavra"}},
                           QJsonObject{{"id", 5}, {"nome", "   "}},
                           "texto",
                           QJsonObject{{"id", "6"}, {"nome", "Maria"}, {"cpf", qint64(98765432100)}}};
    answerAll(FakeReply::json(QJsonObject{{"items", items}}));
    const QList<MotoristaItem> drivers = runTask(ds.fetchMotoristas());
    // Fatal, because `at` below needs both entries to exist.
    ASSERT_EQ(drivers.size(), 2);
    EXPECT_EQ(drivers.at(0).id, 4);
    EXPECT_EQ(drivers.at(0).nome, "Joao");
    EXPECT_EQ(drivers.at(0).placaVeiculoPadrao, "ABC1D23");
    EXPECT_EQ(drivers.at(1).id, 6);
    // The number is too large for 32 bits, so it must pass through a wider type and come out as
    // plain digits, without an exponent.
    EXPECT_EQ(drivers.at(1).cpf, "98765432100");

    // A missing list and a null one both read as no drivers.
    for (const QJsonObject &body : {QJsonObject{}, QJsonObject{{"items", QJsonValue::Null}}}) {
        answerAll(FakeReply::json(body));
        EXPECT_TRUE(runTask(ds.fetchMotoristas()).isEmpty());
    }

    // A driver answer: its `motorista` field, or the answer itself.
    answerAll(FakeReply::json(QJsonObject{{"motorista", kDriver}, {"id", 99}}));
    // The nested driver wins over the fields around it: id 4 is read and not 99.
    EXPECT_EQ(runTask(ds.createMotorista(kCadastroSoNome))->id, 4);
    answerAll(FakeReply::json(QJsonObject{{"motorista", QJsonValue::Null}, {"id", 12}, {"nome", "Ana"}}));
    // A null `motorista` counts as absent, so the outer object is read as the driver. This differs
    // from a `motorista` that holds text, which gives no driver.
    const auto itself = runTask(ds.updateMotorista(12, kCadastroSoNome));
    ASSERT_TRUE(itself.has_value());
    EXPECT_EQ(itself->id, 12);
    EXPECT_EQ(itself->nome, "Ana");
}

TEST_F(PesagemTicketsTest, ACaptureCarriesTheCallersIdempotencyKey) {
    answerAll(FakeReply::json(kTicketAnswer));
    // The same capture is sent twice below to show that a repeated call keeps the caller's key, so
    // both requests can be recognised as one capture.
    const Sales::PesagemCaptura keyed{
        .operadorId = 2, .pesoAtual = 100, .ticketId = 7, .tipoCamera = "entrada_frontal", .idempotencyKey = "k-7"};
    ASSERT_TRUE(runTask(ds.capturarPesagemTicket(keyed)).has_value());
    ASSERT_TRUE(runTask(ds.capturarPesagemTicket(keyed)).has_value());
    // Without a key from the caller one is made up per call. The two captures are equal in
    // content, yet their keys must differ, or two separate weighings would look like a repeat.
    ASSERT_TRUE(runTask(ds.capturarPesagemTicket({.operadorId = 2, .ticketId = 7})).has_value());
    ASSERT_TRUE(runTask(ds.capturarPesagemTicket({.operadorId = 2, .ticketId = 7})).has_value());
    // A copy taken after four captures; the request sent later is therefore read from the service
    // again and not from this list.
    const QList<RecordedRequest> sent = service.requests();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent.at(0).header("Idempotency-Key"), "k-7");
    EXPECT_EQ(sent.at(1).header("Idempotency-Key"), "k-7");
    EXPECT_FALSE(sent.at(2).header("Idempotency-Key").isEmpty());
    EXPECT_NE(sent.at(2).header("Idempotency-Key"), sent.at(3).header("Idempotency-Key"));
    // Other writes of a ticket carry none.
    ASSERT_TRUE(runTask(ds.finalizarPesagemTicket(2, 7)).has_value());
    EXPECT_FALSE(service.requests().last().hasHeader("Idempotency-Key"));
}

// The outcome variant keeps apart what the plain capture reduces to no value: a definite refusal,
// and a case where the caller cannot know whether the weight was recorded.
TEST_F(PesagemTicketsTest, ACaptureTellsTheServicesRefusalFromNoAnswer) {
    using Tipo = Sales::PesagemCapturaDesfecho::Tipo;
    // One reply of the service with the outcome and the HTTP status the caller must see; the
    // status is 0 when no answer arrived.
    struct Case {
        const char *name;
        FakeReply reply;
        Tipo tipo;
        int status;
    };
    FakeReply dropped = FakeReply::json(kTicketAnswer);
    // The reply still holds a good ticket, so only the lost connection can explain the outcome
    // expected for it.
    dropped.dropConnection = true;
    // The division does not follow the status class: 409 and 422 are refusals, but 408 counts as
    // no answer along with 500, 503 and 504. A 200 whose ticket cannot be read is also no answer,
    // yet it keeps its status, so the status alone does not tell success.
    const QList<Case> cases = {
        {"a ticket with 201", FakeReply::json(kTicketAnswer, 201), Tipo::Aceita, 201},
        {"a weight not lower than before", FakeReply::json(QJsonObject{{"message", "Peso maior"}}, 409),
         Tipo::Recusada, 409},
        {"a ticket that is closed", FakeReply::json(QJsonObject{{"message", "Ticket encerrado"}}, 422), Tipo::Recusada,
         422},
        {"a server error", FakeReply::text("boom", 500), Tipo::SemResposta, 500},
        {"a request that timed out", FakeReply::empty(408), Tipo::SemResposta, 408},
        {"a gateway that timed out", FakeReply::empty(504), Tipo::SemResposta, 504},
        {"the service unavailable", FakeReply::empty(503), Tipo::SemResposta, 503},
        {"a success that holds no ticket", FakeReply::json(QJsonObject{{"ticket", "x"}}), Tipo::SemResposta, 200},
        {"the connection dropped", dropped, Tipo::SemResposta, 0},
    };
    // The same capture and key serve the whole table, which makes the reply the one thing that
    // changes between rows.
    const Sales::PesagemCaptura captura{
        .operadorId = 2, .pesoAtual = 15230, .ticketId = 7, .tipoCamera = "entrada_frontal", .idempotencyKey = "k-9"};
    for (const Case &c : cases) {
        // Adds the row's name to a failure inside the loop, which would otherwise point at the
        // same line for any row.
        SCOPED_TRACE(c.name);
        answerAll(c.reply);
        const Sales::PesagemCapturaDesfecho desfecho = runTask(ds.capturarPesagemTicketComDesfecho(captura));
        EXPECT_EQ(desfecho.tipo, c.tipo);
        EXPECT_EQ(desfecho.status, c.status);
        // A ticket is present exactly when the capture was accepted, so callers may rely on either
        // one to learn the other.
        EXPECT_EQ(desfecho.ticket.has_value(), c.tipo == Tipo::Aceita);
        // The key is sent whatever the outcome. With the dropped connection too the service has
        // recorded the request, so a lost answer does not mean that the request never arrived.
        EXPECT_EQ(service.requests().last().header("Idempotency-Key"), "k-9");
        EXPECT_EQ(service.requests().last().path, "/api/pesagem/tickets/7/pesagem");
    }
    // Nothing listening at all is no answer either.
    service.stop();
    // Here the request cannot reach the service at all, yet the caller gets the same outcome as
    // when an answer is lost on the way.
    EXPECT_EQ(runTask(ds.capturarPesagemTicketComDesfecho(captura)).tipo, Tipo::SemResposta);
}
