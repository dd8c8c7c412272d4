/*
 * Prepares the application state that service tests run against: a fixed machine id, a stored
 * login, and base addresses that point at fake servers. The overrides go into the application's
 * root scope and global settings, so a restart of the state has to apply them again.
 */
#include "service_test_fixture.h"

#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonObject>

namespace qv::test {

namespace {
const QString kProbePath = QStringLiteral("/generate_204");
}  // namespace

QCoro::Task<std::optional<QString>> FixedMachineIdSource::readMachineGuid() {
    const QString id = m_id;
    co_return id;
}

// The override is not undone when this object goes away.
ScopedMachineId::ScopedMachineId(const QString &id) {
    AppScope::root().overrideInstance<MachineIdSource>(std::make_shared<FixedMachineIdSource>(id));
}

void saveTestSession(const QString &token, const QString &codigoCliente, const QString &apiKey, qint64 validForSecs) {
    // The expiry counts from the application's current clock, so a test that replaces the clock
    // must do so first. A negative validForSecs stores a session that has already expired.
    AuthPreferences::saveSessionToken(token, Clock::current().now().addSecs(validForSecs).toUTC());
    // An empty value leaves a key stored earlier in place; it does not clear it.
    if (!apiKey.isEmpty()) {
        AuthPreferences::saveApiKey(apiKey);
    }
    if (!codigoCliente.isEmpty()) {
        AuthPreferences::saveCodigoCliente(codigoCliente);
    }
}

void ServiceTestFixture::SetUp() {
    AppScope::root().overrideInstance<MachineIdSource>(std::make_shared<FixedMachineIdSource>(m_machineId));
    ASSERT_NE(service.start(), 0);
    setApiBaseUrlOverride(service.baseUrl());
}

void ServiceTestFixture::restartState() {
    restartApplicationState();
    // The fake service keeps running through the restart, so its routes and address still hold.
    AppScope::root().overrideInstance<MachineIdSource>(std::make_shared<FixedMachineIdSource>(m_machineId));
    setApiBaseUrlOverride(service.baseUrl());
}

void ConnectivityTestFixture::SetUp() {
    // A failed ASSERT in the base only leaves the base's SetUp; the wrapper makes this one stop
    // too.
    ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
    ASSERT_NE(internet.start(), 0);
    qputenv("QV_INTERNET_PROBE_URL", (internet.baseUrl() + kProbePath).toUtf8());
    setInternet(true);
    setServiceUp(true);
}

void ConnectivityTestFixture::setInternet(bool up) {
    internet.on(QStringLiteral("GET"), kProbePath, up ? FakeReply::empty(204) : FakeReply::empty(500));
}

void ConnectivityTestFixture::setServiceUp(bool up) {
    // When down, the service still accepts the connection and answers 503, so tests see an error
    // reply and not a refused connection.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ping"),
               up ? FakeReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}})
                  : FakeReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("down")}}, 503));
}

}  // namespace qv::test
