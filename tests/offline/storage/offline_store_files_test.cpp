// The offline store's files: the copy of the shared file into a unit's file,
// the shared file found beside a unit's file, a store this user may only
// read, and the modes of the folders and files.
#include "offline/offline_test_support.h"
#include "offline/owner_file_modes.h"

#include "service_test_fixture.h"
#include "test_environment.h"

#include "offline/storage/offline_database.h"
#include "utils/preferences/auth_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qv::test {
namespace {

// The mode bits of a path as stat gives them, e.g. 0600.
unsigned modeOf(const QString &path) {
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // No real mode in these tests is 0, so a missing file fails a comparison with 0600 instead
        // of passing unnoticed.
        return 0;
    }
    // The mask drops the file type bits, which would otherwise make a regular file differ from a
    // plain 0600.
    return info.st_mode & 07777;
}

void chmodPath(const QString &path, unsigned mode) { ::chmod(QFile::encodeName(path).constData(), mode); }
// The same number serves as user and group. The result is dropped on purpose: an ordinary user may
// not give files away, and there the call simply changes nothing.
void chownPath(const QString &path, uid_t user) { [[maybe_unused]] int ignored = ::chown(QFile::encodeName(path).constData(), user, user); }

class OfflineStoreFilesTest : public ::testing::Test {
protected:
    // Client code 1007 leads to the file of tenantFilePath(7), as 1009 leads to tenantFilePath(9)
    // further down.
    void SetUp() override { saveTestSession(QStringLiteral("tok"), QStringLiteral("1007")); }

    // Three orders in the shared file, as an offline run without a unit leaves it.
    QStringList threeOrdersInTheSharedFile() {
        // Without a client code the store opens the shared file, which the check after the loop
        // confirms.
        AuthPreferences::saveCodigoCliente(std::nullopt);
        QStringList uuids;
        for (int i = 0; i < 3; ++i) {
            uuids << storeOfflineOrder().uuid;
        }
        EXPECT_EQ(db().currentPath(), OfflineDatabase::sharedFilePath());
        // Closed before the restart, so the tests can change modes or read the file from outside
        // with no connection of this store open.
        db().close();
        restartApplicationState();
        return uuids;
    }
};

// A copy that fails leaves no file in its place; the next opening copies.
TEST_F(OfflineStoreFilesTest, ACopyBlockedOnceLeavesNoTenantFileAndTheNextOpeningTakesTheThreeOrders) {
    const QStringList uuids = threeOrdersInTheSharedFile();
    const QString base = OfflineDatabase::baseDir();
    const QString tenantFile = OfflineDatabase::tenantFilePath(7);
    // The unit's folder is there and writable before the block, so the failure below cannot come
    // from a missing folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(tenantFile).absolutePath()));
    chmodPath(QFileInfo(tenantFile).absolutePath(), 0700);
    AuthPreferences::saveCodigoCliente(QStringLiteral("1007"));
    {
        // The offline folder read-only: the shared file cannot be read there.
        OwnerFileModes modes;
        // 0500 lets the owner list and enter the folder but create nothing in it, while SQLite has
        // to create the -wal and -shm files beside a WAL database when they are absent.
        chmodPath(base, 0500);
        try {
            db().listOrders();
            // ADD_FAILURE does not leave the test, so the folder gets its mode back below even
            // when the opening wrongly succeeds.
            ADD_FAILURE() << "the opening went on without the copy";
        } catch (const OfflineStoreError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Não foi possível"))) << error.message().toStdString();
        }
        chmodPath(base, 0700);
    }
    EXPECT_FALSE(QFileInfo::exists(tenantFile)) << "no empty tenant file in place of the copy";
    // The failed opening took nothing out of the shared file: the three orders are still there to
    // be copied.
    EXPECT_EQ(sqliteCli(OfflineDatabase::sharedFilePath(), "SELECT COUNT(*) FROM offline_orders"), "3");

    // Unblocked: the next opening copies, as after a restart.
    restartApplicationState();
    QStringList listed;
    for (const OfflineOrderRow &row : db().listOrders()) {
        listed << row.uuid;
    }
    // Both lists are sorted because the check is about which orders arrived, not the order in
    // which they are listed.
    listed.sort();
    QStringList expected = uuids;
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(db().currentPath(), tenantFile);
    db().close();
    EXPECT_EQ(sqliteCli(tenantFile, "SELECT COUNT(*) FROM offline_orders"), "3");
    // The copy is also marked as unit 7's own, in the file's meta table.
    EXPECT_EQ(sqliteCli(tenantFile, "SELECT value FROM offline_meta WHERE key = 'bound_tenant_id'"), "7");
}

