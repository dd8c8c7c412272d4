/*
 * Drives the sales controller against a fake HTTP service to check which drafts are written,
 * restored and removed, and which stored order item each line's photos go to. The fixture signs
 * in, sets up the replies and puts a recording double in place of the photo service. A typical
 * test fills one controller, pumps events so that the draft reaches the preferences, restarts the
 * state and loads a second controller, whose state must match. The preferences are what carries
 * data across a restart, so the pumping has to come before it. Pairing of lines with items is also
 * tested by itself, without a controller.
 */
#include "async_helpers.h"
#include "fake_catalogue.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "domain/entities/inserted_order_item.h"
#include "presentation/features/org/state/operacao_em_curso.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sales_drafts.h"
#include "presentation/features/sales/state/sales_order_editing.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Notes which photos the controller asks to complete and which stored item
// each line's photos go to, the way the upload pairs them: the items ordered
// by position, the n-th with the n-th line key.
class PairingCapture final : public ItemPedidoImagemCapturaService {
public:
    QCoro::Task<> capturarParaLinha(QString, bool) override { co_return; }
    // Keeps the list of the latest call only; an earlier one is overwritten.
    QCoro::Task<> garantirCapturasOffline(QStringList lineIds) override {
        completed = lineIds;
        co_return;
    }
    QCoro::Task<> enviarPendentes(SalesLocalDataSource, QList<InsertedOrderItem> items, QStringList lineIds) override {
        // The list was passed by value, so sorting it leaves the caller's order alone.
        sortInsertedOrderItems(items);
        // Stops at the shorter of the two lists, so a line without an item, or an item without a
        // line, is simply not recorded.
        for (qsizetype i = 0; i < std::min(items.size(), lineIds.size()); ++i) {
            paired.insert(lineIds.at(i), items.at(i).id);
        }
        ++uploads;
        co_return;
    }
    QStringList completed;
    QMap<QString, qint64> paired;
    // Counts finished uploads, so a test can wait for one to happen before it reads the recorded
    // pairs.
    int uploads = 0;
};

// Changes only the stored tenant code and user. Tests that need a new session begin or renew it
// themselves afterwards.
void draftsSignIn(const QString &codigo, qint64 user) {
    AuthPreferences::saveCodigoCliente(codigo);
    AuthPreferences::saveUserId(user);
}

KeyValuePreferences &draftsPrefs() { return KeyValuePreferences::instance(); }

// One stored item as the service lists it. The item's id and the material's id are different
// things: draftsItem(501, 1, 2) would be item 501 in first position holding material M2.
QJsonObject draftsItem(qint64 id, int position, qint64 materialId) {
    return QJsonObject{{"id", id},
                       {"ordem_item", position},
                       {"material", QStringLiteral("M%1").arg(materialId)},
                       {"material_id", materialId},
                       {"quantity", 10},
                       {"unitPrice", 2}};
}

class SalesControllerDraftsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion in the base only leaves the base's own SetUp. The wrapper makes this
        // one stop too instead of going on half prepared.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005", "key-9");
        AuthPreferences::saveUserId(7);
        installCapture();
        // Requests without a reply of their own end up here, among them the PUT that updates order
        // 1234.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });
        service.on("GET", "/api/orders/next-number", FakeReply::json(QJsonObject{{"nextNumber", 101}}));
        service.on("GET", "/api/materials", fakeMaterialCatalogue(3));
        service.on("GET", "/api/clients/*", FakeReply::json(QJsonObject{{"error", "not found"}}, 404));
        service.on("GET", "/api/clients", [](const RecordedRequest &request) {
            const QString name = request.query.queryItemValue(QStringLiteral("q"));
            // Echoes the name that was searched for, so a client with that name is found whatever
            // a test selects.
            return FakeReply::json(QJsonArray{QJsonObject{{"id", 7}, {"nome", name}}});
        });
        // A created order would come back as 501. The edited orders are 1234 and 777, so the
        // returned number tells an update from a creation.
        service.on("POST", "/api/orders", FakeReply::json(QJsonObject{{"orderNumber", 501}, {"type", "purchase"}}));
    }

    void installCapture() {
        capture = std::make_shared<PairingCapture>();
        AppScope::root().overrideInstance<ItemPedidoImagemCapturaService>(capture);
    }

    // A new run of the program over the same preferences.
    void restart() {
        // The double is installed after the state has been renewed, so the new run finds it in
        // place, and its records start out empty.
        restartState();
        installCapture();
    }

    void load(SalesController &controller) { runTask(controller.loadInitialData()); }

    std::shared_ptr<PairingCapture> capture;
};

