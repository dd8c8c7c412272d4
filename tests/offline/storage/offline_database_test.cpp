/*
 * Checks the offline database against real files: its schema, the upgrade of old files, order
 * numbers, refused writes, damaged files, the move from the shared file to a tenant's file, and
 * the change of local ids to service ids. Many results are read with the sqlite command line, so
 * they do not depend on the code under test. Two tests start this same program as a child that
 * writes to the store, kill it at a random moment and then look at what is left. The child runs
 * the disabled test at the end and reports a write only after the store has returned from it,
 * which is why the parent may expect each reported write on disk.
 */
#include "offline/offline_test_support.h"

#include "async_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/config/service_endpoints.h"
#include "offline/services/offline_orders_sync_service.h"
#include "offline/storage/offline_database.h"
#include "utils/preferences/auth_preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

namespace qv::test {
namespace {

// Gives the column names in the order of the table's definition, read from the file itself and not
// through the database class.
QStringList columnsOf(const QString &file, const QString &table) {
    return sqliteCli(file, QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('%1')").arg(table))
        .split(QLatin1Char(','));
}

// Signs in with client code 1007, which selects tenant 7, so db() works on that tenant's file
// unless a test changes the code.
class OfflineDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { saveTestSession(QStringLiteral("tok"), QStringLiteral("1007")); }
};

TEST_F(OfflineDatabaseTest, TenantFileIsWalWithCurrentVersionAndTheColumnsInOrder) {
    // The first write creates the file and its schema; the checks after it read that file from
    // outside.
    storeOfflineOrder();
    const QString path = OfflineDatabase::tenantFilePath(7);
    EXPECT_TRUE(path.endsWith(QStringLiteral("Quarvex_/offline/tenant_7/offline.db")));
    EXPECT_EQ(db().currentPath(), path);
    EXPECT_EQ(sqliteCli(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(sqliteCli(path, "PRAGMA user_version"), QString::number(OfflineDatabase::kSchemaVersion));
    EXPECT_EQ(db().getMeta("bound_tenant_id"), "7");
    EXPECT_EQ(columnsOf(path, "offline_suppliers"),
              QStringList({"id", "name", "code", "document", "pagamento_id", "is_selectable", "price_table", "local_uuid",
                           "server_id", "origin", "pending_sync", "last_error", "sync_key"}));
    EXPECT_EQ(columnsOf(path, "offline_materials"),
              QStringList({"material_id", "code", "name", "unit", "purchase_price", "sale_price", "local_uuid",
                           "server_id", "origin", "pending_sync", "last_error", "category", "sync_key"}));
    EXPECT_EQ(columnsOf(path, "offline_orders"),
              QStringList({"uuid", "supplier_name", "supplier_id", "total", "status", "payload_json", "created_at",
                           "synced_at", "server_order_number", "last_error", "local_order_number"}));
    EXPECT_EQ(columnsOf(path, "offline_pagamentos").size(), 15);
    EXPECT_EQ(columnsOf(path, "offline_meta"), QStringList({"key", "value"}));
}

TEST_F(OfflineDatabaseTest, AnOldFileGetsTheMissingColumnsAndItsRowsReadAsImported) {
    // The old file has to be in place before the first call of db(), which would otherwise create
    // one with the current schema. The folder is made first because SQLite does not create
    // folders.
    const QString path = OfflineDatabase::tenantFilePath(7);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The tables lack the later columns, such as origin and pending_sync, and there is no payee
    // table. The price '2.5' is given as text; the REAL column turns it into the number 2.5.
    sqliteCli(path,
              "CREATE TABLE offline_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
              "CREATE TABLE offline_suppliers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, code TEXT, document TEXT, "
              "pagamento_id INTEGER);"
              "CREATE TABLE offline_materials (material_id INTEGER PRIMARY KEY, code TEXT NOT NULL, name TEXT NOT NULL, "
              "unit TEXT NOT NULL, purchase_price REAL NOT NULL, sale_price REAL NOT NULL);"
              "CREATE TABLE offline_orders (uuid TEXT PRIMARY KEY, supplier_name TEXT NOT NULL, supplier_id INTEGER NOT "
              "NULL, total REAL NOT NULL, status TEXT NOT NULL, payload_json TEXT NOT NULL, created_at TEXT NOT NULL, "
              "synced_at TEXT, server_order_number INTEGER, last_error TEXT);"
              "INSERT INTO offline_suppliers VALUES (5, 'Ferro Velho', 'F5', NULL, NULL);"
              "INSERT INTO offline_materials VALUES (12, '01', 'Cobre', 'KG', '2.5', 4.0);"
              "INSERT INTO offline_meta VALUES ('catalog_updated_at', 'abc');");

    // This first access opens the file and upgrades it. Rows from before the upgrade must read as
    // imported, selectable and not waiting for upload, or they would be sent to the service as
    // new.
    const QList<OfflineSupplierRow> suppliers = db().listSuppliers();
    ASSERT_EQ(suppliers.size(), 1);
    EXPECT_EQ(suppliers[0].origin, "imported");
    EXPECT_FALSE(suppliers[0].pendingSync);
    EXPECT_TRUE(suppliers[0].isSelectable);
    const QList<OfflineMaterialRow> materials = db().listMaterials();
    ASSERT_EQ(materials.size(), 1);
    EXPECT_EQ(materials[0].origin, "imported");
    EXPECT_FALSE(materials[0].pendingSync);
    EXPECT_DOUBLE_EQ(materials[0].purchasePrice, 2.5);
    // The stored 'abc' is not a date and reads as no value.
    EXPECT_FALSE(db().catalogUpdatedAt());
    EXPECT_TRUE(db().listPagamentos().isEmpty()) << "the payee table is created";
    EXPECT_EQ(sqliteCli(path, "PRAGMA user_version"), QString::number(OfflineDatabase::kSchemaVersion));
}

TEST_F(OfflineDatabaseTest, OrdersTakeLocalNumbersOnceAndSyncedRowsNeverChange) {
    // The sequence holds the last number given, so 41 makes the next order 42. Deleting that order
    // does not lower it, and the following one is 43.
    db().setMeta("local_order_seq", "41");
    const OfflineOrderInsertResult first = storeOfflineOrder();
    EXPECT_EQ(first.orderLabel, "OFF-42");
    ASSERT_TRUE(db().deleteOrder(first.uuid));
    const OfflineOrderInsertResult second = storeOfflineOrder();
    EXPECT_EQ(second.orderLabel, "OFF-43") << "a deleted order's number is not given again";
    EXPECT_EQ(db().peekNextLocalOrderNumber(), 44);

    // Synced is final. The four calls after this one try to fail, edit, delete and dismiss the
    // order; each has to return false and leave the row with its service number 900.
    ASSERT_TRUE(db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, second.uuid, 900, QDateTime::currentDateTime()));
    EXPECT_FALSE(db().updateOrderStatus(QStringLiteral("x"), OfflineOrderSyncStatus::failed, second.uuid));
    EXPECT_FALSE(db().updatePendingOrder(offlineOrderPayload(45, 12), 45, "X", second.uuid, 10));
    EXPECT_FALSE(db().deleteOrder(second.uuid));
    EXPECT_FALSE(db().dismissOrder(second.uuid));
    const auto row = db().getOrder(second.uuid);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, OfflineOrderSyncStatus::synced);
    EXPECT_EQ(row->serverOrderNumber, 900);
}

TEST_F(OfflineDatabaseTest, UpdatingAFailedOrderMakesItPendingAndKeepsItsNumberAndDate) {
    const OfflineOrderInsertResult stored = storeOfflineOrder();
    db().updateOrderStatus(QStringLiteral("falhou"), OfflineOrderSyncStatus::failed, stored.uuid);
    // Read before the update, so that the comparison below shows whether the date was kept.
    const QDateTime created = db().getOrder(stored.uuid)->createdAt;
    // The new payload is built without the order's label. The update has to write the label back
    // into it, which the last check of this test reads.
    ASSERT_TRUE(db().updatePendingOrder(offlineOrderPayload(45, 12, 20), 45, "Ferro Velho Silva", stored.uuid, 50));
    const auto row = db().getOrder(stored.uuid);
    EXPECT_EQ(row->status, OfflineOrderSyncStatus::pending);
    EXPECT_FALSE(row->lastError);
    EXPECT_EQ(row->localOrderNumber, stored.localOrderNumber);
    EXPECT_EQ(row->createdAt, created);
    EXPECT_TRUE(row->decodedPayload()->contains("offline_updated_at"));
    EXPECT_EQ(row->decodedPayload()->value("offline_order_label").toString(), stored.orderLabel);
}

// A write that cannot reach the disk fails with a user text and leaves the file as it was.
TEST_F(OfflineDatabaseTest, AFullOrReadOnlyStoreRefusesTheOrderAndKeepsItsContents) {
    storeOfflineOrder();
    const QString path = db().currentPath();
    // What to switch on, the SQLite result code the error has to carry, and words its user text
    // has to contain. Code 8 is SQLite's read-only error.
    struct Case {
        const char *pragma;
        int code;
        const char *words;
    };
    for (const Case &c : {Case{"PRAGMA query_only = 1", 8, "somente leitura"}}) {
        SCOPED_TRACE(c.pragma);
        // The full dump covers all tables, so a write to the number sequence would show as well as
        // a stored order.
        const QString before = sqliteCli(path, ".dump");
        QSqlQuery(db().open()).exec(QString::fromLatin1(c.pragma));
        try {
            storeOfflineOrder();
            ADD_FAILURE() << "the order was reported stored";
        } catch (const OfflineStoreError &e) {
            EXPECT_EQ(e.sqliteCode(), c.code);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.words))) << e.message().toStdString();
        }
        // Has to be undone on the same connection, or the writes of the next part would fail for
        // this reason and not for a full file.
        QSqlQuery(db().open()).exec(QStringLiteral("PRAGMA query_only = 0"));
        EXPECT_EQ(sqliteCli(path, ".dump"), before);
        EXPECT_EQ(db().listOrders().size(), 1);
    }
    // Full: the file may not grow past its pages; a bigger payload needs more.
    const QString before = sqliteCli(path, ".dump");
    QSqlQuery pages(db().open());
    ASSERT_TRUE(pages.exec("PRAGMA page_count") && pages.next());
    // Sets the limit to the pages the file already has. The note of 200000 characters needs about
    // 49 pages of 4096 bytes, so the insert cannot fit.
    QSqlQuery(db().open()).exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt()));
    QJsonObject big = offlineOrderPayload(45, 12);
    big.insert("note", QString(200000, QLatin1Char('x')));
    try {
        db().insertOrder(big, 45, "Ferro Velho Silva", 25);
        ADD_FAILURE() << "the order was reported stored";
    } catch (const OfflineStoreError &e) {
        // 13 is SQLite's code for a full database or disk.
        EXPECT_EQ(e.sqliteCode(), 13);
        EXPECT_TRUE(e.message().contains(QStringLiteral("disco está cheio")));
    }
    EXPECT_EQ(sqliteCli(path, ".dump"), before);
    // The first order took number 1. The refused ones must give their number back together with
    // their row, so the next is still 2.
    EXPECT_EQ(db().peekNextLocalOrderNumber(), 2) << "the number of a refused order is not taken";
}

