/*
 * Runs the page that uploads queued offline prices against a fake HTTP service and the offline
 * database. Tests that need a queue fill it through the override service before the page is
 * opened. They then press the page's buttons and compare three views of the result: the snack
 * text, the entries still pending and the requests the service recorded.
 */
#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "offline/offline_catalog_fake.h"
#include "offline/offline_test_support.h"

#include "core/async/spawn.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/view/offline_prices_sync_screen.h"

#include <QJsonArray>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using SyncTexts = OfflinePricesSyncTexts;

// The fixed purchase price of 2 differs from every override set in these tests, so each queued
// price is a real change.
OfflineMaterialRow queuedMaterial(qint64 id, QString code, QString name) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.code = std::move(code);
    row.name = std::move(name);
    row.unit = QStringLiteral("kg");
    row.purchasePrice = 2;
    return row;
}

// Two materials of the copy and the service's side of a price upload: the
// default-table price of material 58 is refused, everything else accepted.
class OfflinePricesSyncScreenTest : public ServiceTestFixture {
protected:
    // The base set-up comes first because the routes below are registered on its service. Its
    // fatal failures only return from that function, hence the wrapper that ends this one too.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
        catalogue = std::make_unique<CatalogueService>(service);
        catalogue->materialCount = 60;
        OfflineCatalogReplacement replacement;
        replacement.materials = {queuedMaterial(57, "01", "Cobre mel"), queuedMaterial(58, "A-9", "Alumínio lata")};
        db().replaceCatalog(replacement);
        // The reply depends on the path: one containing the code A-9 gets a 422, so material 58 is
        // refused while material 57, with code 01, is accepted.
        service.on("PUT", "/api/materials/*", [](const RecordedRequest &r) {
            return r.path.contains(QStringLiteral("A-9")) ? FakeReply::json(QJsonObject{{"error", "recusado"}}, 422)
                                                          : FakeReply::json(QJsonObject{{"ok", true}});
        });
        service.on("POST", "/api/price-tables/upsert",
                   [](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"tableId", 4}}); });
        // The tests click through this window, so it has to be exposed before any of them starts.
        window = std::make_unique<RoutedWindow>();
        window->resize(1000, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A failed assertion can leave a dialog open, so the routes are closed without an answer
    // before their window is destroyed. The last pump lets events queued by the closing run.
    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        window.reset();
        pumpEvents();
    }

    // The push is spawned and not awaited; readiness is polled instead, until the page has loaded
    // and is visible. An ASSERT here returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void open() {
        screen = new OfflinePricesSyncScreen;
        spawn(window->router().pushPage(screen));
        ASSERT_TRUE(waitUntil([this] { return screen && !screen->isLoading() && screen->isVisible(); }));
    }

    std::unique_ptr<CatalogueService> catalogue;
    std::unique_ptr<RoutedWindow> window;
    // Becomes null by itself if the page is deleted, which is why open() tests the pointer before
    // using it.
    QPointer<OfflinePricesSyncScreen> screen;
    OfflinePurchasePriceOverrideService overrides;
};

// Material 57 is queued twice under different tables and counts as two entries. Its default price
// and its Especial price are accepted and the price of 58 is refused, giving 2 sent and 1 failed.
TEST_F(OfflinePricesSyncScreenTest, SendingReportsSentAndRefusedAndKeepsTheRefusedListed) {
    overrides.setOverride(queuedMaterial(57, "01", "Cobre mel"), QStringLiteral("Padrão"), 4.4);
    overrides.setOverride(queuedMaterial(58, "A-9", "Alumínio lata"), QStringLiteral("Padrão"), 3.3);
    overrides.setOverride(queuedMaterial(57, "01", "Cobre mel"), QStringLiteral("Especial"), 3.2);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(screen->pending().size(), 3);
    const QString listed = visibleText(screen);
    EXPECT_TRUE(listed.contains(SyncTexts::kBanner));
    EXPECT_TRUE(listed.contains("01 · tabela Especial"));
    EXPECT_TRUE(listed.contains("A-9 · tabela Padrão"));
    EXPECT_TRUE(screen->discardButton()->isVisible());

    clickThroughWindow(screen->sendButton());
    ASSERT_TRUE(waitForSnack("2 enviado(s) · 1 falha(s)"));
    // The snack and the end of sending are separate events, so the button and the queue are read
    // only after both.
    ASSERT_TRUE(waitUntil([this] { return !screen->isSending(); }));
    EXPECT_EQ(screen->status(), std::nullopt);

    const QJsonObject upsert = service.lastRequest("POST", "/api/price-tables/upsert").json().toObject();
    EXPECT_EQ(upsert.value("replace"), QJsonValue(false)) << "the table's other prices are not replaced";
    EXPECT_EQ(upsert.value("tabela_precos").toString(), "Especial");
    ASSERT_EQ(screen->pending().size(), 1);
    EXPECT_EQ(screen->pending().first().storageKey(), "58|Padrão");
    EXPECT_TRUE(screen->sendButton()->isEnabled());
}

// The negative id marks a material the server does not know yet. Its price is counted apart from
// failures, stays queued and causes no upsert request.
TEST_F(OfflinePricesSyncScreenTest, APriceOfALocalMaterialStaysAndIsCountedAsLocal) {
    overrides.setOverride(queuedMaterial(-4, "L4", "Sucata mista"), QStringLiteral("Especial"), 1.1);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(visibleText(screen).contains("L4 · tabela Especial · ainda sem id no servidor"));
    clickThroughWindow(screen->sendButton());
    ASSERT_TRUE(waitForSnack("1 material(is) ainda só local(is)"));
    ASSERT_TRUE(waitUntil([this] { return !screen->isSending(); }));
    EXPECT_EQ(screen->pending().size(), 1);
    EXPECT_EQ(service.count("POST", "/api/price-tables/upsert"), 0);
}

TEST_F(OfflinePricesSyncScreenTest, AnEmptyQueueOffersNothingToSend) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(visibleText(screen).contains(SyncTexts::kEmpty + QLatin1Char('\n') + SyncTexts::kEmptyHint));
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    EXPECT_FALSE(screen->discardButton()->isVisible());
    // The button is disabled, so the send is called directly to reach its own check for an empty
    // queue.
    runTask(screen->sendAll());
    EXPECT_TRUE(waitForSnack("Nada a enviar."));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(OfflinePricesSyncScreenTest, DiscardEmptiesTheQueueOnlyAfterConfirmation) {
    overrides.setOverride(queuedMaterial(57, "01", "Cobre mel"), QStringLiteral("Especial"), 3.2);
    ASSERT_NO_FATAL_FAILURE(open());
    // Cancelling has to come first: the override must survive that pass to be there for the
    // confirmed one.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        clickThroughWindow(screen->discardButton());
        QuarvDialogRoute *route = waitForRoute(SyncTexts::kDiscardTitle);
        ASSERT_TRUE(route);
        EXPECT_TRUE(routeShows(route, SyncTexts::kDiscardMessage));
        clickThroughWindow(findButton(route, confirm ? SyncTexts::kDiscard : QStringLiteral("Cancelar")));
        ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
        // The dialog being gone does not mean the page has acted on the answer, so pending events
        // run before the counts are read.
        pumpEvents();
        EXPECT_EQ(screen->pending().size(), confirm ? 0 : 1);
        EXPECT_EQ(overrides.countPending(), confirm ? 0 : 1);
    }
    EXPECT_TRUE(visibleText(screen).contains(SyncTexts::kEmpty));
}

}  // namespace
