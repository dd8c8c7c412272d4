// The unfinished purchase saved while its material and supplier, made on this
// computer, were uploaded: the draft follows them to the service's ids, and
// the order it is finalized into goes out with those ids.
#include "async_helpers.h"
#include "offline/offline_test_support.h"
#include "service_test_fixture.h"

#include "offline/services/offline_catalog_entity_service.h"
#include "offline/services/offline_orders_sync_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/controller/offline_purchase_draft_store.h"
#include "presentation/features/offline/controller/offline_purchase_storing.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Fixture whose fake service remembers what it is sent: the two create handlers append to the
// arrays that the two list handlers serve. A list fetched after an upload therefore contains the
// uploaded record under its service id.
class OfflineDraftAfterUploadTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1007"), QStringLiteral("key-9"));
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"data", QJsonArray{}}}); });
        service.on("GET", "/api/materials", [this](const RecordedRequest &) { return FakeReply::json(materials); });
        // The reply says only that the create succeeded and carries no id. The id 801 can reach
        // the program only through a later GET of the materials, which is why the handler appends
        // to the list before it answers. The supplier's upsert works the same way with 501.
        service.on("POST", "/api/materials/create", [this](const RecordedRequest &r) {
            const QJsonObject body = r.json().toObject();
            // The argument of toString() is the fallback for a missing key, so a body with either
            // the Portuguese or the English field names is accepted.
            materials.append(QJsonObject{{"id", "801"},
                                         {"code", body.value("codigo").toString(body.value("code").toString())},
                                         {"name", body.value("nome").toString(body.value("name").toString())}});
            return FakeReply::json(QJsonObject{{"ok", true}}, 201);
        });
        service.on("GET", "/api/clients", [this](const RecordedRequest &) { return FakeReply::json(clients); });
        service.on("POST", "/api/clients/upsert", [this](const RecordedRequest &r) {
            clients.append(QJsonObject{{"id", "501"}, {"nome", r.json()["nome"]}, {"cpf_cnpj", r.json()["cpf_cnpj"]}});
            return FakeReply::json(QJsonObject{{"ok", true}}, 201);
        });
        service.on("POST", "/api/orders", FakeReply::json(QJsonObject{{"orderNumber", 9100}, {"type", "purchase"}}));
    }
    QJsonArray materials;
    QJsonArray clients;
};

TEST_F(OfflineDraftAfterUploadTest, TheDraftNamesTheServiceIdsAndItsOrderIsSentWithThem) {
    OfflineCatalogReplacement catalogue;
    OfflineSupplierRow unknown;
    unknown.id = 2;
    unknown.name = QStringLiteral("Não identificado");
    catalogue.suppliers = {unknown};
    // The catalogue is replaced before the local material and supplier are inserted, so the
    // replacement has no local rows to deal with.
    db().replaceCatalog(catalogue);
    const OfflineMaterialRow material = db().insertLocalMaterial("Metais", "CB-01", "Cobre misto", "KG", 12.5, 20);
    const OfflineSupplierRow supplier = db().insertLocalSupplier("Sucataria Boa Vista", std::nullopt, "12345678000195");
    OfflinePurchaseDraftStore drafts(db());
    PurchaseLine line;
    line.material = material.name;
    line.materialId = material.materialId;
    line.quantity = 250;
    line.unitPrice = 12.5;
    // The draft has to be stored before the uploads: at this point it holds the ids given on this
    // computer, and the pushes below are what must change them.
    drafts.persist(OfflinePurchaseDraft{.lines = {line}, .supplierId = supplier.id});

    OfflineCatalogEntityService entities;
    ASSERT_EQ(runTask(entities.pushSupplierToServer(supplier)), 501);
    ASSERT_EQ(runTask(entities.pushMaterialToServer(material)), 801);

    // Reads the raw stored JSON before restore() runs, which proves that the uploads themselves
    // rewrote the draft. The supplier id sits at the top level, while the material id sits inside
    // the line.
    const QJsonObject stored = QJsonDocument::fromJson(db().getMeta("purchase_draft_json")->toUtf8()).object();
    EXPECT_EQ(stored.value("supplierId").toInteger(), 501);
    EXPECT_EQ(stored.value("lines").toArray().at(0).toObject().value("material_id").toInteger(), 801);

    // The next reload restores it, and the finalize stores its order.
    const auto restored = drafts.restore(db().listSelectableSuppliers(), db().findUnknownSupplier(),
                                         [](qint64) { return std::optional<OfflinePagamentoRecord>(); });
    // The payee lookup passed above finds nobody, which does not matter here because the draft was
    // saved without a payee.
    ASSERT_TRUE(restored);
    ASSERT_TRUE(restored->supplier) << "the supplier is found under its new id";
    ASSERT_EQ(restored->lines.size(), 1);
    // The order is built from the restored lines and supplier, not from the local variables above,
    // so the ids in the request further down have passed through the draft.
    const OfflineOrderFinalizeResult order = storeOfflinePurchase(
        {.lines = restored->lines, .supplier = *restored->supplier, .materials = db().listMaterials(),
         .timestamp = QDateTime::currentDateTime()},
        std::nullopt);
    ASSERT_TRUE(order.stored);

    OfflineOrdersSyncService sync;
    const OfflineSyncProgress sent = runTask(sync.syncOne(order.uuid));
    ASSERT_TRUE(sent.success) << sent.message.value_or(QString()).toStdString();
    const QList<RecordedRequest> posts = service.requestsTo("POST", "/api/orders");
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject body = posts[0].json().toObject();
    // The draft's supplierId travels as client_id in the order's body.
    EXPECT_EQ(body.value("client_id").toInteger(), 501);
    EXPECT_EQ(body.value("items").toArray().at(0).toObject().value("material_id").toInteger(), 801);
}

}  // namespace
