#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// One row of the orders list, read from a row of the service's order pages and
// built by other features from an order header. A value: compared over all
// twelve fields.
struct OrderSummary {
    QString orderNumber;                      // "" when the row has none
    QString clientName;                       // client of a sale, supplier of a purchase
    double total = 0;                         // R$
    std::optional<QDateTime> timestamp;       // local time
    std::optional<QString> transactionType;   // "purchase", "sale", "compra", "venda", ...
    std::optional<QString> authenticationCode;
    std::optional<QString> usuario;           // login of the recording user
    std::optional<QString> operadorNome;      // the recording user's full name
    std::optional<qint64> clienteId;
    std::optional<qint64> pagamentoId;        // the chosen payee
    std::optional<QString> paymentStatus;     // "pago", "parcial", "pendente", ...
    std::optional<bool> alreadyPaid;          // finances closed; none when the row does not say

    // Reads a service row, taking each field from its first usable alias.
    static OrderSummary fromJson(const QJsonObject &row);
    // Canonical keys only; fromJson reads it back to an equal summary.
    QJsonObject toJson() const;

    // The orders list's reading of a date-time value (epoch seconds or
    // milliseconds, the service's wall-clock texts, ISO 8601, day-first dates).
    static std::optional<QDateTime> readDateTime(const QJsonValue &value);

    bool operator==(const OrderSummary &other) const = default;
};

// Whether a type word names a purchase or a sale. The two tests are independent:
// a partner operation or an unknown word passes neither.
bool isPurchaseTransactionType(const std::optional<QString> &type);
bool isSaleTransactionType(const std::optional<QString> &type);

// The fallback forms of order dates, tried in order with lenient field widths,
// letter case and spacing: "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
// "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"; the
// whole text must match. Local time.
std::optional<QDateTime> parseOrderDatePatterns(const QString &text);

// A flag written as a word, trimmed and in any case: "true", "1", "sim",
// "yes" are true; "false", "0", "nao", "não", "no" false; anything else none.
std::optional<bool> orderFlagFromWord(const QString &text);

}  // namespace qv
