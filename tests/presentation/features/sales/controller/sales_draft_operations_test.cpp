/*
 * Exercises how sales drafts are stored, restored, cleared and kept apart per unit, using bare
 * controllers with no window. A change goes into the controller's state, is written under a
 * preferences key either at once or on the next turn of the event loop, and is read back by a
 * restore into a new controller. Signed-in code, preferences and pending photos are shared by all
 * controllers, so the order of sign-in, pumpEvents and restore decides what a test sees. Later
 * tests load a stored order through a fake service, and follow the entry that reports an operation
 * under way when the unit is switched.
 */
#include "async_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/crypto/crypto.h"
#include "core/storage/key_value_preferences.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_draft_operations.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using DraftOps = SalesDraftOperations;
using DraftController = Notifier<SalesState>;

// The draft calls take no unit argument, so the unit they act for is the one saved here. Calling
// this again in the middle of a test is how a switch of unit is made, and the user stays 7
// throughout so that only the code differs.
void opsSignIn(const QString &codigo, qint64 user) {
    AuthPreferences::saveCodigoCliente(codigo);
    AuthPreferences::saveUserId(user);
}

// No id is set here, yet tests read line.id as the key of the line's photos, so a line needed
// later has to be kept in a variable before it goes into the state.
PurchaseLine opsPurchaseLine(const QString &material, double quantity) {
    PurchaseLine line;
    line.material = material;
    line.quantity = quantity;
    line.unitPrice = 2;
    return line;
}

SaleLine opsSaleLine(const QString &material, double quantity) {
    SaleLine line;
    line.material = material;
    line.quantity = quantity;
    line.unitPrice = 3;
    return line;
}

// A change of lines followed by its draft write, as the line operations do it.
void opsSetPurchases(DraftController &controller, QList<PurchaseLine> lines, std::optional<QString> supplier) {
    controller.setState(controller.state().copyWith({.purchases = std::move(lines), .selectedSupplier = supplier}));
    // This only queues the write. Until pumpEvents runs, a purchase key that was absent stays
    // absent.
    DraftOps::scheduleDraftWrite(controller, SaleFlowType::purchase);
}

TEST(SalesDraftOperations, ADraftSurvivesARestartWithItsEditingSession) {
    opsSignIn(QStringLiteral("1005"), 7);
    DraftController before;
    // The editing session enters the state before the write is queued, so the stored draft carries
    // order number, flow and session id beside the lines.
    before.setState(before.state().copyWith({.editingOrderNumber = QStringLiteral("1234"),
                                             .editingFlow = SaleFlowType::purchase,
                                             .editingSessionId = QStringLiteral("purchase_1234_1")}));
    opsSetPurchases(before, {opsPurchaseLine(QStringLiteral("Cobre"), 5)}, QStringLiteral("Ana"));
    EXPECT_FALSE(KeyValuePreferences::instance().contains(SalesDrafts::kPurchaseKey)) << "written after the step";
    pumpEvents();
    ASSERT_TRUE(KeyValuePreferences::instance().contains(SalesDrafts::kPurchaseKey));

    // Everything checked after the restart is read from a new controller, so it can only have come
    // from the stored draft. `before` stays alive merely as the expected value.
    restartApplicationState();
    DraftController after;
    runTask(DraftOps::restoreTemporaryDrafts(after));
    const SalesState &state = after.state();
    EXPECT_EQ(state.purchases, before.state().purchases);
    EXPECT_EQ(state.selectedSupplier, QStringLiteral("Ana"));
    EXPECT_TRUE(state.restoredPurchaseDraft);
    EXPECT_FALSE(state.restoredSaleDraft);
    EXPECT_EQ(state.editingOrderNumber, QStringLiteral("1234"));
    EXPECT_EQ(state.editingFlow, SaleFlowType::purchase);
    EXPECT_EQ(state.editingSessionId, QStringLiteral("purchase_1234_1"));
    // The expected hash is rebuilt from the restored supplier, flow and lines instead of being
    // written as a literal. It therefore has to describe exactly what was restored, with the two
    // other line lists empty.
    EXPECT_EQ(state.editingSnapshotHash,
              SalesDrafts::buildEditingSnapshotHash(QStringLiteral("Ana"), SaleFlowType::purchase, {},
                                                    state.purchases, {}));
    EXPECT_EQ(state.offlineImagensTick, 1);

    // The restored flag holds until it is consumed. A restore that cleared it by itself would fail
    // the check made above, before this call.
    DraftOps::consumeRestoredDraftFlags(after);
    EXPECT_FALSE(after.state().restoredPurchaseDraft);
}

