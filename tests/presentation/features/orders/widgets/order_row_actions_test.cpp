// The row's delete, edit and print actions against the fake service, with
// the dialogs answered through the window as a person would.
#include "escpos_loopback_printer.h"
#include "file_dialog_listing.h"
#include "order_attachments_steps.h"
#include "quarv_dialog_test_helpers.h"
#include "recording_raw_printer.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "domain/permission_codes.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/widgets/order_attachments_sheet.h"
#include "presentation/features/orders/widgets/order_row_actions.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "services/printing/escpos_transport.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs the row's actions for order 45, a purchase of 3 of "Cobre" worth 90, as the signed-in user
// "marta". SetUp serves the order, its payment and an empty order list; the paid state is left to
// each test, which sets it with paid() before starting an action that looks it up. start() does
// not wait, so the test answers the dialogs one after another and then reads the fake service's
// requests, the controller's state and the orders recorded in `reopened`.
class OrderRowActionsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // Holds the rights to edit and delete, so refusals in the tests come from the order unless
        // a test signs in again with others.
        signIn({QString(permission::kPedidosEditar), QString(permission::kPedidosExcluir)});
        service.on(u"GET"_s, u"/api/orders"_s, FakeReply::json(QJsonObject{{"orders", QJsonArray{}}}));
        service.on(u"GET"_s, u"/api/orders/45"_s,
                   FakeReply::json(QJsonObject{{"orderNumber", 45}, {"type", "compra"}, {"total", 90.0},
                                               {"clientName", "Ferro Velho Silva"}, {"usuario", "marta"},
                                               {"items", QJsonArray{QJsonObject{{"material", "Cobre"},
                                                                                {"quantity", 3},
                                                                                {"unitPrice", 30},
                                                                                {"total", 90}}}}}));
        service.on(u"GET"_s, u"/api/orders/45/payment"_s,
                   FakeReply::json(QJsonObject{{"statusPagamento", "pendente"}, {"codigo_autenticacao", "AUT-777"}}));
        host.resize(900, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->close();
        }
    }

    // Fills both places that describe the user: the permission service with the rights, the auth
    // controller with the account. Calling it again replaces the rights, which is how tests take
    // them away.
    static void signIn(const QStringList &permissions) {
        permissionServiceProvider().setFromLogin(false, permissions, true, u"usuario"_s);
        UserAccount account;
        account.userId = 4;
        account.usuarioLogin = u"marta"_s;
        account.privilegio = u"usuario"_s;
        account.fullName = u"Marta Lima"_s;
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
    }

    // The batch reply is keyed by order number, so this answers for order 45 alone. It must be
    // called before the action that asks.
    void paid(bool yes) {
        service.on(u"POST"_s, u"/api/orders/finance-batch"_s,
                   FakeReply::json(QJsonObject{{"45", QJsonObject{{"alreadyPaid", yes}}}}));
    }

    // Leaves alreadyPaid unset, so the paid state has to be asked from the service.
    // openMenuOfAnUnpaidRow() sets it to skip that request.
    OrderSummary row() const {
        OrderSummary order;
        order.orderNumber = u"45"_s;
        order.transactionType = u"compra"_s;
        order.total = 90;
        order.usuario = u"marta"_s;
        return order;
    }

    OrdersScreenContext context() {
        OrdersScreenContext c;
        c.login = u"marta"_s;
        c.displayName = u"Marta Lima"_s;
        // Stands in for the screen that would open the order for editing. It keeps what it was
        // given and reports success, which lets the edit go through to its end.
        c.reopen = [this](QString number, QJsonObject data) -> QCoro::Task<bool> {
            reopened.append({number, data});
            co_return true;
        };
        return c;
    }

    // The action is spawned and not awaited, because it stops at dialogs that the test itself has
    // to answer.
    void start(const QString &action) {
        spawn(runOrderRowAction(&host, action, row(), controller(), AppScope::root(), context()));
    }

    // The same instance from the root scope that the actions receive, so a test sees the state
    // they leave behind.
    OrdersController &controller() { return AppScope::root().get<OrdersController>(); }

    // The row menu of an order whose paid state is known, with no request to wait on.
    QuarvDialogRoute *openMenuOfAnUnpaidRow() {
        OrderSummary order = row();
        order.alreadyPaid = false;
        spawn(showOrderRowActions(&host, order, controller(), AppScope::root(), context()));
        return waitForRoute(u"Ações do pedido"_s);
    }

    QWidget host;
    QList<std::pair<QString, QJsonObject>> reopened;
};

}  // namespace

