// The orders list on a real X server with a window manager: the row menu "⋮"
// opened and cancelled leaves no window of its own mapped, and a click on a
// row then opens the order's details. The windows are asked of the X server,
// not only of Qt. The test program runs itself again on a private Xvfb (the
// list's part below); skipped where Xvfb, openbox or xdotool is missing.
#include "async_helpers.h"
#include "private_x_server.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "time_scale.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/orders/widgets/order_row_actions.h"
#include "presentation/features/orders/widgets/orders_list_model.h"
#include "utils/access/permission_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const char *const kUnderXvfb = "QV_ROW_MENU_UNDER_XVFB";
const char *const kScreenshot = "QV_ROW_MENU_SCREENSHOT";  // where the list's part saves the screen, when set

class OrderRowMenuOnXTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kUnderXvfb)) {
            GTEST_SKIP() << "runs only inside the program started by OrderRowMenuUnderXvfb";
        }
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        AppScope::root().beginSession();
        permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
        UserAccount account;
        account.usuarioLogin = u"admin"_s;
        account.privilegio = u"master"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
    }

    static QList<QWidget *> visibleWindows() {
        QList<QWidget *> out;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                out.append(top);
            }
        }
        return out;
    }
};

QStringList mappedWindowIds() {
    QProcess tool;
    tool.start(QStandardPaths::findExecutable(u"xdotool"_s),
               {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(QCoreApplication::applicationPid())});
    tool.waitForFinished(10000);
    const QString out = QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    return out.isEmpty() ? QStringList{} : out.split(u'\n');
}

}  // namespace

TEST(OrderRowMenuUnderXvfb, CancellingTheRowMenuLeavesOnlyTheWindowAndARowClickOpensTheDetails) {
    if (qEnvironmentVariableIsSet(kUnderXvfb)) {
        GTEST_SKIP() << "already on the private X server";
    }
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
    if (xvfb.isEmpty() || openbox.isEmpty() || QStandardPaths::findExecutable(u"xdotool"_s).isEmpty()) {
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    }
    PrivateXServer x;
    ASSERT_TRUE(x.start(xvfb, u"1366x768x24"_s)) << "no free X display";
    ASSERT_TRUE(x.startWindowManager(openbox, {u"--sm-disable"_s})) << "openbox did not start";

    QProcessEnvironment env = x.environment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(QString::fromLatin1(kUnderXvfb), u"1"_s);
    // The run of this program may be one shard of several; the child runs its one case whole.
    env.remove(u"GTEST_TOTAL_SHARDS"_s);
    env.remove(u"GTEST_SHARD_INDEX"_s);
    QProcess list;
    list.setProcessEnvironment(env);
    list.setProcessChannelMode(QProcess::MergedChannels);
    list.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=OrderRowMenuOnXTest.*"_s});
    ASSERT_TRUE(list.waitForStarted(5000));
    const bool ended = list.waitForFinished(scaledMs(120000));
    const QString output = QString::fromUtf8(list.readAll());
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(list.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
}

TEST_F(OrderRowMenuOnXTest, TheRowMenuLeavesNothingBehind) {
    // Rows that carry their paid word: the menu has its answer at once, the
    // case that used to leave a "Carregando..." window on screen.
    service.on(u"GET"_s, u"/api/orders"_s, [](const RecordedRequest &) {
        QJsonArray rows;
        for (int n = 3; n >= 1; --n) {
            rows.append(QJsonObject{{"orderNumber", QString::number(5290 + n)},
                                    {"clientName", u"Cliente %1"_s.arg(n)},
                                    {"type", n % 2 ? "compra" : "venda"},
                                    {"total", n * 10.0},
                                    {"alreadyPaid", n == 3},
                                    {"timestamp", QDateTime::currentDateTime().toString(Qt::ISODate)}});
        }
        return FakeReply::json(QJsonObject{{"data", rows}, {"meta", QJsonObject{{"has_more", false}}}, {"total", 3}});
    });
    service.on(u"POST"_s, u"/api/orders/finance-batch"_s, FakeReply::json(QJsonObject{}));

    OrdersScreenArgs args;
    args.actions = ordersScreenRowAndExportActions(AppScope::root());
    auto *screen = new OrdersScreen(AppScope::root(), std::move(args));
    RoutedWindow window(screen);
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *rows = screen->findChild<QListView *>(u"ordersList"_s);
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rows->model()->rowCount() == 3 && rows->isVisible(); }, 20000ms));
    ASSERT_TRUE(waitUntil([&] { return mappedWindowIds().size() == 1; }, 10000ms)) << mappedWindowIds().join(u' ').toStdString();
    if (const QString shot = qEnvironmentVariable(kScreenshot); !shot.isEmpty()) {
        pumpEvents(300ms);
        window.screen()->grabWindow(0).save(shot);
    }

    const QRect second = rows->visualRect(rows->model()->index(1, 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, OrdersRowDelegate::menuRect(second).center());
    QuarvDialogRoute *menu = waitForRoute(u"Ações do pedido"_s);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(routeShows(menu, u"Pedido 5292"_s));
    clickThroughWindow(findButton(menu, u"Cancelar"_s));

    // Only the main window, for Qt and for the X server, also after the
    // delay a slow answer would have shown its progress after.
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == QList<QWidget *>{&window}; }, 10000ms));
    ASSERT_TRUE(waitUntil([&] { return mappedWindowIds().size() == 1; }, 10000ms))
        << mappedWindowIds().join(u' ').toStdString();
    pumpEvents(500ms);
    EXPECT_EQ(visibleWindows(), QList<QWidget *>{&window});
    EXPECT_EQ(mappedWindowIds().size(), 1) << mappedWindowIds().join(u' ').toStdString();

    // The list takes clicks again: a row opens its details.
    const QRect first = rows->visualRect(rows->model()->index(0, 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, first.center() - QPoint(first.width() / 4, 0));
    EXPECT_TRUE(waitUntil(
        [&] {
            auto *details = window.findChild<OrdersDetailsScreen *>();
            return details && details->isVisible();
        },
        10000ms));
    EXPECT_EQ(mappedWindowIds().size(), 1) << mappedWindowIds().join(u' ').toStdString();
}
