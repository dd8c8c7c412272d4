/*
 * Exercises the store that keeps one unfinished purchase as JSON under a single key of the offline
 * database's meta table. The tests write a draft, through persist() or as raw text, and read it
 * back through the fixture's restore(), which supplies the known suppliers, the unknown supplier
 * and a payee lookup. Parts of a draft that no longer resolve are dropped one by one, and a draft
 * with nothing left is removed. Text that cannot be read as a draft is moved to a key of its own,
 * where later saves and clears do not touch it.
 */
#include "presentation/features/offline/controller/offline_purchase_draft_store.h"

#include "offline/offline_test_support.h"
#include "service_test_fixture.h"

#include "offline/storage/offline_database.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

OfflineSupplierRow draftSupplier(qint64 id, QString name, std::optional<qint64> pagamentoId = std::nullopt) {
    OfflineSupplierRow row;
    row.id = id;
    row.name = std::move(name);
    row.pagamentoId = pagamentoId;
    return row;
}

PurchaseLine draftLine(QString material, double quantity) {
    PurchaseLine out;
    out.material = std::move(material);
    out.quantity = quantity;
    out.unitPrice = 2;
    return out;
}

class OfflinePurchaseDraftStoreTest : public ::testing::Test {
protected:
    void SetUp() override { saveTestSession(QStringLiteral("tok"), QStringLiteral("1007")); }

    // Restores against this fixture's own suppliers. The lookup knows payee 7 and no other, and it
    // notes each id it is asked for so that a test can check which lookups were made.
    std::optional<OfflinePurchaseDraftRestore> restore() {
        return store.restore(suppliers, unknown, [this](qint64 id) -> std::optional<OfflinePagamentoRecord> {
            asked.append(id);
            if (id != 7) {
                return std::nullopt;
            }
            OfflinePagamentoRecord record;
            record.id = 7;
            record.nomeCompleto = QStringLiteral("Ana");
            return record;
        });
    }
    // Reads the keys from the database file with the sqlite3 command line, independently of the
    // store. Splitting an empty string would give a list with one empty entry, so no output is
    // turned into an empty list first.
    QStringList setAsideKeys() {
        const QString out = sqliteCli(db().currentPath(),
                                      "SELECT key FROM offline_meta WHERE key LIKE 'purchase_draft_json_unreadable_%' "
                                      "ORDER BY key");
        return out.isEmpty() ? QStringList() : out.split(u'\n');
    }

    OfflinePurchaseDraftStore store{db()};
    QList<OfflineSupplierRow> suppliers{draftSupplier(5, "Ferro Velho"), draftSupplier(-1, "Local")};
    std::optional<OfflineSupplierRow> unknown = draftSupplier(3, "Não identificado");
    QList<qint64> asked;
};

TEST_F(OfflinePurchaseDraftStoreTest, AWrittenDraftComesBackWithItsSupplierPayeeAndEditedOrder) {
    const OfflineOrderInsertResult stored = storeOfflineOrder();
    OfflinePurchaseDraft draft;
    draft.lines = {draftLine("Cobre", 10), draftLine("Ferro", 2)};
    // A negative id is that of the supplier "Local" in the list, so a draft may point at a
    // supplier that the service does not know yet.
    draft.supplierId = -1;
    draft.pagamentoId = 7;
    draft.editingOrderUuid = stored.uuid;
    draft.editingOrderLocalNumber = stored.localOrderNumber;
    store.persist(draft);
    EXPECT_EQ(db().getMeta(OfflinePurchaseDraftStore::kKey), encodeOfflinePurchaseDraft(draft));

    const std::optional<OfflinePurchaseDraftRestore> restored = restore();
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->lines, draft.lines);  // ids kept
    ASSERT_TRUE(restored->supplier.has_value());
    EXPECT_EQ(restored->supplier->name, "Local");
    ASSERT_TRUE(restored->payee.has_value());
    EXPECT_EQ(restored->payee->id, 7);
    EXPECT_EQ(restored->editingOrderUuid, stored.uuid);
    EXPECT_EQ(restored->editingOrderLocalNumber, stored.localOrderNumber);
    EXPECT_TRUE(restored->worthAMessage());

    // Id 3 is not in the suppliers list; it matches just the separate unknown supplier handed to
    // restore().
    draft.supplierId = 3;  // the unknown supplier is found too
    store.persist(draft);
    EXPECT_EQ(restore()->supplier->name, "Não identificado");
}

