#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// What the receipts read of the recovered-products store's records.

// A reusable product of the store.
struct ProdutoRecuperado {
    QString nome;
    std::optional<QString> descricao;
    QString unidadeMedida;

    // Sold by the kilogram: the unit, trimmed and in upper case, is "KG",
    // "KILO" or "QUILO".
    bool isPorKg() const {
        const QString unit = unidadeMedida.trimmed().toUpper();
        return unit == QLatin1String("KG") || unit == QLatin1String("KILO") || unit == QLatin1String("QUILO");
    }

    bool operator==(const ProdutoRecuperado &other) const = default;
};

// One line of the cart: units, the measure (kg or litres) and the unit price.
struct RecuperadoVendaLinha {
    ProdutoRecuperado produto;
    double quantidade = 0;
    double medida = 0;
    double precoUnitario = 0;

    // The price times the measure for products sold by the kilogram, else
    // times the units.
    double total() const { return precoUnitario * (produto.isPorKg() ? medida : quantidade); }

    bool operator==(const RecuperadoVendaLinha &other) const = default;
};

// One item of a saved sale.
struct RecuperadoVendaItem {
    QString produtoNome = QStringLiteral("-");
    std::optional<QString> produtoDescricao;
    double quantidade = 0;
    QString unidadeMedida = QStringLiteral("UN");
    double pesoOrigem = 0;  // kg
    double precoUnitario = 0;
    double valorTotal = 0;

    bool operator==(const RecuperadoVendaItem &other) const = default;
};

// A saved sale of the store.
struct RecuperadoVenda {
    qint64 id = 0;
    QString nomeCliente = QStringLiteral("—");
    double total = 0;
    std::optional<QString> usuarioLogin;
    std::optional<QString> criadoEm;
    QList<RecuperadoVendaItem> itens;

    bool operator==(const RecuperadoVenda &other) const = default;
};

}  // namespace qv
