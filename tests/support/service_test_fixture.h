#pragma once

#include "fake_service.h"

#include "core/utils/machine_id.h"

#include <QString>

#include <gtest/gtest.h>

namespace qv::test {

// A machine id source that always answers the same id.
class FixedMachineIdSource final : public MachineIdSource {
public:
    explicit FixedMachineIdSource(QString id) : m_id(std::move(id)) {}
    QCoro::Task<std::optional<QString>> readMachineGuid() override;

private:
    QString m_id;
};

// Puts a fixed machine id in the state container for the rest of the test.
class ScopedMachineId {
public:
    explicit ScopedMachineId(const QString &id);
    ScopedMachineId(const ScopedMachineId &) = delete;
    ScopedMachineId &operator=(const ScopedMachineId &) = delete;
};

// Stores a login: the session token (valid for `validForSecs` on the current
// clock) and, when not empty, the client code and the API key.
void saveTestSession(const QString &token, const QString &codigoCliente = {}, const QString &apiKey = {},
                     qint64 validForSecs = 3600);

// The common ground of a service client's tests: a fixed machine id, and
// `service` started as the service's base address. A fixture with more to
// prepare calls ServiceTestFixture::SetUp() first.
class ServiceTestFixture : public ::testing::Test {
protected:
    explicit ServiceTestFixture(QString machineId = QStringLiteral("MACHINE-1")) : m_machineId(std::move(machineId)) {}

    void SetUp() override;

    // A new run of the application over the same stores (restartApplicationState),
    // still with this fixture's machine id and service address.
    void restartState();

    FakeService service;

private:
    QString m_machineId;
};

// For tests that also tell whether the internet and the service can be reached:
// `internet` stands in for the public probe address. Each test starts with the
// internet up and the service's ping answering ok.
class ConnectivityTestFixture : public ServiceTestFixture {
protected:
    using ServiceTestFixture::ServiceTestFixture;

    void SetUp() override;

    void setInternet(bool up);
    void setServiceUp(bool up);

    FakeService internet;
};

}  // namespace qv::test
