// The seeded yard's orders and cash desk as the program sends and reads them:
// a purchase finalized against the stand-in service is stored once, read back
// whole with what is still to pay, and the cash desk pays it, the seeded
// orders and a sale by their number, code or receivable, once per key, each
// payment a movement of the open session.
#include "async_helpers.h"
#include "fake_service.h"
#include "seeded_yard_write_fixture.h"

#include "core/http/api_failure.h"
#include "domain/entities/caixa_payment_lookup.h"
#include "domain/entities/cash_movement.h"
#include "domain/entities/cash_receivable.h"
#include "domain/entities/cash_summary.h"
#include "domain/entities/order_detail.h"
#include "domain/entities/order_page.h"
#include "domain/entities/order_submission_result.h"
#include "domain/entities/order_summary.h"
#include "domain/entities/purchase_payee.h"
#include "domain/entities/sale_line.h"
#include "infrastructure/sales/sales_local_data_source_cash.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace qv::test;
using Sales = SalesLocalDataSource;

namespace {

// Sends purchases, sales and partner settlements through the sales client, then pays them at the
// cash desk and reads the result back by several roads: the order list, the order itself, its
// financial status, the receivables and the day's movements. buy, sell and settle create
// operations with fixed amounts, so the tests can state totals outright. Each takes an idempotency
// key, as pay does; reusing a key means the same request sent again, and a new key means a new
// request. An operation has to exist before pay can find it by code, number or receivable.
class SeededYardOrdersTest : public SeededYardWriteFixture {
protected:
    static PurchaseLine purchaseLine(qint64 materialId, const char *material, double quantity, double price) {
        PurchaseLine l;
        // The names arrive as UTF-8 bytes, and some have accents, so they are decoded explicitly.
        l.material = QString::fromUtf8(material);
        l.materialId = materialId;
        l.quantity = quantity;
        l.unitPrice = price;
        // The sale price is the purchase price plus a fifth: 6.20 gives 7.44, which the first test
        // reads back as "valor_venda".
        l.saleUnitPrice = price * 1.2;
        return l;
    }

    // 12,5 kg of copper at 38,50 and 40 kg of cans at 6,20: R$ 729,25.
    OrderSubmissionResult buy(const QString &key, std::optional<qint64> payee = 12) {
        // The default payee, 12, is looked for twice in the first test: in the payment request
        // sent after the order and in the header of the stored order.
        PurchasePayee to;
        to.pagamentoId = payee;
        return runTask(ds.submitPurchase(to, key,
                                         {purchaseLine(1, "Cobre misto", 12.5, 38.5),
                                          purchaseLine(2, "Alumínio lata", 40, 6.2)},
                                         false, QStringLiteral("Sucataria Boa Vista"), 11,
                                         QDateTime::currentDateTime()));
    }

    // One line of 10 at 46.20, so 462.00 to receive. The part-payment test splits that into 100
    // and 362.
    OrderSubmissionResult sell(const QString &key) {
        SaleLine line;
        line.material = QStringLiteral("Cobre misto");
        line.materialId = 1;
        line.quantity = 10;
        line.unitPrice = 46.2;
        return runTask(ds.submitSale(false, std::nullopt, QStringLiteral("Metais Paraná Ltda"), 12, std::nullopt, key,
                                     false, {line}, std::nullopt, QDateTime::currentDateTime()));
    }

    // 500 kg of heavy iron brought by a partner, paid at 0,80: R$ 400,00.
    OrderSubmissionResult settle(const QString &key) {
        PartnerLine line;
        line.material = QStringLiteral("Ferro pesado");
        line.materialId = 3;
        line.quantity = 500;
        line.purchaseUnitPrice = 0.8;
        // Neither this price nor the share enters what the desk pays out, which is 500 times 0.80.
        line.saleUnitPrice = 1.02;
        Sales::PartnerSettlement settlement;
        settlement.lines = {line};
        settlement.partner = QStringLiteral("Reciclagem Sol");
        settlement.share = 0.5;
        settlement.idempotencyKey = key;
        return runTask(ds.submitPartnerTransaction(settlement));
    }

    // Confirms one payment made of a single part. The code may be empty when a receivable is
    // given. The method shows in the movement recorded: cash ends in "_dinheiro" and PIX in
    // "_pix".
    QJsonObject pay(const QString &code, std::optional<qint64> receivable, double value, const QString &key,
                    const QString &method = QStringLiteral("Dinheiro")) {
        Sales::CashPaymentConfirmation c;
        c.code = code;
        c.paymentId = receivable;
        c.userId = 42;
        c.paymentParts = {QJsonObject{{"method", method}, {"value", value}}};
        c.dataPagamento = QDateTime::currentDateTime();
        c.idempotencyKey = key;
        return runTask(ds.confirmCashPayment(c));
    }

