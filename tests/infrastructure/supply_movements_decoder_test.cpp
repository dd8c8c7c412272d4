// The stock movements read straight from the answer's bytes against the same
// bytes decoded into a JSON document and read field by field with the
// QJsonObject readers: every field of every row must agree.
#include "async_helpers.h"

#include "core/utils/json_values.h"
#include "infrastructure/sales/supply_movements_decoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::runTask;

namespace {

// Movements as the service may send them: numbers as texts and texts as
// numbers, missing keys and nulls, names beyond ASCII and with escapes, ids
// past 64 bits, dates in several forms, nested values, repeated keys and
// entries that are not objects.
const char *const kTrickyRows[] = {
    R"({"id": 1, "item_id": 5, "variacao_id": null, "tipo": "SAIDA", "quantidade": 2.5, "origem": "CONSUMO",
        "usuario_login": "ana", "observacao": "", "data_movimentacao": "2025-05-10 10:05:00", "item_nome": "Luva"})",
    R"({"id": "  42 ", "item_id": "5", "variacao_id": "7", "tipo": "saida", "quantidade": "3,5",
        "data_movimentacao": "2025-05-10T10:05:00.123Z"})",
    R"({"id": 9223372036854775807, "item_id": 9223372036854775808, "variacao_id": 12345678901234567890,
        "codigo_funcionario": -0, "quantidade": 1e2, "tipo": "SAIDA"})",
    R"({"id": 4.5, "item_id": 12.0, "codigo_funcionario": "12a", "quantidade": "10.004", "tipo": null})",
    R"({"funcionario_nome": "  José Ângelo da Conceição — ÇÃ ", "usuario_login": " joão ", "item_nome": "Bota 🥾",
        "variacao_descricao": "Nº 42", "observacao": "linha\nnova \"aspas\" \u00e9 \\ /", "tipo": "SAIDA"})",
    R"({"funcionario_nome": "", "usuario_login": "   ", "item_nome": null, "variacao_descricao": null})",
    R"({"funcionario_nome": 12, "usuario_login": true, "observacao": false, "item_nome": 3.25})",
    R"({"matricula_ponto": " 0042 ", "funcionario_matricula": "X", "cracha": "Y"})",
    R"({"matricula_ponto": null, "funcionario_matricula": "", "cracha": "Y"})",
    R"({"matricula_ponto": null, "funcionario_matricula": null, "cracha": 77})",
    R"({"data_movimentacao": 1715335500, "tipo": "SAIDA"})",
    R"({"data_movimentacao": 1715335500123.7, "origem": "EPI_FUNCIONARIO"})",
    R"({"data_movimentacao": "10/05/2025 10:05", "origem": "AJUSTE"})",
    R"({"data_movimentacao": "2025-05-10", "origem": ""})",
    R"({"data_movimentacao": "2025-05-10T10:05:00-03:00", "origem": null})",
    R"({"data_movimentacao": null, "origem": 5})",
    R"({"data_movimentacao": {"dia": 1}, "observacao": ["a", 1, null], "quantidade": {"v": 1.50}})",
    R"({"tipo": "ENTRADA", "tipo": "SAIDA", "quantidade": 1, "quantidade": "2"})",
    R"({"epi_anterior_devolvido": true, "outro": {"aninhado": [1, 2, {"x": "y"}]}, "id": 8})",
    R"({})",
};

// Joins the entries into one JSON list with a comma, a line break and two spaces between them, so
// the decoder also has to step over white space: "5" and "null" become "[5,", a new line and "
// null]". Entries are not checked, and a malformed one makes the whole body malformed.
QByteArray answerOf(const QList<QByteArray> &entries) {
    QByteArray body = "[";
    for (qsizetype at = 0; at < entries.size(); ++at) {
        body += (at ? ",\n  " : "") + entries.at(at);
    }
    return body + "]";
}

// Returns the entries in a fixed order, which the tests rely on when they match rows by position.
QList<QByteArray> trickyEntries() {
    QList<QByteArray> entries;
    for (const char *row : kTrickyRows) {
        entries.append(QByteArray(row));
    }
    // Entries that are not objects keep their place as empty rows.
    entries.append("5");
    entries.append("null");
    entries.append("[1, 2]");
    entries.append("\"SAIDA\"");
    return entries;
}