// The shared file filled while a unit's file exists: its orders, and the
// records made on this computer they need, join the unit's under new numbers.
TEST_F(OfflineStoreFilesTest, TheSharedFileBesideATenantFileIsMergedUnderNewNumbersAndLocalIds) {
    // Records made on this computer get negative ids counting down from -1 in each file. The
    // unit's material and payee therefore hold the same -1 that the shared file gives to other
    // records below.
    const OfflineMaterialRow ownMaterial = db().insertLocalMaterial("Metais", "T1", "Cobre da unidade", "KG", 3, 5);
    const OfflinePagamentoRecord ownPayee = db().insertLocalPagamento(OfflinePagamentoRecord{.nomeCompleto = "Ana"});
    // These two orders take the unit's numbers 1 and 2, which is why the merged one becomes OFF-3.
    storeOfflineOrder(45, ownMaterial.materialId);
    storeOfflineOrder(45, 12);
    ASSERT_EQ(ownMaterial.materialId, -1);
    ASSERT_EQ(ownPayee.id, -1);
    db().close();
    restartApplicationState();

    // The client code cannot be read: the purchase goes to the shared file.
    AuthPreferences::saveCodigoCliente(std::nullopt);
    const OfflineMaterialRow material = db().insertLocalMaterial("Metais", "S1", "Latão do compartilhado", "KG", 4, 6);
    const OfflineSupplierRow supplier = db().insertLocalSupplier("Sucata Nova", std::nullopt, std::nullopt);
    const OfflinePagamentoRecord payee = db().insertLocalPagamento(OfflinePagamentoRecord{.nomeCompleto = "Bruno"});
    // The supplier row holds the payee's id, a link between tables that the merge has to renumber
    // along with the payee itself.
    db().updateSupplierPagamentoId(payee.id, supplier.id);
    // The payload names local ids in four places: supplierId, the item's material_id, pagamento_id
    // and payment.id. One left unchanged would point at a different record of the unit, or at
    // none.
    QJsonObject payload = offlineOrderPayload(supplier.id, material.materialId);
    payload.insert("pagamento_id", payee.id);
    payload.insert("payment", QJsonObject{{"id", payee.id}, {"nome_completo", "Bruno"}});
    const OfflineOrderInsertResult stranded = db().insertOrder(payload, supplier.id, "Sucata Nova", 25);
    EXPECT_EQ(stranded.orderLabel, "OFF-1");
    // Prices and the draft are JSON text in the meta table, so renumbering the record rows alone
    // would not reach the ids inside them.
    db().setMeta("offline_purchase_price_overrides_v1",
                 QJsonDocument(QJsonObject{{"entries", QJsonArray{QJsonObject{{"material_id", material.materialId},
                                                                               {"table_name", "Padrão"},
                                                                               {"price", 4.4}}}}})
                     .toJson(QJsonDocument::Compact));
    db().setMeta("purchase_draft_json",
                 QString(R"({"lines":[{"id":"l1","material":"Latão","material_id":%1,"quantity":2,"unitPrice":4,)"
                         R"("saleUnitPrice":0}],"supplierId":%2})")
                     .arg(material.materialId)
                     .arg(supplier.id));
    db().close();
    restartApplicationState();

    AuthPreferences::saveCodigoCliente(QStringLiteral("1007"));
    // The first db() call after the client code is back opens the unit's file and brings the merge
    // with it. The order keeps its uuid, so it can be looked up by the old one.
    const auto merged = db().getOrder(stranded.uuid);
    ASSERT_TRUE(merged) << "the stranded order is listed under the unit";
    EXPECT_EQ(db().currentPath(), OfflineDatabase::tenantFilePath(7));
    EXPECT_EQ(db().listOrders().size(), 3);
    EXPECT_EQ(db().countPendingSync(), 3);
    EXPECT_EQ(merged->displayLabel(), "OFF-3") << "numbered after the unit's own";
    // The merged order used up number 3 of the unit's own count, so the next purchase cannot
    // repeat its label.
    EXPECT_EQ(db().peekNextLocalOrderNumber(), 4);
    const QJsonObject body = *merged->decodedPayload();
    EXPECT_EQ(body.value("offline_order_label").toString(), "OFF-3");
    EXPECT_EQ(body.value("offline_previous_order_label").toString(), "OFF-1");

    // The shared file's local material, supplier and payee under new local ids.
    const qint64 newMaterial = body.value("items").toArray().at(0).toObject().value("material_id").toInteger();
    // -1 is the unit's copper, so the brass moves to the next free id, -2.
    EXPECT_EQ(newMaterial, -2);
    EXPECT_EQ(db().getMaterial(-2)->name, "Latão do compartilhado");
    EXPECT_EQ(db().getMaterial(-1)->name, "Cobre da unidade");
    // The unit had no local supplier, so -1 was free here; each kind of record counts on its own.
    // The payee becomes -2 because Ana already holds -1.
    EXPECT_EQ(merged->supplierId, -1);
    EXPECT_EQ(body.value("supplierId").toInteger(), -1);
    EXPECT_EQ(db().getSupplier(-1)->name, "Sucata Nova");
    EXPECT_EQ(body.value("pagamento_id").toInteger(), -2);
    EXPECT_EQ(body.value("payment").toObject().value("id").toInteger(), -2);
    EXPECT_EQ(db().getPagamento(-2)->nomeCompleto, "Bruno");
    EXPECT_EQ(db().getSupplier(-1)->pagamentoId, -2);
    EXPECT_EQ(db().getPagamento(-1)->nomeCompleto, "Ana");
    // A plain text search works because the JSON is compact, with no blank after the colon.
    EXPECT_TRUE(db().getMeta("offline_purchase_price_overrides_v1")->contains("\"material_id\":-2"));
    // The whole text is compared, so nothing but the ids may change. Key order counts as well:
    // QJsonObject sorts its keys and would put saleUnitPrice before unitPrice, so a rewrite
    // through it would fail here.
    EXPECT_EQ(db().getMeta("purchase_draft_json"),
              R"({"lines":[{"id":"l1","material":"Latão","material_id":-2,"quantity":2,"unitPrice":4,)"
              R"("saleUnitPrice":0}],"supplierId":-1})");

    // Said once, and the shared file is never read again.
    const auto told = db().takeSharedStoreMerge();
    ASSERT_TRUE(told);
    ASSERT_EQ(told->orders.size(), 1);
    EXPECT_EQ(told->orders[0].previousLabel, "OFF-1");
    EXPECT_EQ(told->orders[0].label, "OFF-3");
    // Taking the report also clears it, so the user is told of the merge a single time.
    EXPECT_FALSE(db().takeSharedStoreMerge());
    EXPECT_FALSE(QFileInfo::exists(OfflineDatabase::sharedFilePath()));
    // The shared file is gone from its path and one file with a merged name stands in the folder.
    // Were it still at its old path, a later opening could take in the same order again; the count
    // of 3 after the restart checks this.
    EXPECT_EQ(QDir(OfflineDatabase::baseDir()).entryList({"offline.db.merged-tenant_7-*"}).size(), 1);
    db().close();
    restartApplicationState();
    EXPECT_EQ(db().listOrders().size(), 3);
}

