/*
 * Checks how offline purchase prices are chosen, stored and sent. The first tests give the price
 * table service tables and assignments in memory and read back the table or price it resolves. The
 * later ones go through the override service: setting a price changes the local copy in the
 * offline database and queues an entry, and a push sends what it can to a faked service and leaves
 * the rest queued. A queued price for a material made offline waits until that material has the
 * service's id, so the material has to be uploaded before its prices.
 */
#include "offline/offline_catalog_fake.h"
#include "offline/offline_test_support.h"

#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/errors/state_error.h"
#include "offline/services/offline_catalog_entity_service.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Canonical spelling of the default table's name. The cases below reach the same table with no
// name at all, with "padrao" and with "  PADRAO ", so case, accent and outer blanks do not matter.
const QString kPadrao = QStringLiteral("Padrão");

// Builds a row with the fields the price rules look at; the others keep their defaults. An empty
// code stands for a material that is known by its id alone.
OfflineMaterialRow materialRow(qint64 id, QString code, double purchase, double sale) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.code = std::move(code);
    row.name = QStringLiteral("Cobre");
    row.purchasePrice = purchase;
    row.salePrice = sale;
    return row;
}

// The order under test is the supplier's stored table name, then the assignment by id, by code and
// by name, and last the default table. A name that the loaded tables do not hold is passed over at
// each step instead of being returned.
TEST(OfflinePriceTables, TheTableOfASupplier) {
    OfflinePriceTableService tables;
    // The tables carry no prices because this lookup only asks whether a name exists. "Sumida" is
    // left out on purpose and plays the deleted table.
    tables.setTables({{kPadrao, {}}, {"Especial", {}}, {"Atacado", {}}, {"Varejo", {}}});
    struct Case {
        const char *name;
        QMap<QString, QString> assignments;
        std::optional<QString> code;
        qint64 id;
        std::optional<QString> supplierName;
        std::optional<QString> stored;
        QString table;
    };
    // In the fourth case id 57 points at "Sumida", which is not loaded, so the code "C-1" is
    // tried, matches the key "c-1" and gives "Atacado". In the seventh the key "123" does occur in
    // "Sucata 123", but a key made of digits is not searched for inside names, so supplier 3 gets
    // the default table.
    const QList<Case> cases = {
        {"stored name held by the tables wins", {{"57", "Especial"}}, std::nullopt, 57, QString("X"), QString("Varejo"),
         "Varejo"},
        {"stored name not held falls to the id", {{"57", "Especial"}}, std::nullopt, 57, QString("X"),
         QString("Sumida"), "Especial"},
        {"by id", {{"57", "Especial"}}, std::nullopt, 57, QString("Qualquer"), std::nullopt, "Especial"},
        {"an unknown table tries the next keys", {{"57", "Sumida"}, {"c-1", "Atacado"}}, QString("C-1"), 57,
         QString("Qualquer"), std::nullopt, "Atacado"},
        {"an unknown table and nothing else", {{"57", "Sumida"}}, std::nullopt, 57, QString("Qualquer"), std::nullopt,
         kPadrao},
        {"the name contains a key", {{"ferro velho", "Atacado"}}, std::nullopt, 3, QString("Ferro Velho Silva"),
         std::nullopt, "Atacado"},
        {"a key of digits never matches by name", {{"123", "Atacado"}}, std::nullopt, 3, QString("Sucata 123"),
         std::nullopt, kPadrao},
        {"an empty name without assignment", {{"ferro", "Atacado"}}, std::nullopt, 3, QString(""), std::nullopt,
         kPadrao},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one service, so each sets its own assignments before resolving. They
        // pass through normalizeAssignments first, the form in which the lookup compares its keys.
        tables.setAssignments(OfflinePriceTableService::normalizeAssignments(c.assignments));
        EXPECT_EQ(tables.resolveTableForKeys(c.code, c.id, c.supplierName, c.stored), c.table);
    }
}

