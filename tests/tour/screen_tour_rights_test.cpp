// Stops of the tour where the yard's staff meet their rights and their units:
// the manager on the administration's "Usuários" switches to the branch in
// the unit selector (its menu, its question, its answer) and stays on
// "Usuários"; the HR clerk, without the supplies right, chooses "Suprimentos
// / Despesas" in the drawer and stays on the operation window. The program's
// window as main() builds it, on an X server of its own with a window manager
// (tests/tools/run_with_display.sh), against the seeded yard and its staff;
// at each stop the screen checks of the tour and a picture under <build>/tour.

#include "quarv_dialog_test_helpers.h"
#include "seeded_yard.h"
#include "seeded_yard_staff.h"
#include "tour_fixture.h"
#include "widget_helpers.h"

#include "app/point_bootstrap.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/users/view/user_management_settings_screen.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/routing/app_router.h"
#include "presentation/shell/unidade_atual_selector.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"

#include <QFrame>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Faults of the branch's look that these stops meet and another change
// mends: its teal texts on their light teal grounds.
const QList<KnownFault> kRightsKnownFaults{
    {"", "contrast", "filialBannerText", "the branch banner's teal text on its teal ground at 3.7:1"},
    {"", "contrast", "unidadeAtualNome", "the unit chip's teal name on its teal fill at 3.6:1"},
};

class RightsTour : public ProgramTour {
protected:
    RightsTour() : ProgramTour({.prefix = QStringLiteral("direitos-"), .known = kRightsKnownFaults}) {}

    // The program started against the yard and its staff, and one of them
    // logged in by keys at the login screen.
    DesktopWindow *startAndLogIn(const QString &login) {
        serveTheYard([this] { SeededYardStaff::seed(service); });
        DesktopWindow *window = startProgram();
        if (!window || !logInAtPersonsPace(window, login)) {
            return nullptr;
        }
        settle();
        return window;
    }
};

TEST_F(RightsTour, TheManagerSwitchesToTheBranchFromUsuariosAndStaysOnIt) {
    DesktopWindow *window = startAndLogIn(SeededYardStaff::kManager);
    ASSERT_TRUE(window);
    ASSERT_TRUE(chooseInMenu(QStringLiteral("Administração")));
    AdministracaoScreen *hub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (hub = shown<AdministracaoScreen>()) != nullptr; }, 15000ms));
    QTabBar *tabs = hub->tabBar();
    QTest::mouseClick(tabs->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      tabs->mapTo(tabs->window(), tabs->tabRect(1).center()));
    ASSERT_TRUE(waitUntil([&] { return shown<UserManagementSettingsScreen>() != nullptr; }, 10000ms));
    UnidadeAtualSelector *selector = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            selector = shown<UnidadeAtualSelector>();
            return selector && selector->showsChip();
        },
        10000ms));
    settle();
    stop(QStringLiteral("usuarios-na-matriz"), windowsNow());

    auto before = windowsNow();
    clickThroughWindow(selector->findChild<QFrame *>(QStringLiteral("unidadeAtualChip")));
    QuarvDialogRoute *menu = waitForRoute(UnidadeAtualSelector::kSelecionarUnidade);
    ASSERT_TRUE(menu);
    settle();
    stop(QStringLiteral("selecionar-unidade"), before, {menu});

    QAbstractButton *branch = findButton(menu, QStringLiteral("Filial — Ponta Grossa"));
    ASSERT_TRUE(branch);
    clickThroughWindow(branch);
    QuarvDialogRoute *question = waitForRoute(UnidadeAtualSelector::kAlterarUnidade);
    ASSERT_TRUE(question);
    settle();
    stop(QStringLiteral("alterar-unidade"), before, {question});

    clickThroughWindow(findButton(question, QStringLiteral("Entrar na unidade")));
    QPointer<QuarvDialogRoute> done = waitForRoute(QStringLiteral("Unidade alterada"));
    ASSERT_TRUE(done);
    settle();
    stop(QStringLiteral("unidade-alterada"), before, {done});

    clickThroughWindow(findButton(done, QStringLiteral("OK")));
    ASSERT_TRUE(waitUntil([&] { return !done || !done->isVisible(); }, 10000ms));
    ASSERT_TRUE(waitUntil(
        [&] {
            UnidadeAtualSelector *chip = shown<UnidadeAtualSelector>();
            return chip && chip->shownName() == QStringLiteral("Filial — Ponta Grossa");
        },
        10000ms));
    settle();
    hub = shown<AdministracaoScreen>();
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->tabBar()->tabText(hub->tabBar()->currentIndex()), QStringLiteral("Usuários"));
    EXPECT_TRUE(shown<UserManagementSettingsScreen>());
    stop(QStringLiteral("usuarios-na-filial"), windowsNow());
}

TEST_F(RightsTour, TheHrClerkWithoutTheSuppliesRightStaysOnTheOperationWindow) {
    DesktopWindow *window = startAndLogIn(SeededYardStaff::kHrClerk);
    ASSERT_TRUE(window);
    const int writesBefore = [&] {
        int n = 0;
        for (const RecordedRequest &r : service.requests()) {
            n += r.method != QStringLiteral("GET") && r.path.startsWith(QStringLiteral("/api/supplies")) ? 1 : 0;
        }
        return n;
    }();
    ASSERT_TRUE(chooseInMenu(QStringLiteral("Suprimentos / Despesas")));
    Router &router = appRouterProvider(AppScope::root());
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == QStringLiteral("/sales"); }, 10000ms))
        << router.currentLocation().toStdString();
    settle();
    EXPECT_FALSE(shown<GestaoSuprimentosScreen>());
    int writes = 0;
    for (const RecordedRequest &r : service.requests()) {
        writes += r.method != QStringLiteral("GET") && r.path.startsWith(QStringLiteral("/api/supplies")) ? 1 : 0;
    }
    EXPECT_EQ(writes, writesBefore);
    stop(QStringLiteral("suprimentos-sem-direito"), windowsNow());
}

}  // namespace
