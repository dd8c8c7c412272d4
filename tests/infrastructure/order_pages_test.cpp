/*
 * Checks how a page of orders gets from the service's JSON to the caller, first in the parser
 * alone and then through SalesLocalDataSource against a fake HTTP service. The parser gives rows
 * canonical keys and puts the counts into one meta map; the data source then fills in the cursor
 * and page size where the service gave none, and sorts the rows newest first. Recent orders pass
 * the same endpoint but come out as summaries, and order items are asked in one batch with a
 * request per order as fallback. The fake service logs requests in order of arrival, so tests that
 * read the log by index depend on the order of their calls.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "core/http/http_client.h"
#include "infrastructure/sales/order_page_parser.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace qv;
using namespace qv::test;

namespace {

// Text that does not parse gives an empty map without an error, so a typo in a literal shows up as
// a service that answered {}.
QJsonObject obj(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }
// The top level has to match the helper: a map passed here gives an empty list, and a list passed
// to obj gives an empty map.
QJsonArray arr(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).array(); }

// toString() gives an empty text for a JSON number, so this also relies on the parser having
// written orderNumber as text.
QStringList orderNumbers(const QList<QJsonObject> &rows) {
    QStringList out;
    for (const QJsonObject &row : rows) {
        out.append(row.value("orderNumber").toString());
    }
    return out;
}

QStringList orderNumbers(const QList<OrderSummary> &rows) {
    QStringList out;
    for (const OrderSummary &row : rows) {
        out.append(row.orderNumber);
    }
    return out;
}

// Adds a stored session to the service fixture, so the data source's calls run as a signed-in
// user.
class OrderPagesTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone. The wrapper ends
        // this one too, so no session is saved on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    }
};

}  // namespace

// --- the parser ---

TEST(OrderPageParserTest, RowsGetCanonicalKeysAheadOfTheServicesOwn) {
    const OrderPage page = parseOrdersPage(arr(R"([
        {"numero_pedido": 77, "nome_cliente": "  Ana ", "cliente_id": "9", "tipo": "venda",
         "authCode": "X1", "total": "12,5", "data_hora": "05/01/2024 14:30", "extra": [1, 2]},
        {"orderNumber": null, "total": "1.234,50", "timestamp": "ontem", "usuario": null},
        "not a row",
        {"orderNumber": "5", "total": 3.25, "timestamp": "2024-02-01T08:00:00Z", "clienteId": null}
    ])"));
    // A bare list carries no meta, and the parser leaves it empty; page size and cursor are added
    // later by the data source.
    EXPECT_TRUE(page.meta.isEmpty());
    // Four entries went in and the text among them is passed over, so index 2 below is the row
    // with orderNumber "5".
    ASSERT_EQ(page.orders.size(), 3);

    const QJsonObject &a = page.orders.at(0);
    EXPECT_EQ(a.value("orderNumber"), QStringLiteral("77"));
    EXPECT_EQ(a.value("clientName"), QStringLiteral("Ana"));
    EXPECT_EQ(a.value("clienteId"), QStringLiteral("9"));
    EXPECT_EQ(a.value("type"), QStringLiteral("venda"));
    EXPECT_EQ(a.value("authenticationCode"), QStringLiteral("X1"));
    // The row has no usuario, yet the key must be there with an empty text: a missing key would be
    // an undefined value, which does not equal a text.
    EXPECT_EQ(a.value("usuario"), QString());
    EXPECT_EQ(a.value("total").toDouble(), 12.5);
    // Day-first texts are not read by the API reader; the page's own patterns read them.
    EXPECT_EQ(a.value("timestamp"), QStringLiteral("2024-01-05T14:30:00.000"));
    EXPECT_EQ(a.value("numero_pedido").toInt(), 77);
    EXPECT_EQ(a.value("extra").toArray().size(), 2);

    const QJsonObject &b = page.orders.at(1);
    EXPECT_EQ(b.value("orderNumber"), QString());
    // A text with both a grouping dot and a decimal comma counts as 0 in the page's map, whereas
    // "12,5" above is read as 12.5.
    EXPECT_EQ(b.value("total").toDouble(), 0.0);
    // A time that cannot be read keeps the service's text instead of being dropped.
    EXPECT_EQ(b.value("timestamp"), QStringLiteral("ontem"));
    // isNull() is false for a missing key, so this asks for a clienteId entry written as null.
    EXPECT_TRUE(b.value("clienteId").isNull());

    // The written time has milliseconds and no zone mark, whatever form the service used.
    EXPECT_EQ(page.orders.at(2).value("timestamp"), QStringLiteral("2024-02-01T08:00:00.000"));
    EXPECT_EQ(page.orders.at(2).value("total").toDouble(), 3.25);
}

TEST(OrderPageParserTest, MetaIsNormalisedAndNonPagesGiveNothing) {
    const OrderPage page = parseOrdersPage(obj(R"({
        "data": [{"orderNumber": "1"}], "total_count": "40", "page": "2", "total_pages": 4.9,
        "total_valor": "1500,25", "totalSales": 10, "custom": "kept",
        "meta": {"has_more": false, "last_id": "1"}
    })"));
    ASSERT_EQ(page.orders.size(), 1);
    const QJsonObject &m = page.meta;
    // The total comes from "total_count", sent as the text "40", and is stored as a number under
    // the canonical name.
    EXPECT_EQ(m.value("total"), 40);
    EXPECT_EQ(m.value("page"), 2);
    // The service named no page size; a page with rows gets the entry all the same, as 0.
    EXPECT_EQ(m.value("pageSize"), 0);
    // A fractional count is cut, not rounded: 4.9 gives 4.
    EXPECT_EQ(m.value("totalPages"), 4);
    EXPECT_EQ(m.value("totalValor").toDouble(), 1500.25);
    EXPECT_EQ(m.value("totalSales").toDouble(), 10.0);
    EXPECT_EQ(m.value("totalQuantidade").toDouble(), 0.0);
    EXPECT_EQ(m.value("custom"), QStringLiteral("kept"));
    // has_more and last_id sat in the nested "meta" map and are lifted to the top level, beside
    // unknown entries such as "custom", which are kept.
    EXPECT_EQ(m.value("has_more"), false);
    EXPECT_EQ(m.value("last_id"), QStringLiteral("1"));
    EXPECT_FALSE(m.contains("data"));

    // With an empty list the missing counts are not filled in, so the key itself must be absent;
    // comparing a value with 0 would not show that.
    EXPECT_FALSE(parseOrdersPage(obj(R"({"data": [], "page": 1})")).meta.contains("total"));
    // A map without "data", a plain text and a null are no pages, and they give a default page
    // rather than an error.
    for (const QJsonValue &other : {QJsonValue(obj(R"({"rows": [{"orderNumber": "1"}]})")),
                                    QJsonValue(QStringLiteral("x")), QJsonValue()}) {
        EXPECT_EQ(parseOrdersPage(other), OrderPage{});
    }
}

// --- pages from the service ---

TEST_F(OrderPagesTest, PlainListPageGetsMetaFixUpsAndNewestFirstOrder) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders"), FakeReply::json(arr(R"([
        {"orderNumber": "10", "timestamp": "2024-03-01 09:00:00"},
        {"orderNumber": "8"},
        {"orderNumber": "12", "data_hora": "2024-03-02T10:00:00"},
        {"orderNumber": "9"},
        {"orderNumber": "11", "timestamp": "2024-02-28 23:00:00"}
    ])")));
    SalesLocalDataSource ds;
    const OrderPage page = runTask(ds.fetchRecentOrdersPage(5, std::nullopt, std::nullopt, {}));
    // Rows with a time come first, newest to oldest: 12 (2 March, from data_hora), 10 (1 March),
    // 11 (28 February). The two without a time follow by number, highest first, so 9 stands before
    // 8.
    EXPECT_EQ(orderNumbers(page.orders), (QStringList{"12", "10", "11", "9", "8"}));
    // For a bare list the page size is the limit that was asked for, and the unknown totals are 0.
    EXPECT_EQ(page.meta.value("pageSize"), 5);
    EXPECT_EQ(page.meta.value("total"), 0);
    EXPECT_EQ(page.meta.value("totalValor").toDouble(), 0.0);
    // The cursor is the last row as the service sent it, before sorting.
    EXPECT_EQ(page.meta.value("last_id"), QStringLiteral("11"));
    // Five rows for a limit of five make a full page, so more are assumed to follow. The same five
    // rows for a limit of six, below, mean the end was reached.
    EXPECT_EQ(page.meta.value("has_more"), true);

    const OrderPage bigger = runTask(ds.fetchRecentOrdersPage(6, std::nullopt, std::nullopt, {}));
    EXPECT_EQ(bigger.meta.value("has_more"), false);
}

TEST_F(OrderPagesTest, MapPageKeepsTheServicesCursorAndCounts) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders"), FakeReply::json(obj(R"({
        "data": [{"orderNumber": "3"}, {"orderNumber": "4"}], "total_count": 40, "totalValor": "99.5",
        "meta": {"has_more": false}
    })")));
    SalesLocalDataSource ds;
    const OrderPage page = runTask(ds.fetchRecentOrdersPage(2, std::nullopt, std::nullopt, {}));
    EXPECT_EQ(page.meta.value("total"), 40);
    // Two rows for a limit of two would look like a full page, but the service's own has_more is
    // kept.
    EXPECT_EQ(page.meta.value("has_more"), false);
    // The limit is not filled in for a map page: the size stays 0 as the parser left it.
    EXPECT_EQ(page.meta.value("pageSize"), 0);
    EXPECT_EQ(page.meta.value("totalValor").toDouble(), 99.5);
    // The service's meta has no last_id, so it is taken from the last row as sent.
    EXPECT_EQ(page.meta.value("last_id"), QStringLiteral("4"));
    EXPECT_EQ(orderNumbers(page.orders), (QStringList{"4", "3"}));
}

TEST_F(OrderPagesTest, QueryCarriesFiltersAndKeysetCursor) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders"), FakeReply::json(QJsonArray{}));
    SalesLocalDataSource ds;

    OrderPageQuery keyset;
    // Offset and cursor are both set on purpose: the cursor wins, and the expected query has
    // last_id and last_ts but no offset.
    keyset.offset = 200;
    keyset.lastId = QStringLiteral("981");
    keyset.lastTs = QDateTime(QDate(2024, 4, 2), QTime(7, 8, 9), Qt::LocalTime);
    // The ampersand would split the query if it were sent unencoded, and "Ana & Cia" would not
    // come back as one value.
    keyset.q = QStringLiteral("Ana & Cia");
    keyset.clienteId = QStringLiteral("55");
    keyset.status = QStringLiteral("sale");
    keyset.includeTotals = true;
    runTask(ds.fetchRecentOrdersPage(100, QDate(2024, 4, 1), QDate(2024, 4, 30), keyset));

    OrderPageQuery offsetOnly;
    offsetOnly.offset = 200;
    runTask(ds.fetchRecentOrdersPage(50, std::nullopt, std::nullopt, offsetOnly));

    ASSERT_EQ(service.requests().size(), 2);
    using Items = QList<QPair<QString, QString>>;
    // Comparing lists fixes the order of the parameters as well as their values. The search text
    // is sent twice, as q and as cliente.
    EXPECT_EQ(service.requests().at(0).query.queryItems(QUrl::FullyDecoded),
              (Items{{"limit", "100"},
                     {"page", "1"},
                     {"pageSize", "100"},
                     {"last_id", "981"},
                     {"last_ts", "2024-04-02T07:08:09.000"},
                     {"start", "2024-04-01"},
                     {"end", "2024-04-30"},
                     {"q", "Ana & Cia"},
                     {"cliente", "Ana & Cia"},
                     {"cliente_id", "55"},
                     {"status", "sale"},
                     {"includeTotals", "1"}}));
    // Without a cursor the offset is sent, and page and pageSize are left out.
    EXPECT_EQ(service.requests().at(1).query.queryItems(QUrl::FullyDecoded),
              (Items{{"limit", "50"}, {"offset", "200"}}));
}

TEST_F(OrderPagesTest, PageIsParsedOffTheUiThread) {
    struct ThreadWatch final : OrderPageParseObserver {
        // Atomic because parsing() writes it on the parsing thread while the test reads it on its
        // own.
        std::atomic<QThread *> thread{nullptr};
        void parsing() override { thread = QThread::currentThread(); }
    };
    ThreadWatch &watch = putInScope<OrderPageParseObserver, ThreadWatch>();
    std::atomic<QThread *> &parseThread = watch.thread;
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders"),
               FakeReply::json(arr(R"([{"orderNumber": "1"}])")));
    SalesLocalDataSource ds;
    const OrderPage page = runTask(ds.fetchRecentOrdersPage(10, std::nullopt, std::nullopt, {}));
    EXPECT_EQ(page.orders.size(), 1);
    // This check has to come first: a null pointer also differs from the current thread, so the
    // next line would pass even if the observer had not been called.
    ASSERT_NE(parseThread.load(), nullptr);
    EXPECT_NE(parseThread.load(), QThread::currentThread());
    // Confirms that the test body itself runs on the application's thread, which is what gives the
    // comparison above its meaning.
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
}

TEST_F(OrderPagesTest, FailedOrCancelledPagesAreEmptyAndMarkedFailed) {
    // The answer depends on the search text: a request with q hangs until it is cancelled, one
    // without it gets a 500.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders"), [](const RecordedRequest &r) {
        if (r.query.hasQueryItem(QStringLiteral("q"))) {
            FakeReply slow = FakeReply::json(arr(R"([{"orderNumber": "1"}])"));
            slow.neverAnswer = true;
            return slow;
        }
        return FakeReply::json(obj(R"({"error": "boom"})"), 500);
    });
    SalesLocalDataSource ds;
    // The failed flag is what tells this page from a successful answer without orders.
    const OrderPage failedPage{.orders = {}, .meta = {}, .failed = true};
    EXPECT_EQ(runTask(ds.fetchRecentOrdersPage(10, std::nullopt, std::nullopt, {})), failedPage);

    OrderPageQuery superseded;
    superseded.q = QStringLiteral("ana");
    // The query is copied into the coroutine, but the copy shares this token, so cancelling it
    // here reaches the running fetch.
    superseded.cancelToken = std::make_shared<CancelToken>();
    bool done = false;
    OrderPage result;
    // Everything goes in as parameters, not captures. The lambda object is gone after this
    // statement while the coroutine is still suspended; parameters live in its frame. The
    // references point to locals of the test, which therefore waits for the flag before reading
    // the result.
    auto running = [](SalesLocalDataSource &source, OrderPageQuery q, OrderPage &out, bool &flag) -> QCoro::Task<> {
        out = co_await source.fetchRecentOrdersPage(10, std::nullopt, std::nullopt, q);
        flag = true;
    }(ds, superseded, result, done);
    // The log holds the failed request and then this one. Waiting for the second makes sure the
    // cancel hits a request already in flight.
    ASSERT_TRUE(waitUntil([this] { return service.requests().size() == 2; }));
    superseded.cancelToken->cancel();
    ASSERT_TRUE(waitUntil([&done] { return done; }));
    EXPECT_EQ(result, failedPage);
}

TEST_F(OrderPagesTest, RecentOrdersAreSummariesNewestFirst) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders"), FakeReply::json(arr(R"([
        {"orderNumber": "1", "timestamp": "2024-01-01 08:00:00", "total": "1.500,00", "tipo": " compra ",
         "user": "rui", "operadorNome": " Rui Lima ", "statusPagamento": "", "status_pagamento": "pago",
         "financeiroImutavel": true, "codigo": "C1", "clienteId": "42", "pagamento_id": 3},
        {"orderNumber": "", "clientName": "", "total": 0},
        {"orderNumber": "2", "timestamp": "2024-01-03 08:00:00", "alreadyPaid": false, "clienteId": 12.5},
        {"orderNumber": "3"},
        {"orderNumber": "4", "timestamp": "2024-01-02 08:00:00"},
        {"orderNumber": "5"},
        {"numero_pedido": 6, "data_hora": "2024-01-04 08:00:00"}
    ])")));
    SalesLocalDataSource ds;
    const QList<OrderSummary> all = runTask(ds.fetchRecentOrders(0));
    // Seven rows give six summaries, as the one with empty number, empty name and zero total is
    // left out. The dated ones run from 4 January back to 1 January, then 5 and 3 follow by
    // number.
    EXPECT_EQ(orderNumbers(all), (QStringList{"6", "2", "4", "1", "5", "3"}));
    const QList<OrderSummary> five = runTask(ds.fetchRecentOrders(5));
    // The fake service ignores the limit and sends all its rows again, so the cut to five is made
    // by the data source, after sorting.
    EXPECT_EQ(orderNumbers(five), (QStringList{"6", "2", "4", "1", "5"}));
    EXPECT_EQ(service.requests().at(1).query.queryItemValue(QStringLiteral("limit")), QStringLiteral("5"));

    // Index 3 is order "1", the oldest of the dated rows and the one with the most fields.
    const OrderSummary &first = all.at(3);
    EXPECT_DOUBLE_EQ(first.total, 1500.0);
    EXPECT_EQ(first.transactionType, QStringLiteral("compra"));
    EXPECT_EQ(first.usuario, QStringLiteral("rui"));
    EXPECT_EQ(first.operadorNome, QStringLiteral("Rui Lima"));
    // The first present status key counts, even when empty.
    EXPECT_EQ(first.paymentStatus, std::nullopt);
    // The row has no alreadyPaid key; its financeiroImutavel, which is true, supplies the value.
    EXPECT_EQ(first.alreadyPaid, true);
    EXPECT_EQ(first.authenticationCode, QStringLiteral("C1"));
    EXPECT_EQ(first.clienteId, 42);
    EXPECT_EQ(first.pagamentoId, 3);
    EXPECT_EQ(all.at(1).alreadyPaid, false);
    // 12.5 is not a whole number, so it gives no client id instead of a cut 12.
    EXPECT_EQ(all.at(1).clienteId, std::nullopt);
    // A row that says nothing about payment stays without a value, which is different from the
    // explicit false of order "2".
    EXPECT_EQ(all.at(5).alreadyPaid, std::nullopt);

    // With the service down the result is an empty list; unlike a page, it carries no mark of the
    // failure.
    service.stop();
    EXPECT_TRUE(runTask(ds.fetchRecentOrders(5)).isEmpty());
}

TEST_F(OrderPagesTest, ItemsBatchFallsBackToOneOrderAtATime) {
    // The handler holds this by reference, so the test changes the batch answer between calls by
    // assigning to it.
    int batchStatus = 200;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/items-batch"), [&batchStatus](const RecordedRequest &) {
        if (batchStatus != 200) {
            return FakeReply::json(obj(R"({"error": "no"})"), batchStatus);
        }
        return FakeReply::json(obj(R"({"1": [{"id": 10}, 5], "2": [], "9": "x"})"));
    });
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/2/details"),
               FakeReply::json(arr(R"([{"id": 20}])")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/1/details"),
               FakeReply::json(arr(R"([{"id": 11}])")));
    SalesLocalDataSource ds;

    auto items = runTask(ds.fetchOrderItemsBatch({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Each number asked for gets an entry, even "3", for which no rows exist anywhere. The
    // answer's "9" was not asked for and is not a list, and it does not appear.
    EXPECT_EQ(items.keys(), (QStringList{"1", "2", "3"}));
    // The 5 in the list is no item and is passed over.
    EXPECT_EQ(items.value("1"), (QList<QJsonObject>{obj(R"({"id": 10})")}));
    // The batch gave an empty list for "2", so its rows were asked for singly and come from the
    // details endpoint.
    EXPECT_EQ(items.value("2"), (QList<QJsonObject>{obj(R"({"id": 20})")}));
    EXPECT_TRUE(items.value("3").isEmpty());
    EXPECT_EQ(service.requests().at(0).json().toObject().value("order_numbers").toArray(),
              (QJsonArray{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Order "1" already had rows from the batch, so no single request is made for it.
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/api/orders/1/details")), 0);

    batchStatus = 405;
    service.clearLog();
    items = runTask(ds.fetchOrderItemsBatch({QStringLiteral("1"), QStringLiteral("2")}));
    // Item 11 comes from the details endpoint, where the batch would have given 10; this shows
    // which path was taken.
    EXPECT_EQ(items.value("1"), (QList<QJsonObject>{obj(R"({"id": 11})")}));
    // The batch would work again, but after the 405 this data source no longer tries it: item 11
    // comes back once more, and the log shows one POST against two single requests.
    batchStatus = 200;
    items = runTask(ds.fetchOrderItemsBatch({QStringLiteral("1")}));
    EXPECT_EQ(items.value("1"), (QList<QJsonObject>{obj(R"({"id": 11})")}));
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/api/orders/items-batch")), 1);
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/api/orders/1/details")), 2);

    service.clearLog();
    // No numbers means no request at all, not a batch with an empty list.
    EXPECT_TRUE(runTask(ds.fetchOrderItemsBatch({})).isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());
}