TEST(SalesDraftOperations, ACorruptPurchaseDraftLeavesTheSaleDraftRestored) {
    opsSignIn(QStringLiteral("1005"), 7);
    DraftController before;
    before.setState(before.state().copyWith({.sales = QList<SaleLine>{opsSaleLine(QStringLiteral("Lata"), 2)},
                                             .selectedClient = QStringLiteral("Bia")}));
    // This uses persistDraft directly, with no pumpEvents before the restore, unlike the queued
    // write of the line operations.
    DraftOps::persistDraft(before, SaleFlowType::sale);
    // The text is an unclosed JSON object, so it cannot be parsed. Only the purchase key is
    // damaged, which shows that each flow is read independently of the other.
    KeyValuePreferences::instance().setString(SalesDrafts::kPurchaseKey, QStringLiteral("{corrupt"));

    DraftController after;
    // A line is already present before the restore. With an empty list, a restore that wrongly
    // wiped the purchases would go unnoticed.
    after.setState(after.state().copyWith({.purchases = QList<PurchaseLine>{opsPurchaseLine(QStringLiteral("Ferro"), 1)}}));
    runTask(DraftOps::restoreTemporaryDrafts(after));
    EXPECT_EQ(after.state().sales, before.state().sales);
    EXPECT_EQ(after.state().selectedClient, QStringLiteral("Bia"));
    EXPECT_TRUE(after.state().restoredSaleDraft);
    // The purchase lines on screen stay as they were.
    ASSERT_EQ(after.state().purchases.size(), 1);
    EXPECT_FALSE(after.state().restoredPurchaseDraft);
    // The unreadable text has to survive under another key. The end of that key is not fixed here,
    // so all keys are scanned for the prefix and the value must equal the corrupt text exactly.
    bool keptAside = false;
    for (const QString &key : KeyValuePreferences::instance().keys()) {
        keptAside = keptAside || (key.startsWith(QStringLiteral("compra_temp.ilegivel-")) &&
                                  KeyValuePreferences::instance().getString(key) == QStringLiteral("{corrupt"));
    }
    EXPECT_TRUE(keptAside);
}

TEST(SalesDraftOperations, ADraftOfTenant1005IsNotRestoredFor1007) {
    opsSignIn(QStringLiteral("1005"), 7);
    DraftController before;
    opsSetPurchases(before, {opsPurchaseLine(QStringLiteral("Cobre"), 5)}, QStringLiteral("Ana"));
    pumpEvents();

    opsSignIn(QStringLiteral("1007"), 7);
    restartApplicationState();
    DraftController other;
    // The controller is empty and nothing has been restored yet, so the answer depends on the
    // stored draft and its unit: false under 1007, and true for the same question under 1005
    // further down.
    EXPECT_FALSE(DraftOps::emAndamento(&other));
    runTask(DraftOps::restoreTemporaryDrafts(other));
    EXPECT_TRUE(other.state().purchases.isEmpty());
    EXPECT_FALSE(other.state().restoredPurchaseDraft);

    // Going back to 1005 also proves that the restore made under 1007 did not delete the draft it
    // refused to load.
    opsSignIn(QStringLiteral("1005"), 7);
    restartApplicationState();
    DraftController back;
    EXPECT_TRUE(DraftOps::emAndamento(&back));
    runTask(DraftOps::restoreTemporaryDrafts(back));
    ASSERT_EQ(back.state().purchases.size(), 1);
    EXPECT_EQ(back.state().purchases[0].material, QStringLiteral("Cobre"));
}

