/*
 * Keeps the yard's purchases, sales and partner orders in memory and answers the order routes from
 * them. A POST that creates an order goes through answerOnce(), which replays the kept answer of a
 * known key; otherwise the body is checked, store() numbers and appends the order, fillLines()
 * sets its items and total, and answerOf() builds the answer. Reads and payment answers use the
 * same m_orders list, so a new order shows at once. Order totals are whole centavos and become
 * reais only in the JSON. Pointers and references into m_orders hold only until the next append.
 */
#include "seeded_yard_orders.h"

#include "seeded_day.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace qv::test {

// Named, not anonymous: the yard is built in unity batches.
namespace yard_orders {

// Rounds instead of cutting, because reais arrive as binary fractions: 0.29 * 100 is just under
// 29, and a plain cast would give 28. A missing or non-numeric value counts as 0.
qint64 centavos(const QJsonValue &value) { return std::llround(value.toDouble() * 100.0); }

double reais(qint64 cents) { return static_cast<double>(cents) / 100.0; }

QString todayAt(int hour, int minute) {
    return seededMomentToday(hour, minute).toString(Qt::ISODate);
}

// A seeded order of today; its lines' ids are its number and their place.
YardOrder seeded(int number, const char *type, const char *who, qint64 totalCents, bool paid, int hour,
                 const QList<SeededLine> &lines) {
    YardOrder order;
    order.number = number;
    order.type = QString::fromLatin1(type);
    order.counterparty = QString::fromUtf8(who);
    order.totalCents = totalCents;
    order.timestamp = todayAt(hour, 15);
    int position = 0;
    for (const SeededLine &line : lines) {
        ++position;
        // The first line of order 5303 gets id 53031. An eleventh line would get 53041, the id of
        // the first line of 5304.
        order.items.append(seededLineItem(line, number * 10 + position, position));
    }
    if (paid) {
        order.receivedCents = totalCents;
        order.paidAt = todayAt(hour, 40);
        order.paidBy = QStringLiteral("Marta Lima");
        order.paymentMethod = QStringLiteral("dinheiro");
    }
    return order;
}

// The keys of a payee a payment answer carries, as the follow-up and a change of payee send them.
const char *const kPayeeKeys[] = {"pagamento_id", "nome_pix",     "chave_pix", "tipo_chave_pix", "contato_pix",
                                  "cpf_cnpj",     "banco_nome",   "banco_codigo", "agencia",     "conta",
                                  "tipo_conta",   "telefone",     "tipo_pagamento", "responsavel_trouxe_pagamento_id"};

// The path is part of the key, so one key sent to two routes stands for two operations. An empty
// result means the request carries no key and is not to be replayed.
QString idempotencyKeyOf(const RecordedRequest &request) {
    const QString key = QString::fromUtf8(request.header("Idempotency-Key")).trimmed();
    return key.isEmpty() ? QString() : request.path + u' ' + key;
}

}  // namespace yard_orders

// Rounded once per line, to the nearest centavo: 12.5 at 3850 gives 48125.
qint64 seededLineCents(const SeededLine &line) {
    return std::llround(line.quantity * static_cast<double>(line.unitPriceCents));
}

QJsonObject seededLineItem(const SeededLine &line, qint64 id, int position) {
    const double unitPrice = yard_orders::reais(line.unitPriceCents);
    QJsonObject item{{"id", id},
                     {"ordem_item", position},
                     {"material_id", line.materialId},
                     {"material", QString::fromUtf8(line.material)},
                     {"quantity", line.quantity},
                     {"unitPrice", unitPrice},
                     {"valor", unitPrice},
                     {"total", yard_orders::reais(seededLineCents(line))}};
    // A line without a unit has no "unit" key at all, not an empty one.
    if (line.unit) {
        item.insert("unit", QString::fromLatin1(line.unit));
    }
    return item;
}

// The paid check comes first, as a paid order usually has money received too and would otherwise
// read as parcial.
QString YardOrder::paymentStatus() const {
    if (paid()) {
        return QStringLiteral("pago");
    }
    return receivedCents > 0 ? QStringLiteral("parcial") : QStringLiteral("pendente");
}

