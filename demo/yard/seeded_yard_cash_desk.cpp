/*
 * Answers the cash desk's routes from one CashDesk that the handlers share: the yard's orders, the
 * movements recorded so far and the replies kept per idempotency key. A confirmed payment is the
 * request that writes: it appends movements and raises the amounts on the order. The reads compute
 * their answers from those two, so no total is stored that could drift. Amounts are whole cents
 * inside and turn into decimal reais at the JSON edge. The seeded payments are recorded before the
 * routes are registered, so the first read already shows them.
 */
#include "seeded_yard_cash_desk.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace qv::test {

// Named, not anonymous: the yard is built in unity batches.
namespace yard_cash_desk {

constexpr int kSessionId = 77;
// Enters the summary through saldoDisponivel alone. No movement stands for it, so the entry totals
// and saldoAtual leave it out.
constexpr qint64 kOpeningBalanceCents = 10000;

// Rounds instead of truncating, because most decimal amounts have no exact double: 0.29 * 100
// comes out just under 29, and a plain cast would make it 28 cents. A missing or non-numeric value
// counts as 0.
qint64 centavos(const QJsonValue &value) { return std::llround(value.toDouble() * 100.0); }

double reais(qint64 cents) { return static_cast<double>(cents) / 100.0; }

FakeReply notFound() {
    return FakeReply::json(QJsonObject{{"error", "not_found"}, {"message", "Código não encontrado"}}, 404);
}

// A payment method as a movement's type names it: "Dinheiro" → "dinheiro", "Cartão de débito" → "cartao_de_debito".
QString methodSlug(const QString &method) {
    QString slug;
    // Form D splits an accented letter into its base letter and a combining mark. The base passes
    // the ASCII test below and the mark matches neither branch, so "é" leaves just "e".
    for (const QChar c : method.trimmed().toLower().normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            slug.append(c);
        } else if (c.isSpace() || c == u'-' || c == u'_') {
            // A run of separators gives one underscore: "a - b" becomes "a_b", not "a___b".
            if (!slug.endsWith(u'_')) {
                slug.append(u'_');
            }
        }
    }
    // A name with nothing left after the filter counts as cash, and Movement::cash() will then see
    // it as such.
    return slug.isEmpty() ? QStringLiteral("dinheiro") : slug;
}

QString userName(qint64 userId) {
    static const QHash<qint64, QString> names{{42, QStringLiteral("Marta Lima")},
                                              {43, QStringLiteral("Carla Mendes")},
                                              {44, QStringLiteral("Rita Campos")}};
    // An id outside the table still gets a readable name, 45 giving "Usuário 45". A missing id
    // reads as 0 and falls back to the same name as id 42.
    return names.value(userId, userId > 0 ? QStringLiteral("Usuário %1").arg(userId) : QStringLiteral("Marta Lima"));
}

// The payment time the desk sends ("yyyy-MM-dd HH:mm:ss"), as the orders carry it; now when absent.
QString paidAtOf(const QJsonValue &value) {
    const QString text = value.toString().trimmed();
    // An absent value gives an empty text that fails both parses, which is what leads to the
    // current time. Whatever came in, the result is ISO text, the form Movement::day() parses
    // back.
    QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid()) {
        at = QDateTime::fromString(text, Qt::ISODate);
    }
    return (at.isValid() ? at : QDateTime::currentDateTime()).toString(Qt::ISODate);
}

// One payment as the session's book keeps it. CashDesk::record() fills it by position, so a field
// added or moved here has to be matched there.
struct Movement {
    int id = 0;
    QString dateTime;
    QString type;
    qint64 valueCents = 0;
    QString user;
    int orderNumber = 0;
    QString clientName;
    QString orderKind;  // as the movements name it: "COMPRA", "VENDA", "PARCEIRO"
    QString method;

