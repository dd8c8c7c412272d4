// Stops of the screen tour for who is paid: the purchase's preselected payee
// (a bank account) in its banner and cleared by its close button, and an
// order's PIX data as a dialog on the yard's 1366x768 screen and as a page of
// its own in a window 760 wide. The program's window as main() builds it, on
// an X server of its own with a window manager (tests/tools/run_with_display.sh),
// against the seeded yard; at each stop the screen checks of the tour and a
// picture under <build>/tour.

#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "screen_checks.h"
#include "seeded_yard.h"
#include "widget_helpers.h"

#include "app/point_bootstrap.h"
#include "core/async/spawn.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/features/orders/widgets/order_details_flow.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/routing/app_router.h"
#include "presentation/shell/drawer_entry_tile.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Walks the started program through seven stops by keyboard and mouse, against two local servers:
// `service` answers as the yard's API and `internet` answers the connectivity probes. Order
// matters: SetUp() sets the probe addresses and seedTheYard() the API address before
// startProgram() boots the program, and logInByKeys() needs the window that boot returns. Before
// each stop settle() waits for the API requests to go quiet; stop() then takes the picture and
// turns layout, contrast and stacking faults into test failures. TearDown() deletes the window and
// clears the API address.
QString payeeTourPictures() {
    const QByteArray set = qgetenv("QV_TOUR_PICTURES");
    // An unset and an empty variable both land here, since qgetenv() gives an empty array for
    // either. cleanPath() resolves the "..": a program in /build/bin writes to /build/tour.
    return set.isEmpty() ? QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tour"))
                         : QString::fromLocal8Bit(set);
}

quint16 payeeTourFreePort(const QHostAddress &address) {
    QTcpServer probe;
    // Port 0 asks the system to choose an unused port. The probe's socket closes when the function
    // returns, leaving the number for the guard to bind. If listening fails, the test is marked
    // failed and the port returned is 0.
    EXPECT_TRUE(probe.listen(address, 0));
    return probe.serverPort();
}

// Keys at a person's pace (120 ms apart, stamped by the window system as they
// go): the program tells a reader's burst from typing by those stamps.
void payeeTourTypeAtPersonsPace(QWidget *window, const QString &text) {
    // Every key click runs the event loop, and a key may close the window it goes to. The QPointer
    // turns null when the window is deleted, and the loop then stops typing.
    const QPointer<QWidget> target(window ? window->window() : nullptr);
    for (const QChar c : text) {
        if (!target || !target->windowHandle()) {
            return;
        }
        // toLatin1() gives 0 for a character outside Latin-1, so this helper suits only text
        // within that range. "Sucataria" has nine letters and takes a little over a second.
        QTest::keyClick(target->windowHandle(), c.toLatin1(), Qt::NoModifier, 120);
    }
}

// A visible widget of the type anywhere in the program.
template <typename T>
T *payeeTourShown(const QString &objectName = {}) {
    // allWidgets() has no set order, so with several matches whichever comes first is returned.
    // With an empty name any visible widget of the type matches; a search for plain QWidget
    // therefore needs a name. Null means nothing is shown yet, which lets callers poll with it.
    for (QWidget *w : QApplication::allWidgets()) {
        auto *t = qobject_cast<T *>(w);
        if (t && t->isVisible() && (objectName.isEmpty() || t->objectName() == objectName)) {
            return t;
        }
    }
    return nullptr;
}

// Faults of screens these stops pass through that another change mends: the
// order details' money lines in green read 3.9:1 on the page's colour.
bool knownFault(const ScreenFault &fault) {
    // Both the kind and the name have to match, so a layout fault on the same three labels still
    // fails the test.
    return fault.kind == QStringLiteral("contrast") &&
           (fault.objectName == QStringLiteral("orderDetailsProfit") ||
            fault.objectName == QStringLiteral("orderDetailsTotal") ||
            fault.objectName == QStringLiteral("orderDetailsGrandTotal"));
}

