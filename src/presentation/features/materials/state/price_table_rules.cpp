/*
 * Rules behind editing a purchase price table: the texts shown, how a price field is filled and
 * read back, which prices a save sends, and the summary of what changed. Prices are keyed by
 * material id or code, and priceTableItemForKey turns such a key into a material for the
 * comparisons with its own purchase and sale price. Price differences are judged with the shared
 * tolerance of material_price_rules, so tiny rounding differences do not count as changes.
 */
#include "presentation/features/materials/state/price_table_rules.h"

#include "domain/entities/price_tables_load_result.h"
#include "presentation/features/materials/state/material_form_rules.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QString quoted(const QString &name) { return QStringLiteral("\"") + name + QStringLiteral("\""); }

// The id identifies a material when it has one; the code stands in only when the id is empty.
QString rulesKeyOf(const MaterialItem &material) { return material.id.isEmpty() ? material.code : material.id; }

}  // namespace

QString PriceTableTexts::purchaseTitle(const QString &tableName) {
    if (isTabelaPrecoPadrao(tableName)) {
        return QStringLiteral("Preços padrão compra");
    }
    return QStringLiteral("Preços ") + tableName + QStringLiteral(" compra");
}

QString PriceTableTexts::updated(const QString &tableName) { return updatedTitle(tableName) + QStringLiteral("."); }

QString PriceTableTexts::updatedTitle(const QString &tableName) {
    return QStringLiteral("Tabela ") + quoted(tableName) + QStringLiteral(" atualizada");
}

QString PriceTableTexts::saved(const QString &tableName) { return savedTitle(tableName) + QStringLiteral("."); }

QString PriceTableTexts::savedTitle(const QString &tableName) {
    return QStringLiteral("Tabela ") + quoted(tableName) + QStringLiteral(" salva");
}

QString PriceTableTexts::partlySaved(qsizetype written, qsizetype total) {
    // With 3 written out of 10 this reads "Tabela salva em parte: 3 de 10 preços."
    return QStringLiteral("Tabela salva em parte: %1 de %2 preços.").arg(written).arg(total);
}

QString PriceTableTexts::invalidPriceOf(const QString &label) {
    return label + QStringLiteral(": ") + invalidPrice + QStringLiteral(".");
}

QString priceTableFieldText(double value) {
    // Tested first because NaN fails every comparison and would slip past the size check below.
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    // Huge values, infinity included, are written in general notation, so 1e21 shows as "1e+21"
    // and not as a long row of digits. readMaterialFormNumber takes no exponent, so such text does
    // not read back as a price.
    if (std::abs(value) >= 1e21) {
        return QString::number(value, 'g', 17);
    }
    return materialFormNumberText(value);
}

TypedPrice readTypedTablePrice(const QString &text) {
    // Blank is handled before the parser, which would read it as 0; that keeps an empty field
    // apart from a typed "0".
    if (text.trimmed().isEmpty()) {
        return {};
    }
    const std::optional<double> value = readMaterialFormNumber(text);
    if (!value) {
        return {.value = std::nullopt, .invalid = true};
    }
    return {.value = value, .invalid = false};
}

double priceTableCancelValue(const QString &text, double starting) {
    // An emptied field means 0, while unreadable text returns to the starting price: with a start
    // of 8, "" gives 0, "12,5" gives 12.5 and "abc" gives 8.
    if (text.trimmed().isEmpty()) {
        return 0;
    }
    const TypedPrice typed = readTypedTablePrice(text);
    return typed.value.value_or(starting);
}

// The first material in list order whose id or code equals the key wins, with case respected. The
// pointer leads into the caller's list and is good only while that list lives unchanged.
const MaterialItem *priceTableItemForKey(const QList<MaterialItem> &materials, const QString &key) {
    const QString wanted = key.trimmed();
    if (wanted.isEmpty()) {
        return nullptr;
    }
    for (const MaterialItem &material : materials) {
        if (material.id.trimmed() == wanted || material.code.trimmed() == wanted || rulesKeyOf(material) == wanted) {
            return &material;
        }
    }
    return nullptr;
}

