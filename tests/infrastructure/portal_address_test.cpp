#include "core/logging/logger.h"
#include "infrastructure/auth/portal_auth_remote_data_source.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(PortalAddressTest, OnlyHttpsOrLoopbackHttpIsAccepted) {
    const struct {
        const char *address;
        bool accepted;
    } cases[] = {
        {"https://portal.quarvex.com.br", true},
        {"HTTPS://portal.example", true},
        {"http://127.0.0.1:8123", true},
        {"http://localhost:8123", true},
        {"http://[::1]:8123", true},
        {"http://portal.quarvex.com.br", false},
        {"http://10.0.0.5", false},
        {"ftp://portal.example", false},
        {"portal.example", false},
        {"https://", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PortalAuthRemoteDataSource::isSecurePortalAddress(QString::fromLatin1(c.address)), c.accepted)
            << c.address;
    }
}

TEST(PortalAddressTest, PlainHttpAddressFromTheEnvironmentIsRefusedWithAWarning) {
    QStringList warnings;
    const int sink = Logger::addSink([&warnings](const LogRecord &r) {
        if (r.level == LogLevel::Warning) {
            warnings.append(r.message);
        }
    });
    qputenv("QV_PORTAL_BASE_URL", "http://portal.example/base/?key=secret-1");
    const QString refused = PortalAuthRemoteDataSource::portalBaseUrl();
    qputenv("QV_PORTAL_BASE_URL", "https://portal.example/base/");
    const QString accepted = PortalAuthRemoteDataSource::portalBaseUrl();
    qunsetenv("QV_PORTAL_BASE_URL");
    Logger::removeSink(sink);

    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(accepted, QStringLiteral("https://portal.example/base"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QLatin1String("http://portal.example/base"))) << warnings.first().toStdString();
    EXPECT_FALSE(warnings.first().contains(QLatin1String("secret-1")));
}