// Every field of the row against today's readers of the same map.
void expectRowReadsAs(const SupplyMovementRow &row, const QJsonObject &o, const std::string &where) {
    // A missing key reads as an undefined value, so these helpers cover absent, null and typed
    // values alike. For an entry that was no object the map is empty, and the row must then agree
    // with the readers' result for undefined in every field.
    const auto text = [&](const char *key) { return jsonTextForm(o.value(QLatin1String(key))); };
    const auto present = [&](const char *key) { return jsonIsPresent(o.value(QLatin1String(key))); };
    const auto id = [&](const char *key) { return jsonIdFromText(o.value(QLatin1String(key))); };
    EXPECT_EQ(row.id, id("id")) << where;
    EXPECT_EQ(row.itemId, id("item_id")) << where;
    EXPECT_EQ(row.variacaoId, id("variacao_id")) << where;
    EXPECT_EQ(row.codigoFuncionario, id("codigo_funcionario")) << where;
    EXPECT_EQ(row.tipo, text("tipo")) << where;
    // The text form alone loses the JSON type, so the row has to remember whether tipo was really
    // sent as a string.
    EXPECT_EQ(row.tipoTexto, o.value(QLatin1String("tipo")).isString()) << where;
    EXPECT_EQ(row.quantidade, text("quantidade")) << where;
    // QString treats null and empty text as equal, so comparing texts cannot tell an absent value
    // from an empty one. The separate presence flags carry that difference.
    EXPECT_EQ(row.quantidadePresente, present("quantidade")) << where;
    EXPECT_EQ(row.origem, text("origem")) << where;
    EXPECT_EQ(row.usuarioLogin, text("usuario_login")) << where;
    EXPECT_EQ(row.usuarioLoginPresente, present("usuario_login")) << where;
    EXPECT_EQ(row.observacao, text("observacao")) << where;
    EXPECT_EQ(row.itemNome, text("item_nome")) << where;
    EXPECT_EQ(row.itemNomePresente, present("item_nome")) << where;
    EXPECT_EQ(row.variacaoDescricao, text("variacao_descricao")) << where;
    EXPECT_EQ(row.variacaoDescricaoPresente, present("variacao_descricao")) << where;
    EXPECT_EQ(row.funcionarioNome, text("funcionario_nome")) << where;
    EXPECT_EQ(row.dataMovimentacao, text("data_movimentacao")) << where;
    // Here the original JSON value must come back with its type: 1715335500 stays a number,
    // although dataMovimentacao holds its text form.
    EXPECT_EQ(row.dataMovimentacaoValor(), o.value(QLatin1String("data_movimentacao"))) << where;
    QString cracha;
    // The first present key in this order wins, and its text is trimmed: " 0042 " under
    // matricula_ponto gives "0042", and X and Y are ignored. The search stops there even if
    // trimming leaves nothing.
    for (const char *key : {"matricula_ponto", "funcionario_matricula", "cracha"}) {
        if (present(key)) {
            cracha = text(key).trimmed();
            break;
        }
    }
    EXPECT_EQ(row.cracha, cracha) << where;
    // The whole map must survive, including keys without a field of their own, such as outro with
    // its nested list.
    EXPECT_EQ(row.objeto(), o) << where;
}

}  // namespace

// Each entry is checked twice, once decoded from the bytes and once built from the parsed map, so
// both ways of making a row are held to the same expectations.
TEST(SupplyMovementsDecoderTest, EveryFieldReadsAsTheDocumentReadersReadIt) {
    const QByteArray bytes = answerOf(trickyEntries());
    const QJsonArray document = QJsonDocument::fromJson(bytes).array();
    // QJsonDocument gives an empty array for malformed text. Without this check a typo in a sample
    // row would show up further down as a decoder failure.
    ASSERT_EQ(document.size(), trickyEntries().size()) << "the fixture must be valid JSON";

    const std::optional<QList<SupplyMovementRow>> decoded = decodeSupplyMovements(bytes);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), document.size());
    for (qsizetype at = 0; at < document.size(); ++at) {
        // toObject gives an empty map for 5, null, the nested list and the bare text, which is
        // what their rows are expected to hold.
        const QJsonObject object = document.at(at).toObject();
        const std::string where = "entry " + std::to_string(at);
        expectRowReadsAs(decoded->at(at), object, where);
        // The map form holds to the same readers.
        expectRowReadsAs(supplyMovementRowOf(object), object, where + " (map)");
    }
}

