/*
 * Feeds small JSON texts through the fromJson readers of a product, a sale and its items, and
 * compares the resulting fields with expected values. The json helper turns a literal into an
 * object, so a case names just the keys it is about and the other fields show their defaults. The
 * product tests cover unit and stock kinds, strict reading of numbers and flags, and which
 * spelling of a key wins. The sale reader returns an optional, because a malformed item list
 * rejects the whole sale. The last test fills a line by hand and checks its total without any
 * JSON.
 */
#include "domain/entities/recuperado_venda.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// A text that does not parse gives a null document, whose object() is empty. A slip in a literal
// therefore shows up as a record full of defaults, not as a parse error.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

}  // namespace

// Units and stock kinds are matched after trimming and without regard to case, and several words
// stand for one unit: " kilo " and "quilo" are both by kg, "Lt" and "litros" both by litre. A unit
// such as "M" is neither.
TEST(RecuperadoVendaRecords, ProductUnitsAndStockKinds) {
    struct Case {
        const char *row;
        bool porKg;
        bool porLitro;
        bool revenda;
    } cases[] = {
        {R"({"unidade_medida": " kilo "})", true, false, false},
        {R"({"unidadeMedida": "quilo"})", true, false, false},
        {R"({"unidade_medida": "Lt"})", false, true, false},
        {R"({"unidade_medida": "litros"})", false, true, false},
        {R"({"unidade_medida": "M"})", false, false, false},
        {R"({"tipo_estoque": " revenda "})", false, false, true},
        {R"({})", false, false, false},
    };
    for (const Case &c : cases) {
        const ProdutoRecuperado p = ProdutoRecuperado::fromJson(json(c.row));
        EXPECT_EQ(p.isPorKg(), c.porKg) << c.row;
        EXPECT_EQ(p.isPorLitro(), c.porLitro) << c.row;
        // The expected value is derived from the two flags, so a product is of continuous measure
        // exactly when it is sold by kg or by litre.
        EXPECT_EQ(p.isPorMedidaContinua(), c.porKg || c.porLitro) << c.row;
        EXPECT_EQ(p.isRevenda(), c.revenda) << c.row;
    }
    // An empty object still gives a usable product: counted in units, recyclable stock, active and
    // with no customer required.
    const ProdutoRecuperado bare = ProdutoRecuperado::fromJson({});
    EXPECT_EQ(bare.unidadeMedida, u"UN"_s);
    EXPECT_EQ(bare.tipoEstoque, u"RECICLAVEL"_s);
    EXPECT_EQ(bare.id, 0);
    EXPECT_TRUE(bare.ativo);
    EXPECT_FALSE(bare.exigirCliente);
}

// Flags leave their default only on a clear word. ativo turns off on false or the text "false" in
// any case, so 0 and "0" leave it on; exigirCliente turns on with true or the text "true", so 1
// leaves it off.
TEST(RecuperadoVendaRecords, ProductFieldsReadStrictly) {
    struct Case {
        const char *row;
        // Optional, because no origin and an origin of 0 are different results: the text "0" reads
        // as no origin, while the number 0 is kept as 0.
        std::optional<qint64> origem;
        bool ativo;
        bool exigir;
        qint64 id;
    } cases[] = {
        {R"({"material_origem_id": "0"})", std::nullopt, true, false, 0},
        {R"({"material_origem_id": "abc"})", std::nullopt, true, false, 0},
        {R"({"material_origem_id": 0})", 0, true, false, 0},
        {R"({"materialOrigemId": "12"})", 12, true, false, 0},
        {R"({"ativo": 0})", std::nullopt, true, false, 0},
        {R"({"ativo": "0"})", std::nullopt, true, false, 0},
        {R"({"ativo": false})", std::nullopt, false, false, 0},
        {R"({"ativo": "FALSE"})", std::nullopt, false, false, 0},
        {R"({"exigir_cliente": 1})", std::nullopt, true, false, 0},
        {R"({"exigir_cliente": "TRUE"})", std::nullopt, true, true, 0},
        {R"({"exigir_cliente": null, "exigirCliente": true})", std::nullopt, true, true, 0},
        // Qt's JSON reader keeps 5.0 as the integer 5; a fraction or a text
        // that is not an integer reads 0.
        {R"({"id": 5.5})", std::nullopt, true, false, 0},
        {R"({"id": "5.0"})", std::nullopt, true, false, 0},
        {R"({"id": "7"})", std::nullopt, true, false, 7},
        {R"({"id": 9})", std::nullopt, true, false, 9},
    };
    for (const Case &c : cases) {
        const ProdutoRecuperado p = ProdutoRecuperado::fromJson(json(c.row));
        EXPECT_EQ(p.materialOrigemId, c.origem) << c.row;
        EXPECT_EQ(p.ativo, c.ativo) << c.row;
        EXPECT_EQ(p.exigirCliente, c.exigir) << c.row;
        EXPECT_EQ(p.id, c.id) << c.row;
    }
    // Mixes readable and unreadable values in one row, and puts null under a first key to show
    // that the next spelling of the name and of the image address is then used.
    const ProdutoRecuperado prices = ProdutoRecuperado::fromJson(
        json(R"({"preco_sugerido": "12,5", "precoCompra": "3.25", "peso_padrao": 1.5, "estoque_proprio": "x",
                 "nome": null, "name": "Roda", "imagem_thumb_url": null, "imagem_content_url": "http://a/b"})"));
    // A decimal comma is not accepted. The optional price stays empty, so a caller can tell an
    // unreadable price from a price of 0.
    EXPECT_EQ(prices.precoSugerido, std::nullopt);
    EXPECT_EQ(prices.precoCompra, 3.25);
    EXPECT_EQ(prices.pesoPadrao, 1.5);
    // Unlike the suggested price, an unreadable stock reads 0.
    EXPECT_EQ(prices.estoqueProprio, 0);
    EXPECT_EQ(prices.nome, u"Roda"_s);
    EXPECT_EQ(prices.imagemUrl, u"http://a/b"_s);
}

