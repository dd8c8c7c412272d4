/*
 * Drives the orders screen against a fake service: paging, search and filters, failures with
 * retry, payment lookups, marking, row actions, rights, layout and the analytics tabs. A test
 * signs a user in and scripts the list route before the screen is built, because the screen asks
 * for its first page by itself. listOrdersPage plays the paging of the server, so the cursor the
 * screen sends decides which rows come back. Tests then wait on the model's row count, the texts
 * in view or the request log. Two tests without the fixture check static label, number and status
 * rules alone.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "domain/permission_codes.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_filtered_quantity_screen.h"
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/input/long_press_gesture.h"
#include "presentation/features/orders/widgets/orders_list_model.h"
#include "utils/access/permission_service.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kOrdersListPath = u"/api/orders"_s;

// The number drives the whole row: the client is "Cliente n" and the total 1.5 times n, so order 2
// totals 3.00. The time is the real current time, which puts the row inside today, the period the
// screen opens with.
QJsonObject listOrderRow(int number, const QString &type, const QJsonObject &extra = {}) {
    QJsonObject row{{"orderNumber", QString::number(number)},
                    {"clientName", u"Cliente %1"_s.arg(number)},
                    {"type", type},
                    {"total", number * 1.5},
                    {"timestamp", QDateTime::currentDateTime().toString(Qt::ISODate)}};
    // insert replaces a key that is already there, so extra can override a default as well as add
    // a field.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        row.insert(it.key(), it.value());
    }
    return row;
}

// Pages of `count` orders, newest first, honouring the cursor.
FakeReply listOrdersPage(const RecordedRequest &r, int count, const QJsonObject &extra = {}) {
    // A missing limit reads as 0 and gives an empty page, so getting rows at all also shows that
    // the screen sent a limit.
    const int limit = r.query.queryItemValue(u"limit"_s).toInt();
    // With 100 orders and a limit of 30, the first page runs from 100 to 71 and leaves n at 70. A
    // request with last_id 71 then starts at 70 and ends at 41.
    int below = count + 1;
    if (r.query.hasQueryItem(u"last_id"_s)) {
        below = r.query.queryItemValue(u"last_id"_s).toInt();
    }
    QJsonArray rows;
    int n = below - 1;
    for (; n >= 1 && rows.size() < limit; --n) {
        // Odd numbers are purchases and even ones sales. The test for the restricted user relies
        // on order 1 being a purchase and order 2 a sale.
        rows.append(listOrderRow(n, n % 2 ? u"compra"_s : u"venda"_s, extra));
    }
    // n is now the next number not yet sent, so 1 or more means another page. The total is the
    // size of the whole result, not of this page.
    return FakeReply::json(
        QJsonObject{{"data", rows}, {"meta", QJsonObject{{"has_more", n >= 1}}}, {"total", count}});
}

// Signs users in, opens the screen and reaches its widgets by object name. Tests call signIn
// before the screen is created, so that it is built with the rights of the user already in place.
class OrdersScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The credentials are stored first, so that they are in place when the session begins.
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        AppScope::root().beginSession();
    }

    void TearDown() override {
        // open gives the screen no parent, so it is deleted here. The pointer is null when a test
        // has dropped it or has opened nothing, and deleting null does nothing.
        delete m_screen.data();
        // Carries out the deleteLater calls still waiting once the screen is gone, so that they do
        // not run into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void signIn(const QString &login, const QString &privilegio, bool fullAccess, const QStringList &permissions) {
        UserAccount account;
        account.usuarioLogin = login;
        account.privilegio = privilegio;
        // The rights are set before the auth state changes, so code that reacts to the state finds
        // the new rights and not those of an earlier user.
        permissionServiceProvider().setFromLogin(fullAccess, permissions, true, account.privilegio);
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        AppScope::root().get<AuthController>().setState(state);
    }

    OrdersScreen *open(OrdersScreenActions actions = {}) {
        OrdersScreenArgs args;
        args.actions = std::move(actions);
        m_screen = new OrdersScreen(AppScope::root(), std::move(args));
        m_screen->resize(1200, 700);
        m_screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_screen));
        return m_screen;
    }

    QListView *list() const { return m_screen->findChild<QListView *>(u"ordersList"_s); }
    // Gives null as long as the list has no model of this type, which is why the first wait of a
    // test checks model() before its row count. The list itself must exist, since it is
    // dereferenced.
    OrdersListModel *model() const { return qobject_cast<OrdersListModel *>(list()->model()); }
    QLineEdit *search() const { return m_screen->findChild<QLineEdit *>(u"ordersSearch"_s); }
    // The requests to the list route since the last clearLog, oldest first: first() is the opening
    // page and at(1) the one after it.
    QList<RecordedRequest> pages() const { return service.requestsTo(u"GET"_s, kOrdersListPath); }
    bool shows(const QString &text) const {
        // A text can also sit on a hidden widget that belongs to another state of the screen, so a
        // match counts when its widget is visible.
        for (QWidget *w : findWidgetsWithText(m_screen, text)) {
            if (w->isVisible()) {
                return true;
            }
        }
        return false;
    }

    // Follows the screen without owning it. It becomes null if the screen is deleted elsewhere, so
    // TearDown cannot delete it a second time.
    QPointer<OrdersScreen> m_screen;
};

}  // namespace

TEST_F(OrdersScreenTest, OpeningLoadsTodayAndTypingSearchesOnceAfterThePause) {
    signIn(u"admin"_s, u"master"_s, true, {});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 100); });
    open();
    // 30 rows are one page; the service has 100.
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 30; }));

    ASSERT_EQ(pages().size(), 1);
    const QUrlQuery first = pages().first().query;
    const QDate today = QDate::currentDate();
    EXPECT_EQ(first.queryItemValue(u"limit"_s), u"30"_s);
    EXPECT_EQ(first.queryItemValue(u"includeTotals"_s), u"1"_s);
    EXPECT_EQ(first.queryItemValue(u"start"_s), today.toString(Qt::ISODate));
    // The period goes out as two dates, and the end is the following day: for 10 March that is
    // 2026-03-10 to 2026-03-11.
    EXPECT_EQ(first.queryItemValue(u"end"_s), today.addDays(1).toString(Qt::ISODate));
    EXPECT_FALSE(first.hasQueryItem(u"last_id"_s));
    // The count comes from the total in the reply, not from the 30 rows loaded so far.
    EXPECT_TRUE(shows(u"Pedidos: 100"_s));
    EXPECT_TRUE(shows(u"Hoje"_s));

    service.clearLog();
    search()->setFocus();
    // The names have the form "Cliente n" and none holds "alu", so the local narrowing empties the
    // list while no request has gone out yet.
    typeThroughWindow(m_screen->window(), u"alu"_s);
    // The loaded rows narrow at once, before the service is asked.
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_TRUE(pages().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return pages().size() == 1; }));
    // Waits on after the first request to catch a second one. If each key asked by itself, three
    // keys would bring three requests.
    pumpEvents(std::chrono::milliseconds(400));
    ASSERT_EQ(pages().size(), 1);
    // The text is sent under two names, q and cliente, in the same request.
    EXPECT_EQ(pages().first().query.queryItemValue(u"q"_s), u"alu"_s);
    EXPECT_EQ(pages().first().query.queryItemValue(u"cliente"_s), u"alu"_s);
}

TEST_F(OrdersScreenTest, ScrollingToTheEndAsksForTheNextPageWithTheCursor) {
    signIn(u"admin"_s, u"master"_s, true, {});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 100); });
    open();
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 30; }));
    // Gives an unwanted second request time to appear: the next page must not load before the user
    // has reached the end of the list.
    pumpEvents(std::chrono::milliseconds(100));
    ASSERT_EQ(pages().size(), 1);
    list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return model()->rowCount() == 60; }));
    const QUrlQuery next = pages().at(1).query;
    EXPECT_EQ(next.queryItemValue(u"page"_s), u"1"_s);
    EXPECT_EQ(next.queryItemValue(u"pageSize"_s), u"30"_s);
    // The first page ran from 100 to 71, so its last row is the cursor. last_ts has to go along
    // with it.
    EXPECT_EQ(next.queryItemValue(u"last_id"_s), u"71"_s);
    EXPECT_TRUE(next.hasQueryItem(u"last_ts"_s));
    // The appended rows push the end away: no further page until the user scrolls again.
    pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(pages().size(), 2);
    EXPECT_EQ(model()->rowCount(), 60);
}

TEST_F(OrdersScreenTest, AFailedFirstPageOffersToTryAgainInsteadOfSayingThereAreNoOrders) {
    signIn(u"admin"_s, u"master"_s, true, {});
    bool failing = true;
    // failing is captured by reference, so the test can change how the service answers without
    // scripting the route again.
    service.on(u"GET"_s, kOrdersListPath, [&failing](const RecordedRequest &r) {
        return failing ? FakeReply::json(QJsonObject{{"error", "x"}}, 500) : listOrdersPage(r, 5);
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return shows(OrdersScreenTexts::firstPageFailed); }));
    // A failure must not pass for an empty result, so the text for no orders has to stay away
    // while the error is shown.
    EXPECT_FALSE(shows(OrdersScreenTexts::empty));
    QAbstractButton *retry = nullptr;
    // The retry text may be found on more than one widget, so the visible one is taken. If that
    // were not a button, the cast would give null and the check after the loop would stop the
    // test.
    for (QWidget *w : findWidgetsWithText(m_screen, OrdersScreenTexts::retry)) {
        if (w->isVisible()) {
            retry = qobject_cast<QAbstractButton *>(w);
        }
    }
    ASSERT_NE(retry, nullptr);
    // Has to change before the click, because the click sends the request.
    failing = false;
    clickThroughWindow(retry);
    ASSERT_TRUE(waitUntil([&] { return model()->rowCount() == 5; }));
    EXPECT_FALSE(shows(OrdersScreenTexts::firstPageFailed));
    EXPECT_TRUE(list()->isVisible());
}

TEST_F(OrdersScreenTest, AFailedNextPageKeepsTheRowsAndShowsItsOwnRetry) {
    signIn(u"admin"_s, u"master"_s, true, {});
    bool failNext = true;
    service.on(u"GET"_s, kOrdersListPath, [&failNext](const RecordedRequest &r) {
        // Requests with a cursor fail and those without succeed, so the first page loads and the
        // second does not.
        if (failNext && r.query.hasQueryItem(u"last_id"_s)) {
            return FakeReply::json(QJsonObject{{"error", "x"}}, 500);
        }
        return listOrdersPage(r, 100);
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 30; }));
    list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return shows(OrdersScreenTexts::nextPageFailed); }));
    EXPECT_EQ(model()->rowCount(), 30);
    EXPECT_FALSE(m_screen->findChild<QLabel *>(u"ordersFooterSpinner"_s)->isVisible());
    // The list is still scrolled to its end, where a page would normally be asked for. That the
    // count stays the same for 200 ms shows that a failed page is not repeated without the user.
    const qsizetype asked = pages().size();
    pumpEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(pages().size(), asked);

    failNext = false;
    QAbstractButton *retry = nullptr;
    for (QWidget *w : findWidgetsWithText(m_screen, OrdersScreenTexts::retry)) {
        if (w->isVisible()) {
            retry = qobject_cast<QAbstractButton *>(w);
        }
    }
    ASSERT_NE(retry, nullptr);
    clickThroughWindow(retry);
    // At least 60 and not exactly 60, since the list may still stand at its end and read on.
    ASSERT_TRUE(waitUntil([&] { return model()->rowCount() >= 60; }));
}

TEST_F(OrdersScreenTest, RowsWithoutStatusAskOnceAndAFailedLookupIsAskedAgainWhenTheRowsComeBack) {
    signIn(u"admin"_s, u"master"_s, true, {});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 3); });
    // The batch answers with an empty object, so the status of the rows has to come from the
    // payment request for each order.
    service.on(u"POST"_s, u"/api/orders/finance-batch"_s, FakeReply::json(QJsonObject{}));
    service.on(u"GET"_s, u"/api/orders/3/payment"_s, FakeReply::json(QJsonObject{{"alreadyPaid", true}}));
    service.on(u"GET"_s, u"/api/orders/2/payment"_s, FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    service.on(u"GET"_s, u"/api/orders/1/payment"_s, FakeReply::json(QJsonObject{{"statusPagamento", "pendente"}}));
    open();
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 3; }));
    // An invalid value means that the status is not known yet. Waiting for three valid values also
    // covers order 2, whose lookup fails and still has to end in a value to show.
    ASSERT_TRUE(waitUntil([&] {
        return model()->index(0).data(OrdersListModel::PaidRole).isValid() &&
               model()->index(1).data(OrdersListModel::PaidRole).isValid() &&
               model()->index(2).data(OrdersListModel::PaidRole).isValid();
    }));
    EXPECT_TRUE(model()->index(0).data(OrdersListModel::PaidRole).toBool());    // 3: paid
    EXPECT_FALSE(model()->index(1).data(OrdersListModel::PaidRole).toBool());   // 2: failed, shown pending
    EXPECT_FALSE(model()->index(2).data(OrdersListModel::PaidRole).toBool());   // 1: pending
    // Both counts are taken before the refresh. Order 2 must be asked again afterwards, because a
    // failed answer is not kept; order 3 must not, because its good answer is.
    const int failedAsks = service.count(u"GET"_s, u"/api/orders/2/payment"_s);
    const int paidAsks = service.count(u"GET"_s, u"/api/orders/3/payment"_s);
    EXPECT_EQ(paidAsks, 1);

    // "Atualizar": the rows are built again.
    QAbstractButton *refresh = m_screen->findChild<QAbstractButton *>(u"ordersRefresh"_s);
    scrollIntoView(refresh);
    clickThroughWindow(refresh);
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, u"/api/orders/2/payment"_s) > failedAsks; }));
    // Leaves time for a second request for order 3 to appear before its count is compared.
    pumpEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/3/payment"_s), paidAsks);
}

TEST_F(OrdersScreenTest, ARestrictedUserSeesNoExportAndNoPurchaseTotals) {
    signIn(u"ana"_s, u"user"_s, false,
           {QString(permission::kOperacoesCompraModoRestrito), QString(permission::kPedidosListar), QString(permission::kPedidosVerOutrosUsuarios)});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) {
        // The rows bring their paid status with them, so this test scripts no payment routes.
        return listOrdersPage(r, 2, QJsonObject{{"alreadyPaid", false}});
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 2; }));
    EXPECT_FALSE(shows(OrdersScreenTexts::exportPdf));
    EXPECT_FALSE(shows(OrdersScreenTexts::exportFiscal));
    ASSERT_TRUE(model()->restricted());
    const OrderSummary *purchase = model()->orderAt(1);  // order 1 is a purchase
    ASSERT_NE(purchase, nullptr);
    // The purchase total is replaced by the hidden text for this user, while the sale checked next
    // stays readable.
    EXPECT_EQ(OrdersRowDelegate::totalText(*purchase, true), OrdersScreenTexts::hiddenTotal);
    const QString saleTotal = OrdersRowDelegate::totalText(*model()->orderAt(0), true);
    // Order 2 is a sale of 2 * 1.5 = 3.00. The currency sign and the digits are checked
    // separately, which leaves open what kind of space stands between them.
    EXPECT_TRUE(saleTotal.startsWith(u"R$"_s) && saleTotal.endsWith(u"3,00"_s)) << saleTotal.toStdString();

    // The banner shown for marks is a second way to the PDF export, so it has to follow the same
    // right as the button.
    m_screen->toggleOrderMark(u"1"_s);
    EXPECT_FALSE(shows(OrdersScreenTexts::bannerPdf));
}

TEST_F(OrdersScreenTest, MarksCountOneOrderOnceAndTheBannerFollowsTheMode) {
    signIn(u"admin"_s, u"master"_s, true, {});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 3); });
    open();
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 3; }));
    EXPECT_FALSE(m_screen->findChild<QWidget *>(u"ordersMarkingBanner"_s)->isVisible());

    m_screen->toggleOrderMark(u"123"_s);
    m_screen->toggleOrderMark(u" 124 "_s);
    // Blanks and a trailing ".0" do not count, so this is the same order as the first call and
    // takes its mark off again. What is left is 124, stored without its blanks.
    m_screen->toggleOrderMark(u"123.0"_s);
    EXPECT_EQ(m_screen->markedOrderNumbers(), QStringList{u"124"_s});
    // toggleMarkingMode has not been called so far: marking an order switches the mode on by
    // itself.
    EXPECT_TRUE(m_screen->markingMode());
    EXPECT_TRUE(shows(OrdersScreenTexts::bannerMarking));
    EXPECT_TRUE(shows(OrdersScreenTexts::bannerExit));

    clickThroughWindow(findButton(m_screen->findChild<QWidget *>(u"ordersMarkingBanner"_s), OrdersScreenTexts::bannerExit));
    // Leaving the mode keeps the mark. The banner stays and now shows the count, and clearing the
    // marks is what hides it.
    EXPECT_TRUE(shows(u"1 pedido(s) marcado(s)"_s));
    EXPECT_FALSE(shows(OrdersScreenTexts::bannerExit));
    clickThroughWindow(findButton(m_screen->findChild<QWidget *>(u"ordersMarkingBanner"_s), OrdersScreenTexts::clear));
    EXPECT_FALSE(m_screen->findChild<QWidget *>(u"ordersMarkingBanner"_s)->isVisible());

    // In marking mode a click on a row marks it instead of opening it.
    m_screen->toggleMarkingMode();
    const QRect firstRow = list()->visualRect(model()->index(0));
    // 100 pixels left of the centre is still on the row. Row 0 is order 3, as the newest order
    // comes first.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, firstRow.center() - QPoint(100, 0));
    EXPECT_EQ(m_screen->markedOrderNumbers(), QStringList{u"3"_s});
}

TEST_F(OrdersScreenTest, ARowOpensItsDetailsAndItsMenuThroughTheActions) {
    signIn(u"admin"_s, u"master"_s, true, {});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 3); });
    QStringList opened;
    QStringList menus;
    OrdersScreenActions actions;
    // The actions take the place of what a click would open and just note what they were given, so
    // the test can read the order and the context passed to them.
    actions.openOrder = [&opened](QWidget *, const OrderSummary &o, OrdersController &, const OrdersScreenContext &) {
        opened.append(o.orderNumber);
    };
    actions.showRowActions = [&menus](QWidget *, const OrderSummary &o, OrdersController &,
                                      const OrdersScreenContext &c) {
        menus.append(o.orderNumber + u"/"_s + c.login.value_or(QString()));
    };
    // The actions are moved into the screen, so both have to be set before this call.
    open(std::move(actions));
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 3; }));
    const QRect second = list()->visualRect(model()->index(1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, second.center() - QPoint(100, 0));
    // The place of the menu within the row is asked from the delegate instead of being written
    // here as numbers. This click must not open the order as well, which is why opened holds a
    // single entry.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, OrdersRowDelegate::menuRect(second).center());
    EXPECT_EQ(opened, QStringList{u"2"_s});
    EXPECT_EQ(menus, QStringList{u"2/admin"_s});
}

TEST_F(OrdersScreenTest, AFailedLoadShowsNoCountBesideItsMessage) {
    signIn(u"admin"_s, u"master"_s, true, {});
    bool failing = false;
    service.on(u"GET"_s, kOrdersListPath, [&failing](const RecordedRequest &r) {
        return failing ? FakeReply::json(QJsonObject{{"error", "x"}}, 500) : listOrdersPage(r, 45);
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return shows(u"Pedidos: 45"_s); }));
    // The screen has a good result and the next load fails. The old count no longer belongs to
    // what is shown, so it has to go, and it returns with the next good load.
    failing = true;
    QAbstractButton *refresh = m_screen->findChild<QAbstractButton *>(u"ordersRefresh"_s);
    clickThroughWindow(refresh);
    ASSERT_TRUE(waitUntil([&] { return shows(OrdersScreenTexts::firstPageFailed); }));
    EXPECT_FALSE(shows(u"Pedidos: 45"_s));
    EXPECT_TRUE(shows(u"Hoje"_s));  // the period chosen stays in view
    failing = false;
    clickThroughWindow(refresh);
    EXPECT_TRUE(waitUntil([&] { return shows(u"Pedidos: 45"_s); }));
}

TEST_F(OrdersScreenTest, TheNextPageNoticeShowsOnlyWhileThePageIsRead) {
    signIn(u"admin"_s, u"master"_s, true, {});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 100); });
    open();
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 30; }));
    auto *notice = m_screen->findChild<QLabel *>(u"ordersFooterSpinner"_s);
    ASSERT_NE(notice, nullptr);
    // More pages may come, but none is being read.
    pumpEvents(std::chrono::milliseconds(100));
    // The first reply said that more rows exist, 100 against 30 loaded, so the notice must depend
    // on a running request and not on has_more.
    EXPECT_FALSE(notice->isVisible());
    // Holding the reply keeps the page in flight long enough to see the notice. The hold is set
    // before the scroll that sends the request.
    service.hold(kOrdersListPath);
    list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kOrdersListPath) == 1; }));
    EXPECT_TRUE(waitUntil([&] { return notice->isVisible(); }));
    service.release(kOrdersListPath);
    ASSERT_TRUE(waitUntil([&] { return model()->rowCount() == 60; }));
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(OrdersScreenTest, ANewSearchTypeOrPeriodStartsAtTheNewestRow) {
    signIn(u"admin"_s, u"master"_s, true, {});
    // Eighty rows in one page, whatever is asked: a new result may hold the very same rows.
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &) {
        QJsonArray rows;
        for (int n = 80; n >= 1; --n) {
            rows.append(listOrderRow(n, n % 2 ? u"compra"_s : u"venda"_s));
        }
        // has_more is false, so scrolling to the end asks for nothing, and a higher request count
        // below can only come from the step itself.
        return FakeReply::json(QJsonObject{{"data", rows}, {"meta", QJsonObject{{"has_more", false}}}, {"total", 80}});
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 80; }));
    QScrollBar *bar = list()->verticalScrollBar();
    struct Step {
        const char *what;
        std::function<void()> act;
    };
    // The steps add up, as the search stays while the type and then the period change. "Cliente"
    // matches every name, so narrowing the loaded rows drops none and the bar keeps its range.
    const QList<Step> steps{
        {"a search", [&] {
             search()->setFocus();
             typeThroughWindow(m_screen->window(), u"Cliente"_s);
         }},
        {"a type", [&] { clickThroughWindow(findButton(m_screen, OrdersScreenTexts::typePurchase)); }},
        {"a period", [&] { clickThroughWindow(findButton(m_screen, OrdersScreenTexts::periodMonth)); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // With a range of 0 the bar would stand at 0 in any case and the check at the end of the
        // turn would prove nothing.
        ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        const qsizetype asked = pages().size();
        step.act();
        // Both parts are needed: the request count rises as soon as the request goes out, while
        // loading ends when the answer has been taken in.
        ASSERT_TRUE(waitUntil([&] { return pages().size() > asked && !AppScope::root().get<OrdersController>().state().loading; }));
        pumpEvents(std::chrono::milliseconds(100));
        EXPECT_EQ(bar->value(), 0);
    }
    // "Atualizar" reads the same result again: the place in it stays.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum() / 2);
    // Read back from the bar, so the comparison uses the value it actually took.
    const int kept = bar->value();
    const qsizetype asked = pages().size();
    clickThroughWindow(m_screen->findChild<QAbstractButton *>(u"ordersRefresh"_s));
    ASSERT_TRUE(waitUntil([&] { return pages().size() > asked && !AppScope::root().get<OrdersController>().state().loading; }));
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(bar->value(), kept);
}

TEST_F(OrdersScreenTest, EveryControlIsWhollyInViewFromAWideWindowDownToTheCompactWidth) {
    signIn(u"admin"_s, u"master"_s, true, {});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 3); });
    open();
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 3; }));
    const QStringList names{OrdersScreenTexts::periodAll,  OrdersScreenTexts::periodMonth,  OrdersScreenTexts::typeSale,
                            OrdersScreenTexts::clear,      OrdersScreenTexts::refresh,      OrdersScreenTexts::markOff,
                            OrdersScreenTexts::exportPdf,  OrdersScreenTexts::exportFiscal};
    // One screen is resized from wide to narrow, so a control that moves to another line at a
    // smaller width has to stay inside the window there too.
    for (const int width : {1366, 1024, 760}) {
        SCOPED_TRACE(width);
        m_screen->resize(width, 768);
        pumpEvents(std::chrono::milliseconds(50));
        const QRect window = m_screen->rect();
        for (const QString &name : names) {
            QAbstractButton *button = nullptr;
            // The same text can appear on a label or on a hidden widget, so the first visible
            // button that carries it is taken.
            for (QWidget *w : findWidgetsWithText(m_screen, name)) {
                if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isVisible()) {
                    button = b;
                    break;
                }
            }
            ASSERT_NE(button, nullptr) << name.toStdString();
            // mapTo turns the button's corner into coordinates of the screen. Without it the
            // position would be relative to the button's own parent and could not be compared with
            // the window.
            const QRect at(button->mapTo(m_screen, QPoint(0, 0)), button->size());
            EXPECT_TRUE(window.contains(at)) << name.toStdString() << " at " << at.x() << "," << at.y() << " "
                                             << at.width() << "x" << at.height();
            // Wide enough for its text: no button is narrowed into a cut label.
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(name)) << name.toStdString();
        }
        // The list keeps most of the height.
        EXPECT_GT(list()->height(), 768 / 2);
    }
}

TEST_F(OrdersScreenTest, TheDataRefreshCounterReloadsTheList) {
    signIn(u"admin"_s, u"master"_s, true, {});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 3); });
    open();
    ASSERT_TRUE(waitUntil([&] { return model() && model()->rowCount() == 3; }));
    // Raising the shared counter must bring one more list request without a click, so the count
    // before it is the base for the comparison.
    const qsizetype before = pages().size();
    bumpAppDataRefresh(AppScope::root());
    ASSERT_TRUE(waitUntil([&] { return pages().size() == before + 1; }));
}

TEST(OrdersScreenRulesTest, PeriodLabelsAndMarkNumbers) {
    // The time is passed in, so the labels do not depend on the day the test is run: for March
    // 2026 the month filter gives 01/03/2026 to 31/03/2026.
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 0));
    OrdersState s;
    struct Case {
        OrdersFilter filter;
        std::optional<QDateTime> start;
        std::optional<QDateTime> end;
        QString expected;
    };
    const QDateTime yesterday(QDate(2026, 3, 9), QTime(0, 0));
    const QList<Case> cases{
        {OrdersFilter::today, std::nullopt, std::nullopt, u"Hoje"_s},
        {OrdersFilter::month, std::nullopt, std::nullopt, u"01/03/2026 a 31/03/2026"_s},
        {OrdersFilter::all, std::nullopt, std::nullopt, u"Todos"_s},
        {OrdersFilter::all, QDateTime(QDate(2016, 3, 10), QTime(0, 0)), now, u"10/03/2016 a 10/03/2026"_s},
        {OrdersFilter::customRange, QDateTime(QDate(2026, 3, 10), QTime(0, 0)),
         QDateTime(QDate(2026, 3, 10), QTime(23, 59)), u"Hoje"_s},
        {OrdersFilter::customRange, yesterday, yesterday.addSecs(3600), u"09/03/2026 a 09/03/2026"_s},
    };
    // One state is reused for the cases, so the filter and both dates are set anew in each turn
    // and nothing is left over from the case before.
    for (const Case &c : cases) {
        s.filter = c.filter;
        s.startDateRange = c.start;
        s.endDateRange = c.end;
        EXPECT_EQ(OrdersScreen::periodLabel(s, now), c.expected) << c.expected.toStdString();
    }

    EXPECT_EQ(OrdersScreen::markKey(u" 123.0 "_s), u"123"_s);
    // ".0" is dropped after a plain number and nowhere else. "A.0" is not a number and the end of
    // "123.05" is not ".0", so both stay whole.
    EXPECT_EQ(OrdersScreen::markKey(u"A.0"_s), u"A.0"_s);
    EXPECT_EQ(OrdersScreen::markKey(u"123.05"_s), u"123.05"_s);

    EXPECT_TRUE(OrdersScreen::sameUser(u" Ana "_s, u"ana"_s));
    // Names are compared without blanks or case, but a missing or blank name matches nobody, not
    // even another blank one. Otherwise two unknown users would count as the same person.
    EXPECT_FALSE(OrdersScreen::sameUser(std::nullopt, QString()));
    EXPECT_FALSE(OrdersScreen::sameUser(u" "_s, u" "_s));
}

TEST(OrdersBadgeRuleTest, TheBadgeReadsStatusWordsItsOwnWay) {
    struct Case {
        std::optional<QString> status;
        std::optional<bool> paid;
    };
    // There are three answers: paid, not paid, and no value. Case and blanks around the word do
    // not count, a partial payment reads as paid, and a blank status gives the same as none at
    // all.
    const QList<Case> cases{{u"PAGO "_s, true},       {u"parcial"_s, true}, {u"cancelado"_s, false},
                            {u"pendente"_s, false}, {u"  "_s, std::nullopt},
                            {std::nullopt, std::nullopt}};
    for (const Case &c : cases) {
        EXPECT_EQ(orderBadgeStatusPaid(c.status), c.paid) << c.status.value_or(u"<none>"_s).toStdString();
    }
}

// Held down, the count bar asks what to see and opens that period's quantities,
// only for a user with the right; the analytics tabs are the tabs themselves,
// with short names on a narrow window.
TEST_F(OrdersScreenTest, HoldingTheCountOpensTheFilteredQuantitiesOnlyWithTheRight) {
    // The list and both quantity routes are scripted once and serve both turns of the loop.
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 2); });
    service.on(u"GET"_s, u"/api/orders/material-quantities"_s, FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    service.on(u"GET"_s, u"/api/orders/applied-summary"_s, FakeReply::json(QJsonObject{}));
    struct Case {
        const char *who;
        QStringList permissions;
        bool offered;
    };
    // The same user signs in for both turns, and the permission is the one difference between
    // them.
    for (const Case &c : {Case{"with the right", {QString(permission::kPedidosQuantidadeFiltrada)}, true},
                          Case{"without it", {QString(permission::kPedidosListar)}, false}}) {
        SCOPED_TRACE(c.who);
        signIn(u"ana"_s, u"user"_s, false, c.permissions);
        OrdersScreenArgs args;
        m_screen = new OrdersScreen(AppScope::root(), std::move(args));
        // The screen sits in a routed window here instead of being shown alone by open, because
        // the quantities open as a page inside the window and the router takes it off again.
        RoutedWindow window(m_screen);
        window.resize(1200, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitUntil([&] { return !pages().isEmpty(); }));

        QWidget *count = m_screen->findChild<QWidget *>(u"ordersCountBar"_s);
        ASSERT_TRUE(count);
        auto *gesture = count->findChild<LongPressGesture *>();
        ASSERT_TRUE(gesture);
        // The request log runs on through both turns, so later checks compare with the number
        // reached before the press.
        const qsizetype asked = service.requestsTo(u"GET"_s, u"/api/orders/applied-summary"_s).size();
        // A press without a release: the button stays down while the next wait runs the event loop
        // and the hold time passes. Released earlier, it would be an ordinary click.
        QTest::mousePress(count, Qt::LeftButton, {}, count->rect().center());
        ASSERT_TRUE(waitUntil([&] { return !gesture->isPending(); }));
        if (!c.offered) {
            QTest::mouseRelease(count, Qt::LeftButton, {}, count->rect().center());
            // Posted events are run before the check, so a dialog on its way would still be seen.
            // Both the question and its request have to stay away.
            waitForPostedEvents();
            EXPECT_TRUE(visibleRoutes().isEmpty());
            EXPECT_EQ(service.requestsTo(u"GET"_s, u"/api/orders/applied-summary"_s).size(), asked);
            continue;
        }
        // The question has to come while the button is still down. The release follows afterwards
        // and must not close it, since it is answered next.
        QuarvDialogRoute *route = waitForRoute(OrdersScreenTexts::filteredQuantitiesMessage);
        ASSERT_TRUE(route);
        QTest::mouseRelease(count, Qt::LeftButton, {}, count->rect().center());
        ASSERT_NO_FATAL_FAILURE(answerRoute(OrdersScreenTexts::filteredQuantitiesMessage,
                                            OrdersScreenTexts::filteredQuantitiesPurchases));
        ASSERT_TRUE(waitUntil([&] { return window.findChild<OrdersFilteredQuantityScreen *>() != nullptr; }));
        ASSERT_TRUE(waitUntil(
            [&] { return service.requestsTo(u"GET"_s, u"/api/orders/applied-summary"_s).size() > asked; }));
        const RecordedRequest summary = service.lastRequest(u"GET"_s, u"/api/orders/applied-summary"_s);
        // The choice made in the question reaches the service: purchases become "purchase" in the
        // status of the request.
        EXPECT_EQ(summary.query.queryItemValue(u"status"_s), u"purchase"_s);
        // Takes the quantities page off while the window of this turn still exists; the window is
        // destroyed at the end of the turn.
        window.router().pop();
        waitForPostedEvents();
    }
    // With the pointer empty, the delete in TearDown does nothing for this test, whose screens
    // lived inside the windows above.
    m_screen.clear();
}

TEST_F(OrdersScreenTest, TheAnalyticsTabsAreBuiltAndNamedShortOnANarrowWindow) {
    signIn(u"admin"_s, u"master"_s, true, {});
    service.on(u"GET"_s, kOrdersListPath, [](const RecordedRequest &r) { return listOrdersPage(r, 1); });
    open();
    auto *tabs = m_screen->findChild<QTabBar *>(u"ordersTabs"_s);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(1), OrdersScreenTexts::tabFlow);
    // Selecting the tab has to bring the real dashboard, and the check after the wait makes sure
    // that no placeholder page is found in the screen as well.
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return m_screen->findChild<OrdersFlowDashboardTab *>() != nullptr; }));
    EXPECT_EQ(m_screen->findChild<FeatureUnavailablePage *>(), nullptr);
    // One pixel below the limit has to be enough for the short names. Using the constant keeps the
    // test at the edge if the limit changes.
    m_screen->resize(OrdersScreen::kCompactWidth - 1, 700);
    ASSERT_TRUE(waitUntil([&] { return tabs->tabText(1) == u"Fluxo"_s; }));
    EXPECT_EQ(tabs->tabText(2), u"Ganhos"_s);
    EXPECT_EQ(tabs->tabText(3), u"Fideliz."_s);
    EXPECT_EQ(tabs->tabText(4), u"Comport."_s);
}