TEST(SalesDraftOperations, LeavingAUnitKeepsItsDraftsForIt) {
    opsSignIn(QStringLiteral("1005"), 7);
    DraftController controller;
    opsSetPurchases(controller, {opsPurchaseLine(QStringLiteral("Cobre"), 5)}, std::nullopt);
    // The switch comes before the queued write ran.
    EXPECT_TRUE(DraftOps::emAndamento(&controller));
    // The write queued above has not run, so the draft has to be stored by this call before it
    // empties the lines. The queued write then runs in pumpEvents on an empty state and must not
    // erase what was just stored.
    DraftOps::descartarGuardandoRascunhos(&controller);
    EXPECT_TRUE(controller.state().purchases.isEmpty());
    pumpEvents();

    opsSignIn(QStringLiteral("1007"), 7);
    // The controller holds no lines by now, so an operation could only be reported from the stored
    // draft, and that one belongs to 1005.
    EXPECT_FALSE(DraftOps::emAndamento(&controller));
    opsSignIn(QStringLiteral("1005"), 7);
    DraftController back;
    runTask(DraftOps::restoreTemporaryDrafts(back));
    ASSERT_EQ(back.state().purchases.size(), 1);
}

TEST(SalesDraftOperations, PhotosOfADraftSetAsideForItsUnitOutliveAnotherUnitsRestore) {
    opsSignIn(QStringLiteral("1005"), 7);
    DraftController controller;
    const PurchaseLine line = opsPurchaseLine(QStringLiteral("Cobre"), 5);
    opsSetPurchases(controller, {line}, std::nullopt);
    pumpEvents();
    // The photo is stored under the line's id, and the draft stores the same id. That shared id is
    // the link between them after a restore.
    runTask(ItemPedidoImagensPendentes::salvar(line.id, QByteArray("P"), std::nullopt));
    DraftOps::descartarGuardandoRascunhos(&controller);

    opsSignIn(QStringLiteral("1007"), 7);
    DraftController other;
    // A restore also discards photos whose line is in no draft. Line.id is in no draft of 1007, so
    // looking only at the current unit's drafts would delete this photo.
    runTask(DraftOps::restoreTemporaryDrafts(other));
    EXPECT_TRUE(other.state().purchases.isEmpty());
    EXPECT_TRUE(ItemPedidoImagensPendentes::temImagens(line.id)) << "the draft waits for its unit, its photo too";

    opsSignIn(QStringLiteral("1005"), 7);
    DraftController back;
    runTask(DraftOps::restoreTemporaryDrafts(back));
    ASSERT_EQ(back.state().purchases.size(), 1);
    // The id must come back unchanged. A line restored with a new id would have lost its photo
    // even though the photo is still stored.
    EXPECT_EQ(back.state().purchases.first().id, line.id);
    EXPECT_TRUE(ItemPedidoImagensPendentes::temImagens(line.id));
}

TEST(SalesDraftOperations, RestoreDiscardsPhotosOfLinesInNoDraftButKeepsSavedOrders) {
    opsSignIn(QStringLiteral("1005"), 7);
    DraftController before;
    const PurchaseLine drafted = opsPurchaseLine(QStringLiteral("Cobre"), 5);
    opsSetPurchases(before, {drafted}, std::nullopt);
    pumpEvents();
    // Neither of these ids belongs to a line in the draft. What separates them is the registration
    // below, which ties only the second one to a saved order.
    const QString orphan = crypto::uuidV4();
    const QString saved = crypto::uuidV4();
    runTask(ItemPedidoImagensPendentes::salvar(drafted.id, QByteArray("P"), std::nullopt));
    runTask(ItemPedidoImagensPendentes::salvar(orphan, QByteArray("P"), std::nullopt));
    runTask(ItemPedidoImagensPendentes::salvar(saved, QByteArray("P"), std::nullopt));
    runTask(ItemPedidoImagensPendentes::registrarPedidoSalvo(50, {{500, 1, std::nullopt}}, {saved}));

    restartApplicationState();
    DraftController after;
    runTask(DraftOps::restoreTemporaryDrafts(after));
    EXPECT_TRUE(ItemPedidoImagensPendentes::temImagens(drafted.id));
    EXPECT_FALSE(ItemPedidoImagensPendentes::temImagens(orphan));
    EXPECT_TRUE(ItemPedidoImagensPendentes::temImagens(saved));
}

