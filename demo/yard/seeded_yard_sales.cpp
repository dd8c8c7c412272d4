/*
 * Keeps the sales posted to the fake service in memory and serves them back. A POST to /api/sales
 * runs take(), which looks for an earlier answer under the request's key, checks the client and
 * the lines, then builds the sale, appends it to m_sales and remembers the reply. rows(), items()
 * and order() read that same list, so a sale shows in them once its POST is answered. The route
 * handler and the caller of seedYardSales() hold the one store through a shared_ptr.
 */
#include "seeded_yard_sales.h"

#include <QDateTime>

#include <cmath>

namespace qv::test {

namespace yard_sales {

// Rounds instead of truncating, because 0.29 * 100.0 is slightly under 29 in a double and a cast
// would give 28. A value that is not a number counts as 0.
qint64 centavos(const QJsonValue &value) { return std::llround(value.toDouble() * 100.0); }

FakeReply saleRefusal(int status, const QString &message) {
    return FakeReply::json(QJsonObject{{"error", message}, {"message", message}}, status);
}

}  // namespace yard_sales

// Walks backwards because take() appends. The index is signed, so an empty list starts at -1 and
// the loop ends at once.
QJsonArray SeededYardSales::rows() const {
    QJsonArray rows;
    for (qsizetype i = m_sales.size() - 1; i >= 0; --i) {
        rows.append(m_sales.at(i).row);
    }
    return rows;
}

std::optional<QJsonArray> SeededYardSales::items(const QString &orderNumber) const {
    for (const Sale &sale : m_sales) {
        if (QString::number(sale.number) == orderNumber) {
            return sale.items;
        }
    }
    return std::nullopt;
}

// Adds the items to a copy of the row, so the stored row that rows() lists stays without them.
std::optional<QJsonObject> SeededYardSales::order(const QString &orderNumber) const {
    for (const Sale &sale : m_sales) {
        if (QString::number(sale.number) == orderNumber) {
            QJsonObject order = sale.row;
            order.insert("items", sale.items);
            return order;
        }
    }
    return std::nullopt;
}

FakeReply SeededYardSales::take(const RecordedRequest &request) {
    const QString key = QString::fromUtf8(request.header("Idempotency-Key")).trimmed();
    // Comes before the checks and the counters, so a repeat uses up no number, and its body is not
    // compared with the first. Without a key each request is a new sale.
    if (!key.isEmpty() && m_byKey.contains(key)) {
        return m_byKey.value(key);
    }
    const QJsonObject body = request.json().toObject();
    const QJsonArray lines = body.value("items").toArray();
    // A missing or non-numeric client_id reads as 0 and is refused too. Refusals are not kept
    // under the key, so a corrected request may reuse it.
    if (body.value("client_id").toInteger() < 1) {
        return yard_sales::saleRefusal(422, QStringLiteral("Cliente invalido."));
    }
    if (lines.isEmpty()) {
        return yard_sales::saleRefusal(422, QStringLiteral("Venda sem itens."));
    }
    Sale sale;
    // Taken only after both checks, so a refused sale leaves no gap in the numbers.
    sale.number = m_nextNumber++;
    qint64 total = 0;
    QJsonArray inserted;
    int position = 0;
    for (const QJsonValue &value : lines) {
        const QJsonObject line = value.toObject();
        // Summing whole centavos keeps the total exact: lines of 0.1 and 0.2 give 10 + 20 = 30, so
        // 0.3, where adding doubles gives 0.30000000000000004.
        const qint64 lineTotal = yard_sales::centavos(line.value("total"));
        total += lineTotal;
        // Item ids run on across sales while the position restarts at 1: after a first sale of two
        // lines, the next begins with id 9003 and ordem_item 1.
        const qint64 itemId = m_nextItemId++;
        ++position;
        sale.items.append(QJsonObject{{"id", itemId},
                                      {"material_id", line.value("material_id")},
                                      {"material", line.value("material").toString()},
                                      {"quantity", line.value("quantity").toDouble()},
                                      {"unitPrice", line.value("unitPrice").toDouble()},
                                      {"valor", line.value("unitPrice").toDouble()},
                                      {"total", lineTotal / 100.0}});
        inserted.append(QJsonObject{{"id", itemId}, {"ordem_item", position}, {"material_id", line.value("material_id")}});
    }
    QString timestamp = body.value("timestamp").toString();
    if (timestamp.isEmpty()) {
        timestamp = QDateTime::currentDateTime().toString(Qt::ISODate);
    }
    const QString authCode = QStringLiteral("V%1").arg(sale.number);
    sale.row = QJsonObject{{"orderNumber", QString::number(sale.number)},
                           {"clientName", body.value("client").toString()},
                           {"cliente_id", body.value("client_id")},
                           {"type", QStringLiteral("venda")},
                           {"total", total / 100.0},
                           {"timestamp", timestamp},
                           {"authCode", authCode},
                           {"statusPagamento", QStringLiteral("pendente")},
                           {"pago", false}};
    m_sales.append(sale);
    const FakeReply reply = FakeReply::json(QJsonObject{{"success", true},
                                                        {"orderNumber", sale.number},
                                                        {"total", total / 100.0},
                                                        {"itemCount", static_cast<int>(sale.items.size())},
                                                        {"timestamp", timestamp},
                                                        {"type", QStringLiteral("sale")},
                                                        {"authCode", authCode},
                                                        {"insertedItems", inserted}},
                                            201);
    if (!key.isEmpty()) {
        m_byKey.insert(key, reply);
    }
    return reply;
}

std::shared_ptr<SeededYardSales> seedYardSales(FakeService &service) {
    auto sales = std::make_shared<SeededYardSales>();
    service.on("POST", QStringLiteral("/api/sales"), [sales](const RecordedRequest &r) { return sales->take(r); });
    return sales;
}

}  // namespace qv::test
