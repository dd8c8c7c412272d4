// The owner of a service client goes away while an order submission waits for
// the service's answer: the submission still completes, once, with its payee
// follow-up, and nothing touches what was destroyed. Run under AddressSanitizer
// too (build option QV_SANITIZE=address,undefined).
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace qv;
using namespace qv::test;

namespace {

// The fake service, except that the answer to one route waits until the test
// releases it.
class HoldingService : public FakeService {
public:
    // Before this call the method is Unknown and the path empty, so requests fall through to
    // FakeService.
    void hold(QHttpServerRequest::Method method, QString path) {
        m_method = method;
        m_path = std::move(path);
    }
    int heldRequests() const { return m_heldRequests; }
    bool isHolding() const { return m_responder.has_value(); }
    QJsonObject heldBody() const { return QJsonDocument::fromJson(m_body).object(); }
    // Call only while isHolding is true, since it dereferences m_responder without a check. The
    // reset makes isHolding false again.
    void release(const QJsonObject &answer) {
        m_responder->write(QJsonDocument(answer));
        m_responder.reset();
    }

protected:
    // A match returns true without answering, which tells the server that the request is taken
    // while its connection stays open. The base handler never sees it, so the count and the body
    // are kept here. The body is copied because the request is only lent for this call.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override {
        if (request.method() != m_method || request.url().path() != m_path) {
            return FakeService::handleRequest(request, socket);
        }
        ++m_heldRequests;
        m_body = request.body();
        m_responder.emplace(makeResponder(request, socket));
        return true;
    }

private:
    QHttpServerRequest::Method m_method = QHttpServerRequest::Method::Unknown;
    QString m_path;
    int m_heldRequests = 0;
    QByteArray m_body;
    std::optional<QHttpServerResponder> m_responder;
};

PurchasePayee payee() {
    return PurchasePayee{.nomePix = "Maria Souza", .chavePix = "maria@pix.com", .pixKeyType = "email"};
}

QList<PurchaseLine> lines() {
    return {PurchaseLine{.material = "Cobre", .quantity = 2, .unitPrice = 30, .materialId = 11}};
}

// Not a coroutine itself: it hands the client's own task to the caller. QCoro tasks start at once,
// so the submission is already running before anyone awaits it.
QCoro::Task<OrderSubmissionResult> finalizeOn(SalesLocalDataSource &sales) {
    return sales.submitPurchase(payee(), QString("finalize-1"), lines(), false, "Maria Souza", 42,
                                QDateTime(QDate(2026, 2, 3), QTime(10, 0)));
}

// A screen that owns its client, as the operation screen does, and writes the
// result into itself when the submission ends.
class OperationScreen : public QObject {
public:
    std::optional<qint64> savedOrder;

    QCoro::Task<> finalize(std::shared_ptr<bool> ended) {
        auto submitting = finalizeOn(m_sales);
        // Once the screen is gone the result is empty, and from here on `this` may dangle. The
        // flag is therefore shared with the test rather than a member, and it is set before the
        // check so that both outcomes report the end.
        const std::optional<OrderSubmissionResult> result = co_await guarded(this, std::move(submitting));
        *ended = true;
        if (!result) {
            co_return;
        }
        // Reached only with a result, so the screen still exists and its member can be written.
        savedOrder = result->orderNumber;
    }

private:
    // Held by value, so deleting the screen destroys the client together with it, in the middle of
    // a submission if one is running.
    SalesLocalDataSource m_sales;
};

class OrderSubmissionLifetimeTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        ASSERT_NE(orders.start(), 0);
        // Answers the requests that are not held, including the payment follow-up.
        orders.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });
        orders.hold(QHttpServerRequest::Method::Post, QStringLiteral("/api/orders"));
        setApiBaseUrlOverride(orders.baseUrl());
        saveTestSession("tok-1", "1005", "key-9");
    }

    // The order is checked through the held request and the follow-up through the ordinary log,
    // because a held request bypasses the base handler.
    void expectOneOrderAndItsFollowUp(qint64 number) {
        EXPECT_EQ(orders.heldRequests(), 1);
        EXPECT_EQ(orders.heldBody().value("supplier"), "Maria Souza");
        EXPECT_EQ(orders.count("POST", QStringLiteral("/api/orders/%1/payment").arg(number)), 1);
        EXPECT_EQ(orders.lastRequest("POST", QStringLiteral("/api/orders/%1/payment").arg(number)).json()["nome_pix"],
                  "Maria Souza");
    }

    HoldingService orders;
};

// The total fits the line sent: 2 at 30 makes 60. The number 901 decides the path of the
// follow-up.
const QJsonObject kStored{{"orderNumber", 901}, {"total", 60.0}, {"type", "purchase"}, {"authCode", "K9"}};

}  // namespace

TEST_F(OrderSubmissionLifetimeTest, AScreenClosedDuringASubmissionLosesNothing) {
    auto *screen = new OperationScreen;
    const QPointer<OperationScreen> watch(screen);
    auto ended = std::make_shared<bool>(false);
    spawn(screen->finalize(ended));
    // Waiting for the held request makes sure the screen is deleted while the submission hangs
    // between request and answer, not before or after.
    ASSERT_TRUE(waitUntil([&] { return orders.isHolding(); }));

    delete screen;
    orders.release(kStored);

    ASSERT_TRUE(waitUntil([&] { return *ended; }));
    EXPECT_FALSE(watch);
    expectOneOrderAndItsFollowUp(901);
}

TEST_F(OrderSubmissionLifetimeTest, AClientDroppedDuringASubmissionStillDeliversTheSavedOrder) {
    auto sales = std::make_unique<SalesLocalDataSource>();
    auto submitting = finalizeOn(*sales);
    ASSERT_TRUE(waitUntil([&] { return orders.isHolding(); }));

    // The client must go before the answer is released, or the submission could finish while its
    // owner still exists.
    sales.reset();
    orders.release(kStored);

    const OrderSubmissionResult result = runTask(std::move(submitting));
    EXPECT_EQ(result.orderNumber, 901);
    EXPECT_EQ(result.authenticationCode, QString("K9"));
    EXPECT_EQ(result.paymentFollowUpError, std::nullopt);
    expectOneOrderAndItsFollowUp(901);
}

TEST_F(OrderSubmissionLifetimeTest, AScreenThatStaysGetsTheResult) {
    OperationScreen screen;
    auto ended = std::make_shared<bool>(false);
    spawn(screen.finalize(ended));
    ASSERT_TRUE(waitUntil([&] { return orders.isHolding(); }));
    orders.release(kStored);
    ASSERT_TRUE(waitUntil([&] { return *ended; }));
    // The counterpart to the deleted screen: here guarded passes the result through and the member
    // is written.
    EXPECT_EQ(screen.savedOrder, 901);
    expectOneOrderAndItsFollowUp(901);
}