    // Direction and cash are read from the type text instead of being stored: "entrada_dinheiro"
    // is a cash entry, "saida_pix" is neither an entry nor cash. Changing the prefixes or the cash
    // slug in record() or methodSlug() changes the totals in summaryOf().
    bool entry() const { return type.startsWith(QLatin1String("entrada_")); }
    bool cash() const { return type.endsWith(QLatin1String("_dinheiro")); }
    QDate day() const { return QDateTime::fromString(dateTime, Qt::ISODate).date(); }

    QJsonObject toJson() const {
        QJsonObject row{{"id", id},
                        {"dateTime", dateTime},
                        {"type", type},
                        {"value", reais(valueCents)},
                        {"user", user},
                        {"status", "ATIVO"},
                        {"podeEstornar", false},
                        {"podeEditarObservacao", false}};
        if (orderNumber > 0) {
            row.insert("orderNumber", QString::number(orderNumber));
            row.insert("clientName", clientName);
            row.insert("orderKind", orderKind);
        }
        return row;
    }
};

// State behind the routes. Movements are appended and never edited or removed, so their order is
// the order of recording and their ids rise with it.
struct CashDesk {
    std::shared_ptr<SeededYardOrders> orders;
    QList<Movement> movements;
    QHash<QString, FakeReply> byKey;
    int nextMovementId = 1001;

    // Books one amount against an order without touching the order itself; the caller raises its
    // received amount. The type joins the side and the kind, so "dinheiro" on a sale becomes
    // "entrada_dinheiro". The method keeps its original spelling for the receivable's payment
    // list.
    void record(const YardOrder &order, const QString &kind, const QString &method, qint64 cents,
                const QString &at, const QString &user) {
        const QString side = order.isPurchaseSide() ? QStringLiteral("saida_") : QStringLiteral("entrada_");
        const QString orderKind = order.type == QLatin1String("venda")    ? QStringLiteral("VENDA")
                                  : order.type == QLatin1String("compra") ? QStringLiteral("COMPRA")
                                                                          : QStringLiteral("PARCEIRO");
        movements.append(
            Movement{nextMovementId++, at, side + kind, cents, user, order.number, order.counterparty, orderKind, method});
    }

    // The movements of the period the request asks for (start_date..end_date, days), the newest first.
    QList<const Movement *> ofPeriod(const RecordedRequest &request) const {
        // A missing or unreadable bound parses to an invalid date and leaves that side of the
        // period open. Both bounds are inclusive, so the same day twice gives that whole day.
        const QDate from = QDate::fromString(request.query.queryItemValue("start_date"), Qt::ISODate);
        const QDate to = QDate::fromString(request.query.queryItemValue("end_date"), Qt::ISODate);
        QList<const Movement *> rows;
        for (auto it = movements.crbegin(); it != movements.crend(); ++it) {
            const QDate day = it->day();
            if ((!from.isValid() || day >= from) && (!to.isValid() || day <= to)) {
                // Points into the movements list, so the result must be used before the next
                // record() call, whose append may move the elements.
                rows.append(&*it);
            }
        }
        return rows;
    }
};

// The discount lowers valorFinal and leaves valorOriginal alone: a total of 1000.00 with 50.00 off
// gives 1000.00 and 950.00. The keys added below the literal are left out when there is nothing to
// tell, not sent as empty or zero.
QJsonObject lookupOf(const YardOrder &order) {
    QJsonObject answer{{"kind", order.isPurchaseSide() ? QStringLiteral("compra") : QStringLiteral("venda")},
                       {"number", QString::number(order.number)},
                       {"paymentId", order.paymentId()},
                       {"name", order.counterparty},
                       {"value", reais(order.totalCents)},
                       {"valorOriginal", reais(order.totalCents)},
                       {"valorFinal", reais(order.totalCents - order.discountCents)},
                       {"valorRecebido", reais(order.receivedCents)},
                       {"valorPendente", reais(order.pendingCents())},
                       {"status", order.paymentStatus()},
                       {"items", order.items}};
    if (order.discountCents > 0) {
        answer.insert("valorDesconto", reais(order.discountCents));
    }
    if (!order.authCode.isEmpty()) {
        answer.insert("authCode", order.authCode);
    }
    if (order.clientId.toInteger() > 0) {
        answer.insert("clienteId", order.clientId.toInteger());
    }
    if (!order.paidAt.isEmpty()) {
        answer.insert("lastPaymentDate", order.paidAt);
    }
    if (order.paid()) {
        answer.insert("alreadyPaid", true);
        answer.insert("confirmedBy", order.paidBy);
    }
    return answer;
}