TEST_F(OrderRowActionsTest, APaidOrderCannotBeDeletedAndNothingIsSent) {
    paid(true);
    start(u"delete"_s);
    QuarvDialogRoute *route = waitForRoute(u"Exclusão bloqueada"_s);
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, u"Pedido com movimentação financeira não pode ser excluído."_s));
    // Gives a wrongly sent DELETE time to reach the service; counting right after the dialog
    // appears could miss it.
    pumpEvents(50ms);
    EXPECT_EQ(service.count(u"DELETE"_s, u"/api/orders/45"_s), 0);
}

TEST_F(OrderRowActionsTest, DeletingTakesTheTypedNumberTwoConfirmationsAndTheStockQuestion) {
    paid(false);
    // Deleting a purchase takes its goods back out of stock. The order brought 3 of "Cobre" and
    // only 1 is left, so 3 - 1 = 2 is missing, shown as "falta 2,00".
    service.on(u"GET"_s, u"/api/materials"_s, FakeReply::json(QJsonArray{QJsonObject{{"name", "Cobre"}, {"quantity", 1}}}));
    service.on(u"DELETE"_s, u"/api/orders/45"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    start(u"delete"_s);

    QuarvDialogRoute *code = waitForRoute(u"Digite o código do pedido exibido na tela para confirmar a exclusão."_s);
    ASSERT_TRUE(code);
    typeThroughWindow(code, u"45"_s);
    pressKeyThroughWindow(code, Qt::Key_Return);

    QuarvDialogRoute *irreversible = waitForRoute(u"Confirmação irreversível"_s);
    ASSERT_TRUE(irreversible);
    clickThroughWindow(findButton(irreversible, u"Excluir definitivamente"_s));

    QuarvDialogRoute *shortage = waitForRoute(u"Estoque insuficiente"_s);
    ASSERT_TRUE(shortage);
    EXPECT_TRUE(routeShows(shortage, u"Cobre: falta 2,00"_s));
    // Two confirmations have been given by now, yet nothing may be sent until the stock question
    // is answered too.
    EXPECT_EQ(service.count(u"DELETE"_s, u"/api/orders/45"_s), 0);
    clickThroughWindow(findButton(shortage, u"Continuar"_s));

    ASSERT_TRUE(waitForSnack(u"Pedido 45 excluído com sucesso."_s));
    const QJsonObject body = service.lastRequest(u"DELETE"_s, u"/api/orders/45"_s).json().toObject();
    EXPECT_EQ(body.value("confirmacao").toString(), u"45"_s);
    EXPECT_EQ(body.value("usuario").toString(), u"marta"_s);
    // Answering "Continuar" must travel with the request, next to the typed number and the user.
    EXPECT_TRUE(body.value("proceedWithInsufficientStock").toBool());
}

TEST_F(OrderRowActionsTest, EditingAskForTheCodeHandsTheLinesOverAndKeepsTheOrderInEditing) {
    // Put in the scope before the action starts, so the code it asks for comes from this source
    // and the test can type it back from `codes.last`.
    RecordingCodeSource &codes = putInScope<ConfirmCodeSource, RecordingCodeSource>();
    paid(false);
    start(u"edit"_s);
    QuarvDialogRoute *route = waitForRoute(u"Reabrir pedido"_s);
    ASSERT_TRUE(route);
    typeThroughWindow(route, codes.last);
    pressKeyThroughWindow(route, Qt::Key_Return);

    ASSERT_TRUE(waitForSnack(u"Pedido 45 aberto para edição com sucesso (compra)."_s));
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.first().first, u"45"_s);
    // The order's lines come from the service's reply for order 45, as the row itself carries
    // none.
    const QJsonArray items = reopened.first().second.value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().toObject().value("material").toString(), u"Cobre"_s);
    // The order stays marked as being edited after the action has ended.
    EXPECT_TRUE(controller().state().editingOrders.contains(u"45"_s));
}

