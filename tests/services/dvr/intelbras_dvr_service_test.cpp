#include "async_helpers.h"
#include "test_environment.h"

#include "services/dvr/intelbras_dvr_service.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Addresses given by the test in place of the machine's interfaces.
class ListedIpv4Addresses final : public LocalIpv4AddressSource {
public:
    explicit ListedIpv4Addresses(QStringList addresses) : m_addresses(std::move(addresses)) {}
    QStringList listarEnderecosIpv4() override { return m_addresses; }

private:
    QStringList m_addresses;
};

}  // namespace

TEST(IntelbrasDvrServiceLocalAddressTest, FirstUsableAddressAndItsPrefix) {
    struct Case {
        QStringList listed;
        std::optional<QString> ip;
        std::optional<QString> prefix;
    };
    const Case cases[] = {
        {{"127.0.0.1", "169.254.3.4", "192.168.0.15", "10.0.0.2"}, QString("192.168.0.15"), QString("192.168.0")},
        {{"127.0.0.1", "169.254.10.1"}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
        // No dot after the first character: no prefix.
        {{".5"}, QString(".5"), std::nullopt},
        {{"10"}, QString("10"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listed.join(u','));
        restartApplicationState();
        putInScope<LocalIpv4AddressSource, ListedIpv4Addresses>(c.listed);
        EXPECT_EQ(runTask(IntelbrasDvrService::detectarIpLocal()), c.ip);
        EXPECT_EQ(runTask(IntelbrasDvrService::detectarPrefixoRedeLocal()), c.prefix);
    }
}
