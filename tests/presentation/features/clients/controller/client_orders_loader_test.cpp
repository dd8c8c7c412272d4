// A client's orders page by page and their items, against the loopback fake
// service: how far the paging goes, the query without the name, and a page
// that could not be read.
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/controller/client_orders_loader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks how a client's orders are collected page by page and how their items are fetched, by
// scripting the service's answer and reading back what was asked. serve() turns a function of
// offset and name into replies, load() runs the loader for the fixture's client, and the logged
// offsets show how far it paged. The service may also return other clients' rows, so some tests
// mix them in and expect the loader to leave them out.
const QString kLoaderOrders = u"/api/orders"_s;

// The number is sent as text. Every order has the same time, so rows of one test can't be told
// apart by date.
QJsonObject loaderOrder(int number, const QString &who, const QString &type = u"compra"_s) {
    return QJsonObject{{"orderNumber", QString::number(number)},
                       {"clientName", who},
                       {"type", type},
                       {"timestamp", u"2025-03-10T10:00:00"_s},
                       {"total", 10}};
}

// `count` orders numbered from `first`.
QJsonArray loaderOrders(int first, int count, const QString &who) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        rows.append(loaderOrder(first + i, who));
    }
    return rows;
}

// A missing offset reads as 0, the first page.
int loaderOffset(const RecordedRequest &request) { return request.query.queryItemValue(u"offset"_s).toInt(); }

// Decoded fully, so a name compares as it was typed. Without a q the text is empty, which the
// tests take for the query without the name.
QString loaderQuery(const RecordedRequest &request) {
    return request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded);
}

class ClientOrdersLoaderTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        // Only a name is set here, so in these tests it is the name that decides whose order a row
        // is.
        ana.nome = u"Ana"_s;
    }

    // Each page answered by `page(offset, query)`; none: a 500.
    void serve(std::function<std::optional<QJsonArray>(int offset, const QString &query)> page) {
        // The page function is copied into the handler, because requests arrive long after serve()
        // has returned.
        service.on("GET", kLoaderOrders, [page](const RecordedRequest &request) {
            const std::optional<QJsonArray> rows = page(loaderOffset(request), loaderQuery(request));
            return rows ? FakeReply::json(*rows) : FakeReply::json(QJsonObject{{"error", "falhou"}}, 500);
        });
    }

    // Fills in purchase only where the caller left the status empty. Sixty seconds are allowed
    // since one test reads 120 full pages.
    ClientOrdersLoad load(ClientOrdersRequest request = {}) {
        if (request.status.isEmpty()) {
            request.status = u"purchase"_s;
        }
        SalesLocalDataSource dataSource;
        return runTask(loadClientOrders(dataSource, ana, std::move(request)), std::chrono::seconds(60));
    }

    QList<int> offsetsAsked() const {
        QList<int> offsets;
        for (const RecordedRequest &request : service.requestsTo(u"GET"_s, kLoaderOrders)) {
            offsets.append(loaderOffset(request));
        }
        return offsets;
    }

    ContactSummary ana;
};

}  // namespace

TEST_F(ClientOrdersLoaderTest, AFullPageAsksForTheNextAndAShortOneEndsTheQuery) {
    serve([](int offset, const QString &) -> std::optional<QJsonArray> {
        if (offset == 0) {
            return loaderOrders(1, 300, u"Ana"_s);
        }
        // The second page repeats an order of the first and brings two without a number.
        QJsonArray rows = loaderOrders(1001, 296, u"Ana"_s);
        // With 296 new orders, this repeat and two unnumbered ones the page has 299 rows, one
        // short of full, which ends the query.
        rows.append(loaderOrder(7, u"Ana"_s));
        for (int i = 0; i < 2; ++i) {
            QJsonObject unnumbered = loaderOrder(0, u"Ana"_s);
            // An empty number can't identify an order, so the two must not be merged as repeats of
            // each other.
            unnumbered.insert("orderNumber", QString());
            rows.append(unnumbered);
        }
        return rows;
    });
    ClientOrdersRequest request;
    request.startDate = QDate(2015, 3, 10);
    request.endDate = QDate(2025, 3, 10);
    request.status = u"sale"_s;
    const ClientOrdersLoad loaded = load(request);
    EXPECT_FALSE(loaded.failed);
    EXPECT_EQ(offsetsAsked(), (QList<int>{0, 300}));
    // 300 + 296 numbered once each, and both orders without a number.
    EXPECT_EQ(loaded.orders.size(), 598);
    const RecordedRequest first = service.requestsTo(u"GET"_s, kLoaderOrders).first();
    EXPECT_EQ(first.query.queryItemValue(u"limit"_s), u"300"_s);
    EXPECT_EQ(first.query.queryItemValue(u"status"_s), u"sale"_s);
    EXPECT_EQ(first.query.queryItemValue(u"q"_s), u"Ana"_s);
    EXPECT_EQ(first.query.queryItemValue(u"cliente"_s), u"Ana"_s);
    // Only the day is compared, whatever may follow it in the value.
    EXPECT_EQ(first.query.queryItemValue(u"start"_s, QUrl::FullyDecoded).left(10), u"2015-03-10"_s);
    EXPECT_EQ(first.query.queryItemValue(u"end"_s, QUrl::FullyDecoded).left(10), u"2025-03-10"_s);
}

