#include "core/state/app_scope.h"
#include "async_helpers.h"
#include "fake_catalogue.h"
#include "fake_service.h"
#include "form_parts.h"
#include "refusing_prompt.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class MaterialEndpointsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005", "key-9");
    }

    // The only request of that method to that path.
    RecordedRequest only(const QString &method, const QString &path) const {
        const QList<RecordedRequest> matching = service.requestsTo(method, path);
        EXPECT_EQ(matching.size(), 1) << method.toStdString() << " " << path.toStdString();
        return matching.isEmpty() ? RecordedRequest{} : matching.first();
    }
};

QList<int> askedLimits(const FakeService &service) {
    QList<int> limits;
    for (const RecordedRequest &r : service.requestsTo("/api/materials")) {
        limits.append(r.query.queryItemValue("limit").toInt());
    }
    return limits;
}

// Every request of the client waits at most this long for its answer.
class ShortReceiveTimeout final : public HttpInterceptor {
public:
    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        request.receiveTimeout = 100ms;
        co_return InterceptorStep::next(std::move(request));
    }
};

// Runs the task and keeps its answer, so the test can drive the clock meanwhile.
QCoro::Task<> settle(QCoro::Task<bool> task, std::optional<bool> *result) { *result = co_await std::move(task); }

SalesLocalDataSource::MaterialImageUpload photo() {
    return {.bytes = "\xFF\xD8jpeg",
            .code = "01",
            .fileName = "cobre.jpg",
            .materialId = QString(" 7 "),
            .name = " Cobre ",
            .contentType = "image/jpeg"};
}

}  // namespace

// --- the catalogue read ---

TEST_F(MaterialEndpointsTest, CatalogueRowsAreReadWithTheirKeyFallbacks) {
    const QString base = service.baseUrl();
    service.on("GET", "/api/materials",
               FakeReply::json(QJsonArray{
                   QJsonObject{{"materialId", QJsonValue()},
                               {"material_id", 7},
                               {"codigo", " 01 "},
                               {"material", " Cobre "},
                               {"unidade_medida", "KG"},
                               {"status", QJsonValue()},
                               {"situacao", "DESATIVADO"},
                               {"categoria", "Metais > Cobre"},
                               {"imagem_url", "/uploads/cobre.jpg"},
                               {"content_url", "/api/materials/image/content?id=7&token=own"},
                               {"preco", "1.234,56"},
                               {"preco_venda", "12.5"},
                               {"custo_medio", 12.5},
                               {"quantidade", "1.500"}},
                   QJsonObject{{"id", "8"}, {"code", "02"}, {"status", "suspenso"}},
                   QJsonObject{{"id", "9"}, {"status", "ativo"}},
                   QString("not a row"),
                   QJsonObject{{"id", "10"},
                               {"name", "Ferro"},
                               {"imageContentUrl", base + "/api/materials/image/content?codigo_cliente=1"}},
                   QJsonObject{{"id", "11"},
                               {"name", "Latao"},
                               {"imageContentUrl", base + "/api/materials/image/content/extra?id=1"}},
                   QJsonObject{{"id", "12"},
                               {"name", "Bronze"},
                               {"imageContentUrl", "https://elsewhere.example/api/materials/image/content?id=1"}},
               }));
    SalesLocalDataSource ds;
    const QList<MaterialItem> list = runTask(ds.fetchMaterials());
    ASSERT_EQ(list.size(), 5) << "a row with neither name nor code is dropped";

    const MaterialItem &cobre = list[0];
    EXPECT_EQ(cobre.id, "7");
    EXPECT_EQ(cobre.code, "01");
    EXPECT_EQ(cobre.name, "Cobre");
    EXPECT_EQ(cobre.unit, "KG");
    EXPECT_EQ(cobre.status, "Inativo");
    EXPECT_EQ(cobre.category, "Metais > Cobre");
    EXPECT_EQ(cobre.imageUrl, base + "/uploads/cobre.jpg");
    EXPECT_DOUBLE_EQ(cobre.price, 1234.56);
    EXPECT_DOUBLE_EQ(cobre.salePrice, 12.5) << "a point alone is a decimal point";
    EXPECT_DOUBLE_EQ(cobre.averageCost, 12.5);
    EXPECT_DOUBLE_EQ(cobre.quantity, 1500);
    const QUrlQuery content(QUrl(cobre.imageContentUrl).query());
    EXPECT_EQ(content.queryItemValue("id"), "7");
    EXPECT_EQ(content.queryItemValue("token"), "own") << "the address's own value stays";
    EXPECT_EQ(content.queryItemValue("machine_id"), "MACHINE-1");
    EXPECT_EQ(content.queryItemValue("codigo"), "1005");

    EXPECT_EQ(list[1].name, "");
    EXPECT_EQ(list[1].code, "02");
    EXPECT_EQ(list[1].status, "Ativo");
    EXPECT_EQ(list[2].id, "10");
    const QUrlQuery ferro(QUrl(list[2].imageContentUrl).query());
    EXPECT_FALSE(ferro.hasQueryItem("token")) << "the session token never goes into an address";
    EXPECT_EQ(ferro.queryItemValue("machine_id"), "MACHINE-1");
    EXPECT_FALSE(ferro.hasQueryItem("codigo"));
    EXPECT_EQ(list[3].imageContentUrl, base + "/api/materials/image/content/extra?id=1");
    EXPECT_EQ(list[4].imageContentUrl, "https://elsewhere.example/api/materials/image/content?id=1")
        << "credentials go to the service only";

    const RecordedRequest get = service.requests().first();
    EXPECT_EQ(get.query.queryItemValue("limit"), "250");
    EXPECT_FALSE(get.query.hasQueryItem("status"));
    EXPECT_FALSE(get.query.hasQueryItem("search"));
}

