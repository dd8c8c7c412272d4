#pragma once

#include "domain/entities/recuperado_venda.h"

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace qv {

// How a recovered product is sold, tested in this order.
enum class RecuperadoModoVenda {
    revendaPorMedida,     // resale by kg or litre: the measure sold leaves the own stock
    revendaPorUnidade,    // resale by unit
    reciclavelPorMedida,  // recyclable by kg or litre
    pecasContadas,        // pieces from an origin stock counted in pieces
    pecasPesoPadrao,      // pieces from an origin held by weight, at the registered weight of one piece
    pecasPesoMedio,       // the same without a registered weight: the user types the average weight
};

// The unit logic of a product: how it is measured, priced and taken from stock.
// Holds a copy of the product and nothing else.
class ProdutoRecuperadoMedida {
public:
    explicit ProdutoRecuperadoMedida(ProdutoRecuperado produto) : m_produto(std::move(produto)) {}

    bool isPorKg() const { return m_produto.isPorKg(); }
    bool isPorLitro() const { return m_produto.isPorLitro(); }
    bool isPorMedidaContinua() const { return m_produto.isPorMedidaContinua(); }
    // A recyclable piece product whose origin stock is counted in pieces.
    bool vendaUnidadeOrigemPorContagem() const;
    // A recyclable piece product whose origin stock is held by weight.
    bool vendaUnidadeOrigemPorPeso() const;
    bool temPesoPadraoCadastrado() const { return m_produto.pesoPadrao.value_or(0) > 0; }
    // "Preço por kg", "Preço por litro", "Preço por unidade" (resale) or "Preço por peça".
    QString rotuloPrecoUnitario() const;
    // "kg", "L" or "un.".
    QString rotuloUnidadeVenda() const;
    RecuperadoModoVenda modoVenda() const;

private:
    ProdutoRecuperado m_produto;
};

// A quantity with no decimals when whole, else with three ("2", "2,500",
// "1.250").
QString recuperadoInteiroOuTres(double value);
// A quantity with three decimals ("2,500", "180.000,000").
QString recuperadoTresCasas(double value);

// The line as one element of a sale's "itens", members in the service's order:
// "produto_recuperado_id", "quantidade", "peso_origem", "valor", "unitPrice".
QList<QPair<QString, QJsonValue>> recuperadoVendaPayload(const RecuperadoVendaLinha &linha);
// What the sale takes from stock: "2,500 L (estoque revenda)", "3 un. (estoque
// revenda)", "2 peça(s)" or "3,000 kg".
QString recuperadoLabelAbateEstoque(const RecuperadoVendaLinha &linha);

}  // namespace qv
