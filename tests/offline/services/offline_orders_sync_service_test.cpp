/*
 * Checks that uploading orders stored offline leaves each of them on the service once, even after
 * a lost answer, two uploads at the same time or a killed uploader. The order's uuid is its
 * identity throughout: it goes out as the Idempotency-Key header and in the body, and
 * OrdersService uses the key to tell a repeat from a new order. Further tests cover what must be
 * settled before an order is posted: suppliers and materials known only offline, and payees. The
 * tests compare syncOne's result, the stored row and the recorded requests.
 */
#include "offline/offline_test_support.h"

#include "async_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "offline/services/offline_orders_sync_service.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "utils/preferences/auth_preferences.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace qv::test {
namespace {

// A service that stores each order once per idempotency key, like the real one.
class OrdersService {
public:
    explicit OrdersService(FakeService &service) : m_service(service) {
        service.on("POST", "/api/orders", [this](const RecordedRequest &r) {
            const QByteArray key = r.header("Idempotency-Key");
            if (!m_numbers.contains(key)) {
                // The size is taken before the insert, so the first order gets 1000 and the second
                // 1001. A repeated key keeps the number it has.
                m_numbers.insert(key, 1000 + m_numbers.size());
                // Appended only for a new key, so an order sent again under another key would show
                // up here twice.
                m_uuids.append(r.json().toObject().value("offline_uuid").toString());
            }
            FakeReply reply = FakeReply::json(QJsonObject{{"orderNumber", m_numbers.value(key)}, {"type", "purchase"}});
            // The order is already stored at this point, so the client loses the answer but not
            // the order.
            if (m_dropNext > 0) {
                --m_dropNext;
                reply.dropConnection = true;
            }
            return reply;
        });
    }
    // Counts requests, not orders, so repeated attempts for one order use it up too. Zero lets
    // answers through again.
    void dropNextAnswers(int n) { m_dropNext = n; }
    const QStringList &storedUuids() const { return m_uuids; }
    // Gives 0 for a key that was never stored, which cannot be mistaken for an order number, as
    // those start at 1000.
    qint64 numberFor(const QByteArray &key) const { return m_numbers.value(key); }

private:
    FakeService &m_service;
    QMap<QByteArray, qint64> m_numbers;
    QStringList m_uuids;
    int m_dropNext = 0;
};

class OfflineOrdersSyncTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Requests without a handler of their own get a plain ok, so a test registers only the
        // paths it is about.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });
        saveTestSession("tok-1", "1007", "key-9");
    }
};

TEST_F(OfflineOrdersSyncTest, AStoredOrderWithALostAnswerIsSentAgainWithItsIdentityAndStoredOnce) {
    OrdersService orders(service);
    const OfflineOrderInsertResult stored = storeOfflineOrder();
    // Stored on the service, but no answer comes back to this attempt.
    orders.dropNextAnswers(1000);
    // One syncOne may post more than once before it gives up, which is why the number of dropped
    // answers is set so high and the posts are later checked as at least two.
    OfflineOrdersSyncService sync;
    const OfflineSyncProgress first = runTask(sync.syncOne(stored.uuid));
    EXPECT_FALSE(first.success);
    EXPECT_EQ(db().getOrder(stored.uuid)->status, OfflineOrderSyncStatus::failed);

    orders.dropNextAnswers(0);
    const OfflineSyncProgress retry = runTask(sync.syncOne(stored.uuid));
    ASSERT_TRUE(retry.success) << retry.message.value_or("").toStdString();
    const auto posts = service.requestsTo("POST", "/api/orders");
    ASSERT_GE(posts.size(), 2);
    for (const RecordedRequest &post : posts) {
        EXPECT_EQ(post.header("Idempotency-Key"), stored.uuid.toLatin1());
        EXPECT_EQ(post.json().toObject().value("offline_uuid").toString(), stored.uuid);
        EXPECT_EQ(post.json().toObject().value("requestId").toString(), "offline-" + stored.uuid);
        EXPECT_EQ(post.json().toObject().value("offline_origin").toBool(), true);
    }
    EXPECT_EQ(orders.storedUuids(), QStringList{stored.uuid});
    const auto row = db().getOrder(stored.uuid);
    EXPECT_EQ(row->status, OfflineOrderSyncStatus::synced);
    EXPECT_EQ(row->serverOrderNumber, orders.numberFor(stored.uuid.toLatin1()));

    const OfflineSyncProgress again = runTask(sync.syncOne(stored.uuid));
    EXPECT_TRUE(again.success);
    EXPECT_EQ(service.count("POST", "/api/orders"), posts.size()) << "a synced order is not sent again";
}

