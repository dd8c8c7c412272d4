// The fiscal report's gathering against the loopback fake service: the day's
// pages and their cursor, a failed page, the cut at the limit, and the
// completion of the orders (one items batch, details only where it gave no
// rows, chunks of six, payees read once).
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "presentation/features/finance/controller/finance_fiscal_report_loader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Routes on the fake service stand in for the order and payee endpoints, and the tests check both
// what the loader returns and which requests it sent. One part gathers a day's orders through
// compras(), page after page, until a short page, an error or the limit stops it. The other passes
// a ready list of orders to montarGrupos, which fetches items, headers and payees and returns
// groups by payee. The recorded requests show cursors, counts and order, which the returned data
// alone would not reveal.
const QString kOrders = u"/api/orders"_s;
// The same date is written out in the order timestamps and in the expected start and end
// parameters, so they have to change together.
const QDate kHoje(2025, 3, 14);

// Numbers run upwards from the first: pedidos(2000, 100) gives "2000" to "2099". The paging test
// relies on this, because the last row's number serves as cursor when the meta has none.
QJsonArray pedidos(int primeiro, int quantos) {
    QJsonArray rows;
    for (int i = 0; i < quantos; ++i) {
        rows.append(QJsonObject{{"orderNumber", QString::number(primeiro + i)},
                                {"type", u"purchase"_s},
                                {"total", 10},
                                {"timestamp", u"2025-03-14T10:00:00"_s}});
    }
    return rows;
}

// With the default meta the reply has neither a cursor nor "has_more", so the number of rows is
// what tells the loader whether to go on.
FakeReply pagina(const QJsonArray &rows, const QJsonObject &meta = {}) {
    return FakeReply::json(QJsonObject{{"data", rows}, {"meta", meta}});
}

class FinanceFiscalReportLoaderTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone. The wrapper stops
        // here too, before a session is saved on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
    }

    // Each call makes a new loader and runs its task to the end, so two calls in one test share
    // the fake service but no loader state.
    FinanceFiscalCompras compras() {
        FinanceFiscalReportLoader loader{SalesLocalDataSource{}};
        return runTask(loader.comprasDoDia(kHoje));
    }
};

TEST_F(FinanceFiscalReportLoaderTest, PagesThroughTheDayWithTheCursorAndAFullPageAsksOnceMore) {
    int pedido = 0;
    service.on(u"GET"_s, kOrders, [&](const RecordedRequest &) {
        ++pedido;
        if (pedido == 1) {  // full, "has_more" false: asked again anyway
            return pagina(pedidos(1000, 100), {{"has_more", false}, {"last_id", 900}});
        }
        if (pedido == 2) {
            return pagina(pedidos(2000, 100), {{"has_more", true}});
        }
        // One row below the page size of 100, which is what ends the paging, for a total of 100 +
        // 100 + 99 = 299 orders.
        return pagina(pedidos(3000, 99));
    });
    const FinanceFiscalCompras lidas = compras();
    EXPECT_FALSE(lidas.falhou);
    EXPECT_FALSE(lidas.cortado);
    ASSERT_EQ(lidas.pedidos.size(), 299);
    EXPECT_EQ(lidas.pedidos.first().value("orderNumber"_L1).toString(), u"1000"_s);
    EXPECT_EQ(lidas.pedidos.last().value("orderNumber"_L1).toString(), u"3098"_s);

    const QList<RecordedRequest> enviados = service.requestsTo(u"GET"_s, kOrders);
    ASSERT_EQ(enviados.size(), 3) << "a page of 99 ends the paging";
    for (const RecordedRequest &r : enviados) {
        EXPECT_EQ(r.query.queryItemValue(u"limit"_s), u"100"_s);
        EXPECT_EQ(r.query.queryItemValue(u"status"_s), u"purchase"_s);
        EXPECT_EQ(r.query.queryItemValue(u"start"_s), u"2025-03-14"_s);
        EXPECT_EQ(r.query.queryItemValue(u"end"_s), u"2025-03-14"_s);
    }
    // The first request has no previous page to continue from. The second takes its cursor from
    // the meta: 900, although the last row of that page is 1099.
    EXPECT_FALSE(enviados[0].query.hasQueryItem(u"last_id"_s));
    EXPECT_EQ(enviados[1].query.queryItemValue(u"last_id"_s), u"900"_s);
    // Without a cursor in the meta, the page's last row gives one.
    EXPECT_EQ(enviados[2].query.queryItemValue(u"last_id"_s), u"2099"_s);
}

