// The seeded yard takes a sale and a truck weighing as the program sends them:
// a person trying the sale section or the weighing screen against the
// stand-in service finds what they did in the next read.
#include "core/state/app_scope.h"
#include "async_helpers.h"
#include "fake_service.h"
#include "seeded_yard.h"
#include "seeded_yard_write_fixture.h"
#include "service_client_probes.h"
#include "service_test_fixture.h"

#include "core/write_confirmation/write_confirmation_gate.h"
#include "domain/entities/order_detail.h"
#include "domain/entities/order_page.h"
#include "domain/entities/order_submission_result.h"
#include "domain/entities/order_summary.h"
#include "domain/entities/pesagem_ticket_operacional.h"
#include "domain/entities/sale_line.h"
#include "infrastructure/sales/sales_local_data_source_pesagem.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using Sales = SalesLocalDataSource;

namespace {

class SeededYardSalesPesagemTest : public SeededYardWriteFixture {
protected:
    static SaleLine line(qint64 materialId, const char *material, double quantity, double price) {
        SaleLine l;
        l.material = QString::fromUtf8(material);
        l.materialId = materialId;
        l.quantity = quantity;
        l.unitPrice = price;
        return l;
    }

    // Only the key and the lines vary between calls. The time is read anew on each call, so a
    // repeat can carry a later time than the first, and the key is what marks the two as one sale.
    OrderSubmissionResult sell(const QString &key, const QList<SaleLine> &lines) {
        return runTask(ds.submitSale(false, std::nullopt, QStringLiteral("Metais Paraná Ltda"), 12, std::nullopt, key,
                                     false, lines, std::nullopt, QDateTime::currentDateTime()));
    }
};

}  // namespace

TEST_F(SeededYardSalesPesagemTest, ASaleIsStoredOncePerKeyAndShowsInTheOrdersWithItsTotal) {
    // The sale price the section fills in comes from the price lookup.
    EXPECT_EQ(runTask(ds.fetchMaterialPriceFromDb("1", "sale", "")), 38.5 * 1.2);
    // The result is an optional compared with a plain number, so a lookup that finds nothing fails
    // here too.
    EXPECT_EQ(runTask(ds.fetchMaterialPriceFromDb("2", "purchase", "Especial")), 6.2);
    EXPECT_FALSE(runTask(ds.fetchMaterialPriceFromDb("999", "sale", "")).has_value());

    // The second product has a third decimal on purpose: unrounded, the order would total 877.704,
    // so a total that is not rounded to cents fails the checks below.
    const QList<SaleLine> lines = {line(1, "Cobre misto", 12.5, 46.2), line(2, "Alumínio lata", 40.35, 7.44)};
    const OrderSubmissionResult first = sell("venda-1", lines);
    // Fatal, because the list search and the detail read below look for 5307 as a literal.
    ASSERT_EQ(first.orderNumber, 5307);
    // 577,50 + 300,20 (40,35 × 7,44 = 300,204)
    EXPECT_DOUBLE_EQ(first.total, 877.70);
    EXPECT_EQ(first.itemCount, 2);
    EXPECT_EQ(first.transactionType, "sale");
    ASSERT_TRUE(first.authenticationCode.has_value());
    EXPECT_EQ(first.insertedItems.size(), 2);
    // The same sale sent again under its key (a lost answer) is the same order.
    const OrderSubmissionResult again = sell("venda-1", lines);
    EXPECT_EQ(again.orderNumber, 5307);
    // The next free number is still 5308, so the repeat used up no order number.
    EXPECT_EQ(runTask(ds.fetchNextOrderNumber()), 5308);
    // Both posts reached the service, so it is the service that recognises the key and not the
    // client that holds back the second call.
    EXPECT_EQ(service.count("POST", "/api/sales"), 2);

    // In the orders list, of every kind and of the sales alone.
    for (const QString &status : {QString(), QStringLiteral("sale")}) {
        SCOPED_TRACE(status.toStdString());
        OrderPageQuery query;
        query.status = status;
        const OrderPage page = runTask(ds.fetchRecentOrdersPage(50, std::nullopt, std::nullopt, query));
        ASSERT_FALSE(page.failed);
        // Counted instead of flagged, so that an order listed twice fails as well as one that is
        // absent.
        int found = 0;
        for (const OrderSummary &order : page.rows) {
            if (order.orderNumber == "5307") {
                ++found;
                EXPECT_DOUBLE_EQ(order.total, 877.70);
                EXPECT_EQ(order.clientName, "Metais Paraná Ltda");
            }
        }
        EXPECT_EQ(found, 1);
    }
    const std::optional<OrderDetail> detail = runTask(ds.fetchOrder("5307"));
    ASSERT_TRUE(detail.has_value());
    ASSERT_EQ(detail->items.size(), 2);
    double itemsTotal = 0;
    for (const QJsonObject &item : detail->items) {
        itemsTotal += item.value("total").toDouble();
    }
    // Each item total has to be rounded by itself: 577.50 + 300.204 would miss by 0.004, far more
    // than the tolerance, which only absorbs floating-point error in the sum.
    EXPECT_NEAR(itemsTotal, 877.70, 1e-9);
    EXPECT_EQ(detail->items.at(0).value("material").toString(), "Cobre misto");
    EXPECT_DOUBLE_EQ(detail->items.at(0).value("unitPrice").toDouble(), 46.2);
}