TEST_F(SalesControllerDraftsTest, AnEditedOrderSurvivesARestartAndIsUpdatedNotCreated) {
    const QJsonObject order{
        {"header", QJsonObject{{"type", "venda"}, {"clientName", "Metal Sul"}, {"orderNumber", "1234"}}},
        {"items", QJsonArray{draftsItem(61, 1, 1)}},
    };
    QString sessionId;
    {
        // The braces matter: with parentheses the line would declare a function. The block around
        // it ends the controller's life before the restart, as closing the program would.
        SalesController before{SalesLocalDataSource()};
        load(before);
        ASSERT_TRUE(runTask(before.loadOrderForEditing(QStringLiteral("1234"), order)));
        ASSERT_TRUE(before.isEditingSale());
        // Makes the draft differ from the order as it was loaded. Two lines after the restart can
        // only come from the draft.
        before.addSaleLine(QStringLiteral("M2"), 2, 3, 4);
        // Copied out of the block, because the controller that made it will be gone when the
        // restored id is compared.
        sessionId = before.state().editingSessionId.value_or(QString());
        pumpEvents();
    }
    ASSERT_TRUE(sessionId.startsWith(QStringLiteral("sale_1234_"))) << sessionId.toStdString();

    restart();
    SalesController after{SalesLocalDataSource()};
    load(after);
    const SalesState &restored = after.state();
    ASSERT_EQ(restored.sales.size(), 2);
    EXPECT_EQ(restored.sales.at(0).material, QStringLiteral("M1"));
    EXPECT_EQ(restored.sales.at(1).material, QStringLiteral("M2"));
    EXPECT_EQ(restored.selectedClient, QStringLiteral("Metal Sul"));
    EXPECT_TRUE(restored.restoredSaleDraft);
    EXPECT_FALSE(restored.restoredPurchaseDraft);
    EXPECT_EQ(restored.editingOrderNumber, QStringLiteral("1234"));
    EXPECT_EQ(restored.editingFlow, SaleFlowType::sale);
    EXPECT_EQ(restored.editingSessionId, sessionId);
    // The hash is worked out again from the restored client, flow and lines, so it must cover the
    // added M2 and not just the order as first loaded.
    EXPECT_EQ(restored.editingSnapshotHash,
              SalesDrafts::buildEditingSnapshotHash(QStringLiteral("Metal Sul"), SaleFlowType::sale, {}, {},
                                                    restored.sales));

    // Restored once: after a change, a forced reload does not bring the draft back.
    after.consumeRestoredDraftFlags();
    after.removeSaleLine(after.state().sales.at(0).id);
    pumpEvents();
    runTask(after.loadInitialData(true));
    EXPECT_EQ(after.state().sales.size(), 1);
    EXPECT_FALSE(after.state().restoredSaleDraft);

    const OrderSubmissionResult saved =
        runTask(after.finalizeSale(std::nullopt, QDateTime::currentDateTime(), std::nullopt, false, std::nullopt));
    EXPECT_EQ(saved.orderNumber, 1234);
    // The editing state came through the restart as well: the order is updated under its own
    // number, and no new sale is posted.
    EXPECT_EQ(service.count("PUT", "/api/orders/1234"), 1);
    EXPECT_EQ(service.count("POST", "/api/sales"), 0);
    EXPECT_TRUE(after.state().sales.isEmpty());
    EXPECT_FALSE(after.isEditingSale());
    pumpEvents();
    EXPECT_FALSE(draftsPrefs().contains(SalesDrafts::kSaleKey));
}

