// The fiscal report's rules alone: reading order records, completing them
// with the fetched header and the payee, the order lines, and the grouping
// by payee with its merges.
#include "presentation/features/finance/state/finance_fiscal_report_rules.h"

#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// Pure functions are fed hand-written JSON, with no service or event loop. The tests follow an
// order's way through the report: values are read from loosely typed fields, the list row is
// completed with its header and then its payee, a line is built from it and its items, and lines
// are grouped by payee. Much of what is checked is the difference between a key that is absent or
// null, one that is blank and one that is filled, because each step treats them differently. This
// empty map serves the orders whose items do not matter.
const QMap<QString, QList<QJsonObject>> kSemItens;

// The gtest ASSERT macros need a void function, so a missing line is reported with EXPECT and
// replaced by an empty one, which lets the test go on without reading an empty optional.
FinanceFiscalPedidoLinha linhaDe(const QJsonObject &pedido, const QMap<QString, QList<QJsonObject>> &itens = kSemItens) {
    const std::optional<FinanceFiscalPedidoLinha> linha = linhaPedidoFiscal(pedido, itens);
    EXPECT_TRUE(linha);
    return linha.value_or(FinanceFiscalPedidoLinha{});
}

TEST(FinanceFiscalReportRules, ValueReaders) {
    // Text is trimmed, and blank or null gives the fallback. A whole number is written without
    // decimals, which matters because order numbers may arrive as JSON numbers and are used as
    // keys.
    EXPECT_EQ(textoCampoFiscal(QJsonValue(u"  Ana  "_s)), u"Ana"_s);
    EXPECT_EQ(textoCampoFiscal(QJsonValue(u"   "_s), u"x"_s), u"x"_s);
    EXPECT_EQ(textoCampoFiscal(QJsonValue(QJsonValue::Null), u"x"_s), u"x"_s);
    EXPECT_EQ(textoCampoFiscal(QJsonValue(1000)), u"1000"_s);

    // Number text takes a decimal point and may have spaces around it. A decimal comma is not
    // understood: "1,5" gives 0, not 1.5. Null, words and booleans give 0 as well.
    const QList<std::pair<QJsonValue, double>> numeros = {
        {QJsonValue(12.5), 12.5}, {QJsonValue(u"12.5"_s), 12.5}, {QJsonValue(u" 3 "_s), 3},
        {QJsonValue(u"1,5"_s), 0}, {QJsonValue(u"abc"_s), 0},   {QJsonValue(QJsonValue::Null), 0},
        {QJsonValue(true), 0},
    };
    for (const auto &[valor, esperado] : numeros) {
        EXPECT_DOUBLE_EQ(numeroFiscal(valor), esperado) << QJsonValue(valor).toVariant().toString().toStdString();
    }

    // Zero stands for no payee. Fractions are cut (7.9 gives 7), negatives give 0, and text must
    // be a number as a whole, so "12a" is not read as 12. A null under the first key lets the
    // second spelling answer.
    const QList<std::pair<QJsonObject, qint64>> ids = {
        {{{"pagamento_id", 7}}, 7},
        {{{"pagamento_id", 7.9}}, 7},
        {{{"pagamento_id", -3}}, 0},
        {{{"pagamento_id", u" 12 "_s}}, 12},
        {{{"pagamento_id", u"12a"_s}}, 0},
        {{{"pagamento_id", QJsonValue::Null}, {"pagamentoId", 9}}, 9},
        {{}, 0},
    };
    for (const auto &[pedido, esperado] : ids) {
        EXPECT_EQ(pagamentoIdPedidoFiscal(pedido), esperado);
    }

    EXPECT_EQ(nomeFornecedorPedidoFiscal({{"supplier", u" "_s}, {"fornecedor", u"Zé"_s}}), u"Fornecedor não informado"_s)
        << "a blank value is present and stops the search";
    // Null counts as absent, unlike the blank above, so the search moves on to the next key.
    EXPECT_EQ(nomeFornecedorPedidoFiscal({{"supplier", QJsonValue::Null}, {"clientName", u"Zé"_s}}), u"Zé"_s);
}

