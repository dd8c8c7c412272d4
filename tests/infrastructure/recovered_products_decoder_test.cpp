// The recovered products catalogue read straight from the answer's bytes
// against the same bytes decoded into a JSON document, each row's picture
// keys completed on the map and the map read by ProdutoRecuperado::fromJson:
// every field of every product must agree.
#include "async_helpers.h"

#include "core/config/service_endpoints.h"
#include "core/utils/json_values.h"
#include "domain/entities/recuperado_venda.h"
#include "infrastructure/sales/recovered_products_decoder.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Sales = SalesLocalDataSource;

const RecoveredProductPictureCredentials kCredentials{QStringLiteral("1005"), QStringLiteral("MACHINE-1")};

// Products as the service may send them: every alias of every field, numbers
// as texts and texts as numbers, nulls and missing keys, ids in every form and
// past 64 bits, flags in their accepted forms, names beyond ASCII and with
// escapes, nested values, repeated keys, and pictures in every shape.
const char *const kTrickyProducts[] = {
    R"({"id": 1, "nome": "Pia inox", "codigo": "001", "descricao": "Peça boa", "material_origem_id": 4,
        "material_origem_nome": "Inox", "material_origem_unidade": "KG", "unidade_medida": "UN", "preco_sugerido": 150,
        "preco_compra": 80.5, "peso_padrao": 12.25, "tipo_estoque": "REVENDA", "estoque_proprio": 3,
        "exigir_cliente": true, "ativo": true, "imagem_url": "/api/produtos-recuperados/imagens/content/1"})",
    R"({"id": 2, "name": "Porta", "materialOrigemId": "9", "materialOrigemNome": "Ferro", "materialOrigemUnidade": "kg",
        "unidadeMedida": "KG", "precoSugerido": "12.5", "precoCompra": " 3.25 ", "pesoPadrao": "1e1",
        "tipoEstoque": "reciclavel", "estoqueProprio": "7", "exigirCliente": "TRUE", "imagemUrl": "https://cdn.example/p.jpg?thumb=0"})",
    R"({"id": 3, "nome": null, "name": "Nome em inglês", "material_origem_id": null, "materialOrigemId": 11,
        "unidade_medida": null, "unidadeMedida": "L", "preco_sugerido": null, "precoSugerido": 9,
        "tipo_estoque": null, "estoque_proprio": null, "estoqueProprio": 2.5, "exigir_cliente": null, "exigirCliente": true})",
    R"({"id": 4, "nome": "", "name": "ignorado", "unidade_medida": "", "tipo_estoque": "  ", "codigo": "", "descricao": null})",
    R"({"id": "42", "preco_sugerido": "3,5", "preco_compra": "abc", "peso_padrao": "", "estoque_proprio": "  8.75  "})",
    R"({"id": 5.0, "material_origem_id": 5.5, "preco_sugerido": 1e308, "preco_compra": 1e-320, "peso_padrao": -0.0})",
    R"({"id": 5.5, "material_origem_id": "0", "estoque_proprio": "1e999"})",
    R"({"id": "5.0", "material_origem_id": -2, "materialOrigemId": 3})",
    R"({"id": " 7", "material_origem_id": "abc", "precoSugerido": "nan"})",
    R"({"id": "7 ", "material_origem_id": 1e20, "preco_sugerido": "inf"})",
    R"({"id": 9223372036854775807, "material_origem_id": 9223372036854775808, "preco_sugerido": 12345678901234567890})",
    R"({"id": 9223372036854775808, "material_origem_id": "9223372036854775807"})",
    R"({"id": 12345678901234567890, "material_origem_id": true})",
    R"({"id": -9223372036854775809, "material_origem_id": "-5", "estoque_proprio": -1e2})",
    R"({"id": "9223372036854775808", "material_origem_id": " 12 "})",
    R"({"id": 1e2, "nome": 12, "codigo": 3.25, "descricao": true, "unidade_medida": 1e21, "tipo_estoque": false})",
    R"({"id": null, "nome": 0.1, "codigo": -0, "descricao": 123456789012345678, "material_origem_nome": 2.0})",
    R"({"id": true, "exigir_cliente": "True", "ativo": "FALSE"})",
    R"({"id": -3, "exigir_cliente": 1, "exigirCliente": "1", "ativo": 0})",
    R"({"id": 0, "exigir_cliente": "sim", "exigirCliente": true, "ativo": null})",
    R"({"exigir_cliente": false, "exigirCliente": "true", "ativo": "false "})",
    R"({"exigir_cliente": "true ", "ativo": "no"})",
    R"({"ativo": false, "ativo": true, "nome": "A", "nome": "B", "id": 1, "id": "2"})",
    R"({"nome": "Pia de aço inox — Nº 42 🛠", "descricao": "linha\nnova \"aspas\" \u00e9 \\ / \ud83d\ude00",
        "material_origem_nome": "Latão", "n\u006fme": "chave escapada"})",
    R"({"nome": {"b": 1, "a": [1, 2.50, null]}, "descricao": [1, "x", null, {"y": false}], "codigo": {},
        "preco_sugerido": {"v": 1}, "estoque_proprio": [3], "material_origem_id": [4], "unidade_medida": []})",
    R"({"outro": {"aninhado": [1, 2, {"x": "y"}], "t": true, "n": null}, "lista": [], "id": 8,
        "observacao": "Não lida", "imagem": "/nada.jpg"})",
    R"({"imagem_content_url": "/api/produtos-recuperados/imagens/content/4",
        "imagemThumbUrl": "/api/produtos-recuperados/imagens/content/4/thumb"})",
    R"({"imagem_content_url": "data:image/png;base64,iVBORw0KGgo="})",
    R"({"imagemContentUrl": "https://cdn.example/p.jpg?thumb=0&w=2"})",
    R"({"imagem_thumb_url": "/api/produtos-recuperados/imagens/content/6/t",
        "imagem_content_url": "/api/produtos-recuperados/imagens/content/6"})",
    R"({"imagem_thumb_url": "   ", "imagem_content_url": "  "})",
    R"({"imagem_thumb_url": "   ", "imagemThumbUrl": "/api/produtos-recuperados/imagens/content/7/t"})",
    R"({"imagem_thumb_url": null, "imagemThumbUrl": "", "imagemContentUrl": "/uploads/x.jpg"})",
    R"({"imagem_url": "", "imagemUrl": "/api/produtos-recuperados/imagens/content/8", "imageUrl": "/outra.jpg"})",
    R"({"imageUrl": "https://cdn.example/so-image-url.jpg"})",
    R"({"imagem_url": 7, "imagemThumbUrl": 8})",
    R"({"imagem_url": "fotos/relativa.jpg", "imagem_thumb_url": "ftp://host/a.jpg"})",
    R"({"imagem_url": "http://[quebrado/x.jpg"})",
    R"({"imagem_content_url": {"u": "/x"}, "imagem_thumb_url": ["/y"]})",
    R"({"imagem_content_url": "/api/produtos-recuperados/imagens/content/9?machine_id=OUTRA&codigo=77&thumb=0"})",
    R"({"imagem_url": "https://outro.example/api/produtos-recuperados/imagens/content/10"})",
    R"({"imagem_thumb_url": false, "imagem_content_url": null, "imagem_url": null})",
    R"({})",
};

