#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_recovered_products.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kSecretToken = QStringLiteral("tok-secret-77");

class PictureAddressTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(kSecretToken, "1005", "key-9");
    }
};

void expectNoSessionToken(const QString &address, const std::string &where) {
    EXPECT_FALSE(address.contains(kSecretToken)) << where << ": " << address.toStdString();
    EXPECT_FALSE(QUrlQuery(QUrl(address).query()).hasQueryItem("token")) << where << ": " << address.toStdString();
}

}  // namespace

// Every address the client makes for a picture leaves the session token out:
// the picture download sends the session in its headers instead.
TEST_F(PictureAddressTest, NoPictureAddressCarriesTheSessionToken) {
    const QString base = service.baseUrl();
    const QStringList addresses = {
        "/api/materials/image/content?id=7",
        base + "/api/materials/image/content?id=7",
        base + "/api/materials/image/content?codigo_cliente=1",
        "/api/materials/image/content/extra",
        "/api/produtos-recuperados/imagens/content/5",
        base + "/api/produtos-recuperados/imagens/content/5?thumb=1",
        "https://elsewhere.example/api/materials/image/content",
        "",
    };
    for (const QString &address : addresses) {
        const QString material =
            SalesLocalDataSource::appendAuthQueryToMaterialImageUrl(address, QString("1005"), QString("MACHINE-1"));
        const QString recuperado =
            SalesLocalDataSource::appendAuthQueryToRecuperadoImageUrl(address, QString("1005"), QString("MACHINE-1"));
        expectNoSessionToken(material, "material helper");
        expectNoSessionToken(recuperado, "recovered-product helper");
    }
    EXPECT_EQ(QUrlQuery(QUrl(SalesLocalDataSource::appendAuthQueryToMaterialImageUrl(addresses[0], QString("1005"),
                                                                                      QString("MACHINE-1")))
                            .query())
                  .queryItemValue("machine_id"),
              "MACHINE-1");

    // The records the client builds from the service's answers.
    service.on("GET", "/api/materials",
               FakeReply::json(QJsonArray{QJsonObject{{"id", 1},
                                                      {"name", "Cobre"},
                                                      {"imageUrl", "/uploads/cobre.jpg"},
                                                      {"imageContentUrl", "/api/materials/image/content?id=1"}}}));
    service.on("GET", "/api/produtos-recuperados",
               FakeReply::json(QJsonArray{QJsonObject{{"id", 5}, {"imagem_url", "/api/produtos-recuperados/imagens/content/5"}},
                                          QJsonObject{{"id", 6},
                                                      {"imagem_content_url", "/api/produtos-recuperados/imagens/content/6"},
                                                      {"imagem_thumb_url", "/api/produtos-recuperados/imagens/content/6/t"}}}));
    service.on("GET", "/api/materials/image/content", FakeReply::text("PNG", 200, "image/png"));
    service.on("GET", "/api/produtos-recuperados/imagens/content/*", FakeReply::text("PNG", 200, "image/png"));
    SalesLocalDataSource ds;

    const QList<MaterialItem> materials = runTask(ds.fetchMaterials());
    ASSERT_EQ(materials.size(), 1);
    EXPECT_FALSE(materials[0].imageContentUrl.isEmpty());
    expectNoSessionToken(materials[0].imageContentUrl, "material content address");
    expectNoSessionToken(materials[0].previewImageUrl(), "material preview address");
    const QList<ProdutoRecuperado> products = runTask(ds.fetchProdutosRecuperados(true));
    ASSERT_EQ(products.size(), 2);
    QStringList shown;
    for (const ProdutoRecuperado &product : products) {
        const QString address = product.imagemUrl.value_or(QString());
        EXPECT_FALSE(address.isEmpty()) << product.id;
        expectNoSessionToken(address, "recovered product address");
        shown.append(address);
    }

    // Loading the pictures: the session goes in the headers, never in the address.
    shown.append(materials[0].previewImageUrl());
    for (const QString &address : shown) {
        EXPECT_TRUE(runTask(ds.fetchAuthenticatedImageBytes(address)).has_value()) << address.toStdString();
    }
    ASSERT_FALSE(service.requests().isEmpty());
    for (const RecordedRequest &request : service.requests()) {
        EXPECT_FALSE(request.rawPath.contains(kSecretToken)) << request.rawPath.toStdString();
        EXPECT_FALSE(request.query.toString(QUrl::FullyDecoded).contains(kSecretToken))
            << request.query.toString().toStdString();
        EXPECT_EQ(request.header("X-Session-Token"), kSecretToken.toUtf8());
    }
}