TEST_F(OrderRowActionsTest, ALockedOrderIsNotReopened) {
    paid(true);
    start(u"edit"_s);
    ASSERT_TRUE(waitForRoute(u"Edição bloqueada"_s));
    EXPECT_TRUE(reopened.isEmpty());
    // Refusing must leave no trace: no screen opened and no mark of an order in editing.
    EXPECT_FALSE(controller().state().editingOrders.contains(u"45"_s));
}

TEST_F(OrderRowActionsTest, ActionsWithoutTheirRightAreRefused) {
    signIn({});
    start(u"delete"_s);
    EXPECT_TRUE(waitForSnack(u"Sem permissão para excluir pedido."_s));
    start(u"edit"_s);
    EXPECT_TRUE(waitForSnack(u"Sem permissão para editar pedido."_s));
    // The right is checked before anything else, so even the paid lookup is not sent.
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/finance-batch"_s), 0);
}

namespace {

// Counts every time a row-action progress window is put on screen.
class ProgressShowCounter : public QObject {
public:
    // A filter on the application sees the events of its widgets before they do, so a window shown
    // only for a moment is counted where polling would miss it.
    ProgressShowCounter() { qApp->installEventFilter(this); }
    ~ProgressShowCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && qobject_cast<OrderRowActionsProgress *>(watched)) {
            ++shown;
        }
        // Returning false lets the event go on to its receiver; the counter only watches.
        return false;
    }
    int shown = 0;
};

// The progress is a window of its own, so it is looked for among the top-level widgets and not
// among the host's children. Null when none is visible.
OrderRowActionsProgress *visibleRowProgress() {
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *progress = qobject_cast<OrderRowActionsProgress *>(top); progress && progress->isVisible()) {
            return progress;
        }
    }
    return nullptr;
}

QList<QWidget *> visibleWindows() {
    QList<QWidget *> out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            out.append(top);
        }
    }
    return out;
}

}  // namespace

TEST(OrderRowActionsProgressTest, ItsOwnerClosesItWhileEscapeCannot) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A QPointer turns null when its object is destroyed, so the test can follow a window that
    // deletes itself without touching freed memory.
    QPointer<OrderRowActionsProgress> progress = OrderRowActionsProgress::open(&window, u"Carregando..."_s);
    ASSERT_TRUE(waitUntil([&] { return progress && progress->isVisible(); }));
    QTest::keyClick(progress.data(), Qt::Key_Escape);
    pumpEvents();
    EXPECT_TRUE(progress && progress->isVisible());
    // Shown and closed in one turn of the event loop, as an answer in hand does.
    progress->close();
    // The window must be gone from the screen as soon as close() returns. Its destruction may come
    // later, which is why that is waited for on the next line.
    EXPECT_TRUE(!progress || !progress->isVisible());
    EXPECT_TRUE(waitUntil([&] { return progress.isNull(); }));

    // One opened for a widget that goes away goes with it.
    auto *screen = new QWidget(&window);
    // The parent is a child widget this time, so deleting that widget while the window stays open
    // shows the progress follows its own opener.
    progress = OrderRowActionsProgress::open(screen, u"Carregando..."_s);
    ASSERT_TRUE(waitUntil([&] { return progress && progress->isVisible(); }));
    delete screen;
    EXPECT_TRUE(waitUntil([&] { return progress.isNull(); }));
}

TEST_F(OrderRowActionsTest, AKnownPaidStateOpensTheMenuWithNoProgressAndCancelLeavesOnlyTheWindow) {
    // Created before the menu is asked for, or a progress shown on the way to the menu would not
    // be counted.
    ProgressShowCounter counter;
    QuarvDialogRoute *menu = openMenuOfAnUnpaidRow();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(routeShows(menu, u"Pedido 45"_s));
    // The route may be destroyed once it closes, so the wait accepts either a null pointer or a
    // hidden route.
    const QPointer<QuarvDialogRoute> open(menu);
    clickThroughWindow(findButton(menu, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return !open || !open->isVisible(); }));
    pumpEvents(std::chrono::milliseconds(400));  // past the delay a slow answer would show a progress after
    EXPECT_EQ(counter.shown, 0);
    // Compares the whole list, so an invisible-looking leftover window that still counts as shown
    // would fail here.
    EXPECT_EQ(visibleWindows(), QList<QWidget *>{&host});
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/finance-batch"_s), 0);
}

