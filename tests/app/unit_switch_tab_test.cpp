// A unit chosen in the unit selector of the program's window: the window is
// built again for the new unit (the branch brings its own look, and with it
// new pages) and the administration stays on the tab the manager was on, as
// it does after a user is saved. The program as main() starts it, over the
// seeded yard's staff and units, by keys and clicks given to its window.
#include "async_helpers.h"
#include "drawer_steps.h"
#include "program_by_keys.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard_staff.h"
#include "widget_helpers.h"

#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/settings/users/view/user_management_settings_screen.h"
#include "presentation/shell/unidade_atual_selector.h"

#include <QFrame>
#include <QJsonObject>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class UnitSwitchTabTest : public ProgramByKeysFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramByKeysFixture::SetUp());
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        SeededYardStaff::seed(service);
    }

    // Menu, then the entry of that title, clicked where it comes to rest.
    static ::testing::AssertionResult chooseInMenu(const QString &title) {
        return chooseInDrawer(mainDesktopWindow(), title);
    }
};

}  // namespace

TEST_F(UnitSwitchTabTest, AUnitChosenInTheSelectorLeavesTheAdministrationOnItsUsersTab) {
    ASSERT_TRUE(startAndLogIn(SeededYardStaff::kManager));
    ASSERT_TRUE(chooseInMenu(u"Administração"_s));
    QPointer<AdministracaoScreen> before;
    ASSERT_TRUE(waitUntil([&] { return (before = shown<AdministracaoScreen>()) != nullptr; }));
    QTabBar *tabs = before->tabBar();
    ASSERT_EQ(tabs->tabText(1), u"Usuários"_s);
    QTest::mouseClick(tabs->window()->windowHandle(), Qt::LeftButton, {},
                      tabs->mapTo(tabs->window(), tabs->tabRect(1).center()));
    ASSERT_TRUE(waitUntil([&] { return tabs->currentIndex() == 1 && shown<UserManagementSettingsScreen>(); }));

    // The chip of the window's bar, once the units are read.
    UnidadeAtualSelector *selector = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        selector = shown<UnidadeAtualSelector>();
        return selector && selector->showsChip();
    }));
    EXPECT_EQ(selector->shownName(), u"Matriz"_s);
    clickThroughWindow(selector->findChild<QFrame *>(u"unidadeAtualChip"_s));
    QuarvDialogRoute *menu = waitForRoute(UnidadeAtualSelector::kSelecionarUnidade);
    ASSERT_NE(menu, nullptr);
    QAbstractButton *branch = findButton(menu, u"Filial — Ponta Grossa"_s);
    ASSERT_NE(branch, nullptr);
    clickThroughWindow(branch);
    QuarvDialogRoute *question = waitForRoute(UnidadeAtualSelector::kAlterarUnidade);
    ASSERT_NE(question, nullptr);
    clickThroughWindow(findButton(question, u"Entrar na unidade"_s));
    QPointer<QuarvDialogRoute> done = waitForRoute(u"Unidade alterada"_s);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/org/switch-unidade"_s), 1);
    clickThroughWindow(findButton(done, u"OK"_s));
    ASSERT_TRUE(waitUntil([&] { return !done || !done->isVisible(); }));

    // The window built again for the branch, in its look, on the same tab.
    AdministracaoScreen *renewed = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        renewed = shown<AdministracaoScreen>();
        UnidadeAtualSelector *chip = shown<UnidadeAtualSelector>();
        return renewed && renewed != before.data() && chip && chip->shownName() == u"Filial — Ponta Grossa"_s;
    })) << "the administration is built again for the new unit";
    ASSERT_TRUE(waitForPostedEvents());
    renewed = shown<AdministracaoScreen>();
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->tabBar()->tabText(renewed->tabBar()->currentIndex()), u"Usuários"_s);
    EXPECT_NE(shown<UserManagementSettingsScreen>(), nullptr) << "the users' list is what shows";
}
