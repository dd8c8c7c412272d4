/*
 * Drives a router over a stack of plain labels, so that the text of the current page tells which
 * route was built. The first test covers matching alone; the second is one continuous walk in
 * which each step starts from the location the previous one left, so its steps cannot be
 * reordered. A flag for the session, read by the global redirect, steers the walk.
 */
#include "async_helpers.h"

#include "presentation/routing/router.h"

#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// As the application's shell, the host is its own widget: the router's stack owns it.
class TestShell : public QStackedWidget, public ShellHost {
public:
    QWidget *shellWidget() override { return this; }
    void showShellPage(QWidget *page, const RouteMatch &match) override {
        // A page shown again is already in the stack; it must be added before it can be made
        // current.
        if (indexOf(page) < 0) {
            addWidget(page);
        }
        setCurrentWidget(page);
        // One name per call, so a page shown twice would appear twice in the list.
        shown.append(match.name);
    }
    QStringList shown;
};

QWidget *label(const QString &text) { return new QLabel(text); }

QString pageText(const Router &router) {
    // Empty both when there is no page and when the page is not a label.
    auto *l = qobject_cast<QLabel *>(router.currentPage());
    return l ? l->text() : QString();
}

}  // namespace

TEST(RouterTest, PatternsCaptureParametersAndQueries) {
    EXPECT_EQ(Router::matchPattern("/coletas/detalhe/:id", "/coletas/detalhe/42")->value("id"), QStringLiteral("42"));
    EXPECT_FALSE(Router::matchPattern("/coletas/detalhe/:id", "/coletas/detalhe").has_value());
    EXPECT_FALSE(Router::matchPattern("/caixa", "/caixa/x").has_value());
    Router router;
    router.addRoute({"/caixa", "caixa", [](const RouteMatch &m) { return label(m.queryValue("authCode")); }});
    // The query is matched apart from the path and its values come back decoded: "AB%20C" reads as
    // "AB C".
    const auto m = router.match("/caixa?authCode=AB%20C&tab=2");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->name, QStringLiteral("caixa"));
    EXPECT_EQ(m->queryValue("authCode"), QStringLiteral("AB C"));
}

TEST(RouterTest, RedirectsRunOnNavigationAndOnRefreshAndStopAtTheLimit) {
    QStackedWidget stack;
    Router router;
    router.attach(&stack);
    bool loggedIn = false;
    router.addRoute({"/", "splash", [](const RouteMatch &) { return label("splash"); }});
    router.addRoute({"/login", "login", [](const RouteMatch &) { return label("login"); }});
    // The closing true sends this page through the shell, which is why the shell later records
    // "sales" but not "login".
    router.addRoute({"/sales", "sales", [](const RouteMatch &) { return label("sales"); }, {}, true});
    // No page builder, only a redirect that carries the query along, still encoded so that it can
    // stand in a location again.
    router.addRoute({"/orders", "orders", {}, [](const RouteMatch &m) -> std::optional<QString> {
                         const QString q = m.query.toString(QUrl::FullyEncoded);
                         return q.isEmpty() ? QStringLiteral("/sales") : QStringLiteral("/sales?") + q;
                     }});
    router.addRoute({"/loop", "loop", {}, [](const RouteMatch &) -> std::optional<QString> { return QStringLiteral("/loop2"); }});
    router.addRoute({"/loop2", "loop2", {}, [](const RouteMatch &) -> std::optional<QString> { return QStringLiteral("/loop"); }});
    // The flag is captured by reference, so changing it later changes the answer. "/login" is
    // exempt from the first rule, or a visitor would be redirected to it without end.
    router.setRedirect([&](const RouteMatch &m) -> std::optional<QString> {
        if (!loggedIn && m.path != "/" && m.path != "/login") {
            return QStringLiteral("/login");
        }
        if (loggedIn && m.path == "/login") {
            return QStringLiteral("/sales");
        }
        return std::nullopt;
    });
    auto *shell = new TestShell;
    router.setShellFactory([shell]() { return shell; });
    router.setErrorPage([](const RouteMatch &) { return label("splash"); });

    router.go("/sales");
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/login"));
    EXPECT_EQ(pageText(router), QStringLiteral("login"));

    loggedIn = true;
    // Refresh runs the redirects again on "/login", where the visitor was left; now logged in, the
    // second rule leads to "/sales".
    router.refresh();
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/sales"));
    EXPECT_EQ(stack.currentWidget(), shell->shellWidget());
    EXPECT_EQ(shell->shown, QStringList{"sales"});

    router.go("/orders?x=1");
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/sales?x=1"));

    // Push keeps the page below, so pop can return to "/sales?x=1".
    router.push("/nowhere");
    EXPECT_EQ(pageText(router), QStringLiteral("splash")) << "unknown locations show the error page";
    EXPECT_TRUE(router.canPop());
    router.pop();
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/sales?x=1"));

    const QString before = router.currentLocation();
    // "/loop" and "/loop2" point at each other; the router gives up and keeps the location it had.
    router.go("/loop");
    EXPECT_EQ(router.currentLocation(), before) << "a redirect loop is refused";
}
