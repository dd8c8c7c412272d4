// The stock screen's rules: totals, how quantities read, the list's filter,
// orders and colours, the chart's slices, the row actions and the quantity
// each asks for.
#include "presentation/features/inventory/state/inventory_stock_rules.h"
#include "presentation/features/inventory/inventory_test_lines.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

// Codes and names carry the list position, from M0 and "Material 0" up, so an expected name also
// tells the index: with quantities 1 to 10, "Material 9" holds 10.
QList<InventoryItem> stockLinesWithQuantities(const QList<double> &quantities) {
    QList<InventoryItem> lines;
    for (qsizetype i = 0; i < quantities.size(); ++i) {
        lines.append(stockItem(u"M%1"_s.arg(i), u"Material %1"_s.arg(i), quantities.at(i)));
    }
    return lines;
}

// The rows are positions in items, as filteredInventoryRows returns them. Each must be a valid
// index, because at() does not accept -1 or a position past the end.
QStringList stockCodesAt(const QList<InventoryItem> &items, const QList<int> &rows) {
    QStringList codes;
    for (int at : rows) {
        codes.append(items.at(at).code);
    }
    return codes;
}

// The quantity adds both lines, 10 - 4 = 6. The money totals skip the negative line: 10 * 2 = 20
// and 10 * 3 = 30. Counting the brass there would give 0 and 6.
TEST(InventoryStockRulesTest, TotalsCountNegativeBalancesInTheQuantityOnly) {
    InventoryItem copper = stockItem(u"1"_s, u"Cobre"_s, 10);
    copper.averageCost = 2;
    copper.salePrice = 3;
    InventoryItem brass = stockItem(u"2"_s, u"Latão"_s, -4);
    brass.averageCost = 5;
    brass.salePrice = 6;
    const InventoryTotals totals = inventoryTotals({copper, brass});
    EXPECT_DOUBLE_EQ(totals.totalQuantity, 6);
    EXPECT_DOUBLE_EQ(totals.appliedValue, 20);
    EXPECT_DOUBLE_EQ(totals.salesPotential, 30);
    EXPECT_EQ(formatTotalQuantityKg(totals.totalQuantity), u"6,00 KG"_s);

    // An empty list is valid input and gives zero totals.
    const InventoryTotals none = inventoryTotals({});
    EXPECT_EQ(formatTotalQuantityKg(none.totalQuantity), u"0,00 KG"_s);
    EXPECT_DOUBLE_EQ(none.appliedValue, 0);
}

TEST(InventoryStockRulesTest, QuantitiesAreWrittenWithTwoDecimalsAndTheirUnit) {
    const struct {
        double value;
        QString unit;
        // What is written when the unit is empty or only spaces. The caller supplies it, since
        // some places show a dash and others UN.
        QString blankUnit;
        QString expected;
    } cases[] = {
        {1520.5, u"kg"_s, u"—"_s, u"1.520,50 kg"_s},
        {10, u"  "_s, u"—"_s, u"10,00 —"_s},
        {-0.35, QString(), u"UN"_s, u"-0,35 UN"_s},
        {12.3456, u" KG "_s, u"UN"_s, u"12,35 KG"_s},
        {-0.001, u"UN"_s, u"UN"_s, u"0,00 UN"_s},  // no "-0,00"
    };
    for (const auto &c : cases) {
        // The unit is trimmed and thousands are grouped with a dot. The sign has to follow the
        // rounded value, which is why -0.001 loses its minus.
        EXPECT_EQ(formatStockQuantity(c.value, c.unit, c.blankUnit), c.expected) << c.value;
    }
}

TEST(InventoryStockRulesTest, TodaysGainDropsNeedlessDecimals) {
    const struct {
        double gain;
        QString expected;
    } cases[] = {
        {12, u"12"_s},     {12.5, u"12,5"_s},  {12.25, u"12,25"_s}, {7.999, u"8"_s},
        {0.001, u"0"_s},   {10.004, u"10"_s},  {9.999, u"10"_s},    {3.00000001, u"3"_s},
        {100.1, u"100,1"_s},
    };
    for (const auto &c : cases) {
        // The results match rounding to two decimals and then dropping trailing zeros: 12.5 goes
        // through 12,50 to 12,5, and 7.999 through 8,00 to 8. Dropping zeros first would leave
        // cases like 9.999 wrong.
        EXPECT_EQ(formatStockGainLabel(c.gain), c.expected) << c.gain;
    }
}

