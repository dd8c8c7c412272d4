/*
 * Runs the sales data source's payment calls against a fake HTTP service and checks both sides of
 * the exchange: the request that went out and the value or error that came back. A test registers
 * a reply with service.on or setFallback, runs the returned coroutine to its end, then reads the
 * recorded requests. The input builders hold deliberately untidy values, so the expected bodies
 * show what gets trimmed, converted or left out. Tables of cases compare endings as plain strings,
 * which lets thrown texts, HTTP statuses and type errors share one column. The request log builds
 * up within a test, so it has to be cleared before a check that nothing was sent.
 */
#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"
#include "idempotency_checks.h"

#include "core/clock/clock.h"
#include "core/errors/json_type_error.h"
#include "core/errors/user_facing_exception.h"
#include "core/http/api_failure.h"
#include "core/http/http_client.h"
#include "core/utils/idempotency_key.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using Sales = SalesLocalDataSource;

// Malformed JSON raises no error here: QJsonDocument::fromJson yields a null document and object()
// then gives an empty object. A typo in a literal therefore shows up only as missing fields in a
// later check.
QJsonObject paymentObject(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

const QString kByCode = QStringLiteral("/api/caixa/payment-by-code");
const QString kConfirm = QStringLiteral("/api/caixa/confirm-payment");
const QString kReview = QStringLiteral("/api/caixa/review-purchase");
// Month, day, minute and second have one digit, so the expected text "2026-03-05 14:07:09" also
// proves the zero padding and that the seconds are sent.
const QDateTime kPaidAtPayments(QDate(2026, 3, 5), QTime(14, 7, 9));

// How a call ended: "ok", the thrown message, "http <status>" or "type error".
template <typename T>
QString paymentEnding(QCoro::Task<T> task) {
    // The task is awaited inside the try because a failure in a coroutine surfaces at that point.
    // An exception of another type is not turned into text; it leaves the function and fails the
    // test.
    try {
        runTask(std::move(task));
        return QStringLiteral("ok");
    } catch (const UserFacingException &e) {
        return e.message();
    } catch (const ApiFailure &f) {
        return QStringLiteral("http %1").arg(f.statusCode());
    } catch (const JsonTypeError &) {
        return QStringLiteral("type error");
    }
}

// Keeps the task's outcome, so the test can drive the clock meanwhile.
QCoro::Task<> settlePayment(QCoro::Task<CaixaPaymentLookup> task, std::optional<QString> *ending) {
    // Only user-facing errors become an ending. With another exception, *ending stays empty and a
    // wait on has_value() cannot succeed. The pointer is written when the task finishes, so the
    // optional must live until then.
    try {
        co_await std::move(task);
        *ending = QStringLiteral("ok");
    } catch (const UserFacingException &e) {
        *ending = e.message();
    }
}

// Lets a request that is never answered time out at once.
class ShortPaymentReceiveTimeout final : public HttpInterceptor {
public:
    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        // This limit elapses in real time: the retry test ends without advancing the fake clock
        // for the second request's timeout. It is kept short because the test really waits for it,
        // twice.
        request.receiveTimeout = 100ms;
        co_return InterceptorStep::next(std::move(request));
    }
};

// The connection closes without a status line, so the caller meets a transport failure and not an
// HTTP status. That is a different path from a 4xx or 5xx reply.
FakeReply droppedPaymentReply() {
    FakeReply reply;
    reply.dropConnection = true;
    return reply;
}

// Of the three parts only the second is sent: the first has value 0 and the third has no method.
// In the kept part " dinheiro " is trimmed, "20,5" becomes 20.5 and the blank note disappears. The
// code goes out as AB12C, and a creditoSolicitacaoId of 0 counts as not given.
Sales::CashPaymentConfirmation confirmationByCode() {
    return {.code = " ab 12c ",
            .paymentId = std::nullopt,
            .userId = 4,
            .paymentParts = {paymentObject(R"({"method": "pix", "value": 0})"),
                             paymentObject(R"({"method": " dinheiro ", "value": "20,5", "note": " ",
                                              "accountName": "Caixa 1", "paidAt": "2026-03-05 14:00"})"),
                             paymentObject(R"({"method": "", "value": 10})")},
            .abatimentoDivida = 5,
            .descontoComercial = 1.5,
            .motivoDesconto = std::nullopt,
            .utilizarCredito = true,
            .valorCreditoUtilizado = 2,
            .dataPagamento = kPaidAtPayments,
            .creditoSolicitacaoId = 0};
}

