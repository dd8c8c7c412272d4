/*
 * Drives the client analysis tab as a user would, with clicks and typing, against a fake HTTP
 * service and a clock fixed on one day, then checks the requests sent and what the screen shows.
 * The base fixture builds the session, the controller and, on open(), the tab, whose first showing
 * sends the first read of the period. Tests register or hold answers before opening or clicking,
 * wait for a condition, and then assert. A derived fixture adds the item reads behind the details
 * dialog, which run as one batch followed by single reads for the orders left without items.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_client_analysis_tab.h"
#include "utils/access/permission_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kClientRangePath = u"/api/orders/by-payment-range"_s;
const QString kClientBatchPath = u"/api/orders/items-batch"_s;

// An undefined payee leaves the key out, while a default QJsonValue() is JSON null and is still
// inserted, so the two calls give different orders. An empty pix leaves out pixKey.
QJsonObject clientTabOrder(int number, const QJsonValue &payee, const QString &name, const QString &pix = {}) {
    QJsonObject order{{"orderNumber", QString::number(number)}, {"clientName", name}};
    if (!payee.isUndefined()) {
        order.insert("pagamentoId", payee);
    }
    if (!pix.isEmpty()) {
        order.insert("pixKey", pix);
    }
    return order;
}

// Today: Ana paid three times (payee 17 as text and as number), two orders
// without a known name, Bruno once.
QJsonArray clientTabTodayOrders() {
    // Grouped by payee this gives 1 + 2 + 3 as "Ana Souza" with 3 orders, 4 + 5 as "Não
    // identificado" with 2, and 6 as Bruno with 1. The tests expect these counts and the total of
    // 6, so a change here reaches several of them.
    return {clientTabOrder(1, u"17"_s, u"Ana"_s), clientTabOrder(2, 17, u"Ana Souza"_s, u"ana@pix"_s),
            clientTabOrder(3, 17, u"Ana Souza"_s), clientTabOrder(4, QJsonValue(), u"null"_s),
            clientTabOrder(5, QJsonValue(), u"NÃO IDENTIFICADO"_s), clientTabOrder(6, 8, u"Bruno"_s)};
}

QJsonArray clientTabMonthOrders() { return {clientTabOrder(30, 40, u"Carla"_s)}; }

bool clientTabIsToday(const RecordedRequest &r) {
    // Both ends must be the fixed clock's day. The month and the ten-year period therefore fail
    // the test and get Carla's single order.
    return r.query.queryItemValue(u"start"_s) == u"2028-02-10"_s && r.query.queryItemValue(u"end"_s) == u"2028-02-10"_s;
}

// Turns rows into texts such as "Bruno=1", so one list comparison checks names, counts and the
// order of the rows together.
QStringList clientTabNames(const QList<ClientAnalysisEntry> &rows) {
    QStringList names;
    for (const ClientAnalysisEntry &row : rows) {
        names.append(row.name + u"="_s + QString::number(row.orderCount));
    }
    return names;
}

// The tab is built with a reference to the controller, so the controller must exist before open()
// and is released after the tab is deleted.
class OrdersClientAnalysisTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp would otherwise only return from that call; this stops
        // here as well, before a session is built on a half-made environment.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        AppScope::root().beginSession();
        controller = std::make_unique<OrdersController>(SalesLocalDataSource());
    }

    void TearDown() override {
        // A test that ends with a details dialog still open would leave it visible to
        // detailsDialog() in the next test, so leftovers are closed first. The tab itself is
        // skipped because it is deleted below.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != tab.data() && w->isVisible() && w->inherits("QDialog")) {
                w->close();
                w->deleteLater();
            }
        }
        // Deleting through the QPointer does nothing when the tab was never opened or is already
        // gone.
        delete tab.data();
        // deleteLater() only posts an event, and no event loop runs here to handle it. Sending the
        // deferred deletions now destroys the closed dialogs before the controller goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controller.reset();
    }

    // Wraps the orders in a "data" object, while other tests answer with a bare array; both shapes
    // are expected to be read the same way.
    void serveByPeriod() {
        service.on(u"GET"_s, kClientRangePath, [](const RecordedRequest &r) {
            return FakeReply::json(QJsonObject{{"data", clientTabIsToday(r) ? clientTabTodayOrders()
                                                                            : clientTabMonthOrders()}});
        });
    }

    // Gives the user the profit right or just the plain viewing right, and sets the permissions
    // before the state becomes authenticated. The details tests call it before open().
    static void signIn(bool profitRight) {
        UserAccount user;
        user.userId = 7;
        user.usuarioLogin = u"marta"_s;
        user.privilegio = u"usuario"_s;
        permissionServiceProvider().setFromLogin(
            false, profitRight ? QStringList{u"pedidos.ver_lucro"_s} : QStringList{u"pedidos.ver"_s}, true,
            user.privilegio);
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = user;
        AppScope::root().get<AuthController>().setState(state);
    }

    OrdersClientAnalysisTab *open() {
        tab = new OrdersClientAnalysisTab(*controller);
        tab->resize(1000, 800);
        tab->show();
        // Simulated clicks and visibility checks need a window that is really on screen. EXPECT is
        // used because ASSERT macros return without a value and so cannot stand in a function that
        // returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab));
        return tab;
    }

    // The type must match as well as the name: findChild gives null for a label asked for as the
    // default QPushButton.
    template <typename T = QPushButton>
    T *child(const QString &name) const {
        return tab->findChild<T *>(name);
    }
    // Says that no read is in progress, not which one ended. Waits therefore pair it with a
    // request count or another state value that ties it to the read just started.
    bool settled() const { return !tab->state().loading; }
    // Requests are listed as soon as they arrive, including those whose answers are still held.
    QList<RecordedRequest> reads() const { return service.requestsTo(u"GET"_s, kClientRangePath); }
    QString ordersRead() const { return child<QLabel>(u"ordersClientOrdersRead"_s)->text(); }
    bool emptyShown() const { return child<QLabel>(u"ordersClientEmpty"_s)->isVisible(); }

    void clickRow(int row) {
        QListView *list = tab->listView();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // Item views take mouse input on their viewport, and visualRect() is in viewport
        // coordinates, so the click must go there and not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // The details dialog shown now, if any.
    static QWidget *detailsDialog() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                // Finds the dialog by its named content and returns that inner widget, so callers
                // go through window() to reach the dialog's buttons and full text.
                if (auto *details = w->findChild<QWidget *>(u"ordersClientDetails"_s)) {
                    return details;
                }
            }
        }
        return nullptr;
    }

    // The dialog's texts, the currency's no-break space read as a space.
    static QString shownDialogText() {
        // Needs a dialog on screen, since detailsDialog() returns null otherwise; callers wait for
        // it first.
        QString text = visibleText(detailsDialog()->window());
        text.replace(QChar(0x00A0), QLatin1Char(' '));
        return text;
    }

    // The expected dates derive from this day: February 2028 has 29 days, and ten years back is 10
    // February 2018.
    FakeClock clock{QDateTime(QDate(2028, 2, 10), QTime(10, 0))};
    // Declared after the clock it points to, so it is destroyed first and the installed clock
    // never dangles.
    ScopedClock installed{&clock};
    std::unique_ptr<OrdersController> controller;
    // Becomes null by itself if the tab is destroyed elsewhere, which keeps TearDown from deleting
    // it twice.
    QPointer<OrdersClientAnalysisTab> tab;
};

}  // namespace

TEST_F(OrdersClientAnalysisTabTest, FirstShowReadsTodayAndListsTheGroups) {
    serveByPeriod();
    // Holding the answer before the tab opens keeps the read unfinished, so the loading state can
    // be checked without a race.
    service.hold(kClientRangePath);
    open();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kClientRangePath) == 1; }));
    const QUrlQuery query = reads().first().query;
    // Compares the whole query, so an extra, missing or reordered parameter fails too. The limit
    // of 5000 is the figure that later triggers the warning about incomplete numbers.
    EXPECT_EQ(query.queryItems(), (QList<QPair<QString, QString>>{{u"start"_s, u"2028-02-10"_s},
                                                                  {u"end"_s, u"2028-02-10"_s},
                                                                  {u"status"_s, u"purchase"_s},
                                                                  {u"limit"_s, u"5000"_s},
                                                                  {u"include_without_payment"_s, u"true"_s}}));
    EXPECT_TRUE(tab->state().loading);
    EXPECT_FALSE(child(u"ordersClientRefresh"_s)->isEnabled());
    EXPECT_FALSE(emptyShown());  // nothing while loading
    EXPECT_TRUE(child(u"ordersClientToday"_s)->isChecked());
    EXPECT_EQ(child(u"ordersClientPeriod"_s)->text(), u"10/02/2028 - 10/02/2028"_s);
    EXPECT_NE(findLabel(tab, u"Somente compras"_s), nullptr);

    // Releasing the path also lifts the hold, so the later read started by "Limpar" is answered at
    // once.
    service.release(kClientRangePath);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(clientTabNames(tab->visibleRows()),
              (QStringList{u"Ana Souza=3"_s, u"Não identificado=2"_s, u"Bruno=1"_s}));
    EXPECT_EQ(ordersRead(), u"Pedidos lidos: 6"_s);
    EXPECT_TRUE(tab->listView()->isVisible());
    EXPECT_EQ(tab->listView()->model()->rowCount(), 3);
    EXPECT_FALSE(emptyShown());
    EXPECT_FALSE(child<QWidget>(u"ordersClientFailure"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(u"ordersClientLimit"_s)->isVisible());

    // The search, typed as a person types, narrows the list; nothing left
    // shows the empty text; "Limpar" clears it and reads today again.
    tab->findChild<QLineEdit *>(u"ordersClientSearch"_s)->setFocus();
    // Matches "ana@pix" from order 2, so the search covers the PIX key, ignores case and drops the
    // leading spaces. The name "Ana Souza" alone has no "@" to match.
    typeThroughWindow(tab, u"  ANA@"_s);
    EXPECT_EQ(clientTabNames(tab->visibleRows()), (QStringList{u"Ana Souza=3"_s}));
    typeThroughWindow(tab, u"zzz"_s);
    EXPECT_TRUE(tab->visibleRows().isEmpty());
    EXPECT_TRUE(emptyShown());
    EXPECT_EQ(child<QLabel>(u"ordersClientEmpty"_s)->text(), u"Nenhum cliente encontrado para o filtro informado."_s);
    clickThroughWindow(child(u"ordersClientClear"_s));
    // Exactly two reads: the first showing and this one. Had typing in the search sent requests,
    // the count would have passed two and the wait would fail.
    ASSERT_TRUE(waitUntil([&] { return settled() && reads().size() == 2; }));
    EXPECT_TRUE(tab->findChild<QLineEdit *>(u"ordersClientSearch"_s)->text().isEmpty());
    EXPECT_EQ(tab->visibleRows().size(), 3);
}

TEST_F(OrdersClientAnalysisTabTest, PeriodsChosenWithTheChipsAndTheCalendars) {
    serveByPeriod();
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && reads().size() == 1; }));

    clickThroughWindow(child(u"ordersClientMonth"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && reads().size() == 2; }));
    // The month runs to its last day, the 29th, although today is only the 10th.
    EXPECT_EQ(reads().last().query.queryItemValue(u"start"_s), u"2028-02-01"_s);
    EXPECT_EQ(reads().last().query.queryItemValue(u"end"_s), u"2028-02-29"_s);
    EXPECT_EQ(clientTabNames(tab->visibleRows()), (QStringList{u"Carla=1"_s}));

    clickThroughWindow(child(u"ordersClientAll"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && reads().size() == 3; }));
    EXPECT_EQ(reads().last().query.queryItemValue(u"start"_s), u"2018-02-10"_s);

    // Replaces the picker in the scope before the button is clicked. The two dates answer the two
    // dialogs in turn, first the start and then the end.
    auto &picker = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    picker.dates = {QDate(2028, 1, 3), QDate(2028, 1, 5)};
    clickThroughWindow(child(u"ordersClientPeriod"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && reads().size() == 4; }));
    // Fatal on a mismatch, because the next lines index both entries.
    ASSERT_EQ(picker.said.size(), 2);
    EXPECT_EQ(picker.said[0], (PtBrDatePickerOptions{u"Selecione a data inicial"_s, u"Cancelar"_s, u"Próximo"_s}));
    EXPECT_EQ(picker.said[1], (PtBrDatePickerOptions{u"Selecione a data final"_s, u"Cancelar"_s, u"Aplicar"_s}));
    // The calendar reaches the end of the year after the clock's year: 2028 + 1 gives 31 December
    // 2029.
    EXPECT_EQ(picker.offered.second, QDate(2029, 12, 31));
    EXPECT_EQ(reads().last().query.queryItemValue(u"start"_s), u"2028-01-03"_s);
    EXPECT_EQ(reads().last().query.queryItemValue(u"end"_s), u"2028-01-05"_s);
    EXPECT_TRUE(child(u"ordersClientPeriod"_s)->isChecked());
    EXPECT_EQ(child(u"ordersClientPeriod"_s)->text(), u"03/01/2028 - 05/01/2028"_s);

    // Cancelled: the days stay and the period is read again.
    picker.date = std::nullopt;
    clickThroughWindow(child(u"ordersClientPeriod"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && reads().size() == 5; }));
    EXPECT_EQ(reads().last().query.queryItemValue(u"start"_s), u"2028-01-03"_s);
}

TEST_F(OrdersClientAnalysisTabTest, AFailedReadKeepsTheGroupsAndOffersToTryAgain) {
    int status = 500;
    // The handler reads status by reference when a request arrives, so assigning it between clicks
    // changes the next answer without registering a new handler.
    service.on(u"GET"_s, kClientRangePath, [&status](const RecordedRequest &r) {
        if (status != 200) {
            return FakeReply::json(QJsonObject{{"error", "indisponível"}}, status);
        }
        return FakeReply::json(clientTabIsToday(r) ? clientTabTodayOrders() : clientTabMonthOrders());
    });
    // A first read that fails is no empty period.
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->state().failed; }));
    auto *failure = child<QWidget>(u"ordersClientFailure"_s);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_NE(findLabel(failure, u"Não foi possível carregar os dados do período."_s), nullptr);
    EXPECT_FALSE(emptyShown());

    status = 200;
    clickThroughWindow(findButton(failure, u"Tentar novamente"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && !tab->state().failed; }));
    EXPECT_FALSE(failure->isVisible());
    EXPECT_EQ(tab->visibleRows().size(), 3);

    // A later failure keeps the groups and the count shown.
    status = 500;
    clickThroughWindow(child(u"ordersClientMonth"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->state().failed; }));
    EXPECT_TRUE(failure->isVisible());
    // The three groups are still today's, although the month chip is checked: the chip follows the
    // choice, the list follows the last successful read.
    EXPECT_EQ(tab->visibleRows().size(), 3);
    EXPECT_TRUE(tab->listView()->isVisible());
    EXPECT_EQ(ordersRead(), u"Pedidos lidos: 6"_s);
    EXPECT_FALSE(emptyShown());
    EXPECT_TRUE(child(u"ordersClientMonth"_s)->isChecked());

    // A 204 is no answer either.
    status = 204;
    clickThroughWindow(findButton(failure, u"Tentar novamente"_s));
    // The failed flag is already set from the month's read, so waiting on it would pass at once.
    // The count marks the new answer: failure, retry, month, retry makes four.
    ASSERT_TRUE(waitUntil([&] { return settled() && reads().size() == 4; }));
    EXPECT_TRUE(tab->state().failed);
    EXPECT_EQ(tab->visibleRows().size(), 3);
}

TEST_F(OrdersClientAnalysisTabTest, AnAnswerAtTheLimitSaysTheFiguresMayBeIncomplete) {
    QJsonArray orders;
    // Exactly as many orders as the limit asked for. The remainder by 7 gives payees 1 to 7 with
    // names "Cliente 0" to "Cliente 6", hence seven groups.
    for (int i = 0; i < 5000; ++i) {
        orders.append(clientTabOrder(1000 + i, 1 + i % 7, u"Cliente %1"_s.arg(i % 7)));
    }
    service.on(u"GET"_s, kClientRangePath, FakeReply::json(orders));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->state().ordersRead == 5000; }));
    EXPECT_EQ(ordersRead(), u"Pedidos lidos: 5.000"_s);
    EXPECT_EQ(tab->visibleRows().size(), 7);
    auto *limit = child<QLabel>(u"ordersClientLimit"_s);
    EXPECT_TRUE(limit->isVisible());
    EXPECT_EQ(limit->text(), u"Limite de 5.000 pedidos atingido: os números podem estar incompletos."_s);

    // Registering the same path again replaces the answer; six orders are under the limit, so the
    // warning must go.
    service.on(u"GET"_s, kClientRangePath, FakeReply::json(clientTabTodayOrders()));
    clickThroughWindow(child(u"ordersClientRefresh"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->state().ordersRead == 6; }));
    EXPECT_FALSE(limit->isVisible());
}

TEST_F(OrdersClientAnalysisTabTest, AnAnswerHeldPastANewerChoiceChangesNothing) {
    serveByPeriod();
    service.hold(kClientRangePath);
    open();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kClientRangePath) == 1; }));
    clickThroughWindow(child(u"ordersClientMonth"_s));
    // Choosing the month while today's read is unanswered sends a second request at once; it
    // neither waits for the first nor is blocked by it.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kClientRangePath) == 2; }));

    // The newer answer first: the month shows and the busy mark goes.
    ASSERT_TRUE(service.releaseOne(kClientRangePath, [](const RecordedRequest &r) { return !clientTabIsToday(r); }));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(clientTabNames(tab->visibleRows()), (QStringList{u"Carla=1"_s}));

    // Today's answer, released late, is dropped.
    ASSERT_TRUE(service.releaseOne(kClientRangePath));
    // A dropped answer changes nothing on screen, so the counter is the one sign that it arrived.
    // Without this wait the checks below could pass too early.
    ASSERT_TRUE(waitUntil([&] { return tab->droppedAnswers() == 1; }));
    EXPECT_EQ(clientTabNames(tab->visibleRows()), (QStringList{u"Carla=1"_s}));
    EXPECT_EQ(ordersRead(), u"Pedidos lidos: 1"_s);
    EXPECT_FALSE(tab->state().loading);

    // An older answer arriving while the newer is out: still busy.
    clickThroughWindow(child(u"ordersClientToday"_s));
    // releaseOne() leaves the hold in place, so both of these reads are held as well: today's is
    // now the older one, the ten-year period the newer.
    clickThroughWindow(child(u"ordersClientAll"_s));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kClientRangePath) == 2; }));
    ASSERT_TRUE(service.releaseOne(kClientRangePath, [](const RecordedRequest &r) { return clientTabIsToday(r); }));
    ASSERT_TRUE(waitUntil([&] { return tab->droppedAnswers() == 2; }));
    EXPECT_TRUE(tab->state().loading);
    EXPECT_FALSE(child(u"ordersClientRefresh"_s)->isEnabled());
    EXPECT_EQ(clientTabNames(tab->state().rows), (QStringList{u"Carla=1"_s}));
    service.release(kClientRangePath);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(clientTabNames(tab->visibleRows()), (QStringList{u"Carla=1"_s}));
    // The ten-year period gets the same Carla row as the month did, so the list alone could not
    // show which period was read last.
    EXPECT_EQ(reads().last().query.queryItemValue(u"start"_s), u"2018-02-10"_s);
}

class OrdersClientAnalysisDetailsTest : public OrdersClientAnalysisTabTest {
protected:
    // One group of five orders: the batch answers items for order 1 only and
    // an empty list for order 2; orders 2 to 5 are read on their own, and
    // only order 3's own read brings items.
    void serveGroup() {
        QJsonArray group;
        for (int n = 1; n <= 5; ++n) {
            group.append(clientTabOrder(n, 17, u"Ana"_s));
        }
        service.on(u"GET"_s, kClientRangePath, FakeReply::json(group));
        // The batch answer is keyed by order number. Order 1 has a quantity written with a decimal
        // comma, 12,5 at a price of 2, which makes 25,00; orders 3 to 5 are absent, which counts
        // the same as order 2's empty list.
        service.on(u"POST"_s, kClientBatchPath,
                   FakeReply::json(QJsonObject{
                       {"1", QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", "12,5"}, {"unitPrice", 2}}}},
                       {"2", QJsonArray{}}}));
        for (int n = 1; n <= 5; ++n) {
            const QString path = u"/api/orders/%1"_s.arg(n);
            QJsonArray items;
            if (n == 3) {
                // Selling 10 at 3 gives 30, less the total of 20 leaves a profit of 10. With order
                // 1 the dialog shows 12,5 + 10 = 22,50 kg and 25 + 20 = R$ 45,00.
                items.append(QJsonObject{{"material", "Alumínio"}, {"quantity", 10}, {"salePrice", 3}, {"total", 20}});
            }
            QJsonObject body{{"orderNumber", QString::number(n)}, {"items", items}};
            if (n == 4) {
                body.insert("chave_pix", "pix-4");  // the group's orders carried none
            }
            service.on(u"GET"_s, path, FakeReply::json(body));
            // These two related reads bring nothing, so items and the PIX key can come only from
            // the order's own answer.
            service.on(u"GET"_s, path + u"/details"_s, FakeReply::json(QJsonArray{}));
            service.on(u"GET"_s, path + u"/payment"_s, FakeReply::json(QJsonObject{}, 404));
        }
    }

    int heldSnapshots() const {
        int n = 0;
        for (int i = 1; i <= 5; ++i) {
            n += service.heldCount(u"/api/orders/%1"_s.arg(i));
        }
        return n;
    }
    void releaseSnapshots() {
        for (int i = 1; i <= 5; ++i) {
            service.release(u"/api/orders/%1"_s.arg(i));
        }
    }
    void holdSnapshots() {
        // Starts at 2 because order 1 gets its items from the batch. That leaves four single
        // reads, one more than may run at once, so the ceiling can be seen.
        for (int i = 2; i <= 5; ++i) {
            service.hold(u"/api/orders/%1"_s.arg(i));
        }
    }
};

TEST_F(OrdersClientAnalysisDetailsTest, OneBatchThenSingleReadsThreeAtATimeAndTheMaterialsWithProfit) {
    signIn(true);
    serveGroup();
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->visibleRows().size() == 1; }));

    int mostHeld = 0;
    // Samples at the moment a reply is held, so even a brief fourth read in parallel would raise
    // the maximum; polling could miss it.
    QObject::connect(&service, &FakeService::replyHeld, tab, [&] { mostHeld = std::max(mostHeld, heldSnapshots()); });
    holdSnapshots();
    clickRow(0);
    ASSERT_TRUE(waitUntil([&] { return heldSnapshots() == 3; }));
    // The group's key is built from the payee id, here 17. The model exposes the same busy state
    // under Qt::UserRole + 1, which the next line checks.
    EXPECT_TRUE(tab->isGroupBusy(u"pid:17"_s));
    EXPECT_TRUE(tab->listView()->model()->index(0, 0).data(Qt::UserRole + 1).toBool());
    // More taps wait for the same dialog.
    clickRow(0);
    clickRow(0);
    // Lets anything queued by the extra clicks run before counting, so a second batch request
    // would show up here.
    QCoreApplication::processEvents();
    EXPECT_EQ(service.count(u"POST"_s, kClientBatchPath), 1);

    releaseSnapshots();  // the first three; the fourth is no longer held
    ASSERT_TRUE(waitUntil([&] { return detailsDialog() != nullptr; }));
    EXPECT_EQ(mostHeld, 3);
    EXPECT_FALSE(tab->isGroupBusy(u"pid:17"_s));
    EXPECT_EQ(service.count(u"POST"_s, kClientBatchPath), 1);
    // The batch asks for the whole group in order, with the numbers sent as text.
    const QJsonArray sent =
        service.lastRequest(u"POST"_s, kClientBatchPath).json().toObject().value(u"order_numbers"_s).toArray();
    EXPECT_EQ(sent, (QJsonArray{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/1"_s), 0);  // the batch had its items
    for (int n = 2; n <= 5; ++n) {
        EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/%1"_s.arg(n)), 1) << n;
    }

    QWidget *details = detailsDialog();
    const QString text = shownDialogText();
    // The key comes from order 4's own read, so the dialog must gather more than items from the
    // single reads.
    EXPECT_TRUE(text.contains(u"Chave PIX: pix-4"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Pedidos no filtro: 5"_s));
    EXPECT_TRUE(text.contains(u"Total de materiais: 2"_s));
    EXPECT_TRUE(text.contains(u"Quantidade total: 22,50 kg"_s));
    EXPECT_TRUE(text.contains(u"Valor total: R$ 45,00"_s));
    EXPECT_TRUE(text.contains(u"Lucro da empresa: R$ 10,00"_s));
    EXPECT_TRUE(text.contains(u"Quantidade: 12,50 kg"_s));
    EXPECT_TRUE(text.contains(u"R$ 25,00"_s));
    EXPECT_TRUE(text.contains(u"+ Lucro: R$ 10,00"_s));
    // Ana is a known name, so this line is absent; the test of the unknown group expects it.
    EXPECT_FALSE(text.contains(u"Fornecedor: "_s));
    // Both materials carry a profit label, although order 1's item has no sale price and adds
    // nothing to the total of 10,00.
    EXPECT_EQ(details->findChildren<QLabel *>(u"ordersClientMaterialProfit"_s).size(), 2);
    EXPECT_EQ(tab->itemsCache().size(), 2);  // orders 1 and 3

    QAbstractButton *closeButton = findButton(details->window(), u"Fechar"_s);
    ASSERT_NE(closeButton, nullptr);
    clickThroughWindow(closeButton);
    ASSERT_TRUE(waitUntil([&] { return detailsDialog() == nullptr; }));

    // A second look reads singly only the orders still without items.
    clickRow(0);
    ASSERT_TRUE(waitUntil([&] { return detailsDialog() != nullptr; }));
    // Orders that came back empty are not cached, so a second look sends the batch again and then
    // rereads order 2 singly, while order 3 stays at one read.
    EXPECT_EQ(service.count(u"POST"_s, kClientBatchPath), 2);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/3"_s), 1);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/2"_s), 2);
}

// The served data still holds a sale price and so a computable profit. Without the right, the word
// must be missing from the whole dialog while the total value stays the same.
TEST_F(OrdersClientAnalysisDetailsTest, WithoutTheProfitRightNoProfitIsShown) {
    signIn(false);
    serveGroup();
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->visibleRows().size() == 1; }));
    clickRow(0);
    ASSERT_TRUE(waitUntil([&] { return detailsDialog() != nullptr; }));
    const QString text = shownDialogText();
    EXPECT_TRUE(text.contains(u"Valor total: R$ 45,00"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Lucro"_s));
    EXPECT_TRUE(detailsDialog()->findChildren<QLabel *>(u"ordersClientMaterialProfit"_s).isEmpty());
}

// The batch and the single read both fail, yet the dialog must still open, using what the group's
// own order gave: its PIX key, no name and a total of zero.
TEST_F(OrdersClientAnalysisDetailsTest, AnUnknownGroupWithoutItemsSaysSo) {
    signIn(true);
    service.on(u"GET"_s, kClientRangePath,
               FakeReply::json(QJsonArray{clientTabOrder(9, QJsonValue(), u"null"_s, u"chave-9"_s)}));
    service.on(u"POST"_s, kClientBatchPath, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    service.on(u"GET"_s, u"/api/orders/9"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->visibleRows().size() == 1; }));
    clickRow(0);
    ASSERT_TRUE(waitUntil([&] { return detailsDialog() != nullptr; }));
    const QString text = shownDialogText();
    EXPECT_TRUE(text.contains(u"Chave PIX: chave-9"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Fornecedor: Não identificado"_s));
    EXPECT_TRUE(text.contains(u"Sem itens de material para este cliente."_s));
    EXPECT_TRUE(text.contains(u"Valor total: R$ 0,00"_s));
}