TEST(OfflinePriceTables, TheUnitPurchasePriceOfAMaterial) {
    OfflinePriceTableService tables;
    // The default table lists 99 for material 12 although the cases expect 2: a lookup that took
    // this entry instead of the material's own price would show at once.
    tables.setTables({{kPadrao, {{"12", 99}}}, {"Especial", {{"12", 3.2}, {"13", 0}}}, {"Vazia", {}}});
    struct Case {
        const char *name;
        OfflineMaterialRow material;
        std::optional<QString> table;
        double price;
    };
    // A price counts only above 0. The table entry comes first, then the purchase price, then the
    // sale price, then 0. Material 13 has an entry of 0 in "Especial" and so costs its purchase
    // price of 2; material 14 has no entry and a purchase price of 0 and so costs its sale price
    // of 5.
    const QList<Case> cases = {
        {"the default table is the material's own price", materialRow(12, "", 2, 5), kPadrao, 2},
        {"no table is the default table", materialRow(12, "", 2, 5), std::nullopt, 2},
        {"a purchase price of 0 costs the sale price", materialRow(12, "", 0, 4.5), QString("padrao"), 4.5},
        {"a named table's entry", materialRow(12, "", 2, 5), QString("Especial"), 3.2},
        {"the table name in another case", materialRow(12, "", 2, 5), QString(" especial "), 3.2},
        {"an entry of 0 falls back", materialRow(13, "", 2, 5), QString("Especial"), 2},
        {"no entry falls back to the sale price", materialRow(14, "", 0, 5), QString("Vazia"), 5},
        {"a table that does not exist", materialRow(12, "", 2, 5), QString("Sumida"), 2},
        {"nothing above 0", materialRow(15, "", 0, 0), QString("Especial"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(tables.resolvePurchaseUnitPrice(c.material, c.table), c.price);
    }
}

TEST(OfflinePriceTables, StoredTablesAssignmentsAndOverridesReadSafely) {
    // Bad parts are dropped one by one: the text price of material 13 goes but its neighbour 12
    // stays, while "Ruim" goes as a whole because its value is not an object.
    const OfflinePriceTables decoded = OfflinePriceTableService::decodeTables(QJsonObject{
        {"Especial", QJsonObject{{"12", 3.2}, {"13", "texto"}}}, {"Ruim", 5}});
    EXPECT_EQ(decoded, (OfflinePriceTables{{"Especial", {{"12", 3.2}}}}));
    // Keys and values are trimmed, and an assignment whose table name is blank after trimming is
    // left out, so 58 does not appear.
    EXPECT_EQ(OfflinePriceTableService::decodeAssignments(QJsonObject{{" 57 ", " Especial "}, {"58", "  "}}),
              (QMap<QString, QString>{{"57", "Especial"}}));

    // A bare list of overrides is read; text that is not JSON reads as none.
    const QJsonArray bare{QJsonObject{{"material_id", "57"}, {"price", 3.2}, {"table_name", "Especial"}},
                          QJsonObject{{"materialId", 58}, {"purchase_price", "1.5"}},
                          QJsonObject{{"material_id", 0}, {"price", 1}},
                          QJsonObject{{"material_id", 59}, {"price", -1}}};
    // Written straight into the meta table, past setOverride, so that the loader meets shapes
    // setOverride would not produce: two spellings of the id key, a price as text, an id of 0 and
    // a negative price. The last two entries are dropped.
    db().setMeta(OfflinePurchasePriceOverrideService::kOverridesKey,
                 QString::fromUtf8(QJsonDocument(bare).toJson(QJsonDocument::Compact)));
    const QList<OfflinePurchasePriceOverride> read = OfflinePurchasePriceOverrideService::loadStored();
    // Has to stop the test when it fails, because the next lines index both entries.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(0).tableName, "Especial");
    // The second entry names no table and therefore belongs to the default one.
    EXPECT_EQ(read.at(1).tableName, kPadrao);
    EXPECT_DOUBLE_EQ(read.at(1).price, 1.5);
    db().setMeta(OfflinePurchasePriceOverrideService::kOverridesKey, QStringLiteral("{nao e json"));
    EXPECT_TRUE(OfflinePurchasePriceOverrideService::loadStored().isEmpty());
}

// Runs the override service against a small catalogue: material 57 with the code "01" and material
// 58 without a code.
class OfflinePurchasePriceOverrideTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only leaves that function; the macro makes this one
        // stop too, before it works on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The session comes before the first use of db(), since the client code decides which
        // tenant's file is opened.
        saveTestSession("tok-1", "1007", "key-9");
        OfflineCatalogReplacement replacement;
        replacement.materials = {materialRow(57, "01", 2, 5), materialRow(58, "", 3, 6)};
        OfflineSupplierRow unknown;
        unknown.id = 2;
        unknown.name = QStringLiteral("Não identificado");
        unknown.isSelectable = false;
        replacement.suppliers = {unknown};
        db().replaceCatalog(replacement);
    }
    // Reads the database anew on each call, so a test sees the price that setOverride has just
    // written. An unknown id gives a default row, not a failure.
    OfflineMaterialRow material(qint64 id) {
        for (const OfflineMaterialRow &m : db().listMaterials()) {
            if (m.materialId == id) {
                return m;
            }
        }
        return {};
    }
};

