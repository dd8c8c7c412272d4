/*
 * Compares submission results and renders the service's answer as text for the exception that asks
 * for confirmation. The exception keeps the answer, then renders it once through a recursive walk
 * over nested arrays and objects.
 */
#include "domain/entities/order_submission_result.h"

#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QLocale>
#include <QStringList>

namespace qv {

namespace {

// The plain text form of a map: {key: value, key: [a, b]}.
QString plainText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
    case QJsonValue::Double:
    case QJsonValue::String:
        return jsonText(value);
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue &entry : value.toArray()) {
            parts << plainText(entry);
        }
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QJsonValue::Object: {
        const QJsonObject map = value.toObject();
        QStringList parts;
        // QJsonObject iterates its keys in sorted order, not in the order sent: {"b": "x", "a":
        // [null, "y"]} becomes {a: [null, y], b: x}.
        for (auto it = map.begin(); it != map.end(); ++it) {
            parts << it.key() + QStringLiteral(": ") + plainText(it.value());
        }
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    return {};
}

}  // namespace

// Spelled out because a defaulted comparison would also take in paymentFollowUpError.
bool OrderSubmissionResult::operator==(const OrderSubmissionResult &other) const {
    return orderNumber == other.orderNumber && total == other.total && itemCount == other.itemCount &&
           timestamp == other.timestamp && transactionType == other.transactionType &&
           authenticationCode == other.authenticationCode && insertedItems == other.insertedItems;
}

ProvisionalRequiredException::ProvisionalRequiredException(QJsonObject response)
    : m_response(std::move(response)) {
    // what() returns a bare pointer, so the bytes must live in a member as long as the exception
    // does. toString() reads m_response, which the initialiser list has already set.
    m_what = toString().toUtf8();
}

QString ProvisionalRequiredException::toString() const {
    return QStringLiteral("ProvisionalRequiredException: ") + plainText(m_response);
}

}  // namespace qv
