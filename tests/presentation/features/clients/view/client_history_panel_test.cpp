// A client's history panel against the loopback fake service: what a load
// asks for, a load that fails, loads that overlap, the range filters on a
// fixed clock and the compact header.
#include "async_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/clients/view/client_history_panel.h"
#include "presentation/features/clients/widgets/client_history_pages.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using HistoryTexts = ClientHistoryPanelTexts;

// The routes, the holds and the request counts all go by these strings, so they have to equal the
// paths the panel requests; with a different path the waits in the tests would run out.
const QString kHistoryOrdersPath = u"/api/orders"_s;
const QString kHistoryItemsBatch = u"/api/orders/items-batch"_s;
const QString kHistoryClientName = u"Ferro Velho Silva"_s;

// Builds one row of the order list's reply. Qt::ISODate writes whole seconds, so the milliseconds
// of a current time do not reach the panel.
QJsonObject historyOrder(const QString &number, const QString &type, const QDateTime &when, double total = 100) {
    return QJsonObject{{"orderNumber", number},
                       {"clientName", kHistoryClientName},
                       {"type", type},
                       {"timestamp", when.toString(Qt::ISODate)},
                       {"total", total}};
}

// Keeps only the day of a timestamp parameter: "2026-01-31T00:00:00" gives "2026-01-31". A missing
// parameter gives an empty string, which equals no expected day, so the comparison fails rather
// than passing unseen.
QString historyDay(const RecordedRequest &request, const char *key) {
    return request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).left(10);
}

// Answers the calendars from a queue (none: cancelled) and keeps what each
// was offered and said.
class QueuedHistoryDatePicker final : public PtBrDatePicker {
public:
    // Never suspends: the answer has to be queued before the click that opens the calendar. The
    // call is recorded first, so a cancelled calendar counts in calls too.
    QCoro::Task<std::optional<QDate>> pickDate(QWidget *, QDate first, QDate last, QDate initial,
                                               PtBrDatePickerOptions options) override {
        calls.append({first, last, initial, options});
        // A queued nullopt cancels just as an empty queue does. That lets a test give the first
        // calendar a day and cancel the second.
        std::optional<QDate> answer = answers.isEmpty() ? std::nullopt : answers.takeFirst();
        co_return answer;
    }
    // Filled by position from the brace list in pickDate. Three members share one type, so a
    // changed order would still compile and swap the days the tests compare.
    struct Call {
        QDate first, last, initial;
        PtBrDatePickerOptions options;
    };
    QList<std::optional<QDate>> answers;
    QList<Call> calls;
};

