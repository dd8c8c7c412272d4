#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/http/http_client.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Remembers the receive time-out each request left with.
class TimeoutRecorder final : public HttpInterceptor {
public:
    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        timeouts.insert(request.path, request.receiveTimeout.value_or(0ms));
        co_return InterceptorStep::next(std::move(request));
    }
    QMap<QString, std::chrono::milliseconds> timeouts;
};

class OrderAnalyticsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), {}, QStringLiteral("key-9"));
    }
    QList<QPair<QString, QString>> lastQuery() const { return service.requests().last().query.queryItems(QUrl::FullyDecoded); }

    const QDateTime start{QDate(2026, 2, 1), QTime(0, 0)};
    const QDateTime end{QDate(2026, 2, 28), QTime(23, 59, 59)};
};

using Query = QList<QPair<QString, QString>>;

QString failureTextOrderAnalytics(const std::function<void()> &call) {
    try {
        call();
    } catch (const UserFacingException &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

}  // namespace

TEST_F(OrderAnalyticsTest, PaymentRangeSendsDatesAndKeepsOnlyRowMaps) {
    const QString path = QStringLiteral("/api/orders/by-payment-range");
    SalesLocalDataSource ds;

    service.on(QStringLiteral("GET"), path, FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}, 5, QJsonObject{{"id", 2}}}));
    const QList<QJsonObject> rows = runTask(ds.fetchOrdersByPaymentRange(start.date(), end.date()));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).value("id").toInt(), 2);
    EXPECT_EQ(lastQuery(), (Query{{"start", "2026-02-01"},
                                  {"end", "2026-02-28"},
                                  {"status", "purchase"},
                                  {"limit", "5000"},
                                  {"include_without_payment", "true"}}));

    service.on(QStringLiteral("GET"), path,
               FakeReply::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 3}}}}, {"total", 1}}));
    EXPECT_EQ(runTask(ds.fetchOrdersByPaymentRange(start.date(), end.date())).size(), 1);

    for (const FakeReply &reply : {FakeReply::json(QJsonObject{{"rows", QJsonArray{QJsonObject{}}}}),
                                   FakeReply::json(QJsonObject{{"error", "db"}}, 500), FakeReply::empty(204)}) {
        service.on(QStringLiteral("GET"), path, reply);
        EXPECT_TRUE(runTask(ds.fetchOrdersByPaymentRange(start.date(), end.date())).isEmpty()) << reply.status;
    }
}

TEST_F(OrderAnalyticsTest, QuantitiesAndSummaryPassThroughOrFallBackToNeutralAnswers) {
    const QJsonObject quantities{{"data", QJsonArray{QJsonObject{{"material", "Cobre"}}}},
                                 {"matchedOrders", 3},
                                 {"totalWeight", 120.5}};
    const QJsonObject neutralQuantities{{"data", QJsonArray{}}, {"matchedOrders", 0}, {"totalWeight", 0.0}};
    const QJsonObject neutralSummary{{"order_count", 0},        {"total_geral", 0.0},      {"total_compras", 0.0},
                                     {"total_vendas", 0.0},     {"lucro_aproximado", 0.0}, {"clientes_atendidos", 0}};
    SalesLocalDataSource ds;

    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/material-quantities"), FakeReply::json(quantities));
    EXPECT_EQ(runTask(ds.fetchOrderMaterialQuantities(start, end, QStringLiteral("sale"), QStringLiteral(" ana "))),
              quantities);
    EXPECT_EQ(lastQuery(), (Query{{"start", "2026-02-01 00:00:00"},
                                  {"end", "2026-02-28 23:59:59"},
                                  {"status", "sale"},
                                  {"limit", "2500"},
                                  {"usuario", "ana"}}));

    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/applied-summary"),
               FakeReply::json(QJsonObject{{"order_count", 9}}));
    EXPECT_EQ(runTask(ds.fetchOrdersAppliedSummary(start, end, QStringLiteral("purchase"), QStringLiteral("   "))),
              (QJsonObject{{"order_count", 9}}));
    EXPECT_EQ(lastQuery(), (Query{{"start", "2026-02-01 00:00:00"},
                                  {"end", "2026-02-28 23:59:59"},
                                  {"status", "purchase"}}));

    FakeReply dropped = FakeReply::empty(200);
    dropped.dropConnection = true;
    for (const FakeReply &reply : {dropped, FakeReply::json(QJsonObject{{"error", "x"}}, 500),
                                   FakeReply::json(QJsonArray{1, 2})}) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/material-quantities"), reply);
        service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/applied-summary"), reply);
        EXPECT_EQ(runTask(ds.fetchOrderMaterialQuantities(start, end, QStringLiteral("sale"))), neutralQuantities);
        EXPECT_EQ(runTask(ds.fetchOrdersAppliedSummary(start, end, QStringLiteral("sale"))), neutralSummary);
    }
}

