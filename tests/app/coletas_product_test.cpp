// The whole program started as the field-collection product (the product
// override) offscreen, against the fake service: the start leads to the
// drivers' login, a driver's login typed through the window lands on the home
// with its notice.
#include "async_helpers.h"
#include "fake_process_table.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "app/point_bootstrap.h"
#include "core/app_product.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/coletas/view/coletas_home_screen.h"
#include "presentation/features/coletas/view/coletas_login_screen.h"
#include "presentation/routing/app_router.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

quint16 freePortOn(const QHostAddress &address) {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(address, 0));
    return probe.serverPort();
}

class ColetasProductTest : public ConnectivityTestFixture {
protected:
    void SetUp() override {
        AppProductConfig::setOverride(AppProduct::coletas);
        ASSERT_NO_FATAL_FAILURE(ConnectivityTestFixture::SetUp());
        AppProductConfig::setOverride(AppProduct::coletas);
        putInScope<ProcessTable, FakeProcessTable>();
    }
    void TearDown() override { delete mainDesktopWindow(); }

    QHostAddress address = ownLoopbackAddress();
    quint16 port = freePortOn(address);
};

TEST_F(ColetasProductTest, StartLoginAsADriverAndLandOnTheHomeNotice) {
    service.on(u"POST"_s, u"/acesso_remoto_login"_s,
               FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s},
                                           {u"id"_s, 51},
                                           {u"usuario"_s, u"joao"_s},
                                           {u"nome"_s, u"João"_s},
                                           {u"privilegio"_s, u"motorista"_s},
                                           {u"token"_s, u"sessao"_s},
                                           {u"permissoes"_s, QJsonArray{}}}));
    service.on(u"GET"_s, u"/api/coletas/operacoes"_s, FakeReply::json(QJsonObject{{u"items"_s, QJsonArray{}}}));
    ASSERT_TRUE(AppProductConfig::isColetas());

    SingleInstanceGuard guard(address, port);
    ASSERT_EQ(runTask(bootstrapPoint(&guard)), BootstrapOutcome::started);
    DesktopWindow *window = mainDesktopWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Quarvex Coletas"_s);

    Router &router = appRouterProvider(AppScope::root());
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == u"/coletas/login"_s; }, 20s))
        << router.currentLocation().toStdString();
    auto *login = qobject_cast<ColetasLoginScreen *>(window->pages()->currentWidget());
    ASSERT_NE(login, nullptr);
    auto *user = login->findChild<QLineEdit *>(u"coletasLoginUser"_s);
    auto *password = login->findChild<QLineEdit *>(u"coletasLoginPassword"_s);
    window->activateWindow();
    user->setFocus();
    typeThroughWindow(window, u"joao"_s);
    pressKeyThroughWindow(window, Qt::Key_Return);
    ASSERT_TRUE(password->hasFocus());
    typeThroughWindow(window, u"s3nha"_s);
    pressKeyThroughWindow(window, Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == u"/coletas"_s; }, 20s))
        << router.currentLocation().toStdString();
    auto *home = qobject_cast<ColetasHomeScreen *>(window->pages()->currentWidget());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(waitUntil([&] { return visibleText(home).contains(u"Em desenvolvimento"_s); }));
    EXPECT_EQ(service.lastRequest(u"POST"_s, u"/acesso_remoto_login"_s).json().toObject().value(u"client_app"_s),
              u"coletas"_s);
    EXPECT_TRUE(waitUntil([&] { return service.count(u"GET"_s, u"/api/coletas/operacoes"_s) == 1; }));
}

}  // namespace
