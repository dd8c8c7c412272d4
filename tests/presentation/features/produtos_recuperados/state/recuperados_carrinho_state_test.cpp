/*
 * Exercises the recovered-goods cart as plain state, without widgets or a service. A helper builds
 * the lines, and each test then drives the cart through adding, removing, client changes and
 * restoring while it reads the results. The state under most scrutiny is the sale key together
 * with the flag for a sale left unconfirmed: asking for the key creates and holds it, and a real
 * change to the cart drops it and raises the flag. The remaining tests cover line numbering,
 * totals, weight, counted units, the required client and the quantity text.
 */
#include "presentation/features/produtos_recuperados/state/recuperados_carrinho_state.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// The fixed price of 2 makes a cart's total twice the sum of its quantities. No sale unit is set
// here, and such lines are counted as "UN"; a test that needs kilograms or litres sets
// produto.unidadeMedida itself.
RecuperadoVendaLinha linha(qint64 produtoId, double quantidade, double peso, bool exigeCliente = false) {
    RecuperadoVendaLinha l;
    l.produto.id = produtoId;
    l.produto.exigirCliente = exigeCliente;
    l.produto.materialOrigemUnidade = u"UN"_s;
    l.quantidade = quantidade;
    l.pesoOrigem = peso;
    l.precoUnitario = 2;
    return l;
}

}  // namespace

// One key per sale: kept across retries, made anew once the cart changes.
TEST(RecuperadosCarrinho, TheSaleKeyLastsUntilTheCartChanges) {
    RecuperadosCarrinho carrinho;
    carrinho.adicionar(linha(1, 2, 2));
    carrinho.setCliente(4, u"Ana"_s);
    const QString primeira = carrinho.chaveVenda();
    EXPECT_EQ(carrinho.chaveVenda(), primeira);
    // The name is compared without its outer spaces, so setting the same client again is no change
    // and the key stays.
    carrinho.setCliente(4, u" Ana "_s);
    EXPECT_EQ(carrinho.chaveVenda(), primeira);  // the same client again
    EXPECT_FALSE(carrinho.vendaNaoConfirmada());
    carrinho.setCliente(5, u"Bia"_s);
    EXPECT_NE(carrinho.chaveVenda(), primeira);  // the client goes into the sale
    // The flag outlives the new key made on the line before: it speaks of the sale sent under the
    // old key, whose outcome is still unknown.
    EXPECT_TRUE(carrinho.vendaNaoConfirmada());
    // Acknowledging the earlier warning first ties the flag checked below to the added line.
    carrinho.confirmarNovaVenda();

    const QString antes = carrinho.chaveVenda();
    carrinho.adicionar(linha(2, 1, 1));
    EXPECT_TRUE(carrinho.vendaNaoConfirmada());
    const QString segunda = carrinho.chaveVenda();
    EXPECT_NE(segunda, antes);
    // Removing an id that is not in the cart changes nothing, so the key must survive it.
    carrinho.remover(u"nao-existe"_s);
    EXPECT_EQ(carrinho.chaveVenda(), segunda);
    carrinho.remover(u"linha-1"_s);
    EXPECT_NE(carrinho.chaveVenda(), segunda);
    const QString terceira = carrinho.chaveVenda();
    carrinho.esvaziar();
    EXPECT_FALSE(carrinho.chaveAtual().has_value());
    EXPECT_FALSE(carrinho.vendaNaoConfirmada());
    EXPECT_NE(carrinho.chaveVenda(), terceira);
    // The counter stays at 2 after a removal and after emptying, so ids such as linha-1 are not
    // handed out a second time.
    EXPECT_EQ(carrinho.linhaCounter(), 2);
}

// A cart changed while no key is held asks nothing; a restored cart keeps
// what its draft held.
TEST(RecuperadosCarrinho, WhatTheDraftKeepsOfAnUnansweredSale) {
    RecuperadosCarrinho carrinho;
    carrinho.adicionar(linha(1, 2, 2));
    carrinho.adicionar(linha(2, 2, 2));
    EXPECT_FALSE(carrinho.vendaNaoConfirmada());
    EXPECT_EQ(carrinho.pendencia(), RecuperadosCarrinhoPendencia{});
    const QString chave = carrinho.chaveVenda();
    carrinho.descartarChave();  // refused: nothing stands under it
    // With the key already discarded, this removal has no open sale to put in doubt and the flag
    // stays down.
    carrinho.remover(u"linha-1"_s);
    EXPECT_FALSE(carrinho.vendaNaoConfirmada());

    RecuperadosCarrinho restaurado;
    restaurado.restaurar(carrinho.linhas(), 2, std::nullopt, {}, {chave, false});
    EXPECT_EQ(restaurado.chaveVenda(), chave);
    // Restoring replaces the whole pending state: the key from the previous restore is gone, while
    // the flag stands without any key.
    restaurado.restaurar(carrinho.linhas(), 2, std::nullopt, {}, {std::nullopt, true});
    EXPECT_TRUE(restaurado.vendaNaoConfirmada());
    EXPECT_EQ(restaurado.pendencia(), (RecuperadosCarrinhoPendencia{std::nullopt, true}));
}

