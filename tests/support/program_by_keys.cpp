/*
 * Runs the whole program inside the test process and logs in through its real window. Login
 * bootstraps the program, waits until the user field has the focus and the first ping has arrived,
 * lets the traffic die down, and then types both fields with timed keys. Teardown watches the same
 * two request counts before it deletes the window.
 */
#include "program_by_keys.h"

#include "async_helpers.h"
#include "seeded_yard.h"
#include "widget_helpers.h"

#include "presentation/widgets/desktop_drawer_menu_button.h"

#include <QLineEdit>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace qv::test {

void ProgramByKeysFixture::TearDown() {
    waitUntilQuiet([this] { return service.requests().size() + internet.requests().size(); });
    delete mainDesktopWindow();
    pumpEvents(10ms);
}

::testing::AssertionResult ProgramByKeysFixture::startAndLogIn(const QString &login) {
    quint16 port = 0;
    {
        // Listening on port 0 lets the system pick a free port. The inner block ends the probe,
        // which gives the number back before the guard receives it.
        QTcpServer probe;
        probe.listen(address, 0);
        port = probe.serverPort();
    }
    guard = std::make_unique<SingleInstanceGuard>(address, port);
    if (runTask(bootstrapPoint(guard.get()), 30000ms) != BootstrapOutcome::started || !mainDesktopWindow()) {
        return ::testing::AssertionFailure() << "the program did not start";
    }
    QWidget *window = mainDesktopWindow();
    const bool ready = waitUntil(
        [&] {
            // Looked up anew on each poll, because the field may not exist yet when the window
            // does.
            auto *user = window->findChild<QLineEdit *>(u"loginUserField"_s);
            return user && user->isVisible() && user->hasFocus() && service.count(u"GET"_s, u"/api/ping"_s) > 0;
        },
        30000ms);
    if (!ready) {
        return ::testing::AssertionFailure() << "the login screen never took the keys";
    }
    // Keys typed while the login screen still loads would be lost.
    waitUntilQuiet([this] { return service.requests().size() + internet.requests().size(); });
    // At a person's pace: the screen takes a burst of keys for a reader's.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        return ::testing::AssertionFailure() << "the window never took the keyboard";
    }
    keys.type(login, 120ms);
    keys.press(Qt::Key_Return, 120ms);
    keys.type(SeededYard::kPassword, 120ms);
    keys.press(Qt::Key_Return, 120ms);
    // The drawer's menu button showing is the sign that the login has been accepted.
    if (!waitUntil([] { return shown<DesktopDrawerMenuButton>() != nullptr; }, 20000ms)) {
        return ::testing::AssertionFailure() << "the window never left the login";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace qv::test