TEST_F(FinanceFiscalReportLoaderTest, AFailedPageKeepsNothingAndALaterGatheringAsksAgain) {
    int pedido = 0;
    service.on(u"GET"_s, kOrders, [&](const RecordedRequest &) {
        ++pedido;
        // The first page has already delivered 100 orders when the second fails. They must be
        // dropped, since a partial day would look like a complete one.
        if (pedido == 2) {
            return FakeReply::json(QJsonObject{{"error", u"x"_s}}, 500);
        }
        return pagina(pedidos(1000, 100), {{"has_more", true}, {"last_id", 1}});
    });
    const FinanceFiscalCompras falhou = compras();
    EXPECT_TRUE(falhou.falhou);
    EXPECT_TRUE(falhou.pedidos.isEmpty());

    const int antes = service.count(u"GET"_s, kOrders);
    pedido = 10;
    // Three rows are a short page, so the second gathering can finish with one successful page.
    service.on(u"GET"_s, kOrders, pagina(pedidos(1000, 3)));
    const FinanceFiscalCompras depois = compras();
    EXPECT_GT(service.count(u"GET"_s, kOrders), antes);
    EXPECT_FALSE(depois.falhou);
    EXPECT_EQ(depois.pedidos.size(), 3);
}

TEST_F(FinanceFiscalReportLoaderTest, ADayPastTheLimitIsCutAfterThePageThatReachesIt) {
    int pedido = 0;
    service.on(u"GET"_s, kOrders, [&](const RecordedRequest &) {
        ++pedido;
        // Every page is full and announces more, so nothing but the loader's own limit can stop
        // it: 50 pages of 100 make 5000. The order numbers and the cursor change with each page.
        return pagina(pedidos(pedido * 1000, 100), {{"has_more", true}, {"last_id", pedido}});
    });
    const FinanceFiscalCompras lidas = compras();
    // A cut is not a failure: the orders read so far are kept and the flag tells that the day is
    // incomplete.
    EXPECT_TRUE(lidas.cortado);
    EXPECT_FALSE(lidas.falhou);
    EXPECT_EQ(lidas.pedidos.size(), 5000);
    EXPECT_EQ(service.count(u"GET"_s, kOrders), 50);
}

