/*
 * Exercises SalesController against a fake HTTP service: loading the reference data, choosing
 * price tables, editing lines and finalizing purchases, sales and partner operations. A typical
 * finalize test enters a counterparty and lines, runs the coroutine through runTask and compares
 * the request log with the state left behind. Idempotency keys link many of these tests: an
 * unchanged decision keeps its key over failed attempts, a changed one gets another. The fixture
 * replaces the camera service in the app scope before a test creates its controller, so calls to
 * the cameras are recorded instead of carried out.
 */
#include "async_helpers.h"
#include "fake_catalogue.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/service_client_hooks.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using PurchaseFinalization = SalesController::PurchaseFinalization;

// Notes what the controller asks of the cameras.
class RecordingCapture final : public ItemPedidoImagemCapturaService {
public:
    // The overrides are coroutines that finish without suspending, so a caller that awaits one
    // goes on at once, as if the cameras had already answered.
    QCoro::Task<> capturarParaLinha(QString lineId, bool) override {
        captured.append(lineId);
        co_return;
    }
    QCoro::Task<> garantirCapturasOffline(QStringList lineIds) override {
        completed.append(lineIds);
        co_return;
    }
    // Assigns where the other two append, so the list holds the items of the latest upload call
    // and not a history.
    QCoro::Task<> enviarPendentes(SalesLocalDataSource, QList<InsertedOrderItem> items, QStringList) override {
        uploadedTo = items;
        co_return;
    }
    QStringList captured;
    QStringList completed;
    QList<InsertedOrderItem> uploadedTo;
};

// Total, count and type are fixed whatever was sent, and the lookup test gives this answer to
// sales too. Tests that use it should therefore compare the order number or the requests, not the
// amounts.
QJsonObject salesOrderAnswer(qint64 number) {
    return QJsonObject{{"orderNumber", number}, {"total", 15.0}, {"itemCount", 1}, {"type", "purchase"}};
}

// Checks the form of a random UUID: lower-case hex, a 4 as the version digit and 8, 9, a or b as
// the variant digit. A missing header arrives as empty text and fails as well, so this also proves
// that a key was sent.
bool isUuidV4(const QByteArray &text) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return uuid.match(QString::fromLatin1(text)).hasMatch();
}

class SalesControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005", "key-9");
        capture = std::make_shared<RecordingCapture>();
        // The override has to be in place before a test creates its controller. The fixture keeps
        // its own pointer to the same recorder, so a test can read what was noted.
        AppScope::root().overrideInstance<ItemPedidoImagemCapturaService>(capture);
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });
        service.on("GET", "/api/orders/next-number", FakeReply::json(QJsonObject{{"nextNumber", 101}}));
        service.on("GET", "/api/materials", fakeMaterialCatalogue(3));
        // The table prices material 1 at 9 and leaves materials 2 and 3 out. That is how the price
        // tests tell a table's price from the material's own.
        service.on("GET", "/api/price-tables",
                   FakeReply::json(QJsonObject{
                       {"tables", QJsonArray{QJsonObject{{"id", 2}, {"nome", "Tabela A"}}}},
                       {"materialTables",
                        QJsonObject{{"Tabela A", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 9}}}}}},
                   }));
        // The second assignment points to a table that the price-table answer does not contain,
        // which serves the case of a counterparty whose table is missing.
        service.on("GET", "/api/price-tables/assignments",
                   FakeReply::json(QJsonObject{{"assignments", QJsonObject{{"Mariana Metais", "Tabela A"},
                                                                           {"Sem Tabela", "Tabela Z"}}}}));
        // Unknown client records.
        service.on("GET", "/api/clients/*", FakeReply::json(QJsonObject{{"error", "not found"}}, 404));
        // Every name is a registered client with id 7.
        service.on("GET", "/api/clients", [](const RecordedRequest &request) {
            const QString name = request.query.queryItemValue(QStringLiteral("q"));
            return FakeReply::json(QJsonArray{QJsonObject{{"id", 7}, {"nome", name}}});
        });
        // The number grows with the posts logged so far, so two stored orders can be told apart. A
        // test that needs a failure registers its own answer for this path.
        service.on("POST", "/api/orders", [this](const RecordedRequest &) {
            return FakeReply::json(salesOrderAnswer(500 + service.count("POST", "/api/orders")));
        });
    }

    void load(SalesController &controller) { runTask(controller.loadInitialData()); }

    std::shared_ptr<RecordingCapture> capture;
};

TEST_F(SalesControllerTest, ConcurrentLoadsShareOneRequestOfEachKind) {
    SalesController controller{SalesLocalDataSource()};
    bool firstDone = false;
    bool secondDone = false;
    // The lambda captures nothing because a coroutine's captures live in the lambda object and not
    // in its frame. The controller and the flag come in as references instead, and both outlive
    // the tasks.
    auto waitFor = [](SalesController &c, bool &done) -> QCoro::Task<> {
        co_await c.loadInitialData();
        done = true;
    };
    // QCoro tasks start as soon as they are called, so both loads are under way before the event
    // loop delivers an answer. The second has to join the first instead of sending its own
    // requests.
    auto first = waitFor(controller, firstDone);
    auto second = waitFor(controller, secondDone);
    ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }));

    const QStringList paths = {"/api/orders/next-number", "/api/materials", "/api/price-tables",
                               "/api/price-tables/assignments"};
    for (const QString &path : paths) {
        EXPECT_EQ(service.count("GET", path), 1) << path.toStdString();
    }
    EXPECT_EQ(controller.state().nextOrderNumber, 101);
    EXPECT_EQ(controller.state().materials.size(), 3);
    EXPECT_TRUE(controller.state().priceTables.contains("Tabela A"));
    // The default table is filled from the materials' own prices, here 2.0 for material 2,
    // although the service did not send a table of that name.
    EXPECT_DOUBLE_EQ(controller.state().priceTables["Padrão"]["2"], 2.0);

    // Loaded: a third call asks nothing; a forced one asks everything once more.
    runTask(controller.loadInitialData());
    EXPECT_EQ(service.count("GET", "/api/materials"), 1);
    runTask(controller.loadInitialData(true));
    for (const QString &path : paths) {
        EXPECT_EQ(service.count("GET", path), 2) << path.toStdString();
    }
}