    // Both ends of the range are today. Callers take the first movement as the latest one.
    QList<CashMovement> todaysMovements() {
        return runTask(ds.fetchCashMovements(QDate::currentDate(), QDate::currentDate())).movements;
    }

    // Looks for an order among up to 50 recent rows and gives nothing when it is not there. The
    // status passed is really the side, "purchase" or "sale"; left empty, it takes both.
    std::optional<OrderSummary> listed(const QString &number, const QString &status = {}) {
        OrderPageQuery query;
        query.status = status;
        const OrderPage page = runTask(ds.fetchRecentOrdersPage(50, std::nullopt, std::nullopt, query));
        for (const OrderSummary &row : page.rows) {
            if (row.orderNumber == number) {
                return row;
            }
        }
        return std::nullopt;
    }
};

}  // namespace

TEST_F(SeededYardOrdersTest, APurchaseIsStoredOncePerKeyUnderTheOneNumberingAndReadBackWithWhatIsStillToPay) {
    const OrderSubmissionResult first = buy(QStringLiteral("compra-1"));
    // The highest seeded number used here is 5306, so the first new order gets 5307. Fatal,
    // because the reads below name that number.
    ASSERT_EQ(first.orderNumber, 5307);
    // 12.5 at 38.50 is 481.25 and 40 at 6.20 is 248.00, together 729.25.
    EXPECT_DOUBLE_EQ(first.total, 729.25);
    EXPECT_EQ(first.itemCount, 2);
    EXPECT_EQ(first.insertedItems.size(), 2);
    // The same purchase sent again under its key (a lost answer) is the same order.
    EXPECT_EQ(buy(QStringLiteral("compra-1")).orderNumber, 5307);
    // A sale takes the next number of the same numbering.
    EXPECT_EQ(sell(QStringLiteral("venda-1")).orderNumber, 5308);
    // Had the repeated purchase used up a number, the sale would have taken 5309 and this would be
    // 5310.
    EXPECT_EQ(runTask(ds.fetchNextOrderNumber()), 5309);
    // The payee the finalize sent after the order is the order's.
    EXPECT_EQ(service.lastRequest("POST", "/api/orders/5307/payment").json().toObject().value("pagamento_id").toInt(), 12);

    // The purchase must show in the unfiltered list and in the purchases; the check after the loop
    // makes sure it stays out of the sales.
    for (const QString &side : {QString(), QStringLiteral("purchase")}) {
        SCOPED_TRACE(side.toStdString());
        const std::optional<OrderSummary> row = listed(QStringLiteral("5307"), side);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->clientName, "Sucataria Boa Vista");
        EXPECT_DOUBLE_EQ(row->total, 729.25);
        EXPECT_EQ(row->paymentStatus, "pendente");
    }
    EXPECT_FALSE(listed(QStringLiteral("5307"), QStringLiteral("sale")).has_value());

    const std::optional<OrderDetail> order = runTask(ds.fetchOrder(QStringLiteral("5307")));
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->header.value("supplier").toString(), "Sucataria Boa Vista");
    EXPECT_EQ(order->header.value("pagamento_id").toInt(), 12);
    ASSERT_EQ(order->items.size(), 2);
    EXPECT_EQ(order->items.at(0).value("material").toString(), "Cobre misto");
    EXPECT_DOUBLE_EQ(order->items.at(0).value("quantity").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(order->items.at(0).value("unitPrice").toDouble(), 38.5);
    EXPECT_DOUBLE_EQ(order->items.at(1).value("total").toDouble(), 248.0);
    // The sale price the line was bought against, for its predicted profit.
    EXPECT_DOUBLE_EQ(order->items.at(1).value("valor_venda").toDouble(), 6.2 * 1.2);

    const std::optional<QJsonObject> status = runTask(ds.fetchOrderFinancialStatus(QStringLiteral("5307")));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->value("statusPagamento").toString(), "pendente");
    EXPECT_FALSE(status->value("alreadyPaid").toBool());
    EXPECT_DOUBLE_EQ(status->value("valorRecebido").toDouble(), 0.0);
    // Nothing received yet, so what is pending is the whole total.
    EXPECT_DOUBLE_EQ(status->value("valorPendente").toDouble(), 729.25);
}

