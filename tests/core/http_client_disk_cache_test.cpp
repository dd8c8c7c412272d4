#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"

#include "core/http/http_client.h"
#include "core/http/service_client_factory.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class HttpClientDiskCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cacheDir.isValid());
        ASSERT_NE(service.startOn(ownLoopbackAddress()), 0);
        service.on(QStringLiteral("GET"), QStringLiteral("/tiles/*"), [this](const RecordedRequest &) {
            FakeReply reply = FakeReply::text(QByteArray("tile-") + QByteArray::number(++served), 200, "image/png");
            reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400")));
            return reply;
        });
        service.on(QStringLiteral("POST"), QStringLiteral("/tiles/post"), [this](const RecordedRequest &) {
            FakeReply reply = FakeReply::text(QByteArray("posted-") + QByteArray::number(++served));
            reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=86400")));
            return reply;
        });
    }

    QByteArray get(HttpClient client, const QString &path) {
        HttpRequest request;
        request.path = service.baseUrl() + path;
        request.responseType = ResponseType::Bytes;
        return runTask(client.fetch(std::move(request))).rawBody;
    }

    QTemporaryDir cacheDir;
    FakeService service;
    int served = 0;
};

TEST_F(HttpClientDiskCacheTest, AClientWithACacheAnswersARepeatedGetFromDiskAndAcrossClients) {
    HttpClientOptions options;
    options.receiveTimeout = 5s;
    options.diskCacheDirectory = cacheDir.path();
    HttpClient client(options);
    EXPECT_EQ(get(client, QStringLiteral("/tiles/5/11/18.png")), QByteArray("tile-1"));
    EXPECT_EQ(get(client, QStringLiteral("/tiles/5/11/18.png")), QByteArray("tile-1"));
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/tiles/5/11/18.png")), 1);
    // Another address goes to the network.
    EXPECT_EQ(get(client, QStringLiteral("/tiles/5/12/18.png")), QByteArray("tile-2"));
    // The cache lives in the folder: a new client (a new run) reads it too.
    HttpClient again = ServiceClientFactory::mapTileClient(cacheDir.path());
    EXPECT_EQ(get(again, QStringLiteral("/tiles/5/11/18.png")), QByteArray("tile-1"));
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/tiles/5/11/18.png")), 1);
    EXPECT_FALSE(QDir(cacheDir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // The tile client names the map component.
    EXPECT_EQ(get(again, QStringLiteral("/tiles/5/13/18.png")), QByteArray("tile-3"));
    EXPECT_EQ(service.lastRequest(QStringLiteral("GET"), QStringLiteral("/tiles/5/13/18.png")).header("User-Agent"),
              QByteArray(ServiceClientFactory::kMapTileUserAgent));
}

TEST_F(HttpClientDiskCacheTest, ClientsWithoutACacheAndWritesAlwaysGoToTheNetwork) {
    HttpClientOptions plain;
    plain.receiveTimeout = 5s;
    HttpClient client(plain);
    EXPECT_EQ(get(client, QStringLiteral("/tiles/1/0/0.png")), QByteArray("tile-1"));
    EXPECT_EQ(get(client, QStringLiteral("/tiles/1/0/0.png")), QByteArray("tile-2"));

    HttpClientOptions options = plain;
    options.diskCacheDirectory = cacheDir.path();
    HttpClient cached(options);
    for (int i = 0; i < 2; ++i) {
        HttpRequest request = HttpClient::request(QStringLiteral("POST"), service.baseUrl() + QStringLiteral("/tiles/post"),
                                                  HttpBody::text(QStringLiteral("x")));
        request.responseType = ResponseType::Bytes;
        runTask(cached.fetch(std::move(request)));
    }
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/tiles/post")), 2);
}

}  // namespace
