#pragma once

#include "fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace qv::test {

// One order of the yard as the service keeps it: who, what, how much, and
// how much of it the cash desk has paid or received.
struct YardOrder {
    int number = 0;
    QString type;          // "compra", "venda" or "parceiro", as the orders list names them
    QString counterparty;  // the supplier, the client or the partner
    QJsonValue clientId;
    qint64 totalCents = 0;
    QString timestamp;
    QString authCode;      // empty for the seeded orders
    bool taken = false;    // true: written by the program; false: seeded
    QJsonArray items;      // its lines, as its details answer them
    qint64 receivedCents = 0;
    qint64 discountCents = 0;
    QString paidAt;
    QString paidBy;
    QString paymentMethod;
    QJsonObject payee;     // what the payment follow-up or a change of payee stored

    qint64 pendingCents() const { return std::max<qint64>(0, totalCents - discountCents - receivedCents); }
    bool paid() const { return pendingCents() == 0; }
    // "pago", "parcial" or "pendente".
    QString paymentStatus() const;
    bool isPurchaseSide() const { return type != QLatin1String("venda"); }
    // The receivable's id at the cash desk.
    int paymentId() const { return number - 5000; }
};

// One line of a seeded order: the material, its quantity (kilograms, or pieces
// of a counted material, whose unit it names) and its unit price in centavos.
struct SeededLine {
    int materialId = 0;
    const char *material = "";
    double quantity = 0;
    qint64 unitPriceCents = 0;
    const char *unit = nullptr;  // "UN" for a counted material; none for kilograms
};

// The line as an order's details answer it: the unit price under "unitPrice"
// (what the order details read) and "valor", the quantity, and the total, the
// price times the quantity to the centavo.
QJsonObject seededLineItem(const SeededLine &line, qint64 id, int position);
qint64 seededLineCents(const SeededLine &line);

// The orders of the seeded yard, one numbering for all: the four seeded ones
// (5303 to 5306: purchases, a sale and a partner order, paid and unpaid, each
// with its lines, which add up to its total) and
// every purchase (POST /api/orders), sale (POST /api/sales) and partner
// operation (POST /api/partner-transactions, paid at its purchase prices) it
// takes, numbered from 5307 on. A purchase or a sale is stored once per
// Idempotency-Key, a partner operation once per request id (the same key
// answers the first answer again; an operation written again keeps its
// number), its total the sum of its lines' totals in centavos. Each order answers its header, its items and its payment (what
// was paid, what is still open, its payee) under /api/orders/{n}; the cash
// desk pays them (seeded_yard_cash_desk.h).
class SeededYardOrders {
public:
    SeededYardOrders();

    // The order of that number, or of that authentication code (in any case); none when unknown.
    YardOrder *find(const QString &numberOrCode);
    YardOrder *byNumber(const QString &number);
    YardOrder *byPaymentId(qint64 paymentId);
    const QList<YardOrder> &orders() const { return m_orders; }

    // The rows of the orders list, the newest first: every order, or those of
    // one kind ("compra", "venda").
    QJsonArray rows(const QString &type = {}) const;
    static QJsonObject row(const YardOrder &order);
    // The payment of an order as GET /api/orders/{n}/payment answers it.
    static QJsonObject payment(const YardOrder &order);
    int nextNumber() const { return m_nextNumber; }

    FakeReply takePurchase(const RecordedRequest &request);
    FakeReply takeSale(const RecordedRequest &request);
    FakeReply takePartnerOperation(const RecordedRequest &request);
    // POST /api/orders/{n}/payment: the payee (by id or by its data) and the code.
    FakeReply takePaymentData(const RecordedRequest &request);
    // GET /api/orders/{n}, /details and /payment of an order of this book; none
    // for the rest (the client history's).
    std::optional<FakeReply> read(const RecordedRequest &request);

private:
    // A new order of these lines (material, quantity, unit price, total), numbered.
    YardOrder &store(const QString &type, const QString &counterparty, const QJsonValue &clientId,
                     const QJsonArray &lines, const QString &timestamp);
    // The order's items and total from these lines, in place of what it had.
    void fillLines(YardOrder &order, const QJsonArray &lines);
    FakeReply answerOf(const YardOrder &order, const QString &kind, int status) const;
    // The first answer to that key again when it was given one; otherwise what
    // take answers, kept for the key when it took the write.
    FakeReply answerOnce(const QString &key, const std::function<FakeReply()> &take);

    QList<YardOrder> m_orders;
    QHash<QString, FakeReply> m_byKey;  // "<path> <Idempotency-Key>" to the first answer
    int m_nextNumber = 5307;
    qint64 m_nextItemId = 9001;
};

// Registers the writes of orders (POST /api/orders, /api/sales,
// /api/partner-transactions and /api/orders/{n}/payment) on the service; the
// book is for the reads of the orders and the cash desk.
std::shared_ptr<SeededYardOrders> seedYardOrders(FakeService &service);

}  // namespace qv::test