TEST_F(OfflinePurchaseDraftStoreTest, AnOrderSentOrGoneMeanwhileIsDroppedAndTheDraftGoesOnAsANewPurchase) {
    const OfflineOrderInsertResult syncing = storeOfflineOrder();
    const OfflineOrderInsertResult synced = storeOfflineOrder();
    ASSERT_TRUE(db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::syncing, syncing.uuid));
    ASSERT_TRUE(db().updateOrderStatus(std::nullopt, OfflineOrderSyncStatus::synced, synced.uuid, 900));
    // Covers an order being sent, an order already sent, and a uuid that no row has. In each case
    // the link to the edited order is dropped while the line survives.
    for (const QString &uuid : {syncing.uuid, synced.uuid, QStringLiteral("apagado")}) {
        OfflinePurchaseDraft draft;
        draft.lines = {draftLine("Cobre", 1)};
        // Id 404 matches neither the list nor the unknown supplier, so the supplier is dropped
        // too, without losing the draft.
        draft.supplierId = 404;  // no longer on this computer
        draft.editingOrderUuid = uuid;
        draft.editingOrderLocalNumber = 1;
        store.persist(draft);
        const std::optional<OfflinePurchaseDraftRestore> restored = restore();
        ASSERT_TRUE(restored.has_value()) << uuid.toStdString();
        EXPECT_EQ(restored->lines.size(), 1);
        EXPECT_FALSE(restored->supplier.has_value());
        EXPECT_FALSE(restored->editingOrderUuid.has_value());
        // The uuid and the local number go together; a number left alone would name an order that
        // is no longer being edited.
        EXPECT_FALSE(restored->editingOrderLocalNumber.has_value());
    }
}

TEST_F(OfflinePurchaseDraftStoreTest, ADraftLeftWithNothingIsRemovedAndAPayeeAloneIsNoMessage) {
    // Nothing in this draft survives: the first line has a blank material, the second a quantity
    // of 0, and neither supplier 404 nor payee 8 is known. restore() then returns nothing and also
    // deletes the key.
    db().setMeta(OfflinePurchaseDraftStore::kKey,
                 QStringLiteral("{\"lines\":[{\"material\":\" \",\"quantity\":3},{\"material\":\"Cobre\","
                                "\"quantity\":0}],\"supplierId\":404,\"pagamentoId\":8}"));
    EXPECT_FALSE(restore().has_value());
    // The payee is looked up exactly once, even though no line is left.
    EXPECT_EQ(asked, QList<qint64>{8});
    EXPECT_FALSE(db().getMeta(OfflinePurchaseDraftStore::kKey).has_value());

    db().setMeta(OfflinePurchaseDraftStore::kKey, QStringLiteral("{\"lines\":[],\"pagamentoId\":7}"));
    const std::optional<OfflinePurchaseDraftRestore> payeeOnly = restore();
    ASSERT_TRUE(payeeOnly.has_value());
    EXPECT_TRUE(payeeOnly->payee.has_value());
    // A payee alone is enough for a restore, but not for telling the user that a purchase came
    // back.
    EXPECT_FALSE(payeeOnly->worthAMessage());

    store.persist(OfflinePurchaseDraft{});  // an empty purchase removes the draft
    EXPECT_FALSE(db().getMeta(OfflinePurchaseDraftStore::kKey).has_value());
}

TEST_F(OfflinePurchaseDraftStoreTest, AnUnreadableDraftIsSetAsideUnderItsOwnKeyAndNoSaveOverwritesIt) {
    // JSON cut off in the middle of a string, as text that does not parse at all.
    const QString broken = QStringLiteral("{\"lines\":[{\"id\":\"a\",\"material\":\"Cob");
    db().setMeta(OfflinePurchaseDraftStore::kKey, broken);
    EXPECT_FALSE(restore().has_value());
    EXPECT_FALSE(db().getMeta(OfflinePurchaseDraftStore::kKey).has_value());
    QStringList keys = setAsideKeys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(db().getMeta(keys[0]), broken);

    OfflinePurchaseDraft next;
    next.lines = {draftLine("Ferro", 3)};
    store.persist(next);
    store.clear();
    // Both persist() and clear() work on the draft's own key, so the text set aside keeps its
    // exact content.
    EXPECT_EQ(db().getMeta(keys[0]), broken);

    // A second unreadable draft, even in the same instant, gets a key of its own.
    db().setMeta(OfflinePurchaseDraftStore::kKey, QStringLiteral("[]"));
    // "[]" is valid JSON but an array instead of an object, and it is treated as unreadable like
    // the broken texts.
    EXPECT_FALSE(restore().has_value());
    db().setMeta(OfflinePurchaseDraftStore::kKey, QStringLiteral("nada"));
    EXPECT_FALSE(restore().has_value());
    keys = setAsideKeys();
    // The first broken text plus the two just restored make three keys; a shared key would have
    // lost one of them. The values are then checked by content, not by position.
    ASSERT_EQ(keys.size(), 3);
    QStringList values;
    for (const QString &key : keys) {
        values.append(db().getMeta(key).value_or(QString()));
    }
    EXPECT_TRUE(values.contains(broken));
    EXPECT_TRUE(values.contains(QStringLiteral("[]")));
    EXPECT_TRUE(values.contains(QStringLiteral("nada")));
}

}  // namespace