TEST_F(MaterialEndpointsTest, CatalogueFiltersAndFailures) {
    service.on("GET", "/api/materials",
               FakeReply::json(QJsonArray{QJsonObject{{"id", 1}, {"name", "Cobre"}, {"status", "Ativo"}},
                                          QJsonObject{{"id", 2}, {"name", "Ferro"}, {"status", "inactive"}}}));
    SalesLocalDataSource ds;
    const QList<MaterialItem> active = runTask(
        ds.fetchMaterials({.limit = 20, .onlyActive = true, .search = QString("  cob ")}));
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(active.first().name, "Cobre");
    const RecordedRequest get = service.requests().last();
    EXPECT_EQ(get.query.queryItemValue("limit"), "20");
    EXPECT_EQ(get.query.queryItemValue("status"), "ativo");
    EXPECT_EQ(get.query.queryItemValue("search"), "cob");

    service.on("GET", "/api/materials", FakeReply::json(QJsonObject{{"items", QJsonArray{}}}));
    EXPECT_TRUE(runTask(ds.fetchMaterials()).isEmpty());
    service.on("GET", "/api/materials", FakeReply::json(QJsonArray{QJsonObject{{"name", "x"}}}, 201));
    EXPECT_TRUE(runTask(ds.fetchMaterials()).isEmpty());
    service.on("GET", "/api/materials", FakeReply::json(QJsonObject{}, 500));
    EXPECT_TRUE(runTask(ds.fetchMaterials({.throwOnNetworkError = true})).isEmpty());
    EXPECT_FALSE(runTask(ds.fetchMaterialCatalogue({})).answered);

    // A lost connection reaches only a caller that asks for it.
    service.stop();
    EXPECT_TRUE(runTask(ds.fetchMaterials()).isEmpty());
    EXPECT_THROW(runTask(ds.fetchMaterials({.throwOnNetworkError = true})), ApiFailure);
    EXPECT_THROW(runTask(ds.fetchMaterialCatalogue({.throwOnNetworkError = true, .whole = true})), ApiFailure);
}