QString priceTableLabelForKey(const QList<MaterialItem> &materials, const QString &key) {
    const QString wanted = key.trimmed();
    for (const MaterialItem &material : materials) {
        if (!wanted.isEmpty() && (material.id.trimmed() == wanted || material.code.trimmed() == wanted)) {
            return materialPriceChangeLabel(material);
        }
    }
    // A key that matches no material is shown as it is, so its price change still has a label in
    // the summary.
    return wanted;
}

QList<QPair<QString, double>> priceTableChanges(const QList<MaterialItem> &materials,
                                                const QMap<QString, double> &previous,
                                                const QList<QPair<QString, double>> &given, bool sendEvery) {
    QList<QPair<QString, double>> changes;
    for (const auto &[rawKey, price] : given) {
        const QString key = rawKey.trimmed();
        // Blank keys are dropped even when sendEvery is set.
        if (key.isEmpty()) {
            continue;
        }
        if (!sendEvery) {
            // The table's previous price decides if there is one; otherwise the material's own
            // price does. With 10 before, 10.00005 is skipped and 10.01 is sent. The keys of
            // `previous` must already be trimmed, since only the given key is trimmed here.
            const auto before = previous.constFind(key);
            if (before != previous.cend()) {
                if (!materialPricesDiffer(*before, price)) {
                    continue;
                }
            } else if (const MaterialItem *material = priceTableItemForKey(materials, key)) {
                if (!materialPricesDiffer(material->price, price)) {
                    continue;
                }
            }
        }
        // Also reached by a key found in neither place: with nothing to compare, its price is
        // sent. The order given is kept, and a repeated key is not merged.
        changes.append({key, price});
    }
    return changes;
}

std::optional<MaterialItem> firstChangeAboveSale(const QList<MaterialItem> &materials,
                                                 const QList<QPair<QString, double>> &changes) {
    for (const auto &[key, price] : changes) {
        if (const MaterialItem *material = priceTableItemForKey(materials, key)) {
            // Equal prices pass. A material with a sale price of 0 is reported for any purchase
            // price above the tolerance. Keys without a material are passed over, as they have no
            // sale price to compare.
            if (purchaseAboveSale(price, material->salePrice)) {
                return *material;
            }
        }
    }
    return std::nullopt;
}

QList<MaterialPriceChange> diffPurchasePriceMap(const QList<MaterialItem> &materials,
                                                const QMap<QString, double> &next,
                                                const QMap<QString, double> &previous) {
    // Only what `next` holds can have changed: a key it lacks keeps its price.
    QList<MaterialPriceChange> changes;
    for (auto it = next.cbegin(); it != next.cend(); ++it) {
        const QString &key = it.key();
        // A key new to the table counts as 0 before, so a first price of 12.5 is listed as 0 to
        // 12.5, and a first price of 0 is not listed.
        const double before = previous.value(key, 0);
        const double after = it.value();
        // The NaN tests are needed because a difference with NaN is never above the tolerance, and
        // such a change would go unlisted.
        if (std::isnan(before) || std::isnan(after) || materialPricesDiffer(before, after)) {
            changes.append({priceTableLabelForKey(materials, key), PriceTableTexts::purchaseKind, before, after});
        }
    }
    // Equal labels keep the key order of the map, so the summary comes out the same each time.
    std::stable_sort(changes.begin(), changes.end(), [](const MaterialPriceChange &a, const MaterialPriceChange &b) {
        return a.label.toLower() < b.label.toLower();
    });
    return changes;
}

bool priceTableNameTaken(const QString &name, const QStringList &existing) {
    const QString wanted = name.trimmed().toLower();
    // Blank names and the default table's name count as taken too, so true does not by itself mean
    // that `existing` holds the name.
    if (wanted.isEmpty() || isTabelaPrecoPadrao(wanted)) {
        return true;
    }
    return std::any_of(existing.cbegin(), existing.cend(),
                       [&wanted](const QString &table) { return table.trimmed().toLower() == wanted; });
}

}  // namespace qv