// Holds what has to outlive the program's window: the two servers, the address and the instance
// guard. Members are destroyed after TearDown(), which deletes the window, so the window goes
// first.
class PayeeScreenTour : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "the tour runs on an X server with a window manager: "
                            "tests/tools/run_with_display.sh qv_tests_tour (its ctest entry does so)";
        }
        // mkpath() creates missing parents and succeeds when the folder exists. QPixmap::save()
        // creates no folders, so without this no picture would be written.
        QDir().mkpath(payeeTourPictures());
        internet.on("GET", QStringLiteral("/generate_204"), FakeReply::empty(204));
        internet.on("GET", QStringLiteral("/"), FakeReply::text("ok", 200, "text/html"));
        internet.start();
        // These are set before startProgram() boots the program, and the addresses are read once
        // the server has started.
        qputenv("QV_INTERNET_PROBE_URL", (internet.baseUrl() + QStringLiteral("/generate_204")).toUtf8());
        qputenv("QV_INTERNET_SITE_URL", (internet.baseUrl() + QStringLiteral("/")).toUtf8());
    }

    void TearDown() override {
        // TearDown() also runs after a skipped SetUp() or a failed assertion, when there may be no
        // window; deleting a null pointer does nothing.
        delete mainDesktopWindow();
        pumpEvents(10ms);
        // The override is shared by the whole process and would otherwise point the next test at a
        // server that ends with this fixture.
        setApiBaseUrlOverride(QString());
    }

    // The seeded yard, with the supplier Sucataria Boa Vista paid into Maria
    // Souza's bank account and its purchase 5306 paid by PIX to José da Silva.
    void seedTheYard() {
        SeededYard::seed(service, ownRefusingIp());
        // The preselected payee hangs on a chain of answers: the client's pagamento_id 31 leads to
        // the payment record 31 below, whose conta_principal holds the bank account that the
        // banner shows. Change the number in one place and it has to change in the other.
        service.on("GET", QStringLiteral("/api/clients/Sucataria Boa Vista"),
                   FakeReply::json(QJsonObject{{"id", 11}, {"nome", "Sucataria Boa Vista"}, {"pagamento_id", 31}}));
        service.on("GET", QStringLiteral("/api/usuarios-pagamento/31"),
                   FakeReply::json(QJsonObject{
                       {"data", QJsonObject{{"id", 31},
                                            {"nome_completo", "Maria Souza"},
                                            {"cpf_cnpj", "123.456.789-09"},
                                            {"conta_principal", QJsonObject{{"id", 310},
                                                                            {"banco_nome", "Banco do Brasil"},
                                                                            {"banco_codigo", "001"},
                                                                            {"agencia", "1234"},
                                                                            {"conta", "567890"},
                                                                            {"tipo_conta", "corrente"}}}}}}));
        service.on("GET", QStringLiteral("/api/orders/5306"),
                   FakeReply::json(QJsonObject{{"orderNumber", "5306"}, {"type", "compra"}, {"total", 1250.40},
                                               {"clientName", "Sucataria Boa Vista"},
                                               {"supplier", "Sucataria Boa Vista"}}));
        service.on("GET", QStringLiteral("/api/orders/5306/details"),
                   FakeReply::json(QJsonArray{QJsonObject{{"material", "Cobre misto"}, {"quantity", 34.73},
                                                          {"unitPrice", 36.0}, {"total", 1250.40}}}));
        // The PIX key is the payee's CPF as bare digits: 12345678909 is cpf_cnpj 123.456.789-09
        // without its punctuation, and tipo_chave_pix names the kind.
        service.on("GET", QStringLiteral("/api/orders/5306/payment"),
                   FakeReply::json(QJsonObject{{"statusPagamento", "pendente"},
                                               {"tipo_pagamento", "pix"},
                                               {"nome_pix", "José da Silva"},
                                               {"chave_pix", "12345678909"},
                                               {"tipo_chave_pix", "cpf"},
                                               {"cpf_cnpj", "123.456.789-09"},
                                               {"contato_pix", "41987654321"}}));
        service.start();
        // Read after start() and set before the program boots, so that the program's requests go
        // to this server.
        setApiBaseUrlOverride(service.baseUrl());
    }

    DesktopWindow *startProgram() {
        // Kept in the fixture, not in a local, because the program receives only a raw pointer to
        // it and goes on running after this function returns.
        guard = std::make_unique<SingleInstanceGuard>(address, payeeTourFreePort(address));
        // EXPECT is used because gtest's ASSERT macros work only in functions that return void.
        // The caller asserts on the returned window.
        EXPECT_EQ(runTask(bootstrapPoint(guard.get()), 30000ms), BootstrapOutcome::started);
        DesktopWindow *window = mainDesktopWindow();
        EXPECT_TRUE(window);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }

    bool logInByKeys(QWidget *window) {
        QLineEdit *user = nullptr;
        if (!waitUntil(
                [&] {
                    user = window->findChild<QLineEdit *>(QStringLiteral("loginUserField"));
                    // Focus is required as well as visibility, since the keys are sent to the
                    // window and land in whichever field has the focus.
                    return user && user->isVisible() && user->hasFocus();
                },
                30000ms)) {
            return false;
        }
        typeThroughWindow(window, SeededYard::kLogin);
        pressKeyThroughWindow(window, Qt::Key_Return);
        // The password goes to the focused field too, so the first Return gets time to move the
        // focus before the next keys arrive.
        pumpEvents(150ms);
        typeThroughWindow(window, SeededYard::kPassword);
        pressKeyThroughWindow(window, Qt::Key_Return);
        // The login counts as done in two steps: the request has reached the service, then a
        // drawer menu button is visible in the window. The second wait starts only if the first
        // succeeds.
        return waitUntil([&] { return service.count("POST", QStringLiteral("/acesso_remoto_login")) >= 1; }, 15000ms) &&
               waitUntil(
                   [&] {
                       for (auto *button : window->findChildren<DesktopDrawerMenuButton *>()) {
                           if (button->isVisible()) {
                               return true;
                           }
                       }
                       return false;
                   },
                   20000ms);
    }

    // Waits until the API has had no new request for about 200 ms. `seen` starts at -1, so the
    // first poll always sets quiet to 0; with the count steady at 5, the next eight polls, 25 ms
    // apart, bring it to 8. A new request starts the count again. After 10 seconds it returns
    // without failing, and requests to `internet` are not counted.
    void settle() {
        int seen = -1;
        int quiet = 0;
        waitUntil(
            [&] {
                const int now = static_cast<int>(service.requests().size());
                quiet = now == seen ? quiet + 1 : 0;
                seen = now;
                pumpEvents(25ms);
                return quiet >= 8;
            },
            10000ms);
    }

    // One stop: the layout and legibility checks of the window and of what
    // the step opened, and its picture.
    void stop(const QString &name, const QList<QWidget *> &opened = {}) {
        pumpEvents(30ms);
        ++stops;
        // The number is padded to two digits so that the pictures sort in the order of the walk,
        // as in "pay104-01-compra-selecionar-fornecedor".
        const QString stem = QStringLiteral("pay104-%1-%2").arg(stops, 2, 10, QLatin1Char('0')).arg(name);
        std::printf("[tour] %s\n", qPrintable(stem));
        // The picture is saved before the checks, so a stop with faults still has one. The same
        // image is given to behindFaults() below, which thus judges what the picture shows.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        screen.save(QDir(payeeTourPictures()).filePath(stem + QStringLiteral(".png")));
        QList<QWidget *> looked{mainDesktopWindow()};
        for (QWidget *w : opened) {
            // Null, hidden and repeated widgets are dropped, so a fault is not reported twice for
            // one window.
            if (w && w->isVisible() && !looked.contains(w)) {
                looked.append(w);
            }
        }
        QList<ScreenFault> faults;
        for (QWidget *window : looked) {
            if (window && window->isVisible()) {
                faults += layoutFaults(window);
                faults += contrastFaults(window);
            }
        }
        // Only a stop that opened something has anything to compare with what lies behind. The
        // last widget is taken as the one in front, so a caller that passes several has to put the
        // front one last.
        if (looked.size() > 1) {
            faults += behindFaults(looked.last(), screen.toImage());
        }
        for (const ScreenFault &fault : faults) {
            if (knownFault(fault)) {
                std::printf("[tour] %s: known: %s\n", qPrintable(stem), qPrintable(fault.describe()));
                continue;
            }
            // ADD_FAILURE does not end the test: all faults of a stop are reported and the walk
            // continues to the later stops.
            ADD_FAILURE() << "at the stop " << stem.toStdString() << ": " << fault.describe().toStdString();
        }
        std::fflush(stdout);
    }

    // The order's details of purchase 5306, opened as the orders list opens them.
    OrdersDetailsScreen *openOrder(DesktopWindow *window) {
        // Started without waiting for its result; the polling below watches for the screen
        // instead.
        spawn(openOrderDetails(window, QStringLiteral("5306")));
        OrdersDetailsScreen *details = nullptr;
        waitUntil(
            [&] {
                details = payeeTourShown<OrdersDetailsScreen>();
                // The screen can be visible before the order's payment has arrived, so the wait is
                // for its PIX button, which the test clicks next. The result is null when no
                // details screen is showing at the last poll.
                return details && details->findChild<QAbstractButton *>(QStringLiteral("orderDetailsPix")) &&
                       details->findChild<QAbstractButton *>(QStringLiteral("orderDetailsPix"))->isVisible();
            },
            15000ms);
        settle();
        return details;
    }

    FakeService service;
    FakeService internet;
    QHostAddress address = ownLoopbackAddress();
    std::unique_ptr<SingleInstanceGuard> guard;
    // Raised before it is used, so the first stop is 01.
    int stops = 0;
};