TEST_F(OrderAnalyticsTest, EachReadWaitsItsOwnTime) {
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"resumo", QJsonObject{}}}); });
    SalesLocalDataSource ds;
    auto recorder = std::make_shared<TimeoutRecorder>();
    ds.client().addInterceptor(recorder);

    runTask(ds.fetchOrdersByPaymentRange(start.date(), end.date()));
    runTask(ds.fetchOrderMaterialQuantities(start, end, QStringLiteral("sale")));
    runTask(ds.fetchOrdersAppliedSummary(start, end, QStringLiteral("sale")));
    runTask(ds.fetchOrdersClientGains(start, end, QStringLiteral("month")));
    runTask(ds.fetchOrdersClientFidelizacao());
    runTask(ds.fetchFornecedorComportamento());
    runTask(ds.fetchFornecedorComportamentoDetalhe(5, QStringLiteral("cliente")));
    runTask(ds.fetchFornecedorComportamentoEvolucao(5, QStringLiteral("cliente")));

    const QMap<QString, std::chrono::milliseconds> expected = {
        {"/api/orders/by-payment-range", 20s},
        {"/api/orders/material-quantities", 25s},
        {"/api/orders/applied-summary", 20s},
        {"/api/orders/client-gains", 60s},
        {"/api/orders/client-fidelizacao", 60s},
        {"/api/fornecedores/comportamento", 60s},
        {"/api/fornecedores/comportamento/cliente/5", 30s},
        {"/api/fornecedores/comportamento/cliente/5/evolucao", 30s},
    };
    EXPECT_EQ(recorder->timeouts, expected);
}

TEST_F(OrderAnalyticsTest, FailingReadsRaiseTheServiceErrorOrTheirOwnText) {
    SalesLocalDataSource ds;
    const QString gains = QStringLiteral("/api/orders/client-gains");
    const QString loyalty = QStringLiteral("/api/orders/client-fidelizacao");
    const QString behaviour = QStringLiteral("/api/fornecedores/comportamento");
    const QString detail = QStringLiteral("/api/fornecedores/comportamento/pagamento/7");
    const QString evolution = QStringLiteral("/api/fornecedores/comportamento/pagamento/7/evolucao");
    const std::map<QString, std::function<void()>> calls = {
        {gains, [&] { runTask(ds.fetchOrdersClientGains(start, end, QStringLiteral("month"))); }},
        {loyalty, [&] { runTask(ds.fetchOrdersClientFidelizacao()); }},
        {behaviour, [&] { runTask(ds.fetchFornecedorComportamento()); }},
        {detail, [&] { runTask(ds.fetchFornecedorComportamentoDetalhe(7, QStringLiteral("pagamento"))); }},
        {evolution, [&] { runTask(ds.fetchFornecedorComportamentoEvolucao(7, QStringLiteral("pagamento"))); }},
    };
    struct Case {
        QString path;
        FakeReply reply;
        QString text;
    };
    const QList<Case> cases = {
        {gains, FakeReply::json(QJsonObject{{"error", "db"}}), "db: "},
        {gains, FakeReply::json(QJsonObject{{"error", "db"}, {"message", "timeout"}, {"resumo", QJsonObject{}}}),
         "db: timeout"},
        {gains, FakeReply::json(QJsonObject{{"clientes", QJsonArray{1}}, {"resumo", 3}}),
         "Resposta sem resumo de ganhos de clientes."},
        {gains, FakeReply::json(QJsonArray{}), "Falha ao carregar ganhos de clientes (HTTP 200)."},
        {loyalty, FakeReply::empty(204), "Falha ao carregar fidelizacao (HTTP 204)."},
        {loyalty, FakeReply::json(QJsonObject{{"clientes", QJsonArray{}}}), "Resposta sem resumo de fidelizacao."},
        {behaviour, FakeReply::json(QJsonObject{{"x", 1}}, 202), "Falha ao carregar comportamento (HTTP 202)."},
        {detail, FakeReply::text("ok"), "Falha ao carregar detalhe de comportamento (HTTP 200)."},
        {evolution, FakeReply::json(QJsonObject{{"error", "sem dados"}, {"message", QJsonValue::Null}}),
         "sem dados: "},
        {evolution, FakeReply::empty(204), "Falha ao carregar evolucao (HTTP 204)."},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("GET"), c.path, c.reply);
        EXPECT_EQ(failureTextOrderAnalytics(calls.at(c.path)), c.text) << c.path.toStdString();
    }

    // A null error is no error.
    service.on(QStringLiteral("GET"), behaviour, FakeReply::json(QJsonObject{{"error", QJsonValue::Null}, {"n", 2}}));
    EXPECT_EQ(runTask(ds.fetchFornecedorComportamento()).value("n").toInt(), 2);

    // Error statuses reach the screen as the client's failure.
    service.on(QStringLiteral("GET"), loyalty, FakeReply::json(QJsonObject{{"mensagem", "falhou"}}, 500));
    EXPECT_THROW(runTask(ds.fetchOrdersClientFidelizacao()), ApiFailure);
}