TEST_F(SalesControllerTest, AnEmptyCatalogueKeepsTheMaterialsHeld) {
    SalesController controller{SalesLocalDataSource()};
    load(controller);
    // The later registration replaces the catalogue answer of the fixture with a failure. The
    // forced reload then brings no materials, and the three from the first load have to stay,
    // because an emptied list would leave the operator nothing to choose from.
    service.on("GET", "/api/materials", FakeReply::json(QJsonObject{{"error", "down"}}, 500));
    runTask(controller.loadInitialData(true));
    EXPECT_EQ(controller.state().materials.size(), 3);
}

TEST_F(SalesControllerTest, ACounterpartyGetsATableOnlyThroughItsOwnKey) {
    SalesController controller{SalesLocalDataSource()};
    load(controller);
    struct Case {
        const char *supplier;
        const char *table;
    };
    // Spaces around the name and letter case are ignored, but otherwise the whole name has to
    // match. A shorter or longer name that merely overlaps gets the default table, since a loose
    // match would apply another counterparty's prices.
    const Case cases[] = {
        {"Mariana Metais", "Tabela A"},
        {"  MARIANA metais ", "Tabela A"},
        {"Ana", "Padrão"},           // contained in another's name: not hers
        {"Mariana Metais Ltda", "Padrão"},
        {"Sem Tabela", "Padrão"},    // assigned to a table that does not exist
    };
    for (const Case &c : cases) {
        controller.selectSupplier(QString::fromUtf8(c.supplier));
        EXPECT_EQ(controller.state().activePurchasePriceTable, QString::fromUtf8(c.table)) << c.supplier;
    }
    controller.selectSupplier(QStringLiteral("Mariana Metais"));
    EXPECT_DOUBLE_EQ(controller.purchasePriceFor(QStringLiteral("M1"), 1), 9.0);  // the table's price
    EXPECT_DOUBLE_EQ(controller.purchasePriceFor(QStringLiteral("M2"), 2), 2.0);  // the material's own
    // Without a supplier the default table is active again, and the price of material 1 falls from
    // the table's 9.0 back to its own 1.0.
    controller.selectSupplier(std::nullopt);
    EXPECT_EQ(controller.state().activePurchasePriceTable, QStringLiteral("Padrão"));
    EXPECT_DOUBLE_EQ(controller.purchasePriceFor(QStringLiteral("M1"), 1), 1.0);
}

TEST_F(SalesControllerTest, ASupplierChosenByIdIsNotLookedUpAgain) {
    SalesController controller{SalesLocalDataSource()};
    load(controller);
    // An id of 0 is no valid record, so the whole call is ignored: no supplier is set, even though
    // a name and an existing table were given.
    controller.selecionarFornecedorCompraPorId(0, QStringLiteral("Ferro Velho"), QStringLiteral("Tabela A"));
    EXPECT_FALSE(controller.state().selectedSupplier.has_value());

    controller.selecionarFornecedorCompraPorId(42, QStringLiteral(" Ferro Velho "), QStringLiteral(" Tabela A "));
    EXPECT_EQ(controller.state().selectedSupplier, QStringLiteral("Ferro Velho"));
    EXPECT_EQ(controller.state().activePurchasePriceTable, QStringLiteral("Tabela A"));
    controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);
    runTask(controller.finalizePurchase({}));
    // The id 42 came with the choice, so the finalize has no reason to search by name. A supplier
    // picked by name alone does need that search before the order can go out.
    EXPECT_EQ(service.count("GET", "/api/clients"), 0);
    EXPECT_EQ(service.count("POST", "/api/orders"), 1);
}

TEST_F(SalesControllerTest, LineOperations) {
    SalesController controller{SalesLocalDataSource()};
    // The odd quantity tests the rounding of money: 3.333 × 1.5 is 4.9995 and has to count as 5.0.
    // The total below is then exactly 26.0, where the raw sum would be 25.9995.
    const QString a = controller.addPurchaseLine(QStringLiteral("Cobre"), 1, 3.333, 1.5);
    const QString b = controller.addPurchaseLine(QStringLiteral("Ferro"), 2, 10, 2, {.saleUnitPrice = 3});
    const QString c = controller.addPurchaseLine(QStringLiteral("Latão"), 3, 1, 1);
    EXPECT_NE(a, b);
    EXPECT_DOUBLE_EQ(controller.state().purchases.at(1).saleUnitPrice, 3);
    EXPECT_DOUBLE_EQ(controller.state().purchaseTotal(), 5.0 + 20.0 + 1.0);

    // Moving the first up, the last down or an unknown line changes nothing.
    const SalesState before = controller.state();
    // The state was copied beforehand and is compared as a whole, so a move that is refused but
    // still alters another field would show.
    controller.movePurchaseLineUp(a);
    controller.movePurchaseLineDown(c);
    controller.movePurchaseLineDown(QStringLiteral("nope"));
    EXPECT_EQ(controller.state(), before);
    // The order goes from a, b, c to b, a, c. The later checks rely on this and look for line a at
    // index 1.
    controller.movePurchaseLineDown(a);
    EXPECT_EQ(controller.state().purchases.at(0).id, b);
    EXPECT_EQ(controller.state().purchases.at(1).id, a);

    // An update without discount arguments keeps the tare recorded earlier.
    controller.updatePurchaseLine(a, QStringLiteral("Cobre"), 1, false, 300, 0, 1.5,
                                  {.pesoBruto = 312.5, .descontoPeso = 12.5, .tipoDesconto = ItemPesoDescontoTipo::tara});
    // The weights recorded before fit together: 312.5 gross less 12.5 of tare gives 300. This call
    // passes neither a discount nor a material id, so the tare of 12.5 and the id 1 have to
    // survive while name, quantity and price change.
    controller.updatePurchaseLine(a, QStringLiteral("Cobre mel"), std::nullopt, false, 290, 0, 1.6);
    const PurchaseLine updated = controller.state().purchases.at(1);
    EXPECT_EQ(updated.id, a);
    EXPECT_EQ(updated.material, QStringLiteral("Cobre mel"));
    EXPECT_EQ(updated.materialId, 1);
    EXPECT_EQ(updated.tipoDesconto, ItemPesoDescontoTipo::tara);
    EXPECT_DOUBLE_EQ(*updated.descontoPeso, 12.5);

    controller.removePurchaseLine(b);
    EXPECT_EQ(controller.state().purchases.size(), 2);

    // Partner lines are rebuilt whole and keep their material id when none is given.
    controller.addPartnerLine(QStringLiteral("Ferro"), 2, 2.0, 10, 3.0);
    const QString partnerId = controller.state().partnerLines.at(0).id;
    // The arguments follow the order of addPartnerLine: purchase price 2.5, quantity 8, sale price
    // 3.5. The comparison with a complete PartnerLine also catches a field that was left over from
    // the old line.
    controller.updatePartnerLine(partnerId, QStringLiteral("Ferro fundido"), std::nullopt, 2.5, 8, 3.5);
    EXPECT_EQ(controller.state().partnerLines.at(0),
              (PartnerLine{.id = partnerId, .material = "Ferro fundido", .quantity = 8, .purchaseUnitPrice = 2.5,
                           .saleUnitPrice = 3.5, .materialId = 2}));
    // The share is a fraction kept between 0 and 1: 1.7 is cut to 1.0 and -0.2 is raised to 0.0.
    controller.updatePartnerShare(1.7);
    EXPECT_DOUBLE_EQ(controller.state().partnerShare, 1.0);
    controller.updatePartnerShare(-0.2);
    EXPECT_DOUBLE_EQ(controller.state().partnerShare, 0.0);

    // Operations do not weigh by default: no line was photographed and the
    // photo tick moved only for the removed line's photos.
    pumpEvents();
    EXPECT_TRUE(capture->captured.isEmpty());
    EXPECT_EQ(controller.state().offlineImagensTick, 1);
}

