/*
 * Exercises how unfinished purchases and sales are stored: a state is written with persist under
 * one key per flow, then read back with restorePurchase or restoreSale for a given owner. The
 * texts go through the shared KeyValuePreferences instance, so a test can also plant raw JSON
 * there or look at what was written. An owner is a tenant together with a user, and a draft that
 * is corrupt or belongs to another owner is kept under a different key. Separate tests pin the
 * snapshot text, its hash, and the lenient readers for dates, booleans and integers.
 */
#include "async_helpers.h"
#include "test_environment.h"

#include "core/storage/key_value_preferences.h"
#include "presentation/features/sales/state/sales_drafts.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Both owners have user "7" and differ only in the tenant, so a lookup that compared the user
// alone would mix up their drafts.
const SalesDraftOwner kDraftOwner1005{QStringLiteral("1005"), QStringLiteral("7")};
const SalesDraftOwner kDraftOwner1007{QStringLiteral("1007"), QStringLiteral("7")};

KeyValuePreferences &draftPrefs() { return KeyValuePreferences::instance(); }

// A missing key, broken JSON or a non-object document all come back as an empty object, so a
// failed lookup shows up as an empty value in the assertion.
QJsonObject draftStoredObject(const QString &key) {
    return QJsonDocument::fromJson(draftPrefs().getString(key).value_or(QString()).toUtf8()).object();
}

// Searches by prefix because the end of a kept-aside key is not known to the tests.
QStringList draftKeysStartingWith(const QString &prefix) {
    QStringList found;
    for (const QString &key : draftPrefs().keys()) {
        if (key.startsWith(prefix)) {
            found.append(key);
        }
    }
    return found;
}

// The sale price 4.5 and material id 12 are fixed here; tests that need other values overwrite
// them on the returned line.
PurchaseLine draftPurchaseLine(QString material, double quantity, double price) {
    PurchaseLine line;
    line.material = std::move(material);
    line.quantity = quantity;
    line.unitPrice = price;
    line.saleUnitPrice = 4.5;
    line.materialId = 12;
    return line;
}

// Unlike the purchase helper, this leaves the material id unset.
SaleLine draftSaleLine(QString material, double quantity, double price) {
    SaleLine line;
    line.material = std::move(material);
    line.quantity = quantity;
    line.unitPrice = price;
    return line;
}

// The hash is 32-bit FNV-1a taken over UTF-16 units instead of UTF-8 bytes. For "ç" the single
// unit 0xe7 is mixed into the start value 811c9dc5 and multiplied once by the prime, giving
// 620b5c86; its two UTF-8 bytes would need two rounds and give another hash. Empty text leaves the
// start value as it is.
TEST(SalesDraftHash, FnvVectorsOverUtf16Units) {
    const struct {
        QString text;
        const char *hash;
    } cases[] = {
        {QString(), "811c9dc5"},
        {QStringLiteral("a"), "e40c292c"},
        {QStringLiteral("foobar"), "bf9cf968"},
        {QStringLiteral("abc"), "1a47e90b"},
        {QStringLiteral("ç"), "620b5c86"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SalesDrafts::stableHashHex(c.text), QString::fromLatin1(c.hash)) << c.text.toStdString();
    }
}

