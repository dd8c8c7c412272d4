#include "async_helpers.h"
#include "fake_service.h"

#include "core/http/http_client.h"
#include "core/logging/logger.h"

#include <qcoro/qcorotimer.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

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
    const struct {
        const char *segment;
        const char *encoded;
    } cases[] = {
        {"12/../x?y#z", "12%2F..%2Fx%3Fy%23z"},
        {"A B", "A%20B"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},
        {".a", ".a"},
        {"a.b", "a.b"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encodePathSegment(QString::fromUtf8(c.segment)), QString::fromUtf8(c.encoded)) << c.segment;
    }
    HttpRequest r;
    r.baseUrl = QStringLiteral("http://127.0.0.1:1/");
    r.path = QStringLiteral("/api/orders/") + encodePathSegment(QStringLiteral("A B"));
    EXPECT_EQ(r.url().toString(QUrl::FullyEncoded), QStringLiteral("http://127.0.0.1:1/api/orders/A%20B"));
}

// Qt decodes "%2E" and then drops dot segments when it sends a path, so a
// segment "." or ".." of outside text would reach another resource; the client
// refuses to send it instead.
TEST_F(HttpClientTest, DotSegmentsOfOutsideTextNeverReachAnotherPath) {
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
    for (const char *segment : {".", ".."}) {
        const QString path = QStringLiteral("/api/usuarios/") + encodePathSegment(QString::fromLatin1(segment)) +
                             QStringLiteral("/senha");
        try {
            runTask(client().put(path));
            ADD_FAILURE() << segment << ": expected a refusal";
        } catch (const ApiFailure &f) {
            EXPECT_EQ(f.kind, ApiFailureKind::unknown) << segment;
        }
        // The same through an absolute address.
        EXPECT_THROW(runTask(client().put(service.baseUrl() + path)), ApiFailure) << segment;
    }
    EXPECT_TRUE(service.requests().isEmpty());

    runTask(client().put(QStringLiteral("/api/usuarios/") + encodePathSegment(QStringLiteral("a.b")) +
                         QStringLiteral("/senha")));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().path, QStringLiteral("/api/usuarios/a.b/senha"));
}

TEST(HttpRequestTest, AddressesAreLoggedWithoutQueryFragmentOrUserInformation) {
    const struct {
        const char *address;
        const char *logged;
    } cases[] = {
        {"https://portal.example/api/portal/password/reset/validate?token=abc",
         "https://portal.example/api/portal/password/reset/validate"},
        {"https://bucket.example/pkg/app.zip?X-Amz-Signature=deadbeef&X-Amz-Credential=k",
         "https://bucket.example/pkg/app.zip"},
        {"https://user:secret@h.example:8443/a/b?x=1#frag", "https://h.example:8443/a/b"},
        {"/redefinir-senha?token=abc", "/redefinir-senha"},
        {"/resetar-senha#token=abc", "/resetar-senha"},
        {"http://127.0.0.1:9", "http://127.0.0.1:9"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(addressForLog(QString::fromUtf8(c.address)), QString::fromUtf8(c.logged)) << c.address;
    }
}

namespace {

FakeReply redirectTo(const QString &location, int status = 302) {
    FakeReply reply = FakeReply::empty(status);
    reply.headers.append({"Location", location.toUtf8()});
    return reply;
}

HttpRequest getWith(const QString &pathOrUrl, const QString &header = {}) {
    HttpRequest r = HttpClient::request(QStringLiteral("GET"), pathOrUrl);
    if (!header.isEmpty()) {
        r.headers.set(header, QStringLiteral("secret-1"));
    }
    return r;
}

}  // namespace

TEST_F(HttpClientTest, RedirectsWithinTheOriginAreFollowedWithTheirHeaders) {
    service.on(QStringLiteral("GET"), QStringLiteral("/old"), redirectTo(service.baseUrl() + QStringLiteral("/new")));
    service.on(QStringLiteral("GET"), QStringLiteral("/new"), FakeReply::json(QJsonObject{{QStringLiteral("v"), 1}}));
    service.on(QStringLiteral("GET"), QStringLiteral("/loop"), redirectTo(QStringLiteral("/loop")));

    const HttpResponse r = runTask(client().fetch(getWith(QStringLiteral("/old"), QStringLiteral("Authorization"))));
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.data[QStringLiteral("v")].toInt(), 1);
    EXPECT_EQ(service.lastRequest(QStringLiteral("GET"), QStringLiteral("/new")).header("Authorization"), "secret-1");

    // A redirect loop still ends at the redirect limit.
    EXPECT_THROW(runTask(client().get(QStringLiteral("/loop"))), ApiFailure);
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/loop")), 6);
}

