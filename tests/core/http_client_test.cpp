#include "async_helpers.h"
#include "fake_service.h"

#include "core/http/http_client.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(service.start(), 0); }
    HttpClient client() {
        HttpClientOptions o;
        o.baseUrl = service.baseUrl();
        o.connectTimeout = 2s;
        o.receiveTimeout = 2s;
        return HttpClient(o);
    }
    FakeService service;
};

// Records the order in which handlers ran and can change requests on the way.
class RecordingInterceptor : public HttpInterceptor {
public:
    RecordingInterceptor(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}
    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        m_log->append(m_name + QStringLiteral(":request"));
        request.headers.set(QStringLiteral("X-Seen-") + m_name, QStringLiteral("1"));
        co_return InterceptorStep::next(std::move(request));
    }
    QCoro::Task<InterceptorStep> onResponse(HttpResponse response, HttpClient) override {
        m_log->append(m_name + QStringLiteral(":response"));
        co_return InterceptorStep::next(std::move(response));
    }
    QCoro::Task<InterceptorStep> onError(ApiFailure failure, HttpClient) override {
        m_log->append(m_name + QStringLiteral(":error"));
        co_return InterceptorStep::next(std::move(failure));
    }

private:
    QString m_name;
    QStringList *m_log;
};

}  // namespace

TEST_F(HttpClientTest, SendsJsonBodyQueryAndHeadersAndDecodesJson) {
    service.on(QStringLiteral("POST"), QStringLiteral("/api/echo"), [](const RecordedRequest &r) {
        return FakeReply::json(QJsonObject{{QStringLiteral("got"), r.json()}});
    });
    HttpRequest req = HttpClient::request(QStringLiteral("POST"), QStringLiteral("/api/echo"),
                                          HttpBody::json(QJsonObject{{QStringLiteral("a"), 1}}));
    req.addQuery(QStringLiteral("q"), QStringLiteral("a b&c=d"));
    req.headers.set(QStringLiteral("X-Test"), QStringLiteral("yes"));
    const HttpResponse resp = runTask(client().fetch(req));
    EXPECT_EQ(resp.statusCode, 200);
    ASSERT_TRUE(resp.data.isObject());
    EXPECT_EQ(resp.data[QStringLiteral("got")][QStringLiteral("a")].toInt(), 1);
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest &got = service.requests().first();
    EXPECT_EQ(got.body, QByteArray(R"({"a":1})"));
    EXPECT_EQ(got.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("a b&c=d"));
    EXPECT_EQ(got.header("X-Test"), QByteArray("yes"));
    EXPECT_TRUE(got.header("Content-Type").startsWith("application/json"));
}

TEST_F(HttpClientTest, StatusOutsideTheAcceptedRangeIsABadResponseCarryingTheBody) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/x"),
               FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("caixa_fechado")}}, 409));
    try {
        runTask(client().get(QStringLiteral("/api/x")));
        FAIL() << "expected a failure";
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.kind, ApiFailureKind::badResponse);
        ASSERT_TRUE(f.response.has_value());
        EXPECT_EQ(f.response->statusCode, 409);
        EXPECT_EQ(f.response->data[QStringLiteral("error")].toString(), QStringLiteral("caixa_fechado"));
    }
}

TEST_F(HttpClientTest, CustomStatusRuleAcceptsStatusesBelow500) {
    service.on(QStringLiteral("GET"), QStringLiteral("/p"), FakeReply::empty(302));
    HttpRequest req = HttpClient::request(QStringLiteral("GET"), QStringLiteral("/p"));
    req.validateStatus = [](int s) { return s < 500; };
    req.followRedirects = false;
    EXPECT_EQ(runTask(client().fetch(req)).statusCode, 302);
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionError) {
    service.stop();
    try {
        runTask(client().get(QStringLiteral("/api/ping")));
        FAIL();
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.kind, ApiFailureKind::connectionError);
        EXPECT_TRUE(f.cause != nullptr);
    }
}

TEST_F(HttpClientTest, SilentServerGivesAReceiveTimeout) {
    FakeReply silent;
    silent.neverAnswer = true;
    service.on(QStringLiteral("GET"), QStringLiteral("/slow"), silent);
    HttpRequest req = HttpClient::request(QStringLiteral("GET"), QStringLiteral("/slow"));
    req.receiveTimeout = 300ms;
    try {
        runTask(client().fetch(req));
        FAIL();
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.kind, ApiFailureKind::receiveTimeout);
    }
}

TEST_F(HttpClientTest, InterceptorsRunInOrderAndSeeTheChangedRequest) {
    QStringList log;
    HttpClient c = client();
    c.addInterceptor(std::make_shared<RecordingInterceptor>(QStringLiteral("a"), &log));
    c.addInterceptor(std::make_shared<RecordingInterceptor>(QStringLiteral("b"), &log));
    service.on(QStringLiteral("GET"), QStringLiteral("/ok"), FakeReply::json(QJsonObject{}));
    service.on(QStringLiteral("GET"), QStringLiteral("/bad"), FakeReply::empty(500));
    runTask(c.get(QStringLiteral("/ok")));
    EXPECT_THROW(runTask(c.get(QStringLiteral("/bad"))), ApiFailure);
    EXPECT_EQ(log, (QStringList{"a:request", "b:request", "a:response", "b:response", "a:request",
                                "b:request", "a:error", "b:error"}));
    EXPECT_EQ(service.requests().at(0).header("X-Seen-a"), QByteArray("1"));
    EXPECT_EQ(service.requests().at(0).header("X-Seen-b"), QByteArray("1"));
}