// The snapshot is compared as literal text because the hash is taken over it: a changed member
// order, escape or number form would change the hash of unchanged lines. The order is not
// alphabetical, so a QJsonObject, which sorts its keys, could not produce it.
TEST(SalesDraftHash, SnapshotTextKeepsOrderEscapesAndNumberForms) {
    PurchaseLine line = draftPurchaseLine(QStringLiteral("Cobre \"mel\"\n\x01ç"), 10, 35.5);
    // A zero sale price is written as 0.0, not as null.
    line.saleUnitPrice = 0;
    // These values sit around the switch to exponent form: 1e21 and 1e-7 use it, while 0.000001 is
    // still written out. Whole numbers such as 10 keep a trailing ".0".
    PurchaseLine other = draftPurchaseLine(QStringLiteral("Lata"), 1e21, 1e-7);
    // A purchase line without a material id still has the member, as null. The stored draft
    // differs here, since it leaves the member out.
    other.materialId.reset();
    other.saleUnitPrice = 0.000001;
    const QString text = SalesDrafts::editingSnapshotText(QStringLiteral("Ana"), SaleFlowType::purchase, {},
                                                          {line, other}, {});
    EXPECT_EQ(text, QStringLiteral(R"({"flow":"purchase","counterparty":"Ana","items":[)"
                                   R"({"material":"Cobre \"mel\"\n\u0001ç","material_id":12,"quantity":10.0,)"
                                   R"("unit_price":35.5,"sale_unit_price":0.0,"valor_venda":0.0},)"
                                   R"({"material":"Lata","material_id":null,"quantity":1e+21,"unit_price":1e-7,)"
                                   R"("sale_unit_price":0.000001,"valor_venda":0.000001}]})"));

    PartnerLine partner;
    partner.material = QStringLiteral("Ferro");
    partner.quantity = 2;
    // The sum is not exactly 0.3 and the snapshot shows all its digits, so prices are not rounded
    // before hashing.
    partner.purchaseUnitPrice = 0.1 + 0.2;
    partner.saleUnitPrice = 1;
    // Partner lines carry a purchase and a sale price and have no "valor_venda" member; a missing
    // counterparty is written as null.
    EXPECT_EQ(SalesDrafts::editingSnapshotText(std::nullopt, SaleFlowType::partner, {partner}, {}, {}),
              QStringLiteral(R"({"flow":"partner","counterparty":null,"items":[{"material":"Ferro","material_id":null,)"
                             R"("quantity":2.0,"purchase_unit_price":0.30000000000000004,"sale_unit_price":1.0}]})"));
    // The hash has to be that of the snapshot text and nothing more, which lets the text
    // assertions above vouch for its input.
    EXPECT_EQ(SalesDrafts::buildEditingSnapshotHash(std::nullopt, SaleFlowType::partner, {partner}, {}, {}),
              SalesDrafts::stableHashHex(
                  SalesDrafts::editingSnapshotText(std::nullopt, SaleFlowType::partner, {partner}, {}, {})));
    // The order number is trimmed before it goes into the id. The milliseconds are an argument, so
    // the result does not depend on the clock.
    EXPECT_EQ(SalesDrafts::buildEditingSessionId(QStringLiteral(" 1234 "), SaleFlowType::purchase, 1731594813275),
              QStringLiteral("purchase_1234_1731594813275"));
}

