/*
 * Checks how loosely typed JSON becomes weighing tickets and drivers, and how a ticket's status
 * picks its label and camera. A JSON literal goes through parsed() into a fromJson, and the
 * record's accessors are compared with the expected values. Ticket reading can fail and gives an
 * optional, so the tests assert it before looking inside; driver reading gives a plain value with
 * defaults. The camera tests feed the same status in as text and as a ticket, so both routes must
 * agree. No state is shared between tests.
 */
#include "domain/entities/motorista_item.h"
#include "domain/entities/pesagem_camera_operacional.h"
#include "domain/entities/pesagem_ticket_operacional.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Parsed from text, so numbers keep the form the service wrote them in.
QJsonObject parsed(const char *json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

TEST(PesagemTicketOperacionalTest, TicketFieldsAtTheTopLevel) {
    // With no "ticket" key the root object is itself the ticket. The values mix types on purpose:
    // a trailer plate sent as the number 17 must come out as text, and a null client must not turn
    // into client 0.
    const auto record = PesagemTicketOperacional::fromJson(parsed(
        R"({"id": 7, "codigo_ticket": "TK-7", "status": "PRIMEIRA_PESAGEM", "placa_veiculo": "ABC1D23",
            "placa_carreta": 17, "motorista_id": 4, "cliente_id": null, "pesagens": []})"));
    // ASSERT rather than EXPECT: the lines below dereference the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->ticketId(), 7);
    EXPECT_EQ(record->codigoTicket(), "TK-7");
    EXPECT_EQ(record->status(), "PRIMEIRA_PESAGEM");
    EXPECT_EQ(record->placaVeiculo(), "ABC1D23");
    EXPECT_EQ(record->placaCarreta(), "17");
    // An absent name reads as empty text, while an absent or null id reads as nullopt; callers
    // have to test the two differently.
    EXPECT_EQ(record->motoristaNome(), "");
    EXPECT_EQ(record->motoristaId(), 4);
    EXPECT_EQ(record->clienteId(), std::nullopt);
    EXPECT_FALSE(record->ultimaPesagem().has_value());
    // With no weighings the last weight is 0.0, so only ultimaPesagem() tells "never weighed" from
    // a weight of zero.
    EXPECT_EQ(record->pesoUltimaCaptura(), 0.0);
    EXPECT_FALSE(record->encerrado());
    EXPECT_FALSE(record->aguardandoConfirmarDescarga());
}

TEST(PesagemTicketOperacionalTest, NestedTicketWithListsAndWeightsAtTheTopLevel) {
    // The wrapped form: ticket fields come from the nested object, but lists and weights come from
    // the level around it. The nested "pesagens" with id 99 is there to show up if the wrong level
    // is read.
    const auto record = PesagemTicketOperacional::fromJson(parsed(
        R"({"ticket": {"id": 7, "status": "CONFIRMAR_DESCARGA", "pesagens": [{"id": 99}]},
            "pesagens": [5, {"id": 2, "peso_atual": 18000}, {"id": 3, "peso_atual": "15230,5"}],
            "descargas": {"not": "a list"}, "eventos": [{"tipo_evento": "X"}],
            "peso_anterior": 18000, "ultima_diferenca": "2769.5"})"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->ticketId(), 7);
    EXPECT_TRUE(record->aguardandoConfirmarDescarga());
    ASSERT_EQ(record->pesagens.size(), 2);  // the number is dropped; the nested list is not read
    ASSERT_TRUE(record->ultimaPesagem().has_value());
    // "Last" is the last entry in list order, here id 3; its weight, the text "15230,5", is what
    // pesoUltimaCaptura() gives below.
    EXPECT_EQ(PesagemTicketOperacional::asInt(record->ultimaPesagem()->value("id")), 3);
    EXPECT_DOUBLE_EQ(record->pesoUltimaCaptura(), 15230.5);
    EXPECT_DOUBLE_EQ(record->pesoAnterior, 18000);
    EXPECT_DOUBLE_EQ(record->ultimaDiferenca, 2769.5);
    // A list field holding an object reads as an empty list and does not reject the whole record.
    EXPECT_TRUE(record->descargas.isEmpty());
    EXPECT_EQ(record->eventos.size(), 1);
    EXPECT_TRUE(record->midias.isEmpty());
    // The weights sit beside the ticket object and are not merged into it.
    EXPECT_FALSE(record->ticket.contains("peso_anterior"));
}

TEST(PesagemTicketOperacionalTest, ATicketFieldThatIsNoObjectIsNoTicket) {
    // Once "ticket" is present with a wrong type, the root is not tried instead: the id 3 beside
    // it does not rescue the record.
    EXPECT_FALSE(PesagemTicketOperacional::fromJson(parsed(R"({"ticket": [1], "id": 3})")).has_value());
    EXPECT_FALSE(PesagemTicketOperacional::fromJson(parsed(R"({"ticket": "7"})")).has_value());
    // Null counts as absent, so the root is taken as the ticket and gives id 3.
    const auto nullTicket = PesagemTicketOperacional::fromJson(parsed(R"({"ticket": null, "id": 3})"));
    ASSERT_TRUE(nullTicket.has_value());
    EXPECT_EQ(nullTicket->ticketId(), 3);
    // An empty object is still a ticket, with id 0 and an empty status; having a value does not
    // prove that the service sent a ticket.
    const auto empty = PesagemTicketOperacional::fromJson({});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->ticketId(), 0);
    EXPECT_EQ(empty->status(), "");
}

