/*
 * Drives the finance, audit and company reads of SalesLocalDataSource against a fake HTTP service
 * and checks two things: the value parsed from the reply and the request line that was sent. A
 * test registers a reply for a method and path, runs the returned task through runTask, then
 * compares; registering the same path again swaps the reply for the next call. The request log and
 * the printed lines come from the fixture and grow across calls, so a test clears them or looks at
 * the first or last entry. Failures are expected as fallback values, not as exceptions.
 */
#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"

#include "infrastructure/sales/sales_local_data_source_finance.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Sales = SalesLocalDataSource;

// Malformed JSON, or a body that is not a map, parses to an empty object without an error, so a
// typo in a literal shows up only as a failed comparison later.
QJsonObject objFinance(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Sends the literal's bytes as they stand. Building the body from a QJsonObject would sort its
// keys, and the checks on breakdown order could then no longer tell the service's order from an
// alphabetical one.
FakeReply financeRaw(const char *json, int status = 200) { return FakeReply::text(QByteArray(json), status, "application/json"); }

FakeReply financeMaterials(const char *json) { return financeRaw(json); }

// The tenant code 1005 in the expected request lines is not stored by these tests; it comes from
// the base fixture. One test removes it to see the request without it.
class FinanceEndpointsTest : public EndpointTestFixture {};

}  // namespace

// Covers the good path with deliberately untidy input: amounts as text with a dot for thousands
// and a comma for decimals ("1.234,5" is 1234.5), nested values, blank labels and wrong types. One
// bad field must not spoil the others.
TEST_F(FinanceEndpointsTest, SnapshotReadsTheServiceFiguresAndTheStockRevenue) {
    // Written out of alphabetical order: the breakdowns keep the service's order.
    service.on("GET", "/api/finance/snapshot", financeRaw(R"({
        "totalPurchases": 100.5, "totalSales": "1.234,5", "orderCount": 4, "totalExpenses": 30,
        "totalRevenue": 40, "cashBalance": -2, "projectedRevenue": 900, "totalRecuperadosSales": 5,
        "expenseBreakdown": {"Suprimentos": "1.234,5", "Folha": 10, "Compras": 1},
        "revenueBreakdown": {"z": 1, "a": {"nested": {"k": 1}}},
        "expenseTrend": [{"label": " 2026-01 ", "total": 3}, {"label": "  ", "total": 9}, 4],
        "revenueTrend": "none",
        "purchasesCount": 2, "salesCount": 1, "recuperadosSalesCount": 3
    })"));
    // The stock overrides the service's projectedRevenue of 900. If the negative row counted, the
    // sum would be 7 - 50 + 1493 = 1450 instead of 1500.
    service.on("GET", "/api/materials", financeMaterials(R"([
        {"code": "1", "name": "Cobre", "quantity": 2, "salePrice": 3.5},
        {"code": "2", "name": "Ferro", "quantity": -5, "salePrice": 10},
        {"code": "3", "name": "Latão", "quantity": 1, "salePrice": 1493}
    ])"));
    Sales ds;
    const FinanceSnapshot s = runTask(ds.fetchFinanceSnapshot(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                                              QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)), 2000));
    EXPECT_FALSE(s.estimated);
    EXPECT_DOUBLE_EQ(s.totalPurchases, 100.5);
    EXPECT_DOUBLE_EQ(s.totalSales, 1234.5);
    EXPECT_EQ(s.orderCount, 4);
    EXPECT_DOUBLE_EQ(s.totalExpenses, 30);
    EXPECT_DOUBLE_EQ(s.totalRevenue, 40);
    EXPECT_DOUBLE_EQ(s.cashBalance, -2);
    EXPECT_DOUBLE_EQ(s.projectedRevenue, 1500);  // 2 x 3.5 + 1 x 1493; the negative stock adds nothing
    EXPECT_DOUBLE_EQ(s.totalRecuperadosSales, 5);
    // Compared as an ordered sequence, so the same pairs in another order would fail. Text amounts
    // inside a breakdown are parsed like the top-level ones.
    EXPECT_EQ(s.expenseBreakdown, (FinanceBreakdown{{"Suprimentos", 1234.5}, {"Folha", 10}, {"Compras", 1}}));
    EXPECT_DOUBLE_EQ(financeBreakdownValue(s.expenseBreakdown, "Suprimentos"), 1234.5);
    // A value that is itself a map counts as 0, but its key is kept. "z" ahead of "a" confirms
    // that nothing sorts the entries.
    EXPECT_EQ(s.revenueBreakdown, (FinanceBreakdown{{"z", 1}, {"a", 0}}));
    // Three entries go in and one comes out: " 2026-01 " is trimmed, the blank label is dropped
    // together with its total of 9, and the bare 4 is skipped because it is not a map.
    EXPECT_EQ(s.expenseTrend, (QList<FinanceTrendPoint>{{"2026-01", 3}}));
    // Text where a list belongs reads as an empty trend and leaves the rest of the snapshot
    // intact.
    EXPECT_TRUE(s.revenueTrend.isEmpty());
    EXPECT_EQ(s.purchasesCount, 2);
    EXPECT_EQ(s.salesCount, 1);
    EXPECT_EQ(s.recuperadosSalesCount, 3);
    // The snapshot, then the stock with the same limit; the tenant code twice.
    EXPECT_EQ(sent(QUrl::FullyDecoded),
              (QStringList{"GET /api/finance/snapshot?start=2026-03-01 00:00:00&end=2026-03-31 23:59:59&limit=2000"
                           "&codigo_cliente=1005&codigo=1005",
                           "GET /api/materials?limit=2000"}));

    // No stock: the service's projection; no period: the current year.
    service.clearLog();
    service.on("GET", "/api/materials", financeMaterials("[]"));
    const int year = QDate::currentDate().year();
    // An empty stock list does not mean a projection of 0; the figure sent by the service, 900, is
    // used instead.
    EXPECT_DOUBLE_EQ(runTask(ds.fetchFinanceSnapshot(std::nullopt, std::nullopt)).projectedRevenue, 900);
    // first() is the snapshot request only because the log was cleared before this call; the stock
    // request follows it. A single arg() fills both %1 markers, since QString replaces every
    // occurrence of the lowest marker.
    EXPECT_EQ(sent(QUrl::FullyDecoded).first(),
              QStringLiteral("GET /api/finance/snapshot?start=%1-01-01 00:00:00&end=%1-12-31 23:59:59&limit=500"
                             "&codigo_cliente=1005&codigo=1005")
                  .arg(year));
}

