// The distribution chart: which slices it makes, what its hole and legend
// say, a pointer over a slice marking that material in the stock list, and the
// dialog it opens in.
#include "inventory_widgets_fixture.h"
#include "quarv_dialog_test_helpers.h"

#include "core/utils/number_text.h"
#include "presentation/features/inventory/widgets/inventory_chart_dialog.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_pie_card.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Passed as the card's total so that the shares add up to 100%; other tests give a different total
// on purpose.
double pieTotalOf(const QList<InventoryItem> &items) {
    double total = 0;
    for (const InventoryItem &item : items) {
        total += item.quantity;
    }
    return total;
}

TEST(InventoryPieCardTest, SlicesLegendAndHoleFollowTheLines) {
    // With ten lines, six get a slice of their own and the remaining four share "Outros", which
    // makes seven. `slices` counts "Outros" too.
    const struct {
        const char *name;
        QList<InventoryItem> items;
        // Given to the card as it is, not derived from `items`. The last case uses this: three
        // lines with stock but a total of 0 give no slices. In the negative case 5 - 2 = 3, and
        // "Bronze" gets no slice because a ring cannot show -2.
        double total;
        int slices;
        bool others;
        // Counts slices, not lines: ten lines read "7 materiais".
        QString count;
    } cases[] = {
        {"six lines", numberedMaterials(6), 21, 6, false, u"6 materiais"_s},
        {"ten lines", numberedMaterials(10), 55, 7, true, u"7 materiais"_s},
        {"seventh line empty", [] {
             // A seventh line would normally bring in "Outros", but with a quantity of 0 there is
             // nothing to put in it, so the slice is left out.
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
        EXPECT_EQ(card.series().size(), c.slices);
        EXPECT_EQ(card.legendTexts().size(), c.slices);
        const bool hasOthers = !card.slices().isEmpty() && card.slices().last().label == u"Outros"_s;
        EXPECT_EQ(hasOthers, c.others);
        if (hasOthers) {
            // "Outros" is the seventh slice, at position 6, yet has colour index 7: its colour
            // does not follow from its position.
            EXPECT_EQ(card.slices().last().colourIndex, 7);
            EXPECT_TRUE(card.legendTexts().last().startsWith(u"Outros • "_s));
        }
        // value() gives an empty string for an index out of range, so a missing line fails the
        // comparison instead of stopping the run.
        EXPECT_EQ(card.centreTexts().value(0), u"Estoque"_s);
        EXPECT_EQ(card.centreTexts().value(1), quantityText(c.total, 1) + u" kg"_s);
        EXPECT_EQ(card.centreTexts().value(2), c.count);
        // The heading has two decimals and a comma: a total of 55 reads "55,00 KG".
        EXPECT_EQ(card.headingTotalText(), QString::number(c.total, 'f', 2).replace(u'.', u',') + u" KG"_s);
    }
}

TEST(InventoryPieCardTest, ASliceShowsItsShareHeldAtAHundredPercent) {
    // The total of 20 is smaller than the 40 in stock: 30 / 20 would be 150% and is held at
    // 100,0%, while 10 / 20 gives 50,0%.
    InventoryPieCard card({materialLine(u"A"_s, u"Aço"_s, 30), materialLine(u"B"_s, u"Bronze"_s, 10)}, 20, std::nullopt);
    ASSERT_EQ(card.series().size(), 2);
    EXPECT_EQ(card.series().at(0).label, u"100,0%"_s);
    EXPECT_EQ(card.series().at(1).label, u"50,0%"_s);
    EXPECT_EQ(card.legendTexts().at(0), u"Aço • 100,0%"_s);
}

TEST(InventoryPieCardTest, APointerOverASliceMarksThatMaterialInTheList) {
    InventoryWidgetHost host({900, 900});
    // Made before the card because the card's highlight callback uses it.
    auto *panel = new InventoryListPanel;
    // Names in the list's order; quantities make "Cobre" (index 2) the largest.
    const QList<InventoryItem> items = {materialLine(u"AL"_s, u"Alumínio"_s, 3), materialLine(u"BR"_s, u"Bronze"_s, 2),
                                        materialLine(u"CU"_s, u"Cobre"_s, 40), materialLine(u"FE"_s, u"Ferro"_s, 10)};
    auto *card = new InventoryPieCard(items, pieTotalOf(items), std::nullopt);
    QList<std::optional<int>> reports;
    // The index refers to the item list handed in, not to the slices, so it can go to the panel
    // unchanged.
    card->onHighlight = [&](std::optional<int> index) {
        reports.append(index);
        panel->setHighlightedIndex(index);
    };
    host.hold(card);
    host.hold(panel);
    panel->setItems(items);
    // Slice positions depend on the chart's size, so they are asked for after the layout has given
    // it at least its minimum height.
    ASSERT_TRUE(waitUntil([&] { return card->chartView()->height() >= InventoryPieCard::kMinChartHeight; }));
    pumpEvents(std::chrono::milliseconds(200));  // the chart's first animation

    QWidget *viewport = card->chartView();
    // Slices run from the largest down, so slice 0 is "Cobre" with 40, item index 2. Slice 1 is
    // "Ferro" with 10, index 3.
    const QPoint over = card->slicePoint(0);
    QTest::mouseMove(viewport, over);
    // Looks at the latest report instead of counting them, as one pointer move may bring more than
    // one.
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty() && reports.last() == 2; }));
    EXPECT_EQ(card->highlighted(), 2);
    int marked = -1;
    // Searches the shown rows for the mark and then compares the code, so the check does not
    // depend on a row having the same number as its item.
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
    const QPoint centre = card->holePoint();
    QTest::mouseMove(viewport, centre);
    // Leaving the slices has to produce a report of its own, one without a value; that is what
    // makes the panel drop its mark.
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty() && reports.last() == std::nullopt; }));
    EXPECT_FALSE(panel->highlightedIndex().has_value());
    for (int row = 0; row < panel->shownRowCount(); ++row) {
        EXPECT_FALSE(panel->isRowHighlighted(row));
    }
}

