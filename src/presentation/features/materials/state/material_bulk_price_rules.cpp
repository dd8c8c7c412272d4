/*
 * Turns the texts typed in the bulk price dialogs into prices, checks them and builds the messages
 * that name a refused material. Checking and collecting both read a row through readTypedPrice, so
 * an empty field means the row's current sale price in both. checkSaleList stops at the first
 * refused row and returns its message, while saleListPrices reports nothing, so a refusal is only
 * seen by running the check.
 */
#include "presentation/features/materials/state/material_bulk_price_rules.h"

#include "core/utils/number_text.h"
#include "presentation/features/materials/state/material_form_rules.h"
#include "presentation/features/materials/state/material_price_rules.h"

#include <algorithm>

namespace qv {

namespace {

// The code the messages name the material by; the name when it has no code.
QString bulkPriceMessageKey(const MaterialItem &material) {
    // A code made only of spaces counts as missing, so the message falls back to the name.
    const QString code = material.code.trimmed();
    return code.isEmpty() ? material.name : code;
}

}  // namespace

QString MaterialBulkPriceTexts::saleListInvalid(const MaterialItem &material) {
    return QStringLiteral("Preço de venda inválido para ") + bulkPriceMessageKey(material) + QStringLiteral(".");
}

QString MaterialBulkPriceTexts::saleListBelowPurchase(const MaterialItem &material, double purchase) {
    return QStringLiteral("Venda de ") + bulkPriceMessageKey(material) + QStringLiteral(" não pode ser menor que a compra (") +
           materialPriceMoney(purchase) + QStringLiteral(").");
}

QString MaterialBulkPriceTexts::saleListPartial(qsizetype successes, qsizetype failures) {
    return QStringLiteral("Atualização parcial: ") + QString::number(successes) + QStringLiteral(" sucesso(s), ") +
           QString::number(failures) + QStringLiteral(" falha(s).");
}

QString MaterialBulkPriceTexts::tableNote(double salePrice) {
    return QStringLiteral("Somente o preço de compra desta tabela. A venda do catálogo (") +
           materialPriceMoney(salePrice) + QStringLiteral(") não é alterada por esta tela.");
}

QString saleListPriceText(double value) {
    // Zero becomes an empty field, and readTypedPrice reads an empty field as the starting price,
    // so an untouched 0 stays 0.
    if (value == 0) {
        return {};
    }
    // QString::number writes a point and no grouping whatever the locale, so the replacement
    // touches just the decimal mark: 1234.5 gives "1234.50", then "1234,50".
    QString text = QString::number(value, 'f', 2);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

std::optional<double> readTypedPrice(const QString &text, double start) {
    if (text.trimmed().isEmpty()) {
        return start;
    }
    const TypedNumberRule rule{.decimals = kMaterialPriceDecimals, .negativeAllowed = true};
    return readTypedNumber(text, rule).value();
}

QList<MaterialItem> sortedForSaleList(QList<MaterialItem> materials) {
    // Lower-cased names compare by character code, not by alphabet, so "Água" comes after "Zinco".
    std::stable_sort(materials.begin(), materials.end(), [](const MaterialItem &a, const MaterialItem &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return materials;
}

QString checkSaleList(const QList<SaleListRow> &rows) {
    for (const SaleListRow &row : rows) {
        const std::optional<double> price = readTypedPrice(row.text, row.material.salePrice);
        // This runs before the test for a change, so an unchanged negative price is refused too.
        if (!price || *price < 0) {
            return MaterialBulkPriceTexts::saleListInvalid(row.material);
        }
        // A row left as it was is not written, so a catalogue that already
        // sells below its purchase price does not hold back the other rows.
        if (materialPricesDiffer(*price, row.material.salePrice) && purchaseAboveSale(row.purchase, *price)) {
            return MaterialBulkPriceTexts::saleListBelowPurchase(row.material, row.purchase);
        }
    }
    return {};
}

QList<double> saleListPrices(const QList<SaleListRow> &rows) {
    QList<double> prices;
    prices.reserve(rows.size());
    for (const SaleListRow &row : rows) {
        const std::optional<double> price = readTypedPrice(row.text, row.material.salePrice);
        // Each row appends exactly one price, so an index here is the index of its row. The
        // purchase price is not looked at.
        prices.append(price && *price >= 0 ? *price : row.material.salePrice);
    }
    return prices;
}

}  // namespace qv