TEST(RecuperadoVendaRecords, ProductKeysOfOneFieldFollowTheirPreference) {
    // The object's members come sorted ("imagemUrl" before "imagem_url",
    // "precoSugerido" before "preco_sugerido"): the preferred key wins
    // whatever the order, when it is present and not null, even unreadable.
    const ProdutoRecuperado p = ProdutoRecuperado::fromJson(json(R"({
        "imageUrl": "http://a/7", "imagemUrl": "http://a/6", "imagem_url": "http://a/5",
        "imagemContentUrl": "http://a/4", "imagem_content_url": null,
        "precoSugerido": 5, "preco_sugerido": "abc",
        "pesoPadrao": 2.5, "peso_padrao": null,
        "materialOrigemId": 3, "material_origem_id": "12",
        "unidadeMedida": "KG", "unidade_medida": null,
        "tipoEstoque": "REVENDA", "tipo_estoque": "RECICLAVEL",
        "name": "Roda", "nome": "",
        "descricao": 12.5, "codigo": 7,
        "exigirCliente": "true", "exigir_cliente": false})"));
    // The null under imagem_content_url passes the choice on to imagemContentUrl, which still
    // comes before the three other image keys.
    EXPECT_EQ(p.imagemUrl, u"http://a/4"_s);
    // preco_sugerido is present, so its unreadable "abc" decides the result and the readable 5
    // under precoSugerido is not used as a fallback.
    EXPECT_EQ(p.precoSugerido, std::nullopt);
    EXPECT_EQ(p.pesoPadrao, 2.5);
    // Both keys are readable here, 12 and 3, so this checks the preference itself and not a
    // fallback.
    EXPECT_EQ(p.materialOrigemId, 12);
    EXPECT_EQ(p.unidadeMedida, u"KG"_s);
    EXPECT_EQ(p.tipoEstoque, u"RECICLAVEL"_s);
    EXPECT_EQ(p.nome, u""_s) << "a blank text is present";
    // Numbers under text keys are turned into their text, 12.5 into "12.5" and 7 into "7", instead
    // of being dropped.
    EXPECT_EQ(p.descricao, u"12.5"_s);
    EXPECT_EQ(p.codigo, u"7"_s);
    EXPECT_FALSE(p.exigirCliente) << "the preferred key says false";

    // The two spellings of this flag are not equal. A JSON true under exigirCliente wins even
    // against false under exigir_cliente, while the text "true" there counts only if
    // exigir_cliente is absent or null. Other words, such as "sim", read false.
    const struct {
        const char *row;
        bool exigir;
    } flags[] = {
        {R"({"exigirCliente": true, "exigir_cliente": false})", true},
        {R"({"exigirCliente": "TRUE"})", true},
        {R"({"exigirCliente": "true", "exigir_cliente": null})", true},
        {R"({"exigir_cliente": "sim"})", false},
    };
    for (const auto &c : flags) {
        EXPECT_EQ(ProdutoRecuperado::fromJson(json(c.row)).exigirCliente, c.exigir) << c.row;
    }
}