TEST(PesagemTicketOperacionalTest, StatusIsComparedExactly) {
    struct Case {
        const char *status;
        bool encerrado;
        bool confirmar;
    };
    // Two statuses close a ticket and one asks for the unloading to be confirmed. Neither case nor
    // spaces are normalised, so " FINALIZADO" with its leading space leaves the ticket open.
    const Case cases[] = {
        {"FINALIZADO", true, false},        {"CANCELADO", true, false}, {"finalizado", false, false},
        {" FINALIZADO", false, false},      {"CONFIRMAR_DESCARGA", false, true},
        {"confirmar_descarga", false, false}, {"DESCARREGANDO", false, false},
    };
    for (const Case &c : cases) {
        const auto record = PesagemTicketOperacional::fromJson(QJsonObject{{"status", c.status}});
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->encerrado(), c.encerrado) << c.status;
        EXPECT_EQ(record->aguardandoConfirmarDescarga(), c.confirmar) << c.status;
    }
}

TEST(PesagemTicketOperacionalTest, ValueConversions) {
    const QJsonObject values = parsed(R"({"int": 12, "text": " 12 ", "half": 12.5, "word": "x",
                                          "zero": 0, "negative": -4, "textZero": "0", "bool": true})");
    EXPECT_EQ(PesagemTicketOperacional::asInt(values.value("int")), 12);
    EXPECT_EQ(PesagemTicketOperacional::asInt(values.value("text")), 12);
    // A fraction is refused, not cut down: 12.5 gives 0, not 12.
    EXPECT_EQ(PesagemTicketOperacional::asInt(values.value("half")), 0);
    EXPECT_EQ(PesagemTicketOperacional::asInt(values.value("word")), 0);
    EXPECT_EQ(PesagemTicketOperacional::asInt(values.value("bool")), 0);
    EXPECT_EQ(PesagemTicketOperacional::asInt(values.value("missing")), 0);

    EXPECT_EQ(PesagemTicketOperacional::asIntOrNull(values.value("int")), 12);
    // asIntOrNull gives a value only above zero, so 0, -4 and "0" are dropped just like text that
    // is no number. That suits ids, not quantities where zero has a meaning.
    for (const char *key : {"zero", "negative", "textZero", "word", "missing"}) {
        EXPECT_EQ(PesagemTicketOperacional::asIntOrNull(values.value(key)), std::nullopt) << key;
    }
    // A ticket whose id is a real with a fraction counts as absent; the JSON
    // reader keeps 12.0 as the whole number 12.
    EXPECT_EQ(PesagemTicketOperacional::fromJson(parsed(R"({"id": 12.5})"))->ticketId(), 0);
    EXPECT_EQ(PesagemTicketOperacional::fromJson(parsed(R"({"id": 12.0})"))->ticketId(), 12);
    EXPECT_EQ(PesagemTicketOperacional::fromJson(parsed(R"({"id": "12"})"))->ticketId(), 12);

    struct Weight {
        QJsonValue value;
        double expected;
    };
    // A comma or a point alone serves as the decimal mark. Thousands separators are not
    // understood: "1.234,5" holds both marks and gives 0.0, the same as unreadable text, null or a
    // boolean.
    const Weight weights[] = {
        {QJsonValue(1234.5), 1234.5}, {QJsonValue("1234,5"), 1234.5}, {QJsonValue("12.5"), 12.5},
        {QJsonValue("1.234,5"), 0.0}, {QJsonValue("abc"), 0.0},      {QJsonValue(), 0.0},
        {QJsonValue(true), 0.0},
    };
    for (const Weight &w : weights) {
        // The message names only the text cases, since toString() on a QJsonValue gives an empty
        // string for other types.
        EXPECT_DOUBLE_EQ(PesagemTicketOperacional::asDouble(w.value), w.expected) << w.value.toString().toStdString();
    }
}

