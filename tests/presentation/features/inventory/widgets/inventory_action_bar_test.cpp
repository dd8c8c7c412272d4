// The bar of stock actions in its two forms.
#include "inventory_widgets_fixture.h"
#include "quarv_dialog_test_helpers.h"

#include "presentation/features/inventory/widgets/inventory_action_bar.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds one bar with six entries whose actions append their own index to a list, so a test can
// tell exactly which action ran. Only entries 1 to 4 are enabled.
class InventoryActionBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QStringList labels = {u"Produção (desmanche)"_s, u"Histórico produção"_s,
                                    u"Zerar estoque geral (em desenvolvimento)"_s, u"Inventario fisico"_s,
                                    u"Historico inventarios"_s, u"Transferir material"_s};
        for (int i = 0; i < labels.size(); ++i) {
            // The first and the last disabled, as with one material and no stock.
            const bool enabled = i != 0 && i != 5;
            // The index is captured by value because the action runs long after the loop has
            // ended. A click on entry 3 thus appends 3.
            entries.append({QuarvGlyph::history, labels.at(i), [this, i] { ran.append(i); }, enabled});
        }
        bar = host.hold(new InventoryActionBar);
        bar->setEntries(entries);
        pumpEvents();
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        pumpEvents();
    }

    InventoryWidgetHost host{{1000, 600}};
    // Kept after being handed to the bar, so that labels and enabled flags can be compared with
    // their source.
    QList<InventoryActionEntry> entries;
    QList<int> ran;
    InventoryActionBar *bar = nullptr;
};

TEST_F(InventoryActionBarTest, TheWideFormHasOneButtonPerEntryInOrderAlignedRight) {
    ASSERT_EQ(bar->entryButtons().size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bar->entryButtons().at(i)->text(), entries.at(i).label);
        EXPECT_EQ(bar->entryButtons().at(i)->isEnabled(), entries.at(i).enabled);
    }
    EXPECT_FALSE(bar->menuButton()->isVisible());
    const QRect last = bar->entryButtons().last()->geometry();
    // QRect::right() is left + width - 1, so in a bar 1000 pixels wide a flush button ends at 999.
    // One pixel of rounding is allowed.
    EXPECT_NEAR(last.right(), bar->width() - 1, 1) << "the rows end at the right edge";

    clickThroughWindow(bar->entryButtons().at(3));
    // Entry 5 is disabled and Qt gives a disabled button no click, so the list below still holds
    // only 3.
    clickThroughWindow(bar->entryButtons().at(5));
    EXPECT_EQ(ran, QList<int>{3});
}

TEST_F(InventoryActionBarTest, TheCompactFormOffersOnlyTheEnabledEntriesInAMenu) {
    bar->setCompact(true);
    pumpEvents();
    QPushButton *menu = bar->menuButton();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->text(), u"Ações"_s);
    EXPECT_EQ(menu->toolTip(), u"Ações do estoque"_s);
    // The wide form's buttons still exist in the compact form and are only hidden, so their
    // visibility is checked rather than their number.
    for (QAbstractButton *button : bar->entryButtons()) {
        EXPECT_FALSE(button->isVisible());
    }

    clickThroughWindow(menu);
    QuarvDialogRoute *route = waitForRoute(u"Ações do estoque"_s);
    ASSERT_TRUE(route);
    EXPECT_FALSE(findButton(route, entries.at(0).label)) << "disabled entries are left out";
    EXPECT_FALSE(findButton(route, entries.at(5).label));
    QAbstractButton *count = findButton(route, u"Inventario fisico"_s);
    ASSERT_TRUE(count);
    clickThroughWindow(count);
    // The action need not have run when the click returns, hence the wait before the list is
    // compared.
    ASSERT_TRUE(waitUntil([&] { return !ran.isEmpty(); }));
    EXPECT_EQ(ran, QList<int>{3});
}

}  // namespace
