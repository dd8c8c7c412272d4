/*
 * Exercises Router with plain labels as pages, so a test can read from the text which page is up.
 * Ordinary pages go straight onto the attached stack, shell pages go into a TestShell that sits on
 * that stack, and pushed full pages are wrapped in a FullPageRoute. Pushing a full page starts a
 * task at once; the tests close the page first and then run the task to collect its result, which
 * is empty unless the page was popped with a value.
 */
#include "async_helpers.h"

#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// As the application's shell, the host is its own widget: the router's stack owns it.
class TestShell : public QStackedWidget, public ShellHost {
public:
    QWidget *shellWidget() override { return this; }
    // A page already held is only raised, not added twice. The recorded route names let a test see
    // which pages really reached the shell.
    void showShellPage(QWidget *page, const RouteMatch &match) override {
        if (indexOf(page) < 0) {
            addWidget(page);
        }
        setCurrentWidget(page);
        shown.append(match.name);
    }
    QStringList shown;
};

QWidget *label(const QString &text) { return new QLabel(text); }

// Gives an empty string when the current page is not a label, for example the shell or no page at
// all.
QString pageText(const Router &router) {
    auto *l = qobject_cast<QLabel *>(router.currentPage());
    return l ? l->text() : QString();
}

}  // namespace

TEST(RouterTest, PatternsCaptureParametersAndQueries) {
    // A ":id" part stands for exactly one path segment: "42" is captured, while a missing segment
    // or an extra one, as in "/caixa/x", is no match.
    EXPECT_EQ(Router::matchPattern("/coletas/detalhe/:id", "/coletas/detalhe/42")->value("id"), QStringLiteral("42"));
    EXPECT_FALSE(Router::matchPattern("/coletas/detalhe/:id", "/coletas/detalhe").has_value());
    EXPECT_FALSE(Router::matchPattern("/caixa", "/caixa/x").has_value());
    Router router;
    router.addRoute({"/caixa", "caixa", [](const RouteMatch &m) { return label(m.queryValue("authCode")); }});
    // The query plays no part in finding the route, and its values come back decoded: "AB%20C"
    // reads as "AB C".
    const auto m = router.match("/caixa?authCode=AB%20C&tab=2");
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->name, QStringLiteral("caixa"));
    EXPECT_EQ(m->queryValue("authCode"), QStringLiteral("AB C"));
}

TEST(RouterTest, RedirectsRunOnNavigationAndOnRefreshAndStopAtTheLimit) {
    // Declared before the router, so the router is destroyed first and never outlives the stack it
    // is attached to.
    QStackedWidget stack;
    Router router;
    router.attach(&stack);
    bool loggedIn = false;
    router.addRoute({"/", "splash", [](const RouteMatch &) { return label("splash"); }});
    router.addRoute({"/login", "login", [](const RouteMatch &) { return label("login"); }});
    // The final true makes this a shell page: the stack then shows the shell, and the label goes
    // inside it.
    router.addRoute({"/sales", "sales", [](const RouteMatch &) { return label("sales"); }, {}, true});
    // Has no page of its own, only a redirect that carries the query along: "/orders?x=1" becomes
    // "/sales?x=1". The query stays encoded because the result is parsed as a location again.
    router.addRoute({"/orders", "orders", {}, [](const RouteMatch &m) -> std::optional<QString> {
                         const QString q = m.query.toString(QUrl::FullyEncoded);
                         return q.isEmpty() ? QStringLiteral("/sales") : QStringLiteral("/sales?") + q;
                     }});
    // These two send every visit to each other, so only the router's own limit can end the chain.
    router.addRoute({"/loop", "loop", {}, [](const RouteMatch &) -> std::optional<QString> { return QStringLiteral("/loop2"); }});
    router.addRoute({"/loop2", "loop2", {}, [](const RouteMatch &) -> std::optional<QString> { return QStringLiteral("/loop"); }});
    // Captures loggedIn by reference, so changing the variable alters the next decision. It has to
    // return nothing for "/login" while logged out, or it would redirect to itself.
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
    // Runs the redirects again on the current location, "/login", which now leads to "/sales"
    // without another go().
    router.refresh();
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/sales"));
    EXPECT_EQ(stack.currentWidget(), shell->shellWidget());
    // A single entry shows that the first go("/sales"), turned away to the login, never reached
    // the shell.
    EXPECT_EQ(shell->shown, QStringList{"sales"});

    router.go("/orders?x=1");
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/sales?x=1"));

    router.push("/nowhere");
    EXPECT_EQ(pageText(router), QStringLiteral("splash")) << "unknown locations show the error page";
    EXPECT_TRUE(router.canPop());
    router.pop();
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/sales?x=1"));

    // A refused navigation has to leave the old location in place rather than stop at some step of
    // the loop.
    const QString before = router.currentLocation();
    router.go("/loop");
    EXPECT_EQ(router.currentLocation(), before) << "a redirect loop is refused";
}

