/*
 * Checks how a product's row decides the way it is sold, and what follows for the labels, the
 * total and the body of the sale. Rows are parsed from JSON, ProdutoRecuperadoMedida derives the
 * mode from them, and a sale line joins the product with quantity, weight and price. Expected
 * bodies are compared as text, so key order and number format count too.
 */
#include "presentation/features/produtos_recuperados/state/produto_recuperado_medida.h"

#include "core/http/http_body.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Goes through fromJson(), so that absent fields get the same defaults as in a real row; "{}" is a
// product with nothing set.
ProdutoRecuperado produto(const char *row) {
    return ProdutoRecuperado::fromJson(QJsonDocument::fromJson(QByteArray(row)).object());
}

// The values are set by position. Quantity, weight and price are all doubles, so swapping two
// would still compile.
RecuperadoVendaLinha linha(const ProdutoRecuperado &p, double quantidade, double peso, double preco) {
    return RecuperadoVendaLinha{u"linha-1"_s, p, quantidade, peso, preco};
}

// Writes the pairs in the order the payload gives them. A QJsonObject would sort its keys and hide
// a change of order.
QByteArray payloadText(const RecuperadoVendaLinha &l) {
    QByteArray out("{");
    for (const auto &[key, value] : recuperadoVendaPayload(l)) {
        // The text starts with the brace, so a size above 1 means a pair is already there and a
        // comma is due.
        if (out.size() > 1) {
            out += ',';
        }
        out += '"' + key.toUtf8() + "\":" + encodeJsonCompact(value);
    }
    return out + '}';
}

}  // namespace

// Each sale mode: what the stock label, the total and the sale's item say.
TEST(ProdutoRecuperadoMedida, SaleModesGiveLabelTotalAndPayload) {
    // Resale goes by measure when the row has a unit, otherwise by piece. For the rest, the row's
    // own unit comes first: KG with an origin of UN is still sold by measure. With no unit, the
    // origin decides: PC is counted, while KG is weighed, by the standard weight if it is above 0
    // and by average weight if it is 0.
    struct Case {
        const char *row;
        RecuperadoModoVenda modo;
        double quantidade, peso, preco;
        const char *label;
        double total;
        const char *payload;
    } cases[] = {
        {R"({"id": 1, "tipo_estoque": "REVENDA", "unidade_medida": "L"})", RecuperadoModoVenda::revendaPorMedida, 2.5,
         2.5, 4, "2,500 L (estoque revenda)", 10,
         R"({"produto_recuperado_id":1,"quantidade":2.5,"peso_origem":2.5,"valor":4,"unitPrice":4})"},
        {R"({"id": 2, "tipo_estoque": "revenda"})", RecuperadoModoVenda::revendaPorUnidade, 3, 3, 5,
         "3 un. (estoque revenda)", 15,
         R"({"produto_recuperado_id":2,"quantidade":3,"peso_origem":3,"valor":5,"unitPrice":5})"},
        {R"({"id": 3, "unidade_medida": "KG", "material_origem_unidade": "UN"})",
         RecuperadoModoVenda::reciclavelPorMedida, 2.5, 2.5, 2, "2,500 kg", 5,
         R"({"produto_recuperado_id":3,"quantidade":2.5,"peso_origem":2.5,"valor":2,"unitPrice":2})"},
        // Recycled oil measured in litres: the litres it takes, never "kg".
        {R"({"id": 7, "unidade_medida": "L", "material_origem_unidade": "L"})",
         RecuperadoModoVenda::reciclavelPorMedida, 2.5, 2.5, 2.2, "2,500 L", 5.5,
         R"({"produto_recuperado_id":7,"quantidade":2.5,"peso_origem":2.5,"valor":2.2,"unitPrice":2.2})"},
        {R"({"id": 4, "material_origem_unidade": "PC"})", RecuperadoModoVenda::pecasContadas, 2.5, 2.5, 2,
         "2,500 peça(s)", 5,
         R"({"produto_recuperado_id":4,"quantidade":2.5,"peso_origem":2.5,"valor":2,"unitPrice":2})"},
        {R"({"id": 5, "material_origem_unidade": "KG", "peso_padrao": 1.5})", RecuperadoModoVenda::pecasPesoPadrao, 2,
         3, 7, "3,000 kg", 14,
         R"({"produto_recuperado_id":5,"quantidade":2,"peso_origem":3,"valor":7,"unitPrice":7})"},
        {R"({"id": 6, "material_origem_unidade": "kg", "peso_padrao": 0})", RecuperadoModoVenda::pecasPesoMedio, 2,
         0.5, 0, "0,500 kg", 0,
         R"({"produto_recuperado_id":6,"quantidade":2,"peso_origem":0.5,"valor":0,"unitPrice":0})"},
    };
    for (const Case &c : cases) {
        const ProdutoRecuperado p = produto(c.row);
        const RecuperadoVendaLinha l = linha(p, c.quantidade, c.peso, c.preco);
        EXPECT_EQ(ProdutoRecuperadoMedida(p).modoVenda(), c.modo) << c.row;
        EXPECT_EQ(recuperadoLabelAbateEstoque(l), QString::fromUtf8(c.label)) << c.row;
        // The total is quantity times price and leaves the weight out: two pieces at 7 weighing 3
        // kg make 14, not 21.
        EXPECT_DOUBLE_EQ(l.total(), c.total) << c.row;
        EXPECT_EQ(payloadText(l), QByteArray(c.payload)) << c.row;
    }
    // A whole count is written without decimals, "2", where 2.5 pieces above become "2,500".
    EXPECT_EQ(recuperadoLabelAbateEstoque(linha(produto(R"({"material_origem_unidade": "UN"})"), 2, 2, 1)),
              u"2 peça(s)"_s);
}

TEST(ProdutoRecuperadoMedida, LabelsByUnitAndStockKind) {
    // Here "litro" must be shown as L. With neither unit nor stock kind the price is per piece,
    // while the unit label is "un.", the same as for resale.
    struct Case {
        const char *row;
        const char *preco;
        const char *unidade;
    } cases[] = {
        {R"({"unidade_medida": "kg"})", "Preço por kg", "kg"},
        {R"({"unidade_medida": "litro"})", "Preço por litro", "L"},
        {R"({"tipo_estoque": "REVENDA"})", "Preço por unidade", "un."},
        {R"({})", "Preço por peça", "un."},
    };
    for (const Case &c : cases) {
        const ProdutoRecuperadoMedida m(produto(c.row));
        EXPECT_EQ(m.rotuloPrecoUnitario(), QString::fromUtf8(c.preco)) << c.row;
        EXPECT_EQ(m.rotuloUnidadeVenda(), QString::fromUtf8(c.unidade)) << c.row;
    }
    // An origin with no unit is held by weight; resale never asks the origin.
    EXPECT_TRUE(ProdutoRecuperadoMedida(produto("{}")).vendaUnidadeOrigemPorPeso());
    // Were the origin read here, UN would make the count answer true.
    const ProdutoRecuperadoMedida revenda(produto(R"({"tipo_estoque": "REVENDA", "material_origem_unidade": "UN"})"));
    EXPECT_FALSE(revenda.vendaUnidadeOrigemPorContagem());
    EXPECT_FALSE(revenda.vendaUnidadeOrigemPorPeso());
}
