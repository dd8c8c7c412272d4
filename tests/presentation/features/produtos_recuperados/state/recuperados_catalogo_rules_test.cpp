/*
 * Checks the catalogue's text rules and the rules that turn the typed product form into a request
 * body. The catalogue half feeds codes, units, prices and stock figures to free functions and
 * compares the display text. The form half fills a values struct with text as a user would type
 * it, then reads either the JSON body or the refusal message from the result. The last test parses
 * a stock entry and hands it to a key holder, which repeats its key for equal figures until it is
 * told that the service has answered.
 */
#include "presentation/features/produtos_recuperados/state/recuperado_produto_form_rules.h"
#include "presentation/features/produtos_recuperados/state/recuperados_catalogo_rules.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The preview adds one to the highest code that reads as a number and pads it to three digits: 7
// gives 008, and "A12" is passed over. Longer codes keep their length, as 1204 gives 1205. Without
// a positive number to build on, the preview is 001.
TEST(RecuperadosCatalogoRules, NextCodePreview) {
    EXPECT_EQ(previewProximoCodigoRecuperado({"001", "7", "A12"}), "008");
    EXPECT_EQ(previewProximoCodigoRecuperado({" 1204 ", ""}), "1205");
    EXPECT_EQ(previewProximoCodigoRecuperado({}), "001");
    EXPECT_EQ(previewProximoCodigoRecuperado({"-4", "0", "abc"}), "001");
}

TEST(RecuperadosCatalogoRules, UnitsPricesAndStatusLines) {
    // Outer spaces and letter case do not matter. A unit that is not recognised, such as "M",
    // falls back to "UN" just as a missing one does.
    const QList<QPair<std::optional<QString>, QString>> units = {
        {" quilo ", "KG"}, {"Kilo", "KG"}, {"LITROS", "L"}, {"lt", "L"}, {"M", "UN"}, {std::nullopt, "UN"}};
    for (const auto &[written, code] : units) {
        EXPECT_EQ(normalizarUnidadeRecuperado(written), code) << written.value_or("(none)").toStdString();
    }
    // The formatted price holds a non-breaking space after the currency sign, so it is swapped for
    // a plain one before the comparison.
    EXPECT_EQ(formatPrecoCatalogoRecuperado(7.5, true).replace(QChar(0xA0), ' '), "R$ 7,50/kg");
    // A price of zero reads the same as a missing one in the catalogue.
    EXPECT_EQ(formatPrecoCatalogoRecuperado(0, false), "Preço não definido");
    EXPECT_EQ(formatPrecoCatalogoRecuperado(std::nullopt, false), "Preço não definido");
    // Stock is shown as a whole number: 12.6 becomes 13, and 0.4 below becomes 0.
    EXPECT_EQ(statusCatalogoRecuperado({.revenda = true, .ativo = true, .estoqueProprio = 12.6}),
              "Revenda • Ativo • Est.: 13");
    EXPECT_EQ(statusCatalogoRecuperado({.revenda = true, .ativo = true, .estoqueProprio = 0.4}),
              "Revenda • Ativo • Est.: 0");
    EXPECT_EQ(statusCatalogoRecuperado({.materialOrigemNome = "Cobre", .ativo = false}), "Cobre • Inativo");
    // The size is not simply edge times scale: that would give 10 here and 240 on the next line,
    // where 48 and 192 are expected.
    EXPECT_EQ(thumbDecodePxRecuperado(10, 1), 48);
    EXPECT_EQ(thumbDecodePxRecuperado(120, 2), 192);
}

TEST(RecuperadoProdutoFormRules, ANewResaleKgProductSendsItsPricesAsReais) {
    RecuperadoProdutoFormValues values;
    values.nome = QStringLiteral("  Big bag  ");
    values.revenda = true;
    values.porUnidade = false;
    values.unidade = QStringLiteral("KG");
    values.precoCompra = QStringLiteral("3,5");
    values.precoVenda = QStringLiteral("9,90");
    const RecuperadoProdutoUpsert upsert = recuperadoProdutoUpsertBody(values);
    ASSERT_TRUE(upsert.ok()) << upsert.error.toStdString();
    // Comparing the whole object also catches surplus keys. A new product carries neither id nor
    // codigo, a blank initial stock is sent as 0, and a blank standard weight is sent as null.
    const QJsonObject expected{{"nome", "Big bag"},       {"descricao", ""},         {"tipo_estoque", "REVENDA"},
                               {"preco_compra", 3.5},     {"preco_sugerido", 9.9},   {"estoque_inicial", 0},
                               {"peso_padrao", QJsonValue::Null}, {"unidade_medida", "KG"},
                               {"exigir_cliente", false}, {"ativo", true}};
    EXPECT_EQ(upsert.body, expected) << QJsonDocument(upsert.body).toJson().toStdString();
}

