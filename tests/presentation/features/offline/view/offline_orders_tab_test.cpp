/*
 * Checks the tab that lists offline orders, together with its details page and its edit and delete
 * questions, using the local store and no service. A test puts orders into the store in the states
 * it needs, opens the tab, and finds cards, buttons and pages by object name. Editing and deleting
 * pass through a dialog that asks for a code; a recording code source placed in scope beforehand
 * lets the test type the right one. Results are read from the visible text, the tab's signals and
 * the store itself.
 */
#include "async_helpers.h"
#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/offline/state/offline_order_view.h"
#include "presentation/features/offline/view/offline_order_details_screen.h"
#include "presentation/features/offline/view/offline_orders_tab.h"

#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using T = OfflineOrderViewTexts;

class OfflineOrdersTabTest : public ::testing::Test {
protected:
    // The session decides which tenant's store is opened, so it is saved before a test stores its
    // first order.
    void SetUp() override { saveTestSession(QStringLiteral("tok"), QStringLiteral("1007")); }

    void TearDown() override {
        // Destroying the window before the pump lets pending events run out while the fixture is
        // still there.
        window.reset();
        pumpEvents(10ms);
    }

    // Returns once the rows are loaded, so orders have to be in the store before this call. EXPECT
    // is used because a function with a return value cannot use ASSERT.
    OfflineOrdersTab *open() {
        auto *tab = new OfflineOrdersTab;
        window = std::make_unique<RoutedWindow>(tab);
        window->resize(1000, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([tab] { return !tab->isLoading(); }));
        return tab;
    }

    // Gives null when no card carries the uuid, which the delete test uses as proof that a card is
    // gone. Tests look the card up again for each click instead of keeping the pointer across a
    // reload.
    QWidget *cardOf(OfflineOrdersTab *tab, const QString &uuid) {
        for (QWidget *card : tab->findChildren<QWidget *>(QStringLiteral("offlineOrderCard"))) {
            if (card->property("orderUuid").toString() == uuid) {
                return card;
            }
        }
        return nullptr;
    }

    std::unique_ptr<RoutedWindow> window;
};

TEST_F(OfflineOrdersTabTest, WithoutOrdersItSaysSo) {
    OfflineOrdersTab *tab = open();
    EXPECT_TRUE(visibleText(tab).contains(T::kEmpty));
}

TEST_F(OfflineOrdersTabTest, OpenOrdersComeFirstAndSyncedOnesAreReadOnlyUnderTheirBanner) {
    // One order in each of the four states, so every card can be compared with the others on one
    // page.
    const OfflineOrderInsertResult pending = storeOfflineOrder();
    const OfflineOrderInsertResult failed = storeOfflineOrder();
    db().updateOrderStatus(QStringLiteral("HTTP 500"), OfflineOrderSyncStatus::failed, failed.uuid);
    const OfflineOrderInsertResult dismissed = storeOfflineOrder();
    db().dismissOrder(dismissed.uuid);
    const OfflineOrderInsertResult synced = storeOfflineOrder();
    // The last argument is the number the service gave, shown on the card as the online order.
    db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, synced.uuid, 88);

    OfflineOrdersTab *tab = open();
    const QString text = visibleText(tab);
    // The count is 1 although two orders are closed: a dismissed order was not written online and
    // does not belong in the banner.
    EXPECT_TRUE(text.contains(offlineCompletedOrdersBanner(1)));
    EXPECT_TRUE(text.startsWith(QStringLiteral("1 pedido concluido foi gravado no banco online.")));
    EXPECT_LT(text.indexOf(T::kOpenHeading), text.indexOf(T::kDoneHeading));
    EXPECT_TRUE(text.contains(QStringLiteral("Pedido online #88")));
    EXPECT_TRUE(text.contains(T::kReadOnly));
    EXPECT_TRUE(text.contains(QStringLiteral("OFF-1 · Ferro Velho Silva")));
    EXPECT_TRUE(text.contains(QStringLiteral("R$ 25,00")));

    // Which card offers what.
    const struct {
        // Editing depends on whether the order can still be sent: pending and failed allow it,
        // dismissed and synced do not.
        QString uuid;
        QString status;
        bool editable;
    } cases[] = {
        {pending.uuid, QStringLiteral("Aguardando envio"), true},
        {failed.uuid, QStringLiteral("Falhou"), true},
        {dismissed.uuid, QStringLiteral("Nao enviado (descartado)"), false},
        {synced.uuid, QStringLiteral("Concluido · gravado online"), false},
    };
    for (const auto &c : cases) {
        QWidget *card = cardOf(tab, c.uuid);
        ASSERT_TRUE(card) << c.status.toStdString();
        EXPECT_TRUE(visibleText(card).contains(c.status)) << c.status.toStdString();
        EXPECT_TRUE(card->findChild<QAbstractButton *>(QStringLiteral("offlineOrderDetails")));
        // Compares presence, not the enabled state: a closed order's card has no such button.
        EXPECT_EQ(card->findChild<QAbstractButton *>(QStringLiteral("offlineOrderEdit")) != nullptr, c.editable);
        EXPECT_EQ(card->findChild<QAbstractButton *>(QStringLiteral("offlineOrderDelete")) != nullptr, c.editable);
    }
    EXPECT_TRUE(cardOf(tab, failed.uuid)->findChild<QLabel *>(QStringLiteral("offlineOrderError")));
}

