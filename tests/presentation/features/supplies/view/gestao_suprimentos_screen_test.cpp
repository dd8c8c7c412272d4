// The supplies screen on its route in the application shell and alone: the
// title bar, the tab labels by the window's width and the items tab made anew
// each time it comes into view.
#include "async_helpers.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/supplies/view/supplies_itens_tab.h"
#include "presentation/features/supplies/view/supplies_retiradas_tab.h"
#include "presentation/routing/app_router.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/access/permission_service.h"

#include <QJsonArray>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace gestao_suprimentos_screen_test {

// Gives the texts in tab order, so that a single comparison covers their number, order and
// wording.
QStringList labels(const QTabBar *tabs) {
    QStringList out;
    for (int at = 0; at < tabs->count(); ++at) {
        out.append(tabs->tabText(at));
    }
    return out;
}

class GestaoSuprimentosScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Requests without a script of their own get an empty array, so the tabs' loads can finish
        // without each path being scripted.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonArray{}); });
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // A master's login: every right, the supplies' among them.
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        signInTestUser(3, u"ana.lima"_s, u"master"_s);
    }

    void TearDown() override {
        // The stack goes first, and its pages with it, before the router is dropped from the
        // scope. The events are pumped afterwards so that what this leaves in the queue runs
        // before the next test starts.
        pages.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(20ms);
    }

    // Opens the supplies route in a stack of the given width and returns the screen, or null when
    // none was found, so callers assert on the result before using it. The width is set before the
    // window is shown, so the first layout already has it.
    GestaoSuprimentosScreen *openRoute(int width) {
        pages = std::make_unique<QStackedWidget>();
        pages->resize(width, 720);
        pages->show();
        // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
        // Attached before navigating, so that the page of the route lands in this stack.
        AppScope::root().get<AppRouter>().attach(pages.get());
        appRouterProvider(AppScope::root()).go(u"/supplies"_s);
        GestaoSuprimentosScreen *screen = nullptr;
        waitUntil([&] {
            QWidget *page = appRouterProvider(AppScope::root()).currentPage();
            screen = page ? page->findChild<GestaoSuprimentosScreen *>() : nullptr;
            // findChild looks only at descendants, so a page that is itself the screen is found by
            // the cast.
            if (!screen && page) {
                screen = qobject_cast<GestaoSuprimentosScreen *>(page);
            }
            return screen && screen->isVisible();
        });
        pumpEvents();
        return screen;
    }

    // Waits for the new width and then lets the pending events run, so that the labels have
    // followed before the caller reads them. It uses pages, so openRoute must have been called
    // first.
    void resizeTo(int width) {
        pages->resize(width, 720);
        ASSERT_TRUE(waitUntil([&] { return pages->width() == width; }));
        pumpEvents();
    }

    std::unique_ptr<QStackedWidget> pages;
};

TEST_F(GestaoSuprimentosScreenTest, InTheShellItHasNoTitleBarAndTheLabelsFollowTheWidthKeepingTheTab) {
    // The labels change at 600 px: 599 is the widest window with the short ones and 600 the
    // narrowest with the long ones. "Despesas" reads the same in both.
    GestaoSuprimentosScreen *screen = openRoute(599);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(isInsideAppShell(screen));
    EXPECT_FALSE(screen->titleBar()->isVisible());
    EXPECT_TRUE(screen->tabBar()->isVisible());
    EXPECT_EQ(labels(screen->tabBar()), (QStringList{u"Despesas"_s, u"Estoque"_s, u"Retiradas"_s}));

    // A tab other than the first is chosen, because a change of labels that fell back to the first
    // tab would otherwise go unnoticed.
    screen->setCurrentTab(GestaoSuprimentosScreen::retiradas);
    ASSERT_NO_FATAL_FAILURE(resizeTo(600));
    EXPECT_EQ(labels(screen->tabBar()), (QStringList{u"Despesas"_s, u"Itens em estoque"_s, u"Histórico de Retiradas"_s}));
    EXPECT_EQ(screen->currentTab(), GestaoSuprimentosScreen::retiradas);
    ASSERT_NO_FATAL_FAILURE(resizeTo(599));
    EXPECT_EQ(screen->tabBar()->tabText(GestaoSuprimentosScreen::itens), u"Estoque"_s);
    EXPECT_EQ(screen->currentTab(), GestaoSuprimentosScreen::retiradas);
}

TEST_F(GestaoSuprimentosScreenTest, AloneItHasItsTitleAndTheItemsTabLoadsEachTimeItIsShown) {
    auto screen = std::make_unique<GestaoSuprimentosScreen>();
    screen->resize(900, 700);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    pumpEvents();
    ASSERT_TRUE(screen->titleBar()->isVisible());
    EXPECT_EQ(screen->titleBar()->titleLabel()->text(), u"Gestão de Suprimentos e Despesas"_s);
    EXPECT_EQ(screen->currentTab(), GestaoSuprimentosScreen::despesas);
    // A null body means the tab has not been built: the items tab is made only once it is chosen.
    EXPECT_FALSE(screen->tabBody(GestaoSuprimentosScreen::itens));

    // The items tab and the history both read the movements, so this count is shared: 1 after the
    // items tab opens, 2 after the history and 3 when the items tab comes back.
    const auto loads = [&] { return service.count(u"GET"_s, u"/api/supplies/stock/movements"_s); };
    screen->setCurrentTab(GestaoSuprimentosScreen::itens);
    auto *itens = qobject_cast<SuppliesItensTab *>(screen->tabBody(GestaoSuprimentosScreen::itens));
    ASSERT_TRUE(itens);
    ASSERT_TRUE(waitUntil([&] { return loads() == 1 && !itens->isLoading(); }));

    screen->setCurrentTab(GestaoSuprimentosScreen::retiradas);
    // Leaving the items tab gives up its body, so itens must not be used from here on; coming back
    // builds another one.
    EXPECT_FALSE(screen->tabBody(GestaoSuprimentosScreen::itens));
    auto *retiradas = qobject_cast<SuppliesRetiradasTab *>(screen->tabBody(GestaoSuprimentosScreen::retiradas));
    ASSERT_TRUE(retiradas);
    // The history reads the movements too, when it first comes into view.
    ASSERT_TRUE(waitUntil([&] { return loads() == 2 && !retiradas->loading(); }));
    screen->setCurrentTab(GestaoSuprimentosScreen::itens);
    ASSERT_TRUE(waitUntil([&] { return loads() == 3; })) << "back in view, the items tab loads again";
    screen->setCurrentTab(GestaoSuprimentosScreen::retiradas);
    EXPECT_EQ(screen->tabBody(GestaoSuprimentosScreen::retiradas), retiradas) << "the history keeps its body";
    // The third load was awaited only as a request, so its answer gets a chance to arrive while
    // the screen still exists.
    pumpEvents();
}

}  // namespace gestao_suprimentos_screen_test