TEST_F(SalesControllerTest, ALostAnswerIsRetriedWithTheSameKeyAndTheNextPurchaseGetsANewOne) {
    bool dropping = true;
    // The flag is captured by reference, so the same handler first loses its answers and later
    // delivers them, without a new registration in between.
    service.on("POST", "/api/orders", [&](const RecordedRequest &) {
        FakeReply reply = FakeReply::json(salesOrderAnswer(600 + service.count("POST", "/api/orders")));
        // Stored, but the answer never reaches the client.
        reply.dropConnection = dropping;
        return reply;
    });
    SalesController controller{SalesLocalDataSource()};
    load(controller);
    controller.selectSupplier(QStringLiteral("Mariana Metais"));
    controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);

    try {
        runTask(controller.finalizePurchase({}));
        FAIL() << "the lost answers must fail the finalize";
    } catch (const SalesSubmissionException &failure) {
        EXPECT_FALSE(failure.message().isEmpty());
    }
    EXPECT_EQ(controller.state().purchases.size(), 1) << "a failed finalize keeps the lines";
    EXPECT_FALSE(controller.finalizationLocked());
    // The client may repeat a lost request by itself, so the number of attempts is measured here
    // instead of assumed. Later indexes are counted from it.
    const qsizetype lost = service.requestsTo("POST", "/api/orders").size();
    ASSERT_GE(lost, 1);

    dropping = false;
    runTask(controller.finalizePurchase({}));
    EXPECT_TRUE(controller.state().purchases.isEmpty());

    // No supplier is chosen again here: storing the first purchase removes its lines, and the
    // selected supplier has to serve for this one too.
    controller.addPurchaseLine(QStringLiteral("M2"), 2, 5, 2);
    runTask(controller.finalizePurchase({}));

    // Every attempt of the first purchase (the client's own retries and the
    // operator's) carries one key; the next purchase another.
    const QList<RecordedRequest> sent = service.requestsTo("POST", "/api/orders");
    // The two extra posts are the operator's retry and the next purchase. With three lost attempts
    // there would be five posts: indexes 0 to 3 share the first key and index 4 has the new one.
    ASSERT_EQ(sent.size(), lost + 2);
    const QByteArray key = sent[0].header("Idempotency-Key");
    EXPECT_TRUE(isUuidV4(key)) << key.toStdString();
    for (qsizetype i = 1; i <= lost; ++i) {
        EXPECT_EQ(sent[i].header("Idempotency-Key"), key) << i;
    }
    EXPECT_NE(sent.last().header("Idempotency-Key"), key);
    EXPECT_TRUE(isUuidV4(sent.last().header("Idempotency-Key")));
}

TEST_F(SalesControllerTest, AChangedPurchaseAfterAFailureIsANewDecision) {
    service.on("POST", "/api/orders", FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    SalesController controller{SalesLocalDataSource()};
    controller.selectSupplier(QStringLiteral("Mariana Metais"));
    const QString line = controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);
    EXPECT_THROW(runTask(controller.finalizePurchase({})), SalesSubmissionException);
    // The same line, under the same id, goes from 10 to 12 units. Reusing the key could make the
    // service answer with the purchase of 10 if it had stored that one after all.
    controller.updatePurchaseLine(line, QStringLiteral("M1"), 1, false, 12, 0, 9);
    EXPECT_THROW(runTask(controller.finalizePurchase({})), SalesSubmissionException);
    const QList<RecordedRequest> sent = service.requestsTo("POST", "/api/orders");
    // Two finalizes give exactly two posts: an error answer is not resent by the client on its
    // own, unlike the lost answers in the retry test.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_NE(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
}