TEST_F(OfflineDatabaseTest, AFileOfRandomBytesIsSetAsideUntouchedAndANewStoreOpens) {
    const QString path = OfflineDatabase::tenantFilePath(7);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Left uninitialized because the loop overwrites each byte. An SQLite file starts with a fixed
    // 16-byte header, which random bytes practically never match.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (char &c : noise) {
        c = static_cast<char>(QRandomGenerator::global()->generate());
    }
    {
        // The inner block closes the file, and so flushes it, before the store opens the same
        // path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(noise);
    }
    // Opening finds that the file is no database, renames it and starts a new one. The order still
    // succeeds and gets the first number of an empty store.
    const OfflineOrderInsertResult stored = storeOfflineOrder();
    EXPECT_EQ(stored.orderLabel, "OFF-1");
    const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({"offline.db.damaged-*"});
    // Stops on failure because first() below needs an entry.
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = QFileInfo(path).absolutePath() + "/" + aside.first();
    // Told once at the offline entry and once at the online login, with the
    // set-aside file's name, also after a restart of the program.
    db().close();
    // Drops what the program holds in memory, so the notice can only come from disk.
    restartApplicationState();
    for (OfflineStoreNoticePlace place : {OfflineStoreNoticePlace::offlineEntry, OfflineStoreNoticePlace::onlineLogin}) {
        const auto notice = db().takeDamagedStoreNotice(place);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->message,
                  QStringLiteral("O banco offline deste computador estava danificado e foi guardado à parte."));
        EXPECT_EQ(notice->setAsideFiles, QStringList{asidePath});
        EXPECT_TRUE(notice->text().endsWith("Arquivo guardado: " + asidePath)) << notice->text().toStdString();
        // Taking the notice at one place must not use it up for the other, so each place is asked
        // twice.
        EXPECT_FALSE(db().takeDamagedStoreNotice(place)) << "once per place";
    }
    // Once both places have shown it, nothing of the notice stays in the meta table.
    EXPECT_EQ(sqliteCli(path, "SELECT COUNT(*) FROM offline_meta WHERE key LIKE 'damaged%'"), "0");
    QFile kept(QFileInfo(path).absolutePath() + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), noise);
    EXPECT_EQ(sqliteCli(path, "PRAGMA integrity_check"), "ok");
}

