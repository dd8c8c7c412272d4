/*
 * Runs the app update check against the fake service and pins which endpoints it asks, with what
 * query, and how their answers become a result. The public path is asked first; when it yields no
 * version, the API path is asked, and when that yields none either the outcome is an empty
 * optional. Replies are registered before the call, runTask drives the coroutine to its end, and
 * the recorded requests are read afterwards.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source_update_check.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// No login: the update check runs before anyone signs in.
class UpdateCheckRequestTest : public ServiceTestFixture {};

const QString kPublic = QStringLiteral("/app/version");
const QString kApi = QStringLiteral("/api/app/update-check");

}  // namespace

TEST_F(UpdateCheckRequestTest, BlankVersionAsksNothing) {
    SalesLocalDataSource ds;
    // Three spaces are no version, so the check ends before the public path is asked.
    EXPECT_EQ(runTask(ds.checkForAppUpdate(QStringLiteral("   "))), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(UpdateCheckRequestTest, BothEndpointsGetTheSameQueryAndFailuresAreNotReported) {
    int reported = 0;
    // The hook counts into a local variable, so a single reported failure from either endpoint
    // would show as a non-zero count at the end.
    AppScope::root().get<ServiceClientHooks>().apiErrorReporter = [&reported](const ApiFailure &) { ++reported; };
    service.on(QStringLiteral("GET"), kPublic, FakeReply::json(QJsonObject{{"error", "down"}}, 500));
    service.on(QStringLiteral("GET"), kApi, FakeReply::json(QJsonObject{{"error", "down"}}, 503));
    SalesLocalDataSource ds;

    EXPECT_EQ(runTask(ds.checkForAppUpdate(QStringLiteral(" 1.4.2+31 "))), std::nullopt);
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests().at(0).path, kPublic);
    EXPECT_EQ(service.requests().at(1).path, kApi);
    for (const RecordedRequest &r : service.requests()) {
        EXPECT_EQ(r.method, QStringLiteral("GET"));
        // Comparing the whole list pins names, values and order, and an extra parameter would fail
        // it. The version arrives without its outer spaces, while its plus sign must still read as
        // a plus after decoding.
        EXPECT_EQ(r.query.queryItems(QUrl::FullyDecoded),
                  (QList<QPair<QString, QString>>{
                      {"current_version", "1.4.2+31"}, {"platform", "windows"}, {"channel", "stable"}}));
    }
    EXPECT_EQ(reported, 0);
}

TEST_F(UpdateCheckRequestTest, AnswersAreReadUnderTheirSeveralNames) {
    struct Case {
        const char *name;
        std::optional<FakeReply> first;  // none: the public endpoint drops the connection
        std::optional<FakeReply> second;
        std::optional<AppUpdateCheckResult> expected;
        int apiRequests;  // asks to the API's endpoint after the public one
    };
    FakeReply dropped = FakeReply::empty(200);
    dropped.dropConnection = true;
    // Expected results hold version, has-update, mandatory, download address and notes, in that
    // order. In the 404 row the body's 9.9.9 is ignored and the API's has_update of "true" reads
    // as false, because it is text and not a boolean; the boolean force_update still makes the
    // update mandatory. A numeric latest_version of 2 becomes the text "2".
    const QList<Case> cases = {
        {"empty version falls back to latest_version",
         FakeReply::json(QJsonObject{{"version", " "}, {"latest_version", "2.4.0"}, {"has_update", true}}),
         std::nullopt, AppUpdateCheckResult{"2.4.0", true, false, std::nullopt, std::nullopt}, 0},
        {"public answer prefers notes",
         FakeReply::json(QJsonObject{{"version", " 2.5.0 "},
                                     {"notes", "n"},
                                     {"release_notes", "r"},
                                     {"download_url", "https://dl/x.zip"},
                                     {"mandatory", true},
                                     {"critical", false}}),
         std::nullopt, AppUpdateCheckResult{"2.5.0", false, true, "https://dl/x.zip", "n"}, 0},
        {"a 404 lets the api decide; it prefers release_notes",
         FakeReply::json(QJsonObject{{"version", "9.9.9"}}, 404),
         FakeReply::json(QJsonObject{{"latest_version", "2.6.0"},
                                     {"has_update", "true"},
                                     {"notes", "n"},
                                     {"release_notes", "r"},
                                     {"is_critical", "true"},
                                     {"force_update", true}}),
         AppUpdateCheckResult{"2.6.0", false, true, std::nullopt, "r"}, 1},
        {"null values count as absent",
         FakeReply::json(QJsonObject{{"version", QJsonValue::Null}}),
         FakeReply::json(QJsonObject{{"latest_version", 2}, {"release_notes", QJsonValue::Null}, {"notes", "n"},
                                     {"download_url", QJsonValue::Null}}),
         AppUpdateCheckResult{"2", false, false, std::nullopt, "n"}, 1},
        {"a lost first answer", dropped,
         FakeReply::json(QJsonObject{{"latest_version", "3.0.0"}, {"has_update", true}}),
         AppUpdateCheckResult{"3.0.0", true, false, std::nullopt, std::nullopt}, 1},
        {"the api answer needs latest_version", FakeReply::json(QJsonObject{}),
         FakeReply::json(QJsonObject{{"version", "3.0.0"}}), std::nullopt, 1},
        {"lists are no answers", FakeReply::json(QJsonArray{QJsonObject{{"version", "1"}}}),
         FakeReply::json(QJsonArray{QJsonObject{{"latest_version", "1"}}}), std::nullopt, 1},
        {"the api failing too", FakeReply::text("<html>", 200, "text/html"), dropped, std::nullopt, 1},
    };
    for (const Case &c : cases) {
        // The rows share one service, so without this the requests of earlier rows would count
        // towards this one.
        service.clearLog();
        service.on(QStringLiteral("GET"), kPublic, c.first.value_or(dropped));
        // A row that expects no API request still gets a failing reply there, so a stray ask could
        // not supply the expected result.
        service.on(QStringLiteral("GET"), kApi, c.second.value_or(FakeReply::json(QJsonObject{}, 500)));
        SalesLocalDataSource ds;
        EXPECT_EQ(runTask(ds.checkForAppUpdate(QStringLiteral("2.3.0"))), c.expected) << c.name;
        // A lower bound, so a repeated ask after a dropped connection does not fail the row.
        EXPECT_GE(service.count(QStringLiteral("GET"), kPublic), 1) << c.name;
        // Reduces the number of API requests to asked or not asked, for the same reason.
        EXPECT_EQ(service.requestsTo(kApi).isEmpty() ? 0 : 1, c.apiRequests) << c.name;
    }
}
