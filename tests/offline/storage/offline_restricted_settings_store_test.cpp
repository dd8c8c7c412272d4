/*
 * Exercises saving and reading the restricted offline mode: its on/off flag, the password that
 * reveals the coupon, and that password's hash. Tests write raw values into the shared
 * SecureStore::instance() or read them back, and make a new Store for each call, so no Store
 * object carries state between steps. saveRefusal() turns a save into text, empty when accepted,
 * and restrictedEntries() takes a snapshot to compare before and after. What one step stores is
 * still there for the next, so the order of steps matters.
 */
#include "offline/storage/offline_restricted_settings_store.h"

#include "async_helpers.h"

#include "core/storage/secure_store.h"
#include "core/utils/user_facing_error.h"
#include "offline/storage/offline_password_store.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using Store = OfflineRestrictedSettingsStore;

// The read trims and ignores case, so " TRUE " is on, while "yes", "0" and an empty entry are off
// like a missing one.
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
            // Skipping the write would leave whatever an earlier step stored, so the missing case
            // has to be made by removal.
            secure.remove(Store::kRestrictedModeKey);
        }
        EXPECT_EQ(Store().isRestricted(), c.on);
    }
}

TEST(OfflineRestrictedSettingsStoreTest, TheRevealPasswordIsTrimmedAndBlankIsNone) {
    SecureStore &secure = SecureStore::instance();
    EXPECT_EQ(Store().getRevealPassword(), std::nullopt);
    // Written straight to the store, past save(), so the trimming seen on the next line is done by
    // the read.
    secure.write(Store::kRevealPasswordKey, QStringLiteral("  Cupom#2026 "));
    EXPECT_EQ(Store().getRevealPassword(), QStringLiteral("Cupom#2026"));
    secure.write(Store::kRevealPasswordKey, QStringLiteral("   "));
    EXPECT_EQ(Store().getRevealPassword(), std::nullopt);
}

// The entries as they stand, a missing one as "<none>".
QStringList restrictedEntries() {
    SecureStore &secure = SecureStore::instance();
    QStringList entries;
    for (const QString &key : {Store::kRestrictedModeKey, Store::kRevealPasswordKey, Store::kRevealPasswordHashKey}) {
        entries << secure.read(key).value_or(QStringLiteral("<none>"));
    }
    return entries;
}

// What save() refused with, as the screen would show it; empty when it saved.
QString saveRefusal(const QString &confirmation, const QString &password, bool restricted) {
    try {
        // A refusal thrown by save() comes out of runTask() here; an exception of an unrelated
        // type is not caught and fails the test.
        runTask(Store().save(confirmation, password, restricted));
        return {};
    } catch (const OfflineRestrictedSettingsError &e) {
        return userFacingError(e);
    }
}

TEST(OfflineRestrictedSettingsStoreTest, ARefusedSaveWritesNothingTheFlagIncluded) {
    struct Case {
        const char *what;
        QString confirmation;
        QString password;
        bool restricted;
        QString message;
    };
    // Lengths count after trimming: "patio2026" has 9 characters and is refused, "  patio 2026 "
    // becomes "patio 2026" with 10, the inner blank included, and passes. The rule holds with the
    // switch off too. In the last row both values satisfy it, so only their difference can refuse.
    const Case cases[] = {
        {"on without any reveal password", "", "  ", true, Store::kRevealRequiredMessage},
        {"off with a 3-character password", "abc", "abc", false, Store::kRevealTooShortMessage},
        {"on with a 3-character password", "abc", "abc", true, Store::kRevealTooShortMessage},
        {"four digits", "4821", "4821", true, Store::kRevealTooShortMessage},
        {"nine characters", "patio2026", "patio2026", true, Store::kRevealTooShortMessage},
        {"ten letters, no digit", "sucataboas", "sucataboas", true, Store::kRevealTooShortMessage},
        {"ten digits, no letter", "4821337790", "4821337790", true, Store::kRevealTooShortMessage},
        {"ten characters between blanks, one a blank", "  patio 2026 ", " patio 2026", true, QString()},
        {"a confirmation that differs", "cupom-2026-b", "cupom-2026-a", true, Store::kRevealMismatchMessage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SecureStore::instance().removeAll();
        EXPECT_EQ(saveRefusal(c.confirmation, c.password, c.restricted), c.message);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(restrictedEntries(), QStringList({"<none>", "<none>", "<none>"}));
        }
    }
    // The user text survives the state error's wording.
    EXPECT_EQ(Store::kRevealRequiredMessage,
              "Com o modo offline restrito ligado, defina a senha para exibir o cupom na pagina.");
    EXPECT_EQ(Store::kRevealTooShortMessage,
              "A senha de revelação deve ter pelo menos 10 caracteres, com letras e números.");
}