TEST(InventoryStockRulesTest, TheGainLineShowsOnlyAPositiveGain) {
    InventoryItem kg = stockItem(u"1"_s, u"Cobre"_s, 5, u"kg"_s);
    kg.stockGainToday = 12.5;
    EXPECT_EQ(stockGainLine(kg), u"12,5+ kg hoje"_s);
    InventoryItem noUnit = stockItem(u"2"_s, u"Sucata"_s, 10, QString());
    noUnit.stockGainToday = 2;
    // A missing unit shows as a dash here, not as UN.
    EXPECT_EQ(stockGainLine(noUnit), u"2+ — hoje"_s);
    EXPECT_EQ(formatStockQuantity(noUnit.quantity, noUnit.unit, u"—"_s), u"10,00 —"_s);
    // Zero and negative gains give no line at all, rather than an empty text, so the caller can
    // tell that there is nothing to show.
    for (double gain : {0.0, -1.0}) {
        kg.stockGainToday = gain;
        EXPECT_EQ(stockGainLine(kg), std::nullopt) << gain;
    }
}

TEST(InventoryStockRulesTest, TheFilterLooksInCodeAndNameWhateverTheCase) {
    const QList<InventoryItem> items{
        stockItem(u"abc12"_s, u"Alumínio"_s, 1),
        stockItem(u"X1"_s, u"Cabo abc"_s, 2),
        stockItem(u"X2"_s, u"Cobre"_s, 3),
    };
    // "ABC" matches the code abc12 in the first item and the name "Cabo abc" in the second, so one
    // match in either field is enough.
    EXPECT_EQ(stockCodesAt(items, filteredInventoryRows(items, u"ABC"_s, InventorySortOption::nomeAz)),
              (QStringList{u"abc12"_s, u"X1"_s}));
    // A query of only spaces is no filter and keeps all three rows.
    EXPECT_EQ(filteredInventoryRows(items, u"   "_s, InventorySortOption::nomeAz).size(), 3);
    // The query is trimmed, and the result is the item's index in the full list, 2, not its
    // position among the matches.
    EXPECT_EQ(filteredInventoryRows(items, u"  cobre "_s, InventorySortOption::nomeAz), (QList<int>{2}));
    EXPECT_TRUE(filteredInventoryRows(items, u"ferro"_s, InventorySortOption::nomeAz).isEmpty());
}

// The list is chosen to hold ties: A and F1 both have quantity 5, and "ferro" and "Ferro" are
// equal once lower-cased.
TEST(InventoryStockRulesTest, EachOrderSortsTheKeptRowsAndTiesKeepTheirListOrder) {
    // Loaded by case-sensitive name; the orders compare lower-cased names.
    const QList<InventoryItem> items{
        stockItem(u"B"_s, u"Bronze"_s, -3), stockItem(u"A"_s, u"alumínio"_s, 5), stockItem(u"C"_s, u"cobre"_s, 0),
        stockItem(u"F1"_s, u"ferro"_s, 5),  stockItem(u"F2"_s, u"Ferro"_s, 12),
    };
    const struct {
        InventorySortOption option;
        QStringList codes;
    } cases[] = {
        {InventorySortOption::nomeAz, {u"A"_s, u"B"_s, u"C"_s, u"F1"_s, u"F2"_s}},
        {InventorySortOption::nomeZa, {u"F1"_s, u"F2"_s, u"C"_s, u"B"_s, u"A"_s}},
        {InventorySortOption::quantidadeMaiorMenor, {u"F2"_s, u"A"_s, u"F1"_s, u"C"_s, u"B"_s}},
        {InventorySortOption::quantidadeMenorMaior, {u"B"_s, u"C"_s, u"A"_s, u"F1"_s, u"F2"_s}},
    };
    for (const auto &c : cases) {
        // A descending order is not the ascending one reversed. A stays ahead of F1 in both
        // quantity orders, and F1 ahead of F2 in both name orders, so the sort has to be stable in
        // each direction.
        EXPECT_EQ(stockCodesAt(items, filteredInventoryRows(items, QString(), c.option)), c.codes)
            << inventorySortLabel(c.option).toStdString();
    }
    EXPECT_EQ(inventorySortLabel(InventorySortOption::quantidadeMaiorMenor), u"Quantidade (maior → menor)"_s);
}