TEST(FinanceFiscalReportRules, TheFetchedHeaderCompletesTheListRowWithoutBlankingIt) {
    const QJsonObject linha{{"orderNumber", u"1000"_s}, {"supplier", u"João"_s}, {"total", 50}};
    EXPECT_EQ(mesclarPedidoComFetchOrder(linha, std::nullopt), linha);
    // Each entry tests one rule: a blank does not overwrite the supplier the row has, a filled
    // value is added or replaces (total 50 becomes 60), a null adds no key, and a blank is
    // accepted where the row has nothing to lose.
    const QVariantMap header{{u"supplier"_s, u""_s},
                             {u"nome_pix"_s, u"Maria"_s},
                             {u"total"_s, 60.0},
                             {u"timestamp"_s, QVariant()},
                             {u"tipo_pagamento"_s, u""_s}};
    const QJsonObject mesclado = mesclarPedidoComFetchOrder(linha, header);
    EXPECT_EQ(mesclado.value("supplier"_L1).toString(), u"João"_s);
    EXPECT_EQ(mesclado.value("nome_pix"_L1).toString(), u"Maria"_s);
    EXPECT_DOUBLE_EQ(mesclado.value("total"_L1).toDouble(), 60.0);
    EXPECT_FALSE(mesclado.contains("timestamp"_L1));
    EXPECT_EQ(mesclado.value("tipo_pagamento"_L1).toString(), u""_s);
}

TEST(FinanceFiscalReportRules, PayeeFillsOnlyWhatTheOrderLacks) {
    const QJsonObject semNada{{"orderNumber", u"1"_s}, {"pagamento_id", 5}};
    // The payee is needed when either the name or the form of payment is missing, and a name of
    // spaces counts as missing.
    EXPECT_TRUE(precisaDadosPagamentoFiscal(semNada));
    EXPECT_FALSE(precisaDadosPagamentoFiscal({{"nome_pix", u"Ana"_s}, {"tipo_pagamento", u"Dinheiro"_s}}));
    EXPECT_TRUE(precisaDadosPagamentoFiscal({{"nome_pix", u" "_s}, {"tipo_pagamento", u"Dinheiro"_s}}));

    const QJsonObject pix{{"chave_pix", u"ana@pix"_s}};
    struct Caso {
        const char *nome;
        QJsonObject usuario;
        QString forma;  // empty: the record gets none
    };
    // The cases run in order of precedence: the payee's own form wins over a PIX key, and a key
    // wins over an account. A blank key does not count, so the third case falls through to the
    // account. An account with a bank name alone is not enough, so the fourth gets no form.
    const QList<Caso> casos = {
        {"form of its own", {{"nome", u"Ana"_s}, {"tipo_pagamento", u"TED"_s}, {"pix", QJsonArray{pix}}}, u"TED"_s},
        {"main PIX key", {{"nome", u"Ana"_s}, {"pix", QJsonArray{pix}}}, u"PIX"_s},
        {"main account",
         {{"nome", u"Ana"_s}, {"pix", QJsonArray{QJsonObject{{"chave_pix", u" "_s}}}},
          {"contas", QJsonArray{QJsonObject{{"agencia", u"0001"_s}}}}},
         u"Conta bancária"_s},
        {"neither", {{"nome", u"Ana"_s}, {"contas", QJsonArray{QJsonObject{{"banco", u"X"_s}}}}}, QString()},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QJsonObject completo = completarComUsuarioFiscal(semNada, caso.usuario);
        EXPECT_EQ(completo.value("tipo_pagamento"_L1).toString(), caso.forma);
        // The record stays without a form; the wording for a missing one is added when the line is
        // built.
        EXPECT_EQ(linhaDe(completo).formaPagamento, caso.forma.isEmpty() ? u"Não informada"_s : caso.forma);
    }

    // The main entries: the one marked principal, else the first object.
    const QJsonObject usuario{
        {"nome_completo", u"Ana Souza"_s},
        {"cpf_cnpj", u"529.982.247-25"_s},
        {"telefone", u"(11) 9999-0000"_s},
        {"pix", QJsonArray{u"texto"_s, QJsonObject{{"chave_pix", u"primeira"_s}},
                           QJsonObject{{"pixKey", u"principal"_s}, {"principal", true}}}},
    };
    EXPECT_EQ(pixPrincipalUsuario(usuario)->value("pixKey"_L1).toString(), u"principal"_s);
    EXPECT_EQ(pixPrincipalUsuario({{"pix", QJsonArray{QJsonObject{{"chave_pix", u"a"_s}, {"principal", u"true"_s}},
                                                      QJsonObject{{"chave_pix", u"b"_s}}}}})
                  ->value("chave_pix"_L1)
                  .toString(),
              u"a"_s);
    EXPECT_FALSE(contaPrincipalUsuario(usuario));

    const FinanceFiscalPedidoLinha linha = linhaDe(completarComUsuarioFiscal(semNada, usuario));
    EXPECT_EQ(linha.beneficiario, u"Ana Souza"_s);
    EXPECT_EQ(linha.cpfCnpj, u"529.982.247-25"_s);
    EXPECT_EQ(linha.contato, u"(11) 9999-0000"_s);
    EXPECT_EQ(linha.chavePix, u"principal"_s);

    // What the order has stays.
    const QJsonObject proprio{{"orderNumber", u"1"_s}, {"nome_pix", u"Beto"_s}, {"cpf_cnpj", u"111"_s},
                              {"chave_pix", u"beto@pix"_s}};
    const FinanceFiscalPedidoLinha mantida = linhaDe(completarComUsuarioFiscal(proprio, usuario));
    EXPECT_EQ(mantida.beneficiario, u"Beto"_s);
    EXPECT_EQ(mantida.cpfCnpj, u"111"_s);
    EXPECT_EQ(mantida.chavePix, u"beto@pix"_s);
    // An empty payee record leaves the order as it was, with no keys added.
    EXPECT_EQ(completarComUsuarioFiscal(proprio, {}), proprio);
}

