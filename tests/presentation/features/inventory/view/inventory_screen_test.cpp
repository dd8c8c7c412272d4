// The stock screen offscreen against the loopback fake service: the whole
// list and its figures, the two forms by width, the bar's entries, reloads
// (the refresh counter, an answer outrun by a newer read, a failed read and
// its retry), and the pages this version does not have yet.
#include "async_helpers.h"
#include "presentation/features/inventory/inventory_test_lines.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "presentation/features/inventory/controller/inventory_stock_controller.h"
#include "presentation/features/inventory/view/inventory_audit_tab.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/state/production_history_rules.h"
#include "presentation/features/inventory/view/inventory_stock_tab.h"
#include "presentation/features/inventory/view/production_history_screen.h"
#include "presentation/features/inventory/view/production_screen.h"
#include "presentation/features/inventory/widgets/inventory_action_bar.h"
#include "presentation/features/inventory/widgets/inventory_kpi_cards.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_trace_dialog.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/access/permission_service.h"

#include "core_ui/widgets/tab_reset_on_activate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kScreenStockPath = u"/api/materials"_s;
using StockScreenTexts = InventoryScreenTexts;

// Cost and sale price default to 0, so tests that look only at names or quantities can leave them
// out. The unit is KG throughout, which is why the quantity card shows one total in KG.
QJsonObject screenStockRow(const QString &code, const QString &name, double quantity, double averageCost = 0,
                     double salePrice = 0) {
    return QJsonObject{{"code", code},       {"name", name},           {"unit", "KG"},
                       {"quantity", quantity}, {"averageCost", averageCost}, {"salePrice", salePrice}};
}

// Numbers are padded to four digits so that text order equals number order: M0002 comes before
// M0010. Each row has quantity 1, so the total quantity equals the number of rows.
QJsonArray screenNumberedRows(int count) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i).rightJustified(4, u'0');
        rows.append(screenStockRow(u"M"_s + n, u"Material "_s + n, 1));
    }
    return rows;
}

// Each test fills rows, calls open() and then works through real clicks on the screen. The handler
// reads rows and status when it answers, so changing them between clicks changes the next read.
// Accessors such as tab() look the widget up afresh, because open() may have replaced the screen.
class InventoryScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        // Tests start as a manager, who may see the money figures. The rights are in place before
        // any screen is built.
        signIn(true);
        // At most `limit` rows, as the service answers.
        service.on("GET", kScreenStockPath,
                   [this](const RecordedRequest &request) { return stockListReply(rows, status, request); });
    }

    // Open routes are closed before the screen beneath them is destroyed, and the last pump
    // handles what both leave queued.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        screen.reset();
        pumpEvents();
    }

    // A manager, or a user holding only the stock screen's right.
    void signIn(bool manager) {
        // The permissions and the signed-in user are set together so that their roles agree. A
        // test that changes the user calls open() again to get a screen built under the new
        // rights.
        if (manager) {
            permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        } else {
            permissionServiceProvider().setFromLogin(false, {u"nav.estoque"_s}, true, u"usuario"_s);
        }
        signInTestUser(4, u"marta"_s, manager ? u"master"_s : u"usuario"_s);
    }

    InventoryScreen *open(int width = 1100) {
        screen.reset();
        pumpEvents();
        // Taken after the old screen is gone, so the wait below is met by a read of the new screen
        // and not by one counted earlier in the same test.
        const int before = reads();
        screen = std::make_unique<InventoryScreen>([this] { ++closed; });
        screen->resize(width, 800);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        screen->activateWindow();
        EXPECT_TRUE(waitUntil([&] { return reads() > before && !screen->controller()->isLoading(); }));
        // The stock tab is awaited separately because the end of the read does not by itself show
        // that the tab has been built.
        EXPECT_TRUE(waitUntil([&] { return tab() != nullptr; }));
        pumpEvents();
        return screen.get();
    }

    // Null without a screen, or while the screen has no stock tab yet, which is what lets waits
    // use it as their condition.
    InventoryStockTab *tab() const { return screen ? screen->stockTab() : nullptr; }
    int reads() const { return service.count(u"GET"_s, kScreenStockPath); }
    bool loading() const { return screen->controller()->isLoading(); }

    QStringList cardTitles() const {
        QStringList titles;
        // Titles and values are taken from each card's configuration, in card order, so the checks
        // don't depend on how the card paints them.
        for (GradientFigureCard *card : tab()->kpiCards()->cards()) {
            titles.append(card->config().title);
        }
        return titles;
    }
    QStringList cardValues() const {
        QStringList values;
        for (GradientFigureCard *card : tab()->kpiCards()->cards()) {
            values.append(card->config().value);
        }
        return values;
    }

    // The panel is a parameter because the compact form shows the list in a sheet with a panel of
    // its own, apart from the tab's.
    QStringList shownCodes(InventoryListPanel *panel) const {
        QStringList codes;
        for (int row = 0; row < panel->shownRowCount(); ++row) {
            codes.append(panel->shownItem(row).code);
        }
        return codes;
    }

    // The wide bar's button of an entry.
    QAbstractButton *barButton(const QString &label) const {
        // Matches the exact label and gives null when no button has it. Callers either assert on
        // the result or skip the check.
        for (QAbstractButton *button : tab()->actionBar()->entryButtons()) {
            if (button->text() == label) {
                return button;
            }
        }
        return nullptr;
    }

    QJsonArray rows;
    int status = 200;
    // Raised by the callback given to the screen. The callback does nothing else, so a closed
    // screen stays alive for further checks.
    int closed = 0;
    std::unique_ptr<InventoryScreen> screen;
};