TEST_F(OfflineOrdersSyncTest, TwoUploadsOfOneOrderStartedTogetherMakeOnePost) {
    OrdersService orders(service);
    const OfflineOrderInsertResult stored = storeOfflineOrder();
    service.hold("/api/orders");
    OfflineOrdersSyncService sync;
    std::optional<OfflineSyncProgress> a, b;
    // The uuid is taken by value, so the coroutine has its own copy across the co_await. The
    // service and the result are references and have to outlive the task.
    auto run = [](OfflineOrdersSyncService &s, QString uuid, std::optional<OfflineSyncProgress> &out) -> QCoro::Task<> {
        out = co_await s.syncOne(uuid);
    };
    // A QCoro task starts running at the call, so both uploads are under way before the event loop
    // turns.
    auto first = run(sync, stored.uuid, a);
    auto second = run(sync, stored.uuid, b);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount("/api/orders") == 1; }));
    // Time for a second post to arrive, if one were sent.
    pumpEvents(std::chrono::milliseconds(100));
    service.release("/api/orders");
    ASSERT_TRUE(waitUntil([&] { return a && b; }));
    EXPECT_TRUE(a->success && b->success);
    EXPECT_EQ(service.count("POST", "/api/orders"), 1);
}

TEST_F(OfflineOrdersSyncTest, ValidationFailuresAreStoredAndNothingIsSent) {
    // Supplier -2 is a local id, as is material -1 below. The service knows neither, so such an
    // order has to be stopped before it is posted.
    const OfflineOrderInsertResult localSupplier = storeOfflineOrder(-2, 12);
    const QJsonObject twoLocal = [] {
        QJsonObject p = offlineOrderPayload(45, -1);
        QJsonArray items = p.value("items").toArray();
        // A second item with the same local material shows that validation goes through all items
        // and does not stop at the first.
        items.append(items.at(0));
        p.insert("items", items);
        return p;
    }();
    const OfflineOrderInsertResult localMaterials = db().insertOrder(twoLocal, 45, "Ferro Velho Silva", 50);
    OfflineOrdersSyncService sync;
    const OfflineSyncProgress supplier = runTask(sync.syncOne(localSupplier.uuid));
    EXPECT_EQ(supplier.message, "Fornecedor ainda é cadastro offline. Sincronize o fornecedor antes de enviar o pedido.");
    const OfflineSyncProgress materials = runTask(sync.syncOne(localMaterials.uuid));
    const QString item = "Item com material offline pendente. Sincronize o material antes de enviar o pedido.";
    // One sentence for each of the two items, joined by a blank, both in the result and in the
    // stored row.
    EXPECT_EQ(materials.message, item + " " + item);
    EXPECT_EQ(materials.errorInfo->kind, OfflineSyncErrorKind::validation);
    EXPECT_EQ(db().getOrder(localMaterials.uuid)->lastError, item + " " + item);
    EXPECT_EQ(service.count("POST", "/api/orders"), 0);
}

