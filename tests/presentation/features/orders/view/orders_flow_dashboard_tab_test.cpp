/*
 * Drives the purchase flow tab in a shown window, with a fake service answering its paged order
 * requests by period. The tab starts on today's orders and shows the orders handed in by its host
 * until the first load answers; after that its figures come from loads. From those orders it
 * counts the purchases, groups them by hour, weekday or day, and fills the cards and the chart.
 * The tests change the period through the buttons, hold or fail answers, and compare the figures
 * with small sets of rows.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "scripted_date_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"
#include "presentation/features/orders/widgets/orders_flow_chart.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kFlowOrdersPath = u"/api/orders"_s;

// The usuario key is left out when no login is given, so a row can also stand for an order without
// an owner.
QJsonObject flowTabRow(int number, const QString &type, const QString &when, const QString &usuario = {}) {
    QJsonObject row{{"orderNumber", QString::number(number)}, {"type", type}, {"timestamp", when}};
    if (!usuario.isEmpty()) {
        row.insert("usuario", usuario);
    }
    return row;
}

// has_more is what makes the tab ask for another page; it is false by default, so a load normally
// takes one request.
FakeReply flowTabPage(const QJsonArray &rows, bool hasMore = false) {
    return FakeReply::json(QJsonObject{{"data", rows}, {"meta", QJsonObject{{"has_more", hasMore}}}});
}

// Today (10 February 2028): three purchases, a sale and an order without a type.
QJsonArray flowTabTodayRows() {
    // Types match regardless of case, and Entrada counts as a purchase. That leaves 08:10, 08:40
    // and 11:15, so the total is 3 and the peak is 08h with 2.
    return {flowTabRow(1, u"COMPRA"_s, u"2028-02-10 08:10:00"_s), flowTabRow(2, u"Entrada"_s, u"2028-02-10 08:40:00"_s),
            flowTabRow(3, u"venda"_s, u"2028-02-10 09:00:00"_s), flowTabRow(4, u""_s, u"2028-02-10 10:00:00"_s),
            flowTabRow(5, u"compra"_s, u"2028-02-10 11:15:00"_s)};
}

// The month: two Sundays and a Thursday.
QJsonArray flowTabMonthRows() {
    // The 6th and the 13th are the Sundays, the 10th is the Thursday. The total is 3, the same as
    // today's, so only the peak tells the two answers apart.
    return {flowTabRow(11, u"compra"_s, u"2028-02-06 09:00:00"_s), flowTabRow(12, u"compra"_s, u"2028-02-13 09:00:00"_s),
            flowTabRow(13, u"compra"_s, u"2028-02-10 09:00:00"_s)};
}

// The order number comes from the hour and minute, so two orders made for the same minute carry
// the same number.
OrderSummary flowTabHostPurchase(const QDateTime &when, const QString &usuario = {}) {
    OrderSummary order;
    order.orderNumber = u"h"_s + when.toString(u"HHmm"_s);
    order.transactionType = u"compra"_s;
    order.timestamp = when;
    if (!usuario.isEmpty()) {
        order.usuario = usuario;
    }
    return order;
}

// Both ends must match, since a longer period could also start or end on the 10th. The values are
// bare dates without a time.
bool flowTabIsToday(const RecordedRequest &r) {
    return r.query.queryItemValue(u"start"_s) == u"2028-02-10"_s && r.query.queryItemValue(u"end"_s) == u"2028-02-10"_s;
}

// Holds one controller and one tab per test, with the clock fixed at 10:00 on 10 February 2028.
class OrdersFlowDashboardTabTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // Stops here if the base set-up failed; without the wrapper, its fatal assertion would end
        // only the base function.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        AppScope::root().beginSession();
        controller = std::make_unique<OrdersController>(SalesLocalDataSource());
    }

    void TearDown() override {
        // The tab was built with a reference to the controller, so it must go first. Pending
        // deferred deletes run before the controller is released.
        delete tab.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controller.reset();
    }

    // Today's period answers flowTabTodayRows, any other flowTabMonthRows.
    void serveByPeriod() {
        service.on(u"GET"_s, kFlowOrdersPath, [](const RecordedRequest &r) {
            return flowTabPage(flowTabIsToday(r) ? flowTabTodayRows() : flowTabMonthRows());
        });
    }

    // The answers, and any hold, must be registered before this call, because showing the tab
    // starts the first load.
    OrdersFlowDashboardTab *open(QList<OrderSummary> host = {}, OrdersFlowDashboardTabArgs args = {}) {
        tab = new OrdersFlowDashboardTab(*controller, std::move(host), std::move(args));
        tab->resize(1000, 800);
        tab->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab));
        return tab;
    }

    // Looks a child up by object name and type. The result is null when either does not match, so
    // a widget that is not a QPushButton needs its type spelled out.
    template <typename T = QPushButton>
    T *child(const QString &name) const {
        return tab->findChild<T *>(name);
    }
    // Reads the value from the card's configuration, so the check does not depend on how the card
    // paints it.
    QString total() const { return tab->totalCard()->config().value; }
    QString peak() const { return tab->peakCard()->config().value; }
    QStringList labels() const {
        QStringList all;
        for (const OrdersFlowPoint &p : tab->computation().points) {
            all.append(p.label);
        }
        return all;
    }
    // True before a load begins as well as after it ends, so waits add showsLoad, failed or a page
    // count where that matters.
    bool settled() const { return !tab->state().loading; }
    // One entry per page, not per load, and held requests are included: the first test reads a
    // query that has not been answered yet.
    QList<RecordedRequest> pages() const { return service.requestsTo(u"GET"_s, kFlowOrdersPath); }

    FakeClock clock{QDateTime(QDate(2028, 2, 10), QTime(10, 0))};
    // Keeps a pointer to the clock, so it must be declared after it and be destroyed first.
    ScopedClock installed{&clock};
    std::unique_ptr<OrdersController> controller;
    QPointer<OrdersFlowDashboardTab> tab;
};

}  // namespace

// Holding the answer splits the first load in two, so the figures can be checked both before and
// after it arrives.
TEST_F(OrdersFlowDashboardTabTest, FirstShowLoadsTodayAndCountsOnlyPurchases) {
    serveByPeriod();
    service.hold(kFlowOrdersPath);
    open({flowTabHostPurchase(QDateTime(QDate(2028, 2, 10), QTime(7, 30)))});
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFlowOrdersPath) == 1; }));

    // While the first load runs, the screen's own list stands in.
    const QUrlQuery query = pages().first().query;
    EXPECT_EQ(query.queryItemValue(u"limit"_s), u"500"_s);
    EXPECT_EQ(query.queryItemValue(u"start"_s), u"2028-02-10"_s);
    EXPECT_EQ(query.queryItemValue(u"end"_s), u"2028-02-10"_s);
    EXPECT_TRUE(tab->state().loading);
    EXPECT_EQ(total(), u"1 compras"_s);
    // Refreshing is blocked while a load runs, but the period buttons stay enabled, so a newer
    // choice can overtake the load.
    EXPECT_FALSE(child(u"ordersFlowRefresh"_s)->isEnabled());
    EXPECT_FALSE(child<QToolButton>(u"ordersFlowRefreshIcon"_s)->isEnabled());
    EXPECT_TRUE(child(u"ordersFlowToday"_s)->isEnabled());
    EXPECT_TRUE(child(u"ordersFlowToday"_s)->isChecked());
    EXPECT_EQ(child(u"ordersFlowPeriod"_s)->text(), u"10/02/2028 - 10/02/2028"_s);

    service.release(kFlowOrdersPath);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(total(), u"3 compras"_s);
    EXPECT_EQ(peak(), u"08h (2)"_s);
    EXPECT_EQ(tab->peakCard()->config().subtitle, u"Primeira: 08:10 | Última: 11:15"_s);
    EXPECT_EQ(tab->totalCard()->config().title, u"Total no período"_s);
    // The hours run without gaps from the first purchase to the last. 09h and 10h hold only the
    // sale and the order without a type, yet they keep their places with a count of zero.
    EXPECT_EQ(labels(), (QStringList{u"08h"_s, u"09h"_s, u"10h"_s, u"11h"_s}));
    EXPECT_EQ(child<QLabel>(u"ordersFlowChartTitle"_s)->text(), u"Oscilação histórica por Horas"_s);
    EXPECT_EQ(child<QLabel>(u"ordersFlowFirst"_s)->text(), u"Primeira compra: 08:10"_s);
    EXPECT_EQ(child<QLabel>(u"ordersFlowLast"_s)->text(), u"Última compra: 11:15"_s);
    EXPECT_EQ(tab->chart()->painter().points.size(), 4);
    EXPECT_TRUE(child(u"ordersFlowRefresh"_s)->isEnabled());
    EXPECT_FALSE(child<QWidget>(u"ordersFlowFailure"_s)->isVisible());
    EXPECT_FALSE(child<QWidget>(u"ordersFlowPartial"_s)->isVisible());
}

// Follows one tab through month, custom range, cancelled picker and clear. Each step sends exactly
// one more request, so the page count numbers the steps.
TEST_F(OrdersFlowDashboardTabTest, MonthAndCustomPeriodsLoadTheirDays) {
    serveByPeriod();
    open();
    // showsLoad makes sure that the first answer is on display, not just that nothing is loading
    // yet.
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->state().showsLoad; }));

    clickThroughWindow(child(u"ordersFlowMonth"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && pages().size() == 2; }));
    EXPECT_EQ(pages().last().query.queryItemValue(u"start"_s), u"2028-02-01"_s);
    EXPECT_EQ(pages().last().query.queryItemValue(u"end"_s), u"2028-02-29"_s);
    EXPECT_TRUE(child(u"ordersFlowMonth"_s)->isChecked());
    // A whole month is grouped by weekday, starting on Sunday, and weekdays without purchases are
    // kept. The two Sunday purchases make the peak.
    EXPECT_EQ(labels(), (QStringList{u"Dom"_s, u"Seg"_s, u"Ter"_s, u"Qua"_s, u"Qui"_s, u"Sex"_s, u"Sab"_s}));
    EXPECT_EQ(peak(), u"Dom (2)"_s);
    EXPECT_EQ(child<QLabel>(u"ordersFlowChartTitle"_s)->text(), u"Oscilação histórica por Dias da semana"_s);

    // A custom range of days in one month: one bucket a day, none of the
    // month's purchases inside it, and the empty answer stands.
    auto &picker = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    // The range from the 3rd to the 5th misses the 6th, the 10th and the 13th, the only days the
    // service returns for it.
    picker.dates = {QDate(2028, 2, 3), QDate(2028, 2, 5)};
    clickThroughWindow(child(u"ordersFlowPeriod"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && pages().size() == 3; }));
    EXPECT_EQ(picker.offered.second, QDate(2029, 12, 31));
    ASSERT_EQ(picker.said.size(), 2);
    EXPECT_EQ(picker.said[0], (PtBrDatePickerOptions{u"Selecione a data inicial"_s, u"Cancelar"_s, u"Próximo"_s}));
    EXPECT_EQ(picker.said[1], (PtBrDatePickerOptions{u"Selecione a data final"_s, u"Cancelar"_s, u"Aplicar"_s}));
    EXPECT_EQ(pages().last().query.queryItemValue(u"start"_s), u"2028-02-03"_s);
    EXPECT_EQ(pages().last().query.queryItemValue(u"end"_s), u"2028-02-05"_s);
    EXPECT_TRUE(child(u"ordersFlowPeriod"_s)->isChecked());
    EXPECT_EQ(child(u"ordersFlowPeriod"_s)->text(), u"03/02/2028 - 05/02/2028"_s);
    EXPECT_EQ(labels(), (QStringList{u"03/02"_s, u"04/02"_s, u"05/02"_s}));
    // The tab itself drops rows outside the period, even when the service sends them. An empty
    // result is shown as zero and not replaced by the host's list.
    EXPECT_EQ(total(), u"0 compras"_s);
    // With every day at zero the peak falls on the first one.
    EXPECT_EQ(peak(), u"03/02 (0)"_s);

    // Cancelled: the days stay, and the period loads again.
    picker.date = std::nullopt;
    clickThroughWindow(child(u"ordersFlowPeriod"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && pages().size() == 4; }));
    EXPECT_EQ(pages().last().query.queryItemValue(u"start"_s), u"2028-02-03"_s);
    EXPECT_EQ(child(u"ordersFlowPeriod"_s)->text(), u"03/02/2028 - 05/02/2028"_s);

    // "Limpar" is today again.
    clickThroughWindow(child(u"ordersFlowClear"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && pages().size() == 5; }));
    EXPECT_TRUE(flowTabIsToday(pages().last()));
    EXPECT_TRUE(child(u"ordersFlowToday"_s)->isChecked());
    EXPECT_EQ(total(), u"3 compras"_s);
}

// A failure after the first page is not a failed load: the rows already received are shown with a
// notice, and the failure panel stays hidden.
TEST_F(OrdersFlowDashboardTabTest, ASecondPageAnswered500ShowsWhatCameAsPartial) {
    service.on(u"GET"_s, kFlowOrdersPath, [](const RecordedRequest &r) {
        // The first page is any offset below 500, including an absent one, which toInt reads as 0.
        if (r.query.queryItemValue(u"offset"_s).toInt() >= 500) {
            return FakeReply::json(QJsonObject{{"error", "falha"}}, 500);
        }
        QJsonArray rows;
        // 500 rows fill the limit of one page, and each has its own number, 1000 to 1499. All fall
        // at 09:30, so the whole total lands in 09h.
        for (int i = 0; i < 500; ++i) {
            rows.append(flowTabRow(1000 + i, u"compra"_s, u"2028-02-10 09:30:00"_s));
        }
        return flowTabPage(rows, true);
    });
    const QDateTime seven(QDate(2028, 2, 10), QTime(7, 0));
    open({flowTabHostPurchase(seven), flowTabHostPurchase(seven.addSecs(60))});
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->state().showsLoad; }));
    // The page that failed is not asked for again: one request succeeded, one failed, and the load
    // ended there.
    ASSERT_EQ(pages().size(), 2);
    EXPECT_EQ(pages().last().query.queryItemValue(u"offset"_s), u"500"_s);

    EXPECT_TRUE(child<QWidget>(u"ordersFlowPartial"_s)->isVisible());
    EXPECT_EQ(child<QLabel>(u"ordersFlowPartial"_s)->text(),
              u"Fluxo parcial: nem todos os pedidos do período foram carregados."_s);
    EXPECT_FALSE(child<QWidget>(u"ordersFlowFailure"_s)->isVisible());
    // What came, never the screen's list.
    EXPECT_EQ(total(), u"500 compras"_s);
    EXPECT_EQ(peak(), u"09h (500)"_s);
    // Once a load is on display, a new host list must not touch the figures, even when that load
    // is partial.
    tab->setHostOrders({flowTabHostPurchase(seven)});
    EXPECT_EQ(total(), u"500 compras"_s);
}

// When the first page fails there is nothing new to show, so the old figures and the hour grouping
// stay while the chosen button already marks the month.
TEST_F(OrdersFlowDashboardTabTest, AFailedFirstPageKeepsTheFiguresAndOffersToTryAgain) {
    bool failing = false;
    // The flag is captured by reference, so the test can make the same handler fail and recover
    // without registering it again.
    service.on(u"GET"_s, kFlowOrdersPath, [&failing](const RecordedRequest &r) {
        if (failing) {
            return FakeReply::json(QJsonObject{{"error", "indisponível"}}, 500);
        }
        return flowTabPage(flowTabIsToday(r) ? flowTabTodayRows() : flowTabMonthRows());
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->state().showsLoad; }));
    EXPECT_EQ(total(), u"3 compras"_s);

    failing = true;
    clickThroughWindow(child(u"ordersFlowMonth"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->state().failed; }));
    auto *failure = child<QWidget>(u"ordersFlowFailure"_s);
    EXPECT_TRUE(failure->isVisible());
    // The message and the retry button are looked up inside the failure panel, so a match
    // elsewhere in the tab does not count.
    EXPECT_NE(findLabel(failure, u"Não foi possível carregar os dados do período."_s), nullptr);
    EXPECT_EQ(total(), u"3 compras"_s);
    EXPECT_EQ(peak(), u"08h (2)"_s);
    EXPECT_EQ(child<QLabel>(u"ordersFlowChartTitle"_s)->text(), u"Oscilação histórica por Horas"_s);
    EXPECT_TRUE(child(u"ordersFlowMonth"_s)->isChecked());
    EXPECT_FALSE(child<QWidget>(u"ordersFlowPartial"_s)->isVisible());

    failing = false;
    QAbstractButton *retry = findButton(failure, u"Tentar novamente"_s);
    ASSERT_NE(retry, nullptr);
    clickThroughWindow(retry);
    // The wait is on the peak because the total is 3 for today and for the month alike.
    ASSERT_TRUE(waitUntil([&] { return settled() && !tab->state().failed && peak() == u"Dom (2)"_s; }));
    EXPECT_FALSE(failure->isVisible());
    // Trying again repeats the period that failed, the month, and not the one whose figures were
    // still showing.
    EXPECT_EQ(pages().last().query.queryItemValue(u"start"_s), u"2028-02-01"_s);
}

// The service returns other people's orders too, so the tab must filter by login itself. The match
// ignores case and outer spaces: ana and ANA count, while bruno and the row without a login do
// not.
TEST_F(OrdersFlowDashboardTabTest, OwnOrdersCountOnlyTheLoginsPurchases) {
    service.on(u"GET"_s, kFlowOrdersPath, [](const RecordedRequest &) {
        return flowTabPage({flowTabRow(1, u"compra"_s, u"2028-02-10 08:10:00"_s, u"ana"_s),
                         flowTabRow(2, u"compra"_s, u"2028-02-10 09:00:00"_s, u"bruno"_s),
                         flowTabRow(3, u"compra"_s, u"2028-02-10 11:00:00"_s, u" ANA "_s),
                         flowTabRow(4, u"compra"_s, u"2028-02-10 12:00:00"_s)});
    });
    service.hold(kFlowOrdersPath);
    const QDateTime seven(QDate(2028, 2, 10), QTime(7, 0));
    open({flowTabHostPurchase(seven, u"ana"_s), flowTabHostPurchase(seven, u"bruno"_s)}, {u"ana"_s, true});
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFlowOrdersPath) == 1; }));
    EXPECT_EQ(total(), u"1 compras"_s);

    service.release(kFlowOrdersPath);
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->state().showsLoad; }));
    EXPECT_EQ(total(), u"2 compras"_s);
    // The last purchase is the one at 11:00; the one at 12:00 has no owner and must not stretch
    // the range.
    EXPECT_EQ(tab->peakCard()->config().subtitle, u"Primeira: 08:10 | Última: 11:00"_s);
}

// Overlapping loads are tested both ways: the old answer arrives after the newer one, then before
// it. Either way it is dropped and counted.
TEST_F(OrdersFlowDashboardTabTest, AnAnswerHeldPastANewerChoiceChangesNothing) {
    service.on(u"GET"_s, kFlowOrdersPath, [](const RecordedRequest &r) {
        // With the clock on 10 February 2028, this period starts ten years earlier to the day. Its
        // single row makes it easy to tell from the others.
        if (r.query.queryItemValue(u"start"_s) == u"2018-02-10"_s) {  // "Todos"
            return flowTabPage({flowTabRow(21, u"compra"_s, u"2027-06-01 09:00:00"_s)});
        }
        return flowTabPage(flowTabIsToday(r) ? flowTabTodayRows() : flowTabMonthRows());
    });
    service.hold(kFlowOrdersPath);
    open();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFlowOrdersPath) == 1; }));
    clickThroughWindow(child(u"ordersFlowMonth"_s));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFlowOrdersPath) == 2; }));

    // The newer answer first: the month shows and the busy mark goes.
    ASSERT_TRUE(service.releaseOne(kFlowOrdersPath, [](const RecordedRequest &r) { return !flowTabIsToday(r); }));
    ASSERT_TRUE(waitUntil([&] { return tab->state().showsLoad; }));
    // The busy mark follows the newest load only, so it clears although today's request is still
    // held.
    EXPECT_FALSE(tab->state().loading);
    EXPECT_EQ(peak(), u"Dom (2)"_s);

    // Today's answer, released late, is dropped.
    ASSERT_TRUE(service.releaseOne(kFlowOrdersPath));
    // The counter of dropped answers gives the test something to wait for. Without it the checks
    // below could run before the late answer was handled and pass for nothing.
    ASSERT_TRUE(waitUntil([&] { return tab->droppedAnswers() == 1; }));
    EXPECT_EQ(peak(), u"Dom (2)"_s);
    EXPECT_EQ(total(), u"3 compras"_s);
    EXPECT_FALSE(tab->state().loading);

    // An older answer arriving while the newer is still out: still busy, the
    // month stays, then the newer one shows.
    clickThroughWindow(child(u"ordersFlowToday"_s));
    // Two choices in a row leave two requests held again; only the second may reach the display.
    clickThroughWindow(child(u"ordersFlowAll"_s));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFlowOrdersPath) == 2; }));
    ASSERT_TRUE(service.releaseOne(kFlowOrdersPath, [](const RecordedRequest &r) { return flowTabIsToday(r); }));
    ASSERT_TRUE(waitUntil([&] { return tab->droppedAnswers() == 2; }));
    // Dropping the older answer must not end the busy state, because the newer load has not
    // answered yet.
    EXPECT_TRUE(tab->state().loading);
    EXPECT_EQ(peak(), u"Dom (2)"_s);
    EXPECT_TRUE(child(u"ordersFlowAll"_s)->isChecked());
    service.release(kFlowOrdersPath);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // The single purchase at 09:00 replaces the month's figures, so the newest answer still gets
    // through after the dropped ones.
    EXPECT_EQ(total(), u"1 compras"_s);
    EXPECT_EQ(peak(), u"09h (1)"_s);
}
