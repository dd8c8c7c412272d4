/*
 * Checks the counts of local orders and payees that still have to be uploaded, and how the
 * notification bell presents them. The first test stores orders in several sync states and counts
 * them through the source. The second replaces the app's access rules and pending source, then
 * follows one stored order from the bell to its panel and goes on to the two sync screens.
 */
#include "async_helpers.h"
#include "offline/offline_test_support.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"
#include "presentation/features/offline/widgets/offline_pending_notification_source.h"
#include "presentation/widgets/notifications/notification_bell.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The bell asks the logged-in user's rights: this one may see it.
class BellAllowed : public NotificationAccess {
public:
    // Both answers are yes whatever right is asked, so permissions do not decide what the bell
    // test sees.
    bool canShowNotificationBell() const override { return true; }
    bool has(const QString &) const override { return true; }
};

}  // namespace

// Five orders are stored and two count: the untouched one, still pending, and the failed one. The
// syncing, synced and dismissed ones are left out, and the payee has a count of its own.
TEST(OfflineStorePendingSourceTest, CountsTheOrdersAndPayeesThatWaitForUploadFromTheStore) {
    saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1007"));
    storeOfflineOrder();
    const QString failed = storeOfflineOrder().uuid;
    db().updateOrderStatus(QStringLiteral("HTTP 500"), OfflineOrderSyncStatus::failed, failed);
    const QString syncing = storeOfflineOrder().uuid;
    db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::syncing, syncing);
    const QString synced = storeOfflineOrder().uuid;
    db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, synced, 91, QDateTime::currentDateTime());
    db().dismissOrder(storeOfflineOrder().uuid);
    OfflinePagamentoService().createLocal({.nome = QStringLiteral("Ana"), .kind = OfflinePaymentKind::pix,
                                           .chavePix = QStringLiteral("ana@exemplo.com"),
                                           .tipoChavePix = QStringLiteral("E-mail")});

    OfflineStorePendingSource source;
    EXPECT_EQ(runTask(source.countPendingSync()), 2) << "pending and failed only";
    EXPECT_EQ(runTask(source.countPendingPagamentoSync()), 1);
}

TEST(OfflineStorePendingSourceTest, TheBellShowsTheStoresOrdersAndOpensTheOrdersScreenAsAPage) {
    saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1007"));
    storeOfflineOrder();
    // Both overrides are installed before the bell is built, so that it finds them from the start.
    AppScope::root().overrideInstance<NotificationAccess>(std::make_shared<BellAllowed>());
    AppScope::root().overrideInstance<OfflinePendingSource>(std::make_shared<OfflineStorePendingSource>());
    auto *host = new QWidget;
    RoutedWindow window(host);
    window.resize(1000, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *bell = new NotificationBell(host);
    bell->show();
    ASSERT_TRUE(waitUntil([bell] { return bell->pendingOfflineOrders() == 1; }));

    click(bell->button());
    // QPointer becomes null when the panel is deleted, so the wait after Escape can accept a
    // deleted panel as well as a hidden one.
    QPointer<QuarvDialogRoute> panel = waitForRoute(QStringLiteral("1 compra offline aguardando envio"));
    ASSERT_TRUE(panel);
    pressEscape(panel);
    ASSERT_TRUE(waitUntil([&] { return !panel || !panel->isVisible(); }));

    // The screens are the offline mode's own, pushed over the window.
    OfflineStorePendingSource source;
    auto opening = source.openOrdersSyncScreen(host);
    // The screen must already exist when the call returns; only its loading is awaited.
    auto *screen = window.findChild<OfflineOrdersSyncScreen *>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([screen] { return screen->isVisible() && !screen->isLoading(); }));
    EXPECT_EQ(screen->rows().size(), 1);
    // The task ends with the page, so the page is popped before runTask() waits for it.
    window.router().pop();
    runTask(std::move(opening));
    auto payees = source.openPagamentosSyncScreen(host);
    ASSERT_TRUE(waitUntil([&] { return window.findChild<OfflinePagamentosSyncScreen *>() != nullptr; }));
    window.router().pop();
    runTask(std::move(payees));
}