TEST_F(OfflineDatabaseTest, TheSharedFileIsAdoptedOnceWithTheOrdersStillInItsJournal) {
    // Without a client code there is no tenant, and the orders go to the shared file.
    AuthPreferences::saveCodigoCliente(std::nullopt);
    for (int i = 0; i < 3; ++i) {
        storeOfflineOrder();
    }
    const QString shared = OfflineDatabase::sharedFilePath();
    ASSERT_EQ(db().currentPath(), shared);
    // Keep the file and its journal as a killed program leaves them.
    QFile::copy(shared, shared + ".keep");
    // The journal is copied while the database is open. Closing the last connection moves its
    // contents into the main file and removes it, so a copy made after close() would have nothing
    // left to show.
    QFile::copy(shared + "-wal", shared + ".keep-wal");
    // With an empty journal the test would pass without proving anything.
    ASSERT_TRUE(QFileInfo(shared + ".keep-wal").size() > 0);
    db().close();
    QFile::remove(shared);
    QFile::remove(shared + "-wal");
    // The -shm file is only an index of the old journal. SQLite builds a new one from the -wal
    // file when it opens the database.
    QFile::remove(shared + "-shm");
    QFile::rename(shared + ".keep", shared);
    // SQLite finds a journal by its name alone, so it must again be the database's name with -wal
    // added.
    QFile::rename(shared + ".keep-wal", shared + "-wal");
    restartApplicationState();

    AuthPreferences::saveCodigoCliente(QStringLiteral("1007"));
    // Signing in opens the tenant's file and adopts the shared one. All three orders count only if
    // the journal moved along with the main file.
    EXPECT_EQ(db().listOrders().size(), 3);
    EXPECT_EQ(db().boundTenantId(), 7);
    EXPECT_FALSE(QFile::exists(shared)) << "the shared file is set aside";
    EXPECT_EQ(QDir(OfflineDatabase::baseDir()).entryList({"offline.db.adopted-tenant_7-*"}).size(), 1);

    AuthPreferences::saveCodigoCliente(QStringLiteral("1009"));
    EXPECT_TRUE(db().listOrders().isEmpty()) << "a second tenant starts empty";
    // The shared file now belongs to tenant 7, so nothing is left for tenant 9 to adopt.
    EXPECT_EQ(db().currentPath(), OfflineDatabase::tenantFilePath(9));
}