// A long answer is read in slices on several threads: every row keeps its
// place, its fields and its own text, whatever falls at a slice's edge.
TEST(SupplyMovementsDecoderTest, ALongAnswerReadsAsTheDocumentReadersReadIt) {
    const QList<QByteArray> tricky = trickyEntries();
    QList<QByteArray> entries;
    // The 24 sample entries repeat in turn, so entry 24 equals entry 0. Their differing lengths
    // make the slice edges fall at varied places in the text.
    for (qsizetype at = 0; at < 10'000; ++at) {
        entries.append(tricky.at(at % tricky.size()));
    }
    const QByteArray bytes = answerOf(entries);
    const QJsonArray document = QJsonDocument::fromJson(bytes).array();
    ASSERT_EQ(document.size(), entries.size());
    const std::optional<QList<SupplyMovementRow>> decoded = decodeSupplyMovements(bytes);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), document.size());
    for (qsizetype at = 0; at < document.size(); ++at) {
        expectRowReadsAs(decoded->at(at), document.at(at).toObject(), "entry " + std::to_string(at));
    }
    // A separator before the closing bracket, or a broken entry deep in the
    // answer, refuses the whole answer.
    QByteArray trailing = bytes;
    // Puts a comma just before the closing bracket, so the body ends in ",]". The copy detaches on
    // this change and bytes stays intact for the next one.
    trailing.insert(trailing.size() - 1, ",");
    EXPECT_FALSE(decodeSupplyMovements(trailing).has_value());
    QByteArray broken = bytes;
    // The eight characters replaced are the pair and the brace that closes its object, which
    // leaves an id without a value. The last match is in entry 9978 of 10,000, so nearly all rows
    // before it are valid and must still be given up.
    broken.replace(broken.lastIndexOf("\"id\": 8"), 8, "\"id\": }");
    EXPECT_FALSE(decodeSupplyMovements(broken).has_value());
}

TEST(SupplyMovementsDecoderTest, RefusesWhatIsNotAJsonList) {
    // Refusal covers more than broken text. A map, a number and a string that holds "[]" are valid
    // JSON but no list, and a list followed by more text or with a trailing comma is refused too.
    const QList<QByteArray> refused = {
        "",          "   ",        "{\"data\": []}", "5",          "\"[]\"", "[1, 2",
        "[{\"id\": 1}] x", "[{\"id\": }]", "<html>",   "[{\"id\": 1},]",
    };
    for (const QByteArray &bytes : refused) {
        EXPECT_FALSE(decodeSupplyMovements(bytes).has_value()) << bytes.toStdString();
    }
    // An empty list is an answer, not a refusal: the optional holds a value and that value has no
    // rows. White space inside and around the brackets is accepted.
    const std::optional<QList<SupplyMovementRow>> empty = decodeSupplyMovements(" [ ]\n");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

// The background form must match the direct one in both outcomes: the same rows for a good body
// and no value for a refused one.
TEST(SupplyMovementsDecoderTest, BackgroundDecodingGivesTheSameRows) {
    const QByteArray bytes = answerOf(trickyEntries());
    const auto direct = decodeSupplyMovements(bytes);
    auto task = decodeSupplyMovementsInBackground(bytes);
    const auto background = runTask(std::move(task));
    // Both optionals are dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(direct && background);
    ASSERT_EQ(background->size(), direct->size());
    for (qsizetype at = 0; at < direct->size(); ++at) {
        // Compares each row's own JSON text as well as a decoded field, so a row must keep its
        // text after it has been handed over from the background task.
        EXPECT_EQ(background->at(at).json(), direct->at(at).json());
        EXPECT_EQ(background->at(at).itemNome, direct->at(at).itemNome);
    }
    // "{}" is valid JSON but not a list, and the refusal has to come through the task as an empty
    // optional.
    auto refusing = decodeSupplyMovementsInBackground("{}");
    EXPECT_FALSE(runTask(std::move(refusing)).has_value());
}