TEST(InventoryStockRulesTest, AFilteredRowKeepsTheColourOfItsPlaceInTheWholeList) {
    QList<InventoryItem> items = stockLinesWithQuantities({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Built from the whole list, before filtering. Building it from the filtered rows would give
    // the single match index 0 and change its colour as the user types.
    const QHash<QString, int> byCode = inventoryColourIndexByCode(items);
    const QList<int> rows = filteredInventoryRows(items, u"material 9"_s, InventorySortOption::quantidadeMaiorMenor);
    ASSERT_EQ(rows.size(), 1);
    // The only match is at list index 9, so it keeps colour index 9 although it is the first row
    // shown.
    const int index = inventoryColourIndexOf(items.at(rows.first()), byCode, items);
    EXPECT_EQ(index, 9);
    // The palette has eight slots and repeats, so indexes 9 and 1 share a colour.
    EXPECT_EQ(inventoryPaletteSlot(index), inventoryPaletteSlot(1));

    const struct {
        int index;
        int slot;
    } paletteCases[] = {{0, 0}, {7, 7}, {8, 0}, {9, 1}, {17, 1}, {-1, 7}, {-8, 0}};
    for (const auto &c : paletteCases) {
        // The slot must lie in 0 to 7 for negative indexes too. In C++ -1 % 8 is -1, which cannot
        // index a palette, so the result has to be wrapped to 7.
        EXPECT_EQ(inventoryPaletteSlot(c.index), c.slot) << c.index;
    }
}

TEST(InventoryStockRulesTest, AColourIndexComesFromTheCodeElseFromAnEqualRecord) {
    // The two DUP records differ in name and quantity, so they share a code without being equal
    // records.
    const InventoryItem first = stockItem(u"DUP"_s, u"Cobre"_s, 1);
    const InventoryItem again = stockItem(u"DUP"_s, u"Cobre mel"_s, 2);
    const InventoryItem other = stockItem(u"X"_s, u"Ferro"_s, 3);
    const QList<InventoryItem> items{first, other, again};
    const QHash<QString, int> byCode = inventoryColourIndexByCode(items);
    EXPECT_EQ(inventoryColourIndexOf(first, byCode, items), 2);  // a repeated code takes its last place
    EXPECT_EQ(inventoryColourIndexOf(other, byCode, items), 1);
    // An empty map forces the second way of finding the index, a search of the list for an equal
    // record.
    EXPECT_EQ(inventoryColourIndexOf(other, {}, items), 1);  // not in the map: the first equal record
    // Found neither by code nor as an equal record, the item gets -1. The palette still accepts
    // that value and gives slot 7.
    EXPECT_EQ(inventoryColourIndexOf(stockItem(u"Z"_s, u"Zinco"_s, 0), byCode, items), -1);
}

TEST(InventoryStockRulesTest, TheHandleBadgeCountsMaterials) {
    // With no materials the badge is empty rather than "0 materiais".
    EXPECT_EQ(inventoryMaterialsBadge(0), QString());
    EXPECT_EQ(inventoryMaterialsBadge(1), u"1 material"_s);
    EXPECT_EQ(inventoryMaterialsBadge(5), u"5 materiais"_s);
}

TEST(InventoryStockRulesTest, SlicesTakeTheSixLargestAndTheRestAsOthers) {
    // The cases fix when the Outros slice appears. Ten lines total 55, the six largest (10 down to
    // 5) take 45, and the remaining 10 becomes Outros. A gap to a larger total makes no slice
    // while there are just six lines.
    const struct {
        const char *what;
        QList<double> quantities;
        double total;  // < 0: the lines' own total
        int materialSlices;
        // The expected value of the Outros slice, or none when there must be no such slice.
        std::optional<double> others;
    } cases[] = {
        {"six lines, whatever the total", {5, 4, 3, 2, 1, 1}, 100, 6, std::nullopt},
        {"ten lines", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, -1, 6, 55 - 45},
        {"a seventh line of zero", {5, 4, 3, 2, 1, 1, 0}, -1, 6, std::nullopt},
        {"sums that round apart", {0.7, 0.1, 0.2, 0.3, 0.4, 0.6, 0.0}, -1, 6, std::nullopt},
        {"total 0", {0, 0, 0}, 0, 0, std::nullopt},
        {"a tiny total", {1e-9}, 1e-9, 0, std::nullopt},
        {"a negative line among the six", {5, 3, -2}, -1, 2, std::nullopt},
        {"negatives past six lines", {5, 3, -2, -1, -1, -1, -1, -1}, -1, 2, std::nullopt},
    };
    for (const auto &c : cases) {
        const QList<InventoryItem> items = stockLinesWithQuantities(c.quantities);
        // The total is passed in separately from the lines, so a case can make the two disagree,
        // as the six lines summing to 16 do against 100. In the case that rounds apart, adding the
        // same numbers in list order and in size order may differ in the last bits, and that
        // residue must not become a slice.
        const double total = c.total < 0 ? inventoryTotals(items).totalQuantity : c.total;
        const QList<InventorySlice> slices = inventorySlices(items, total);
        const int expected = c.materialSlices + (c.others ? 1 : 0);
        // Stops the test on a wrong count, because the loop and last() below rely on these slices
        // being there.
        ASSERT_EQ(slices.size(), expected) << c.what;
        for (int i = 0; i < c.materialSlices; ++i) {
            // Zero and negative lines are never drawn. From 5, 3 and -2 come two slices, not
            // three.
            EXPECT_GT(slices.at(i).value, 0) << c.what;
            EXPECT_NE(slices.at(i).label, u"Outros"_s) << c.what;
        }
        if (c.others) {
            EXPECT_EQ(slices.last().label, u"Outros"_s) << c.what;
            // Outros is not a line of the list, so it takes a colour index of its own instead of a
            // list position.
            EXPECT_EQ(slices.last().colourIndex, kInventoryOthersColourIndex) << c.what;
            EXPECT_NEAR(slices.last().value, *c.others, 1e-9) << c.what;
        }
    }
}

TEST(InventoryStockRulesTest, ASliceNamesItsMaterialAndItsPlaceInTheList) {
    const QList<InventoryItem> items = stockLinesWithQuantities({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const QList<InventorySlice> slices = inventorySlices(items, 55);
    ASSERT_EQ(slices.size(), 7);
    // A slice holds its label, its quantity and the line's place in the list. Slices run from the
    // largest down, so the first has index 9, which is its list position and not its rank.
    EXPECT_EQ(slices.first(), (InventorySlice{u"Material 9"_s, 10, 9}));
    // The sixth and last material is quantity 5 at index 4. The seventh slice is Outros with the
    // quantities 1 to 4.
    EXPECT_EQ(slices.at(5), (InventorySlice{u"Material 4"_s, 5, 4}));
}

TEST(InventoryStockRulesTest, ASliceShareIsHeldBetweenNoneAndAll) {
    const struct {
        double value;
        double total;
        QString expected;
    } cases[] = {
        {50, 200, u"25,0%"_s}, {1, 3, u"33,3%"_s}, {300, 200, u"100,0%"_s}, {-5, 100, u"0,0%"_s}, {5, 0, u"0,0%"_s},
    };
    for (const auto &c : cases) {
        // The share is clamped: 300 of 200 would be 150% and shows as 100,0%, and a negative value
        // shows as 0,0%. A total of 0 gives 0,0% without dividing.
        EXPECT_EQ(inventorySliceShareText(c.value, c.total), c.expected) << c.value << "/" << c.total;
    }
}

TEST(InventoryStockRulesTest, ActionsHaveTheirMenuKeysAndLabels) {
    const struct {
        InventoryAction action;
        QString key;
        QString label;
    } cases[] = {
        {InventoryAction::zero, u"zero"_s, u"Zerar estoque"_s},
        {InventoryAction::adjust, u"adjust"_s, u"Ajustar estoque"_s},
        {InventoryAction::add, u"add"_s, u"Adicionar quantidade"_s},
        {InventoryAction::remove, u"remove"_s, u"Retirar quantidade"_s},
        {InventoryAction::transfer, u"transfer"_s, u"Transferir material"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(inventoryActionKey(c.action), c.key);
        EXPECT_EQ(inventoryActionLabel(c.action), c.label);
        // Key and action have to map back to each other, otherwise choosing a menu entry would
        // start a different action or none.
        EXPECT_EQ(inventoryActionForKey(c.key), c.action);
    }
    // Keys are matched exactly, including case. An unknown or empty key gives no action rather
    // than a default one.
    EXPECT_EQ(inventoryActionForKey(u"Zero"_s), std::nullopt);
    EXPECT_EQ(inventoryActionForKey(QString()), std::nullopt);
}

TEST(InventoryStockRulesTest, TypedQuantitiesAreReadTheBrazilianWay) {
    const struct {
        QString text;
        std::optional<double> expected;
    } cases[] = {
        {u"2,5"_s, 2.5},       {u" 12.5 "_s, 12.5}, {u"1.500"_s, 1500}, {u"1.234,56"_s, 1234.56},
        {u"-3"_s, std::nullopt}, {QString(), std::nullopt}, {u"  "_s, std::nullopt}, {u"abc"_s, std::nullopt},
        {u"1e3"_s, std::nullopt}, {u"0,001"_s, std::nullopt}, {u"80,25"_s, 80.25},
    };
    for (const auto &c : cases) {
        // No value means the text was refused, which differs from a typed 0. Minus signs,
        // exponents and a third decimal are refused, yet "1.500" is accepted because its dot
        // groups thousands. A dot before one digit, as in 12.5, is a decimal point.
        EXPECT_EQ(readStockDecimal(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(InventoryStockRulesTest, TheQuantityDialogIsWordedForItsAction) {
    const InventoryItem copper = stockItem(u"1"_s, u"Cobre"_s, 10, u"kg"_s);
    // Adjusting asks for the new balance and starts from the current one, 10,00. Adding and
    // removing ask for an amount to move, so their field starts empty.
    const struct {
        InventoryAction action;
        QString title;
        QString fieldLabel;
        QString initialText;
    } cases[] = {
        {InventoryAction::adjust, u"Ajustar estoque"_s, u"Novo estoque (0 ou maior)"_s, u"10,00"_s},
        {InventoryAction::add, u"Adicionar quantidade"_s, u"Quantidade"_s, QString()},
        {InventoryAction::remove, u"Retirar quantidade"_s, u"Quantidade"_s, QString()},
    };
    for (const auto &c : cases) {
        const TargetQuantityDialogTexts texts = targetQuantityDialogTexts(copper, c.action);
        EXPECT_EQ(texts.title, c.title);
        // The same line for each action, always showing the balance before the change.
        EXPECT_EQ(texts.currentLine, u"Estoque atual de Cobre: 10,00 kg"_s);
        EXPECT_EQ(texts.fieldLabel, c.fieldLabel);
        EXPECT_EQ(texts.initialText, c.initialText);
    }
}

TEST(InventoryStockRulesTest, ContinueGivesTheTargetBalanceOrTheError) {
    // Also the answer for empty or unreadable text, not just for negative numbers.
    const QString notNegative = u"Informe um valor igual ou maior que zero."_s;
    // Reserved for a text that reads as 0 where an amount has to move. Adjusting accepts 0, since
    // that is a possible balance.
    const QString moreThanZero = u"Informe uma quantidade maior que zero."_s;
    const QString overBalance = u"A quantidade retirada não pode superar o saldo atual."_s;
    const struct {
        InventoryAction action;
        double current;
        QString text;
        // Each case has either a target and an empty error, or no target and an error.
        std::optional<double> target;
        QString error;
    } cases[] = {
        {InventoryAction::add, 10, u"2,5"_s, 12.5, {}},
        {InventoryAction::add, 10, u"0"_s, std::nullopt, moreThanZero},
        {InventoryAction::add, 10, u"-1"_s, std::nullopt, notNegative},
        {InventoryAction::add, 10, u"abc"_s, std::nullopt, notNegative},
        {InventoryAction::add, 10, QString(), std::nullopt, notNegative},
        {InventoryAction::remove, 10, u"2,5"_s, 7.5, {}},
        {InventoryAction::remove, 10, u"10"_s, 0, {}},
        {InventoryAction::remove, 10, u"10,01"_s, std::nullopt, overBalance},
        {InventoryAction::remove, 10, u"0"_s, std::nullopt, moreThanZero},
        {InventoryAction::remove, 0, u"1"_s, std::nullopt, overBalance},
        {InventoryAction::remove, -2, u"1"_s, std::nullopt, overBalance},
        {InventoryAction::adjust, 10, u"0"_s, 0, {}},
        {InventoryAction::adjust, 10, u"10.00"_s, 10, {}},
        {InventoryAction::adjust, 10, u"1.500"_s, 1500, {}},
        {InventoryAction::adjust, 10, u"-1"_s, std::nullopt, notNegative},
        {InventoryAction::adjust, 10, u"x"_s, std::nullopt, notNegative},
        {InventoryAction::zero, 12.5, u"whatever"_s, 0, {}},
    };
    for (const auto &c : cases) {
        // The target is the balance after the action: adding 2,5 to 10 gives 12.5 and removing it
        // gives 7.5. Removing the whole balance is allowed and gives 0, while 10,01 is refused.
        // With a balance of 0 or below, removing 1 is refused as well. Zeroing ignores the text.
        const TargetQuantityOutcome outcome = resolveTargetQuantityInput(c.action, c.current, c.text);
        EXPECT_EQ(outcome.target, c.target) << inventoryActionKey(c.action).toStdString() << " " << c.text.toStdString();
        EXPECT_EQ(outcome.error, c.error) << inventoryActionKey(c.action).toStdString() << " " << c.text.toStdString();
    }
}

TEST(InventoryStockRulesTest, TheMovementIsTheTypedQuantity) {
    const struct {
        double current;
        double target;
        // The size of the movement without a sign: going from 10 to 7.5 and from 10 to 12.5 both
        // give 2.5. The direction has to come from the action or from comparing the balances.
        double delta;
    } cases[] = {
        {10, 12.5, 2.5}, {10, 7.5, 2.5}, {10, 10, 0}, {-2, 1, 3}, {0.1, 0.1 + 0.2, 0.2},
    };
    for (const auto &c : cases) {
        // Compared exactly on purpose. In doubles 0.1 + 0.2 - 0.1 is not exactly 0.2, so this
        // holds only if the delta is rounded and not a bare subtraction.
        EXPECT_EQ(stockMovementDelta(c.current, c.target), c.delta) << c.current << " -> " << c.target;
    }
    // Removing 2,5 from 10 moves exactly 2.5.
    const TargetQuantityOutcome removed = resolveTargetQuantityInput(InventoryAction::remove, 10, u"2,5"_s);
    // The next line dereferences the target, so a refused input has to stop the test here.
    ASSERT_TRUE(removed.target);
    EXPECT_EQ(stockMovementDelta(10, *removed.target), 2.5);
}

TEST(InventoryStockRulesTest, TheOutcomeMessageNamesTheMaterial) {
    const struct {
        InventoryAction action;
        bool accepted;
        QString expected;
    } cases[] = {
        {InventoryAction::zero, true, u"Material Cobre zerado com sucesso."_s},
        {InventoryAction::add, true, u"Entrada manual registrada para Cobre."_s},
        {InventoryAction::remove, true, u"Saída manual registrada para Cobre."_s},
        {InventoryAction::adjust, true, u"Material Cobre ajustado com sucesso."_s},
        {InventoryAction::remove, false, u"Falha ao aplicar ajuste de estoque para Cobre."_s},
        {InventoryAction::zero, false, u"Falha ao aplicar ajuste de estoque para Cobre."_s},
    };
    for (const auto &c : cases) {
        // An accepted action has wording of its own, while a refused one reads the same for
        // removing and for zeroing.
        EXPECT_EQ(stockActionOutcomeMessage(c.action, u"Cobre"_s, c.accepted), c.expected);
    }
}

}  // namespace
