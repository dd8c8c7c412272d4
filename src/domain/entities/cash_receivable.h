#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv {

// One payment part of a receivable, exactly as the service sends it (its
// integer number is in `parte`, its proof in `comprovante`).
using CashReceivablePart = QJsonObject;

// One row of the cash desk's receivables of sales.
struct CashReceivable {
    double paymentId = 0;  // the receivable's id; readers take its integer part
    QString saleNumber;
    QString clientName;
    QString saleDate;
    QString dueDate;
    double valorOriginal = 0;
    double valorRecebido = 0;
    double valorPendente = 0;
    QString status;  // "pendente", "parcial", "pago", "cancelado", ...
    QString authCode;
    QString lastPaymentDate;
    QString addedAt;       // `addedAt`, else `registeredAt`
    QString registeredAt;  // `registeredAt`, else `addedAt`
    bool canReceive = false;

    static CashReceivable fromJson(const QJsonObject &map);
    QJsonObject toJson() const;

    bool operator==(const CashReceivable &other) const = default;
};

// One receivable with its parts and payment events.
struct CashReceivableDetails {
    double paymentId = 0;
    QString saleNumber;
    QString clientName;
    QString status;
    double valorOriginal = 0;
    double valorRecebido = 0;
    double valorPendente = 0;
    QString lastPaymentDate;
    QString addedAt;
    QString registeredAt;
    QList<QJsonObject> summary;               // as sent
    QList<CashReceivablePart> partes;         // as sent
    QList<QJsonObject> paymentEvents;         // `paymentEvents`, else `pagamentos_eventos`; also the
                                              // record's `pagamentos_eventos`

    // Throws JsonTypeError when `summary`, `partes` or the events are neither a
    // list nor null.
    static CashReceivableDetails fromJson(const QJsonObject &map);
    QJsonObject toJson() const;

    bool operator==(const CashReceivableDetails &other) const = default;
};

}  // namespace qv
