/*
 * Turns marked order numbers and order snapshots into ordered, printable entries: marks are
 * normalised and made unique, a snapshot's header is read into an OrderSummary, and the summaries
 * are sorted. Marks and the number stored in a summary pass through the same normalisation, so the
 * two can be compared as plain text. The functions keep no data between calls.
 */
#include "presentation/features/orders/state/orders_marked_pdf_rules.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace qv {

namespace {

using namespace Qt::StringLiterals;

// The marks' form: trimmed, and digits followed by ".0" lose the ".0" (the
// same rule the screen keeps its marks in).
QString marksMarkKey(const QString &text) {
    // Built once and reused. "10.0" matches and becomes "10"; "10.50" and "A1.0" do not match and
    // are merely trimmed.
    static const QRegularExpression wholeWithZero(u"^[0-9]+\\.0$"_s);
    const QString trimmed = text.trimmed();
    if (wholeWithZero.match(trimmed).hasMatch()) {
        return trimmed.left(trimmed.size() - 2);
    }
    return trimmed;
}

// The order of the keys is their priority. A null value counts as absent and the search goes on,
// while an empty string counts as present and ends it.
QJsonValue marksFirstPresent(const QJsonObject &object, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1StringView(key));
        if (!value.isUndefined() && !value.isNull()) {
            return value;
        }
    }
    return {};
}

QString marksJsonText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        // Up to 15 significant digits, without trailing zeros: 1234.0 becomes "1234".
        return QString::number(value.toDouble(), 'g', 15);
    }
    return {};
}

}  // namespace

QStringList distinctMarks(const QStringList &marks) {
    QStringList out;
    QSet<QString> seen;
    for (const QString &mark : marks) {
        const QString key = marksMarkKey(mark);
        if (key.isEmpty() || seen.contains(key)) {
            continue;
        }
        // The first occurrence fixes the position: "12.0", " 12", "7" give "12", "7".
        seen.insert(key);
        out.append(key);
    }
    return out;
}

QString markedOrderTypeLabel(const std::optional<QString> &type) {
    if (isPurchaseTransactionType(type)) {
        return u"Compra"_s;
    }
    if (isSaleTransactionType(type)) {
        return u"Venda"_s;
    }
    return u"-"_s;
}

std::optional<OrderSummary> orderSummaryFromSnapshot(const QJsonObject &snapshot, const QString &orderNumber) {
    const QJsonValue headerValue = snapshot.value(u"header"_s);
    if (!headerValue.isObject()) {
        return std::nullopt;
    }
    const QJsonObject header = headerValue.toObject();
    OrderSummary summary;
    summary.orderNumber = marksMarkKey(orderNumber);
    summary.clientName = marksJsonText(marksFirstPresent(header, {"clientName", "nome_cliente", "cliente", "fornecedor"}));
    const QJsonValue total = marksFirstPresent(header, {"total", "valor_total"});
    // A total may come as a number or as text. Text that does not parse, such as "12,50", counts
    // as 0.
    if (total.isDouble()) {
        summary.total = total.toDouble();
    } else {
        bool ok = false;
        const double parsed = marksJsonText(total).trimmed().toDouble(&ok);
        summary.total = ok ? parsed : 0.0;
    }
    const QJsonValue when = marksFirstPresent(header, {"timestamp", "data_hora", "data"});
    if (!when.isUndefined()) {
        summary.timestamp = OrderSummary::readDateTime(when);
    }
    const QJsonValue type = marksFirstPresent(header, {"transactionType", "type", "tipo"});
    if (!type.isUndefined()) {
        summary.transactionType = marksJsonText(type);
    }
    return summary;
}

void sortMarkedOrdersForPdf(QList<OrderSummary> &orders) {
    // Orders that compare equal keep their incoming order. An invalid date is treated like a
    // missing one.
    std::stable_sort(orders.begin(), orders.end(), [](const OrderSummary &a, const OrderSummary &b) {
        const bool ha = a.timestamp && a.timestamp->isValid();
        const bool hb = b.timestamp && b.timestamp->isValid();
        if (ha && hb) {
            return *a.timestamp > *b.timestamp;
        }
        if (ha != hb) {
            return ha;
        }
        return a.orderNumber > b.orderNumber;
    });
}

}  // namespace qv