QByteArray catalogueAnswerOf(const QList<QByteArray> &entries) {
    QByteArray body = "[";
    for (qsizetype at = 0; at < entries.size(); ++at) {
        body += (at ? ",\n  " : "") + entries.at(at);
    }
    return body + "]";
}

QList<QByteArray> trickyProductEntries() {
    QList<QByteArray> entries;
    for (const char *row : kTrickyProducts) {
        entries.append(QByteArray(row));
    }
    // Entries that are not products: dropped.
    for (const char *other : {"5", "null", "[1, {\"id\": 2}]", "\"Pia\"", "true"}) {
        entries.insert(entries.size() / 2, QByteArray(other));
    }
    return entries;
}

// The reference: a row's picture keys completed on the map (the catalogue's
// reading before the decoder), with the data source's own helpers.
QJsonObject completedRow(QJsonObject row) {
    const QString content = Sales::normalizeApiMediaUrl(
        jsonFirstOf(row, {"imagem_content_url", "imagemContentUrl", "imagem_url", "imagemUrl"}));
    const QString thumb = Sales::normalizeApiMediaUrl(jsonFirstOf(row, {"imagem_thumb_url", "imagemThumbUrl"}));
    if (!content.isEmpty()) {
        row.insert(QStringLiteral("imagem_content_url"), Sales::appendAuthQueryToRecuperadoImageUrl(
                                                             content, kCredentials.codigoCliente, kCredentials.machineId));
    }
    if (!thumb.isEmpty()) {
        row.insert(QStringLiteral("imagem_thumb_url"),
                   Sales::appendAuthQueryToRecuperadoImageUrl(thumb, kCredentials.codigoCliente, kCredentials.machineId));
    } else {
        const QString current = Sales::stringValue(row.value(QLatin1String("imagem_content_url")));
        const QString flagged = current.isEmpty() ? QString() : recoveredProductThumbAddress(current);
        if (!flagged.isEmpty()) {
            row.insert(QStringLiteral("imagem_thumb_url"), flagged);
        }
    }
    row.insert(QStringLiteral("imagem_url"),
               Sales::stringValue(jsonFirstOf(row, {"imagem_thumb_url", "imagem_content_url", "imagem_url"})));
    return row;
}