TEST_F(ClientOrdersLoaderTest, PagingStopsAfterTheHundredAndTwentiethPage) {
    serve([](int offset, const QString &) -> std::optional<QJsonArray> {
        // Every page full; one order of the client among the others'.
        QJsonArray rows = loaderOrders(offset + 1, 299, u"Mariana"_s);
        // Completes the page to 300 rows, of which one is kept. Paging must go by the rows
        // received; going by the rows kept, it would stop after the first page. Adding the offset
        // keeps the numbers distinct.
        rows.append(loaderOrder(100000 + offset, u"Ana"_s));
        return rows;
    });
    const ClientOrdersLoad loaded = load();
    EXPECT_FALSE(loaded.failed);
    EXPECT_EQ(loaded.orders.size(), 120);
    const QList<int> offsets = offsetsAsked();
    ASSERT_EQ(offsets.size(), 120);
    // Page 120 starts at 35700, and no page is asked for beyond it although that one was full too.
    EXPECT_EQ(offsets.last(), 119 * 300);
}

TEST_F(ClientOrdersLoaderTest, ANameQueryWithoutOrdersIsFollowedByOneWithoutTheName) {
    serve([](int, const QString &query) -> std::optional<QJsonArray> {
        if (!query.isEmpty()) {
            return QJsonArray{};
        }
        // The service's other spellings, a repeated number and rows without
        // one: the list's rows and the maps tell whose order it is alike.
        const QJsonObject otherKeys{{"numero_pedido", 5},
                                    {"nome_cliente", u"  ANA  "_s},
                                    {"type", "compra"},
                                    {"timestamp", u"2025-03-11T10:00:00"_s}};
        // Here the key is missing altogether, where the paging test sends it empty; both count as
        // unnumbered.
        QJsonObject unnumbered = loaderOrder(0, u"Ana"_s);
        unnumbered.remove("orderNumber");
        // Orders 1 and 3 belong to others, and 4 has another name and is a sale. Order 5 matches
        // despite spaces and capitals, the second 2 is a repeat, and both unnumbered rows stay.
        // That leaves "", "", 2 and 5.
        return QJsonArray{loaderOrder(1, u"Mariana"_s), loaderOrder(2, u"ana"_s), loaderOrder(3, u"Bruno"_s),
                          loaderOrder(4, u"Ana Souza"_s, u"venda"_s), otherKeys, loaderOrder(2, u"Ana"_s),
                          unnumbered, unnumbered};
    });
    ClientOrdersRequest request;
    // The caller's own test of each row: the purchases only.
    request.keep = [](const QJsonObject &order) { return order.value("type") == u"compra"_s; };
    const ClientOrdersLoad loaded = load(request);
    const QList<RecordedRequest> asked = service.requestsTo(u"GET"_s, kLoaderOrders);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(loaderQuery(asked.at(0)), u"Ana"_s);
    // The second query drops both parameters that carry the name, not just q.
    EXPECT_FALSE(asked.at(1).query.hasQueryItem(u"q"_s));
    EXPECT_FALSE(asked.at(1).query.hasQueryItem(u"cliente"_s));
    QStringList numbers;
    for (const QJsonObject &order : loaded.orders) {
        // Read under one key for all rows, so order 5, sent as numero_pedido, must come out as
        // orderNumber text.
        numbers.append(order.value("orderNumber").toString());
    }
    numbers.sort();  // the page comes newest first
    EXPECT_EQ(numbers, (QStringList{u""_s, u""_s, u"2"_s, u"5"_s}));
}

TEST_F(ClientOrdersLoaderTest, APageThatFailsFailsTheLoad) {
    serve([](int offset, const QString &) -> std::optional<QJsonArray> {
        // The first page is full and forces a second one, which then fails with a 500.
        if (offset == 300) {
            return std::nullopt;
        }
        return loaderOrders(1, 300, u"Ana"_s);
    });
    const ClientOrdersLoad loaded = load();
    EXPECT_TRUE(loaded.failed);
    // Neither a further page nor the query without the name.
    EXPECT_EQ(offsetsAsked(), (QList<int>{0, 300}));
}

TEST_F(ClientOrdersLoaderTest, ItemsComeInOneBatchAndSingleOrdersFillWhatItLeftEmpty) {
    // The batch answers order 1 with an item, order 2 with an empty list and leaves order 3 out.
    // Both 2 and 3 then have to be read one by one.
    service.on("POST", u"/api/orders/items-batch"_s,
               FakeReply::json(QJsonObject{{"1", QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 2}}}},
                                           {"2", QJsonArray{}}}));
    service.on("GET", u"/api/orders/2/details"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"material", "Ferro"}, {"quantity", 5}}}));
    service.on("GET", u"/api/orders/3/details"_s, FakeReply::json(QJsonArray{}));
    SalesLocalDataSource dataSource;
    const QMap<QString, QList<QJsonObject>> items =
        runTask(loadClientOrderItems(dataSource, {u"1"_s, u"2"_s, u"3"_s}));
    ASSERT_EQ(items.value(u"1"_s).size(), 1);
    EXPECT_EQ(items.value(u"1"_s).first().value("material"), u"Cobre"_s);
    ASSERT_EQ(items.value(u"2"_s).size(), 1);
    EXPECT_EQ(items.value(u"2"_s).first().value("material"), u"Ferro"_s);
    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/items-batch"_s), 1);
    // Order 1 was filled by the batch, so it gets no read of its own.
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/1/details"_s), 0);
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/2/details"_s), 1);
    // An order without items is asked for once, not again after the batch.
    EXPECT_TRUE(items.value(u"3"_s).isEmpty());
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders/3/details"_s), 1);

    // No numbers, no request.
    service.clearLog();
    // An empty list must return before the batch request is sent.
    EXPECT_TRUE(runTask(loadClientOrderItems(dataSource, {})).isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());
}
