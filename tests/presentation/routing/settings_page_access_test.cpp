// The settings opened from outside the settings section follow the drawer's
// rule for "Configurações": the scale operator's notice without camera
// profiles offers them only to those who may open them.
#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"
#include "presentation/features/settings/view/settings_hub_targets.h"
#include "presentation/features/settings/view/settings_screen.h"
#include "presentation/routing/app_router.h"
#include "presentation/routing/settings_page_access.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/balanceiro_printer_preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each test signs a user in first and then opens the weighing tab, which creates the window on
// demand. Rights, session, router and preferences live outside the fixture, so TearDown has to
// undo what would reach the next test.
class SettingsPageAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Requests without a reply of their own get a 404 with an empty object, so a screen that
        // loads more than the test needs still has an answer.
        backend.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        // An operation opened with a code and no items is the one successful answer set here.
        backend.on(u"POST"_s, u"/api/balanceiro/operacao/open"_s,
                   FakeReply::json(QJsonObject{{"codigo_operacao", "B7Q2"}, {"itens", QJsonArray{}}}, 201));
        ASSERT_NE(backend.start(), 0);
        // The address is taken only once the server has started; the assertion above ends SetUp
        // otherwise.
        setApiBaseUrlOverride(backend.baseUrl());
        saveTestSession(u"token-settings"_s);
        // Camera pictures on and no camera profile: the notice shows.
        runTask(BalanceiroPrinterPreferences::setUseDvr(true));
        // A profile left in the preferences would keep the notice away, and openScaleHouse would
        // then wait in vain; this stops the test with the real cause.
        ASSERT_TRUE(BalancaDvrPerfisPreferences::perfis().isEmpty());
    }

    void TearDown() override {
        // Dialogs still open are closed without a result while their window exists.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        // The window goes first, then the router attached to it; the next test builds both anew.
        pages.reset();
        AppScope::root().invalidate<AppRouter>();
        runTask(BalanceiroPrinterPreferences::setUseDvr(false));
        // Work queued by the teardown runs here, while the fake service still exists.
        pumpEvents(10ms);
    }

    static void signIn(const QString &role, const QStringList &rights) {
        // The rights are set before the session changes, so whatever reacts to the new session
        // already finds them.
        permissionServiceProvider().setFromLogin(false, rights, true, role);
        UserAccount account;
        account.userId = 42;
        account.usuarioLogin = u"beto"_s;
        account.fullName = u"Beto Lima"_s;
        account.privilegio = role;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
        pumpEvents(30ms);
    }

    Router &router() {
        // The first call shows the window and attaches the router; later calls reuse both. The
        // exposure check is an EXPECT because an ASSERT cannot be used in a function that returns
        // a value.
        if (!pages) {
            pages = std::make_unique<QStackedWidget>();
            pages->resize(1366, 768);
            pages->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
            AppScope::root().get<AppRouter>().attach(pages.get());
        }
        return appRouterProvider(AppScope::root());
    }

    // The scale operator's section on its weighing tab, with the notice up.
    BalanceiroMarcacaoTab *openScaleHouse() {
        Router &r = router();
        r.go(u"/sales/balanceiro"_s);
        BalanceiroMarcacaoTab *tab = nullptr;
        const bool found = waitUntil([&] {
            // Looked up afresh at each poll, since the current page may be missing or change while
            // the route opens.
            tab = r.currentPage() ? r.currentPage()->findChild<BalanceiroMarcacaoTab *>() : nullptr;
            return tab && tab->avisoCameras()->isVisible();
        });
        // Null also when the tab was found but its notice stayed hidden, so callers must assert
        // the result.
        return found ? tab : nullptr;
    }

    static QPushButton *openSettingsButton(QWidget *tab) {
        // More than one button may carry this name, hidden ones included; only a visible one
        // counts, and null means that the user sees none.
        for (auto *button : tab->findChildren<QPushButton *>(u"balanceiroAvisoSemPerfilDvrAbrir"_s)) {
            if (button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order: the window, then the service, and the machine id
    // last.
    ScopedMachineId machineId{u"machine-settings"_s};
    FakeService backend;
    std::unique_ptr<QStackedWidget> pages;
};

}  // namespace

TEST_F(SettingsPageAccessTest, AScaleOperatorWithoutTheSettingsRightFindsNoWayIntoTheScaleSettings) {
    // Enough rights to reach the weighing tab; "nav.configuracoes", which the next test adds, is
    // the one missing.
    signIn(u"balanceiro"_s, {u"nav.operacoes"_s, u"nav.balanceiro"_s});
    BalanceiroMarcacaoTab *tab = openScaleHouse();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(findLabel(tab, BalanceiroMarcacaoTab::kAvisoSemPerfilDvr)) << "the notice alone";
    EXPECT_FALSE(openSettingsButton(tab)) << "no \"Abrir configurações\" without the settings";

    // Any settings page opened from outside the settings section checks the right itself.
    QWidget *before = router().currentPage();
    // An empty result means that no page was pushed; the message to the user and the unchanged
    // page below confirm it.
    EXPECT_FALSE(runTask(pushSettingsPageFrom(tab, [] { return makeBalancaSettingsPage(); })).has_value());
    EXPECT_TRUE(waitForSnack(SettingsPageAccessTexts::kSemPermissao));
    // Time for a page pushed late to appear, or the comparison could pass too early.
    pumpEvents(30ms);
    EXPECT_EQ(router().currentPage(), before);
    EXPECT_FALSE(router().currentPage()->findChild<BalancaSettingsScreen *>());

    // Nor does the settings route lead there.
    router().go(u"/sales/settings"_s);
    // An absence cannot be waited for, so the route gets a fixed time to settle before both
    // screens are looked for.
    pumpEvents(50ms);
    EXPECT_FALSE(router().currentPage()->findChild<SettingsScreen *>());
    EXPECT_FALSE(router().currentPage()->findChild<BalancaSettingsScreen *>());
}

TEST_F(SettingsPageAccessTest, WithTheSettingsRightTheNoticeOpensTheScaleSettings) {
    signIn(u"balanceiro"_s, {u"nav.operacoes"_s, u"nav.balanceiro"_s, u"nav.configuracoes"_s});
    BalanceiroMarcacaoTab *tab = openScaleHouse();
    ASSERT_TRUE(tab);
    QPushButton *open = openSettingsButton(tab);
    ASSERT_TRUE(open);
    clickThroughWindow(open);
    // The page opens some time after the click, so the current page is read again at each poll.
    EXPECT_TRUE(waitUntil([&] { return router().currentPage()->findChild<BalancaSettingsScreen *>() != nullptr; }));
}