TEST_F(MaterialEndpointsTest, AWholeReadRaisesItsLimitWhileAnAnswerFillsIt) {
    SalesLocalDataSource ds;
    const struct {
        int catalogue;
        int limit;
        QList<int> asked;
        bool complete;
    } cases[] = {
        {600, 250, {1000}, true},
        {1000, 250, {1000, 4000}, true},
        {1500, 5000, {5000}, true},
        {20000, 250, {1000, 4000, 16000}, false},
    };
    for (const auto &c : cases) {
        service.clearLog();
        service.on("GET", "/api/materials", fakeMaterialCatalogue(c.catalogue));
        const auto read = runTask(ds.fetchMaterialCatalogue({.limit = c.limit, .whole = true}), 60s);
        EXPECT_EQ(askedLimits(service), c.asked) << c.catalogue;
        EXPECT_TRUE(read.answered);
        EXPECT_EQ(read.complete, c.complete) << c.catalogue;
        EXPECT_EQ(read.materials.size(), std::min(c.catalogue, c.asked.last())) << c.catalogue;
    }

    // A read that need not be whole asks once and tells when its answer was full.
    service.clearLog();
    service.on("GET", "/api/materials", fakeMaterialCatalogue(600));
    const auto page = runTask(ds.fetchMaterialCatalogue({}));
    EXPECT_EQ(askedLimits(service), QList<int>{250});
    EXPECT_EQ(page.materials.size(), 250);
    EXPECT_FALSE(page.complete);
}

// --- writes ---

TEST_F(MaterialEndpointsTest, CreationSendsEveryValueTwiceAsJsonOrAsAFormWithThePicture) {
    service.on("POST", "/api/materials/create", FakeReply::json(QJsonObject{{"id", 31}}, 201));
    SalesLocalDataSource ds;
    SalesLocalDataSource::NewMaterial cobre{.category = "Metais",
                                            .code = "01",
                                            .name = "Cobre",
                                            .unit = "KG",
                                            .purchasePrice = 30.5,
                                            .salePrice = 35};
    EXPECT_TRUE(runTask(ds.createMaterial(cobre)));
    const RecordedRequest json = only("POST", "/api/materials/create");
    EXPECT_EQ(json.header("Content-Type"), "application/json");
    EXPECT_EQ(json.body, QByteArray(R"({"material":"Cobre","codigo_material":"01","unidade_medida":"KG",)"
                                    R"("preco":30.5,"preco_venda":35,"quantidade":0,"categoria":"Metais",)"
                                    R"("status":"","name":"Cobre","code":"01","unit":"KG","price":30.5,)"
                                    R"("salePrice":35,"quantity":0,"category":"Metais"})"));

    service.clearLog();
    cobre.status = "Ativo";
    cobre.quantity = 2.5;
    cobre.imageBytes = "\xFF\xD8jpeg";
    EXPECT_TRUE(runTask(ds.createMaterial(cobre)));
    const QList<FormPart> parts = formParts(only("POST", "/api/materials/create"));
    ASSERT_EQ(parts.size(), 16);
    const QStringList names = formPartNames(service.requests().last());
    EXPECT_EQ(names, (QStringList{"material", "codigo_material", "unidade_medida", "preco", "preco_venda",
                                  "quantidade", "categoria", "status", "name", "code", "unit", "price", "salePrice",
                                  "quantity", "category", "file"}));
    EXPECT_EQ(parts[3].value, "30.5");
    EXPECT_EQ(parts[5].value, "2.5");
    EXPECT_EQ(parts[7].value, "Ativo");
    EXPECT_EQ(parts[15].fileName, "material.jpg");
    EXPECT_EQ(parts[15].contentType, "image/jpeg");
    EXPECT_EQ(parts[15].value, "\xFF\xD8jpeg");

    service.on("POST", "/api/materials/create", FakeReply::json(QJsonObject{{"error", "duplicado"}}, 409));
    EXPECT_FALSE(runTask(ds.createMaterial(cobre)));
    service.stop();
    EXPECT_FALSE(runTask(ds.createMaterial(cobre)));
}