TEST(RecuperadoVendaRecords, SaleAndItemsReadStrictly) {
    const std::optional<RecuperadoVenda> sale = RecuperadoVenda::fromJson(json(R"({
        "id": 31, "nome_cliente": "Ana", "total": "12.5", "usuario_login": "joao", "criado_em": "2025-03-04T13:05:00Z",
        "cancelada": "true", "cliente_id": 4,
        "itens": [{"produto_nome": "Roda", "quantidade": "12,5", "unidade_medida": "KG", "peso_origem": 2.5,
                   "material_origem_nome": "Ferro", "preco_unitario": "3", "valor_total": 7.5}, {}]})"));
    // Must stop the test on failure, since the lines below dereference the optional.
    ASSERT_TRUE(sale.has_value());
    EXPECT_EQ(sale->id, 31);
    EXPECT_EQ(sale->nomeCliente, u"Ana"_s);
    EXPECT_EQ(sale->total, 12.5);
    EXPECT_EQ(sale->usuarioLogin, u"joao"_s);
    // The sale's flag takes a JSON true only. The text "true" reads false here, although the
    // product's flags accept it.
    EXPECT_FALSE(sale->cancelada);
    // Asserted before the at() calls, which need an index inside the list.
    ASSERT_EQ(sale->itens.size(), 2);
    const RecuperadoVendaItem &item = sale->itens.at(0);
    EXPECT_EQ(item.produtoNome, u"Roda"_s);
    EXPECT_EQ(item.quantidade, 0);  // "12,5" is not a number
    EXPECT_EQ(item.pesoOrigem, 2.5);
    EXPECT_EQ(item.materialOrigemNome, u"Ferro"_s);
    EXPECT_EQ(item.precoUnitario, 3);
    EXPECT_EQ(item.valorTotal, 7.5);
    // An empty object in the list is kept as an item with default values, so the items keep their
    // count and positions.
    EXPECT_EQ(sale->itens.at(1), RecuperadoVendaItem{});

    EXPECT_EQ(RecuperadoVenda::fromJson(json(R"({"id": 5.5})")).value().id, 0);
    EXPECT_EQ(RecuperadoVenda::fromJson(json(R"({"id": "5.0"})")).value().id, 0);
    EXPECT_EQ(RecuperadoVenda::fromJson(json(R"({"id": "31"})")).value().id, 31);
    EXPECT_TRUE(RecuperadoVenda::fromJson(json(R"({"cancelada": true})")).value().cancelada);
    EXPECT_FALSE(RecuperadoVenda::fromJson(json(R"({"cancelada": 1})")).value().cancelada);
    EXPECT_EQ(RecuperadoVenda::fromJson(json(R"({})")).value().nomeCliente, u"—"_s);
    // A null list means no items, but an object in place of the list, or an element that is not an
    // object, makes the whole sale unreadable. The caller gets no sale instead of one with lines
    // silently missing.
    EXPECT_FALSE(RecuperadoVenda::fromJson(json(R"({"itens": {"a": 1}})")).has_value());
    EXPECT_FALSE(RecuperadoVenda::fromJson(json(R"({"itens": [1]})")).has_value());
    EXPECT_TRUE(RecuperadoVenda::fromJson(json(R"({"itens": null})")).value().itens.isEmpty());
}

// One line is evaluated twice with only the unit changed, so the difference in the total comes
// from the choice between weight and quantity. By litre it is 2.5 x 4 = 10 and the quantity 3 is
// ignored; by unit it is 3 x 4 = 12 and the weight is ignored.
TEST(RecuperadoVendaRecords, LineTotalFollowsTheContinuousMeasure) {
    RecuperadoVendaLinha linha;
    linha.quantidade = 3;
    linha.pesoOrigem = 2.5;
    linha.precoUnitario = 4;
    linha.produto.unidadeMedida = u"L"_s;
    EXPECT_DOUBLE_EQ(linha.total(), 10);  // litres count the measure, as kg do
    linha.produto.unidadeMedida = u"UN"_s;
    EXPECT_DOUBLE_EQ(linha.total(), 12);
}
