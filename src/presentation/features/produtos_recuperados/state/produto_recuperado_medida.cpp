/*
 * Sorts a product into one sale mode and derives from it the labels, the stock text and the
 * payload of a sale line. modoVenda() rests on the two small tests for continuous measure and
 * counted origin, and the free functions wrap the line's product in a ProdutoRecuperadoMedida to
 * ask the same questions. Nothing is kept between calls, so the results depend only on the product
 * and the line passed in.
 */
#include "presentation/features/produtos_recuperados/state/produto_recuperado_medida.h"

#include "core/utils/number_text.h"

#include "presentation/features/materials/state/material_unit_catalog.h"

#include <cmath>

namespace qv {

bool ProdutoRecuperadoMedida::vendaUnidadeOrigemPorContagem() const {
    if (m_produto.isRevenda() || isPorMedidaContinua()) {
        return false;
    }
    return MaterialUnitCatalog::isCountBasedUnit(m_produto.materialOrigemUnidade.value_or(QString()));
}

bool ProdutoRecuperadoMedida::vendaUnidadeOrigemPorPeso() const {
    if (m_produto.isRevenda() || isPorMedidaContinua()) {
        return false;
    }
    // Past the guard the product is a recyclable sold in pieces, so exactly one of the two origin
    // tests holds for it; for other products both are false.
    return !vendaUnidadeOrigemPorContagem();
}

QString ProdutoRecuperadoMedida::rotuloPrecoUnitario() const {
    if (isPorKg()) {
        return QStringLiteral("Preço por kg");
    }
    if (isPorLitro()) {
        return QStringLiteral("Preço por litro");
    }
    return m_produto.isRevenda() ? QStringLiteral("Preço por unidade") : QStringLiteral("Preço por peça");
}

QString ProdutoRecuperadoMedida::rotuloUnidadeVenda() const {
    if (isPorKg()) {
        return QStringLiteral("kg");
    }
    return isPorLitro() ? QStringLiteral("L") : QStringLiteral("un.");
}

RecuperadoModoVenda ProdutoRecuperadoMedida::modoVenda() const {
    if (m_produto.isRevenda()) {
        return isPorMedidaContinua() ? RecuperadoModoVenda::revendaPorMedida : RecuperadoModoVenda::revendaPorUnidade;
    }
    if (isPorMedidaContinua()) {
        return RecuperadoModoVenda::reciclavelPorMedida;
    }
    // The counted origin is tested before the registered weight and wins over it: a piece with
    // pesoPadrao 2 from a counted origin is pecasContadas.
    if (vendaUnidadeOrigemPorContagem()) {
        return RecuperadoModoVenda::pecasContadas;
    }
    return temPesoPadraoCadastrado() ? RecuperadoModoVenda::pecasPesoPadrao : RecuperadoModoVenda::pecasPesoMedio;
}

QString recuperadoTresCasas(double value) { return quantityText(value, 3); }

QString recuperadoInteiroOuTres(double value) { return quantityText(value, 3, QuantityDecimals::wholeOrFixed); }

QList<QPair<QString, QJsonValue>> recuperadoVendaPayload(const RecuperadoVendaLinha &linha) {
    const ProdutoRecuperadoMedida medida(linha.produto);
    // For a continuous measure the amount sold is pesoOrigem, and linha.quantidade is not read.
    const double quantidade = medida.isPorMedidaContinua() ? linha.pesoOrigem : linha.quantidade;
    double pesoOrigem = linha.pesoOrigem;
    // Resale and counted pieces take from stock the same figure they sell. Pieces held by weight
    // keep the line's own: 3 pieces of 2 kg send quantidade 3 and peso_origem 6.
    if (linha.produto.isRevenda()) {
        pesoOrigem = quantidade;
    } else if (medida.vendaUnidadeOrigemPorContagem()) {
        pesoOrigem = linha.quantidade;
    }
    return {
        {QStringLiteral("produto_recuperado_id"), QJsonValue(linha.produto.id)},
        {QStringLiteral("quantidade"), quantidade},
        {QStringLiteral("peso_origem"), pesoOrigem},
        {QStringLiteral("valor"), linha.precoUnitario},
        {QStringLiteral("unitPrice"), linha.precoUnitario},
    };
}

QString recuperadoLabelAbateEstoque(const RecuperadoVendaLinha &linha) {
    const ProdutoRecuperadoMedida medida(linha.produto);
    switch (medida.modoVenda()) {
    case RecuperadoModoVenda::revendaPorMedida:
        return recuperadoTresCasas(linha.pesoOrigem) + u' ' + medida.rotuloUnidadeVenda() +
               QStringLiteral(" (estoque revenda)");
    case RecuperadoModoVenda::revendaPorUnidade:
        return recuperadoInteiroOuTres(linha.quantidade) + QStringLiteral(" un. (estoque revenda)");
    case RecuperadoModoVenda::pecasContadas:
        return recuperadoInteiroOuTres(linha.quantidade) + QStringLiteral(" peça(s)");
    case RecuperadoModoVenda::reciclavelPorMedida:
        // A product measured in litres takes litres from its stock, not kilograms.
        if (medida.isPorLitro()) {
            return recuperadoTresCasas(linha.pesoOrigem) + QStringLiteral(" L");
        }
        // Recyclables sold by kg share the closing kg text with the pieces held by weight.
        break;
    case RecuperadoModoVenda::pecasPesoPadrao:
    case RecuperadoModoVenda::pecasPesoMedio: break;
    }
    return recuperadoTresCasas(linha.pesoOrigem) + QStringLiteral(" kg");
}

}  // namespace qv