TEST(OfflineRestrictedSettingsStoreTest, AValidPasswordIsStoredTrimmedWithItsBcryptHashThenTheFlag) {
    SecureStore::instance().removeAll();
    // Blanks around the password and none around its confirmation: both are trimmed first.
    EXPECT_EQ(saveRefusal("Cupom#2026", "  Cupom#2026 ", true), QString());
    const QStringList entries = restrictedEntries();
    EXPECT_EQ(entries.at(0), "1");
    EXPECT_EQ(entries.at(1), "Cupom#2026");
    // Bcrypt salts its hashes, so no exact text can be expected: the prefix shows version 2a and
    // cost 10, and checkNow() shows the hash was taken from the trimmed password.
    EXPECT_TRUE(entries.at(2).startsWith("$2a$10$")) << entries.at(2).toStdString();
    EXPECT_TRUE(OfflinePasswordStore::checkNow("Cupom#2026", entries.at(2)));
    EXPECT_TRUE(Store().isRestricted());
    EXPECT_TRUE(Store().hasRevealPassword());
    EXPECT_EQ(Store().getRevealPassword(), QStringLiteral("Cupom#2026"));
}

TEST(OfflineRestrictedSettingsStoreTest, EmptyFieldsKeepTheStoredPasswordAndWriteOnlyTheFlag) {
    SecureStore &secure = SecureStore::instance();
    secure.removeAll();
    ASSERT_EQ(saveRefusal("Cupom#2026", "Cupom#2026", false), QString());
    // The hash in this snapshot also shows a needless re-hash: the same password with a new salt
    // gives another text.
    const QStringList before = restrictedEntries();
    EXPECT_EQ(before.at(0), "0");

    // On, with the password stored before: accepted, the password untouched.
    EXPECT_EQ(saveRefusal("", "", true), QString());
    EXPECT_EQ(restrictedEntries(), QStringList({"1", before.at(1), before.at(2)}));

    // Off with empty fields: only the flag changes.
    auto *memory = dynamic_cast<InMemorySecureStore *>(&secure);
    // The write count belongs to the in-memory store; with another store behind instance() the
    // test stops here instead of using a null pointer.
    ASSERT_NE(memory, nullptr);
    const int writes = memory->writeCount();
    EXPECT_EQ(saveRefusal("", "", false), QString());
    // The one write is the flag. Rewriting the password or hash with equal values would pass the
    // comparison below but not this count.
    EXPECT_EQ(memory->writeCount(), writes + 1);
    EXPECT_EQ(restrictedEntries(), QStringList({"0", before.at(1), before.at(2)}));
}

TEST(OfflineRestrictedSettingsStoreTest, TheRevealPasswordCountsAsStoredByEitherEntry) {
    SecureStore &secure = SecureStore::instance();
    secure.removeAll();
    EXPECT_FALSE(Store().hasRevealPassword());
    secure.write(Store::kRevealPasswordKey, QStringLiteral("   "));
    EXPECT_FALSE(Store().hasRevealPassword());
    // The blank password is still stored, so the answer can turn true only through the hash entry.
    secure.write(Store::kRevealPasswordHashKey, QStringLiteral("$2a$10$abcdefghijklmnopqrstuv"));
    EXPECT_TRUE(Store().hasRevealPassword());
    // Only the hash: a restricted save with empty fields goes through.
    EXPECT_EQ(saveRefusal("", "", true), QString());
    EXPECT_TRUE(Store().isRestricted());
}