// Gives each test a signed-in session, a client and routes that answer with nothing. The panel is
// not built here but in open(), so that a test can first set its replies, hold a route or put its
// own picker in scope.
class ClientHistoryPanelTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function. The wrapper stops
        // this one as well, before it uses a service that did not come up.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        client.nome = kHistoryClientName;
        client.codigo = u"31"_s;
        // The handler reads answer and failAtOffset at each request, not when it is registered. A
        // test can therefore change them between two loads, as the failure test does before
        // pressing "Atualizar".
        service.on("GET", kHistoryOrdersPath, [this](const RecordedRequest &request) {
            // A request without an offset reads as 0 here, so 0 would fail the first pages and 300
            // fails only a page asked from the 300th row on. The check comes before answer, so a
            // failing page never reaches it.
            if (failAtOffset >= 0 && request.query.queryItemValue(u"offset"_s).toInt() == failAtOffset) {
                return FakeReply::json(QJsonObject{{"error", "falhou"}}, 500);
            }
            return FakeReply::json(answer ? answer(request) : QJsonArray{});
        });
        service.on("POST", kHistoryItemsBatch, FakeReply::json(QJsonObject{}));
        service.on("GET", u"/api/orders/*"_s, FakeReply::json(QJsonArray{}));  // an order's details
        service.on("GET", u"/api/materials"_s, FakeReply::json(QJsonArray{}));
    }

    void TearDown() override {
        // Destroys the panel while the client, the clock and the service it was built against
        // still exist, then lets the events left over from it run out.
        panel.reset();
        pumpEvents();
    }

    // The default width gives the wide header with its chips; the compact test passes its own.
    // Waiting for the window to be exposed is what gives the later isVisible() checks and clicks a
    // real window. It uses EXPECT because gtest's ASSERT macros need a function returning void.
    ClientHistoryPanel &open(int width = 1000) {
        panel = std::make_unique<ClientHistoryPanel>(client, AppScope::root());
        panel->resize(width, 700);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return *panel;
    }

    bool loaded() {
        // The count keeps this from passing before the load has sent anything, when isLoading()
        // alone could not tell "not begun" from "ended". It stays above zero from then on, so this
        // serves only the first load; later ones need a count taken beforehand, as in
        // pressAndLoad.
        return waitUntil([&] { return service.count(u"GET"_s, kHistoryOrdersPath) > 0 && !panel->isLoading(); });
    }

    // Presses a control and waits for the load it starts to end.
    void pressAndLoad(QAbstractButton *button) {
        // Taken before the click, so that requests of earlier loads do not count. A load asks for
        // purchases and sales separately, so two more requests show that the new one has begun,
        // and isLoading() then shows that it has ended.
        const int before = service.count(u"GET"_s, kHistoryOrdersPath);
        clickThroughWindow(button);
        ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kHistoryOrdersPath) >= before + 2 && !panel->isLoading(); }));
    }

    // Searches by object name and through the common base class, so push buttons and tool buttons
    // are both found. The result is null when no button has that name.
    QAbstractButton *button(const char *name) const { return panel->findChild<QAbstractButton *>(QLatin1String(name)); }

    QList<RecordedRequest> ordersAsked() const { return service.requestsTo(u"GET"_s, kHistoryOrdersPath); }

    // The order numbers the item batches asked for, in order.
    QStringList itemsAskedFor() const {
        // Joins the numbers of all batches into one list, so a test can check which orders were
        // asked for without depending on how the panel splits them.
        QStringList numbers;
        for (const RecordedRequest &request : service.requestsTo(u"POST"_s, kHistoryItemsBatch)) {
            for (const QJsonValue &number : request.json().toObject().value("order_numbers").toArray()) {
                numbers.append(number.toString());
            }
        }
        return numbers;
    }

    ContactSummary client;
    // Called for both sides and for each page; the status and offset parameters tell them apart.
    // Left empty, every query gets an empty list.
    std::function<QJsonArray(const RecordedRequest &)> answer;
    // No offset equals -1, so nothing fails until a test sets this.
    int failAtOffset = -1;
    std::unique_ptr<ClientHistoryPanel> panel;
};

}  // namespace

TEST_F(ClientHistoryPanelTest, OpeningAsksForBothSidesTogetherOverTenYears) {
    // Held before the panel opens, so that no reply can slip through. A panel that waited for one
    // side before asking for the other would stay at one held request and the wait below would run
    // out.
    service.hold(kHistoryOrdersPath);
    open();
    // Both sides' first pages are out before either is answered.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kHistoryOrdersPath) == 2; }));
    EXPECT_TRUE(panel->isLoading());
    EXPECT_EQ(panel->filter(), ClientHistoryFilter::all);
    const QDate today = QDate::currentDate();
    QStringList statuses;
    for (const RecordedRequest &request : service.held(kHistoryOrdersPath)) {
        statuses.append(request.query.queryItemValue(u"status"_s));
        EXPECT_EQ(historyDay(request, "start"), today.addYears(-10).toString(Qt::ISODate));
        EXPECT_EQ(historyDay(request, "end"), today.toString(Qt::ISODate));
        EXPECT_EQ(request.query.queryItemValue(u"limit"_s), u"300"_s);
        EXPECT_EQ(request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded), kHistoryClientName);
        // The first page carries no offset at all; only the following pages do. The replies of the
        // failure test rely on this to recognise a first page.
        EXPECT_FALSE(request.query.hasQueryItem(u"offset"_s));
    }
    // The two requests go out together, so their order of arrival is not part of what is checked.
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList{u"purchase"_s, u"sale"_s}));
    // The progress shows in place of the pages until the load ends.
    EXPECT_FALSE(panel->pages()->isVisible());
    service.release(kHistoryOrdersPath);
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(panel->pages()->isVisible());
    EXPECT_FALSE(panel->errorText());
    // The tabs switch the pages.
    QTabBar *tabs = panel->tabBar();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(3), HistoryTexts::kGrafico);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(panel->pages()->currentIndex(), 2);
}

