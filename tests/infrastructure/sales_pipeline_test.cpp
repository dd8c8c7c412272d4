/*
 * Sends real requests through the client of `SalesLocalDataSource` to a fake service and checks
 * what the pipeline adds on the way out and does with failures on the way back. On the way out
 * that is the session headers, the signature and the idempotency key; on the way back it is the
 * retry without the bearer, the hooks, the connection alerts and the error reports. Hooks and
 * connection state live in the root `AppScope` and the session in the stored preferences, so a
 * test sets these up before the request that should see them. Alert timing runs on a replaceable
 * clock. The last tests cover static helpers that need no service.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Computes the expected HMAC-SHA256 as lowercase hex straight from Qt, so a mistake in the
// pipeline's signing cannot hide in the expected value. Qt's call takes the message first and the
// key second, the reverse of the parameters here; both are byte arrays, so a swap would compile.
QString independentSignature(const QByteArray &key, const QByteArray &body) {
    return QString::fromLatin1(QMessageAuthenticationCode::hash(body, key, QCryptographicHash::Sha256).toHex());
}

// Starts without a session: a test that needs one calls `login()` first, and the one about missing
// sessions leaves it out.
class SalesPipelineTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base only leaves the base's own function. This wrapper ends the
        // setup as well, before `service` is used.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // A request no test has routed still succeeds, so tests register only the answers that
        // matter to them.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });
    }
    // Returns a reference into the shared scope, so assigning a hook changes what the pipeline
    // calls, even for a data source that already exists.
    static ServiceClientHooks &serviceHooks() { return AppScope::root().get<ServiceClientHooks>(); }
    // The default values are the ones the header checks expect: `tok-1` in the session headers and
    // `key-9` as the signing key.
    void login(const QString &token = QStringLiteral("tok-1"), const QString &apiKey = QStringLiteral("key-9")) {
        saveTestSession(token, QStringLiteral("1005"), apiKey);
    }
};

}  // namespace

// The signature must cover the bytes as they are sent. If the body were serialised once for
// signing and again for sending, any difference between the two would make the service's check
// fail.
TEST_F(SalesPipelineTest, SignsTheExactBytesTheServiceReceives) {
    login();
    SalesLocalDataSource ds;
    // Accented letters and a fraction are where two serialisations would most easily differ.
    HttpRequest r = SalesLocalDataSource::buildRequest(
        QStringLiteral("PUT"), QStringLiteral("/api/orders/7"),
        HttpBody::json(QJsonObject{{"nome", QStringLiteral("Ferro São José")}, {"valor", 12.5}, {"a", 1}}));
    runTask(ds.client().fetch(r));
    // A plain text body must be signed in its encoded form: `olá` has 3 characters but 4 bytes in
    // UTF-8.
    HttpRequest text = SalesLocalDataSource::buildRequest(QStringLiteral("POST"), QStringLiteral("/api/x"),
                                                          HttpBody::text(QStringLiteral("olá")));
    runTask(ds.client().fetch(text));
    // A request without a body is signed too, over zero bytes.
    runTask(ds.client().get(QStringLiteral("/api/orders")));

    // Stops the test when a request is missing, because the loop would otherwise pass on fewer and
    // `at(2)` needs the third.
    ASSERT_EQ(service.requests().size(), 3);
    for (const RecordedRequest &got : service.requests()) {
        EXPECT_EQ(got.header("X-API-KEY"), QByteArray("key-9"));
        // Recomputed from the received body, so it compares against what arrived and not what was
        // meant to be sent.
        EXPECT_EQ(QString::fromLatin1(got.header("X-Sign")), independentSignature("key-9", got.body)) << got.path;
        // The token travels twice, here and in `X-Session-Token`. The retry test relies on the
        // second one when this header is dropped.
        EXPECT_EQ(got.header("Authorization"), QByteArray("Bearer tok-1"));
        EXPECT_EQ(got.header("X-Session-Token"), QByteArray("tok-1"));
        EXPECT_EQ(got.header("X-Machine-Id"), QByteArray("MACHINE-1"));
    }
    EXPECT_TRUE(service.requests().at(2).body.isEmpty());
    EXPECT_EQ(ds.codigoCliente(), QStringLiteral("1005"));
}

// Two cases where the key and signature headers are both absent: a multipart body sent with a
// session, and a stored key that holds only blanks.
TEST_F(SalesPipelineTest, MultipartWithASessionIsNotSignedAndBlankKeySendsNoSignature) {
    login();
    SalesLocalDataSource ds;
    MultipartForm form;
    form.addFile(QStringLiteral("file"), QStringLiteral("a.jpg"), "jpeg", "image/jpeg");
    runTask(ds.client().post(QStringLiteral("/api/orders/1/attachments"), HttpBody::multipart(form)));
    const RecordedRequest up = service.requests().last();
    EXPECT_FALSE(up.hasHeader("X-API-KEY"));
    EXPECT_FALSE(up.hasHeader("X-Sign"));

    // The session stays valid, so the request still goes out and the missing headers can only come
    // from the blank key.
    AuthPreferences::saveApiKey(QStringLiteral("   "));
    runTask(ds.client().get(QStringLiteral("/api/orders")));
    EXPECT_FALSE(service.requests().last().hasHeader("X-API-KEY"));
    EXPECT_FALSE(service.requests().last().hasHeader("X-Sign"));
}

// A path under `/api` needs a session unless it is exempt. The check runs before sending, so a
// missing session costs no request, yet it is announced through `onUnauthorized`.
TEST_F(SalesPipelineTest, ApiPathWithoutASessionFailsBeforeSending) {
    int unauthorized = 0;
    serviceHooks().onUnauthorized = [&] { ++unauthorized; };
    SalesLocalDataSource ds;
    try {
        runTask(ds.client().get(QStringLiteral("/api/orders")));
        // Reached only when nothing was thrown. `FAIL()` returns from the test and throws nothing
        // itself, so the handler below cannot swallow it.
        FAIL();
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.message, QStringLiteral("Session token required for /api/orders"));
    }
    EXPECT_EQ(unauthorized, 1);
    // Shows that the error was raised locally and is not an answer from the service.
    EXPECT_TRUE(service.requests().isEmpty());

    // An expired token is no token.
    AuthPreferences::saveSessionToken(QStringLiteral("old"), Clock::current().now().addSecs(-5).toUTC());
    // The token is present but ended 5 seconds ago by the current clock, so the call fails and the
    // hook counts again, from 1 to 2.
    EXPECT_THROW(runTask(ds.client().get(QStringLiteral("/api/orders"))), ApiFailure);
    EXPECT_EQ(unauthorized, 2);

    // Exempt and outside paths go without a session.
    runTask(ds.client().get(QStringLiteral("/api/ping")));
    runTask(ds.client().get(QStringLiteral("/api/app/update-check"), {{QStringLiteral("v"), QStringLiteral("1")}}));
    // Lies outside `/api`, so no session is asked for.
    runTask(ds.client().get(QStringLiteral("/app/version")));
    EXPECT_EQ(service.requests().size(), 3);
    // The count is unchanged: the three paths that are let through do not raise the hook either.
    EXPECT_EQ(unauthorized, 2);
    // Shares the `/api/app/` beginning with the exempt update check and is still refused, so the
    // exemption must not be widened to that whole prefix.
    EXPECT_THROW(runTask(ds.client().post(QStringLiteral("/api/app/erros"), HttpBody::json(QJsonObject{}))),
                 ApiFailure);
}

// A generated key belongs to one call, and a key from the caller wins. Not every write gets one.
TEST_F(SalesPipelineTest, IdempotencyKeysFollowThePathRuleAndTheCallersKey) {
    login();
    SalesLocalDataSource ds;
    runTask(ds.client().post(QStringLiteral("/api/sales"), HttpBody::json(QJsonObject{{"a", 1}})));
    // Identical to the call before it, so that the differing keys show they are not derived from
    // the body.
    runTask(ds.client().post(QStringLiteral("/api/sales"), HttpBody::json(QJsonObject{{"a", 1}})));
    HttpRequest withKey = SalesLocalDataSource::buildRequest(QStringLiteral("POST"), QStringLiteral("/api/orders"),
                                                             HttpBody::json(QJsonObject{}));
    // Passed in the request's extras, from which the pipeline turns it into the header unchanged.
    withKey.extras.insert(extras::idempotencyKey, QStringLiteral("K-123"));
    runTask(ds.client().fetch(withKey));
    // Neither this PUT nor the batch POST below gets a key. The batch path begins with
    // `/api/orders`, so the rule has to look at more than the start of the path.
    runTask(ds.client().put(QStringLiteral("/api/orders/5"), HttpBody::json(QJsonObject{})));
    runTask(ds.client().post(QStringLiteral("/api/orders/items-batch"), HttpBody::json(QJsonObject{})));

    const auto &log = service.requests();
    ASSERT_EQ(log.size(), 5);
    const QByteArray k1 = log.at(0).header("Idempotency-Key");
    const QByteArray k2 = log.at(1).header("Idempotency-Key");
    EXPECT_EQ(k1.size(), 36);
    // If two separate sales shared a key, a service that filters repeats would take the second for
    // a copy of the first.
    EXPECT_NE(k1, k2);
    EXPECT_EQ(log.at(2).header("Idempotency-Key"), QByteArray("K-123"));
    EXPECT_FALSE(log.at(3).hasHeader("Idempotency-Key"));
    EXPECT_FALSE(log.at(4).hasHeader("Idempotency-Key"));
}

// A service that rejects the bearer may still accept the session header, so the request is sent
// once more without `Authorization`. The caller sees only the final answer.
TEST_F(SalesPipelineTest, RejectedBearerIsRetriedOnceWithoutItAndKeepsTheKey) {
    login();
    int unauthorized = 0;
    serviceHooks().onUnauthorized = [&] { ++unauthorized; };
    // The answer depends on the header alone: 401 while it is there, success once it is gone.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/sales"), [](const RecordedRequest &r) {
        return r.hasHeader("Authorization") ? FakeReply::json(QJsonObject{{"error", "invalid_token"}}, 401)
                                            : FakeReply::json(QJsonObject{{"numero", 44}});
    });
    SalesLocalDataSource ds;
    const HttpResponse resp =
        runTask(ds.client().post(QStringLiteral("/api/sales"), HttpBody::json(QJsonObject{{"a", 1}})));
    EXPECT_EQ(resp.data[QStringLiteral("numero")].toInt(), 44);
    const auto &log = service.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log.at(0).hasHeader("Authorization"));
    EXPECT_FALSE(log.at(1).hasHeader("Authorization"));
    // The retry still identifies the session, just not through the bearer.
    EXPECT_EQ(log.at(1).header("X-Session-Token"), QByteArray("tok-1"));
    // The key must survive the retry, because both attempts are the same sale; a new key would let
    // it be booked twice.
    EXPECT_EQ(log.at(0).header("Idempotency-Key"), log.at(1).header("Idempotency-Key"));
    EXPECT_EQ(QString::fromLatin1(log.at(1).header("X-Sign")), independentSignature("key-9", log.at(1).body));
    // The retry succeeded, so the first 401 is not treated as the end of the session.
    EXPECT_EQ(unauthorized, 0);
}

// Both routes answer 403 and are retried; only the error's text differs. It decides whether the
// session counts as rejected or the user merely lacks a permission.
TEST_F(SalesPipelineTest, SessionRejectionsReachTheHookAndFailuresAreSanitised) {
    login();
    int unauthorized = 0;
    serviceHooks().onUnauthorized = [&] { ++unauthorized; };
    service.on(QStringLiteral("GET"), QStringLiteral("/api/a"),
               FakeReply::json(QJsonObject{{"error", "Token expirado"}}, 403));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/b"),
               FakeReply::json(QJsonObject{{"error", QStringLiteral("Sem permissão")}}, 403));
    SalesLocalDataSource ds;
    EXPECT_THROW(runTask(ds.client().get(QStringLiteral("/api/a"))), ApiFailure);
    // The retry without the bearer is judged on its own as well, then the first answer.
    EXPECT_EQ(unauthorized, 2);
    try {
        // The hook's count stays at 2 after this call, since a missing permission must not log the
        // user out. The service's own text becomes the failure's message.
        runTask(ds.client().get(QStringLiteral("/api/b")));
        FAIL();
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.message, QStringLiteral("Sem permissão"));
    }
    EXPECT_EQ(unauthorized, 2);
    // Each 403 to a full request is retried once without the bearer.
    EXPECT_EQ(service.requests().size(), 4);
}

// Follows one run of failures, a recovery and new failures, with the time between them set by hand
// so that throttling can be checked without waiting.
TEST_F(SalesPipelineTest, ConnectionAlertsAndRecoveryUnderAFakeClock) {
    FakeClock clock;
    // Declared after `clock`, so it is destroyed first and the installed clock never outlives the
    // object it points to.
    ScopedClock installed(&clock);
    login();
    QStringList hooks;
    serviceHooks().onConnectionAlert = [&](ConnectionAlertSeverity s) {
        hooks.append(s == ConnectionAlertSeverity::hard ? QStringLiteral("hard") : QStringLiteral("soft"));
    };
    serviceHooks().onConnectionRecovered = [&] { hooks.append(QStringLiteral("recovered")); };
    SalesLocalDataSource ds;
    // Expects the failure and absorbs it, so each call stands for exactly one failed request.
    auto failGet = [&](const QString &path) {
        EXPECT_THROW(runTask(ds.client().get(path)), ApiFailure);
    };

    service.stop();
    failGet(QStringLiteral("/api/clients"));
    EXPECT_TRUE(hooks.isEmpty()) << "one failure raises nothing";
    failGet(QStringLiteral("/api/clients"));
    EXPECT_EQ(hooks, QStringList{"soft"});
    // Only 5 seconds have passed since the soft alert, so the third failure stays within its
    // throttle.
    clock.advance(5s);
    failGet(QStringLiteral("/api/clients"));
    EXPECT_EQ(hooks, QStringList{"soft"}) << "soft alerts are throttled for 12 s";
    failGet(QStringLiteral("/api/clients"));
    failGet(QStringLiteral("/api/clients"));
    EXPECT_EQ(hooks, (QStringList{"soft", "hard"})) << "five non-soft failures";

    service.start();
    // Two successes follow, but the recovery is announced once.
    runTask(ds.client().get(QStringLiteral("/api/clients")));
    runTask(ds.client().get(QStringLiteral("/api/clients")));
    EXPECT_EQ(hooks, (QStringList{"soft", "hard", "recovered"}));

    // A critical write raises a hard alert at once, but not within 8 s of the last one.
    service.stop();
    // The hard alert came at 5 s on the fake clock and this makes it 10 s. The gap of 5 s is under
    // 8, so the failed write adds nothing and the list stays at 3 entries.
    clock.advance(5s);
    EXPECT_THROW(runTask(ds.client().post(QStringLiteral("/api/orders"), HttpBody::json(QJsonObject{}))),
                 ApiFailure);
    EXPECT_EQ(hooks.size(), 3);
    // Now it is 14 s, 9 s after the hard alert, so the next failed write raises one at once,
    // without the five failures a read needed.
    clock.advance(4s);
    EXPECT_THROW(runTask(ds.client().put(QStringLiteral("/api/orders/9"), HttpBody::json(QJsonObject{}))),
                 ApiFailure);
    EXPECT_EQ(hooks.last(), QStringLiteral("hard"));
}

// `/api/materials` is slower to raise a hard alert than the path used above: five failures were
// enough there, seven are needed here.
TEST_F(SalesPipelineTest, SoftOnlyPathsNeedSevenFailuresAndWindowsLastSixtySeconds) {
    FakeClock clock;
    ScopedClock installed(&clock);
    login();
    QStringList hooks;
    serviceHooks().onConnectionAlert = [&](ConnectionAlertSeverity s) {
        hooks.append(s == ConnectionAlertSeverity::hard ? QStringLiteral("hard") : QStringLiteral("soft"));
    };
    SalesLocalDataSource ds;
    service.stop();
    // Fails at 0 to 5 s. The second failure raises the soft alert and the rest fall within its
    // throttle, so one entry remains after six failures.
    for (int i = 0; i < 6; ++i) {
        EXPECT_THROW(runTask(ds.client().get(QStringLiteral("/api/materials"))), ApiFailure);
        clock.advance(1s);
    }
    EXPECT_EQ(hooks, QStringList{"soft"});
    EXPECT_THROW(runTask(ds.client().get(QStringLiteral("/api/materials"))), ApiFailure);
    EXPECT_EQ(hooks, (QStringList{"soft", "hard"}));

    // Clears the counted failures and the last alert times in the shared state. Otherwise the
    // seven failures above would count towards the window tested next.
    AppScope::root().get<ServiceConnectionState>() = {};
    // Also drops the alert hook, so only `onConnectionLost` is observed from here on.
    serviceHooks() = {};
    hooks.clear();
    int lost = 0;
    serviceHooks().onConnectionLost = [&] { ++lost; };
    EXPECT_THROW(runTask(ds.client().get(QStringLiteral("/api/clients"))), ApiFailure);
    // One second past the window, so the first failure no longer counts when the second arrives
    // and each stands alone.
    clock.advance(61s);
    EXPECT_THROW(runTask(ds.client().get(QStringLiteral("/api/clients"))), ApiFailure);
    EXPECT_EQ(lost, 0) << "two failures 61 s apart open two windows";
}

// Reporting is separate from throwing: all three calls fail for the caller, but only one reaches
// the reporter.
TEST_F(SalesPipelineTest, FailuresAreReportedUnlessSkipped) {
    login();
    QStringList reported;
    serviceHooks().apiErrorReporter = [&](const ApiFailure &f) { reported.append(f.request.path); };
    // Routes every method and path to an empty 500, replacing the success that the fixture would
    // give.
    service.on(QStringLiteral("*"), QStringLiteral("/*"), FakeReply::empty(500));
    SalesLocalDataSource ds;
    EXPECT_THROW(runTask(ds.client().get(QStringLiteral("/api/clients"))), ApiFailure);
    HttpRequest quiet = SalesLocalDataSource::buildRequest(QStringLiteral("GET"), QStringLiteral("/api/quiet"));
    // The flag silences the report alone; the failure is still thrown.
    quiet.extras.insert(extras::skipErrorTelemetry, true);
    EXPECT_THROW(runTask(ds.client().fetch(quiet)), ApiFailure);
    // Carries no flag and fails the same way, but is not reported, as the path is outside `/api`.
    EXPECT_THROW(runTask(ds.client().get(QStringLiteral("/app/version"))), ApiFailure);
    EXPECT_EQ(reported, QStringList{"/api/clients"});
}

// The helpers never throw on odd input: unreadable text gives 0 or no value, so a caller cannot
// tell a bad number from a real zero by the result.
TEST(SalesValueHelpersTest, LooseValuesAreReadTheServicesWay) {
    using S = SalesLocalDataSource;
    // Texts are read as the writer meant them: a point alone is a decimal
    // point unless it groups thousands.
    EXPECT_DOUBLE_EQ(S::parseDouble(QStringLiteral("1.234,56")), 1234.56);
    EXPECT_DOUBLE_EQ(S::parseDouble(QStringLiteral("12.5")), 12.5);
    // Three digits after the point make it a thousands group, hence 1500, while the single digit
    // in `12.5` above makes it a decimal point.
    EXPECT_DOUBLE_EQ(S::parseDouble(QStringLiteral("1.500")), 1500.0);
    EXPECT_DOUBLE_EQ(S::parseDouble(QStringLiteral("1.500,50")), 1500.5);
    EXPECT_DOUBLE_EQ(S::parseDouble(QStringLiteral("3,5")), 3.5);
    EXPECT_DOUBLE_EQ(S::parseDouble(QStringLiteral("abc")), 0.0);
    EXPECT_DOUBLE_EQ(S::parseDouble(QJsonValue(3)), 3.0);
    EXPECT_EQ(S::parseInt(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(S::parseInt(QJsonValue(42.9)), 42);
    // A JSON number is cut to its whole part, so 42.9 gives 42, but the same value as text is not
    // a whole number and gives 0.
    EXPECT_EQ(S::parseInt(QStringLiteral("42.9")), 0);
    EXPECT_EQ(S::parseInt(QJsonValue()), 0);
    // Zero and negative numbers count as absent here, unlike in `parseInt`.
    EXPECT_FALSE(S::parseNullableInt(QStringLiteral("0")).has_value());
    EXPECT_FALSE(S::parseNullableInt(QJsonValue(-3)).has_value());
    EXPECT_FALSE(S::parseNullableInt(QJsonValue()).has_value());
    EXPECT_EQ(S::parseNullableInt(QStringLiteral("15")), 15);
    EXPECT_EQ(S::stringValue(QJsonValue(12.5)), QStringLiteral("12.5"));
    // Goes through the JSON parser so the number has the form it has in a real answer. It must
    // print as `12`, without a decimal part.
    EXPECT_EQ(S::stringValue(QJsonDocument::fromJson("[12]").array().at(0)), QStringLiteral("12"));
    EXPECT_EQ(S::stringValue(QJsonValue(QStringLiteral("  x "))), QStringLiteral("x"));
    EXPECT_EQ(S::stringValue(QJsonValue()), QString());
    // The year is padded to four digits, which keeps dates sortable as text.
    EXPECT_EQ(S::formatSqlDate(QDate(987, 3, 4)), QStringLiteral("0987-03-04"));
    EXPECT_EQ(S::formatSqlDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
              QStringLiteral("2026-01-02 03:04:05"));
}

TEST(SalesValueHelpersTest, AuthCodesAndMediaLinks) {
    using S = SalesLocalDataSource;
    EXPECT_EQ(S::normalizeAuthCode(QStringLiteral("https://x.com/p?authCode=ab12")), QStringLiteral("AB12"));
    // `codigo` wins over `code` although it comes later in the link, so the choice goes by name
    // and not by position.
    EXPECT_EQ(S::normalizeAuthCode(QStringLiteral("https://x.com/p?code=zz&codigo=cd34")), QStringLiteral("CD34"));
    // The parameter sits behind the `#`, where a normal query lookup finds nothing, so the
    // fragment has to be searched as well.
    EXPECT_EQ(S::normalizeAuthCode(QStringLiteral("https://x.com/#/pagar?codigo=ef56")), QStringLiteral("EF56"));
    // Text that is not a link is taken as the code itself: all blanks go, inner ones too, and
    // letters become capitals.
    EXPECT_EQ(S::normalizeAuthCode(QStringLiteral("  ab c 9 ")), QStringLiteral("ABC9"));
    EXPECT_EQ(S::normalizeAuthCode(QStringLiteral("   ")), QString());
    // Ends in a slash on purpose: joined with `/img/a.png`, the result must hold a single slash
    // between host and path.
    setApiBaseUrlOverride(QStringLiteral("http://127.0.0.1:5050/"));
    EXPECT_EQ(S::normalizeApiMediaUrl(QStringLiteral("/img/a.png")), QStringLiteral("http://127.0.0.1:5050/img/a.png"));
    // Only a path with a leading slash gets the base address. Relative names and complete links
    // come back unchanged.
    EXPECT_EQ(S::normalizeApiMediaUrl(QStringLiteral("img/a.png")), QStringLiteral("img/a.png"));
    EXPECT_EQ(S::normalizeApiMediaUrl(QStringLiteral("https://cdn/x.png")), QStringLiteral("https://cdn/x.png"));
}

TEST(SalesResponseHelpersTest, ErrorMessagesFromBodies) {
    using S = SalesLocalDataSource;
    // A blank `mensagem` is passed over, so the next filled field supplies the text.
    EXPECT_EQ(S::extrairMensagemErroApi(QJsonObject{{"mensagem", " "}, {"message", "Falha X"}}),
              QStringLiteral("Falha X"));
    // Long texts are cut to 240 characters; here 300 go in.
    EXPECT_EQ(S::extrairMensagemErroApi(QString(300, QLatin1Char('a'))), QString(240, QLatin1Char('a')));
    // Raw database errors are replaced by a fixed sentence, so internal details do not reach the
    // user.
    EXPECT_EQ(S::extrairMensagemErroApi(QJsonObject{{"error", "ERROR: current transaction is aborted"}}),
              QStringLiteral("Nao foi possivel concluir a operacao por erro interno no banco. Tente novamente."));
}