// Goes through three parts in one run of the program: the purchase, the order on the full screen,
// and the same order's screen in a narrow window. Each part starts from what the one before left
// open, so the dialogs have to be closed in between.
TEST_F(PayeeScreenTour, ThePreselectedBankAccountPayeeAndTheOrdersPixDataAtBothWidths) {
    seedTheYard();
    DesktopWindow *window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_TRUE(logInByKeys(window));
    settle();

    // The purchase: the supplier chosen by keys in its picker.
    appRouterProvider(AppScope::root()).go(QStringLiteral("/sales"));
    PurchaseSection *section = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (section = payeeTourShown<PurchaseSection>()) != nullptr; }, 15000ms));
    settle();
    ASSERT_TRUE(section->supplierButton());
    clickThroughWindow(section->supplierButton());
    QuarvDialogRoute *picker = waitForRoute(QStringLiteral("Selecionar fornecedor"));
    ASSERT_TRUE(picker);
    settle();
    payeeTourTypeAtPersonsPace(picker, QStringLiteral("Sucataria"));
    // settle() is content after about 200 ms without a request. The longer pause gives a search
    // that starts late the time to send its own before the counting begins.
    pumpEvents(400ms);
    settle();
    stop(QStringLiteral("compra-selecionar-fornecedor"), {picker});
    // A click on the row shown for the name takes it.
    auto *view = picker->findChild<SelectionDialogView *>();
    ASSERT_TRUE(view && view->listView());
    // Exactly one row is required, which makes the click on row 0 below a click on this supplier.
    ASSERT_EQ(view->pageLabels(), QStringList{QStringLiteral("Sucataria Boa Vista")});
    QListView *list = view->listView();
    const QRect rowRect = list->visualRect(list->model()->index(0, 0));
    // visualRect() is in the viewport's coordinates, while the click goes to the native window, so
    // the point is mapped to the window first.
    QTest::mouseClick(list->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      list->viewport()->mapTo(list->window(), rowRect.center()));
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 10000ms));

    auto *name = section->findChild<QLabel *>(QStringLiteral("purchasePaymentBannerName"));
    auto *detail = section->findChild<QLabel *>(QStringLiteral("purchasePaymentBannerDetail"));
    auto *banner = section->findChild<QWidget *>(QStringLiteral("purchasePaymentBannerSlot"));
    // findChild() also finds hidden widgets, so this proves only that the banner's parts exist;
    // their visibility is checked separately.
    ASSERT_TRUE(name && detail && banner);
    // (The payee's name as the yard's records show it, in capitals.)
    ASSERT_TRUE(waitUntil(
        [&] { return name->isVisible() && name->text().compare(QStringLiteral("Maria Souza"), Qt::CaseInsensitive) == 0; },
        15000ms))
        << name->text().toStdString();
    settle();
    EXPECT_TRUE(detail->isVisible());
    EXPECT_TRUE(detail->text().startsWith(QStringLiteral("Banco do Brasil · Conta "))) << detail->text().toStdString();
    // The account is 567890, but only "56789" is looked for, so a form that sets the last digit
    // apart, such as 56789-0, passes as well.
    EXPECT_TRUE(detail->text().contains(QStringLiteral("56789"))) << detail->text().toStdString();
    EXPECT_TRUE(findLabel(banner, QStringLiteral("Pagamento pré-selecionado para finalizar")));
    stop(QStringLiteral("compra-beneficiario-conta-pre-selecionado"));

    auto *clear = section->findChild<QAbstractButton *>(QStringLiteral("purchasePaymentBannerClear"));
    ASSERT_TRUE(clear && clear->isVisible());
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Limpar seleção"));
    clickThroughWindow(clear);
    // The whole banner has to vanish, not just its text, before the cleared purchase is pictured.
    ASSERT_TRUE(waitUntil([&] { return !banner->isVisible(); }, 5000ms));
    settle();
    stop(QStringLiteral("compra-selecao-limpa"));

    // The order's PIX data on the full screen: a dialog.
    OrdersDetailsScreen *details = openOrder(window);
    ASSERT_TRUE(details);
    stop(QStringLiteral("pedido-5306-detalhes"));
    clickThroughWindow(details->findChild<QAbstractButton *>(QStringLiteral("orderDetailsPix")));
    QuarvDialogRoute *pix = waitForRoute(QStringLiteral("Dados PIX do pedido"));
    ASSERT_TRUE(pix);
    settle();
    EXPECT_TRUE(findButton(pix, QStringLiteral("Copiar código")));
    stop(QStringLiteral("pedido-dados-pix-1366"), {pix});
    pressKeyThroughWindow(pix, Qt::Key_Escape);
    // The dialog has to be gone before the window shrinks; the narrow part later expects no
    // visible route at all.
    ASSERT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }, 5000ms));

    // A window 760 wide: the PIX data is a page of the whole window.
    window->showNormal();
    window->resize(760, 740);
    // On X11 the resize is a request that the window manager carries out later, hence the wait for
    // the width.
    ASSERT_TRUE(waitUntil([&] { return window->width() == 760; }, 5000ms)) << window->width();
    settle();
    stop(QStringLiteral("pedido-5306-detalhes-760"));
    // Looked up again after the resize, so the click does not depend on the button found at the
    // old width.
    QAbstractButton *pixButton = details->findChild<QAbstractButton *>(QStringLiteral("orderDetailsPix"));
    ASSERT_TRUE(pixButton && pixButton->isVisible());
    clickThroughWindow(pixButton);
    QWidget *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = payeeTourShown<QWidget>(QStringLiteral("orderPixPage"))) != nullptr; },
                          5000ms));
    settle();
    // A dialog would appear among the visible routes; together with the width check this tells the
    // page from the dialog of the wide screen.
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "a page, not a dialog";
    // One pixel of difference is allowed: in a window 760 wide the page has to be at least 759.
    EXPECT_GE(page->width(), window->width() - 1);
    stop(QStringLiteral("pedido-dados-pix-760"));
    QAbstractButton *close = page->findChild<QAbstractButton *>(QStringLiteral("orderPixPageClose"));
    ASSERT_TRUE(close);
    clickThroughWindow(close);
    // The search returns null for a page that is hidden as well as for one that is deleted, so
    // either way of closing is accepted. `page` itself is not used after the click, as it may no
    // longer exist.
    ASSERT_TRUE(waitUntil([&] { return !payeeTourShown<QWidget>(QStringLiteral("orderPixPage")); }, 5000ms));
    settle();
}

}  // namespace