TEST_F(ClientHistoryPanelTest, AFailedPageShowsTheFailureAndAtualizarLoadsAgain) {
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    // Exactly 300 purchases fill the page limit, which makes the panel ask for a second page at
    // offset 300. The sales and the later pages are empty, so a load that succeeds ends with 300
    // orders. The date is captured by value because the function is kept in the fixture and called
    // later.
    answer = [yesterday](const RecordedRequest &request) {
        QJsonArray rows;
        if (request.query.queryItemValue(u"status"_s) == u"purchase"_s &&
            !request.query.hasQueryItem(u"offset"_s)) {
            for (int i = 0; i < 300; ++i) {
                rows.append(historyOrder(QString::number(1000 + i), u"compra"_s, yesterday));
            }
        }
        return rows;
    };
    failAtOffset = 300;
    open();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(panel->errorText(), HistoryTexts::kFalha);
    auto *error = panel->findChild<QLabel *>(u"clientHistoryError"_s);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), HistoryTexts::kFalha);
    EXPECT_FALSE(panel->pages()->isVisible());
    // A part of the orders is no history: their items are never asked for.
    EXPECT_TRUE(itemsAskedFor().isEmpty());

    // With the failure off, the second page comes back empty and ends the reading, so the reload
    // has the 300 orders whose items are counted below.
    failAtOffset = -1;
    ASSERT_NO_FATAL_FAILURE(pressAndLoad(button("clientHistoryAtualizar")));
    EXPECT_FALSE(panel->errorText());
    EXPECT_FALSE(error->isVisible());
    EXPECT_TRUE(panel->pages()->isVisible());
    EXPECT_EQ(itemsAskedFor().size(), 300);
}

TEST_F(ClientHistoryPanelTest, ARangeChosenWhileALoadRunsShowsOnlyThatRange) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = now.date().toString(Qt::ISODate);
    // Today's orders for a query starting today, older ones for the ten years.
    answer = [now, today](const RecordedRequest &request) {
        // The start day tells which load is asking, so the number in a reply shows its origin: T1
        // and T2 are today's purchase and sale, A1 and A2 those of the ten years.
        const bool todays = historyDay(request, "start") == today;
        const bool purchase = request.query.queryItemValue(u"status"_s) == u"purchase"_s;
        const QString number = (todays ? u"T"_s : u"A"_s) + (purchase ? u"1"_s : u"2"_s);
        return QJsonArray{historyOrder(number, purchase ? u"compra"_s : u"venda"_s,
                                       todays ? now : now.addYears(-3))};
    };
    service.hold(kHistoryOrdersPath);
    open();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kHistoryOrdersPath) == 2; }));
    // "Hoje" while the ten years are still being read.
    clickThroughWindow(button("clientHistoryChipHoje"));
    // The first two requests are still held, so four mean that both loads are waiting at the same
    // time. The release then answers them all, the older load's included.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kHistoryOrdersPath) >= 4; }));
    EXPECT_EQ(panel->filter(), ClientHistoryFilter::today);
    service.release(kHistoryOrdersPath);
    ASSERT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
    // The panel may stop loading before the older load's replies have been dealt with. The extra
    // time lets a late item request or a replaced result show up before the checks.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_FALSE(panel->errorText());
    // The ten years' load went no further than its pages; only today's orders
    // had their items read.
    QStringList asked = itemsAskedFor();
    asked.sort();
    EXPECT_EQ(asked, (QStringList{u"T1"_s, u"T2"_s}));
    const ClientHistoryData &shown = panel->data();
    ASSERT_EQ(shown.purchase.points.size(), 1);
    EXPECT_EQ(shown.purchase.points.first().orderNumber, u"T1"_s);
    ASSERT_EQ(shown.sale.points.size(), 1);
    EXPECT_EQ(shown.sale.points.first().orderNumber, u"T2"_s);
}