TEST_F(OfflineOrdersTabTest, ARestrictedPurchaseShowsNoMoneyInItsCardOrDetails) {
    QJsonObject payload = offlineOrderPayload(45, 12);
    // Marks the purchase as restricted. The order still has a total of 25 in the store, so a
    // missing amount on the page is due to this flag and not to missing data.
    payload.insert(QStringLiteral("modo_restrito"), true);
    const OfflineOrderInsertResult stored = db().insertOrder(payload, 45, QStringLiteral("Ferro Velho Silva"), 25);
    OfflineOrdersTab *tab = open();
    EXPECT_FALSE(visibleText(cardOf(tab, stored.uuid)).contains(QStringLiteral("R$")));

    // Started without waiting for its end; the test waits for the page to be visible and loaded
    // instead.
    spawn(tab->showDetails(*db().getOrder(stored.uuid)));
    OfflineOrderDetailsScreen *details = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        details = window->findChild<OfflineOrderDetailsScreen *>();
        return details && details->isVisible() && !details->isLoading();
    }));
    pumpEvents();
    const QString text = visibleText(details);
    EXPECT_TRUE(text.contains(QStringLiteral("1. Cobre")));
    // Quantities stay visible in restricted mode; just the money is left out.
    EXPECT_TRUE(text.contains(QStringLiteral("10,00 KG")));
    EXPECT_FALSE(text.contains(QStringLiteral("R$")));
}