TEST_F(FinanceFiscalReportLoaderTest, CompletesOrdersInChunksOfSixWithOneItemsBatch) {
    // Eight orders: 1001 to 1008; the batch has no rows for 1005.
    QList<QJsonObject> lista;
    for (int n = 1001; n <= 1008; ++n) {
        QJsonObject row{{"orderNumber", QString::number(n)}, {"supplier", u"Fornecedor %1"_s.arg(n)},
                        {"total", 10}, {"timestamp", u"2025-03-14T10:00:00"_s}};
        // Orders 1001 and 1002 point to the same payee and the other six have none, so the eight
        // orders end in seven groups.
        if (n <= 1002) {
            row.insert("pagamento_id"_L1, 77);  // one payee, no name or form on the order
        }
        lista.append(row);
    }
    // The later routes take precedence over this catch-all.
    const QRegularExpression cabecalho(u"^/api/orders/(\\d+)$"_s);
    service.on(u"GET"_s, u"/api/orders/*"_s, [&](const RecordedRequest &r) {
        const auto m = cabecalho.match(r.path);
        if (m.hasMatch()) {
            // The header carries no supplier, so the names the groups show must survive from the
            // list rows.
            return FakeReply::json(QJsonObject{{"orderNumber", m.captured(1)}, {"total", 10}});
        }
        return FakeReply::json(QJsonObject{}, 404);
    });
    service.on(u"POST"_s, u"/api/orders/items-batch"_s, [](const RecordedRequest &) {
        QJsonObject map;
        for (int n = 1001; n <= 1008; ++n) {
            // Leaving out one order forces the fallback: 1005 is the one order whose items must
            // come from its details route.
            if (n != 1005) {
                map.insert(QString::number(n),
                           QJsonArray{QJsonObject{{"material", u"Cobre"_s}, {"quantity", 2}, {"valor", 5}}});
            }
        }
        return FakeReply::json(map);
    });
    service.on(u"GET"_s, u"/api/orders/1005/details"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"material", u"Ferro"_s}, {"quantity", 1}, {"valor", 1}}}));
    service.on(u"GET"_s, u"/api/usuarios-pagamento/77"_s,
               FakeReply::json(QJsonObject{{"data", QJsonObject{{"nome_completo", u"Maria Lima"_s},
                                                                {"pix", QJsonArray{QJsonObject{
                                                                            {"chave_pix", u"maria@pix"_s},
                                                                            {"principal", true}}}}}}}));

    FinanceFiscalReportLoader loader{SalesLocalDataSource{}};
    const QList<FinanceFiscalFornecedorGrupo> grupos = runTask(loader.montarGrupos(lista));

    EXPECT_EQ(service.count(u"POST"_s, u"/api/orders/items-batch"_s), 1);
    QStringList detalhes;
    int cabecalhos = 0;
    qsizetype setimo = -1;
    qsizetype ultimoDoPrimeiroLote = -1;
    const QList<RecordedRequest> &log = service.requests();
    for (qsizetype i = 0; i < log.size(); ++i) {
        const RecordedRequest &r = log[i];
        if (r.path.endsWith(u"/details"_s)) {
            detalhes.append(r.path);
        }
        const auto m = cabecalho.match(r.path);
        if (m.hasMatch()) {
            ++cabecalhos;
            // With six orders to a chunk, the seventh header request belongs to the second chunk.
            if (cabecalhos == 7) {
                setimo = i;
            }
        }
        // Section 3 of "/api/orders/1006/payment" is "1006", because the leading slash makes
        // section 0 empty. Orders up to 1006 form the first chunk, and the latest of their payment
        // requests is kept.
        if (r.path.endsWith(u"/payment"_s) && r.path.section(u'/', 3, 3).toInt() <= 1006) {
            ultimoDoPrimeiroLote = i;
        }
    }
    EXPECT_EQ(detalhes, QStringList{u"/api/orders/1005/details"_s});
    EXPECT_EQ(cabecalhos, 8);
    // The second chunk starts once the first six are done.
    EXPECT_GT(setimo, ultimoDoPrimeiroLote);

    ASSERT_EQ(grupos.size(), 7);
    // The group is searched by name, so this test does not depend on how the groups are sorted.
    const auto achado = std::find_if(grupos.begin(), grupos.end(),
                                     [](const FinanceFiscalFornecedorGrupo &g) { return g.nome == u"Maria Lima"_s; });
    ASSERT_NE(achado, grupos.end());
    const FinanceFiscalPedidoLinha &linha = achado->pedidos.first();
    // The two orders of the shared payee become one line: totals 10 + 10 give 20, and the copper
    // of both merges into one item of 2 + 2 = 4.
    EXPECT_EQ(linha.rotuloPedidos(), u"#1001, #1002"_s);
    // Neither the order nor the payee names a form of payment. It is derived from the payee having
    // a PIX key.
    EXPECT_EQ(linha.formaPagamento, u"PIX"_s);
    EXPECT_EQ(linha.chavePix, u"maria@pix"_s);
    EXPECT_DOUBLE_EQ(achado->total(), 20);
    ASSERT_EQ(linha.itens.size(), 1);
    EXPECT_DOUBLE_EQ(linha.itens.first().quantidade, 4);
    // Both orders of the payee share one read when they are not in flight together.
    EXPECT_LE(service.count(u"GET"_s, u"/api/usuarios-pagamento/77"_s), 2);

    // The order missing from the batch must end with the row of its details reply.
    const auto ferro = std::find_if(grupos.begin(), grupos.end(), [](const FinanceFiscalFornecedorGrupo &g) {
        return g.nome == u"Fornecedor 1005"_s;
    });
    ASSERT_NE(ferro, grupos.end());
    ASSERT_EQ(ferro->pedidos.first().itens.size(), 1);
    EXPECT_EQ(ferro->pedidos.first().itens.first().material, u"Ferro"_s);
}

}  // namespace
