#include "core/state/app_scope.h"
#include "async_helpers.h"
#include "fake_catalogue.h"
#include "fake_service.h"
#include "refusing_prompt.h"
#include "service_test_fixture.h"

#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_local_data_source_price_tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using Prices = QMap<QString, double>;

class PriceTableEndpointsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005", "key-9");
        // Cobre (1), Ferro (2) and Latao (3).
        service.on("GET", "/api/materials",
                   FakeReply::json(QJsonArray{
                       QJsonObject{{"id", "1"}, {"code", "C-1"}, {"name", "Cobre"}, {"price", 10}},
                       QJsonObject{{"id", "2"}, {"code", "F-2"}, {"name", "Ferro"}, {"price", "20,5"}},
                       QJsonObject{{"id", "3"}, {"code", "L-3"}, {"name", "Latao"}, {"price", 30}},
                   }));
    }
};

const Prices kCatalogue{{"1", 10}, {"2", 20.5}, {"3", 30}};

}  // namespace

// --- loading every table ---

TEST_F(PriceTableEndpointsTest, LoadedTablesHoldEveryCatalogueMaterialAndTheDefaultHoldsTheCatalogue) {
    service.on("GET", "/api/price-tables",
               FakeReply::json(QJsonObject{
                   {"tables", QJsonArray{QJsonObject{{"nome", "PADRAO"}, {"id", 1}},
                                         QJsonObject{{"name", " Sucata "}, {"id", "5"}},
                                         QJsonObject{{"nome", "Zero"}, {"id", 0}},
                                         QJsonObject{{"nome", "Torto"}, {"id", "x"}},
                                         QJsonObject{{"nome", ""}, {"id", 8}}, 7}},
                   {"materialTables",
                    QJsonObject{{"padrão", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", 99}}}},
                                {"Sucata", QJsonArray{QJsonObject{{"materialId", "1"}, {"purchasePrice", "12.5"}},
                                                      QJsonObject{{"material_id", 2}, {"purchasePrice", 7}},
                                                      QJsonObject{{"code", " C-9 "}, {"purchasePrice", 3}},
                                                      QJsonObject{{"purchasePrice", 1}}, "x"}},
                                {"Vazio", "not a list"}}},
               }));
    SalesLocalDataSource ds;
    const PriceTablesLoadResult loaded = runTask(ds.loadPriceTables());

    EXPECT_EQ(loaded.tableIds, (QMap<QString, qint64>{{"Padrão", 1}, {"Sucata", 5}}));
    EXPECT_EQ(loaded.priceTables.keys(), (QStringList{"Padrão", "Sucata"}));
    EXPECT_EQ(loaded.priceTables.value("Padrão"), kCatalogue) << "the default table is the catalogue's prices";
    EXPECT_EQ(loaded.priceTables.value("Sucata"), (Prices{{"1", 12.5}, {"2", 7}, {"C-9", 3}, {"3", 30}}));

    ASSERT_EQ(service.requests().size(), 2);
    const RecordedRequest tables = service.requests().at(0);
    EXPECT_EQ(tables.path, "/api/price-tables");
    EXPECT_EQ(tables.query.toString(), "include_items=true");
    EXPECT_EQ(service.requests().at(1).path, "/api/materials");
    EXPECT_EQ(service.requests().at(1).query.queryItemValue("limit"), "1000") << "the catalogue is read whole";
}

TEST_F(PriceTableEndpointsTest, LoadedTablesAlwaysHoldTheDefaultTable) {
    SalesLocalDataSource ds;
    // Without items the default table still has the catalogue's prices.
    service.on("GET", "/api/price-tables",
               FakeReply::json(QJsonObject{{"tables", QJsonArray{QJsonObject{{"nome", "Sucata"}, {"id", 5}}}}}));
    PriceTablesLoadResult loaded = runTask(ds.loadPriceTables());
    EXPECT_EQ(loaded.tableIds, (QMap<QString, qint64>{{"Sucata", 5}}));
    EXPECT_EQ(loaded.priceTables, (QMap<QString, Prices>{{"Padrão", kCatalogue}}));

    // A failed load answers the empty default table and reads no catalogue.
    for (const FakeReply &reply : {FakeReply::json(QJsonObject{{"error", "x"}}, 500),
                                   FakeReply::json(QJsonArray{QJsonObject{{"nome", "Sucata"}}})}) {
        service.clearLog();
        service.on("GET", "/api/price-tables", reply);
        loaded = runTask(ds.loadPriceTables());
        EXPECT_EQ(loaded.priceTables, (QMap<QString, Prices>{{"Padrão", {}}}));
        EXPECT_TRUE(loaded.tableIds.isEmpty());
        EXPECT_TRUE(service.requestsTo("GET", "/api/materials").isEmpty());
    }

    // A catalogue beyond the live search's 250 fills every table whole.
    service.on("GET", "/api/materials", fakeMaterialCatalogue(600));
    service.on("GET", "/api/price-tables",
               FakeReply::json(QJsonObject{{"materialTables", QJsonObject{{"Sucata", QJsonArray{}}}}}));
    loaded = runTask(ds.loadPriceTables());
    EXPECT_EQ(loaded.priceTables.value("Padrão").size(), 600);
    EXPECT_EQ(loaded.priceTables.value("Sucata").size(), 600);
    EXPECT_DOUBLE_EQ(loaded.priceTables.value("Sucata").value("600"), 600);
}

// --- assignments ---

TEST_F(PriceTableEndpointsTest, AssignmentsAreFoundByIdCodeAndName) {
    SalesLocalDataSource ds;
    service.on("GET", "/api/price-tables/assignments",
               FakeReply::json(QJsonObject{
                   {"assignments",
                    QJsonArray{QJsonObject{{"id", 12}, {"code", "C-7"}, {"name", "Sucata Silva"}, {"tabela_precos", "Especial"}},
                               QJsonObject{{"codigo", " C-8 "}},
                               QJsonObject{{"nome", "Ze"}, {"tabela", " Varejo "}},
                               QJsonObject{{"id", ""}, {"code", ""}, {"name", ""}, {"tabela_precos", "X"}},
                               QJsonObject{{"id", 3}, {"tabela_precos", "  "}}, 5}}}));
    EXPECT_EQ(runTask(ds.loadCounterpartyPriceTableAssignments()),
              (QMap<QString, QString>{{"12", "Especial"},
                                      {"C-7", "Especial"},
                                      {"Sucata Silva", "Especial"},
                                      {"C-8", "Padrão"},
                                      {"Ze", "Varejo"}}));

    service.on("GET", "/api/price-tables/assignments",
               FakeReply::json(QJsonObject{{"assignments", QJsonObject{{" 12 ", " A "}, {" ", "B"}, {"13", ""}}}}));
    EXPECT_EQ(runTask(ds.loadCounterpartyPriceTableAssignments()), (QMap<QString, QString>{{"12", "A"}}));

    for (const FakeReply &reply : {FakeReply::json(QJsonObject{{"assignments", "x"}}),
                                   FakeReply::json(QJsonArray{}), FakeReply::json(QJsonObject{}, 500)}) {
        service.on("GET", "/api/price-tables/assignments", reply);
        EXPECT_TRUE(runTask(ds.loadCounterpartyPriceTableAssignments()).isEmpty());
    }
}

TEST_F(PriceTableEndpointsTest, SavingAssignmentsPostsEachCounterpartyByItsNumericIdAndTellsWhetherAllWereStored) {
    service.on("GET", "/api/clients/Sucata Silva", FakeReply::json(QJsonObject{{"id", " 77 "}, {"nome", "Sucata Silva"}}));
    service.on("GET", "/api/clients/Ninguem", FakeReply::json(QJsonObject{{"error", "x"}}, 404));
    service.on("GET", "/api/clients/C-7", FakeReply::json(QJsonObject{{"id", "C7"}}));
    service.on("POST", "/api/price-tables/assign", FakeReply::json(QJsonObject{{"ok", true}}));
    SalesLocalDataSource ds;

    EXPECT_FALSE(runTask(ds.saveCounterpartyPriceTableAssignments(
        {{"12", "Especial"}, {"14", " "}, {"Ninguem", "Varejo"}, {"Sucata Silva", "Varejo"}, {"C-7", "Varejo"}},
        {{"Especial", 4}, {"Varejo", 0}})))
        << "a counterparty that could not be found was not stored";
    const QList<RecordedRequest> posts = service.requestsTo("POST", "/api/price-tables/assign");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].body, QByteArray(R"({"tabela_precos":"Especial","counterparty_id":"12","tableId":4,"tabela_preco_id":4})"));
    EXPECT_EQ(posts[1].body, QByteArray(R"({"tabela_precos":"Varejo","counterparty_id":"77"})"));
    EXPECT_EQ(posts[1].header("Content-Type"), "application/json");
    EXPECT_EQ(service.requestsTo("GET", "/api/clients/Sucata Silva").first().rawPath, "/api/clients/Sucata%20Silva");

    service.clearLog();
    EXPECT_TRUE(runTask(ds.saveCounterpartyPriceTableAssignments({{"12", "Padrão"}}, {{"Padrão", 1}})));
    EXPECT_EQ(service.requestsTo("POST", "/api/price-tables/assign").size(), 1);
    EXPECT_TRUE(runTask(ds.saveCounterpartyPriceTableAssignments({}, {})));

    // One refusal does not stop the others, and is not reported as stored.
    service.clearLog();
    service.on("POST", "/api/price-tables/assign", [](const RecordedRequest &r) {
        return r.json().toObject().value("counterparty_id") == "12" ? FakeReply::json(QJsonObject{}, 500)
                                                                   : FakeReply::json(QJsonObject{{"ok", true}});
    });
    EXPECT_FALSE(runTask(ds.saveCounterpartyPriceTableAssignments({{"12", "A"}, {"13", "B"}}, {})));
    EXPECT_EQ(service.requestsTo("POST", "/api/price-tables/assign").size(), 2);
}