// Item 37 keeps its id, while the ids 0 and "abc" are left out and those items go without one.
// material_anterior is sent as materialAntes; null, empty and blank optional fields vanish. The
// expected total of 150.5 does not match the items' sum of 42 + 2 + 1 = 45, and item 38 is not in
// the list, yet both go out unchanged: the figures are passed on, not compared locally.
Sales::CashPurchaseReview reviewByCode() {
    return {.code = "AB12C",
            .paymentId = std::nullopt,
            .userId = 4,
            .motivo = "  preço errado ",
            .expectedTotal = 150.5,
            .expectedItemIds = {37, 38},
            .items = {paymentObject(R"({"id": 37, "material_id": 2, "quantity": "10,5", "unitPrice": 4,
                                       "total": 42, "pesoBruto": 11, "descontoPeso": null, "tipoDesconto": "",
                                       "material_anterior": "Cobre"})"),
                      paymentObject(R"({"id": 0, "material_id": 3, "quantity": 1, "unitPrice": 2, "total": 2,
                                       "tipoDesconto": "kg", "materialAntes": " "})"),
                      paymentObject(R"({"id": "abc", "material_id": 5, "quantity": 1, "unitPrice": 1,
                                       "total": 1})")}};
}

using PaymentEndpointsTest = EndpointTestFixture;

}  // namespace

// --- lookup by code or id ---

TEST_F(PaymentEndpointsTest, LookupByCodeAsksForTheNormalisedCode) {
    // The reply is registered by method and path alone, so it answers the four lookups below
    // whatever their query is.
    service.on("GET", kByCode, FakeReply::json(QJsonObject{{"number", "88"}}));
    Sales ds;
    // A scanned address is reduced to its authCode parameter, then inner spaces go and letters are
    // raised: "ab 12c" becomes AB12C. A bare code such as " 9f k2 " takes the same normalisation.
    EXPECT_EQ(runTask(ds.lookupPaymentByAuthCode("https://x/p?authCode=ab 12c")).number, "88");
    runTask(ds.lookupPaymentByAuthCode(" 9f k2 "));
    runTask(ds.lookupPaymentByAuthCode("  "));  // sent even when empty
    runTask(ds.lookupPaymentById(12));
    EXPECT_EQ(sent(), (QStringList{"GET " + kByCode + "?codigo=AB12C", "GET " + kByCode + "?codigo=9FK2",
                                   "GET " + kByCode + "?codigo=", "GET " + kByCode + "?payment_id=12"}));
}