namespace {
// Rejects from the request handler: by default the error handlers are skipped.
class RejectingInterceptor : public HttpInterceptor {
public:
    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        co_return InterceptorStep::reject(ApiFailure(ApiFailureKind::unknown, request,
                                                     QStringLiteral("refused here")));
    }
};

// Retries a failed request once through the whole chain, as a response handler would.
class RetryOnceInterceptor : public HttpInterceptor {
public:
    QCoro::Task<InterceptorStep> onError(ApiFailure failure, HttpClient client) override {
        if (failure.request.extraFlag(QStringLiteral("retried"))) {
            co_return InterceptorStep::next(std::move(failure));
        }
        HttpRequest copy = failure.request;
        copy.extras.insert(QStringLiteral("retried"), true);
        copy.path = QStringLiteral("/ok");
        try {
            HttpResponse r = co_await client.fetch(copy);
            co_return InterceptorStep::resolve(std::move(r));
        } catch (const ApiFailure &) {
        }
        co_return InterceptorStep::next(std::move(failure));
    }
};
}  // namespace

TEST_F(HttpClientTest, RequestRejectionSkipsErrorHandlersAndSendsNothing) {
    QStringList log;
    HttpClient c = client();
    c.addInterceptor(std::make_shared<RejectingInterceptor>());
    c.addInterceptor(std::make_shared<RecordingInterceptor>(QStringLiteral("a"), &log));
    try {
        runTask(c.get(QStringLiteral("/anything")));
        FAIL();
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.message, QStringLiteral("refused here"));
    }
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(HttpClientTest, ErrorHandlerCanResolveWithARetriedResponse) {
    HttpClient c = client();
    c.addInterceptor(std::make_shared<RetryOnceInterceptor>());
    service.on(QStringLiteral("GET"), QStringLiteral("/ok"),
               FakeReply::json(QJsonObject{{QStringLiteral("v"), 7}}));
    service.on(QStringLiteral("GET"), QStringLiteral("/fail"), FakeReply::empty(401));
    const HttpResponse r = runTask(c.get(QStringLiteral("/fail")));
    EXPECT_EQ(r.data[QStringLiteral("v")].toInt(), 7);
    EXPECT_EQ(service.requests().size(), 2);
}

TEST_F(HttpClientTest, MultipartFormCarriesFieldsAndFiles) {
    service.on(QStringLiteral("POST"), QStringLiteral("/upload"), FakeReply::json(QJsonObject{}));
    MultipartForm form;
    form.addField(QStringLiteral("pedido"), QStringLiteral("42"));
    form.addFile(QStringLiteral("file"), QStringLiteral("foto.jpg"), QByteArray("\xff\xd8 jpeg", 7),
                 "image/jpeg");
    runTask(client().post(QStringLiteral("/upload"), HttpBody::multipart(form)));
    const RecordedRequest &got = service.requests().first();
    EXPECT_TRUE(got.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(got.body.contains("name=\"pedido\"\r\n\r\n42\r\n"));
    EXPECT_TRUE(got.body.contains("filename=\"foto.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n\xff\xd8 jpeg"));
}

TEST_F(HttpClientTest, TextAndNonJsonAnswersAreKeptAsText) {
    service.on(QStringLiteral("GET"), QStringLiteral("/html"),
               FakeReply::text("<html>oi</html>", 200, "text/html"));
    const HttpResponse r = runTask(client().get(QStringLiteral("/html")));
    EXPECT_TRUE(r.data.isString());
    EXPECT_EQ(r.data.toString(), QStringLiteral("<html>oi</html>"));
}

TEST_F(HttpClientTest, CancelTokenAbortsARequestInFlight) {
    FakeReply silent;
    silent.neverAnswer = true;
    service.on(QStringLiteral("GET"), QStringLiteral("/slow"), silent);
    HttpRequest req = HttpClient::request(QStringLiteral("GET"), QStringLiteral("/slow"));
    req.cancelToken = std::make_shared<CancelToken>();
    auto token = req.cancelToken;
    QTimer::singleShot(100, [token]() { token->cancel(); });
    try {
        runTask(client().fetch(req));
        FAIL();
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.kind, ApiFailureKind::cancel);
    }
}

TEST(HttpRequestTest, PathSegmentEncodingKeepsOutsideTextInOneSegment) {
    EXPECT_EQ(encodePathSegment(QStringLiteral("12/../x?y#z")), QStringLiteral("12%2F..%2Fx%3Fy%23z"));
    HttpRequest r;
    r.baseUrl = QStringLiteral("http://127.0.0.1:1/");
    r.path = QStringLiteral("/api/orders/") + encodePathSegment(QStringLiteral("A B"));
    EXPECT_EQ(r.url().toString(QUrl::FullyEncoded), QStringLiteral("http://127.0.0.1:1/api/orders/A%20B"));
}