TEST_F(SalesControllerTest, EveryPartOfThePaymentDestinationIsPartOfTheDecision) {
    service.on("POST", "/api/orders", FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    SalesController controller{SalesLocalDataSource()};
    controller.selectSupplier(QStringLiteral("Mariana Metais"));
    controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);
    // The varied values are filled in beforehand where the case replaces one value with another.
    // The fixed timestamp matters most: with the current time, two sends of the same input could
    // differ and no longer count as one decision.
    PurchaseFinalization first;
    first.pagamentoId = 5;
    first.pixName = QStringLiteral("Ana");
    first.pixKey = QStringLiteral("ana@x.com");
    first.pixKeyType = QStringLiteral("email");
    first.bankName = QStringLiteral("Banco A");
    first.bankCode = QStringLiteral("001");
    first.bankAgency = QStringLiteral("0001");
    first.bankAccount = QStringLiteral("123456");
    first.timestamp = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    first.responsavelTrouxePagamentoId = 8;
    first.balanceiroCodigo = QStringLiteral("B1");
    // Sends one input, expects the refusal and returns the request that went out. The call has to
    // fail, since a success would clear the lines and leave nothing for the next send.
    const auto send = [&](const PurchaseFinalization &input) {
        EXPECT_THROW(runTask(controller.finalizePurchase(input)), SalesSubmissionException);
        return service.lastRequest("POST", "/api/orders");
    };

    // Nothing changed: the same key and the very same body.
    const RecordedRequest once = send(first);
    // An attempt is pending, but the input equals it, so sending again reuses the key and there is
    // nothing to warn about. The warning depends on the comparison, not on the mere presence of an
    // attempt.
    EXPECT_FALSE(controller.purchaseInputLeavesUnansweredAttempt(first));
    EXPECT_TRUE(controller.hasPendingPurchaseAttempt());
    const RecordedRequest again = send(first);
    EXPECT_EQ(again.header("Idempotency-Key"), once.header("Idempotency-Key"));
    EXPECT_EQ(again.body, once.body);

    struct Case {
        const char *what;
        std::function<void(PurchaseFinalization &)> change;
    };
    const Case cases[] = {
        {"payee", [](PurchaseFinalization &in) { in.pagamentoId = 6; }},
        {"PIX key", [](PurchaseFinalization &in) { in.pixKey = QStringLiteral("ana2@x.com"); }},
        {"key type", [](PurchaseFinalization &in) { in.pixKeyType = QStringLiteral("cpf"); }},
        {"bank account", [](PurchaseFinalization &in) { in.bankAccount = QStringLiteral("654321"); }},
        {"bank agency", [](PurchaseFinalization &in) { in.bankAgency = QStringLiteral("0002"); }},
        {"bank", [](PurchaseFinalization &in) { in.bankCode = QStringLiteral("237"); }},
        {"date", [](PurchaseFinalization &in) { in.timestamp = in.timestamp.addSecs(60); }},
        {"who brought", [](PurchaseFinalization &in) { in.responsavelTrouxePagamentoId.reset(); }},
        {"restricted", [](PurchaseFinalization &in) { in.restrictedPurchase = true; }},
        {"scale operator's code", [](PurchaseFinalization &in) { in.balanceiroCodigo = QStringLiteral("B2"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its changed input as the pending attempt, so the base input is
        // sent again to become the pending one. Its key is read anew each time because returning
        // to the base input after a change is itself another decision.
        const QByteArray before = send(first).header("Idempotency-Key");
        PurchaseFinalization changed = first;
        c.change(changed);
        // Asked before the changed input is sent: afterwards that input would be the pending
        // attempt itself and the answer would say nothing about the change.
        EXPECT_TRUE(controller.purchaseInputLeavesUnansweredAttempt(changed)) << "the first may be stored";
        EXPECT_NE(send(changed).header("Idempotency-Key"), before);
    }

    // After a refusal (4xx) nothing can be stored: no warning for a change.
    service.on("POST", "/api/orders", FakeReply::json(QJsonObject{{"error", "invalido"}}, 400));
    // The base input is sent once more so that the refusal belongs to the latest attempt. The
    // change of payee that raised the warning in the first case must not raise it now.
    send(first);
    PurchaseFinalization changed = first;
    changed.pagamentoId = 6;
    EXPECT_FALSE(controller.purchaseInputLeavesUnansweredAttempt(changed));
}

TEST_F(SalesControllerTest, ASecondFinalizeWhileTheFirstRunsSendsNothing) {
    SalesController controller{SalesLocalDataSource()};
    controller.selectSupplier(QStringLiteral("Mariana Metais"));
    controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);
    service.hold("/api/clients");  // the first is still finding its supplier

    std::optional<OrderSubmissionResult> first;
    // Passes the controller and the result slot as arguments for the same reason as in the load
    // test: captures of a lambda do not belong to the coroutine's frame. The optional stays empty
    // until the finalize returns, which serves as the sign of completion.
    auto finalize = [](SalesController &c, std::optional<OrderSubmissionResult> &out) -> QCoro::Task<> {
        out = co_await c.finalizePurchase({});
    };
    auto running = finalize(controller, first);
    // The flag is already set when the call hands control back, before the event loop runs. If it
    // were set only after the supplier search, a quick second press would get through.
    EXPECT_TRUE(controller.state().isFinalizingOperation);
    // A double Enter: the second press is refused at once.
    try {
        runTask(controller.finalizePurchase({}));
        FAIL() << "a second finalize must be refused";
    } catch (const SalesSubmissionException &refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("Ja existe uma finalizacao em andamento. Aguarde."));
    }
    // The price-table refresh of the supplier may be held beside it.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount("/api/clients") >= 1; }));
    // Both the supplier search and a possible refresh wait on this path, and the release lets them
    // go on together. One order in the log then shows that the refused press left nothing behind
    // to be sent later.
    service.release("/api/clients");
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(service.count("POST", "/api/orders"), 1);
    EXPECT_FALSE(controller.state().isFinalizingOperation);
}

TEST_F(SalesControllerTest, TheDefaultPayeeIsSetOnlyWhenTheSupplierHasNone) {
    // The handler below captures this record by reference, so changing the field later changes
    // what the service answers. An empty pagamento_id stands for a client without a default payee.
    QJsonObject record{{"id", "7"}, {"nome", "Mariana Metais"}, {"pagamento_id", ""}};
    service.on("GET", "/api/clients/7", [&](const RecordedRequest &) { return FakeReply::json(record); });
    SalesController controller{SalesLocalDataSource()};
    controller.selectSupplier(QStringLiteral("Mariana Metais"));
    controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);
    PurchaseFinalization paid;
    paid.pagamentoId = 31;
    runTask(controller.finalizePurchase(paid));
    // The finalize has returned by now, so the update of the client is part of what it awaits. The
    // number 31 goes out as text, like the id, which the string comparisons below require.
    ASSERT_EQ(service.count("POST", "/api/clients/upsert"), 1);
    const QJsonValue sent = service.lastRequest("POST", "/api/clients/upsert").json();
    EXPECT_EQ(sent["pagamento_id"].toString(), QStringLiteral("31"));
    EXPECT_EQ(sent["id"].toString(), QStringLiteral("7"));

    // Already paid to someone else by default: left as it is.
    record["pagamento_id"] = "12";
    // The same payee 31 is submitted again while the record names 12. The count of updates staying
    // at 1 shows that a payment to someone else does not replace the client's own default.
    controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);
    controller.selectSupplier(QStringLiteral("Mariana Metais"));
    runTask(controller.finalizePurchase(paid));
    EXPECT_EQ(service.count("POST", "/api/clients/upsert"), 1);
}

