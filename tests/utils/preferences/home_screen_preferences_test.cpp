/*
 * Checks how the stored start screen is read, cached and turned into a route for a user. The
 * stored text becomes an AppHomeScreen, and the route then depends on the user's role and on the
 * rights held by the shared permission service. The asynchronous calls go to SecureStore, while
 * resolveRouteSync answers from the cache alone, so the order of storing, loading and resolving
 * matters. Store failures are expected to show up as diagnostic lines, which the fixture collects,
 * and not as exceptions.
 */
#include "async_helpers.h"
#include "test_environment.h"

#include "core/logging/logger.h"
#include "core/storage/secure_store.h"
#include "utils/preferences/home_screen_preferences.h"
#include "utils/access/permission_service.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The id and login are fixed, so accounts made here differ only in their role.
UserAccount accountHomeScreenPreferences(const QString &role) {
    UserAccount user;
    user.userId = 3;
    user.usuarioLogin = u"operador"_s;
    user.privilegio = role;
    return user;
}

// Goes through the shared permission service, so the codes outlive the call and affect later
// routes until the application state is restarted.
void grant(const QStringList &codes) { permissionServiceProvider().setFromLogin(false, codes, true, std::nullopt); }

class HomeScreenPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback captures this and appends to the fixture's own list, so it must not outlive
        // the fixture.
        m_sink = addDebugPrintSink([this](const QString &line) { lines.append(line); });
    }
    void TearDown() override {
        // Leaving the sink registered would let a later diagnostic line write into a destroyed
        // fixture.
        removeDebugPrintSink(m_sink);
    }

    // Writes the raw text past HomeScreenPreferences, so the cache does not notice. Tests use this
    // to make store and cache differ.
    static void store(const QString &value) { SecureStore::instance().write(HomeScreenPreferences::kStorageKey, value); }
    // Takes the asynchronous path, which reads the store before choosing the route when nothing is
    // loaded yet.
    static QString routeAfterLoad(const std::optional<UserAccount> &user) {
        return runTask(HomeScreenPreferences::resolveRouteForUser(user));
    }

    QStringList lines;

private:
    int m_sink = 0;
};

}  // namespace

TEST_F(HomeScreenPreferencesTest, StoredTextsMapToScreensAndNamesRoundTrip) {
    // Case and surrounding white space, a line break included, do not matter. A missing, blank or
    // unknown text such as "caixa" gives operacoes, so a bad value still leads to a usable screen.
    const struct {
        std::optional<QString> text;
        AppHomeScreen expected;
    } cases[] = {
        {std::nullopt, AppHomeScreen::operacoes},      {u""_s, AppHomeScreen::operacoes},
        {u"  "_s, AppHomeScreen::operacoes},           {u"operacoes"_s, AppHomeScreen::operacoes},
        {u"operations"_s, AppHomeScreen::operacoes},   {u"caixa"_s, AppHomeScreen::operacoes},
        {u" PEDIDOS "_s, AppHomeScreen::pedidos},      {u"Balanceiro"_s, AppHomeScreen::balanceiro},
        {u"financeiro\n"_s, AppHomeScreen::financeiro}, {u"DASHBOARD"_s, AppHomeScreen::dashboard},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(appHomeScreenFromStorage(c.text), c.expected) << c.text.value_or(u"<none>"_s).toStdString();
    }
    // The screens are listed by hand, so a new enum value has to be added here to be covered.
    for (AppHomeScreen screen : {AppHomeScreen::dashboard, AppHomeScreen::operacoes, AppHomeScreen::pedidos,
                                 AppHomeScreen::balanceiro, AppHomeScreen::financeiro}) {
        EXPECT_EQ(appHomeScreenFromStorage(appHomeScreenName(screen)), screen);
    }
}