TEST(MotoristaItemTest, ReadsEveryValueThroughItsTextForm) {
    // The cpf is a bare number larger than a 32-bit integer holds, so its text must keep all
    // eleven digits with no exponent. The name is trimmed, the phone is not.
    const MotoristaItem driver = MotoristaItem::fromJson(
        parsed(R"({"id": "12", "nome": "  Joao Silva ", "cpf": 12345678901, "telefone": " (11) 9999 ",
                   "placa_veiculo_padrao": null})"));
    EXPECT_EQ(driver.id, 12);
    EXPECT_EQ(driver.nome, "Joao Silva");
    EXPECT_EQ(driver.cpf, "12345678901");
    EXPECT_EQ(driver.telefone, " (11) 9999 ");  // as given
    EXPECT_EQ(driver.placaVeiculoPadrao, std::nullopt);

    // Driver ids follow the ticket rule: a word, null, an absent key or the fraction 3.5 all give
    // 0.
    for (const char *json : {R"({"id": "doze"})", R"({})", R"({"id": null})", R"({"id": 3.5})"}) {
        EXPECT_EQ(MotoristaItem::fromJson(parsed(json)).id, 0) << json;
    }
    const MotoristaItem blank = MotoristaItem::fromJson(parsed(R"({"id": 5, "nome": "   "})"));
    // A name of spaces trims down to empty text, while an absent cpf stays nullopt.
    EXPECT_EQ(blank.nome, "");
    EXPECT_EQ(blank.cpf, std::nullopt);
}

TEST(PesagemCameraOperacionalTest, EachStatusShowsItsLabelAndHighlightsTheCameraOfItsStep) {
    struct Step {
        const char *status;
        const char *label;
        PesagemCameraOperacional camera;
    };
    const Step steps[] = {
        {"AGUARDANDO_ENTRADA", "Aguardando entrada", PesagemCameraOperacional::entradaFrontal},
        {"PRIMEIRA_PESAGEM", "Primeira pesagem", PesagemCameraOperacional::entradaFrontal},
        {"DESCARREGANDO", "Descarregando", PesagemCameraOperacional::saidaTraseira},
        {"AGUARDANDO_RETORNO", "Aguardando retorno", PesagemCameraOperacional::saidaTraseira},
        {"CONFIRMAR_DESCARGA", "Confirmar descarga", PesagemCameraOperacional::lateralPatio},
        {"FINALIZADO", "Finalizado", PesagemCameraOperacional::ocrPlaca},
        {"CANCELADO", "Cancelado", PesagemCameraOperacional::ocrPlaca},
        // Compared exactly: another case or unknown text shows itself on the plate camera.
        {"finalizado", "finalizado", PesagemCameraOperacional::ocrPlaca},
        {"EM_PATIO", "EM_PATIO", PesagemCameraOperacional::ocrPlaca},
        {"", "", PesagemCameraOperacional::ocrPlaca},
    };
    for (const Step &step : steps) {
        const QString status = QString::fromUtf8(step.status);
        EXPECT_EQ(pesagemStatusLabel(status), QString::fromUtf8(step.label)) << step.status;
        EXPECT_EQ(pesagemCameraDaEtapa(status), step.camera) << step.status;
        // The same status wrapped in a ticket must choose the same camera as the bare text.
        const auto ticket = PesagemTicketOperacional::fromJson(QJsonObject{{"id", 7}, {"status", status}});
        ASSERT_TRUE(ticket);
        EXPECT_EQ(pesagemCameraDaEtapa(&*ticket), step.camera) << step.status;
    }
    // The cast selects the overload that takes a ticket pointer. No ticket shows a dash and the
    // front entrance camera, unlike an empty status, which shows empty text and the plate camera.
    EXPECT_EQ(pesagemStatusLabel(static_cast<const PesagemTicketOperacional *>(nullptr)), QStringLiteral("—"));
    EXPECT_EQ(pesagemCameraDaEtapa(static_cast<const PesagemTicketOperacional *>(nullptr)),
              PesagemCameraOperacional::entradaFrontal);
}

TEST(PesagemCameraOperacionalTest, CamerasCarryTheirServiceCodesLabelsAndStepCaptionsInOrder) {
    const char *codes[] = {"entrada_frontal", "saida_traseira", "lateral_patio", "ocr_placa"};
    const char *labels[] = {"Entrada frontal", "Saida / traseira", "Lateral / patio", "OCR / placa"};
    const char *captions[] = {"ENTRADA / PRIMEIRA PESAGEM", "RETORNO / SAIDA", "CONFERENCIA DESCARGA",
                              "VALIDACAO PLACA"};
    // The three arrays run parallel to kPesagemCameras, so a camera's position, code, label and
    // caption have to move together if the order changes.
    for (int i = 0; i < 4; ++i) {
        const PesagemCameraOperacional camera = kPesagemCameras[static_cast<size_t>(i)];
        EXPECT_EQ(pesagemCameraIndex(camera), i);
        EXPECT_EQ(pesagemCameraCodigo(camera), QString::fromUtf8(codes[i]));
        EXPECT_EQ(pesagemCameraLabel(camera), QString::fromUtf8(labels[i]));
        EXPECT_EQ(pesagemCameraLegendaEtapa(camera), QString::fromUtf8(captions[i]));
    }
}