TEST_F(HttpClientTest, RedirectToAnotherOriginNeverCarriesCredentials) {
    FakeService other;
    ASSERT_NE(other.start(), 0);
    other.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
    service.on(QStringLiteral("GET"), QStringLiteral("/away"), redirectTo(other.baseUrl() + QStringLiteral("/landing")));
    service.on(QStringLiteral("POST"), QStringLiteral("/away"),
               redirectTo(other.baseUrl() + QStringLiteral("/landing"), 307));

    // A request to the base address is a service request: it never leaves its
    // origin, with or without credential headers, whatever its method.
    QStringList headers = HttpClient::authHeaderNames();
    headers.prepend(QString());
    for (const QString &header : std::as_const(headers)) {
        try {
            runTask(client().fetch(getWith(QStringLiteral("/away"), header)));
            ADD_FAILURE() << header.toStdString() << ": expected the redirect to be refused";
        } catch (const ApiFailure &f) {
            EXPECT_EQ(f.kind, ApiFailureKind::unknown) << header.toStdString();
            EXPECT_FALSE(f.response.has_value());
        }
    }
    EXPECT_THROW(runTask(client().post(QStringLiteral("/away"), HttpBody::json(QJsonObject{{"senha", "x"}}))),
                 ApiFailure);
    EXPECT_TRUE(other.requests().isEmpty());

    // A credential-free request to an address of another origin (a public file
    // link) may follow a hop to a third one.
    FakeService files;
    ASSERT_NE(files.start(), 0);
    files.on(QStringLiteral("GET"), QStringLiteral("/file"), redirectTo(other.baseUrl() + QStringLiteral("/landing")));
    EXPECT_EQ(runTask(client().fetch(getWith(files.baseUrl() + QStringLiteral("/file")))).statusCode, 200);
    ASSERT_EQ(other.requests().size(), 1);
    // The same with a credential header is refused.
    EXPECT_THROW(runTask(client().fetch(getWith(files.baseUrl() + QStringLiteral("/file"), QStringLiteral("X-Sign")))),
                 ApiFailure);
    EXPECT_EQ(other.requests().size(), 1);
}

namespace {
// Suspends before the request goes on, as the session pipeline does.
class SuspendingInterceptor : public HttpInterceptor {
public:
    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        co_await QCoro::sleepFor(5ms);
        co_return InterceptorStep::next(std::move(request));
    }
};
}  // namespace