// The products the document reader gives for the bytes; none when the bytes
// are not a JSON list (the HTTP client reads them trimmed).
std::optional<QList<ProdutoRecuperado>> referenceProducts(const QByteArray &bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    QList<ProdutoRecuperado> products;
    for (const QJsonValue &entry : document.array()) {
        if (entry.isObject()) {
            products.append(ProdutoRecuperado::fromJson(completedRow(entry.toObject())));
        }
    }
    return products;
}

void expectSameProduct(const ProdutoRecuperado &got, const ProdutoRecuperado &want, const std::string &where) {
    const auto text = [](const std::optional<QString> &value) {
        return value ? "\"" + value->toStdString() + "\"" : std::string("none");
    };
    EXPECT_EQ(got.id, want.id) << where;
    EXPECT_EQ(got.nome, want.nome) << where;
    EXPECT_EQ(got.codigo, want.codigo) << where << ": " << text(got.codigo) << " vs " << text(want.codigo);
    EXPECT_EQ(got.descricao, want.descricao) << where << ": " << text(got.descricao) << " vs " << text(want.descricao);
    EXPECT_EQ(got.materialOrigemId, want.materialOrigemId) << where;
    EXPECT_EQ(got.materialOrigemNome, want.materialOrigemNome) << where;
    EXPECT_EQ(got.materialOrigemUnidade, want.materialOrigemUnidade) << where;
    EXPECT_EQ(got.unidadeMedida, want.unidadeMedida) << where;
    EXPECT_EQ(got.precoSugerido, want.precoSugerido) << where;
    EXPECT_EQ(got.precoCompra, want.precoCompra) << where;
    EXPECT_EQ(got.pesoPadrao, want.pesoPadrao) << where;
    EXPECT_EQ(got.tipoEstoque, want.tipoEstoque) << where;
    EXPECT_EQ(got.estoqueProprio, want.estoqueProprio) << where;
    EXPECT_EQ(got.exigirCliente, want.exigirCliente) << where;
    EXPECT_EQ(got.ativo, want.ativo) << where;
    EXPECT_EQ(got.imagemUrl, want.imagemUrl) << where << ": " << text(got.imagemUrl) << " vs " << text(want.imagemUrl);
    EXPECT_TRUE(got == want) << where;
}

// How an answer is read: by the parser alone (the fast path), or through the
// document reader when the parser refuses it.
enum class Path { parser, either };

void expectSameProducts(const QByteArray &bytes, Path path = Path::parser) {
    const std::optional<QList<ProdutoRecuperado>> want = referenceProducts(bytes);
    const std::optional<QList<ProdutoRecuperado>> got = decodeRecoveredProducts(bytes, kCredentials);
    ASSERT_EQ(got.has_value(), want.has_value()) << bytes.left(200).toStdString();
    if (want && path == Path::parser) {
        EXPECT_EQ(decodeRecoveredProductsByParser(bytes, kCredentials), got)
            << "the parser alone reads it: " << bytes.left(200).toStdString();
    }
    if (!want) {
        return;
    }
    ASSERT_EQ(got->size(), want->size());
    for (qsizetype at = 0; at < want->size(); ++at) {
        expectSameProduct(got->at(at), want->at(at), "product " + std::to_string(at));
    }
}

}  // namespace

