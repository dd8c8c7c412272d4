#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The recovered-products store's records: the catalogue product, the cart line
// and the saved sale with its items. Every reader takes the service's loosely
// typed answers key by key and never fails on a missing or odd key: each field
// falls back to its default. Numbers are read from a JSON number or a text in
// C notation ("12.5"); "12,5" does not read.

// A product of the store, recovered from scrap (recyclable) or bought for resale.
struct ProdutoRecuperado {
    qint64 id = 0;
    QString nome;
    std::optional<QString> codigo;
    std::optional<QString> descricao;
    std::optional<qint64> materialOrigemId;
    std::optional<QString> materialOrigemNome;
    std::optional<QString> materialOrigemUnidade;
    QString unidadeMedida = QStringLiteral("UN");
    std::optional<double> precoSugerido;
    std::optional<double> precoCompra;
    std::optional<double> pesoPadrao;  // kg of one piece
    QString tipoEstoque = QStringLiteral("RECICLAVEL");
    double estoqueProprio = 0;  // the resale stock, in the unit of sale
    bool exigirCliente = false;
    bool ativo = true;
    std::optional<QString> imagemUrl;

    // A row of the product list, or the product kept in the cart draft.
    static ProdutoRecuperado fromJson(const QJsonObject &map);

    // Sold from its own stock: the stock kind, trimmed and upper-cased, is "REVENDA".
    bool isRevenda() const;
    // The unit, trimmed and upper-cased, is "KG", "KILO" or "QUILO".
    bool isPorKg() const;
    // The unit, trimmed and upper-cased, is "L", "LT", "LITRO" or "LITROS".
    bool isPorLitro() const;
    // Sold by a continuous measure (kg or litres).
    bool isPorMedidaContinua() const { return isPorKg() || isPorLitro(); }

    bool operator==(const ProdutoRecuperado &other) const = default;
};

// One line of the cart. `quantidade` is what was sold (units, pieces or the
// measure) and `pesoOrigem` what leaves the stock, by the product's sale mode.
struct RecuperadoVendaLinha {
    QString id;  // "linha-N" inside the cart
    ProdutoRecuperado produto;
    double quantidade = 0;
    double pesoOrigem = 0;
    double precoUnitario = 0;

    // The measure sold: kg or litres for continuous-measure products, else
    // the quantity (units or pieces).
    double medidaVendida() const { return produto.isPorMedidaContinua() ? pesoOrigem : quantidade; }
    // The unit of that measure: "KG", "L" or "UN".
    QString unidadeDaMedida() const;
    // The price times the measure, rounded to the centavo (half away from
    // zero): the line's total wherever it is shown or added.
    qint64 totalCentavos() const;
    double total() const { return static_cast<double>(totalCentavos()) / 100.0; }

    bool operator==(const RecuperadoVendaLinha &other) const = default;
};

// One item of a saved sale.
struct RecuperadoVendaItem {
    QString produtoNome = QStringLiteral("-");
    std::optional<QString> produtoDescricao;
    double quantidade = 0;
    QString unidadeMedida = QStringLiteral("UN");
    double pesoOrigem = 0;  // what left the stock (kg for items sold by weight)
    std::optional<QString> materialOrigemNome;
    double precoUnitario = 0;
    double valorTotal = 0;

    static RecuperadoVendaItem fromJson(const QJsonObject &map);

    bool operator==(const RecuperadoVendaItem &other) const = default;
};

// A saved sale of the store.
struct RecuperadoVenda {
    qint64 id = 0;
    QString nomeCliente = QStringLiteral("—");
    double total = 0;
    std::optional<QString> usuarioLogin;
    std::optional<QString> criadoEm;
    bool cancelada = false;
    QList<RecuperadoVendaItem> itens;

    // None when "itens" is present and is not a list of objects.
    static std::optional<RecuperadoVenda> fromJson(const QJsonObject &map);

    bool operator==(const RecuperadoVenda &other) const = default;
};

}  // namespace qv