// The totals are passed in, not worked out, so a changed line needs its total changed by hand.
// Numbers given by store() must stay clear of 5303 to 5306, since find() answers the first match.
SeededYardOrders::SeededYardOrders() {
    using yard_orders::seeded;
    // Each total is its lines' sum (the audit log and the cash desk hold the same amounts).
    m_orders = {seeded(5303, "compra", "José da Silva", 8750, true, 8, {{4, "Bateria automotiva", 5, 1750, "UN"}}),
                // R$ 481,25 + R$ 159,50
                seeded(5304, "parceiro", "Reciclagem Sol", 64075, false, 9,
                       {{1, "Cobre misto", 12.5, 3850}, {2, "Alumínio lata", 25, 638}}),
                // R$ 6.930,00 + R$ 837,00 + R$ 653,00
                seeded(5305, "venda", "Metais Paraná Ltda", 842000, true, 10,
                       {{1, "Cobre misto", 150, 4620}, {2, "Alumínio lata", 112.5, 744}, {3, "Ferro pesado", 653, 100}}),
                // R$ 924,00 + R$ 326,40
                seeded(5306, "compra", "Sucataria Boa Vista", 125040, false, 11,
                       {{1, "Cobre misto", 24, 3850}, {2, "Alumínio lata", 51, 640}})};
}

// Accepts an order number or an authentication code, the code in either case: "c5310" finds the
// code C5310. Blank text finds nothing. The pointer is into m_orders, so it must not be kept
// across store(), whose append may move the list.
YardOrder *SeededYardOrders::find(const QString &numberOrCode) {
    const QString wanted = numberOrCode.trimmed();
    if (wanted.isEmpty()) {
        return nullptr;
    }
    for (YardOrder &order : m_orders) {
        if (QString::number(order.number) == wanted ||
            (!order.authCode.isEmpty() && order.authCode.compare(wanted, Qt::CaseInsensitive) == 0)) {
            return &order;
        }
    }
    return nullptr;
}

// Turns down an order that find() matched by its code, so "C5310" gives null here while "5310"
// finds the order.
YardOrder *SeededYardOrders::byNumber(const QString &number) {
    YardOrder *order = find(number);
    return order && QString::number(order->number) == number.trimmed() ? order : nullptr;
}

YardOrder *SeededYardOrders::byPaymentId(qint64 paymentId) {
    for (YardOrder &order : m_orders) {
        if (order.paymentId() == paymentId) {
            return &order;
        }
    }
    return nullptr;
}

// orderNumber is text here, while answerOf() gives it as a number. cliente_id is left out when
// null or undefined, which is the case for partner orders, stored without a client.
QJsonObject SeededYardOrders::row(const YardOrder &order) {
    QJsonObject row{{"orderNumber", QString::number(order.number)},
                    {"clientName", order.counterparty},
                    {"type", order.type},
                    {"total", yard_orders::reais(order.totalCents)},
                    {"timestamp", order.timestamp},
                    {"statusPagamento", order.paymentStatus()},
                    {"pago", order.paid()}};
    if (!order.clientId.isNull() && !order.clientId.isUndefined()) {
        row.insert("cliente_id", order.clientId);
    }
    if (!order.authCode.isEmpty()) {
        row.insert("authCode", order.authCode);
    }
    return row;
}

// An empty type takes in every order; "compra" gives 5306 before 5303 as seeded. Sorting pointers
// leaves m_orders in its own order, and they stay valid because nothing is appended meanwhile.
QJsonArray SeededYardOrders::rows(const QString &type) const {
    QList<const YardOrder *> newestFirst;
    for (const YardOrder &order : m_orders) {
        if (type.isEmpty() || order.type == type) {
            newestFirst.append(&order);
        }
    }
    std::sort(newestFirst.begin(), newestFirst.end(),
              [](const YardOrder *a, const YardOrder *b) { return a->number > b->number; });
    QJsonArray rows;
    for (const YardOrder *order : newestFirst) {
        rows.append(row(*order));
    }
    return rows;
}