TEST_F(OfflineDatabaseTest, AnOrderOfAnotherTenantIsNeverSent) {
    const OfflineOrderInsertResult stored = storeOfflineOrder();
    // Closing first brings the journal into the main file, so copying that one file is enough to
    // carry the order.
    db().close();
    // The file of tenant 7 found in the folder of tenant 9.
    QDir().mkpath(QFileInfo(OfflineDatabase::tenantFilePath(9)).absolutePath());
    ASSERT_TRUE(QFile::copy(OfflineDatabase::tenantFilePath(7), OfflineDatabase::tenantFilePath(9)));
    // From here db() works on tenant 9's file, which holds the order made under tenant 7.
    AuthPreferences::saveCodigoCliente(QStringLiteral("1009"));
    OfflineOrdersSyncService sync;
    const OfflineSyncProgress progress = runTask(sync.syncOne(stored.uuid));
    EXPECT_FALSE(progress.success);
    EXPECT_EQ(progress.message, "Sync abortado: pedido offline do tenant 7 não pode ser enviado no tenant 9.");
    // A refused order is not marked as failed; it keeps its state.
    EXPECT_EQ(db().getOrder(stored.uuid)->status, OfflineOrderSyncStatus::pending);
}

TEST_F(OfflineDatabaseTest, RekeyRewritesTheOrdersWaitingForUploadOnly) {
    const OfflineMaterialRow local = db().insertLocalMaterial("Metais", "AB1", "Cobre misto", "", 3, 5);
    // Local ids count down from -1, so they cannot meet the positive ids of the service. An empty
    // unit becomes "kg".
    EXPECT_EQ(local.materialId, -1);
    EXPECT_EQ(local.unit, "kg");
    // This sequence also holds the last value given: after -2 the next material gets -3.
    db().setMeta("local_material_seq", "-2");
    const OfflineMaterialRow third = db().insertLocalMaterial("Metais", "AB3", "Latão", "KG", 3, 5);
    ASSERT_EQ(third.materialId, -3);
    // One order for each state, all with an item of material -3, so a single change of id shows
    // which states are rewritten.
    QMap<OfflineOrderSyncStatus, QString> orders;
    for (OfflineOrderSyncStatus status : {OfflineOrderSyncStatus::pending, OfflineOrderSyncStatus::failed,
                                          OfflineOrderSyncStatus::syncing, OfflineOrderSyncStatus::synced}) {
        const OfflineOrderInsertResult stored = storeOfflineOrder(45, -3);
        db().updateOrderStatus(std::nullopt, status, stored.uuid);
        orders.insert(status, stored.uuid);
    }
    db().rekeyMaterial(-3, third.localUuid, 120);
    for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
        const QJsonObject item = db().getOrder(it.value())->decodedPayload()->value("items").toArray().at(0).toObject();
        // A synced order records what was sent, so its item keeps -3 and gets no uuid. The other
        // three still have to be uploaded and need the id 120 that the service knows.
        const bool rewritten = it.key() != OfflineOrderSyncStatus::synced;
        EXPECT_EQ(item.value("material_id").toInteger(), rewritten ? 120 : -3) << offlineOrderSyncStatusName(it.key()).toStdString();
        EXPECT_EQ(item.value("material_local_uuid").toString(), rewritten ? *third.localUuid : QString());
    }
    const auto moved = db().getMaterial(120);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->pendingSync);
    EXPECT_EQ(moved->origin, "local_create");
    EXPECT_FALSE(db().getMaterial(-3));
}