// When the snapshot fails, the figures are summed from the orders. A stated type decides the side;
// without one the sign does, so -40 is a purchase of 40 and 60 is a sale. Purchases are 100 + 40 =
// 140, sales 250 + 60 = 310, and the cash balance is 310 - 140 = 170.
TEST_F(FinanceEndpointsTest, FailedSnapshotIsMadeUpFromOrdersAndMarkedEstimated) {
    service.on("GET", "/api/finance/snapshot", FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    service.on("GET", "/api/orders", financeRaw(R"([
        {"orderNumber": "1", "type": "Compra", "total": 100},
        {"orderNumber": "2", "type": "venda", "total": 250},
        {"orderNumber": "3", "total": -40},
        {"orderNumber": "4", "total": 60}
    ])"));
    service.on("GET", "/api/materials", financeMaterials("[]"));
    Sales ds;
    // The whole value is compared at once, so whatever is not set here is expected to stay at its
    // default.
    FinanceSnapshot expected;
    expected.totalPurchases = 140;
    expected.totalSales = 310;
    expected.orderCount = 4;
    expected.totalExpenses = 140;
    expected.totalRevenue = 310;
    expected.cashBalance = 170;
    // With neither stock nor a service figure to go by, the projection falls back to the estimated
    // sales.
    expected.projectedRevenue = 310;
    expected.estimated = true;
    EXPECT_EQ(runTask(ds.fetchFinanceSnapshot(std::nullopt, std::nullopt)), expected);
    EXPECT_EQ(service.count("GET", "/api/orders"), 1);
    // The fallback read carries the same default limit of 500 as the snapshot request.
    EXPECT_EQ(service.lastRequest("GET", "/api/orders").query.queryItemValue("limit"), "500");

    // A 2xx that is not a map is a failure too; with stock the projection is the stock's.
    service.on("GET", "/api/finance/snapshot", FakeReply::json(QJsonArray{}, 200));
    service.on("GET", "/api/materials", financeMaterials(R"([{"code": "1", "name": "Cobre", "quantity": 2, "salePrice": 3.5}])"));
    const FinanceSnapshot withStock = runTask(ds.fetchFinanceSnapshot(std::nullopt, std::nullopt));
    EXPECT_TRUE(withStock.estimated);
    // 2 x 3.5 = 7 from the stock wins over the 310 that the orders, still registered, would give.
    EXPECT_DOUBLE_EQ(withStock.projectedRevenue, 7);

    // Nothing at all to be had: zero figures, still marked as estimated (never
    // a real "zero" period).
    service.on("GET", "/api/orders", FakeReply::json(QJsonObject{}, 503));
    service.on("GET", "/api/materials", FakeReply::json(QJsonObject{}, 503));
    // A default-constructed snapshot holds the zeros, so the estimated flag is the one thing that
    // sets this result apart from it.
    FinanceSnapshot zero;
    zero.estimated = true;
    EXPECT_EQ(runTask(ds.fetchFinanceSnapshot(std::nullopt, std::nullopt)), zero);
}

TEST_F(FinanceEndpointsTest, WithoutAStoredCodeNoTenantKeyIsSent) {
    AuthPreferences::saveCodigoCliente(std::nullopt);
    service.on("GET", "/api/finance/performance", FakeReply::json(QJsonObject{{"receitaPotencial", 5}}));
    Sales ds;
    EXPECT_EQ(runTask(ds.fetchFinancePerformance()), (QJsonObject{{"receitaPotencial", 5}}));
    // Both tenant keys are left out altogether, not sent with empty values.
    EXPECT_EQ(sent().last(), "GET /api/finance/performance?limit=600");
}

TEST_F(FinanceEndpointsTest, OtherReadsAnswerTheirDefaultsOnFailure) {
    Sales ds;
    // Performance: the map, else the default map.
    service.on("GET", "/api/finance/performance", FakeReply::json(QJsonObject{{"receitaPotencial", 5}}));
    EXPECT_EQ(runTask(ds.fetchFinancePerformance()), (QJsonObject{{"receitaPotencial", 5}}));
    EXPECT_EQ(sent().last(), "GET /api/finance/performance?limit=600&codigo_cliente=1005&codigo=1005");
    // The full map given on failure. Callers find every key present, with "materiais" as an empty
    // list, so they need no separate branch for a missing field.
    const QJsonObject defaults = objFinance(R"({"lucroProjetadoTotal": 0.0, "valorTotalEstoque": 0.0,
        "receitaPotencial": 0.0, "margemMediaPercentual": 0.0, "quantidadeMateriaisComEstoque": 0,
        "materiais": [], "semFiltroData": true})");
    // Three ways to miss: an error status, a 200 whose body is a list, and a proper map under 201.
    // The last shows that this read accepts exactly 200, not the whole 2xx range.
    for (const FakeReply &reply : {FakeReply::json(QJsonObject{}, 500), FakeReply::json(QJsonArray{}, 200),
                                   FakeReply::json(QJsonObject{{"a", 1}}, 201)}) {
        service.on("GET", "/api/finance/performance", reply);
        EXPECT_EQ(runTask(ds.fetchFinancePerformance()), defaults);
    }

    // Client entries: every alias; a failure gives an empty list and its line.
    service.on("GET", "/api/finance/client-entries", financeRaw(R"([
        {"nfe": " 55 ", "pedido": 12, "nome": "Ana", "tipo": "receber", "total": "1.500,50", "discount": 2,
         "status": "aberto", "paymentMethod": "pix", "transactionDate": "2026-03-05 10:00:00",
         "description": " ", "contact": "9999", "dueDate": null, "settlementDate": "2026-03-06 00:00:00",
         "settledBy": "bia"},
        7,
        {"invoiceNumber": "1", "nfe": "2", "name": "Bia"}
    ])"));
    // Three elements give two entries because the bare 7 is skipped. The Portuguese and English
    // keys feed the same fields, and the number 12 under "pedido" becomes the text "12".
    const QList<FinanceClientEntry> entries = runTask(ds.fetchFinanceClientEntries());
    ASSERT_EQ(entries.size(), 2);
    // Filled by position, so the order of the struct's fields matters here. The blank description
    // and the null due date both become nullopt, while "1.500,50" becomes 1500.5.
    EXPECT_EQ(entries.at(0),
              (FinanceClientEntry{"55", "12", "Ana", "receber", 1500.5, 2, "aberto", "pix",
                                  QDateTime(QDate(2026, 3, 5), QTime(10, 0)), std::nullopt, QString("9999"),
                                  std::nullopt, QDateTime(QDate(2026, 3, 6), QTime(0, 0)), "bia"}));
    // With both aliases present, "invoiceNumber" wins over "nfe", whose "2" is ignored.
    EXPECT_EQ(entries.at(1).invoiceNumber, "1");
    EXPECT_EQ(entries.at(1).name, "Bia");
    EXPECT_EQ(sent().last(), "GET /api/finance/client-entries");
    // Cleared so that first() below is the line printed by this failure and not one left by the
    // performance reads.
    printed.clear();
    service.on("GET", "/api/finance/client-entries", FakeReply::json(QJsonObject{}, 500));
    EXPECT_TRUE(runTask(ds.fetchFinanceClientEntries()).isEmpty());
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed.first().startsWith("SalesLocalDataSource: erro ao consolidar clientes/fornecedores: "));
    service.on("GET", "/api/finance/client-entries", FakeReply::json(QJsonObject{{"itens", QJsonArray{}}}));
    EXPECT_TRUE(runTask(ds.fetchFinanceClientEntries()).isEmpty());

    // Employee payments: the year, and the month only when given.
    service.on("GET", "/api/finance/employee-payments",
               financeRaw(R"([{"codigo": 3, "nome": "Rui", "valor": "10,5", "data_pagamento": "2026-03-05 00:00:00"}, "x"])"));
    const QList<EmployeePaymentEntry> payments = runTask(ds.fetchEmployeePayments(2026));
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments.at(0).code, "3");
    // "10,5" is 10.5 in currency units, hence 1050 cents. The numeric "codigo" is turned into
    // text, and the bare "x" is skipped.
    EXPECT_EQ(payments.at(0).valueCents, 1050);
    EXPECT_EQ(sent().last(), "GET /api/finance/employee-payments?year=2026");
    // The result is dropped on purpose; what counts is that the month is added to the query.
    runTask(ds.fetchEmployeePayments(2026, 3));
    EXPECT_EQ(sent().last(), "GET /api/finance/employee-payments?year=2026&month=3");
    printed.clear();
    service.on("GET", "/api/finance/employee-payments", FakeReply::json(QJsonObject{}, 404));
    EXPECT_TRUE(runTask(ds.fetchEmployeePayments(2026)).isEmpty());
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed.first().startsWith("SalesLocalDataSource: erro ao carregar pagamentos de funcionários: "));
}

