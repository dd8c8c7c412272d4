/*
 * Sends requests through three differently built clients to two local servers and checks which
 * headers arrive at each. The fixture stores a session and starts the second server; the test then
 * reads the requests that both servers recorded. Both logs are emptied for each client in the
 * loop, so counts and first() refer to the client under test.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "service_test_fixture.h"

#include "core/http/http_client.h"
#include "infrastructure/api/service_session_headers.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QHostAddress>

#include <gtest/gtest.h>

#include <chrono>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// The service on 127.0.0.1 and a picture host on this program's own loopback
// address: two origins.
class ForeignOriginHeadersTest : public ServiceTestFixture {
protected:
    // An ASSERT in the base SetUp ends only that function, so the wrapper is what stops this one
    // too.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-secret"), QStringLiteral("1005"), QStringLiteral("key-9"));
        // Port 0 counts as a failed start and ends the setup here.
        ASSERT_NE(pictures.startOn(ownLoopbackAddress()), 0);
        service.on("GET", "/api/*", FakeReply::text("ok"));
        pictures.on("GET", "/foto/*", FakeReply::text("PNG", 200, "image/png"));
    }

    // The credential headers a request arrived with.
    static QStringList credentialsOf(const RecordedRequest &request) {
        // Goes by the client's own list of credential names and collects names, not values, so a
        // failed comparison prints which headers leaked through.
        QStringList found;
        for (const QString &name : HttpClient::authHeaderNames()) {
            if (request.hasHeader(name.toLatin1())) {
                found.append(name);
            }
        }
        return found;
    }

    FakeService pictures;
};

}  // namespace

// Whoever puts the session on a request (the service client's interceptor, a
// plain session client, default headers of the client), an address of another
// origin receives none of it; the service's own origin receives all of it.
TEST_F(ForeignOriginHeadersTest, CredentialsGoOnlyToTheServicesOwnOrigin) {
    const QString foreign = pictures.baseUrl() + QStringLiteral("/foto/payee.png");
    const QString ownAbsolute = service.baseUrl() + QStringLiteral("/api/foto/payee.png");

    SalesLocalDataSource sales;
    HttpClient session = makeSessionServiceClient(12s, 30s,
                                                  {.bearer = true, .sessionTokenHeader = true, .signWithApiKey = true});
    HttpClientOptions options;
    options.baseUrl = service.baseUrl();
    options.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer tok-secret"));
    options.headers.set(QStringLiteral("X-API-KEY"), QStringLiteral("key-9"));
    // X-Trace is no credential: it shows further down that ordinary default headers are held back
    // from another origin as well.
    options.headers.set(QStringLiteral("X-Trace"), QStringLiteral("kept"));
    HttpClient plain(options);

    struct Case {
        const char *name;
        HttpClient client;
    };
    for (const Case &c : {Case{"service client", sales.client()}, Case{"session client", session},
                          Case{"default headers", plain}}) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        pictures.clearLog();
        HttpClient client = c.client;

        HttpRequest toPicture = HttpClient::request(QStringLiteral("GET"), foreign);
        // Credentials set on the request itself must be dropped too, not only those the client
        // adds.
        toPicture.headers.set(QStringLiteral("X-Sign"), QStringLiteral("abc"));
        toPicture.headers.set(QStringLiteral("X-Session-Token"), QStringLiteral("tok-secret"));
        // The body proves that the picture host answered, so missing headers cannot come from a
        // request that failed.
        EXPECT_EQ(runTask(client.fetch(toPicture)).rawBody, "PNG");
        ASSERT_EQ(pictures.requests().size(), 1);
        EXPECT_EQ(credentialsOf(pictures.requests().first()), QStringList{});
        EXPECT_FALSE(pictures.requests().first().body.contains("tok-secret"));

        runTask(client.fetch(HttpClient::request(QStringLiteral("GET"), QStringLiteral("/api/ping"))));
        // The same origin written as a full URL has to be treated like the relative path before
        // it.
        runTask(client.fetch(HttpClient::request(QStringLiteral("GET"), ownAbsolute)));
        ASSERT_EQ(service.requests().size(), 2);
        for (const RecordedRequest &own : service.requests()) {
            EXPECT_TRUE(own.hasHeader("Authorization")) << own.path.toStdString();
            EXPECT_TRUE(own.hasHeader("X-API-KEY")) << own.path.toStdString();
        }
    }
    // Nor does the tenant or any other header of the service's: another
    // origin gets the neutral ones only.
    HttpRequest tenant = HttpClient::request(QStringLiteral("GET"), foreign);
    tenant.headers.set(QStringLiteral("X-Codigo-Cliente"), QStringLiteral("1005"));
    tenant.headers.set(QStringLiteral("Accept"), QStringLiteral("image/png"));
    runTask(plain.fetch(tenant));
    // The log still holds the loop's last picture request, hence last() and not first().
    EXPECT_FALSE(pictures.requests().last().hasHeader("X-Trace"));
    EXPECT_FALSE(pictures.requests().last().hasHeader("X-Codigo-Cliente"));
    EXPECT_EQ(pictures.requests().last().header("Accept"), "image/png");
    // The counter-check: X-Trace does reach the service, so its absence above is due to the
    // origin.
    runTask(plain.fetch(HttpClient::request(QStringLiteral("GET"), QStringLiteral("/api/ping"))));
    EXPECT_EQ(service.requests().last().header("X-Trace"), "kept");
}