TEST_F(MaterialEndpointsTest, PriceUpdateFindsItsKeyAndSendsOnlyTheGivenPrices) {
    service.on("PUT", "/api/materials/*", FakeReply::json(QJsonObject{{"ok", true}}));
    SalesLocalDataSource ds;
    const struct {
        SalesLocalDataSource::MaterialRef material;
        std::optional<double> purchase;
        std::optional<double> sale;
        const char *rawPath;  // nullptr: nothing is sent
        const char *body;
    } cases[] = {
        {{" 01 ", "7", "Cobre"}, 30.5, 35, "/api/materials/01/price",
         R"({"purchasePrice":30.5,"salePrice":35,"preco":30.5,"preco_venda":35})"},
        {{"", " 7 ", "Cobre"}, std::nullopt, 35, "/api/materials/7/price", R"({"salePrice":35,"preco_venda":35})"},
        {{" ", "", "Cobre mel"}, 12, std::nullopt, "/api/materials/Cobre%20mel/price",
         R"({"purchasePrice":12,"preco":12})"},
        {{"ab 1/x", "", ""}, 1, std::nullopt, "/api/materials/ab%201%2Fx/price", R"({"purchasePrice":1,"preco":1})"},
        {{"01", "7", "Cobre"}, std::nullopt, std::nullopt, nullptr, nullptr},
        {{" ", "", " "}, 10, 12, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        service.clearLog();
        EXPECT_EQ(runTask(ds.updateMaterialPrice(c.material, c.purchase, c.sale)), c.rawPath != nullptr)
            << c.material.code.toStdString();
        if (!c.rawPath) {
            EXPECT_TRUE(service.requests().isEmpty());
            continue;
        }
        ASSERT_EQ(service.requests().size(), 1);
        const RecordedRequest &sent = service.requests().first();
        EXPECT_EQ(sent.method, "PUT");
        EXPECT_EQ(sent.rawPath, c.rawPath);
        EXPECT_EQ(sent.body, QByteArray(c.body));
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
    }

    // Never asked at the write gate; a refusal of the service answers false.
    auto prompt = std::make_shared<RefusingPrompt>();
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
    EXPECT_TRUE(runTask(ds.updateMaterialPrice({"01", "", ""}, 3, std::nullopt)));
    EXPECT_EQ(prompt->asked, 0);
    service.on("PUT", "/api/materials/*", FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    EXPECT_FALSE(runTask(ds.updateMaterialPrice({"01", "", ""}, 3, std::nullopt)));
}

TEST_F(MaterialEndpointsTest, StatusAndDeletionSendTheirBodiesAndFailQuietly) {
    service.on("PUT", "/api/materials/status", FakeReply::json(QJsonObject{{"ok", true}}));
    service.on("DELETE", "/api/materials/*", FakeReply::json(QJsonObject{{"ok", true}}));
    SalesLocalDataSource ds;

    EXPECT_TRUE(runTask(ds.updateMaterialStatus({" 01 ", "", " Cobre "}, "Inativo")));
    EXPECT_EQ(only("PUT", "/api/materials/status").body, QByteArray(R"({"status":"Inativo","code":"01","name":"Cobre"})"));
    service.clearLog();
    EXPECT_TRUE(runTask(ds.updateMaterialStatus({"01", "7", "Cobre"}, "Ativo")));
    EXPECT_EQ(only("PUT", "/api/materials/status").body,
              QByteArray(R"({"status":"Ativo","code":"01","material_id":"7","name":"Cobre"})"));

    // The key, typed back by the user, goes out as one path segment.
    EXPECT_TRUE(runTask(ds.deleteMaterial("ab 1/x", "ab 1/x")));
    const RecordedRequest deletion = service.requests().last();
    EXPECT_EQ(deletion.method, "DELETE");
    EXPECT_EQ(deletion.rawPath, "/api/materials/ab%201%2Fx");
    EXPECT_EQ(deletion.body, QByteArray(R"({"confirmation":"ab 1/x","motivo":"confirmado_por_codigo"})"));
    const int before = service.requests().size();
    EXPECT_FALSE(runTask(ds.deleteMaterial("  ", "  ")));
    EXPECT_EQ(service.requests().size(), before) << "a blank key would address the catalogue";

    // Refused at the write gate: false, and nothing reaches the service.
    auto prompt = std::make_shared<RefusingPrompt>();
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
    EXPECT_FALSE(runTask(ds.updateMaterialStatus({"01", "", ""}, "Ativo")));
    EXPECT_FALSE(runTask(ds.deleteMaterial("01", "01")));
    EXPECT_GE(prompt->asked, 1);
    EXPECT_EQ(service.requests().size(), before);
    AppScope::root().endSession();  // forgets the grant

    service.on("PUT", "/api/materials/status", FakeReply::json(QJsonObject{{"error", "x"}}, 404));
    service.on("DELETE", "/api/materials/*", FakeReply::json(QJsonObject{{"error", "x"}}, 409));
    EXPECT_FALSE(runTask(ds.updateMaterialStatus({"01", "", ""}, "Ativo")));
    EXPECT_FALSE(runTask(ds.deleteMaterial("01", "01")));
}

// --- pictures ---

TEST_F(MaterialEndpointsTest, PictureUploadSendsItsFormAndRetriesOnlyTheServicesTrouble) {
    FakeClock clock;
    ScopedClock scopedClock(&clock);
    saveTestSession("tok-1", "1005", "key-9");
    SalesLocalDataSource ds;

    // 503, then 200: true after one pause of 350 ms.
    int answered = 0;
    service.on("POST", "/api/materials/image", [&answered](const RecordedRequest &) {
        return ++answered == 1 ? FakeReply::json(QJsonObject{{"error", "busy"}}, 503)
                               : FakeReply::json(QJsonObject{{"ok", true}});
    });
    std::optional<bool> result;
    QCoro::Task<> running = settle(ds.updateMaterialImage(photo()), &result);
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));
    EXPECT_EQ(service.requestsTo("/api/materials/image").size(), 1);
    clock.advance(349ms);
    pumpEvents();
    EXPECT_EQ(service.requestsTo("/api/materials/image").size(), 1) << "not before 350 ms";
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_EQ(clock.pendingCount(), 0);
    const QList<RecordedRequest> attempts = service.requestsTo("/api/materials/image");
    ASSERT_EQ(attempts.size(), 2);
    for (const RecordedRequest &attempt : attempts) {
        const QList<FormPart> parts = formParts(attempt);
        ASSERT_EQ(formPartNames(attempt), (QStringList{"material_id", "code", "material", "file"}));
        EXPECT_EQ(parts[0].value, "7");
        EXPECT_EQ(parts[1].value, "01");
        EXPECT_EQ(parts[2].value, "Cobre");
        EXPECT_EQ(parts[3].fileName, "cobre.jpg");
        EXPECT_EQ(parts[3].contentType, "image/jpeg");
        EXPECT_EQ(parts[3].value, "\xFF\xD8jpeg");
    }

    // A refusal is final at once; the optional fields go only when given.
    service.clearLog();
    service.on("POST", "/api/materials/image", FakeReply::json(QJsonObject{{"error", "bad"}}, 400));
    auto upload = photo();
    upload.materialId.reset();
    upload.name = "  ";
    EXPECT_FALSE(runTask(ds.updateMaterialImage(upload)));
    EXPECT_EQ(clock.pendingCount(), 0);
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(formPartNames(service.requests().first()), (QStringList{"code", "file"}));

    // Three time-outs: false after pauses of 350 and 700 ms.
    service.clearLog();
    ds.client().addInterceptor(std::make_shared<ShortReceiveTimeout>());
    FakeReply silent;
    silent.neverAnswer = true;
    service.on("POST", "/api/materials/image", silent);
    result.reset();
    running = settle(ds.updateMaterialImage(photo()), &result);
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));
    clock.advance(350ms);
    ASSERT_TRUE(waitUntil([&] { return service.requests().size() == 2 && clock.pendingCount() == 1; }));
    clock.advance(699ms);
    pumpEvents();
    EXPECT_EQ(service.requests().size(), 2) << "the second pause is 700 ms";
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(service.requests().size(), 3);
}