TEST_F(ClientHistoryPanelTest, TheLoadedOrdersItemsAndCatalogueBecomeThePagesRows) {
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    answer = [yesterday](const RecordedRequest &request) {
        if (request.query.queryItemValue(u"status"_s) == u"purchase"_s) {
            return QJsonArray{historyOrder(u"P1"_s, u"compra"_s, yesterday, 250)};
        }
        return QJsonArray{historyOrder(u"S1"_s, u"venda"_s, yesterday, 40)};
    };
    // Replaces the empty reply from SetUp. The unit values come once as text with a decimal comma,
    // "2,50", and once as a number, 4, so both forms have to be read.
    service.on("POST", kHistoryItemsBatch,
               FakeReply::json(QJsonObject{
                   {"P1", QJsonArray{QJsonObject{{"material_id", 1}, {"quantity", 100}, {"valor", "2,50"},
                                                 {"total", 250}}}},
                   {"S1", QJsonArray{QJsonObject{{"material_id", 1}, {"quantity", 10}, {"valor", 4}, {"total", 40}}}},
               }));
    // Each price differs, so the totals show which one was used. Purchases count against
    // salePrice, (3.25 - 2.50) x 100 = 75, where price would give 30; sales count against
    // valor_medio, (4 - 2) x 10 = 20.
    service.on("GET", u"/api/materials"_s,
               FakeReply::json(QJsonArray{QJsonObject{
                   {"id", 1}, {"name", "Cobre"}, {"price", 2.8}, {"salePrice", 3.25}, {"valor_medio", 2}}}));
    open();
    ASSERT_TRUE(loaded());
    ASSERT_FALSE(panel->errorText());
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/materials"_s).query.queryItemValue(u"limit"_s), u"2000"_s);

    // Bought at 2,50 what sells at 3.25: 75 on 100 kg; sold at 4 what cost 2: 20 on 10 kg.
    const ClientHistoryData &shown = panel->data();
    EXPECT_EQ(shown.purchase.orderCount, 1);
    EXPECT_DOUBLE_EQ(shown.purchase.total, 250);
    EXPECT_DOUBLE_EQ(shown.purchase.profitTotal, 75);
    ASSERT_EQ(shown.purchase.materialRows.size(), 1);
    EXPECT_EQ(shown.purchase.materialRows.first().name, u"Cobre"_s);
    EXPECT_DOUBLE_EQ(shown.purchase.materialRows.first().quantity, 100);
    EXPECT_DOUBLE_EQ(shown.purchase.materialRows.first().value, 250);
    EXPECT_EQ(shown.sale.orderCount, 1);
    EXPECT_DOUBLE_EQ(shown.sale.profitTotal, 20);

    // What the purchases' page shows of it.
    QWidget *purchases = panel->pages()->widget(ClientHistoryPages::purchasesPage);
    // Searched from the purchases' page rather than from the panel, so a label of the same name on
    // another page cannot be taken for it.
    auto *count = purchases->findChild<QLabel *>(u"clientHistoryOrderCount"_s);
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), u"Número total de pedidos: 1"_s);
}

