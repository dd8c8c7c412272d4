/*
 * Runs client recipes against a local fake server, checking first how each client is set up and
 * then how one of them behaves when a write is refused. The fixture starts the server and points
 * the API address at it before any client is built. In the second test a prompt that says no and a
 * pipeline that counts show how far a request got. Both are shared pointers, so the test can read
 * their counters after the clients have used them.
 */
#include "async_helpers.h"
#include "fake_service.h"

#include "core/config/service_endpoints.h"
#include "core/http/service_client_factory.h"
#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class RefusingPrompt : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString, QString) override {
        ++asked;
        co_return false;
    }
    int asked = 0;
};

// Counts the requests it sees; stands in for a client's session pipeline.
class CountingPipeline : public HttpInterceptor {
public:
    QString tag() const override { return QStringLiteral("counting-pipeline"); }
    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        ++seen;
        co_return InterceptorStep::next(std::move(request));
    }
    int seen = 0;
};

class ServiceClientFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs against a server
        // that didn't start.
        ASSERT_NE(service.start(), 0);
        // The override ends in a slash while the expected addresses below don't, so the base URL
        // checks also prove that the slash is dropped.
        setApiBaseUrlOverride(service.baseUrl() + QStringLiteral("/"));
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}); });
    }
    FakeService service;
};

}  // namespace

TEST_F(ServiceClientFactoryTest, EachRecipeHasItsAddressTimeOutsAndHandlers) {
    auto pipeline = std::make_shared<CountingPipeline>();
    // The session row gets its time-outs from the argument, 5s and 15s, where the others have them
    // built in. The probe row differs twice: it has no base URL, and it doesn't follow redirects,
    // so a 302 reaches the caller.
    const struct {
        const char *name;
        HttpClient client;
        QString baseUrl;
        std::chrono::milliseconds connect;
        std::chrono::milliseconds receive;
        bool gate;
        bool followsRedirects;
    } cases[] = {
        {"main", ServiceClientFactory::mainClient(pipeline), service.baseUrl(), 12s, 30s, true, true},
        {"session", ServiceClientFactory::sessionClient({5s, 15s}, pipeline), service.baseUrl(), 5s, 15s, true, true},
        {"login", ServiceClientFactory::loginClient(QStringLiteral("https://127.0.0.2:5050")),
         QStringLiteral("https://127.0.0.2:5050"), 30s, 60s, false, true},
        {"reporter", ServiceClientFactory::reporterClient(), service.baseUrl(), 8s, 8s, false, true},
        {"ping", ServiceClientFactory::pingClient(), service.baseUrl(), 8s, 8s, false, true},
        {"probe", ServiceClientFactory::publicProbeClient(), QString(), 5s, 5s, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.client.options().baseUrl, c.baseUrl) << c.name;
        EXPECT_EQ(c.client.options().connectTimeout, c.connect) << c.name;
        EXPECT_EQ(c.client.options().receiveTimeout, c.receive) << c.name;
        EXPECT_EQ(c.client.hasInterceptor(WriteConfirmationGate::kInterceptorTag), c.gate) << c.name;
        EXPECT_EQ(c.client.options().followRedirects, c.followsRedirects) << c.name;
    }
    EXPECT_TRUE(ServiceClientFactory::loginClient(service.baseUrl()).hasInterceptor(QStringLiteral("quarvex-error-text")));

    // Each call builds an independent client.
    HttpClient a = ServiceClientFactory::reporterClient();
    a.options().baseUrl = QStringLiteral("http://127.0.0.1:9");
    EXPECT_EQ(ServiceClientFactory::reporterClient().options().baseUrl, service.baseUrl());

    // The probes accept any answer below 500 as an answer.
    const HttpClient probe = ServiceClientFactory::publicProbeClient();
    // This refers into the options of probe, which is why the client is a named object and not a
    // temporary.
    const auto &accepts = probe.options().validateStatus;
    ASSERT_TRUE(accepts);
    EXPECT_TRUE(accepts(302));
    EXPECT_FALSE(accepts(503));
}

TEST_F(ServiceClientFactoryTest, RefusedConfirmationNeverReachesTheSessionPipeline) {
    auto prompt = std::make_shared<RefusingPrompt>();
    // Set before the client sends anything, because an entry can't be overridden after its first
    // use.
    AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
    auto pipeline = std::make_shared<CountingPipeline>();
    HttpClient client = ServiceClientFactory::sessionClient({2s, 2s}, pipeline);

    EXPECT_THROW(runTask(client.del(QStringLiteral("/user_management/users/3"))), ApiFailure);
    EXPECT_EQ(prompt->asked, 1);
    // The gate has to run ahead of the pipeline: in the other order the refused delete would be
    // counted here even if it never got to the server.
    EXPECT_EQ(pipeline->seen, 0);
    EXPECT_TRUE(service.requests().isEmpty());

    // The prompt would refuse this too, so a read that gets through was not held by the gate. It
    // also proves that the pipeline is connected and that the zero above means something.
    runTask(client.get(QStringLiteral("/user_management/users")));
    EXPECT_EQ(pipeline->seen, 1);
}
