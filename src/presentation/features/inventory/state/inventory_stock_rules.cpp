/*
 * Turns the list of stock records into what a stock screen shows, and turns a chosen action with
 * its typed quantity into a target balance. Nothing is stored between calls: each result comes
 * from the arguments alone. Filtered rows and chart slices refer to materials by position in the
 * caller's list, so those positions hold only while that list keeps its order and size. On the
 * input side, a menu key becomes an action, resolveTargetQuantityInput turns the text into a
 * target or an error, and stockMovementDelta gets the moved quantity back from that target.
 */
#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include "core/utils/number_text.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace qv::inventory {

namespace {

// Stable order of positions in `items`, by a key worked out once per row.
template <typename Key, typename Less>
QList<int> stockSortedPositions(const QList<InventoryItem> &items, const QList<int> &positions, Key key, Less less) {
    using KeyType = decltype(key(items.first()));
    // The element access in the decltype above is never evaluated, so an empty list is fine here
    // and gives an empty result.
    std::vector<std::pair<KeyType, int>> keyed;
    keyed.reserve(static_cast<size_t>(positions.size()));
    for (int at : positions) {
        keyed.emplace_back(key(items.at(at)), at);
    }
    // Rows with equal keys keep the order of `positions`, so two materials with the same balance
    // do not swap places between redraws.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    QList<int> out;
    out.reserve(static_cast<qsizetype>(keyed.size()));
    for (const auto &entry : keyed) {
        out.append(entry.second);
    }
    return out;
}

}  // namespace

InventoryTotals inventoryTotals(const QList<InventoryItem> &items) {
    InventoryTotals totals;
    for (const InventoryItem &item : items) {
        totals.totalQuantity += item.quantity;
        // A negative balance lowers the quantity total but not the money. Balances of 10 at cost 2
        // and -4 at cost 3 give a total of 6 and an applied value of 20, not 8.
        if (item.quantity > 0) {
            totals.appliedValue += item.quantity * item.averageCost;
            totals.salesPotential += item.quantity * item.salePrice;
        }
    }
    return totals;
}

QString formatStockNumber(double value) { return quantityText(value, kStockDecimals); }

QString formatStockEditText(double value) { return decimalEditText(value, kStockDecimals, QuantityDecimals::fixed); }

QString formatStockQuantity(double value, const QString &unit, const QString &blankUnit) {
    const QString trimmed = unit.trimmed();
    return formatStockNumber(value) + u' ' + (trimmed.isEmpty() ? blankUnit : trimmed);
}

QString formatTotalQuantityKg(double total) { return formatStockNumber(total) + u" KG"_s; }

QString formatStockGainLabel(double gain) { return quantityText(gain, kStockDecimals, QuantityDecimals::upTo); }

std::optional<QString> stockGainLine(const InventoryItem &item) {
    // Written as a negated "greater than" so that a NaN gain also gives no line.
    if (!(item.stockGainToday > 0)) {
        return std::nullopt;
    }
    const QString unit = item.unit.trimmed();
    return formatStockGainLabel(item.stockGainToday) + u"+ "_s + (unit.isEmpty() ? u"—"_s : unit) + u" hoje"_s;
}

QString inventorySortLabel(InventorySortOption option) {
    switch (option) {
    case InventorySortOption::nomeAz:
        return u"Nome (A-Z)"_s;
    case InventorySortOption::nomeZa:
        return u"Nome (Z-A)"_s;
    case InventorySortOption::quantidadeMaiorMenor:
        return u"Quantidade (maior → menor)"_s;
    case InventorySortOption::quantidadeMenorMaior:
        return u"Quantidade (menor → maior)"_s;
    }
    // Reached only by a value outside the enum; a new option needs its own case, or its label is
    // empty.
    return {};
}

QHash<QString, int> inventoryColourIndexByCode(const QList<InventoryItem> &items) {
    QHash<QString, int> byCode;
    byCode.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        byCode.insert(items.at(i).code, static_cast<int>(i));  // a repeated code keeps its last position
    }
    return byCode;
}

// The lookup goes by code, so records that share a code share one index. The fallback compares
// whole records and may give -1, which inventoryPaletteSlot still maps to a valid entry.
int inventoryColourIndexOf(const InventoryItem &item, const QHash<QString, int> &byCode,
                           const QList<InventoryItem> &items) {
    const auto found = byCode.constFind(item.code);
    if (found != byCode.constEnd()) {
        return found.value();
    }
    return static_cast<int>(items.indexOf(item));
}