TEST_F(SeededYardSalesPesagemTest, ATruckIsWeighedInAndOutItsUnloadConfirmedAndItsTicketFinished) {
    using Desfecho = Sales::PesagemCapturaDesfecho::Tipo;
    const std::optional<PesagemTicketOperacional> aberto = runTask(ds.fetchOpenPesagemTicket(2));
    ASSERT_TRUE(aberto.has_value());
    // Every later step names ticket 7 as a literal, so the test stops here if the seed opens
    // another one.
    ASSERT_EQ(aberto->ticketId(), 7);
    EXPECT_EQ(aberto->status(), "AGUARDANDO_ENTRADA");

    Sales::PesagemTicketCabecalho cabecalho;
    cabecalho.placaVeiculo = QStringLiteral("ABC1D23");
    cabecalho.motoristaNome = QStringLiteral("Joao");
    const std::optional<PesagemTicketOperacional> header = runTask(ds.updatePesagemTicket(cabecalho, 7));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->motoristaNome(), "Joao");

    Sales::PesagemCaptura entrada{
        .operadorId = 2, .pesoAtual = 18450, .ticketId = 7, .tipoCamera = "entrada_frontal", .idempotencyKey = "p-1"};
    const Sales::PesagemCapturaDesfecho in = runTask(ds.capturarPesagemTicketComDesfecho(entrada));
    // Fatal, because the ticket inside the outcome is dereferenced next.
    ASSERT_EQ(in.tipo, Desfecho::Aceita);
    EXPECT_EQ(in.ticket->status(), "DESCARREGANDO");
    // Sent again under its key: answered as before, stored once.
    EXPECT_EQ(runTask(ds.capturarPesagemTicketComDesfecho(entrada)).ticket->pesagens.size(), 1);
    // A weight not lower than the one before is refused.
    Sales::PesagemCaptura igual = entrada;
    // A new key is needed here. Under p-1 the service would give back the earlier accepted answer
    // and the weight would not be judged.
    igual.idempotencyKey = QStringLiteral("p-2");
    EXPECT_EQ(runTask(ds.capturarPesagemTicketComDesfecho(igual)).tipo, Desfecho::Recusada);

    Sales::PesagemCaptura saida{
        .operadorId = 2, .pesoAtual = 12300, .ticketId = 7, .tipoCamera = "saida_traseira", .idempotencyKey = "p-3"};
    const Sales::PesagemCapturaDesfecho out = runTask(ds.capturarPesagemTicketComDesfecho(saida));
    ASSERT_EQ(out.tipo, Desfecho::Aceita);
    EXPECT_EQ(out.ticket->status(), "CONFIRMAR_DESCARGA");
    // The difference is the previous weight less this one: 18450 - 12300 = 6150.
    EXPECT_DOUBLE_EQ(out.ticket->ultimaDiferenca, 6150);
    // Only p-1 and p-3 are stored; neither the repeat nor the refused p-2 left a weighing behind.
    EXPECT_EQ(out.ticket->pesagens.size(), 2);
    EXPECT_FALSE(runTask(ds.finalizarPesagemTicket(2, 7)).has_value()) << "the unload waits for its confirmation";

    Sales::PesagemDescarga descarga;
    descarga.operadorId = 2;
    descarga.ticketId = 7;
    descarga.materialId = 3;
    descarga.descricaoMaterial = QStringLiteral("Ferro pesado");
    descarga.pesoDesconto = 150;
    descarga.valorKg = 0.85;
    descarga.tipoCamera = QStringLiteral("lateral_patio");
    const std::optional<PesagemTicketOperacional> unloaded = runTask(ds.confirmarDescargaPesagemTicket(descarga));
    ASSERT_TRUE(unloaded.has_value());
    EXPECT_EQ(unloaded->status(), "AGUARDANDO_RETORNO");
    ASSERT_EQ(unloaded->descargas.size(), 1);
    // The net weight is the difference between the weighings less the discount: 6150 - 150 = 6000.
    // The value below follows from it: 6000 × 0.85 = 5100.
    EXPECT_DOUBLE_EQ(unloaded->descargas.at(0).value("peso_liquido").toDouble(), 6000);
    EXPECT_DOUBLE_EQ(unloaded->descargas.at(0).value("valor_total").toDouble(), 5100);

    const std::optional<PesagemTicketOperacional> done = runTask(ds.finalizarPesagemTicket(2, 7));
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->status(), "FINALIZADO");
    EXPECT_FALSE(runTask(ds.fetchOpenPesagemTicket(2)).has_value()) << "no open ticket after the finish";

    // The next truck gets a ticket of its own.
    cabecalho.placaVeiculo = QStringLiteral("XYZ9K88");
    // The header is reused with only the plate changed. The second argument is the operator here,
    // while updatePesagemTicket takes the ticket id in that place.
    const std::optional<PesagemTicketOperacional> novo = runTask(ds.createPesagemTicket(cabecalho, 2));
    ASSERT_TRUE(novo.has_value());
    // The code carries the ticket's number, which follows on from 7.
    EXPECT_EQ(novo->codigoTicket(), "TK-8");
    EXPECT_EQ(runTask(ds.fetchOpenPesagemTicket(2))->ticketId(), 8);
}
