/*
 * Runs SalesLocalDataSource against a fake HTTP service and checks both the requests it sends and
 * what it makes of the answers, for new purchases and sales, for updates, and for the submission
 * core they share. A test sets answers by method and path on the fixture's service, drives one
 * task to its end with runTask, and then reads the request log through sent or onlyBody. Paths
 * without an answer of their own get a plain {"ok": true}. The log grows until clearLog empties
 * it, which leaves the answers in place, so a test with several calls clears it before it counts
 * again.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace qv {

// Reaches the shared submission core, which only the partner settlement uses
// with a body that names an existing order.
struct OrderSubmissionTestAccess {
    static QCoro::Task<OrderSubmissionResult> submitOrder(SalesLocalDataSource &ds, QString kind, QString path,
                                                          QJsonObject body) {
        return ds.submitOrder(std::move(kind), std::move(path), std::move(body));
    }
};

}  // namespace qv

using namespace qv;
using namespace qv::test;

namespace {

// The purchase inputs of one finalize; each test changes what it looks at.
struct PurchaseArgs {
    PurchasePayee payee{
        .nomePix = " Joao da Silva ",
        .chavePix = " joao@pix.com ",
        .pixKeyType = "email",
        .contatoPix = " 11 98888-7777 ",
        .cpfCnpj = "123.456.789-09",
        .bancoNome = "Itau",
        .bancoCodigo = "341",
        .agencia = "0001",
        .conta = "12345-6",
        .tipoConta = "corrente",
    };
    std::optional<QString> idempotencyKey = QString("key-1");
    QList<PurchaseLine> lines;
    bool modoRestrito = false;
    QString supplier = "Joao da Silva";
    qint64 supplierId = 42;
    // The 120 milliseconds are there to show up in the body, as "2026-01-15T09:30:05.120".
    QDateTime timestamp = QDateTime(QDate(2026, 1, 15), QTime(9, 30, 5, 120));
    SalesLocalDataSource::SubmitPurchaseOptions options;
};

// The product is 3.333 * 1.5 = 4.9995, which the body must show as 5.0, so this line also checks
// rounding to cents. Passing nullopt or 0 makes the material one without an id.
PurchaseLine copper(std::optional<qint64> materialId = 11) {
    return PurchaseLine{.material = "Cobre", .quantity = 3.333, .unitPrice = 1.5, .saleUnitPrice = 2,
                        .materialId = materialId};
}

// The line total is 2 * 10 = 20.
SaleLine saleOf(const QString &material, std::optional<qint64> materialId = 5) {
    return SaleLine{.material = material, .quantity = 2, .unitPrice = 10, .materialId = materialId};
}

// This is a plain function, not a coroutine, so its copy of the arguments is gone while the
// returned task may still be waiting. The task can rely only on what submitPurchase took over for
// itself.
QCoro::Task<OrderSubmissionResult> submit(SalesLocalDataSource &ds, PurchaseArgs a) {
    return ds.submitPurchase(a.payee, a.idempotencyKey, a.lines, a.modoRestrito, a.supplier, a.supplierId, a.timestamp,
                             a.options);
}

// Leaves out the weigher code, the due date and the term in days, so the body of a simple sale
// shows which fields vanish when they are not given.
QCoro::Task<OrderSubmissionResult> submitSimpleSale(SalesLocalDataSource &ds, QList<SaleLine> lines,
                                                   std::optional<QString> key = QString("sale-key"),
                                                   qint64 clientId = 8) {
    return ds.submitSale(false, std::nullopt, "Metal Sul", clientId, std::nullopt, key, false, std::move(lines),
                         std::nullopt, QDateTime(QDate(2026, 1, 15), QTime(11, 0)));
}

// Gives a telephone but no contact, and takes the order number as text because updates also accept
// numbers with letters. A pagamentoId switches the payee from its data to its id.
QCoro::Task<OrderUpdateResult> updatePurchase(SalesLocalDataSource &ds, QList<PurchaseLine> lines,
                                              QString orderNumber, std::optional<qint64> pagamentoId = std::nullopt) {
    const PurchasePayee payee{
        .pagamentoId = pagamentoId,
        .nomePix = "Joao da Silva",
        .chavePix = "joao@pix.com",
        .pixKeyType = "email",
        .cpfCnpj = "123.456.789-09",
        .bancoNome = "Itau",
        .bancoCodigo = "341",
        .agencia = "0001",
        .conta = "12345-6",
        .tipoConta = "corrente",
        .telefone = "11 97777-0000",
    };
    return ds.updatePurchaseOrder(payee, std::move(lines), std::move(orderNumber), std::nullopt, "Joao da Silva", 42);
}

// The number picks the path of the follow-up: 501 leads to /api/orders/501/payment. The code
// AB12CD must come back both in the result and in that follow-up.
QJsonObject orderAnswer(qint64 number) {
    return QJsonObject{{"orderNumber", number},
                       {"total", 5.0},
                       {"itemCount", 1},
                       {"type", "purchase"},
                       {"timestamp", "2026-01-15T09:30:05"},
                       {"authCode", "AB12CD"}};
}

class OrderSubmissionTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // This answer has no order number, so a submission that gets it reads number 0 and sends
        // no follow-up. For an update or a follow-up it counts as success.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"ok", true}}); });
        saveTestSession("tok-1", "1005", "key-9");
    }
    // Returns copies in order of arrival, so indexes tell first from later attempts. The query is
    // not part of the compared path: a catalogue request with a limit is found under
    // /api/materials.
    QList<RecordedRequest> sent(const QString &method, const QString &path) const {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : service.requests()) {
            if (r.method == method && r.path == path) {
                out.append(r);
            }
        }
        return out;
    }
    QJsonObject onlyBody(const QString &method, const QString &path) const {
        const auto list = sent(method, path);
        // EXPECT rather than ASSERT, because ASSERT can return only from void functions. With no
        // match the caller gets an empty object and goes on, so further expectations may fail as a
        // consequence of this one.
        EXPECT_EQ(list.size(), 1) << method.toStdString() << " " << path.toStdString();
        return list.isEmpty() ? QJsonObject{} : list.first().json().toObject();
    }
};

}  // namespace

// Follows one purchase from its arguments to the order body, then from the answer to the payment
// follow-up and the result.
TEST_F(OrderSubmissionTest, PurchaseSendsItsBodyAliasesAuditFieldsAndThePayeeFollowUp) {
    AuthPreferences::saveUserId(17);
    // The padded login must arrive as "ana.souza" in the field usuario.
    AuthPreferences::saveUserLogin(QStringLiteral(" ana.souza "));
    service.on("POST", "/api/orders", FakeReply::json(orderAnswer(501)));

    PurchaseArgs args;
    // Only this line has weight data, so the two items show the weight fields present and absent.
    PurchaseLine tare = copper();
    tare.pesoBruto = 300;
    tare.descontoPeso = 12.5;
    tare.tipoDesconto = ItemPesoDescontoTipo::tara;
    args.lines = {tare, PurchaseLine{.material = "Ferro", .quantity = 10, .unitPrice = 0.8, .materialId = 12}};
    args.modoRestrito = true;
    args.options.authCode = "PRE-1";
    // Trimmed and put in upper case on the way out: " bal-7 " becomes "BAL-7".
    args.options.balanceiroCodigo = " bal-7 ";
    args.payee.telefone = " 11 3333-4444 ";
    SalesLocalDataSource ds;
    const OrderSubmissionResult result = runTask(submit(ds, args));

    const auto posts = sent("POST", "/api/orders");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().header("Idempotency-Key"), QByteArray("key-1"));
    EXPECT_TRUE(posts.first().header("Content-Type").startsWith("application/json"));
    const QJsonObject body = posts.first().json().toObject();
    EXPECT_EQ(body["type"], "purchase");
    EXPECT_EQ(body["supplier"], "Joao da Silva");
    EXPECT_EQ(body["client_id"], 42);
    // The first line rounds to 5.0 and the second is 10 * 0.8 = 8.0, together 13.0.
    EXPECT_DOUBLE_EQ(body["total"].toDouble(), 13.0);
    EXPECT_EQ(body["timestamp"], "2026-01-15T09:30:05.120");
    EXPECT_EQ(body["authCode"], "PRE-1");
    EXPECT_EQ(body["balanceiro_codigo"], "BAL-7");
    EXPECT_EQ(body["modo_restrito"], true);
    EXPECT_EQ(body["usuario_id"], 17);
    EXPECT_EQ(body["usuario"], "ana.souza");
    // The middle part is left open, since it differs between submissions. The tail is 0 for a new
    // order, where an update has its order number, as in "-123".
    EXPECT_TRUE(body["requestId"].toString().startsWith("purchase-"));
    EXPECT_TRUE(body["requestId"].toString().endsWith("-0"));
    // Values that were not given must be missing from the body, not sent as null or as an empty
    // text.
    for (const char *absent : {"pagamento_id", "responsavel_trouxe_pagamento_id", "offline_origin", "offline_uuid"}) {
        EXPECT_FALSE(body.contains(absent)) << absent;
    }
    const QJsonArray items = body["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    // Comparing the whole object also catches extra keys. The weights, the discount kind and the
    // sale price go out under two names each, and a change to one must be made to its twin.
    EXPECT_EQ(items[0].toObject(), (QJsonObject{{"material", "Cobre"},
                                                {"quantity", 3.333},
                                                {"unitPrice", 1.5},
                                                {"saleUnitPrice", 2},
                                                {"valor_venda", 2},
                                                {"total", 5.0},
                                                {"material_id", 11},
                                                {"peso_bruto", 300},
                                                {"pesoBruto", 300},
                                                {"desconto_peso", 12.5},
                                                {"descontoPeso", 12.5},
                                                {"tipo_desconto", "TARA"},
                                                {"tipoDesconto", "TARA"}}));
    EXPECT_FALSE(items[1].toObject().contains("peso_bruto"));

    // The payee by its data, with the supplier's name and the order's code.
    EXPECT_EQ(onlyBody("POST", "/api/orders/501/payment"), (QJsonObject{{"authCode", "AB12CD"},
                                                                        {"nome_pix", "Joao da Silva"},
                                                                        {"chave_pix", "joao@pix.com"},
                                                                        {"tipo_chave_pix", "email"},
                                                                        {"contato_pix", "11 98888-7777"},
                                                                        {"cpf_cnpj", "123.456.789-09"},
                                                                        {"banco_nome", "Itau"},
                                                                        {"banco_codigo", "341"},
                                                                        {"agencia", "0001"},
                                                                        {"conta", "12345-6"},
                                                                        {"tipo_conta", "corrente"},
                                                                        {"telefone", "11 3333-4444"},
                                                                        {"nome_fornecedor", "Joao da Silva"}}));
    EXPECT_EQ(result.orderNumber, 501);
    EXPECT_EQ(result.authenticationCode, QString("AB12CD"));
    // An empty error means that the follow-up went through. A failure would be reported here and
    // not thrown.
    EXPECT_EQ(result.paymentFollowUpError, std::nullopt);
}

TEST_F(OrderSubmissionTest, PayeeByIdAndWhoBroughtTheMaterial) {
    service.on("POST", "/api/orders", FakeReply::json(orderAnswer(600)));
    struct Case {
        std::optional<qint64> payee;
        std::optional<qint64> broughtBy;
        bool sendsPayeeId;
        bool sendsBroughtBy;
    };
    // An id of 0 counts as no id, for the payee and for the person who brought the material. That
    // person is sent only when different from the payee: 5 and 5 sends the payee alone, 5 and 7
    // sends both, and with no payee the 5 is sent by itself.
    const Case cases[] = {
        {5, 5, true, false},
        {5, 7, true, true},
        {std::nullopt, 5, false, true},
        {0, 5, false, true},
        {5, 0, true, false},
    };
    for (const Case &c : cases) {
        // Without this, onlyBody would find the requests of earlier cases too. The answer set
        // before the loop stays, so each round gets order 600 again.
        service.clearLog();
        PurchaseArgs args;
        args.lines = {copper()};
        args.payee.pagamentoId = c.payee;
        args.options.responsavelTrouxePagamentoId = c.broughtBy;
        SalesLocalDataSource ds;
        runTask(submit(ds, args));
        const QJsonObject body = onlyBody("POST", "/api/orders");
        SCOPED_TRACE(testing::Message() << c.payee.value_or(-1) << "/" << c.broughtBy.value_or(-1));
        EXPECT_EQ(body.contains("pagamento_id"), c.sendsPayeeId);
        EXPECT_EQ(body.contains("responsavel_trouxe_pagamento_id"), c.sendsBroughtBy);
        if (c.sendsBroughtBy) {
            // The optional may be dereferenced here because the cases that send this field have a
            // value in it.
            EXPECT_EQ(body["responsavel_trouxe_pagamento_id"], *c.broughtBy);
        }
        // A payee by id is stored by id only, whatever PIX and bank data came with it.
        const QJsonObject followUp = onlyBody("POST", "/api/orders/600/payment");
        if (c.sendsPayeeId) {
            EXPECT_EQ(followUp, (QJsonObject{{"authCode", "AB12CD"}, {"pagamento_id", 5}}));
        } else {
            EXPECT_EQ(followUp["chave_pix"], "joao@pix.com");
            EXPECT_FALSE(followUp.contains("pagamento_id"));
        }
    }
}

// A lost answer leaves it open whether the order was stored, so a second attempt must be
// recognisable as the same submission. The test compares header, request id and body text across
// attempts, for purchases and sales, with and without a key.
TEST_F(OrderSubmissionTest, ARetryOfOneFinalizeRepeatsItsKeysAndANewFinalizeGetsNewOnes) {
    // A clock that stands still: request ids must differ by submission anyway.
    FakeClock clock;
    ScopedClock installed(&clock);
    int posts = 0;
    // The handler counts by reference, so the number in the answer shows which attempt got it: the
    // first fails with 504, the second gets 702 and the third 703.
    service.on("POST", "/api/orders", [&](const RecordedRequest &) {
        ++posts;
        if (posts == 1) {
            // The gateway gave up waiting: the order may or may not be stored.
            return FakeReply::json(QJsonObject{{"error", "gateway timeout"}}, 504);
        }
        return FakeReply::json(orderAnswer(700 + posts));
    });
    service.on("POST", "/api/sales", FakeReply::json(QJsonObject{{"error", "gateway timeout"}}, 504));

    PurchaseArgs args;
    args.lines = {copper()};
    args.idempotencyKey = QString("finalize-A");
    SalesLocalDataSource ds;
    // The first attempt must fail as an exception; the order has no number yet, so there is
    // nothing to write again or read back.
    EXPECT_THROW(runTask(submit(ds, args)), ApiFailure);
    const OrderSubmissionResult retried = runTask(submit(ds, args));
    EXPECT_EQ(retried.orderNumber, 702);
    // Only the key changes. The purchase data stay the same, so a new request id must come from
    // the new key and not from different contents.
    args.idempotencyKey = QString("finalize-B");
    runTask(submit(ds, args));

    const auto log = sent("POST", "/api/orders");
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].header("Idempotency-Key"), QByteArray("finalize-A"));
    EXPECT_EQ(log[1].header("Idempotency-Key"), QByteArray("finalize-A"));
    EXPECT_EQ(log[2].header("Idempotency-Key"), QByteArray("finalize-B"));
    const QString firstId = log[0].json()["requestId"].toString();
    // The request id is tied to the key: the same finalize-A gives the same id, although nothing
    // in the arguments names an id.
    EXPECT_EQ(log[1].json()["requestId"].toString(), firstId);
    EXPECT_NE(log[2].json()["requestId"].toString(), firstId);
    // Compares the raw text, so a changed field order or number format between attempts would fail
    // as well.
    EXPECT_EQ(log[0].body, log[1].body) << "a retry sends the same request";

    // The same holds for sales; a key of a purchase is not mistaken for a sale's.
    EXPECT_THROW(runTask(submitSimpleSale(ds, {saleOf("Ferro")}, QString("finalize-A"))), ApiFailure);
    EXPECT_THROW(runTask(submitSimpleSale(ds, {saleOf("Ferro")}, QString("finalize-A"))), ApiFailure);
    const auto sales = sent("POST", "/api/sales");
    ASSERT_EQ(sales.size(), 2);
    const QString saleId = sales[0].json()["requestId"].toString();
    // The key finalize-A was already used by the purchase, yet the id starts with "sale-": the
    // kind of submission counts together with the key.
    EXPECT_TRUE(saleId.startsWith("sale-"));
    EXPECT_EQ(sales[1].json()["requestId"].toString(), saleId);
    EXPECT_EQ(sales[1].header("Idempotency-Key"), QByteArray("finalize-A"));

    // Without a key every call is its own submission.
    EXPECT_THROW(runTask(submitSimpleSale(ds, {saleOf("Ferro")}, std::nullopt)), ApiFailure);
    EXPECT_THROW(runTask(submitSimpleSale(ds, {saleOf("Ferro")}, std::nullopt)), ApiFailure);
    // The log still holds the two sales sent with a key, so the ones without a key are at
    // positions 2 and 3.
    const auto unkeyed = sent("POST", "/api/sales");
    ASSERT_EQ(unkeyed.size(), 4);
    EXPECT_NE(unkeyed[2].json()["requestId"], unkeyed[3].json()["requestId"]);
    // Two missing headers would compare equal, so this also shows that a call without a key does
    // not simply leave the header out both times.
    EXPECT_NE(unkeyed[2].header("Idempotency-Key"), unkeyed[3].header("Idempotency-Key"));
}

// An offline purchase takes its request id from its own uuid: "  ab12 " is trimmed and gives
// "offline-ab12". The id therefore depends on neither the clock nor the key, and sending the same
// purchase again repeats it.
TEST_F(OrderSubmissionTest, OfflinePurchaseCarriesItsOfflineIdentity) {
    service.on("POST", "/api/orders", FakeReply::json(orderAnswer(800)));
    PurchaseArgs args;
    args.lines = {copper()};
    args.options.offlineUuid = "  ab12 ";
    // A code of blanks is empty after trimming and must be left out, not sent as an empty text.
    args.options.balanceiroCodigo = "   ";
    SalesLocalDataSource ds;
    runTask(submit(ds, args));
    const QJsonObject body = onlyBody("POST", "/api/orders");
    EXPECT_EQ(body["requestId"], "offline-ab12");
    EXPECT_EQ(body["offline_origin"], true);
    EXPECT_EQ(body["offline_uuid"], "ab12");
    EXPECT_FALSE(body.contains("balanceiro_codigo"));
    // A false flag is left out here, so the service sees modo_restrito only when it is true.
    EXPECT_FALSE(body.contains("modo_restrito"));
    EXPECT_FALSE(body.contains("authCode"));
}

// Checks when an answer counts as a question to the user and not as a stored order. The exception
// carries the answer, so that the caller can show what has to be confirmed.
TEST_F(OrderSubmissionTest, ConfirmationRequestsRaiseProvisionalRequired) {
    struct Case {
        const char *name;
        QJsonObject answer;
        int status;
        bool raises;
    };
    // The first warning has no flag; the flag on the second is enough.
    const QJsonArray mixedWarnings{QJsonObject{{"material", "Cobre"}},
                                   QJsonObject{{"material", "Ferro"}, {"requiresConfirmation", true}}};
    // The status " Success " is read trimmed and without regard to case, and it outweighs the
    // flag, while "ok" does not. The flag must be a real boolean, so the text "true" is ignored
    // and order 9 counts as stored. A flag on a 409 must raise this exception too, in place of the
    // plain HTTP failure.
    const Case cases[] = {
        {"flag with status ok", {{"status", "ok"}, {"requires_confirmation", true}, {"orderNumber", 9}}, 200, true},
        {"flag with status success", {{"status", " Success "}, {"requires_confirmation", true}, {"orderNumber", 9}},
         200, false},
        {"flag as text is no flag", {{"requires_confirmation", "true"}, {"orderNumber", 9}}, 200, false},
        {"one warning asks", {{"status", "pending"}, {"warnings", mixedWarnings}}, 200, true},
        {"singular warning key", {{"warning", mixedWarnings}}, 200, true},
        {"on an error status", {{"error", "estoque"}, {"requiresConfirmation", true}}, 409, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        service.on("POST", "/api/sales", FakeReply::json(c.answer, c.status));
        SalesLocalDataSource ds;
        if (c.raises) {
            // Caught by hand and not with EXPECT_THROW, because the answer inside the exception is
            // compared too. If nothing is thrown, the next line records the failure; another
            // exception type leaves the block and fails the test.
            try {
                runTask(submitSimpleSale(ds, {saleOf("Ferro")}));
                ADD_FAILURE() << "no exception";
            } catch (const ProvisionalRequiredException &e) {
                EXPECT_EQ(e.response(), c.answer);
            }
        } else {
            EXPECT_EQ(runTask(submitSimpleSale(ds, {saleOf("Ferro")})).orderNumber, 9);
        }
        // No follow-up after a confirmation request (and a sale without a code has none).
        EXPECT_EQ(service.requests().size(), 1);
    }
    const ProvisionalRequiredException e(
        QJsonObject{{"status", "ok"}, {"warnings", QJsonArray{QJsonObject{{"missing", 2.5}}}}});
    // Texts and keys are printed without quotes, also in nested lists and maps. QJsonObject keeps
    // its keys sorted, so status comes before warnings whatever the order they were written in.
    EXPECT_EQ(e.toString(), "ProvisionalRequiredException: {status: ok, warnings: [{missing: 2.5}]}");
    EXPECT_STREQ(e.what(), "ProvisionalRequiredException: {status: ok, warnings: [{missing: 2.5}]}");
}

// Answers may carry numbers as text, other field names or gaps. The first part uses an answer with
// much of it missing or odd, the second one that uses alternative names.
TEST_F(OrderSubmissionTest, AnswersAreReadWithDefaultsAndInsertedItems) {
    FakeClock clock;
    ScopedClock installed(&clock);
    // Of four entries two survive: " 7 " is read as 7 and 9.8 is cut to 9, while the id 0 and the
    // plain text are dropped. An entry without a usable position gets its place among the
    // survivors, so 9 becomes number 2 and not 4.
    const QJsonArray inserted{QJsonObject{{"id", " 7 "}}, QJsonObject{{"id", 0}, {"ordem_item", 1}},
                              QString("not a map"), QJsonObject{{"id", 9.8}, {"ordem_item", 0}}};
    service.on("POST", "/api/orders",
               FakeReply::json(QJsonObject{{"total", "1.234,50"},
                                           {"itemCount", "2"},
                                           {"authCode", ""},
                                           {"authenticationCode", "HIDDEN"},
                                           {"insertedItems", inserted}}));
    PurchaseArgs args;
    args.lines = {copper()};
    SalesLocalDataSource ds;
    const OrderSubmissionResult result = runTask(submit(ds, args));
    EXPECT_EQ(result.orderNumber, 0);
    // Read in the Brazilian notation, with a point for thousands and a comma for decimals:
    // "1.234,50" is 1234.5.
    EXPECT_DOUBLE_EQ(result.total, 1234.5);
    EXPECT_EQ(result.itemCount, 2);
    // The answer names no type, so the kind of the submission fills the gap.
    EXPECT_EQ(result.transactionType, "purchase");
    // With no timestamp in the answer the current time is used; the installed clock stands still,
    // so the two can be compared exactly.
    EXPECT_EQ(result.timestamp, clock.now());
    EXPECT_EQ(result.authenticationCode, std::nullopt) << "an empty authCode hides the others";
    EXPECT_EQ(result.insertedItems, (QList<InsertedOrderItem>{{.id = 7, .ordemItem = 1},
                                                              {.id = 9, .ordemItem = 2}}));
    // No order number, no follow-up.
    EXPECT_EQ(service.requests().size(), 1);

    // Here the number is text, the code comes padded under codigoAutenticacao, and the items are
    // listed under inserted_items with ordemItem and materialId. The reader must accept these
    // names as well as those of the first answer.
    service.on("POST", "/api/sales",
               FakeReply::json(QJsonObject{{"orderNumber", "55"},
                                           {"type", "venda"},
                                           {"timestamp", "2026-01-14T08:00:00"},
                                           {"codigoAutenticacao", " XY9 "},
                                           {"inserted_items", QJsonArray{QJsonObject{{"id", 3},
                                                                                     {"ordemItem", 4},
                                                                                     {"materialId", "12"}}}}}));
    const OrderSubmissionResult sale = runTask(submitSimpleSale(ds, {saleOf("Ferro")}));
    EXPECT_EQ(sale.orderNumber, 55);
    EXPECT_EQ(sale.transactionType, "venda");
    EXPECT_EQ(sale.timestamp, QDateTime(QDate(2026, 1, 14), QTime(8, 0)));
    EXPECT_EQ(sale.authenticationCode, QString("XY9"));
    EXPECT_EQ(sale.insertedItems, (QList<InsertedOrderItem>{{.id = 3, .ordemItem = 4, .materialId = 12}}));
    // A sale's follow-up carries only the order's code.
    EXPECT_EQ(onlyBody("POST", "/api/orders/55/payment"), (QJsonObject{{"authCode", "XY9"}}));

    // The follow-up outcome is not part of the order's value.
    OrderSubmissionResult flagged = sale;
    flagged.paymentFollowUpError = QString("x");
    EXPECT_EQ(flagged, sale);
    // Unlike the follow-up error, the inserted items do take part in the comparison.
    flagged.insertedItems.clear();
    EXPECT_NE(flagged, sale);
}

// By the time the timestamp is read the order is already stored. An exception at that point would
// tell the caller that the order failed and invite a second one, so a bad timestamp falls back to
// the current time.
TEST_F(OrderSubmissionTest, AStoredOrderIsNotReportedFailedOverATimestampThatCannotBeRead) {
    FakeClock clock;
    ScopedClock installed(&clock);
    // The values fail in different ways: 9.0e18 still fits a 64-bit integer, the text of twenty
    // digits does not, -9000000000000000 fits again but is no usable date, and "ontem" is no
    // number at all. A check for integer overflow alone would miss some of them.
    const struct {
        const char *name;
        QJsonValue timestamp;
    } cases[] = {
        {"an epoch number beyond the date range", 9.0e18},
        {"an epoch text too long for an integer", "99999999999999999999"},
        {"an epoch text beyond the date range", "-9000000000000000"},
        {"text that is no date", "ontem"},
    };
    qint64 number = 600;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        // Raised before use, so the cases run as orders 601 to 604 and each has a follow-up path
        // of its own.
        ++number;
        QJsonObject answer = orderAnswer(number);
        answer["timestamp"] = c.timestamp;
        service.on("POST", "/api/orders", FakeReply::json(answer));
        PurchaseArgs args;
        args.lines = {copper()};
        SalesLocalDataSource ds;
        const OrderSubmissionResult result = runTask(submit(ds, args));
        EXPECT_EQ(result.orderNumber, number);
        EXPECT_EQ(result.timestamp, clock.now());
        // One request means that the bad timestamp did not set off another attempt.
        EXPECT_EQ(sent("POST", "/api/orders").size(), 1);
        // The payee is still stored for the saved order.
        const QString followUp = QStringLiteral("/api/orders/%1/payment").arg(number);
        EXPECT_EQ(onlyBody("POST", followUp).value("nome_pix"), "Joao da Silva");
    }

    // The same for an order read back after a lost answer.
    service.clearLog();
    const QJsonObject body{{"type", "partner"}, {"orderNumber", "78"}};
    // The post and the PUT both fail, which forces the third way, the GET. Its data_hora of
    // 1.0e300 is beyond any 64-bit integer, so converting it without a range check would be
    // undefined.
    service.on("POST", "/api/partner-transactions", FakeReply::json(QJsonObject{{"error", "timeout"}}, 502));
    service.on("PUT", "/api/orders/78", FakeReply::json(QJsonObject{}, 500));
    service.on("GET", "/api/orders/78", FakeReply::json(QJsonObject{{"orderNumber", "78"}, {"data_hora", 1.0e300}}));
    SalesLocalDataSource ds;
    const OrderSubmissionResult stored =
        runTask(OrderSubmissionTestAccess::submitOrder(ds, "partner", "/api/partner-transactions", body));
    EXPECT_EQ(stored.orderNumber, 78);
    EXPECT_EQ(stored.timestamp, clock.now());
}

// A 200 is not enough: the body must be a JSON object. Plain text and an array both end in
// StateError, not in an order with default values.
TEST_F(OrderSubmissionTest, AnswerThatIsNotAMapFails) {
    service.on("POST", "/api/sales", FakeReply::text("gravado", 200));
    SalesLocalDataSource ds;
    try {
        runTask(submitSimpleSale(ds, {saleOf("Ferro")}));
        FAIL();
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), "Resposta inesperada do servidor (texto).");
    }
    service.on("POST", "/api/sales", FakeReply::json(QJsonArray{1, 2}));
    EXPECT_THROW(runTask(submitSimpleSale(ds, {saleOf("Ferro")})), StateError);
}

// The order is saved before the payee is stored, so a failed follow-up must not look like a failed
// order. It comes back as a message in the result and goes to the error reporter as well.
TEST_F(OrderSubmissionTest, AFailedPayeeFollowUpIsReportedOnTheSavedOrder) {
    QList<QString> reported;
    // The reporter writes into a local list by reference, so no request may still be running when
    // the test ends.
    AppScope::root().get<ServiceClientHooks>().apiErrorReporter = [&](const ApiFailure &f) {
        reported.append(f.request.path);
    };
    service.on("POST", "/api/orders", FakeReply::json(orderAnswer(910)));
    service.on("POST", "/api/orders/910/payment", FakeReply::json(QJsonObject{{"error", "falha"}}, 500));
    PurchaseArgs args;
    args.lines = {copper()};
    SalesLocalDataSource ds;
    const OrderSubmissionResult result = runTask(submit(ds, args));
    EXPECT_EQ(result.orderNumber, 910);
    ASSERT_TRUE(result.paymentFollowUpError.has_value());
    // The message names the order and says first that it was saved, so that the user does not
    // enter it again.
    EXPECT_TRUE(result.paymentFollowUpError->startsWith("Pedido 910 salvo, mas os dados de pagamento nao foram"))
        << result.paymentFollowUpError->toStdString();
    // Exactly one entry: the order itself reported nothing, and the failed follow-up was reported
    // once.
    EXPECT_EQ(reported, QList<QString>{"/api/orders/910/payment"});
}

// Names are compared trimmed and without regard to case, so "  cobre " finds " COBRE ". The entry
// with the id "abc" is skipped as unusable, "31" is the first that can be used, and 32 comes too
// late.
TEST_F(OrderSubmissionTest, MissingMaterialIdsAreResolvedByNameFromTheCatalogue) {
    service.on("GET", "/api/materials",
               FakeReply::json(QJsonArray{QJsonObject{{"id", "abc"}, {"name", "Cobre"}},
                                          QJsonObject{{"id", "31"}, {"name", " COBRE "}},
                                          QJsonObject{{"id", 32}, {"name", "cobre"}},
                                          QJsonObject{{"id", 40}, {"name", "Ferro"}}}));
    service.on("POST", "/api/orders", FakeReply::json(orderAnswer(1)));
    PurchaseArgs args;
    PurchaseLine line = copper(std::nullopt);
    line.material = "  cobre ";
    line.serverItemId = 3;
    // The id 0 counts as missing and is looked up, giving 40. Aluminio is not in the catalogue at
    // all, but its own id 50 is kept without a check.
    args.lines = {line, PurchaseLine{.material = "Ferro", .quantity = 1, .unitPrice = 1, .materialId = 0},
                  PurchaseLine{.material = "Aluminio", .quantity = 1, .unitPrice = 1, .materialId = 50}};
    SalesLocalDataSource ds;
    runTask(submit(ds, args));
    const auto catalogue = sent("GET", "/api/materials");
    // Two lines lack an id, yet the catalogue is fetched once for the whole purchase.
    ASSERT_EQ(catalogue.size(), 1);
    EXPECT_EQ(catalogue.first().query.queryItemValue("limit"), "250");
    const QJsonArray items = onlyBody("POST", "/api/orders")["items"].toArray();
    EXPECT_EQ(items[0]["material_id"], 31) << "the first usable material of a name wins";
    // The lookup fills in the id and leaves the name as it was typed, blanks included.
    EXPECT_EQ(items[0]["material"], "  cobre ");
    EXPECT_EQ(items[1]["material_id"], 40);
    EXPECT_EQ(items[2]["material_id"], 50);

    // Lines that all have ids need no catalogue.
    service.clearLog();
    args.lines = {copper()};
    runTask(submit(ds, args));
    EXPECT_TRUE(sent("GET", "/api/materials").isEmpty());
}

// The first line is fine and the second is not; the purchase must fail as a whole, before the
// order is posted.
TEST_F(OrderSubmissionTest, UnresolvedMaterialFailsBeforeAnythingIsSent) {
    PurchaseArgs args;
    args.lines = {copper(), PurchaseLine{.material = "Latao", .quantity = 1, .unitPrice = 1}};
    SalesLocalDataSource ds;
    // No such name, then a catalogue that cannot be read.
    service.on("GET", "/api/materials", FakeReply::json(QJsonArray{QJsonObject{{"id", 1}, {"name", "Cobre"}}}));
    // The first round reads a catalogue that has Cobre but no Latao. Its last step swaps in a 500,
    // so the second round cannot read the catalogue and must still end in the same message, not in
    // an HTTP error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            runTask(submit(ds, args));
            FAIL();
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), "Item de compra invalido: material_id ausente para Latao.");
        }
        service.on("GET", "/api/materials", FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    }
    EXPECT_TRUE(sent("POST", "/api/orders").isEmpty());
}

// Checks the wording and the order of the checks. Helpers turn the exception into its text, and
// return "<no error>" if nothing was thrown, which then shows up in the failed comparison.
TEST_F(OrderSubmissionTest, ValidationFailuresSendNothing) {
    SalesLocalDataSource ds;
    auto purchaseError = [&](PurchaseArgs args) -> QString {
        try {
            runTask(submit(ds, std::move(args)));
        } catch (const StateError &e) {
            return e.message();
        }
        return "<no error>";
    };
    auto saleError = [&](QList<SaleLine> lines, qint64 clientId) -> QString {
        try {
            runTask(submitSimpleSale(ds, std::move(lines), QString("k"), clientId));
        } catch (const StateError &e) {
            return e.message();
        }
        return "<no error>";
    };
    // Two things are wrong here, the supplier and the missing material id. The supplier must be
    // reported, and before any lookup, because the last line of the test expects an empty log.
    PurchaseArgs noSupplier;
    noSupplier.supplierId = 0;
    noSupplier.lines = {copper(std::nullopt)};
    EXPECT_EQ(purchaseError(noSupplier), "Fornecedor invalido: client_id ausente.");

    PurchaseArgs zeroQuantity;
    PurchaseLine empty = copper();
    empty.quantity = 0;
    PurchaseLine negative = copper();
    negative.material = "Ferro";
    negative.unitPrice = -1;
    // Lines are checked in order, and the first bad one is reported: the quantity 0 of the second
    // line hides the negative price of the third.
    zeroQuantity.lines = {copper(), empty, negative};
    EXPECT_EQ(purchaseError(zeroQuantity), "Quantidade invalida na compra para Cobre.");
    PurchaseArgs negativePrice;
    // The same negative line, now without the bad quantity before it, is reported for its price.
    negativePrice.lines = {copper(), negative};
    EXPECT_EQ(purchaseError(negativePrice), "Valor unitario invalido na compra para Ferro.");

    EXPECT_EQ(saleError({saleOf("Ferro")}, 0), "Cliente invalido: client_id ausente.");
    // A purchase would look the missing id up by name; a sale fails at once.
    EXPECT_EQ(saleError({saleOf("Ferro"), saleOf("Cobre", std::nullopt)}, 8),
              "Item de venda invalido: material_id ausente para Cobre.");
    SaleLine noQuantity = saleOf("Ferro");
    noQuantity.quantity = -2;
    EXPECT_EQ(saleError({noQuantity}, 8), "Quantidade invalida na venda para Ferro.");
    SaleLine badPrice = saleOf("Bateria");
    // The limit is zero, so even one cent below it is refused.
    badPrice.unitPrice = -0.01;
    EXPECT_EQ(saleError({badPrice}, 8), "Valor unitario invalido na venda para Bateria.");

    EXPECT_TRUE(service.requests().isEmpty()) << "sales never look materials up";
}

// Covers three sales: one without optional values, one with them filled in, and one with a term of
// 0 days.
TEST_F(OrderSubmissionTest, SaleBodyOptionalFields) {
    service.on("POST", "/api/sales", FakeReply::json(QJsonObject{{"orderNumber", 30}}));
    SalesLocalDataSource ds;
    runTask(submitSimpleSale(ds, {saleOf("Ferro")}));
    QJsonObject body = onlyBody("POST", "/api/sales");
    EXPECT_EQ(body["type"], "sale");
    EXPECT_EQ(body["client"], "Metal Sul");
    EXPECT_EQ(body["client_id"], 8);
    EXPECT_EQ(body["total"], 20.0);
    // A local time has no zone suffix, while the UTC time of the second sale ends in "Z". The
    // milliseconds are written even when they are zero.
    EXPECT_EQ(body["timestamp"], "2026-01-15T11:00:00.000");
    // This flag is sent under both names even when it is false, unlike allow_negative_stock, which
    // is then left out.
    EXPECT_EQ(body["is_permuta"], false);
    EXPECT_EQ(body["isPermuta"], false);
    for (const char *absent : {"allow_negative_stock", "data_vencimento", "due_date", "prazo_dias",
                               "balanceiro_codigo"}) {
        EXPECT_FALSE(body.contains(absent)) << absent;
    }
    // The full comparison also shows that a sale line has no sale price fields, which belong to
    // purchase lines.
    EXPECT_EQ(body["items"][0].toObject(), (QJsonObject{{"material", "Ferro"},
                                                       {"quantity", 2},
                                                       {"unitPrice", 10},
                                                       {"total", 20.0},
                                                       {"material_id", 5}}));
    // The answer had no code: a sale has nothing to follow up.
    EXPECT_EQ(service.requests().size(), 1);

    service.clearLog();
    // The due date goes out twice, as the plain date 2026-02-14 and as midnight of that day, and
    // the code " b12 " is sent as "B12".
    runTask(ds.submitSale(true, QString(" b12 "), "Metal Sul", 8, QDate(2026, 2, 14), QString("k2"), true,
                          {saleOf("Ferro")}, 30, QDateTime(QDate(2026, 1, 15), QTime(11, 0), Qt::UTC)));
    body = onlyBody("POST", "/api/sales");
    EXPECT_EQ(body["allow_negative_stock"], true);
    EXPECT_EQ(body["balanceiro_codigo"], "B12");
    EXPECT_EQ(body["data_vencimento"], "2026-02-14");
    EXPECT_EQ(body["due_date"], "2026-02-14T00:00:00.000");
    EXPECT_EQ(body["prazo_dias"], 30);
    EXPECT_EQ(body["is_permuta"], true);
    EXPECT_EQ(body["isPermuta"], true);
    EXPECT_EQ(body["timestamp"], "2026-01-15T11:00:00.000Z");

    service.clearLog();
    runTask(ds.submitSale(false, std::nullopt, "Metal Sul", 8, std::nullopt, QString("k3"), false, {saleOf("Ferro")},
                          0, QDateTime(QDate(2026, 1, 15), QTime(11, 0))));
    // A term of 0 is treated like no term and is not sent.
    EXPECT_FALSE(onlyBody("POST", "/api/sales").contains("prazo_dias"));
}

// When the body names an order that already exists, a failed post does not have to end the
// submission: the order is written again by PUT, and if that fails it is read by GET. The three
// parts of the test stop at the first, the second and neither of these ways.
TEST_F(OrderSubmissionTest, ALostAnswerForAnExistingOrderIsWrittenAgainOrReadBack) {
    const QJsonObject body{{"type", "partner"}, {"orderNumber", "77"}, {"total", 10}};
    SalesLocalDataSource ds;

    // Written again with the same text.
    service.on("POST", "/api/partner-transactions", FakeReply::json(QJsonObject{{"error", "timeout"}}, 502));
    service.on("PUT", "/api/orders/77",
               FakeReply::json(QJsonObject{{"orderNumber", 77}, {"total", 10}, {"authCode", "P77"}}));
    OrderSubmissionResult r =
        runTask(OrderSubmissionTestAccess::submitOrder(ds, "partner", "/api/partner-transactions", body));
    EXPECT_EQ(r.orderNumber, 77);
    EXPECT_EQ(r.transactionType, "partner");
    // The rewrite must repeat the text of the post exactly, so the service receives the same
    // content whichever request it handled.
    EXPECT_EQ(sent("PUT", "/api/orders/77").first().body, sent("POST", "/api/partner-transactions").first().body);
    // A successful rewrite is treated like a normal answer, so its code P77 goes into a follow-up.
    EXPECT_EQ(onlyBody("POST", "/api/orders/77/payment"), (QJsonObject{{"authCode", "P77"}}));

    // The rewrite fails: the stored order is read back, with no follow-up.
    service.clearLog();
    // A confirmation request in answer to the rewrite counts as a failed rewrite. It is not raised
    // to the caller; the submission goes on to read the order.
    service.on("PUT", "/api/orders/77", FakeReply::json(QJsonObject{{"requires_confirmation", true}}));
    // A stored order uses its own field names, such as numero_pedido and tipo. The item count
    // comes from the list: of three entries the bare 3 is no item, which leaves 2.
    service.on("GET", "/api/orders/77",
               FakeReply::json(QJsonObject{{"numero_pedido", " 77 "},
                                           {"total", "10,5"},
                                           {"items", QJsonArray{QJsonObject{}, 3, QJsonObject{}}},
                                           {"tipo", "partner"},
                                           {"codigo_autenticacao", "Q1"}}));
    r = runTask(OrderSubmissionTestAccess::submitOrder(ds, "partner", "/api/partner-transactions", body));
    EXPECT_EQ(r.orderNumber, 77);
    EXPECT_DOUBLE_EQ(r.total, 10.5);
    EXPECT_EQ(r.itemCount, 2);
    EXPECT_EQ(r.authenticationCode, QString("Q1"));
    EXPECT_TRUE(r.insertedItems.isEmpty());
    EXPECT_TRUE(sent("POST", "/api/orders/77/payment").isEmpty());

    // Neither works: the first failure comes back.
    service.on("GET", "/api/orders/77", FakeReply::json(QJsonObject{}, 404));
    try {
        runTask(OrderSubmissionTestAccess::submitOrder(ds, "partner", "/api/partner-transactions", body));
        FAIL();
    } catch (const ApiFailure &f) {
        EXPECT_EQ(f.request.path, "/api/partner-transactions");
        EXPECT_EQ(f.statusCode(), 502);
    }

    // An order number from outside stays one path segment.
    service.clearLog();
    // The order is named by numero here, which is accepted like orderNumber. The post still fails
    // with 502, so the text ends up in the path of the PUT, where its slashes must be encoded.
    runTask(OrderSubmissionTestAccess::submitOrder(ds, "partner", "/api/partner-transactions",
                                                   QJsonObject{{"numero", "7/../../x"}}));
    // Stops the test if the count is wrong, since the next lines read the second entry.
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests().at(1).method, "PUT");
    EXPECT_EQ(service.requests().at(1).rawPath, "/api/orders/7%2F..%2F..%2Fx");
}

// An update replaces the whole list of items and then stores the payee in a second request, as a
// new purchase does. The result says separately whether the order was stored and whether the payee
// was.
TEST_F(OrderSubmissionTest, PurchaseUpdateRewritesTheOrderAndStoresThePayee) {
    service.on("PUT", "/api/orders/123", FakeReply::json(QJsonObject{{"ok", true}}));
    PurchaseLine edited = copper();
    // The id from the service tells an existing item from a new one: the edited line is sent with
    // id and item_id 901, the added line without either.
    edited.serverItemId = 901;
    PurchaseLine added = PurchaseLine{.material = "Ferro", .quantity = 2, .unitPrice = 1, .materialId = 12};
    SalesLocalDataSource ds;
    const OrderUpdateResult result = runTask(updatePurchase(ds, {edited, added}, "123"));
    EXPECT_TRUE(result.stored);
    EXPECT_EQ(result.paymentFollowUpError, std::nullopt);
    EXPECT_TRUE(sent("GET", "/api/materials").isEmpty());

    const QJsonObject body = onlyBody("PUT", "/api/orders/123");
    const QString requestId = body["requestId"].toString();
    EXPECT_TRUE(requestId.startsWith("purchase-update-")) << requestId.toStdString();
    EXPECT_TRUE(requestId.endsWith("-123"));
    EXPECT_EQ(body["supplier"], "Joao da Silva");
    EXPECT_EQ(body["client_id"], 42);
    // The copper line rounds to 5.0 and 2 * 1 adds 2.0.
    EXPECT_DOUBLE_EQ(body["total"].toDouble(), 7.0);
    // An update does not restate the type, the time or the user of the order; their keys must be
    // missing.
    for (const char *absent : {"type", "timestamp", "authCode", "usuario", "usuario_id", "pagamento_id",
                               "allow_negative_stock"}) {
        EXPECT_FALSE(body.contains(absent)) << absent;
    }
    const QJsonArray items = body["items"].toArray();
    EXPECT_EQ(items[0]["id"], 901);
    EXPECT_EQ(items[0]["item_id"], 901);
    EXPECT_EQ(items[0]["valor_venda"], 2);
    EXPECT_FALSE(items[1].toObject().contains("id"));
    EXPECT_FALSE(sent("PUT", "/api/orders/123").first().hasHeader("Idempotency-Key"));

    const QJsonObject followUp = onlyBody("POST", "/api/orders/123/payment");
    EXPECT_EQ(followUp["chave_pix"], "joao@pix.com");
    EXPECT_EQ(followUp["telefone"], "11 97777-0000");
    EXPECT_EQ(followUp["nome_fornecedor"], "Joao da Silva");
    // The follow-up has no code, as the update had none to pass on: the PUT was answered with
    // {"ok": true}.
    EXPECT_FALSE(followUp.contains("authCode"));

    // With a payee by id, the update and the follow-up name it.
    service.clearLog();
    runTask(updatePurchase(ds, {edited}, "123", 5));
    EXPECT_EQ(onlyBody("PUT", "/api/orders/123")["pagamento_id"], 5);
    // With a payee id the body is the id alone; even the supplier's name, sent above, is left out.
    EXPECT_EQ(onlyBody("POST", "/api/orders/123/payment"), (QJsonObject{{"pagamento_id", 5}}));

    // A failed follow-up leaves the update stored, and says so.
    service.on("POST", "/api/orders/123/payment", FakeReply::json(QJsonObject{}, 500));
    // The PUT still succeeds, so stored stays true while the error is filled in. A caller has to
    // look at both fields.
    const OrderUpdateResult flagged = runTask(updatePurchase(ds, {edited}, "123", 5));
    EXPECT_TRUE(flagged.stored);
    EXPECT_TRUE(flagged.paymentFollowUpError.has_value());
}

// Updates have texts of their own, and a bad quantity and a bad price share one message where a
// new order tells them apart.
TEST_F(OrderSubmissionTest, UpdateValidationTexts) {
    SalesLocalDataSource ds;
    auto purchaseError = [&](QList<PurchaseLine> lines) -> QString {
        try {
            runTask(updatePurchase(ds, std::move(lines), "5"));
        } catch (const StateError &e) {
            return e.message();
        }
        return "<no error>";
    };
    auto saleError = [&](QList<SaleLine> lines, qint64 clientId = 8) -> QString {
        try {
            runTask(ds.updateSaleOrder("Metal Sul", clientId, std::move(lines), "5"));
        } catch (const StateError &e) {
            return e.message();
        }
        return "<no error>";
    };
    // The catalogue can be read but is empty, so the purchase line without an id is looked up and
    // not found.
    service.on("GET", "/api/materials", FakeReply::json(QJsonArray{}));
    PurchaseLine zero = copper();
    zero.quantity = 0;
    PurchaseLine negative = copper();
    negative.unitPrice = -1;
    EXPECT_EQ(purchaseError({copper(std::nullopt)}),
              "Item de compra invalido para atualizacao: material_id ausente para Cobre.");
    EXPECT_EQ(purchaseError({zero}), "Item de compra invalido para atualizacao: Cobre.");
    EXPECT_EQ(purchaseError({negative}), "Item de compra invalido para atualizacao: Cobre.");
    SaleLine badSale = saleOf("Ferro");
    badSale.unitPrice = -3;
    // As with purchases, the id 0 counts as missing. No name lookup can rescue a sale line.
    EXPECT_EQ(saleError({saleOf("Ferro", 0)}),
              "Item de venda invalido para atualizacao: material_id ausente para Ferro.");
    EXPECT_EQ(saleError({badSale}), "Item de venda invalido para atualizacao: Ferro.");
    EXPECT_EQ(saleError({saleOf("Ferro")}, 0), "Cliente invalido: client_id ausente.");
    EXPECT_TRUE(sent("PUT", "/api/orders/5").isEmpty());
}

// Sorts the answers to an update into four outcomes: stored, refused without an exception, a
// question to the user, and a text meant for the user. A refusal of the ordinary kind is a return
// value, so callers must check stored.
TEST_F(OrderSubmissionTest, UpdateAnswersAndRefusals) {
    struct Case {
        const char *name;
        FakeReply reply;
        enum { stored, notStored, provisional, permutaText } outcome;
        const char *text = nullptr;
    };
    // A shortage of stock is recognised by its sentence or by its code. In the case with two flags
    // requires_confirmation is read first, and its false settles the matter. On a success answer
    // the flag raises even with the status "success". For permuta_ja_abatida, in either case, the
    // service's message is trimmed and used, and a blank one gives way to the built-in text.
    const Case cases[] = {
        {"stored", FakeReply::json(QJsonObject{{"ok", true}}), Case::stored},
        {"insufficient stock",
         FakeReply::json(QJsonObject{{"error", " Estoque insuficiente para Cobre "}}, 409), Case::provisional},
        {"insufficient stock code", FakeReply::json(QJsonObject{{"error", "INSUFFICIENT_STOCK"}}, 422),
         Case::provisional},
        {"confirmation on error", FakeReply::json(QJsonObject{{"requires_confirmation", true}}, 400),
         Case::provisional},
        {"confirmation on success",
         FakeReply::json(QJsonObject{{"status", "success"}, {"requiresConfirmation", true}}), Case::provisional},
        {"first flag present wins",
         FakeReply::json(QJsonObject{{"requires_confirmation", false}, {"requiresConfirmation", true}}),
         Case::stored},
        {"offset exchange, no message",
         FakeReply::json(QJsonObject{{"error", "permuta_ja_abatida"}, {"message", "  "}}, 409), Case::permutaText,
         "Esta permuta ja tem abatimento no extrato. Estorne o abatimento antes de alterar a venda."},
        {"offset exchange, service message",
         FakeReply::json(QJsonObject{{"error", "PERMUTA_JA_ABATIDA"}, {"message", " Estorne antes. "}}, 409),
         Case::permutaText, "Estorne antes."},
        {"error body that is not a map", FakeReply::text("Bad Request", 400), Case::notStored},
        {"other error", FakeReply::json(QJsonObject{{"error", "pedido bloqueado"}}, 400), Case::notStored},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearLog();
        service.on("PUT", "/api/orders/88", c.reply);
        SalesLocalDataSource ds;
        try {
            const OrderUpdateResult r = runTask(ds.updateSaleOrder("Metal Sul", 8, {saleOf("Ferro")}, "88"));
            EXPECT_EQ(r.stored, c.outcome == Case::stored);
            // Needed beside the line above: for a case that should throw, a returned stored of
            // false would match there by accident. This line fails whenever a result comes back
            // where an exception was due.
            EXPECT_EQ(c.outcome == Case::stored || c.outcome == Case::notStored, true);
        } catch (const ProvisionalRequiredException &e) {
            EXPECT_EQ(c.outcome, Case::provisional);
            EXPECT_FALSE(e.response().isEmpty());
        } catch (const UserFacingException &e) {
            EXPECT_EQ(c.outcome, Case::permutaText);
            EXPECT_EQ(e.message(), c.text);
        }
        // A sale has no payee to store.
        EXPECT_EQ(service.requests().size(), 1);
    }
}

// Checks the flags of a sale update, its item fields, and which order numbers lead to a follow-up.
TEST_F(OrderSubmissionTest, SaleUpdateFlagsAndOrderNumbers) {
    SalesLocalDataSource ds;
    SaleLine stored = saleOf("Ferro");
    stored.serverItemId = 44;
    stored.pesoBruto = 100;
    stored.descontoPeso = 3;
    stored.tipoDesconto = ItemPesoDescontoTipo::impureza;
    // Called without options: allow_negative_stock is left out, while the exchange flag is still
    // sent as false.
    runTask(ds.updateSaleOrder("Metal Sul", 8, {stored}, "88"));
    QJsonObject body = onlyBody("PUT", "/api/orders/88");
    EXPECT_FALSE(body.contains("allow_negative_stock"));
    EXPECT_EQ(body["is_permuta"], false);
    EXPECT_EQ(body["isPermuta"], false);
    EXPECT_TRUE(body["requestId"].toString().startsWith("sale-update-"));
    EXPECT_TRUE(body["requestId"].toString().endsWith("-88"));
    // An item known to the service carries its id twice, and its weights and discount kind go out
    // under both names, as in a purchase.
    EXPECT_EQ(body["items"][0].toObject(), (QJsonObject{{"material", "Ferro"},
                                                       {"quantity", 2},
                                                       {"unitPrice", 10},
                                                       {"total", 20.0},
                                                       {"material_id", 5},
                                                       {"id", 44},
                                                       {"item_id", 44},
                                                       {"peso_bruto", 100},
                                                       {"pesoBruto", 100},
                                                       {"desconto_peso", 3},
                                                       {"descontoPeso", 3},
                                                       {"tipo_desconto", "IMPUREZA"},
                                                       {"tipoDesconto", "IMPUREZA"}}));

    service.clearLog();
    // With the options set, both flags appear as true; the rest of the call is unchanged.
    runTask(ds.updateSaleOrder("Metal Sul", 8, {stored}, "88", {.allowNegativeStock = true, .isPermuta = true}));
    body = onlyBody("PUT", "/api/orders/88");
    EXPECT_EQ(body["allow_negative_stock"], true);
    EXPECT_EQ(body["isPermuta"], true);

    // A number with letters still gets its PUT, but no follow-up; outside text
    // stays inside one path segment.
    service.clearLog();
    // The payee would normally be stored after a purchase update, but A12 is no number, so the PUT
    // remains the single request and the update still counts as stored.
    EXPECT_TRUE(runTask(updatePurchase(ds, {copper()}, "A12")).stored);
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().first().path, "/api/orders/A12");
    service.clearLog();
    runTask(updatePurchase(ds, {copper()}, "9/../../materials"));
    // The text begins with the digit 9, yet there is no follow-up: the whole text has to be a
    // number, not just its start.
    ASSERT_EQ(service.requests().size(), 1);
    // The raw path is compared because it keeps the percent-encoding: "/" must appear as %2F, or
    // the dots could lead to another route.
    EXPECT_EQ(service.requests().first().rawPath, "/api/orders/9%2F..%2F..%2Fmaterials");
}