TEST_F(OfflineOrdersTabTest, TheDetailsShowTheItemsWithTheirUnitsAndTheirEditActionClosesThemFirst) {
    // Put in place before the tab opens, so the code asked for later is one the test can read from
    // codes.last.
    RecordingCodeSource &codes = putInScope<ConfirmCodeSource, RecordingCodeSource>();
    // The unit is stored as lower case with a trailing space; the details show it as UN, so it is
    // tidied for display.
    const OfflineMaterialRow material =
        db().insertLocalMaterial(QStringLiteral("Metais"), QStringLiteral("77"), QStringLiteral("Cobre"),
                                 QStringLiteral("un "), 2.5, 4);
    QJsonObject payload = offlineOrderPayload(45, material.materialId, 10, 2.5);
    QJsonArray items = payload.value(QStringLiteral("items")).toArray();
    // A second item whose total is missing: quantity × price.
    items.append(QJsonObject{{"material", "Latao"}, {"quantity", "4.5"}, {"unitPrice", 3}, {"total", 0}});
    payload.insert(QStringLiteral("items"), items);
    // 10 × 2.50 + 13.50 = 38.50, the sum of both items.
    const OfflineOrderInsertResult stored = db().insertOrder(payload, 45, QStringLiteral("Ferro Velho Silva"), 38.5);

    OfflineOrdersTab *tab = open();
    QStringList edited;
    QObject::connect(tab, &OfflineOrdersTab::editOrderRequested, tab,
                     [&edited](const OfflineOrderRow &row) { edited.append(row.uuid); });
    clickThroughWindow(cardOf(tab, stored.uuid)->findChild<QAbstractButton *>(QStringLiteral("offlineOrderDetails")));
    OfflineOrderDetailsScreen *details = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        details = window->findChild<OfflineOrderDetailsScreen *>();
        return details && details->isVisible() && !details->isLoading();
    }));
    pumpEvents();
    const QString text = visibleText(details);
    EXPECT_TRUE(text.contains(QStringLiteral("Pedido OFF-1")));
    // The total adds both quantities, 10 + 4.5 = 14.50, although the first item is counted in
    // units.
    EXPECT_TRUE(text.contains(QStringLiteral("Itens: 2 | Peso total: 14,50 kg")));
    EXPECT_TRUE(text.contains(QStringLiteral("10,00 UN  X  R$ 2,50")));
    EXPECT_TRUE(text.contains(QStringLiteral("4,50 KG  X  R$ 3,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("R$ 13,50")));
    EXPECT_TRUE(text.contains(QStringLiteral("Status: Aguardando envio")));

    // The page may be deleted when it closes; a QPointer then turns null and can still be checked
    // below.
    QPointer<OfflineOrderDetailsScreen> page(details);
    clickThroughWindow(details->findChild<QAbstractButton *>(QStringLiteral("offlineOrderDetailsEdit")));
    QuarvDialogRoute *route = waitForRoute(T::kEditTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(!page || !page->isVisible()) << "the details close before the question";
    // The code is read at the moment of typing, after the dialog has asked for it. The edit signal
    // is expected once the code has been accepted.
    typeThroughWindow(route, codes.last);
    pressKeyThroughWindow(route, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return edited.size() == 1; }));
    EXPECT_EQ(edited.first(), stored.uuid);
}

TEST_F(OfflineOrdersTabTest, DeletingAPendingOrderAsksForTheCodeAndASyncedOneIsRefused) {
    RecordingCodeSource &codes = putInScope<ConfirmCodeSource, RecordingCodeSource>();
    const OfflineOrderInsertResult pending = storeOfflineOrder();
    const OfflineOrderInsertResult synced = storeOfflineOrder();
    db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, synced.uuid, 90);
    OfflineOrdersTab *tab = open();
    // Created after the tab has loaded, so signals from loading do not enter the count.
    QSignalSpy changes(tab, &OfflineOrdersTab::ordersChanged);

    // A wrong code keeps the order.
    clickThroughWindow(cardOf(tab, pending.uuid)->findChild<QAbstractButton *>(QStringLiteral("offlineOrderDelete")));
    QuarvDialogRoute *route = waitForRoute(T::kDeleteTitle);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, QStringLiteral("Para excluir o pedido OFF-1, digite o codigo abaixo.")));
    findButton(route, QStringLiteral("Cancelar"))->click();
    pumpEvents(40ms);
    EXPECT_TRUE(db().getOrder(pending.uuid));

    // The question is asked anew after the cancel, so the route is fetched again and codes.last
    // now holds the code for this dialog.
    clickThroughWindow(cardOf(tab, pending.uuid)->findChild<QAbstractButton *>(QStringLiteral("offlineOrderDelete")));
    route = waitForRoute(T::kDeleteTitle);
    ASSERT_TRUE(route);
    typeThroughWindow(route, codes.last);
    pressKeyThroughWindow(route, Qt::Key_Return);
    ASSERT_TRUE(waitForSnack(QStringLiteral("Pedido OFF-1 excluido.")));
    EXPECT_FALSE(db().getOrder(pending.uuid));
    // One signal for two questions: cancelling announces no change.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(tab->rows().size(), 1);
    EXPECT_EQ(cardOf(tab, pending.uuid), nullptr);

    // A synced card has no delete button, so the method is called directly. This shows that the
    // refusal sits in the method too and does not rest on the button being absent.
    spawn(tab->deleteOrder(*db().getOrder(synced.uuid)));
    EXPECT_TRUE(waitForSnack(T::kDeleteRefused));
    EXPECT_TRUE(db().getOrder(synced.uuid));
}

}  // namespace