FakeReply lookUp(CashDesk &desk, const RecordedRequest &request) {
    const QString code = request.query.queryItemValue(QStringLiteral("codigo"), QUrl::FullyDecoded);
    const qint64 paymentId = request.query.queryItemValue(QStringLiteral("payment_id")).toLongLong();
    // A positive payment_id wins over the code. Text that is no number converts to 0, so it falls
    // through to the code as an absent one does.
    const YardOrder *order = paymentId > 0 ? desk.orders->byPaymentId(paymentId) : desk.orders->find(code);
    return order ? FakeReply::json(lookupOf(*order)) : notFound();
}

FakeReply confirm(CashDesk &desk, const RecordedRequest &request) {
    const QString key = QString::fromUtf8(request.header("Idempotency-Key")).trimmed();
    // Comes before the paid check on purpose: after a full payment, a repeat would otherwise be
    // answered "alreadyPaid" instead of with the first confirmation, and after a partial one it
    // would be booked twice.
    if (!key.isEmpty() && desk.byKey.contains(key)) {
        return desk.byKey.value(key);
    }
    const QJsonObject body = request.json().toObject();
    const qint64 paymentId = body.value("payment_id").toInteger();
    YardOrder *order = paymentId > 0 ? desk.orders->byPaymentId(paymentId)
                                     : desk.orders->find(body.value("codigo").toString());
    if (!order) {
        return notFound();
    }
    if (order->paid()) {
        return FakeReply::json(QJsonObject{{"alreadyPaid", true}, {"orderNumber", QString::number(order->number)}});
    }
    // Taken once, so that the parts, the abatement and the order carry the same time and user.
    const QString at = paidAtOf(body.value("dataPagamento"));
    const QString user = userName(body.value("usuario_id").toInteger());
    qint64 paidCents = 0;
    QString firstMethod;
    for (const QJsonValue &value : body.value("paymentParts").toArray()) {
        const QJsonObject part = value.toObject();
        const QString method = part.value("method").toString().trimmed();
        const qint64 cents = centavos(part.value("value"));
        // Parts without a method or with nothing to pay leave no movement and add nothing to the
        // sum.
        if (method.isEmpty() || cents <= 0) {
            continue;
        }
        desk.record(*order, methodSlug(method), method, cents, at, user);
        paidCents += cents;
        // With several parts the order takes the method of the first one that counted, in lower
        // case but with its accents, unlike the slug in the movement type.
        if (firstMethod.isEmpty()) {
            firstMethod = method.toLower();
        }
    }
    // An abatement settles part of the order without money changing hands in cash. Its type ends
    // in "_abatimento", so it enters the period's totals but not the drawer.
    const qint64 abatementCents = centavos(body.value("abatimentoDivida"));
    if (abatementCents > 0) {
        desk.record(*order, QStringLiteral("abatimento"), QStringLiteral("abatimento"), abatementCents, at, user);
    }
    const qint64 discountCents = centavos(body.value("descontoComercial"));
    // A discount alone is enough to pass, in which case no movement is recorded and the order
    // keeps its payment method.
    if (paidCents + abatementCents + discountCents <= 0) {
        return FakeReply::json(QJsonObject{{"error", "Informe o valor do pagamento."},
                                           {"message", "Informe o valor do pagamento."}},
                               422);
    }
    // With parts of 60.00 and an abatement of 40.00 the received amount grows by 100.00. The
    // discount is kept apart, and a negative one is held at 0 so it cannot undo an earlier
    // discount.
    order->receivedCents += paidCents + abatementCents;
    order->discountCents += std::max<qint64>(0, discountCents);
    order->paidAt = at;
    order->paidBy = user;
    if (!firstMethod.isEmpty()) {
        order->paymentMethod = firstMethod;
    }
    // Built after the order is updated, since the status and the pending amount are computed from
    // its new figures.
    const FakeReply reply = FakeReply::json(QJsonObject{{"status", "confirmed"},
                                                        {"success", true},
                                                        {"orderNumber", QString::number(order->number)},
                                                        {"statusPagamento", order->paymentStatus()},
                                                        {"valorRecebido", reais(order->receivedCents)},
                                                        {"valorPendente", reais(order->pendingCents())}});
    // Just a completed confirmation is kept. The 404, 422 and already-paid answers return earlier,
    // so the same key can still pay once the request is right.
    if (!key.isEmpty()) {
        desk.byKey.insert(key, reply);
    }
    return reply;
}