// How far from the hole's middle a slice's own colour reaches along its
// middle angle, as drawn now (sought from outside the ring inwards, so its
// share text does not stop the search).
double sliceReach(InventoryPieCard *card, int slice) {
    // grab() renders the chart as it is at this moment, so calling this repeatedly follows an
    // animation. Image pixels are read at widget coordinates, which assumes a device pixel ratio
    // of 1.
    const QImage picture = card->chartView()->grab().toImage();
    const QPointF centre = card->holePoint();
    const QPointF middle = card->slicePoint(slice);
    const double length = std::hypot(middle.x() - centre.x(), middle.y() - centre.y());
    const QPointF towards = (middle - centre) / length;
    const QColor colour = card->series().at(slice).colour;
    // Walks inwards in half-pixel steps from twice the distance of the slice point down to that
    // distance. With the point 100 px from the middle, it tries 200, 199.5 and so on to 100.5, and
    // the first pixel near the slice's colour marks its outer edge.
    for (double r = length * 2; r > length; r -= 0.5) {
        const QPoint at = (centre + towards * r).toPoint();
        if (picture.rect().contains(at) && coloursNear(picture.pixelColor(at), colour)) {
            return r;
        }
    }
    // Zero means the colour was not found outside the slice point, which the test below reads as a
    // slice not yet drawn.
    return 0;
}

TEST(InventoryPieCardTest, EachSliceIsPaintedInItsColourAndAHoveredOneStandsOutOfTheRing) {
    InventoryWidgetHost host({900, 900});
    const QList<InventoryItem> items = {materialLine(u"AL"_s, u"Alumínio"_s, 3), materialLine(u"BR"_s, u"Bronze"_s, 2),
                                        materialLine(u"CU"_s, u"Cobre"_s, 40), materialLine(u"FE"_s, u"Ferro"_s, 10)};
    auto *card = host.hold(new InventoryPieCard(items, pieTotalOf(items), std::nullopt));
    // Drawn once the slices have grown round the ring: each reaches out in its colour.
    ASSERT_TRUE(waitUntil([&] {
        // One slice still missing keeps the wait going, because the slices appear gradually.
        for (int i = 0; i < card->series().size(); ++i) {
            if (sliceReach(card, i) <= 0) {
                return false;
            }
        }
        return true;
    }));
    const QList<InventoryPieDrawnSlice> slices = card->series();
    ASSERT_EQ(slices.size(), 4);
    EXPECT_DOUBLE_EQ(slices.at(0).startAngle, 0) << "from the top";
    // 40 of 55 is about 261.8 degrees, and "Ferro" starts where that span ends.
    EXPECT_NEAR(slices.at(0).angleSpan, 40.0 / 55 * 360, 1e-9);
    EXPECT_NEAR(slices.at(1).startAngle, slices.at(0).angleSpan, 1e-9) << "clockwise, one after the other";
    EXPECT_NE(slices.at(0).colour, slices.at(1).colour);
    pumpEvents(std::chrono::milliseconds(200));  // the growth's last frames
    // The reaches at rest, taken after the growth has settled; a value from a moving frame would
    // spoil the comparisons below.
    const double cobre = sliceReach(card, 0);
    const double ferro = sliceReach(card, 1);

    // The pointer on "Ferro" draws it out of the ring; the others stay.
    QTest::mouseMove(card->chartView(), card->slicePoint(1));
    ASSERT_TRUE(waitUntil([&] { return sliceReach(card, 1) >= ferro + 5; }));
    EXPECT_TRUE(card->series().at(1).exploded);
    EXPECT_FALSE(card->series().at(0).exploded);
    // Within 1 px instead of equal, because the search itself moves in steps of half a pixel.
    EXPECT_NEAR(sliceReach(card, 0), cobre, 1);
    EXPECT_EQ(card->chartView()->cursor().shape(), Qt::PointingHandCursor);

    // Into the hole: it goes back.
    QTest::mouseMove(card->chartView(), card->holePoint());
    ASSERT_TRUE(waitUntil([&] { return std::abs(sliceReach(card, 1) - ferro) <= 1; }));
    EXPECT_FALSE(card->series().at(1).exploded);
    EXPECT_EQ(card->chartView()->cursor().shape(), Qt::ArrowCursor);
}

TEST(InventoryChartDialogTest, SizedByTheWindowAndClosedOnlyByItsButton) {
    EXPECT_EQ(inventoryChartDialogSize({1600, 1000}), QSize(920, 720));
    // The smaller window loses 24 px in width and 48 in height: 700 - 24 = 676 and 500 - 48 = 452.
    // In the large one the size stops at 920 x 720. The 800 x 600 host below gives 776 x 552 by
    // the same sums.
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

    // A tap outside the card must leave the dialog open and its task unfinished, unlike the list
    // sheet, which such a tap closes.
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
    // With no items and a total of 0 the task finishes without anyone pressing a button, so there
    // is no route to wait for.
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

}  // namespace