// Keys without a value are left out instead of sent empty, so a reader has to test for their
// presence. The five at the top are there for every order.
QJsonObject SeededYardOrders::payment(const YardOrder &order) {
    using yard_orders::reais;
    QJsonObject answer{{"statusPagamento", order.paymentStatus()},
                       {"alreadyPaid", order.paid()},
                       {"valorOriginal", reais(order.totalCents)},
                       {"valorRecebido", reais(order.receivedCents)},
                       {"valorPendente", reais(order.pendingCents())}};
    if (order.receivedCents > 0) {
        answer.insert("valorPago", reais(order.receivedCents));
    }
    if (order.discountCents > 0) {
        answer.insert("valorDesconto", reais(order.discountCents));
    }
    if (!order.paidAt.isEmpty()) {
        answer.insert("dataPagamento", order.paidAt);
        answer.insert("lastPaymentDate", order.paidAt);
    }
    if (!order.paymentMethod.isEmpty()) {
        answer.insert("forma_pagamento", order.paymentMethod);
    }
    if (!order.paidBy.isEmpty()) {
        answer.insert("confirmedBy", order.paidBy);
    }
    if (!order.authCode.isEmpty()) {
        answer.insert("authCode", order.authCode);
        answer.insert("codigo_autenticacao", order.authCode);
    }
    // The list works as a filter: takePaymentData() stores nearly any key it is sent, but only
    // these reach the answer, and a null value is dropped.
    for (const char *key : yard_orders::kPayeeKeys) {
        const QJsonValue value = order.payee.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isNull()) {
            answer.insert(QLatin1String(key), value);
        }
    }
    return answer;
}

// Takes the next number and marks the order as taken, which a later partner rewrite requires. The
// returned reference is to the element in the list, so callers can still set the code and payee on
// it, but it is good only until the next append.
YardOrder &SeededYardOrders::store(const QString &type, const QString &counterparty, const QJsonValue &clientId,
                                   const QJsonArray &lines, const QString &timestamp) {
    YardOrder order;
    order.number = m_nextNumber++;
    order.type = type;
    order.counterparty = counterparty;
    order.clientId = clientId;
    order.taken = true;
    order.timestamp = timestamp.isEmpty() ? QDateTime::currentDateTime().toString(Qt::ISODate) : timestamp;
    fillLines(order, lines);
    m_orders.append(order);
    return m_orders.last();
}

// Starts from an empty list and a zero total, so it serves a new order and a rewritten one alike.
// Item ids come from a running counter, so the lines of a rewritten order get new ids.
void SeededYardOrders::fillLines(YardOrder &order, const QJsonArray &lines) {
    order.items = QJsonArray();
    order.totalCents = 0;
    int position = 0;
    for (const QJsonValue &value : lines) {
        const QJsonObject line = value.toObject();
        // A partner's line is paid at its purchase price.
        const bool partner = line.contains("purchaseUnitPrice");
        const double unitPrice = (partner ? line.value("purchaseUnitPrice") : line.value("unitPrice")).toDouble();
        // The line's total is taken as sent and not recomputed from quantity and price. Totals of
        // 481.25 and 159.5 add 48125 and 15950 centavos, 64075 in all; a line without a total adds
        // 0.
        const qint64 lineTotal = yard_orders::centavos(partner ? line.value("purchaseTotal") : line.value("total"));
        order.totalCents += lineTotal;
        QJsonObject item{{"id", m_nextItemId++},
                         {"ordem_item", ++position},
                         {"material_id", line.value("material_id")},
                         {"material", line.value("material").toString()},
                         {"quantity", line.value("quantity").toDouble()},
                         {"unitPrice", unitPrice},
                         {"valor", unitPrice},
                         {"total", yard_orders::reais(lineTotal)}};
        // The sale price a purchase's line was bought against (its predicted profit), and its weight discount.
        for (const char *key : {"saleUnitPrice", "valor_venda", "peso_bruto", "desconto_peso", "tipo_desconto"}) {
            if (line.contains(QLatin1String(key))) {
                item.insert(QLatin1String(key), line.value(QLatin1String(key)));
            }
        }
        // The same price goes out under a second name, next to the copied saleUnitPrice.
        if (line.contains("saleUnitPrice")) {
            item.insert("preco_venda", line.value("saleUnitPrice"));
        }
        order.items.append(item);
    }
}