// --- saving one table ---

TEST_F(PriceTableEndpointsTest, SavingATableResolvesKeysToMaterialIdsAndKeepsTheDocumentedOrder) {
    service.on("POST", "/api/price-tables/upsert", FakeReply::json(QJsonObject{{"table_id", "9"}}));
    auto prompt = std::make_shared<RefusingPrompt>();
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
    SalesLocalDataSource ds;

    PriceTableSaveResult saved =
        runTask(ds.upsertPriceTable(" Especial ", {{"c-1", 11}, {"X-9", 5}, {"2", 21}, {" ", 1}}, false, 4));
    EXPECT_EQ(saved, (PriceTableSaveResult{.success = true, .tableId = 9}));
    ASSERT_EQ(service.requestsTo("POST", "/api/price-tables/upsert").size(), 1);
    RecordedRequest post = service.requestsTo("POST", "/api/price-tables/upsert").first();
    EXPECT_EQ(post.body, QByteArray(R"({"tabela_precos":"Especial","replace":false,"items":[)"
                                    R"({"materialId":"2","material_id":"2","purchasePrice":21},)"
                                    R"({"code":"X-9","purchasePrice":5},)"
                                    R"({"materialId":"1","material_id":"1","purchasePrice":11}],)"
                                    R"("tableId":4,"tabela_preco_id":4})"));
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    EXPECT_EQ(prompt->asked, 0) << "never asked at the write gate";
    EXPECT_EQ(service.requestsTo("GET", "/api/materials").first().query.queryItemValue("limit"), "1000");

    // A replace sends every catalogue material; the given price wins.
    service.clearLog();
    service.on("POST", "/api/price-tables/upsert", FakeReply::text("ok"));
    saved = runTask(ds.upsertPriceTable("  ", {{"ferro", 25}}, true));
    EXPECT_EQ(saved, (PriceTableSaveResult{.success = true, .tableId = std::nullopt}));
    post = service.requestsTo("POST", "/api/price-tables/upsert").first();
    EXPECT_EQ(post.body, QByteArray(R"({"tabela_precos":"Padrão","replace":true,"items":[)"
                                    R"({"materialId":"1","material_id":"1","purchasePrice":10},)"
                                    R"({"materialId":"2","material_id":"2","purchasePrice":25},)"
                                    R"({"materialId":"3","material_id":"3","purchasePrice":30}]})"));

    // A non-object answer keeps the caller's id; an object without one has none.
    EXPECT_EQ(runTask(ds.upsertPriceTable("Especial", {{"1", 2}}, false, 4)).tableId, 4);
    service.on("POST", "/api/price-tables/upsert", FakeReply::json(QJsonObject{{"ok", true}}));
    EXPECT_EQ(runTask(ds.upsertPriceTable("Especial", {{"1", 2}}, false, 4)),
              (PriceTableSaveResult{.success = true, .tableId = std::nullopt}));
    service.on("POST", "/api/price-tables/upsert", FakeReply::json(QJsonObject{{"error", "x"}}, 422));
    EXPECT_EQ(runTask(ds.upsertPriceTable("Especial", {{"1", 2}}, false, 4)), PriceTableSaveResult::failure());
}

