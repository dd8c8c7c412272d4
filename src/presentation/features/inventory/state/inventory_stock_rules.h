#pragma once

// The stock screen's pure rules: totals, the list's filter and orders, the
// colour index of a material, the distribution chart's slices, how quantities
// are written, the row menu's actions and the quantity asked by each.
// No widget: the screen, its list, its chart and its dialogs call these.
#include "domain/entities/inventory_item.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace qv::inventory {

// --- totals ---

struct InventoryTotals {
    double totalQuantity = 0;   // every balance, negatives included
    double appliedValue = 0;    // quantity x average cost, positive balances only
    double salesPotential = 0;  // quantity x sale price, positive balances only
};
InventoryTotals inventoryTotals(const QList<InventoryItem> &items);

// --- writing quantities ---

// Stock is kept to the second decimal.
inline constexpr int kStockDecimals = 2;

// The number with exactly two decimals, grouped, with the decimal comma
// ("1.520,50").
QString formatStockNumber(double value);
// The number as a quantity field opens with it, reading back the same:
// two decimals after the comma, no grouping ("80,25", "1520,50").
QString formatStockEditText(double value);
// "12.50 KG": two decimals, a blank and the trimmed unit, or `blankUnit` when
// the unit is blank ("—" in the list, "UN" in transfers, counts and the PDF,
// "un" in the critical dialog).
QString formatStockQuantity(double value, const QString &unit, const QString &blankUnit);
// The total of the quantity card: "1520.50 KG".
QString formatTotalQuantityKg(double total);
// Today's gain: up to two decimals after the comma, trailing zeros dropped:
// 12, 12,5, 12,25, 8 (7.999), 0 (0.001).
QString formatStockGainLabel(double gain);
// The gain line of a row: "12,5+ kg hoje" ("—" for a blank unit); none when
// the gain is not above 0.
std::optional<QString> stockGainLine(const InventoryItem &item);

// --- the list ---

enum class InventorySortOption { nomeAz, nomeZa, quantidadeMaiorMenor, quantidadeMenorMaior };
inline constexpr int kInventorySortOptionCount = 4;
QString inventorySortLabel(InventorySortOption option);

// Code to position in `items` (the last position of a repeated code), built
// once per redraw.
QHash<QString, int> inventoryColourIndexByCode(const QList<InventoryItem> &items);
// The colour index of a row: its code's position, else the first equal
// record's position, else -1.
int inventoryColourIndexOf(const InventoryItem &item, const QHash<QString, int> &byCode,
                           const QList<InventoryItem> &items);

// Positions in `items` of the rows to show: the filter trimmed and lower-cased
// kept by lower-cased code or name containing it, sorted by the option.
QList<int> filteredInventoryRows(const QList<InventoryItem> &items, const QString &filter,
                                 InventorySortOption option);

// The material colours are a palette of eight: a colour index takes the
// palette entry at its non-negative remainder by 8 (9 shares 1's colour).
inline constexpr int kInventoryPaletteSize = 8;
int inventoryPaletteSlot(int colourIndex);

// The compact handle's badge: "1 material", "5 materiais"; empty for none.
QString inventoryMaterialsBadge(int count);

// Below 720 logical pixels a stock screen or dialog takes its compact form.
inline constexpr int kInventoryCompactBelow = 720;
inline bool inventoryIsCompact(int width) { return width >= 0 && width < kInventoryCompactBelow; }

// --- the distribution chart ---

struct InventorySlice {
    QString label;
    double value = 0;
    int colourIndex = 0;  // position in the stock list; 7 for "Outros"
    bool operator==(const InventorySlice &) const = default;
};
inline constexpr int kInventoryOthersColourIndex = 7;
// The six largest positive balances, then "Outros" with the rest when there
// are more than six lines; none when the total is not above 1e-8.
QList<InventorySlice> inventorySlices(const QList<InventoryItem> &items, double total);
// value / total x 100 held between 0 and 100, with one decimal and "%": "37.5%".
QString inventorySliceShareText(double value, double total);

// --- the row menu's actions ---

enum class InventoryAction { zero, adjust, add, remove, transfer };
QString inventoryActionKey(InventoryAction action);    // "zero", "adjust", "add", "remove", "transfer"
QString inventoryActionLabel(InventoryAction action);  // "Zerar estoque", ...
std::optional<InventoryAction> inventoryActionForKey(const QString &key);
inline constexpr InventoryAction kInventoryActions[] = {InventoryAction::zero, InventoryAction::adjust,
                                                        InventoryAction::add, InventoryAction::remove,
                                                        InventoryAction::transfer};

// A typed stock quantity, read as every quantity field reads it, to the
// second decimal: "2,5" is 2.5, "1.500" is 1500; none for a blank or
// unreadable text, a sign, an exponent or a third decimal.
std::optional<double> readStockDecimal(const QString &text);

// The quantity dialog of zero/adjust/add/remove: its title, field label and
// first text.
struct TargetQuantityDialogTexts {
    QString title;
    QString currentLine;  // "Estoque atual de Cobre: 10.00 kg"
    QString fieldLabel;   // "Novo estoque (0 ou maior)" or "Quantidade"
    QString initialText;  // the current balance "10.00" for adjust, else empty
};
TargetQuantityDialogTexts targetQuantityDialogTexts(const InventoryItem &item, InventoryAction action);

// "Continuar" of the quantity dialog: the target balance, or the error to show.
struct TargetQuantityOutcome {
    std::optional<double> target;
    QString error;  // set when target is none
};
TargetQuantityOutcome resolveTargetQuantityInput(InventoryAction action, double current, const QString &text);

// The brief message after a stock action on `name`.
QString stockActionOutcomeMessage(InventoryAction action, const QString &name, bool accepted);

// The movement's quantity for add/remove: |target - current|.
double stockMovementDelta(double current, double target);

}  // namespace qv::inventory
