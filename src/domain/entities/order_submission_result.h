#pragma once

#include "domain/entities/inserted_order_item.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace qv {

// The service's answer to an order submission: the order that was just saved.
struct OrderSubmissionResult {
    qint64 orderNumber = 0;  // 0 when the answer carried none
    double total = 0;
    int itemCount = 0;
    QDateTime timestamp;
    QString transactionType;  // "purchase", "sale", "partner" or what the service names
    std::optional<QString> authenticationCode;
    QList<InsertedOrderItem> insertedItems;

    // Set when the order was stored but its payment data (the payee) could not
    // be: a user text saying so. Not part of the order's value.
    std::optional<QString> paymentFollowUpError;

    // Equal when the seven order fields are equal.
    bool operator==(const OrderSubmissionResult &other) const;
};

// The answer to an order update: whether the service stored the new version,
// and, as for a submission, whether its payment data could not be stored.
struct OrderUpdateResult {
    bool stored = false;
    std::optional<QString> paymentFollowUpError;

    explicit operator bool() const { return stored; }
};

// The service asks the user to confirm before it stores the order (a sale with
// insufficient stock, for example). Carries a copy of the service's answer.
class ProvisionalRequiredException : public std::exception {
public:
    explicit ProvisionalRequiredException(QJsonObject response);

    const QJsonObject &response() const { return m_response; }
    // "ProvisionalRequiredException: {key: value, ...}"
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QJsonObject m_response;
    QByteArray m_what;
};

}  // namespace qv