TEST_F(HttpClientTest, AnExchangeIsInFlightUntilItsAnswerOrItsFailureIsHandedBack) {
    service.on(QStringLiteral("GET"), QStringLiteral("/held"), FakeReply::json(QJsonObject{}));
    service.on(QStringLiteral("GET"), QStringLiteral("/broken"), FakeReply::json(QJsonObject{}, 500));
    const int before = HttpClient::exchangesInFlight();
    service.hold(QStringLiteral("/held"));
    const auto take = [](HttpClient client, std::optional<int> &seen) -> QCoro::Task<> {
        auto getting = client.get(QStringLiteral("/held"));
        co_await std::move(getting);
        seen = HttpClient::exchangesInFlight();
    };
    std::optional<int> seenByTheCaller;
    auto taking = take(client(), seenByTheCaller);
    ASSERT_TRUE(waitUntil([this] { return service.heldCount(QStringLiteral("/held")) == 1; }));
    EXPECT_EQ(HttpClient::exchangesInFlight(), before + 1) << "sent, its answer held";
    service.release(QStringLiteral("/held"));
    ASSERT_TRUE(waitUntil([&] { return seenByTheCaller.has_value(); }));
    EXPECT_EQ(*seenByTheCaller, before) << "ended before its caller goes on with the answer";

    EXPECT_THROW(runTask(client().get(QStringLiteral("/broken"))), ApiFailure);
    service.stop();
    EXPECT_THROW(runTask(client().get(QStringLiteral("/held"))), ApiFailure);
    EXPECT_EQ(HttpClient::exchangesInFlight(), before) << "a failure ends it as well";
}

// The tests' settled moment (waitUntilQuiet) waits for an answer that comes
// later than its quiet turns last, as a loaded machine's answers do.
TEST_F(HttpClientTest, ASettledScreenHasTakenEvenASlowAnswer) {
    FakeReply slow = FakeReply::json(QJsonObject{});
    slow.delayMs = 600;
    service.on(QStringLiteral("GET"), QStringLiteral("/slow"), slow);
    const auto take = [](HttpClient client, bool &taken) -> QCoro::Task<> {
        auto getting = client.get(QStringLiteral("/slow"));
        co_await std::move(getting);
        taken = true;
    };
    bool taken = false;
    auto taking = take(client(), taken);
    ASSERT_TRUE(waitUntil([this] { return service.requests().size() == 1; }));
    waitUntilQuiet([this] { return service.requests().size(); });
    EXPECT_TRUE(taken);
}

TEST_F(HttpClientTest, RequestInFlightKeepsItsClientAliveAfterTheHandleIsGone) {
    service.on(QStringLiteral("GET"), QStringLiteral("/who"), FakeReply::json(QJsonObject{}));
    auto optionsNamed = [this](const char *name) {
        HttpClientOptions o;
        o.baseUrl = service.baseUrl();
        o.connectTimeout = 2s;
        o.receiveTimeout = 2s;
        o.headers.set(QStringLiteral("X-Client"), QString::fromLatin1(name));
        return o;
    };

    // A temporary client: the request outlives the handle it was started on.
    auto fromTemporary = [&] {
        HttpClient temporary(optionsNamed("temporary"));
        temporary.addInterceptor(std::make_shared<SuspendingInterceptor>());
        return temporary.get(QStringLiteral("/who"));
    }();
    EXPECT_EQ(runTask(std::move(fromTemporary)).statusCode, 200);
    EXPECT_EQ(service.lastRequest(QStringLiteral("GET"), QStringLiteral("/who")).header("X-Client"), "temporary");

    // The handle's storage reused by another client: the request still goes
    // out through the client it was started on.
    std::optional<HttpClient> slot;
    slot.emplace(optionsNamed("first"));
    slot->addInterceptor(std::make_shared<SuspendingInterceptor>());
    auto running = slot->get(QStringLiteral("/who"));
    slot.reset();
    slot.emplace(optionsNamed("second"));
    EXPECT_EQ(runTask(std::move(running)).statusCode, 200);
    EXPECT_EQ(service.lastRequest(QStringLiteral("GET"), QStringLiteral("/who")).header("X-Client"), "first");
}

