// The distribution chart: which slices it makes, what its hole and legend
// say, a pointer over a slice marking that material in the stock list, and the
// dialog it opens in.
#include "inventory_widgets_fixture.h"
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/inventory/widgets/inventory_chart_dialog.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_pie_card.h"

#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

double pieTotalOf(const QList<InventoryItem> &items) {
    double total = 0;
    for (const InventoryItem &item : items) {
        total += item.quantity;
    }
    return total;
}

TEST(InventoryPieCardTest, SlicesLegendAndHoleFollowTheLines) {
    const struct {
        const char *name;
        QList<InventoryItem> items;
        double total;
        int slices;
        bool others;
        QString count;
    } cases[] = {
        {"six lines", numberedMaterials(6), 21, 6, false, u"6 materiais"_s},
        {"ten lines", numberedMaterials(10), 55, 7, true, u"7 materiais"_s},
        {"seventh line empty", [] {
             QList<InventoryItem> items = numberedMaterials(6);
             items.append(materialLine(u"Z"_s, u"Zinco"_s, 0));
             return items;
         }(), 21, 6, false, u"6 materiais"_s},
        {"a negative among the largest", {materialLine(u"A"_s, u"Aço"_s, 5), materialLine(u"B"_s, u"Bronze"_s, -2)}, 3, 1,
         false, u"1 materiais"_s},
        {"total zero", numberedMaterials(3), 0, 0, false, u"Sem dados"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InventoryPieCard card(c.items, c.total, std::nullopt);
        EXPECT_EQ(card.series()->count(), c.slices);
        EXPECT_EQ(card.legendTexts().size(), c.slices);
        const bool hasOthers = !card.slices().isEmpty() && card.slices().last().label == u"Outros"_s;
        EXPECT_EQ(hasOthers, c.others);
        if (hasOthers) {
            EXPECT_EQ(card.slices().last().colourIndex, 7);
            EXPECT_TRUE(card.legendTexts().last().startsWith(u"Outros • "_s));
        }
        EXPECT_EQ(card.centreTexts().value(0), u"Estoque"_s);
        EXPECT_EQ(card.centreTexts().value(1), QString::number(c.total, 'f', 1) + u" kg"_s);
        EXPECT_EQ(card.centreTexts().value(2), c.count);
        EXPECT_EQ(card.headingTotalText(), QString::number(c.total, 'f', 2) + u" KG"_s);
    }
}

TEST(InventoryPieCardTest, ASliceShowsItsShareHeldAtAHundredPercent) {
    InventoryPieCard card({materialLine(u"A"_s, u"Aço"_s, 30), materialLine(u"B"_s, u"Bronze"_s, 10)}, 20, std::nullopt);
    ASSERT_EQ(card.series()->count(), 2);
    EXPECT_EQ(card.series()->slices().at(0)->label(), u"100.0%"_s);
    EXPECT_EQ(card.series()->slices().at(1)->label(), u"50.0%"_s);
    EXPECT_EQ(card.legendTexts().at(0), u"Aço • 100.0%"_s);
}

TEST(InventoryPieCardTest, APointerOverASliceMarksThatMaterialInTheList) {
    InventoryWidgetHost host({900, 900});
    auto *panel = new InventoryListPanel;
    // Names in the list's order; quantities make "Cobre" (index 2) the largest.
    const QList<InventoryItem> items = {materialLine(u"AL"_s, u"Alumínio"_s, 3), materialLine(u"BR"_s, u"Bronze"_s, 2),
                                        materialLine(u"CU"_s, u"Cobre"_s, 40), materialLine(u"FE"_s, u"Ferro"_s, 10)};
    auto *card = new InventoryPieCard(items, pieTotalOf(items), std::nullopt);
    QList<std::optional<int>> reports;
    card->onHighlight = [&](std::optional<int> index) {
        reports.append(index);
        panel->setHighlightedIndex(index);
    };
    host.hold(card);
    host.hold(panel);
    panel->setItems(items);
    ASSERT_TRUE(waitUntil([&] { return card->chartView()->height() >= InventoryPieCard::kMinChartHeight; }));
    pumpEvents(std::chrono::milliseconds(200));  // the chart's first animation

    QWidget *viewport = static_cast<QChartView *>(card->chartView())->viewport();
    const QPoint over = card->slicePoint(0);
    QTest::mouseMove(viewport, over);
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty() && reports.last() == 2; }));
    EXPECT_EQ(card->highlighted(), 2);
    int marked = -1;
    for (int row = 0; row < panel->shownRowCount(); ++row) {
        if (panel->isRowHighlighted(row)) {
            marked = row;
        }
    }
    ASSERT_GE(marked, 0);
    EXPECT_EQ(panel->shownItem(marked).code, u"CU"_s);

    // The second largest, then the hole (no slice): none.
    QTest::mouseMove(viewport, card->slicePoint(1));
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty() && reports.last() == 3; }));
    const QPoint centre = static_cast<QChartView *>(card->chartView())
                              ->mapFromScene(static_cast<QChartView *>(card->chartView())
                                                 ->chart()
                                                 ->mapToScene(static_cast<QChartView *>(card->chartView())
                                                                  ->chart()
                                                                  ->plotArea()
                                                                  .center()));
    QTest::mouseMove(viewport, centre);
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty() && reports.last() == std::nullopt; }));
    EXPECT_FALSE(panel->highlightedIndex().has_value());
    for (int row = 0; row < panel->shownRowCount(); ++row) {
        EXPECT_FALSE(panel->isRowHighlighted(row));
    }
}

TEST(InventoryChartDialogTest, SizedByTheWindowAndClosedOnlyByItsButton) {
    EXPECT_EQ(inventoryChartDialogSize({1600, 1000}), QSize(920, 720));
    EXPECT_EQ(inventoryChartDialogSize({700, 500}), QSize(676, 452));

    InventoryWidgetHost host({800, 600});
    auto *anchor = host.hold(new QWidget);
    const QList<InventoryItem> items = numberedMaterials(3);
    bool ended = false;
    auto showing = showInventoryChartDialog(anchor, items, 6, 1, {});
    auto running = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<> {
        co_await std::move(task);
        *done = true;
    }(std::move(showing), &ended);
    QPointer<QuarvDialogRoute> route = waitForRoute(u"Distribuição por material"_s);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->contentGeometry().size(), QSize(776, 552));
    auto *card = route->findChild<InventoryPieCard *>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->highlighted(), 1) << "opens with the screen's highlight";

    tapBarrier(route);
    EXPECT_TRUE(stillOpen(route));
    EXPECT_FALSE(ended);
    QAbstractButton *close = findButton(route, u"Fechar"_s);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->toolTip(), u"Fechar"_s);
    clickThroughWindow(close);
    ASSERT_TRUE(waitUntil([&] { return ended; }));

    // No stock: no dialog at all.
    ended = false;
    auto nothing = [](QCoro::Task<void> task, bool *done) -> QCoro::Task<> {
        co_await std::move(task);
        *done = true;
    }(showInventoryChartDialog(anchor, {}, 0, std::nullopt, {}), &ended);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

}  // namespace