TEST_F(ClientHistoryPanelTest, TheCompactHeaderComesAtSevenHundredSixtyEightPixels) {
    // 768 is the last compact width; the resize to 769 further down crosses to the wide header.
    open(768);
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(panel->isCompact());
    QToolButton *menuButton = panel->filtersMenuButton();
    EXPECT_TRUE(menuButton->isVisible());
    EXPECT_FALSE(button("clientHistoryChipTodos")->isVisible());
    EXPECT_EQ(menuButton->text(), u"Filtros · Todos"_s);
    EXPECT_EQ(menuButton->toolTip(), HistoryTexts::kFiltrosTooltip);
    QStringList entries;
    for (QAction *action : panel->filtersMenu()->actions()) {
        // Separators are left out of the texts compared, but they still count in the positions of
        // actions(), which matters for the at(1) below.
        if (!action->isSeparator()) {
            entries.append(action->text());
        }
    }
    EXPECT_EQ(entries, (QStringList{u"Hoje"_s, u"Mês"_s, u"Todos"_s, u"Período ("_s + panel->rangeText() + u")"_s,
                                    u"Limpar"_s, u"Atualizar"_s}));

    // An entry sets its filter and loads.
    const int before = service.count(u"GET"_s, kHistoryOrdersPath);
    // Position 1 is "Mês": no separator stands before it. The wait is the one from pressAndLoad,
    // written out because a menu action is not a button.
    panel->filtersMenu()->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return service.count(u"GET"_s, kHistoryOrdersPath) >= before + 2 && !panel->isLoading(); }));
    EXPECT_EQ(panel->filter(), ClientHistoryFilter::month);
    EXPECT_EQ(menuButton->text(), u"Filtros · Mês"_s);

    panel->resize(769, 700);
    ASSERT_TRUE(waitUntil([&] { return !panel->isCompact(); }));
    EXPECT_FALSE(menuButton->isVisible());
    EXPECT_TRUE(button("clientHistoryChipMes")->isVisible());
    // The month was chosen in the menu while the chips were hidden, so this shows that both
    // headers follow the same filter.
    EXPECT_TRUE(button("clientHistoryChipMes")->isChecked());
}

namespace {

// The same panel on a clock held at 31 January 2026, 15:20.
class ClientHistoryPanelClockTest : public ClientHistoryPanelTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that everything built from there on reads the held time.
        Clock::setCurrent(&clock);
        ClientHistoryPanelTest::SetUp();
    }
    void TearDown() override {
        // The order matters: the panel belongs to the base class and would outlive this class's
        // clock, so it is destroyed first. Only then is the pointer to the clock taken back,
        // before the clock itself goes.
        ClientHistoryPanelTest::TearDown();
        Clock::setCurrent(nullptr);
    }

    QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) const {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    }

    // A time in the middle of the day, so a range that kept the hour instead of running from
    // midnight to the last millisecond would fail the comparisons.
    FakeClock clock{QDateTime(QDate(2026, 1, 31), QTime(15, 20))};
};

}  // namespace

TEST_F(ClientHistoryPanelClockTest, TheQuickFiltersSetWholeDaysAndLoad) {
    open();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(panel->range(), (ClientHistoryRange{at(2016, 1, 31), at(2026, 1, 31, 23, 59, 59, 999)}));
    EXPECT_EQ(ordersAsked().size(), 4);  // each side's name query, then the one without it

    ASSERT_NO_FATAL_FAILURE(pressAndLoad(button("clientHistoryChipMes")));
    EXPECT_EQ(panel->filter(), ClientHistoryFilter::month);
    EXPECT_EQ(panel->range(), (ClientHistoryRange{at(2026, 1, 1), at(2026, 1, 31, 23, 59, 59, 999)}));
    // The load has ended by now, so the last request is one of its own. With empty replies that is
    // a query without the name, which must carry the same days as the one with it.
    EXPECT_EQ(historyDay(ordersAsked().last(), "start"), u"2026-01-01"_s);
    EXPECT_EQ(historyDay(ordersAsked().last(), "end"), u"2026-01-31"_s);
    EXPECT_TRUE(button("clientHistoryChipMes")->isChecked());
    EXPECT_FALSE(button("clientHistoryChipTodos")->isChecked());
    EXPECT_EQ(button("clientHistoryChipPeriodo")->text(), u"01/01/2026 - 31/01/2026"_s);

    // "Limpar" is today, not the ten years.
    ASSERT_NO_FATAL_FAILURE(pressAndLoad(button("clientHistoryLimpar")));
    EXPECT_EQ(panel->filter(), ClientHistoryFilter::today);
    EXPECT_EQ(panel->range(), (ClientHistoryRange{at(2026, 1, 31), at(2026, 1, 31, 23, 59, 59, 999)}));
    EXPECT_EQ(historyDay(ordersAsked().last(), "start"), u"2026-01-31"_s);
    EXPECT_TRUE(button("clientHistoryChipHoje")->isChecked());
}