TEST(SalesDrafts, WritesTheDocumentAndRemovesItWhenEmpty) {
    SalesState state;
    PurchaseLine line = draftPurchaseLine(QStringLiteral("Cobre"), 12.5, 30);
    // Gross weight 15 less discount 2.5 gives the line's quantity of 12.5.
    line.pesoBruto = 15;
    line.descontoPeso = 2.5;
    line.tipoDesconto = ItemPesoDescontoTipo::tara;
    PurchaseLine plain = draftPurchaseLine(QStringLiteral("Ferro"), 3, 1);
    plain.materialId.reset();
    plain.descontoPeso = 1;  // no gross weight and no kind: no discount members
    state.purchases = {line, plain};
    state.selectedSupplier = QStringLiteral("Ana");
    SalesDrafts::persist(SaleFlowType::purchase, state, kDraftOwner1005);

    // The raw text is checked here because parsing it into a QJsonObject would lose the member
    // order.
    const QString raw = draftPrefs().getString(SalesDrafts::kPurchaseKey).value_or(QString());
    EXPECT_TRUE(raw.startsWith(QStringLiteral(R"({"selectedSupplier":"Ana","items":[{"id":")")));
    // The same value is stored under several names, for example 12.5 as both "peso" and
    // "quantidade", and a reader may rely on any of them. The subtotal is 12.5 times 30, or 375.0.
    // The closing brace in the expected text also pins the discount members as the last ones.
    EXPECT_TRUE(raw.contains(QStringLiteral(R"("material":"Cobre","material_id":12,"peso":12.5,"quantidade":12.5,)"
                                            R"("unitPrice":30.0,"valor_unitario":30.0,"saleUnitPrice":4.5,)"
                                            R"("sale_unit_price":4.5,"valor_venda":4.5,"subtotal":375.0,)"
                                            R"("peso_bruto":15.0,"pesoBruto":15.0,"desconto_peso":2.5,)"
                                            R"("descontoPeso":2.5,"tipo_desconto":"TARA","tipoDesconto":"TARA"})")))
        << raw.toStdString();
    // Without a material id the member is left out, so "peso" comes directly after the name.
    EXPECT_TRUE(raw.contains(QStringLiteral(R"("material":"Ferro","peso":3.0)")));
    EXPECT_FALSE(raw.contains(QStringLiteral(R"("Ferro","material_id")")));
    EXPECT_EQ(draftStoredObject(SalesDrafts::kPurchaseKey).value("codigoCliente").toString(), QStringLiteral("1005"));

    // The supplier is still selected at this point; having no lines is enough for the key to be
    // removed.
    state.purchases.clear();
    SalesDrafts::persist(SaleFlowType::purchase, state, kDraftOwner1005);
    EXPECT_FALSE(draftPrefs().contains(SalesDrafts::kPurchaseKey));
}

TEST(SalesDrafts, RoundTripWithEditingMetaAndExchangeFlag) {
    SalesState state;
    state.sales = {draftSaleLine(QStringLiteral("Aluminio"), 40, 6.25)};
    state.selectedClient = QStringLiteral("Metais Sul");
    state.editingOrderNumber = QStringLiteral("1234");
    state.editingFlow = SaleFlowType::sale;
    // Has no zone, so it is local time; it is stored as local time with milliseconds and no
    // offset.
    state.editingTimestamp = QDateTime(QDate(2024, 5, 1), QTime(14, 30));
    state.editingSessionId = QStringLiteral("sale_1234_1731594813275");
    state.editingIsPermuta = true;
    SalesDrafts::persist(SaleFlowType::sale, state, kDraftOwner1005);

    const QJsonObject editing = draftStoredObject(SalesDrafts::kSaleKey).value("editing").toObject();
    EXPECT_EQ(editing.value("timestamp").toString(), QStringLiteral("2024-05-01T14:30:00.000"));
    // The state sets no original order number, so the stored one falls back to the order number
    // being edited.
    EXPECT_EQ(editing.value("originalOrderNumber").toString(), QStringLiteral("1234"));
    // The state carries no snapshot hash either. The stored hash must therefore come from the
    // client and lines being written, and this computes the same value separately.
    const QString hash = SalesDrafts::buildEditingSnapshotHash(state.selectedClient, SaleFlowType::sale, {}, {},
                                                               state.sales);
    EXPECT_EQ(editing.value("snapshotHash").toString(), hash);

    // Next run of the program.
    restartApplicationState();
    // Runs after the restart, so whatever matches below has been read from the stored text and not
    // from memory.
    const SalesDraftRestore restored = SalesDrafts::restoreSale(kDraftOwner1005, {});
    ASSERT_TRUE(restored.found);
    EXPECT_EQ(restored.sales, state.sales);
    EXPECT_EQ(restored.counterparty, QStringLiteral("Metais Sul"));
    ASSERT_TRUE(restored.editingTaken);
    EXPECT_EQ(restored.editingOrderNumber, QStringLiteral("1234"));
    EXPECT_EQ(restored.editingTimestamp, state.editingTimestamp);
    EXPECT_EQ(restored.editingSessionId, state.editingSessionId);
    EXPECT_EQ(restored.editingSnapshotHash, hash);
    EXPECT_TRUE(restored.editingIsPermuta);
}

TEST(SalesDrafts, EditingMetaIsTakenOnlyForItsOwnFlowWithLines) {
    // Writes the JSON directly, bypassing persist, so drafts can have member names and value forms
    // that persist does not write.
    const auto store = [](const QString &key, const char *json) {
        draftPrefs().setString(key, QString::fromUtf8(json));
    };
    // A sale meta inside the purchase draft is ignored; "editingOrderNumber"
    // stands in for a missing "orderNumber".
    store(SalesDrafts::kPurchaseKey, R"({"selectedSupplier":"  Ana ","items":[{"material":"Cobre","quantidade":"1.234,5"}],
        "editing":{"orderNumber":"99","flow":"sale"},"codigoCliente":"1005","usuario":"7"})");
    store(SalesDrafts::kSaleKey, R"({"selectedClient":null,"items":[{"material":"Lata","peso":12.5}],
        "editing":{"editingOrderNumber":" 77 ","flow":" SALE "},"codigoCliente":"1005","usuario":"7"})");
    // Here "1.234,5" reads as 1234.5, with the dot grouping thousands and the comma marking the
    // decimals, and the supplier name loses its blanks. The order number "99" is not taken over
    // because its flow is "sale".
    const SalesDraftRestore purchase = SalesDrafts::restorePurchase(kDraftOwner1005, {});
    ASSERT_EQ(purchase.purchases.size(), 1);
    EXPECT_EQ(purchase.purchases[0].quantity, 1234.5);
    EXPECT_EQ(purchase.counterparty, QStringLiteral("Ana"));
    EXPECT_FALSE(purchase.editingTaken);
    // The flow " SALE " still matches after trimming and ignoring case, "peso" stands in for the
    // missing quantity, and a null client means none selected. The original order number falls
    // back to the trimmed "77".
    const SalesDraftRestore sale = SalesDrafts::restoreSale(kDraftOwner1005, {});
    EXPECT_EQ(sale.sales.at(0).quantity, 12.5);
    EXPECT_EQ(sale.counterparty, std::nullopt);
    EXPECT_TRUE(sale.editingTaken);
    EXPECT_EQ(sale.editingOrderNumber, QStringLiteral("77"));
    EXPECT_EQ(sale.editingOriginalOrderNumber, QStringLiteral("77"));

    // Lines without a material or a positive quantity are dropped; with none
    // left the counterparty still comes back, the meta does not.
    store(SalesDrafts::kPurchaseKey, R"({"selectedSupplier":"Ana","items":[{"material":" ","quantidade":3},
        {"material":"Cobre","quantidade":0},5],"editing":{"orderNumber":"1","flow":"purchase"},
        "codigoCliente":"1005","usuario":"7"})");
    // The three items fail for different reasons: a blank material, a zero quantity, and a bare 5
    // that is no object. The draft still counts as found, since it could be read and belongs to
    // this owner, so callers must not take found to mean there are lines.
    const SalesDraftRestore empty = SalesDrafts::restorePurchase(kDraftOwner1005, {});
    EXPECT_TRUE(empty.found);
    EXPECT_TRUE(empty.purchases.isEmpty());
    EXPECT_EQ(empty.counterparty, QStringLiteral("Ana"));
    // The flow matches this time, so the missing lines alone keep the meta out.
    EXPECT_FALSE(empty.editingTaken);
}