// The counterparty's id is looked up on the service before the order goes
// out. The service stopped, or failing on the search, is not a wrong choice:
// the finalize says what a submission without an answer says, keeps what was
// typed and the key of the pending attempt, and the next pass with the service
// back stores one order under that key. A search answered without the name
// still asks for a valid counterparty.
TEST_F(SalesControllerTest, ALookupTheServiceCouldNotAnswerReadsAsTheConnectionAndKeepsTheAttempt) {
    enum class Clients { registered, failing, none };
    Clients clients = Clients::registered;
    // The handler reads the variable at the time of the request, so an outage can begin and end
    // without registering the route again.
    service.on("GET", "/api/clients", [&clients](const RecordedRequest &request) {
        switch (clients) {
        case Clients::failing:
            return FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 500);
        case Clients::none:
            return FakeReply::json(QJsonArray{});
        case Clients::registered:
            break;
        }
        return FakeReply::json(QJsonArray{QJsonObject{{"id", 7}, {"nome", request.query.queryItemValue("q")}}});
    });
    bool ordersFailing = false;
    // Each handler captures its own path by value because the loop variable changes and is gone
    // after the loop. The pointer stays valid since it refers to a string literal.
    for (const char *path : {"/api/orders", "/api/sales"}) {
        service.on("POST", path, [this, &ordersFailing, path](const RecordedRequest &) {
            return ordersFailing ? FakeReply::json(QJsonObject{{"error", "falhou"}}, 500)
                                 : FakeReply::json(salesOrderAnswer(800 + service.count("POST", path)));
        });
    }

    struct Flow {
        const char *what;
        const char *path;
        QString unanswered;
        QString invalid;
        bool sale;
    };
    const Flow flows[] = {
        {"a purchase", "/api/orders",
         QStringLiteral("O serviço não conseguiu registrar a compra agora. Tente novamente. Se a compra ja tiver "
                        "sido gravada, confira em Pedidos antes de tentar de novo."),
         QStringLiteral("Selecione um fornecedor valido com ID antes de finalizar."), false},
        {"a sale", "/api/sales",
         QStringLiteral("O serviço não conseguiu registrar a venda agora. Tente novamente. Se a venda ja tiver "
                        "sido gravada, confira em Pedidos antes de tentar de novo."),
         QStringLiteral("Selecione um cliente valido com ID antes de finalizar."), true},
    };
    // The two flags choose the checks. A stopped service is neither reached nor answering, a
    // failing search is reached without a usable answer, and an empty result is both. Only the
    // last one may blame the operator's choice.
    struct Outage {
        const char *what;
        std::function<void()> begin;
        std::function<void()> end;
        bool reached;   // the search reached the service
        bool answered;  // and was answered, without the name
    };
    const Outage outages[] = {
        {"the service stopped", [this] { service.stop(); }, [this] { ASSERT_NE(service.start(), 0); }, false, false},
        {"the search failing", [&clients] { clients = Clients::failing; },
         [&clients] { clients = Clients::registered; }, true, false},
        {"the search answered without the name", [&clients] { clients = Clients::none; },
         [&clients] { clients = Clients::registered; }, true, true},
    };

    for (const Flow &flow : flows) {
        for (const Outage &outage : outages) {
            SCOPED_TRACE(std::string(flow.what) + ", " + outage.what);
            // Two flows and three outages give six runs. A new controller for each keeps a pending
            // attempt and its key from reaching the next combination.
            SalesController controller{SalesLocalDataSource()};
            const QString counterparty = QStringLiteral("Metal Sul");
            if (flow.sale) {
                controller.selectClient(counterparty);
                controller.addSaleLine(QStringLiteral("M1"), 1, 2, 10);
            } else {
                controller.selectSupplier(counterparty);
                controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);
            }
            // Turns the outcome into text: the message of a refusal or a marker for success. One
            // comparison then covers both, and the marker cannot be confused with a message of the
            // controller.
            const auto finalize = [&controller, &flow]() -> QString {
                try {
                    if (flow.sale) {
                        // A fixed date keeps the retried sale the same decision. With the current
                        // time the retry could carry another value and get a new key, which would
                        // break the key comparison at the end.
                        runTask(controller.finalizeSale(std::nullopt, QDateTime(QDate(2025, 3, 5), QTime(9, 7)),
                                                        std::nullopt, false, std::nullopt));
                    } else {
                        runTask(controller.finalizePurchase({}));
                    }
                } catch (const SalesSubmissionException &failure) {
                    return failure.message();
                }
                return QStringLiteral("<stored>");
            };
            const auto kept = [&controller, &flow, &counterparty] {
                const SalesState &state = controller.state();
                EXPECT_EQ(flow.sale ? state.sales.size() : state.purchases.size(), 1) << "the lines stay";
                EXPECT_EQ(flow.sale ? state.selectedClient : state.selectedSupplier, counterparty);
                EXPECT_FALSE(controller.finalizationLocked());
            };

            // A first attempt the service failed on: its key waits for the retry.
            ordersFailing = true;
            // This attempt has to fail with the same text that an outage gives, because from the
            // operator's side both leave open whether the order was stored.
            ASSERT_EQ(finalize(), flow.unanswered);
            ordersFailing = false;
            const QList<RecordedRequest> failed = service.requestsTo("POST", flow.path);
            ASSERT_FALSE(failed.isEmpty());
            const QByteArray key = failed.last().header("Idempotency-Key");
            ASSERT_TRUE(isUuidV4(key)) << key.toStdString();

            const int searches = service.count("GET", "/api/clients");
            outage.begin();
            // The order route accepts again by now, so a refusal here can come from the search
            // alone.
            const QString refused = finalize();
            EXPECT_EQ(refused, outage.answered ? flow.invalid : flow.unanswered);
            if (!outage.answered) {
                EXPECT_FALSE(refused.startsWith(QStringLiteral("Selecione"))) << refused.toStdString();
            }
            // A stopped service cannot log a request, so the search is looked for just in the two
            // outages where the service is up.
            if (outage.reached) {
                EXPECT_GT(service.count("GET", "/api/clients"), searches) << "the search was asked";
            }
            EXPECT_EQ(service.count("POST", flow.path), failed.size()) << "no order went out";
            kept();

            // Stops the run if the service did not come back. Going on would report a failed
            // finalize where the cause is the restart.
            ASSERT_NO_FATAL_FAILURE(outage.end());
            ASSERT_EQ(finalize(), QStringLiteral("<stored>"));
            const QList<RecordedRequest> sent = service.requestsTo("POST", flow.path);
            // The refused pass added no post, so the log grows by exactly one. That post carries
            // the key of the first attempt, which ties the three passes to one decision.
            ASSERT_EQ(sent.size(), failed.size() + 1) << "one pass, one order";
            EXPECT_EQ(sent.last().header("Idempotency-Key"), key);
            EXPECT_TRUE(flow.sale ? controller.state().sales.isEmpty() : controller.state().purchases.isEmpty());
            // The next combination counts from an empty log; otherwise posts of this run would be
            // mixed into its list of failed attempts.
            service.clearLog();
        }
    }
}

