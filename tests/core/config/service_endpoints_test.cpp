#include "core/config/service_endpoints.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A run of the program against a service on this computer names it in
// QV_API_BASE_URL; any other host is ignored, so the variable can never send
// the session's credentials off the computer.
TEST(ServiceEndpointsTest, TheEnvironmentNamesTheServiceOnlyOnThisComputer) {
    const struct {
        const char *value;
        const char *taken;
    } cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://localhost:5050", "https://localhost:5050"},
        {"http://127.4.5.6:81", "http://127.4.5.6:81"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"  http://127.0.0.1:8080  ", "http://127.0.0.1:8080"},
        {"http://10.0.0.1:8080", ""},
        {"https://api.example.com", ""},
        {"http://127.0.0.1.example.com", ""},
        {"ftp://127.0.0.1", ""},
        {"127.0.0.1:8080", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        qputenv("QV_API_BASE_URL", c.value);
        EXPECT_EQ(loopbackApiBaseUrlFromEnvironment(), QString::fromLatin1(c.taken)) << c.value;
    }
    qunsetenv("QV_API_BASE_URL");
    setApiBaseUrlOverride({});
    const QString built = computeApiBaseUrlFrom();
    qputenv("QV_API_BASE_URL", "http://127.0.0.1:8080/");
    setApiBaseUrlOverride(QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(computeApiBaseUrlFrom(), QStringLiteral("http://127.0.0.1:9")) << "a test's own override comes first";
    setApiBaseUrlOverride({});
    EXPECT_EQ(computeApiBaseUrlFrom(), QStringLiteral("http://127.0.0.1:8080"));
    qputenv("QV_API_BASE_URL", "https://api.example.com");
    EXPECT_EQ(computeApiBaseUrlFrom(), built) << "the build's own address";
    qunsetenv("QV_API_BASE_URL");
    setApiBaseUrlOverride(QStringLiteral("http://127.0.0.1:9"));
}

}  // namespace