TEST(FinanceFiscalReportRules, AnOrdersLine) {
    // A blank order number gives no line at all, even when there is a total.
    EXPECT_FALSE(linhaPedidoFiscal({{"orderNumber", u"  "_s}, {"total", 10}}, kSemItens));

    // Items are found by the order number as text: the order below gives the number 42 and must
    // match "42". The first item has a total of 0, so it is computed as 10 × 2.5 = 25. The second
    // keeps its own 7 instead of 2 × 3 = 6, and its null description becomes the default name.
    const QMap<QString, QList<QJsonObject>> itens{
        {u"42"_s,
         {QJsonObject{{"material", u" Cobre "_s}, {"quantity", 10}, {"valor", 2.5}, {"total", 0}},
          QJsonObject{{"descricao", QJsonValue::Null}, {"quantidade", u"2"_s}, {"preco", 3}, {"total_linha", 7}}}}};
    const FinanceFiscalPedidoLinha linha = linhaDe(
        {{"numero_pedido", 42}, {"fornecedor", u"Zé Sucatas"_s}, {"timestamp", u"2025-03-14T09:05:00"_s},
         {"total", u"31.5"_s}, {"pagamento_id", u"8"_s}},
        itens);
    EXPECT_EQ(linha.numerosPedido, QStringList{u"42"_s});
    EXPECT_EQ(linha.horarios, QStringList{u"14/03/2025 09:05"_s});
    EXPECT_EQ(linha.pagamentoId, 8);
    EXPECT_DOUBLE_EQ(linha.total, 31.5);
    // No name keys at all: the supplier is the beneficiary.
    EXPECT_EQ(linha.beneficiario, u"Zé Sucatas"_s);
    EXPECT_EQ(linha.formaPagamento, u"Não informada"_s);
    ASSERT_EQ(linha.itens.size(), 2);
    EXPECT_EQ(linha.itens[0], (FinanceFiscalItemLinha{u"Cobre"_s, 10, 2.5, 25}));
    EXPECT_EQ(linha.itens[1], (FinanceFiscalItemLinha{u"Material"_s, 2, 3, 7}));

    // A blank name key is present: no beneficiary, and no supplier in its place.
    const FinanceFiscalPedidoLinha semNome =
        linhaDe({{"orderNumber", u"7"_s}, {"nome_pix", u" "_s}, {"supplier", u"Zé"_s}, {"data_hora", u"x"_s}});
    EXPECT_EQ(semNome.beneficiario, u""_s);
    // A date that cannot be read still takes its place in the list, as a dash.
    EXPECT_EQ(semNome.horarios, QStringList{u"-"_s});
    EXPECT_TRUE(semNome.itens.isEmpty());
}