TEST(RecuperadoProdutoFormRules, AnEditSendsItsTrimmedCodeAndIdAndRefusalsNameTheField) {
    RecuperadoProdutoFormValues edit;
    // The id is what makes this an edit. The body then carries id and codigo and leaves
    // estoque_inicial out.
    edit.id = 42;
    edit.codigo = QStringLiteral(" 015 ");
    edit.nome = QStringLiteral("Motor");
    edit.materialOrigemId = 12;
    edit.pesoPadrao = QStringLiteral("2,5");
    const RecuperadoProdutoUpsert sent = recuperadoProdutoUpsertBody(edit);
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(sent.body.value("id").toInteger(), 42);
    EXPECT_EQ(sent.body.value("codigo").toString(), "015");
    EXPECT_EQ(sent.body.value("material_origem_id").toInteger(), 12);
    EXPECT_EQ(sent.body.value("peso_padrao").toDouble(), 2.5);
    // A blank optional price is sent as an explicit null, whereas preco_compra is left out
    // altogether because this product is not for resale.
    EXPECT_TRUE(sent.body.value("preco_sugerido").isNull());
    EXPECT_FALSE(sent.body.contains("estoque_inicial"));
    EXPECT_FALSE(sent.body.contains("preco_compra"));

    struct Case {
        std::function<void(RecuperadoProdutoFormValues &)> change;
        QString error;
    };
    // Each change breaks one rule on an otherwise valid edit. The purchase price 0,001 is refused
    // for being finer than a centavo. The last case clears the id because the initial stock
    // belongs to new products, so its text would not be checked on an edit.
    const QList<Case> refusals = {
        {[](auto &v) { v.nome = "   "; }, "Nome é obrigatório."},
        {[](auto &v) { v.materialOrigemId.reset(); }, "Material origem é obrigatório para reciclável."},
        {[](auto &v) { v.revenda = true; v.precoCompra = ""; }, "Informe o preço de compra para revenda."},
        {[](auto &v) { v.revenda = true; v.precoCompra = "-1"; }, "Informe o preço de compra para revenda."},
        {[](auto &v) { v.revenda = true; v.precoCompra = "0,001"; }, "Informe o preço de compra para revenda."},
        // An optional figure typed but unreadable is an error, never a silent null.
        {[](auto &v) { v.precoVenda = "1e3"; }, "Valor inválido."},
        {[](auto &v) { v.pesoPadrao = "2,5 kg"; }, "Valor inválido."},
        {[](auto &v) { v.id.reset(); v.revenda = true; v.precoCompra = "1"; v.estoqueInicial = "abc"; },
         "Valor inválido."},
    };
    for (const Case &c : refusals) {
        // A fresh copy for each case keeps one change from leaking into the next.
        RecuperadoProdutoFormValues values = edit;
        c.change(values);
        EXPECT_EQ(recuperadoProdutoUpsertBody(values).error, c.error);
    }
    RecuperadoProdutoFormValues free = edit;
    free.revenda = true;
    free.precoCompra = "0";
    EXPECT_TRUE(recuperadoProdutoUpsertBody(free).ok()) << "a purchase price of 0 is accepted";
}

TEST(RecuperadoProdutoFormRules, StockEntryReadsAndKeepsOneKeyUntilAnswered) {
    const auto entry = lerEntradaEstoqueRecuperado("2,5", "0");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->quantidade, 2.5);
    EXPECT_EQ(entry->precoCompra(), 0.0);
    // The quantity must be above zero, while the price may be zero, as the entry above shows.
    EXPECT_FALSE(lerEntradaEstoqueRecuperado("0", "1"));
    EXPECT_FALSE(lerEntradaEstoqueRecuperado("1", "-1"));
    EXPECT_FALSE(lerEntradaEstoqueRecuperado("", "1"));
    EXPECT_FALSE(lerEntradaEstoqueRecuperado("1", "0,005"));
    // The dot groups thousands and the comma marks decimals, so "1.500" is 1500 and "1.234,56" is
    // 123456 centavos.
    EXPECT_EQ(lerEntradaEstoqueRecuperado("1.500", "1.234,56")->quantidade, 1500.0);
    EXPECT_EQ(lerEntradaEstoqueRecuperado("1.500", "1.234,56")->precoCompraCents, 123456);

    RecuperadoEntradaEstoqueChave chave;
    const QString first = chave.chavePara(*entry);
    EXPECT_EQ(chave.chavePara(*entry), first) << "a retry of the same entry";
    const QString other = chave.chavePara(*lerEntradaEstoqueRecuperado("3", "0"));
    EXPECT_NE(other, first) << "other figures are another entry";
    // Once answered, even the same figures count as a new entry and get another key.
    chave.respondida();
    EXPECT_NE(chave.chavePara(*lerEntradaEstoqueRecuperado("3", "0")), other) << "answered: the next is new";
}

}  // namespace
