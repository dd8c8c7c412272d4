/*
 * Checks an account record's display name, its equality and hash, and its default values. The
 * name, equality and hash cases work on fresh copies of one filled record from sample(), so a
 * change made for one case can't leak into the next. A table of changes drives equality and
 * hashing together: a field left out of the comparison fails its own row, and the row's label
 * names it.
 */
#include "domain/entities/user_account.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;

namespace {

// The optional fields set here hold values, so resetting one to nullopt in a later case is a real
// change.
UserAccount sample() {
    return UserAccount{.userId = 9,
                       .usuarioLogin = "ana.souza",
                       .privilegio = "gerente",
                       .fullName = QString("Ana Souza"),
                       .email = QString("ana@exemplo.com.br"),
                       .telefone = QString("11 99999-0000"),
                       .perfilId = 4,
                       .perfilCodigo = QString("GERENTE"),
                       .permissoes = {"nav.caixa", "nav.pedidos"},
                       .isMaster = false};
}

}  // namespace

TEST(UserAccountTest, DisplayNameIsTheTrimmedFullNameOrTheLogin) {
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {QString("Ana Souza"), "Ana Souza"},
        {QString("  Ana Souza \t"), "Ana Souza"},
        {QString("   "), "ana.souza"},
        {QString(""), "ana.souza"},
        {std::nullopt, "ana.souza"},
    };
    for (const auto &[fullName, expected] : cases) {
        UserAccount user = sample();
        user.fullName = fullName;
        EXPECT_EQ(user.displayName(), expected) << fullName.value_or("<none>").toStdString();
    }
}

TEST(UserAccountTest, EqualityAndHashCoverEveryField) {
    EXPECT_EQ(sample(), sample());
    EXPECT_EQ(qHash(sample()), qHash(sample()));
    EXPECT_EQ(qHash(sample(), 17), qHash(sample(), 17));

    // A row must set a value other than sample()'s, or its EXPECT_NE fails. The order row swaps
    // the same two permissions, so the list has to be compared by position.
    const std::vector<std::pair<const char *, std::function<void(UserAccount &)>>> changes = {
        {"userId", [](UserAccount &u) { u.userId = 10; }},
        {"usuarioLogin", [](UserAccount &u) { u.usuarioLogin = "ana"; }},
        {"privilegio", [](UserAccount &u) { u.privilegio = "user"; }},
        {"fullName", [](UserAccount &u) { u.fullName = std::nullopt; }},
        {"email", [](UserAccount &u) { u.email = QString(""); }},
        {"telefone", [](UserAccount &u) { u.telefone = std::nullopt; }},
        {"perfilId", [](UserAccount &u) { u.perfilId = std::nullopt; }},
        {"perfilCodigo", [](UserAccount &u) { u.perfilCodigo = QString("ADMIN"); }},
        {"permissoes order", [](UserAccount &u) { u.permissoes = {"nav.pedidos", "nav.caixa"}; }},
        {"permissoes extra", [](UserAccount &u) { u.permissoes << "nav.dashboard"; }},
        {"isMaster", [](UserAccount &u) { u.isMaster = true; }},
    };
    // Starting with sample()'s own hash, the 11 changes can bring the set to 12 values. The check
    // below needs more than 11 / 2 = 5, so some collisions are tolerated.
    QSet<size_t> hashes{qHash(sample())};
    for (const auto &[field, change] : changes) {
        UserAccount other = sample();
        change(other);
        EXPECT_NE(other, sample()) << field;
        hashes.insert(qHash(other));
    }
    // Not a guarantee of hashing in general, but these must not all collide.
    EXPECT_GT(hashes.size(), changes.size() / 2);

    // An absent optional and an empty value are different records.
    UserAccount a = sample();
    UserAccount b = sample();
    a.email = std::nullopt;
    // A null QString inside the optional still counts as a value, so it must differ from nullopt.
    b.email = QString();
    EXPECT_NE(a, b);
}

TEST(UserAccountTest, DefaultsOfARecordWithoutServiceValues) {
    const UserAccount user{.usuarioLogin = "balanca"};
    EXPECT_EQ(user.userId, 0);
    EXPECT_EQ(user.privilegio, "user");
    EXPECT_TRUE(user.permissoes.isEmpty());
    EXPECT_FALSE(user.isMaster);
    EXPECT_EQ(user.displayName(), "balanca");
}