TEST_F(HomeScreenPreferencesTest, StartRouteFollowsTheChoiceAndTheUsersRights) {
    // A choice that the user may not open falls back to "/sales". For example, "  PEDIDOS " leads
    // to "/sales/orders" with nav.pedidos and nav.materiais, but to "/sales" with nav.caixa alone.
    // In the last row even a scale operator gets "/sales", because no permission set is loaded.
    const struct {
        std::optional<QString> stored;
        QStringList granted;  // empty: no permission set loaded
        std::optional<QString> role;
        QString expected;
    } cases[] = {
        // Nothing stored.
        {std::nullopt, {}, u"usuario"_s, u"/sales"_s},
        {std::nullopt, {}, std::nullopt, u"/sales"_s},
        // The orders list only with its right.
        {u"  PEDIDOS "_s, {u"nav.pedidos"_s, u"nav.materiais"_s}, u"usuario"_s, u"/sales/orders"_s},
        {u"  PEDIDOS "_s, {u"nav.caixa"_s}, u"usuario"_s, u"/sales"_s},
        {u"operations"_s, {u"nav.pedidos"_s, u"nav.materiais"_s}, u"usuario"_s, u"/sales"_s},
        {u"qualquer"_s, {}, u"gerente"_s, u"/sales"_s},
        // Dashboard: the role or the right.
        {u"dashboard"_s, {}, u"gerente"_s, u"/sales/dashboard"_s},
        {u"dashboard"_s, {}, u"usuario"_s, u"/sales"_s},
        {u"dashboard"_s, {u"nav.dashboard"_s}, u"usuario"_s, u"/sales/dashboard"_s},
        {u"financeiro"_s, {u"nav.financeiro"_s}, u"usuario"_s, u"/sales/finance"_s},
        {u"financeiro"_s, {u"nav.caixa"_s}, u"usuario"_s, u"/sales"_s},
        // An ordinary user choosing the scale section needs its right.
        {u"balanceiro"_s, {u"nav.caixa"_s}, u"usuario"_s, u"/sales"_s},
        {u"balanceiro"_s, {u"nav.balanceiro"_s, u"nav.pedidos"_s}, u"usuario"_s, u"/sales/balanceiro"_s},
        // Scale operators always start in their section, whatever they chose.
        {u"financeiro"_s, {u"nav.balanceiro"_s, u"nav.financeiro"_s}, u"balanceiro"_s, u"/sales/balanceiro"_s},
        {u"financeiro"_s, {}, u"balanceiro"_s, u"/sales"_s},
    };
    for (const auto &c : cases) {
        restartApplicationState();  // a new run: nothing cached, nothing granted
        // Rows with nothing stored need an empty store, or they would read the text of the row
        // before.
        SecureStore::instance().removeAll();
        if (c.stored) {
            store(*c.stored);
        }
        // An empty list skips the call altogether, which is not the same as loading a set without
        // codes.
        if (!c.granted.isEmpty()) {
            grant(c.granted);
        }
        // A row without a role stands for no user at all, not for a user whose role is empty.
        const std::optional<UserAccount> user = c.role ? std::optional(accountHomeScreenPreferences(*c.role)) : std::nullopt;
        EXPECT_EQ(routeAfterLoad(user), c.expected)
            << c.stored.value_or(u"<none>"_s).toStdString() << " / " << c.granted.join(u',').toStdString() << " / "
            << c.role.value_or(u"<none>"_s).toStdString();
        // Has to follow the asynchronous call, which filled the cache that this one reads.
        EXPECT_EQ(HomeScreenPreferences::resolveRouteSync(user), c.expected) << "the cache answers the same";
    }
}

TEST_F(HomeScreenPreferencesTest, TheSynchronousRouteAnswersFromTheCacheUntilALoad) {
    store(u"pedidos"_s);
    grant({u"nav.pedidos"_s, u"nav.materiais"_s});
    const std::optional<UserAccount> user = accountHomeScreenPreferences(u"usuario"_s);

    // The text is already stored and the rights are granted, yet the route is still "/sales"
    // because nothing has been loaded.
    EXPECT_FALSE(HomeScreenPreferences::isLoaded());
    EXPECT_EQ(HomeScreenPreferences::resolveRouteSync(user), u"/sales"_s) << "initial operacoes";

    runTask(HomeScreenPreferences::ensureLoaded());
    EXPECT_TRUE(HomeScreenPreferences::isLoaded());
    EXPECT_EQ(HomeScreenPreferences::resolveRouteSync(user), u"/sales/orders"_s);

    // ensureLoaded reads only once; load reads again.
    store(u"financeiro"_s);
    // The store now says financeiro, but a load has already taken place, so the cache keeps
    // pedidos until load is called outright.
    runTask(HomeScreenPreferences::ensureLoaded());
    EXPECT_EQ(HomeScreenPreferences::cached(), AppHomeScreen::pedidos);
    EXPECT_EQ(runTask(HomeScreenPreferences::load()), AppHomeScreen::financeiro);
    EXPECT_EQ(HomeScreenPreferences::cached(), AppHomeScreen::financeiro);
}

TEST_F(HomeScreenPreferencesTest, SaveReplacesTheCacheAtOnceAndStoresTheName) {
    runTask(HomeScreenPreferences::save(AppHomeScreen::dashboard));
    EXPECT_EQ(HomeScreenPreferences::cached(), AppHomeScreen::dashboard);
    // Saving counts as loading, so the synchronous route below works although the store was never
    // read.
    EXPECT_TRUE(HomeScreenPreferences::isLoaded());
    EXPECT_EQ(SecureStore::instance().read(HomeScreenPreferences::kStorageKey), u"dashboard"_s);
    EXPECT_EQ(HomeScreenPreferences::resolveRouteSync(accountHomeScreenPreferences(u"gerente"_s)), u"/sales/dashboard"_s);
}

TEST_F(HomeScreenPreferencesTest, StoreFailuresNeverReachTheCaller) {
    auto &secure = dynamic_cast<InMemorySecureStore &>(SecureStore::instance());
    // Must be written while the store still works; this is the value that the failed save has to
    // leave in place.
    store(u"pedidos"_s);
    secure.setFailing(true);

    // Unreadable: operacoes for the rest of the process, and a diagnostic line.
    EXPECT_EQ(runTask(HomeScreenPreferences::load()), AppHomeScreen::operacoes);
    // A failed load still counts as loaded, with operacoes standing in for the stored pedidos.
    EXPECT_TRUE(HomeScreenPreferences::isLoaded());
    // Stops the test here if no line was captured, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(u"HomeScreenPreferences.load: "_s)) << lines.last().toStdString();

    // A failed write keeps the new choice for this process only.
    runTask(HomeScreenPreferences::save(AppHomeScreen::financeiro));
    EXPECT_EQ(HomeScreenPreferences::cached(), AppHomeScreen::financeiro);
    EXPECT_TRUE(lines.last().startsWith(u"HomeScreenPreferences.save: "_s)) << lines.last().toStdString();
    // The store has to work again before it can be read. Finding pedidos shows that financeiro
    // reached the cache only.
    secure.setFailing(false);
    EXPECT_EQ(secure.read(HomeScreenPreferences::kStorageKey), u"pedidos"_s);
}
