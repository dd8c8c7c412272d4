#include "async_helpers.h"
#include "fake_service.h"

#include "core/config/service_endpoints.h"
#include "core/network/connectivity_diagnostic.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kGet = QStringLiteral("GET");
const QString kHead = QStringLiteral("HEAD");
const QString kPing = QStringLiteral("/api/ping");
const QString kProbePath = QStringLiteral("/generate_204");
const QString kSitePath = QStringLiteral("/");

QJsonObject status(const QString &value) { return QJsonObject{{QStringLiteral("status"), value}}; }

// The service, the public 204 endpoint and the public web site, each its own
// fake on 127.0.0.1.
class ConnectivityDiagnosticTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server.start(), 0);
        ASSERT_NE(probe.start(), 0);
        ASSERT_NE(site.start(), 0);
        setApiBaseUrlOverride(server.baseUrl());
        qputenv("QV_INTERNET_PROBE_URL", (probe.baseUrl() + kProbePath).toUtf8());
        qputenv("QV_INTERNET_SITE_URL", (site.baseUrl() + kSitePath).toUtf8());
    }

    void serverAnswers(FakeReply reply) { server.on(kGet, kPing, std::move(reply)); }
    void probeAnswers(FakeReply reply) { probe.on(kGet, kProbePath, std::move(reply)); }
    void siteAnswers(FakeReply reply) { site.on(kHead, kSitePath, std::move(reply)); }
    static FakeReply redirect(int code) {
        FakeReply reply = FakeReply::text("<html>portal</html>", code, "text/html");
        reply.headers.append(qMakePair(QByteArray("Location"), QByteArray("http://127.0.0.1:9/portal")));
        return reply;
    }

    FakeService server;
    FakeService probe;
    FakeService site;
};

}  // namespace

TEST_F(ConnectivityDiagnosticTest, ServerAnsweringOkInAnyCaseIsConnected) {
    serverAnswers(FakeReply::json(status(QStringLiteral("OK"))));
    const ConnectivityDiagnosticResult result = runTask(ConnectivityDiagnostic::check());
    EXPECT_EQ(result, ConnectivityDiagnosticResult::ok());
    EXPECT_EQ(result.kind(), ConnectivityKind::ok);
    EXPECT_EQ(result.title(), QStringLiteral("Conectado"));
    EXPECT_EQ(result.message(), QStringLiteral("Conexao com o servidor Quarvex estabelecida."));
    EXPECT_TRUE(result.internetReachable());
    EXPECT_TRUE(result.serverReachable());
    // The internet is not probed when the service answers, and the ping carries
    // no session headers.
    EXPECT_TRUE(probe.requests().isEmpty());
    EXPECT_TRUE(site.requests().isEmpty());
    ASSERT_EQ(server.count(kGet, kPing), 1);
    EXPECT_FALSE(server.requests().first().hasHeader("Authorization"));
}

TEST_F(ConnectivityDiagnosticTest, OnlyAPingMapWithStatusOkMeansTheServerIsReachable) {
    struct Case {
        const char *what;
        FakeReply reply;
        bool reachable;
    };
    const Case cases[] = {
        {"ok", FakeReply::json(status(QStringLiteral("ok"))), true},
        {"Ok with extra fields",
         FakeReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("Ok")},
                                     {QStringLiteral("version"), 3}}),
         true},
        {"no status", FakeReply::json(QJsonObject{{QStringLiteral("pong"), true}}), false},
        {"other status", FakeReply::json(status(QStringLiteral("degraded"))), false},
        {"status not text", FakeReply::json(QJsonObject{{QStringLiteral("status"), 1}}), false},
        {"not a map", FakeReply::json(QJsonValue(QStringLiteral("ok"))), false},
        {"plain text ok", FakeReply::text("ok"), false},
        {"201", FakeReply::json(status(QStringLiteral("ok")), 201), false},
        {"503", FakeReply::json(status(QStringLiteral("ok")), 503), false},
        {"dropped", [] { FakeReply r; r.dropConnection = true; return r; }(), false},
    };
    for (const Case &c : cases) {
        serverAnswers(c.reply);
        EXPECT_EQ(runTask(ConnectivityDiagnostic::isConfiguredServerReachable()), c.reachable) << c.what;
    }
}

