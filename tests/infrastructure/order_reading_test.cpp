/*
 * Runs the single-order reads and the payment-data write of SalesLocalDataSource against a fake
 * HTTP service, checking both the results and the requests sent. An order number is tried in
 * several written forms, such as QV-000123, 000123 and 123, and the order found is joined with its
 * item rows and its payment. The payment side reads many spellings of the same field, and writes
 * to a single canonical number instead of trying forms. Tests that run a table of cases start a
 * service per case and point the base address at it, so a later step that needs the fixture's
 * service has to set the address back first.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace qv::test;

namespace {

// Invalid text becomes an empty map without an error, which a test would see as a service
// answering with no known field.
QJsonObject objOrderReading(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }
QJsonArray arrOrderReading(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).array(); }

// Saves a session before each test and adds a view of the request log that shows which number
// forms were tried, and in what order.
class OrderReadingTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"), QStringLiteral("key-9"));
    }
    // The raw path keeps its percent-encoding, so a slash inside an order number shows as %2F and
    // can be told from a separator.
    QStringList paths() const {
        QStringList out;
        for (const RecordedRequest &r : service.requests()) {
            out.append(r.method + QLatin1Char(' ') + r.rawPath);
        }
        return out;
    }
};

}  // namespace

TEST_F(OrderReadingTest, FetchOrderTriesTheNumberFormsInOrderAndMergesDetailsAndPayment) {
    // Only the bare 123 has a route. The forms before it find nothing, which makes the data source
    // go through all three.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/123"), FakeReply::json(objOrderReading(R"({
        "numero_pedido": 123, "nome_cliente": "Ferro Sul", "cliente_id": 55, "total": "1.234,50",
        "data_hora": "2024-02-03 10:20:30", "tipo": "compra", "status": "pendente",
        "alreadyPaid": false, "financeiro_imutavel": true, "is_permuta": "True",
        "pixKey": "ana@pix", "authCode": "QX1", "items": [{"id": 1}, "x"]
    })")));
    // The 7 is no row and is dropped, which leaves the two items counted at the end.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/123/details"),
               FakeReply::json(arrOrderReading(R"([{"id": 10, "material": "Cobre"}, 7, {"id": 11}])")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/123/payment"), FakeReply::json(objOrderReading(R"({
        "alreadyPaid": true, "valorPago": 0.005, "valor_desconto": "12,50",
        "saldoDevedorRestante": -0.005, "pagamentoId": "15", "telefone": "4799",
        "abatimentoDetalhe": [{"valor": 3}], "forma_pagamento_2": " pix "
    })")));

    SalesLocalDataSource ds;
    const std::optional<OrderDetail> order = runTask(ds.fetchOrder(QStringLiteral("  QV-000123 ")));

    // The rows and the payment are asked together, in either order.
    QStringList asked = paths();
    // The count must stop the test if it is wrong, because the sort below starts three places into
    // the list.
    ASSERT_EQ(asked.size(), 5);
    // The first three requests have a fixed order and are left alone; sorting the last two makes
    // their order of arrival irrelevant.
    std::sort(asked.begin() + 3, asked.end());
    EXPECT_EQ(asked, (QStringList{"GET /api/orders/QV-000123", "GET /api/orders/000123", "GET /api/orders/123",
                                  "GET /api/orders/123/details", "GET /api/orders/123/payment"}));
    ASSERT_TRUE(order);
    const QVariantMap &h = order->header;
    // The service sent the number 123, and the header holds it as text.
    EXPECT_EQ(h.value("orderNumber"), QStringLiteral("123"));
    EXPECT_EQ(h.value("clientName"), QStringLiteral("Ferro Sul"));
    EXPECT_EQ(h.value("clienteId").toLongLong(), 55);
    EXPECT_DOUBLE_EQ(h.value("total").toDouble(), 1234.5);
    EXPECT_EQ(h.value("timestamp").toDateTime(), QDateTime(QDate(2024, 2, 3), QTime(10, 20, 30), Qt::LocalTime));
    EXPECT_EQ(h.value("type"), QStringLiteral("compra"));
    EXPECT_EQ(h.value("authenticationCode"), QStringLiteral("QX1"));
    EXPECT_EQ(h.value("chave_pix"), QStringLiteral("ana@pix"));
    EXPECT_EQ(h.value("financeiroImutavel"), true);
    // The flag came as the text "True" under the snake_case name and still counts as true.
    EXPECT_EQ(h.value("is_permuta"), true);
    // Looking up a missing key would also convert to an empty text, so the key's presence is
    // checked by itself.
    EXPECT_TRUE(h.contains("supplier"));
    EXPECT_EQ(h.value("supplier"), QString());
    // Payment data: a paid order whose payment names no status shows "pago",
    // even though the order itself said "pendente"; amounts below a cent are
    // not written.
    EXPECT_EQ(h.value("alreadyPaid"), true);
    EXPECT_EQ(h.value("status"), QStringLiteral("pago"));
    EXPECT_EQ(h.value("paymentStatus"), QStringLiteral("pago"));
    EXPECT_FALSE(h.contains("valorPago"));
    // One input, valor_desconto "12,50", is written under two names, both as the number 12.5.
    EXPECT_DOUBLE_EQ(h.value("valorDesconto").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(h.value("descontoComercial").toDouble(), 12.5);
    // A debt of -0.005 is within a cent of zero and is written as 0. A missing entry would convert
    // to 0 as well, so the next line checks that the key exists.
    EXPECT_EQ(h.value("saldoDevedorRestante").toDouble(), 0.0);
    EXPECT_TRUE(h.contains("saldo_devedor_restante"));
    // The id came as the text "15" and is stored as a number under both spellings.
    EXPECT_EQ(h.value("pagamento_id").toLongLong(), 15);
    EXPECT_EQ(h.value("pagamentoId").toLongLong(), 15);
    // The payment names no contact of its own here, and its telefone value fills contato_pix.
    EXPECT_EQ(h.value("contato_pix"), QStringLiteral("4799"));
    EXPECT_EQ(h.value("abatimento_detalhe").toList().size(), 1);
    EXPECT_EQ(h.value("forma_pagamento_2"), QStringLiteral("pix"));
    // The details endpoint's rows win over the order's own list.
    ASSERT_EQ(order->items.size(), 2);
    EXPECT_EQ(order->items.at(0).value("material"), QStringLiteral("Cobre"));
}

TEST_F(OrderReadingTest, PaymentDataIsWrittenOnlyUnderItsConditions) {
    // Each case sends one small payment and looks at one header key. A debt of -0.5 is not
    // written, nor are an id of 0 and an empty list. A status the payment names itself, "parcial",
    // stands even with alreadyPaid true, where a payment without a status would give "pago".
    struct Case {
        const char *payment;
        const char *key;
        QVariant expected;  // invalid: not written (or left as the order had it)
    } cases[] = {
        {R"({"saldoDevedorRestante": -0.5})", "saldoDevedorRestante", QVariant()},
        {R"({"remainingDebtBalance": 40})", "saldo_devedor_restante", 40.0},
        {R"({"valor_recebido": 80})", "valorRecebido", 80.0},
        {R"({"statusPagamento": "parcial"})", "status", QStringLiteral("parcial")},
        {R"({"statusPagamento": "parcial", "alreadyPaid": true})", "paymentStatus", QStringLiteral("parcial")},
        {R"({"pagamento_id": 0})", "pagamento_id", QVariant()},
        {R"({"abatimento_detalhe": []})", "abatimentoDetalhe", QVariant()},
        {R"({"pixKeyType": "cpf"})", "pixKeyType", QStringLiteral("cpf")},
        {R"({"bankAccountType": "poupanca"})", "tipo_conta", QStringLiteral("poupanca")},
    };
    for (const Case &c : cases) {
        // A service per case keeps routes and log apart, so no payment carries over into the next
        // case.
        FakeService local;
        ASSERT_NE(local.start(), 0);
        setApiBaseUrlOverride(local.baseUrl());
        // The order holds nothing but its number, so a value found under the checked key must come
        // from the payment.
        local.on(QStringLiteral("GET"), QStringLiteral("/api/orders/9"), FakeReply::json(objOrderReading(R"({"numero_pedido": 9})")));
        local.on(QStringLiteral("GET"), QStringLiteral("/api/orders/9/details"), FakeReply::json(QJsonArray{}));
        local.on(QStringLiteral("GET"), QStringLiteral("/api/orders/9/payment"), FakeReply::json(objOrderReading(c.payment)));
        SalesLocalDataSource ds;
        const auto order = runTask(ds.fetchOrder(QStringLiteral("9")));
        ASSERT_TRUE(order) << c.payment;
        // Looking up a missing key gives an invalid QVariant, which equals the default one used in
        // the table for "not written".
        EXPECT_EQ(order->header.value(QLatin1String(c.key)), c.expected) << c.payment;
    }
}

TEST_F(OrderReadingTest, FetchOrderFallsBackToTheHalvesAndToTheOrdersOwnItems) {
    // Found, but the details endpoint has nothing: the order's own items stand,
    // and a failing payment step leaves the order without payment data.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/42"),
               FakeReply::json(objOrderReading(R"({"orderNumber": "42", "items": [{"id": 5}, {"id": 6}]})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/42/details"), FakeReply::json(QJsonArray{}));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/42/payment"), FakeReply::empty(500));
    SalesLocalDataSource ds;
    const auto found = runTask(ds.fetchOrder(QStringLiteral("42")));
    ASSERT_TRUE(found);
    // The details endpoint answered with an empty list, which does not replace the two items
    // inside the order.
    EXPECT_EQ(found->items.size(), 2);
    EXPECT_EQ(found->header.value("orderNumber"), QStringLiteral("42"));
    // The 500 from the payment endpoint costs the payment entries, not the order.
    EXPECT_FALSE(found->header.contains("paymentStatus"));

    // Unknown under every form: with no rows anywhere there is no order.
    service.clearLog();
    EXPECT_EQ(runTask(ds.fetchOrder(QStringLiteral("00077"))), std::nullopt);
    // The header is looked for under both forms, then under both again in a second pass, and then
    // the rows under both. That makes six requests before the order is given up.
    EXPECT_EQ(paths(), (QStringList{"GET /api/orders/00077", "GET /api/orders/77", "GET /api/orders/00077",
                                    "GET /api/orders/77", "GET /api/orders/00077/details",
                                    "GET /api/orders/77/details"}));

    // Rows under some form but no header: an empty header and those rows.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/88/details"),
               FakeReply::json(arrOrderReading(R"([{"id": 1}])")));
    // "088" reaches the route for 88 once its leading zero is dropped. Rows alone are enough for
    // an order to be returned, so callers must be ready for an empty header.
    const auto rowsOnly = runTask(ds.fetchOrder(QStringLiteral("088")));
    ASSERT_TRUE(rowsOnly);
    EXPECT_TRUE(rowsOnly->header.isEmpty());
    EXPECT_EQ(rowsOnly->items.size(), 1);
}

TEST_F(OrderReadingTest, OutsideNumbersStayOnePathSegment) {
    SalesLocalDataSource ds;
    // Sent unencoded, this number would lead to /api/caixa with a query x=1 instead of an order.
    runTask(ds.fetchOrderHeader(QStringLiteral("../caixa?x=1")));
    runTask(ds.fetchOrderDetails(QStringLiteral("7/../../admin")));
    // One request per call: neither text yields a second form to try, although both requests find
    // nothing.
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests().at(0).rawPath, QStringLiteral("/api/orders/..%2Fcaixa%3Fx%3D1"));
    // The question mark travels as %3F inside the segment, so nothing of the number ends up as a
    // query.
    EXPECT_TRUE(service.requests().at(0).query.isEmpty());
    // Unencoded, the dots would climb to /api/admin/details. With the slashes as %2F they remain
    // plain characters of one segment.
    EXPECT_EQ(service.requests().at(1).rawPath, QStringLiteral("/api/orders/7%2F..%2F..%2Fadmin/details"));
}

TEST_F(OrderReadingTest, HeaderAloneHasNoPaymentEntries) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/5"), FakeReply::json(objOrderReading(R"({
        "orderNumber": 5, "clientName": " Ana ", "authentication_code": "ZZ9", "chave_pix": "k",
        "status": "pago", "isPermuta": true, "total": 10
    })")));
    SalesLocalDataSource ds;
    const auto header = runTask(ds.fetchOrderHeader(QStringLiteral("5")));
    ASSERT_TRUE(header);
    // QVariantMap gives its keys sorted, so the expected list has to be alphabetical. Keys the
    // service did not send, such as partner and sobrenome, are present, while the status and
    // chave_pix it did send are left to the payment step.
    EXPECT_EQ(header->keys(), (QStringList{"authenticationCode", "clientName", "clienteId", "is_permuta", "nome",
                                           "nome_completo", "orderNumber", "partner", "sobrenome", "supplier",
                                           "timestamp", "total", "type", "usuario"}));
    EXPECT_EQ(header->value("authenticationCode"), QStringLiteral("ZZ9"));
    EXPECT_EQ(header->value("clientName"), QStringLiteral("Ana"));
    EXPECT_EQ(header->value("is_permuta"), true);
    // The timestamp key exists, as listed above, but holds an invalid value because the order had
    // no time.
    EXPECT_FALSE(header->value("timestamp").isValid());
    EXPECT_EQ(runTask(ds.fetchOrderHeader(QStringLiteral("6"))), std::nullopt);
}

TEST_F(OrderReadingTest, DetailsLogUnexpectedAnswersButNotTransportFailures) {
    QStringList lines;
    // The sink writes into the local list through a reference, so it is removed at the end, before
    // that list goes away.
    const int sink = addDebugPrintSink([&lines](const QString &line) { lines.append(line); });
    // A 200 with a map where a list of rows is expected: the request worked, but its content
    // cannot be used.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/3/details"),
               FakeReply::json(objOrderReading(R"({"erro": "x"})")));
    SalesLocalDataSource ds;
    EXPECT_TRUE(runTask(ds.fetchOrderDetails(QStringLiteral("3"))).isEmpty());
    ASSERT_EQ(lines.size(), 1);
    // The line carries the order number, the status and the body as compact JSON, and the
    // comparison fixes its exact wording.
    EXPECT_EQ(lines.at(0), QStringLiteral("SalesLocalDataSource.fetchOrderDetails: non-200 or unexpected data for 3 "
                                          "-> status=200 data={\"erro\":\"x\"}"));

    // A refused request (here a 404) is a failure, not an unexpected answer.
    lines.clear();
    EXPECT_TRUE(runTask(ds.fetchOrderDetails(QStringLiteral("4"))).isEmpty());
    EXPECT_TRUE(lines.isEmpty());

    // With the service down there is no answer to describe, so the result is empty and nothing is
    // logged.
    service.stop();
    EXPECT_TRUE(runTask(ds.fetchOrderDetails(QStringLiteral("3"))).isEmpty());
    EXPECT_TRUE(lines.isEmpty());
    removeDebugPrintSink(sink);
}

TEST_F(OrderReadingTest, NextNumberIsAPositiveIntegerOrNone) {
    // A number, or a text holding one, is taken when it is above zero: " 17 " gives 17. Zero, -4,
    // another key and a list body all give no number.
    struct Case {
        QJsonValue body;
        std::optional<qint64> expected;
    } cases[] = {
        {objOrderReading(R"({"nextNumber": 1044})"), 1044},
        {objOrderReading(R"({"nextNumber": " 17 "})"), 17},
        {objOrderReading(R"({"nextNumber": 0})"), std::nullopt},
        {objOrderReading(R"({"nextNumber": -4})"), std::nullopt},
        {objOrderReading(R"({"next": 5})"), std::nullopt},
        {arrOrderReading(R"([5])"), std::nullopt},
    };
    for (const Case &c : cases) {
        FakeService local;
        ASSERT_NE(local.start(), 0);
        setApiBaseUrlOverride(local.baseUrl());
        local.on(QStringLiteral("GET"), QStringLiteral("/api/orders/next-number"), FakeReply::json(c.body));
        SalesLocalDataSource ds;
        // The body is printed on failure, since the cases differ in nothing else.
        EXPECT_EQ(runTask(ds.fetchNextOrderNumber()), c.expected)
            << QJsonDocument::fromVariant(c.body.toVariant()).toJson().constData();
    }
    service.stop();
    // The address still names the last case's service. It is set back to the fixture's, which was
    // just stopped, so the last call meets a service that does not answer.
    setApiBaseUrlOverride(service.baseUrl());
    SalesLocalDataSource ds;
    EXPECT_EQ(runTask(ds.fetchNextOrderNumber()), std::nullopt);
}

TEST_F(OrderReadingTest, StoredItemsComeInLineOrder) {
    // The rows mix the spellings of id, line and material, with an id of 0, a fractional id, a
    // missing line and a negative line among them.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/31/details"), FakeReply::json(arrOrderReading(R"([
        {"id": 501, "ordem_item": 2, "materialId": 9},
        {"itemId": "  502 ", "ordemItem": 1, "material_id": 0},
        {"id": 0, "ordem_item": 1},
        {"item_id": 490.7, "ordem_item": 2},
        {"id": 503},
        {"id": 504, "ordem_item": -3, "materialId": "12"}
    ])")));
    SalesLocalDataSource ds;
    const QList<InsertedOrderItem> items = runTask(ds.resolveInsertedItemsFromOrder(31));
    const QList<InsertedOrderItem> expected = {
        {502, 1, std::nullopt}, {490, 2, std::nullopt}, {501, 2, 9}, {503, 5, std::nullopt}, {504, 6, 12}};
    EXPECT_EQ(items, expected);

    service.clearLog();
    // An order id of 0 is turned away before any request is made.
    EXPECT_TRUE(runTask(ds.resolveInsertedItemsFromOrder(0)).isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(runTask(ds.resolveInsertedItemsFromOrder(32)).isEmpty());
}

// --- payment side ---

TEST_F(OrderReadingTest, FinancialStatusReadsAliasesAndClosedStates) {
    // "Parcial" and "CANCELADA" count as closed whatever their case or outer spaces, and so does
    // an order that is blocked or financeiro_imutavel. An amount alone does not: 80 paid leaves
    // alreadyPaid false. valor_pago wins over valorRecebido, which is read when the former is
    // missing.
    struct Case {
        const char *body;
        bool alreadyPaid;
        double valorPago;
    } cases[] = {
        {R"({"statusPagamento": " Parcial "})", true, 0},
        {R"({"status": "pendente"})", false, 0},
        {R"({"status": "pendente", "blocked": true})", true, 0},
        {R"({"status_pagamento": "CANCELADA"})", true, 0},
        {R"({"valor_pago": 80, "valorRecebido": 100})", false, 80},
        {R"({"valorRecebido": 100, "financeiro_imutavel": true})", true, 100},
    };
    for (const Case &c : cases) {
        FakeService local;
        ASSERT_NE(local.start(), 0);
        setApiBaseUrlOverride(local.baseUrl());
        local.on(QStringLiteral("GET"), QStringLiteral("/api/orders/12/payment"), FakeReply::json(objOrderReading(c.body)));
        SalesLocalDataSource ds;
        // The route exists for 12 alone, so each case also depends on the QV- prefix being
        // dropped.
        const auto status = runTask(ds.fetchOrderFinancialStatus(QStringLiteral("QV-12")));
        ASSERT_TRUE(status) << c.body;
        EXPECT_EQ(status->value("alreadyPaid").toBool(), c.alreadyPaid) << c.body;
        EXPECT_DOUBLE_EQ(status->value("valorPago").toDouble(), c.valorPago) << c.body;
    }

    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/7/payment"), FakeReply::json(objOrderReading(R"({
        "status": "pago", "codigo_autenticacao": "AB1", "dataConfirmacao": "2024-05-01",
        "abatimento_detalhe": [{"id": 1}], "pixCpfCnpj": "123", "formaPagamento": "pix"
    })")));
    // The loop left the address on its last local service, while the route for order 7 is on the
    // fixture's.
    setApiBaseUrlOverride(service.baseUrl());
    SalesLocalDataSource ds;
    const auto status = runTask(ds.fetchOrderFinancialStatus(QStringLiteral("7")));
    ASSERT_TRUE(status);
    // The answer said "status"; callers find it under statusPagamento. In the same way the one
    // code and the one date below each come out under two names.
    EXPECT_EQ(status->value("statusPagamento"), QStringLiteral("pago"));
    EXPECT_EQ(status->value("authenticationCode"), QStringLiteral("AB1"));
    EXPECT_EQ(status->value("authCode"), QStringLiteral("AB1"));
    EXPECT_EQ(status->value("lastPaymentDate"), QStringLiteral("2024-05-01"));
    EXPECT_EQ(status->value("dataPagamento"), QStringLiteral("2024-05-01"));
    EXPECT_EQ(status->value("abatimentoDetalhe").toArray().size(), 1);
    EXPECT_EQ(status->value("cpf_cnpj"), QStringLiteral("123"));
    EXPECT_EQ(status->value("forma_pagamento"), QStringLiteral("pix"));
    EXPECT_EQ(runTask(ds.fetchOrderFinancialStatus(QStringLiteral("8"))), std::nullopt);
}

TEST_F(OrderReadingTest, FinanceBatchIsGivenUpAfterA404ForThatInstanceOnly) {
    // The handler reads this through a reference, so assigning to it changes the status of the
    // next answer.
    int answer = 200;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/finance-batch"), [&answer](const RecordedRequest &) {
        if (answer != 200) {
            return FakeReply::json(objOrderReading(R"({"error": "not found"})"), answer);
        }
        return FakeReply::json(objOrderReading(R"({"11": {"status": "pago"}, "12": "pago", "13": {"x": 1}})"));
    });
    SalesLocalDataSource ds;
    const auto first = runTask(ds.fetchOrderFinancialStatusesBatch({QStringLiteral("11"), QStringLiteral("12")}));
    // The entry for "12" is a text, not a map, and is dropped. "13" was not asked for but is kept,
    // so callers should look up their own numbers instead of walking the result.
    EXPECT_EQ(first.keys(), (QStringList{"11", "13"}));
    EXPECT_EQ(first.value("11").value("status"), QStringLiteral("pago"));
    EXPECT_EQ(service.requests().at(0).json().toObject().value("order_numbers").toArray(),
              (QJsonArray{QStringLiteral("11"), QStringLiteral("12")}));

    answer = 404;
    EXPECT_TRUE(runTask(ds.fetchOrderFinancialStatusesBatch({QStringLiteral("11")})).isEmpty());
    answer = 200;
    // The service would answer again, but after the 404 this instance returns an empty map without
    // asking; the count below stays at 2.
    EXPECT_TRUE(runTask(ds.fetchOrderFinancialStatusesBatch({QStringLiteral("11")})).isEmpty());
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/api/orders/finance-batch")), 2);

    // The memory of the 404 belongs to the instance, so a new data source asks again and gets both
    // maps, "11" and "13".
    SalesLocalDataSource later;
    EXPECT_EQ(runTask(later.fetchOrderFinancialStatusesBatch({QStringLiteral("11")})).size(), 2);
    EXPECT_TRUE(runTask(later.fetchOrderFinancialStatusesBatch({})).isEmpty());
    // The empty list sent no request, so the new instance adds one to the count, not two.
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/api/orders/finance-batch")), 3);

    // Another failure gives an empty map but keeps asking.
    answer = 500;
    EXPECT_TRUE(runTask(later.fetchOrderFinancialStatusesBatch({QStringLiteral("11")})).isEmpty());
    answer = 200;
    EXPECT_EQ(runTask(later.fetchOrderFinancialStatusesBatch({QStringLiteral("11")})).size(), 2);
}

TEST_F(OrderReadingTest, AuthenticationCodeComesFromTheFirstFormWithACode) {
    // codigo_autenticacao is present but blank. Its value decides for this form of the number, so
    // authCode beside it is not used and the next form is asked.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/QV-77/payment"),
               FakeReply::json(objOrderReading(R"({"codigo_autenticacao": "  ", "authCode": "NOT-THIS"})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/77/payment"),
               FakeReply::json(objOrderReading(R"({"codigo": " K7P "})")));
    SalesLocalDataSource ds;
    EXPECT_EQ(runTask(ds.fetchOrderPayment(QStringLiteral("QV-77"))), QStringLiteral("K7P"));
    EXPECT_EQ(paths(), (QStringList{"GET /api/orders/QV-77/payment", "GET /api/orders/77/payment"}));
    EXPECT_EQ(runTask(ds.fetchOrderPayment(QStringLiteral("78"))), std::nullopt);
    // A number of spaces alone leaves nothing to ask for, and the result is the same as for an
    // order without a code.
    EXPECT_EQ(runTask(ds.fetchOrderPayment(QStringLiteral("  "))), std::nullopt);
}

TEST_F(OrderReadingTest, PaymentDataChangeSendsPayeeAndBankDataTogether) {
    int status = 201;
    // The wildcard answers for any order path, so a write to another form of the number would get
    // a reply and show up in the log.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/orders/*"),
               [&status](const RecordedRequest &) { return FakeReply::json(objOrderReading(R"({"ok": true})"), status); });
    SalesLocalDataSource ds;

    SalesLocalDataSource::OrderPaymentDataChange change;
    change.pagamentoId = 4;
    change.pixName = QStringLiteral("  Ana Souza ");
    // A text of spaces counts as not given: the key is missing from the body below, not sent as an
    // empty text.
    change.pixKey = QStringLiteral("   ");
    change.bankAccount = QStringLiteral("1234-5");
    change.paymentType = QStringLiteral("pix");
    change.responsavelTrouxePagamentoId = 9;
    // Clearing wins over the id set on the line above, and the body carries 0 for it.
    change.clearResponsavelTrouxe = true;
    EXPECT_TRUE(runTask(ds.updateOrderPaymentData(QStringLiteral(" 300 "), change)));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().at(0).path, QStringLiteral("/api/orders/300/payment"));
    // The whole body is compared, so an extra key fails the test as much as a missing one.
    EXPECT_EQ(service.requests().at(0).json().toObject(), objOrderReading(R"({
        "pagamento_id": 4, "nome_pix": "Ana Souza", "conta": "1234-5", "tipo_pagamento": "pix",
        "responsavel_trouxe_pagamento_id": 0
    })"));

    service.clearLog();
    SalesLocalDataSource::OrderPaymentDataChange negative;
    // A negative id is sent as 0, the same value that clearing gives.
    negative.responsavelTrouxePagamentoId = -3;
    EXPECT_TRUE(runTask(ds.updateOrderPaymentData(QStringLiteral("300"), negative)));
    EXPECT_EQ(service.requests().at(0).json().toObject(), objOrderReading(R"({"responsavel_trouxe_pagamento_id": 0})"));

    // Nothing to send, or no number: no request.
    service.clearLog();
    EXPECT_FALSE(runTask(ds.updateOrderPaymentData(QStringLiteral("300"), {})));
    EXPECT_FALSE(runTask(ds.updateOrderPaymentData(QStringLiteral("  "), change)));
    EXPECT_TRUE(service.requests().isEmpty());

    // One canonical number per order; another 2xx is not "stored", and a 404
    // stops: no other form of the number is written to (it may be another order).
    struct Case {
        // The number as the caller has it; path is the single address expected for it.
        const char *number;
        int status;
        bool stored;
        const char *path;
    };
    // Both "QV-0300" and " 0300 " become 300. "A-12/3" has no such plain number and is kept whole,
    // with its slash encoded. Of the answers, 201 alone counts as stored here: the 204 gives false
    // like the 404.
    for (const Case &c : QList<Case>{{"QV-0300", 201, true, "/api/orders/300/payment"},
                                     {" 0300 ", 204, false, "/api/orders/300/payment"},
                                     {"QV-300", 404, false, "/api/orders/300/payment"},
                                     {"A-12/3", 404, false, "/api/orders/A-12%2F3/payment"}}) {
        // Clearing the log for each case lets the last check demand exactly one request, which
        // proves that no second form was written to.
        service.clearLog();
        status = c.status;
        EXPECT_EQ(runTask(ds.updateOrderPaymentData(QString::fromLatin1(c.number), change)), c.stored) << c.number;
        EXPECT_EQ(paths(), QStringList{QStringLiteral("POST ") + c.path}) << c.number;
    }
}
