/*
 * Checks the product form's texts and builds the body to send, and does the same job for a stock
 * entry and its key. recuperadoProdutoUpsertBody() returns at the first failed check, before
 * anything is inserted, so a refused result has an empty body. lerEntradaEstoqueRecuperado()
 * yields the figures that RecuperadoEntradaEstoqueChave compares. That key object holds the only
 * state, and its owner must call respondida() once the service has answered.
 */
#include "presentation/features/produtos_recuperados/state/recuperado_produto_form_rules.h"

#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QJsonValue>
#include <QUuid>


namespace qv {

namespace {

// Quantities and weights are kept to the gram (or the millilitre).
constexpr int kDecimaisQuantidade = 3;

std::optional<double> reaisOf(const QString &text) {
    const TypedNumber cents = readMoneyAmount(text);
    if (!cents.ok()) {
        return std::nullopt;
    }
    return static_cast<double>(*cents.units) / 100.0;
}

std::optional<double> decimalOf(const QString &text) { return readQuantity(text, kDecimaisQuantidade).value(); }

// An optional field: blank is none; typed text that does not read refuses the form.
bool optionalRefused(const TypedNumber &read) { return !read.ok() && !read.blank(); }

// Gives an explicit JSON null, so the member is present in the body even without a value.
QJsonValue orNull(std::optional<double> value) { return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null); }

}  // namespace

RecuperadoProdutoUpsert recuperadoProdutoUpsertBody(const RecuperadoProdutoFormValues &values) {
    const QString nome = values.nome.trimmed();
    if (nome.isEmpty()) {
        return {.error = RecuperadoProdutoFormTexts::nomeObrigatorio};
    }
    if (!values.revenda && !values.materialOrigemId) {
        return {.error = RecuperadoProdutoFormTexts::materialObrigatorio};
    }
    // Filled only for resale; the insert further down dereferences it under the same condition.
    std::optional<double> precoCompra;
    if (values.revenda) {
        precoCompra = reaisOf(values.precoCompra);
        // The purchase price is mandatory for resale, but zero is accepted.
        if (!precoCompra || *precoCompra < 0) {
            return {.error = RecuperadoProdutoFormTexts::precoCompraRevenda};
        }
    }
    const TypedNumber precoVenda = readMoneyAmount(values.precoVenda);
    const TypedNumber estoqueInicial = readQuantity(values.estoqueInicial, kDecimaisQuantidade);
    const TypedNumber pesoPadrao = readQuantity(values.pesoPadrao, kDecimaisQuantidade);
    // Each text can refuse the form only in the case where it is sent. Unreadable initial stock,
    // for instance, does not block an edit, nor does a standard weight on a resale product.
    if (optionalRefused(precoVenda) || (values.revenda && !values.id && optionalRefused(estoqueInicial)) ||
        (!values.revenda && optionalRefused(pesoPadrao))) {
        return {.error = RecuperadoProdutoFormTexts::valorInvalido};
    }
    QJsonObject body;
    if (values.id) {
        body.insert(QStringLiteral("id"), *values.id);
        // The code goes out only on an edit, and a blank one is left out instead of being sent
        // empty.
        if (!values.codigo.trimmed().isEmpty()) {
            body.insert(QStringLiteral("codigo"), values.codigo.trimmed());
        }
    }
    body.insert(QStringLiteral("nome"), nome);
    body.insert(QStringLiteral("descricao"), values.descricao.trimmed());
    // A material still held in the values of a resale product is not sent.
    if (!values.revenda && values.materialOrigemId) {
        body.insert(QStringLiteral("material_origem_id"), *values.materialOrigemId);
    }
    body.insert(QStringLiteral("tipo_estoque"), values.revenda ? QStringLiteral("REVENDA") : QStringLiteral("RECICLAVEL"));
    if (values.revenda) {
        body.insert(QStringLiteral("preco_compra"), *precoCompra);
    }
    // Unreadable text was refused above, so a price that is not ok is blank here and goes as null.
    // "12,50" goes as 12.5.
    body.insert(QStringLiteral("preco_sugerido"),
                orNull(precoVenda.ok() ? std::optional(static_cast<double>(*precoVenda.units) / 100.0) : std::nullopt));
    // Initial stock belongs to creation alone, and a blank one is sent as 0, not null.
    if (values.revenda && !values.id) {
        body.insert(QStringLiteral("estoque_inicial"), estoqueInicial.value().value_or(0.0));
    }
    body.insert(QStringLiteral("peso_padrao"), orNull(values.revenda ? values.pesoPadraoAberto : pesoPadrao.value()));
    body.insert(QStringLiteral("unidade_medida"), values.unidade);
    body.insert(QStringLiteral("exigir_cliente"), values.exigirCliente);
    body.insert(QStringLiteral("ativo"), values.ativo);
    return {.body = body};
}

QString recuperadoPrecoVendaLabel(const RecuperadoProdutoFormValues &values) {
    if (!values.revenda) {
        return QStringLiteral("Preço sugerido");
    }
    if (values.porUnidade) {
        return QStringLiteral("Preço de venda por unidade *");
    }
    // Only the exact text "L" selects litres; any other unit gets the kg label.
    return values.unidade == u"L" ? QStringLiteral("Preço de venda por litro *")
                                  : QStringLiteral("Preço de venda por kg *");
}

QString recuperadoEstoqueInicialLabel(const RecuperadoProdutoFormValues &values) {
    if (values.porUnidade) {
        return QStringLiteral("Estoque inicial em unidades (opcional)");
    }
    return values.unidade == u"L" ? QStringLiteral("Estoque inicial em litros (opcional)")
                                  : QStringLiteral("Estoque inicial em kg (opcional)");
}

std::optional<RecuperadoEntradaEstoque> lerEntradaEstoqueRecuperado(const QString &quantidade,
                                                                    const QString &precoCompra) {
    const std::optional<double> qty = decimalOf(quantidade);
    const TypedNumber cents = readMoneyAmount(precoCompra);
    // Unlike the form's optional prices, a blank price refuses the entry. Zero is accepted for the
    // price but not for the quantity.
    if (!qty || *qty <= 0 || !cents.ok()) {
        return std::nullopt;
    }
    return RecuperadoEntradaEstoque{.quantidade = *qty, .precoCompraCents = *cents.units};
}

QString RecuperadoEntradaEstoqueChave::chavePara(const RecuperadoEntradaEstoque &entrada) {
    // Only the last figures are remembered. Quantity 10 at 500 centavos keeps its key on a retry;
    // changing to 11 makes a new one, and going back to 10 makes another. Exact comparison of the
    // doubles works because the same text reads to the same value.
    if (m_chave.isEmpty() || entrada.quantidade != m_quantidade || entrada.precoCompraCents != m_precoCents) {
        m_chave = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_quantidade = entrada.quantidade;
        m_precoCents = entrada.precoCompraCents;
    }
    return m_chave;
}

}  // namespace qv
