// The production history opened from the stock screen's flows: a page-sized
// dialog over the screen, a card's details stacked inside it, Escape leaving
// the details before the dialog, and nothing at all once the screen is gone.
#include "stock_flow_harness.h"

#include "core/async/spawn.h"
#include "presentation/features/inventory/state/production_history_rules.h"
#include "presentation/features/inventory/view/production_history_details_screen.h"
#include "presentation/features/inventory/view/production_history_screen.h"
#include "presentation/features/inventory/widgets/production_history_card.h"
#include "presentation/features/inventory/widgets/production_history_flow.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QListView>
#include <QToolButton>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProdHistoryFlowPath = u"/api/materials/production/history"_s;

// Opens the production history over the harness's screen. The service answers with productions 21
// and 20, in that order, so the second card is number 20.
class ProductionHistoryFlowTest : public StockFlowHarness {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StockFlowHarness::SetUp());
        service.on("GET", kProdHistoryFlowPath,
                   FakeReply::json(QJsonObject{{"history", QJsonArray{QJsonObject{{"producao_id", 21}},
                                                                      QJsonObject{{"producao_id", 20}}}}}));
    }

    // Searches the visible dialogs afresh on each call and gives null until one holds the history,
    // which lets the tests poll it while the dialog is still opening.
    ProductionHistoryScreen *shownHistory() {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (auto *found = route->findChild<ProductionHistoryScreen *>()) {
                return found;
            }
        }
        return nullptr;
    }
};

TEST_F(ProductionHistoryFlowTest, OpensAsAPageOverTheScreenWithTheDetailsInsideIt) {
    bool ended = false;
    // The lambda captures nothing on purpose: it is a temporary that is gone while the coroutine
    // is still suspended, whereas parameters live in the coroutine's own frame. The flag is passed
    // by reference, so it has to outlive the flow.
    spawn([](InventoryFlowContext c, bool &done) -> QCoro::Task<void> {
        co_await runProductionHistory(std::move(c));
        done = true;
    }(context(), ended));
    // The dialog appears before its list is read, and there is no card to click until the list
    // state is shown.
    ASSERT_TRUE(waitUntil([&] { return shownHistory() && shownHistory()->shownState() == u"list"_s; }));
    ProductionHistoryScreen *history = shownHistory();
    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(history);
    ASSERT_TRUE(route);
    EXPECT_FALSE(route->barrierDismissible());
    // A page: most of the window (1000 × 800 less the margins).
    EXPECT_GE(route->contentGeometry().width(), 950);
    EXPECT_GE(route->contentGeometry().height(), 750);
    EXPECT_FALSE(history->isCompact());

    // A card's details come in the same dialog; Escape goes back to the list first.
    QListView *view = history->listView();
    // Row 1 is the second card, production 20. Its centre is mapped from the list's viewport to
    // the dialog because the click is sent through the window and not to the widget.
    const QPoint at = view->viewport()->mapTo(route, view->visualRect(history->listModel()->index(1, 0)).center());
    QTest::mouseClick(route->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(waitUntil([&] { return history->details() != nullptr; }));
    EXPECT_EQ(history->details()->title(), u"Produção #20"_s);
    // Still one dialog: the details are stacked inside the page and did not open a second one.
    EXPECT_EQ(visibleRoutes().size(), 1);
    pressKeyThroughWindow(route, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return history->details() == nullptr; }));
    EXPECT_TRUE(stillOpen(route));
    EXPECT_FALSE(ended);

    // With the details gone, the same key now closes the page and lets the flow end.
    pressKeyThroughWindow(route, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // One read for the whole visit, so coming back from the details does not fetch the list again.
    EXPECT_EQ(service.count(u"GET"_s, kProdHistoryFlowPath), 1);
}

TEST_F(ProductionHistoryFlowTest, TheCloseButtonEndsItAndAGoneScreenOpensNothing) {
    bool ended = false;
    spawn([](InventoryFlowContext c, bool &done) -> QCoro::Task<void> {
        co_await runProductionHistory(std::move(c));
        done = true;
    }(context(), ended));
    ASSERT_TRUE(waitUntil([&] { return shownHistory() && shownHistory()->shownState() == u"list"_s; }));
    clickThroughWindow(shownHistory()->closeButton());
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    const int reads = service.count(u"GET"_s, kProdHistoryFlowPath);
    ASSERT_EQ(reads, 1);
    // The context is taken while the screen still exists, so the flow gets one whose screen has
    // died since, not one made without a screen.
    InventoryFlowContext gone = context();
    screen.reset();
    runTask(runProductionHistory(gone));
    EXPECT_TRUE(visibleRoutes().isEmpty());
    // Gives a request sent by mistake the time to reach the service before the reads are counted
    // again.
    pumpEvents();
    EXPECT_EQ(service.count(u"GET"_s, kProdHistoryFlowPath), reads) << "nothing read for a screen that is gone";
}

TEST_F(ProductionHistoryFlowTest, ANarrowWindowGetsTheCompactPage) {
    screen->resize(700, 800);
    pumpEvents();
    // Nothing waits for this flow; the harness closes its dialog in TearDown.
    spawn(runProductionHistory(context()));
    ASSERT_TRUE(waitUntil([&] { return shownHistory() && shownHistory()->shownState() == u"list"_s; }));
    EXPECT_TRUE(shownHistory()->isCompact());
    QuarvDialogRoute *route = QuarvDialogRoute::enclosing(shownHistory());
    ASSERT_TRUE(route);
    // The page follows the window's width: 700 less 16 leaves 684.
    EXPECT_EQ(route->contentGeometry().width(), 700 - 16);
}

}  // namespace