// The client's default payee after a stored purchase: a search the service
// could not answer leaves it unset, and the purchase stays stored.
TEST_F(SalesControllerTest, AFailedLookupOfTheClientsDefaultPayeeLeavesThePurchaseStored) {
    service.on("GET", "/api/clients", FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 500));
    SalesController controller{SalesLocalDataSource()};
    // The supplier is chosen with its id, so the purchase itself needs no search and can be stored
    // although the search route fails. The search that does fail is the one for the client
    // selected next.
    controller.selecionarFornecedorCompraPorId(42, QStringLiteral("Ferro Velho"), QStringLiteral("Padrão"));
    controller.selectClient(QStringLiteral("Metal Sul"));
    controller.addPurchaseLine(QStringLiteral("M1"), 1, 10, 9);
    PurchaseFinalization paid;
    // A payee has to be given, otherwise there would be no default to set and the failing search
    // might not be asked at all.
    paid.pagamentoId = 31;
    const OrderSubmissionResult stored = runTask(controller.finalizePurchase(paid));
    EXPECT_GT(stored.orderNumber, 0);
    EXPECT_GE(service.count("GET", "/api/clients"), 1) << "the client was looked up";
    EXPECT_EQ(service.count("POST", "/api/orders"), 1);
    EXPECT_TRUE(controller.state().purchases.isEmpty());
}

// A partner operation being edited, with one line and its partner.
void editPartnerOrder(SalesController &controller, const QString &number) {
    // Bought at 2.0, 10 units, sold at 3.0: one complete line, so a finalize is not stopped by
    // missing data before it reaches the service.
    controller.addPartnerLine(QStringLiteral("Ferro"), 2, 2.0, 10, 3.0);
    controller.selectPartner(QStringLiteral("João Sócio"));
    // The editing session is set by hand, without loadOrderForEditing, so the controller was given
    // no stored version to put back. A failed rewrite in these tests therefore makes one post per
    // finalize, not two.
    controller.setState(controller.state().copyWith({.editingOrderNumber = number,
                                                     .editingFlow = SaleFlowType::partner}));
}

TEST_F(SalesControllerTest, APartnerEditWhoseDeleteFailsSubmitsNothing) {
    // The delete comes first when a partner order is rewritten. If the post went out although the
    // old order still stood, the operation would exist twice.
    service.on("DELETE", "/api/orders/321", FakeReply::json(QJsonObject{{"error", "bloqueado"}}, 500));
    SalesController controller{SalesLocalDataSource()};
    editPartnerOrder(controller, QStringLiteral("321"));
    try {
        runTask(controller.finalizePartnerTransaction({}, {}));
        FAIL() << "a failed delete must stop the finalize";
    } catch (const SalesSubmissionException &failure) {
        EXPECT_TRUE(failure.message().contains(QStringLiteral("nada foi enviado"))) << failure.message().toStdString();
    }
    // The post route would have accepted the operation through the fallback, so the zero shows
    // that the controller stopped by itself after the failed delete.
    EXPECT_EQ(service.count("POST", "/api/partner-transactions"), 0);
    EXPECT_EQ(controller.state().partnerLines.size(), 1);
    EXPECT_FALSE(controller.finalizationLocked());
}

