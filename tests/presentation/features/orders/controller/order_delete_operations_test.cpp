// Deleting and reopening orders: the stock check over a snapshot, and the
// requests against the fake service.
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/state/app_scope.h"
#include "presentation/features/orders/controller/order_delete_operations.h"
#include "presentation/features/orders/controller/order_reopen_operations.h"
#include "presentation/features/orders/controller/orders_controller.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Builds the smallest snapshot the stock check can read: the type inside "header" and the lines in
// "items". The cases that need a snapshot without a header build theirs by hand.
QJsonObject snapshot(const QString &type, const QJsonArray &items) {
    return QJsonObject{{"header", QJsonObject{{"type", type}}}, {"items", items}};
}

InventoryItem stock(const QString &name, double quantity) {
    InventoryItem item;
    item.name = name;
    item.quantity = quantity;
    return item;
}

}  // namespace

TEST(DeleteStockImpact, APurchaseNeedsItsMaterialBackInStock) {
    // The spaces and capitals in the first name are deliberate input: it must still match "Cobre"
    // and "cobre" in the order lines.
    const QList<InventoryItem> inventory = {stock(u" COBRE "_s, 12), stock(u"Ferro"_s, 5), stock(u"Latão"_s, 1)};
    struct Case {
        const char *name;
        std::optional<QJsonObject> snapshot;
        bool blocked;
        QString line;
    };
    // In the first case the lines add up to 10 + 5.5 = 15.5 against 12 in stock, so 3.50 is
    // missing, reported once under the first line's spelling. Quantities may be numbers or text
    // with a decimal comma: "2,5" against 1 leaves 1.50 missing. An excess of 0.0000005 is not a
    // shortage, and a material the stock does not list does not block.
    const Case cases[] = {
        {"two lines of one material, merged into the first",
         snapshot(u"compra"_s, {QJsonObject{{"material", "Cobre"}, {"quantity", 10}},
                                QJsonObject{{"name", "cobre"}, {"quantidade", "5,5"}}}),
         true, u"Cobre: falta 3,50"_s},
        {"within the tolerance", snapshot(u"purchase"_s, {QJsonObject{{"material", "Ferro"}, {"quantity", 5.0000005}}}),
         false, {}},
        {"no stock item for the material", snapshot(u"compra"_s, {QJsonObject{{"material", "Ouro"}, {"quantity", 99}}}),
         false, {}},
        {"a sale", snapshot(u"venda"_s, {QJsonObject{{"material", "Cobre"}, {"quantity", 99}}}), false, {}},
        {"no header", QJsonObject{{"items", QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 99}}}}}, false, {}},
        {"no snapshot", std::nullopt, false, {}},
        {"a comma quantity", snapshot(u"compra"_s, {QJsonObject{{"material", "Latão"}, {"quantity", "2,5"}}}), true,
         u"Latão: falta 1,50"_s},
        {"zero and negative lines are dropped",
         snapshot(u"compra"_s, {QJsonObject{{"material", "Latão"}, {"quantity", 0}},
                                QJsonObject{{"material", "Latão"}, {"quantity", -4}}}),
         false, {}},
    };
    for (const Case &c : cases) {
        const DeleteStockImpact impact = deleteStockImpactFor(c.snapshot, inventory);
        EXPECT_EQ(impact.blocked, c.blocked) << c.name;
        if (c.blocked) {
            // The whole text is compared, blank lines included, because the message is shown as
            // one piece: introduction, missing materials, then the question whether to go on.
            EXPECT_EQ(impact.message, OrderDeleteTexts::kShortageIntro + u"\n\n"_s + c.line + u"\n\n"_s +
                                          OrderDeleteTexts::kShortageQuestion)
                << c.name;
        } else {
            // A check that does not block must leave no message behind.
            EXPECT_TRUE(impact.message.isEmpty()) << c.name;
        }
    }
}

class OrderDeleteOperationsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A failed ASSERT inside the base set-up only leaves that function. The wrapper stops this
        // one as well, before it uses a service that did not start.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        // A deletion that succeeds reloads the list, so the list request needs an answer in these
        // tests. An empty list is enough, since they count requests and do not look at rows.
        service.on(u"GET"_s, u"/api/orders"_s, FakeReply::json(QJsonObject{{"orders", QJsonArray{}}}));
    }

    // The tests rely on repeated calls giving the same controller: an order marked through one
    // call is looked for through another.
    OrdersController &controller() { return AppScope::root().get<OrdersController>(); }
};

