// The NF-e hub: reached by its route and the settings card only with the
// module on, its probe's texts, and the entries closed to non-managers.
#include "async_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "core/config/environment.h"
#include "core/state/app_scope.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/nfe_hub_screen.h"
#include "presentation/features/fiscal/widgets/nfe_hub_tile.h"
#include "presentation/features/settings/view/settings_hub_targets.h"
#include "presentation/routing/app_router.h"
#include "utils/access/permission_service.h"

#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace nfe_hub_screen_test {

const QString kStatus = u"/api/fiscal/status"_s;
const QString kEmitente = u"/api/fiscal/emitente"_s;

// There are two ways to the hub: openHub shows it directly in a routed window, for the probe and
// the access tests, while goTo drives the app's router, for the route test. Both start from a
// signed-in manager, and a test that needs another role signs in again.
class NfeHubScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Routes a test does not set answer with an empty list, so pages opened along the way
        // still get a well-formed reply.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"items", QJsonArray{}}}); });
        saveTestSession(u"tok-1"_s, u"1005"_s);
        signIn(u"gerente"_s);
        // A successful answer with a null issuer means that none is registered yet; it does not
        // raise the schema warning.
        service.on("GET", kEmitente, FakeReply::json(QJsonObject{{"emitente", QJsonValue::Null}}));
    }

    // The router was attached to the page stack, so both are dropped here. The module override is
    // global and would otherwise carry over into the next test.
    void TearDown() override {
        window.reset();
        pages.reset();
        AppScope::root().invalidate<AppRouter>();
        Environment::setNfeModuleOverride(std::nullopt);
        pumpEvents(20ms);
    }

    // The role goes both to the permission service and to the signed-in user, and the two have to
    // agree.
    static void signIn(const QString &privilegio) {
        permissionServiceProvider().setFromLogin(false, {}, true, privilegio);
        signInTestUser(3, u"ana.lima"_s, privilegio);
    }

    // Returns once the first probe has set a status. The checks are EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    NfeHubScreen *openHub() {
        auto *hub = new NfeHubScreen;
        window = std::make_unique<RoutedWindow>(hub);
        window->resize(900, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(waitUntil([&] { return hub->statusText().has_value(); }));
        return hub;
    }

    // Returns where the router ended up, which differs from the requested location when a redirect
    // took place.
    QString goTo(const QString &location) {
        pages = std::make_unique<QStackedWidget>();
        pages->resize(1000, 720);
        pages->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
        AppScope::root().get<AppRouter>().attach(pages.get());
        appRouterProvider(AppScope::root()).go(location);
        pumpEvents();
        return appRouterProvider(AppScope::root()).currentLocation();
    }

    std::unique_ptr<RoutedWindow> window;
    std::unique_ptr<QStackedWidget> pages;
};

// Finds the card by its exact title among the operations targets, and gives nullopt when the list
// does not include it.
std::optional<SettingsHubTarget> nfeCard(bool moduleOn) {
    for (const SettingsHubTarget &target : settingsHubOperationsTargets(moduleOn)) {
        if (target.title == u"NF-e (DEV)"_s) {
            return target;
        }
    }
    return std::nullopt;
}

TEST_F(NfeHubScreenTest, TheRouteAndTheSettingsCardOpenTheHubOnlyWithTheModuleOn) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    signInTestUser(3, u"ana.lima"_s, u"master"_s);
    Environment::setNfeModuleOverride(false);
    // With the module off the route redirects to the settings instead of showing the hub.
    EXPECT_EQ(goTo(u"/fiscal/nfe"_s), u"/sales/settings"_s);
    EXPECT_FALSE(nfeCard(false));

    // The router used with the module off is dropped before the override changes, so the second
    // navigation does not continue from it.
    AppScope::root().invalidate<AppRouter>();
    Environment::setNfeModuleOverride(true);
    EXPECT_EQ(goTo(u"/fiscal/nfe"_s), u"/fiscal/nfe"_s);
    QWidget *page = appRouterProvider(AppScope::root()).currentPage();
    ASSERT_TRUE(page);
    // The routed page may be the hub itself or a widget that contains it.
    EXPECT_TRUE(qobject_cast<NfeHubScreen *>(page) || page->findChild<NfeHubScreen *>());

    const std::optional<SettingsHubTarget> card = nfeCard(true);
    ASSERT_TRUE(card && card->screen);
    // The card's function hands over a new widget without a parent, so the test has to own it.
    std::unique_ptr<QWidget> built(card->screen());
    EXPECT_TRUE(qobject_cast<NfeHubScreen *>(built.get()));
}

