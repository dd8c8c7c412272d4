/*
 * Sends real HTTPS requests from two data sources to a local TLS server and checks that a request
 * leaves only when the server's key matches a configured pin. The suite makes two certificates:
 * the server presents one, which the platform is told to trust, and the other only supplies a pin
 * that cannot match. Each test first pins the unrelated key and expects a failure with nothing
 * recorded by the server, then pins the presented key and sees the same data source get through.
 * The server must start before the base URL is set, because its port is part of that URL.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "test_certificates.h"

#include "core/config/service_endpoints.h"
#include "core/http/quarvex_http.h"
#include "core/state/app_scope.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QCryptographicHash>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The pin is the SHA-256 of the public key structure, not of the whole certificate, written as
// upper-case hex pairs with colons: bytes 0a ff would read "0A:FF".
QString pinOf(const TestCertificate &certificate) {
    return QString::fromLatin1(
        QCryptographicHash::hash(certificate.subjectPublicKeyInfoDer, QCryptographicHash::Sha256).toHex(':').toUpper());
}

// Agrees to every confirmation, so a write that fails here cannot have failed on a declined
// prompt.
class ConfirmingPrompt : public WriteConfirmationPrompt {
public:
    bool canPrompt() const override { return true; }
    QCoro::Task<bool> askForCode(QString, QString, QString) override { co_return true; }
};

// The service on TLS at https://localhost:<port>, with "localhost" as the
// service domain and a certificate the platform trusts: only the pin decides.
class ServicePinningTest : public ServiceTestFixture {
protected:
    static void SetUpTestSuite() {
        s_cert = new TestCertificate(makeSelfSignedCertificate());
        s_other = new TestCertificate(makeSelfSignedCertificate({.keyType = TestKeyType::EcP256}));
    }
    static void TearDownTestSuite() {
        delete s_cert;
        delete s_other;
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        trusted = std::make_unique<TrustedCertificateScope>(s_cert->certificate);
        const quint16 port = tls.startTls(s_cert->certificate, s_cert->key);
        ASSERT_NE(port, 0);
        // One reply serves every path. The 41 in it is what the order number read must return,
        // which shows that the answer came from this server.
        tls.setFallback([](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{QStringLiteral("nextNumber"), 41}, {QStringLiteral("status"), QStringLiteral("ok")}});
        });
        setApiBaseUrlOverride(QStringLiteral("https://localhost:%1").arg(port));
        setServiceDomainOverride(QStringLiteral("localhost"));
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(std::make_shared<ConfirmingPrompt>());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-1"));
    }
    void TearDown() override {
        // Resetting here, before the base class tears down, ends the trust in the certificate;
        // left to the member's destructor it would outlast that teardown.
        trusted.reset();
        ServiceTestFixture::TearDown();
    }

    static TestCertificate *s_cert;
    static TestCertificate *s_other;
    std::unique_ptr<TrustedCertificateScope> trusted;
    FakeService tls;
};

TestCertificate *ServicePinningTest::s_cert = nullptr;
TestCertificate *ServicePinningTest::s_other = nullptr;

}  // namespace

TEST_F(ServicePinningTest, MainClientRequestToAnUnpinnedServiceIsRefusedUnsent) {
    setServicePins({pinOf(*s_other)});
    SalesLocalDataSource ds;
    try {
        // Goes through the client directly to see the failure kind; fetchNextOrderNumber turns the
        // same refusal into an empty optional.
        runTask(ds.client().get(QStringLiteral("/api/orders/next-number")));
        ADD_FAILURE() << "expected a refusal";
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.kind, ApiFailureKind::badCertificate);
        EXPECT_EQ(f.message, QStringLiteral("Nao foi possivel conectar com seguranca. Tente de novo."));
    }
    EXPECT_EQ(runTask(ds.fetchNextOrderNumber()), std::nullopt);
    EXPECT_TRUE(tls.requests().isEmpty());

    // The same client reaches the service once its key is pinned.
    setServicePins({pinOf(*s_cert)});
    EXPECT_EQ(runTask(ds.fetchNextOrderNumber()), 41);
    ASSERT_EQ(tls.requests().size(), 1);
    EXPECT_EQ(tls.requests().first().header("X-Session-Token"), QByteArray("tok-1"));
}

TEST_F(ServicePinningTest, UserManagementWriteToAnUnpinnedServiceIsRefusedUnsent) {
    setServicePins({pinOf(*s_other)});
    UserManagementDataSource ds;
    EXPECT_THROW(runTask(ds.resetPassword(3, QStringLiteral("nova-senha-1"))), UserManagementException);
    EXPECT_THROW(runTask(ds.deleteUser(3, QStringLiteral("senha-1"))), UserManagementException);
    EXPECT_TRUE(tls.requests().isEmpty());

    setServicePins({pinOf(*s_cert)});
    runTask(ds.resetPassword(3, QStringLiteral("nova-senha-1")));
    ASSERT_EQ(tls.requests().size(), 1);
    EXPECT_EQ(tls.requests().first().path, QStringLiteral("/user_management/users/3/reset_password"));
}