TEST(RecoveredProductsDecoderTest, EveryFieldReadsAsTheDocumentReaderReadsIt) {
    const QList<QByteArray> entries = trickyProductEntries();
    const QByteArray bytes = catalogueAnswerOf(entries);
    ASSERT_EQ(QJsonDocument::fromJson(bytes).array().size(), entries.size()) << "the fixture must be valid JSON";
    const std::optional<QList<ProdutoRecuperado>> decoded = decodeRecoveredProducts(bytes, kCredentials);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), std::size(kTrickyProducts)) << "the entries that are not objects are dropped";
    expectSameProducts(bytes);

    // A few results read plainly, so that the reference itself is held to them.
    EXPECT_EQ(decoded->at(0).imagemUrl,
              computeApiBaseUrlFrom() +
                  "/api/produtos-recuperados/imagens/content/1?machine_id=MACHINE-1&codigo=1005&thumb=1");
    EXPECT_EQ(decoded->at(5).id, 5) << "5.0 is kept as the whole number 5";
    EXPECT_EQ(decoded->at(6).id, 0);
    EXPECT_EQ(decoded->at(7).id, 0);
    EXPECT_EQ(decoded->at(22).nome, "B") << "of a repeated key the last one stands";
}

// A long answer is read in slices on several threads: every product keeps its
// place and its fields, whatever falls at a slice's edge.
TEST(RecoveredProductsDecoderTest, ALongAnswerReadsAsTheDocumentReaderReadsIt) {
    const QList<QByteArray> tricky = trickyProductEntries();
    QList<QByteArray> entries;
    for (qsizetype at = 0; at < 9'000; ++at) {
        entries.append(tricky.at(at % tricky.size()));
    }
    const QByteArray bytes = catalogueAnswerOf(entries);
    ASSERT_EQ(QJsonDocument::fromJson(bytes).array().size(), entries.size());
    expectSameProducts(bytes);

    // A separator before the closing bracket, or a broken entry deep in the
    // answer (in a key no field reads, too), refuses the whole answer.
    QByteArray trailing = bytes;
    trailing.insert(trailing.size() - 1, ",");
    QByteArray broken = bytes;
    broken.replace(broken.lastIndexOf("\"id\": 8"), 7, "\"id\": }");
    QByteArray unread = bytes;
    unread.replace(unread.lastIndexOf("\"t\": true"), 9, "\"t\": tru");
    for (const QByteArray &refused : {trailing, broken, unread}) {
        EXPECT_FALSE(decodeRecoveredProducts(refused, kCredentials).has_value());
        EXPECT_FALSE(referenceProducts(refused).has_value());
    }
}

// A catalogue's addresses mostly differ by a number: every shape of address,
// numbers of every length and place among them, completed as the full work
// completes each one.
TEST(RecoveredProductsDecoderTest, PictureAddressesOfEveryShapeReadAsTheDocumentReaderReadsThem) {
    const QString base = computeApiBaseUrlFrom();
    const QList<std::pair<const char *, QString>> shapes = {
        {"imagem_url", "/api/produtos-recuperados/imagens/content/%1"},
        {"imagemUrl", " /api/produtos-recuperados/imagens/content/%1 "},
        {"imagemThumbUrl", "/api/produtos-recuperados/imagens/content/%1/thumb"},
        {"imagem_content_url", base + "/api/produtos-recuperados/imagens/content/%1"},
        {"imagem_thumb_url", base + "/api/produtos-recuperados/imagens/content/%1.jpg"},
        {"imageUrl", "/api/produtos-recuperados/imagens/content/%1"},
        {"imagemContentUrl", "/api/produtos-recuperados/imagens/conten%1"},
        {"imagem_url", "/api/produtos-recuperados/imagens/content/%1/../%1"},
        {"imagem_url", "/uploads/%1"},
        {"imagem_url", "/ação/foto %1"},
        {"imagem_url", "https://cdn.example/fotos/%1.jpg"},
        {"imagem_url", "https://cdn.example:8%1/x.jpg"},
        {"imagem_url", "https://10.0.0.%1/x.jpg"},
        {"imagem_url", "//cdn.example/%1.jpg"},
        {"imagem_url", "fotos/%1.jpg"},
        {"imagem_url", "/api/produtos-recuperados/imagens/content/%1?w=2"},
        {"imagem_url", "/api/produtos-recuperados/imagens/content/%1#topo"},
        {"imagem_url", "/api/produtos-recuperados/imagens/content/a%201/%1"},
        {"imagem_url", "data:image/png;base64,iVBORw0KGgo%1"},
        {"imagem_url", "http://[quebrado/%1"},
    };
    const QStringList numbers = {"1", "22", "007", "0", "123456789012345678901234", "9", "31", "1000"};
    QList<QByteArray> entries;
    for (int at = 0; at < 3'000; ++at) {
        const auto &[key, shape] = shapes.at(at % shapes.size());
        const QString number = at < shapes.size() * numbers.size() ? numbers.at(at / shapes.size()) : QString::number(at);
        entries.append(QJsonDocument(QJsonArray{QJsonObject{{"id", at}, {key, QString(shape).replace("%1", number)}}})
                           .toJson(QJsonDocument::Compact)
                           .mid(1)
                           .chopped(1));
    }
    expectSameProducts(catalogueAnswerOf(entries));
}

