// A unit switch builds the operation window's views again for the new unit;
// the administration stays on the tab the manager was on.
#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/features/settings/users/view/user_management_settings_screen.h"
#include "presentation/routing/app_router.h"
#include "utils/access/permission_service.h"

#include <QJsonObject>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The route into the bug-prone state is walked as a user would walk it: open the administration,
// click the second tab, then let the unit change arrive as a signal and look at the screen that
// takes the old one's place.
TEST(UnitSwitchTabTest, AUnitSwitchLeavesTheAdministrationOnItsUsersTab) {
    FakeService backend;
    // No request of the screens has a prepared answer here, so the fallback replies 404 with an
    // empty object. The test depends on the tab, not on loaded data.
    backend.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
    ASSERT_NE(backend.start(), 0);
    setApiBaseUrlOverride(backend.baseUrl());
    saveTestSession(u"token-unit"_s);
    ScopedMachineId machineId(u"machine-unit"_s);
    // Permissions and account are in place before the router is attached, so the route is opened
    // with a master session already set.
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    UserAccount account;
    account.userId = 42;
    account.usuarioLogin = u"joana"_s;
    account.privilegio = u"master"_s;
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = account;
    AppScope::root().get<AuthController>().setState(state);
    pumpEvents(30ms);

    auto pages = std::make_unique<QStackedWidget>();
    pages->resize(1366, 768);
    pages->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
    AppScope::root().get<AppRouter>().attach(pages.get());
    Router &r = appRouterProvider(AppScope::root());
    r.go(u"/sales/administracao"_s);
    // QPointer turns null when the old screen is destroyed. The comparison further down then
    // cannot mistake a new screen for the old one if it was allocated at the same address.
    QPointer<AdministracaoScreen> hub;
    ASSERT_TRUE(waitUntil([&] { return (hub = r.currentPage()->findChild<AdministracaoScreen *>()) != nullptr; }));
    QTabBar *tabs = hub->tabBar();
    // The click goes to the native window, so the centre of tab 1 is mapped from tab bar
    // coordinates to those of the stacked widget, the top-level window.
    QTest::mouseClick(pages->windowHandle(), Qt::LeftButton, {}, tabs->mapTo(pages.get(), tabs->tabRect(1).center()));
    ASSERT_TRUE(waitUntil([&] { return tabs->currentIndex() == 1; }));

    Q_EMIT AppScope::root().get<OrganizacaoContextoController>().unidadeTrocada(OrganizacaoContexto{});
    AdministracaoScreen *renewed = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        renewed = r.currentPage()->findChild<AdministracaoScreen *>();
        return renewed && renewed != hub.data() && renewed->isVisible();
    })) << "the view is built again for the new unit";
    pumpEvents(30ms);
    EXPECT_EQ(renewed->tabBar()->currentIndex(), 1) << "still on \"Usuários\"";
    EXPECT_TRUE(qobject_cast<UserManagementSettingsScreen *>(renewed->body()->bodyAt(1)));

    // The window goes first, then the router that was attached to it, and the pump lets pending
    // events run before the test ends.
    pages.reset();
    AppScope::root().invalidate<AppRouter>();
    pumpEvents(10ms);
    setApiBaseUrlOverride(QString());
}
