#include "presentation/features/produtos_recuperados/state/recuperados_carrinho_state.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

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
    const QString primeira = carrinho.chaveVenda();
    EXPECT_EQ(carrinho.chaveVenda(), primeira);
    carrinho.setCliente(4, u"Ana"_s);
    EXPECT_EQ(carrinho.chaveVenda(), primeira);  // the client is not the cart's content

    carrinho.adicionar(linha(2, 1, 1));
    const QString segunda = carrinho.chaveVenda();
    EXPECT_NE(segunda, primeira);
    carrinho.remover(u"nao-existe"_s);
    EXPECT_EQ(carrinho.chaveVenda(), segunda);
    carrinho.remover(u"linha-1"_s);
    EXPECT_NE(carrinho.chaveVenda(), segunda);
    const QString terceira = carrinho.chaveVenda();
    carrinho.esvaziar();
    EXPECT_FALSE(carrinho.chaveAtual().has_value());
    EXPECT_NE(carrinho.chaveVenda(), terceira);
    EXPECT_EQ(carrinho.linhaCounter(), 2);
}

TEST(RecuperadosCarrinho, FiguresAndTheRequiredClient) {
    RecuperadosCarrinho carrinho;
    carrinho.restaurar({linha(1, 3, 3), linha(2, 2, 4.5, true)}, 4, std::nullopt, u"Ana"_s);
    EXPECT_EQ(carrinho.adicionar(linha(3, 1, 1)).id, u"linha-5"_s);
    EXPECT_EQ(carrinho.adicionar(linha(3, 1, 1)).id, u"linha-6"_s);
    // Pieces of a counted origin add their count to the weight.
    EXPECT_DOUBLE_EQ(carrinho.peso(), 9.5);
    EXPECT_DOUBLE_EQ(carrinho.total(), 14);
    EXPECT_TRUE(carrinho.exigeCliente());
    EXPECT_FALSE(carrinho.clienteValido());  // a name without an id does not do
    carrinho.setCliente(0, u"Ana"_s);
    EXPECT_FALSE(carrinho.clienteValido());
    carrinho.setCliente(7, u"Ana"_s);
    EXPECT_TRUE(carrinho.clienteValido());
}

TEST(RecuperadosCarrinho, QtdPesoByUnit) {
    RecuperadoVendaLinha kg = linha(1, 2.5, 2.5);
    kg.produto.unidadeMedida = u"KG"_s;
    EXPECT_EQ(recuperadoQtdPesoTexto(kg), u"2,500 kg"_s);
    EXPECT_EQ(recuperadoQtdPesoTexto(linha(1, 2.5, 2.5)), u"2,500 peça(s)"_s);
    RecuperadoVendaLinha litro = linha(1, 2.5, 2.5);
    litro.produto.unidadeMedida = u"L"_s;
    litro.produto.tipoEstoque = u"REVENDA"_s;
    EXPECT_EQ(recuperadoQtdPesoTexto(litro), u"3 un • 2,500 L (estoque revenda)"_s);
}