TEST_F(InventoryScreenTest, EverySixHundredMaterialsAreListedAndTotalled) {
    // All 600 rows must come through in the items, in the list and in the sum: 600 times 1 gives
    // "600,00 KG".
    rows = screenNumberedRows(600);
    open();
    EXPECT_EQ(screen->items().size(), 600);
    EXPECT_EQ(tab()->listPanel()->shownRowCount(), 600);
    ASSERT_FALSE(cardValues().isEmpty());
    EXPECT_EQ(cardValues().first(), u"600,00 KG"_s);
}

TEST_F(InventoryScreenTest, TheCardsShowTheTotalsAndOnlyTheQuantityWithoutTheRightToValues) {
    // The quantity total nets the negative row: 10 - 4 = 6. The money figures leave it out: 10 x 2
    // = 20 applied and 10 x 3 = 30 in sales, where netting would have given 0 and 6.
    rows = QJsonArray{screenStockRow(u"CU"_s, u"Cobre"_s, 10, 2, 3), screenStockRow(u"FE"_s, u"Ferro"_s, -4, 5, 6)};
    open();
    EXPECT_EQ(cardTitles(), (QStringList{u"Quantidade total"_s, u"Valor aplicado"_s, u"Potencial de venda"_s}));
    QStringList values = cardValues();
    // Currency text may hold a no-break space after "R$", so it is turned into a plain space
    // before comparing.
    for (QString &value : values) {
        value.replace(QChar(0x00A0), u' ');
    }
    EXPECT_EQ(values, (QStringList{u"6,00 KG"_s, u"R$ 20,00"_s, u"R$ 30,00"_s}));

    // The same rows are read by a user without the right to values: the two money cards are gone
    // and the quantity stays the same.
    signIn(false);
    open();
    EXPECT_EQ(cardTitles(), QStringList{u"Quantidade total"_s});
    EXPECT_EQ(cardValues(), QStringList{u"6,00 KG"_s});
}

TEST_F(InventoryScreenTest, TheTabIsCompactBelow720WithTheHandleThatOpensTheListAndWideFrom720) {
    for (int i = 0; i < 5; ++i) {
        rows.append(screenStockRow(u"C"_s + QString::number(i), u"Material "_s + QString::number(i), i + 1));
    }
    open(719);
    // The limit applies to the tab's own width, so the test first makes sure that no margin has
    // made it differ from the screen's.
    ASSERT_EQ(tab()->width(), 719);
    EXPECT_TRUE(tab()->isCompactForm());
    EXPECT_TRUE(tab()->actionBar()->isCompact());
    EXPECT_TRUE(tab()->listHandle()->isVisible());
    EXPECT_EQ(tab()->listHandle()->badgeText(), u"5 materiais"_s);
    EXPECT_FALSE(tab()->listPanel()->isVisible()) << "the list shows only in the sheet";

    // A tap on the handle opens the sheet with the list.
    clickThroughWindow(tab()->listHandle());
    // The sheet's panel exists once the sheet is open, so it is awaited before its rows are
    // counted. It must hold the same five materials as the hidden list.
    ASSERT_TRUE(waitUntil([&] { return tab()->sheetPanel() != nullptr; }));
    EXPECT_EQ(tab()->sheetPanel()->shownRowCount(), 5);
    for (QuarvDialogRoute *route : visibleRoutes()) {
        route->closeWith(std::nullopt);
    }
    pumpEvents();

    // The same screen is resized instead of opened again, which checks that a living tab changes
    // form and shows its loaded list at the new width.
    screen->resize(720, 800);
    ASSERT_TRUE(waitUntil([&] { return tab()->width() == 720; }));
    EXPECT_FALSE(tab()->isCompactForm());
    EXPECT_FALSE(tab()->actionBar()->isCompact());
    EXPECT_FALSE(tab()->listHandle()->isVisible());
    EXPECT_TRUE(tab()->listPanel()->isVisible());
    EXPECT_EQ(tab()->listPanel()->shownRowCount(), 5);
}