TEST_F(ClientHistoryPanelClockTest, ThePeriodIsAskedInTwoCalendarsAndACancelledOneKeepsTheRange) {
    // Put in scope before the panel opens, so the period button gets its days from the queue and
    // no real calendar has to be operated.
    auto &picker = putInScope<PtBrDatePicker, QueuedHistoryDatePicker>();
    open();
    ASSERT_TRUE(loaded());
    // A copy, so it keeps the opening range for comparison whatever the panel does afterwards.
    const ClientHistoryRange tenYears = panel->range();
    QAbstractButton *period = button("clientHistoryChipPeriodo");

    // The first calendar cancelled, then the second: the old range loads again.
    const QList<QList<std::optional<QDate>>> cancelled{{std::nullopt}, {QDate(2025, 6, 1), std::nullopt}};
    for (const QList<std::optional<QDate>> &answers : cancelled) {
        picker.calls.clear();
        picker.answers = answers;
        ASSERT_NO_FATAL_FAILURE(pressAndLoad(period));
        // One answer per calendar: cancelling the first means the second is never opened, so the
        // first pass expects one call and the second pass two.
        EXPECT_EQ(picker.calls.size(), answers.size());
        EXPECT_EQ(panel->filter(), ClientHistoryFilter::all);
        EXPECT_EQ(panel->range(), tenYears);
        EXPECT_EQ(historyDay(ordersAsked().last(), "start"), u"2016-01-31"_s);
        EXPECT_FALSE(period->isChecked());
    }

    picker.calls.clear();
    picker.answers = {QDate(2025, 6, 1), QDate(2025, 6, 20)};
    ASSERT_NO_FATAL_FAILURE(pressAndLoad(period));
    ASSERT_EQ(picker.calls.size(), 2);
    // The first calendar: five years back to the end of next year, opened on
    // the range's start moved to the earliest day.
    const QueuedHistoryDatePicker::Call &first = picker.calls.at(0);
    // The clock stands in 2026, so five years back is 1 January 2021 and the end of next year 31
    // December 2027. The range starts on 31 January 2016, before the earliest day, and is moved up
    // to it.
    EXPECT_EQ(first.first, QDate(2021, 1, 1));
    EXPECT_EQ(first.last, QDate(2027, 12, 31));
    EXPECT_EQ(first.initial, QDate(2021, 1, 1));
    EXPECT_EQ(first.options.helpText, HistoryTexts::kDataInicial);
    EXPECT_EQ(first.options.cancelText, u"Cancelar"_s);
    EXPECT_EQ(first.options.confirmText, HistoryTexts::kProximo);
    // The second: from the chosen start on, opened on the range's end.
    const QueuedHistoryDatePicker::Call &second = picker.calls.at(1);
    EXPECT_EQ(second.first, QDate(2025, 6, 1));
    EXPECT_EQ(second.last, QDate(2027, 12, 31));
    EXPECT_EQ(second.initial, QDate(2026, 1, 31));
    EXPECT_EQ(second.options.helpText, HistoryTexts::kDataFinal);
    EXPECT_EQ(second.options.confirmText, HistoryTexts::kAplicar);

    EXPECT_EQ(panel->filter(), ClientHistoryFilter::customRange);
    // The calendars return days only; the end is stretched to the last millisecond of 20 June so
    // that this day's orders belong to the range.
    EXPECT_EQ(panel->range(), (ClientHistoryRange{at(2025, 6, 1), at(2025, 6, 20, 23, 59, 59, 999)}));
    EXPECT_EQ(historyDay(ordersAsked().last(), "start"), u"2025-06-01"_s);
    EXPECT_EQ(historyDay(ordersAsked().last(), "end"), u"2025-06-20"_s);
    EXPECT_TRUE(period->isChecked());
    EXPECT_EQ(period->text(), u"01/06/2025 - 20/06/2025"_s);
}