TEST_F(ConnectivityDiagnosticTest, ServerWithoutStatusButInternetUpIsUnavailableNamingTheHost) {
    serverAnswers(FakeReply::json(QJsonObject{{QStringLiteral("pong"), true}}));
    probeAnswers(FakeReply::empty(204));
    const ConnectivityDiagnosticResult result = runTask(ConnectivityDiagnostic::check());
    EXPECT_EQ(result.kind(), ConnectivityKind::serverUnavailable);
    EXPECT_EQ(result.title(), QStringLiteral("Servidor indisponivel"));
    EXPECT_EQ(result.message(),
              QStringLiteral("Sua internet esta funcionando, mas o servidor Quarvex (127.0.0.1) nao esta "
                             "respondendo. Aguarde a normalizacao ou use o modo offline."));
    EXPECT_TRUE(result.internetReachable());
    EXPECT_FALSE(result.serverReachable());
    EXPECT_EQ(result, ConnectivityDiagnosticResult::serverUnavailable(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(site.requests().isEmpty());
}

TEST_F(ConnectivityDiagnosticTest, EverythingDownIsNoInternet) {
    server.stop();
    probe.stop();
    site.stop();
    const ConnectivityDiagnosticResult result = runTask(ConnectivityDiagnostic::check());
    EXPECT_EQ(result, ConnectivityDiagnosticResult::noInternet());
    EXPECT_EQ(result.title(), QStringLiteral("Sem internet"));
    EXPECT_EQ(result.message(),
              QStringLiteral("Nao foi possivel acessar a internet neste dispositivo. Verifique Wi-Fi ou dados "
                             "moveis e tente novamente. No computador, se ja configurou o modo offline, use o "
                             "botao abaixo."));
    EXPECT_FALSE(result.internetReachable());
    EXPECT_FALSE(result.serverReachable());
}

TEST_F(ConnectivityDiagnosticTest, ServiceStoppedWithInternetUpIsUnavailable) {
    server.stop();
    probeAnswers(FakeReply::empty(204));
    EXPECT_EQ(runTask(ConnectivityDiagnostic::check()).kind(), ConnectivityKind::serverUnavailable);
}

TEST_F(ConnectivityDiagnosticTest, InternetProbeAndSiteFallback) {
    struct Case {
        const char *what;
        std::optional<FakeReply> probeReply;  // nullopt: probe endpoint down
        std::optional<FakeReply> siteReply;   // nullopt: site down
        bool internet;
        int siteRequests;
    };
    const Case cases[] = {
        {"204", FakeReply::empty(204), std::nullopt, true, 0},
        {"200 page of a portal counts", FakeReply::text("<html/>", 200, "text/html"), std::nullopt, true, 0},
        {"302 redirect, site not tried", redirect(302), FakeReply::empty(200), false, 0},
        {"301 redirect", redirect(301), FakeReply::empty(200), false, 0},
        {"404 at once", FakeReply::empty(404), FakeReply::empty(200), false, 0},
        {"503 then site 200", FakeReply::empty(503), FakeReply::empty(200), true, 1},
        {"503 then site 404 still answers", FakeReply::empty(503), FakeReply::empty(404), true, 1},
        {"503 then site 500", FakeReply::empty(503), FakeReply::empty(500), false, 1},
        {"probe down then site 200", std::nullopt, FakeReply::empty(200), true, 1},
        {"probe down then site redirect", std::nullopt, redirect(302), true, 1},
        {"both down", std::nullopt, std::nullopt, false, 0},
    };
    for (const Case &c : cases) {
        FakeService probeService;
        FakeService siteService;
        ASSERT_NE(probeService.start(), 0);
        ASSERT_NE(siteService.start(), 0);
        qputenv("QV_INTERNET_PROBE_URL", (probeService.baseUrl() + kProbePath).toUtf8());
        qputenv("QV_INTERNET_SITE_URL", (siteService.baseUrl() + kSitePath).toUtf8());
        if (c.probeReply) {
            probeService.on(kGet, kProbePath, *c.probeReply);
        } else {
            probeService.stop();
        }
        if (c.siteReply) {
            siteService.on(kHead, kSitePath, *c.siteReply);
        } else {
            siteService.stop();
        }
        EXPECT_EQ(runTask(ConnectivityDiagnostic::hasInternet()), c.internet) << c.what;
        EXPECT_EQ(siteService.count(kHead, kSitePath), c.siteRequests) << c.what;
    }
}

TEST(ConnectivityHostLabelTest, UsesTheHostOfTheBaseAddress) {
    EXPECT_EQ(ConnectivityDiagnostic::hostLabelFor(QStringLiteral(" https://api.quarvex.com.br:5050/x ")),
              QStringLiteral("api.quarvex.com.br"));
    EXPECT_EQ(ConnectivityDiagnostic::hostLabelFor(QStringLiteral("   ")), QStringLiteral("API"));
    EXPECT_EQ(ConnectivityDiagnostic::hostLabelFor(QStringLiteral("http://[::1")), QStringLiteral("http://[::1"));
    EXPECT_EQ(ConnectivityDiagnostic::hostLabelFor(QStringLiteral("servidor-local")),
              QStringLiteral("servidor-local"));
}

TEST(ConnectivityDiagnosticFailureTest, UnusableAddressesAreAbsorbed) {
    setApiBaseUrlOverride(QStringLiteral("not an address"));
    qputenv("QV_INTERNET_PROBE_URL", "nada");
    qputenv("QV_INTERNET_SITE_URL", "http://");
    EXPECT_FALSE(runTask(ConnectivityDiagnostic::isConfiguredServerReachable()));
    EXPECT_FALSE(runTask(ConnectivityDiagnostic::hasInternet()));
    EXPECT_EQ(runTask(ConnectivityDiagnostic::check()).kind(), ConnectivityKind::noInternet);
}