TEST(FinanceFiscalReportRules, GroupingByPayeeMergesTheirOrders) {
    // The two spellings of copper differ in case and a trailing space and must merge into one
    // item, while iron stays a second one.
    const QMap<QString, QList<QJsonObject>> itens{
        {u"1000"_s, {QJsonObject{{"material", u"Cobre "_s}, {"quantity", 10}, {"valor", 40}}}},
        {u"999"_s, {QJsonObject{{"material", u"cobre"_s}, {"quantity", 30}, {"valor", 30}},
                    QJsonObject{{"material", u"Ferro"_s}, {"quantity", 100}, {"valor", 1}}}},
    };
    // The checks below address these lines by position, so a new line belongs at the end or the
    // indexes must follow.
    const QList<FinanceFiscalPedidoLinha> linhas = {
        // Newest first, as the pages give them.
        linhaDe({{"orderNumber", u"1000"_s}, {"pagamento_id", 5}, {"nome_pix", u"Maria"_s}, {"total", 400},
                 {"timestamp", u"2025-03-14T11:00:00"_s}, {"tipo_pagamento", u"PIX"_s}},
                itens),
        linhaDe({{"orderNumber", u"1500"_s}, {"nome_pix", u"  joão  "_s}, {"total", 1}}),
        linhaDe({{"orderNumber", u"999"_s}, {"pagamento_id", 5}, {"nome_pix", u"Maria"_s}, {"total", 1000},
                 {"timestamp", u"2025-03-14T08:30:00"_s}, {"chave_pix", u"maria@pix"_s}},
                itens),
        linhaDe({{"orderNumber", u"1501"_s}, {"nome_pix", u"João"_s}, {"total", 2}}),
        linhaDe({{"orderNumber", u"1502"_s}, {"nome_pix", u"joão"_s}, {"total", 4}}),
        linhaDe({{"orderNumber", u"1600"_s}, {"pagamento_id", 6}, {"nome_pix", u"Maria"_s}, {"total", 3}}),
        linhaDe({{"orderNumber", u"1700"_s}, {"nome_pix", u""_s}, {"supplier", u"Ágata"_s}}),
        linhaDe({{"orderNumber", u"1701"_s}, {"nome_pix", u""_s}, {"supplier", u"Ágata"_s}}),
    };
    // The key takes the payee id first, then the trimmed name in lower case, then the order
    // number, and a fixed word when the line has none of them. The prefixes keep an id from
    // colliding with a name or an order number of the same text.
    EXPECT_EQ(chaveAgrupamentoPagamentoRelatorioFiscal(linhas[0]), u"pid:5"_s);
    EXPECT_EQ(chaveAgrupamentoPagamentoRelatorioFiscal(linhas[1]), u"nome:joão"_s);
    EXPECT_EQ(chaveAgrupamentoPagamentoRelatorioFiscal(linhas[6]), u"ped:1700"_s);
    EXPECT_EQ(chaveAgrupamentoPagamentoRelatorioFiscal(FinanceFiscalPedidoLinha{}), u"ped:desconhecido"_s);

    // Eight lines give five groups: two orders of payee 5, three spellings of one name, payee 6
    // alone, and two orders without a beneficiary, which stay apart although their supplier is the
    // same.
    const QList<FinanceFiscalFornecedorGrupo> grupos = agruparRelatorioFiscal(linhas);
    QStringList nomes;
    for (const FinanceFiscalFornecedorGrupo &g : grupos) {
        nomes.append(g.nome);
    }
    // By character code; two payees of one name stay apart; an empty
    // beneficiary groups by order and shows the supplier.
    EXPECT_EQ(nomes, (QStringList{u"Maria"_s, u"Maria"_s, u"joão"_s, u"Ágata"_s, u"Ágata"_s}));

    const FinanceFiscalPedidoLinha &maria = grupos[0].pedidos.first();
    // The payee's orders are merged into a single line, so the number of orders, 2 below, cannot
    // be taken from the size of this list.
    ASSERT_EQ(grupos[0].pedidos.size(), 1);
    EXPECT_EQ(maria.pagamentoId, 5);
    // Order numbers keep the order in which the lines came, newest first here, while the times are
    // sorted from earliest to latest.
    EXPECT_EQ(maria.rotuloPedidos(), u"#1000, #999"_s);
    EXPECT_EQ(maria.rotuloHoras(), u"14/03/2025 08:30 · 14/03/2025 11:00"_s);
    EXPECT_DOUBLE_EQ(grupos[0].total(), 1400);
    EXPECT_EQ(grupos[0].quantidadePedidos(), 2);
    EXPECT_EQ(maria.formaPagamento, u"PIX"_s);          // the first line's
    EXPECT_EQ(maria.chavePix, u"maria@pix"_s);          // the first non-empty
    ASSERT_EQ(maria.itens.size(), 2);
    EXPECT_EQ(maria.itens[0].material, u"Cobre"_s);
    EXPECT_DOUBLE_EQ(maria.itens[0].quantidade, 40);
    // The copper of both orders is 10 × 40 + 30 × 30 = 1300 for a quantity of 40. The unit value
    // is worked out again from these sums, 1300 / 40 = 32.5, and is not the plain average of 40
    // and 30, which would be 35.
    EXPECT_DOUBLE_EQ(maria.itens[0].total, 1300);
    EXPECT_DOUBLE_EQ(maria.itens[0].valorUnitario, 32.5);
    EXPECT_EQ(grupos[1].pedidos.first().pagamentoId, 6);

    // The first spelling of the name group is the earliest line's.
    EXPECT_EQ(grupos[2].pedidos.first().beneficiario, u"  joão  "_s.trimmed());
    EXPECT_EQ(grupos[2].quantidadePedidos(), 3);

    // A merge needs at least one line to start from, so an empty list throws instead of giving a
    // blank line.
    EXPECT_THROW(mesclarLinhasPedidoRelatorioFiscal({}), std::invalid_argument);
}

}  // namespace
