/*
 * Drives the filtered quantity screen in a shown window against a fake service, checking both the
 * queries it sends and the Portuguese text it displays. One load asks two endpoints, the first for
 * quantities per material and the second for order and money totals, so answers for both are
 * registered before the screen opens. The fixture supplies a session, a controller and a fixed
 * clock; a test then opens the screen, waits for it to settle, acts on it and waits again. Waits
 * usually pair the loading flag with a count of recorded requests, because either one alone can
 * hold too early.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "scripted_date_picker.h"
#include "scripted_time_picker.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_filtered_quantity_screen.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kFqQuantitiesPath = u"/api/orders/material-quantities"_s;
const QString kFqSummaryPath = u"/api/orders/applied-summary"_s;

// The rows mix key names and number forms: material or name, quantity or quantidade, a plain
// number or a string with a decimal comma. The row with quantity 0 must not be listed, so two rows
// are expected. totalWeight is 0, yet the weight label must read 420,75 kg, which is 120.5 +
// 300.25 summed from the rows.
QJsonObject fqQuantitiesAnswer() {
    return QJsonObject{{"data", QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 120.5}},
                                           QJsonObject{{"name", "Alumínio"}, {"quantidade", "300,25"}},
                                           QJsonObject{{"material", "Ferro"}, {"quantity", 0}}}},
                       {"matchedOrders", 4},
                       {"totalWeight", 0}};
}

// Holds one controller per test and one screen at a time. The QPointer turns null when the screen
// is deleted, so a test may delete it early.
class OrdersFilteredQuantityScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal assertion inside the base set-up returns from that function only; the wrapper
        // makes this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s, u"key-9"_s);
        AppScope::root().beginSession();
        controller = std::make_unique<OrdersController>(SalesLocalDataSource());
    }

    void TearDown() override {
        // The screen was given the controller's raw pointer, so the screen goes first and the
        // controller last. Deferred deletes are flushed in between, so that objects queued with
        // deleteLater do not outlive the controller.
        delete screen.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controller.reset();
    }

    // A second call replaces the earlier answers, which is how the retry test turns a 500 back
    // into a success. The three default totals all differ, so the text on the value card tells
    // which of them was used.
    void serve(QJsonObject summary = QJsonObject{{"order_count", 6},
                                                 {"total_geral", 900.0},
                                                 {"total_compras", 1234.5},
                                                 {"total_vendas", 1000.0}}) {
        service.on(u"GET"_s, kFqQuantitiesPath, [](const RecordedRequest &) {
            return FakeReply::json(fqQuantitiesAnswer());
        });
        // The summary is captured by value because the handler runs after serve has returned and
        // its parameter is gone.
        service.on(u"GET"_s, kFqSummaryPath,
                   [summary](const RecordedRequest &) { return FakeReply::json(summary); });
    }

    // The default period, 1 to 10 February 2028, is filled in only when start is invalid, and then
    // it sets both ends. A test that passes its own start must therefore pass its end too.
    OrdersFilteredQuantityScreen *open(OrdersFilteredQuantityArgs args = {}, int width = 1000) {
        args.controller = controller.get();
        if (!args.start.isValid()) {
            args.start = QDateTime(QDate(2028, 2, 1), QTime(0, 0));
            args.end = QDateTime(QDate(2028, 2, 10), QTime(23, 59, 59));
        }
        screen = new OrdersFilteredQuantityScreen(std::move(args));
        screen->resize(width, 700);
        screen->show();
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen));
        return screen;
    }

    // Not enough alone after a click: the flag may still be false because the new load has not
    // begun, hence the request counts beside it in the waits.
    bool settled() const { return screen && !screen->isLoading(); }
    QList<RecordedRequest> sent(const QString &path) const { return service.requestsTo(u"GET"_s, path); }

    FakeClock clock{QDateTime(QDate(2028, 2, 13), QTime(10, 0))};  // a Sunday
    // Declared after the clock it points to: members are destroyed in reverse order, so the clock
    // outlives its installation.
    ScopedClock installed{&clock};
    std::unique_ptr<OrdersController> controller;
    QPointer<OrdersFilteredQuantityScreen> screen;
};

}  // namespace

// Runs the defaults of mode and login filter. The value card must prefer total_compras (1234.5) to
// total_geral (900), and the profit is worked out as 1000 - 1234.5 = -234.5.
TEST_F(OrdersFilteredQuantityScreenTest, PurchaseLoadShowsTheFiguresOfTheListRange) {
    serve();
    // The range arrives with its ends swapped.
    open({.start = QDateTime(QDate(2028, 2, 10), QTime(23, 59, 59)), .end = QDateTime(QDate(2028, 2, 1), QTime(0, 0)),
          .showProfit = true});
    ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == 1; }));

    for (const QString &path : {kFqQuantitiesPath, kFqSummaryPath}) {
        // Putting the swapped ends in order must not cost a second load, so each endpoint is asked
        // once.
        ASSERT_EQ(sent(path).size(), 1) << path.toStdString();
        const QUrlQuery q = sent(path).first().query;
        EXPECT_EQ(q.queryItemValue(u"status"_s), u"purchase"_s);
        // Full decoding lets the space and the colons compare as plain characters.
        EXPECT_EQ(q.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2028-02-01 00:00:00"_s);
        EXPECT_EQ(q.queryItemValue(u"end"_s, QUrl::FullyDecoded), u"2028-02-10 23:59:59"_s);
        EXPECT_FALSE(q.hasQueryItem(u"usuario"_s));
    }
    EXPECT_EQ(screen->titleLabel()->text(), u"Quantidade de compras por período"_s);
    EXPECT_EQ(screen->periodLabel()->text(), u"01/02/2028 00:00 -> 10/02/2028 23:59"_s);
    EXPECT_EQ(screen->weightLabel()->text(), u"Comprado: 420,75 kg"_s);
    // Three counts from three sources: 6 is order_count in the summary, 4 is matchedOrders in the
    // quantities answer, and 2 is the number of rows with a quantity above zero.
    EXPECT_EQ(screen->ordersLabel()->text(), u"Pedidos: 6"_s);
    EXPECT_EQ(screen->matchedLabel()->text(), u"Com itens de compra: 4  •  Materiais: 2"_s);
    EXPECT_EQ(screen->valueCard()->title(), u"Valor aplicado"_s);
    EXPECT_EQ(screen->valueCard()->value(), u"R$ 1.234,50"_s);
    EXPECT_TRUE(screen->profitCard()->isVisible());
    // Sales minus purchases: a loss, shown red.
    EXPECT_EQ(screen->profitCard()->value(), u"-R$ 234,50"_s);
    EXPECT_EQ(screen->profitCard()->textColour(), QColor(0xC6, 0x28, 0x28));
    EXPECT_EQ(screen->listView()->model()->rowCount(), 2);
    // No sort was chosen, so the larger quantity leads: 300.25 comes before 120.5.
    EXPECT_EQ(screen->lineTexts(0), (QStringList{u"Alumínio"_s, u"300,25 kg"_s}));
    EXPECT_EQ(screen->lineTexts(1), (QStringList{u"Cobre"_s, u"120,50 kg"_s}));

    // The search matches regardless of case and quotes the trimmed text when
    // nothing matches.
    QTest::keyClicks(screen->searchField(), u"  COB"_s);
    EXPECT_EQ(screen->listView()->model()->rowCount(), 1);
    screen->searchField()->setText(u" Latão "_s);
    EXPECT_TRUE(screen->emptyLabel()->isVisible());
    EXPECT_EQ(screen->emptyLabel()->text(), u"Nenhum material encontrado para \"Latão\"."_s);
    // Materials still counts every row.
    EXPECT_EQ(screen->matchedLabel()->text(), u"Com itens de compra: 4  •  Materiais: 2"_s);
}

// total_compras is absent here, so the value falls back to total_geral. The profit comes
// ready-made in lucro_aproximado, and 0 takes the colour of a gain, because only a figure below
// zero is a loss.
TEST_F(OrdersFilteredQuantityScreenTest, SummaryWithoutPurchasesShowsTheGeneralTotalAndZeroProfitIsGreen) {
    serve(QJsonObject{{"order_count", 2}, {"total_geral", 75.0}, {"lucro_aproximado", 0}});
    open({.mode = OrdersFilteredQuantityMode::purchase, .showProfit = true});
    ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == 1; }));
    EXPECT_EQ(screen->valueCard()->value(), u"R$ 75,00"_s);
    EXPECT_EQ(screen->profitCard()->value(), u"R$ 0,00"_s);
    EXPECT_EQ(screen->profitCard()->textColour(), QColor(0x2E, 0x7D, 0x32));
}

// The login is trimmed and sent as usuario only when own orders are asked for. Own orders with a
// blank or absent login must send no request at all, since a query without usuario would ask for
// everybody's orders.
TEST_F(OrdersFilteredQuantityScreenTest, OwnOrdersSendTheLoginAndABlankLoginSendsNothing) {
    struct Case {
        bool onlyOwn;
        std::optional<QString> login;
        int requests;
        QString usuario;
    };
    const Case cases[] = {
        {true, u" ana "_s, 1, u"ana"_s},
        {false, u"ana"_s, 1, QString()},
        {true, u"   "_s, 0, QString()},
        {true, std::nullopt, 0, QString()},
    };
    serve();
    for (const Case &c : cases) {
        // The service keeps its record across the loop, so each case is measured as growth from
        // these counts.
        const int before = static_cast<int>(sent(kFqSummaryPath).size());
        const int beforeQuantities = static_cast<int>(sent(kFqQuantitiesPath).size());
        open({.mode = OrdersFilteredQuantityMode::sale, .onlyOwnOrders = c.onlyOwn, .userLogin = c.login});
        // For a case with no requests the count already matches, and the wait ends as soon as the
        // screen is not loading.
        ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == before + c.requests; }));
        ASSERT_EQ(sent(kFqQuantitiesPath).size(), beforeQuantities + c.requests);
        for (const QString &path : {kFqQuantitiesPath, kFqSummaryPath}) {
            if (c.requests > 0) {
                const QUrlQuery q = sent(path).last().query;
                EXPECT_EQ(q.queryItemValue(u"status"_s), u"sale"_s);
                // Presence is checked apart from the value, because queryItemValue gives an empty
                // string for a missing key too.
                EXPECT_EQ(q.hasQueryItem(u"usuario"_s), !c.usuario.isEmpty());
                EXPECT_EQ(q.queryItemValue(u"usuario"_s), c.usuario);
            }
        }
        if (c.requests == 0) {
            EXPECT_EQ(screen->emptyLabel()->text(), u"Sem materiais comprados nesse período."_s);
            EXPECT_TRUE(screen->emptyLabel()->isVisible());
            EXPECT_EQ(screen->valueCard()->value(), u"R$ 0,00"_s);
        }
        // Closes this case's screen before the next one replaces the pointer; TearDown then finds
        // null and deletes nothing.
        delete screen.data();
    }
}

// One failed endpoint is enough to fail the whole load: the quantities still answer, only the
// summary returns 500. The earlier rows and value must stay on screen beside the error.
TEST_F(OrdersFilteredQuantityScreenTest, AFailedReadKeepsTheFiguresAndOffersARetry) {
    serve();
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == 1; }));
    service.on(u"GET"_s, kFqSummaryPath, [](const RecordedRequest &) { return FakeReply::empty(500); });
    // Choosing another period starts the second load, the one that meets the 500.
    clickThroughWindow(screen->wideButton(u"Dia"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == 2; }));
    EXPECT_TRUE(screen->loadFailed());
    EXPECT_TRUE(screen->errorLabel()->isVisible());
    EXPECT_EQ(screen->errorLabel()->text(), u"Não foi possível carregar os dados do período."_s);
    EXPECT_EQ(screen->retryButton()->text(), u"Tentar novamente"_s);
    EXPECT_EQ(screen->listView()->model()->rowCount(), 2);
    EXPECT_EQ(screen->valueCard()->value(), u"R$ 1.234,50"_s);

    // The new total, 5.0, differs from the kept 1234.5, so the card proves that the retry brought
    // fresh figures.
    serve(QJsonObject{{"order_count", 1}, {"total_compras", 5.0}});
    clickThroughWindow(screen->retryButton());
    ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == 3; }));
    EXPECT_FALSE(screen->loadFailed());
    EXPECT_FALSE(screen->errorLabel()->isVisible());
    EXPECT_EQ(screen->valueCard()->value(), u"R$ 5,00"_s);
}

// Nothing has loaded before, so there are no figures to keep. The empty-period message must stay
// blank, or a failure would read as a period without materials.
TEST_F(OrdersFilteredQuantityScreenTest, AFailedFirstReadIsNotAnEmptyPeriod) {
    service.on(u"GET"_s, kFqSummaryPath, [](const RecordedRequest &) { return FakeReply::empty(500); });
    service.on(u"GET"_s, kFqQuantitiesPath, [](const RecordedRequest &) { return FakeReply::empty(500); });
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && screen->loadFailed(); }));
    EXPECT_TRUE(screen->errorLabel()->isVisible());
    EXPECT_TRUE(screen->emptyLabel()->text().isEmpty()) << screen->emptyLabel()->text().toStdString();
}

// Two loads overlap and answer in reverse order. The late answer of the older one must change
// neither the figures nor the period.
TEST_F(OrdersFilteredQuantityScreenTest, TheNewestLoadWins) {
    serve();
    // Overrides the summary from serve and makes the order count reveal the period: 7 for the
    // week, 30 for the month, 6 for any other start.
    service.on(u"GET"_s, kFqSummaryPath, [](const RecordedRequest &r) {
        const QString start = r.query.queryItemValue(u"start"_s, QUrl::FullyDecoded);
        const int count = start == u"2028-02-07 00:00:00"_s ? 7 : start == u"2028-02-01 00:00:00"_s ? 30 : 6;
        return FakeReply::json(QJsonObject{{"order_count", count}, {"total_compras", 1.0}});
    });
    open({.start = QDateTime(QDate(2028, 2, 12), QTime(0, 0)), .end = QDateTime(QDate(2028, 2, 12), QTime(23, 59))});
    ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == 1; }));
    EXPECT_EQ(screen->ordersLabel()->text(), u"Pedidos: 6"_s);

    // "Semana" on this Sunday, held; then "Mês".
    service.hold(kFqSummaryPath);
    clickThroughWindow(screen->wideButton(u"Semana"_s));
    // Only the summary is held. The quantities request goes through, so its query can be read
    // while the load as a whole is still running.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFqSummaryPath) == 1; }));
    const QUrlQuery week = sent(kFqQuantitiesPath).last().query;
    // The week runs from Monday to Sunday: with the clock on Sunday the 13th it starts on the 7th
    // and ends that same day.
    EXPECT_EQ(week.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2028-02-07 00:00:00"_s);
    EXPECT_EQ(week.queryItemValue(u"end"_s, QUrl::FullyDecoded), u"2028-02-13 23:59:59"_s);
    // The screen keeps the end to the last millisecond, while the query above carries whole
    // seconds.
    EXPECT_EQ(screen->endDateTime(), QDateTime(QDate(2028, 2, 13), QTime(23, 59, 59, 999)));
    EXPECT_TRUE(screen->isLoading());
    clickThroughWindow(screen->wideButton(u"Mês"_s));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kFqSummaryPath) == 2; }));

    // The month answers first, then the older week: the month stays.
    ASSERT_TRUE(service.releaseOne(kFqSummaryPath, [](const RecordedRequest &r) {
        // Picks the month's request by its start, since the week's is held as well and is the
        // older of the two.
        return r.query.queryItemValue(u"start"_s, QUrl::FullyDecoded) == u"2028-02-01 00:00:00"_s;
    }));
    // The screen settles with the week's answer still out, so the loading flag follows the newest
    // load only.
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(screen->ordersLabel()->text(), u"Pedidos: 30"_s);
    // Connected after the month has finished, so it counts the stale load alone. Waiting for it
    // proves that the old answer was handled before the label is checked; otherwise the check
    // could pass too soon.
    int finished = 0;
    QObject::connect(screen, &OrdersFilteredQuantityScreen::loadFinished, screen, [&] { ++finished; });
    service.release(kFqSummaryPath);
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_EQ(screen->ordersLabel()->text(), u"Pedidos: 30"_s);
    EXPECT_EQ(screen->startDateTime(), QDateTime(QDate(2028, 2, 1), QTime(0, 0)));
    // February 2028 has 29 days, so the month ends on the 29th.
    EXPECT_EQ(screen->endDateTime(), QDateTime(QDate(2028, 2, 29), QTime(23, 59, 59, 999)));
    EXPECT_FALSE(screen->isLoading());
}

// A period is built from two dates and two times, and each date keeps its own time when the ends
// are swapped: 9 February 18:30 and 3 February 07:15 become 3 February 07:15 to 9 February 18:30.
TEST_F(OrdersFilteredQuantityScreenTest, StepByStepPeriodAsksFourTimesAndSwapsAReversedPeriod) {
    serve();
    open();
    ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == 1; }));
    // The pickers are put in scope before the click that asks for them; they replay these answers
    // in order and record what they were asked.
    auto &dates = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    auto &times = putInScope<PtBrTimePicker, ScriptedTimePicker>();
    dates.dates = {QDate(2028, 2, 9), QDate(2028, 2, 3)};
    times.times = {QTime(18, 30), QTime(7, 15)};
    clickThroughWindow(screen->wideButton(u"Filtrar por período"_s));
    ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == 2; }));
    ASSERT_EQ(dates.said.size(), 2);
    EXPECT_EQ(dates.said[0], (PtBrDatePickerOptions{u"Selecione a data inicial"_s, u"Cancelar"_s, u"Avançar"_s}));
    EXPECT_EQ(dates.said[1], (PtBrDatePickerOptions{u"Selecione a data final"_s, u"Cancelar"_s, u"Avançar"_s}));
    EXPECT_EQ(dates.offered, (QPair<QDate, QDate>{QDate(2018, 1, 1), QDate(2029, 12, 31)}));
    ASSERT_EQ(times.said.size(), 2);
    EXPECT_EQ(times.said[0], (PtBrTimePickerOptions{u"Selecione hora inicial"_s, u"Cancelar"_s, u"Avançar"_s}));
    EXPECT_EQ(times.said[1], (PtBrTimePickerOptions{u"Selecione hora final"_s, u"Cancelar"_s, u"Aplicar"_s}));
    // The time pickers open on the times of the period in force, 00:00 and 23:59.
    EXPECT_EQ(times.shown, (QList<QTime>{QTime(0, 0), QTime(23, 59)}));
    EXPECT_EQ(screen->startDateTime(), QDateTime(QDate(2028, 2, 3), QTime(7, 15)));
    EXPECT_EQ(screen->endDateTime(), QDateTime(QDate(2028, 2, 9), QTime(18, 30)));
    EXPECT_EQ(sent(kFqQuantitiesPath).last().query.queryItemValue(u"start"_s, QUrl::FullyDecoded), u"2028-02-03 07:15:00"_s);

    // A cancelled step changes nothing and asks nothing.
    dates.date = QDate(2028, 1, 1);
    // An empty time stands for a cancelled picker. The date before it is accepted, so the test
    // covers giving up halfway.
    times.time = std::nullopt;
    QAction *pick = screen->quickAction(OrdersFilteredQuantityAction::selecionarPeriodo);
    ASSERT_TRUE(pick);
    pick->trigger();
    ASSERT_TRUE(waitUntil([&] { return times.asked == 3; }));
    // Lets pending events run, so a load started by mistake would show in the count below.
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->startDateTime(), QDateTime(QDate(2028, 2, 3), QTime(7, 15)));
    EXPECT_EQ(sent(kFqSummaryPath).size(), 2);
}

// Covers the width at which the layout changes, from both sides, and the sort action in the menu.
TEST_F(OrdersFilteredQuantityScreenTest, ItsOwnWidthChoosesTheLayoutAndTheMenuTogglesTheSort) {
    serve();
    open({}, 900);
    ASSERT_TRUE(waitUntil([&] { return settled() && sent(kFqSummaryPath).size() == 1; }));
    auto *body = screen->findChild<QWidget *>(u"ordersFilteredQuantityBody"_s);
    ASSERT_TRUE(body);
    // The body's own width decides: exactly 760 is wide.
    screen->resize(screen->width() - body->width() + 760, 700);
    ASSERT_TRUE(waitUntil([&] { return body->width() == 760; }));
    // The layout may switch slightly after the resize, so it has a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return screen->isWide(); }));
    EXPECT_TRUE(screen->wideActionBar()->isVisible());
    EXPECT_FALSE(screen->menuButton()->isVisible());
    EXPECT_EQ(screen->valueCard()->valuePointSize(), 28);
    EXPECT_EQ(screen->sortButton()->text(), u"Classificar: Estoque maior"_s);

    // One pixel less gives the body 759, the first narrow width: the action bar gives way to the
    // menu button and the value shrinks from 28 to 24 points.
    screen->resize(screen->width() - 1, 700);
    ASSERT_TRUE(waitUntil([&] { return body->width() == 759; }));
    ASSERT_TRUE(waitUntil([&] { return !screen->isWide(); }));
    EXPECT_FALSE(screen->wideActionBar()->isVisible());
    EXPECT_TRUE(screen->menuButton()->isVisible());
    EXPECT_EQ(screen->menuButton()->toolTip(), u"Abrir menu de filtros"_s);
    EXPECT_EQ(screen->valueCard()->valuePointSize(), 24);

    QAction *toggle = screen->quickAction(OrdersFilteredQuantityAction::alternarOrdenacao);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), u"Ordenar A-Z"_s);
    toggle->trigger();
    // Alumínio leads both by name and by descending quantity, so the sort mode, not the row order,
    // shows that the action took effect.
    ASSERT_TRUE(waitUntil([&] { return screen->sortMode() == OrdersFilteredQuantitySort::byNameAsc; }));
    EXPECT_EQ(toggle->text(), u"Ordenar por quantidade"_s);
    EXPECT_EQ(screen->lineTexts(0).first(), u"Alumínio"_s);
    EXPECT_EQ(screen->lineTexts(1).first(), u"Cobre"_s);
    // Ascending quantity is set directly and puts Cobre, with 120.5, ahead of Alumínio, with
    // 300.25.
    screen->setSortMode(OrdersFilteredQuantitySort::byQuantityAsc);
    EXPECT_EQ(screen->lineTexts(0).first(), u"Cobre"_s);
    EXPECT_EQ(toggle->text(), u"Ordenar A-Z"_s);
    toggle->trigger();
    ASSERT_TRUE(waitUntil([&] { return screen->sortMode() == OrdersFilteredQuantitySort::byQuantityDesc; }));
}