TEST_F(HttpClientTest, UnderTestsOnlyLoopbackAddressesAreReached) {
    const struct {
        const char *host;
        bool loopback;
    } hosts[] = {
        {"127.0.0.1", true},   {"127.255.3.9", true},      {"localhost", true},    {"LOCALHOST.", true},
        {"::1", true},         {"[::1]", true},            {"::ffff:127.0.0.1", true},
        {"128.0.0.1", false},  {"10.0.0.1", false},        {"0.0.0.0", false},     {"::", false},
        {"example.com", false}, {"localhost.example.com", false}, {"127.0.0.1.example.com", false}, {"", false},
    };
    for (const auto &h : hosts) {
        EXPECT_EQ(HttpClient::isLoopbackHost(QString::fromLatin1(h.host)), h.loopback) << h.host;
    }

    HttpClient::setLoopbackOnly(true);
    QStringList severe;
    const int sink = Logger::addSink([&severe](const LogRecord &r) {
        if (r.level == LogLevel::Severe) {
            severe.append(r.message);
        }
    });
    // A public file link whose redirect leads off the machine is refused at that hop.
    FakeService links;
    ASSERT_NE(links.start(), 0);
    links.on(QStringLiteral("GET"), QStringLiteral("/out"),
             redirectTo(QStringLiteral("http://downloads.example.com/app.zip?sig=1")));
    for (const QString &address : {QStringLiteral("https://downloads.example.com/app.zip?sig=1"),
                                   links.baseUrl() + QStringLiteral("/out")}) {
        try {
            runTask(client().get(address));
            ADD_FAILURE() << address.toStdString() << ": expected a refusal";
        } catch (const ApiFailure &f) {
            EXPECT_EQ(f.kind, ApiFailureKind::unknown);
            EXPECT_TRUE(describeException(f.cause).contains(QLatin1String("loopback"))) << describeException(f.cause).toStdString();
        }
    }
    Logger::removeSink(sink);
    ASSERT_EQ(severe.size(), 2);
    for (const QString &line : std::as_const(severe)) {
        EXPECT_TRUE(line.contains(QLatin1String("downloads.example.com/app.zip"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("sig="))) << line.toStdString();
    }
}

namespace {

// The failure a request ends with; fails the test when it succeeds.
ApiFailure failureOf(QCoro::Task<HttpResponse> task) {
    try {
        runTask(std::move(task), std::chrono::milliseconds(30000));
    } catch (const ApiFailure &f) {
        return f;
    }
    ADD_FAILURE() << "expected the request to fail";
    return ApiFailure(ApiFailureKind::unknown, HttpRequest{});
}

}  // namespace

// A server that keeps sending, one byte at a time, never lets the receive
// time-out fire: only the deadline ends the request, and it reads as a time-out.
TEST_F(HttpClientTest, ATrickledAnswerEndsByTheDeadline) {
    FakeReply trickle = FakeReply::text(QByteArray(40, 'a'));
    trickle.trickleMs = 500;
    service.on(QStringLiteral("GET"), QStringLiteral("/trickle"), trickle);
    FakeReply faster = trickle;
    faster.trickleMs = 150;
    service.on(QStringLiteral("GET"), QStringLiteral("/faster"), faster);

    struct Case {
        const char *name;
        const char *path;
        std::chrono::milliseconds receive;
        std::optional<std::chrono::milliseconds> deadline;
        qint64 expectedMs;  // when the request must have ended
    };
    const Case cases[] = {
        // A 2 s deadline given, receive time-out 1 s: one byte every 500 ms.
        {"given deadline", "/trickle", 1000ms, 2000ms, 2000},
        // None given: four times the receive time-out of 300 ms.
        {"default deadline", "/faster", 300ms, std::nullopt, 1200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = HttpClient::request(QStringLiteral("GET"), QString::fromLatin1(c.path));
        request.receiveTimeout = c.receive;
        request.deadline = c.deadline;
        QElapsedTimer elapsed;
        elapsed.start();
        const ApiFailure f = failureOf(client().fetch(request));
        EXPECT_EQ(f.kind, ApiFailureKind::receiveTimeout);
        EXPECT_GE(elapsed.elapsed(), c.expectedMs * 9 / 10);  // coarse timers may fire a little early
        EXPECT_LT(elapsed.elapsed(), c.expectedMs + 800);
    }
    EXPECT_EQ(client().deadlineFor(HttpClient::request(QStringLiteral("GET"), QStringLiteral("/x"))), 8000ms);
    HttpRequest upload = HttpClient::request(QStringLiteral("POST"), QStringLiteral("/x"),
                                             HttpBody::multipart(MultipartForm().addField("a", "b")));
    upload.sendTimeout = 10s;
    EXPECT_EQ(client().deadlineFor(upload), 48000ms) << "an upload counts its sending too";
}

// An answer beyond the limit fails as "Resposta grande demais." without being
// held: announced by its length it is refused at its headers, unannounced as
// soon as the bytes pass the limit; the server got to write only a little of it.
TEST_F(HttpClientTest, AnOversizedAnswerIsRefusedBeforeItIsHeld) {
    constexpr qint64 k400MiB = 400LL * 1024 * 1024;
    struct Case {
        const char *name;
        bool announceLength;
        ResponseType type;
        std::optional<qint64> limit;
    };
    const Case cases[] = {
        {"JSON with Content-Length", true, ResponseType::Json, std::nullopt},
        {"JSON to the end of the connection", false, ResponseType::Json, std::nullopt},
        {"a request's own small limit", true, ResponseType::Json, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeService big;
        ASSERT_NE(big.start(), 0);
        FakeReply reply;
        reply.streamBytes = k400MiB;
        reply.announceLength = c.announceLength;
        big.on(QStringLiteral("GET"), QStringLiteral("/big"), reply);
        HttpClientOptions options;
        options.baseUrl = big.baseUrl();
        options.receiveTimeout = 10s;
        HttpRequest request = HttpClient::request(QStringLiteral("GET"), QStringLiteral("/big"));
        request.responseType = c.type;
        request.maxResponseBytes = c.limit;
        const ApiFailure f = failureOf(HttpClient(options).fetch(request));
        EXPECT_EQ(f.kind, ApiFailureKind::badResponse);
        EXPECT_EQ(f.message, HttpClient::kResponseTooLargeText);
        EXPECT_FALSE(f.response.has_value());
        const qint64 limit = c.limit.value_or(c.type == ResponseType::Bytes ? HttpClient::kMaxBytesBody
                                                                            : HttpClient::kMaxJsonBody);
        // What the connection and the client's read buffer take beside the limit.
        EXPECT_LT(big.bytesStreamed(), (c.announceLength ? 0 : limit) + 48LL * 1024 * 1024);
    }
    // Images and files may be larger than JSON.
    HttpRequest image = HttpClient::request(QStringLiteral("GET"), QStringLiteral("/foto.jpg"));
    image.responseType = ResponseType::Bytes;
    EXPECT_EQ(client().maxResponseBytesFor(image), HttpClient::kMaxBytesBody);
    EXPECT_GT(HttpClient::kMaxBytesBody, HttpClient::kMaxJsonBody);
    // A HEAD answer announces a length it does not send.
    service.on(QStringLiteral("HEAD"), QStringLiteral("/pacote.zip"), FakeReply::text(QByteArray(5000, 'z')));
    HttpRequest head = HttpClient::request(QStringLiteral("HEAD"), QStringLiteral("/pacote.zip"));
    head.maxResponseBytes = 1000;
    EXPECT_EQ(runTask(client().fetch(head)).statusCode, 200);
    // Within the limit the answer comes whole.
    service.on(QStringLiteral("GET"), QStringLiteral("/fits"), FakeReply::text(QByteArray(5000, 'z')));
    HttpRequest fits = HttpClient::request(QStringLiteral("GET"), QStringLiteral("/fits"));
    fits.maxResponseBytes = 5000;
    EXPECT_EQ(runTask(client().fetch(fits)).rawBody.size(), 5000);
}

// A request to another origin than the base address's carries the neutral
// headers only: the tenant, the session and any other header of a client or of
// the request stay with the service, which still receives all of them.
TEST_F(HttpClientTest, AnotherOriginGetsOnlyTheNeutralHeaders) {
    FakeService other;  // a second loopback port: another origin
    ASSERT_NE(other.start(), 0);
    other.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });

    HttpClientOptions options;
    options.baseUrl = service.baseUrl();
    options.headers.set(QStringLiteral("X-Codigo-Cliente"), QStringLiteral("1005"));
    options.headers.set(QStringLiteral("User-Agent"), QStringLiteral("QuarvexApp/1.0"));
    options.headers.set(QStringLiteral("Accept"), QStringLiteral("application/json"));
    HttpClient c(options);
    auto withHeaders = [](const QString &method, const QString &address, HttpBody body) {
        HttpRequest r = HttpClient::request(method, address, std::move(body));
        r.headers.set(QStringLiteral("X-Codigo-Cliente"), QStringLiteral("1005"));
        r.headers.set(QStringLiteral("X-Trace"), QStringLiteral("t-1"));
        r.headers.set(QStringLiteral("Accept-Language"), QStringLiteral("pt-BR"));
        return r;
    };

    runTask(c.fetch(withHeaders(QStringLiteral("GET"), other.baseUrl() + QStringLiteral("/foto.png"), {})));
    runTask(c.fetch(withHeaders(QStringLiteral("PUT"), other.baseUrl() + QStringLiteral("/upload"),
                                HttpBody::json(QJsonObject{{"a", 1}}))));
    ASSERT_EQ(other.requests().size(), 2);
    for (const RecordedRequest &r : other.requests()) {
        SCOPED_TRACE(r.method.toStdString());
        EXPECT_FALSE(r.hasHeader("X-Codigo-Cliente"));
        EXPECT_FALSE(r.hasHeader("X-Trace"));
        EXPECT_EQ(r.header("User-Agent"), "QuarvexApp/1.0");
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.header("Accept-Language"), "pt-BR");
    }
    EXPECT_TRUE(other.requests().at(1).header("Content-Type").startsWith("application/json"));

    runTask(c.fetch(withHeaders(QStringLiteral("GET"), QStringLiteral("/api/own"), {})));
    const RecordedRequest own = service.lastRequest(QStringLiteral("GET"), QStringLiteral("/api/own"));
    EXPECT_EQ(own.header("X-Codigo-Cliente"), "1005");
    EXPECT_EQ(own.header("X-Trace"), "t-1");
}