// A store the user may read but not write (another user's file and folder):
// its orders are listed, nothing is written and nothing is set aside.
TEST_F(OfflineStoreFilesTest, AStoreThisUserMayOnlyReadOpensReadOnlyAndListsItsOrders) {
    struct Case {
        const char *name;
        unsigned fileMode;
        unsigned folderMode;
    };
    // The two rows differ in the folder: 0755 still lets its owner create files beside the
    // database, 0555 does not.
    for (const Case &c : {Case{"a 0444 file", 0444, 0755}, Case{"a 0444 file in a 0555 folder", 0444, 0555}}) {
        SCOPED_TRACE(c.name);
        const QString file = OfflineDatabase::tenantFilePath(7);
        const QString folder = QFileInfo(file).absolutePath();
        // Each round starts without a file; orders left from the first would make the second list
        // four instead of two.
        QDir(folder).removeRecursively();
        restartApplicationState();
        storeOfflineOrder();
        storeOfflineOrder();
        db().close();
        restartApplicationState();
        // The dump is the content as SQL text, so the comparison at the end is about rows and
        // schema, not the bytes of the file.
        const QString before = sqliteCli(file, ".dump");
        {
            chmodPath(file, c.fileMode);
            chmodPath(folder, c.folderMode);
            OwnerFileModes modes;
            if (modes.active()) {
                // As root the file and folder are another user's, as on a shared computer.
                chownPath(file, OwnerFileModes::kOtherUser);
                chownPath(folder, OwnerFileModes::kOtherUser);
            }

            EXPECT_EQ(db().listOrders().size(), 2);
            EXPECT_EQ(db().countPendingSync(), 2);
            EXPECT_TRUE(db().isReadOnly());
            try {
                storeOfflineOrder();
                ADD_FAILURE() << "the order was reported stored";
            } catch (const OfflineStoreError &error) {
                // 8 is SQLITE_READONLY, so the refusal is reported as a store that cannot be
                // written, not as a damaged one.
                EXPECT_EQ(error.sqliteCode(), 8);
                EXPECT_TRUE(error.message().contains(QStringLiteral("somente leitura"))) << error.message().toStdString();
            }
            db().close();
            EXPECT_EQ(QDir(folder).entryList({"offline.db.damaged-*"}).size(), 0) << "a readable store is never set aside";
        }
        // Ownership returns to root first, then the usual modes, so the next round can delete the
        // folder. For an ordinary user the chown calls fail without effect, as the owner never
        // changed.
        chownPath(folder, 0);
        chownPath(file, 0);
        chmodPath(folder, 0700);
        chmodPath(file, 0600);
        EXPECT_EQ(sqliteCli(file, ".dump"), before);
    }
}