TEST(SalesDrafts, LineReadingRules) {
    // Both names equal "cobre" when case is ignored, but the first id is not a number, so the
    // lookup has to go on to the second entry to reach 31.
    const QList<MaterialItem> materials{MaterialItem{.id = QStringLiteral("x"), .name = QStringLiteral("Cobre")},
                                        MaterialItem{.id = QStringLiteral("31"), .name = QStringLiteral("COBRE")}};
    draftPrefs().setString(SalesDrafts::kPurchaseKey, QStringLiteral(R"({"items":[
        {"id":"keep-me","material":"cobre","material_id":0,"quantity":"2","valor":"1.500","valor_venda":"12.5",
         "pesoBruto":"10,5","descontoPeso":-1,"tipoDesconto":"i"},
        {"material":"Ferro","id_material":"44","peso":"1,2,3"}],"codigoCliente":"1005","usuario":"7"})"));
    // The stored material id 0 counts as none, which is what starts the lookup by name. A single
    // dot followed by three digits groups thousands, so "1.500" is 1500, while "12.5" is 12.5. The
    // negative discount is dropped without losing the line, and the kind "i" is read as impureza.
    const SalesDraftRestore restored = SalesDrafts::restorePurchase(kDraftOwner1005, materials);
    ASSERT_EQ(restored.purchases.size(), 1);  // "1,2,3" reads as 0 and the line is dropped
    const PurchaseLine &line = restored.purchases[0];
    EXPECT_EQ(line.id, QStringLiteral("keep-me"));
    EXPECT_EQ(line.materialId, 31);  // resolved by name: "x" is no id
    EXPECT_EQ(line.quantity, 2);
    EXPECT_EQ(line.unitPrice, 1500);
    EXPECT_EQ(line.saleUnitPrice, 12.5);
    EXPECT_EQ(line.pesoBruto, 10.5);
    EXPECT_EQ(line.descontoPeso, std::nullopt);
    EXPECT_EQ(line.tipoDesconto, ItemPesoDescontoTipo::impureza);
}