// A killed uploader leaves rows being sent; the next run marks them failed and
// sends them again under the same identity.
TEST_F(OfflineOrdersSyncTest, AnUploaderKilledMidRunLeavesEveryOrderStoredOnceAfterTheRetry) {
    OrdersService orders(service);
    QStringList uuids;
    for (int i = 0; i < 8; ++i) {
        uuids << storeOfflineOrder().uuid;
    }
    // The child works on the same store, so this process lets go of it first.
    db().close();
    service.on("POST", "/api/orders/*", FakeReply::json(QJsonObject{{"ok", true}}));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildModeVar, "upload");
    // The child gets this process's home folder and the fake service's address, so it uploads the
    // orders stored above to the service that counts them.
    env.insert(kChildHomeVar, qEnvironmentVariable("HOME"));
    env.insert(kChildServiceVar, service.baseUrl());
    child.setProcessEnvironment(env);
    service.hold("/api/orders");
    // The test program starts itself again with a single test selected. The DISABLED_ prefix keeps
    // that test out of ordinary runs, so the second flag is needed to run it here.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OfflineStoreChild.DISABLED_Run", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted());
    // Three orders get through; the fourth is held while the child is killed.
    for (int sent = 0; sent < 3; ++sent) {
        // Waiting for a held post before releasing one makes sure that each round lets a real
        // order through.
        ASSERT_TRUE(waitUntil([&] { return service.heldCount("/api/orders") == 1; }, std::chrono::seconds(30)));
        service.releaseOne("/api/orders");
    }
    // The fourth post has reached the service but has no answer. SIGKILL cannot be caught, so the
    // child gets no chance to tidy up its row.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount("/api/orders") == 1; }, std::chrono::seconds(30)));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    // The child must be gone before this process opens the store again.
    child.waitForFinished();
    // The service may still deal with the fourth post although its sender is dead. The retry then
    // has to come under the same key, or the order would be stored twice.
    service.release("/api/orders");
    pumpEvents(std::chrono::milliseconds(200));

    restartState();
    saveTestSession("tok-1", "1007", "key-9");
    // Once the state has been restarted, the row the child left as syncing reads as failed, so it
    // is offered for sending again instead of staying stuck.
    const auto interrupted = db().listOrders(OfflineOrderSyncStatus::failed);
    ASSERT_GE(interrupted.size(), 1);
    EXPECT_EQ(interrupted.first().lastError, "Envio interrompido. Envie de novo.");
    EXPECT_TRUE(db().listOrders(OfflineOrderSyncStatus::syncing).isEmpty());

    OfflineOrdersSyncService sync;
    // Takes in the interrupted order as well as those the child never got to.
    for (const OfflineOrderRow &row : sync.listAwaitingSync()) {
        EXPECT_TRUE(runTask(sync.syncOne(row.uuid)).success);
    }
    // Only the content matters, not the order of arrival, so both lists are sorted. A duplicate
    // would make this one longer than eight.
    QStringList stored = orders.storedUuids();
    std::sort(stored.begin(), stored.end());
    std::sort(uuids.begin(), uuids.end());
    EXPECT_EQ(stored, uuids) << "each order is on the service once";
    for (const OfflineOrderRow &row : db().listOrders()) {
        EXPECT_EQ(row.status, OfflineOrderSyncStatus::synced);
        EXPECT_EQ(row.serverOrderNumber, orders.numberFor(row.uuid.toLatin1()));
    }
    // The posts of the killed child and of this process went to the same service, so both are
    // checked here.
    for (const RecordedRequest &post : service.requestsTo("POST", "/api/orders")) {
        const QJsonObject body = post.json().toObject();
        EXPECT_EQ(post.header("Idempotency-Key"), body.value("offline_uuid").toString().toLatin1());
        EXPECT_EQ(body.value("requestId").toString(), "offline-" + body.value("offline_uuid").toString());
    }
}

// --- payees uploaded before their order ---

QJsonObject payeeAnswer(qint64 id) {
    return QJsonObject{{"data", QJsonObject{{"id", id}, {"nome_completo", "MARIA SOUZA"}}}};
}

