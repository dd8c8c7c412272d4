/*
 * Drives a SalesController through partner operations against a fake HTTP service and checks what
 * is posted, what the controller still holds and which idempotency key goes out. Rewriting a
 * stored operation is a delete followed by a post, so two of the tests follow what happens when
 * that post is refused. The others cover cancelling, repeated attempts and the emptying of the
 * expenses after a success or a reset. Routes are registered before the call that reaches them,
 * and the request log is read afterwards.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "presentation/features/sales/controller/sales_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Stubs and log queries share this constant. A stub under a different path would leave the post to
// the fixture's fallback, which answers ok, and a test that expects a failure would see a success.
const QString kPartnerPath = u"/api/partner-transactions"_s;

class SalesControllerPartnerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // wrapper the body would carry on with a service that is not ready.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession("tok-1", "1005", "key-9");
        // This fallback also answers the DELETE of order 321 with a success, which is what lets an
        // edited operation get as far as its post.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });
    }

    static void enterDeal(SalesController &controller) {
        // The purchase price comes before the quantity: material 2, bought at 2.0, 10 units, sold
        // at 3.0.
        controller.addPartnerLine(u"Ferro"_s, 2, 2.0, 10, 3.0);
        controller.selectPartner(u"João Sócio"_s);
        controller.updatePartnerShare(0.3);
        // The expense goes into the controller's own list. finalizePartnerTransaction takes the
        // expenses to submit as an argument, so a test can pass an empty list while this one is
        // still held.
        controller.savePartnerExpense({.id = u"1"_s, .type = u"Frete"_s, .description = u"Frete"_s, .amount = 4});
    }
};

// Partner order 321 as the service stored it: 10 of Ferro, 30 % to the
// partner and one expense.
QJsonObject storedPartnerOrder() {
    const QJsonObject header{
        {"orderNumber", "321"},
        {"partner", "João Sócio"},
        {"type", "partner"},
        {"share", 0.3},
        {"timestamp", "2026-03-02T10:00:00"},
        {"expenses", QJsonArray{QJsonObject{{"type", "Frete"}, {"description", "Frete da carga"}, {"amount", 40}}}}};
    // The quantity of 10 is the mark by which the post handler of the first test tells this stored
    // version from its edit to 12.
    const QJsonArray items{QJsonObject{{"material", "Ferro"},
                                       {"material_id", 2},
                                       {"quantity", 10},
                                       {"purchaseUnitPrice", 2.0},
                                       {"saleUnitPrice", 3.0}}};
    return {{"header", header}, {"items", items}};
}

// A body that is not a JSON object gives an empty object, so a malformed request shows up as wrong
// values in the checks.
QJsonObject partnerBodyOf(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

// The order cannot be read back or written under its number either, so a
// refused write is never taken for a stored one.
void refuseOrder321Otherwise(FakeService &service) {
    // Both routes need an explicit refusal because the fixture's fallback would otherwise accept
    // them.
    service.on("GET", "/api/orders/321", FakeReply::json(QJsonObject{{"error", "nao encontrado"}}, 404));
    service.on("PUT", "/api/orders/321", FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
}

// Reads the first item alone, which is enough for operations of one line. Without items the result
// is 0, which matches neither the stored 10 nor the edited 12.
double partnerQuantityOf(const QJsonObject &body) {
    return body.value("items").toArray().first().toObject().value("quantity").toDouble();
}

TEST_F(SalesControllerPartnerTest, AnEditedOperationWhoseRewriteFailsIsPutBackAsStoredWithItsExpenses) {
    // The service refuses the edited version and takes the stored one again.
    service.on("POST", kPartnerPath, [](const RecordedRequest &request) {
        // The rewrite carries 12 and gets the 500; the put-back carries 10 and is accepted as
        // order 321.
        return partnerQuantityOf(partnerBodyOf(request)) == 10
                   ? FakeReply::json(QJsonObject{{"orderNumber", 321}, {"type", "partner"}})
                   : FakeReply::json(QJsonObject{{"error", "Erro interno simulado (500)"}}, 500);
    });
    refuseOrder321Otherwise(service);
    SalesController controller{SalesLocalDataSource()};
    // Reading the order from the service is refused with a 404, so the later put-back has to be
    // built from what is handed over here.
    ASSERT_TRUE(runTask(controller.loadOrderForEditing(u"321"_s, storedPartnerOrder())));
    ASSERT_EQ(controller.state().editingFlow, SaleFlowType::partner);
    // The stored expenses and share come with the operation.
    ASSERT_EQ(controller.partnerExpenses().size(), 1);
    EXPECT_EQ(controller.partnerExpenses().first().type, u"Frete"_s);
    EXPECT_EQ(controller.partnerExpenses().first().description, u"Frete da carga"_s);
    EXPECT_DOUBLE_EQ(controller.partnerExpenses().first().amount, 40);
    EXPECT_DOUBLE_EQ(controller.state().partnerShare, 0.3);

    // The stored items carry no line id, so the one given on loading has to be read from the state
    // before the line can be changed.
    const QString lineId = controller.state().partnerLines.first().id;
    controller.updatePartnerLine(lineId, u"Ferro"_s, 2, 2.0, 12, 3.0);
    const QList<QJsonObject> expenses{QJsonObject{{"type", "Frete"}, {"description", "Frete da carga"}, {"amount", 40}}};
    // A try block is used instead of EXPECT_THROW because the message has to be examined: it must
    // tell the operator that the stored order is still there.
    try {
        runTask(controller.finalizePartnerTransaction(expenses, {}));
        FAIL() << "the refused rewrite must be reported";
    } catch (const SalesSubmissionException &failure) {
        EXPECT_TRUE(failure.message().contains(u"continua gravado como estava"_s)) << failure.message().toStdString();
    }
    EXPECT_EQ(service.count("DELETE", "/api/orders/321"), 1);
    const QList<RecordedRequest> posts = service.requestsTo("POST", kPartnerPath);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(partnerQuantityOf(partnerBodyOf(posts[0])), 12);
    // The second write is the stored operation, under its number, with its expenses.
    const QJsonObject restored = partnerBodyOf(posts[1]);
    // toInteger gives 0 for a string, so this also requires the order number to go out as a JSON
    // number.
    EXPECT_EQ(restored.value("orderNumber").toInteger(), 321);
    EXPECT_EQ(partnerQuantityOf(restored), 10);
    EXPECT_DOUBLE_EQ(restored.value("share").toDouble(), 0.3);
    EXPECT_EQ(restored.value("partner").toString(), u"João Sócio"_s);
    EXPECT_EQ(restored.value("expenses").toArray(), QJsonArray({expenses.first()}));
    EXPECT_FALSE(controller.partnerOrderLeftDeleted());
    // The edit stays for another attempt, which deletes the stored order again.
    EXPECT_EQ(controller.state().partnerLines.first().quantity, 12);
    EXPECT_EQ(controller.partnerExpenses().size(), 1);
    EXPECT_EQ(controller.state().editingOrderNumber, u"321"_s);
    EXPECT_THROW(runTask(controller.finalizePartnerTransaction(expenses, {})), SalesSubmissionException);
    EXPECT_EQ(service.count("DELETE", "/api/orders/321"), 2);
}

TEST_F(SalesControllerPartnerTest, AnOrderThatCouldNotBePutBackIsReportedAsLeftDeleted) {
    // One answer for both posts: the rewrite and the put-back fail alike, so the order deleted
    // before them stays deleted.
    service.on("POST", kPartnerPath, FakeReply::json(QJsonObject{{"error", "Erro interno simulado (500)"}}, 500));
    refuseOrder321Otherwise(service);
    SalesController controller{SalesLocalDataSource()};
    ASSERT_TRUE(runTask(controller.loadOrderForEditing(u"321"_s, storedPartnerOrder())));
    try {
        runTask(controller.finalizePartnerTransaction({}, {}));
        FAIL() << "the failed rewrite must be reported";
    } catch (const SalesSubmissionException &failure) {
        EXPECT_TRUE(failure.message().contains(u"ainda não foi gravado"_s)) << failure.message().toStdString();
    }
    EXPECT_EQ(service.count("POST", kPartnerPath), 2) << "the rewrite, then the stored version";
    EXPECT_EQ(controller.partnerOrderLeftDeleted(), u"321"_s);
    // The held expense survives although the finalize was given an empty list.
    EXPECT_EQ(controller.partnerExpenses().size(), 1);
    controller.cancelPartnerFlow();
    EXPECT_FALSE(controller.partnerOrderLeftDeleted());
}

TEST_F(SalesControllerPartnerTest, CancelEndsOnlyThePartnerOperationAndItsEditingSession) {
    SalesController controller{SalesLocalDataSource()};
    // The purchase and the sale stand beside the deal so that a cancel that clears too much shows
    // in the size checks below.
    controller.addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    controller.addSaleLine(u"Alumínio"_s, 2, 4, 8, {.pularCapturaDvr = true});
    enterDeal(controller);
    controller.setState(controller.state().copyWith({.editingOrderNumber = u"321"_s, .editingFlow = SaleFlowType::partner}));
    // Created after the deal is entered, so a signal sent while the expense was saved is not
    // counted and the expected 1 belongs to the cancel.
    QSignalSpy expensesChanged(&controller, &SalesController::partnerExpensesChanged);

    controller.cancelPartnerFlow();
    const SalesState &state = controller.state();
    EXPECT_TRUE(state.partnerLines.isEmpty());
    EXPECT_FALSE(state.selectedPartner);
    // The share goes back to its default of 0.5 from the 0.3 that enterDeal set.
    EXPECT_DOUBLE_EQ(state.partnerShare, 0.5);
    EXPECT_FALSE(state.editingOrderNumber);
    EXPECT_FALSE(state.editingFlow);
    EXPECT_TRUE(controller.partnerExpenses().isEmpty());
    EXPECT_EQ(expensesChanged.count(), 1);
    EXPECT_EQ(state.purchases.size(), 1);
    EXPECT_EQ(state.sales.size(), 1);

    // An edited purchase is not the partner's to end.
    controller.setState(controller.state().copyWith({.editingOrderNumber = u"55"_s, .editingFlow = SaleFlowType::purchase}));
    // The editing flow decides whose session it is: with a purchase being edited, the number 55
    // has to survive a partner cancel.
    controller.cancelPartnerFlow();
    EXPECT_EQ(controller.state().editingOrderNumber, u"55"_s);
}

TEST_F(SalesControllerPartnerTest, TheSameOperationAfterACancelIsANewDecision) {
    service.on("POST", kPartnerPath, FakeReply::json(QJsonObject{{"error", "falhou"}}, 500));
    SalesController controller{SalesLocalDataSource()};
    enterDeal(controller);
    EXPECT_THROW(runTask(controller.finalizePartnerTransaction({}, {})), SalesSubmissionException);
    EXPECT_EQ(controller.partnerExpenses().size(), 1) << "a failed submission keeps the expenses";

    // A retry of the same decision reuses its key...
    EXPECT_THROW(runTask(controller.finalizePartnerTransaction({}, {})), SalesSubmissionException);
    // A set folds equal keys together, so two posts that leave one entry were sent under the same
    // key.
    QSet<QByteArray> before;
    for (const RecordedRequest &request : service.requestsTo("POST", kPartnerPath)) {
        before.insert(request.header("Idempotency-Key"));
    }
    EXPECT_EQ(before.size(), 1);
    // ...while changed expenses or another share are another decision: the
    // first attempt may have been stored under the old key.
    const QList<QJsonObject> frete{QJsonObject{{"tipo", "Frete"}, {"valor", 4}}};
    EXPECT_THROW(runTask(controller.finalizePartnerTransaction(frete, {})), SalesSubmissionException);
    const QByteArray withExpense = service.lastRequest("POST", kPartnerPath).header("Idempotency-Key");
    EXPECT_FALSE(before.contains(withExpense));
    controller.updatePartnerShare(0.4);
    EXPECT_THROW(runTask(controller.finalizePartnerTransaction(frete, {})), SalesSubmissionException);
    const QByteArray withShare = service.lastRequest("POST", kPartnerPath).header("Idempotency-Key");
    EXPECT_NE(withShare, withExpense);
    // Nothing changed since the last attempt, so the key made for the share of 0.4 has to come
    // back.
    EXPECT_THROW(runTask(controller.finalizePartnerTransaction(frete, {})), SalesSubmissionException);
    EXPECT_EQ(service.lastRequest("POST", kPartnerPath).header("Idempotency-Key"), withShare);
    before.insert(withExpense);
    before.insert(withShare);
    // ...and the very same lines entered again after a cancel are a new one.
    const QList<PartnerLine> lines = controller.state().partnerLines;
    // The lines were copied beforehand because this empties them in the state. Putting the same
    // objects back keeps their ids too, so equal lines alone cannot bring an old key back.
    controller.cancelPartnerFlow();
    controller.selectPartner(u"João Sócio"_s);
    controller.setState(controller.state().copyWith({.partnerLines = lines}));
    EXPECT_THROW(runTask(controller.finalizePartnerTransaction({}, {})), SalesSubmissionException);
    const QByteArray after = service.lastRequest("POST", kPartnerPath).header("Idempotency-Key");
    // A missing header would be absent from the set as well and pass the next check, so it is
    // ruled out first.
    EXPECT_FALSE(after.isEmpty());
    EXPECT_FALSE(before.contains(after));
}

TEST_F(SalesControllerPartnerTest, AStoredOperationTakesItsExpensesWithIt) {
    service.on("POST", kPartnerPath, FakeReply::json(QJsonObject{{"orderNumber", 77}, {"type", "partner"}}));
    SalesController controller{SalesLocalDataSource()};
    enterDeal(controller);
    // A purchase in progress beside the deal shows that storing the partner operation clears the
    // partner's part alone.
    controller.addPurchaseLine(u"Cobre"_s, 1, 10, 30, {.pularCapturaDvr = true});
    const OrderSubmissionResult stored = runTask(controller.finalizePartnerTransaction({}, {}));
    EXPECT_EQ(stored.orderNumber, 77);
    EXPECT_TRUE(controller.partnerExpenses().isEmpty());
    EXPECT_TRUE(controller.state().partnerLines.isEmpty());
    EXPECT_EQ(controller.state().purchases.size(), 1);

    // The deal is entered again because the stored operation emptied the expenses; without it the
    // check after resetAll would prove nothing.
    enterDeal(controller);
    controller.resetAll();
    EXPECT_TRUE(controller.partnerExpenses().isEmpty()) << "a clean window has no expenses either";
}

}  // namespace