TEST(SalesDrafts, EachDraftIsRestoredOnItsOwnAndACorruptOneIsKeptAside) {
    SalesState state;
    state.sales = {draftSaleLine(QStringLiteral("Lata"), 3, 2)};
    SalesDrafts::persist(SaleFlowType::sale, state, kDraftOwner1005);
    draftPrefs().setString(SalesDrafts::kPurchaseKey, QStringLiteral("{\"items\": [oops"));

    // The broken purchase text reads as not found, and the sale restored next is unaffected by it.
    EXPECT_FALSE(SalesDrafts::restorePurchase(kDraftOwner1005, {}).found);
    EXPECT_EQ(SalesDrafts::restoreSale(kDraftOwner1005, {}).sales.size(), 1);
    // Restoring alone must already have kept the unreadable text under a key with this prefix, as
    // no write has followed yet.
    const QStringList aside = draftKeysStartingWith(SalesDrafts::kPurchaseKey + QStringLiteral(".ilegivel-"));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(draftPrefs().getString(aside[0]), QStringLiteral("{\"items\": [oops"));

    // The next write of the purchase does not replace the kept text.
    state.purchases = {draftPurchaseLine(QStringLiteral("Cobre"), 1, 1)};
    SalesDrafts::persist(SaleFlowType::purchase, state, kDraftOwner1005);
    EXPECT_EQ(draftPrefs().getString(aside[0]), QStringLiteral("{\"items\": [oops"));
    // A corrupt draft still under the key when a write comes is kept aside too.
    draftPrefs().setString(SalesDrafts::kSaleKey, QStringLiteral("[1,2"));
    // No restore has looked at this broken sale text, so the write itself has to notice it and
    // keep it before storing the new draft.
    SalesDrafts::persist(SaleFlowType::sale, state, kDraftOwner1005);
    EXPECT_EQ(draftKeysStartingWith(SalesDrafts::kSaleKey + QStringLiteral(".ilegivel-")).size(), 1);
}

TEST(SalesDrafts, AnotherTenantsDraftWaitsForItsOwner) {
    SalesState state;
    state.purchases = {draftPurchaseLine(QStringLiteral("Cobre"), 1, 1)};
    SalesDrafts::persist(SaleFlowType::purchase, state, kDraftOwner1005);

    // Tenant 1007 gets nothing, and its own draft does not replace 1005's.
    EXPECT_FALSE(SalesDrafts::restorePurchase(kDraftOwner1007, {}).found);
    // The failed restore must leave the draft in place: it still counts for tenant 1005 and not
    // for 1007.
    EXPECT_FALSE(SalesDrafts::hasDraftOf(kDraftOwner1007));
    EXPECT_TRUE(SalesDrafts::hasDraftOf(kDraftOwner1005));
    SalesState other;
    other.purchases = {draftPurchaseLine(QStringLiteral("Ferro"), 2, 2)};
    // Tenant 1007 now writes to the same flow while 1005's draft is waiting, so both must exist
    // side by side from here on.
    SalesDrafts::persist(SaleFlowType::purchase, other, kDraftOwner1007);
    // An empty purchase of 1007 removes only its own draft.
    SalesDrafts::persist(SaleFlowType::purchase, SalesState{}, kDraftOwner1007);
    SalesDrafts::persist(SaleFlowType::purchase, other, kDraftOwner1007);
    // Another user of tenant 1005 gets nothing either.
    EXPECT_FALSE(SalesDrafts::restorePurchase({QStringLiteral("1005"), QStringLiteral("8")}, {}).found);

    // Tenant 1005's draft has come through two writes and one removal by 1007.
    const SalesDraftRestore back = SalesDrafts::restorePurchase(kDraftOwner1005, {});
    ASSERT_EQ(back.purchases.size(), 1);
    EXPECT_EQ(back.purchases[0].material, QStringLiteral("Cobre"));
    // Restoring for 1005 has not cost 1007 its own draft, so switching between owners works in
    // both directions.
    const SalesDraftRestore mine = SalesDrafts::restorePurchase(kDraftOwner1007, {});
    ASSERT_EQ(mine.purchases.size(), 1);
    EXPECT_EQ(mine.purchases[0].material, QStringLiteral("Ferro"));

    // Leaving a unit keeps its drafts for it.
    SalesDrafts::keepAsideForOwner();
    // The flow's own key is now empty, yet the next two checks still find the draft, so hasDraftOf
    // and restorePurchase also look at the copies kept aside.
    EXPECT_FALSE(draftPrefs().contains(SalesDrafts::kPurchaseKey));
    EXPECT_TRUE(SalesDrafts::hasDraftOf(kDraftOwner1007));
    EXPECT_EQ(SalesDrafts::restorePurchase(kDraftOwner1007, {}).purchases.size(), 1);
}