// A failed audit read still gives a page, with a message that explains it, and just the 403 case
// adds "semPermissao". That key lets a caller tell a missing right from a lost connection without
// comparing message texts.
TEST_F(FinanceEndpointsTest, AuditLogTellsARefusedRightFromALostConnection) {
    Sales ds;
    const QJsonObject page = objFinance(R"({"itens": [{"id": 1}], "total": 1, "somenteLeitura": false})");
    service.on("GET", "/api/audit/log", FakeReply::json(page));
    Sales::AuditLogFilters filters;
    // The padded table name goes out trimmed, the blank record id is left out like a filter that
    // was never set, and the unset end date adds no key.
    filters.tabela = QStringLiteral(" clientes ");
    filters.registroId = QStringLiteral("  ");
    filters.acao = QStringLiteral("UPDATE");
    filters.start = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    EXPECT_EQ(runTask(ds.fetchAuditLog(filters)), page);
    EXPECT_EQ(sent(QUrl::FullyDecoded).last(),
              "GET /api/audit/log?limit=100&offset=0&tabela=clientes&acao=UPDATE&start=2026-03-01 00:00:00");
    runTask(ds.fetchAuditLog());
    EXPECT_EQ(sent().last(), "GET /api/audit/log?limit=100&offset=0");

    struct Case {
        const char *name;
        FakeReply reply;
        QJsonObject page;
    };
    const QJsonObject empty = objFinance(R"({"itens": [], "total": 0, "somenteLeitura": true, "tabelaDisponivel": false})");
    // Builds an expected page from a copy of the empty one, so the shared base stays unchanged
    // between cases. "semPermissao" is inserted only when asked for, because a false value would
    // not equal an absent key.
    auto with = [&empty](const QString &mensagem, bool forbidden = false) {
        QJsonObject p = empty;
        p.insert("mensagem", mensagem);
        if (forbidden) {
            p.insert("semPermissao", true);
        }
        return p;
    };
    FakeReply dropped;
    dropped.dropConnection = true;
    const QString connection = QStringLiteral(
        "Não foi possível consultar o histórico de alterações. Verifique a conexão e tente novamente.");
    // For a 2xx other than 200 the page is the empty one, plus the service's own "mensagem" when
    // there is one; the 204 has no body and so no such key. The 500 and the dropped connection
    // share one text.
    const QList<Case> cases = {
        {"a 2xx list with the service's words", FakeReply::json(QJsonObject{{"mensagem", "Tabela de auditoria ausente"}}, 202),
         with("Tabela de auditoria ausente")},
        {"a 2xx without words", FakeReply::empty(204), empty},
        {"a server error", FakeReply::json(QJsonObject{{"error", "x"}}, 500), with(connection)},
        {"a lost connection", dropped, with(connection)},
        {"a refused right", FakeReply::json(QJsonObject{{"error", "forbidden"}}, 403),
         with("Você não tem permissão para consultar o histórico de alterações.", true)},
    };
    for (const Case &c : cases) {
        service.on("GET", "/api/audit/log", c.reply);
        EXPECT_EQ(runTask(ds.fetchAuditLog()), c.page) << c.name;
    }
}

