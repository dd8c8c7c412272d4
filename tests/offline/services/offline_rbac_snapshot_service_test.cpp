/*
 * Checks that the permissions kept for offline use come back as they were saved. Saving writes a
 * JSON snapshot into the offline database's meta table, and applying reads it and fills the
 * permission service. That service is one object shared by the whole program, so the tests clear
 * it before applying a snapshot; otherwise the state of an earlier case could make a check pass.
 */
#include "offline/offline_test_support.h"

#include "service_test_fixture.h"

#include "offline/services/offline_rbac_snapshot_service.h"
#include "utils/access/permission_service.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class OfflineRbacSnapshotTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Needed before db() is used, because the client code selects the file that holds the
        // snapshot.
        saveTestSession("tok-1", "1007", "key-9");
    }
};

TEST_F(OfflineRbacSnapshotTest, AStoredSnapshotGrantsWhatItSaysAndNothingElse) {
    struct Case {
        const char *name;
        QString stored;
        bool fullAccess;
        QStringList granted;
    };
    // Codes are trimmed and blank ones dropped, the number 12 becomes the text "12" and null is
    // skipped. Full access comes from a JSON true in isMaster alone: neither the text "true" nor a
    // privilegio of "master" gives it.
    const QList<Case> cases = {
        {"codes with blanks", R"({"permissoes":[" nav.operacoes ","caixa.abrir ",""],"isMaster":false})", false,
         {"nav.operacoes", "caixa.abrir"}},
        {"an empty list grants nothing", R"({"permissoes":[],"isMaster":false,"privilegio":"master"})", false, {}},
        {"a number and a null", R"({"permissoes":[12,null],"isMaster":false})", false, {"12"}},
        {"the text true is not full access", R"({"permissoes":["nav.operacoes"],"isMaster":"true"})", false,
         {"nav.operacoes"}},
        {"full access", R"({"permissoes":[],"isMaster":true})", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permissionServiceProvider().clear();
        db().setMeta(OfflineRbacSnapshotService::kMetaKey, c.stored);
        OfflineRbacSnapshotService::applyToPermissionService();
        PermissionService &permissions = permissionServiceProvider();
        EXPECT_TRUE(permissions.loaded());
        EXPECT_EQ(permissions.fullAccess(), c.fullAccess);
        if (c.fullAccess) {
            // The snapshot lists no code at all, so a yes here can only come from full access.
            EXPECT_TRUE(permissions.has(QStringLiteral("caixa.abrir")));
        } else {
            EXPECT_EQ(permissions.grantedCodes(), c.granted);
            EXPECT_FALSE(permissions.has(QStringLiteral("usuarios.gerenciar")));
        }
    }
}

TEST_F(OfflineRbacSnapshotTest, AMissingOrUnreadableSnapshotLeavesThePermissionsAlone) {
    for (const QString &stored : {QString(), QStringLiteral("   "), QStringLiteral("{quebrado"), QStringLiteral("[1,2]")}) {
        SCOPED_TRACE(stored.toStdString());
        permissionServiceProvider().clear();
        // The null string stands for a key that does not exist. The blank text is not null and is
        // really stored, so both situations are covered.
        if (stored.isNull()) {
            db().removeMeta(OfflineRbacSnapshotService::kMetaKey);
        } else {
            db().setMeta(OfflineRbacSnapshotService::kMetaKey, stored);
        }
        EXPECT_FALSE(OfflineRbacSnapshotService::read().has_value());
        OfflineRbacSnapshotService::applyToPermissionService();
        // The service must stay not loaded. An empty but loaded set would look like a user without
        // permissions.
        EXPECT_FALSE(permissionServiceProvider().loaded());
    }
}

TEST_F(OfflineRbacSnapshotTest, SavingTakesTheLoadedSetAndRoundTrips) {
    permissionServiceProvider().setFromLogin(false, {"nav.operacoes", "caixa.abrir"}, true, QStringLiteral("user"));
    // The set already loaded wins over the account's own list, so "outra" does not come back
    // below; userId and privilegio are taken from the account.
    OfflineRbacSnapshotService::save(UserAccount{.userId = 3, .privilegio = "gerente", .permissoes = {"outra"}});
    const QJsonObject snapshot = *OfflineRbacSnapshotService::read();
    EXPECT_EQ(snapshot.value("userId").toInteger(), 3);
    EXPECT_EQ(snapshot.value("privilegio").toString(), "gerente");
    // Fails for a missing key too, which toBool() would not tell apart from false.
    EXPECT_EQ(snapshot.value("isMaster"), QJsonValue(false));
    EXPECT_TRUE(snapshot.contains("timestamp"));

    permissionServiceProvider().clear();
    OfflineRbacSnapshotService::applyToPermissionService();
    EXPECT_EQ(permissionServiceProvider().grantedCodes(), (QStringList{"nav.operacoes", "caixa.abrir"}));

    // Without a set loaded, the user's own list; a master user has full access.
    permissionServiceProvider().clear();
    OfflineRbacSnapshotService::save(UserAccount{.userId = 4, .permissoes = {"nav.operacoes"}, .isMaster = true});
    OfflineRbacSnapshotService::applyToPermissionService();
    EXPECT_TRUE(permissionServiceProvider().fullAccess());
}

}  // namespace
}  // namespace qv::test