TEST_F(OrderRowActionsTest, ASlowPaidLookupShowsTheProgressUntilItsAnswerAndAGoneScreenTakesItAway) {
    paid(false);
    // Holding the replies keeps the lookup unanswered for as long as the test needs, so the
    // progress appears without depending on a timed delay.
    service.hold(u"/api/orders/*"_s);
    spawn(showOrderRowActions(&host, row(), controller(), AppScope::root(), context()));
    ASSERT_TRUE(waitUntil([&] { return visibleRowProgress() != nullptr; }));
    EXPECT_EQ(visibleRowProgress()->message(), u"Carregando..."_s);
    service.release(u"/api/orders/*"_s);
    QuarvDialogRoute *menu = waitForRoute(u"Ações do pedido"_s);
    ASSERT_TRUE(menu);
    // By the time the menu is up the progress has to be gone, as both on screen would leave it
    // over the menu.
    EXPECT_EQ(visibleRowProgress(), nullptr);
    EXPECT_TRUE(routeShows(menu, u"Editar pedido"_s));  // not paid
    menu->close();

    // The screen goes away while the service is still asked.
    controller().invalidateOrderPaidCache();
    service.hold(u"/api/orders/*"_s);
    auto *screen = new QWidget(&host);
    screen->show();
    spawn(showOrderRowActions(screen, row(), controller(), AppScope::root(), context()));
    ASSERT_TRUE(waitUntil([&] { return visibleRowProgress() != nullptr; }));
    // Deleted while the reply is still held, so the action is suspended with its parent gone.
    delete screen;
    EXPECT_TRUE(waitUntil([&] { return visibleRowProgress() == nullptr; }));
    // Only now does the late answer arrive. The pause lets the action resume, and it must end
    // without opening a menu.
    service.release(u"/api/orders/*"_s);
    pumpEvents(std::chrono::milliseconds(200));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

TEST_F(OrderRowActionsTest, PayingFromAScreenThatWentAwayDuringThePaidLookupShowsNothing) {
    paid(false);
    controller().invalidateOrderPaidCache();
    service.hold(u"/api/orders/*"_s);
    auto *screen = new QWidget(&host);
    screen->show();
    spawn(runOrderRowAction(screen, u"pagar"_s, row(), controller(), AppScope::root(), context()));
    // Waits until the request is really held, so the screen goes away in the middle of the lookup
    // and not before it began.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(u"/api/orders/*"_s) >= 1; }));
    delete screen;
    service.release(u"/api/orders/*"_s);
    pumpEvents(std::chrono::milliseconds(300));
    // The streamed message is evaluated only when the check fails, which is when there is a
    // feedback to read.
    EXPECT_FALSE(lastFeedback().has_value()) << lastFeedback()->message.toStdString();
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

// Sends receipts over a real socket to a printer that listens on the loopback address, so the
// tests read the very bytes a network printer would get. The saved preferences point the app at it
// with the 80 mm format, and the raw printer is replaced by a recording one.
class OrderRowPrintTest : public OrderRowActionsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OrderRowActionsTest::SetUp());
        putInScope<RawPrinter, RecordingRawPrinter>();
        auto settings = std::make_shared<EscPosNetworkSettings>();
        // The settings are replaced in the scope before an action starts, with a settle time of 50
        // ms to keep each print short.
        settings->connectTimeoutMs = 2000;
        settings->settleMs = 50;
        AppScope::root().overrideInstance<EscPosNetworkSettings>(settings);
        save(CouponPreferences::kEscPosHostKey, u"127.0.0.1"_s);
        // The port is taken from the printer, which exists before SetUp runs because it is a
        // member.
        save(CouponPreferences::kEscPosPortKey, QString::number(printer.port()));
        save(CouponPreferences::kPreferredFormatKey, u"mm80"_s);
    }

    // Writing a preference is asynchronous; running the task to its end makes the value readable
    // before the action starts.
    static void save(const QString &key, const QString &value) { runTask(LocalAppConfigStore::writeString(key, value)); }

    LoopbackEscPosPrinter printer;
};