TEST(SalesDraftOperations, ResetClearAndPhotoPreparation) {
    opsSignIn(QStringLiteral("1005"), 7);
    DraftController controller;
    const SaleLine sale = opsSaleLine(QStringLiteral("Lata"), 2);
    controller.setState(controller.state().copyWith({.purchases = QList<PurchaseLine>{opsPurchaseLine("Cobre", 1)},
                                                     .sales = QList<SaleLine>{sale},
                                                     .selectedClient = QStringLiteral("Bia"),
                                                     .nextOrderNumber = 41}));
    // Both flows are stored, so clearing one can be checked against the other still being there.
    DraftOps::persistDraft(controller, SaleFlowType::purchase);
    DraftOps::persistDraft(controller, SaleFlowType::sale);
    runTask(ItemPedidoImagensPendentes::salvar(sale.id, QByteArray("P"), std::nullopt));

    DraftOps::clearSales(controller);
    EXPECT_TRUE(controller.state().sales.isEmpty());
    EXPECT_EQ(controller.state().selectedClient, QStringLiteral("Bia"));
    // The photos are removed by asynchronous work that clearSales does not wait for, hence the
    // wait here, and the draft key is checked only after pumpEvents.
    ASSERT_TRUE(waitUntil([&] { return !ItemPedidoImagensPendentes::obter(sale.id).has_value(); }));
    pumpEvents();
    EXPECT_FALSE(KeyValuePreferences::instance().contains(SalesDrafts::kSaleKey));
    EXPECT_TRUE(KeyValuePreferences::instance().contains(SalesDrafts::kPurchaseKey));

    const QString lineId = controller.state().purchases[0].id;
    runTask(ItemPedidoImagensPendentes::salvar(lineId, QByteArray("P"), std::nullopt));
    // Preparing a line for editing drops its pending photos, and the tick in the state shows that
    // they changed.
    runTask(DraftOps::prepararEdicaoLinhaComImagens(controller, lineId));
    EXPECT_FALSE(ItemPedidoImagensPendentes::temImagens(lineId));
    EXPECT_EQ(controller.state().offlineImagensTick, 1);

    // Unlike clearSales, this also forgets the client, but it keeps the next order number at 41.
    // The stored purchase draft goes too, once the queued work has run.
    DraftOps::resetAll(controller);
    EXPECT_TRUE(controller.state().purchases.isEmpty());
    EXPECT_EQ(controller.state().selectedClient, std::nullopt);
    EXPECT_EQ(controller.state().nextOrderNumber, 41);
    pumpEvents();
    EXPECT_FALSE(KeyValuePreferences::instance().contains(SalesDrafts::kPurchaseKey));
}

class SalesOrderEditingLoad : public ServiceTestFixture {
protected:
    void SetUp() override {
        ServiceTestFixture::SetUp();
        // A request without its own reply gets an empty 404, so a test that registers nothing for
        // an order sees that order as not found.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    }
};

TEST_F(SalesOrderEditingLoad, AHeaderWithoutItemsIsFetchedAgainAndTheGivenHeaderKept) {
    // The quantity arrives as the text "12.5" and must become the number 12.5, while the item's id
    // 512 ends up as serverItemId.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/1234"),
               FakeReply::json(QJsonObject{{"type", "purchase"},
                                           {"supplier", "Fornecedor do servico"},
                                           {"items", QJsonArray{QJsonObject{{"material", "Cobre"},
                                                                            {"quantity", "12.5"},
                                                                            {"unitPrice", 30},
                                                                            {"id", 512}}}}}));
    DraftController controller;
    controller.setState(controller.state().copyWith({.sales = QList<SaleLine>{opsSaleLine(QStringLiteral("Lata"), 1)},
                                                     .selectedClient = QStringLiteral("Bia")}));
    int pricingRefreshes = 0;
    // One of the two hooks is left empty on purpose: loading has to cope with it and still run the
    // counterparty refresh exactly once.
    const DraftOps::PricingRefresh refresh{
        .refreshMaterialsAndPricing = {},
        .refreshCounterpartyPriceTable = [&]() -> QCoro::Task<> {
            ++pricingRefreshes;
            co_return;
        }};
    // This header has no items beside it, which forces the fetch. The two headers name different
    // suppliers, so "Ana" in the result proves that only the items were taken from the service.
    const QJsonObject given{{"header", QJsonObject{{"fornecedor", "Ana"}, {"tipo", "compra"}}}};
    ASSERT_TRUE(runTask(DraftOps::loadOrderForEditing(controller, SalesLocalDataSource(), QStringLiteral("1234"), given,
                                                 refresh)));
    const SalesState &state = controller.state();
    ASSERT_EQ(state.purchases.size(), 1);
    EXPECT_EQ(state.purchases[0].quantity, 12.5);
    EXPECT_EQ(state.purchases[0].serverItemId, 512);
    EXPECT_EQ(state.selectedSupplier, QStringLiteral("Ana"));
    // Loading a purchase empties the sale lines and the selected client.
    EXPECT_TRUE(state.sales.isEmpty());
    EXPECT_EQ(state.selectedClient, std::nullopt);
    EXPECT_EQ(state.editingFlow, SaleFlowType::purchase);
    EXPECT_EQ(state.nextOrderNumber, 1234);
    EXPECT_EQ(pricingRefreshes, 1);
    pumpEvents();
    EXPECT_TRUE(KeyValuePreferences::instance().contains(SalesDrafts::kPurchaseKey));
}