FakeReply summaryOf(const CashDesk &desk, const RecordedRequest &request) {
    qint64 in = 0;
    qint64 out = 0;
    qint64 cashIn = 0;
    qint64 cashOut = 0;
    // Worked through: sales of 250.00 in cash and 50.00 by card and a purchase of 80.00 in cash
    // give entries of 300.00, exits of 80.00 and a saldoAtual of 220.00. The drawer holds 100.00 +
    // 250.00 - 80.00 = 270.00.
    for (const Movement *m : desk.ofPeriod(request)) {
        (m->entry() ? in : out) += m->valueCents;
        if (m->cash()) {
            (m->entry() ? cashIn : cashOut) += m->valueCents;
        }
    }
    return FakeReply::json(QJsonObject{{"totalEntradas", reais(in)},
                                       {"totalSaidas", reais(out)},
                                       {"saldoAtual", reais(in - out)},
                                       {"totalEntradasDinheiro", reais(cashIn)},
                                       {"totalSaidasDinheiro", reais(cashOut)},
                                       {"saldoDisponivel", reais(kOpeningBalanceCents + cashIn - cashOut)}});
}

// The due date is the day of the sale itself, the first ten characters of the ISO timestamp.
// receivableShown() judges overdue sales by the same day.
QJsonObject receivableOf(const YardOrder &order) {
    return QJsonObject{{"paymentId", order.paymentId()},
                       {"saleNumber", QString::number(order.number)},
                       {"clientName", order.counterparty},
                       {"saleDate", order.timestamp},
                       {"dueDate", order.timestamp.left(10)},
                       {"valorOriginal", reais(order.totalCents)},
                       {"valorRecebido", reais(order.receivedCents)},
                       {"valorPendente", reais(order.pendingCents())},
                       {"status", order.paymentStatus()},
                       {"authCode", order.authCode},
                       {"lastPaymentDate", order.paidAt},
                       {"registeredAt", order.timestamp},
                       {"canReceive", !order.paid()}};
}

bool receivableShown(const YardOrder &order, const QString &filter) {
    const QString status = order.paymentStatus();
    if (filter == QLatin1String("pendentes")) {
        return status == QLatin1String("pendente");
    }
    if (filter == QLatin1String("parciais")) {
        return status == QLatin1String("parcial");
    }
    if (filter == QLatin1String("pagas")) {
        return status == QLatin1String("pago");
    }
    if (filter == QLatin1String("vencidas")) {
        // The comparison is strict, so an unpaid sale made today is not overdue yet.
        return !order.paid() && QDate::fromString(order.timestamp.left(10), Qt::ISODate) < QDate::currentDate();
    }
    if (filter == QLatin1String("todas")) {
        return true;
    }
    return !order.paid();  // pendentes_parciais, the tab's first filter
}