TEST_F(PriceTableEndpointsTest, AReplaceGoesOutOnlyFromTheWholeCatalogue) {
    service.on("POST", "/api/price-tables/upsert", FakeReply::json(QJsonObject{{"tableId", 3}}));
    SalesLocalDataSource ds;

    service.on("GET", "/api/materials", fakeMaterialCatalogue(600));
    EXPECT_TRUE(runTask(ds.upsertPriceTable("Especial", {{"7", 1}}, true, 3)).success);
    const QJsonArray items =
        service.requestsTo("POST", "/api/price-tables/upsert").first().json().toObject().value("items").toArray();
    ASSERT_EQ(items.size(), 600);
    EXPECT_EQ(items.at(6).toObject().value("purchasePrice").toDouble(), 1);
    EXPECT_EQ(items.at(599).toObject().value("materialId").toString(), "600");

    // A catalogue that fills even the largest limit, or none at all: nothing is sent.
    for (const FakeHandler &catalogue :
         {fakeMaterialCatalogue(-1), FakeHandler([](const RecordedRequest &) {
              return FakeReply::json(QJsonObject{{"error", "x"}}, 500);
          })}) {
        service.clearLog();
        service.on("GET", "/api/materials", catalogue);
        EXPECT_EQ(runTask(ds.upsertPriceTable("Especial", {{"7", 1}}, true, 3), 60s), PriceTableSaveResult::failure());
        EXPECT_TRUE(service.requestsTo("POST", "/api/price-tables/upsert").isEmpty());
    }
    // Without a catalogue no key can be told from a code: nothing is sent either.
    EXPECT_EQ(runTask(ds.upsertPriceTable("Especial", {{"7", 1}}, false, 3)), PriceTableSaveResult::failure());
    EXPECT_TRUE(service.requestsTo("POST", "/api/price-tables/upsert").isEmpty());
}

