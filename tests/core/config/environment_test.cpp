// The NF-e module's switch forced by tests: it wins over the build's decision
// either way, and clearing it gives that decision back.
#include "core/config/environment.h"
#include "core/config/service_endpoints.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(EnvironmentNfeOverride, WinsEitherWayAndClearsBackToTheBuildsDecision) {
    for (const char *address : {"http://127.0.0.1:5443", "http://127.0.0.1:5050"}) {
        setApiBaseUrlOverride(QString::fromLatin1(address));
        const bool decided = Environment::nfeModuleEnabled();
        Environment::setNfeModuleOverride(!decided);
        EXPECT_EQ(Environment::nfeModuleEnabled(), !decided) << address;
        Environment::setNfeModuleOverride(decided);
        EXPECT_EQ(Environment::nfeModuleEnabled(), decided) << address;
        Environment::setNfeModuleOverride(std::nullopt);
        EXPECT_EQ(Environment::nfeModuleEnabled(), decided) << address;
    }
    setApiBaseUrlOverride(QString());
}