TEST_F(OfflineDatabaseTest, RekeyMovesTheWholeRowOrOnlyMarksARowAlreadyUnderTheServiceId) {
    const OfflineMaterialRow material = db().insertLocalMaterial("Metais > Cobre", "CB1", "Cobre mel", "KG", 3.5, 5.25);
    const OfflineSupplierRow supplier = db().insertLocalSupplier("Ferro Velho Sul", "F1", "12345678000190", 9);
    // The uuids are dereferenced in the case table below, so a missing one has to stop the test
    // here.
    ASSERT_TRUE(material.localUuid && supplier.localUuid);
    const QString path = db().currentPath();
    using Rekey = void (OfflineDatabase::*)(qint64, const std::optional<QString> &, qint64);
    // The member pointer lets one loop run the same three checks on materials and suppliers.
    struct Case {
        const char *table;
        const char *idColumn;
        Rekey rekey;
        qint64 localId;
        std::optional<QString> givenUuid;
        qint64 serverId;
        QString ownColumns;
        QString expected;
    };
    // The expected texts are the sqlite command line's output, with a bar between columns and
    // nothing for NULL. In the supplier's row the two bars after "1" enclose its unset price
    // table. The uuid given for the supplier is stored trimmed and replaces the local one.
    const QList<Case> cases = {
        // Without a uuid given, the row keeps its own.
        {"offline_materials", "material_id", &OfflineDatabase::rekeyMaterial, material.materialId, std::nullopt, 120,
         "code, name, unit, purchase_price, sale_price, category, local_uuid",
         "CB1|Cobre mel|KG|3.5|5.25|Metais > Cobre|" + *material.localUuid},
        {"offline_suppliers", "id", &OfflineDatabase::rekeySupplier, supplier.id, QString("  uuid-do-servico  "), 77,
         "name, code, document, pagamento_id, is_selectable, price_table, local_uuid",
         "Ferro Velho Sul|F1|12345678000190|9|1||uuid-do-servico"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const auto row = [&](qint64 id, const QString &columns) {
            // The first arg() call fills three places in a single pass and leaves %4 for the id.
            return sqliteCli(path, QString("SELECT %1 FROM %2 WHERE %3 = %4").arg(columns, c.table, c.idColumn).arg(id));
        };
        const QString bookkeeping = "server_id, origin, pending_sync, last_error";
        (db().*c.rekey)(c.localId, c.givenUuid, c.serverId);
        EXPECT_EQ(row(c.serverId, c.ownColumns), c.expected);
        // For the material this reads "120|local_create|0|": the service's id, the unchanged
        // origin, nothing waiting, and an empty last_error after the final bar.
        EXPECT_EQ(row(c.serverId, bookkeeping), QString("%1|local_create|0|").arg(c.serverId));
        EXPECT_EQ(row(c.localId, "count(*)"), "0");

        // A row already under the service's id is marked synced where it is.
        sqliteCli(path, QString("UPDATE %1 SET pending_sync = 1, last_error = 'falhou', server_id = NULL WHERE %2 = %3")
                            .arg(c.table, c.idColumn)
                            .arg(c.serverId));
        (db().*c.rekey)(c.serverId, QString("outro-uuid"), c.serverId);
        // The row keeps the uuid it had; "outro-uuid" is not taken when the row is already under
        // the service's id.
        EXPECT_EQ(row(c.serverId, c.ownColumns), c.expected);
        EXPECT_EQ(row(c.serverId, bookkeeping), QString("%1|local_create|0|").arg(c.serverId));

        // A row that is not there: nothing is written.
        (db().*c.rekey)(-99, std::nullopt, 500);
        EXPECT_EQ(row(500, "count(*)"), "0");
    }
}

// --- killed writers ---

QString childProgram() { return QCoreApplication::applicationFilePath(); }

// Runs this same program again, limited to the disabled test at the end of the file. The mode,
// home folder and service address travel in environment variables. The caller owns the returned
// process and has to delete it.
QProcess *startChild(const QString &mode, const QString &serviceUrl = {}) {
    auto *process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildModeVar, mode);
    // The parent's home, so that the child opens the same store the parent checks afterwards.
    env.insert(kChildHomeVar, qEnvironmentVariable("HOME"));
    env.insert(kChildServiceVar, serviceUrl);
    process->setProcessEnvironment(env);
    // Both arguments are needed: the filter picks the one test, and without the second it would be
    // skipped because of its DISABLED_ prefix.
    process->start(childProgram(), {"--gtest_filter=OfflineStoreChild.DISABLED_Run", "--gtest_also_run_disabled_tests"});
    return process;
}

