#pragma once

// The program's router in a window of the test, over the seeded yard's staff
// and units (seeded_yard_staff.h): a person of the staff logs in through the
// login screen by keys and moves around by clicks, all given to the window.

#include "async_helpers.h"
#include "drawer_steps.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard_staff.h"
#include "service_test_fixture.h"
#include "timed_keys.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/auth/view/login_screen.h"
#include "presentation/routing/app_router.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <source_location>

namespace qv::test {

class SignedInWindowTest : public ConnectivityTestFixture {
protected:
    SignedInWindowTest() : ConnectivityTestFixture(QStringLiteral("machine-staff")) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConnectivityTestFixture::SetUp());
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        SeededYardStaff::seed(service);
    }

    void TearDown() override {
        window.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(std::chrono::milliseconds(20));
        ConnectivityTestFixture::TearDown();
    }

    Router &router() { return appRouterProvider(AppScope::root()); }

    // The window at the size of a yard's screen, on the login screen.
    void openOnTheLogin() {
        window = std::make_unique<QStackedWidget>();
        window->resize(1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        AuthState visitor;
        visitor.status = AuthStatus::unauthenticated;
        AppScope::root().get<AuthController>().setState(visitor);
        AppScope::root().get<AppRouter>().attach(window.get());
        router().go(QStringLiteral("/login"));
    }

    // The login typed into the login screen with the staff's password, Enter after
    // each field; true once the session is open and the window has left the
    // login.
    bool logInByKeys(const QString &login) {
        openOnTheLogin();
        QPointer<LoginScreenMobile> screen;
        QPointer<QLineEdit> user;
        const bool ready = waitUntil(
            [&] {
                screen = qobject_cast<LoginScreenMobile *>(router().currentPage());
                user = screen ? screen->findChild<QLineEdit *>(QStringLiteral("loginUserField")) : nullptr;
                return screen && user && user->isVisible() && user->hasFocus() && screen->onlineLoginAllowed();
            },
            std::chrono::seconds(15));
        if (!ready) {
            ADD_FAILURE() << "the login screen never took the keys";
            return false;
        }
        // Keys typed while the login screen still loads would be lost.
        settle();
        // At a person's pace: the screen takes a burst of keys for a reader's.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            ADD_FAILURE() << "the window never took the keyboard";
            return false;
        }
        TimedKeys keys;
        keys.type(login, std::chrono::milliseconds(120));
        keys.press(Qt::Key_Return, std::chrono::milliseconds(120));
        keys.type(QStringLiteral("segredo"), std::chrono::milliseconds(120));
        keys.press(Qt::Key_Return, std::chrono::milliseconds(120));
        const bool in = waitUntil(
            [&] {
                return AppScope::root().get<AuthController>().state().isAuthenticated() &&
                       !qobject_cast<LoginScreenMobile *>(router().currentPage());
            },
            std::chrono::seconds(15));
        if (!in) {
            QStringList sent;
            for (const RecordedRequest &r : service.requestsTo(QStringLiteral("/acesso_remoto_login"))) {
                sent.append(QString::fromUtf8(r.body));
            }
            ADD_FAILURE() << "no session for " << login.toStdString() << "; logins sent: "
                          << sent.join(u' ').toStdString();
        }
        return in;
    }

    // Waits until the window has sent nothing new for a while and every
    // answer has had its turn of the event loop.
    void settle(std::source_location where = std::source_location::current()) {
        waitUntilQuiet([this] { return service.requests().size() + internet.requests().size(); },
                       std::chrono::milliseconds(10000), where);
    }

    // The visible widget of the type in the window (of that object name when given).
    template <typename T>
    T *shown(const QString &objectName = {}) const {
        return shownIn<T>(window.get(), objectName);
    }

    // The drawer opened by the menu button of the page and one of its
    // entries clicked, as a person does.
    ::testing::AssertionResult chooseDrawerEntry(const QString &title) {
        return chooseInDrawer(window.get(), title);
    }

    std::unique_ptr<QStackedWidget> window;
};

}  // namespace qv::test