// kind is the word of the answer, such as "purchase", and differs from the stored type, "compra".
// insertedItems carries only ids and places, so a caller matches its own lines to the new ids by
// ordem_item.
FakeReply SeededYardOrders::answerOf(const YardOrder &order, const QString &kind, int status) const {
    QJsonArray inserted;
    for (const QJsonValue &value : order.items) {
        const QJsonObject item = value.toObject();
        inserted.append(QJsonObject{{"id", item.value("id")},
                                    {"ordem_item", item.value("ordem_item")},
                                    {"material_id", item.value("material_id")}});
    }
    return FakeReply::json(QJsonObject{{"success", true},
                                       {"orderNumber", order.number},
                                       {"total", yard_orders::reais(order.totalCents)},
                                       {"itemCount", static_cast<int>(order.items.size())},
                                       {"timestamp", order.timestamp},
                                       {"type", kind},
                                       {"authCode", order.authCode},
                                       {"insertedItems", inserted}},
                           status);
}

// With a known key, take is not run, so a repeated request adds no second order and gets the first
// answer back, even if its body differs. With an empty key, take runs each time.
FakeReply SeededYardOrders::answerOnce(const QString &key, const std::function<FakeReply()> &take) {
    if (!key.isEmpty() && m_byKey.contains(key)) {
        return m_byKey.value(key);
    }
    const FakeReply reply = take();
    // A refusal is not kept: the same key with a mended body is taken.
    if (!key.isEmpty() && reply.status >= 200 && reply.status < 300) {
        m_byKey.insert(key, reply);
    }
    return reply;
}

FakeReply SeededYardOrders::takePurchase(const RecordedRequest &request) {
    return answerOnce(yard_orders::idempotencyKeyOf(request), [&] {
        const QJsonObject body = request.json().toObject();
        const QJsonArray lines = body.value("items").toArray();
        // toInteger() gives 0 for a missing value and for text, so a client_id sent as "12" is
        // refused as well. The checks come before store(), so a refusal uses up no number.
        if (body.value("client_id").toInteger() < 1) {
            return FakeReply::refusal(422, QStringLiteral("Fornecedor invalido."));
        }
        if (lines.isEmpty()) {
            return FakeReply::refusal(422, QStringLiteral("Compra sem itens."));
        }
        YardOrder &order = store(QStringLiteral("compra"), body.value("supplier").toString(), body.value("client_id"),
                                 lines, body.value("timestamp").toString());
        // Set before answerOf() runs, as the answer carries the code. A code from the body is
        // kept; without one, order 5310 gets C5310.
        order.authCode = body.value("authCode").toString().trimmed();
        if (order.authCode.isEmpty()) {
            order.authCode = QStringLiteral("C%1").arg(order.number);
        }
        for (const char *payeeKey : {"pagamento_id", "responsavel_trouxe_pagamento_id"}) {
            if (body.contains(QLatin1String(payeeKey))) {
                order.payee.insert(QLatin1String(payeeKey), body.value(QLatin1String(payeeKey)));
            }
        }
        return answerOf(order, QStringLiteral("purchase"), 201);
    });
}

// Works as takePurchase() does, but the code is always V and the number, whatever the body holds,
// and no payee is kept.
FakeReply SeededYardOrders::takeSale(const RecordedRequest &request) {
    return answerOnce(yard_orders::idempotencyKeyOf(request), [&] {
        const QJsonObject body = request.json().toObject();
        const QJsonArray lines = body.value("items").toArray();
        if (body.value("client_id").toInteger() < 1) {
            return FakeReply::refusal(422, QStringLiteral("Cliente invalido."));
        }
        if (lines.isEmpty()) {
            return FakeReply::refusal(422, QStringLiteral("Venda sem itens."));
        }
        YardOrder &order = store(QStringLiteral("venda"), body.value("client").toString(), body.value("client_id"),
                                 lines, body.value("timestamp").toString());
        order.authCode = QStringLiteral("V%1").arg(order.number);
        return answerOf(order, QStringLiteral("sale"), 201);
    });
}