// The uuids a child reported stored ("stored <uuid>" lines).
QStringList reportedUuids(const QByteArray &output) {
    QStringList uuids;
    for (const QByteArray &line : output.split('\n')) {
        // The marker with its blank is 7 characters long, which is where mid(7) starts. Other
        // output of the child, such as the test framework's own lines, is passed over.
        if (line.startsWith("stored ")) {
            uuids << QString::fromLatin1(line.mid(7).trimmed());
        }
    }
    return uuids;
}

TEST_F(OfflineDatabaseTest, APayeeWithoutPaymentDataIsStoredAndReadBackWithoutAKind) {
    OfflinePagamentoRecord bare;
    bare.id = 41;
    bare.nomeCompleto = QStringLiteral("JOSE LIMA");
    bare.cpfCnpj = QStringLiteral("52998224725");
    bare.paymentKind = OfflinePaymentKind::none;
    OfflinePagamentoRecord keyed = bare;
    keyed.id = 42;
    keyed.nomeCompleto = QStringLiteral("ANA LIMA");
    keyed.paymentKind = OfflinePaymentKind::pix;
    keyed.chavePix = QStringLiteral("ana@exemplo.com");
    // The service's list mixes both; one bare payee must not stop the whole replacement.
    db().replacePagamentosFromServer({bare, keyed});
    // quote() tells an empty text from NULL: the payee without payment data is stored with '', not
    // with a missing value.
    EXPECT_EQ(sqliteCli(db().currentPath(), "SELECT id, quote(payment_kind) FROM offline_pagamentos ORDER BY id"),
              "41|''\n42|'pix'");
    const std::optional<OfflinePagamentoRecord> read = db().getPagamento(41);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->paymentKind, OfflinePaymentKind::none);
    EXPECT_FALSE(read->hasPaymentData());
}

