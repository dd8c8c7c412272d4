/*
 * Checks that a catalogue copy replaces what earlier copies brought, keeps the rows created
 * offline, and changes nothing when one of its downloads fails. Each test sets up a
 * CatalogueService, runs copy() and looks at the suppliers and materials in the store; the failure
 * test compares SQL dumps of the whole file instead. The last test answers the client paths
 * itself, so that the unknown supplier can be found only after the copy has created it.
 */
#include "offline/offline_catalog_fake.h"
#include "offline/offline_test_support.h"

#include "async_helpers.h"
#include "service_test_fixture.h"

#include "offline/services/offline_catalog_snapshot_service.h"
#include "offline/services/offline_rbac_snapshot_service.h"
#include "offline/storage/offline_database.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class OfflineCatalogSnapshotTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
    }
    OfflineCatalogSnapshotResult copy() {
        OfflineCatalogSnapshotService snapshot{SalesLocalDataSource()};
        return runTask(snapshot.refreshCatalog(UserAccount{.userId = 3, .permissoes = {"nav.operacoes"}}));
    }
    // The command line reads the file from a process of its own, so it sees what was committed and
    // not what an open transaction still holds.
    QString dump() { return sqliteCli(db().currentPath(), QStringLiteral(".dump")); }
};

TEST_F(OfflineCatalogSnapshotTest, ACompleteCopyReplacesImportedRowsAndKeepsLocalPendingOnes) {
    CatalogueService catalogue(service);
    catalogue.clients.append(QJsonObject{{"id", "9"}, {"nome", "Sucata Antiga"}});
    // This first copy brings in client 9 and a third material, so the second copy has something to
    // remove.
    copy();
    const OfflineSupplierRow localSupplier = db().insertLocalSupplier("Fornecedor Novo", std::nullopt, std::nullopt);
    const OfflineMaterialRow localMaterial = db().insertLocalMaterial("Metais", "LC1", "Latão local", "", 1, 2);

    // The service no longer lists client 9, and the materials changed.
    catalogue.clients.removeLast();
    catalogue.materialCount = 2;
    const OfflineCatalogSnapshotResult result = copy();
    EXPECT_EQ(result.materialCount, 2);
    // Clients 7 and 2 are left, and 2 is the unknown supplier, which leaves one.
    EXPECT_EQ(result.supplierCount, 1) << "the unknown supplier is not counted";

    QList<qint64> supplierIds;
    for (const OfflineSupplierRow &s : db().listSuppliers()) {
        supplierIds << s.id;
    }
    std::sort(supplierIds.begin(), supplierIds.end());
    // Rows created offline have negative ids, so the local one sorts first. Client 9 is gone.
    EXPECT_EQ(supplierIds, (QList<qint64>{localSupplier.id, 2, 7}));
    const auto unknown = db().findUnknownSupplier();
    ASSERT_TRUE(unknown);
    // The store holds the fixed spelling, not the padded capitals that the service sent.
    EXPECT_EQ(unknown->name, QStringLiteral("Não identificado"));
    EXPECT_FALSE(unknown->isSelectable);

    QList<qint64> materialIds;
    for (const OfflineMaterialRow &m : db().listMaterials()) {
        materialIds << m.materialId;
        if (m.materialId > 0) {
            // An imported row uses the service's id as its own. The local material has a negative
            // id and is not checked here.
            EXPECT_EQ(m.serverId, m.materialId);
            EXPECT_EQ(m.origin, QStringLiteral("imported"));
        }
    }
    std::sort(materialIds.begin(), materialIds.end());
    EXPECT_EQ(materialIds, (QList<qint64>{localMaterial.materialId, 1, 2}));
    EXPECT_TRUE(db().hasCatalog());
    // The same copy also leaves a snapshot that OfflineRbacSnapshotService can read.
    EXPECT_TRUE(OfflineRbacSnapshotService::read().has_value());
}

TEST_F(OfflineCatalogSnapshotTest, ADownloadAnswering500LeavesTheStoreUnchanged) {
    CatalogueService catalogue(service);
    copy();
    // A local row in the store lets the dump also show whether a failed copy drops rows created
    // offline.
    db().insertLocalMaterial("Metais", "LC1", "Latão local", "kg", 1, 2);
    for (const QString &path : {CatalogueService::kMaterials, CatalogueService::kClients, CatalogueService::kTables,
                                CatalogueService::kAssignments}) {
        SCOPED_TRACE(path.toStdString());
        const QString before = dump();
        ASSERT_FALSE(before.isEmpty());
        catalogue.failing = {path};
        // The store holds three materials, so five would show in the dump if they were written
        // before the failing download was noticed.
        catalogue.materialCount = 5;
        EXPECT_ANY_THROW(copy());
        EXPECT_EQ(dump(), before);
        catalogue.failing.clear();
    }
}

TEST_F(OfflineCatalogSnapshotTest, WithoutTheUnknownSupplierItIsLookedUpAndCreatedOnce) {
    CatalogueService catalogue(service);
    catalogue.clients = {QJsonObject{{"id", "7"}, {"nome", "Ferro Velho Silva"}}};
    // Shared by reference between the two handlers below: the upsert sets it and the search reads
    // it.
    bool created = false;
    // The search for the unknown supplier finds it only once it was created.
    service.on("GET", CatalogueService::kClients, [&](const RecordedRequest &r) {
        QJsonArray list{QJsonObject{{"id", "7"}, {"nome", "Ferro Velho Silva"}}};
        // The plain list stays without the unknown supplier even after the upsert, so only a
        // request with q can find it.
        if (created && r.query.hasQueryItem("q")) {
            list = QJsonArray{QJsonObject{{"id", "31"}, {"nome", "Não identificado"}}};
        }
        return FakeReply::json(list);
    });
    service.on("POST", CatalogueService::kClients + "/upsert", [&](const RecordedRequest &r) {
        created = true;
        EXPECT_EQ(r.json().toObject().value("tipo").toString(), "sistema");
        return FakeReply::json(QJsonObject{{"id", 31}}, 201);
    });
    copy();
    EXPECT_EQ(service.count("POST", CatalogueService::kClients + "/upsert"), 1);
    const auto unknown = db().findUnknownSupplier();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->id, 31);
}

}  // namespace
}  // namespace qv::test