TEST_F(InventoryScreenTest, TheBarsEntriesNeedAListAndTheTransferTwoMaterials) {
    struct Case {
        int materials;
        bool production;
        bool count;
        bool transfer;
    };
    // One row for each step: with no material production and count are off, one material turns
    // them on, and the transfer needs two, a source and a destination.
    const Case cases[] = {{0, false, false, false}, {1, true, true, false}, {2, true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.materials);
        rows = QJsonArray{};
        for (int i = 0; i < c.materials; ++i) {
            rows.append(screenStockRow(u"C"_s + QString::number(i), u"Material "_s + QString::number(i), 3));
        }
        open();
        const QList<InventoryActionEntry> &entries = tab()->actionBar()->entries();
        ASSERT_EQ(entries.size(), 6);
        QStringList labels;
        for (const InventoryActionEntry &entry : entries) {
            labels.append(entry.label);
        }
        EXPECT_EQ(labels, (QStringList{StockScreenTexts::kProduction, StockScreenTexts::kProductionHistory, StockScreenTexts::kClearAll,
                                       StockScreenTexts::kPhysicalCount, StockScreenTexts::kCountHistory, StockScreenTexts::kTransfer}));
        // In the order of the labels above. Both histories and the clearing entry stay enabled
        // even with an empty list.
        const bool expected[] = {c.production, true, true, c.count, true, c.transfer};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(entries.at(i).enabled, expected[i]) << labels.at(i).toStdString();
            // An entry has an action exactly when it is enabled, so a disabled one has nothing to
            // run even if it were called.
            EXPECT_EQ(static_cast<bool>(entries.at(i).run), expected[i]) << labels.at(i).toStdString();
            // An entry without a button of its own in the bar is skipped here; its enabled state
            // has already been checked on the entry itself.
            if (QAbstractButton *button = barButton(labels.at(i))) {
                EXPECT_EQ(button->isEnabled(), expected[i]) << labels.at(i).toStdString();
            }
        }
        // With no material the quantity card opens no chart.
        ASSERT_FALSE(tab()->kpiCards()->cards().isEmpty());
        EXPECT_EQ(tab()->kpiCards()->cards().first()->isTappable(), c.materials > 0);
    }
}

TEST_F(InventoryScreenTest, ARefreshCounterChangeWhileShownReloadsOnce) {
    rows = QJsonArray{screenStockRow(u"CU"_s, u"Cobre"_s, 10)};
    open();
    const int before = reads();
    // Lets queued work run first, so that a reload posted by the opening itself would be seen here
    // and not be mistaken for one caused by the counter.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(reads(), before) << "nothing reloads while the counter keeps its value";

    rows = QJsonArray{screenStockRow(u"CU"_s, u"Cobre"_s, 10), screenStockRow(u"FE"_s, u"Ferro"_s, 2)};
    bumpAppDataRefresh(AppScope::root());
    ASSERT_TRUE(waitUntil([&] { return reads() == before + 1 && !loading(); }));
    ASSERT_TRUE(waitForPostedEvents());
    // The wait above ends as soon as the first reload is done. The extra 50 ms leave time for a
    // second one, which the exact count would then catch.
    pumpEvents(50ms);
    EXPECT_EQ(reads(), before + 1);
    EXPECT_EQ(shownCodes(tab()->listPanel()), (QStringList{u"CU"_s, u"FE"_s}));
}

