#include "offline/storage/offline_restricted_settings_store.h"

#include "core/storage/secure_store.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using Store = OfflineRestrictedSettingsStore;

TEST(OfflineRestrictedSettingsStoreTest, TheSwitchReadsOnOnlyForOneOrTrue) {
    struct Case {
        std::optional<QString> stored;
        bool on;
    };
    const Case cases[] = {
        {std::nullopt, false}, {QStringLiteral("1"), true},  {QStringLiteral("true"), true},
        {QStringLiteral(" TRUE "), true}, {QStringLiteral("0"), false}, {QStringLiteral("yes"), false},
        {QStringLiteral(""), false},
    };
    SecureStore &secure = SecureStore::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("<missing>")).toStdString());
        if (c.stored) {
            secure.write(Store::kRestrictedModeKey, *c.stored);
        } else {
            secure.remove(Store::kRestrictedModeKey);
        }
        EXPECT_EQ(Store().isRestricted(), c.on);
    }
}

TEST(OfflineRestrictedSettingsStoreTest, TheRevealPasswordIsTrimmedAndBlankIsNone) {
    SecureStore &secure = SecureStore::instance();
    EXPECT_EQ(Store().getRevealPassword(), std::nullopt);
    secure.write(Store::kRevealPasswordKey, QStringLiteral("  Cupom#2026 "));
    EXPECT_EQ(Store().getRevealPassword(), QStringLiteral("Cupom#2026"));
    secure.write(Store::kRevealPasswordKey, QStringLiteral("   "));
    EXPECT_EQ(Store().getRevealPassword(), std::nullopt);
}

}  // namespace
}  // namespace qv::test