TEST(RecuperadosCarrinho, FiguresAndTheRequiredClient) {
    RecuperadosCarrinho carrinho;
    // The 4 is the line counter, not the number of lines. Numbering goes on from it, so the next
    // two lines become linha-5 and linha-6.
    carrinho.restaurar({linha(1, 3, 3), linha(2, 2, 4.5, true)}, 4, std::nullopt, u"Ana"_s);
    EXPECT_EQ(carrinho.adicionar(linha(3, 1, 1)).id, u"linha-5"_s);
    // Adding the same product again makes a second line with its own id; the quantities are not
    // merged.
    EXPECT_EQ(carrinho.adicionar(linha(3, 1, 1)).id, u"linha-6"_s);
    // Pieces are no weight: only lines sold by kg are.
    EXPECT_DOUBLE_EQ(carrinho.peso(), 0);
    // 3 + 2 + 1 + 1 = 7 pieces, which at a price of 2 gives the total of 14.
    EXPECT_EQ(carrinho.quantidades().counted, (QList<UnitQuantity>{{u"UN"_s, 7}}));
    EXPECT_DOUBLE_EQ(carrinho.total(), 14);
    // One line whose product requires a client is enough to require it for the whole cart.
    EXPECT_TRUE(carrinho.exigeCliente());
    EXPECT_FALSE(carrinho.clienteValido());  // a name without an id does not do
    carrinho.setCliente(0, u"Ana"_s);
    EXPECT_FALSE(carrinho.clienteValido());
    carrinho.setCliente(7, u"Ana"_s);
    EXPECT_TRUE(carrinho.clienteValido());
}

// Each line is rounded to the centavo and the total is their sum: the
// review's cart reads R$ 460,07, not the R$ 460,06 of the unrounded sum.
TEST(RecuperadosCarrinho, TheTotalAddsTheRoundedLinesAndTheWeightOnlyKilograms) {
    const auto por = [](const QString &unidade, double medida, double preco, bool revenda = false) {
        RecuperadoVendaLinha l = linha(1, medida, medida);
        l.produto.unidadeMedida = unidade;
        l.produto.tipoEstoque = revenda ? u"REVENDA"_s : u"RECICLAVEL"_s;
        l.precoUnitario = preco;
        return l;
    };
    RecuperadosCarrinho carrinho;
    for (const RecuperadoVendaLinha &l :
         {por(u"L"_s, 2.5, 4.9, true), por(u"UN"_s, 3, 35, true), por(u"KG"_s, 0.556, 38.5), por(u"KG"_s, 0.556, 38.5),
          por(u"KG"_s, 9, 10), por(u"UN"_s, 2, 80, true), por(u"UN"_s, 1, 50)}) {
        carrinho.adicionar(l);
    }
    // The two lines of 0,556 kg at 38,50 come to 21,406 each and round to 21,41. The sum is 12,25
    // + 105 + 21,41 + 21,41 + 90 + 160 + 50 = 460,07.
    EXPECT_DOUBLE_EQ(carrinho.total(), 460.07);
    // 0,556 + 0,556 + 9 = 10,112. The litres and pieces are left to the counted quantities below,
    // where the pieces add up as 3 + 2 + 1.
    EXPECT_DOUBLE_EQ(carrinho.peso(), 10.112);
    EXPECT_EQ(carrinho.quantidades().counted, (QList<UnitQuantity>{{u"L"_s, 2.5}, {u"UN"_s, 6}}));
}

TEST(RecuperadosCarrinho, QtdPesoByUnit) {
    RecuperadoVendaLinha kg = linha(1, 2.5, 2.5);
    kg.produto.unidadeMedida = u"KG"_s;
    EXPECT_EQ(recuperadoQtdPesoTexto(kg), u"2,500 kg"_s);
    EXPECT_EQ(recuperadoQtdPesoTexto(linha(1, 2.5, 2.5)), u"2,500 peça(s)"_s);
    RecuperadoVendaLinha litro = linha(1, 2.5, 2.5);
    litro.produto.unidadeMedida = u"L"_s;
    litro.produto.tipoEstoque = u"REVENDA"_s;
    // A resale product measured in litres shows both figures: 2,5 as a whole number of units, 3,
    // and again with three decimals as the measure.
    EXPECT_EQ(recuperadoQtdPesoTexto(litro), u"3 un • 2,500 L (estoque revenda)"_s);
}