TEST_F(OfflinePurchasePriceOverrideTest, SettingPricesChangesTheLocalCopy) {
    OfflinePurchasePriceOverrideService overrides;
    // Both spellings name the default table, so the second call replaces the first: the price ends
    // at 4.4 and one entry is queued, not two.
    overrides.setOverride(material(57), QStringLiteral("  PADRAO "), 4.1);
    overrides.setOverride(material(57), kPadrao, 4.4);
    EXPECT_DOUBLE_EQ(material(57).purchasePrice, 4.4);
    overrides.setOverride(material(57), QStringLiteral("Especial"), 3.2);
    OfflinePriceTableService tables;
    tables.ensureLoaded();
    // A price in a named table is entered under the material's id and under its code, so either
    // key finds it. The material's own purchase price belongs to the default table.
    EXPECT_EQ(tables.tables().value("Especial"), (QMap<QString, double>{{"57", 3.2}, {"01", 3.2}}));

    const QList<OfflinePurchasePriceOverride> pending = overrides.listPending();
    ASSERT_EQ(pending.size(), 2) << "one entry per material and table";
    QStringList keys;
    for (const auto &o : pending) {
        keys << o.storageKey();
    }
    // The key is the material's id, a bar and the table's canonical name. It is what keeps one
    // entry per material and table.
    EXPECT_TRUE(keys.contains(QStringLiteral("57|Padrão")));

    try {
        // The largest negative price in whole cents. The call has to throw; reaching the next line
        // is the failure.
        overrides.setOverride(material(58), kPadrao, -0.01);
        ADD_FAILURE() << "a negative price was taken";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Preço de compra inválido."));
    }
    // Zero is the lowest price accepted, and it really replaces the 3 from the catalogue.
    overrides.setOverride(material(58), kPadrao, 0);
    EXPECT_DOUBLE_EQ(material(58).purchasePrice, 0);
}