TEST_F(OfflineDatabaseTest, OrdersReportedStoredSurviveAWriterKilledAtRandomMoments) {
    QStringList reported;
    // The six rounds share one store, so each new child also has to open what the killed one
    // before it left behind.
    for (int round = 0; round < 6; ++round) {
        QProcess *child = startChild("store");
        ASSERT_TRUE(child->waitForStarted());
        QByteArray output;
        // The upper bound is exclusive, so the kill comes after 5 to 59 reported orders.
        const int after = QRandomGenerator::global()->bounded(5, 60);
        waitUntil([&] {
            // Each read takes the bytes out of the process's buffer, so they are collected here.
            output += child->readAllStandardOutput();
            // The child also ends by itself at 200 stored orders. A late round may therefore
            // finish before it reaches its count, and the wait must not run on until the timeout.
            return reportedUuids(output).size() >= after || child->state() == QProcess::NotRunning;
        }, std::chrono::seconds(30));
        if (child->state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
        }
        child->waitForFinished();
        // Picks up what the child wrote between the last read and its end. Those orders were
        // reported too and must be found.
        output += child->readAllStandardOutput();
        reported += reportedUuids(output);
        delete child;
    }
    ASSERT_FALSE(reported.isEmpty());
    restartApplicationState();
    saveTestSession(QStringLiteral("tok"), QStringLiteral("1007"));
    const QList<OfflineOrderRow> rows = db().listOrders();
    QMap<QString, int> seen;
    QSet<qint64> numbers;
    for (const OfflineOrderRow &row : rows) {
        ++seen[row.uuid];
        ASSERT_TRUE(row.localOrderNumber);
        EXPECT_FALSE(numbers.contains(*row.localOrderNumber)) << "number " << *row.localOrderNumber << " twice";
        numbers.insert(*row.localOrderNumber);
        // The next number has to lie above those already used, or a later order would repeat one.
        EXPECT_LT(*row.localOrderNumber, db().peekNextLocalOrderNumber());
    }
    for (const QString &uuid : reported) {
        // 0 would mean a lost order and 2 a doubled one. The store may hold more orders than were
        // reported, since a child can be killed after storing and before printing.
        EXPECT_EQ(seen.value(uuid), 1) << uuid.toStdString();
    }
    EXPECT_EQ(sqliteCli(db().currentPath(), "PRAGMA integrity_check"), "ok");
}

// A catalogue of one generation: every name and the meta key carry it, and
// the generations differ in size, so a half-written copy shows.
OfflineCatalogReplacement catalogueOfGeneration(int generation) {
    OfflineCatalogReplacement replacement;
    // Even generations have 1500 materials and odd ones 2000. When the smaller follows the larger,
    // rows that were not removed would show in the count.
    const int count = 1500 + (generation % 2) * 500;
    for (int i = 1; i <= count; ++i) {
        OfflineMaterialRow row;
        row.materialId = i;
        row.code = QString::number(i);
        row.name = QStringLiteral("Material %1 gen %2").arg(i).arg(generation);
        row.unit = QStringLiteral("KG");
        row.purchasePrice = generation + i / 100.0;
        replacement.materials.append(row);
    }
    // Part of the same replacement as the rows, so the number in the meta table and the names of
    // the materials have to change together.
    replacement.meta.insert(QStringLiteral("catalog_generation"), QString::number(generation));
    return replacement;
}

