/*
 * Checks what happens when a material created offline is uploaded: it is linked to an entry of the
 * service's catalogue, created there, or refused with candidates for the user to choose from. The
 * fixture's two handlers share the online list and the created flag, so material 140 is listed
 * only after a create. The tests judge by the returned id, the number of create requests and the
 * state of the local row.
 */
#include "offline/offline_test_support.h"

#include "async_helpers.h"
#include "service_test_fixture.h"

#include "offline/models/offline_sync_error.h"
#include "offline/services/offline_catalog_entity_service.h"
#include "offline/storage/offline_database.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class OfflineCatalogEntityTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1007", "key-9");
        // The service's catalogue: the created material once it was created.
        service.on("GET", "/api/materials", [this](const RecordedRequest &) {
            QJsonArray list = online;
            if (created) {
                list.append(QJsonObject{{"id", "140"}, {"code", "LC1"}, {"name", "Latão local"}});
            }
            return FakeReply::json(list);
        });
        service.on("POST", "/api/materials/create", [this](const RecordedRequest &) {
            created = true;
            // The answer carries no id, so the uploader can learn of 140 only by reading the list
            // again.
            return FakeReply::json(QJsonObject{{"ok", true}}, 201);
        });
    }
    QJsonArray online;
    bool created = false;
};

TEST_F(OfflineCatalogEntityTest, TwoUploadsOfOneLocalMaterialStartedTogetherMakeOneCreate) {
    const OfflineMaterialRow local = db().insertLocalMaterial("Metais", "LC1", "Latão local", "", 1, 2);
    // Keeps the first create unanswered, so the second upload runs while the first is still under
    // way.
    service.hold("/api/materials/create");
    OfflineCatalogEntityService entities;
    auto first = entities.pushMaterialToServer(local);
    auto second = entities.pushMaterialToServer(local);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount("/api/materials/create") == 1; }));
    // Gives a second create time to arrive; the wait above ends as soon as the first one is there.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(service.heldCount("/api/materials/create"), 1) << "the second upload waits for the first";
    const QByteArray key = service.held("/api/materials/create").first().header("Idempotency-Key");
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(QString::fromLatin1(key), db().materialSyncKey(local.materialId)) << "the key stored with the record";
    service.release("/api/materials/create");

    EXPECT_EQ(runTask(std::move(first)), 140);
    EXPECT_EQ(runTask(std::move(second)), 140);
    EXPECT_EQ(service.count("POST", "/api/materials/create"), 1);
    // The row has moved from its local id to 140, so the old id finds nothing and no second row is
    // left behind.
    EXPECT_FALSE(db().getMaterial(local.materialId));
    const auto rekeyed = db().getMaterial(140);
    ASSERT_TRUE(rekeyed);
    EXPECT_FALSE(rekeyed->pendingSync);
}

TEST_F(OfflineCatalogEntityTest, MatchingAndItsEdgeRows) {
    struct Case {
        const char *name;
        QJsonArray online;
        std::optional<qint64> links;  // the id it links to without creating; none: it fails or creates
        // When set, the upload throws this kind and creates nothing. With both this and links
        // empty, it creates material 140.
        std::optional<OfflineSyncErrorKind> failure;
    };
    // A row links without asking when code and name both match, and blanks and case in the code do
    // not count: " lc1 " equals LC1 and gives 57. If only one of the two matches, the upload stops
    // with paymentSuspectDuplicate. The row with id "abc" matches in both but is passed over, so
    // 140 is created.
    const QList<Case> cases = {
        {"a code in another case with blanks and the same name",
         {QJsonObject{{"id", "57"}, {"code", " lc1 "}, {"name", "Latão local"}}}, 57, std::nullopt},
        {"an id that is not a number is never linked",
         {QJsonObject{{"id", "abc"}, {"code", "LC1"}, {"name", "Latão local"}}}, std::nullopt, std::nullopt},
        {"a similar name asks the user", {QJsonObject{{"id", "58"}, {"code", "X9"}, {"name", "Latão local"}}},
         std::nullopt, OfflineSyncErrorKind::paymentSuspectDuplicate},
        {"a code match whose name differs only asks",
         {QJsonObject{{"id", "59"}, {"code", "LC1"}, {"name", "Ferro fundido"}}}, std::nullopt,
         OfflineSyncErrorKind::paymentSuspectDuplicate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        online = c.online;
        // The "abc" case leaves this set. Without the reset, the list of the next case would also
        // offer 140 with the same code and name, and the upload could link to it.
        created = false;
        const OfflineMaterialRow local = db().insertLocalMaterial("Metais", "LC1", "Latão local", "", 1, 2);
        // The service counts requests over all cases, so each case compares with its own starting
        // count.
        const int createsBefore = service.count("POST", "/api/materials/create");
        OfflineCatalogEntityService entities;
        try {
            const qint64 id = runTask(entities.pushMaterialToServer(local));
            // Reached only if nothing was thrown, so a case that expects a failure cannot pass by
            // succeeding.
            EXPECT_FALSE(c.failure.has_value());
            if (c.links) {
                EXPECT_EQ(id, *c.links);
                EXPECT_EQ(service.count("POST", "/api/materials/create"), createsBefore);
            } else {
                EXPECT_EQ(id, 140);
                EXPECT_EQ(service.count("POST", "/api/materials/create"), createsBefore + 1);
            }
        } catch (const OfflineCatalogEntitySyncException &e) {
            ASSERT_TRUE(c.failure.has_value()) << e.message().toStdString();
            EXPECT_EQ(e.kind, *c.failure);
            EXPECT_FALSE(e.candidates.isEmpty());
            EXPECT_EQ(service.count("POST", "/api/materials/create"), createsBefore);
            // A refused upload leaves the row under its local id and still pending.
            EXPECT_TRUE(db().getMaterial(local.materialId)->pendingSync);
        }
    }
}

}  // namespace
}  // namespace qv::test
