/*
 * Drives OrdersController against a fake HTTP service and a fake clock, and checks both the
 * requests it sends and the state it ends in. OrdersBook plays the service's order list, and
 * service.hold and release keep answers back so that a test can act while a request is under way.
 * With that the tests cover keyset paging, late and failed pages, the local filters, whole-range
 * loads and the paid-status lookups with their cache and their limit of two at a time. Work that
 * must overlap is started with spawn or as a stored task, and waitUntil then pumps events until
 * the expected point is reached.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/state/order_payment_changed.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "presentation/features/orders/controller/orders_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace qv::test;

namespace {

const QString kOrdersPagePath = QStringLiteral("/api/orders");

// A service of `count` orders, newest first, numbered from `count` down to 1,
// one second apart. It honours the keyset cursor (last_id) unless told to
// ignore it, and the type filter ("status") when `typed` is set.
struct OrdersBook {
    int count = 100;
    bool ignoreCursor = false;
    std::function<QString(int number)> typeOf = [](int) { return QStringLiteral("compra"); };
    bool typed = false;

    // The time follows from the number: order 71 is at 09:00:00 plus 71 seconds, 09:01:11. The
    // cursor checks depend on this.
    QJsonObject row(int number) const {
        const QDateTime at = QDateTime(QDate(2026, 1, 15), QTime(9, 0)).addSecs(number);
        return QJsonObject{{"orderNumber", QString::number(number)},
                           {"clientName", QStringLiteral("Cliente %1").arg(number)},
                           {"type", typeOf(number)},
                           {"total", number * 10.0},
                           {"timestamp", at.toString(Qt::ISODate)}};
    }

    FakeReply answer(const RecordedRequest &r) const {
        // A request without a limit reads as 0 here and gets no rows, so a controller that forgets
        // the limit shows up as an empty list.
        const int limit = r.query.queryItemValue("limit").toInt();
        // The cursor is exclusive. Without one, reading starts at `count`; with last_id=71 it
        // starts at 70, so the cursor row is not served again.
        int below = count + 1;
        if (!ignoreCursor && r.query.hasQueryItem("last_id")) {
            below = r.query.queryItemValue("last_id").toInt();
        }
        const QString status = r.query.queryItemValue("status");
        QJsonArray rows;
        int n = below - 1;
        for (; n >= 1 && rows.size() < limit; --n) {
            if (typed && !status.isEmpty()) {
                const bool sale = typeOf(n) == QLatin1String("venda");
                // Any status other than "sale" asks for the rows that are not sales. Skipped rows
                // do not count towards the limit, so a typed page reads on until it is full or the
                // book ends.
                if ((status == "sale") != sale) {
                    continue;
                }
            }
            rows.append(row(n));
        }
        // After the loop n is the next number not yet read. With 100 orders and a limit of 30 the
        // page holds 100 to 71 and n is 70, so more is to come; when the book is used up n is 0.
        QJsonObject meta{{"has_more", n >= 1}};
        // The value total is sent as text and the quantity as a number; the controller has to read
        // both. They go out with every page, whether or not the request asked for totals.
        return FakeReply::json(QJsonObject{{"data", rows},
                                           {"meta", meta},
                                           {"total", count},
                                           {"totalValor", "1234.5"},
                                           {"totalQuantidade", 77}});
    }
};

// Keeps the order of the rows and gives an empty string for a row without a number.
QStringList orderNumbersOf(const QList<OrderSummary> &rows) {
    QStringList out;
    for (const OrderSummary &row : rows) {
        out.append(row.orderNumber);
    }
    return out;
}

// Two rows without a number would count as a repetition, so this suits only lists in which every
// row has one.
bool allOrderNumbersDistinct(const QStringList &numbers) {
    return QSet<QString>(numbers.begin(), numbers.end()).size() == numbers.size();
}

class OrdersControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // The fake clock goes in first, so that whatever the set-up or the controller reads
        // through Clock is already the fixed time.
        Clock::setCurrent(&clock);
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    }
    // The clock is a member of this fixture and dies with it, so the global pointer must be
    // cleared before that.
    void TearDown() override { Clock::setCurrent(nullptr); }

    // The handler keeps its own copy of the book, so a temporary may be passed and later changes
    // to the caller's book have no effect.
    void serve(const OrdersBook &book) {
        service.on("GET", kOrdersPagePath, [book](const RecordedRequest &r) { return book.answer(r); });
    }

    QList<RecordedRequest> pageRequests() const { return service.requestsTo("GET", kOrdersPagePath); }

    // The starting time, 10:00 on 15 January 2026, is what "today" and "month" mean in these tests
    // unless one moves the clock. OrdersBook dates its rows on the same day.
    FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
};

}  // namespace

// ---- requests and paging -------------------------------------------------------

TEST_F(OrdersControllerTest, OpeningAndScrollingSendTheListsRequests) {
    serve(OrdersBook{});
    OrdersController controller{SalesLocalDataSource()};
    // These three calls only set the state. The single request counted below comes from load().
    controller.applyQuery(QString());
    controller.setTransactionFilter(OrdersTransactionFilter::all);
    controller.setFilter(OrdersFilter::today);
    runTask(controller.load());

    ASSERT_EQ(pageRequests().size(), 1);
    const QUrlQuery first = pageRequests().at(0).query;
    EXPECT_EQ(first.queryItemValue("limit"), "30");
    EXPECT_EQ(first.queryItemValue("includeTotals"), "1");
    EXPECT_EQ(first.queryItemValue("start"), "2026-01-15");
    // The end is the following day: the period is sent as whole days with an end that is not part
    // of it.
    EXPECT_EQ(first.queryItemValue("end"), "2026-01-16");
    // A first page carries no cursor or position, and an empty search text and the "all" type are
    // left out instead of being sent empty.
    for (const char *absent : {"last_id", "last_ts", "page", "offset", "q", "status"}) {
        EXPECT_FALSE(first.hasQueryItem(absent)) << absent;
    }
    EXPECT_EQ(controller.state().orders.size(), 30);
    EXPECT_EQ(controller.state().totalCount, 100);
    EXPECT_DOUBLE_EQ(controller.state().totalValor, 1234.5);
    EXPECT_DOUBLE_EQ(controller.state().totalQuantity, 77);
    EXPECT_TRUE(controller.state().hasMore);
    EXPECT_FALSE(controller.state().loading);

    runTask(controller.loadNextPage());
    ASSERT_EQ(pageRequests().size(), 2);
    const QUrlQuery next = pageRequests().at(1).query;
    // Pages count from 0, so the second one is 1. The cursor is the last row shown: 30 rows from
    // 100 down end at 71.
    EXPECT_EQ(next.queryItemValue("page"), "1");
    EXPECT_EQ(next.queryItemValue("pageSize"), "30");
    EXPECT_EQ(next.queryItemValue("last_id"), "71");
    // Decoded in full before comparing, because the colons of the time may be percent-encoded in
    // the query.
    EXPECT_EQ(next.queryItemValue("last_ts", QUrl::FullyDecoded), "2026-01-15T09:01:11.000");
    // Totals are asked for with the first page only.
    EXPECT_FALSE(next.hasQueryItem("includeTotals"));
    const QStringList numbers = orderNumbersOf(controller.state().orders);
    EXPECT_EQ(numbers.size(), 60);
    EXPECT_TRUE(allOrderNumbersDistinct(numbers));
    EXPECT_EQ(numbers.last(), "41");
    // The totals of the first page stay while further pages come.
    EXPECT_EQ(controller.state().totalCount, 100);
}

TEST_F(OrdersControllerTest, ASlowPageHalvesTheNextPageUntilTheNextReload) {
    serve(OrdersBook{});
    OrdersController controller{SalesLocalDataSource()};
    controller.setFilter(OrdersFilter::today);
    runTask(controller.load());

    // Held before the page is asked for, so the request is certain to be waiting when the clock is
    // moved.
    service.hold(kOrdersPagePath);
    bool done = false;
    // The lambda is a coroutine, so what it needs is passed as parameters, which live in the
    // coroutine's own frame. Captures would live in the lambda object, which is gone after this
    // statement.
    auto paging = [](OrdersController &c, bool &d) -> QCoro::Task<> {
        co_await c.loadNextPage();
        d = true;
    }(controller, done);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kOrdersPagePath) == 1; }));
    EXPECT_TRUE(controller.state().isLoadingPage);
    // Moved after the request has gone out and before its answer comes, so the measured time is
    // exactly 9000 ms whatever the real delay was.
    clock.advance(std::chrono::milliseconds(9000));
    service.release(kOrdersPagePath);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(controller.state().lastPageLoadMs, 9000);
    EXPECT_FALSE(controller.state().isLoadingPage);

    runTask(controller.loadNextPage());
    // Half of the usual 30. The clock stands still from here on, so this page counts as fast.
    EXPECT_EQ(pageRequests().last().query.queryItemValue("limit"), "15");

    runTask(controller.load());  // "Atualizar"
    // A full reload forgets the slow page and goes back to 30.
    EXPECT_EQ(pageRequests().last().query.queryItemValue("limit"), "30");
    runTask(controller.loadNextPage());
    EXPECT_EQ(pageRequests().last().query.queryItemValue("limit"), "30");
}

TEST_F(OrdersControllerTest, APageAnsweredAfterThePeriodChangedIsNotShown) {
    OrdersBook today;
    OrdersBook month;
    // The month's rows are all sales and today's all purchases, so the type of a row tells which
    // request it came from.
    month.typeOf = [](int) { return QStringLiteral("venda"); };
    // The two periods are told apart by their start day: the month starts on the 1st, today on the
    // 15th.
    service.on("GET", kOrdersPagePath, [today, month](const RecordedRequest &r) {
        FakeReply reply = r.query.queryItemValue("start") == "2026-01-01" ? month.answer(r) : today.answer(r);
        return reply;
    });
    service.hold(kOrdersPagePath);
    OrdersController controller{SalesLocalDataSource()};
    controller.setFilter(OrdersFilter::today);
    // Spawned and not awaited, since its answer is held until the end of the test.
    spawn(controller.load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kOrdersPagePath) == 1; }));

    // Changes the period while today's page is still out. The load that follows must not wait for
    // that page or be turned away because of it, which is why two held requests are expected.
    controller.setFilter(OrdersFilter::month);
    bool done = false;
    auto reloading = [](OrdersController &c, bool &d) -> QCoro::Task<> {
        co_await c.load();
        d = true;
    }(controller, done);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kOrdersPagePath) == 2; }));
    // The month's page first, then the late page of "Hoje".
    service.releaseOne(kOrdersPagePath, [](const RecordedRequest &r) { return r.query.queryItemValue("start") == "2026-01-01"; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    service.release(kOrdersPagePath);
    // That a late answer has no effect can only be seen by giving it time to arrive.
    pumpEvents(std::chrono::milliseconds(200));

    EXPECT_EQ(controller.state().filter, OrdersFilter::month);
    EXPECT_FALSE(controller.state().loading);
    // Thirty rows, not sixty: the late page was neither added to the list nor put in place of the
    // month's rows.
    ASSERT_EQ(controller.state().orders.size(), 30);
    for (const OrderSummary &row : controller.state().orders) {
        EXPECT_EQ(row.transactionType, QStringLiteral("venda"));
    }
}

TEST_F(OrdersControllerTest, APrefetchHeldWhileTheUserScrollsUnderSaleListsEachOrderOnce) {
    // Mostly purchases: the sale list keeps reading in the background.
    OrdersBook book;
    book.count = 200;
    // One order in five is a sale. The book does not filter by type here, so a page of 30 holds
    // only 6 sales, such as 200, 195 and so on down to 175, and the rest are hidden by the
    // controller's own filter.
    book.typeOf = [](int n) { return n % 5 == 0 ? QStringLiteral("venda") : QStringLiteral("compra"); };
    serve(book);
    OrdersController controller{SalesLocalDataSource()};
    controller.setFilter(OrdersFilter::all);
    controller.setTransactionFilter(OrdersTransactionFilter::sale);

    service.hold(kOrdersPagePath);
    spawn(controller.load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kOrdersPagePath) == 1; }));
    // Lets just the first page through and keeps holding, so the background page that follows it
    // is caught as well.
    service.releaseOne(kOrdersPagePath);
    ASSERT_TRUE(waitUntil([&] { return !controller.state().loading; }));
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kOrdersPagePath) == 1; }));  // the prefetch's page

    // The user scrolls twice while the prefetch's page is held: one page at a time.
    spawn(controller.loadNextPage());
    spawn(controller.loadNextPage());
    // Gives a wrongly started second request the time to reach the service before the count is
    // checked.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(service.heldCount(kOrdersPagePath), 1);

    // Lets the pages through one by one. The loop ends when nothing is held, no page is loading
    // and another 100 ms bring no new request. The bound is far above the seven pages that 200
    // orders need and keeps a paging that does not end from hanging the test.
    for (int i = 0; i < 40; ++i) {
        if (service.heldCount(kOrdersPagePath) > 1) {
            ADD_FAILURE() << "two pages in flight at once";
        }
        if (!service.releaseOne(kOrdersPagePath) && !controller.state().isLoadingPage) {
            pumpEvents(std::chrono::milliseconds(100));
            if (service.heldCount(kOrdersPagePath) == 0) {
                break;
            }
        }
        pumpEvents(std::chrono::milliseconds(50));
    }
    service.release(kOrdersPagePath);
    ASSERT_TRUE(waitUntil([&] { return !controller.state().isLoadingPage; }));
    pumpEvents(std::chrono::milliseconds(200));

    const QStringList numbers = orderNumbersOf(controller.state().orders);
    // More than the first page must have come, or the check for repeated orders would prove
    // little.
    EXPECT_GT(numbers.size(), 30);
    EXPECT_TRUE(allOrderNumbersDistinct(numbers)) << numbers.join(',').toStdString();
    // Every page after the first carried the cursor of the page before it.
    QSet<QString> cursors;
    // Skips the first page, which has no cursor. A cursor seen twice would mean that the same page
    // was asked for twice.
    for (const RecordedRequest &r : pageRequests().mid(1)) {
        EXPECT_TRUE(r.query.hasQueryItem("last_id"));
        EXPECT_FALSE(cursors.contains(r.query.queryItemValue("last_id")));
        cursors.insert(r.query.queryItemValue("last_id"));
        EXPECT_EQ(r.query.queryItemValue("status"), "sale");
    }
}

TEST_F(OrdersControllerTest, AServiceThatIgnoresTheCursorEndsPagingAfterItsFirstRepeatedPage) {
    OrdersBook book;
    book.ignoreCursor = true;
    serve(book);
    OrdersController controller{SalesLocalDataSource()};
    runTask(controller.load());
    // The list must expect more at this point, otherwise the call below would send nothing and the
    // test would show nothing.
    ASSERT_TRUE(controller.state().hasMore);

    runTask(controller.loadNextPage());
    EXPECT_EQ(pageRequests().size(), 2);
    // The second answer is 100 to 71 again. All 30 numbers are known, so none is added and paging
    // stops, although the service still reports more.
    EXPECT_EQ(controller.state().orders.size(), 30);
    EXPECT_FALSE(controller.state().hasMore);
    EXPECT_FALSE(controller.pageMayCome());

    // With paging ended a further scroll sends no request, so the list does not ask for the same
    // page over and over.
    runTask(controller.loadNextPage());
    EXPECT_EQ(pageRequests().size(), 2);
}

TEST_F(OrdersControllerTest, RowsWithoutANumberAreKeptWhileRepeatedNumbersAreNot) {
    int served = 0;
    service.on("GET", kOrdersPagePath, [&served](const RecordedRequest &) {
        // The counter is raised after it is compared, so this is false for the first request and
        // true for the later ones.
        const bool second = served++ > 0;
        QJsonArray rows{QJsonObject{{"orderNumber", second ? "3" : "1"}},
                        QJsonObject{{"orderNumber", "2"}},
                        QJsonObject{{"clientName", second ? "sem numero B" : "sem numero A"}}};
        return FakeReply::json(QJsonObject{{"data", rows}, {"meta", QJsonObject{{"has_more", true}}}});
    });
    OrdersController controller{SalesLocalDataSource()};
    runTask(controller.load());
    runTask(controller.loadNextPage());
    QStringList numbers = orderNumbersOf(controller.state().orders);
    // Sorted because the place of the rows in the list is not the point here.
    std::sort(numbers.begin(), numbers.end());
    // Order 2 comes on both pages and is kept once. The two rows without a number cannot be
    // recognised as equal, so both stay, as the two empty strings.
    EXPECT_EQ(numbers, (QStringList{"", "", "1", "2", "3"}));
    // The second page brought something new, so unlike a page of nothing but repeats it does not
    // end the paging.
    EXPECT_TRUE(controller.state().hasMore);
}

// ---- failures --------------------------------------------------------------------

TEST_F(OrdersControllerTest, AFailedFirstPageIsAFailureNotAnEmptyListAndRetryLoadsTheRows) {
    bool failing = true;
    OrdersBook book;
    // The flag is captured by reference, so the test can let the service recover without
    // registering a new handler.
    service.on("GET", kOrdersPagePath, [&failing, book](const RecordedRequest &r) {
        return failing ? FakeReply::json(QJsonObject{{"error", "boom"}}, 500) : book.answer(r);
    });
    OrdersController controller{SalesLocalDataSource()};
    runTask(controller.load());
    EXPECT_EQ(controller.state().loadFailure, OrdersLoadFailure::firstPage);
    // The list is empty both after a failure and when there are no orders; loadFailure is what
    // tells the two apart.
    EXPECT_TRUE(controller.state().orders.isEmpty());
    EXPECT_FALSE(controller.state().loading);
    EXPECT_FALSE(controller.pageMayCome());
    // No page is asked for behind a failed first page.
    runTask(controller.loadNextPage());
    EXPECT_EQ(pageRequests().size(), 1);

    failing = false;
    runTask(controller.retry());
    EXPECT_EQ(controller.state().loadFailure, OrdersLoadFailure::none);
    EXPECT_EQ(controller.state().orders.size(), 30);
    // A retry after a failed first page is a first page again, totals included.
    EXPECT_EQ(pageRequests().last().query.queryItemValue("includeTotals"), "1");
}

TEST_F(OrdersControllerTest, AFailedNextPageKeepsTheRowsAndHasMoreUntilRetried) {
    bool failNext = true;
    OrdersBook book;
    service.on("GET", kOrdersPagePath, [&failNext, book](const RecordedRequest &r) {
        // Only requests with a cursor fail, so the first page loads and the next one does not.
        if (failNext && r.query.hasQueryItem("last_id")) {
            return FakeReply::json(QJsonObject{{"error", "boom"}}, 503);
        }
        return book.answer(r);
    });
    OrdersController controller{SalesLocalDataSource()};
    runTask(controller.load());
    runTask(controller.loadNextPage());
    EXPECT_EQ(controller.state().loadFailure, OrdersLoadFailure::nextPage);
    EXPECT_EQ(controller.state().orders.size(), 30);
    // The failure says nothing about the end of the list, so hasMore stays true. It is
    // pageMayCome() that holds back further requests.
    EXPECT_TRUE(controller.state().hasMore);
    EXPECT_FALSE(controller.state().isLoadingPage);
    EXPECT_FALSE(controller.pageMayCome());

    // The list does not hammer a failing service: only "Tentar novamente" asks again.
    const qsizetype asked = pageRequests().size();
    runTask(controller.loadNextPage());
    EXPECT_EQ(pageRequests().size(), asked);

    failNext = false;
    runTask(controller.retry());
    EXPECT_EQ(controller.state().loadFailure, OrdersLoadFailure::none);
    EXPECT_EQ(controller.state().orders.size(), 60);
    // The retry goes on from the same last row, 71, instead of starting over, which gives 30 + 30
    // rows.
    EXPECT_EQ(pageRequests().last().query.queryItemValue("last_id"), "71");
}

// ---- filters ---------------------------------------------------------------------

TEST(OrdersFilterTest, TheVisibleRowsFollowPeriodTypeAndSearchText) {
    // The current time is passed to filterOrders as an argument, so this test needs neither the
    // fixture nor a fake clock.
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 0));
    auto order = [](QString number, QString client, std::optional<QString> type, std::optional<QDateTime> at) {
        OrderSummary s;
        s.orderNumber = std::move(number);
        s.clientName = std::move(client);
        s.transactionType = std::move(type);
        s.timestamp = std::move(at);
        return s;
    };
    OrdersState state;
    // Seen from 10 March 15:00 these are one order from today, one from yesterday, one without a
    // date and one from 18 February, which is outside the month. The purchases are stored once as
    // "compra" and once as "purchase".
    state.orders = {
        order("101", "Ana Souza", QStringLiteral("compra"), now.addSecs(-3600)),
        order("202", "Bruno", QStringLiteral("venda"), now.addDays(-1)),
        order("303", "Carla", QStringLiteral("purchase"), std::nullopt),
        order("404", "Ana Lima", QStringLiteral("socio"), now.addDays(-20)),
    };
    struct Case {
        const char *name;
        OrdersFilter filter;
        OrdersTransactionFilter type;
        QString query;
        QStringList expected;
    };
    // Search words are split at spaces, and one match is enough: "bruno" finds 202 by name and
    // "30" finds 303 by number. A type word works on the meaning, so "compra" also finds the order
    // stored as "purchase". Type filter and search text must both hold: "ana" under purchases
    // leaves out Ana Lima, whose order is of another type.
    const QList<Case> cases{
        {"all shows rows without a date", OrdersFilter::all, OrdersTransactionFilter::all, "", {"101", "202", "303", "404"}},
        {"today hides rows without a date", OrdersFilter::today, OrdersTransactionFilter::all, "", {"101"}},
        {"month", OrdersFilter::month, OrdersTransactionFilter::all, "", {"101", "202"}},
        {"either word suffices", OrdersFilter::all, OrdersTransactionFilter::all, "  bruno   30 ", {"202", "303"}},
        {"a type word finds every row of the type", OrdersFilter::all, OrdersTransactionFilter::all, "compra",
         {"101", "303"}},
        {"cliente finds the sales", OrdersFilter::all, OrdersTransactionFilter::all, "cliente", {"202"}},
        {"purchase filter", OrdersFilter::all, OrdersTransactionFilter::purchase, "ana", {"101"}},
        {"sale filter", OrdersFilter::all, OrdersTransactionFilter::sale, "", {"202"}},
    };
    for (const Case &c : cases) {
        OrdersState s = state;
        s.filter = c.filter;
        s.transactionFilter = c.type;
        s.query = c.query;
        EXPECT_EQ(orderNumbersOf(OrdersController::filterOrders(s, now)), c.expected) << c.name;
    }

    OrdersState custom = state;
    custom.filter = OrdersFilter::customRange;
    // The start is later in the day than the end. Taken as exact times the range would be empty;
    // taken as days it covers all of 9 March, where order 202 lies at 15:00.
    custom.startDateRange = QDateTime(QDate(2026, 3, 9), QTime(18, 0));
    custom.endDateRange = QDateTime(QDate(2026, 3, 9), QTime(1, 0));
    // Whole days from the start's day to the end's day.
    EXPECT_EQ(orderNumbersOf(OrdersController::filterOrders(custom, now)), QStringList{"202"});
}

TEST_F(OrdersControllerTest, PeriodsAndTheLoadedSpanSetTheRange) {
    OrdersController controller{SalesLocalDataSource()};
    // Set after the controller is built: the period is worked out from the clock when setFilter is
    // called. December is chosen because the end of the month then falls in the next year.
    clock.setNow(QDateTime(QDate(2025, 12, 20), QTime(11, 30)));
    controller.setFilter(OrdersFilter::month);
    EXPECT_EQ(controller.state().startDateRange, QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    EXPECT_EQ(controller.state().endDateRange, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    controller.setFilter(OrdersFilter::all);
    // "All" reaches back ten years, from the start of that day, and ends at the present moment and
    // not at a day boundary.
    EXPECT_EQ(controller.state().startDateRange, QDateTime(QDate(2015, 12, 20), QTime(0, 0)));
    EXPECT_EQ(controller.state().endDateRange, clock.now());

    // The service may also answer with a bare array in place of an object with "data". The third
    // row has no time and must not disturb the span worked out below.
    service.on("GET", kOrdersPagePath, FakeReply::json(QJsonArray{
                                   QJsonObject{{"orderNumber", "1"}, {"timestamp", "2026-03-07 18:00:00"}},
                                   QJsonObject{{"orderNumber", "2"}, {"timestamp", "2026-03-03 08:00:00"}},
                                   QJsonObject{{"orderNumber", "3"}}}));
    runTask(controller.load());
    controller.setCustomRange(QDateTime(QDate(2026, 2, 1), QTime(0, 0)), QDateTime(QDate(2026, 2, 2), QTime(0, 0)));
    // Clearing the custom range goes back to "all", but with the span of the loaded rows and not
    // the ten years: from the start of 3 March, the earliest day, to the start of 8 March, the day
    // after the latest.
    controller.clearCustomRange();
    EXPECT_EQ(controller.state().filter, OrdersFilter::all);
    EXPECT_EQ(controller.state().startDateRange, QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
    EXPECT_EQ(controller.state().endDateRange, QDateTime(QDate(2026, 3, 8), QTime(0, 0)));
}

TEST_F(OrdersControllerTest, FilteredIsComputedOncePerStateChange) {
    serve(OrdersBook{});
    OrdersController controller{SalesLocalDataSource()};
    runTask(controller.load());
    // filtered() returns a reference to a list the controller keeps, so equal addresses and equal
    // data pointers show that the second call built nothing new.
    const QList<OrderSummary> &first = controller.filtered();
    const QList<OrderSummary> &again = controller.filtered();
    EXPECT_EQ(&first, &again);
    EXPECT_TRUE(first.constData() == again.constData());
    EXPECT_EQ(first.size(), 30);
    // A changed search text must drop the kept list. Of the loaded orders, 100 to 71, only one
    // contains 99.
    controller.applyQuery(QStringLiteral("99"));
    EXPECT_EQ(orderNumbersOf(controller.filtered()), QStringList{"99"});
}

// ---- whole ranges ----------------------------------------------------------------

TEST_F(OrdersControllerTest, AWholeRangeLoadSaysWhenItIsIncomplete) {
    // Negative means that nothing fails. The handler sees later changes through its reference.
    int failFromOffset = -1;
    service.on("GET", kOrdersPagePath, [&failFromOffset](const RecordedRequest &r) {
        const int limit = r.query.queryItemValue("limit").toInt();
        // Whole ranges are paged by offset and not by cursor. A request without an offset reads as
        // 0, the start of the range.
        const int offset = r.query.queryItemValue("offset").toInt();
        if (failFromOffset >= 0 && offset >= failFromOffset) {
            return FakeReply::json(QJsonObject{{"error", "x"}}, 500);
        }
        QJsonArray rows;
        // The range holds 1200 orders, numbered from 5000 downwards. The answer is a bare array
        // without any word on whether more follows.
        for (int i = offset; i < std::min(offset + limit, 1200); ++i) {
            rows.append(QJsonObject{{"orderNumber", QString::number(5000 - i)}});
        }
        return FakeReply::json(rows);
    });
    OrdersController controller{SalesLocalDataSource()};
    const QDateTime from(QDate(2026, 1, 1), QTime(0, 0));
    const QDateTime to(QDate(2026, 1, 31), QTime(0, 0));

    const OrdersRangeLoad whole = runTask(controller.loadAllOrdersInRange(from, to, 10, 500));
    // 1200 rows fit into the ten pages of 500 allowed, as 500, 500 and 200, so the load ends at
    // the end of the data and not at the cap.
    EXPECT_TRUE(whole.complete());
    EXPECT_EQ(whole.orders.size(), 1200);
    EXPECT_EQ(pageRequests().first().query.queryItemValue("limit"), "500");
    EXPECT_FALSE(pageRequests().first().query.hasQueryItem("includeTotals"));

    // Two pages allowed, of 50 at least: the range is not all there.
    service.clearLog();
    const OrdersRangeLoad capped = runTask(controller.loadAllOrdersInRange(from, to, 2, 20));
    EXPECT_TRUE(capped.stoppedAtCap);
    EXPECT_FALSE(capped.failed);
    // The asked page size of 20 is raised to 50, and two pages of 50 give 100 of the 1200 rows.
    // Stopping at the cap is reported separately from a failure.
    EXPECT_EQ(capped.orders.size(), 100);
    EXPECT_EQ(pageRequests().first().query.queryItemValue("limit"), "50");

    // The second page fails: what came is kept and the load says it failed.
    failFromOffset = 500;
    const OrdersRangeLoad broken = runTask(controller.loadAllOrdersInRange(from, to, 10, 500));
    EXPECT_TRUE(broken.failed);
    // The page at offset 0 succeeded and the one at 500 did not, so the caller gets the 500 rows
    // that came and must look at `failed` before treating them as the whole range.
    EXPECT_EQ(broken.orders.size(), 500);
}

// ---- paid status -----------------------------------------------------------------

namespace {

QString orderPaymentPath(int number) { return QStringLiteral("/api/orders/%1/payment").arg(number); }

}  // namespace

TEST(OrdersPaidStatusWordTest, ClosedFinancesCountAsPaid) {
    // Case and outer spaces do not matter, nor does text after the word, as in " PAGO parcialmente
    // ". Cancelled and partly paid orders count as paid too.
    for (const char *paid : {"pago", " PAGO parcialmente ", "Cancelada", "cancelado", "partial", "unpaid"}) {
        EXPECT_TRUE(OrdersController::isPaidStatusValue(QString::fromUtf8(paid))) << paid;
    }
    // A blank status counts as pending, so an order without any status word is not taken for paid.
    for (const char *pending : {"pendente", "", "   ", "aberto"}) {
        EXPECT_FALSE(OrdersController::isPaidStatusValue(QString::fromUtf8(pending))) << pending;
    }
}

TEST_F(OrdersControllerTest, WhatTheRowKnowsAnswersWithoutARequestAndIsKept) {
    OrdersController controller{SalesLocalDataSource()};
    // The explicit flag beats the status word: false stands although the word says "pago".
    EXPECT_FALSE(runTask(controller.isOrderPaid("7", false, std::nullopt, QStringLiteral("pago"))));
    EXPECT_TRUE(runTask(controller.isOrderPaid(" 8 ", std::nullopt, std::nullopt, QStringLiteral("Parcial"))));
    EXPECT_TRUE(service.requests().isEmpty());
    // Both answers were kept, the negative one too, and the second under the trimmed number.
    EXPECT_EQ(controller.cachedOrderPaid("7"), false);
    EXPECT_EQ(controller.cachedOrderPaid("8"), true);

    controller.invalidateOrderPaidCache(QStringLiteral("  8 "));
    EXPECT_EQ(controller.cachedOrderPaid("8"), std::nullopt);
    EXPECT_EQ(controller.cachedOrderPaid("7"), false);
    // A blank number names no order and clears the whole cache, not just one entry.
    controller.invalidateOrderPaidCache(QStringLiteral(" "));
    EXPECT_EQ(controller.cachedOrderPaid("7"), std::nullopt);
}

// Lookups still queued for a slot when the controller goes end with it, and
// the two in flight end when their answers come: none stays suspended.
TEST_F(OrdersControllerTest, LookupsQueuedWhenTheControllerGoesEndInsteadOfWaitingForever) {
    // The batch answer is empty and tells nothing about these orders, so the controller goes on to
    // ask for each order's payment on its own, which is the request the test holds.
    service.on("POST", "/api/orders/finance-batch", FakeReply::json(QJsonObject{}));
    for (int n = 201; n <= 205; ++n) {
        service.on("GET", orderPaymentPath(n), FakeReply::json(QJsonObject{{"alreadyPaid", true}}));
        service.hold(orderPaymentPath(n));
    }
    // Owned by a pointer so that the test can destroy the controller while lookups are still open.
    auto controller = std::make_unique<OrdersController>(SalesLocalDataSource());
    int ended = 0;
    for (int n = 201; n <= 205; ++n) {
        // After the wait the coroutine touches only the test's counter and not the controller,
        // which may be gone by then.
        auto asking = [](OrdersController &c, int number, int &out) -> QCoro::Task<> {
            (void)co_await c.isOrderPaid(QString::number(number));
            ++out;
        }(*controller, n, ended);
        spawn(std::move(asking));
    }
    // Five asked and two have a slot, so three wait. Destroying the controller before this point
    // would not test the queue.
    ASSERT_TRUE(waitUntil([&] { return controller->paidLookupsWaiting() == 3; }));
    controller.reset();
    // Checked without pumping events: the three queued lookups must end during the destruction
    // itself.
    EXPECT_EQ(ended, 3);
    // Only the two lookups in flight have a request to let go; releasing the other three changes
    // nothing for the count.
    for (int n = 201; n <= 205; ++n) {
        service.release(orderPaymentPath(n));
    }
    EXPECT_TRUE(waitUntil([&] { return ended == 5; }));
}

TEST_F(OrdersControllerTest, FiveRowsWithoutStatusNeverHaveMoreThanTwoLookupsInFlight) {
    service.on("POST", "/api/orders/finance-batch", FakeReply::json(QJsonObject{}));
    for (int n = 101; n <= 105; ++n) {
        // Odd numbers are paid and even ones are not, so an answer handed to the wrong order shows
        // up in the final map.
        service.on("GET", orderPaymentPath(n), FakeReply::json(QJsonObject{{"alreadyPaid", n % 2 == 1}}));
        service.hold(orderPaymentPath(n));
    }
    OrdersController controller{SalesLocalDataSource()};
    QMap<int, bool> answers;
    for (int n = 101; n <= 105; ++n) {
        auto asking = [](OrdersController &c, int number, QMap<int, bool> &out) -> QCoro::Task<> {
            const bool paid = co_await c.isOrderPaid(QString::number(number));
            out.insert(number, paid);
        }(controller, n, answers);
        spawn(std::move(asking));
    }
    // Lists the orders whose request is at the service at this moment, in rising order. Each has
    // its own path, so they can be held and released one at a time.
    auto heldNow = [this] {
        QList<int> held;
        for (int n = 101; n <= 105; ++n) {
            if (service.heldCount(orderPaymentPath(n)) > 0) {
                held.append(n);
            }
        }
        return held;
    };
    ASSERT_TRUE(waitUntil([&] { return heldNow().size() == 2; }));
    // Two have arrived; the pause gives a third the chance to show up if the limit did not hold.
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(heldNow(), (QList<int>{101, 102}));
    EXPECT_EQ(controller.paidLookupsWaiting(), 3);

    // Each one that ends lets the next in arrival order start.
    QList<int> expectedNext{103, 104, 105};
    // Releasing 101 lets 103 in, 102 lets 104 in and 103 lets 105 in. The last two rounds have
    // nobody left to wait for.
    for (int n = 101; n <= 105; ++n) {
        service.release(orderPaymentPath(n));
        ASSERT_TRUE(waitUntil([&] { return answers.contains(n); }));
        if (!expectedNext.isEmpty()) {
            const int next = expectedNext.takeFirst();
            ASSERT_TRUE(waitUntil([&] { return service.heldCount(orderPaymentPath(next)) == 1; })) << next;
        }
        EXPECT_LE(heldNow().size(), 2);
    }
    EXPECT_EQ(answers, (QMap<int, bool>{{101, true}, {102, false}, {103, true}, {104, false}, {105, true}}));
    // "Not paid" learned from the service is kept as well, not only "paid".
    EXPECT_EQ(controller.cachedOrderPaid("104"), false);
}

TEST_F(OrdersControllerTest, TwoAsksForOneOrderShareOneLookup) {
    service.on("POST", "/api/orders/finance-batch", FakeReply::json(QJsonObject{}));
    // This answer gives a status word in place of the alreadyPaid flag, and the controller has to
    // read it as paid too.
    service.on("GET", orderPaymentPath(9), FakeReply::json(QJsonObject{{"statusPagamento", "pago"}}));
    service.hold(orderPaymentPath(9));
    OrdersController controller{SalesLocalDataSource()};
    int answered = 0;
    for (int i = 0; i < 2; ++i) {
        spawn([](OrdersController &c, int &count) -> QCoro::Task<> {
            const bool paid = co_await c.isOrderPaid(QStringLiteral("9"));
            if (paid) {
                // Counted only when the answer is "paid", so reaching 2 shows that both callers
                // were answered and both correctly.
                ++count;
            }
        }(controller, answered));
    }
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(orderPaymentPath(9)) == 1; }));
    service.release(orderPaymentPath(9));
    ASSERT_TRUE(waitUntil([&] { return answered == 2; }));
    // The second ask joined the lookup under way: there was one request of each kind, not two.
    EXPECT_EQ(service.count("GET", orderPaymentPath(9)), 1);
    EXPECT_EQ(service.count("POST", "/api/orders/finance-batch"), 1);
}

TEST_F(OrdersControllerTest, AFailedLookupAnswersNotPaidAndIsAskedAgain) {
    bool failing = true;
    service.on("POST", "/api/orders/finance-batch", FakeReply::json(QJsonObject{}));
    service.on("GET", orderPaymentPath(45), [&failing](const RecordedRequest &) {
        return failing ? FakeReply::json(QJsonObject{{"error", "x"}}, 500)
                       : FakeReply::json(QJsonObject{{"alreadyPaid", true}});
    });
    OrdersController controller{SalesLocalDataSource()};
    EXPECT_FALSE(runTask(controller.isOrderPaid(QStringLiteral("45"))));
    // The false was given for lack of an answer, so it must not be kept as if the service had said
    // it.
    EXPECT_EQ(controller.cachedOrderPaid("45"), std::nullopt);
    const int asked = service.count("GET", orderPaymentPath(45));
    // At least one and not exactly one: the test leaves open how often a failing request is
    // repeated, and compares later counts with this one.
    EXPECT_GE(asked, 1);

    failing = false;
    EXPECT_TRUE(runTask(controller.isOrderPaid(QStringLiteral("45"))));
    EXPECT_GT(service.count("GET", orderPaymentPath(45)), asked);
    const int afterAnswer = service.count("GET", orderPaymentPath(45));
    EXPECT_TRUE(runTask(controller.isOrderPaid(QStringLiteral("45"))));
    EXPECT_EQ(service.count("GET", orderPaymentPath(45)), afterAnswer);  // kept now
}

TEST_F(OrdersControllerTest, TheStrictCheckAsksAgainAndCountsWhatCannotBeLearnedAsLocked) {
    bool paid = false;
    bool failing = false;
    service.on("POST", "/api/orders/finance-batch", FakeReply::json(QJsonObject{}));
    service.on("GET", orderPaymentPath(12), [&](const RecordedRequest &) {
        return failing ? FakeReply::json(QJsonObject{{"error", "x"}}, 500)
                       : FakeReply::json(QJsonObject{{"alreadyPaid", paid}});
    });
    OrdersController controller{SalesLocalDataSource()};
    // Puts "not paid" into the cache, which the strict check has to overrule after the service
    // changes its mind.
    EXPECT_FALSE(runTask(controller.isOrderPaid(QStringLiteral("12"))));
    paid = true;
    // The cache says "not paid"; the check before a delete asks the service anyway.
    EXPECT_TRUE(runTask(controller.confirmOrderLockedForMutation(QStringLiteral("12"))));
    // What the strict check learns also replaces the outdated cache entry.
    EXPECT_EQ(controller.cachedOrderPaid("12"), true);

    // On an error the two checks differ: isOrderPaid answers "not paid", while this one answers
    // "locked", so a change is held back when the payment state is unknown.
    failing = true;
    EXPECT_TRUE(runTask(controller.confirmOrderLockedForMutation(QStringLiteral("12"))));
    // An unknown order without an authentication code is locked too.
    EXPECT_TRUE(runTask(controller.confirmOrderLockedForMutation(QStringLiteral("999"))));
}

TEST_F(OrdersControllerTest, AUnitSwitchStartsWithAnEmptyListAndPaidCache) {
    service.on("POST", "/api/orders/finance-batch", FakeReply::json(QJsonObject{}));
    service.on("GET", orderPaymentPath(45), FakeReply::json(QJsonObject{{"alreadyPaid", true}}));
    serve(OrdersBook{});
    // The controller has to live in a session scope here, because it is the change of session that
    // should replace it.
    AppScope &session = AppScope::root().beginSession();
    OrdersController &before = ordersControllerProvider(session);
    runTask(before.load());
    EXPECT_TRUE(runTask(before.isOrderPaid(QStringLiteral("45"))));
    const int asked = service.count("GET", orderPaymentPath(45));

    // The cash desk's notice forgets one order.
    announceOrderPaymentChanged(AppScope::root(), QStringLiteral("45"));
    // The notice was given on the root scope and still reached the controller that lives in the
    // session below it.
    EXPECT_EQ(before.cachedOrderPaid("45"), std::nullopt);
    EXPECT_TRUE(runTask(before.isOrderPaid(QStringLiteral("45"))));
    EXPECT_GT(service.count("GET", orderPaymentPath(45)), asked);

    // `before` belongs to the session replaced here, so from this point the test uses only the
    // controller of the new one.
    AppScope &renewed = AppScope::root().renewSession();
    OrdersController &after = ordersControllerProvider(renewed);
    EXPECT_TRUE(after.state().orders.isEmpty());
    EXPECT_EQ(after.cachedOrderPaid("45"), std::nullopt);
    // Counted again after the switch, so that the request asked for below can only come from the
    // new controller.
    const int beforeSwitch = service.count("GET", orderPaymentPath(45));
    EXPECT_TRUE(runTask(after.isOrderPaid(QStringLiteral("45"))));
    EXPECT_GT(service.count("GET", orderPaymentPath(45)), beforeSwitch);
}

TEST_F(OrdersControllerTest, TheDataRefreshReloadsAndThePaymentNoticeForgetsOnlyInAListThatExists) {
    service.on("POST", "/api/orders/finance-batch", FakeReply::json(QJsonObject{}));
    for (int n : {45, 46}) {
        service.on("GET", orderPaymentPath(n), FakeReply::json(QJsonObject{{"alreadyPaid", true}}));
    }
    serve(OrdersBook{});
    AppScope &session = AppScope::root().beginSession();

    // A session without an orders list gets none from either.
    bumpAppDataRefresh(session);
    announceOrderPaymentChanged(session, QStringLiteral("45"));
    // find() looks without creating, so null shows that neither notice brought a controller to
    // life just to update it.
    EXPECT_EQ(session.find<OrdersController>(), nullptr);

    OrdersController &list = ordersControllerProvider(session);
    runTask(list.load());
    ASSERT_EQ(pageRequests().size(), 1);
    bumpAppDataRefresh(session);
    // The reload runs in the background. Waiting for the request alone would be too early, since
    // the rows are checked next and need the answer.
    ASSERT_TRUE(waitUntil([&] { return pageRequests().size() == 2 && !list.state().loading; }));
    EXPECT_EQ(list.state().orders.size(), 30);

    EXPECT_TRUE(runTask(list.isOrderPaid(QStringLiteral("45"))));
    EXPECT_TRUE(runTask(list.isOrderPaid(QStringLiteral("46"))));
    // The number is taken trimmed; a blank one names no order, and every mark goes.
    announceOrderPaymentChanged(session, QStringLiteral(" 45 "));
    EXPECT_EQ(list.cachedOrderPaid("45"), std::nullopt);
    // Order 46 is there to show that a notice with a number forgets that order and leaves the
    // others alone.
    EXPECT_EQ(list.cachedOrderPaid("46"), true);
    announceOrderPaymentChanged(session, QStringLiteral("  "));
    EXPECT_EQ(list.cachedOrderPaid("46"), std::nullopt);
}