TEST_F(OfflineDatabaseTest, ACopyKilledMidWriteLeavesTheOldOrTheNewCatalogueWhole) {
    int lastReported = 0;
    for (int round = 0; round < 5; ++round) {
        QProcess *child = startChild("copy");
        ASSERT_TRUE(child->waitForStarted());
        QByteArray output;
        // 1 to 3 finished copies; the upper bound is exclusive.
        const int after = QRandomGenerator::global()->bounded(1, 4);
        waitUntil([&] {
            output += child->readAllStandardOutput();
            return output.count("copied ") >= after || child->state() == QProcess::NotRunning;
        }, std::chrono::seconds(30));
        // Somewhere inside the next copy.
        QTest::qWait(QRandomGenerator::global()->bounded(0, 40));
        if (child->state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
        }
        child->waitForFinished();
        output += child->readAllStandardOutput();
        // The last matching line wins. The value is kept over the rounds, because a child killed
        // before its first report leaves the earlier one valid.
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("copied ")) {
                lastReported = line.mid(7).trimmed().toInt();
            }
        }
        delete child;
    }
    // Without a single report there is nothing to compare the store with.
    ASSERT_GT(lastReported, 0);
    restartApplicationState();
    saveTestSession(QStringLiteral("tok"), QStringLiteral("1007"));
    const std::optional<QString> meta = db().getMeta(QStringLiteral("catalog_generation"));
    ASSERT_TRUE(meta);
    const int generation = meta->toInt();
    // The copy reported last is there, or the one after it, whole.
    EXPECT_TRUE(generation == lastReported || generation == lastReported + 1) << generation << " after " << lastReported;
    const QList<OfflineMaterialRow> materials = db().listMaterials();
    // The expected size comes from the generation found: for 7 it is 2000, for 8 it is 1500.
    EXPECT_EQ(materials.size(), catalogueOfGeneration(generation).materials.size());
    const QString tag = QStringLiteral(" gen %1").arg(generation);
    for (const OfflineMaterialRow &row : materials) {
        // Stops at the first wrong row instead of reporting up to 2000 of them.
        ASSERT_TRUE(row.name.endsWith(tag)) << row.name.toStdString() << " in generation " << generation;
    }
    EXPECT_EQ(sqliteCli(db().currentPath(), "PRAGMA integrity_check"), "ok");
}

}  // namespace

// The body of the child processes: it stores or uploads orders and reports
// each one as soon as it is on disk, until the parent kills it.
TEST(OfflineStoreChild, DISABLED_Run) {
    // The mode is set only by a parent test. Someone who runs all disabled tests by hand gets a
    // skip here, not a loop that fills a store.
    const QString mode = qEnvironmentVariable(kChildModeVar);
    if (mode.isEmpty()) {
        GTEST_SKIP() << "runs only as a child of the offline store's tests";
    }
    // Set before the first use of the store, because its path depends on the home folder. Parent
    // and child then work on the same file.
    qputenv("HOME", qgetenv(kChildHomeVar));
    qputenv("XDG_DOCUMENTS_DIR", qgetenv(kChildHomeVar) + "/Documents");
    saveTestSession(QStringLiteral("tok"), QStringLiteral("1007"));
    ScopedMachineId machine(QStringLiteral("MACHINE-1"));
    if (mode == u"store") {
        // Counts all orders in the store, also those of earlier children, so the limit of 200
        // holds over all rounds together and the child ends even if nobody kills it.
        while (OfflineDatabase::instance().listOrders().size() < 200) {
            const OfflineOrderInsertResult stored = storeOfflineOrder();
            // Printed only once the order is stored, and flushed by std::endl. Text left in a
            // buffer would be lost with the kill, and an earlier report could name an order that
            // is not on disk.
            std::cout << "stored " << stored.uuid.toStdString() << std::endl;
        }
        return;
    }
    if (mode == u"copy") {
        // Each copy continues the generations from what the store holds.
        int generation = OfflineDatabase::instance().getMeta(QStringLiteral("catalog_generation")).value_or("0").toInt();
        // The limit ends the child if the parent does not.
        for (int copies = 0; copies < 40; ++copies) {
            ++generation;
            OfflineDatabase::instance().replaceCatalog(catalogueOfGeneration(generation));
            // Comes after the copy is complete. A kill between the two leaves the store one
            // generation ahead of the last report, which the parent accepts.
            std::cout << "copied " << generation << std::endl;
        }
        return;
    }
    if (mode == u"upload") {
        // An override set in the parent does not reach another process, so the address comes
        // through the environment.
        setApiBaseUrlOverride(qEnvironmentVariable(kChildServiceVar));
        OfflineOrdersSyncService sync;
        for (const OfflineOrderRow &row : sync.listAwaitingSync()) {
            const OfflineSyncProgress progress = runTask(sync.syncOne(row.uuid));
            // Reports each order right after its own attempt, so a parent that kills the child
            // knows which ones had finished.
            std::cout << (progress.success ? "synced " : "failed ") << row.uuid.toStdString() << std::endl;
        }
    }
}

}  // namespace qv::test