TEST_F(OrderRowPrintTest, TheReprintCarriesThePaymentsAuthenticationCode) {
    start(u"print"_s);
    // Waits for the connection to close and not just for data, so the received bytes are the
    // complete receipt.
    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }, 10000ms));
    const QByteArray stream = printer.received();
    // The code is in the payment reply and not in the order's, so finding it shows that a reprint
    // asks for the payment as well.
    EXPECT_TRUE(stream.contains("AUT-777"));
    EXPECT_TRUE(stream.contains("R$"));
    EXPECT_TRUE(waitForSnack(u"Cupom enviado para impressão."_s));
}

TEST_F(OrderRowPrintTest, ARestrictedUsersPurchaseReceiptShowsNoMoney) {
    // Replaces the rights given in SetUp, leaving the restricted purchase mode as the only one.
    signIn({QString(permission::kOperacoesCompraModoRestrito)});
    start(u"print"_s);
    ASSERT_TRUE(waitUntil([&] { return printer.closed() == 1; }, 10000ms));
    const QByteArray stream = printer.received();
    // Shows that a receipt for the order was printed. Without it, an empty stream would satisfy
    // the check for no "R$" below.
    EXPECT_TRUE(stream.contains("45"));
    EXPECT_FALSE(stream.contains("R$"));
}

// "Comprovantes / Anexos" from the row's menu, then the sheet's add button:
// the file picker opens on every file the sheet takes, a photo of a payment
// proof listed beside a PDF, and offers each kind after it.
TEST_F(OrderRowActionsTest, TheAttachmentsPickerOpensOnEveryAllowedFile) {
    signIn({QString(permission::kPedidosAnexosVisualizar), QString(permission::kPedidosAnexosAdicionar)});
    service.on(u"GET"_s, u"/api/orders/45/attachments"_s, FakeReply::json(QJsonObject{{"attachments", QJsonArray{}}}));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Four files of the allowed kinds and one that is not. The upper-case ".JPEG" checks that the
    // filter ignores case, and "notas.txt" must stay out of the listing.
    for (const QString &name : {u"comprovante.pdf"_s, u"foto.jpg"_s, u"foto2.JPEG"_s, u"print.png"_s, u"notas.txt"_s}) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QuarvDialogRoute *menu = openMenuOfAnUnpaidRow();
    ASSERT_TRUE(menu);
    clickThroughWindow(findButton(menu, u"Comprovantes / Anexos"_s));
    QAbstractButton *add = nullptr;
    // The sheet is the content of one of the open routes, so they are searched on each poll. The
    // button must also be enabled, or the click after it would do nothing.
    ASSERT_TRUE(waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if (auto *sheet = qobject_cast<OrderAttachmentsSheet *>(route->content())) {
                add = sheet->findChild<QAbstractButton *>(u"orderAttachmentsAdd"_s);
            }
        }
        return add && add->isVisible() && add->isEnabled();
    })) << "no attachments sheet with its add button";
    ASSERT_TRUE(choosePixReceiptFromAFile(add));

    QFileDialog *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = shownOpenFilePicker()) != nullptr; })) << "no file picker";
    const QString allowed = u"Arquivos permitidos (*.pdf *.jpg *.jpeg *.png)"_s;
    // The order counts: the combined filter comes first and is the selected one, then each kind by
    // itself.
    EXPECT_EQ(picker->nameFilters(),
              (QStringList{allowed, u"PDF (*.pdf)"_s, u"Imagens (*.jpg *.jpeg *.png)"_s}));
    EXPECT_EQ(picker->selectedNameFilter(), allowed);
    EXPECT_EQ(waitForPickerListing(picker, folder.path(), {u"comprovante.pdf"_s, u"foto.jpg"_s, u"foto2.JPEG"_s,
                                                           u"print.png"_s}),
              (QStringList{u"comprovante.pdf"_s, u"foto.jpg"_s, u"foto2.JPEG"_s, u"print.png"_s}));
    // The dialog may be destroyed after it is rejected, so it is followed through a pointer that
    // turns null.
    const QPointer<QFileDialog> shown(picker);
    picker->reject();
    EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/45/attachments"_s), 0) << "a cancelled picker sends nothing";
    // The sheet closed as a person closes it, so nothing waits on it past the test.
    for (QuarvDialogRoute *route : visibleRoutes()) {
        pressKeyThroughWindow(route, Qt::Key_Escape);
    }
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
    // Lets the events posted by the closing run before the test's objects are destroyed.
    EXPECT_TRUE(waitForPostedEvents());
}