QList<int> filteredInventoryRows(const QList<InventoryItem> &items, const QString &filter,
                                 InventorySortOption option) {
    // A filter of blanks only becomes empty here and keeps every row.
    const QString needle = filter.trimmed().toLower();
    QList<int> kept;
    kept.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const InventoryItem &item = items.at(i);
        if (needle.isEmpty() || item.code.toLower().contains(needle) || item.name.toLower().contains(needle)) {
            kept.append(static_cast<int>(i));
        }
    }
    // The sort helper calls these keys once per kept row, so a name is lower-cased once and not at
    // each comparison. The lower-cased names are then compared by character code, not by the rules
    // of a language.
    const auto lowerName = [](const InventoryItem &item) { return item.name.toLower(); };
    const auto quantity = [](const InventoryItem &item) { return item.quantity; };
    switch (option) {
    case InventorySortOption::nomeAz:
        return stockSortedPositions(items, kept, lowerName, [](const QString &a, const QString &b) { return a < b; });
    case InventorySortOption::nomeZa:
        // The comparison is swapped rather than the A-Z list reversed, so equal names keep their
        // list order in both directions.
        return stockSortedPositions(items, kept, lowerName, [](const QString &a, const QString &b) { return b < a; });
    case InventorySortOption::quantidadeMaiorMenor:
        return stockSortedPositions(items, kept, quantity, [](double a, double b) { return a > b; });
    case InventorySortOption::quantidadeMenorMaior:
        return stockSortedPositions(items, kept, quantity, [](double a, double b) { return a < b; });
    }
    return kept;
}

QString inventoryMaterialsBadge(int count) {
    if (count <= 0) {
        return {};
    }
    return QString::number(count) + (count == 1 ? u" material"_s : u" materiais"_s);
}

int inventoryPaletteSlot(int colourIndex) {
    // The C++ remainder takes the sign of the dividend: -1 % 8 is -1, which the next line moves to
    // 7, while 9 gives 1.
    const int slot = colourIndex % kInventoryPaletteSize;
    return slot < 0 ? slot + kInventoryPaletteSize : slot;
}

QList<InventorySlice> inventorySlices(const QList<InventoryItem> &items, double total) {
    constexpr double kNothing = 1e-8;
    constexpr qsizetype kLargest = 6;
    QList<InventorySlice> slices;
    // Also true for a NaN total. Stock whose negatives cancel its positives draws no slices, even
    // with positive rows present.
    if (!(total > kNothing)) {
        return slices;
    }
    QList<int> all;
    all.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        all.append(static_cast<int>(i));
    }
    // All rows are sorted, negatives included; equal balances keep their list order, which decides
    // who takes the sixth place.
    const QList<int> byQuantity = stockSortedPositions(
        items, all, [](const InventoryItem &item) { return item.quantity; }, [](double a, double b) { return a > b; });
    double sum = 0;
    for (qsizetype i = 0; i < byQuantity.size() && i < kLargest; ++i) {
        const InventoryItem &item = items.at(byQuantity.at(i));
        // With fewer than six positive balances the zero and negative ones reach this test and are
        // left out.
        if (item.quantity > 0) {
            // The colour index is the position in `items`, not the rank, so a material keeps its
            // colour when its balance moves it up or down the chart.
            slices.append({item.name, item.quantity, byQuantity.at(i)});
            sum += item.quantity;
        }
    }
    // The rest is measured against a small margin: the total and the sum add
    // the same balances in different orders, and their rounding must not
    // make a sliver of "Outros".
    if (items.size() > kLargest && total - sum > kNothing) {
        // With balances 30, 20, 15, 10, 8, 7, 6, 4 and a total of 100, the first six add up to 90
        // and this slice is 10.
        slices.append({u"Outros"_s, total - sum, kInventoryOthersColourIndex});
    }
    return slices;
}

QString inventorySliceShareText(double value, double total) {
    // The test avoids a division by zero. The clamp matters when negative balances lower the
    // total: balances 12 and -2 total 10, so the first would be 120% and is held at 100%.
    const double share = total > 0 ? std::clamp(value / total * 100.0, 0.0, 100.0) : 0.0;
    return quantityText(share, 1) + u'%';
}

// inventoryActionForKey finds an action by comparing these same texts, so each key must stay
// unique.
QString inventoryActionKey(InventoryAction action) {
    switch (action) {
    case InventoryAction::zero:
        return u"zero"_s;
    case InventoryAction::adjust:
        return u"adjust"_s;
    case InventoryAction::add:
        return u"add"_s;
    case InventoryAction::remove:
        return u"remove"_s;
    case InventoryAction::transfer:
        return u"transfer"_s;
    }
    return {};
}

QString inventoryActionLabel(InventoryAction action) {
    switch (action) {
    case InventoryAction::zero:
        return u"Zerar estoque"_s;
    case InventoryAction::adjust:
        return u"Ajustar estoque"_s;
    case InventoryAction::add:
        return u"Adicionar quantidade"_s;
    case InventoryAction::remove:
        return u"Retirar quantidade"_s;
    case InventoryAction::transfer:
        return u"Transferir material"_s;
    }
    return {};
}