TEST_F(NfeHubScreenTest, StatusLineAndSchemaWarningFollowTheProbe) {
    service.on("GET", kStatus, FakeReply::json(QJsonObject{{"ok", true}, {"sefaz", false}, {"mock", true}}));
    NfeHubScreen *hub = openHub();
    // The flags go straight into the text: mock true gives "mock=true" and sefaz false gives
    // "SEFAZ=off".
    EXPECT_EQ(hub->statusLabel()->text(), u"API fiscal DEV ativa (mock=true, SEFAZ=off)"_s);
    EXPECT_FALSE(hub->schemaLabel()->isVisible());
    EXPECT_EQ(service.count("GET", kEmitente), 1);

    // The issuer's tables are missing: the warning shows whatever the status says.
    service.on("GET", kStatus, FakeReply::json(QJsonObject{{"ok", false}, {"sefaz", true}}));
    // The failing issuer read, a 503 about a missing relation, is what raises the schema warning.
    service.on("GET", kEmitente, FakeReply::json(QJsonObject{{"error", "relation does not exist"}}, 503));
    bool probed = false;
    // The status already has a value from the first probe, so it cannot tell when a refresh ends;
    // the signal can.
    QObject::connect(hub, &NfeHubScreen::probed, hub, [&probed] { probed = true; });
    click(hub->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return probed; }));
    // With ok false the line reads as unavailable, and sefaz being true changes nothing.
    EXPECT_EQ(hub->statusLabel()->text(), u"API fiscal indisponivel ou desligada"_s);
    EXPECT_TRUE(hub->schemaLabel()->isVisible());
    EXPECT_EQ(hub->schemaLabel()->text(), u"Schema pendente: execute migration_nfe_fase1_config.sql no tenant."_s);

    // An unreachable API reads as off, and an unread issuer clears the warning.
    service.stop();
    // Reset before the click, or the previous probe would end the wait at once.
    probed = false;
    click(hub->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return probed; }));
    EXPECT_EQ(hub->statusLabel()->text(), u"API fiscal indisponivel ou desligada"_s);
    EXPECT_FALSE(hub->schemaLabel()->isVisible());
}

TEST_F(NfeHubScreenTest, AnOperatorSeesTheEntriesDisabledAndAManagerOpensThem) {
    service.on("GET", kStatus, FakeReply::json(QJsonObject{{"ok", true}}));
    signIn(u"operador"_s);
    NfeHubScreen *hub = openHub();
    // The answer has neither mock nor sefaz; the missing flags read as false and off.
    EXPECT_EQ(hub->statusLabel()->text(), u"API fiscal DEV ativa (mock=false, SEFAZ=off)"_s);
    // Fatal on a mismatch, because tiles are taken by index further down.
    ASSERT_EQ(hub->tiles().size(), 6);
    QStringList titles;
    for (NfeHubTile *tile : hub->tiles()) {
        EXPECT_TRUE(tile->isVisible());
        // An operator still sees the entries, but disabled rather than hidden.
        EXPECT_FALSE(tile->isEnabled()) << tile->title().toStdString();
        titles.append(tile->title());
    }
    EXPECT_EQ(titles, (QStringList{u"Emitente"_s, u"Naturezas / perfis fiscais"_s, u"Configuracao de materiais"_s,
                                   u"Documentos NF-e"_s, u"Emissao mock (tenant)"_s, u"Microservico :5052"_s}));
    EXPECT_TRUE(hub->managersNote()->isVisible());
    EXPECT_EQ(hub->managersNote()->text(), u"Apenas Master/Gerente configuram o modulo fiscal."_s);
    // Index 3 is "Documentos NF-e". Clicking the disabled tile must open nothing.
    clickThroughWindow(hub->tiles().at(3));
    pumpEvents();
    EXPECT_FALSE(window->findChild<FiscalDocumentosScreen *>());

    // The screen follows the session: a manager opens the documents.
    signIn(u"gerente"_s);
    // The same hub instance is used, so the tiles have to react to the new sign-in without being
    // reopened.
    ASSERT_TRUE(waitUntil([&] { return hub->tiles().at(3)->isEnabled(); }));
    EXPECT_FALSE(hub->managersNote()->isVisible());
    clickThroughWindow(hub->tiles().at(3));
    ASSERT_TRUE(waitUntil([&] {
        auto *documentos = window->findChild<FiscalDocumentosScreen *>();
        // Being in the window is not enough; the documents page has to be the one shown.
        return documentos && documentos->isVisible();
    }));
    window->router().pop();
}

}  // namespace nfe_hub_screen_test
