/*
 * Checks the price rules behind purchase lines: the sale price ceiling, the lookup of a table
 * price, the table assigned to a supplier and the divergences between entered and table prices.
 * The ceiling is a plain function tested without a fixture, while the lookups go through the
 * controller with the shared sample data. Collected divergences are passed on to a confirmation
 * dialog, whose answer arrives through a task. Dialog tests start the task, press a button or
 * Escape, and then run the task to read the answer.
 */
#include "presentation/features/sales/purchase/purchase_test_fixture.h"

#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The ceiling blocks a purchase price above the sale price, with a small tolerance for rounding:
// 40.0001 against 40 passes and 40.01 does not. A sale price of zero or below sets no ceiling, so
// 50 against -1 is accepted.
TEST(PurchaseSaleCeiling, RefusesOnlyPricesAboveTheSalePrice) {
    const struct {
        double sale;
        double purchase;
        bool accepted;
    } cases[] = {
        {0, 999, true},        // no sale price: anything goes
        {40, 40, true},        // equal to the sale price
        {40, 40.0001, true},   // within the tolerance
        {40, 40.01, false},    // one cent above
        {40, 0, true},         // no price yet: other checks deal with it
        {-1, 50, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(purchasePriceWithinSaleReference(c.sale, c.purchase), c.accepted)
            << c.sale << " / " << c.purchase;
    }
}

using PurchasePricingTest = PurchaseTestFixture;

// The lookup tries the named table first and then the material's own purchase price. Two kinds of
// missing price stay apart: Latão gives 0 because it is known but unpriced, and Ouro gives no
// value because it is not in the catalogue.
TEST_F(PurchasePricingTest, TableUnitPriceFallsBackToThePurchasePriceAndKnowsNoStranger) {
    const struct {
        const char *material;
        std::optional<qint64> id;
        const char *table;
        std::optional<double> price;
    } cases[] = {
        {"Cobre", std::nullopt, "Especial", 32},
        {"cobre ", std::nullopt, "Especial", 32},  // name trimmed, case ignored
        {"01", std::nullopt, "Especial", 32},      // the code
        {"", 2, "Especial", 6},                    // by id
        {"Cobre", std::nullopt, "Padrão", 30},     // the default table has no prices of its own
        {"Ferro", std::nullopt, "Especial", 1},    // not in the table: its purchase price
        {"Latão", std::nullopt, "Especial", 0},    // known, but priced nowhere
        {"Ouro", std::nullopt, "Especial", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(controller->resolveTableUnitPriceForMaterial(QString::fromUtf8(c.material), c.id,
                                                               QString::fromUtf8(c.table)),
                  c.price)
            << c.material << " in " << c.table;
    }
    // Without a preferred table, the active one.
    useTable(QStringLiteral("Especial"));
    // With no table argument the active table applies, so this gives 32 from Especial instead of
    // the purchase price of 30.
    EXPECT_EQ(controller->resolveTableUnitPriceForMaterial(QStringLiteral("Cobre"), std::nullopt), 32);
    EXPECT_DOUBLE_EQ(controller->effectivePurchasePriceForItem(material(QStringLiteral("Alumínio"))), 6);
}

// The supplier's name is trimmed and then has to match as a whole, and the assigned table has to
// exist. Whatever fails one of these steps gets the default table, so callers receive a usable
// name even for an empty or absent supplier.
TEST_F(PurchasePricingTest, CounterpartyTableNeedsItsOwnAssignmentToAnExistingTable) {
    const struct {
        std::optional<QString> name;
        const char *table;
    } cases[] = {
        {QStringLiteral(" Metal Sul "), "Especial"},
        {QStringLiteral("Mariana Metais"), "Padrão"},  // holds "ana" but is another supplier
        {QStringLiteral("Sucata Velha"), "Padrão"},    // assigned to a table that is gone
        {QStringLiteral(""), "Padrão"},
        {std::nullopt, "Padrão"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(controller->resolveCounterpartyPriceTableName(c.name), QString::fromUtf8(c.table))
            << c.name.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST_F(PurchasePricingTest, DivergenceStartsAboveNineThousandthsOfTheSuppliersTable) {
    useTable(QStringLiteral("Especial"), QStringLiteral("Metal Sul"));
    const struct {
        double price;
        bool diverges;
    } cases[] = {{32, false}, {32.005, false}, {31.995, false}, {32.009, false}, {32.01, true}, {31.99, true}};
    for (const auto &c : cases) {
        // Lines from the previous case are cleared first; otherwise an earlier divergence would be
        // counted again and the expected size of 0 or 1 would be wrong.
        controller->setState(controller->state().copyWith({.purchases = QList<PurchaseLine>{}}));
        controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 10, c.price);
        const auto found = controller->collectPurchasePriceDivergences();
        EXPECT_EQ(found.size(), c.diverges ? 1 : 0) << c.price;
        if (!found.isEmpty()) {
            // A divergence holds the material, the entered price and the table price, in that
            // order.
            EXPECT_EQ(found.first(), (PurchasePriceDivergence{QStringLiteral("Cobre"), c.price, 32}));
        }
    }
    // A material priced nowhere is never a divergence; without a supplier the
    // default table (the purchase price) is the reference.
    controller->setState(controller->state().copyWith({.purchases = QList<PurchaseLine>{}}));
    // Latão's table price comes out as 0, which means there is no reference, so even an entered
    // price of 12 is not reported.
    controller->addPurchaseLine(QStringLiteral("Latão"), 3, 10, 12);
    EXPECT_TRUE(controller->collectPurchasePriceDivergences().isEmpty());
    controller->selectSupplier(std::nullopt);
    controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 10, 32);
    EXPECT_EQ(controller->purchaseDivergenceTableName(), QStringLiteral("Padrão"));
    // Both lines are present now, and just Cobre is reported: 32 was right under Especial but
    // differs from the default table's 30.
    ASSERT_EQ(controller->collectPurchasePriceDivergences().size(), 1);
    EXPECT_DOUBLE_EQ(controller->collectPurchasePriceDivergences().first().tabela, 30);
}

TEST_F(PurchasePricingTest, DivergenceDialogListsTenRowsAndCountsTheRest) {
    useTable(QStringLiteral("Especial"), QStringLiteral("Metal Sul"));
    // Nothing to confirm: no dialog at all.
    controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 10, 32.005);
    // 32.005 lies within the tolerance, so the list is empty and the answer is true at once, with
    // no dialog to respond to.
    EXPECT_TRUE(runTask(confirmPurchasePriceDivergence(&host, QStringLiteral("Metal Sul"), QStringLiteral("Especial"),
                                                       controller->collectPurchasePriceDivergences())));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // Prices run from 33 to 43, eleven divergent lines; the line at 32.005 is still there but does
    // not count.
    for (int i = 0; i < 11; ++i) {
        controller->addPurchaseLine(QStringLiteral("Cobre"), 1, 1, 33 + i);
    }
    const QList<PurchasePriceDivergence> found = controller->collectPurchasePriceDivergences();
    ASSERT_EQ(found.size(), 11);
    // The same list is shown twice, once for each button, because a dialog can be answered just
    // once.
    for (const char *press : {"Cancelar", "Confirmar e continuar"}) {
        auto task = confirmPurchasePriceDivergence(&host, QStringLiteral(" Metal Sul "),
                                                   controller->purchaseDivergenceTableName(), found);
        QPointer<QuarvDialogRoute> route = waitForRoute(kPurchaseDivergenceTitle);
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, QStringLiteral("Fornecedor: Metal Sul")));
        EXPECT_TRUE(routeShows(route, QStringLiteral("Tabela aplicada: Especial")));
        EXPECT_TRUE(routeShows(route, QStringLiteral("Itens divergentes (11):")));
        const QList<QLabel *> rows = route->findChildren<QLabel *>(QStringLiteral("purchaseDivergenceRow"));
        // Ten rows for materials and one closing row that stands for the eleventh. The tenth row
        // shows 33 + 9 = 42.
        ASSERT_EQ(rows.size(), 11);
        EXPECT_EQ(rows.first()->text(), QStringLiteral("- Cobre: informado R$ 33,00 | tabela R$ 32,00"));
        EXPECT_EQ(rows.at(9)->text(), QStringLiteral("- Cobre: informado R$ 42,00 | tabela R$ 32,00"));
        EXPECT_EQ(rows.last()->text(), QStringLiteral("- ... e mais 1 item(ns)"));
        tapBarrier(route);
        ASSERT_TRUE(stillOpen(route)) << "a tap outside does not decide";
        click(findButton(route, QString::fromUtf8(press)));
        // The wrapper makes the comparison look at the text and not at the pointer; the expected
        // answer is false for Cancelar and true for the other button.
        EXPECT_EQ(runTask(std::move(task)), QByteArray(press) != "Cancelar") << press;
    }

    // Without a supplier the chip and the table say so.
    auto task = confirmPurchasePriceDivergence(&host, std::nullopt, QStringLiteral("Especial"), found.mid(0, 1));
    // Especial was passed in, but with no supplier the dialog names the default table instead.
    QPointer<QuarvDialogRoute> route = waitForRoute(kPurchaseDivergenceTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Fornecedor: Não selecionado")));
    EXPECT_TRUE(routeShows(route, QStringLiteral("Tabela aplicada: Padrão")));
    pressEscape(route);
    // Escape counts as a refusal, whereas a tap outside leaves the dialog open.
    EXPECT_FALSE(runTask(std::move(task)));
}

// The answer has three outcomes: true to update, false to keep, and no value when the dialog is
// left with Escape, so a caller can tell a deliberate "keep" from a dismissed question.
TEST_F(PurchasePricingTest, UpdatePricesQuestionAnswersTheChoice) {
    const struct {
        const char *press;
        std::optional<bool> answer;
    } cases[] = {{"Atualizar preços", true}, {"Manter preços atuais", false}, {nullptr, std::nullopt}};
    for (const auto &c : cases) {
        auto task = perguntarAtualizarPrecosCompraTabela(&host);
        QPointer<QuarvDialogRoute> route = waitForRoute(kAtualizarPrecosTitle);
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, QStringLiteral("As imagens capturadas do DVR não serão alteradas.")));
        // A null button text marks the case that is answered with Escape.
        if (c.press) {
            click(findButton(route, QString::fromUtf8(c.press)));
        } else {
            pressEscape(route);
        }
        EXPECT_EQ(runTask(std::move(task)), c.answer);
    }
}

}  // namespace