// Folders 0700, the database and its journal files 0600, under the usual umask.
TEST_F(OfflineStoreFilesTest, TheOfflineFoldersAndTheStoreFilesAreTheOwnersOnly) {
    // Under 022 a new file would normally get 0644 and a folder 0755, so the 0700 and 0600
    // expected below must be set by the store. The umask belongs to the whole process, so the old
    // value is kept to be put back.
    const mode_t previous = ::umask(022);
    // A file left by an older version with the usual modes.
    const QString shared = OfflineDatabase::sharedFilePath();
    QDir().mkpath(OfflineDatabase::baseDir());
    chmodPath(OfflineDatabase::baseDir(), 0755);
    AuthPreferences::saveCodigoCliente(std::nullopt);
    storeOfflineOrder();
    db().close();
    // The file exists with wider modes before the next opening, which must tighten it and not just
    // create new files correctly.
    chmodPath(shared, 0644);
    restartApplicationState();
    AuthPreferences::saveCodigoCliente(std::nullopt);
    storeOfflineOrder();
    EXPECT_EQ(modeOf(OfflineDatabase::baseDir()), 0700u);
    // Checked while the store is open: SQLite normally removes -wal and -shm when the last
    // connection closes.
    for (const char *suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        ASSERT_TRUE(QFileInfo::exists(shared + suffix));
        EXPECT_EQ(modeOf(shared + suffix), 0600u);
    }
    db().close();

    // The unit's file, adopted from the shared one, and its folder.
    restartApplicationState();
    AuthPreferences::saveCodigoCliente(QStringLiteral("1007"));
    storeOfflineOrder();
    const QString tenant = OfflineDatabase::tenantFilePath(7);
    EXPECT_EQ(modeOf(QFileInfo(tenant).absolutePath()), 0700u);
    for (const char *suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        ASSERT_TRUE(QFileInfo::exists(tenant + suffix));
        EXPECT_EQ(modeOf(tenant + suffix), 0600u);
    }
    // A new unit's file, made by this opening.
    AuthPreferences::saveCodigoCliente(QStringLiteral("1009"));
    storeOfflineOrder();
    for (const char *suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        // No separate check for existence is needed, as modeOf() gives 0 for a missing file.
        EXPECT_EQ(modeOf(OfflineDatabase::tenantFilePath(9) + suffix), 0600u);
    }
    EXPECT_EQ(modeOf(QFileInfo(OfflineDatabase::tenantFilePath(9)).absolutePath()), 0700u);
    ::umask(previous);
}

