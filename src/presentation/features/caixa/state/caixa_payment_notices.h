#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv {

// The rules behind the two notices the cash desk shows before, or instead of,
// a payment: prices that differ from the price table, and a payment already
// made. Both read the payment lookup as a map (CaixaPaymentLookup::toJson, or
// a smaller map of the same keys).

// Whether the service flagged the order, or one of its items, as priced
// differently from the table now in force. Only the JSON boolean true counts.
bool caixaPaymentHasPriceDivergence(const QJsonObject &lookup);

// One flagged item as the notice shows it.
struct CaixaDivergentItem {
    QString material;       // "Item" when the lookup has none
    double currentPrice = 0;  // the table's price now
    double orderPrice = 0;    // the price recorded in the order
};

// The flagged items, in order.
QList<CaixaDivergentItem> caixaDivergentItems(const QJsonObject &lookup);
// The table's name, "Padrão" when none.
QString caixaPriceTableName(const QJsonObject &lookup);
// "Pedido <number>", or empty without a number.
QString caixaOrderChip(const QJsonObject &lookup);

// Who finished a payment, empty when unknown.
QString caixaResolveConfirmedByName(const QJsonObject &lookup);
// To whom it was paid, empty when unknown or the same person as the finisher.
QString caixaResolveBeneficiaryName(const QJsonObject &lookup, const QString &confirmedBy);

}  // namespace qv