// When the connection drops after the request was read, Qt's network layer
// would send it again by itself. A POST or PATCH reaches the service once and
// fails as a connection error; the caller decides what next.
TEST_F(HttpClientTest, AWriteIsNeverSentTwiceByTheNetworkLayer) {
    FakeReply drop;
    drop.dropConnection = true;
    service.on(QStringLiteral("*"), QStringLiteral("/drop"), drop);
    struct Case {
        const char *method;
        HttpBody body;
        // With a key too: the service honours keys on some paths only, and
        // the caller's own retry sends the same key again when it decides to.
        const char *key;
    };
    const Case cases[] = {
        {"POST", HttpBody::json(QJsonObject{{"valor", 10}}), nullptr},
        {"POST", HttpBody(), nullptr},
        {"PATCH", HttpBody::json(QJsonObject{{"status", "pago"}}), nullptr},
        {"POST", HttpBody::multipart(MultipartForm().addFile("file", "a.jpg", QByteArray(70000, 'j'), "image/jpeg")),
         nullptr},
        {"POST", HttpBody::json(QJsonObject{{"valor", 10}}), "k-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.key ? " with a key" : ""));
        service.clearLog();
        HttpRequest request = HttpClient::request(QString::fromLatin1(c.method), QStringLiteral("/drop"), c.body);
        if (c.key) {
            request.headers.set(QStringLiteral("Idempotency-Key"), QString::fromLatin1(c.key));
        }
        EXPECT_EQ(failureOf(client().fetch(request)).kind, ApiFailureKind::connectionError);
        pumpEvents(std::chrono::milliseconds(100));
        ASSERT_EQ(service.requests().size(), 1);
        EXPECT_EQ(service.requests().first().body, c.body.encoded());
    }
}