TEST_F(MaterialEndpointsTest, PictureBytesComeWithTheSessionInHeadersOnlyFromTheService) {
    service.on("GET", "/api/materials/image/content", FakeReply::text("PNG-1", 200, "image/png"));
    service.on("GET", "/api/produtos-recuperados/imagens/content/5", FakeReply::text("PNG-5", 200, "image/png"));
    service.on("GET", "/api/empty.png", FakeReply::text("", 200, "image/png"));
    service.on("GET", "/api/missing.png", FakeReply::json(QJsonObject{{"error", "x"}}, 404));
    FakeService elsewhere;
    ASSERT_NE(elsewhere.start(), 0);
    elsewhere.on("GET", "/cdn/cobre.png", FakeReply::text("PNG-CDN", 200, "image/png"));
    SalesLocalDataSource ds;

    EXPECT_EQ(runTask(ds.fetchAuthenticatedImageBytes(" /api/materials/image/content?id=7 ")), QByteArray("PNG-1"));
    const RecordedRequest material = service.requests().last();
    EXPECT_EQ(material.query.queryItemValue("id"), "7");
    EXPECT_FALSE(material.query.hasQueryItem("token"));
    EXPECT_EQ(material.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(material.header("X-Session-Token"), "tok-1");
    EXPECT_EQ(material.header("X-Machine-Id"), "MACHINE-1");

    // A recovered product's picture gains the machine id and the client code.
    EXPECT_EQ(runTask(ds.fetchAuthenticatedImageBytes(service.baseUrl() + "/api/produtos-recuperados/imagens/content/5")),
              QByteArray("PNG-5"));
    const RecordedRequest product = service.requests().last();
    EXPECT_EQ(product.query.queryItemValue("machine_id"), "MACHINE-1");
    EXPECT_EQ(product.query.queryItemValue("codigo"), "1005");
    EXPECT_FALSE(product.query.hasQueryItem("token"));
    EXPECT_EQ(product.header("X-Session-Token"), "tok-1");

    EXPECT_FALSE(runTask(ds.fetchAuthenticatedImageBytes("/api/empty.png")).has_value());
    EXPECT_FALSE(runTask(ds.fetchAuthenticatedImageBytes("/api/missing.png")).has_value());
    const int before = service.requests().size();
    EXPECT_FALSE(runTask(ds.fetchAuthenticatedImageBytes("   ")).has_value());
    EXPECT_EQ(service.requests().size(), before);

    // Another host gets none of the session's headers.
    EXPECT_EQ(runTask(ds.fetchAuthenticatedImageBytes(elsewhere.baseUrl() + "/cdn/cobre.png")), QByteArray("PNG-CDN"));
    ASSERT_EQ(elsewhere.requests().size(), 1);
    const RecordedRequest outside = elsewhere.requests().first();
    for (const QByteArray name : {"Authorization", "X-Session-Token", "X-API-KEY", "X-Sign", "X-Machine-Id"}) {
        EXPECT_FALSE(outside.hasHeader(name)) << name.constData();
    }
    elsewhere.stop();
    EXPECT_FALSE(runTask(ds.fetchAuthenticatedImageBytes(elsewhere.baseUrl() + "/cdn/cobre.png")).has_value());
}