// --- one price ---

TEST_F(PriceTableEndpointsTest, OnePriceFallsBackToTheBasePrice) {
    SalesLocalDataSource ds;
    const struct {
        const char *type;
        QJsonObject answer;
        double price;
    } cases[] = {
        {"sale", {{"salePrice", 0}, {"baseSalePrice", 7.5}}, 7.5},
        {"sale", {{"salePrice", "12,5"}, {"baseSalePrice", 7.5}}, 12.5},
        {"sale", {{"price", "3.5"}}, 3.5},
        {"sale", {{"purchasePrice", 9}}, 0},
        {"purchase", {{"price", 3}, {"basePrice", 4}}, 3},
        {"purchase", {{"purchasePrice", 0}, {"basePrice", "1.500"}}, 1500},
    };
    for (const auto &c : cases) {
        service.on("GET", "/api/price-tables/resolve", FakeReply::json(c.answer));
        EXPECT_EQ(runTask(ds.fetchMaterialPriceFromDb(" 7 ", c.type, "  ")), c.price)
            << c.type << " " << QJsonDocument(c.answer).toJson().constData();
        const RecordedRequest get = service.requests().last();
        EXPECT_EQ(get.query.queryItemValue("material_id"), "7");
        EXPECT_EQ(get.query.queryItemValue("table"), "Padrão");
        EXPECT_EQ(get.query.queryItemValue("price_type"), c.type);
    }
    runTask(ds.fetchMaterialPriceFromDb("7", "sale", " Especial "));
    EXPECT_EQ(service.requests().last().query.queryItemValue("table"), "Especial");

    const int before = service.requests().size();
    EXPECT_FALSE(runTask(ds.fetchMaterialPriceFromDb("  ", "sale", "Especial")).has_value());
    EXPECT_EQ(service.requests().size(), before);
    service.on("GET", "/api/price-tables/resolve", FakeReply::json(QJsonArray{1}));
    EXPECT_FALSE(runTask(ds.fetchMaterialPriceFromDb("7", "sale", "Especial")).has_value());
    service.on("GET", "/api/price-tables/resolve", FakeReply::json(QJsonObject{}, 404));
    EXPECT_FALSE(runTask(ds.fetchMaterialPriceFromDb("7", "sale", "Especial")).has_value());
}