TEST_F(SalesControllerDraftsTest, AnEditedOrdersPhotosGoToTheirOwnItems) {
    // The service keeps the stored items where they were and appends the new one.
    bool updated = false;
    service.on("PUT", "/api/orders/777", [&](const RecordedRequest &) {
        updated = true;
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    service.on("GET", "/api/orders/777/details", [&](const RecordedRequest &) {
        // Before the update the order has two items; from then on item 900 is in third place,
        // although its line is sent first.
        QJsonArray items{draftsItem(501, 1, 1), draftsItem(502, 2, 2)};
        if (updated) {
            items.append(draftsItem(900, 3, 3));
        }
        return FakeReply::json(items);
    });
    SalesController controller{SalesLocalDataSource()};
    load(controller);
    const QJsonObject order{
        {"header", QJsonObject{{"type", "compra"}, {"supplier", "Mariana Metais"}, {"orderNumber", "777"}}},
        {"items", QJsonArray{draftsItem(501, 1, 1), draftsItem(502, 2, 2)}},
    };
    ASSERT_TRUE(runTask(controller.loadOrderForEditing(QStringLiteral("777"), order)));
    ASSERT_TRUE(controller.isEditingPurchase());
    ASSERT_EQ(controller.state().purchases.size(), 2);
    // The stored item's id travels with the line, which is what later allows pairing by id instead
    // of by position.
    EXPECT_EQ(controller.state().purchases.at(0).serverItemId, 501);
    // Line ids are copied now, since finalizing empties the list they belong to.
    const QString untouched = controller.state().purchases.at(0).id;
    const QString retaken = controller.state().purchases.at(1).id;

    // A new line put first, and a new photo of the second stored line.
    const QString added = controller.addPurchaseLine(QStringLiteral("M3"), 3, 4, 1.5);
    // The new line starts third, so two moves put it first: added, untouched, retaken. The stored
    // items stay 501, 502, 900, and pairing by position would therefore give added 501 and retaken
    // 900 instead of 900 and 502.
    controller.movePurchaseLineUp(added);
    controller.movePurchaseLineUp(added);
    runTask(ItemPedidoImagensPendentes::salvar(added, QByteArray("novo"), std::nullopt));
    runTask(ItemPedidoImagensPendentes::salvar(retaken, QByteArray("refeita"), std::nullopt));
    pumpEvents();
    // Makes sure that there is a draft at this point, so that its absence at the end means
    // something.
    ASSERT_TRUE(draftsPrefs().contains(SalesDrafts::kPurchaseKey));

    const OrderSubmissionResult saved = runTask(controller.finalizePurchase({}));
    EXPECT_EQ(saved.orderNumber, 777);
    ASSERT_EQ(service.count("PUT", "/api/orders/777"), 1);
    EXPECT_EQ(service.count("POST", "/api/orders"), 0);
    const QJsonArray sent = service.lastRequest("PUT", "/api/orders/777").json()["items"].toArray();
    ASSERT_EQ(sent.size(), 3);
    // The new line is sent without an id, and the kept ones carry theirs. That is how the request
    // tells them apart, whatever their order.
    EXPECT_FALSE(sent.at(0).toObject().contains("id"));
    EXPECT_EQ(sent.at(1)["id"].toInteger(), 501);
    EXPECT_TRUE(controller.state().purchases.isEmpty());
    EXPECT_FALSE(controller.isEditingPurchase());

    // The upload may still be running when the finalizing call returns, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return capture->uploads == 1; }));
    // The stored line left as it was is not photographed again now.
    EXPECT_EQ(capture->completed, (QStringList{added, retaken}));
    // By position alone the new line would land on item 501.
    EXPECT_EQ(capture->paired, (QMap<QString, qint64>{{added, 900}, {retaken, 502}}));
    // This line got no new photo, so there is nothing of it to send and it does not appear among
    // the pairs.
    EXPECT_FALSE(capture->paired.contains(untouched));
    // The pairing kept beside the files for a restart is the same.
    QMap<QString, qint64> registered;
    // Reads what was stored for order 777, line key and item id together, so a later run could
    // send the photos without working out the pairing again.
    for (const ItemPedidoImagemEnvio &envio : ItemPedidoImagensPendentes::enviosPendentes(777)) {
        registered.insert(envio.chaveLinha, envio.itemId);
    }
    EXPECT_EQ(registered, capture->paired);
    EXPECT_FALSE(draftsPrefs().contains(SalesDrafts::kPurchaseKey));
}

TEST(SalesControllerItemPairing, KeptLinesByIdNewLinesByPositionAmongNewItems) {
    using Sent = SalesOrderEditing::SentLine;
    struct Case {
        const char *name;
        QList<Sent> lines;
        QList<InsertedOrderItem> stored;
        QMap<QString, qint64> expected;
    };
    // The stored items of the first case are out of order on purpose. Items 11 and 12 are taken by
    // the lines that carry those ids; what remains is 30 in position 3 and 31 in position 4, so n1
    // gets 30 and n2 gets 31.
    const Case cases[] = {
        {"new lines take the new items in order, whatever their place among the lines",
         {{"n1", std::nullopt}, {"k1", 11}, {"n2", std::nullopt}, {"k2", 12}},
         {{31, 4, std::nullopt}, {12, 2, std::nullopt}, {11, 1, std::nullopt}, {30, 3, std::nullopt}},
         {{"n1", 30}, {"k1", 11}, {"n2", 31}, {"k2", 12}}},
        {"items written anew: every line by position",
         {{"k1", 11}, {"n1", std::nullopt}},
         {{41, 1, std::nullopt}, {42, 2, std::nullopt}},
         {{"k1", 41}, {"n1", 42}}},
        {"more new lines than new items: the last one has none",
         {{"k1", 11}, {"n1", std::nullopt}, {"n2", std::nullopt}},
         {{11, 1, std::nullopt}, {20, 2, std::nullopt}},
         {{"k1", 11}, {"n1", 20}}},
        {"a removed line's item is gone and takes nobody",
         {{"k2", 12}, {"n1", std::nullopt}},
         {{12, 2, std::nullopt}, {50, 3, std::nullopt}},
         {{"k2", 12}, {"n1", 50}}},
    };
    for (const Case &c : cases) {
        const SalesOrderEditing::ItemPairing pairing = SalesOrderEditing::pairStoredItems(c.lines, c.stored);
        // The two lists run in parallel, and the loop below uses one index for both, so a
        // difference in length has to stop the test here.
        ASSERT_EQ(pairing.items.size(), pairing.lineIds.size()) << c.name;
        QMap<QString, qint64> got;
        for (qsizetype i = 0; i < pairing.items.size(); ++i) {
            got.insert(pairing.lineIds.at(i), pairing.items.at(i).id);
            // Renumbered in line order, so an upload that orders by position keeps the pairing.
            EXPECT_EQ(pairing.items.at(i).ordemItem, i + 1) << c.name;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(SalesControllerDraftsTest, ACorruptPurchaseDraftLeavesTheSaleDraftRestored) {
    {
        SalesController before{SalesLocalDataSource()};
        before.selectClient(QStringLiteral("Metal Sul"));
        before.addSaleLine(QStringLiteral("M1"), 1, 2, 10);
        pumpEvents();
    }
    // Written straight to the preferences after the first controller is gone, so no later save can
    // replace the broken text.
    draftsPrefs().setString(SalesDrafts::kPurchaseKey, QStringLiteral("{corrupt"));
    restart();
    SalesController after{SalesLocalDataSource()};
    load(after);
    // Each flow's draft is read on its own: text that cannot be parsed costs the purchase but does
    // not stop the sale from being restored.
    ASSERT_EQ(after.state().sales.size(), 1);
    EXPECT_EQ(after.state().selectedClient, QStringLiteral("Metal Sul"));
    EXPECT_TRUE(after.state().restoredSaleDraft);
    EXPECT_TRUE(after.state().purchases.isEmpty());
    EXPECT_FALSE(after.state().restoredPurchaseDraft);
}

TEST_F(SalesControllerDraftsTest, ADraftIsRestoredOnlyForTheTenantThatWroteIt) {
    {
        SalesController in1005{SalesLocalDataSource()};
        load(in1005);
        in1005.selectSupplier(QStringLiteral("Mariana Metais"));
        in1005.addPurchaseLine(QStringLiteral("Cobre"), 1, 10, 9);
        pumpEvents();
    }
    restart();
    // The sign-in has to come before the load, because the load picks the draft by whoever is
    // signed in at that moment.
    draftsSignIn(QStringLiteral("1007"), 7);
    {
        SalesController in1007{SalesLocalDataSource()};
        load(in1007);
        EXPECT_TRUE(in1007.state().purchases.isEmpty());
        EXPECT_FALSE(in1007.state().selectedSupplier.has_value());
        EXPECT_FALSE(in1007.state().restoredPurchaseDraft);
        // A draft of its own does not replace the other tenant's.
        in1007.addPurchaseLine(QStringLiteral("Ferro"), 2, 5, 2);
        pumpEvents();
    }
    restart();
    draftsSignIn(QStringLiteral("1005"), 7);
    SalesController back{SalesLocalDataSource()};
    load(back);
    // One line, and it is Cobre: the Ferro entered under 1007 neither replaced this draft nor was
    // added to it.
    ASSERT_EQ(back.state().purchases.size(), 1);
    EXPECT_EQ(back.state().purchases.at(0).material, QStringLiteral("Cobre"));
    EXPECT_EQ(back.state().selectedSupplier, QStringLiteral("Mariana Metais"));
    EXPECT_TRUE(back.state().restoredPurchaseDraft);
}

TEST_F(SalesControllerDraftsTest, FinalizingRemovesItsFlowsDraftAndCancellingRemovesBoth) {
    SalesController controller{SalesLocalDataSource()};
    load(controller);
    controller.selectSupplier(QStringLiteral("Mariana Metais"));
    controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);
    controller.selectClient(QStringLiteral("Metal Sul"));
    controller.addSaleLine(QStringLiteral("M2"), 2, 3, 4);
    pumpEvents();
    ASSERT_TRUE(draftsPrefs().contains(SalesDrafts::kPurchaseKey));
    ASSERT_TRUE(draftsPrefs().contains(SalesDrafts::kSaleKey));

    // Purchase and sale are drafted under separate keys, so finishing one leaves the other as it
    // was.
    runTask(controller.finalizePurchase({}));
    pumpEvents();
    EXPECT_FALSE(draftsPrefs().contains(SalesDrafts::kPurchaseKey));
    EXPECT_TRUE(draftsPrefs().contains(SalesDrafts::kSaleKey)) << "the sale is still being entered";

    // Entered again so that both flows have a draft when everything is reset.
    controller.addPurchaseLine(QStringLiteral("M1"), 1, 2, 9);
    pumpEvents();
    controller.resetAll();
    EXPECT_TRUE(controller.state().purchases.isEmpty());
    EXPECT_TRUE(controller.state().sales.isEmpty());
    EXPECT_FALSE(controller.state().selectedClient.has_value());
    EXPECT_EQ(controller.state().materials.size(), 3) << "the catalogue stays";
    // The removal is checked after the pending events have run, which would also show a late save
    // that brought a draft back.
    pumpEvents();
    EXPECT_FALSE(draftsPrefs().contains(SalesDrafts::kPurchaseKey));
    EXPECT_FALSE(draftsPrefs().contains(SalesDrafts::kSaleKey));

    restart();
    SalesController next{SalesLocalDataSource()};
    load(next);
    EXPECT_TRUE(next.state().purchases.isEmpty());
    EXPECT_TRUE(next.state().sales.isEmpty());
    EXPECT_FALSE(next.state().restoredPurchaseDraft || next.state().restoredSaleDraft);
}

TEST_F(SalesControllerDraftsTest, TheUnitSwitchAndTheLogoutEndTheOperationAndKeepItsDraftForItsOwner) {
    // The scope owns the controller, so the test holds it through a QPointer that turns null when
    // the session takes the controller away.
    QPointer<SalesController> first = &AppScope::root().get<SalesController>();
    load(*first);
    first->addPurchaseLine(QStringLiteral("Cobre"), 1, 10, 9);

    // The unit switch asks the controller, which registered itself.
    OperacaoEmCurso *operacao = AppScope::root().find<OperacaoEmCurso>();
    ASSERT_NE(operacao, nullptr);
    EXPECT_TRUE(operacao->emAndamento());
    // Empties the operation in memory while its draft stays stored. The last part of the test
    // relies on that to find Cobre again.
    operacao->descartarGuardandoRascunhos(OrganizacaoUnidade::matrizPadrao());
    EXPECT_TRUE(first->state().purchases.isEmpty());

    draftsSignIn(QStringLiteral("1007"), 7);
    AppScope::root().renewSession();
    EXPECT_TRUE(first.isNull()) << "the unit's controller goes with its session";
    SalesController &in1007 = AppScope::root().get<SalesController>();
    load(in1007);
    EXPECT_TRUE(in1007.state().purchases.isEmpty());
    // Looked up again after each change of session instead of reusing the pointer from the one
    // before.
    operacao = AppScope::root().find<OperacaoEmCurso>();
    ASSERT_NE(operacao, nullptr);
    EXPECT_FALSE(operacao->emAndamento());

    // Logout, and another user of the first unit signs in.
    AuthPreferences::saveUserId(std::nullopt);
    AppScope::root().endSession();
    // The same tenant but user 8: a draft belongs to the pair of tenant and user, so a colleague
    // in the same unit does not receive it.
    draftsSignIn(QStringLiteral("1005"), 8);
    AppScope::root().beginSession();
    SalesController &otherUser = AppScope::root().get<SalesController>();
    load(otherUser);
    EXPECT_TRUE(otherUser.state().purchases.isEmpty());

    // The user who left the operation finds it again in its unit.
    AuthPreferences::saveUserId(std::nullopt);
    AppScope::root().endSession();
    // Tenant and user are stored before the session begins, so the new controller loads as user 7
    // of 1005.
    draftsSignIn(QStringLiteral("1005"), 7);
    AppScope::root().beginSession();
    SalesController &back = AppScope::root().get<SalesController>();
    load(back);
    ASSERT_EQ(back.state().purchases.size(), 1);
    EXPECT_EQ(back.state().purchases.at(0).material, QStringLiteral("Cobre"));
    EXPECT_TRUE(back.state().restoredPurchaseDraft);
    operacao = AppScope::root().find<OperacaoEmCurso>();
    ASSERT_NE(operacao, nullptr);
    // A restored draft counts as an operation under way, just like one entered by hand.
    EXPECT_TRUE(operacao->emAndamento());
}

}  // namespace