TEST_F(PaymentEndpointsTest, LookupByCodeTriesOnceMoreAfterALostConnection) {
    FakeClock clock;
    // Declared before the data source, so the fake clock is in place for its whole life; locals
    // are destroyed in reverse order, which removes the clock only after the data source is gone.
    ScopedClock scopedClock(&clock);
    Sales ds;
    // Every connection is reset until the pause is over. (The network layer
    // itself sends a request again once on a connection closed without an
    // answer; those copies come at the same instant.)
    const qint64 start = clock.nowMs();
    QList<qint64> sentAt;  // on the fake clock
    // The answer depends on the instant and not on how many requests came before. A copy sent by
    // the network layer at the start is therefore reset as well and cannot be mistaken for the
    // second attempt.
    service.on("GET", kByCode, [&sentAt, &clock, start](const RecordedRequest &) {
        sentAt.append(clock.nowMs());
        return clock.nowMs() < start + 450 ? droppedPaymentReply() : FakeReply::json(QJsonObject{{"number", "88"}});
    });
    std::optional<QString> ending;
    QCoro::Task<> running = settlePayment(ds.lookupPaymentByAuthCode("AB12C"), &ending);
    // The clock may move only once the pause is waiting on it. Advanced earlier, the pause would
    // begin at a later instant and the 450 ms sum below would no longer hold.
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));
    clock.advance(449ms);
    // Gives a request sent too early the chance to reach the service. Without this, the next check
    // could pass merely because nothing had been delivered yet.
    pumpEvents();
    EXPECT_FALSE(sentAt.contains(start + 449)) << "not before 450 ms";
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return ending.has_value(); }));
    EXPECT_EQ(*ending, "ok");
    // The set folds copies made at the same instant, so it counts attempts and not raw requests.
    // The exact count after it is possible because the request at start + 450 is answered, which
    // leaves the network layer no reason to repeat it.
    const QSet<qint64> instants(sentAt.begin(), sentAt.end());
    EXPECT_EQ(instants, (QSet<qint64>{start, start + 450})) << "two attempts, 450 ms apart";
    EXPECT_EQ(sentAt.count(start + 450), 1);
    const QList<RecordedRequest> gets = service.requestsTo("GET", kByCode);
    // The second attempt must ask for the same code as the first.
    EXPECT_EQ(gets.first().query.toString(), gets.last().query.toString());

    // Timed out twice: two requests, one pause, then the connection text.
    service.clearLog();
    // The interceptor stays on this client until the test ends, so the 404 step below runs with
    // the short limit too.
    ds.client().addInterceptor(std::make_shared<ShortPaymentReceiveTimeout>());
    FakeReply silent;
    // The connection stays open without an answer, so the network layer makes no copies of its
    // own. That is why the raw request counts can be exact here: one before the pause, two after
    // it.
    silent.neverAnswer = true;
    service.on("GET", kByCode, silent);
    // Still holds "ok" from the first half; without the reset the wait below would return at once
    // and check the old outcome.
    ending.reset();
    running = settlePayment(ds.lookupPaymentByAuthCode("AB12C"), &ending);
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));
    EXPECT_EQ(service.requests().size(), 1);
    clock.advance(450ms);
    ASSERT_TRUE(waitUntil([&] { return ending.has_value(); }));
    EXPECT_EQ(*ending, "Não foi possível consultar o pagamento. Verifique a conexão.");
    EXPECT_EQ(service.requests().size(), 2);
    // No further pause is waiting, so the second failure is the last one and there is no third
    // attempt.
    EXPECT_EQ(clock.pendingCount(), 0);

    // A refusal is final at once.
    service.clearLog();
    // The clock is not advanced in this step, so a pause before a second attempt would keep the
    // call from finishing. The expected text also shows that a 404 gets the fixed wording and the
    // service's own "outra coisa" is not used.
    service.on("GET", kByCode, FakeReply::json(QJsonObject{{"message", "outra coisa"}}, 404));
    EXPECT_EQ(paymentEnding(ds.lookupPaymentByAuthCode("AB12C")), "Código não encontrado");
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(PaymentEndpointsTest, LookupFailuresCarryTheirTexts) {
    Sales ds;
    // One reply feeds both lookups, because they share a path and differ in how they report
    // failure: by code, a refusal becomes a text for the user; by id, it stays an HTTP failure
    // with its status.
    struct Case {
        const char *name;
        FakeReply reply;
        const char *byCode;
        const char *byId;
    };
    // For the code lookup the text is chosen in order: a 404 has its fixed wording, then comes
    // message, then error, then the connection text. So {"message": null, "error": "bloqueado"}
    // ends as "bloqueado", while a message of one space counts as none. A successful reply without
    // an object means nothing was found, but an object with a field of the wrong type is a type
    // error in both lookups.
    const QList<Case> cases = {
        {"found", FakeReply::json(QJsonObject{{"number", "1"}}), "ok", "ok"},
        {"not found", FakeReply::json(QJsonObject{{"error", "nao_encontrado"}}, 404), "Código não encontrado",
         "http 404"},
        {"no content", FakeReply::empty(204), "Código não encontrado", "Recebimento não encontrado"},
        {"a list", FakeReply::json(QJsonArray{}), "Código não encontrado", "Recebimento não encontrado"},
        {"the service's message", FakeReply::json(paymentObject(R"({"message": "Pedido cancelado"})"), 422),
         "Pedido cancelado", "http 422"},
        {"its error", FakeReply::json(paymentObject(R"({"message": null, "error": "bloqueado"})"), 403), "bloqueado",
         "http 403"},
        {"a blank message", FakeReply::json(paymentObject(R"({"message": " "})"), 500),
         "Não foi possível consultar o pagamento. Verifique a conexão.", "http 500"},
        {"a text error", FakeReply::text("boom", 500), "Não foi possível consultar o pagamento. Verifique a conexão.",
         "http 500"},
        {"a malformed parts list", FakeReply::json(paymentObject(R"({"paymentParts": {"method": "pix"}})")),
         "type error", "type error"},
        {"an item id as text", FakeReply::json(paymentObject(R"({"items": [{"id": "7"}]})")), "type error",
         "type error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Registering the same method and path again replaces the previous case's reply.
        service.on("GET", kByCode, c.reply);
        EXPECT_EQ(paymentEnding(ds.lookupPaymentByAuthCode("AB12C")), c.byCode);
        EXPECT_EQ(paymentEnding(ds.lookupPaymentById(12)), c.byId);
    }
    // The loop has filled the log, so it is emptied to show that id 0 is turned down before a
    // request is made.
    service.clearLog();
    EXPECT_EQ(paymentEnding(ds.lookupPaymentById(0)), "Recebimento inválido");
    EXPECT_TRUE(service.requests().isEmpty());
}

// --- confirmation and review ---

TEST_F(PaymentEndpointsTest, ConfirmationSendsTheKeptPartsInTheServicesOrder) {
    service.on("POST", kConfirm, FakeReply::json(QJsonObject{{"status", "confirmed"}, {"saldoDevedorRestante", 3}}));
    Sales ds;
    EXPECT_EQ(runTask(ds.confirmCashPayment(confirmationByCode())),
              (QJsonObject{{"status", "confirmed"}, {"saldoDevedorRestante", 3}}));
    // Compared as bytes because the order of the keys is part of the check; a QJsonObject sorts
    // its keys and would hide a change. Note that an absent motivoDesconto is sent as null, while
    // an absent creditoSolicitacaoId is left out.
    EXPECT_EQ(service.requests().last().body,
              QByteArray(R"({"codigo":"AB12C","usuario_id":4,)"
                         R"("paymentParts":[{"method":"dinheiro","value":20.5,"accountName":"Caixa 1",)"
                         R"("paidAt":"2026-03-05 14:00"}],"abatimentoDivida":5,"descontoComercial":1.5,)"
                         R"("motivoDesconto":null,"utilizarCredito":true,"valorCreditoUtilizado":2,)"
                         R"("dataPagamento":"2026-03-05 14:07:09"})"));

    // By the receivable: no code; parts given but none kept still go as a list.
    auto byId = confirmationByCode();
    // A blank code counts as none, so payment_id takes its place at the head of the body.
    byId.code = "  ";
    byId.paymentId = 12;
    byId.paymentParts = {paymentObject(R"({"method": "pix", "value": 0})")};
    byId.motivoDesconto = "cliente antigo";
    byId.creditoSolicitacaoId = 40;
    runTask(ds.confirmCashPayment(byId));
    EXPECT_EQ(service.requests().last().body,
              QByteArray(R"({"payment_id":12,"usuario_id":4,"paymentParts":[],"abatimentoDivida":5,)"
                         R"("descontoComercial":1.5,"motivoDesconto":"cliente antigo","utilizarCredito":true,)"
                         R"("valorCreditoUtilizado":2,"dataPagamento":"2026-03-05 14:07:09",)"
                         R"("creditoSolicitacaoId":40})"));
    // An empty list given by the caller leaves the key out altogether, unlike the step before,
    // where a list whose only part was dropped is sent as []. The decision rests on the parts
    // given, not on the parts kept.
    byId.paymentParts.clear();
    runTask(ds.confirmCashPayment(byId));
    EXPECT_FALSE(service.requests().last().json().toObject().contains("paymentParts"));
}

TEST_F(PaymentEndpointsTest, ConfirmationEndings) {
    Sales ds;
    struct Case {
        const char *name;
        FakeReply reply;
        const char *ending;
    };
    // A successful reply can still end as an error: alreadyPaid set to true throws, with the
    // service's message if there is one and a standard text otherwise. The flag must be a JSON
    // boolean, so "true" as text confirms normally. A 409 keeps its status and its message is not
    // shown, unlike in the review call.
    const QList<Case> cases = {
        {"already paid", FakeReply::json(paymentObject(R"({"alreadyPaid": true})")),
         "Esta operação já foi processada."},
        {"already paid, in the service's words",
         FakeReply::json(paymentObject(R"({"alreadyPaid": true, "message": "Pago por Ana"})")), "Pago por Ana"},
        {"a text flag is no flag", FakeReply::json(paymentObject(R"({"alreadyPaid": "true"})")), "ok"},
        {"refused", FakeReply::json(paymentObject(R"({"message": "Conflito"})"), 409), "http 409"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on("POST", kConfirm, c.reply);
        EXPECT_EQ(paymentEnding(ds.confirmCashPayment(confirmationByCode())), c.ending);
    }
    // A success without a body still has to give the caller a status, so the result is filled in
    // as {"status": "confirmed"}.
    service.on("POST", kConfirm, FakeReply::empty(201));
    EXPECT_EQ(runTask(ds.confirmCashPayment(confirmationByCode())), (QJsonObject{{"status", "confirmed"}}));

    service.clearLog();
    auto nothing = confirmationByCode();
    nothing.code = " ";
    // Zero counts as no receivable and the blank code as no code, so the call has nothing to
    // identify the payment by and stops before sending.
    nothing.paymentId = 0;
    EXPECT_EQ(paymentEnding(ds.confirmCashPayment(nothing)), "Informe o código ou o recebimento");
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(PaymentEndpointsTest, ReviewSendsItsItemsAndReadsTheReviewedPayment) {
    // The reply mixes forms on purpose: orderNumber is a number but is read as the text "88",
    // total is "150,5" and is read as 150.5, and the payment carries only blocked, which is enough
    // to make alreadyPaid true.
    service.on("POST", kReview, FakeReply::json(paymentObject(R"({"status": "ok", "orderNumber": 88,
        "total": "150,5", "payment": {"kind": "compra", "number": "88", "blocked": true}})")));
    Sales ds;
    const Sales::CashPurchaseReviewResult result = runTask(ds.reviewCashPurchase(reviewByCode()));
    EXPECT_EQ(service.requests().last().body,
              QByteArray(R"({"codigo":"AB12C","usuario_id":4,"motivo":"preço errado","expectedTotal":150.5,)"
                         R"("expectedItemIds":[37,38],"items":[)"
                         R"({"id":37,"material_id":2,"quantity":10.5,"unitPrice":4,"total":42,"pesoBruto":11,)"
                         R"("materialAntes":"Cobre"},)"
                         R"({"material_id":3,"quantity":1,"unitPrice":2,"total":2,"tipoDesconto":"kg"},)"
                         R"({"material_id":5,"quantity":1,"unitPrice":1,"total":1}]})"));
    EXPECT_EQ(result.status, "ok");
    EXPECT_EQ(result.orderNumber, "88");
    EXPECT_DOUBLE_EQ(result.total, 150.5);
    ASSERT_TRUE(result.payment);
    EXPECT_TRUE(result.payment->isPurchase());
    EXPECT_TRUE(result.payment->alreadyPaid);

    // An empty success counts as applied: the status becomes "ok" and there is no payment to show,
    // so callers have to test for it.
    service.on("POST", kReview, FakeReply::empty(204));
    const auto bare = runTask(ds.reviewCashPurchase(reviewByCode()));
    EXPECT_EQ(bare.status, "ok");
    EXPECT_FALSE(bare.payment);

    // By the receivable, without the ids the reviewer saw.
    auto byId = reviewByCode();
    byId.code.clear();
    byId.paymentId = 12;
    // An empty id list is left out of the body, not sent as []. The keys below stand in
    // alphabetical order because QJsonObject sorts them; this checks which keys are present, not
    // the order they were sent in.
    byId.expectedItemIds.clear();
    runTask(ds.reviewCashPurchase(byId));
    const QJsonObject body = service.requests().last().json().toObject();
    EXPECT_EQ(body.keys(), (QStringList{"expectedTotal", "items", "motivo", "payment_id", "usuario_id"}));
}

TEST_F(PaymentEndpointsTest, ReviewRefusalsCarryTheirTexts) {
    Sales ds;
    // change edits the review before it is sent and reply is what the service would answer. Cases
    // that the local checks stop still carry a successful reply, so a missing check would end in
    // "ok" and be noticed.
    struct Case {
        const char *name;
        std::function<void(Sales::CashPurchaseReview &)> change;
        FakeReply reply;
        const char *ending;
    };
    auto same = [](Sales::CashPurchaseReview &) {};
    // The reason is measured after trimming: " 12345 " leaves five characters and passes, "  1234
    // " leaves four and is stopped despite its eight. For refusals the service's message or error
    // comes first; a 409 with neither gets the text about a changed order, and a lost connection
    // has its own.
    const QList<Case> cases = {
        {"applied", same, FakeReply::json(QJsonObject{}), "ok"},
        {"the service's message", same, FakeReply::json(paymentObject(R"({"message": "Pedido fechado"})"), 409),
         "Pedido fechado"},
        {"its error", same, FakeReply::json(paymentObject(R"({"error": "itens_divergentes"})"), 422),
         "itens_divergentes"},
        {"changed meanwhile", same, FakeReply::json(QJsonObject{}, 409),
         "O pedido foi alterado. Atualize e tente novamente."},
        {"a lost connection", same, droppedPaymentReply(),
         "Não foi possível aplicar a revisão agora. Verifique a conexão e tente novamente."},
        {"a reason of five characters", [](Sales::CashPurchaseReview &r) { r.motivo = " 12345 "; },
         FakeReply::json(QJsonObject{}), "ok"},
        {"a reason of four", [](Sales::CashPurchaseReview &r) { r.motivo = "  1234  "; },
         FakeReply::json(QJsonObject{}), "Informe o motivo da revisão (mín. 5 caracteres)."},
        {"no items", [](Sales::CashPurchaseReview &r) { r.items.clear(); }, FakeReply::json(QJsonObject{}),
         "Informe os itens da compra."},
        {"neither code nor receivable", [](Sales::CashPurchaseReview &r) { r.code = " "; r.paymentId = 0; },
         FakeReply::json(QJsonObject{}), "Informe o código ou o recebimento"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        service.on("POST", kReview, c.reply);
        // Built anew for each case, so an edit such as clearing the items does not carry over into
        // the next one.
        Sales::CashPurchaseReview review = reviewByCode();
        c.change(review);
        EXPECT_EQ(paymentEnding(ds.reviewCashPurchase(review)), c.ending);
        // Texts beginning with "Informe" come from the checks made before sending, so no request
        // may be logged. This works because the log is cleared at the start of each round and no
        // service reply in the table uses that word.
        if (QString::fromUtf8(c.ending).startsWith("Informe")) {
            EXPECT_TRUE(service.requests().isEmpty());
        }
    }
}

TEST_F(PaymentEndpointsTest, ConfirmationAndReviewCarryOneKeyPerUserAction) {
    // The first attempt of each fails; the user tries the same action again.
    QMap<QString, int> attempts;
    // Counts by path, so confirmation and review each get their own failing first request. A path
    // not seen before starts at 0 and the increment makes it 1, which selects the 503; later
    // requests succeed.
    service.setFallback([&attempts](const RecordedRequest &request) {
        return ++attempts[request.path] == 1 ? FakeReply::json(QJsonObject{}, 503)
                                             : FakeReply::json(QJsonObject{{"status", "ok"}});
    });
    Sales ds;
    for (const QString &path : {kConfirm, kReview}) {
        SCOPED_TRACE(path.toStdString());
        // Gives both calls one shape, so the same four steps run for either path. With nullopt the
        // caller supplies no key of its own.
        auto act = [&](const std::optional<QString> &key) {
            if (path == kConfirm) {
                auto confirmation = confirmationByCode();
                confirmation.idempotencyKey = key;
                return paymentEnding(ds.confirmCashPayment(confirmation));
            }
            auto review = reviewByCode();
            review.idempotencyKey = key;
            return paymentEnding(ds.reviewCashPurchase(review));
        };
        const QString action = IdempotencyKey::create();
        // Also shows that a 503 is not sent again automatically: a second request would have been
        // answered with success and the ending would be "ok".
        EXPECT_NE(act(action), "ok");
        EXPECT_EQ(act(action), "ok");  // the retry of the same action
        EXPECT_EQ(act(IdempotencyKey::create()), "ok");  // the next action
        EXPECT_EQ(act(std::nullopt), "ok");

        // Receives the four posts in the order made: the failed try, its retry with the same key,
        // the next action with a new key, and the call without a given key.
        expectOneKeyPerAction(service.requestsTo("POST", path), action);
    }
}

// --- receivables and table prices ---

TEST_F(PaymentEndpointsTest, ReceivablesListAndDetails) {
    // The entry "x" is not an object and is skipped, so three entries give two rows. The first row
    // has no addedAt and takes registeredAt instead; the second has both and keeps them apart. Ids
    // may be numbers or text, but canReceive has to be a real boolean, so "true" reads as false.
    service.on("GET", "/api/caixa/recebimentos", FakeReply::json(paymentObject(R"({"items": [
        {"paymentId": 12, "saleNumber": 88, "clientName": " Bia ", "valorPendente": "10,5", "status": "parcial",
         "registeredAt": "2026-03-01", "canReceive": true},
        "x",
        {"paymentId": "13", "addedAt": "a", "registeredAt": "r", "canReceive": "true"}]})")));
    Sales ds;
    // Null dates and blank filters are left out of the query, while the status and the limit of
    // 500 are still sent.
    const QList<CashReceivable> rows = runTask(ds.fetchCashReceivables("todas", {}, {}, "  ", ""));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0].paymentId, 12);
    EXPECT_EQ(rows[0].saleNumber, "88");
    EXPECT_EQ(rows[0].clientName, "Bia");
    EXPECT_DOUBLE_EQ(rows[0].valorPendente, 10.5);
    EXPECT_EQ(rows[0].addedAt, "2026-03-01");
    EXPECT_EQ(rows[0].registeredAt, "2026-03-01");
    EXPECT_TRUE(rows[0].canReceive);
    EXPECT_DOUBLE_EQ(rows[1].paymentId, 13);
    EXPECT_EQ(rows[1].addedAt, "a");
    EXPECT_EQ(rows[1].registeredAt, "r");
    EXPECT_FALSE(rows[1].canReceive);
    runTask(ds.fetchCashReceivables("pendente", QDate(2026, 3, 1), QDate(2026, 3, 5), " Bia ", " 88 "));
    EXPECT_EQ(sent(), (QStringList{
                          "GET /api/caixa/recebimentos?status=todas&limit=500",
                          "GET /api/caixa/recebimentos?status=pendente&limit=500&cliente=Bia&numero_venda=88"
                          "&start=2026-03-01&end=2026-03-05",
                      }));

    // paymentEvents is null here, so the events are taken from pagamentos_eventos. The 3 in
    // summary is dropped as it is no object. The date fallback runs the other way from the list's
    // first row: registeredAt is missing and takes the "a" of addedAt.
    service.on("GET", "/api/caixa/recebimentos/12/detalhes", FakeReply::json(paymentObject(R"({
        "paymentId": 12, "saleNumber": "88", "status": "parcial", "valorRecebido": 20, "addedAt": "a",
        "summary": [{"method": "pix", "total": 20}, 3],
        "partes": [{"parte": 1, "valor": 20, "comprovante": {"nome": "c.jpg"}}],
        "paymentEvents": null, "pagamentos_eventos": [{"tipo": "recebido"}]})")));
    const CashReceivableDetails details = runTask(ds.fetchCashReceivableDetails(12));
    EXPECT_DOUBLE_EQ(details.paymentId, 12);
    EXPECT_EQ(details.addedAt, "a");
    EXPECT_EQ(details.registeredAt, "a");
    EXPECT_EQ(details.summary, (QList<QJsonObject>{paymentObject(R"({"method": "pix", "total": 20})")}));
    ASSERT_EQ(details.partes.size(), 1);
    EXPECT_EQ(details.partes[0].value("comprovante").toObject().value("nome"), "c.jpg");
    const QJsonObject asRecord = details.toJson();
    // toJson writes the events under both names, whichever of the two they were read from, so
    // readers of either key find them.
    EXPECT_EQ(asRecord.value("paymentEvents"), QJsonArray{paymentObject(R"({"tipo": "recebido"})")});
    EXPECT_EQ(asRecord.value("pagamentos_eventos"), asRecord.value("paymentEvents"));
}

TEST_F(PaymentEndpointsTest, ReceivableEndings) {
    Sales ds;
    struct Case {
        const char *name;
        FakeReply reply;
        const char *list;
        const char *details;
    };
    // A missing or null list is read as empty, but a list field of another type is a type error.
    // The fourth reply spoils items for the list and partes for the details at once; the fifth
    // spoils only paymentEvents, which the list call does not look at, so that call still ends
    // "ok".
    const QList<Case> cases = {
        {"no lists", FakeReply::json(QJsonObject{{"items", QJsonValue()}}), "ok", "ok"},
        {"no content", FakeReply::empty(204), "Falha ao carregar recebimentos",
         "Falha ao carregar detalhes do recebimento"},
        {"a list answer", FakeReply::json(QJsonArray{}), "Falha ao carregar recebimentos",
         "Falha ao carregar detalhes do recebimento"},
        {"malformed lists", FakeReply::json(paymentObject(R"({"items": {}, "partes": "x"})")), "type error",
         "type error"},
        {"malformed events", FakeReply::json(paymentObject(R"({"paymentEvents": 3})")), "ok", "type error"},
        {"refused", FakeReply::json(QJsonObject{{"message", "sem acesso"}}, 403), "http 403", "http 403"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list and the details have different paths, so a fallback serves both. It holds its
        // own copy of the reply.
        service.setFallback([reply = c.reply](const RecordedRequest &) { return reply; });
        EXPECT_EQ(paymentEnding(ds.fetchCashReceivables("todas", {}, {}, {}, {})), c.list);
        EXPECT_EQ(paymentEnding(ds.fetchCashReceivableDetails(12)), c.details);
    }
    service.clearLog();
    EXPECT_EQ(paymentEnding(ds.fetchCashReceivableDetails(0)), "Recebimento invalido");
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(PaymentEndpointsTest, TablePricesKeepOnlyPositiveMaterialIds) {
    service.setFallback([](const RecordedRequest &) {
        return FakeReply::json(paymentObject(R"({"precos": {"7": {"preco": 3.5}, "0": {"preco": 1},
            "x": {"preco": 2}, "9": {"preco": 0}, "11": 4, "12": {"preco": "2,5"}, "13": {}}})"),
                               201);
    });
    Sales ds;
    // Ids 0 and "x" are dropped as not positive, and 11 because its value is not an object. A
    // price of 0 or none keeps the material without a price, so 9 and 13 are present but empty,
    // and "2,5" reads as 2.5. Results are not narrowed to the ids asked for: the first call names
    // only 7 and 9 but also gets 12 and 13.
    const Sales::TablePrices expected{{7, 3.5}, {9, std::nullopt}, {12, 2.5}, {13, std::nullopt}};
    EXPECT_EQ(runTask(ds.fetchPrecosTabelaPedido({7, 9}, " 88 ")), expected);
    EXPECT_EQ(runTask(ds.fetchPrecosTabelaClientePagamento(5, {7, 9, 12}, 3)), expected);
    // Compared fully decoded, so the commas between the material ids read as commas whether or not
    // they were percent-encoded.
    EXPECT_EQ(sent(QUrl::FullyDecoded), (QStringList{"GET /api/caixa/preco-tabela-pedido?numero_pedido=88&materiais=7,9",
                                   "GET /api/caixa/pagamento-clientes-tabela?pagamento_id=3&cliente_id=5"
                                   "&materiais=7,9,12"}));

    // Nothing to ask: no request.
    service.clearLog();
    // Each call lacks one thing it needs: the order number, the materials, the payment, the
    // client, and the materials again. The result is empty and not an error.
    EXPECT_TRUE(runTask(ds.fetchPrecosTabelaPedido({7}, "  ")).isEmpty());
    EXPECT_TRUE(runTask(ds.fetchPrecosTabelaPedido({}, "88")).isEmpty());
    EXPECT_TRUE(runTask(ds.fetchPrecosTabelaClientePagamento(5, {7}, 0)).isEmpty());
    EXPECT_TRUE(runTask(ds.fetchPrecosTabelaClientePagamento(0, {7}, 3)).isEmpty());
    EXPECT_TRUE(runTask(ds.fetchPrecosTabelaClientePagamento(5, {}, 3)).isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());

    // Any other shape is no price; a refusal reaches the caller.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"precos", QJsonArray{}}}); });
    EXPECT_TRUE(runTask(ds.fetchPrecosTabelaPedido({7}, "88")).isEmpty());
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 500); });
    EXPECT_EQ(paymentEnding(ds.fetchPrecosTabelaPedido({7}, "88")), "http 500");
}

TEST_F(PaymentEndpointsTest, LinkedClientsOfAPayeeNeverFail) {
    Sales ds;
    // The 1 in the list is not an object and is skipped; the client's fields come through
    // unchanged.
    service.on("GET", "/api/caixa/pagamento-clientes-tabela",
               FakeReply::json(paymentObject(R"({"clientes": [{"clienteId": 5, "nome": "Bia",
                   "tabelaNome": "Varejo", "tabelaExiste": true}, 1]})")));
    EXPECT_EQ(runTask(ds.fetchClientesTabelaDoPagamento(3)),
              (QList<QJsonObject>{paymentObject(
                  R"({"clienteId": 5, "nome": "Bia", "tabelaNome": "Varejo", "tabelaExiste": true})")}));
    EXPECT_EQ(sent(), QStringList{"GET /api/caixa/pagamento-clientes-tabela?pagamento_id=3"});
    // A wrong shape, an empty reply, a 500 and a lost connection all end in an empty list. Callers
    // therefore cannot tell a failure from a payee without linked clients, whereas the price
    // lookup above lets a 500 through.
    for (const FakeReply &reply : {FakeReply::json(QJsonObject{{"clientes", "x"}}), FakeReply::empty(204),
                                   FakeReply::json(QJsonObject{}, 500), droppedPaymentReply()}) {
        service.on("GET", "/api/caixa/pagamento-clientes-tabela", reply);
        EXPECT_TRUE(runTask(ds.fetchClientesTabelaDoPagamento(3)).isEmpty());
    }
    service.clearLog();
    EXPECT_TRUE(runTask(ds.fetchClientesTabelaDoPagamento(0)).isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());
}
