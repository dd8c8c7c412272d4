// The stock figure cards: their sizes by form and width, the money cards only
// for a user allowed to see values, and the quantity card's tap.
#include "inventory_widgets_fixture.h"

#include "presentation/features/inventory/widgets/inventory_kpi_cards.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Titles come back in the order the widget holds its cards, so comparing the list checks both
// which cards exist and how they are ordered.
QStringList kpiTitles(const InventoryKpiCards &cards) {
    QStringList out;
    for (const GradientFigureCard *card : cards.cards()) {
        out.append(card->config().title);
    }
    return out;
}

// The second field says whether there are any items at all, not whether the total is above zero:
// lines of 5 and -5 add up to nothing but still count as stock here.
InventoryKpiCards::Figures kpiFiguresOf(const QList<InventoryItem> &items, bool canViewValues) {
    return {inventory::inventoryTotals(items), !items.isEmpty(), canViewValues};
}

// One balance is negative so that the two kinds of total part ways. Quantity nets out at 10 - 4 =
// 6, while the money totals expected below count the 10 alone.
QList<InventoryItem> kpiTenAndMinusFour() {
    InventoryItem a = materialLine(u"A"_s, u"Alumínio"_s, 10);
    a.averageCost = 2;
    a.salePrice = 3;
    InventoryItem b = materialLine(u"B"_s, u"Bronze"_s, -4);
    b.averageCost = 5;
    b.salePrice = 6;
    return {a, b};
}

TEST(InventoryKpiCardsTest, HeightAndCompactFlagFollowTheFormAndTheWidth) {
    const struct {
        bool compactForm;
        int width;
        int height;
        bool cardsCompact;
    } cases[] = {
        {false, 519, 96, true},
        {false, 520, 118, false},
        {false, 900, 118, false},
        {true, 700, 96, false},
        {true, 300, 96, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.compactForm ? "compact " : "wide ") << c.width);
        InventoryWidgetHost host({c.width, 600});
        auto *cards = host.hold(new InventoryKpiCards);
        cards->setCompactForm(c.compactForm);
        cards->setFigures(kpiFiguresOf(kpiTenAndMinusFour(), true));
        pumpEvents();
        // The expected values hold only for the width in the table, so a host that stretched or
        // squeezed the widget has to stop the case here.
        ASSERT_EQ(cards->width(), c.width);
        ASSERT_EQ(cards->cards().size(), 3);
        const GradientFigureCard *first = cards->cards().first();
        const GradientFigureCard *last = cards->cards().last();
        for (const GradientFigureCard *card : cards->cards()) {
            EXPECT_EQ(card->height(), c.height);
            EXPECT_EQ(card->config().compact, c.cardsCompact);
        }
        if (c.compactForm) {
            EXPECT_EQ(first->x(), last->x()) << "one column";
            // QRect::bottom() is the last pixel inside the rectangle, hence the extra 1: a card at
            // y 0 with height 96 has bottom 95, and the next card starts at 96 plus the gap.
            EXPECT_EQ(cards->cards().at(1)->y() - first->geometry().bottom() - 1, InventoryKpiCards::kColumnGap);
        } else {
            EXPECT_EQ(first->y(), last->y()) << "one row";
            EXPECT_EQ(cards->cards().at(1)->x() - first->geometry().right() - 1, InventoryKpiCards::kRowGap);
            // The row's width less its two gaps need not divide by three, so the cards may differ
            // by one pixel.
            EXPECT_NEAR(first->width(), last->width(), 1);
        }
    }
}

TEST(InventoryKpiCardsTest, TheMoneyCardsShowOnlyForAUserWhoMaySeeValues) {
    InventoryWidgetHost host({900, 400});
    auto *cards = host.hold(new InventoryKpiCards);
    cards->setFigures(kpiFiguresOf(kpiTenAndMinusFour(), true));
    pumpEvents();
    EXPECT_EQ(kpiTitles(*cards), (QStringList{u"Quantidade total"_s, u"Valor aplicado"_s, u"Potencial de venda"_s}));
    EXPECT_EQ(cards->cards().at(0)->config().value, u"6,00 KG"_s);
    // pt-BR money: the symbol, then 20,00 (the locale's own blank between).
    EXPECT_TRUE(cards->cards().at(1)->config().value.startsWith(u"R$"_s));
    // Only the positive line counts: 10 x 2 = 20. With Bronze's -4 x 5 = -20 added in, the value
    // would be 0.
    EXPECT_TRUE(cards->cards().at(1)->config().value.endsWith(u"20,00"_s));
    // Likewise 10 x 3 = 30, where including -4 x 6 = -24 would leave 6.
    EXPECT_TRUE(cards->cards().at(2)->config().value.endsWith(u"30,00"_s));

    // The same widget is given new figures, so losing the permission must take away cards already
    // on show, not just keep them from being created.
    cards->setFigures(kpiFiguresOf(kpiTenAndMinusFour(), false));
    pumpEvents();
    EXPECT_EQ(kpiTitles(*cards), QStringList{u"Quantidade total"_s});
    EXPECT_EQ(cards->cards().first()->width(), cards->width()) << "alone and full width";
}

TEST(InventoryKpiCardsTest, TheQuantityCardOpensTheChartOnlyWithStock) {
    InventoryWidgetHost host({900, 400});
    auto *cards = host.hold(new InventoryKpiCards);
    int taps = 0;
    cards->onQuantityTap = [&] { ++taps; };
    cards->setFigures(kpiFiguresOf({}, true));
    pumpEvents();
    // The flag and a real click are checked separately, since a card could report itself as not
    // tappable and still pass the click on.
    EXPECT_FALSE(cards->cards().first()->isTappable());
    clickThroughWindow(cards->cards().first());
    EXPECT_EQ(taps, 0);

    // The callback was set before either set of figures, so it has to survive the change from no
    // stock to stock.
    cards->setFigures(kpiFiguresOf(kpiTenAndMinusFour(), true));
    pumpEvents();
    clickThroughWindow(cards->cards().first());
    EXPECT_EQ(taps, 1);
    clickThroughWindow(cards->cards().at(1));
    EXPECT_EQ(taps, 1) << "the money cards do not react";
}

}  // namespace