// Candidates are tried in order: "empresa", then "profile", then the whole body. An inner value
// that is not a map is passed over, so "empresa": "x" leads to the profile, and "profile": 3 leads
// to the full body with that key still in it.
TEST_F(FinanceEndpointsTest, CompanyRecordTakesTheInnerMap) {
    Sales ds;
    struct Case {
        const char *answer;
        std::optional<QJsonObject> company;
    };
    const QList<Case> cases = {
        {R"({"empresa": {"cnpj": "1"}, "profile": {"cnpj": "2"}})", objFinance(R"({"cnpj": "1"})")},
        {R"({"empresa": "x", "profile": {"cnpj": "2"}})", objFinance(R"({"cnpj": "2"})")},
        {R"({"razao_social": "Yard", "profile": 3})", objFinance(R"({"razao_social": "Yard", "profile": 3})")},
    };
    for (const Case &c : cases) {
        service.on("GET", "/empresa/logada", FakeReply::json(objFinance(c.answer)));
        EXPECT_EQ(runTask(ds.getEmpresaLogada()), c.company) << c.answer;
    }
    EXPECT_EQ(sent().last(), "GET /empresa/logada");

    printed.clear();
    service.on("GET", "/empresa/logada", FakeReply::json(QJsonArray{1}, 200));
    // A body that is a list gives no record even under status 200, and the printed line carries
    // the status and body to show why.
    EXPECT_EQ(runTask(ds.getEmpresaLogada()), std::nullopt);
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed.last().startsWith("[EmpresaLogada] resposta inesperada status=200 body=")) << printed.last().toStdString();
    service.on("GET", "/empresa/logada", FakeReply::json(QJsonObject{{"error", "x"}}, 500));
    EXPECT_EQ(runTask(ds.getEmpresaLogada()), std::nullopt);
    EXPECT_TRUE(printed.last().startsWith("[EmpresaLogada] ")) << printed.last().toStdString();
}
