/*
 * Works out from the dialog's raw texts and the product's sale mode which fields to show, the
 * expected total, the stock taken and the confirmed line. The functions keep no state: the texts
 * are read again on every call, and modoVenda() chooses the case. The previews count unreadable
 * text as zero and return an empty text, while confirmar() returns a message instead.
 * quantidadeEstoque() and confirmar() each compute the stock figure, so a change to a mode's rule
 * belongs in both, or the preview and the line will disagree.
 */
#include "presentation/features/produtos_recuperados/state/recuperado_adicionar_item_rules.h"

#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

namespace qv::recuperado_adicionar {

namespace {

using Modo = RecuperadoModoVenda;

// Blank and unreadable texts become zero, so the callers' "<= 0" tests cover a missing amount as
// well.
double ou0(const QString &text) { return lerNumero(text).value_or(0.0); }

// The fallback word keeps sentences ending in "do estoque de ..." complete when the origin has no
// name.
QString origemOuPadrao(const ProdutoRecuperado &p) {
    const QString nome = p.materialOrigemNome.value_or(QString()).trimmed();
    return nome.isEmpty() ? QStringLiteral("origem") : nome;
}

}  // namespace

std::optional<double> lerNumero(const QString &text) { return readQuantity(text, kDecimaisQuantidade).value(); }

// Tells a missing price from a price of zero, which confirmar() depends on. "12,50" is read as
// 1250 centavos and returned as 12.5.
std::optional<double> lerPreco(const QString &text) {
    const TypedNumber cents = readMoneyAmount(text);
    if (!cents.ok()) {
        return std::nullopt;
    }
    return static_cast<double>(*cents.units) / 100.0;
}

Campos camposIniciais(const ProdutoRecuperado &produto) {
    Campos campos;
    campos.quantidade = QStringLiteral("1");
    // Only continuous measures start at 1. For pecasPesoMedio the field stays blank, so the
    // average weight has to be typed before confirmar() accepts the item.
    campos.medida = produto.isPorMedidaContinua() ? QStringLiteral("1") : QString();
    const std::optional<qint64> preco = moneyCents(produto.precoSugerido.value_or(0));
    // An absent or zero suggested price opens as a blank field, not as a typed zero.
    campos.preco = preco && *preco > 0 ? moneyEditText(*preco) : QString();
    return campos;
}

double totalPrevisto(const ProdutoRecuperado &produto, const Campos &campos) {
    return lerPreco(campos.preco).value_or(0) *
           (produto.isPorMedidaContinua() ? ou0(campos.medida) : ou0(campos.quantidade));
}

// In the unit of the stock that is reduced: measure or pieces as typed, or kilograms for pieces
// held by weight. For example, 3 pieces of 2,5 kg take 7.5.
double quantidadeEstoque(const ProdutoRecuperado &produto, const Campos &campos) {
    switch (ProdutoRecuperadoMedida(produto).modoVenda()) {
    case Modo::revendaPorMedida:
    case Modo::reciclavelPorMedida: return ou0(campos.medida);
    case Modo::revendaPorUnidade:
    case Modo::pecasContadas: return ou0(campos.quantidade);
    case Modo::pecasPesoPadrao: return ou0(campos.quantidade) * produto.pesoPadrao.value_or(0);
    case Modo::pecasPesoMedio: return ou0(campos.quantidade) * ou0(campos.medida);
    }
    // Each mode has returned above; this covers only a value outside the enum.
    return 0;
}

std::optional<CampoTexto> campoQuantidade(const ProdutoRecuperado &produto) {
    const ProdutoRecuperadoMedida m(produto);
    switch (m.modoVenda()) {
    case Modo::revendaPorMedida:
    // The measure is itself the amount sold here, and confirmar() copies it into the line's
    // quantity.
    case Modo::reciclavelPorMedida: return std::nullopt;
    case Modo::revendaPorUnidade:
        return CampoTexto{QStringLiteral("Quantidade (unidades)"),
                          QStringLiteral("Informe quantas unidades está vendendo (estoque próprio de revenda)")};
    case Modo::pecasContadas:
        return CampoTexto{QStringLiteral("Quantidade (peças)"),
                          QStringLiteral("O estoque de origem é em peças — não informe peso em kg")};
    case Modo::pecasPesoPadrao:
        return CampoTexto{QStringLiteral("Quantidade (peças)"),
                          QStringLiteral("Peso padrão: ") + recuperadoTresCasas(produto.pesoPadrao.value_or(0)) +
                              QStringLiteral(" kg por peça (cadastro do produto)")};
    case Modo::pecasPesoMedio:
        return CampoTexto{QStringLiteral("Quantidade (peças)"), QStringLiteral("Quantas peças está vendendo")};
    }
    return std::nullopt;
}

std::optional<CampoTexto> campoMedida(const ProdutoRecuperado &produto) {
    const ProdutoRecuperadoMedida m(produto);
    // Used by the two continuous-measure modes; the average weight has a label of its own.
    const QString rotulo = QStringLiteral("Quantidade (") + m.rotuloUnidadeVenda() + u')';
    switch (m.modoVenda()) {
    case Modo::revendaPorMedida:
        return CampoTexto{rotulo, QStringLiteral("Venda e estoque em ") + m.rotuloUnidadeVenda() +
                                      QStringLiteral(" — não informe unidades")};
    case Modo::reciclavelPorMedida:
        return CampoTexto{rotulo, QStringLiteral("O valor da venda é calculado pela medida informada")};
    case Modo::pecasPesoMedio:
        return CampoTexto{QStringLiteral("Peso médio de cada peça (kg)"),
                          QStringLiteral("Não é a quantidade de peças — informe o peso em kg de UMA peça")};
    // No weight is asked for: the first two modes take units or pieces from stock, and the last
    // has its weight in the product.
    case Modo::revendaPorUnidade:
    case Modo::pecasContadas:
    case Modo::pecasPesoPadrao: break;
    }
    return std::nullopt;
}

QString notaRevenda(const ProdutoRecuperado &produto) {
    const ProdutoRecuperadoMedida m(produto);
    switch (m.modoVenda()) {
    case Modo::revendaPorMedida:
        return QStringLiteral("Revenda por ") + m.rotuloUnidadeVenda() + QStringLiteral(" — estoque próprio");
    case Modo::revendaPorUnidade: return QStringLiteral("Revenda por unidade — estoque próprio");
    // The remaining modes are the recyclable ones.
    default: return {};
    }
}

QString linhaOrigem(const ProdutoRecuperado &produto) {
    const QString nome = produto.materialOrigemNome.value_or(QString());
    // Blankness is tested on the trimmed name, but the name is shown as stored; the unit below is
    // treated the same way.
    if (produto.isRevenda() || nome.trimmed().isEmpty()) {
        return {};
    }
    QString text = QStringLiteral("Estoque de origem: ") + nome;
    const QString unidade = produto.materialOrigemUnidade.value_or(QString());
    if (!unidade.trimmed().isEmpty()) {
        text += QStringLiteral(" (") + unidade + u')';
    }
    return text;
}

QString resumoEstoque(const ProdutoRecuperado &produto, const Campos &campos) {
    const ProdutoRecuperadoMedida m(produto);
    const double quantidade = ou0(campos.quantidade);
    const double medida = ou0(campos.medida);
    // For every mode but the two weighed piece modes this equals the typed measure or quantity, so
    // the cases below may test either.
    const double estoque = quantidadeEstoque(produto, campos);
    const QString descontara = QStringLiteral("Descontará ");
    switch (m.modoVenda()) {
    case Modo::revendaPorMedida:
        if (estoque <= 0) {
            return {};
        }
        return descontara + recuperadoTresCasas(estoque) + u' ' + m.rotuloUnidadeVenda() +
               QStringLiteral(" do estoque de revenda (disponível: ") + recuperadoTresCasas(produto.estoqueProprio) +
               QStringLiteral(").");
    case Modo::revendaPorUnidade:
        if (estoque <= 0) {
            return {};
        }
        return descontara + recuperadoInteiroOuTres(estoque) +
               QStringLiteral(" unidade(s) do estoque de revenda (disponível: ") +
               quantityText(produto.estoqueProprio, 0) + QStringLiteral(").");
    case Modo::reciclavelPorMedida:
        if (medida <= 0) {
            return {};
        }
        return descontara + recuperadoTresCasas(medida) + u' ' + m.rotuloUnidadeVenda() +
               QStringLiteral(" do estoque de ") + origemOuPadrao(produto) + u'.';
    case Modo::pecasContadas:
        if (quantidade <= 0) {
            return {};
        }
        return descontara + recuperadoInteiroOuTres(quantidade) + QStringLiteral(" peça(s) do estoque de ") +
               origemOuPadrao(produto) + u'.';
    case Modo::pecasPesoPadrao:
        if (quantidade <= 0 || estoque <= 0) {
            return {};
        }
        // With 3 pieces of 2,5 kg the text gives 7,500 kg, then 3 peça(s) × 2,500 kg.
        return descontara + recuperadoTresCasas(estoque) + QStringLiteral(" kg do estoque (") +
               recuperadoInteiroOuTres(quantidade) + QStringLiteral(" peça(s) × ") +
               recuperadoTresCasas(produto.pesoPadrao.value_or(0)) + QStringLiteral(" kg cadastrado).");
    case Modo::pecasPesoMedio:
        // The factors are tested on their own as well as the product, since two negative factors
        // would multiply to a positive one.
        if (quantidade <= 0 || estoque <= 0 || medida <= 0) {
            return {};
        }
        return descontara + recuperadoTresCasas(estoque) + QStringLiteral(" kg do estoque (") +
               recuperadoInteiroOuTres(quantidade) + QStringLiteral(" peça(s) × ") + recuperadoTresCasas(medida) +
               QStringLiteral(" kg cada).");
    }
    return {};
}

QString linhaQuantidadeVezesPreco(const ProdutoRecuperado &produto, const Campos &campos, const Moeda &moeda) {
    const double quantidade = ou0(campos.quantidade);
    // With a positive quantity, a total above zero also means the price was read and is positive,
    // so the fallback of 0 below is never displayed.
    if (produto.isPorMedidaContinua() || quantidade <= 0 || totalPrevisto(produto, campos) <= 0) {
        return {};
    }
    // moeda must hold a function, because calling an empty std::function throws.
    return recuperadoInteiroOuTres(quantidade) + u' ' +
           (produto.isRevenda() ? QStringLiteral("un.") : QStringLiteral("peça(s)")) + QStringLiteral(" × ") +
           moeda(lerPreco(campos.preco).value_or(0));
}

// Checks run in a fixed order and the first failure returns its message: price, then the mode's
// amount, then the total for resale and continuous measures. The line is returned only when all of
// its mode's checks pass.
std::variant<RecuperadoVendaLinha, QString> confirmar(const ProdutoRecuperado &produto, const Campos &campos,
                                                      qint64 agoraMicros) {
    const ProdutoRecuperadoMedida m(produto);
    // -1 marks a price that does not read, so only that or a negative price is refused here. A
    // price of 0 goes on: resale and continuous measures then stop at the total, while recyclable
    // pieces have no total check and accept it.
    const double preco = lerPreco(campos.preco).value_or(-1);
    if (preco < 0) {
        return QStringLiteral("Informe o preço.");
    }
    const double quantidade = ou0(campos.quantidade);
    const double medida = ou0(campos.medida);
    const double total = totalPrevisto(produto, campos);
    RecuperadoVendaLinha linha;
    // The time is passed in, so the same arguments always give the same line.
    linha.id = QString::number(agoraMicros);
    linha.produto = produto;
    linha.precoUnitario = preco;
    switch (m.modoVenda()) {
    case Modo::revendaPorMedida:
        if (medida <= 0) {
            return QStringLiteral("Informe a quantidade em ") + m.rotuloUnidadeVenda() + u'.';
        }
        if (total <= 0) {
            return QStringLiteral("Total inválido.");
        }
        // Both fields get the measure, as recuperadoVendaPayload() and the stock label read
        // pesoOrigem for these modes.
        linha.quantidade = linha.pesoOrigem = medida;
        return linha;
    case Modo::revendaPorUnidade:
        if (quantidade <= 0) {
            return QStringLiteral("Informe quantas unidades está vendendo.");
        }
        if (total <= 0) {
            return QStringLiteral("Total inválido.");
        }
        linha.quantidade = linha.pesoOrigem = quantidade;
        return linha;
    case Modo::reciclavelPorMedida:
        if (medida <= 0) {
            return QStringLiteral("Informe o peso vendido (") + m.rotuloUnidadeVenda() + QStringLiteral(").");
        }
        if (total <= 0) {
            return QStringLiteral("Total inválido.");
        }
        linha.quantidade = linha.pesoOrigem = medida;
        return linha;
    // The piece modes leave the switch to share the quantity check below, then part again for
    // their stock figure.
    case Modo::pecasContadas:
    case Modo::pecasPesoPadrao:
    case Modo::pecasPesoMedio: break;
    }
    if (quantidade <= 0) {
        return QStringLiteral("Informe quantas peças está vendendo.");
    }
    linha.quantidade = quantidade;
    switch (m.modoVenda()) {
    case Modo::pecasPesoPadrao:
        linha.pesoOrigem = quantidade * produto.pesoPadrao.value_or(0);
        // This mode is chosen only for a registered weight above zero, so the check backs up that
        // rule and keeps a line without weight from being returned.
        if (linha.pesoOrigem <= 0) {
            return QStringLiteral("Peso padrão do produto inválido.");
        }
        break;
    case Modo::pecasPesoMedio:
        if (medida <= 0) {
            return QStringLiteral("Informe o peso médio de cada peça (kg).");
        }
        // Kilograms for the whole line, not for one piece: 2,5 kg each and 3 pieces give 7.5.
        linha.pesoOrigem = medida * quantidade;
        break;
    // Counted pieces: the origin loses as many pieces as are sold.
    default: linha.pesoOrigem = quantidade; break;
    }
    return linha;
}

}  // namespace qv::recuperado_adicionar
