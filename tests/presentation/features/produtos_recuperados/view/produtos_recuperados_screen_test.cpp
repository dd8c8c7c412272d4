// The store screen on its route: the tabs a user's rights give, and the text
// shown to a user without any of the store's rights.
#include "async_helpers.h"
#include "service_test_fixture.h"
#include "signed_in_user.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_historico_tab.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"
#include "presentation/routing/app_router.h"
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

namespace produtos_recuperados_screen_test {

// These tests read the tab titles that the store screen builds from a user's rights. One test sets
// the rights, opens the route through the program's router and compares the titles, then tears
// everything down by hand before its next set of rights. The other builds the screen directly,
// without the router. The rights have to be set before the screen is made, and a null tab bar
// simply gives an empty list of titles.
QStringList labels(const QTabBar *tabs) {
    QStringList out;
    for (int at = 0; tabs && at < tabs->count(); ++at) {
        out.append(tabs->tabText(at));
    }
    return out;
}

class ProdutosRecuperadosScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Whatever the tabs ask for is answered with an empty array, so their loads end normally
        // and no test here has to register a path.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonArray{}); });
        saveTestSession(u"tok-1"_s, u"1005"_s);
        signInTestUser(3, u"ana.lima"_s, u"user"_s);
    }

    // Also called from inside RightsGiveTheTabs between its cases, so it has to bear being run
    // twice in a row: resetting empty pages does nothing. The pages go first, before the router
    // that was attached to them is dropped.
    void TearDown() override {
        pages.reset();
        AppScope::root().invalidate<AppRouter>();
        AppScope::root().get<PermissionService>().clear();
        pumpEvents(20ms);
    }

    ProdutosRecuperadosScreen *openRoute() {
        pages = std::make_unique<QStackedWidget>();
        pages->resize(1200, 760);
        pages->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
        AppScope::root().get<AppRouter>().attach(pages.get());
        appRouterProvider(AppScope::root()).go(u"/produtos-recuperados"_s);
        ProdutosRecuperadosScreen *screen = nullptr;
        waitUntil([&] {
            QWidget *page = appRouterProvider(AppScope::root()).currentPage();
            screen = page ? page->findChild<ProdutosRecuperadosScreen *>() : nullptr;
            // findChild looks at the children only, not at the object itself. The cast covers the
            // case in which the page is the screen and not a wrapper around it.
            if (!screen && page) {
                screen = qobject_cast<ProdutosRecuperadosScreen *>(page);
            }
            return screen && screen->isVisible();
        });
        pumpEvents();
        return screen;
    }

    std::unique_ptr<QStackedWidget> pages;
};

TEST_F(ProdutosRecuperadosScreenTest, RightsGiveTheTabs) {
    struct Case {
        QStringList codes;
        // The titles in their expected order. The managing right alone gives all three tabs, while
        // the narrower rights give one tab each and keep that order.
        QStringList tabs;
    } cases[] = {
        {{u"recuperados.gerenciar"_s}, {u"Venda"_s, u"Movimentações"_s, u"Catálogo"_s}},
        {{u"recuperados.historico.visualizar"_s}, {u"Movimentações"_s}},
        {{u"recuperados.venda.acessar"_s, u"recuperados.catalogo.visualizar"_s}, {u"Venda"_s, u"Catálogo"_s}},
    };
    for (const Case &c : cases) {
        AppScope::root().get<PermissionService>().setFromLogin(false, c.codes, true, u"user"_s);
        ProdutosRecuperadosScreen *screen = openRoute();
        ASSERT_TRUE(screen) << c.codes.join(',').toStdString();
        EXPECT_EQ(labels(screen->tabBar()), c.tabs);
        if (c.tabs == QStringList{u"Movimentações"_s}) {
            ASSERT_TRUE(waitUntil([&] { return screen->findChild<ProdutosRecuperadosHistoricoTab *>() != nullptr; }));
        }
        TearDown();
    }
}

TEST_F(ProdutosRecuperadosScreenTest, WithoutAnyStoreRightOnlyTheProfileTextShows) {
    // The router keeps such a user off the route; the screen itself says why.
    AppScope::root().get<PermissionService>().setFromLogin(false, {u"nav.operacoes"_s}, true, u"user"_s);
    auto screen = std::make_unique<ProdutosRecuperadosScreen>();
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    // The bar is not just empty, it does not exist: code that uses tabBar() has to allow for null.
    EXPECT_FALSE(screen->tabBar());
    EXPECT_TRUE(screen->visibleTabs().isEmpty());
    EXPECT_TRUE(findLabel(screen.get(), ProdutosRecuperadosScreen::kSemPermissao));
}

}  // namespace produtos_recuperados_screen_test