FakeReply receivables(const CashDesk &desk, const RecordedRequest &request) {
    const QString filter = request.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
    const QString client = request.query.queryItemValue(QStringLiteral("cliente"), QUrl::FullyDecoded).trimmed();
    const QString number = request.query.queryItemValue(QStringLiteral("numero_venda")).trimmed();
    QJsonArray items;
    for (const QJsonValue &value : desk.orders->rows(QStringLiteral("venda"))) {
        // The rows are JSON for the orders' own listing, so each is traced back by number to the
        // order that holds the amounts and the payment status.
        const YardOrder *order = desk.orders->byNumber(value.toObject().value("orderNumber").toString());
        // The filters add up. The client matches any part of the name in any case, while the
        // number must match whole: "53" does not find 5303.
        if (!order || !receivableShown(*order, filter) ||
            (!client.isEmpty() && !order->counterparty.contains(client, Qt::CaseInsensitive)) ||
            (!number.isEmpty() && QString::number(order->number) != number)) {
            continue;
        }
        items.append(receivableOf(*order));
    }
    return FakeReply::json(QJsonObject{{"items", items}});
}

FakeReply receivableDetails(const CashDesk &desk, const RecordedRequest &request) {
    // /api/caixa/recebimentos/{id}/detalhes
    const YardOrder *order = request.path.section(u'/', 5) == QLatin1String("detalhes")
                                 ? desk.orders->byPaymentId(request.path.section(u'/', 4, 4).toLongLong())
                                 : nullptr;
    // The path starts with a slash, so section 0 is empty, the id is section 4 and "detalhes" is
    // section 5. Any other ending leaves the order null, and an order on the purchase side is
    // refused the same way, as it is nothing to receive.
    if (!order || order->isPurchaseSide()) {
        return FakeReply::json(QJsonObject{{"error", "not_found"}}, 404);
    }
    QJsonArray events;
    // Walks the whole book, not a period, in recording order, so the oldest payment comes first.
    // An abatement is listed too, under its own method name.
    for (const Movement &m : desk.movements) {
        if (m.orderNumber == order->number) {
            events.append(QJsonObject{{"method", m.method},
                                      {"value", reais(m.valueCents)},
                                      {"paidAt", m.dateTime},
                                      {"caixaId", kSessionId},
                                      {"usuario", m.user}});
        }
    }
    QJsonObject details = receivableOf(*order);
    details.insert("summary", QJsonArray{});
    details.insert("partes", QJsonArray{});
    details.insert("paymentEvents", events);
    return FakeReply::json(details);
}

}  // namespace yard_cash_desk

void seedYardCashDesk(FakeService &service, std::shared_ptr<SeededYardOrders> orders) {
    using namespace yard_cash_desk;
    // Each handler captures this pointer by value, so the desk lives as long as the routes do, and
    // what one request writes the next one reads.
    auto desk = std::make_shared<CashDesk>();
    desk->orders = std::move(orders);
    // The seeded paid orders of today, paid in cash in this session.
    for (const char *number : {"5303", "5305"}) {
        // The order already carries its received amount, so only the movement is added. 5303 is
        // recorded first and takes id 1001, which puts 5305 above it in a newest-first listing.
        if (const YardOrder *order = desk->orders->byNumber(QString::fromLatin1(number))) {
            desk->record(*order, QStringLiteral("dinheiro"), order->paymentMethod, order->receivedCents, order->paidAt,
                         order->paidBy);
        }
    }
    service.on("GET", QStringLiteral("/api/caixa/payment-by-code"), [desk](const RecordedRequest &r) { return lookUp(*desk, r); });
    service.on("POST", QStringLiteral("/api/caixa/confirm-payment"), [desk](const RecordedRequest &r) { return confirm(*desk, r); });
    service.on("GET", QStringLiteral("/api/caixa/movements"), [desk](const RecordedRequest &r) {
        QJsonArray rows;
        for (const Movement *m : desk->ofPeriod(r)) {
            rows.append(m->toJson());
        }
        return FakeReply::json(rows);
    });
    service.on("GET", QStringLiteral("/api/caixa/summary"), [desk](const RecordedRequest &r) { return summaryOf(*desk, r); });
    service.on("GET", QStringLiteral("/api/caixa/recebimentos"), [desk](const RecordedRequest &r) { return receivables(*desk, r); });
    service.on("GET", QStringLiteral("/api/caixa/recebimentos/*"),
               [desk](const RecordedRequest &r) { return receivableDetails(*desk, r); });
}

}  // namespace qv::test