TEST_F(OfflinePurchasePriceOverrideTest, UploadSendsOnlyTheOverriddenItemsWithoutReplacingTheTable) {
    CatalogueService catalogue(service);  // the catalogue the table upload resolves its keys with
    catalogue.materialCount = 60;
    int priceUpdates = 0;
    service.on("PUT", "/api/materials/*", [&](const RecordedRequest &) {
        ++priceUpdates;
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    // Captured by reference, so changing it later turns the failing route into a working one
    // without registering it again.
    bool upsertFails = true;
    service.on("POST", "/api/price-tables/upsert", [&](const RecordedRequest &) {
        return upsertFails ? FakeReply::json(QJsonObject{{"error", "falhou"}}, 500)
                           : FakeReply::json(QJsonObject{{"tableId", 4}});
    });
    OfflinePurchasePriceOverrideService overrides;
    EXPECT_EQ(runTask(overrides.pushPendingToServer()), (OfflinePurchasePriceSyncResult{0, 0, 0}));
    EXPECT_TRUE(service.requests().isEmpty()) << "nothing to send, no call";

    overrides.setOverride(material(57), kPadrao, 4.4);
    overrides.setOverride(material(57), QStringLiteral("Especial"), 3.2);
    overrides.setOverride(material(58), QStringLiteral("Especial"), 2.7);
    // A negative id marks a material that exists only on this computer. The service does not know
    // it, so its price is held back and not counted as failed.
    overrides.setOverride(materialRow(-4, "L4", 1, 1), QStringLiteral("Especial"), 1.1);

    // Of four entries, the default price of 57 is sent (1), the two "Especial" prices fail
    // together with their table (2) and the local material is held back (1). That leaves 4 - 1 = 3
    // queued.
    EXPECT_EQ(runTask(overrides.pushPendingToServer()), (OfflinePurchasePriceSyncResult{1, 2, 1}));
    EXPECT_EQ(priceUpdates, 1);
    // One request for two materials: the prices of a named table travel together, and so they also
    // fail together.
    EXPECT_EQ(service.count("POST", "/api/price-tables/upsert"), 1);
    EXPECT_EQ(overrides.countPending(), 3) << "the failed table and the local material stay queued";

    upsertFails = false;
    EXPECT_EQ(runTask(overrides.pushPendingToServer()), (OfflinePurchasePriceSyncResult{2, 0, 1}));
    // Still 1 after the second push: an entry that was sent has left the queue and is not sent
    // again.
    EXPECT_EQ(priceUpdates, 1);
    const QJsonObject body = service.lastRequest("POST", "/api/price-tables/upsert").json().toObject();
    EXPECT_EQ(body.value("tabela_precos").toString(), "Especial");
    // Compared as a JSON value because toBool() would also give false for a missing key. The flag
    // has to be in the body.
    EXPECT_EQ(body.value("replace"), QJsonValue(false));
    QMap<QString, double> items;
    for (const QJsonValue &item : body.value("items").toArray()) {
        // toString() gives an empty text for a JSON number, so this also checks that the ids are
        // sent as text. The map makes the order of the items irrelevant.
        items.insert(item.toObject().value("material_id").toString(), item.toObject().value("purchasePrice").toDouble());
    }
    EXPECT_EQ(items, (QMap<QString, double>{{"57", 3.2}, {"58", 2.7}})) << "only the overridden materials go";
    EXPECT_EQ(overrides.countPending(), 1);
}

// A material made offline with emergency prices: once its upload gave it the
// service's id, the prices go under that id.
TEST_F(OfflinePurchasePriceOverrideTest, TheEmergencyPricesOfAMaterialMadeOfflineAreSentAfterItsUpload) {
    // The reply to the create call carries no id. The new material shows up in the list only after
    // that call, and the list is where its id 140 can be learned.
    bool created = false;
    service.on("GET", "/api/materials", [&](const RecordedRequest &) {
        QJsonArray list{QJsonObject{{"id", "57"}, {"code", "01"}, {"name", "Cobre"}}};
        if (created) {
            list.append(QJsonObject{{"id", "140"}, {"code", "LC1"}, {"name", "Latão local"}});
        }
        return FakeReply::json(list);
    });
    service.on("POST", "/api/materials/create", [&](const RecordedRequest &) {
        created = true;
        return FakeReply::json(QJsonObject{{"ok", true}}, 201);
    });
    QList<RecordedRequest> priceUpdates;
    service.on("PUT", "/api/materials/*", [&](const RecordedRequest &r) {
        priceUpdates << r;
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
    service.on("POST", "/api/price-tables/upsert", FakeReply::json(QJsonObject{{"tableId", 4}}));
    // Answers the routes not set up above with an empty list.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"data", QJsonArray{}}}); });

    const OfflineMaterialRow local = db().insertLocalMaterial("Metais", "LC1", "Latão local", "KG", 3, 5);
    OfflinePurchasePriceOverrideService overrides;
    overrides.setOverride(local, kPadrao, 4.4);
    overrides.setOverride(local, QStringLiteral("Especial"), 3.9);
    // Both prices wait, because the material still has its local id.
    EXPECT_EQ(runTask(overrides.pushPendingToServer()), (OfflinePurchasePriceSyncResult{0, 0, 2}));

    OfflineCatalogEntityService entities;
    // The uploaded row is the one the prices were queued for. The next push has to find them again
    // under 140, although they were set with the local id.
    ASSERT_EQ(runTask(entities.pushMaterialToServer(local)), 140);
    EXPECT_EQ(runTask(overrides.pushPendingToServer()), (OfflinePurchasePriceSyncResult{2, 0, 0}));
    ASSERT_EQ(priceUpdates.size(), 1);
    const QString update = QString::fromUtf8(QJsonDocument(priceUpdates[0].json().toObject()).toJson(QJsonDocument::Compact));
    // The update may address the material by code or by id; both are accepted here.
    EXPECT_TRUE(priceUpdates[0].path.contains("LC1") || priceUpdates[0].path.contains("140")) << priceUpdates[0].path.toStdString();
    EXPECT_TRUE(update.contains("4.4")) << update.toStdString();
    const QJsonObject table = service.lastRequest("POST", "/api/price-tables/upsert").json().toObject();
    ASSERT_EQ(table.value("items").toArray().size(), 1);
    EXPECT_EQ(table.value("items").toArray().at(0).toObject().value("material_id").toString(), "140");
    EXPECT_EQ(overrides.countPending(), 0);
}

}  // namespace
}  // namespace qv::test