TEST_F(SeededYardOrdersTest, TheCashDeskPaysByNumberCodeOrReceivableOncePerKeyAndTheSessionRecordsIt) {
    // The sale and the settlement come before the table of cases, which needs their numbers and
    // codes. The codes are optional, so each is asserted before the table reads it.
    const OrderSubmissionResult sale = sell(QStringLiteral("venda-2"));
    ASSERT_TRUE(sale.authenticationCode.has_value());
    const OrderSubmissionResult partner = settle(QStringLiteral("socio-1"));
    ASSERT_TRUE(partner.authenticationCode.has_value());
    // Sent again under the same key: the same operation.
    EXPECT_EQ(settle(QStringLiteral("socio-1")).orderNumber, partner.orderNumber);
    struct Case {
        const char *name;
        QString code;                    // what the desk asks by
        std::optional<qint64> receivable;
        QString number;
        double total;
        QString movement;                // the session's movement
    };
    // Two seeded orders and two made above, each reached in a different way. Only the sale brings
    // money in; the purchase and the partner operations send it out.
    const QList<Case> cases{
        {"the seeded unpaid purchase by its number", QStringLiteral("5306"), std::nullopt, QStringLiteral("5306"),
         1250.40, QStringLiteral("saida_dinheiro")},
        {"a sale by its code, in any case", sale.authenticationCode->toLower(), std::nullopt,
         QString::number(sale.orderNumber), 462.0, QStringLiteral("entrada_dinheiro")},
        {"the seeded partner order by its receivable", QString(), 304, QStringLiteral("5304"), 640.75,
         QStringLiteral("saida_dinheiro")},
        {"a partner operation by its code", *partner.authenticationCode, std::nullopt,
         QString::number(partner.orderNumber), 400.0, QStringLiteral("saida_dinheiro")},
    };
    // Taken before any payment, because the seeded paid orders already count in today's figures.
    // Only the difference is compared at the end.
    const CashSummary before = runTask(ds.fetchCashSummary(QDate::currentDate(), QDate::currentDate()));
    double in = 0;
    double out = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A receivable is looked up by its id and anything else through the code, which also
        // accepts a plain order number such as "5306".
        const CaixaPaymentLookup open = c.receivable ? runTask(ds.lookupPaymentById(*c.receivable))
                                                     : runTask(ds.lookupPaymentByAuthCode(c.code));
        // Fatal, so that a lookup which finds the wrong order does not go on to pay it.
        ASSERT_EQ(open.number, c.number);
        EXPECT_FALSE(open.alreadyPaid);
        EXPECT_DOUBLE_EQ(open.valorPendente, c.total);

        const int movementsBefore = static_cast<int>(todaysMovements().size());
        // The order's number makes the key unique to the case; a shared key would make one case
        // look like a repeat of another.
        const QString key = QStringLiteral("pagar-") + c.number;
        const QJsonObject answer = pay(c.code, c.receivable, c.total, key);
        EXPECT_EQ(answer.value("statusPagamento").toString(), "pago");
        // The same confirmation sent again under its key: the same answer, paid once.
        EXPECT_EQ(pay(c.code, c.receivable, c.total, key), answer);
        const QList<CashMovement> movements = todaysMovements();
        // Two confirmations were sent but only one movement may be added. Fatal, since the lines
        // below read the first movement.
        ASSERT_EQ(movements.size(), movementsBefore + 1);
        EXPECT_EQ(movements.first().orderNumber, c.number);
        EXPECT_EQ(movements.first().type, c.movement);
        EXPECT_DOUBLE_EQ(movements.first().value, c.total);
        (c.movement.startsWith(QStringLiteral("entrada")) ? in : out) += c.total;

        // Looked up the same way as before: a paid operation is still found, now marked as paid.
        const CaixaPaymentLookup paid = c.receivable ? runTask(ds.lookupPaymentById(*c.receivable))
                                                     : runTask(ds.lookupPaymentByAuthCode(c.code));
        EXPECT_TRUE(paid.alreadyPaid);
        // The confirmation sent only a user id, so the service has put the name to it.
        EXPECT_EQ(paid.confirmedBy, "Marta Lima");
        const std::optional<QJsonObject> status = runTask(ds.fetchOrderFinancialStatus(c.number));
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->value("alreadyPaid").toBool());
        EXPECT_DOUBLE_EQ(status->value("valorRecebido").toDouble(), c.total);
        EXPECT_DOUBLE_EQ(status->value("valorPendente").toDouble(), 0.0);
        EXPECT_EQ(listed(c.number)->paymentStatus, "pago");
        // Paid once: another confirmation is refused with the desk's own text.
        try {
            // The new key means this is not a repeat of the earlier confirmation, so it cannot be
            // answered with the stored result and has to be refused.
            pay(c.code, c.receivable, c.total, key + QStringLiteral("-outra"));
            ADD_FAILURE() << "a paid order was paid again";
        } catch (const std::exception &e) {
            EXPECT_STREQ(e.what(), "Esta operação já foi processada.");
        }
    }
    const CashSummary after = runTask(ds.fetchCashSummary(QDate::currentDate(), QDate::currentDate()));
    // The sale brings in 462.00, while 1250.40, 640.75 and 400.00 go out, 2291.15 in all. A small
    // tolerance is allowed because subtracting doubles is not exact.
    EXPECT_NEAR(after.totalEntradas - before.totalEntradas, in, 1e-9);
    EXPECT_NEAR(after.totalSaidas - before.totalSaidas, out, 1e-9);
    // Every payment here was in cash, so the cash entries rise by as much as all the entries.
    EXPECT_NEAR(after.totalEntradasDinheiro - before.totalEntradasDinheiro, in, 1e-9);

    // What the yard does not know is not found, and nothing is stored.
    try {
        pay(QStringLiteral("9999"), std::nullopt, 10, QStringLiteral("pagar-9999"));
        ADD_FAILURE() << "an unknown order was paid";
    } catch (const ApiFailure &failure) {
        EXPECT_EQ(failure.statusCode(), 404);
    }
    // Two seeded and four paid make 6. The repeats, the second confirmations under other keys and
    // the unknown order add none.
    EXPECT_EQ(todaysMovements().size(), 2 + cases.size()) << "the seeded paid orders' two and one per payment";
}