TEST_F(InventoryScreenTest, AnAnswerHeldPastAUnitSwitchAndThenReleasedChangesNothing) {
    rows = QJsonArray{screenStockRow(u"A0"_s, u"Antes"_s, 1)};
    open();
    // Marks the first row before the switch, so the end of the test can tell what happens to a
    // highlight when the rows under it are replaced.
    screen->setHighlightedIndex(0);

    // A read of the first unit waits; the switch asks for the second's.
    service.hold(kScreenStockPath);
    rows = QJsonArray{screenStockRow(u"A1"_s, u"Unidade A"_s, 1)};
    clickThroughWindow(screen->refreshButton());
    // The first request must be waiting at the service before the rows change and the counter is
    // raised, so that the order of the two held requests is known.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kScreenStockPath) == 1; }));
    rows = QJsonArray{screenStockRow(u"B1"_s, u"Unidade B"_s, 2), screenStockRow(u"B2"_s, u"Unidade B 2"_s, 3)};
    bumpAppDataRefresh(AppScope::root());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kScreenStockPath) == 2; }));
    EXPECT_TRUE(tab()->listPanel()->isLoading());

    int looked = 0;
    // The predicate is asked about the held requests in turn. The counter is 0 for the first,
    // which is refused, and 1 for the second, which is released, so the newer read is answered
    // before the older one.
    ASSERT_TRUE(service.releaseOne(kScreenStockPath, [&looked](const RecordedRequest &) { return looked++ == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !loading(); }));
    EXPECT_EQ(shownCodes(tab()->listPanel()), (QStringList{u"B1"_s, u"B2"_s}));

    service.release(kScreenStockPath);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kScreenStockPath) == 0; }));
    // There is no visible change to wait for when an answer is dropped, so the test gives the late
    // one time to be handled and then checks that the list is the same.
    pumpEvents(60ms);
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(shownCodes(tab()->listPanel()), (QStringList{u"B1"_s, u"B2"_s})) << "the first unit's answer was dropped";
    EXPECT_FALSE(tab()->listPanel()->isLoading());
    // The highlight is a position: it now marks the second unit's first material.
    EXPECT_EQ(tab()->listPanel()->highlightedIndex(), 0);
}

TEST_F(InventoryScreenTest, AFailedReadKeepsTheListWithTheFailureAndARetryThatLoads) {
    rows = QJsonArray{screenStockRow(u"CU"_s, u"Cobre"_s, 10), screenStockRow(u"FE"_s, u"Ferro"_s, 4)};
    open();
    status = 500;
    clickThroughWindow(screen->refreshButton());
    // Waits for the error and for the end of loading, since the earlier rows stay on screen and
    // cannot show that the read has finished.
    ASSERT_TRUE(waitUntil([&] { return screen->controller()->error().has_value() && !loading(); }));
    InventoryListPanel *panel = tab()->listPanel();
    EXPECT_EQ(shownCodes(panel), (QStringList{u"CU"_s, u"FE"_s})) << "the list stays";
    EXPECT_EQ(panel->errorText(), u"Não foi possível carregar o estoque."_s);
    ASSERT_TRUE(waitUntil([&] { return panel->showsErrorLine(); }));
    EXPECT_TRUE(findLabel(panel, u"Não foi possível carregar o estoque."_s));
    QAbstractButton *retry = findButton(panel, StockScreenTexts::kRetry);
    ASSERT_TRUE(retry);
    // Still 10 + 4 from the last good read: the failure clears neither the list nor its total.
    EXPECT_EQ(cardValues().first(), u"14,00 KG"_s) << "the figures of the list shown";

    status = 200;
    // An added material proves that the retry really loads new data. It is appended last but shows
    // first, because the list is sorted and not kept in the service's order.
    rows.append(screenStockRow(u"AL"_s, u"Alumínio"_s, 1));
    const int before = reads();
    clickThroughWindow(retry);
    ASSERT_TRUE(waitUntil([&] { return reads() == before + 1 && !loading(); }));
    EXPECT_FALSE(screen->controller()->error());
    // A successful read must clear the error in the controller and in the panel alike, or the old
    // message would stay above fresh rows.
    EXPECT_FALSE(panel->errorText());
    EXPECT_EQ(shownCodes(panel), (QStringList{u"AL"_s, u"CU"_s, u"FE"_s}));
}

TEST_F(InventoryScreenTest, TheStandaloneTitleBarClosesAndReloads) {
    rows = QJsonArray{screenStockRow(u"CU"_s, u"Cobre"_s, 10)};
    open();
    ASSERT_TRUE(screen->titleBar()->isVisible()) << "not inside the shell";
    EXPECT_EQ(screen->titleBar()->titleLabel()->text(), u"Estoque"_s);
    EXPECT_EQ(screen->closeButton()->toolTip(), StockScreenTexts::kClose);
    EXPECT_EQ(screen->refreshButton()->toolTip(), StockScreenTexts::kRefresh);
    const int before = reads();
    clickThroughWindow(screen->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return reads() == before + 1 && !loading(); }));
    clickThroughWindow(screen->closeButton());
    // The screen doesn't close itself: it calls the function it was given once and leaves the rest
    // to the owner. That is why its tabs can still be read below.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(screen->tabBar()->count(), 2);
    EXPECT_EQ(screen->tabBar()->tabText(0), u"Estoque"_s);
    EXPECT_EQ(screen->tabBar()->tabText(1), u"Auditoria"_s);
}