TEST_F(OrderDeleteOperationsTest, AnOkDeletionLeavesTheEditingSetAndReloadsBeforeAnswering) {
    service.on(u"DELETE"_s, u"/api/orders/45"_s, FakeReply::json(QJsonObject{{"ok", true}}));
    controller().addEditingOrder(u"45"_s);
    controller().addEditingOrder(u"46"_s);
    // The count is taken right before the deletion, so that requests made earlier do not pass for
    // the reload.
    const int loadsBefore = service.count(u"GET"_s, u"/api/orders"_s);

    // The third argument is the user's consent to go below stock. When true it becomes
    // proceedWithInsufficientStock in the body; when false the field is left out altogether, as
    // the next test checks.
    const OrderDeletionResult result = runTask(deleteOrder(
        controller(), u"45"_s, true, snapshot(u"compra"_s, {QJsonObject{{"material", "Cobre"}}}), u"marta"_s));

    EXPECT_TRUE(result.ok);
    const RecordedRequest sent = service.lastRequest(u"DELETE"_s, u"/api/orders/45"_s);
    const QJsonObject body = sent.json().toObject();
    // The order number is sent under both the English and the Portuguese field name.
    EXPECT_EQ(body.value("confirmation").toString(), u"45"_s);
    EXPECT_EQ(body.value("confirmacao").toString(), u"45"_s);
    // toString() gives a null string for a missing field, and a null QString equals an empty one,
    // so this holds whether the field is empty or left out.
    EXPECT_EQ(body.value("senha").toString(), QString());
    EXPECT_EQ(body.value("usuario").toString(), u"marta"_s);
    EXPECT_EQ(body.value("motivo").toString(), QString());
    EXPECT_TRUE(body.value("proceedWithInsufficientStock").toBool());
    // runTask returns only when deleteOrder has ended, so a higher count here shows that the
    // reload was requested before the answer was given.
    EXPECT_GT(service.count(u"GET"_s, u"/api/orders"_s), loadsBefore);
    EXPECT_FALSE(controller().state().editingOrders.contains(u"45"_s));
}

TEST_F(OrderDeleteOperationsTest, AFailedDeletionAnswersTheServicesTextAndDoesNotReload) {
    service.on(u"DELETE"_s, u"/api/orders/45"_s,
               FakeReply::json(QJsonObject{{"message", "Pedido possui vínculos fiscais."}}, 409));
    controller().addEditingOrder(u"45"_s);
    const int loadsBefore = service.count(u"GET"_s, u"/api/orders"_s);

    const OrderDeletionResult result = runTask(deleteOrder(controller(), u"45"_s, false, std::nullopt, u"marta"_s));

    EXPECT_FALSE(result.ok);
    // Looks for the service's sentence inside the message, so text around it is allowed.
    EXPECT_TRUE(result.message.value_or(QString()).contains(u"Pedido possui vínculos fiscais."_s));
    EXPECT_FALSE(service.lastRequest(u"DELETE"_s, u"/api/orders/45"_s).json().toObject().contains(
        "proceedWithInsufficientStock"));
    EXPECT_EQ(service.count(u"GET"_s, u"/api/orders"_s), loadsBefore);
    // The order still exists after a refused deletion, so it stays marked as being edited.
    EXPECT_TRUE(controller().state().editingOrders.contains(u"45"_s));
}

TEST_F(OrderDeleteOperationsTest, TheStockIsReadOnlyForAPurchaseAndAFailedReadDoesNotBlock) {
    service.on(u"GET"_s, u"/api/materials"_s, FakeReply::json(QJsonArray{QJsonObject{{"name", "Cobre"}, {"quantity", 2}}}));
    SalesLocalDataSource client;
    const QJsonObject purchase = snapshot(u"compra"_s, {QJsonObject{{"material", "Cobre"}, {"quantity", 3}}});
    // The purchase brought in 3 and the stock holds 2, so deleting it would leave 1 missing.
    EXPECT_TRUE(runTask(analyzeDeleteStockImpact(client, purchase)).blocked);
    EXPECT_FALSE(runTask(analyzeDeleteStockImpact(client, snapshot(u"venda"_s, {}))).blocked);
    // Still one request after two checks: the sale was answered from its type alone, without
    // reading the stock.
    EXPECT_EQ(service.count(u"GET"_s, u"/api/materials"_s), 1);

    // From here on the stock read fails. The same purchase that was blocked above is now let
    // through, because a shortage that cannot be established does not hold up the deletion.
    service.on(u"GET"_s, u"/api/materials"_s, FakeReply::empty(500));
    EXPECT_EQ(runTask(analyzeDeleteStockImpact(client, purchase)), DeleteStockImpact::notBlocked());
}

TEST_F(OrderDeleteOperationsTest, ReopeningAnUnknownOrderAnswersNoneAndLeavesTheEditingSet) {
    // The order comes flat, with its type at the top level and no "header". The check further down
    // shows that reopenOrder gives it the header form.
    service.on(u"GET"_s, u"/api/orders/77"_s,
               FakeReply::json(QJsonObject{{"orderNumber", 77}, {"type", "compra"},
                                           {"items", QJsonArray{QJsonObject{{"material", "Cobre"}}}}}));
    // The unknown order goes first, while the editing set is still empty, so the next line can
    // show that the failed attempt added nothing.
    EXPECT_FALSE(runTask(reopenOrder(controller(), u"999"_s)).has_value());
    EXPECT_TRUE(controller().state().editingOrders.isEmpty());

    const std::optional<QJsonObject> reopened = runTask(reopenOrder(controller(), u"77"_s));
    // The optional is read on the next line, so an empty one has to end the test here.
    ASSERT_TRUE(reopened.has_value());
    EXPECT_TRUE(reopened->value("header").isObject());
    EXPECT_TRUE(controller().state().editingOrders.contains(u"77"_s));
}