// A material's re-keying carries its emergency prices and the saved draft;
// a supplier's and a payee's carry the draft.
TEST_F(OfflineStoreFilesTest, RekeyingMovesTheEmergencyPricesAndTheSavedDraftInTheSameTransaction) {
    const OfflineMaterialRow material = db().insertLocalMaterial("Metais", "LC1", "Latão local", "KG", 3, 5);
    const OfflineSupplierRow supplier = db().insertLocalSupplier("Sucata Nova", std::nullopt, std::nullopt);
    const OfflinePagamentoRecord payee = db().insertLocalPagamento(OfflinePagamentoRecord{.nomeCompleto = "Ana"});
    // The entries cover three cases: a local id as a number, an id that must stay (57), and a
    // local id as text under the other key, materialId.
    db().setMeta("offline_purchase_price_overrides_v1",
                 QJsonDocument(QJsonObject{{"entries", QJsonArray{QJsonObject{{"material_id", -1}, {"table_name", "Padrão"}, {"price", 4.4}},
                                                                  QJsonObject{{"material_id", 57}, {"table_name", "Padrão"}, {"price", 2.0}},
                                                                  QJsonObject{{"materialId", "-1"}, {"table_name", "Especial"}, {"price", 3.1}}}}})
                     .toJson(QJsonDocument::Compact));
    // In this table the material ids are object keys, so re-keying has to rename a key, not change
    // a value.
    db().setMeta("offline_price_tables_v1", R"({"Especial":{"-1":3.1,"57":2.5}})");
    const QString draft = R"({"lines":[{"id":"l1","material":"Latão local","material_id":-1,"quantity":2,"unitPrice":4,)"
                          R"("saleUnitPrice":0},{"id":"l2","material":"Cobre","material_id":57,"quantity":1,"unitPrice":2,)"
                          R"("saleUnitPrice":0}],"supplierId":-1,"pagamentoId":-1})";
    db().setMeta("purchase_draft_json", draft);

    db().rekeyMaterial(material.materialId, material.localUuid, 140);
    db().rekeySupplier(supplier.id, supplier.localUuid, 501);
    db().rekeyPagamento(payee.id, 77);

    // Material, supplier and payee were all -1 in the draft, yet each becomes its own number: 140,
    // 501 and 77. A re-keying may touch only the fields of its own kind; replacing every -1 would
    // give the supplier the material's id.
    EXPECT_EQ(db().getMeta("purchase_draft_json"),
              R"({"lines":[{"id":"l1","material":"Latão local","material_id":140,"quantity":2,"unitPrice":4,)"
              R"("saleUnitPrice":0},{"id":"l2","material":"Cobre","material_id":57,"quantity":1,"unitPrice":2,)"
              R"("saleUnitPrice":0}],"supplierId":501,"pagamentoId":77})");
    const QJsonArray entries =
        QJsonDocument::fromJson(db().getMeta("offline_purchase_price_overrides_v1")->toUtf8()).object().value("entries").toArray();
    QStringList ids;
    for (const QJsonValue &entry : entries) {
        ids << QString::number(entry.toObject().value("material_id").toInteger()) + "|" +
                   entry.toObject().value("table_name").toString();
    }
    // The untouched 57 comes first and the re-keyed entries follow it. The third now has its id as
    // a number under material_id, since another key or a text would read as 0 here.
    EXPECT_EQ(ids, QStringList({"57|Padrão", "140|Padrão", "140|Especial"}));
    EXPECT_EQ(db().getMeta("offline_price_tables_v1"), R"({"Especial":{"140":3.1,"57":2.5}})");

    // A re-keying that fails leaves the row, the draft and the prices as they were.
    const OfflineMaterialRow second = db().insertLocalMaterial("Metais", "LC2", "Bronze local", "KG", 3, 5);
    db().setMeta("purchase_draft_json", QString(R"({"lines":[{"id":"l3","material":"Bronze","material_id":%1,"quantity":1,)"
                                                R"("unitPrice":1,"saleUnitPrice":0}]})")
                                            .arg(second.materialId));
    const QString draftBefore = *db().getMeta("purchase_draft_json");
    // The trigger makes the insert that re-keying does into offline_materials fail midway. It is
    // created only after the second material is stored, as it would refuse that insert too.
    QSqlQuery(db().open()).exec("CREATE TRIGGER refuse BEFORE INSERT ON offline_materials BEGIN SELECT RAISE(ABORT, 'x'); END");
    EXPECT_THROW(db().rekeyMaterial(second.materialId, second.localUuid, 141), OfflineStoreError);
    EXPECT_TRUE(db().getMaterial(second.materialId));
    // The old row and the draft are both intact, so the changes to them are undone together; a
    // draft already naming 141 would point at a material that does not exist.
    EXPECT_EQ(db().getMeta("purchase_draft_json"), draftBefore);
}

}  // namespace
}  // namespace qv::test