// What is not a JSON list gives none, as the document reader refuses it; an
// entry that is broken refuses the whole answer, one that is no object is
// dropped.
TEST(RecoveredProductsDecoderTest, ABrokenAnswerIsRefusedAsAWhole) {
    const QList<QByteArray> refused = {
        "",
        "   ",
        "{\"data\": []}",
        "5",
        "\"[]\"",
        "[1, 2",
        "[{\"id\": 1}] x",
        "[{\"id\": 1}][]",
        "[{\"id\": }]",
        "<html>",
        "[{\"id\": 1},]",
        "[{\"id\": 1,}]",
        "[{\"id\" 1}]",
        "[{\"nome\": \"a\" \"b\"}]",
        "[{\"outro\": tru}]",
        "[{\"outro\": [1, nul]}]",
        "[{\"outro\": {\"x\": 01}}]",
        "[{\"nome\": {\"x\": }}]",
        "[{\"preco_sugerido\": 1e999}]",
        "[{\"outro\": 1e999}]",
        "[{\"nome\": \"\xff\"}]",
        "[{\"id\": 1}, 2,, 3]",
        "[{\"id\": 1}, {]",
        R"([{"nome": "\u12"}])",
        R"([{"outro": "\u12"}])",
        R"([{"\u12": 1}])",
    };
    for (const QByteArray &bytes : refused) {
        EXPECT_FALSE(decodeRecoveredProducts(bytes, kCredentials).has_value()) << bytes.toStdString();
        expectSameProducts(bytes);
    }
    // What the document reader takes, taken alike: blanks around the list (the
    // HTTP client trims them), a byte order mark, entries that are no object,
    // escapes it does not know, halves of surrogate pairs and control
    // characters inside a text.
    const QList<QByteArray> taken = {
        " [ ]\n",
        "\t[5, null, \"x\"]\r\n",
        "\f[{\"id\": 3}]\v",
        "[]",
        "\xEF\xBB\xBF[{\"id\": 1}]",
        R"([{"nome": "a\x\'b", "codigo": "\ud800", "descricao": "\udc00x\ud800\u0041", "unidade_medida": "\U0041"}])",
        R"([{"n\x6fme": 1, "\q": {"\z": "\y"}, "outro": ["\w"], "tipo_estoque": "\ud83d"}])",
        "[{\"nome\": \"tab\there\", \"codigo\": \"a\x01b\"}]",
        "[\"\\x\", {\"id\": 2}]",
    };
    for (const QByteArray &bytes : taken) {
        const std::optional<QList<ProdutoRecuperado>> read = decodeRecoveredProducts(bytes, kCredentials);
        ASSERT_TRUE(read.has_value()) << bytes.toStdString();
        // Control characters inside a text are the parser's one refusal.
        expectSameProducts(bytes, bytes.contains('\t') || bytes.contains('\x01') ? Path::either : Path::parser);
    }
}

TEST(RecoveredProductsDecoderTest, BackgroundDecodingGivesTheSameProducts) {
    const QByteArray bytes = catalogueAnswerOf(trickyProductEntries());
    const auto direct = decodeRecoveredProducts(bytes, kCredentials);
    auto task = decodeRecoveredProductsInBackground(bytes, kCredentials);
    const auto background = runTask(std::move(task));
    ASSERT_TRUE(direct && background);
    EXPECT_EQ(*background, *direct);
    auto refusing = decodeRecoveredProductsInBackground("{}", kCredentials);
    EXPECT_FALSE(runTask(std::move(refusing)).has_value());
}