TEST_F(OrderAnalyticsTest, SuccessfulFailingStyleReads) {
    SalesLocalDataSource ds;
    const QJsonObject gains{{"resumo", QJsonObject{{"total", 10}}}, {"clientes", QJsonArray{}}};
    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/client-gains"), FakeReply::json(gains));
    EXPECT_EQ(runTask(ds.fetchOrdersClientGains(start, end, QStringLiteral("week"))), gains);
    EXPECT_EQ(lastQuery(), (Query{{"start", "2026-02-01 00:00:00"},
                                  {"end", "2026-02-28 23:59:59"},
                                  {"group_by", "week"},
                                  {"limit", "5000"}}));

    service.on(QStringLiteral("GET"), QStringLiteral("/api/orders/client-fidelizacao"), FakeReply::json(gains));
    EXPECT_EQ(runTask(ds.fetchOrdersClientFidelizacao()), gains);
    EXPECT_EQ(lastQuery(), (Query{{"limit", "5000"}}));

    service.on(QStringLiteral("GET"), QStringLiteral("/api/fornecedores/comportamento"),
               FakeReply::json(QJsonObject{{"fornecedores", QJsonArray{}}}));
    EXPECT_EQ(runTask(ds.fetchFornecedorComportamento()), (QJsonObject{{"fornecedores", QJsonArray{}}}));
    EXPECT_EQ(lastQuery(), (Query{{"limit", "2000"}}));

    // The kind is trimmed and lower-cased into the path; "item" is unwrapped.
    const QJsonObject item{{"nome", "Ferro Velho"}, {"score", 8}};
    service.on(QStringLiteral("GET"), QStringLiteral("/api/fornecedores/comportamento/cliente/12"),
               FakeReply::json(QJsonObject{{"item", item}, {"ok", true}}));
    EXPECT_EQ(runTask(ds.fetchFornecedorComportamentoDetalhe(12, QStringLiteral(" Cliente "))), item);
    service.on(QStringLiteral("GET"), QStringLiteral("/api/fornecedores/comportamento/cliente/12"),
               FakeReply::json(QJsonObject{{"item", "texto"}, {"ok", true}}));
    EXPECT_EQ(runTask(ds.fetchFornecedorComportamentoDetalhe(12, QStringLiteral("cliente"))),
              (QJsonObject{{"item", "texto"}, {"ok", true}}));

    const QJsonObject evolution{{"serie", QJsonArray{1, 2}}};
    service.on(QStringLiteral("GET"), QStringLiteral("/api/fornecedores/comportamento/pagamento/3/evolucao"),
               FakeReply::json(evolution));
    EXPECT_EQ(runTask(ds.fetchFornecedorComportamentoEvolucao(3, QStringLiteral("PAGAMENTO"))), evolution);
}