TEST_F(InventoryScreenTest, TheBarsEntriesTheRowsTraceAndTheAuditTabOpenTheirScreens) {
    rows = QJsonArray{screenStockRow(u"CU"_s, u"Cobre"_s, 10), screenStockRow(u"FE"_s, u"Ferro"_s, 4)};
    open();

    // The production entry opens the wizard over the list.
    {
        QAbstractButton *button = barButton(StockScreenTexts::kProduction);
        ASSERT_TRUE(button);
        clickThroughWindow(button);
        // A QPointer turns null when the route is deleted. The wait after closing can therefore
        // accept either a deleted route or a hidden one without touching a dead object.
        QPointer<QuarvDialogRoute> route = waitForRoute(ProductionScreenTexts::kPressCard);
        ASSERT_TRUE(route);
        EXPECT_TRUE(route->findChild<ProductionScreen *>());
        EXPECT_FALSE(route->findChild<FeatureUnavailablePage *>());
        route->closeWith(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
    }

    // The production history opens its own page over the screen.
    {
        QAbstractButton *button = barButton(StockScreenTexts::kProductionHistory);
        ASSERT_TRUE(button);
        clickThroughWindow(button);
        QPointer<QuarvDialogRoute> route = waitForRoute(inventory::ProductionHistoryTexts::kTitle);
        ASSERT_TRUE(route);
        auto *history = route->findChild<ProductionHistoryScreen *>();
        ASSERT_TRUE(history);
        EXPECT_FALSE(route->findChild<FeatureUnavailablePage *>());
        // Closed with the page's own button this time, which also checks that the button ends the
        // route that holds the page.
        clickThroughWindow(history->closeButton());
        ASSERT_TRUE(waitUntil([&] { return !route || !route->isVisible(); }));
        pumpEvents();
    }

    // A row's trace button (a positive balance enables it) opens the trace.
    service.on(u"GET"_s, u"/api/inventory/trace-origin"_s,
               FakeReply::json(QJsonObject{{"material", "Cobre"}, {"estoqueAtual", 10}, {"origens", QJsonArray{}}}));
    InventoryListPanel *panel = tab()->listPanel();
    // The trace button is found as a rectangle within row 0 and clicked through the list's
    // viewport, as it has no widget of its own to click. An empty rectangle would mean the row
    // offers no such button.
    const QRect trace = panel->buttonRect(0, InventoryRowDelegate::Button::trace);
    ASSERT_FALSE(trace.isEmpty());
    QTest::mouseClick(panel->listView()->viewport(), Qt::LeftButton, {}, trace.center());
    QPointer<QuarvDialogRoute> route = waitForRoute(inventory_trace_dialog_texts::kTitle);
    ASSERT_TRUE(route);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/inventory/trace-origin"_s), 1);
    EXPECT_FALSE(route->findChild<FeatureUnavailablePage *>());
    answerRoute(inventory_trace_dialog_texts::kTitle, inventory_trace_dialog_texts::kClose);

    // The audit tab is built.
    QTabBar *tabs = screen->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_TRUE(waitUntil([&] {
        // The body may not exist until its tab is chosen, so each step allows for null. The cast
        // comes before the visibility check, so a null body is never asked whether it is visible.
        QWidget *body = screen->tabBody()->body() ? screen->tabBody()->body()->bodyAt(1) : nullptr;
        return qobject_cast<InventoryAuditTab *>(body) != nullptr && body->isVisible();
    }));
    // Back to the stock tab, because the next button belongs to its bar and must be visible to
    // take a click.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    ASSERT_TRUE(waitUntil([&] { return tab() && tab()->isVisible(); }));

    // Clearing the whole stock is not built: a brief message only.
    QAbstractButton *clearAll = barButton(StockScreenTexts::kClearAll);
    ASSERT_TRUE(clearAll);
    clickThroughWindow(clearAll);
    EXPECT_TRUE(waitForSnack(StockScreenTexts::kClearAllInDevelopment));
    // The message is all that happens: no confirmation or page is opened over the screen.
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(InventoryScreenTest, ProductionRefusesAnEmptyList) {
    open();
    ASSERT_TRUE(screen->items().isEmpty());
    // Called directly because the bar's production entry is disabled without materials and could
    // not be clicked. The method has its own check for an empty list, whichever way it is reached.
    screen->openProduction();
    EXPECT_TRUE(waitForSnack(StockScreenTexts::kLoadBeforeProduction));
    // Asserted before it is dereferenced on the next line, where the message's stated duration is
    // checked without waiting those four seconds.
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->duration, 4000ms);
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

}  // namespace