TEST_F(SalesControllerTest, APartnerEditWhoseSubmissionFailsIsRetriedWithoutASecondDelete) {
    bool failing = true;
    service.on("DELETE", "/api/orders/321", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("POST", "/api/partner-transactions", [&](const RecordedRequest &) {
        return failing ? FakeReply::json(QJsonObject{{"error", "falhou"}}, 500)
                       : FakeReply::json(QJsonObject{{"orderNumber", 321}, {"type", "partner"}});
    });
    // Nor can the order be written or read back under its number.
    service.on("PUT", "/api/orders/321", FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    service.on("GET", "/api/orders/321", FakeReply::json(QJsonObject{{"error", "nao encontrado"}}, 404));
    SalesController controller{SalesLocalDataSource()};
    editPartnerOrder(controller, QStringLiteral("321"));
    try {
        runTask(controller.finalizePartnerTransaction({}, {}));
        FAIL() << "the failed submission must be reported";
    } catch (const SalesSubmissionException &failure) {
        EXPECT_TRUE(failure.message().contains(QStringLiteral("321"))) << failure.message().toStdString();
    }
    EXPECT_EQ(controller.state().partnerLines.size(), 1) << "the lines stay for the retry";
    EXPECT_EQ(controller.state().editingOrderNumber, QStringLiteral("321"));

    failing = false;
    // The first pass already deleted the order, and no stored version was put back. The controller
    // has to remember this and go straight to the post, as a second delete would be aimed at an
    // order that is gone.
    const OrderSubmissionResult saved = runTask(controller.finalizePartnerTransaction({}, {}));
    EXPECT_EQ(saved.orderNumber, 321);
    EXPECT_EQ(service.count("DELETE", "/api/orders/321"), 1);
    const QList<RecordedRequest> posts = service.requestsTo("POST", "/api/partner-transactions");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_TRUE(isUuidV4(posts[0].header("Idempotency-Key")));
    // The lines, the partner and the expenses are the same as before, so the retry is the same
    // decision. The shared key lets the service recognise the operation if the first post was
    // stored despite its error.
    EXPECT_EQ(posts[1].header("Idempotency-Key"), posts[0].header("Idempotency-Key"));
    EXPECT_TRUE(controller.state().partnerLines.isEmpty());
    EXPECT_FALSE(controller.state().editingOrderNumber.has_value());
}

TEST_F(SalesControllerTest, ADoublePressOnAPartnerFinalizeMakesOneOperation) {
    service.on("POST", "/api/partner-transactions", FakeReply::json(QJsonObject{{"orderNumber", 77}}));
    // Holding the post keeps the first finalize suspended, so the second call surely meets one in
    // progress.
    service.hold("/api/partner-transactions");
    SalesController controller{SalesLocalDataSource()};
    controller.addPartnerLine(QStringLiteral("Ferro"), 2, 2.0, 10, 3.0);
    controller.selectPartner(QStringLiteral("João Sócio"));
    std::optional<OrderSubmissionResult> first;
    auto finalize = [](SalesController &c, std::optional<OrderSubmissionResult> &out) -> QCoro::Task<> {
        out = co_await c.finalizePartnerTransaction({}, {});
    };
    auto running = finalize(controller, first);
    EXPECT_THROW(runTask(controller.finalizePartnerTransaction({}, {})), SalesSubmissionException);
    // The exact count is possible because nothing else uses this path, unlike the client search in
    // the purchase test. It also shows that the refused call did not queue a request of its own.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount("/api/partner-transactions") == 1; }));
    service.release("/api/partner-transactions");
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(first->orderNumber, 77);
    EXPECT_EQ(service.count("POST", "/api/partner-transactions"), 1);
}

TEST_F(SalesControllerTest, AnEditedSaleKeepsItsExchangeFlagAndANewSaleSendsTheForms) {
    SalesController controller{SalesLocalDataSource()};
    controller.selectClient(QStringLiteral("Metal Sul"));
    controller.addSaleLine(QStringLiteral("M1"), 1, 2, 10);
    // The exchange flag is part of the editing session. The finalize below passes false, so a true
    // in the request can come from the session alone; taking the form's value would silently turn
    // a stored exchange into a plain sale.
    controller.setState(controller.state().copyWith(
        {.editingOrderNumber = QStringLiteral("900"), .editingFlow = SaleFlowType::sale, .editingIsPermuta = true}));
    const OrderSubmissionResult edited =
        runTask(controller.finalizeSale(std::nullopt, QDateTime::currentDateTime(), std::nullopt, false, std::nullopt));
    // No answer is registered for this PUT, and the fallback names no order number. The 900 in the
    // result therefore has to come from the editing session.
    EXPECT_EQ(edited.orderNumber, 900);
    ASSERT_EQ(service.count("PUT", "/api/orders/900"), 1);
    EXPECT_TRUE(service.lastRequest("PUT", "/api/orders/900").json()["is_permuta"].toBool());
    EXPECT_TRUE(controller.state().sales.isEmpty());

    service.on("POST", "/api/sales", FakeReply::json(QJsonObject{{"orderNumber", 901}, {"type", "sale"}}));
    controller.selectClient(QStringLiteral("Metal Sul"));
    controller.addSaleLine(QStringLiteral("M1"), 1, 2, 10);
    // With the edit finished, the flag given by the form counts again: true is passed here and
    // true has to be sent. A flag left over from the edit could not be told apart here, as both
    // are true.
    runTask(controller.finalizeSale(std::nullopt, QDateTime::currentDateTime(), std::nullopt, true, std::nullopt));
    ASSERT_EQ(service.count("POST", "/api/sales"), 1);
    EXPECT_TRUE(service.lastRequest("POST", "/api/sales").json()["is_permuta"].toBool());
    EXPECT_TRUE(isUuidV4(service.lastRequest("POST", "/api/sales").header("Idempotency-Key")));
}

TEST_F(SalesControllerTest, ASaleLineTheClientRefusesIsNamedWhetherNewOrEdited) {
    SalesController controller{SalesLocalDataSource()};
    const auto refusal = [&controller]() -> QString {
        try {
            runTask(controller.finalizeSale(std::nullopt, QDateTime::currentDateTime(), std::nullopt, false,
                                            std::nullopt));
        } catch (const SalesSubmissionException &error) {
            return error.message();
        }
        return QStringLiteral("<stored>");
    };
    controller.selectClient(QStringLiteral("Metal Sul"));
    controller.addSaleLine(QStringLiteral("M1"), 1, 2, 10);
    // A quantity of 0 is accepted as a line and refused at the finalize. The first line is valid,
    // so a message that names M2 proves that the lines are checked one by one.
    controller.addSaleLine(QStringLiteral("M2"), 2, 0, 10);
    EXPECT_EQ(refusal(), QStringLiteral("Quantidade invalida na venda para M2."));
    controller.setState(
        controller.state().copyWith({.editingOrderNumber = QStringLiteral("900"), .editingFlow = SaleFlowType::sale}));
    // The same fault gets another wording during an edit, because an update goes through its own
    // check. Both have to name the material so the operator can find the line.
    EXPECT_EQ(refusal(), QStringLiteral("Item de venda invalido para atualizacao: M2."));
    EXPECT_EQ(service.count("POST", "/api/sales"), 0);
    EXPECT_EQ(service.count("PUT", "/api/orders/900"), 0);
    EXPECT_EQ(controller.state().sales.size(), 2) << "the lines stay to be mended";
}

TEST_F(SalesControllerTest, PayeeLookupsAskWithTheirLimitsAndAnswerEmptyOnAFailure) {
    service.on("GET", "/api/usuarios-pagamento", FakeReply::json(QJsonObject{{"error", "fora"}}, 500));
    service.on("GET", "/api/usuarios-pagamento/31", FakeReply::json(QJsonObject{{"error", "fora"}}, 500));
    service.on("GET", "/api/pagamentos-dados/lookup", FakeReply::json(QJsonObject{{"error", "fora"}}, 500));
    service.on("GET", "/api/pagamentos-dados/search",
               FakeReply::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"chave_pix", "ana@x.com"}}}}}));
    SalesController controller{SalesLocalDataSource()};

    // The failed lookup gives an empty list and no exception, so a dialog can stay usable. The
    // spaces around the search text have to be gone in the query.
    EXPECT_TRUE(runTask(controller.listUsuariosPagamento(QStringLiteral(" ana "))).isEmpty());
    const QUrlQuery payees = service.lastRequest("GET", "/api/usuarios-pagamento").query;
    EXPECT_EQ(payees.queryItemValue("q"), QStringLiteral("ana"));
    EXPECT_EQ(payees.queryItemValue("limit"), QStringLiteral("60"));
    EXPECT_FALSE(runTask(controller.getUsuarioPagamento(31)).has_value());
    EXPECT_FALSE(runTask(controller.lookupSavedPixByKey(QStringLiteral("ana@x.com"), QStringLiteral("email")))
                     .has_value());
    EXPECT_EQ(service.lastRequest("GET", "/api/pagamentos-dados/lookup").query.queryItemValue("tipo_chave_pix"),
              QStringLiteral("email"));

    const std::optional<QList<QJsonObject>> saved =
        runTask(controller.listSavedPix(QStringLiteral("ana"), QStringLiteral("pix")));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1);
    EXPECT_EQ(saved->at(0)["chave_pix"].toString(), QStringLiteral("ana@x.com"));
    const QUrlQuery search = service.lastRequest("GET", "/api/pagamentos-dados/search").query;
    EXPECT_EQ(search.queryItemValue("limit"), QStringLiteral("300"));
    EXPECT_EQ(search.queryItemValue("tipo_pagamento"), QStringLiteral("pix"));
}