TEST_F(SalesOrderEditingLoad, NothingToLoadLeavesTheStateAlone) {
    DraftController controller;
    controller.setState(controller.state().copyWith({.nextOrderNumber = 9}));
    // This is a copy, not a reference, so the comparison after the call is made with the state as
    // it was.
    const SalesState before = controller.state();
    // With nothing given and a 404 from the service there is nothing to load: the result is false,
    // and fetching directly gives an empty optional.
    EXPECT_FALSE(runTask(DraftOps::loadOrderForEditing(controller, SalesLocalDataSource(), QStringLiteral("77"), {}, {})));
    EXPECT_EQ(controller.state(), before);
    EXPECT_EQ(runTask(DraftOps::fetchOrderForEditing(SalesLocalDataSource(), QStringLiteral("77"))), std::nullopt);
}

}  // namespace

#include "presentation/features/sales/controller/sales_operacao_em_curso.h"

namespace {

TEST(SalesOperacaoEmCurso, TheUnitSwitchSeesTheOperationAndKeepsItsDraftsForTheUnit) {
    opsSignIn(QStringLiteral("1005"), 7);
    AppScope::root().beginSession();
    EXPECT_EQ(AppScope::root().find<OperacaoEmCurso>(), nullptr);
    // The controller is held by pointer so that it can be destroyed below while the entry
    // registered in the scope lives on.
    auto controller = std::make_unique<DraftController>();
    SalesOperacaoEmCurso::registrar(*controller);
    OperacaoEmCurso *operacao = AppScope::root().find<OperacaoEmCurso>();
    ASSERT_NE(operacao, nullptr);
    EXPECT_FALSE(operacao->emAndamento());

    // A partner line alone already counts as an operation under way, with no purchase, sale or
    // stored draft.
    controller->setState(controller->state().copyWith(
        {.partnerLines = QList<PartnerLine>{PartnerLine{.material = QStringLiteral("Ferro"), .quantity = 1}}}));
    EXPECT_TRUE(operacao->emAndamento());
    opsSetPurchases(*controller, {opsPurchaseLine(QStringLiteral("Cobre"), 5)}, std::nullopt);
    operacao->descartarGuardandoRascunhos(OrganizacaoUnidade::matrizPadrao());
    EXPECT_TRUE(controller->state().partnerLines.isEmpty());
    EXPECT_TRUE(controller->state().purchases.isEmpty());

    // The next session's controller attaches to the same entry; the draft is
    // still an operation under way of unit 1005.
    controller.reset();
    // The controller is gone, so this answer must come from the stored draft and must not touch
    // the destroyed object.
    EXPECT_TRUE(operacao->emAndamento());
    DraftController next;
    SalesOperacaoEmCurso::registrar(next);
    EXPECT_EQ(AppScope::root().find<OperacaoEmCurso>(), operacao);
    opsSignIn(QStringLiteral("1007"), 7);
    EXPECT_FALSE(operacao->emAndamento());
}

}  // namespace