TEST_F(SeededYardOrdersTest, ASaleReceivedInPartIsAReceivableStillOpenWithItsPayments) {
    const OrderSubmissionResult sale = sell(QStringLiteral("venda-3"));
    const QString number = QString::number(sale.orderNumber);
    // Gives the sale numbers listed under one filter, so the test can follow a sale as it moves
    // from one to the next.
    auto receivables = [this](const QString &filter) {
        QStringList numbers;
        for (const CashReceivable &row :
             runTask(ds.fetchCashReceivables(filter, std::nullopt, std::nullopt, QString(), QString()))) {
            numbers.append(row.saleNumber);
        }
        return numbers;
    };
    // Checked before any payment, so that its later absence from this filter means it moved and
    // was not simply never there.
    EXPECT_TRUE(receivables(QStringLiteral("pendentes")).contains(number));
    EXPECT_TRUE(receivables(QStringLiteral("pagas")).contains(QStringLiteral("5305")));

    // 100 of the 462 is paid, by PIX, which leaves 362 open.
    pay(number, std::nullopt, 100, QStringLiteral("parte-1"), QStringLiteral("PIX"));
    const std::optional<QJsonObject> status = runTask(ds.fetchOrderFinancialStatus(number));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->value("statusPagamento").toString(), "parcial");
    EXPECT_DOUBLE_EQ(status->value("valorRecebido").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(status->value("valorPendente").toDouble(), 362.0);
    EXPECT_EQ(todaysMovements().first().type, "entrada_pix");
    EXPECT_TRUE(receivables(QStringLiteral("parciais")).contains(number));
    // A sale received in part leaves the pending filter; it is not listed under both.
    EXPECT_FALSE(receivables(QStringLiteral("pendentes")).contains(number));

    // Found by its number to learn the receivable's id, which the details are asked by. Part paid
    // does not count as already paid.
    const CaixaPaymentLookup open = runTask(ds.lookupPaymentByAuthCode(number));
    ASSERT_FALSE(open.alreadyPaid);
    const CashReceivableDetails details =
        runTask(ds.fetchCashReceivableDetails(static_cast<qint64>(open.paymentId)));
    EXPECT_DOUBLE_EQ(details.valorPendente, 362.0);
    ASSERT_EQ(details.paymentEvents.size(), 1);
    EXPECT_DOUBLE_EQ(details.paymentEvents.first().value("value").toDouble(), 100.0);

    // The remaining 362 goes under a second key, since the first would count as the same payment
    // sent again. With the 100 it makes 462, and the sale turns to paid.
    pay(number, std::nullopt, 362, QStringLiteral("parte-2"));
    EXPECT_TRUE(receivables(QStringLiteral("pagas")).contains(number));
    EXPECT_TRUE(runTask(ds.lookupPaymentByAuthCode(number)).alreadyPaid);
}