TEST_F(SalesControllerTest, PayeeChangesGiveThePayeeAndPassTheServicesRefusalOn) {
    // The answer wraps the payee in data, next to the id of the new key. The controller has to
    // unwrap it, so that its caller gets a payee record and not the envelope.
    service.on("POST", "/api/usuarios-pagamento/31/pix",
               FakeReply::json(QJsonObject{{"pix_id", 5}, {"data", QJsonObject{{"id", 31}, {"nome_completo", "Ana"}}}},
                               201));
    service.on("POST", "/api/usuarios-pagamento/31/contas",
               FakeReply::json(QJsonObject{{"message", "Conta já cadastrada para este favorecido."}}, 409));
    SalesController controller{SalesLocalDataSource()};

    const std::optional<QJsonObject> payee = runTask(controller.addPixToUsuario(
        QStringLiteral("ana@x.com"), QStringLiteral("email"), false, 31, std::nullopt));
    ASSERT_TRUE(payee.has_value());
    EXPECT_EQ((*payee)["nome_completo"].toString(), QStringLiteral("Ana"));
    EXPECT_FALSE(payee->contains("pix_id")) << "the payee, not the whole answer";

    try {
        // The text of the 409 answer has to arrive unchanged in a UserFacingException. A general
        // message would hide from the operator that the account is already registered.
        runTask(controller.addContaToUsuario(QStringLiteral("0001"), QStringLiteral("341"), QStringLiteral("Itaú"),
                                             QStringLiteral("12345-6"), QStringLiteral("corrente"), 31));
        FAIL() << "the refusal must reach the dialog";
    } catch (const UserFacingException &refused) {
        EXPECT_EQ(refused.message(), QStringLiteral("Conta já cadastrada para este favorecido."));
    }
}

}  // namespace

// Without a session the first request of the load ends it at once, before it
// is sent; whoever owns the controller may drop it right there.
TEST_F(SalesControllerTest, ALoadWhoseFirstRequestEndsTheSessionOutlivesItsController) {
    // Undoes the sign-in done by the fixture, so the first request of the load meets a missing
    // session.
    AuthPreferences::clearSession();
    auto *controller = new SalesController(SalesLocalDataSource());
    // The guarded pointer turns null when the controller is destroyed, whoever deletes it. The raw
    // pointer must not be used after the load has begun, since the controller may be gone by then.
    QPointer<SalesController> alive(controller);
    // Deletes the controller from inside its own request, the hardest moment for the coroutine
    // that is still running. If the hook were called again it would delete a null pointer, which
    // does nothing.
    AppScope::root().get<ServiceClientHooks>().onUnauthorized = [&alive] { delete alive.data(); };
    try {
        runTask(controller->loadInitialData());
    } catch (const std::exception &) {
        // The load failed with its session: what matters is that nothing touched the dropped controller.
    }
    // Proves that the hook ran and the controller really was dropped during the load; otherwise
    // the test would pass without having tried the case.
    EXPECT_TRUE(alive.isNull());
    // Frees the controller if the hook did not run. After a normal run the pointer is null and
    // this has no effect.
    delete alive.data();
}