FakeReply SeededYardOrders::takePartnerOperation(const RecordedRequest &request) {
    const QJsonObject body = request.json().toObject();
    // The program sends no key here, but keeps the request id through the
    // retries of one operation.
    const QString requestId = body.value("requestId").toString().trimmed();
    // The request id wins over the header's key. As a known key replays its answer, a rewrite sent
    // under the request id of the first operation would change nothing; it needs an id of its own.
    const QString key = requestId.isEmpty() ? yard_orders::idempotencyKeyOf(request) : request.path + u' ' + requestId;
    return answerOnce(key, [&] {
        const QJsonArray lines = body.value("items").toArray();
        const QString partner = body.value("partner").toString().trimmed();
        if (partner.isEmpty()) {
            return FakeReply::refusal(422, QStringLiteral("Sócio não informado."));
        }
        if (lines.isEmpty()) {
            return FakeReply::refusal(422, QStringLiteral("Operação sem itens."));
        }
        // An operation written again keeps its number.
        YardOrder *rewritten = byNumber(body.value("orderNumber").toVariant().toString());
        // Only a partner order that came in through store() has its lines replaced. Its timestamp
        // and code stay, while fillLines() sets the new items and total.
        if (rewritten && rewritten->type == QLatin1String("parceiro") && rewritten->taken) {
            rewritten->counterparty = partner;
            fillLines(*rewritten, lines);
        }
        YardOrder &order = rewritten && rewritten->taken ? *rewritten
                                                            : store(QStringLiteral("parceiro"), partner, QJsonValue(),
                                                                    lines, body.value("timestamp").toString());
        if (order.authCode.isEmpty()) {
            order.authCode = QStringLiteral("S%1").arg(order.number);
        }
        return answerOf(order, QStringLiteral("partner"), 201);
    });
}

// In /api/orders/5303/payment, section 3 is the number and section 4 to the end must be exactly
// "payment". Any other path, or an unknown number, gets the 404.
FakeReply SeededYardOrders::takePaymentData(const RecordedRequest &request) {
    YardOrder *order = request.path.section(u'/', 4) == QLatin1String("payment")
                           ? byNumber(request.path.section(u'/', 3, 3))
                           : nullptr;
    if (!order) {
        return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404);
    }
    const QJsonObject body = request.json().toObject();
    // The body is merged into the payee, so keys sent earlier stay unless sent again. It records
    // who is to be paid and leaves the received amount alone. authCode is skipped, as the order
    // holds its own.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() != QLatin1String("authCode")) {
            order->payee.insert(it.key(), it.value());
        }
    }
    return FakeReply::json(QJsonObject{{"success", true}});
}

// Answers nullopt for an unknown number or an unfamiliar path, so the caller can tell "not mine"
// from a reply. The bare number gives the header with its items, "details" gives the items as a
// plain array, and "payment" gives the payment answer.
std::optional<FakeReply> SeededYardOrders::read(const RecordedRequest &request) {
    const QString number = request.path.section(u'/', 3, 3);
    const QString below = request.path.section(u'/', 4);
    YardOrder *order = byNumber(number);
    if (!order) {
        return std::nullopt;
    }
    if (below.isEmpty()) {
        QJsonObject header = row(*order);
        if (order->type == QLatin1String("compra")) {
            header.insert("supplier", order->counterparty);
        } else if (order->type == QLatin1String("parceiro")) {
            header.insert("partner", order->counterparty);
        }
        header.insert("items", order->items);
        return FakeReply::json(header);
    }
    if (below == QLatin1String("details")) {
        return FakeReply::json(order->items);
    }
    if (below == QLatin1String("payment")) {
        return FakeReply::json(payment(*order));
    }
    return std::nullopt;
}

// The handlers share ownership of the book with the caller. Only POST routes are registered here;
// reads go through read() on the returned book.
std::shared_ptr<SeededYardOrders> seedYardOrders(FakeService &service) {
    auto book = std::make_shared<SeededYardOrders>();
    service.on("POST", QStringLiteral("/api/orders"), [book](const RecordedRequest &r) { return book->takePurchase(r); });
    service.on("POST", QStringLiteral("/api/sales"), [book](const RecordedRequest &r) { return book->takeSale(r); });
    service.on("POST", QStringLiteral("/api/partner-transactions"),
               [book](const RecordedRequest &r) { return book->takePartnerOperation(r); });
    // (A prefix: the batch routes of the orders, given later, win over it.)
    service.on("POST", QStringLiteral("/api/orders/*"), [book](const RecordedRequest &r) { return book->takePaymentData(r); });
    return book;
}

}  // namespace qv::test