// What save() refused with, given the current offline password too.
QString saveRefusal(const QString &confirmation, const QString &password, bool restricted, const QString &current) {
    try {
        runTask(Store().save(confirmation, password, restricted, current));
        return {};
    } catch (const OfflineRestrictedSettingsError &e) {
        // Refusals with OfflinePasswordStore's messages arrive as this error type too, which the
        // cases below rely on.
        return userFacingError(e);
    }
}

TEST(OfflineRestrictedSettingsStoreTest, ReplacingTheRevealPasswordOrSwitchingOffNeedsTheCurrentOfflinePassword) {
    SecureStore::instance().removeAll();
    // No offline password yet: nothing to confirm.
    ASSERT_EQ(saveRefusal("Cupom#2026", "Cupom#2026", true, QString()), QString());
    runTask(OfflinePasswordStore::setPassword(QStringLiteral("patio-offline")));
    const QStringList before = restrictedEntries();

    struct Case {
        const char *what;
        QString password;
        bool restricted;
        QString current;
        QString message;
    };
    // A blank current password counts as not given. "patio-offline " differs from the stored one
    // only by its last blank and is wrong, so the current password is not trimmed, unlike the
    // reveal password.
    const Case refusals[] = {
        {"a new reveal password without the current one", "Cupom#2027", true, "",
         OfflinePasswordStore::kCurrentRequiredMessage},
        {"a new reveal password with a wrong one", "Cupom#2027", true, "outra-senha",
         OfflinePasswordStore::kCurrentWrongMessage},
        {"switching off without it", "", false, "  ", OfflinePasswordStore::kCurrentRequiredMessage},
        {"switching off with a wrong one", "", false, "patio-offline ", OfflinePasswordStore::kCurrentWrongMessage},
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(saveRefusal(c.password, c.password, c.restricted, c.current), c.message);
        EXPECT_EQ(restrictedEntries(), before) << "nothing changed";
    }
    // Rows two and four gave a wrong password; the two rows without one are not counted, hence 2.
    EXPECT_EQ(OfflinePasswordStore::failedAttempts(), 2) << "each wrong current password counts";

    // Keeping the stored password with the switch on asks for nothing.
    EXPECT_EQ(saveRefusal("", "", true, QString()), QString());
    // The right current password: the new reveal password, then the switch off.
    EXPECT_EQ(saveRefusal("Cupom#2027", "Cupom#2027", true, "patio-offline"), QString());
    EXPECT_EQ(Store().getRevealPassword(), QStringLiteral("Cupom#2027"));
    EXPECT_EQ(saveRefusal("", "", false, "patio-offline"), QString());
    EXPECT_FALSE(Store().isRestricted());
    EXPECT_EQ(OfflinePasswordStore::failedAttempts(), 0);
}

TEST(OfflineRestrictedSettingsStoreTest, AStoredRevealPasswordWeakerThanTheRuleNeedsRenewal) {
    SecureStore &secure = SecureStore::instance();
    // The weak values are written raw, since save() would refuse them: "4821" is too short and
    // "sucatabonita" has no digit. " Patio-2026 " trims to 10 characters with letters and digits
    // and may stay. With nothing stored there is nothing to renew.
    const struct {
        std::optional<QString> stored;
        bool renew;
    } cases[] = {
        {std::nullopt, false},
        {QStringLiteral("4821"), true},
        {QStringLiteral("sucatabonita"), true},
        {QStringLiteral(" Patio-2026 "), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("<none>")).toStdString());
        if (c.stored) {
            secure.write(Store::kRevealPasswordKey, *c.stored);
        } else {
            secure.remove(Store::kRevealPasswordKey);
        }
        EXPECT_EQ(Store().revealPasswordNeedsRenewal(), c.renew);
    }
}

}  // namespace
}  // namespace qv::test