// Creating a payee takes two requests, first the person and then the pix key. The test lets the
// first succeed and the second fail, which leaves a half-finished payee on the service.
TEST_F(OfflineOrdersSyncTest, APayeeCreatedBeforeAFailedKeyAddIsNeverCreatedTwice) {
    OrdersService orders(service);
    service.on("GET", "/api/usuarios-pagamento", FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    service.on("POST", "/api/usuarios-pagamento", FakeReply::json(payeeAnswer(55), 201));
    int keyAttempts = 0;
    service.on("POST", "/api/usuarios-pagamento/55/pix", [&](const RecordedRequest &) {
        // The counter is 1 at the first call, which answers 500; from the second call on the key
        // is accepted.
        return ++keyAttempts == 1 ? FakeReply::json(QJsonObject{{"error", "falhou"}}, 500)
                                  : FakeReply::json(payeeAnswer(55), 201);
    });
    OfflinePagamentoService payees;
    const OfflinePagamentoRecord local = payees.createLocal(
        {.nome = "Maria Souza", .documento = "529.982.247-25", .kind = OfflinePaymentKind::pix,
         .chavePix = "maria@example.com", .tipoChavePix = "E-mail"});
    QJsonObject payload = offlineOrderPayload(45, 12);
    // The order names its payee twice, here and inside payment, and both places have to change
    // from the local id to 55.
    payload.insert("pagamento_id", local.id);
    payload.insert("payment", local.toPayloadMap());
    const OfflineOrderInsertResult stored = db().insertOrder(payload, 45, "Ferro Velho Silva", 25);

    OfflineOrdersSyncService sync;
    const OfflineSyncProgress first = runTask(sync.syncOne(stored.uuid));
    EXPECT_FALSE(first.success);
    EXPECT_EQ(service.count("POST", "/api/orders"), 0) << "no order goes out before its payee is complete";
    // The id is written into the stored order although the attempt failed. The payee search keeps
    // answering with an empty list, so the retry can know of 55 only from the store.
    const QJsonObject rewritten = *db().getOrder(stored.uuid)->decodedPayload();
    EXPECT_EQ(rewritten.value("pagamento_id").toInteger(), 55) << "the service id is kept at once";
    EXPECT_EQ(rewritten.value("payment").toObject().value("id").toInteger(), 55);

    const OfflineSyncProgress retry = runTask(sync.syncOne(stored.uuid));
    ASSERT_TRUE(retry.success) << retry.message.value_or("").toStdString();
    // The retry repeats only the step that failed: one create, but two attempts at the key.
    EXPECT_EQ(service.count("POST", "/api/usuarios-pagamento"), 1);
    EXPECT_EQ(keyAttempts, 2);
    EXPECT_EQ(service.lastRequest("POST", "/api/orders").json().toObject().value("pagamento_id").toInteger(), 55);
    // The payee's row has moved from its local id to 55 and is no longer pending.
    EXPECT_FALSE(db().getPagamento(55)->pendingSync);
    EXPECT_FALSE(db().getPagamento(local.id));
}

TEST_F(OfflineOrdersSyncTest, APayeeFoundOnlyByNameIsNeverSentAsTheOrdersPayee) {
    OrdersService orders(service);
    service.on("GET", "/api/usuarios-pagamento",
               FakeReply::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 77}, {"nome_completo", "MARIA SOUZA"}}}}}));
    service.on("GET", "/api/pagamentos-dados/lookup", FakeReply::empty(404));
    OfflinePagamentoService payees;
    // No documento is given, unlike in the test above, so the name is all that can point to person
    // 77.
    const OfflinePagamentoRecord local = payees.createLocal(
        {.nome = "Maria Souza", .kind = OfflinePaymentKind::pix, .chavePix = "maria@example.com", .tipoChavePix = "E-mail"});
    QJsonObject payload = offlineOrderPayload(45, 12);
    payload.insert("payment", local.toPayloadMap());
    const OfflineOrderInsertResult stored = db().insertOrder(payload, 45, "Ferro Velho Silva", 25);
    OfflineOrdersSyncService sync;
    const OfflineSyncProgress progress = runTask(sync.syncOne(stored.uuid));
    EXPECT_FALSE(progress.success);
    // A match by name alone is only a proposal: the error carries 77 for the user to confirm, and
    // neither the order nor a new payee is sent.
    EXPECT_EQ(progress.errorInfo->kind, OfflineSyncErrorKind::paymentDocumentMissing);
    EXPECT_EQ(progress.errorInfo->existingUsuarioId, 77);
    ASSERT_EQ(progress.errorInfo->similar.size(), 1);
    EXPECT_EQ(service.count("POST", "/api/orders"), 0);
    EXPECT_EQ(service.count("POST", "/api/usuarios-pagamento"), 0);

    // The user's choice links it.
    const OfflineSyncProgress chosen = runTask(sync.syncOne(stored.uuid, {.pagamentoId = 77}));
    // The service's answers are the same as before; the id passed in the options is what settles
    // the payee.
    ASSERT_TRUE(chosen.success);
    EXPECT_EQ(service.lastRequest("POST", "/api/orders").json().toObject().value("pagamento_id").toInteger(), 77);
}

}  // namespace
}  // namespace qv::test