TEST(SalesDraftReaders, DatesBooleansAndIntegers) {
    // A text without a zone is taken as local time, with a blank accepted in place of the "T".
    EXPECT_EQ(SalesDrafts::parseDateTime(QJsonValue(QStringLiteral("2024-05-01 14:30:00"))),
              QDateTime(QDate(2024, 5, 1), QTime(14, 30)));
    // Texts with a zone are turned into local time. The expected values start from UTC and are
    // converted too, so the checks hold in whatever zone the machine uses; 14:30 at -03:00 is
    // 17:30 UTC.
    EXPECT_EQ(SalesDrafts::parseDateTime(QJsonValue(QStringLiteral("2024-05-01T14:30:00Z"))),
              QDateTime(QDate(2024, 5, 1), QTime(14, 30), Qt::UTC).toLocalTime());
    EXPECT_EQ(SalesDrafts::parseDateTime(QJsonValue(QStringLiteral("2024-05-01T14:30:00-03:00"))),
              QDateTime(QDate(2024, 5, 1), QTime(17, 30), Qt::UTC).toLocalTime());
    // A date alone means local midnight.
    EXPECT_EQ(SalesDrafts::parseDateTime(QJsonValue(QStringLiteral("2024-05-01"))),
              QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    // Null, blank and non-date texts give no value instead of an invalid QDateTime.
    for (const QJsonValue &none : {QJsonValue(), QJsonValue(QStringLiteral("  ")), QJsonValue(QStringLiteral("ontem"))}) {
        EXPECT_EQ(SalesDrafts::parseDateTime(none), std::nullopt);
    }
    // Blanks and case do not matter, and the Portuguese "Sim" counts as yes.
    for (const char *yes : {"1", " TRUE ", "yes", "Sim"}) {
        EXPECT_TRUE(SalesDrafts::parseBool(QJsonValue(QString::fromLatin1(yes)))) << yes;
    }
    EXPECT_TRUE(SalesDrafts::parseBool(QJsonValue(true)));
    EXPECT_FALSE(SalesDrafts::parseBool(QJsonValue()));
    EXPECT_FALSE(SalesDrafts::parseBool(QJsonValue(QStringLiteral("nao"))));
    EXPECT_EQ(SalesDrafts::parseNullableInt(QJsonValue(12)), 12);
    // Fractions are cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(SalesDrafts::parseNullableInt(QJsonValue(12.9)), 12);
    EXPECT_EQ(SalesDrafts::parseNullableInt(QJsonValue(QStringLiteral(" 512 "))), 512);
    // Zero means no value here, which is how an id of 0 in a draft comes to be treated as missing.
    EXPECT_EQ(SalesDrafts::parseNullableInt(QJsonValue(0)), std::nullopt);
    // A text that only starts with digits is refused whole; it does not read as 5.
    EXPECT_EQ(SalesDrafts::parseNullableInt(QJsonValue(QStringLiteral("5a"))), std::nullopt);
}

}  // namespace