std::optional<InventoryAction> inventoryActionForKey(const QString &key) {
    // Only actions listed in kInventoryActions can be found, so a new one must be added there as
    // well as to the enum. The match is exact, including case.
    for (InventoryAction action : kInventoryActions) {
        if (inventoryActionKey(action) == key) {
            return action;
        }
    }
    return std::nullopt;
}

std::optional<double> readStockDecimal(const QString &text) { return readQuantity(text, kStockDecimals).value(); }

TargetQuantityDialogTexts targetQuantityDialogTexts(const InventoryItem &item, InventoryAction action) {
    TargetQuantityDialogTexts texts;
    switch (action) {
    case InventoryAction::add:
        texts.title = u"Adicionar quantidade"_s;
        break;
    case InventoryAction::remove:
        texts.title = u"Retirar quantidade"_s;
        break;
    default:
        texts.title = u"Ajustar estoque"_s;
        break;
    }
    const QString unit = item.unit.trimmed();
    texts.currentLine = u"Estoque atual de "_s + item.name + u": "_s + formatStockNumber(item.quantity) +
                        (unit.isEmpty() ? QString() : u' ' + unit);
    // Adjust asks for the new balance, so its field opens with the current one; add and remove ask
    // for a movement, so theirs opens empty.
    const bool adjust = action == InventoryAction::adjust;
    texts.fieldLabel = adjust ? u"Novo estoque (0 ou maior)"_s : u"Quantidade"_s;
    texts.initialText = adjust ? formatStockEditText(item.quantity) : QString();
    return texts;
}

// The result is a balance, not a movement. With a current balance of 100 and "5" typed, add gives
// 105, remove gives 95 and adjust gives 5.
TargetQuantityOutcome resolveTargetQuantityInput(InventoryAction action, double current, const QString &text) {
    if (action == InventoryAction::zero) {
        // Zeroing needs no quantity, so the text is not read and cannot cause an error.
        return {0.0, {}};
    }
    if (action == InventoryAction::transfer) {
        return {std::nullopt, {}};  // a transfer asks its quantity in its own dialog
    }
    // Text that does not read becomes -1, so the one test below refuses it along with any negative
    // value.
    const double value = readStockDecimal(text).value_or(-1.0);
    if (value < 0) {
        return {std::nullopt, u"Informe um valor igual ou maior que zero."_s};
    }
    const QString moreThanZero = u"Informe uma quantidade maior que zero."_s;
    switch (action) {
    // A typed 0 reads well and passes the first test, but it would move nothing; add and remove
    // refuse it, while adjust accepts it as an empty stock.
    case InventoryAction::add:
        if (value > 0) {
            return {current + value, {}};
        }
        return {std::nullopt, moreThanZero};
    case InventoryAction::remove:
        if (value == 0) {
            return {std::nullopt, moreThanZero};
        }
        // Removing the whole balance is allowed: 10 from 10 gives 0. When the current balance is
        // zero or negative, every removal ends here.
        if (value > current) {
            return {std::nullopt, u"A quantidade retirada não pode superar o saldo atual."_s};
        }
        return {current - value, {}};
    // Only adjust gets this far, since zero and transfer have already returned.
    default:
        return {value, {}};
    }
}

QString stockActionOutcomeMessage(InventoryAction action, const QString &name, bool accepted) {
    // A failure has the same wording for every action, transfer included.
    if (!accepted) {
        return u"Falha ao aplicar ajuste de estoque para "_s + name + u'.';
    }
    switch (action) {
    case InventoryAction::zero:
        return u"Material "_s + name + u" zerado com sucesso."_s;
    case InventoryAction::add:
        return u"Entrada manual registrada para "_s + name + u'.';
    case InventoryAction::remove:
        return u"Saída manual registrada para "_s + name + u'.';
    case InventoryAction::adjust:
        return u"Material "_s + name + u" ajustado com sucesso."_s;
    // An accepted transfer has no message here and gives an empty text.
    case InventoryAction::transfer:
        break;
    }
    return {};
}

// The sign is dropped, so 100 to 95 and 95 to 100 both give 5; the caller has to know the
// direction from the action.
double stockMovementDelta(double current, double target) {
    const double delta = std::abs(target - current);
    if (delta == 0) {
        return 0;
    }
    // target came from current plus or minus the typed quantity; the
    // subtraction gives that quantity back with a rounding residue
    // (0.1 + 0.2 - 0.1 is 0.20000000000000004), which is cut at 1e-9.
    return std::round(delta * 1e9) / 1e9;
}

}  // namespace qv::inventory