TEST(RouterTest, FullPagesGoOnTheOnePageStackOverTheCurrentLocation) {
    QStackedWidget stack;
    Router router;
    router.attach(&stack);
    router.addRoute({"/", "splash", [](const RouteMatch &) { return label("splash"); }});
    router.addRoute({"/sales", "sales", [](const RouteMatch &) { return label("sales"); }, {}, true});
    auto *shell = new TestShell;
    router.setShellFactory([shell]() { return shell; });
    router.go("/sales");
    ASSERT_FALSE(router.canPop());

    // Popped by the page itself, with a value; the shell comes back.
    QPointer<QLabel> editor = qobject_cast<QLabel *>(label("editor"));
    auto pushed = router.pushPage(editor);
    // A full page lies over the location without changing it, yet it counts as something to pop.
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/sales"));
    EXPECT_TRUE(router.canPop());
    ASSERT_TRUE(FullPageRoute::enclosing(editor));
    EXPECT_EQ(stack.currentWidget(), FullPageRoute::enclosing(editor));
    EXPECT_EQ(Router::of(editor), &router);
    QDialog over(&stack);
    EXPECT_EQ(Router::of(&over), &router) << "a dialog over the window finds the window's router";
    EXPECT_TRUE(FullPageRoute::pop(editor, QVariant(7)));
    // The task already has its result here, because the page was popped on the line before; 7 is
    // the value given to pop().
    EXPECT_EQ(runTask(std::move(pushed)), std::optional<QVariant>(QVariant(7)));
    EXPECT_EQ(stack.currentWidget(), shell->shellWidget());
    EXPECT_FALSE(router.canPop());
    // The page is deleted later by the event loop, not inside pop(), hence the wait.
    EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }));

    // Popped by the router, and one full page over another.
    auto first = router.pushPage(label("first"));
    auto second = router.pushPage(label("second"));
    // Takes away just the topmost page. The second task ends without a value, while the first page
    // is still open underneath.
    router.pop();
    EXPECT_EQ(runTask(std::move(second)), std::nullopt);
    ASSERT_TRUE(qobject_cast<FullPageRoute *>(stack.currentWidget()));
    EXPECT_EQ(qobject_cast<QLabel *>(qobject_cast<FullPageRoute *>(stack.currentWidget())->page())->text(),
              QStringLiteral("first"));
    router.pop();
    EXPECT_EQ(runTask(std::move(first)), std::nullopt);

    // A new location takes the pages away.
    auto replaced = router.pushPage(label("replaced"));
    // Going to a new location ends the tasks of the pages it removes, so code awaiting such a page
    // is not left hanging.
    router.go("/");
    EXPECT_EQ(runTask(std::move(replaced)), std::nullopt);
    EXPECT_EQ(pageText(router), QStringLiteral("splash"));
}

TEST(RouterTest, APageForAWindowWithoutRouterIsDropped) {
    QWidget window;
    QPointer<QWidget> page = label("orphan");
    EXPECT_EQ(Router::of(&window), nullptr);
    // With no router to take the page, the call itself deletes it and answers with no value, so
    // the caller has nothing to clean up.
    EXPECT_EQ(runTask(Router::pushPageFrom(&window, page)), std::nullopt);
    EXPECT_TRUE(page.isNull());
}

TEST(RouterTest, APageAskedForFromADialogOpensAboveThatDialogAndTheDialogCarriesOn) {
    QStackedWidget stack;
    stack.resize(900, 640);
    Router router;
    router.attach(&stack);
    router.addRoute({"/", "home", [](const RouteMatch &) { return label("home"); }});
    router.go("/");
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    QDialog dialog(&stack);
    auto *field = new QLineEdit(&dialog);
    // open() returns at once, where exec() would block the test in its own event loop.
    dialog.open();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &dialog; }));

    struct Case {
        const char *how;
        std::function<void(QWidget *page)> close;
        std::optional<QVariant> expected;
    };
    // The Escape case sends the key to the native window, so it takes the same path through the
    // focus widget as real typing.
    const Case cases[] = {
        {"popped with a value", [](QWidget *page) { FullPageRoute::pop(page, QVariant(5)); }, QVariant(5)},
        {"Escape typed in it",
         [](QWidget *page) { QTest::keyClick(page->window()->windowHandle(), Qt::Key_Escape); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        QPointer<QLineEdit> page = new QLineEdit;
        // Asked for from a field inside the dialog, so the router has to find the enclosing dialog
        // by itself.
        auto pushed = Router::pushPageOver(field, page);
        ASSERT_TRUE(page);
        QWidget *window = page->window();
        EXPECT_NE(window, &dialog);
        EXPECT_NE(window, &stack);
        // Being a child of the dialog keeps the page above it. On the stack it would lie beneath
        // the dialog, which blocks that window.
        EXPECT_EQ(window->parentWidget(), &dialog) << "above the dialog that asked";
        EXPECT_EQ(window->windowModality(), Qt::WindowModal);
        EXPECT_EQ(window->size(), stack.size()) << "a full page over the window";
        stack.resize(940, 660);
        EXPECT_EQ(window->size(), stack.size()) << "and it follows the window";
        EXPECT_FALSE(router.canPop()) << "nothing pushed beneath the dialog";
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }));
        EXPECT_EQ(QApplication::focusWidget(), page.data());
        c.close(page);
        EXPECT_EQ(runTask(std::move(pushed)), c.expected);
        // Escape must close the page alone: a QDialog that received the same key would be rejected
        // and hidden.
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &dialog; }));
        EXPECT_TRUE(dialog.isVisible());
    }

    // From the window itself it is a page on the stack, as before.
    auto onStack = Router::pushPageOver(&stack, label("page"));
    // No dialog is involved this time, so the page lands on the router's stack and can be popped
    // there.
    EXPECT_TRUE(router.canPop());
    router.pop();
    EXPECT_EQ(runTask(std::move(onStack)), std::nullopt);
}
